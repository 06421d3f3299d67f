#include "RecordingMessages.h"
#include "data/NumberEntry.h"

#include <QLineEdit>
#include <QTest>

class TestNumberEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digitsAndPadPointPass();
    void otherKeysEmptyTheEntry_data();
    void otherKeysEmptyTheEntry();
};

void TestNumberEntry::digitsAndPadPointPass()
{
    RecordingMessages boxes;
    QLineEdit edit;
    guardNumberEntry(&edit);
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(&edit, Qt::Key_5, Qt::KeypadModifier);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("12."));
    QVERIFY(boxes.shown.isEmpty());
}

void TestNumberEntry::otherKeysEmptyTheEntry_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("shift") << int(Qt::Key_Shift);
    QTest::newRow("tab") << int(Qt::Key_Tab);
    QTest::newRow("main full stop") << int(Qt::Key_Period);
    QTest::newRow("minus") << int(Qt::Key_Minus);
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("left") << int(Qt::Key_Left);
    QTest::newRow("delete") << int(Qt::Key_Delete);
}

void TestNumberEntry::otherKeysEmptyTheEntry()
{
    QFETCH(int, key);
    RecordingMessages boxes;
    QLineEdit edit;
    guardNumberEntry(&edit);
    edit.show();
    edit.setText(QStringLiteral("42"));
    QTest::keyRelease(&edit, Qt::Key(key));
    QCOMPARE(boxes.shown, QStringList({QStringLiteral("information: 请输入数字")}));
    QCOMPARE(edit.text(), QString());
}

QTEST_MAIN(TestNumberEntry)
#include "tst_number_entry.moc"
