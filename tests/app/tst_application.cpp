/*
 * Runs under a GuardedApplication with Qt's Chinese translations installed, and checks two things.
 * First, that Qt's own message-box buttons, entry context menus, file dialog, print dialog and
 * page set-up dialog show Chinese captions. Second, that an exception from a guarded lambda, an
 * event handler, a clicked slot or a timer slot ends only that one action. Such an exception
 * leaves exactly one recorded message and lets later actions run. RecordingMessages catches each
 * box as a "level: text" string instead of showing it. main must install the translations before
 * qExec, because every caption check depends on them.
 */
#include "RecordingMessages.h"
#include "data/DbError.h"
#include "data/Money.h"
#include "shell/Guard.h"
#include "shell/GuardedApplication.h"
#include "shell/QtTranslations.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <new>
#include <stdexcept>

namespace {

// An object whose event handler fails, as a slot of a window may.
class FailingObject : public QObject
{
public:
    // Only QEvent::User throws; any other event falls through to QObject, so the second event sent
    // in the handler test passes quietly and adds no message.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::overflow_error("amount of money out of range");
        return QObject::event(event);
    }
};

// Separators carry no text, so they are skipped; the joined captions can then be searched for the
// copy and paste entries.
QStringList actionTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageBoxButtonsAreChinese_data();
    void messageBoxButtonsAreChinese();
    void standardDialogsAndMenusAreChinese();
    void guardedEndsTheActionOnAnyException_data();
    void guardedEndsTheActionOnAnyException();
    void exceptionFromAnEventHandlerEndsOnlyThatAction();
    void exceptionFromAClickedSlotEndsOnlyThatAction();
    void exceptionFromATimerSlotEndsOnlyThatAction();
};

void TestApplication::messageBoxButtonsAreChinese_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    // Each row pairs a standard button, passed as an int and cast back in the test, with the bare
    // caption expected after translation.
    QTest::newRow("OK") << int(QMessageBox::Ok) << QStringLiteral("确定");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("是");
    QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("否");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("取消");
}

void TestApplication::messageBoxButtonsAreChinese()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Mirevo业务管理系统"), QStringLiteral("你确定要删除"),
                    QMessageBox::StandardButton(button));
    // button() gives null when the box has no such button, so the QVERIFY stops the row before the
    // text is read.
    QAbstractButton *shown = box.button(QMessageBox::StandardButton(button));
    QVERIFY(shown);
    // The shortcut marker ("是(&Y)") aside, the caption is the Chinese word.
    QCOMPARE(QString(shown->text()).remove(QRegularExpression(QStringLiteral("\\(&.\\)|&"))), text);
}

void TestApplication::standardDialogsAndMenusAreChinese()
{
    // The context menu of every entry.
    QLineEdit edit(QStringLiteral("文字"));
    // The caller owns the menu that createStandardContextMenu returns; the unique_ptr deletes it
    // when the test ends.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QString entryMenu = actionTexts(menu.get()).join(u' ');
    QVERIFY2(entryMenu.contains(QStringLiteral("复制")) && entryMenu.contains(QStringLiteral("粘贴")),
             qPrintable(entryMenu));

    // The file dialog (Qt's own, not a desktop's) and its buttons.
    QFileDialog files(nullptr, QStringLiteral("选择图片"));
    // Without this option the dialog could hand over to a native one and have no QLabel or
    // QDialogButtonBox children to search.
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel *label : files.findChildren<QLabel *>())
        labels << label->text();
    QVERIFY2(labels.join(u' ').contains(QStringLiteral("文件")), qPrintable(labels.join(u' ')));
    const QDialogButtonBox *buttons = files.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QVERIFY2(buttons->button(QDialogButtonBox::Cancel)->text().contains(QStringLiteral("取消")),
             qPrintable(buttons->button(QDialogButtonBox::Cancel)->text()));

    // The print and page set-up dialogs.
    QPrinter printer;
    QPrintDialog print(&printer);
    QVERIFY2(print.windowTitle().contains(QStringLiteral("打印")), qPrintable(print.windowTitle()));
    QPageSetupDialog page(&printer);
    QVERIFY2(page.windowTitle().contains(QStringLiteral("页")), qPrintable(page.windowTitle()));
}

void TestApplication::guardedEndsTheActionOnAnyException_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    // The kind number picks the throw in the test's switch; a DbError with empty text (row 4)
    // still gets a generic database message, not an empty one.
    QTest::newRow("database") << 0 << QStringLiteral("error: “电子邮件”太长，最多只能输入150个字符。");
    QTest::newRow("money beyond its range") << 1 << QStringLiteral("error: 数值超出了允许的范围，操作没有完成。");
    QTest::newRow("memory while hashing") << 2 << QStringLiteral("error: 内存不足，操作没有完成。请关闭一些窗口或程序后再试。");
    QTest::newRow("any std::exception") << 3 << QStringLiteral("error: 操作没有完成：程序遇到了意外的错误。");
    QTest::newRow("a driver that says nothing") << 4 << QStringLiteral("error: 数据库操作失败，数据库没有给出原因。");
}

void TestApplication::guardedEndsTheActionOnAnyException()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    RecordingMessages boxes;
    bool finished = false;
    // guarded runs the lambda, turns any exception into one message box and returns false;
    // finished stays false because the throw skips its assignment.
    const bool ok = guarded([&] {
        switch (kind) {
        case 0:
            throw DbError(QStringLiteral("CHECK constraint failed: length(E_EMAIL) <= 150 Unable to fetch row"));
        case 1:
            (void)(Money::fromYuan(90000000000) * 2);
            break;
        case 2:
            throw std::bad_alloc();
        case 3:
            throw std::invalid_argument("no such thing");
        default:
            throw DbError(QString());
        }
        finished = true;
    });
    QVERIFY(!ok);
    QVERIFY(!finished);
    QCOMPARE(boxes.shown, QStringList({shown}));

    // A normal run returns true and adds no box, so the guard keeps nothing over from the earlier
    // failure.
    QVERIFY(guarded([&] { finished = true; }));
    QVERIFY(finished);
    QCOMPARE(boxes.shown.size(), 1);
}

void TestApplication::exceptionFromAnEventHandlerEndsOnlyThatAction()
{
    RecordingMessages boxes;
    FailingObject object;
    QEvent failing(QEvent::User);
    // The exception never leaves sendEvent: it is caught inside the application, which then
    // reports the event as not handled.
    QVERIFY(!QCoreApplication::sendEvent(&object, &failing));
    QCOMPARE(boxes.shown, QStringList({QStringLiteral("error: 数值超出了允许的范围，操作没有完成。")}));
    // The object and the program go on.
    QEvent other(QEvent::None);
    QCoreApplication::sendEvent(&object, &other);
    QCOMPARE(boxes.shown.size(), 1);
}

void TestApplication::exceptionFromAClickedSlotEndsOnlyThatAction()
{
    RecordingMessages boxes;
    QPushButton button(QStringLiteral("确定"));
    int clicks = 0;
    // Only the first click throws; the second must reach the slot and raise clicks to 2 without a
    // new message.
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (++clicks == 1)
            throw std::bad_alloc();
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(boxes.shown, QStringList({QStringLiteral("error: 内存不足，操作没有完成。请关闭一些窗口或程序后再试。")}));
    // The button is not left pressed: the next click goes through.
    QVERIFY(!button.isDown());
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(boxes.shown.size(), 1);
}

void TestApplication::exceptionFromATimerSlotEndsOnlyThatAction()
{
    RecordingMessages boxes;
    bool later = false;
    // Both zero-delay timers run from the event loop in the order posted; QTRY_VERIFY spins the
    // loop until the second has run, which proves the loop outlived the first one's throw.
    QTimer::singleShot(0, [] { throw DbError(QStringLiteral("server closed the connection unexpectedly")); });
    QTimer::singleShot(0, [&] { later = true; });
    QTRY_VERIFY(later);
    QCOMPARE(boxes.shown, QStringList({QStringLiteral("error: server closed the connection unexpectedly")}));
}

int main(int argc, char *argv[])
{
    // As the program starts.
    GuardedApplication app(argc, argv);
    // Installed before any widget is made, so every dialog in the tests picks up the Chinese
    // captions; without them the run stops at once.
    if (!installChineseQtTranslations(app))
        qFatal("Qt's Chinese translations are missing (Debian package qt6-translations-l10n)");
    TestApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
