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
struct PersonName
{
    qint64 id = 0;
    QString name;
};

struct PersonGroup
{
    QString text;
    QList<PersonName> members;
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

// One listed record: its key and its texts in the browser's column order.
// Employees: name, sex, age, phone, address, e-mail, introduction.
// Customers: the twelve columns of the customer grid; suppliers: the seven
// columns of the supplier grid.
struct PersonRow
{
    qint64 id = 0;
    QStringList texts;
};

// Lowest key first.
QList<PersonRow> listPeople(Database &db, PersonKind kind, const PersonFilter &filter);

// What a delete marks: one record, a whole group, or every record of the kind.
enum class DeleteScope { Record, Group, All };

struct DeleteTarget
{
    PersonKind kind = PersonKind::Employees;
    DeleteScope scope = DeleteScope::Record;
    qint64 id = 0; // the record
    QString group; // the sex or place of a group
};

// Live records the delete would mark.
qint64 countToDelete(Database &db, const DeleteTarget &target);
// Marks them deleted and, when it marked any, writes the log row, in one
// transaction; returns how many were marked.
qint64 markDeleted(Database &db, const DeleteTarget &target);
