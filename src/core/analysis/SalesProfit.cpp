/*
 * Builds the profit listing and the gross profits per bill number on top of runMatchPass. The
 * listing first reads catalogue, employee and customer names into hashes. It then turns each piece
 * of each reported sale line into one row and keeps a running total. Bill-number results sum each
 * visited line's profit and return difference under the number's serialKey. A second statement
 * then adds the amounts of those numbers' customer return lines. Callers choose numbers through a
 * condition builder called with an Orders alias and a placeholder suffix, so the same condition
 * can appear in several places of one statement.
 */
#include "analysis/SalesProfit.h"

#include "analysis/MatchPass.h"
#include "data/BackgroundJob.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Query.h"

#include <QTime>

namespace Analysis {

namespace {

// Names by id; `none` stands in for specifications missing from the catalogue.
struct Names
{
    QHash<qint64, CatalogueNames> catalogue;
    QHash<qint64, QString> employees;
    QHash<qint64, QString> customers;
    CatalogueNames none;
    int statements = 0;

    // Returns a pointer into the hash or to `none`, never null; the pointer stays valid only while
    // this Names lives unchanged.
    const CatalogueNames *catalogueOf(qint64 spec) const
    {
        const auto found = catalogue.constFind(spec);
        return found == catalogue.constEnd() ? &none : &found.value();
    }
};

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Read once per listing: a few thousand rows, against a million lines.
Names readNames(Database &db)
{
    Names names;
    Query catalogue(db, QStringLiteral("SELECT PS.PSC_ID, PST.PST_NAME, PSE.PSE_NAME, P.P_NAME, PS.PSC_SPEC "
                                       "FROM ProductSpec PS LEFT JOIN Products P ON P.P_ID=PS.P_ID "
                                       "LEFT JOIN ProductSeries PSE ON PSE.PSE_ID=P.PSE_ID "
                                       "LEFT JOIN ProductSort PST ON PST.PST_ID=PSE.PST_ID"));
    catalogue.exec();
    while (catalogue.next())
        names.catalogue.insert(catalogue.value(0).toLongLong(),
                               {textOf(catalogue.value(1)), textOf(catalogue.value(2)), textOf(catalogue.value(3)),
                                textOf(catalogue.value(4))});
    Query employees(db, QStringLiteral("SELECT E_ID, E_NAME FROM Employees"));
    employees.exec();
    while (employees.next())
        names.employees.insert(employees.value(0).toLongLong(), textOf(employees.value(1)));
    Query customers(db, QStringLiteral("SELECT C_ID, C_NAME FROM Customers"));
    customers.exec();
    while (customers.next())
        names.customers.insert(customers.value(0).toLongLong(), textOf(customers.value(1)));
    names.statements = 3;
    return names;
}

} // namespace

ProfitListing listSalesProfit(Database &db, const ListingFilter &filter, const ProfitRowSink &sink, JobContext *job)
{
    if (job)
        job->setStep(QStringLiteral("正在计算销售利润…"));
    // Read before the pass, because the visitor looks up names for every reported line.
    const Names names = readNames(db);
    PassSelection selection;
    selection.product = filter.product;
    // Without bill criteria, saleBills stays empty and every sale line is reported.
    if (filter.selectsBills())
        selection.saleBills = [filter](const QString &orders, const QString &suffix) {
            return billCondition(filter, orders, PartnerTable::Customers, PartnerMatch::Contains, suffix);
        };
    ProfitListing listing;
    ProfitRow row;
    listing.statements = names.statements + runMatchPass(
        db, selection,
        [&](const MatchedLine &matched) {
            const SaleLine &line = matched.line;
            row.specId = line.specId;
            row.serial = line.serial;
            // Points into `names`, so row.names is valid only until listSalesProfit returns.
            row.names = names.catalogueOf(line.specId);
            row.salePrice = line.price;
            row.agio = line.agio;
            row.handler = names.employees.value(line.handlerId);
            row.customer = names.customers.value(line.customerId);
            // The date alone: the listing shows the day of the sale.
            row.saleDate = dayOfWallClockMsecs(line.place.date);
            // One row per piece; a sale line with no pieces gives no row. The returned quantity
            // and difference appear only on the completing piece, so they are counted once per
            // line when rows are summed.
            for (const MatchPiece &piece : matched.pieces) {
                row.lotPrice = piece.lot->unitPrice;
                row.units = piece.units;
                row.profit = piece.profit;
                row.returnedQuantity = piece.completes ? matched.returned.quantity : 0;
                row.returnDifference = piece.completes ? matched.returned.priceDifference : Money();
                listing.total += piece.profit;
                ++listing.rows;
                sink(row);
            }
        },
        job, names.catalogue.size());
    return listing;
}

BillProfit BillProfits::of(const QString &serial) const
{
    // An absent number yields a default BillProfit, all zeros.
    return m_byKey.value(serialKey(serial));
}

QStringList BillProfits::serials() const
{
    // The first spelling seen for each key, sorted.
    QStringList serials = m_serialOfKey.values();
    serials.sort();
    return serials;
}

BillProfits billGrossProfits(Database &db,
                             const std::function<SqlCondition(const QString &orders, const QString &suffix)> &saleBills,
                             JobContext *job)
{
    BillProfits result;
    PassSelection selection;
    selection.saleBills = saleBills;
    result.m_statements = runMatchPass(
        db, selection,
        [&](const MatchedLine &matched) {
            const QString key = serialKey(matched.line.serial);
            BillProfit &profit = result.m_byKey[key];
            // The first spelling seen is kept; later ones with the same key add into the same
            // entry.
            if (!result.m_serialOfKey.contains(key))
                result.m_serialOfKey.insert(key, matched.line.serial);
            profit.grossProfit += matched.profit;
            profit.returnDifference += matched.returned.priceDifference;
        },
        job);

    // Every return line of a number counts, whichever specification it is of.
    const SqlCondition numbers = saleBills(QStringLiteral("O3"), QStringLiteral("3"));
    Query returns(db, QStringLiteral("SELECT O.S_O_SERIAL, %1 AS AMOUNT FROM AccoutList A "
                                     "JOIN Orders O ON O.S_O_ID=A.AL_O_ID "
                                     "WHERE A.AL_EXIST=0 AND O.S_O_EXIST=0 AND O.S_O_TYPE=4 "
                                     "AND O.S_O_SERIAL IN (SELECT O3.S_O_SERIAL FROM Orders O3 "
                                     "WHERE O3.S_O_EXIST=0 AND O3.S_O_TYPE=3%2) GROUP BY O.S_O_SERIAL")
                          .arg(db.dialect().lineAmountSum(QStringLiteral("A")), numbers.andClause()));
    numbers.bindTo(returns);
    returns.exec();
    // Counts this statement alongside the pass's one.
    ++result.m_statements;
    while (returns.next()) {
        const auto found = result.m_byKey.find(serialKey(textOf(returns.value(0))));
        if (found != result.m_byKey.end())
            found->returnAmount += Dialect::lineAmountSumFromDb(returns.value(1));
    }
    return result;
}

// The placeholder takes the suffix, e.g. ":serial" in the outer condition and ":serial2" in the
// subquery, so each is bound separately.
BillProfit billGrossProfit(Database &db, const QString &serial)
{
    return billGrossProfits(db, [&](const QString &orders, const QString &suffix) {
               const QString placeholder = QStringLiteral(":serial") + suffix;
               return SqlCondition{QStringLiteral("%1.S_O_SERIAL=%2").arg(orders, placeholder),
                                   {{placeholder, serial}}};
           }).of(serial);
}

BillProfits billGrossProfitsOfPeriod(Database &db, const DateRange &dates, JobContext *job)
{
    // A number counts whole: all its sale bills, when one of them lies in the period.
    return billGrossProfits(
        db,
        [&](const QString &orders, const QString &suffix) {
            // Both ends are included through BETWEEN; the inner alias OP plus the suffix keeps the
            // subqueries built for O and for O2 distinct.
            const QString from = QStringLiteral(":from") + suffix, to = QStringLiteral(":to") + suffix;
            const QString inner = QStringLiteral("OP") + suffix;
            return SqlCondition{
                QStringLiteral("%1.S_O_SERIAL IN (SELECT %2.S_O_SERIAL FROM Orders %2 WHERE %2.S_O_EXIST=0 "
                               "AND %2.S_O_TYPE=3 AND %2.S_O_DATE BETWEEN %3 AND %4)")
                    .arg(orders, inner, from, to),
                {{from, Dialect::toDb(dates.from)}, {to, Dialect::toDb(dates.to)}}};
        },
        job);
}

} // namespace Analysis
