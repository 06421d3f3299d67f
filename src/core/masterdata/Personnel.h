#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The three kinds of people the personnel browser shows, named by the texts
// of its tree roots and search list.
enum class PersonKind { Employees, Customers, Suppliers };

QString personKindText(PersonKind kind);
const QList<PersonKind> &personKinds();

// The browser's tree: per kind its groups (sex for employees, place for
// customers and suppliers) with the names of their live records.
struct PersonGroup
{
    QString text;
    QStringList names;
};

struct PersonRoot
{
    PersonKind kind;
    QList<PersonGroup> groups;
};

// Built with one query per kind, however many groups there are. Records
// whose sex or place matches no group belong to no group.
QList<PersonRoot> loadPersonnelTree(Database &db);

// Place names in key order.
QStringList loadPlaces(Database &db);

// What a list shows: the records of a tree node (level 0 every live record
// of the kind, 1 those of a group, 2 those of a name) or of a search (the
// keyword anywhere in the name).
struct PersonFilter
{
    bool search = false;
    int level = 0;
    QString text;
};

// Rows of texts in the browser's column order, lowest key first.
// Employees: name, sex, age, phone, address, e-mail, introduction.
// Customers: the twelve columns of the customer grid; suppliers: the seven
// columns of the supplier grid.
QList<QStringList> listPeople(Database &db, PersonKind kind, const PersonFilter &filter);

// What a delete marks: one name, a whole group, or every record of the kind.
enum class DeleteScope { Name, Group, All };

// Live records the delete would mark.
qint64 countToDelete(Database &db, PersonKind kind, DeleteScope scope, const QString &value);
// Marks them deleted; returns how many were marked.
qint64 markDeleted(Database &db, PersonKind kind, DeleteScope scope, const QString &value);
