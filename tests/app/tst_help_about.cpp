/*
 * Qt Test suite that checks the help and about windows against fixed expectations: the manual
 * text, layout, font and keys of the help window, the labels, sizes, link and ways of closing of
 * the about window, the catalogue entries that open them modally, and the sizes of bundled
 * pictures. Each data-driven test pairs a _data function that adds rows with a test function that
 * fetches one row per run. ModalProbe closes whatever modal window a catalogue entry opens so the
 * blocking call returns, and UrlCatcher takes the https handler so a link click is recorded
 * instead of reaching the desktop.
 */
#include "shell/TAboutForm.h"
#include "shell/THelpForm.h"
#include "shell/WindowCatalog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

// Stands in for the operating system's "open" action.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to open, in arrival order; the link test expects exactly one.
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices calls this slot by name with the URL, so its signature must take one const
    // QUrl&.
    void open(const QUrl &url) { urls << url; }
};

namespace {

// Gives one string per text block in document order, so each paragraph of the editor maps to one
// entry.
QStringList paragraphs(const QTextDocument *doc)
{
    QStringList out;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        out << block.text();
    return out;
}

// Runs a catalogue entry and reports the modal window it opened, closing it.
struct ModalProbe
{
    QString className;
    QWidget *parent = nullptr;

    // kind.run(owner) is expected to block inside a modal loop; the timer, started first, keeps
    // ticking in that loop every 10 ms until a modal widget shows up, then records its class and
    // parent and closes it so the loop and the call end.
    void run(const DialogKind &kind, QWidget *owner)
    {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Ticks before the dialog is shown see no modal widget and do nothing.
            if (QWidget *w = QApplication::activeModalWidget()) {
                className = QString::fromLatin1(w->metaObject()->className());
                parent = w->parentWidget();
                // Stopping before close keeps the first window found as the one recorded.
                poll.stop();
                w->close();
            }
        });
        poll.start();
        kind.run(owner);
    }
};

} // namespace

class TestHelpAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpShowsEveryLineAsItsOwnParagraph();
    void helpLine_data();
    void helpLine();
    void helpWindowLooks();
    void typingIntoHelpIsLostWithTheWindow();
    void escapeClosesHelp();
    void aboutTexts();
    void clickingTheLinkOpensTheMakersSite();
    void aboutCloses_data();
    void aboutCloses();
    void catalogueOpensTheWindowsModally_data();
    void catalogueOpensTheWindowsModally();
    void pictures_data();
    void pictures();
};

void TestHelpAbout::helpShowsEveryLineAsItsOwnParagraph()
{
    THelpForm form;
    // The manual has 86 lines and the editor must hold exactly one block per line, so no line is
    // merged or split.
    QCOMPARE(THelpForm::helpLines().size(), 86);
    QCOMPARE(form.RzRichEdit1->document()->blockCount(), 86);
    QCOMPARE(paragraphs(form.RzRichEdit1->document()), THelpForm::helpLines());
}

void TestHelpAbout::helpLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("title") << 1 << QStringLiteral("Mirevo业务管理系统使用手册");
    QTest::newRow("indented") << 3 << QStringLiteral("  在使用系统之前，需要在数据器上新建立一个数据库，数据库的名");
    QTest::newRow("program name") << 8 << QStringLiteral("通过点击mirevo应用程序开始使用本系统，第一次使用时会弹开一");
    QTest::newRow("empty before functions") << 15 << QString();
    QTest::newRow("functions") << 16 << QStringLiteral("功能说明");
    QTest::newRow("help menu") << 66 << QStringLiteral("版本信息、系统的功能介绍。");
    QTest::newRow("empty before version") << 83 << QString();
    QTest::newRow("version") << 84 << QStringLiteral("版本信息");
    QTest::newRow("last words") << 85 << QStringLiteral("完善的进销存业务登记、业务统计、产品分析、员工分析等。");
    // The last line is a single space, not empty, so a trimmed manual would fail this row.
    QTest::newRow("one blank") << 86 << QStringLiteral(" ");
}

void TestHelpAbout::helpLine()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    THelpForm form;
    QCOMPARE(form.RzRichEdit1->document()->findBlockByNumber(line - 1).text(), text);
}

void TestHelpAbout::helpWindowLooks()
{
    THelpForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Mirevo业务管理系统帮助信息"));
    // Minimum equal to maximum means the window cannot be resized.
    QCOMPARE(form.size(), QSize(608, 351));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // The panel fills the form and the editor fills the panel.
    QCOMPARE(form.RzPanel1->geometry(), form.rect());
    QCOMPARE(form.RzRichEdit1->geometry(), form.RzPanel1->rect());
    // The editor stays editable, which the typing test relies on.
    QVERIFY(!form.RzRichEdit1->isReadOnly());
    QCOMPARE(form.RzRichEdit1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form.RzRichEdit1->frameShadow(), QFrame::Sunken);
    QCOMPARE(QFontInfo(form.RzRichEdit1->font()).pixelSize(), 19);
    // The pixel-size check above always runs; the glyph and cursor checks below only run where a
    // Simplified Chinese family exists.
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        QSKIP("no Chinese font installed here");
    QVERIFY(QFontMetrics(form.RzRichEdit1->font()).inFontUcs4(U'帮'));
    // The manual opens at its first line.
    QCOMPARE(form.RzRichEdit1->textCursor().position(), 0);
}

void TestHelpAbout::typingIntoHelpIsLostWithTheWindow()
{
    // Joined with newlines this matches toPlainText of a document that holds one block per line.
    const QString manual = THelpForm::helpLines().join(QLatin1Char('\n'));
    {
        THelpForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.RzRichEdit1->setFocus();
        // The cursor sits at position 0, so "abc" lands before the first line and Return splits
        // that block, giving "abc\n" followed by the manual.
        QTest::keyClicks(form.RzRichEdit1, QStringLiteral("abc"));
        QTest::keyClick(form.RzRichEdit1, Qt::Key_Return);
        QCOMPARE(form.RzRichEdit1->toPlainText(), QStringLiteral("abc\n") + manual);
        form.close();
    }
    // A fresh window rebuilds its text from helpLines, so the earlier edits are gone.
    THelpForm again;
    QCOMPARE(again.RzRichEdit1->toPlainText(), manual);
}

void TestHelpAbout::escapeClosesHelp()
{
    THelpForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Escape goes to the editor, not the form, yet must still hide the window.
    QTest::keyClick(form.RzRichEdit1, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

void TestHelpAbout::aboutTexts()
{
    TAboutForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Mirevo业务管理系统"));
    QCOMPARE(form.size(), QSize(528, 319));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.RzPanel1->size(), QSize(273, 313));
    QCOMPARE(form.Image1->size(), QSize(255, 287));
    QCOMPARE(form.Image2->size(), QSize(40, 40));
    QCOMPARE(form.RzLabel1->text(), QStringLiteral("业务管理系统"));
    QCOMPARE(QFontInfo(form.RzLabel1->font()).pixelSize(), 19);
    QCOMPARE(form.RzLabel2->text(), QStringLiteral("V1.0"));
    QCOMPARE(form.RzLabel3->text(), QStringLiteral("Client    Windows 98/NT/2000/2003"));
    QCOMPARE(form.RzLabel4->text(), QStringLiteral("Server    Micsoft SQL Server 2000"));
    QCOMPARE(form.Button1->text(), QStringLiteral("确定"));
    QCOMPARE(form.RzURLLabel1->text(), TAboutForm::makerAddress());
    // The link is drawn blue with a pointing-hand cursor.
    QCOMPARE(form.RzURLLabel1->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(form.RzURLLabel1->cursor().shape(), Qt::PointingHandCursor);
    // Every label shows in full inside its frame.
    for (QLabel *label : {form.RzLabel1, form.RzLabel2, static_cast<QLabel *>(form.RzURLLabel1), form.RzLabel3,
                          form.RzLabel4}) {
        // A width below the size hint would clip the text; the parent-rect check catches labels
        // placed outside their frame.
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), qPrintable(label->text()));
    }
}

void TestHelpAbout::clickingTheLinkOpensTheMakersSite()
{
    UrlCatcher catcher;
    // Routes https URLs to the catcher's open slot; it is unset only after the form is destroyed
    // so no later test reaches the catcher.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    {
        TAboutForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.RzURLLabel1, Qt::LeftButton);
        // A click on a plain label and a right click on the link must open nothing, so exactly one
        // URL is expected at the end.
        QTest::mouseClick(form.RzLabel2, Qt::LeftButton);
        QTest::mouseClick(form.RzURLLabel1, Qt::RightButton);
        QVERIFY(form.isVisible());
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://mirevo.example.com"))});
}

void TestHelpAbout::aboutCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("确定") << QStringLiteral("button") << int(QDialog::Accepted);
    QTest::newRow("Enter") << QStringLiteral("enter") << int(QDialog::Accepted);
    QTest::newRow("Esc") << QStringLiteral("escape") << int(QDialog::Rejected);
}

void TestHelpAbout::aboutCloses()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    TAboutForm form;
    // Rejected is 0, so starting from -1 proves that Esc set the result instead of leaving the
    // default.
    form.setResult(-1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Enter and Esc are sent to the form itself, not to any child widget.
    if (how == QStringLiteral("button"))
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    else
        QTest::keyClick(&form, how == QStringLiteral("enter") ? Qt::Key_Return : Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), result);
}

void TestHelpAbout::catalogueOpensTheWindowsModally_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    // Row names are the captions; the item column is the catalogue key looked up by the test.
    QTest::newRow("menu 关于本系统") << QStringLiteral("ABOUT") << QStringLiteral("TAboutForm");
    QTest::newRow("menu 系统帮助") << QStringLiteral("SHELP") << QStringLiteral("THelpForm");
    QTest::newRow("tool button 系统帮助") << QStringLiteral("ToolButton3") << QStringLiteral("THelpForm");
}

void TestHelpAbout::catalogueOpensTheWindowsModally()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    const DialogKind *kind = nullptr;
    // If two entries share a key, the last one wins.
    for (const DialogKind &k : dialogKinds())
        if (k.item == item)
            kind = &k;
    QVERIFY(kind);
    QVERIFY(kind->run);
    // These entries must carry no log text.
    QVERIFY(kind->logText.isEmpty());

    QWidget owner;
    owner.show();
    ModalProbe probe;
    probe.run(*kind, &owner);
    QCOMPARE(probe.className, window);
    // The dialog must be parented to the owner passed in, and no modal window may be left once it
    // is closed.
    QCOMPARE(probe.parent, &owner);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestHelpAbout::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    const QSize button(40, 40);
    // The six toolbar pictures share one 40x40 size, with paths built as ":/toolbar/<name>.png".
    for (const char *name : {"promise", "assistant", "password", "refresh", "help", "exit"})
        QTest::newRow(name) << QStringLiteral(":/toolbar/%1.png").arg(QLatin1String(name)) << button;
    QTest::newRow("background") << QStringLiteral(":/background.jpg") << QSize(1600, 1000);
    QTest::newRow("about") << QStringLiteral(":/about.png") << QSize(255, 287);
    QTest::newRow("about icon") << QStringLiteral(":/about-icon.png") << QSize(40, 40);
    QTest::newRow("app icon") << QStringLiteral(":/app-icon.png") << QSize(256, 256);
    QTest::newRow("app icon 64") << QStringLiteral(":/app-icon-64.png") << QSize(64, 64);
    QTest::newRow("male") << QStringLiteral(":/people/male.png") << QSize(48, 48);
    QTest::newRow("female") << QStringLiteral(":/people/female.png") << QSize(48, 48);
    QTest::newRow("male small") << QStringLiteral(":/people/male-small.png") << QSize(16, 16);
    QTest::newRow("female small") << QStringLiteral(":/people/female-small.png") << QSize(16, 16);
}

void TestHelpAbout::pictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QPixmap picture(path);
    // A null pixmap means the resource is missing or unreadable; the path is printed on failure.
    QVERIFY2(!picture.isNull(), qPrintable(path));
    QCOMPARE(picture.size(), size);
}

// QTEST_MAIN creates the QApplication the widgets need, and the moc include is required because
// the Q_OBJECT classes live in this .cpp.
QTEST_MAIN(TestHelpAbout)
#include "tst_help_about.moc"
