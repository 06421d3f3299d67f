/*
 * Builds and drives the connection dialog. An engine choice, embedded file or PostgreSQL server,
 * relabels and enables the fields. The fields start from the current global setting, a prefill
 * text or the embedded default. 确定 hands them to ConnectionConfig, which confirms a new setting or
 * retries the stored one. Its set-up hook runs the database work on a BackgroundJob inside a local
 * event loop, while the dialog stays disabled and refuses to close. The dialog accepts only when
 * ConnectionConfig reports success.
 */
#include "shell/TConfigForm.h"

#include "shell/ConnectionConfig.h"
#include "shell/DatabaseSetup.h"
#include "shell/DialogButtons.h"
#include "data/BackgroundJob.h"
#include "data/Globals.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TConfigForm::TConfigForm(ConnectionStore &store, bool loggedIn, const QString &prefill, QWidget *parent)
    : QDialog(parent), m_store(store), m_loggedIn(loggedIn)
{
    setWindowTitle(QStringLiteral("Mirevo业务管理系统"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    EngineBox = new QComboBox;
    // The engine is kept as item data, so fill and fields map between Engine and the combo by
    // value, not by row order.
    EngineBox->addItem(QStringLiteral("内嵌数据库（本机文件）"), int(Engine::SQLite));
    EngineBox->addItem(QStringLiteral("PostgreSQL 数据库服务器"), int(Engine::PostgreSQL));
    Edit1 = new QLineEdit;
    BrowseButton = new QToolButton;
    BrowseButton->setText(QStringLiteral("..."));
    BrowseButton->setToolTip(QStringLiteral("选择文件夹"));
    Edit4 = new QLineEdit;
    Edit2 = new QLineEdit;
    Edit3 = new QLineEdit;
    Edit3->setEchoMode(QLineEdit::Password);
    for (QLineEdit *edit : {Edit1, Edit4, Edit2, Edit3})
        edit->setMinimumWidth(260);

    Label1 = new QLabel;
    Label4 = new QLabel;
    Label2 = new QLabel(QStringLiteral("用户："));
    Label3 = new QLabel(QStringLiteral("密码："));

    auto *sourceRow = new QHBoxLayout;
    sourceRow->setContentsMargins(0, 0, 0, 0);
    sourceRow->addWidget(Edit1);
    sourceRow->addWidget(BrowseButton);

    RzGroupBox1 = new QGroupBox(QStringLiteral("配置信息"));
    auto *form = new QFormLayout(RzGroupBox1);
    form->addRow(QStringLiteral("数据库类型："), EngineBox);
    form->addRow(Label1, sourceRow);
    form->addRow(Label4, Edit4);
    form->addRow(Label2, Edit2);
    form->addRow(Label3, Edit3);

    QHBoxLayout *buttons = okCloseButtons(SpeedButton1, BitBtn2);

    RzFieldStatus1 = new QLabel;
    RzFieldStatus1->setFrameShape(QFrame::StyledPanel);
    RzFieldStatus1->setFrameShadow(QFrame::Sunken);
    RzFieldStatus1->setMinimumHeight(22);
    SetupProgress = new QProgressBar;
    SetupProgress->setRange(0, 0); // the steps take what the server takes: no figure to show
    SetupProgress->setTextVisible(false);
    SetupProgress->setMaximumHeight(12);
    SetupProgress->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzGroupBox1);
    layout->addLayout(buttons);
    layout->addWidget(SetupProgress);
    layout->addWidget(RzFieldStatus1);
    // A fixed-size constraint makes the dialog resize itself to its contents, so showing the
    // progress bar or hiding the browse button grows or shrinks the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QPushButton::clicked, this, &TConfigForm::SpeedButton1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TConfigForm::BitBtn2Click);
    connect(BrowseButton, &QToolButton::clicked, this, &TConfigForm::browseFolder);
    connect(EngineBox, &QComboBox::currentIndexChanged, this, &TConfigForm::engineChanged);

    // Filling runs before adjustSize and centring, so the size already reflects the chosen
    // engine's labels and browse button.
    FormShow(prefill);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TConfigForm::FormShow(const QString &prefill)
{
    ConnectionSetting setting;
    const QString &current = globals().connectionSetting;
    // The order of preference is the setting in use now, then the prefill, then the embedded
    // default. A text that fails to parse falls through to the next.
    if (!current.isEmpty() && ConnectionSetting::fromText(current, &setting)) {
        fill(setting);
    } else if (!prefill.isEmpty() && ConnectionSetting::fromText(prefill, &setting)) {
        // The stored setting lacks its password: everything else stays as it was.
        fill(setting);
        Edit3->setFocus();
        RzFieldStatus1->setText(QStringLiteral("请输入数据库密码"));
    } else {
        fill(ConnectionSetting::embeddedDefault());
    }
}

void TConfigForm::fill(const ConnectionSetting &setting)
{
    // setCurrentIndex signals only when the index changes, so engineChanged is called explicitly
    // below to relabel even when the engine is unchanged.
    EngineBox->setCurrentIndex(EngineBox->findData(int(setting.engine)));
    Edit1->setText(setting.server);
    Edit4->setText(setting.database);
    Edit2->setText(setting.user);
    Edit3->setText(setting.password);
    engineChanged();
}

ConnectionSetting TConfigForm::fields() const
{
    ConnectionSetting s;
    s.engine = Engine(EngineBox->currentData().toInt());
    s.server = Edit1->text().trimmed();
    s.database = Edit4->text().trimmed();
    // User and password are read only for PostgreSQL. For the embedded engine they keep the
    // ConnectionSetting defaults, even when the disabled fields still hold text.
    if (s.engine == Engine::PostgreSQL) {
        s.user = Edit2->text().trimmed();
        s.password = Edit3->text();
    }
    return s;
}

void TConfigForm::engineChanged()
{
    const bool embedded = Engine(EngineBox->currentData().toInt()) == Engine::SQLite;
    Label1->setText(embedded ? QStringLiteral("数据库文件夹：") : QStringLiteral(" 数据库服务器："));
    Label4->setText(embedded ? QStringLiteral("数据库文件名：") : QStringLiteral("数据库名称："));
    BrowseButton->setVisible(embedded);
    // These rows stay visible but disabled for the embedded engine, so their contents survive
    // switching back to the server.
    for (QWidget *w : {static_cast<QWidget *>(Label2), static_cast<QWidget *>(Edit2),
                       static_cast<QWidget *>(Label3), static_cast<QWidget *>(Edit3)})
        w->setEnabled(!embedded);
}

void TConfigForm::browseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("选择数据库文件夹"), Edit1->text());
    // A cancelled picker returns an empty string and leaves the field as it was; a chosen path is
    // stored with the platform's separators.
    if (!folder.isEmpty())
        Edit1->setText(QDir::toNativeSeparators(folder));
}

void TConfigForm::showProgress(const QString &text)
{
    RzFieldStatus1->setText(text);
    // repaint paints at once, so the text appears even if the next step keeps the GUI thread busy
    // before the event loop runs again.
    RzFieldStatus1->repaint();
}

void TConfigForm::retryStored(const QString &stored)
{
    ConnectionSetting setting;
    // An unparsable stored text leaves the dialog as built and m_retried empty, so 确定 takes the
    // confirm path rather than retry.
    if (!ConnectionSetting::fromText(stored, &setting))
        return;
    m_retried = stored;
    fill(setting);
    RzFieldStatus1->setText(QStringLiteral("无法连接数据库：按“确定”重试，或修改设置"));
}

void TConfigForm::setUpInBackground(const ConnectionSetting &setting,
                                    const std::function<void(const QString &)> &progress)
{
    BackgroundJob job;
    // progress is captured by reference; the connection lives only as long as job, which ends with
    // this call.
    connect(&job, &BackgroundJob::stepChanged, this, [&progress](const QString &text) { progress(text); });
    QEventLoop running;
    connect(&job, &BackgroundJob::finished, &running, &QEventLoop::quit);
    // The flag is set before the widgets are disabled and cleared only after the loop returns, so
    // reject ignores Esc and the close button for the whole job.
    m_settingUp = true;
    for (QWidget *w : {static_cast<QWidget *>(RzGroupBox1), static_cast<QWidget *>(SpeedButton1),
                       static_cast<QWidget *>(BitBtn2)})
        w->setEnabled(false);
    SetupProgress->show();
    // The worker gets its own copy of setting. Its step texts go through context.setStep to
    // stepChanged and on to progress.
    job.start([setting](JobContext &context) {
        setUpDatabase(setting, [&context](const QString &text) { context.setStep(text); });
        return QVariant();
    });
    // The dialog goes on painting (and ignores 关闭) until the job is done;
    // the server's answers never hold up the GUI thread.
    running.exec();
    // The widgets come back before any failure is rethrown, so a failed set-up leaves the dialog
    // usable for another try.
    SetupProgress->hide();
    for (QWidget *w : {static_cast<QWidget *>(RzGroupBox1), static_cast<QWidget *>(SpeedButton1),
                       static_cast<QWidget *>(BitBtn2)})
        w->setEnabled(true);
    m_settingUp = false;
    // Rethrowing here hands the worker's exception to ConnectionConfig as though the set-up had
    // run on this thread.
    if (job.failure())
        std::rethrow_exception(job.failure());
}

void TConfigForm::reject()
{
    // Esc and the window's close button both arrive here; during set-up they do nothing.
    if (m_settingUp)
        return;
    QDialog::reject();
}

void TConfigForm::SpeedButton1Click()
{
    ConnectionConfig config(m_store);
    // Whenever ConnectionConfig sets the database up on this click, it goes through
    // setUpInBackground.
    config.setSetUp([this](const ConnectionSetting &setting, const std::function<void(const QString &)> &progress) {
        setUpInBackground(setting, progress);
    });
    const auto progress = [this](const QString &text) { showProgress(text); };
    // A non-empty m_retried means retryStored parsed a stored text, so retry receives it with the
    // fields. Otherwise confirm gets the fields and m_loggedIn.
    const bool confirmed = m_retried.isEmpty() ? config.confirm(fields(), m_loggedIn, progress)
                                               : config.retry(fields(), m_retried, progress);
    // A false result keeps the dialog open with its fields for another attempt.
    if (confirmed)
        accept();
}

void TConfigForm::BitBtn2Click()
{
    // Without a stored setting the start-up ends the program after this.
    reject();
}
