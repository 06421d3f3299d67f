/*
 * Checks the database schema that Schema::create builds on a scratch database, on whichever
 * engine, SQLite or PostgreSQL, the scratch database opens. The arrays in the anonymous namespace
 * hold the expected tables, columns, defaults and constraint names. The helper functions read the
 * live catalogue of the open engine. Each test compares that catalogue with the arrays or
 * exercises the tables with real inserts and queries. Every test opens its own ScratchDatabase,
 * most with the schema already in place; the version tests open one without it so that they can
 * call Schema::create or Schema::upgrade themselves.
 */
#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Money.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/Transaction.h"

#include <QTest>

namespace {

// Tables and columns as the system names them; "=0" marks a column whose
// default is 0.
const char *const ExpectedTables[] = {
    "AccountType: AC_ID AC_TYPE AC_LEFT_ID",
    "AccoutList: AL_ID AL_O_ID PSC_ID AL_PRICE AL_NUMBER AL_AGIO AL_EXIST=0 ROW_VERSION=0",
    "AddressList: AD_ID AD_NAME AD_PHONE AD_MOBILE AD_EMAIL AD_REMRAK AD_E_ID ROW_VERSION=0",
    "Credence: CD_ID CD_NAME ROW_VERSION=0",
    "Customers: C_ID C_NAME C_ADDR C_POSITION C_PRINCIPAL C_HANDLESET C_EMAIL C_POSTALCODE C_PHONE "
    "C_PAYMODE C_PREORDER C_IN_PRINCIPAL C_OUT_PRINCIPAL C_TRADE_PRINCIPAL C_EXIST=0 ROW_VERSION=0",
    "Employees: E_ID E_NAME E_SEX E_PHONE E_ADDR E_AGE E_EMAIL E_PASSWORD E_POPEDOM E_INTRODUCTION "
    "E_EXIST=0 E_PHOTO E_P_SCOPE E_ONLINE=0 ROW_VERSION=0",
    "Logs: L_ID L_E_ID L_DATE L_OPERATE",
    "Manufactory: M_ID M_NAME M_ADDR M_POSITION M_PHONE M_HANDLESET M_PRINCIPAL M_REMARK M_EXIST=0 ROW_VERSION=0",
    "Message: MS_ID MS_TITLE MS_SEND_MAN MS_ACCEPT_MAN MS_CONTENT MS_SEND_DATE MS_STATE ROW_VERSION=0",
    "Orders: S_O_ID S_O_SERIAL S_O_TYPE S_O_DATE S_O_C_ID S_O_E_ID S_O_REMARK S_O_EXIST=0 ROW_VERSION=0",
    "Payment: P_ID P_O_ID P_MONEY P_E_ID P_DATE P_MODE P_RETURN P_REMARK P_TYPE ROW_VERSION=0",
    "Payout: PAY_ID PAY_MONEY PAY_E_ID PAY_MODE PAY_DATE PAY_REASON PAY_REMARK ROW_VERSION=0",
    "Position: P_ID P_Name ROW_VERSION=0",
    "Products: P_ID P_NAME PSE_ID ROW_VERSION=0",
    "ProductSeries: PSE_ID PSE_NAME PST_ID ROW_VERSION=0",
    "ProductSort: PST_ID PST_NAME ROW_VERSION=0",
    "ProductSpec: PSC_ID PSC_SPEC P_ID PSC_PHOTO PSC_REMARK PSC_MADE PSC_INDICATE=0 ROW_VERSION=0",
    "PromiseDate: PD_ID PD_CHECK_DATE PD_C_ID PD_PRINCIPAL PD_PHONE PD_E_ID PD_DATE PD_REMARK PD_TYPE PD_STATE=0 "
    "ROW_VERSION=0",
    "Remind: SY_ID SY_DATE SY_REMARK SY_E_ID ROW_VERSION=0",
    // The stock of each specification, kept by triggers.
    "SpecStock: PSC_ID SS_NUMBER=0 SS_LINES=0",
};

// Default constraints that must appear by name in the SQLite table definitions. Each belongs to a
// column marked "=0" in ExpectedTables, though not every marked column has one. PostgreSQL keeps
// no name for a default, so only the SQLite branch checks this list.
const char *const NamedDefaults[] = {
    "DF_AccoutList_AL_EXIST", "DF_Customers_C_EXIST", "DF_Employees_E_EXIST",     "DF_Employees_E_ONLINE",
    "DF_Manufactory_M_EXIST", "DF_Orders_S_O_EXIST",  "DF_ProductSpec_PSC_INDICATE", "DF_PromiseDate_PD_STATE",
};

// Primary key constraint names, checked on both engines. On PostgreSQL they are compared
// lower-cased, because the stored unquoted names are folded. The names do not all follow their
// table names, so they are listed here rather than built from ExpectedTables.
const char *const PrimaryKeys[] = {
    "PK_AccoutList", "PK_AddressList", "PK_Credence", "PK_Customers", "PK_EMPLOYEES", "PK_Logs",
    "PK_MANUFACTORY", "PK_Message", "PK_SellOrder", "PK_Payment", "PK_Payout", "PK_POSITION",
    "PK_PRODUCTS", "PK_PRODCUTSERIES", "PK_PRODUCTSORT", "PK_PRODUCTSPEC", "PK_PromiseDate", "PK_Remind",
    "PK_SpecStock",
};

// Row count of a table. The table name is joined into the SQL text because a table name cannot be
// a bound parameter. The alias n gives the column a name that both engines report the same way.
qint64 count(Database &db, const QString &table)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
    q.exec();
    // COUNT(*) always yields exactly one row, so the result of next() is not checked.
    q.next();
    return q.integer(QStringLiteral("n"));
}

// Sorted, lower-cased names of the user tables. SQLite lists them in sqlite_master, skipping its
// own sqlite_ tables, and PostgreSQL lists those of the current schema. Lower-casing lets one
// expected list serve both engines, since PostgreSQL stores unquoted names folded to lower case.
QStringList userTables(Database &db)
{
    Query q(db, db.engine() == Engine::SQLite
                    ? QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'")
                    : QStringLiteral("SELECT table_name AS name FROM information_schema.tables "
                                     "WHERE table_schema = current_schema()"));
    q.exec();
    QStringList names;
    while (q.next())
        names << q.text(QStringLiteral("name")).toLower();
    names.sort();
    return names;
}

// Column name -> default text ("" when none), in column order.
QList<QPair<QString, QString>> columnsOf(Database &db, const QString &table)
{
    QList<QPair<QString, QString>> columns;
    if (db.engine() == Engine::SQLite) {
        Query q(db, QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(:t) ORDER BY cid"));
        q.bind(QStringLiteral(":t"), table).exec();
        while (q.next())
            columns.append({q.text(QStringLiteral("name")), q.text(QStringLiteral("dflt_value"))});
    } else {
        Query q(db, QStringLiteral("SELECT column_name, column_default FROM information_schema.columns "
                                   "WHERE table_schema = current_schema() AND table_name = :t ORDER BY ordinal_position"));
        q.bind(QStringLiteral(":t"), table.toLower()).exec();
        while (q.next())
            columns.append({q.text(QStringLiteral("column_name")), q.text(QStringLiteral("column_default"))});
    }
    return columns;
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTableAndColumnWithDefaults();
    void keysAndDefaultsAreNamed();
    void defaultsApplyOnInsert();
    void seedRows();
    void indexesForYearsOfBills();
    void versionRecorded();
    void namesCompareCaseBlind();
    void overLongTextRefused_data();
    void overLongTextRefused();
    void moneyIsExact();
    void dateTimesKeepMillisecondsAndOrder();
    void failedCreationLeavesNothingAndRetryCompletes();
    void upgradeRefusesEmptyAndNewerDatabases();
};

// Parses each ExpectedTables line and compares it column by column with the live table, then
// checks that no other table exists. For "Credence: CD_ID CD_NAME ROW_VERSION=0" the table is
// Credence and the expected list is CD_ID, CD_NAME, ROW_VERSION=0. The last of these must show a
// default containing 0.
void TestSchema::everyTableAndColumnWithDefaults()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);

    QStringList expectedNames;
    for (const char *line : ExpectedTables) {
        const QString spec = QString::fromLatin1(line);
        const QString table = spec.section(QLatin1Char(':'), 0, 0);
        expectedNames << table.toLower();
        const QStringList expected = spec.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto actual = columnsOf(db, table);
        // The sizes are compared first, so a table with fewer columns fails here instead of the
        // loop below indexing past the actual list.
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString name = expected[i].section(QLatin1Char('='), 0, 0);
            const bool hasDefault = expected[i].contains(QLatin1Char('='));
            // PostgreSQL folds unquoted names to lower case; SQLite keeps them as written.
            if (db.engine() == Engine::SQLite)
                QCOMPARE(actual[i].first, name);
            else
                QCOMPARE(actual[i].first, name.toLower());
            // A marked column passes when its default text contains a 0 anywhere, whatever form
            // the engine reports it in. An unmarked column must have no default, except a
            // PostgreSQL serial key, whose default is a nextval(...) call.
            if (hasDefault)
                QVERIFY2(actual[i].second.contains(QLatin1Char('0')), qPrintable(table + QLatin1Char('.') + name));
            else
                QVERIFY2(actual[i].second.isEmpty() || actual[i].second.startsWith(QStringLiteral("nextval")),
                         qPrintable(table + QLatin1Char('.') + name + QLatin1Char(' ') + actual[i].second));
        }
    }
    // Sorted the same way as userTables, so the comparison also fails on any extra or missing
    // table.
    expectedNames.sort();
    QCOMPARE(userTables(db), expectedNames);
}

// On SQLite the names live only in the CREATE TABLE text. All table definitions are therefore
// joined with spaces and searched for the exact phrases "CONSTRAINT name DEFAULT" and "CONSTRAINT
// name PRIMARY KEY", so different spacing in the stored text would not match. On PostgreSQL the
// primary keys are read from pg_constraint rows with contype 'p'.
void TestSchema::keysAndDefaultsAreNamed()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    if (db.engine() == Engine::SQLite) {
        Query q(db, QStringLiteral("SELECT group_concat(sql, ' ') AS ddl FROM sqlite_master WHERE type='table'"));
        q.exec();
        q.next();
        const QString ddl = q.text(QStringLiteral("ddl"));
        for (const char *name : NamedDefaults)
            QVERIFY2(ddl.contains(QStringLiteral("CONSTRAINT %1 DEFAULT").arg(QString::fromLatin1(name))), name);
        for (const char *name : PrimaryKeys)
            QVERIFY2(ddl.contains(QStringLiteral("CONSTRAINT %1 PRIMARY KEY").arg(QString::fromLatin1(name))), name);
    } else {
        // PostgreSQL keeps names of key constraints; a default has no name of its own there.
        Query q(db, QStringLiteral("SELECT conname FROM pg_constraint WHERE contype = 'p'"));
        q.exec();
        QStringList keys;
        while (q.next())
            keys << q.text(QStringLiteral("conname"));
        for (const char *name : PrimaryKeys)
            QVERIFY2(keys.contains(QString::fromLatin1(name).toLower()), name);
    }
}

// Each insert names only one column, so every other column takes its default. The reads then show
// that those defaults land as 0 rather than NULL. E_ID reading 1 shows that the key is generated
// and starts at 1 in a fresh database.
void TestSchema::defaultsApplyOnInsert()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    Query(db, QStringLiteral("INSERT INTO Employees (E_NAME) VALUES (:n)")).bind(QStringLiteral(":n"), "张三").exec();
    Query(db, QStringLiteral("INSERT INTO ProductSpec (PSC_SPEC) VALUES (:s)")).bind(QStringLiteral(":s"), "500ml").exec();
    Query(db, QStringLiteral("INSERT INTO PromiseDate (PD_C_ID) VALUES (1)")).exec();
    Query q(db, QStringLiteral("SELECT E_EXIST, E_ONLINE, E_ID FROM Employees"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(QStringLiteral("E_EXIST")), 0);
    QCOMPARE(q.integer(QStringLiteral("E_ONLINE")), 0);
    QCOMPARE(q.integer(QStringLiteral("E_ID")), 1);
    Query spec(db, QStringLiteral("SELECT PSC_INDICATE FROM ProductSpec"));
    spec.exec();
    QVERIFY(spec.next());
    QVERIFY(!spec.value(QStringLiteral("PSC_INDICATE")).isNull());
    QCOMPARE(spec.integer(QStringLiteral("PSC_INDICATE")), 0);
    Query promise(db, QStringLiteral("SELECT PD_STATE FROM PromiseDate"));
    promise.exec();
    QVERIFY(promise.next());
    // PD_STATE is only required to be non-null here; its default text is checked in
    // everyTableAndColumnWithDefaults.
    QVERIFY(!promise.value(QStringLiteral("PD_STATE")).isNull());
}

// Schema creation puts fixed rows into Credence and Position. Both tables are read back in key
// order and compared as "id name" strings.
void TestSchema::seedRows()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    Query credence(db, QStringLiteral("SELECT CD_ID, CD_NAME FROM Credence ORDER BY CD_ID"));
    credence.exec();
    QStringList rows;
    while (credence.next())
        rows << QStringLiteral("%1 %2").arg(credence.integer(QStringLiteral("CD_ID"))).arg(credence.text(QStringLiteral("CD_NAME")));
    QCOMPARE(rows, QStringList({QStringLiteral("1 支票"), QStringLiteral("2 现金"), QStringLiteral("3 转帐")}));

    Query position(db, QStringLiteral("SELECT P_ID, P_Name FROM Position ORDER BY P_ID"));
    position.exec();
    rows.clear();
    while (position.next())
        rows << QStringLiteral("%1 %2").arg(position.integer(QStringLiteral("P_ID"))).arg(position.text(QStringLiteral("P_Name")));
    // Stored and read back without blank padding.
    QCOMPARE(rows, QStringList({QStringLiteral("1 北京市"), QStringLiteral("2 上海市"), QStringLiteral("3 天津市")}));
    // Equality on the exact seeded text must find the row, so the stored value carries nothing
    // beyond the characters written.
    Query byName(db, QStringLiteral("SELECT P_ID FROM Position WHERE P_Name = :n"));
    byName.bind(QStringLiteral(":n"), "上海市").exec();
    QVERIFY(byName.next());
    QCOMPARE(byName.integer(QStringLiteral("P_ID")), 2);
}

// Both engines are filtered by the IX_ prefix. PostgreSQL stores index names folded, hence 'ix_'
// there and lower-casing on both sides before the lookup.
void TestSchema::indexesForYearsOfBills()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    Query q(db, db.engine() == Engine::SQLite
                    ? QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'IX_%'")
                    : QStringLiteral("SELECT indexname AS name FROM pg_indexes WHERE schemaname = current_schema() "
                                     "AND indexname LIKE 'ix_%'"));
    q.exec();
    QStringList names;
    while (q.next())
        names << q.text(QStringLiteral("name")).toLower();
    for (const char *name : {"IX_AccoutList_Order", "IX_AccoutList_Spec", "IX_Orders_Serial", "IX_Orders_TypeDate",
                             "IX_Payment_Order", "IX_Logs_UserDate"})
        QVERIFY2(names.contains(QString::fromLatin1(name).toLower()), name);
}

// Opens without a schema, so version 0 is seen first. Reading the version again through a second
// connection shows that create committed it rather than leaving it inside an open transaction of
// the first connection.
void TestSchema::versionRecorded()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db, /*withSchema=*/false);
    QCOMPARE(Schema::version(db), 0);
    Schema::create(db);
    QCOMPARE(Schema::version(db), Schema::CurrentVersion);
    Database other;
    other.open(scratch.params());
    QCOMPARE(Schema::version(other), Schema::CurrentVersion);
}

// Equality and LIKE on name columns must ignore letter case, both for Latin text and for text
// mixed with Chinese. Each case must return at least one row.
void TestSchema::namesCompareCaseBlind()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    Query(db, QStringLiteral("INSERT INTO Employees (E_NAME) VALUES (:n)")).bind(QStringLiteral(":n"), "administrator").exec();
    Query(db, QStringLiteral("INSERT INTO Customers (C_NAME) VALUES (:n)")).bind(QStringLiteral(":n"), "Acme 公司").exec();

    const struct
    {
        const char *sql;
        const char *value;
    } cases[] = {
        {"SELECT E_ID FROM Employees WHERE E_NAME = :v", "ADMINISTRATOR"},
        {"SELECT E_ID FROM Employees WHERE E_NAME = :v", "Administrator"},
        {"SELECT C_ID FROM Customers WHERE C_NAME = :v", "ACME 公司"},
        {"SELECT C_ID FROM Customers WHERE C_NAME LIKE :v", "%acme%"},
        {"SELECT C_ID FROM Customers WHERE C_NAME LIKE '%' || :v || '%'", "CME"},
    };
    for (const auto &c : cases) {
        Query q(db, QString::fromLatin1(c.sql));
        q.bind(QStringLiteral(":v"), c.value).exec();
        QVERIFY2(q.next(), c.value);
    }
    // Case-blind matching must not loosen equality into a prefix match, so a longer name finds
    // nothing.
    Query none(db, QStringLiteral("SELECT E_ID FROM Employees WHERE E_NAME = :v"));
    none.bind(QStringLiteral(":v"), "administrator2").exec();
    QVERIFY(!none.next());
}

// Each row names a text column and its declared length in characters.
void TestSchema::overLongTextRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("size");
    QTest::newRow("customer name") << "Customers" << "C_NAME" << 150;
    QTest::newRow("place") << "Position" << "P_Name" << 10;
    QTest::newRow("postal code") << "Customers" << "C_POSTALCODE" << 6;
    QTest::newRow("log text") << "Logs" << "L_OPERATE" << 120;
    QTest::newRow("bill number") << "Orders" << "S_O_SERIAL" << 50;
}

// For a column of length size, a value of exactly size characters is stored. A value of size + 1
// characters is refused with a driver message and leaves the row count unchanged, and the same
// holds inside a transaction.
void TestSchema::overLongTextRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, size);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const qint64 before = count(db, table);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(table, column);

    // Lengths count characters: a full column of Chinese characters fits.
    Query(db, sql).bind(QStringLiteral(":v"), QString(size, QChar(0x5E02))).exec();
    // For Customers.C_NAME this is 150 characters of U+5E02, 450 bytes in UTF-8, so the row is
    // added only if the limit counts characters.
    QCOMPARE(count(db, table), before + 1);

    // The over-long value is plain ASCII, so this refusal comes from the character length and not
    // from the byte size.
    try {
        Query(db, sql).bind(QStringLiteral(":v"), QString(size + 1, QLatin1Char('x'))).exec();
        QFAIL("an over-long text was stored");
    } catch (const DbError &e) {
        QVERIFY(!e.driverMessage().isEmpty());
    }
    QCOMPARE(count(db, table), before + 1);

    // Inside a transaction the refusal takes the whole action back.
    try {
        // The first insert succeeds inside the transaction and the second throws before commit.
        // The count afterwards expects the first insert to be undone as well, so leaving the scope
        // without commit has to roll back.
        Transaction t(db);
        Query(db, sql).bind(QStringLiteral(":v"), QStringLiteral("ok")).exec();
        Query(db, sql).bind(QStringLiteral(":v"), QString(size + 1, QChar(0x5E02))).exec();
        t.commit();
        QFAIL("an over-long text was stored");
    } catch (const DbError &) {
    }
    QCOMPARE(count(db, table), before + 1);
}

// Ten inserts of 0.1 must sum to exactly one yuan, which holds only if amounts are stored as exact
// decimals. The amount 12345678.9876 checks that eight integer digits and four decimals survive
// the round trip.
void TestSchema::moneyIsExact()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    for (int i = 0; i < 10; ++i)
        Query(db, QStringLiteral("INSERT INTO Payment (P_MONEY, P_O_ID) VALUES (:m, 1)"))
            .bind(QStringLiteral(":m"), Money::fromText(u"0.1"))
            .exec();
    Query(db, QStringLiteral("INSERT INTO Payment (P_MONEY, P_O_ID) VALUES (:m, 2)"))
        .bind(QStringLiteral(":m"), Money::fromText(u"12345678.9876"))
        .exec();
    Query sum(db, QStringLiteral("SELECT SUM(P_MONEY) AS total FROM Payment WHERE P_O_ID = 1"));
    sum.exec();
    QVERIFY(sum.next());
    QCOMPARE(sum.money(QStringLiteral("total")), Money::fromYuan(1));
    Query one(db, QStringLiteral("SELECT P_MONEY FROM Payment WHERE P_O_ID = 2"));
    one.exec();
    QVERIFY(one.next());
    QCOMPARE(one.money(QStringLiteral("P_MONEY")).toDbText(), QStringLiteral("12345678.9876"));
    // On PostgreSQL the driver's own text of the column must match too, not only the Money
    // conversion.
    if (db.engine() == Engine::PostgreSQL)
        QCOMPARE(one.value(QStringLiteral("P_MONEY")).toString(), QStringLiteral("12345678.9876"));

    // A line amount computed from what the database holds.
    Query(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO) VALUES (1, 1, :p, 3, :a)"))
        .bind(QStringLiteral(":p"), Money::fromText(u"12.345"))
        .bind(QStringLiteral(":a"), 9.5)
        .exec();
    Query line(db, QStringLiteral("SELECT AL_PRICE, AL_NUMBER, AL_AGIO FROM AccoutList"));
    line.exec();
    QVERIFY(line.next());
    // The expected figure is 12.345 × 3 = 37.035, times an AL_AGIO of 9.5 tenths (0.95), giving
    // 35.18325, which the display text shows to two decimals.
    QCOMPARE(lineAmount(line.money(QStringLiteral("AL_PRICE")), line.integer(QStringLiteral("AL_NUMBER")),
                        line.real(QStringLiteral("AL_AGIO")))
                 .toDisplayText(),
             QStringLiteral("￥035.18"));
}

// Four times are stored out of order, some of them a millisecond apart. The database reads them
// back sorted, and the list must equal the same times sorted in C++, which checks both millisecond
// precision and the stored ordering.
void TestSchema::dateTimesKeepMillisecondsAndOrder()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    const QList<QDateTime> times = {
        QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0, 0)),
        QDateTime(QDate(2026, 12, 13), QTime(9, 59, 59, 999)),
        QDateTime(QDate(2025, 1, 2), QTime(23, 0, 0, 5)),
        QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0, 5)),
    };
    for (const QDateTime &t : times)
        Query(db, QStringLiteral("INSERT INTO Logs (L_E_ID, L_DATE, L_OPERATE) VALUES (1, :d, 'x')"))
            .bind(QStringLiteral(":d"), t)
            .exec();

    QList<QDateTime> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    Query q(db, QStringLiteral("SELECT L_DATE FROM Logs ORDER BY L_DATE"));
    q.exec();
    QList<QDateTime> read;
    while (q.next())
        read << q.dateTime(QStringLiteral("L_DATE"));
    QCOMPARE(read, sorted);

    // A range for one day, both bounds included.
    Query day(db, QStringLiteral("SELECT COUNT(*) AS n FROM Logs WHERE L_DATE BETWEEN :from AND :to"));
    day.bind(QStringLiteral(":from"), QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0, 5)))
        .bind(QStringLiteral(":to"), QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0, 0)))
        .exec();
    QVERIFY(day.next());
    // The times 09:00:00.005, 09:59:59.999 and 10:00:00.000 fall in the range, both ends included;
    // the 2025 entry does not.
    QCOMPARE(day.integer(QStringLiteral("n")), 3);
    Query after(db, QStringLiteral("SELECT COUNT(*) AS n FROM Logs WHERE L_DATE > :t"));
    after.bind(QStringLiteral(":t"), QDateTime(QDate(2026, 12, 13), QTime(9, 59, 59, 998))).exec();
    QVERIFY(after.next());
    // Only 09:59:59.999 and 10:00:00.000 lie after 09:59:59.998, which holds only if milliseconds
    // are kept.
    QCOMPARE(after.integer(QStringLiteral("n")), 2);
}

void TestSchema::failedCreationLeavesNothingAndRetryCompletes()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db, /*withSchema=*/false);
    // Something already named like the last table makes creation fail there.
    Query(db, QStringLiteral("CREATE TABLE Remind (x INTEGER)")).exec();
    // The throw must leave only the pre-made Remind table and version 0, so every table created
    // before the failure was taken back.
    QVERIFY_THROWS_EXCEPTION(DbError, Schema::create(db));
    QCOMPARE(userTables(db), QStringList({QStringLiteral("remind")}));
    QCOMPARE(Schema::version(db), 0);

    Query(db, QStringLiteral("DROP TABLE Remind")).exec();
    Schema::create(db);
    // With the blocker dropped, a retry builds all 20 tables of ExpectedTables and seeds the three
    // Credence rows.
    QCOMPARE(userTables(db).size(), int(std::size(ExpectedTables)));
    QCOMPARE(count(db, QStringLiteral("Credence")), 3);
    QCOMPARE(Schema::version(db), Schema::CurrentVersion);
}

// Upgrade refuses a database with no schema at all and accepts one just created. It refuses again
// once the recorded version is raised to one past CurrentVersion through the dialect's own
// version-writing statements.
void TestSchema::upgradeRefusesEmptyAndNewerDatabases()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db, /*withSchema=*/false);
    QVERIFY_THROWS_EXCEPTION(DbError, Schema::upgrade(db));
    Schema::create(db);
    Schema::upgrade(db);
    for (const QString &sql : db.dialect().writeSchemaVersion(db.handle(), Schema::CurrentVersion + 1))
        Query(db, sql).exec();
    QVERIFY_THROWS_EXCEPTION(DbError, Schema::upgrade(db));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
