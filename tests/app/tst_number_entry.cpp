/*
 * Checks guardNumberEntry, which watches a QLineEdit's key releases and acts when a released key
 * would type something other than a number for the entry's kind. In that case it shows an
 * information box and empties the entry. Each test builds a RecordingMessages first, so every box
 * raised afterwards lands in its shown list as a "kind: text" string. Each test also shows the
 * edit so that QTest key events reach it. The data-driven releasedKeys test sends one lone release
 * to an entry holding 42 and expects one of two outcomes: the refusal box and an empty entry, or
 * no box and 42 unchanged.
 */
#include "RecordingMessages.h"
#include "data/NumberEntry.h"

#include <QLineEdit>
#include <QTest>

// Registers NumberEntryKind with the meta-type system so that it can be a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(NumberEntryKind)

class TestNumberEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digitsAndPadPointPass();
    void mainFullStopTypesADecimal();
    void releasedKeys_data();
    void releasedKeys();
    void shortcutLetGoAfterCtrl();
};

void TestNumberEntry::digitsAndPadPointPass()
{
    // Made before the edit so that any box the guard raises during the test is recorded.
    RecordingMessages boxes;
    QLineEdit edit;
    // With no kind given, the entry refuses the main full stop, as the quantity entry below shows.
    // Here the point goes in only because it comes from the number pad.
    guardNumberEntry(&edit);
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("12"));
    // KeypadModifier marks this as the pad's point key, which the default kind lets through.
    QTest::keyClick(&edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(&edit, Qt::Key_5, Qt::KeypadModifier);
    // Backspace is an editing key, so it passes and only removes the 5, leaving "12.".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("12."));
    QVERIFY(boxes.shown.isEmpty());
}

// A laptop without a number pad types a price with the main keyboard.
void TestNumberEntry::mainFullStopTypesADecimal()
{
    RecordingMessages boxes;
    QLineEdit price;
    guardNumberEntry(&price, NumberEntryKind::Decimal);
    price.show();
    // keyClicks sends a press and a release for each character. With the Decimal kind, the full
    // stop's release is accepted like the digits.
    QTest::keyClicks(&price, QStringLiteral("12.5"));
    QCOMPARE(price.text(), QStringLiteral("12.5"));
    QVERIFY(boxes.shown.isEmpty());

    QLineEdit quantity;
    guardNumberEntry(&quantity);
    quantity.show();
    // Traced for the default kind: "1" and "2" pass, the full stop's release raises one box and
    // empties the entry, and the "5" typed afterwards is all that remains.
    QTest::keyClicks(&quantity, QStringLiteral("12.5"));
    QCOMPARE(boxes.shown, QStringList({QStringLiteral("information: 请输入数字")}));
    QCOMPARE(quantity.text(), QStringLiteral("5")); // emptied at the full stop, then 5
}

void TestNumberEntry::releasedKeys_data()
{
    // Each row gives the released key, the entry kind, the modifiers held at release, and whether
    // the guard should refuse the key.
    QTest::addColumn<int>("key");
    QTest::addColumn<NumberEntryKind>("kind");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("refused");
    // Local shorthands keep the rows short.
    const NumberEntryKind whole = NumberEntryKind::Whole, decimal = NumberEntryKind::Decimal;
    // Keys that type something else than a number.
    QTest::newRow("main full stop, whole") << int(Qt::Key_Period) << whole << int(Qt::NoModifier) << true;
    QTest::newRow("minus") << int(Qt::Key_Minus) << whole << int(Qt::NoModifier) << true;
    QTest::newRow("minus, decimal") << int(Qt::Key_Minus) << decimal << int(Qt::NoModifier) << true;
    QTest::newRow("letter") << int(Qt::Key_A) << whole << int(Qt::NoModifier) << true;
    QTest::newRow("letter, decimal") << int(Qt::Key_A) << decimal << int(Qt::NoModifier) << true;
    QTest::newRow("main comma, decimal") << int(Qt::Key_Comma) << decimal << int(Qt::NoModifier) << true;
    QTest::newRow("space") << int(Qt::Key_Space) << whole << int(Qt::NoModifier) << true;
    // Keys that type a number.
    QTest::newRow("main full stop, decimal") << int(Qt::Key_Period) << decimal << int(Qt::NoModifier) << false;
    QTest::newRow("digit") << int(Qt::Key_7) << whole << int(Qt::NoModifier) << false;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << whole << int(Qt::NoModifier) << false;
    // Keys that type nothing: tabbing into the entry or moving in it keeps it.
    QTest::newRow("tab") << int(Qt::Key_Tab) << whole << int(Qt::NoModifier) << false;
    QTest::newRow("back tab") << int(Qt::Key_Backtab) << decimal << int(Qt::NoModifier) << false;
    QTest::newRow("shift") << int(Qt::Key_Shift) << whole << int(Qt::NoModifier) << false;
    QTest::newRow("left") << int(Qt::Key_Left) << whole << int(Qt::NoModifier) << false;
    QTest::newRow("right") << int(Qt::Key_Right) << decimal << int(Qt::NoModifier) << false;
    QTest::newRow("home") << int(Qt::Key_Home) << whole << int(Qt::NoModifier) << false;
    QTest::newRow("end") << int(Qt::Key_End) << whole << int(Qt::NoModifier) << false;
    QTest::newRow("delete") << int(Qt::Key_Delete) << whole << int(Qt::NoModifier) << false;
    QTest::newRow("enter") << int(Qt::Key_Return) << decimal << int(Qt::NoModifier) << false;
    QTest::newRow("pad enter") << int(Qt::Key_Enter) << whole << int(Qt::NoModifier) << false;
    // Shortcuts type nothing either: select all, copy and paste keep the
    // entry (a pasted text is checked when the line is saved).
    QTest::newRow("select all") << int(Qt::Key_A) << whole << int(Qt::ControlModifier) << false;
    QTest::newRow("paste") << int(Qt::Key_V) << decimal << int(Qt::ControlModifier) << false;
    QTest::newRow("menu key") << int(Qt::Key_F) << whole << int(Qt::AltModifier) << false;
    // Shift is not treated as a shortcut modifier: Shift+A types a capital letter, so it is
    // refused like a bare letter.
    QTest::newRow("shifted letter") << int(Qt::Key_A) << whole << int(Qt::ShiftModifier) << true;
}

void TestNumberEntry::releasedKeys()
{
    QFETCH(int, key);
    QFETCH(NumberEntryKind, kind);
    QFETCH(int, modifiers);
    QFETCH(bool, refused);
    RecordingMessages boxes;
    QLineEdit edit;
    guardNumberEntry(&edit, kind);
    edit.show();
    // setText sends no key events, so the guard sees only the single release below.
    edit.setText(QStringLiteral("42"));
    // Only a release is sent, so the outcome depends on the guard's handling of key releases
    // alone.
    QTest::keyRelease(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (refused) {
        QCOMPARE(boxes.shown, QStringList({QStringLiteral("information: 请输入数字")}));
        QCOMPARE(edit.text(), QString());
    } else {
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(edit.text(), QStringLiteral("42"));
    }
}

// Ctrl+A with Ctrl let go first: the A comes up without the modifier, and
// is still the shortcut it was pressed as.
void TestNumberEntry::shortcutLetGoAfterCtrl()
{
    RecordingMessages boxes;
    QLineEdit edit;
    guardNumberEntry(&edit, NumberEntryKind::Decimal);
    edit.show();
    edit.setText(QStringLiteral("12.5"));
    // Ctrl goes down first, then A is pressed with the Control modifier. The releases come in the
    // reverse order, so the A's release carries no modifier.
    QTest::keyPress(&edit, Qt::Key_Control);
    QTest::keyPress(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyRelease(&edit, Qt::Key_Control);
    QTest::keyRelease(&edit, Qt::Key_A);
    // No box means the A's release was still taken as part of the shortcut.
    QVERIFY(boxes.shown.isEmpty());
    // The whole text being selected shows that select all took effect and that the entry was not
    // emptied.
    QCOMPARE(edit.selectedText(), QStringLiteral("12.5"));

    // A letter typed afterwards is refused as before.
    QTest::keyClick(&edit, Qt::Key_A);
    // After the shortcut is over, a plain A is refused again with exactly one box.
    QCOMPARE(boxes.shown, QStringList({QStringLiteral("information: 请输入数字")}));
}

QTEST_MAIN(TestNumberEntry)
#include "tst_number_entry.moc"
