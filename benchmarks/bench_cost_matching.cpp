// The cost matching on the sample company: the profit listing of all sales,
// the stock listing and a profit listing of one series, each beside one plain
// ordered scan of the same rows through the same database layer, in the same
// run, with the ratio; the statements each issued and the peak memory.
//
//   build/benchmarks/bench_cost_matching [lines...]     (250000 500000 1000000)
//
// Runs on SQLite, and on PostgreSQL too when the test server variables
// (MIREVO_TEST_PG_HOST, _PORT, _USER) are set.

#include "ScratchDatabase.h"
#include "analysis/ListingTable.h"
#include "analysis/SalesProfit.h"
#include "data/Query.h"
#include "masterdata/SampleCompany.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

using namespace Analysis;

namespace {

// On Linux, getrusage reports ru_maxrss in KiB. This is the process's highest figure so far, so it
// never drops between sizes or engines, and the integer division truncates it to whole MiB.
qint64 peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) / 1024;
}

// Wall-clock milliseconds of the action alone; no events are processed, unlike timedWithEvents.
qint64 timed(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.elapsed();
}

// Every column of every row, as the driver gives it: the least any reading
// of these rows costs.
qint64 scan(Database &db, const QString &sql, const QString &name = {}, const QString &value = {})
{
    // Exactly twelve columns are read from every row, so any statement passed in must select at
    // least twelve. The parameter is bound only when a name is given.
    Query q(db, sql);
    if (!name.isEmpty())
        q.bind(name, value);
    q.exec();
    qint64 rows = 0;
    const int cols = 12;
    while (q.next()) {
        for (int c = 0; c < cols; ++c)
            (void)q.value(c);
        ++rows;
    }
    return rows;
}

// %1 takes an extra WHERE condition: an empty string for all lines, or the series subquery. Within
// each specification, rows of type 3 are ordered after the other types and then by date, bill and
// line. The trailing constant 1 pads the select list to the twelve columns that scan reads.
const QString LinesInMatchOrder = QStringLiteral(
    "SELECT A.PSC_ID, O.S_O_TYPE, O.S_O_DATE, O.S_O_ID, A.AL_ID, O.S_O_SERIAL, A.AL_PRICE, A.AL_NUMBER, A.AL_AGIO, "
    "O.S_O_C_ID, O.S_O_E_ID, 1 FROM AccoutList A JOIN Orders O ON O.S_O_ID=A.AL_O_ID "
    "WHERE A.AL_EXIST=0 AND O.S_O_EXIST=0 AND A.PSC_ID IS NOT NULL AND O.S_O_TYPE BETWEEN 1 AND 4%1 "
    "ORDER BY A.PSC_ID, CASE WHEN O.S_O_TYPE=3 THEN 1 ELSE 0 END, O.S_O_DATE, O.S_O_ID, A.AL_ID");

// The ratio is the listing's time over the scan's time: 900 ms against 300 ms prints 3.00. It
// prints 0 when the scan took under a millisecond, which avoids a division by zero.
void report(const char *what, qint64 rows, int statements, qint64 ms, qint64 scanMs)
{
    std::printf("  %-26s %9lld rows %3d statements %8lld ms   scan %8lld ms   ratio %5.2f   peak %5lld MiB\n", what,
                rows, statements, ms, scanMs, scanMs > 0 ? double(ms) / double(scanMs) : 0.0, peakMiB());
    std::fflush(stdout);
}

void measure(const char *engine, qint64 lines)
{
    // Set before the scratch database is made, since that variable chooses the engine it is made
    // on.
    qputenv("MIREVO_TEST_ENGINE", engine);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    SampleCompany::Options options;
    options.lines = int(lines);
    // Five lines per bill, so 1000000 lines give 200000 bills.
    options.bills = int(lines / 5);
    options.lastDay = QDate(2024, 6, 30);
    QElapsedTimer timer;
    timer.start();
    const SampleCompany::Summary company = SampleCompany::fill(db, options);
    // The seconds are truncated, so a fill of 59.9 s prints 59.
    std::printf("%s, %lld lines (%lld sale lines) written in %lld s\n", engine, company.lines(), company.sales.lines,
                qint64(timer.elapsed() / 1000));
    std::fflush(stdout);

    // The series with the most specifications, for the filtered listing.
    Query busiest(db, QStringLiteral("SELECT PSE.PSE_NAME, COUNT(*) AS N FROM ProductSpec PS "
                                     "JOIN Products P ON P.P_ID=PS.P_ID JOIN ProductSeries PSE ON PSE.PSE_ID=P.PSE_ID "
                                     "GROUP BY PSE.PSE_NAME ORDER BY N DESC, PSE.PSE_NAME"));
    // The query breaks ties on count by series name, so the same series is chosen on each run.
    busiest.exec();
    busiest.next();
    const QString series = busiest.text(QStringLiteral("PSE_NAME"));

    // Each twice, the second counted: the first warms the caches for both.
    for (int round = 0; round < 2; ++round) {
        // Only the second round is printed; the first round warms the caches for both the scans
        // and the listings.
        const bool shown = round == 1;
        qint64 scanRows = 0;
        // An empty argument removes the placeholder, so this scans every live line.
        const qint64 scanMs = timed([&] { scanRows = scan(db, LinesInMatchOrder.arg(QString())); });
        ListingResult profit;
        const qint64 profitMs = timed([&] { profit = runListing(db, ListingKind::SalesProfit, {}); });
        if (shown) {
            std::printf("  (scan of all live lines in matching order: %lld rows)\n", scanRows);
            report("profit listing, all sales", profit.rows, profit.statements, profitMs, scanMs);
        }
        profit = {};
        ProfitListing bare;
        // The row callback discards each row, so this time covers the matching with no listing
        // table built from it.
        const qint64 bareMs = timed([&] { bare = listSalesProfit(db, {}, [](const ProfitRow &) {}); });
        if (shown)
            report("  the matching alone", bare.rows, bare.statements, bareMs, scanMs);

        const qint64 stockScanMs = timed([&] {
            // Only three columns are real; the nine constant 1s pad the row to the twelve that
            // scan reads. These rows are ordered by specification alone.
            scan(db, QStringLiteral("SELECT A.PSC_ID, O.S_O_TYPE, A.AL_NUMBER, 1, 1, 1, 1, 1, 1, 1, 1, 1 "
                                    "FROM AccoutList A JOIN Orders O ON O.S_O_ID=A.AL_O_ID "
                                    "WHERE A.AL_EXIST=0 AND O.S_O_EXIST=0 AND O.S_O_TYPE BETWEEN 1 AND 4 "
                                    "ORDER BY A.PSC_ID"));
        });
        ListingResult stock;
        const qint64 stockMs = timed([&] { stock = runListing(db, ListingKind::Stock, {}); });
        if (shown)
            report("stock listing", stock.rows, stock.statements, stockMs, stockScanMs);

        // The leading AND lets this fill the %1 of LinesInMatchOrder, and the :series it names is
        // bound by scan.
        const QString inSeries = QStringLiteral(
            " AND A.PSC_ID IN (SELECT PS2.PSC_ID FROM ProductSpec PS2 LEFT JOIN Products P2 ON P2.P_ID=PS2.P_ID "
            "LEFT JOIN ProductSeries PSE2 ON PSE2.PSE_ID=P2.PSE_ID WHERE PSE2.PSE_NAME=:series)");
        const qint64 seriesScanMs =
            timed([&] { scan(db, LinesInMatchOrder.arg(inSeries), QStringLiteral(":series"), series); });
        ListingFilter filter;
        filter.product = ProductCondition{CatalogueLevel::Series, series, false};
        ListingResult filtered;
        const qint64 filteredMs = timed([&] { filtered = runListing(db, ListingKind::SalesProfit, filter); });
        if (shown)
            report(qPrintable(QStringLiteral("profit listing, series %1").arg(series)), filtered.rows,
                   filtered.statements, filteredMs, seriesScanMs);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<qint64> sizes;
    // Each argument is one size in lines; one that is not a number reads as 0.
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toLongLong();
    if (sizes.isEmpty())
        sizes = {250000, 500000, 1000000};

    // PostgreSQL runs only when all three server variables are set.
    const bool postgres = !qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_HOST") &&
                          !qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_PORT") &&
                          !qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_USER");
    // For each size, measure fills a company on SQLite and then, when enabled, another on
    // PostgreSQL, so every figure is taken on a company of that size.
    for (qint64 lines : sizes) {
        measure("sqlite", lines);
        if (postgres)
            measure("postgres", lines);
    }
    return 0;
}
