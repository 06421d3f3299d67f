#include "data/SchemaUpgrades.h"

#include "data/Database.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/StockFigure.h"

#include <iterator>

namespace {

// Editors save "... SET ROW_VERSION=ROW_VERSION+1 WHERE key=:id AND
// ROW_VERSION=:loaded" and so notice a row another client saved meanwhile.
void addRowVersions(Database &db)
{
    // Every table with a key as version 1 had them; Logs rows are only added.
    static const char *const tables[] = {
        "AccoutList", "AddressList", "Credence",   "Customers",     "Employees",   "Manufactory",
        "Message",    "Orders",      "Payment",    "Payout",        "Position",    "Products",
        "ProductSeries", "ProductSort", "ProductSpec", "PromiseDate", "Remind",
    };
    const QString column = db.dialect().columnDefinition(QStringLiteral("ROW_VERSION"), ColumnType::RowVersion, 0, {}, {});
    for (const char *table : tables)
        Query(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QString::fromLatin1(table), column)).exec();
}

// On SQLite, money columns held doubles, which neither add up nor compare
// to the cent; from here they hold whole numbers of 10^-4 yuan.
void storeMoneyExactly(Database &db)
{
    static const char *const columns[][2] = {
        {"AccoutList", "AL_PRICE"},
        {"Payment", "P_MONEY"},
        {"Payout", "PAY_MONEY"},
    };
    for (const auto &[table, column] : columns)
        for (const QString &sql : db.dialect().moneyColumnFromDecimals(QString::fromLatin1(table), QString::fromLatin1(column)))
            Query(db, sql).exec();
}

// Lookups by name (which compare case-blind, and so do these indexes), bills
// by handler, and the other columns windows and analyses select or join on.
void indexLookups(Database &db)
{
    static const char *const indexes[][3] = {
        {"IX_Employees_Name", "Employees", "E_NAME"},
        {"IX_Customers_Name", "Customers", "C_NAME"},
        {"IX_Manufactory_Name", "Manufactory", "M_NAME"},
        {"IX_Customers_Place", "Customers", "C_POSITION"},
        {"IX_Manufactory_Place", "Manufactory", "M_POSITION"},
        {"IX_ProductSort_Name", "ProductSort", "PST_NAME"},
        {"IX_ProductSeries_Name", "ProductSeries", "PSE_NAME"},
        {"IX_Products_Name", "Products", "P_NAME"},
        {"IX_Orders_Handler", "Orders", "S_O_E_ID"},
        {"IX_PromiseDate_Partner", "PromiseDate", "PD_C_ID"},
        {"IX_Payout_Date", "Payout", "PAY_DATE"},
        {"IX_Message_Sender", "Message", "MS_SEND_MAN"},
        {"IX_AddressList_Owner", "AddressList", "AD_E_ID"},
        {"IX_Remind_Owner", "Remind", "SY_E_ID"},
    };
    for (const auto &[name, table, columns] : indexes)
        Query(db, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                      .arg(QString::fromLatin1(name), QString::fromLatin1(table), QString::fromLatin1(columns)))
            .exec();
}

// The stock of every specification, kept by triggers from here on, so that
// the start-of-day alert no longer adds up every bill line ever written.
// The triggers come before the figure is filled: on PostgreSQL creating
// them makes writers of lines and bills wait until this step commits, so
// nothing written meanwhile is missed. Should the triggers change, the later step
// that replaces them keeps this one's text here.
void keepStockFigure(Database &db)
{
    for (const QString &sql : StockFigure::createStatements(db.dialect()))
        Query(db, sql).exec();
    StockFigure::fill(db);
    // The alert finds the specifications with a warning level through it.
    Query(db, QStringLiteral("CREATE INDEX IX_ProductSpec_Indicate ON ProductSpec (PSC_INDICATE)")).exec();
}

// The operation log window reads a window at a time from where the last
// one ended: one employee's rows in key order, a search's in order of time.
// Through these indexes it reads just that window.
void indexLogWindows(Database &db)
{
    Query(db, QStringLiteral("CREATE INDEX IX_Logs_UserKey ON Logs (L_E_ID, L_ID)")).exec();
    Query(db, QStringLiteral("CREATE INDEX IX_Logs_DateKey ON Logs (L_DATE, L_ID)")).exec();
}

constexpr SchemaUpgrade Steps[] = {
    {2, addRowVersions},
    {3, storeMoneyExactly},
    {4, indexLookups},
    {5, keepStockFigure},
    {6, indexLogWindows},
};

constexpr bool consecutive()
{
    for (std::size_t i = 0; i < std::size(Steps); ++i)
        if (Steps[i].toVersion != int(i) + 2)
            return false;
    return true;
}

static_assert(consecutive(), "upgrade steps go one version at a time, starting from version 1");
static_assert(std::size(Steps) + 1 == Schema::CurrentVersion, "the last upgrade step must reach Schema::CurrentVersion");

} // namespace

std::span<const SchemaUpgrade> schemaUpgrades()
{
    return Steps;
}
