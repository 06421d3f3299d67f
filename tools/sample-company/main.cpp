// mirevo-sample: adds a made-up trading company to a database, creating the
// tables first when the database has none.
//
//   build/mirevo-sample                          the program's own embedded database
//   build/mirevo-sample --file /tmp/demo.db      an SQLite file
//   build/mirevo-sample --server db:5432 --database mirevo --user clerk
//                                                a PostgreSQL database; the password
//                                                comes from PGPASSWORD or ~/.pgpass
//
// Sizes and seed: --employees --customers --suppliers --places --specs --seed.
// Trade: --bills and --lines (targets, 2000 and 10000), --years of it up to
// --until (a date, yyyy-MM-dd; today when not given).

#include "data/Database.h"
#include "data/DbError.h"
#include "masterdata/SampleCompany.h"
#include "shell/ConnectionSetting.h"
#include "shell/DatabaseSetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

// An option that is absent keeps the default already in target. A non-numeric, overflowing or
// negative value prints an error and returns false, leaving target unchanged.
bool readCount(const QCommandLineParser &parser, const QString &name, int *target)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < 0) {
        std::fprintf(stderr, "--%s: a whole number of at least 0 is needed\n", qPrintable(name));
        return false;
    }
    *target = value;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same names as the program, so that the default is its database.
    QCoreApplication::setOrganizationName(QStringLiteral("Mirevo"));
    QCoreApplication::setApplicationName(QStringLiteral("mirevo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Adds a made-up trading company to a Mirevo database."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("file"), QStringLiteral("SQLite database file (created when missing)."), QStringLiteral("path")},
        {QStringLiteral("server"), QStringLiteral("PostgreSQL server, host[:port]."), QStringLiteral("host")},
        {QStringLiteral("database"), QStringLiteral("PostgreSQL database (created when missing)."), QStringLiteral("name")},
        {QStringLiteral("user"), QStringLiteral("PostgreSQL login."), QStringLiteral("login")},
        {QStringLiteral("seed"), QStringLiteral("Seed: the same seed and sizes give the same company."), QStringLiteral("n")},
        {QStringLiteral("employees"), QStringLiteral("Staff (default 12)."), QStringLiteral("n")},
        {QStringLiteral("customers"), QStringLiteral("Customers (default 80)."), QStringLiteral("n")},
        {QStringLiteral("suppliers"), QStringLiteral("Suppliers (default 20)."), QStringLiteral("n")},
        {QStringLiteral("places"), QStringLiteral("Places to spread them over (default 10)."), QStringLiteral("n")},
        {QStringLiteral("specs"), QStringLiteral("Product specifications (default 200)."), QStringLiteral("n")},
        {QStringLiteral("bills"), QStringLiteral("Bills: purchases, sales and their returns (default 2000)."),
         QStringLiteral("n")},
        {QStringLiteral("lines"), QStringLiteral("Bill lines, one to ten a bill (default 10000)."), QStringLiteral("n")},
        {QStringLiteral("years"), QStringLiteral("Years of trade (default 5)."), QStringLiteral("n")},
        {QStringLiteral("until"), QStringLiteral("Last day of trade, yyyy-MM-dd (default today)."),
         QStringLiteral("date")},
    });
    parser.process(app);

    SampleCompany::Options options;
    // The seed passes through an int so that readCount can check it. Negative seeds are rejected,
    // so only seeds from 0 to INT_MAX can be given.
    int seed = int(options.seed);
    // The || chain stops at the first bad option, so only that option's error is printed.
    if (!readCount(parser, QStringLiteral("seed"), &seed) || !readCount(parser, QStringLiteral("employees"), &options.employees) ||
        !readCount(parser, QStringLiteral("customers"), &options.customers) ||
        !readCount(parser, QStringLiteral("suppliers"), &options.suppliers) ||
        !readCount(parser, QStringLiteral("places"), &options.places) ||
        !readCount(parser, QStringLiteral("specs"), &options.specs) ||
        !readCount(parser, QStringLiteral("bills"), &options.bills) ||
        !readCount(parser, QStringLiteral("lines"), &options.lines) ||
        !readCount(parser, QStringLiteral("years"), &options.years))
        return 2;
    options.seed = quint32(seed);
    if (parser.isSet(QStringLiteral("until"))) {
        // The text must be a strict ISO date. An invalid date stops the run with status 2 before
        // any database work.
        options.lastDay = QDate::fromString(parser.value(QStringLiteral("until")), Qt::ISODate);
        if (!options.lastDay.isValid()) {
            std::fprintf(stderr, "--until: a date like 2024-06-30 is needed\n");
            return 2;
        }
    }

    // The database is chosen as in the report tool: --server wins over --file, and with neither,
    // the program's embedded default is used.
    ConnectionSetting setting = ConnectionSetting::embeddedDefault();
    if (parser.isSet(QStringLiteral("server"))) {
        setting.engine = Engine::PostgreSQL;
        setting.server = parser.value(QStringLiteral("server"));
        setting.database = parser.value(QStringLiteral("database"));
        setting.user = parser.value(QStringLiteral("user"));
        if (setting.database.isEmpty()) {
            std::fprintf(stderr, "--database is needed with --server\n");
            return 2;
        }
    } else if (parser.isSet(QStringLiteral("file"))) {
        const QFileInfo file(parser.value(QStringLiteral("file")));
        setting.server = file.absolutePath();
        setting.database = file.fileName();
    }

    try {
        // The database and its tables are prepared first, with each step printed as it happens, so
        // the connection opened next finds the schema.
        setUpDatabase(setting, [](const QString &step) { std::printf("%s\n", qPrintable(step)); });
        Database db;
        db.open(setting.params());
        QElapsedTimer timer;
        timer.start();
        // Starting at -1 makes the first callback print, even at 0 %.
        int shown = -1;
        const SampleCompany::Summary s =
            SampleCompany::fill(db, options, [&shown](int written, int total) {
                // Every fifth percent is enough to see it move.
                const int percent = int(qint64(written) * 100 / total) / 5 * 5;
                if (percent == shown)
                    return;
                shown = percent;
                std::printf("Trade: %3d %% (%d of %d bills)\n", percent, written, total);
                // The flush makes progress lines appear at once, even when standard output is a
                // pipe.
                std::fflush(stdout);
            });
        // The lines total comes from the summary's lines() as a long long, matching the %lld
        // format.
        std::printf("Added %d employees, %d customers, %d suppliers, %d places, "
                    "%d sorts, %d series, %d products, %d specifications,\n"
                    "%d purchases, %d purchase returns, %d sales, %d customer returns with %lld lines "
                    "in %lld ms.\n",
                    s.employees, s.customers, s.suppliers, s.places, s.sorts, s.series, s.products, s.specs,
                    s.purchases.bills, s.purchaseReturns.bills, s.sales.bills, s.customerReturns.bills, s.lines(),
                    qint64(timer.elapsed()));
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.driverMessage()));
        // A database failure exits with 1, so callers can tell it apart from the bad-argument
        // status 2.
        return 1;
    }
    return 0;
}
