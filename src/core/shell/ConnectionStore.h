#pragma once

#include <QString>

#include <memory>

class QSettings;
class SecretStore;

// The stored connection text (settings value "Vastrel"). The stored copy never
// carries the password: a non-empty password goes to the secret store, or,
// when none answers, is not kept and the next start asks for it. The
// settings file and its folder are readable by their owner only.
class ConnectionStore
{
public:
    // settings: the program's settings (owned); secrets: not owned.
    ConnectionStore(std::unique_ptr<QSettings> settings, SecretStore &secrets);
    ~ConnectionStore();

    struct Loaded
    {
        // The connection text with its password, or empty when none is stored.
        QString text;
        // A stored text whose password could not be recovered: the
        // connection dialog asks for it with the other fields filled.
        QString textWithoutPassword;
        bool needsPassword = false;
    };
    Loaded load();

    // Stores a complete connection text (its password split off).
    void save(const QString &text);
    // Writes the empty text, so that the next start asks for a connection.
    void clear();

    // The value as it stands in the settings file.
    QString storedText() const;

private:
    // The settings file and its folder, readable by the user only.
    void keepPrivate() const;

    std::unique_ptr<QSettings> m_settings;
    SecretStore &m_secrets;
};
