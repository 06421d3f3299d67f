/*
 * Checks Schema::upgrade against databases built with the version 1 schema and filled the way
 * version 1 wrote rows. Each test builds a scratch database with createSchemaVersion1, adds rows
 * through fillAsVersion1 or its own inserts, and runs the upgrade. It then compares the result
 * with a freshly created database through schemaOf, reads the rows back through verifyRowsKept, or
 * inspects query plans through planOf. The plan tests share one upgraded database, built on their
 * first data row and held in m_upgraded.
 */
#include "BulkInsert.h"
#include "ScratchDatabase.h"
#include "SchemaVersion1.h"
#include "data/DbError.h"
#include "data/Money.h"
#include "data/Query.h"
#include "data/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMutex>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// Returns every row of sql as its first columns values joined by '|'. NULL is written as <null>,
// so it differs from empty text. Columns are read by position, so sql must select at least that
// many.
QStringList rows(Database &db, const QString &sql, int columns)
{
    Query q(db, sql);
    q.exec();
    QStringList lines;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < columns; ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        lines << fields.join(QLatin1Char('|'));
    }
    return lines;
}

// Everything that makes up the tables: columns with their types, nullness and
// defaults in order, keys, checks and indexes.
QStringList schemaOf(Database &db)
{
    // On SQLite every object's full definition text is one row, ordered by type and name, so two
    // schemas match only if their stored CREATE statements match word for word. PostgreSQL keeps
    // no such text for tables, so columns, indexes, constraints, triggers and functions are each
    // listed from the catalogue and appended in that order.
    if (db.engine() == Engine::SQLite)
        return rows(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"), 4);
    // Positions are left out: a column dropped and added again leaves a gap there.
    return rows(db, QStringLiteral("SELECT table_name, column_name, data_type, udt_name, character_maximum_length, "
                                   "numeric_precision, numeric_scale, is_nullable, column_default, is_identity, "
                                   "identity_generation FROM information_schema.columns "
                                   "WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position"),
                11)
           + rows(db, QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema() "
                                     "ORDER BY indexname"),
                  2)
           + rows(db, QStringLiteral("SELECT t.relname, c.conname, pg_get_constraintdef(c.oid) FROM pg_constraint c "
                                     "JOIN pg_class t ON t.oid = c.conrelid "
                                     "JOIN pg_namespace n ON n.oid = t.relnamespace "
                                     "WHERE n.nspname = current_schema() ORDER BY t.relname, c.conname"),
                  3)
           + rows(db, QStringLiteral("SELECT c.relname, t.tgname, pg_get_triggerdef(t.oid) FROM pg_trigger t "
                                     "JOIN pg_class c ON c.oid = t.tgrelid "
                                     "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                     "WHERE n.nspname = current_schema() AND NOT t.tgisinternal "
                                     "ORDER BY c.relname, t.tgname"),
                  3)
           // The program's own functions, not those of the citext extension.
           + rows(db, QStringLiteral("SELECT p.proname, pg_get_functiondef(p.oid) FROM pg_proc p "
                                     "JOIN pg_namespace n ON n.oid = p.pronamespace "
                                     "WHERE n.nspname = current_schema() AND NOT EXISTS "
                                     "(SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e') "
                                     "ORDER BY p.proname"),
                  2);
}

// Schema of a database built directly by Schema::create at the current version, which is the
// target an upgraded database must equal. The scratch database is discarded on return.
QStringList freshSchema()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    return schemaOf(db);
}

// Integer in column v of the first row, or -1 when sql returns no row; callers alias the selected
// value as v.
qint64 scalar(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    if (!q.next())
        return -1;
    return q.integer(QStringLiteral("v"));
}

// 70000 bytes where byte i is (i × 7) mod 256. Since 7 and 256 share no factor, every byte value
// from 0 to 255 appears within the first 256 bytes, so any lost or altered byte changes the
// comparison.
QByteArray samplePhoto()
{
    QByteArray photo;
    for (int i = 0; i < 70000; ++i)
        photo.append(char((i * 7) % 256));
    return photo;
}

// Exact money from decimal text, so test amounts avoid the rounding of binary floating point.
Money yuan(const char16_t *text)
{
    return Money::fromText(QStringView(text));
}

// Rows of the kinds a company has after some use, written as version 1 wrote them.
void fillAsVersion1(Database &db)
{
    // Employee 1 with the 70000-byte photo. verifyRowsKept later expects its name, photo and a
    // ROW_VERSION of 0 after the upgrade.
    Query(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_PHOTO, E_P_SCOPE) VALUES (:n, :p, 'A01')"))
        .bind(QStringLiteral(":n"), "张三")
        .bind(QStringLiteral(":p"), samplePhoto())
        .exec();
    Query(db, QStringLiteral("INSERT INTO Orders (S_O_SERIAL, S_O_TYPE, S_O_E_ID) VALUES ('X1', 3, 1)")).exec();
    Query(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO) "
                             "VALUES (1, 1, :p, 3, 9.5)"))
        .bind(QStringLiteral(":p"), moneyAsVersion1Stored(yuan(u"12.345")))
        .exec();
    // Bill 1 gets a large amount, three tenths and a negative amount at the fourth decimal. These
    // are the figures, in this order, that verifyRowsKept expects. moneyAsVersion1Stored gives
    // each one in the form version 1 held it.
    for (const char16_t *amount : {u"12345678.9876", u"0.1", u"0.1", u"0.1", u"-0.0001"})
        Query(db, QStringLiteral("INSERT INTO Payment (P_O_ID, P_MONEY) VALUES (1, :m)"))
            .bind(QStringLiteral(":m"), moneyAsVersion1Stored(yuan(amount)))
            .exec();
    Query(db, QStringLiteral("INSERT INTO Payout (PAY_MONEY, PAY_MODE) VALUES (:m, 2)"))
        .bind(QStringLiteral(":m"), moneyAsVersion1Stored(yuan(u"0.0001")))
        .exec();
    Query(db, QStringLiteral("INSERT INTO Logs (L_E_ID, L_OPERATE) VALUES (1, '登录系统')")).exec();
}

// Reads back every row fillAsVersion1 wrote, plus the seeded Credence and Position rows. It is run
// after an upgrade, so each comparison shows that a value came through unchanged.
void verifyRowsKept(Database &db)
{
    Query person(db, QStringLiteral("SELECT E_NAME, E_PHOTO, E_P_SCOPE, ROW_VERSION FROM Employees"));
    person.exec();
    QVERIFY(person.next());
    QCOMPARE(person.text(QStringLiteral("E_NAME")), QStringLiteral("张三"));
    QCOMPARE(person.bytes(QStringLiteral("E_PHOTO")), samplePhoto());
    QCOMPARE(person.integer(QStringLiteral("ROW_VERSION")), 0);

    Query line(db, QStringLiteral("SELECT AL_PRICE, AL_NUMBER, AL_AGIO FROM AccoutList"));
    line.exec();
    QVERIFY(line.next());
    QCOMPARE(line.money(QStringLiteral("AL_PRICE")), yuan(u"12.345"));
    // The expected line amount is 12.345 × 3 × 0.95 = 35.18325, compared as Money at full
    // precision rather than rounded.
    QCOMPARE(lineAmount(line.money(QStringLiteral("AL_PRICE")), line.integer(QStringLiteral("AL_NUMBER")),
                        line.real(QStringLiteral("AL_AGIO"))),
             yuan(u"35.183250"));

    Query payments(db, QStringLiteral("SELECT P_MONEY FROM Payment WHERE P_O_ID = 1 ORDER BY P_ID"));
    payments.exec();
    QList<Money> amounts;
    while (payments.next())
        amounts << payments.money(QStringLiteral("P_MONEY"));
    QCOMPARE(amounts, QList<Money>({yuan(u"12345678.9876"), yuan(u"0.1"), yuan(u"0.1"), yuan(u"0.1"), yuan(u"-0.0001")}));
    // The amounts under one yuan are 0.1 + 0.1 + 0.1 − 0.0001 = 0.2999. Filtering against a bound
    // Money shows that the column compares and sums as exact decimals.
    Query sum(db, QStringLiteral("SELECT SUM(P_MONEY) AS total FROM Payment WHERE P_O_ID = 1 AND P_MONEY < :limit"));
    sum.bind(QStringLiteral(":limit"), yuan(u"1")).exec();
    QVERIFY(sum.next());
    QCOMPARE(sum.money(QStringLiteral("total")), yuan(u"0.2999"));

    Query payout(db, QStringLiteral("SELECT PAY_MONEY FROM Payout"));
    payout.exec();
    QVERIFY(payout.next());
    QCOMPARE(payout.money(QStringLiteral("PAY_MONEY")), yuan(u"0.0001"));

    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) AS v FROM Logs")), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) AS v FROM Credence")), 3);
    // Finding place 3 by its name shows that equality on the seeded Position text still works
    // after the upgrade.
    QCOMPARE(scalar(db, QStringLiteral("SELECT P_ID AS v FROM Position WHERE P_Name = '天津市'")), 3);
}

// The plan the database makes for a statement with one value, as the
// program sends it: bound on SQLite; on PostgreSQL through the driver's
// PREPARE with an untyped parameter and EXECUTE with the value as a literal,
// so the parameter takes the column's type. Sequential scans are ruled out,
// so that an index shows whenever the equality can use it.
QString planOf(Database &db, const QString &sql, const QVariant &value)
{
    QStringList plan;
    if (db.engine() == Engine::SQLite) {
        Query q(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        q.bind(QStringLiteral(":key"), value).exec();
        while (q.next())
            plan << q.text(QStringLiteral("detail"));
        return plan.join(QLatin1Char('\n'));
    }
    // Turning off sequential scans and preparing plan_probe both change session state, so the
    // prepared name is released and the setting reset at the end. Without DEALLOCATE, a second
    // call on the same connection could not PREPARE plan_probe again.
    Query(db, QStringLiteral("SET enable_seqscan = off")).exec();
    Query(db, QStringLiteral("PREPARE plan_probe AS ") + QString(sql).replace(QStringLiteral(":key"), QStringLiteral("$1"))).exec();
    // Strings go into EXECUTE inside single quotes and other values as their text: QVariant(7)
    // gives plan_probe(7), and "ADMINISTRATOR" gives plan_probe('ADMINISTRATOR').
    const QString literal = value.typeId() == QMetaType::QString
                                ? QLatin1Char('\'') + value.toString() + QLatin1Char('\'')
                                : value.toString();
    Query q(db, QStringLiteral("EXPLAIN EXECUTE plan_probe(%1)").arg(literal));
    q.exec();
    while (q.next())
        plan << q.value(0).toString();
    Query(db, QStringLiteral("DEALLOCATE plan_probe")).exec();
    Query(db, QStringLiteral("RESET enable_seqscan")).exec();
    return plan.join(QLatin1Char('\n'));
}

// Enough distinct rows, and statistics on them, for a planner to weigh an
// index against reading the table.
void fillForPlans(Database &db)
{
    // Each table gets 3000 rows numbered by i. Names are a prefix followed by i, e.g. sort0 to
    // sort2999, so every name is distinct.
    constexpr int Rows = 3000;
    auto name = [](const char *prefix, int i) { return QVariant(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i)); };
    auto numbered = [&](const QString &table, const QString &column, const char *prefix) {
        bulkInsert(db, table, {column}, Rows, [&](int i) { return QVariantList{name(prefix, i)}; });
    };
    numbered(QStringLiteral("ProductSort"), QStringLiteral("PST_NAME"), "sort");
    numbered(QStringLiteral("ProductSeries"), QStringLiteral("PSE_NAME"), "series");
    numbered(QStringLiteral("Products"), QStringLiteral("P_NAME"), "product");
    // Every hundredth specification has PSC_INDICATE 50 and the rest have 0, so PSC_INDICATE > 0
    // matches 30 of 3000 rows and an index on it pays off.
    bulkInsert(db, QStringLiteral("ProductSpec"), {QStringLiteral("PSC_SPEC"), QStringLiteral("PSC_INDICATE")}, Rows,
               [&](int i) { return QVariantList{name("spec", i), i % 100 == 0 ? 50 : 0}; });
    bulkInsert(db, QStringLiteral("Employees"), {QStringLiteral("E_NAME")}, Rows, [&](int i) { return QVariantList{name("emp", i)}; });
    // Places repeat every 300 rows, so each place has ten customers.
    bulkInsert(db, QStringLiteral("Customers"), {QStringLiteral("C_NAME"), QStringLiteral("C_POSITION")}, Rows,
               [&](int i) { return QVariantList{name("cust", i), name("place", i % 300)}; });
    bulkInsert(db, QStringLiteral("Manufactory"), {QStringLiteral("M_NAME"), QStringLiteral("M_POSITION")}, Rows,
               [&](int i) { return QVariantList{name("supp", i), name("place", i % 300)}; });
    // Orders gets 12000 rows with types 1 to 4 and customer ids cycling through 1 to 3000.
    // Handlers are 1 + (i × 7) mod 3000, so handler 7 has exactly four bills.
    bulkInsert(db, QStringLiteral("Orders"), {QStringLiteral("S_O_SERIAL"), QStringLiteral("S_O_TYPE"), QStringLiteral("S_O_C_ID"), QStringLiteral("S_O_E_ID")},
               Rows * 4, [&](int i) { return QVariantList{name("N", i), 1 + i % 4, 1 + i % Rows, 1 + (i * 7) % Rows}; });
    bulkInsert(db, QStringLiteral("PromiseDate"), {QStringLiteral("PD_C_ID"), QStringLiteral("PD_TYPE")}, Rows,
               [&](int i) { return QVariantList{1 + i, i % 2}; });
    // One payout a day from 2020-01-01 for 3000 days, stored through Dialect::toDb in the form the
    // program stores times.
    bulkInsert(db, QStringLiteral("Payout"), {QStringLiteral("PAY_DATE")}, Rows,
               [&](int i) { return QVariantList{Dialect::toDb(QDateTime(QDate(2020, 1, 1).addDays(i), QTime(9, 0)))}; });
    bulkInsert(db, QStringLiteral("Message"), {QStringLiteral("MS_SEND_MAN"), QStringLiteral("MS_ACCEPT_MAN"), QStringLiteral("MS_STATE")}, Rows,
               [&](int i) { return QVariantList{1 + i, 1 + (i * 3) % Rows, i % 2}; });
    bulkInsert(db, QStringLiteral("AddressList"), {QStringLiteral("AD_E_ID")}, Rows, [&](int i) { return QVariantList{1 + i}; });
    bulkInsert(db, QStringLiteral("Remind"), {QStringLiteral("SY_E_ID")}, Rows, [&](int i) { return QVariantList{1 + i}; });
    // ANALYZE records statistics on the rows just inserted, so the planner weighs the real row
    // counts.
    Query(db, QStringLiteral("ANALYZE")).exec();
}

// Stock figure of a specification, or -999 when SpecStock has no row for it with SS_LINES above 0.
qint64 stockOf(Database &db, int spec)
{
    Query q(db, QStringLiteral("SELECT SS_NUMBER FROM SpecStock WHERE PSC_ID = :s AND SS_LINES > 0"));
    q.bind(QStringLiteral(":s"), spec).exec();
    return q.next() ? q.integer(QStringLiteral("SS_NUMBER")) : -999;
}

// SHA-256 of the whole file, or an empty array when the file cannot be opened.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionOneComesUpToDateWithItsRows();
    void lookupsOfVersionOneUseTheNewIndexes_data();
    void lookupsOfVersionOneUseTheNewIndexes();
    void versionOneGainsItsStockFigure();
    void rowVersionCountsSaves();
    void failingStepLeavesThePreviousVersion();
    void twoClientsUpgradingAtOnceBothStart();
    void newerDatabaseRefusedUntouched();

private:
    // Database that the plan test builds on its first data row and every later row reuses; it
    // lives until the test object is destroyed.
    std::unique_ptr<ScratchDatabase> m_upgraded;
};

// The first connection is closed at the end of its scope, so the upgrade runs on a new connection
// opened from the same parameters.
void TestSchemaUpgrade::versionOneComesUpToDateWithItsRows()
{
    ScratchDatabase scratch;
    {
        Database db;
        scratch.open(db, /*withSchema=*/false);
        createSchemaVersion1(db);
        fillAsVersion1(db);
        // Enough tenths for a sum of doubles to drift past the eighth decimal.
        bulkInsert(db, QStringLiteral("Payment"), {QStringLiteral("P_O_ID"), QStringLiteral("P_MONEY")}, 100000,
                   [](int) { return QVariantList{2, moneyAsVersion1Stored(yuan(u"0.1"))}; });
        QCOMPARE(Schema::version(db), 1);
    }
    Database db;
    db.open(scratch.params());
    Schema::upgrade(db);
    QCOMPARE(Schema::version(db), Schema::CurrentVersion);
    verifyRowsKept(db);
    // The upgraded schema and a freshly created one must match object for object, including types,
    // defaults, constraints and index definitions.
    QCOMPARE(schemaOf(db), freshSchema());
    Query tenths(db, QStringLiteral("SELECT SUM(P_MONEY) AS total FROM Payment WHERE P_O_ID = 2"));
    tenths.exec();
    QVERIFY(tenths.next());
    // 100000 × 0.1 must sum to exactly 10000, which requires the money column to hold exact
    // decimals after the upgrade.
    QCOMPARE(tenths.money(QStringLiteral("total")), yuan(u"10000"));

    // Up to date: a second start changes nothing.
    Schema::upgrade(db);
    // Running upgrade again at CurrentVersion must leave the version and the rows as they were.
    QCOMPARE(Schema::version(db), Schema::CurrentVersion);
    verifyRowsKept(db);
}

// Each row gives a lookup that version 1 made, the value bound to :key, and the indexes whose
// names must appear in its plan.
void TestSchemaUpgrade::lookupsOfVersionOneUseTheNewIndexes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("indexes");
    // Names in another letter case than stored: the index serves the
    // case-blind equality.
    QTest::newRow("employee by name, login")
        << QStringLiteral("SELECT E_ID, E_POPEDOM, E_PASSWORD FROM Employees WHERE E_EXIST=0 AND E_NAME=:key ORDER BY E_ID")
        << QVariant(QStringLiteral("ADMINISTRATOR")) << QStringList{QStringLiteral("IX_Employees_Name")};
    QTest::newRow("customer by name")
        << QStringLiteral("SELECT C_ID FROM Customers WHERE C_EXIST=0 AND C_NAME=:key ORDER BY C_ID")
        << QVariant(QStringLiteral("Acme 公司")) << QStringList{QStringLiteral("IX_Customers_Name")};
    QTest::newRow("supplier by name")
        << QStringLiteral("SELECT M_ID FROM Manufactory WHERE M_EXIST=0 AND M_NAME=:key ORDER BY M_ID")
        << QVariant(QStringLiteral("acme 工厂")) << QStringList{QStringLiteral("IX_Manufactory_Name")};
    QTest::newRow("bill numbers of a supplier by name")
        << QStringLiteral("SELECT S_O_SERIAL FROM Orders O, Manufactory M WHERE O.S_O_C_ID=M.M_ID "
                          "AND S_O_TYPE=1 AND S_O_EXIST=0 AND M_NAME=:key ORDER BY S_O_ID")
        << QVariant(QStringLiteral("Acme")) << QStringList{QStringLiteral("IX_Manufactory_Name")};
    QTest::newRow("bills by handler")
        << QStringLiteral("SELECT S_O_ID, S_O_SERIAL FROM Orders WHERE S_O_EXIST=0 AND S_O_E_ID=:key")
        << QVariant(7) << QStringList{QStringLiteral("IX_Orders_Handler")};
    QTest::newRow("bills by handler's name")
        << QStringLiteral("SELECT S_O_ID FROM Orders O JOIN Employees E ON O.S_O_E_ID=E.E_ID "
                          "WHERE O.S_O_EXIST=0 AND E.E_NAME=:key")
        << QVariant(QStringLiteral("张三")) << QStringList{QStringLiteral("IX_Employees_Name"), QStringLiteral("IX_Orders_Handler")};
    QTest::newRow("customers of a place")
        << QStringLiteral("SELECT C_NAME FROM Customers WHERE C_POSITION=:key AND C_EXIST=0")
        << QVariant(QStringLiteral("北京市")) << QStringList{QStringLiteral("IX_Customers_Place")};
    QTest::newRow("suppliers of a place")
        << QStringLiteral("SELECT M_NAME FROM Manufactory WHERE M_POSITION=:key AND M_EXIST=0")
        << QVariant(QStringLiteral("北京市")) << QStringList{QStringLiteral("IX_Manufactory_Place")};
    QTest::newRow("products by name")
        << QStringLiteral("SELECT P_ID FROM Products WHERE P_NAME=:key")
        << QVariant(QStringLiteral("可乐")) << QStringList{QStringLiteral("IX_Products_Name")};
    QTest::newRow("series by name")
        << QStringLiteral("SELECT PSE_ID FROM ProductSeries WHERE PSE_NAME=:key")
        << QVariant(QStringLiteral("碳酸")) << QStringList{QStringLiteral("IX_ProductSeries_Name")};
    QTest::newRow("sorts by name")
        << QStringLiteral("SELECT PST_ID FROM ProductSort WHERE PST_NAME=:key")
        << QVariant(QStringLiteral("饮料")) << QStringList{QStringLiteral("IX_ProductSort_Name")};
    QTest::newRow("agreed dates of a partner")
        << QStringLiteral("SELECT PD_CHECK_DATE FROM PromiseDate WHERE PD_C_ID=:key AND PD_TYPE=0")
        << QVariant(3) << QStringList{QStringLiteral("IX_PromiseDate_Partner")};
    QTest::newRow("payouts from a day on")
        << QStringLiteral("SELECT PAY_MONEY FROM Payout WHERE PAY_DATE >= :key")
        << QVariant(QStringLiteral("2026-01-01 00:00:00.000")) << QStringList{QStringLiteral("IX_Payout_Date")};
    QTest::newRow("messages sent by a user")
        << QStringLiteral("SELECT MS_ID FROM Message WHERE MS_SEND_MAN=:key")
        << QVariant(2) << QStringList{QStringLiteral("IX_Message_Sender")};
    QTest::newRow("address book of a user")
        << QStringLiteral("SELECT AD_ID FROM AddressList WHERE AD_E_ID=:key")
        << QVariant(2) << QStringList{QStringLiteral("IX_AddressList_Owner")};
    QTest::newRow("specifications with a warning level")
        << QStringLiteral("SELECT PSC_ID FROM ProductSpec WHERE PSC_INDICATE > :key")
        << QVariant(0) << QStringList{QStringLiteral("IX_ProductSpec_Indicate")};
    QTest::newRow("memos of a user")
        << QStringLiteral("SELECT SY_ID FROM Remind WHERE SY_E_ID=:key")
        << QVariant(2) << QStringList{QStringLiteral("IX_Remind_Owner")};
    QTest::newRow("log window of a user")
        << QStringLiteral("SELECT L_ID FROM Logs WHERE L_E_ID=:key AND L_ID>0 ORDER BY L_ID LIMIT 200")
        << QVariant(2) << QStringList{QStringLiteral("IX_Logs_UserKey")};
    QTest::newRow("log window of a search")
        << QStringLiteral("SELECT L_ID FROM Logs WHERE L_DATE >= :key ORDER BY L_DATE, L_ID LIMIT 200")
        << QVariant(QStringLiteral("2026-01-01 00:00:00.000")) << QStringList{QStringLiteral("IX_Logs_DateKey")};
}

// Builds the shared database on the first row only: version 1, its rows, the upgrade, then the
// bulk rows and statistics. Each row then opens its own connection to it. A plan passes when it
// names every listed index in any letter case, since PostgreSQL folds index names.
void TestSchemaUpgrade::lookupsOfVersionOneUseTheNewIndexes()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QFETCH(QStringList, indexes);
    if (!m_upgraded) {
        m_upgraded = std::make_unique<ScratchDatabase>();
        Database db;
        m_upgraded->open(db, /*withSchema=*/false);
        createSchemaVersion1(db);
        fillAsVersion1(db);
        Schema::upgrade(db);
        fillForPlans(db);
    }
    Database db;
    db.open(m_upgraded->params());
    const QString plan = planOf(db, sql, value);
    for (const QString &index : indexes)
        QVERIFY2(plan.contains(index, Qt::CaseInsensitive), qPrintable(plan));
}

// Upgrading version 1 must compute SpecStock from the existing bills. The five bills get ids 1 to
// 5 in insert order, with types 1, 3, 4, 2 and 1, and bill 5 is marked deleted.
void TestSchemaUpgrade::versionOneGainsItsStockFigure()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db, /*withSchema=*/false);
    createSchemaVersion1(db);
    // Bills 1 to 5: purchase, sale, customer return, purchase return, a
    // deleted purchase.
    for (const char *bill : {"1, 0", "3, 0", "4, 0", "2, 0", "1, 1"})
        Query(db, QStringLiteral("INSERT INTO Orders (S_O_SERIAL, S_O_TYPE, S_O_EXIST) VALUES ('N', %1)").arg(QLatin1String(bill))).exec();
    // Lines are given as (bill, spec, quantity, deleted). Besides the counted lines, spec 1 has
    // one line on the deleted bill 5, one deleted line, and one on bill 9, which does not exist. A
    // line without a spec and a spec 3 line without a quantity complete the set.
    for (const char *line : {"1, 1, 20, 0", "2, 1, 8, 0", "3, 1, 2, 0", "4, 1, 3, 0", "5, 1, 100, 0", "1, 1, 50, 1",
                             "9, 1, 40, 0", "1, NULL, 6, 0", "2, 2, 5, 0", "1, 3, NULL, 0"})
        Query(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_NUMBER, AL_EXIST) VALUES (%1)").arg(QLatin1String(line))).exec();
    Schema::upgrade(db);

    // Spec 1 counts only live lines of live bills: +20 purchase, −8 sale, +2 customer return and
    // −3 purchase return, giving 11.
    QCOMPARE(stockOf(db, 1), 20 - 8 + 2 - 3);
    // Spec 2 has only a sale of 5.
    QCOMPARE(stockOf(db, 2), -5);
    QCOMPARE(stockOf(db, 3), -999); // only a line without a quantity: no figure
    // Only specs 1 and 2 get rows.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) AS v FROM SpecStock")), 2);

    // Kept from here on.
    Query(db, QStringLiteral("UPDATE Orders SET S_O_EXIST = 0 WHERE S_O_ID = 5")).exec();
    Query(db, QStringLiteral("UPDATE AccoutList SET AL_NUMBER = 1 WHERE PSC_ID = 3")).exec();
    // Undeleting bill 5 adds its 100 to spec 1 (11 + 100 = 111). Giving the spec 3 line a quantity
    // makes it count. Together these show the figure follows changes made after the upgrade.
    QCOMPARE(stockOf(db, 1), 111);
    QCOMPARE(stockOf(db, 3), 1);
}

// ROW_VERSION must start at 0, both for a row from before the upgrade and for one inserted after
// it.
void TestSchemaUpgrade::rowVersionCountsSaves()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db, /*withSchema=*/false);
    createSchemaVersion1(db);
    Query(db, QStringLiteral("INSERT INTO Customers (C_NAME) VALUES ('旧客户')")).exec();
    Schema::upgrade(db);
    Query(db, QStringLiteral("INSERT INTO Customers (C_NAME) VALUES ('新客户')")).exec();
    QCOMPARE(scalar(db, QStringLiteral("SELECT SUM(ROW_VERSION) AS v FROM Customers")), 0);

    // The save that read version 0 goes through; a second one that read the
    // same version finds the row changed under it.
    const QString save = QStringLiteral("UPDATE Customers SET C_ADDR = :a, ROW_VERSION = ROW_VERSION + 1 "
                                        "WHERE C_ID = 1 AND ROW_VERSION = :loaded");
    // Each save raises ROW_VERSION and matches only the version it loaded. The first save finds
    // version 0 and sets 1. The second, also loaded at 0, matches no row, so rowsAffected reports
    // 0.
    Query first(db, save);
    first.bind(QStringLiteral(":a"), "北京").bind(QStringLiteral(":loaded"), 0).exec();
    QCOMPARE(first.rowsAffected(), 1);
    Query second(db, save);
    second.bind(QStringLiteral(":a"), "上海").bind(QStringLiteral(":loaded"), 0).exec();
    QCOMPARE(second.rowsAffected(), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT ROW_VERSION AS v FROM Customers WHERE C_ADDR = '北京'")), 1);

    // ROW_VERSION must refuse NULL, so every row keeps a number that a save can compare.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             Query(db, QStringLiteral("UPDATE Customers SET ROW_VERSION = NULL WHERE C_ID = 2")).exec());
}

void TestSchemaUpgrade::failingStepLeavesThePreviousVersion()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db, /*withSchema=*/false);
    createSchemaVersion1(db);
    fillAsVersion1(db);
    // Snapshot taken before the blocker, to check later that removing it restores version 1
    // exactly.
    const QStringList versionOne = schemaOf(db);
    // A column in the way of the step's last table makes the step fail after
    // it has changed all the others.
    Query(db, QStringLiteral("ALTER TABLE Remind ADD COLUMN ROW_VERSION INTEGER")).exec();
    const QStringList blocked = schemaOf(db);
    try {
        Schema::upgrade(db);
        QFAIL("the upgrade went through a column in its way");
    } catch (const DbError &e) {
        // The driver message must contain the text shown, so the failure names its step.
        QVERIFY2(e.driverMessage().contains(QStringLiteral("第 2 版")), qPrintable(e.driverMessage()));
    }
    QCOMPARE(Schema::version(db), 1);
    // Version 1 and the unchanged blocked schema show that every change the step made before
    // failing was taken back.
    QCOMPARE(schemaOf(db), blocked);

    // Cleared out of the way, the next start goes all the way.
    Query(db, QStringLiteral("ALTER TABLE Remind DROP COLUMN ROW_VERSION")).exec();
    QCOMPARE(schemaOf(db), versionOne);
    Schema::upgrade(db);
    QCOMPARE(Schema::version(db), Schema::CurrentVersion);
    verifyRowsKept(db);
    QCOMPARE(schemaOf(db), freshSchema());
}

// Two threads each open their own connection to the same version 1 database and upgrade at once.
// Both must finish without a DbError, and the rows must come out intact at CurrentVersion.
void TestSchemaUpgrade::twoClientsUpgradingAtOnceBothStart()
{
    ScratchDatabase scratch;
    {
        Database db;
        scratch.open(db, /*withSchema=*/false);
        createSchemaVersion1(db);
        fillAsVersion1(db);
    }
    // Both threads may append to errors, so each append holds errorsLock.
    QStringList errors;
    QMutex errorsLock;
    auto client = [&] {
        try {
            Database db;
            db.open(scratch.params());
            Schema::upgrade(db);
        } catch (const DbError &e) {
            QMutexLocker lock(&errorsLock);
            errors << e.driverMessage();
        }
    };
    QThread *a = QThread::create(client);
    QThread *b = QThread::create(client);
    a->start();
    b->start();
    // Both threads are waited on before they are deleted and before errors is read.
    a->wait();
    b->wait();
    delete a;
    delete b;
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    Database db;
    db.open(scratch.params());
    QCOMPARE(Schema::version(db), Schema::CurrentVersion);
    verifyRowsKept(db);
}

// A database marked one version past CurrentVersion must be refused and left exactly as it was.
void TestSchemaUpgrade::newerDatabaseRefusedUntouched()
{
    ScratchDatabase scratch;
    {
        Database db;
        scratch.open(db);
        Query(db, QStringLiteral("INSERT INTO Customers (C_NAME) VALUES ('甲')")).exec();
        for (const QString &sql : db.dialect().writeSchemaVersion(db.handle(), Schema::CurrentVersion + 1))
            Query(db, sql).exec();
    }
    // The file hash applies only to SQLite, whose database is a single file at filePath.
    const bool lite = scratch.params().engine == Engine::SQLite;
    QStringList before;
    QByteArray fileBefore;
    {
        Database db;
        db.open(scratch.params());
        before = schemaOf(db) + rows(db, QStringLiteral("SELECT C_ID, C_NAME, ROW_VERSION FROM Customers"), 3);
    }
    if (lite)
        fileBefore = fileHash(scratch.params().filePath);

    {
        Database db;
        db.open(scratch.params());
        try {
            Schema::upgrade(db);
            QFAIL("a newer database was taken");
        } catch (const DbError &e) {
            // Says in the users' words which versions meet.
            const QString message = e.driverMessage();
            QVERIFY2(message.contains(QStringLiteral("新版本")), qPrintable(message));
            // Both the found version and the current one must appear as numbers in the message.
            QVERIFY2(message.contains(QString::number(Schema::CurrentVersion + 1)), qPrintable(message));
            QVERIFY2(message.contains(QString::number(Schema::CurrentVersion)), qPrintable(message));
        }
    }
    // On SQLite the file must be byte-for-byte unchanged after the refusal.
    if (lite)
        QCOMPARE(fileHash(scratch.params().filePath), fileBefore);
    Database db;
    db.open(scratch.params());
    QCOMPARE(Schema::version(db), Schema::CurrentVersion + 1);
    // The version, the schema and the Customers row must all match the snapshot taken before the
    // attempt.
    QCOMPARE(schemaOf(db) + rows(db, QStringLiteral("SELECT C_ID, C_NAME, ROW_VERSION FROM Customers"), 3), before);
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schema_upgrade.moc"
