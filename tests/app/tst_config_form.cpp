/*
 * Tests TConfigForm, the dialog that picks a database engine, server, database name, user and
 * password, by driving its combo box, edits, buttons and keys. Each test builds a Fixture, which
 * holds a ConnectionStore backed by an INI file in a temporary directory and a RecordingMessages
 * whose shown list the tests inspect. The Fixture resets globals() on both ends. A test fills the
 * fields with type(), then checks the dialog result, the status line, globals().connectionSetting
 * and the store's text. The stored text is always compared without its password. Besides the
 * store, the constructor takes a flag that is true in the reconfiguration test, and optionally a
 * setting text to prefill. retryStored() loads a setting that was saved earlier.
 */
#include "RecordingMessages.h"
#include "ScratchDatabase.h"
#include "data/Globals.h"
#include "shell/ConnectionStore.h"
#include "shell/SecretStore.h"
#include "shell/TConfigForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Members are built in declaration order, so dir exists before store takes a file path in it, and
// secrets exists before store is handed a reference to it.
struct Fixture
{
    QTemporaryDir dir;
    NoSecretStore secrets;
    // The settings file sits in the temporary directory, so each test starts with nothing stored
    // and leaves nothing behind.
    ConnectionStore store{std::make_unique<QSettings>(dir.filePath(QStringLiteral("mirevo.conf")), QSettings::IniFormat),
                          secrets};
    RecordingMessages boxes;

    // Resetting on construction and destruction keeps one test's connection setting or current
    // user id out of the next.
    Fixture() { globals() = Globals(); }
    ~Fixture() { globals() = Globals(); }
};

// Selects the engine by the combo item whose data is the Engine value as an int. Edit1 takes the
// server, Edit4 the database, Edit2 the user and Edit3 the password.
void type(TConfigForm &form, const ConnectionSetting &s)
{
    form.EngineBox->setCurrentIndex(form.EngineBox->findData(int(s.engine)));
    form.Edit1->setText(s.server);
    form.Edit4->setText(s.database);
    form.Edit2->setText(s.user);
    form.Edit3->setText(s.password);
}

} // namespace

class TestConfigForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at test-only locations, so the real user's files are not
    // read or written.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void firstStartOffersTheEmbeddedDatabase();
    void enterPressesConfirmAndCreatesTheDatabase();
    void escapeCloses();
    void failureKeepsTheDialogOpen();
    void reconfigurationShowsAndKeepsTheStoredValues();
    void missingPasswordIsAskedWithTheRestFilled();
    void afterAFailedStartOffersTheStoredSettingAgain();
    void settingUpShowsProgressAndCannotBeClosed();
};

void TestConfigForm::firstStartOffersTheEmbeddedDatabase()
{
    Fixture f;
    TConfigForm form(f.store, false);
    QCOMPARE(form.windowTitle(), QStringLiteral("Mirevo业务管理系统"));
    QCOMPARE(form.SpeedButton1->text(), QStringLiteral("确定"));
    QCOMPARE(form.BitBtn2->text(), QStringLiteral("关闭"));
    const ConnectionSetting embedded = ConnectionSetting::embeddedDefault();
    QCOMPARE(Engine(form.EngineBox->currentData().toInt()), Engine::SQLite);
    QCOMPARE(form.Edit1->text(), embedded.server);
    QCOMPARE(form.Edit4->text(), QStringLiteral("mirevo.db"));
    QVERIFY(!form.Edit2->isEnabled());
    QVERIFY(!form.Edit3->isEnabled());

    // Switching the engine away from SQLite must relabel the fields and enable the user field,
    // with the password masked.
    form.EngineBox->setCurrentIndex(form.EngineBox->findData(int(Engine::PostgreSQL)));
    QCOMPARE(form.Label1->text(), QStringLiteral(" 数据库服务器："));
    QCOMPARE(form.Label4->text(), QStringLiteral("数据库名称："));
    QVERIFY(form.Edit2->isEnabled());
    QCOMPARE(form.Edit3->echoMode(), QLineEdit::Password);
}

void TestConfigForm::enterPressesConfirmAndCreatesTheDatabase()
{
    Fixture f;
    // The scratch database does not exist yet, so the exists() check below proves that the form
    // created it.
    ScratchDatabase scratch(/*created=*/false);
    TConfigForm form(f.store, false);
    form.show();
    type(form, scratch.setting());
    // Return pressed in an edit has to reach the dialog's confirm button; the Accepted result
    // shows that it did.
    QTest::keyClick(form.Edit4, Qt::Key_Return);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(f.boxes.shown.isEmpty());
    QCOMPARE(form.RzFieldStatus1->text(), QStringLiteral("数据初始化成功，谢谢使用本软件"));
    QVERIFY(scratch.exists());
    // The store keeps everything but the password.
    QCOMPARE(f.store.storedText(), withoutPassword(scratch.setting().toText()));
}

void TestConfigForm::escapeCloses()
{
    Fixture f;
    TConfigForm form(f.store, false);
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    // Escape sets neither the global setting nor the stored one.
    QCOMPARE(globals().connectionSetting, QString());
    QCOMPARE(f.store.storedText(), QString());
}

void TestConfigForm::failureKeepsTheDialogOpen()
{
    Fixture f;
    TConfigForm form(f.store, false);
    form.show();
    ConnectionSetting s;
    s.engine = Engine::PostgreSQL;
    s.server = QStringLiteral("127.0.0.1:1"); // nothing listens there
    s.database = QStringLiteral("trade");
    s.user = QStringLiteral("clerk");
    type(form, s);
    // The connection fails: the dialog stays open with the typed values and one error box, and
    // nothing is published to globals.
    form.SpeedButton1->click();
    QVERIFY(form.isVisible());
    QCOMPARE(f.boxes.shown.size(), 1);
    QVERIFY(f.boxes.shown[0].contains(QStringLiteral("对不起，在尝试连接数据库服务器或")));
    QCOMPARE(form.Edit1->text(), s.server);
    QCOMPARE(globals().connectionSetting, QString());
}

void TestConfigForm::reconfigurationShowsAndKeepsTheStoredValues()
{
    Fixture f;
    ConnectionSetting s;
    s.engine = Engine::PostgreSQL;
    s.server = QStringLiteral("db.example:5433");
    s.database = QStringLiteral("trade");
    s.user = QStringLiteral("masterclerk");
    s.password = QStringLiteral("pw");
    // The reconfiguring form reads its starting values from the global setting, here with a
    // logged-in user set as well.
    globals().connectionSetting = s.toText();
    globals().currentUserId = QStringLiteral("1");
    TConfigForm form(f.store, true);
    QCOMPARE(form.Edit1->text(), s.server);
    QCOMPARE(form.Edit4->text(), s.database);
    QCOMPARE(form.Edit2->text(), s.user);
    QCOMPARE(form.Edit3->text(), s.password);
    form.show();
    form.SpeedButton1->click();
    // Stored for the next start without trying the server.
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(f.boxes.shown.isEmpty());
    // No message box was shown, and the global setting still carries the password while the store
    // does not.
    QCOMPARE(globals().connectionSetting, s.toText());
    QCOMPARE(f.store.storedText(), withoutPassword(s.toText()));
}

void TestConfigForm::missingPasswordIsAskedWithTheRestFilled()
{
    Fixture f;
    ConnectionSetting s;
    s.engine = Engine::PostgreSQL;
    s.server = QStringLiteral("db.example");
    s.database = QStringLiteral("trade");
    s.user = QStringLiteral("clerk");
    // A setting without a password prefills every other field and puts a password prompt in the
    // status line.
    TConfigForm form(f.store, false, s.toText());
    QCOMPARE(form.Edit1->text(), s.server);
    QCOMPARE(form.Edit4->text(), s.database);
    QCOMPARE(form.Edit2->text(), s.user);
    QCOMPARE(form.Edit3->text(), QString());
    QCOMPARE(form.RzFieldStatus1->text(), QStringLiteral("请输入数据库密码"));
}

void TestConfigForm::afterAFailedStartOffersTheStoredSettingAgain()
{
    Fixture f;
    // The stored database is away today (a folder not mounted, a server down).
    ScratchDatabase away(/*created=*/false);
    const QString stored = away.setting().toText();
    // Saved first, as a previous start would have left it.
    f.store.save(stored);
    TConfigForm form(f.store, false);
    // Loads the stored setting into the fields and must leave some explanation in the status line.
    form.retryStored(stored);
    QCOMPARE(Engine(form.EngineBox->currentData().toInt()), away.setting().engine);
    QCOMPARE(form.Edit1->text(), away.setting().server);
    QCOMPARE(form.Edit4->text(), away.setting().database);
    QVERIFY(!form.RzFieldStatus1->text().isEmpty());
    form.show();

    // 确定 as shown: handed back to be tried again, nothing created.
    form.SpeedButton1->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(f.boxes.shown.isEmpty());
    // The accepted setting is handed back through globals unchanged, password included.
    QCOMPARE(globals().connectionSetting, stored);
    QCOMPARE(f.store.storedText(), withoutPassword(stored));
    QVERIFY(!away.exists());

    // 关闭: nothing to try, the stored setting stays.
    globals().connectionSetting.clear();
    TConfigForm closing(f.store, false);
    closing.retryStored(stored);
    closing.show();
    QTest::keyClick(&closing, Qt::Key_Escape);
    QCOMPARE(closing.result(), int(QDialog::Rejected));
    QCOMPARE(globals().connectionSetting, QString());
    QCOMPARE(f.store.storedText(), withoutPassword(stored));
}

void TestConfigForm::settingUpShowsProgressAndCannotBeClosed()
{
    Fixture f;
    ScratchDatabase scratch(/*created=*/false);
    TConfigForm form(f.store, false);
    form.show();
    type(form, scratch.setting());
    QVERIFY(!form.SetupProgress->isVisible());
    // Looked at from the event loop the dialog keeps running while the
    // database is set up on a worker thread.
    bool barShown = false;
    bool buttonsOff = false;
    bool stillOpen = false;
    // A zero-delay timer runs only once control is back in an event loop. It therefore fires
    // inside the loop the form runs while the worker thread sets up the database, and the test
    // relies on that. Escape pressed there must not close the dialog.
    QTimer::singleShot(0, &form, [&] {
        barShown = form.SetupProgress->isVisible();
        buttonsOff = !form.SpeedButton1->isEnabled() && !form.BitBtn2->isEnabled() && !form.Edit4->isEnabled();
        QTest::keyClick(&form, Qt::Key_Escape);
        stillOpen = form.isVisible();
    });
    // click() returns only after setup ends; by then the bar is hidden and the buttons are enabled
    // again.
    form.SpeedButton1->click();
    QVERIFY(barShown);
    QVERIFY(buttonsOff);
    QVERIFY(stillOpen);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.SetupProgress->isVisible());
    QVERIFY(form.SpeedButton1->isEnabled());
    QCOMPARE(form.RzFieldStatus1->text(), QStringLiteral("数据初始化成功，谢谢使用本软件"));
    QVERIFY(scratch.exists());
}

QTEST_MAIN(TestConfigForm)
#include "tst_config_form.moc"
