/*
 * Shows the fixed user manual in a scrolling plain-text box, in a fixed-size dialog centred on the
 * primary screen. helpLines builds the text once as a static list, and each entry becomes one
 * paragraph when the list is joined with newlines. programFileName supplies the name that one
 * start-up sentence embeds. A list of CJK font families, tried in order, sets the face.
 */
#include "shell/THelpForm.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The manual was laid out for 宋体; these are the Song faces (or, failing
// those, the plain CJK faces) a workstation is likely to have.
QFont manualFont()
{
    QFont font;
    // The first installed family in the list is used; the Serif hint only decides the face when
    // none of them exists.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
                      QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setStyleHint(QFont::Serif);
    // A pixel size keeps the text the same height whatever the screen's DPI setting.
    font.setPixelSize(19);
    return font;
}

} // namespace

QString THelpForm::programFileName()
{
    // Spliced into the manual's start-up sentence, so the text names whatever this returns.
    return QStringLiteral("mirevo");
}

// The list is a function-local static, built on the first call (thread-safely, by the language
// rules) and shared by reference until the program exits.
const QStringList &THelpForm::helpLines()
{
    // Long sentences are broken where the printed manual broke them; the
    // breaks are part of the text.
    static const QStringList lines = {
        QStringLiteral("Mirevo业务管理系统使用手册"),
        QStringLiteral("初始工作"),
        QStringLiteral("  在使用系统之前，需要在数据器上新建立一个数据库，数据库的名"),
        QStringLiteral("字根据用户的个人要求定义，然后通过提供的数据库表"),
        QStringLiteral("的SQL语句建立各个数据表，需要做初始录入的表是Credence和"),
        QStringLiteral("Position，Position表用于录入各个省市，Credence"),
        QStringLiteral("用于录入支出、支付的方式。"),
        QStringLiteral("通过点击") + THelpForm::programFileName() + QStringLiteral("应用程序开始使用本系统，第一次使用时会弹开一"),
        QStringLiteral("个窗口用于输入需要连接的数据库服务器地址、数据"),
        QStringLiteral("库名称、用户名和密码，在输入正确的参数后，系统会出现一个身份"),
        QStringLiteral("校验窗口，判断用户的权限，系统会初始一个叫"),
        QStringLiteral("administrator的管理员用户，建议用户在建立一个新的管理用户后"),
        QStringLiteral("删除该用户，也可以把administrator重新设置密"),
        QStringLiteral("码。"),
        QString(),
        QStringLiteral("功能说明"),
        QStringLiteral("  整个应用程序分为四部分设置：菜单、快速工具栏、主窗口区和状"),
        QStringLiteral("态栏。"),
        QStringLiteral("菜单功能设置如下："),
        QStringLiteral("1、系统管理"),
        QStringLiteral("A、系统日志管理：用于查看该系统软件的所有用户操作使用该软件的"),
        QStringLiteral("情况，能及时发现用户误操作，可以通过搜索查找"),
        QStringLiteral("相应用户的操作记录，并打印成报表输出。"),
        QStringLiteral("B、配置数据库连接：用于重新配置数据库信息，在显示时为当前用户"),
        QStringLiteral("连接数据库服务器的参数，在用户实现数据库移植"),
        QStringLiteral("后，重新连接数据库服务器。"),
        QStringLiteral("C、权限分配：用于给指定的用户分配相应的权限，对于管理员，该设"),
        QStringLiteral("置无效，默认情况小管理员用户具有本系统最高的"),
        QStringLiteral("权限。"),
        QStringLiteral("2、公司资料"),
        QStringLiteral("A、人员信息：用于登记公司的员工信息资料、客户信息资料和供货商"),
        QStringLiteral("信息资料，对员工信息资料支持对图片的操"),
        QStringLiteral("作，基本的功能是录入、修改和删除，并可以通过指定不同的对象进"),
        QStringLiteral("行查询，把查询的结果打印出来，本系统V1.0实现"),
        QStringLiteral("了对客户表和员工表的打印，在员工浏览时，可以通过图标和详细信"),
        QStringLiteral("息两种方式浏览。（男、女图片标志）"),
        QStringLiteral("B、产品信息：本系统实现四个表进行级联，分别为类、系列、产品名"),
        QStringLiteral("称、规格，对于所有涉及的到产品信息，都"),
        QStringLiteral("先利用产品信息进行录入，在规格表中，还实现了对图片的浏览，基"),
        QStringLiteral("本的功能是录入、修改和删除，可以对应各个表进行"),
        QStringLiteral("查询。"),
        QStringLiteral("3、公司业务"),
        QStringLiteral("A、帐簿明细：用于查看进货明细、进货退货、销售明细、销售退货，"),
        QStringLiteral("实现录入、修改和删除。退货时，需指定相"),
        QStringLiteral("应的进货单或是退货单，可以通过查询来查看帐簿的登记信息，所有"),
        QStringLiteral("的登记在数据删除后都可以通过到数据库服务器中恢"),
        QStringLiteral("复。对于相应的查询结果进行打印输出。"),
        QStringLiteral("B、财务明细：用于对客户和供货商之间的帐款结付登记、查看，分为"),
        QStringLiteral("两种方式按客户和按单号。按客户表示客户"),
        QStringLiteral("或供货商一次性结完所有该对象交易额，按单号，则可以没有结完，"),
        QStringLiteral("可以通过是否有返点来查看是否已结清。没有修改，"),
        QStringLiteral("对录入错误的信息先删除后重新录入。"),
        QStringLiteral("4、统计分析"),
        QStringLiteral("A、产品分析：用于对相应的产品进行分析，主要是销售分析，包括毛"),
        QStringLiteral("利润，进货、退货、库存等进行分析，并可"),
        QStringLiteral("以把分析的结果通过报表输出。"),
        QStringLiteral("B、业务分析：查看员工、客户和供货商的业务交易情况，可以进行相"),
        QStringLiteral("应的查询，并通过报表把结果打印出来。"),
        QStringLiteral("C、总利润分析：查看指定年的销售情况，查看的内容有销售额、销售"),
        QStringLiteral("利润、费用支出和退货造成的差价额，通过"),
        QStringLiteral("三维图直观显示，可以分析一年公司销售情况的走势。"),
        QStringLiteral("5、窗口排放"),
        QStringLiteral("用于设置多个子窗体同时显示时的窗体排列顺序，通过切换选择合适"),
        QStringLiteral("的显示方式。"),
        QStringLiteral("6、系统帮助"),
        QStringLiteral("版本信息、系统的功能介绍。"),
        QStringLiteral("工具栏："),
        QStringLiteral("1、约定结款：对当前没有结款的客户或供货商约定时间进行结款，如"),
        QStringLiteral("果在约定的时间没有结款，系统会进行提示。"),
        QStringLiteral("2、个人助理：主要有三个功能：系统信息收发、个人通讯录和备忘录"),
        QStringLiteral("A、系统信息：可以对系统用户进行发送，在收到新的信息时，刷新系"),
        QStringLiteral("统会有提示，或是刚登陆系统时自动提示，在双击"),
        QStringLiteral("指定信息后，信息状态变成已读，可以删除收到或发送出去的信息。"),
        QStringLiteral("B、个人通讯录：有录入、修改和删除功能。"),
        QStringLiteral("C、备忘录：有录入、修改和删除功能，只做登记使用，不进行提醒。"),
        QStringLiteral("3、密码设置：设置用户个人系统登陆密码。"),
        QStringLiteral("4、系统帮助：查看系统使用帮助。"),
        QStringLiteral("5、退出系统：退出本系统。"),
        QStringLiteral("主窗口区：显示各功能窗体的位置。"),
        QStringLiteral("状态栏：分为四栏：当前系统使用用户显示、版本信息、系统使用的"),
        QStringLiteral("数据库服务器连接数量、多个窗体同时显示时，用于"),
        QStringLiteral("用户切换各个功能窗体。"),
        QString(),
        QStringLiteral("版本信息"),
        QStringLiteral("完善的进销存业务登记、业务统计、产品分析、员工分析等。"),
        QStringLiteral(" "),
    };
    // Empty QString entries become blank lines between sections. The final single-space entry
    // leaves a last line holding one space after the join.
    return lines;
}

THelpForm::THelpForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Mirevo业务管理系统帮助信息"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    RzPanel1 = new QFrame;
    // The panel draws no frame; the box's own sunken 1 px frame is the only border.
    RzPanel1->setFrameShape(QFrame::NoFrame);

    RzRichEdit1 = new QTextEdit;
    RzRichEdit1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    RzRichEdit1->setLineWidth(1);
    // The vertical bar is always shown and the horizontal one never, with lines wrapped at the
    // widget width, so the usable width stays the same however long the text is.
    RzRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RzRichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RzRichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    // Pasted text arrives as plain text, so the box never takes on formatting from the clipboard.
    RzRichEdit1->setAcceptRichText(false);
    RzRichEdit1->setFont(manualFont());
    // Joining puts one newline between entries, so N entries give N paragraphs. setPlainText reads
    // no markup in them.
    RzRichEdit1->setPlainText(helpLines().join(QLatin1Char('\n')));
    // Puts the cursor, and with it the view, at the manual's first line.
    RzRichEdit1->moveCursor(QTextCursor::Start);

    auto *inner = new QVBoxLayout(RzPanel1);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(RzRichEdit1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Zero margins at both levels let the box fill the dialog edge to edge.
    outer->addWidget(RzPanel1);

    // Neither layout has margins, so the panel and the box fill the whole fixed 608×351 area.
    setFixedSize(608, 351);
    // Centring subtracts the dialog's own centre, (303, 175) for 608×351, so it must follow
    // setFixedSize.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
