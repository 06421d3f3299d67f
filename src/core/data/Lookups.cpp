/*
 * Runs the small lookups the windows need: a name's key, the names for a list, a partner's bill
 * numbers, a returned line's quantity and price, a user's permission scope, and a log row. Inputs
 * are always bound through Query. The name lookups skip rows whose _EXIST flag is not 0 and order
 * by key, so of two live rows with one name the lower key wins.
 */
#include "data/Lookups.h"

#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Query.h"

namespace {

qint64 lookupId(Database &db, const QString &sql, const QString &name, const QString &what)
{
    Query q(db, sql);
    q.bind(QStringLiteral(":name"), name).exec();
    // No row means the name is absent or marked removed; the error names the kind of record and
    // the name itself.
    if (!q.next())
        throw DbError(QStringLiteral("%1“%2”不存在").arg(what, name));
    return q.value(0).toLongLong();
}

QStringList column(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    QStringList list;
    while (q.next())
        list << (q.value(0).isNull() ? QStringLiteral("") : q.value(0).toString());
    return list;
}

} // namespace

qint64 getEmployeeId(Database &db, const QString &name)
{
    return lookupId(db, QStringLiteral("SELECT E_ID FROM Employees WHERE E_EXIST=0 AND E_NAME=:name ORDER BY E_ID"),
                    name, QStringLiteral("员工"));
}

qint64 getCustomerId(Database &db, const QString &name)
{
    return lookupId(db, QStringLiteral("SELECT C_ID FROM Customers WHERE C_EXIST=0 AND C_NAME=:name ORDER BY C_ID"),
                    name, QStringLiteral("客户"));
}

qint64 getSupplierId(Database &db, const QString &name)
{
    return lookupId(db, QStringLiteral("SELECT M_ID FROM Manufactory WHERE M_EXIST=0 AND M_NAME=:name ORDER BY M_ID"),
                    name, QStringLiteral("供货商"));
}

QStringList getCustomerNames(Database &db)
{
    return column(db, QStringLiteral("SELECT C_NAME FROM Customers WHERE C_EXIST=0 ORDER BY C_ID"));
}

QStringList getSupplierNames(Database &db)
{
    return column(db, QStringLiteral("SELECT M_NAME FROM Manufactory WHERE M_EXIST=0 ORDER BY M_ID"));
}

QStringList getEmployeeNames(Database &db)
{
    return column(db, QStringLiteral("SELECT E_NAME FROM Employees WHERE E_EXIST=0 ORDER BY E_ID"));
}

QStringList getCredenceNames(Database &db)
{
    return column(db, QStringLiteral("SELECT CD_NAME FROM Credence ORDER BY CD_ID"));
}

QStringList getBillSerials(Database &db, int kind, const QString &partnerName)
{
    int type = 0;
    bool supplier = true;
    // Maps the dialog's bill kind to S_O_TYPE: 0 gives 1, 1 gives 2, 2 and 5 give 3, and 3 gives
    // 4. Kinds 0 and 1 join S_O_C_ID to Manufactory, and the others join it to Customers. Any
    // other kind returns an empty list without running a query.
    switch (kind) {
    case 0: type = 1; break;
    case 1: type = 2; break;
    case 2:
    case 5: type = 3; supplier = false; break;
    case 3: type = 4; supplier = false; break;
    default: return {};
    }
    const QString sql = supplier
        ? QStringLiteral("SELECT S_O_SERIAL FROM Orders O, Manufactory M WHERE O.S_O_C_ID=M.M_ID "
                         "AND S_O_TYPE=:type AND S_O_EXIST=0 AND M_NAME=:name ORDER BY S_O_ID")
        : QStringLiteral("SELECT S_O_SERIAL FROM Orders O, Customers C WHERE O.S_O_C_ID=C.C_ID "
                         "AND S_O_TYPE=:type AND S_O_EXIST=0 AND C_NAME=:name ORDER BY S_O_ID");
    Query q(db, sql);
    q.bind(QStringLiteral(":type"), type).bind(QStringLiteral(":name"), partnerName).exec();
    QStringList list;
    while (q.next())
        list << q.text(QStringLiteral("S_O_SERIAL"));
    return list;
}

qint64 getLinePrice(Database &db, const QString &serial, qint64 specId)
{
    Query q(db, QStringLiteral(
        "SELECT A.AL_NUMBER, A.AL_PRICE, A.AL_AGIO FROM Orders O "
        "JOIN AccoutList A ON O.S_O_ID=A.AL_O_ID "
        "WHERE S_O_TYPE=4 AND S_O_EXIST=0 AND AL_EXIST=0 AND PSC_ID=:spec AND O.S_O_SERIAL=:serial "
        "ORDER BY A.AL_ID"));
    q.bind(QStringLiteral(":spec"), specId).bind(QStringLiteral(":serial"), serial).exec();
    // When no live line of a type-4 bill matches, the shared price is reset so that a price from
    // an earlier lookup is not reused.
    if (!q.next()) {
        globals().returnedLinePrice = Money();
        return 0;
    }
    // The discounted price goes to globals().returnedLinePrice and only the quantity is returned;
    // with several matching lines, the lowest AL_ID is read.
    globals().returnedLinePrice = discountedPrice(q.money(QStringLiteral("AL_PRICE")), q.real(QStringLiteral("AL_AGIO")));
    return q.integer(QStringLiteral("AL_NUMBER"));
}

QString getPopedomScope(Database &db, const QString &userId)
{
    // COALESCE turns a NULL scope into ''; an unknown user gives a null QString instead.
    Query q(db, QStringLiteral("SELECT COALESCE(E_P_SCOPE,'') AS E_P_SCOPE FROM Employees WHERE E_ID=:id"));
    q.bind(QStringLiteral(":id"), userId.toLongLong()).exec();
    return q.next() ? q.text(QStringLiteral("E_P_SCOPE")) : QString();
}

void writeLog(Database &db, const QString &operation)
{
    // The row is written under the current user and the local time of the call; with nobody logged
    // in, the empty id binds as 0.
    Query(db, QStringLiteral("INSERT INTO Logs (L_E_ID, L_DATE, L_OPERATE) VALUES (:user, :at, :text)"))
        .bind(QStringLiteral(":user"), globals().currentUserId.toLongLong())
        .bind(QStringLiteral(":at"), QDateTime::currentDateTime())
        .bind(QStringLiteral(":text"), operation)
        .exec();
}
