/*
 * Reads and soft-deletes the three kinds of personnel records through one table of names per kind,
 * which every query splices into its SQL. loadPersonnelTree first lays out each kind's groups and
 * then sorts that kind's live rows into them by a folded group text. listPeople builds a single
 * filtered SELECT and returns each row's texts in column order together with its key.
 * countToDelete and markDeleted share deleteCondition and bindDeleteValue, so the count shown
 * before a delete comes from the same WHERE clause as the update. Every query skips rows whose
 * exist column is not 0.
 */
#include "masterdata/Personnel.h"

#include "data/Lookups.h"
#include "data/Query.h"
#include "data/StoredRow.h"
#include "data/Transaction.h"

namespace {

// Names of one kind's table and columns: its key, its display name, its deleted flag, and the
// column its records are grouped by (sex for employees, place for the other kinds).
struct KindTable
{
    QString table;
    QString key;
    QString name;
    QString exist;
    QString group;
    // listPeople counts the commas in this text to learn how many columns there are, so each entry
    // must be a single column name.
    QString columns; // the list's columns in order
};

// Each table is built once and handed out by reference. Suppliers, and any value the switch does
// not name, fall through to the supplier table.
const KindTable &tableOf(PersonKind kind)
{
    static const KindTable employees{
        QStringLiteral("Employees"), QStringLiteral("E_ID"), QStringLiteral("E_NAME"), QStringLiteral("E_EXIST"),
        QStringLiteral("E_SEX"),
        QStringLiteral("E_NAME, E_SEX, E_AGE, E_PHONE, E_ADDR, E_EMAIL, E_INTRODUCTION")};
    static const KindTable customers{
        QStringLiteral("Customers"), QStringLiteral("C_ID"), QStringLiteral("C_NAME"), QStringLiteral("C_EXIST"),
        QStringLiteral("C_POSITION"),
        QStringLiteral("C_NAME, C_PRINCIPAL, C_ADDR, C_POSITION, C_HANDLESET, C_POSTALCODE, C_PHONE, C_PAYMODE, "
                       "C_PREORDER, C_IN_PRINCIPAL, C_OUT_PRINCIPAL, C_TRADE_PRINCIPAL")};
    static const KindTable suppliers{
        QStringLiteral("Manufactory"), QStringLiteral("M_ID"), QStringLiteral("M_NAME"), QStringLiteral("M_EXIST"),
        QStringLiteral("M_POSITION"),
        QStringLiteral("M_NAME, M_ADDR, M_POSITION, M_PHONE, M_HANDLESET, M_PRINCIPAL, M_REMARK")};
    switch (kind) {
    case PersonKind::Employees: return employees;
    case PersonKind::Customers: return customers;
    case PersonKind::Suppliers: break;
    }
    return suppliers;
}

// A keyword matched literally: % and _ typed by the user are no wildcards.
QString containsPattern(const QString &keyword)
{
    // The '!' escape is doubled first. Otherwise the '!' added in front of % and _ would be
    // doubled as well. Example: 5%_a becomes 5!%_a, then 5!%!_a, and the pattern is %5!%!_a%,
    // which matches the ESCAPE '!' clause in listPeople.
    QString escaped = keyword;
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Group texts compare as the database compares them: case-blind, trailing
// blanks ignored.
QString groupKey(QString text)
{
    // Only trailing spaces are dropped; leading ones stay. So a place text followed by two spaces
    // and the same text without them map to one key.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text.toCaseFolded();
}

// Gives the clause that is appended after the exist test. Record narrows the delete to one key and
// Group to one group column value, both through :value. All adds nothing, so it covers every live
// record of the kind.
QString deleteCondition(const KindTable &t, DeleteScope scope)
{
    switch (scope) {
    case DeleteScope::Record: return QStringLiteral(" AND %1=:value").arg(t.key);
    case DeleteScope::Group: return QStringLiteral(" AND %1=:value").arg(t.group);
    case DeleteScope::All: break;
    }
    return {};
}

// Must stay in step with deleteCondition. All binds nothing, just as its condition names no :value
// placeholder.
void bindDeleteValue(Query &q, const DeleteTarget &target)
{
    if (target.scope == DeleteScope::Record)
        q.bind(QStringLiteral(":value"), target.id);
    else if (target.scope == DeleteScope::Group)
        q.bind(QStringLiteral(":value"), target.group);
}

} // namespace

// Suppliers, and any value the switch does not name, get the supplier text.
QString personKindText(PersonKind kind)
{
    switch (kind) {
    case PersonKind::Employees: return QStringLiteral("员工信息");
    case PersonKind::Customers: return QStringLiteral("客户信息");
    case PersonKind::Suppliers: break;
    }
    return QStringLiteral("供货商信息");
}

// This order decides the order of the roots that loadPersonnelTree returns.
const QList<PersonKind> &personKinds()
{
    static const QList<PersonKind> kinds = {PersonKind::Employees, PersonKind::Customers, PersonKind::Suppliers};
    return kinds;
}

QStringList loadPlaces(Database &db)
{
    // Ordered by key, so places come in the order they were added.
    Query q(db, QStringLiteral("SELECT P_Name FROM Position ORDER BY P_ID"));
    q.exec();
    QStringList places;
    while (q.next())
        places << q.text(QStringLiteral("P_Name"));
    return places;
}

QList<PersonRoot> loadPersonnelTree(Database &db)
{
    // Loaded once and reused as the group list for both customers and suppliers.
    const QStringList places = loadPlaces(db);
    QList<PersonRoot> roots;
    for (PersonKind kind : personKinds()) {
        const KindTable &t = tableOf(kind);
        PersonRoot root{kind, {}};
        const QStringList groups = kind == PersonKind::Employees
                                       ? QStringList{QStringLiteral("男"), QStringLiteral("女")}
                                       : places;
        // Maps a folded group text to its position in root.groups. If two groups fold to the same
        // key, insert keeps the later position, so matching rows land in the later group and the
        // earlier one stays empty.
        QHash<QString, int> index;
        for (const QString &group : groups) {
            index.insert(groupKey(group), int(root.groups.size()));
            root.groups.append({group, {}});
        }
        // One query per kind, ordered by key, so members appear in key order within each group.
        Query q(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5=0 ORDER BY %1")
                        .arg(t.key, t.name, t.group, t.table, t.exist));
        q.exec();
        while (q.next()) {
            // A row whose group text folds to no known group is left out of the tree.
            const auto found = index.constFind(groupKey(q.text(t.group)));
            if (found != index.cend())
                root.groups[*found].members.append({q.integer(t.key), q.text(t.name)});
        }
        roots << root;
    }
    return roots;
}

QList<PersonRow> listPeople(Database &db, PersonKind kind, const PersonFilter &filter)
{
    const KindTable &t = tableOf(kind);
    // The key is selected after the listed columns, so its index equals the column count.
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4=0").arg(t.columns, t.key, t.table, t.exist);
    // A search takes precedence over the level. Level 0, or any level other than 1 or 2, adds no
    // condition and lists every live record.
    if (filter.search)
        sql += QStringLiteral(" AND %1 LIKE :value ESCAPE '!'").arg(t.name);
    else if (filter.level == 1)
        sql += QStringLiteral(" AND %1=:value").arg(t.group);
    else if (filter.level == 2)
        sql += QStringLiteral(" AND %1=:value").arg(t.name);
    sql += QStringLiteral(" ORDER BY ") + t.key;
    Query q(db, sql);
    if (filter.search)
        q.bind(QStringLiteral(":value"), containsPattern(filter.text));
    else if (filter.level == 1 || filter.level == 2)
        q.bind(QStringLiteral(":value"), filter.text);
    q.exec();
    // Commas plus one. Example: the employee list has six commas, so there are 7 columns and the
    // key is read at index 7.
    const int columns = int(t.columns.count(QLatin1Char(','))) + 1;
    QList<PersonRow> rows;
    while (q.next()) {
        PersonRow row{q.value(columns).toLongLong(), {}};
        row.texts.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.texts << (q.value(c).isNull() ? QStringLiteral("") : q.value(c).toString());
        rows << row;
    }
    return rows;
}

// Builds the same WHERE clause as markDeleted. It returns 0 when the query yields no row.
qint64 countToDelete(Database &db, const DeleteTarget &target)
{
    const KindTable &t = tableOf(target.kind);
    Query q(db, QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2=0").arg(t.table, t.exist)
                    + deleteCondition(t, target.scope));
    bindDeleteValue(q, target);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("n")) : 0;
}

qint64 markDeleted(Database &db, const DeleteTarget &target)
{
    const KindTable &t = tableOf(target.kind);
    // The update and the log row are committed together by the commit at the end.
    Transaction transaction(db);
    // WHERE exist=0 keeps records that are already marked out of both the count and the increment
    // of the column named by rowVersionColumn().
    Query q(db, QStringLiteral("UPDATE %1 SET %2=1, %3=%3+1 WHERE %2=0").arg(t.table, t.exist, rowVersionColumn())
                    + deleteCondition(t, target.scope));
    bindDeleteValue(q, target);
    q.exec();
    const qint64 marked = q.rowsAffected();
    // A delete that marked nothing writes no log row.
    if (marked > 0)
        writeLog(db, QStringLiteral("删除人员资料信息"));
    transaction.commit();
    return marked;
}
