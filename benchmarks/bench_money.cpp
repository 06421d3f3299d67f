// Opening the receivables and payables list (its first view: the payables
// of all suppliers) and the settlement dialog's partner summary on the
// sample company, each against the bare statements the figures need: the
// line amounts summed per bill number and the payments summed per bill,
// walked row by row and nothing more.
//
//   build/benchmarks/bench_money [bills lines]     (200000 1000000)
//
// Runs on SQLite, and on PostgreSQL too when the test server variables
// (MIREVO_TEST_PG_HOST, _PORT, _USER) are set.

#include "BenchSupport.h"
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "data/Globals.h"
#include "data/Query.h"
#include "masterdata/SampleCompany.h"
#include "money/OpenAmounts.h"
#include "money/TFinanceForm.h"
#include "money/TNonPaymentForm.h"
#include "shell/TDM.h"

#include <QApplication>
#include <QComboBox>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Runs = 3;

// The least of a few runs: what the step costs without a stray pause.
qint64 best(const std::function<void()> &action)
{
    qint64 fastest = -1;
    for (int i = 0; i < Runs; ++i) {
        const qint64 ms = timedWithEvents(action);
        fastest = fastest < 0 ? ms : std::min(fastest, ms);
    }
    return fastest;
}

// The two sums behind the figures, for the bills of the given types (and
// partner, when not 0).
qint64 bareStatements(Database &db, const QString &types, qint64 partner)
{
    const QString partnerCondition = partner != 0 ? QStringLiteral(" AND O.S_O_C_ID=:partner") : QString();
    Query lines(db, QStringLiteral("SELECT O.S_O_SERIAL, O.S_O_TYPE, %1 AS AMOUNT FROM Orders O "
                                   "JOIN AccoutList A ON A.AL_O_ID=O.S_O_ID AND A.AL_EXIST=0 "
                                   "WHERE O.S_O_EXIST=0 AND O.S_O_TYPE IN (%2)%3 GROUP BY O.S_O_SERIAL, O.S_O_TYPE")
                        .arg(db.dialect().lineAmountSum(QStringLiteral("A")), types, partnerCondition));
    Query paid(db, QStringLiteral("SELECT P.P_O_ID, SUM(P.P_MONEY) AS PAID FROM Payment P "
                                  "JOIN Orders O ON O.S_O_ID=P.P_O_ID "
                                  "WHERE O.S_O_EXIST=0 AND O.S_O_TYPE IN (%1)%2 GROUP BY P.P_O_ID")
                       .arg(types, partnerCondition));
    qint64 rows = 0;
    for (Query *q : {&lines, &paid}) {
        if (partner != 0)
            q->bind(QStringLiteral(":partner"), partner);
        q->exec();
        while (q->next())
            ++rows;
    }
    return rows;
}

// The customer with the most bills.
qint64 busiestCustomer(Database &db)
{
    Query q(db, QStringLiteral("SELECT S_O_C_ID, COUNT(*) AS N FROM Orders WHERE S_O_EXIST=0 AND S_O_TYPE=3 "
                               "GROUP BY S_O_C_ID ORDER BY N DESC, S_O_C_ID"));
    q.exec();
    return q.next() ? q.integer(QStringLiteral("S_O_C_ID")) : 0;
}

void report(const char *engine, const char *step, qint64 window, qint64 bare)
{
    std::printf("%-10s %-34s %8lld ms   bare statements %8lld ms   ratio %5.2f\n", engine, step, window, bare,
                bare > 0 ? double(window) / double(bare) : 0.0);
}

void measure(const char *engine, const SampleCompany::Options &options)
{
    qputenv("MIREVO_TEST_ENGINE", engine);
    RecordingMessages boxes;
    ScratchDatabase scratch;
    TDM dm;
    scratch.open(dm.POSADOConn);
    Database &db = dm.POSADOConn;
    std::fprintf(stderr, "%s: filling the sample company...\n", engine);
    const SampleCompany::Summary s = SampleCompany::fill(db, options);
    std::printf("%-10s %d bills, %lld lines, %d payments, %d expenses, %d agreed dates\n", engine, s.bills(), s.lines(),
                s.payments, s.expenses, s.promises);
    if (engine == QByteArrayLiteral("postgres"))
        Query(db, QStringLiteral("ANALYZE")).exec();

    const qint64 openWindow = best([] { TFinanceForm form; });
    const qint64 openBare = best([&] { bareStatements(db, QStringLiteral("1, 2"), 0); });
    report(engine, "open 帐款明细 (payables, all)", openWindow, openBare);
    const qint64 openStatement = best([&] { Funds::openNumbers(db, Funds::Side::Suppliers, {}); });
    report(engine, "  of which its one statement", openStatement, openBare);

    const qint64 customer = busiestCustomer(db);
    QString name;
    {
        Query q(db, QStringLiteral("SELECT C_NAME FROM Customers WHERE C_ID=:id"));
        q.bind(QStringLiteral(":id"), customer).exec();
        if (q.next())
            name = q.text(QStringLiteral("C_NAME"));
    }
    TNonPaymentForm dialog;
    const int busiest = dialog.ComboBox1->findText(name);
    const int other = busiest == 0 ? 1 : 0;
    const qint64 summaryWindow = best([&] {
        dialog.ComboBox1->setCurrentIndex(other);
        dialog.ComboBox1->setCurrentIndex(busiest);
    });
    const qint64 summaryBare = best([&] {
        bareStatements(db, QStringLiteral("3, 4"), customer);
    });
    // The window's step above showed two partners: half of it is one.
    report(engine, "partner summary (busiest customer)", summaryWindow / 2, summaryBare);
    if (!boxes.shown.isEmpty())
        std::printf("%-10s messages: %s\n", engine, qPrintable(boxes.shown.join(QStringLiteral(" | "))));
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    auto arg = [&](int i, int fallback) { return argc > i ? QString::fromLocal8Bit(argv[i]).toInt() : fallback; };
    globals().currentUserId = QStringLiteral("1");

    SampleCompany::Options options;
    options.bills = arg(1, 200000);
    options.lines = arg(2, 1000000);
    options.lastDay = QDate(2024, 6, 30);
    std::printf("Money windows on the sample company: %d bills, %d lines (best of %d runs)\n", options.bills,
                options.lines, Runs);

    measure("sqlite", options);
    if (!qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_HOST") && !qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_PORT") &&
        !qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_USER"))
        measure("postgres", options);
    return 0;
}
