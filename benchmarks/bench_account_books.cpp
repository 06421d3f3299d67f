// The account book browser on a large company: opening it, a bill's lines,
// a year's search and saving a bill of ten lines, each next to the same
// statements run bare through the database layer, with the statements each
// step sends.
//
//   build/benchmarks/bench_account_books [bills lines]     (200000 1000000)
//   scripts/bench bench_account_books [bills lines]         (PostgreSQL too)
//
// Runs on SQLite, and on PostgreSQL too when the test server variables
// (MIREVO_TEST_PG_HOST, _PORT, _USER) are set. The company is filled once
// per engine; each figure is the median of a few runs after one warm-up.

#include "BenchSupport.h"
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "books/AccountBooks.h"
#include "books/BillHeader.h"
#include "books/BillLines.h"
#include "books/LineEdits.h"
#include "books/TAccountRegForm.h"
#include "data/Globals.h"
#include "data/Query.h"
#include "data/StringGrid.h"
#include "data/Transaction.h"
#include "masterdata/Catalogue.h"
#include "masterdata/SampleCompany.h"
#include "shell/TDM.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace Books;

namespace {

constexpr int Runs = 5;

struct Figure
{
    QString engine;
    QString step;
    double ours = 0; // ms
    double bare = 0; // ms
    quint64 statements = 0;
};

double medianMs(std::vector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds[nanoseconds.size() / 2]) / 1e6;
}

struct Timing
{
    double ours = 0;        // ms, median of the runs
    double bare = 0;        // ms, median of the runs
    quint64 statements = 0; // ours sent in the warm-up
};

void reopen(Database &db)
{
    const ConnectionParams params = db.params();
    db.close();
    db.open(params);
}

// The events an action posts (the grid's deferred fill, then the repaint
// that posts) are part of it.
void processEventsUntilQuiet()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

qint64 nanosecondsOf(const std::function<void()> &action, bool withEvents)
{
    QElapsedTimer timer;
    timer.start();
    action();
    if (withEvents)
        processEventsUntilQuiet();
    return timer.nsecsElapsed();
}

// Our path and the bare statements, by turns: one warm-up each, then Runs
// runs each, so that whatever else the machine does weighs on both alike.
// Each side has a connection of its own, opened afresh: both start with
// nothing prepared and nothing planned (a server plans a prepared statement
// anew for its first runs, then keeps a plan), whatever ran before. The
// actions are told which run it is (0 the warm-up), for those that must not
// repeat themselves exactly; `untimed` goes before each of our runs, outside
// the clock.
Timing compared(Database &oursDb, const std::function<void(int)> &ours, Database &bareDb,
                const std::function<void(int)> &bare, const std::function<void()> &untimed = {})
{
    reopen(oursDb);
    reopen(bareDb);
    Timing timing;
    std::vector<qint64> oursTimes, bareTimes;
    for (int i = 0; i <= Runs; ++i) {
        if (untimed)
            untimed();
        processEventsUntilQuiet();
        const quint64 sentBefore = oursDb.statementsSent();
        const qint64 oursTime = nanosecondsOf([&] { ours(i); }, true);
        if (i == 0)
            timing.statements = oursDb.statementsSent() - sentBefore;
        const qint64 bareTime = nanosecondsOf([&] { bare(i); }, false);
        if (i > 0) {
            oursTimes.push_back(oursTime);
            bareTimes.push_back(bareTime);
        }
    }
    timing.ours = medianMs(oursTimes);
    timing.bare = medianMs(bareTimes);
    return timing;
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_account_books: %s\n", qPrintable(why));
    std::exit(1);
}

void check(bool ok, const QString &what)
{
    if (!ok)
        fail(what);
}

// A result read to its end, every column into a value of its own.
using Rows = std::vector<std::vector<QVariant>>;

Rows readAll(Query &q, int columns)
{
    q.exec();
    Rows rows;
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.push_back(q.value(c));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The statements the core sends, as the core writes them (AccountBooks,
// BillLines, BillHeader, LineEdits, StoredRow, Lookups).

Rows bareBookTree(Database &db)
{
    Query q(db, QStringLiteral("SELECT S_O_ID, S_O_SERIAL, S_O_TYPE FROM Orders "
                               "WHERE S_O_EXIST=0 AND S_O_TYPE IN (1, 2, 3, 4) ORDER BY S_O_TYPE, S_O_ID"));
    return readAll(q, 3);
}

Rows bareBillList(Database &db, const std::optional<BillSearch> &search)
{
    QString sql = QStringLiteral("SELECT O.S_O_ID, O.S_O_SERIAL, O.S_O_DATE, E.E_NAME, "
                                 "(SELECT %1 FROM AccoutList A WHERE A.AL_O_ID=O.S_O_ID AND A.AL_EXIST=0) AS TOTAL, ")
                      .arg(db.dialect().lineAmountSum(QStringLiteral("A")))
        + QStringLiteral("M.M_NAME AS PARTNER FROM Orders O LEFT JOIN Manufactory M ON M.M_ID=O.S_O_C_ID "
                         "LEFT JOIN Employees E ON E.E_ID=O.S_O_E_ID "
                         "WHERE O.S_O_EXIST=0 AND O.S_O_TYPE=:type");
    if (search)
        sql += QStringLiteral(" AND O.S_O_DATE BETWEEN :from AND :to");
    sql += QStringLiteral(" ORDER BY O.S_O_ID");
    Query q(db, sql);
    q.bind(QStringLiteral(":type"), typeCode(BillType::Purchase));
    if (search)
        q.bind(QStringLiteral(":from"), search->from).bind(QStringLiteral(":to"), search->to);
    return readAll(q, 6);
}

Rows bareLines(Database &db, const QString &serial)
{
    Query q(db, QStringLiteral(
                    "SELECT A.AL_ID, A.ROW_VERSION, A.AL_O_ID, A.PSC_ID, A.AL_PRICE, A.AL_NUMBER, A.AL_AGIO, "
                    "COALESCE(M.M_NAME, C.C_NAME) AS PARTNER, PST.PST_ID, PST.PST_NAME, PSE.PSE_NAME, P.P_NAME, "
                    "PSC.PSC_SPEC "
                    "FROM AccoutList A JOIN Orders O ON O.S_O_ID=A.AL_O_ID "
                    "LEFT JOIN Manufactory M ON M.M_ID=O.S_O_C_ID AND O.S_O_TYPE IN (1, 2) "
                    "LEFT JOIN Customers C ON C.C_ID=O.S_O_C_ID AND O.S_O_TYPE IN (3, 4) "
                    "LEFT JOIN ProductSpec PSC ON PSC.PSC_ID=A.PSC_ID "
                    "LEFT JOIN Products P ON P.P_ID=PSC.P_ID "
                    "LEFT JOIN ProductSeries PSE ON PSE.PSE_ID=P.PSE_ID "
                    "LEFT JOIN ProductSort PST ON PST.PST_ID=PSE.PST_ID "
                    "WHERE A.AL_EXIST=0 AND O.S_O_EXIST=0 AND "
                    "O.S_O_SERIAL=:serial AND +O.S_O_TYPE=:type ORDER BY A.AL_ID"));
    q.bind(QStringLiteral(":serial"), serial).bind(QStringLiteral(":type"), typeCode(BillType::Purchase));
    return readAll(q, 13);
}

void bareLog(Database &db, const QString &text)
{
    Query(db, QStringLiteral("INSERT INTO Logs (L_E_ID, L_DATE, L_OPERATE) VALUES (:user, :at, :text)"))
        .bind(QStringLiteral(":user"), globals().currentUserId.toLongLong())
        .bind(QStringLiteral(":at"), QDateTime::currentDateTime())
        .bind(QStringLiteral(":text"), text)
        .exec();
}

struct BillToSave
{
    QString serial;
    qint64 handlerId = 0;
    qint64 supplierId = 0;
    qint64 specId = 0;
    QDate day;
};

LineValues lineValues(const BillToSave &bill, int line)
{
    LineValues values;
    values.specId = bill.specId;
    values.price = Money::fromUnits((1250 + 10 * line) * (Money::UnitsPerYuan / 100)); // 12.50, 12.60, ...
    values.quantity = 1 + line;
    values.agio = 9.5;
    return values;
}

void bareSave(Database &db, const BillToSave &bill)
{
    qint64 billId = 0;
    {
        Transaction t(db);
        billId = Query(db, QStringLiteral("INSERT INTO Orders (S_O_SERIAL, S_O_TYPE, S_O_DATE, S_O_C_ID, S_O_E_ID, "
                                          "S_O_REMARK) VALUES (:S_O_SERIAL, :S_O_TYPE, :S_O_DATE, :S_O_C_ID, "
                                          ":S_O_E_ID, :S_O_REMARK)"))
                     .bind(QStringLiteral(":S_O_SERIAL"), bill.serial)
                     .bind(QStringLiteral(":S_O_TYPE"), typeCode(BillType::Purchase))
                     .bind(QStringLiteral(":S_O_DATE"), billDateTime(bill.day))
                     .bind(QStringLiteral(":S_O_C_ID"), bill.supplierId)
                     .bind(QStringLiteral(":S_O_E_ID"), bill.handlerId)
                     .bind(QStringLiteral(":S_O_REMARK"), QString())
                     .execInsert(QStringLiteral("S_O_ID"));
        bareLog(db, QStringLiteral("bench"));
        t.commit();
    }
    for (int line = 0; line < 10; ++line) {
        const LineValues values = lineValues(bill, line);
        Transaction t(db);
        Query(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO) "
                                 "VALUES (:AL_O_ID, :PSC_ID, :AL_PRICE, :AL_NUMBER, :AL_AGIO)"))
            .bind(QStringLiteral(":AL_O_ID"), billId)
            .bind(QStringLiteral(":PSC_ID"), values.specId)
            .bind(QStringLiteral(":AL_PRICE"), values.price)
            .bind(QStringLiteral(":AL_NUMBER"), values.quantity)
            .bind(QStringLiteral(":AL_AGIO"), values.agio)
            .execInsert(QStringLiteral("AL_ID"));
        bareLog(db, QStringLiteral("bench"));
        t.commit();
    }
}

// What the bill header dialog and then the line dialog save for a new
// purchase of ten lines.
void saveThroughBooks(Database &db, const BillToSave &bill)
{
    BillHeaderEntries entries;
    entries.serial = bill.serial;
    entries.handlerId = bill.handlerId;
    entries.partnerId = bill.supplierId;
    entries.date = bill.day;
    const SavedBill saved = saveNewBill(db, BillType::Purchase, entries);
    check(saved.saved(), QStringLiteral("the bill was not saved: ") + saved.problem);
    for (int line = 0; line < 10; ++line) {
        const SavedLine stored = saveLine(db, saved.row.id, std::nullopt, lineValues(bill, line));
        check(stored.saved(), QStringLiteral("the line was not saved: ") + stored.problem);
    }
}

qint64 firstKey(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    check(q.next(), QStringLiteral("nothing found by ") + sql);
    return q.integer(QStringLiteral("K"));
}

QTreeWidgetItem *billNode(TAccountRegForm &form, const QString &serial)
{
    QTreeWidgetItem *purchases = form.RzTreeView1->topLevelItem(0);
    for (int i = 0; i < purchases->childCount(); ++i)
        if (purchases->child(i)->text(0) == serial)
            return purchases->child(i);
    fail(QStringLiteral("no tree node for ") + serial);
}

void measure(const char *engine, const SampleCompany::Options &options, QList<Figure> &figures)
{
    qputenv("MIREVO_TEST_ENGINE", engine);
    ScratchDatabase scratch;
    TDM dm;
    scratch.open(dm.POSADOConn);
    Database &db = dm.POSADOConn;
    RecordingMessages messages;

    QElapsedTimer fillTimer;
    fillTimer.start();
    int shown = -1;
    const SampleCompany::Summary company = SampleCompany::fill(db, options, [&](int written, int total) {
        const int tenth = int(qint64(written) * 10 / total);
        if (tenth != shown)
            std::fprintf(stderr, "\r%s: %d of %d bills", engine, written, total);
        shown = tenth;
    });
    std::fprintf(stderr, "\n");
    // A server has its statistics by the time a clerk opens the books
    // (autovacuum sees to it); here they are taken at once.
    if (db.engine() == Engine::PostgreSQL)
        Query(db, QStringLiteral("VACUUM ANALYZE")).exec();
    std::printf("%s: %d bills, %lld lines, filled in %.0f s\n", engine, company.bills(), company.lines(),
                double(fillTimer.elapsed()) / 1000);
    std::fflush(stdout);

    globals().currentUserId = QString::number(
        firstKey(db, QStringLiteral("SELECT MIN(E_ID) AS K FROM Employees WHERE E_EXIST=0")));
    // The bare statements go through a connection of their own.
    Database bare;
    bare.open(scratch.params());
    auto add = [&](const QString &step, const Timing &timing) {
        figures.append({QString::fromLatin1(engine), step, timing.ours, timing.bare, timing.statements});
    };

    // 1. Opening the browser: the tree of the four books and the purchase list.
    std::unique_ptr<TAccountRegForm> form;
    Rows tree, purchases;
    add(QStringLiteral("open browser (window)"),
        compared(
            db,
            [&](int) {
                form = std::make_unique<TAccountRegForm>();
                form->resize(1200, 800);
                form->show();
            },
            bare,
            [&](int) {
                tree = bareBookTree(bare);
                purchases = bareBillList(bare, std::nullopt);
            },
            // The teardown of the last window is not part of the next figure.
            [&] { form.reset(); }));
    check(form->RzStringGrid1->rowCount() == int(purchases.size()) + 2, QStringLiteral("the purchase list differs"));
    int treeBills = 0;
    for (int i = 0; i < form->RzTreeView1->topLevelItemCount(); ++i)
        treeBills += form->RzTreeView1->topLevelItem(i)->childCount();
    check(treeBills == int(tree.size()), QStringLiteral("the tree differs"));

    // 2. One bill's lines: a purchase from the middle of the list.
    const QString serial = purchases[purchases.size() / 2][1].toString();
    LineList lines;
    Rows bareLineRows;
    add(QStringLiteral("bill lines (core)"),
        compared(
            db, [&](int) { lines = linesOfNumber(db, serial, BillType::Purchase); }, bare,
            [&](int) { bareLineRows = bareLines(bare, serial); }));
    check(lines.lines.size() == qsizetype(bareLineRows.size()) && !lines.lines.isEmpty(),
          QStringLiteral("the lines differ"));

    form->RzTreeView1->setCurrentItem(billNode(*form, serial));
    add(QStringLiteral("bill lines (window)"),
        compared(
            db, [&](int) { form->RzTreeView1Click(); }, bare, [&](int) { bareLineRows = bareLines(bare, serial); }));
    check(form->RzStringGrid1->rowCount() == int(bareLineRows.size()) + 2, QStringLiteral("the lines view differs"));

    // 3. A search over the company's last year.
    BillSearch search;
    search.from = QDateTime(options.lastDay.addYears(-1).addDays(1), QTime(0, 0));
    search.to = QDateTime(options.lastDay, QTime(23, 59, 59));
    BillList found;
    Rows bareFound;
    add(QStringLiteral("search one year (core)"),
        compared(
            db, [&](int) { found = listBills(db, BillType::Purchase, search); }, bare,
            [&](int) { bareFound = bareBillList(bare, search); }));
    check(found.rows.size() == qsizetype(bareFound.size()) && !found.rows.isEmpty(),
          QStringLiteral("the search differs"));

    form->RzPageControl1->setCurrentIndex(1);
    form->ComboBox3->setCurrentIndex(0); // 进货明细
    form->FromDate->setDateTime(search.from);
    form->ToDate->setDateTime(search.to);
    add(QStringLiteral("search one year (window)"),
        compared(
            db, [&](int) { form->SpeedButton1Click(); }, bare, [&](int) { bareFound = bareBillList(bare, search); }));
    check(form->RzStringGrid1->rowCount() == int(bareFound.size()) + 2, QStringLiteral("the search view differs"));
    form.reset();

    // 4. Saving a new purchase of ten lines, header and lines each in a
    // transaction of its own with its log row.
    BillToSave bill;
    bill.handlerId = globals().currentUserId.toLongLong();
    bill.supplierId = firstKey(db, QStringLiteral("SELECT MIN(M_ID) AS K FROM Manufactory WHERE M_EXIST=0"));
    const QList<Catalogue::ProductChoice> choices = Catalogue::productChoices(db);
    check(!choices.isEmpty(), QStringLiteral("the catalogue offers nothing"));
    bill.specId = choices.first().specId;
    bill.day = options.lastDay;
    auto numbered = [&](const char *prefix, int run) {
        BillToSave numberedBill = bill;
        numberedBill.serial = QStringLiteral("%1-%2").arg(QString::fromLatin1(prefix)).arg(run);
        return numberedBill;
    };
    add(QStringLiteral("save bill of 10 lines (core)"),
        compared(
            db, [&](int run) { saveThroughBooks(db, numbered("BENCH", run)); }, bare,
            [&](int run) { bareSave(bare, numbered("BARE", run)); }));

    check(messages.shown.isEmpty(), QStringLiteral("a message was shown: ") + messages.shown.join(QLatin1Char('\n')));
}

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    auto arg = [&](int i, int fallback) { return argc > i ? QString::fromLocal8Bit(argv[i]).toInt() : fallback; };

    SampleCompany::Options options;
    options.bills = arg(1, 200000);
    options.lines = arg(2, 1000000);
    options.lastDay = QDate(2024, 6, 30);
    std::printf("Account books: %d bills, %d lines over %d years; median of %d runs after one warm-up\n",
                options.bills, options.lines, options.years, Runs);
    std::fflush(stdout);

    QList<Figure> figures;
    measure("sqlite", options, figures);
    if (!qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_HOST") && !qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_PORT") &&
        !qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_USER"))
        measure("postgres", options, figures);

    std::printf("\n%-9s %-30s %10s %10s %7s %11s\n", "engine", "step", "ours ms", "bare ms", "ratio", "statements");
    for (const Figure &f : figures)
        std::printf("%-9s %-30s %10.2f %10.2f %7.2f %11llu\n", qPrintable(f.engine), qPrintable(f.step), f.ours,
                    f.bare, f.bare > 0 ? f.ours / f.bare : 0.0, f.statements);
    return 0;
}
