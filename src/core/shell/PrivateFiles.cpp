/*
 * Narrows files and folders to owner-only rights through QFile::setPermissions.
 * makeEmbeddedDatabasePrivate combines the file and folder steps for the database file and its
 * folder.
 */
#include "shell/PrivateFiles.h"

#include "shell/ConnectionSetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFileDevice::Permissions OwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerFolder = OwnerFile | QFileDevice::ExeOwner;

// Separators are normalised and relative paths made absolute, so two spellings of the same folder
// compare equal below.
QString absolute(const QString &path)
{
    return QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath();
}

} // namespace

void makePrivateFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        if (!info.dir().exists())
            makePrivateFolder(info.absolutePath());
        // Created with the owner's rights only: narrowing them afterwards
        // would leave a moment in which others could open it.
        QFile file(path);
        // NewOnly fails when the file appeared in the meantime; the setPermissions call below
        // still narrows it in that case.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerFile))
            file.close();
    }
    QFile::setPermissions(path, OwnerFile);
}

void makePrivateFolder(const QString &path)
{
    // mkpath also returns true for a folder that already exists, so existing folders are narrowed
    // as well.
    if (QDir().mkpath(path))
        QFile::setPermissions(path, OwnerFolder);
}

void makeEmbeddedDatabasePrivate(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // The folder check comes before makePrivateFile, which would otherwise create the folder
    // itself and make it look existing.
    if (!QFileInfo::exists(folder) || folder == absolute(ConnectionSetting::embeddedDefault().server))
        makePrivateFolder(folder);
    makePrivateFile(path);
}
