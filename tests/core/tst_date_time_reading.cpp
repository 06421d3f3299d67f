/*
 * Checks that Dialect::dateTimeFromDb turns stored texts, a driver's QDateTime and NULL into the
 * expected value, an invalid QDateTime when the text is no real date or uses non-ASCII digits, and
 * that what Dialect::toDb writes reads back unchanged.
 */
#include "data/Dialect.h"

#include <QTest>

class TestDateTimeReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWhatWasWritten_data();
    void readsWhatWasWritten();
    void roundTrip();
};

void TestDateTimeReading::readsWhatWasWritten_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime noon(QDate(2023, 5, 6), QTime(12, 34, 56, 789));
    QTest::newRow("the stored form") << QVariant(QStringLiteral("2023-05-06 12:34:56.789")) << noon;
    QTest::newRow("ISO with a T") << QVariant(QStringLiteral("2023-05-06T12:34:56.789")) << noon;
    QTest::newRow("the date alone") << QVariant(QStringLiteral("2023-05-06"))
                                    << QDateTime(QDate(2023, 5, 6), QTime(0, 0));
    QTest::newRow("no such day") << QVariant(QStringLiteral("2023-02-30 12:00:00.000")) << QDateTime();
    QTest::newRow("other digits than ASCII") << QVariant(QStringLiteral("٢٠٢٣-05-06 12:34:56.789")) << QDateTime();
    // A value the driver already converted to QDateTime passes through as it is.
    QTest::newRow("a driver's date-time") << QVariant(noon) << noon;
    QTest::newRow("NULL") << QVariant() << QDateTime();
}

void TestDateTimeReading::readsWhatWasWritten()
{
    QFETCH(QVariant, stored);
    QFETCH(QDateTime, expected);
    QCOMPARE(Dialect::dateTimeFromDb(stored), expected);
}

void TestDateTimeReading::roundTrip()
{
    // Year 1 and year 9999 bound the range, and the middle value has no milliseconds; each must
    // survive toDb and back unchanged.
    for (const QDateTime &value : {QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime(QDate(2003, 11, 16), QTime(16, 6, 54)),
                                   QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))})
        QCOMPARE(Dialect::dateTimeFromDb(Dialect::toDb(value)), value);
}

QTEST_GUILESS_MAIN(TestDateTimeReading)
#include "tst_date_time_reading.moc"
