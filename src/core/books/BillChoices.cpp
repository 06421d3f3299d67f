/*
 * Builds the keyed lists the bill header dialog offers: employees, the suppliers or customers that
 * match a bill type, and for a return the live bills of the returned type with their partner. Each
 * list takes one statement. indexOfKey maps a stored key back to a position in one of these lists.
 */
#include "books/BillChoices.h"

#include "data/Query.h"

namespace Books {

namespace {

// Each statement must name its columns id and name, the only two this reader takes.
QList<NamedKey> named(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    QList<NamedKey> list;
    while (q.next())
        list.append({q.integer(QStringLiteral("id")), q.text(QStringLiteral("name"))});
    return list;
}

} // namespace

QList<NamedKey> handlerChoices(Database &db)
{
    return named(db, QStringLiteral("SELECT E_ID AS id, E_NAME AS name FROM Employees WHERE E_EXIST=0 ORDER BY E_ID"));
}

QList<NamedKey> partnerChoices(Database &db, BillType type)
{
    return named(db, tradesWithSupplier(type)
                         ? QStringLiteral("SELECT M_ID AS id, M_NAME AS name FROM Manufactory WHERE M_EXIST=0 ORDER BY M_ID")
                         : QStringLiteral("SELECT C_ID AS id, C_NAME AS name FROM Customers WHERE C_EXIST=0 ORDER BY C_ID"));
}

QList<ReturnableBill> returnableBills(Database &db, BillType returnType)
{
    // Only the two return types have bills to return against; any other type gets an empty list
    // without a query.
    if (!isReturn(returnType))
        return {};
    const QString sql = tradesWithSupplier(returnType)
        ? QStringLiteral("SELECT O.S_O_ID, O.S_O_SERIAL, O.S_O_C_ID, M.M_NAME AS partner FROM Orders O "
                         "LEFT JOIN Manufactory M ON M.M_ID=O.S_O_C_ID "
                         "WHERE O.S_O_EXIST=0 AND O.S_O_TYPE=:type ORDER BY O.S_O_ID")
        : QStringLiteral("SELECT O.S_O_ID, O.S_O_SERIAL, O.S_O_C_ID, C.C_NAME AS partner FROM Orders O "
                         "LEFT JOIN Customers C ON C.C_ID=O.S_O_C_ID "
                         "WHERE O.S_O_EXIST=0 AND O.S_O_TYPE=:type ORDER BY O.S_O_ID");
    Query q(db, sql);
    // The bills listed are of the returned type, for example purchases for a purchase return. The
    // partner table follows returnType, which trades with the same side.
    q.bind(QStringLiteral(":type"), typeCode(returnedType(returnType))).exec();
    QList<ReturnableBill> bills;
    while (q.next())
        bills.append({q.integer(QStringLiteral("S_O_ID")), q.text(QStringLiteral("S_O_SERIAL")),
                      q.integer(QStringLiteral("S_O_C_ID")), q.text(QStringLiteral("partner"))});
    return bills;
}

int indexOfKey(const QList<NamedKey> &choices, qint64 id)
{
    // Linear scan; when keys repeat, the first position wins.
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].id == id)
            return i;
    return -1;
}

} // namespace Books
