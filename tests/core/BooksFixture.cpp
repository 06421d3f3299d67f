/*
 * Writes the rows that account-book tests start from straight into the database tables with
 * parameterised inserts through Query, each returning the new row's key column read by execInsert.
 * Employees, suppliers and customers share one insert that differs only in table and column names;
 * a specification is built as a fresh chain of sort, series, product and spec. scalar and logRows
 * read counts back for the tests' checks.
 */
#include "BooksFixture.h"

#include "data/Query.h"

namespace BooksFixture {

namespace {

// Table and column names are pasted in with arg because SQL cannot bind identifiers; only the name
// and the exist flag go as bound values, and key names the column whose new value is returned.
qint64 insertNamed(Database &db, const QString &table, const QString &key, const QString &nameColumn,
                   const QString &existColumn, const QString &name, int exist)
{
    return Query(db, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:name, :exist)").arg(table, nameColumn, existColumn))
        .bind(QStringLiteral(":name"), name)
        .bind(QStringLiteral(":exist"), exist)
        .execInsert(key);
}

} // namespace

qint64 addEmployee(Database &db, const QString &name, int exist)
{
    return insertNamed(db, QStringLiteral("Employees"), QStringLiteral("E_ID"), QStringLiteral("E_NAME"),
                       QStringLiteral("E_EXIST"), name, exist);
}

qint64 addSupplier(Database &db, const QString &name, int exist)
{
    return insertNamed(db, QStringLiteral("Manufactory"), QStringLiteral("M_ID"), QStringLiteral("M_NAME"),
                       QStringLiteral("M_EXIST"), name, exist);
}

qint64 addCustomer(Database &db, const QString &name, int exist)
{
    return insertNamed(db, QStringLiteral("Customers"), QStringLiteral("C_ID"), QStringLiteral("C_NAME"),
                       QStringLiteral("C_EXIST"), name, exist);
}

// Each call inserts a new sort, series and product, even when the names repeat, so two calls give
// two separate chains; each insert feeds its key to the next, and the spec key is returned.
qint64 addSpec(Database &db, const QString &sort, const QString &series, const QString &product, const QString &spec)
{
    const qint64 sortId = Query(db, QStringLiteral("INSERT INTO ProductSort (PST_NAME) VALUES (:n)"))
                              .bind(QStringLiteral(":n"), sort)
                              .execInsert(QStringLiteral("PST_ID"));
    const qint64 seriesId = Query(db, QStringLiteral("INSERT INTO ProductSeries (PSE_NAME, PST_ID) VALUES (:n, :p)"))
                                .bind(QStringLiteral(":n"), series)
                                .bind(QStringLiteral(":p"), sortId)
                                .execInsert(QStringLiteral("PSE_ID"));
    const qint64 productId = Query(db, QStringLiteral("INSERT INTO Products (P_NAME, PSE_ID) VALUES (:n, :p)"))
                                 .bind(QStringLiteral(":n"), product)
                                 .bind(QStringLiteral(":p"), seriesId)
                                 .execInsert(QStringLiteral("P_ID"));
    return Query(db, QStringLiteral("INSERT INTO ProductSpec (PSC_SPEC, P_ID) VALUES (:n, :p)"))
        .bind(QStringLiteral(":n"), spec)
        .bind(QStringLiteral(":p"), productId)
        .execInsert(QStringLiteral("PSC_ID"));
}

// The partner id goes in S_O_C_ID whether it is a supplier or a customer; the bill type is stored
// as its typeCode, the remark as an empty string, and an exist of 0 leaves the bill live.
qint64 addBill(Database &db, Books::BillType type, const QString &serial, qint64 partnerId, qint64 handlerId,
               const QDateTime &date, int exist)
{
    return Query(db, QStringLiteral("INSERT INTO Orders (S_O_SERIAL, S_O_TYPE, S_O_DATE, S_O_C_ID, S_O_E_ID, "
                                    "S_O_REMARK, S_O_EXIST) VALUES (:serial, :type, :date, :partner, :handler, '', :exist)"))
        .bind(QStringLiteral(":serial"), serial)
        .bind(QStringLiteral(":type"), Books::typeCode(type))
        .bind(QStringLiteral(":date"), date)
        .bind(QStringLiteral(":partner"), partnerId)
        .bind(QStringLiteral(":handler"), handlerId)
        .bind(QStringLiteral(":exist"), exist)
        .execInsert(QStringLiteral("S_O_ID"));
}

// The price is bound as Money and the agio as a double; an exist of 1 makes the line a deleted one
// from the start.
qint64 addLine(Database &db, qint64 billId, qint64 specId, Money price, qint64 quantity, double agio, int exist)
{
    return Query(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO, AL_EXIST) "
                                    "VALUES (:bill, :spec, :price, :number, :agio, :exist)"))
        .bind(QStringLiteral(":bill"), billId)
        .bind(QStringLiteral(":spec"), specId)
        .bind(QStringLiteral(":price"), price)
        .bind(QStringLiteral(":number"), quantity)
        .bind(QStringLiteral(":agio"), agio)
        .bind(QStringLiteral(":exist"), exist)
        .execInsert(QStringLiteral("AL_ID"));
}

qint64 scalar(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    // Gives 0 when the query returns no row, so a count query and an empty result look the same.
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 logRows(Database &db, const QString &text)
{
    // COUNT(*) always returns one row, so reading the first value after next is sound even when no
    // log matches.
    Query q(db, QStringLiteral("SELECT COUNT(*) FROM Logs WHERE L_OPERATE=:text"));
    q.bind(QStringLiteral(":text"), text).exec();
    q.next();
    return q.value(0).toLongLong();
}

Money yuan(const char *text)
{
    // The text is decoded as UTF-8 before Money parses it.
    return Money::fromText(QString::fromUtf8(text));
}

} // namespace BooksFixture
