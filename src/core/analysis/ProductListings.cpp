/*
 * Reads the bill-line listings and the stock listing, each with one statement, and hands each row
 * to a sink as the cursor advances, without collecting the rows. Both share catalogue left joins
 * that resolve a specification to its sort, series, product and spec names, read from four
 * consecutive columns into CatalogueNames. Both also look for cancellation every 4096 rows.
 */
#include "analysis/ProductListings.h"

#include "data/BackgroundJob.h"
#include "data/Database.h"
#include "data/Query.h"

namespace Analysis {

namespace {

constexpr qint64 CancelCheckRows = 4096;

// %1 is the alias holding PSC_ID; the left joins keep rows whose specification or catalogue level
// is missing, and those names read as empty.
const QString CatalogueJoins = QStringLiteral("LEFT JOIN ProductSpec PS ON PS.PSC_ID=%1.PSC_ID "
                                              "LEFT JOIN Products P ON P.P_ID=PS.P_ID "
                                              "LEFT JOIN ProductSeries PSE ON PSE.PSE_ID=P.PSE_ID "
                                              "LEFT JOIN ProductSort PST ON PST.PST_ID=PSE.PST_ID ");

// SQL NULL becomes an empty QString.
QString textAt(const Query &q, int column)
{
    const QVariant value = q.value(column);
    return value.isNull() ? QString() : value.toString();
}

// Reads columns first to first+3 as sort, series, product and spec; every SELECT that uses this
// must keep that order.
CatalogueNames namesOf(const Query &q, int first)
{
    return {textAt(q, first), textAt(q, first + 1), textAt(q, first + 2), textAt(q, first + 3)};
}

// The caller passes the running count starting at 1, so the check falls on every 4096th row.
void checkCancelled(JobContext *job, qint64 rows)
{
    if (job && (rows & (CancelCheckRows - 1)) == 0)
        job->checkCancelled();
}

} // namespace

int listTradeLines(Database &db, int billType, const ListingFilter &filter,
                   const std::function<void(const TradeLineRow &)> &sink, JobContext *job)
{
    // Types 1 and 2 take their partner from Manufactory and types 3 and 4 from Customers; the same
    // choice sets the filter's partner table, the joined table and the PARTNER column.
    const bool suppliers = billType == 1 || billType == 2;
    SqlCondition condition = productCondition(filter.product);
    condition.append(billCondition(filter, QStringLiteral("O"),
                                   suppliers ? PartnerTable::Suppliers : PartnerTable::Customers,
                                   PartnerMatch::WholeName));
    // %1 is the partner name column, %2 is the partner join and %3 holds the filter's conditions;
    // the bill type is bound separately as :type.
    const QString sql = QStringLiteral("SELECT A.AL_O_ID, O.S_O_SERIAL, PST.PST_NAME, PSE.PSE_NAME, P.P_NAME, "
                                       "PS.PSC_SPEC, A.AL_NUMBER, A.AL_PRICE, A.AL_AGIO, E.E_NAME, %1 AS PARTNER, "
                                       "O.S_O_DATE FROM AccoutList A JOIN Orders O ON O.S_O_ID=A.AL_O_ID ") +
                        CatalogueJoins.arg(QStringLiteral("A")) +
                        QStringLiteral("LEFT JOIN Employees E ON E.E_ID=O.S_O_E_ID %2 "
                                       "WHERE A.AL_EXIST=0 AND O.S_O_EXIST=0 AND O.S_O_TYPE=:type%3 "
                                       "ORDER BY O.S_O_DATE, O.S_O_ID, A.AL_ID");
    Query q(db, sql.arg(suppliers ? QStringLiteral("M.M_NAME") : QStringLiteral("C.C_NAME"),
                        suppliers ? QStringLiteral("LEFT JOIN Manufactory M ON M.M_ID=O.S_O_C_ID")
                                  : QStringLiteral("LEFT JOIN Customers C ON C.C_ID=O.S_O_C_ID"),
                        condition.andClause()));
    q.bind(QStringLiteral(":type"), billType);
    condition.bindTo(q);
    if (job)
        job->setStep(QStringLiteral("正在读取帐单明细…"));
    q.exec();
    const Dialect &dialect = db.dialect();
    // Reused for every line; every field is overwritten per row, and the sink gets a reference
    // that is valid only during its call.
    TradeLineRow row;
    qint64 rows = 0;
    while (q.next()) {
        checkCancelled(job, ++rows);
        row.billId = q.value(0).toLongLong();
        row.serial = textAt(q, 1);
        row.names = namesOf(q, 2);
        row.quantity = q.value(6).toLongLong();
        row.price = dialect.moneyFromDb(q.value(7));
        row.agio = q.value(8).toDouble();
        // The amount is derived from price, quantity and agio by lineAmount, not read from the
        // database.
        row.amount = lineAmount(row.price, row.quantity, row.agio);
        row.handler = textAt(q, 9);
        row.partner = textAt(q, 10);
        row.date = Dialect::dateTimeFromDb(q.value(11));
        sink(row);
    }
    return 1;
}

int listStock(Database &db, const ListingFilter &filter, const std::function<void(const StockRow &)> &sink,
              JobContext *job)
{
    // Only the dates go into the bill condition; a fresh filter carries them alone, so no partner
    // or number criteria reach this listing.
    ListingFilter dates;
    dates.dates = filter.dates;
    const SqlCondition period =
        billCondition(dates, QStringLiteral("O"), PartnerTable::Customers, PartnerMatch::WholeName);
    const SqlCondition product = productCondition(filter.product);
    // Types 1 and 4 add and types 2 and 3 subtract. With dates, only lines in the period are
    // summed, which gives movement. The product condition is applied outside, on the grouped rows
    // through the catalogue joins. The NULL-specification row sorts first, then the rows in
    // ascending id order.
    Query q(db, QStringLiteral("SELECT S.PSC_ID, PST.PST_NAME, PSE.PSE_NAME, P.P_NAME, PS.PSC_SPEC, S.STOCK FROM "
                               "(SELECT A.PSC_ID, SUM(CASE WHEN O.S_O_TYPE IN (1, 4) THEN A.AL_NUMBER "
                               "ELSE -A.AL_NUMBER END) AS STOCK "
                               "FROM AccoutList A JOIN Orders O ON O.S_O_ID=A.AL_O_ID "
                               "WHERE A.AL_EXIST=0 AND O.S_O_EXIST=0 AND O.S_O_TYPE BETWEEN 1 AND 4%1 "
                               "GROUP BY A.PSC_ID) S ")
                    .arg(period.andClause()) +
                CatalogueJoins.arg(QStringLiteral("S")) +
                (product.isEmpty() ? QString() : QStringLiteral("WHERE ") + product.text) +
                QStringLiteral(" ORDER BY CASE WHEN S.PSC_ID IS NULL THEN 0 ELSE 1 END, S.PSC_ID"));
    period.bindTo(q);
    product.bindTo(q);
    if (job)
        job->setStep(QStringLiteral("正在计算库存…"));
    q.exec();
    StockRow row;
    qint64 rows = 0;
    while (q.next()) {
        checkCancelled(job, ++rows);
        // A NULL id means the row sums the lines without a specification; specId then reads as 0.
        row.hasSpec = !q.value(0).isNull();
        row.specId = q.value(0).toLongLong();
        row.names = namesOf(q, 1);
        row.quantity = q.value(5).toLongLong();
        sink(row);
    }
    return 1;
}

} // namespace Analysis
