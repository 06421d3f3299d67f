// The operation log window on a large log: opening it, scrolling to the end
// and searching a text, each beside the bare statements that fetch the same
// rows, timed in the same run.
//
//   build/benchmarks/bench_system_log [rows]     (1000000)
//
// Runs on SQLite, and on PostgreSQL too when the test server variables
// (MIREVO_TEST_PG_HOST, _PORT, _USER) are set.

#include "BenchSupport.h"
#include "BulkInsert.h"
#include "ScratchDatabase.h"
#include "admin/DayPicker.h"
#include "admin/LogTableModel.h"
#include "admin/TSysForm.h"
#include "data/Globals.h"
#include "data/Query.h"
#include "shell/TDM.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

constexpr int Employees = 40;
// Written to one row in ten thousand: the search finds a handful spread over the log.
const QString RareText = QStringLiteral("核对库存异常");
const QDateTime LogStart(QDate(2022, 1, 1), QTime(8, 0));

const QStringList &operations()
{
    static const QStringList texts = {
        QStringLiteral("登陆人员信息查看"), QStringLiteral("登陆查看产品信息"), QStringLiteral("登陆帐簿明细明细"),
        QStringLiteral("登陆查看帐款明细"), QStringLiteral("登陆费用支出管理"), QStringLiteral("登陆产品分析"),
        QStringLiteral("登陆业务分析查看"), QStringLiteral("登陆总利润分析"), QStringLiteral("登陆日志管理"),
        QStringLiteral("登陆个人助理"),
    };
    return texts;
}

void fill(Database &db, int rows)
{
    bulkInsert(db, QStringLiteral("Employees"), {QStringLiteral("E_NAME"), QStringLiteral("E_SEX"), QStringLiteral("E_POPEDOM")},
               Employees, [](int i) {
                   return QVariantList{QStringLiteral("员工%1").arg(i + 1), i % 2 ? QStringLiteral("女") : QStringLiteral("男"),
                                       QStringLiteral("录入员")};
               });
    // A row every 40 seconds or so: a million rows cover about a year and a quarter.
    bulkInsert(db, QStringLiteral("Logs"), {QStringLiteral("L_E_ID"), QStringLiteral("L_DATE"), QStringLiteral("L_OPERATE")},
               rows, [](int i) {
                   return QVariantList{1 + (i * 7) % Employees, Dialect::toDb(LogStart.addSecs(qint64(i) * 40)),
                                       i % 10000 == 5000 ? RareText : operations().at(i % operations().size())};
               });
}

// The statement the window runs for one window of rows, run bare: the same
// text and values, the rows read and dropped.
const QString PageSql = QStringLiteral(
    "SELECT L.L_ID, E.E_NAME, L.L_DATE, L.L_OPERATE FROM Logs L CROSS JOIN Employees E "
    "WHERE E.E_ID=L.L_E_ID AND E.E_EXIST=0 AND L.L_ID>:after%1 ORDER BY L.L_ID LIMIT :limit");
const QString SearchSql = QStringLiteral(
    "SELECT L.L_ID, E.E_NAME, L.L_DATE, L.L_OPERATE FROM Logs L CROSS JOIN Employees E "
    "WHERE E.E_ID=L.L_E_ID AND E.E_EXIST=0 AND L.L_DATE BETWEEN :from AND :to "
    "AND (L.L_E_ID IN (SELECT E_ID FROM Employees WHERE E_NAME LIKE :text ESCAPE '!') "
    "OR LOWER(L.L_OPERATE) LIKE :lowered ESCAPE '!') ORDER BY L.L_DATE, L.L_ID LIMIT :limit");

struct Bare
{
    qint64 rows = 0;
    qint64 lastId = 0;
};

Bare bareWindow(Database &db, qint64 after, int limit, const QDateTime *from = nullptr, const QDateTime *to = nullptr,
                const QString &text = RareText)
{
    Query q(db, from ? SearchSql : PageSql.arg(QString()));
    q.bind(QStringLiteral(":limit"), limit);
    if (!from)
        q.bind(QStringLiteral(":after"), after);
    if (from)
        q.bind(QStringLiteral(":from"), *from).bind(QStringLiteral(":to"), *to)
            .bind(QStringLiteral(":text"), QLatin1Char('%') + text + QLatin1Char('%'))
            .bind(QStringLiteral(":lowered"), QLatin1Char('%') + text.toLower() + QLatin1Char('%'));
    q.exec();
    Bare b;
    while (q.next()) {
        // The values as the driver delivers them, nothing made of them.
        for (int c = 1; c < 4; ++c)
            q.value(c);
        ++b.rows;
        b.lastId = q.value(0).toLongLong();
    }
    return b;
}

void bareTree(Database &db)
{
    for (const char *sex : {"男", "女"}) {
        Query q(db, QStringLiteral("SELECT E_ID, E_NAME FROM Employees WHERE E_EXIST=0 AND E_SEX=:sex ORDER BY E_ID"));
        q.bind(QStringLiteral(":sex"), QString::fromUtf8(sex)).exec();
        while (q.next()) {
        }
    }
}

// Milliseconds, to the microsecond; with the events the action posted
// (layout, repaints) for the window's figures.
double msOf(const std::function<void()> &action, bool withEvents)
{
    QElapsedTimer timer;
    timer.start();
    action();
    if (withEvents)
        QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

void report(const char *engine, const char *what, double window, double bare, const QString &note)
{
    std::printf("%-9s %-22s window %9.1f ms   bare statements %9.1f ms   ratio %6.1f   %s\n", engine, what, window,
                bare, bare > 0 ? window / bare : 0.0, qPrintable(note));
}

void measure(const char *engine, int rows)
{
    qputenv("MIREVO_TEST_ENGINE", engine);
    ScratchDatabase scratch;
    TDM dm;
    Database &db = dm.POSADOConn;
    scratch.open(db);
    globals() = Globals();
    globals().currentUserId = QStringLiteral("1");
    QElapsedTimer timer;
    timer.start();
    fill(db, rows);
    // The server's own statistics, as its autovacuum keeps them; SQLite
    // plans without any, as the program leaves it.
    if (db.engine() == Engine::PostgreSQL)
        Query(db, QStringLiteral("ANALYZE")).exec();
    std::fprintf(stderr, "%s: %d log rows written in %.1f s\n", engine, rows, double(timer.elapsed()) / 1000);

    // Opening: the tree and the first window of rows, drawn.
    std::unique_ptr<TSysForm> form;
    const double open = msOf([&] {
        form = std::make_unique<TSysForm>();
        form->resize(1200, 800);
        form->show();
    }, true);
    const double openBare = msOf([&] {
        bareTree(db);
        bareWindow(db, 0, LogTableModel::WindowRows);
    }, false);
    report(engine, "open", open, openBare, QStringLiteral("%1 rows on show").arg(form->model()->rowCount()));

    // Scrolling to the end: the grid asks for the next window each time it
    // reaches its last row.
    LogTableModel *model = form->model();
    QTableView *grid = form->RzStringGrid1;
    const double scroll = msOf([&] {
        while (model->canFetchMore()) {
            const int before = model->rowCount();
            grid->scrollToBottom();
            QCoreApplication::processEvents();
            if (model->rowCount() == before)
                model->fetchMore();
        }
    }, true);
    qint64 bareRows = 0;
    const double scrollBare = msOf([&] {
    for (int limit = LogTableModel::WindowRows, after = 0;; limit = LogTableModel::nextWindowRows(limit)) {
        const Bare b = bareWindow(db, after, limit);
        bareRows += b.rows;
        if (b.rows < limit)
            break;
        after = int(b.lastId);
    }
    }, false);
    report(engine, "scroll to the end", scroll, scrollBare,
           QStringLiteral("%1 rows shown, %2 read bare").arg(model->rowCount()).arg(bareRows));
    const double allRows = msOf([&] {
        Query all(db, QStringLiteral("SELECT L.L_ID, E.E_NAME, L.L_DATE, L.L_OPERATE FROM Logs L "
                                     "JOIN Employees E ON E.E_ID=L.L_E_ID WHERE E.E_EXIST=0 ORDER BY L.L_ID"));
        all.exec();
        while (all.next()) {
        }
    }, false);
    std::printf("%-9s %-22s (one statement reading every row: %.1f ms)\n", engine, "", allRows);

    // Searching a text over the whole period: the first window of matches.
    const QDateTime from = LogStart;
    const QDateTime to = LogStart.addSecs(qint64(rows) * 40);
    form->FromDate->setValue(from);
    form->ToDate->setValue(to);
    form->Edit1->setText(RareText);
    const double search = msOf([&] { form->SpeedButton1->click(); }, true);
    Bare found;
    const double searchBare = msOf([&] { found = bareWindow(db, 0, LogTableModel::WindowRows, &from, &to); }, false);
    report(engine, "search a rare text", search, searchBare,
           QStringLiteral("%1 rows found, %2 bare").arg(model->rowCount()).arg(found.rows));

    // A text most rows hold, over the last month of the log.
    const QString common = QStringLiteral("帐簿");
    const QDateTime monthAgo = to.addDays(-30);
    form->FromDate->setValue(monthAgo);
    form->Edit1->setText(common);
    const double searchCommon = msOf([&] { form->SpeedButton1->click(); }, true);
    const double searchCommonBare =
        msOf([&] { found = bareWindow(db, 0, LogTableModel::WindowRows, &monthAgo, &to, common); }, false);
    report(engine, "search the last month", searchCommon, searchCommonBare,
           QStringLiteral("%1 rows on show, %2 bare").arg(model->rowCount()).arg(found.rows));

    // One employee from the tree: the window of that employee's rows.
    QTreeWidgetItem *employee = form->RzTreeView1->topLevelItem(0)->child(1)->child(3);
    const double pick = msOf([&] {
        form->RzTreeView1->setCurrentItem(employee);
        form->RzTreeView1Click();
    }, true);
    const qint64 employeeId = employee->data(0, Qt::UserRole).toLongLong();
    const double pickBare = msOf([&] {
        Query q(db, PageSql.arg(QStringLiteral(" AND L.L_E_ID=:employee")));
        q.bind(QStringLiteral(":after"), 0).bind(QStringLiteral(":limit"), LogTableModel::WindowRows)
            .bind(QStringLiteral(":employee"), employeeId).exec();
        while (q.next()) {
        }
    }, false);
    report(engine, "pick one employee", pick, pickBare, QStringLiteral("%1 rows on show").arg(model->rowCount()));
    form.reset();
}

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    std::printf("Operation log window on %d log rows of %d employees\n", rows, Employees);
    measure("sqlite", rows);
    if (!qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_HOST") && !qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_PORT") &&
        !qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_USER"))
        measure("postgres", rows);
    return 0;
}
