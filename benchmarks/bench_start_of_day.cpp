// The start of a clerk's day on a company with years of bills: the alert,
// the login and the lookups by name, on a million bill lines over fifty
// thousand specifications and twenty thousand customers, written straight
// into the tables. Each figure stands next to its yardstick from the same run:
// the alert next to the full sum it replaced, the login next to the password
// hash alone, a lookup next to its bare statement (and the bare statement
// once more without its index). Last, what the kept stock figure costs a
// writer of lines.
//
//   build/benchmarks/bench_start_of_day [lines]
//
// Runs on SQLite unless MIREVO_TEST_ENGINE and the test server variables
// say otherwise.

#include "BulkInsert.h"
#include "FullStockSums.h"
#include "ScratchDatabase.h"
#include "data/Dialect.h"
#include "data/Globals.h"
#include "data/Lookups.h"
#include "data/Money.h"
#include "data/Query.h"
#include "data/StockFigure.h"
#include "data/Transaction.h"
#include "shell/Alerts.h"
#include "shell/Login.h"
#include "shell/PasswordHash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Products are a quarter of this, and each product owns four consecutive specifications.
constexpr int Specs = 50000;
constexpr int Customers = 20000;
constexpr int Suppliers = 1000;
constexpr int Employees = 100;
// Bills are the line count divided by this, rounded up: 1000000 lines make 125000 bills, 1000001
// make 125001.
constexpr int LinesPerBill = 8;
// Every employee is stored with this password's hash, so the login and the verification below both
// use it.
const QString Password = QStringLiteral("口令123");
// Read once, so the promise dates written in the fill and every alert call refer to the same day.
const QDate Today = QDate::currentDate();

// Milliseconds per run: the best of `rounds`, each the mean over `reps` runs.
double bestMs(int rounds, int reps, const std::function<void(int)> &action)
{
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < reps; ++i)
            action(round * reps + i);
        // Each round's mean is its total over its reps; the smallest mean across rounds wins. The
        // action gets round * reps + i, so 3 rounds of 200 pass indexes 0 to 599.
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6 / reps);
    }
    return best;
}

void row(const char *what, double ms, double yardstickMs = 0, const char *yardstick = nullptr)
{
    // With a yardstick the last column is the ratio, for example 0.6 ms against 0.2 ms prints
    // x3.00.
    if (yardstick)
        std::printf("  %-44s %10.3f ms   %-28s %10.3f ms   x%.2f\n", what, ms, yardstick, yardstickMs, ms / yardstickMs);
    else
        std::printf("  %-44s %10.3f ms\n", what, ms);
    // Flushed so each row shows as soon as it is measured, even when output goes to a pipe.
    std::fflush(stdout);
}

void exec(Database &db, const QString &sql)
{
    Query(db, sql).exec();
}

QVariant name(const char *prefix, int i)
{
    // Builds keys such as name("客户", 7) giving "客户7"; the lookups below build names the same way,
    // so they hit rows written here.
    return QStringLiteral("%1%2").arg(QString::fromUtf8(prefix)).arg(i);
}

void fillCompany(Database &db, int lines)
{
    // A fixed seed makes every run write the same company.
    QRandomGenerator random(20261213);
    // Hashed once and shared by every employee, so the fill pays for a single hash.
    const QString hash = hashPassword(Password);
    const QStringList places = {QStringLiteral("北京市"), QStringLiteral("上海市"), QStringLiteral("天津市"),
                                QStringLiteral("广州市"), QStringLiteral("深圳市"), QStringLiteral("杭州市")};

    bulkInsert(db, QStringLiteral("ProductSort"), {QStringLiteral("PST_NAME")}, 20, [](int i) { return QVariantList{name("类别", i)}; });
    // Foreign keys here and below are written as 1 plus an index, so they rest on each table's ids
    // running from 1 in insert order.
    bulkInsert(db, QStringLiteral("ProductSeries"), {QStringLiteral("PSE_NAME"), QStringLiteral("PST_ID")}, 500,
               [](int i) { return QVariantList{name("系列", i), 1 + i % 20}; });
    bulkInsert(db, QStringLiteral("Products"), {QStringLiteral("P_NAME"), QStringLiteral("PSE_ID")}, Specs / 4,
               [](int i) { return QVariantList{name("产品", i), 1 + i % 500}; });
    // One specification in a hundred is watched with a level above its stock.
    bulkInsert(db, QStringLiteral("ProductSpec"), {QStringLiteral("PSC_SPEC"), QStringLiteral("P_ID"), QStringLiteral("PSC_INDICATE")},
               Specs, [](int i) { return QVariantList{name("规格", i), 1 + i / 4, i % 100 == 0 ? 100000 : 0}; });

    bulkInsert(db, QStringLiteral("Employees"),
               {QStringLiteral("E_NAME"), QStringLiteral("E_PASSWORD"), QStringLiteral("E_POPEDOM"), QStringLiteral("E_P_SCOPE")},
               Employees, [&](int i) {
                   // Only employee 0 gets the first role string; all others get the second.
                   return QVariantList{name("员工", i), hash, i == 0 ? QStringLiteral("管理员") : QStringLiteral("录入员"),
                                       QStringLiteral("A01B01C01")};
               });
    bulkInsert(db, QStringLiteral("Customers"), {QStringLiteral("C_NAME"), QStringLiteral("C_POSITION"), QStringLiteral("C_PHONE")},
               Customers, [&](int i) { return QVariantList{name("客户", i), places[i % places.size()], QStringLiteral("010-12345678")}; });
    bulkInsert(db, QStringLiteral("Manufactory"), {QStringLiteral("M_NAME"), QStringLiteral("M_POSITION")}, Suppliers,
               [&](int i) { return QVariantList{name("厂家", i), places[i % places.size()]}; });

    // Four in ten bills are purchases, five sales, one a return.
    const int bills = (lines + LinesPerBill - 1) / LinesPerBill;
    // Records each bill's type so the line filler can tell whether a line is an inward one.
    QVector<int> types(bills);
    const QDateTime first(QDate(2021, 1, 1), QTime(9, 0));
    bulkInsert(db, QStringLiteral("Orders"),
               {QStringLiteral("S_O_SERIAL"), QStringLiteral("S_O_TYPE"), QStringLiteral("S_O_DATE"), QStringLiteral("S_O_C_ID"),
                QStringLiteral("S_O_E_ID"), QStringLiteral("S_O_EXIST")},
               bills, [&](int i) {
                   const int kind = i % 10;
                   // With kind i % 10: 0 to 3 give type 1, 4 to 8 give type 3, and 9 gives type 2
                   // when i % 20 is 9 and type 4 otherwise, so bill 9 is type 2 and bill 19 is
                   // type 4.
                   const int type = kind < 4 ? 1 : kind < 9 ? 3 : (i % 20 == 9 ? 2 : 4);
                   types[i] = type;
                   // Types 1 and 2 take a supplier as partner, types 3 and 4 a customer.
                   const int partner = 1 + int(random.bounded(type <= 2 ? Suppliers : Customers));
                   // Bills are twenty minutes apart from 2021-01-01 09:00 (bill 3 is at 10:00), so
                   // 125000 bills span about 1736 days; one bill in fifty gets S_O_EXIST 1.
                   return QVariantList{name("NO", i), type, Dialect::toDb(first.addSecs(qint64(i) * 1200)), partner,
                                       1 + int(random.bounded(Employees)), int(random.bounded(50) == 0)};
               });
    // The price is converted once and reused for every line.
    const QVariant price = db.dialect().moneyToDb(Money::fromText(QStringLiteral("12.50")));
    bulkInsert(db, QStringLiteral("AccoutList"),
               {QStringLiteral("AL_O_ID"), QStringLiteral("PSC_ID"), QStringLiteral("AL_PRICE"), QStringLiteral("AL_NUMBER"),
                QStringLiteral("AL_AGIO"), QStringLiteral("AL_EXIST")},
               lines, [&](int i) {
                   // Eight consecutive lines share one bill, whose id is 1 plus the bill index.
                   const int bill = i / LinesPerBill;
                   // Lines of type 1 and type 4 bills take 20 to 79 units, all others 1 to 20; one
                   // line in a hundred gets AL_EXIST 1.
                   const bool in = types[bill] == 1 || types[bill] == 4;
                   return QVariantList{1 + bill, 1 + int(random.bounded(Specs)), price,
                                       in ? 20 + int(random.bounded(60)) : 1 + int(random.bounded(20)), 9.5,
                                       int(random.bounded(100) == 0)};
               });

    // Promise dates run from 100 days before Today to 99 days after, at 10:00, alternating PD_TYPE
    // 0 and 1, one per customer from id 1.
    bulkInsert(db, QStringLiteral("PromiseDate"), {QStringLiteral("PD_CHECK_DATE"), QStringLiteral("PD_C_ID"), QStringLiteral("PD_TYPE")}, 2000,
               [&](int i) { return QVariantList{Dialect::toDb(QDateTime(Today.addDays(i % 200 - 100), QTime(10, 0))), 1 + i, i % 2}; });
    // Senders cycle through the employees and receivers step by seven; every third message gets
    // state 0.
    bulkInsert(db, QStringLiteral("Message"), {QStringLiteral("MS_TITLE"), QStringLiteral("MS_SEND_MAN"), QStringLiteral("MS_ACCEPT_MAN"), QStringLiteral("MS_STATE")},
               5000, [&](int i) { return QVariantList{QStringLiteral("消息"), 1 + i % Employees, 1 + (i * 7) % Employees, i % 3 == 0 ? 0 : 1}; });
}

// A lookup through the program's own function next to its statement run
// bare (prepared once, bound and run again), and the bare statement once
// more after the index is gone.
struct Lookup
{
    const char *what;
    // Holds a single positional placeholder, which bareMs binds by position 0.
    QString sql;
    // Runs the lookup through the program for the index it is given.
    std::function<void(int)> viaProgram;
    // Gives the value bound for each index, matching what viaProgram looks up.
    std::function<QVariant(int)> key;
    // Dropped before the second measurement of the same statement.
    QString index;
};

double bareMs(Database &db, const QString &sql, const std::function<QVariant(int)> &key, int reps)
{
    // Prepared once outside the timed loop; a failure to prepare or run stops the program through
    // qFatal.
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        qFatal("%s", qPrintable(q.lastError().text()));
    return bestMs(3, reps, [&](int i) {
        q.bindValue(0, key(i));
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
        // Every row is fetched and discarded, so reading the result counts toward the time.
        while (q.next()) {
        }
    });
}

// Inserting lines one statement each, as the line window saves them, and
// many to a statement, as an import would.
void measureWrites(Database &db, const char *label, int firstBill)
{
    const QVariant price = db.dialect().moneyToDb(Money::fromText(QStringLiteral("9.90")));
    // Each call builds, binds and runs its own Query, spreading lines over 1000 bills from
    // firstBill and over the specifications by multiplying and taking the remainder.
    const double single = bestMs(3, 300, [&](int i) {
        Query(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO) "
                                 "VALUES (:o, :s, :p, 3, 10)"))
            .bind(QStringLiteral(":o"), firstBill + i % 1000)
            .bind(QStringLiteral(":s"), 1 + (i * 7919) % Specs)
            .bind(QStringLiteral(":p"), price)
            .exec();
    });
    QElapsedTimer timer;
    timer.start();
    // Timed once rather than as a best of three, then divided per line.
    constexpr int Many = 50000;
    bulkInsert(db, QStringLiteral("AccoutList"), {QStringLiteral("AL_O_ID"), QStringLiteral("PSC_ID"), QStringLiteral("AL_NUMBER")},
               Many, [&](int i) { return QVariantList{firstBill + i % 1000, 1 + (i * 104729) % Specs, 2}; });
    const double many = double(timer.nsecsElapsed()) / 1e6 / Many;
    std::printf("  %-44s %10.3f ms per line alone, %8.4f ms per line in bulk\n", label, single, many);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;

    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    std::printf("Start of day on %s: %d bill lines, %d specifications, %d customers, %d suppliers, %d employees\n",
                qPrintable(testEngineName()), lines, Specs, Customers, Suppliers, Employees);
    QElapsedTimer load;
    load.start();
    fillCompany(db, lines);
    std::printf("  %-44s %10.1f s (stock figure kept by the triggers)\n", "writing the company", load.elapsed() / 1000.0);
    // Statistics are gathered after the fill and before any timing, so the planner sees the full
    // tables.
    exec(db, QStringLiteral("ANALYZE"));
    QElapsedTimer check;
    check.start();
    // Returns the number of specifications whose kept figure disagreed, so 0 means the triggers
    // kept it exact during the fill.
    const int wrong = StockFigure::rebuild(db);
    std::printf("  %-44s %10.1f ms, %d specifications were off\n", "rebuilding the stock figure", double(check.elapsed()), wrong);

    std::printf("\nStart-of-day alert\n");
    // User 2 is the second employee written, the one named 员工1.
    globals().currentUserId = QStringLiteral("2");
    const QString kept = alertText(db, globals().currentUserId, Today);
    const QString full = stockSectionFromFullSums(db);
    // The kept alert must begin with exactly the section the full sums produce; an empty section
    // also fails, so the check cannot pass on nothing.
    if (!kept.startsWith(full) || full.isEmpty())
        qFatal("the alert's stock section differs from the full sums");
    const double alertMs = bestMs(3, 10, [&](int) { alertText(db, globals().currentUserId, Today); });
    // Only two reps per round, since the full sum is the slow side.
    const double fullMs = bestMs(3, 2, [&](int) { stockSectionFromFullSums(db); });
    std::printf("  (%lld specifications below their level)\n", qlonglong(full.count(QLatin1Char('\r')) - 2));
    row("alert (kept figure, due dates, messages)", alertMs, fullMs, "stock section by full sum");

    std::printf("\nLogin up to the main window\n");
    QString hash;
    {
        // Employee 2 is the one logged in below, so this is the hash that login verifies.
        Query stored(db, QStringLiteral("SELECT E_PASSWORD FROM Employees WHERE E_ID = 2"));
        stored.exec();
        stored.next();
        hash = stored.text(QStringLiteral("E_PASSWORD"));
    }
    const double hashMs = bestMs(3, 5, [&](int) {
        if (!verifyPassword(hash, Password))
            qFatal("the password does not verify");
    });
    // The whole chain is timed first, then split below into the sign-in and the rest; the rest
    // gets 20 reps because it is cheap.
    const double loginMs = bestMs(3, 5, [&](int) {
        if (!logIn(db, QStringLiteral("员工1"), Password))
            qFatal("the login failed");
        alertText(db, globals().currentUserId, Today);
        getPopedomScope(db, globals().currentUserId);
        onlineCount(db);
    });
    row("login, alert, permissions, online count", loginMs, hashMs, "password hash alone");
    const double signInMs = bestMs(3, 5, [&](int) { logIn(db, QStringLiteral("员工1"), Password); });
    const double restMs = bestMs(3, 20, [&](int) {
        getPopedomScope(db, globals().currentUserId);
        onlineCount(db);
    });
    row("  of which the sign-in (hash included)", signInMs);
    row("  of which permissions and online count", restMs);

    std::printf("\nLookups by name (one call; the bare statement prepared once)\n");
    auto some = [&](const char *prefix, int count) {
        // Scatters indexes over the names by multiplying and taking the remainder, widened to 64
        // bits so the product cannot overflow: with count 100, index 1 gives 员工61 and index 2
        // gives 员工22.
        return [prefix, count](int i) { return name(prefix, int((quint64(i) * 2654435761u) % quint64(count))); };
    };
    const QList<Lookup> lookups = {
        {"employee by name", QStringLiteral("SELECT E_ID FROM Employees WHERE E_EXIST=0 AND E_NAME=? ORDER BY E_ID"),
         [&](int i) { getEmployeeId(db, some("员工", Employees)(i).toString()); }, some("员工", Employees),
         QStringLiteral("IX_Employees_Name")},
        {"customer by name", QStringLiteral("SELECT C_ID FROM Customers WHERE C_EXIST=0 AND C_NAME=? ORDER BY C_ID"),
         [&](int i) { getCustomerId(db, some("客户", Customers)(i).toString()); }, some("客户", Customers),
         QStringLiteral("IX_Customers_Name")},
        {"supplier by name", QStringLiteral("SELECT M_ID FROM Manufactory WHERE M_EXIST=0 AND M_NAME=? ORDER BY M_ID"),
         [&](int i) { getSupplierId(db, some("厂家", Suppliers)(i).toString()); }, some("厂家", Suppliers),
         QStringLiteral("IX_Manufactory_Name")},
        {"bills by handler (all their rows)",
         QStringLiteral("SELECT S_O_ID, S_O_SERIAL, S_O_DATE FROM Orders WHERE S_O_EXIST=0 AND S_O_E_ID=?"),
         [&](int i) {
             // Binds by name, while the bare statement for the same lookup uses a positional
             // placeholder with the same key, 1 + i % Employees.
             Query q(db, QStringLiteral("SELECT S_O_ID, S_O_SERIAL, S_O_DATE FROM Orders WHERE S_O_EXIST=0 AND S_O_E_ID=:e"));
             q.bind(QStringLiteral(":e"), 1 + i % Employees).exec();
             while (q.next()) {
             }
         },
         [](int i) { return QVariant(1 + i % Employees); }, QStringLiteral("IX_Orders_Handler")},
    };
    QList<double> bare;
    for (const Lookup &l : lookups) {
        const double viaProgram = bestMs(3, 200, l.viaProgram);
        // Kept in lookup order so the second loop can set each no-index time beside its indexed
        // time.
        bare << bareMs(db, l.sql, l.key, 200);
        row(l.what, viaProgram, bare.last(), "bare statement");
    }
    for (int i = 0; i < lookups.size(); ++i) {
        // The indexes stay dropped, so the writes measured afterwards run without them too; only
        // 10 reps per round since every call now scans.
        exec(db, QStringLiteral("DROP INDEX ") + lookups[i].index);
        const double without = bareMs(db, lookups[i].sql, lookups[i].key, 10);
        row(qPrintable(QStringLiteral("%1, no index").arg(QString::fromUtf8(lookups[i].what))), without, bare[i],
            "bare statement with index");
    }

    std::printf("\nWriting lines\n");
    // The two runs start at bills 1000 and 2000, so their lines fall on different bills.
    measureWrites(db, "with the kept stock figure", 1000);
    // SQLite drops a trigger by name alone; the other engine's form names the table with ON
    // AccoutList.
    for (const char *trigger : {"TR_AccoutList_StockIn", "TR_AccoutList_StockEdit", "TR_AccoutList_StockOut"})
        exec(db, db.engine() == Engine::SQLite ? QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger))
                                               : QStringLiteral("DROP TRIGGER %1 ON AccoutList").arg(QLatin1String(trigger)));
    measureWrites(db, "without it", 2000);
    return 0;
}
