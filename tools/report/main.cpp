// mirevo-report: writes a listing of the product analysis, as its grid shows
// it (header row, rows, total line), to a CSV (UTF-8 with BOM) or XLSX file.
//
//   build/mirevo-report --listing profit --output profit.xlsx
//                                  the program's own embedded database
//   build/mirevo-report --file /tmp/demo.db --listing stock --output stock.csv
//   build/mirevo-report --server db:5432 --database mirevo --user clerk
//       --listing sales --partner 甲公司 --from 2024-01-01 --to "2024-06-30 18:00" --output june.csv
//                                  a PostgreSQL database; the password comes
//                                  from PGPASSWORD or ~/.pgpass
//
// Products: --sort, --series or --product NAME (as a node of the window's
// tree), or --keyword TEXT with --level sort|series|product|spec (as its
// search). Bills: --partner, --serial, --from/--to.

#include "analysis/ListingTable.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/GridExport.h"
#include "shell/ConnectionSetting.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <optional>

using namespace Analysis;

namespace {

// A position in this list becomes a ListingKind by a plain cast, so the order here must match that
// enum.
const QStringList ListingNames = {QStringLiteral("purchases"), QStringLiteral("purchase-returns"),
                                  QStringLiteral("sales"),     QStringLiteral("customer-returns"),
                                  QStringLiteral("stock"),     QStringLiteral("profit")};
// The position becomes a CatalogueLevel the same way, and the first three entries line up with the
// node options below.
const QStringList LevelNames = {QStringLiteral("sort"), QStringLiteral("series"), QStringLiteral("product"),
                                QStringLiteral("spec")};

// "2024-06-30", "2024-06-30 18:00", "2024-06-30T18:00:05"; a date alone is
// its midnight for --from and its last millisecond for --to.
std::optional<QDateTime> readTime(const QString &text, bool endOfDay)
{
    // Replacing 'T' with a space lets ISO times fit the space-separated formats. For example,
    // "2024-06-30T18:00:05" matches the second format.
    QString t = text.trimmed();
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    // For example, "2024-06-30" read for --to gives 2024-06-30 23:59:59.999, and read for --from
    // gives 00:00 of that day.
    if (const QDate date = QDate::fromString(t, Qt::ISODate); date.isValid())
        return endOfDay ? QDateTime(date, QTime(23, 59, 59, 999)) : QDateTime(date, QTime(0, 0));
    for (const QString &format : {QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd HH:mm:ss")}) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
    }
    // Any other form, such as one with fractions of a second, gives no value, and the caller
    // reports it.
    return std::nullopt;
}

int fail(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    // Usage errors exit with 2; database and write failures in main exit with 1.
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same names as the program, so that the default is its database.
    QCoreApplication::setOrganizationName(QStringLiteral("Mirevo"));
    QCoreApplication::setApplicationName(QStringLiteral("mirevo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a product analysis listing of a Mirevo database, with the rows and cell texts the window's "
        "grid shows (header row and total line included), as CSV (UTF-8 with BOM) or XLSX."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("file"), QStringLiteral("SQLite database file."), QStringLiteral("path")},
        {QStringLiteral("server"), QStringLiteral("PostgreSQL server, host[:port]."), QStringLiteral("host")},
        {QStringLiteral("database"), QStringLiteral("PostgreSQL database."), QStringLiteral("name")},
        {QStringLiteral("user"), QStringLiteral("PostgreSQL login."), QStringLiteral("login")},
        {QStringLiteral("listing"),
         QStringLiteral("purchases, purchase-returns, sales, customer-returns, stock or profit."),
         QStringLiteral("kind")},
        {QStringLiteral("output"), QStringLiteral("File to write; .csv or .xlsx."), QStringLiteral("path")},
        {QStringLiteral("format"), QStringLiteral("csv or xlsx (default: from the file name)."),
         QStringLiteral("format")},
        {QStringLiteral("sort"), QStringLiteral("Products of the sorts of this name."), QStringLiteral("name")},
        {QStringLiteral("series"), QStringLiteral("Products of the series of this name."), QStringLiteral("name")},
        {QStringLiteral("product"), QStringLiteral("Products of this name."), QStringLiteral("name")},
        {QStringLiteral("keyword"), QStringLiteral("Products whose name at --level contains the text."),
         QStringLiteral("text")},
        {QStringLiteral("level"), QStringLiteral("sort, series, product or spec (default sort)."),
         QStringLiteral("level")},
        {QStringLiteral("partner"),
         QStringLiteral("The bills' supplier or customer (profit: a part of the customer's name)."),
         QStringLiteral("name")},
        {QStringLiteral("serial"), QStringLiteral("The bill number."), QStringLiteral("number")},
        {QStringLiteral("from"), QStringLiteral("Bills from this date or time (yyyy-MM-dd [HH:mm[:ss]])."),
         QStringLiteral("time")},
        {QStringLiteral("to"), QStringLiteral("Bills up to this date or time, included."), QStringLiteral("time")},
    });
    // QCommandLineParser handles --help and unknown options itself and exits the program.
    parser.process(app);

    // A missing or unknown --listing gives index -1.
    const int kind = int(ListingNames.indexOf(parser.value(QStringLiteral("listing"))));
    if (kind < 0)
        return fail("--listing: one of purchases, purchase-returns, sales, customer-returns, stock, profit is needed");
    const QString output = parser.value(QStringLiteral("output"));
    if (output.isEmpty())
        return fail("--output is needed");
    QString format = parser.value(QStringLiteral("format")).toLower();
    if (format.isEmpty())
        format = QFileInfo(output).suffix().toLower();
    if (format != QStringLiteral("csv") && format != QStringLiteral("xlsx"))
        return fail("--format: csv or xlsx is needed (or an output file ending in .csv or .xlsx)");

    ListingFilter filter;
    const QString nodes[] = {QStringLiteral("sort"), QStringLiteral("series"), QStringLiteral("product")};
    // Each later level overwrites the earlier one, so --product wins over --series, which wins
    // over --sort.
    for (int level = 0; level < 3; ++level) {
        if (parser.isSet(nodes[level]))
            filter.product = ProductCondition{CatalogueLevel(level), parser.value(nodes[level]), false};
    }
    // --keyword replaces any node given above. Without --level it searches at level 0, the sort.
    if (parser.isSet(QStringLiteral("keyword"))) {
        const int level = parser.isSet(QStringLiteral("level"))
                              ? int(LevelNames.indexOf(parser.value(QStringLiteral("level"))))
                              : 0;
        if (level < 0)
            return fail("--level: sort, series, product or spec is needed");
        // The final true marks a search by containment, where the node options above use false.
        filter.product = ProductCondition{CatalogueLevel(level), parser.value(QStringLiteral("keyword")), true};
    }
    filter.partner = parser.value(QStringLiteral("partner"));
    filter.serial = parser.value(QStringLiteral("serial"));
    // An open end is filled with an extreme time, so a single bound still forms a full range. For
    // example, --from 2024-01-01 alone runs from 2024-01-01 00:00 to 9999-12-31 23:59:59.999.
    if (parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("to"))) {
        const std::optional<QDateTime> from = parser.isSet(QStringLiteral("from"))
                                                  ? readTime(parser.value(QStringLiteral("from")), false)
                                                  : QDateTime(QDate(1, 1, 1), QTime(0, 0));
        const std::optional<QDateTime> to = parser.isSet(QStringLiteral("to"))
                                                ? readTime(parser.value(QStringLiteral("to")), true)
                                                : QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
        // Either bound that fails to parse stops the run before any database is opened.
        if (!from || !to)
            return fail("--from, --to: a date like 2024-06-30, or 2024-06-30 18:00, is needed");
        filter.dates = DateRange{*from, *to};
    }

    // When neither --server nor --file is given, the program's default database is used. --server
    // wins when both are set.
    ConnectionSetting setting = ConnectionSetting::embeddedDefault();
    if (parser.isSet(QStringLiteral("server"))) {
        setting.engine = Engine::PostgreSQL;
        // The host[:port] text is passed on unchanged for the connection setting to split.
        setting.server = parser.value(QStringLiteral("server"));
        setting.database = parser.value(QStringLiteral("database"));
        setting.user = parser.value(QStringLiteral("user"));
        if (setting.database.isEmpty())
            return fail("--database is needed with --server");
    } else if (parser.isSet(QStringLiteral("file"))) {
        const QFileInfo file(parser.value(QStringLiteral("file")));
        // A relative path is made absolute against the current folder before it is split into
        // folder and file name.
        setting.server = file.absolutePath();
        setting.database = file.fileName();
    }

    // A DbError thrown by opening, running the listing or anything else in this block ends the
    // program with status 1 and the driver's message.
    try {
        Database db;
        db.open(setting.params());
        const ListingKind listing = ListingKind(kind);
        const ListingResult result = runListing(db, listing, filter);
        QString error;
        // CSV gets only the table. XLSX also gets the listing's column widths and its title text.
        const bool written =
            format == QStringLiteral("csv")
                ? writeCsvFile(output, result.table, &error)
                : writeXlsxFile(output, result.table, listingWidths(listing), listingKindText(listing), &error);
        if (!written) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        // The success line goes to standard output, while errors above go to standard error.
        std::printf("%s: %lld rows written to %s\n", qPrintable(listingKindText(listing)), result.rows,
                    qPrintable(output));
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.driverMessage()));
        return 1;
    }
    return 0;
}
