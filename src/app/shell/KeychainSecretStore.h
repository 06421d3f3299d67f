#pragma once

#include "shell/SecretStore.h"

// The desktop's secret store through QtKeychain. Never falls back to a
// plain file: when no store answers, nothing is kept.
class KeychainSecretStore : public SecretStore
{
public:
    bool store(const QString &key, const QString &secret) override;
    std::optional<QString> load(const QString &key) override;
    void erase(const QString &key) override;
};
