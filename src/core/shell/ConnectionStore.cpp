#include "shell/ConnectionStore.h"

#include "shell/ConnectionSetting.h"
#include "shell/PrivateFiles.h"
#include "shell/SecretStore.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString ValueName = QStringLiteral("Vastrel");
// How the password of the stored text is kept: "none" (empty password),
// "secret-store", or "ask".
const QString PasswordModeName = QStringLiteral("VastrelPassword");

QString secretKey(const ConnectionSetting &s)
{
    return QStringLiteral("%1 %2@%3/%4").arg(driverName(s.engine), s.user, s.server, s.database);
}

} // namespace

ConnectionStore::ConnectionStore(std::unique_ptr<QSettings> settings, SecretStore &secrets)
    : m_settings(std::move(settings)), m_secrets(secrets)
{
    keepPrivate();
}

void ConnectionStore::keepPrivate() const
{
    // The settings name the server, the database and the login. Qt rewrites
    // the file keeping the rights of the one it replaces, so a file made
    // private before the first write stays private.
#ifdef Q_OS_WIN
    if (m_settings->format() == QSettings::NativeFormat)
        return; // the registry, not a file
#endif
    const QString path = m_settings->fileName();
    makePrivateFolder(QFileInfo(path).absolutePath());
    makePrivateFile(path);
}

ConnectionStore::~ConnectionStore() = default;

QString ConnectionStore::storedText() const
{
    return m_settings->value(ValueName).toString();
}

ConnectionStore::Loaded ConnectionStore::load()
{
    Loaded loaded;
    const QString stored = storedText();
    ConnectionSetting setting;
    if (stored.isEmpty() || !ConnectionSetting::fromText(stored, &setting))
        return loaded;
    const QString mode = m_settings->value(PasswordModeName).toString();
    if (mode == QLatin1String("secret-store")) {
        if (const auto password = m_secrets.load(secretKey(setting))) {
            loaded.text = withPassword(stored, *password);
            return loaded;
        }
    } else if (mode != QLatin1String("ask")) {
        loaded.text = stored;
        return loaded;
    }
    loaded.textWithoutPassword = stored;
    loaded.needsPassword = true;
    return loaded;
}

void ConnectionStore::save(const QString &text)
{
    ConnectionSetting setting;
    QString mode = QStringLiteral("none");
    if (ConnectionSetting::fromText(text, &setting) && !setting.password.isEmpty())
        mode = m_secrets.store(secretKey(setting), setting.password) ? QStringLiteral("secret-store")
                                                                     : QStringLiteral("ask");
    m_settings->setValue(ValueName, withoutPassword(text));
    m_settings->setValue(PasswordModeName, mode);
    m_settings->sync();
    keepPrivate();
}

void ConnectionStore::clear()
{
    m_settings->setValue(ValueName, QString());
    m_settings->remove(PasswordModeName);
    m_settings->sync();
    keepPrivate();
}
