#pragma once

#include <QString>

// The embedded database and the settings (which name the server and login)
// are the user's own: nobody else on the machine may read them. Files get
// mode 0600 and their folders 0700. Rights that cannot be narrowed (a file
// of another user) are left as they are: opening the file reports a real
// failure.

// Makes the file private, creating it empty (and its folder, private) when
// it is missing, so that it never exists with wider rights.
void makePrivateFile(const QString &path);

// Makes the folder private, creating it (and its parents) when missing.
void makePrivateFolder(const QString &path);

// The embedded database file at path: the file private, and its folder too
// when the program makes it or it is the program's own data folder (a
// folder the user chose keeps the rights it has).
void makeEmbeddedDatabasePrivate(const QString &path);
