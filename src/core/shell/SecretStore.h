#pragma once

#include <QString>

#include <optional>

// Where the database password is kept between runs: the desktop's secret
// store when one answers. Never a settings file.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    // False when no secret store answers.
    virtual bool store(const QString &key, const QString &secret) = 0;
    virtual std::optional<QString> load(const QString &key) = 0;
    virtual void erase(const QString &key) = 0;
};

// Keeps nothing: every password has to be typed again at the next start.
class NoSecretStore : public SecretStore
{
public:
    bool store(const QString &, const QString &) override { return false; }
    std::optional<QString> load(const QString &) override { return std::nullopt; }
    void erase(const QString &) override {}
};
