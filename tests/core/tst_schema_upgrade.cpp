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

namespace {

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
                  3);
}

QStringList freshSchema()
{
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    return schemaOf(db);
}

qint64 scalar(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    if (!q.next())
        return -1;
    return q.integer(QStringLiteral("v"));
}

QByteArray samplePhoto()
{
    QByteArray photo;
    for (int i = 0; i < 70000; ++i)
        photo.append(char((i * 7) % 256));
    return photo;
}

Money yuan(const char16_t *text)
{
    return Money::fromText(QStringView(text));
}

// Rows of the kinds a company has after some use, written as version 1 wrote them.
void fillAsVersion1(Database &db)
{
    Query(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_PHOTO, E_P_SCOPE) VALUES (:n, :p, 'A01')"))
        .bind(QStringLiteral(":n"), "张三")
        .bind(QStringLiteral(":p"), samplePhoto())
        .exec();
    Query(db, QStringLiteral("INSERT INTO Orders (S_O_SERIAL, S_O_TYPE, S_O_E_ID) VALUES ('X1', 3, 1)")).exec();
    Query(db, QStringLiteral("INSERT INTO AccoutList (AL_O_ID, PSC_ID, AL_PRICE, AL_NUMBER, AL_AGIO) "
                             "VALUES (1, 1, :p, 3, 9.5)"))
        .bind(QStringLiteral(":p"), moneyAsVersion1Stored(yuan(u"12.345")))
        .exec();
    for (const char16_t *amount : {u"12345678.9876", u"0.1", u"0.1", u"0.1", u"-0.0001"})
        Query(db, QStringLiteral("INSERT INTO Payment (P_O_ID, P_MONEY) VALUES (1, :m)"))
            .bind(QStringLiteral(":m"), moneyAsVersion1Stored(yuan(amount)))
            .exec();
    Query(db, QStringLiteral("INSERT INTO Payout (PAY_MONEY, PAY_MODE) VALUES (:m, 2)"))
        .bind(QStringLiteral(":m"), moneyAsVersion1Stored(yuan(u"0.0001")))
        .exec();
    Query(db, QStringLiteral("INSERT INTO Logs (L_E_ID, L_OPERATE) VALUES (1, '登录系统')")).exec();
}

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
    QCOMPARE(lineAmount(line.money(QStringLiteral("AL_PRICE")), line.integer(QStringLiteral("AL_NUMBER")),
                        line.real(QStringLiteral("AL_AGIO"))),
             yuan(u"35.183250"));

    Query payments(db, QStringLiteral("SELECT P_MONEY FROM Payment WHERE P_O_ID = 1 ORDER BY P_ID"));
    payments.exec();
    QList<Money> amounts;
    while (payments.next())
        amounts << payments.money(QStringLiteral("P_MONEY"));
    QCOMPARE(amounts, QList<Money>({yuan(u"12345678.9876"), yuan(u"0.1"), yuan(u"0.1"), yuan(u"0.1"), yuan(u"-0.0001")}));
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
    QCOMPARE(scalar(db, QStringLiteral("SELECT P_ID AS v FROM Position WHERE P_Name = '天津市'")), 3);
}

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
    void rowVersionCountsSaves();
    void failingStepLeavesThePreviousVersion();
    void twoClientsUpgradingAtOnceBothStart();
    void newerDatabaseRefusedUntouched();
};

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
    QCOMPARE(schemaOf(db), freshSchema());
    Query tenths(db, QStringLiteral("SELECT SUM(P_MONEY) AS total FROM Payment WHERE P_O_ID = 2"));
    tenths.exec();
    QVERIFY(tenths.next());
    QCOMPARE(tenths.money(QStringLiteral("total")), yuan(u"10000"));

    // Up to date: a second start changes nothing.
    Schema::upgrade(db);
    QCOMPARE(Schema::version(db), Schema::CurrentVersion);
    verifyRowsKept(db);
}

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
    Query first(db, save);
    first.bind(QStringLiteral(":a"), "北京").bind(QStringLiteral(":loaded"), 0).exec();
    QCOMPARE(first.rowsAffected(), 1);
    Query second(db, save);
    second.bind(QStringLiteral(":a"), "上海").bind(QStringLiteral(":loaded"), 0).exec();
    QCOMPARE(second.rowsAffected(), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT ROW_VERSION AS v FROM Customers WHERE C_ADDR = '北京'")), 1);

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
    const QStringList versionOne = schemaOf(db);
    // A column in the way of the step's last table makes the step fail after
    // it has changed all the others.
    Query(db, QStringLiteral("ALTER TABLE Remind ADD COLUMN ROW_VERSION INTEGER")).exec();
    const QStringList blocked = schemaOf(db);
    try {
        Schema::upgrade(db);
        QFAIL("the upgrade went through a column in its way");
    } catch (const DbError &e) {
        QVERIFY2(e.driverMessage().contains(QStringLiteral("第 2 版")), qPrintable(e.driverMessage()));
    }
    QCOMPARE(Schema::version(db), 1);
    QCOMPARE(schemaOf(db), blocked);

    // Cleared out of the way, the next start goes all the way.
    Query(db, QStringLiteral("ALTER TABLE Remind DROP COLUMN ROW_VERSION")).exec();
    QCOMPARE(schemaOf(db), versionOne);
    Schema::upgrade(db);
    QCOMPARE(Schema::version(db), Schema::CurrentVersion);
    verifyRowsKept(db);
    QCOMPARE(schemaOf(db), freshSchema());
}

void TestSchemaUpgrade::twoClientsUpgradingAtOnceBothStart()
{
    ScratchDatabase scratch;
    {
        Database db;
        scratch.open(db, /*withSchema=*/false);
        createSchemaVersion1(db);
        fillAsVersion1(db);
    }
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
            QVERIFY2(message.contains(QString::number(Schema::CurrentVersion + 1)), qPrintable(message));
            QVERIFY2(message.contains(QString::number(Schema::CurrentVersion)), qPrintable(message));
        }
    }
    if (lite)
        QCOMPARE(fileHash(scratch.params().filePath), fileBefore);
    Database db;
    db.open(scratch.params());
    QCOMPARE(Schema::version(db), Schema::CurrentVersion + 1);
    QCOMPARE(schemaOf(db) + rows(db, QStringLiteral("SELECT C_ID, C_NAME, ROW_VERSION FROM Customers"), 3), before);
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schema_upgrade.moc"
