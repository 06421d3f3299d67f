/*
 * Converts a ConnectionSetting to and from the fixed six-line text and derives the driver's
 * parameters from it. toText writes the lines in the order of the Line enum. fromText splits on
 * carriage returns, checks the marker and each key's prefix, and then reads the values.
 * withCatalog and withPassword replace one line in place, leaving the other lines as they are.
 */
#include "shell/ConnectionSetting.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace {

const QChar CR = QLatin1Char('\r');
// Only a text whose first line equals this marker is read as a connection text.
const QString Marker = QStringLiteral("brimlaxen");
const QString ProviderKey = QStringLiteral("Provider=");
const QString UserKey = QStringLiteral("User ID=");
const QString PasswordKey = QStringLiteral("Password=");
const QString CatalogKey = QStringLiteral("Initial Catalog=");
const QString SourceKey = QStringLiteral("Data Source=");

// Each value is the index of its line after splitting on carriage returns; LineCount, 6, is the
// fewest lines a valid text has.
enum Line { MarkerLine, ProviderLine, UserLine, PasswordLine, CatalogLine, SourceLine, LineCount };

// The value after a key up to the ";" that ends the line.
QString valueOf(const QString &line, const QString &key)
{
    // The key is assumed to start the line; fromText checks this before calling.
    QString value = line.mid(key.size());
    if (value.endsWith(QLatin1Char(';')))
        value.chop(1);
    return value;
}

QString replaceLine(const QString &text, int index, const QString &replacement)
{
    QStringList lines = text.split(CR);
    // A text with too few lines comes back unchanged.
    if (lines.size() <= index)
        return text;
    lines[index] = replacement;
    return lines.join(CR);
}

} // namespace

QString ConnectionSetting::toText(const QString &catalog) const
{
    QString text;
    text += Marker + CR;
    // Only the part before the first ";" names the driver when the text is read back.
    text += ProviderKey + driverName(engine) + QStringLiteral(";Persist Security Info=False;") + CR;
    text += UserKey + user + QLatin1Char(';') + CR;
    text += PasswordKey + password + QLatin1Char(';') + CR;
    text += CatalogKey + catalog + QLatin1Char(';') + CR;
    // The source line has no ";". The extra carriage return makes a written text split into 8
    // pieces, the last two empty.
    text += SourceKey + server + CR;
    text += CR;
    return text;
}

bool ConnectionSetting::fromText(const QString &text, ConnectionSetting *setting)
{
    const QStringList lines = text.split(CR);
    // A text with fewer than 6 pieces, or a different first line, is rejected.
    if (lines.size() < LineCount || lines[MarkerLine] != Marker)
        return false;
    const QString provider = lines[ProviderLine].startsWith(ProviderKey)
                                 ? lines[ProviderLine].mid(ProviderKey.size()).section(QLatin1Char(';'), 0, 0)
                                 : QString();
    ConnectionSetting s;
    if (!engineFromDriverName(provider, &s.engine) || !lines[UserLine].startsWith(UserKey)
        || !lines[PasswordLine].startsWith(PasswordKey) || !lines[CatalogLine].startsWith(CatalogKey)
        || !lines[SourceLine].startsWith(SourceKey))
        return false;
    s.user = valueOf(lines[UserLine], UserKey);
    s.password = valueOf(lines[PasswordLine], PasswordKey);
    s.database = valueOf(lines[CatalogLine], CatalogKey);
    // The server is taken whole, because this line has no closing ";".
    s.server = lines[SourceLine].mid(SourceKey.size());
    *setting = s;
    return true;
}

ConnectionParams ConnectionSetting::params() const
{
    ConnectionParams p;
    p.engine = engine;
    if (engine == Engine::SQLite) {
        // For SQLite, server is the folder and database is the file name in it.
        p.filePath = QDir(server).filePath(database);
        return p;
    }
    p.host = server;
    // For example, "dbhost:5433" gives host "dbhost" and port 5433. A text containing "]", a colon
    // in first place or a non-numeric tail keeps the whole text as the host and leaves the port
    // unset.
    const int colon = server.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !server.contains(QLatin1Char(']'), Qt::CaseSensitive)) {
        bool ok = false;
        const int port = server.mid(colon + 1).toInt(&ok);
        if (ok) {
            p.host = server.left(colon);
            p.port = port;
        }
    }
    p.database = database;
    p.user = user;
    p.password = password;
    return p;
}

ConnectionSetting ConnectionSetting::embeddedDefault()
{
    ConnectionSetting s;
    s.engine = Engine::SQLite;
    // The folder is the platform's per-user application data location, written with native
    // separators.
    s.server = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    s.database = QStringLiteral("mirevo.db");
    return s;
}

QString withCatalog(const QString &text, const QString &database)
{
    // For example, a database named "sales" makes the fifth line "Initial Catalog=sales;".
    return replaceLine(text, CatalogLine, CatalogKey + database + QLatin1Char(';'));
}

QString withoutPassword(const QString &text)
{
    // The password line becomes "Password=;".
    return withPassword(text, QString());
}

QString withPassword(const QString &text, const QString &password)
{
    return replaceLine(text, PasswordLine, PasswordKey + password + QLatin1Char(';'));
}
