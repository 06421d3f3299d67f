/*
 * Builds the fixed-size about dialog. A framed picture sits on the left. On the right, two equal
 * framed panels hold the title, the version and a clickable link above, and the platform lines, an
 * icon and 确定 below. TUrlLabel turns a left-button release inside the label into clicked, which
 * opens the maker address in the desktop's default handler; 确定 accepts. The images come from the
 * embedded resource set registered on construction.
 */
#include "shell/TAboutForm.h"

#include <QDesktopServices>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

// The pictures live in the window library, which is linked statically: the
// resource data only registers itself when something refers to it.
static void loadPictures()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stays a file-level static
    // outside the anonymous namespace below.
    Q_INIT_RESOURCE(resources);
}

namespace {

// The product name is set in a brush script; a Kai face where one is
// installed, else a Song face, which still reads as print rather than UI.
QFont titleFont()
{
    QFont font;
    // Families are tried in the order given, so the first installed one wins; the Serif hint only
    // matters when none is present.
    font.setFamilies({QStringLiteral("KaiTi"), QStringLiteral("楷体"), QStringLiteral("STKaiti"),
                      QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL KaitiM GB"),
                      QStringLiteral("LXGW WenKai"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Source Han Serif SC"), QStringLiteral("SimSun"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setStyleHint(QFont::Serif);
    // A pixel size rather than a point size keeps the title the same height whatever the screen's
    // DPI setting.
    font.setPixelSize(19);
    return font;
}

QFrame *panel()
{
    auto *frame = new QFrame;
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return frame;
}

} // namespace

void TUrlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside the label, so pressing and dragging off it cancels the click,
    // as with a button; the base handler still runs either way.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

QString TAboutForm::makerAddress()
{
    // One source for the address, used as the link text, the tooltip and the target opened on
    // click.
    return QStringLiteral("https://mirevo.example.com");
}

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent)
{
    loadPictures();
    setWindowTitle(QStringLiteral("Mirevo业务管理系统"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    // Left: the picture.
    RzPanel1 = panel();
    // The frame is 18 px wider and 26 px taller than the 255×287 picture, which is centred in it
    // with no margins.
    RzPanel1->setFixedSize(273, 313);
    Image1 = new QLabel;
    Image1->setFixedSize(255, 287);
    Image1->setPixmap(QPixmap(QStringLiteral(":/about.png")));
    auto *left = new QVBoxLayout(RzPanel1);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(Image1, 0, Qt::AlignCenter);

    // Right, upper: name, version and the maker's site.
    RzPanel2 = panel();
    RzLabel1 = new QLabel(QStringLiteral("业务管理系统"));
    RzLabel1->setFont(titleFont());
    RzLabel1->setStyleSheet(QStringLiteral("color: #1f3f73;"));
    RzLabel2 = new QLabel(QStringLiteral("V1.0"));
    RzURLLabel1 = new TUrlLabel(makerAddress());
    // Plain text, so the address is shown literally and never read as markup; the link look comes
    // from the underline and the blue palette below.
    RzURLLabel1->setTextFormat(Qt::PlainText);
    RzURLLabel1->setCursor(Qt::PointingHandCursor);
    RzURLLabel1->setToolTip(makerAddress());
    QFont linkFont = RzURLLabel1->font();
    linkFont.setUnderline(true);
    RzURLLabel1->setFont(linkFont);
    QPalette linkColours = RzURLLabel1->palette();
    linkColours.setColor(QPalette::WindowText, Qt::blue);
    RzURLLabel1->setPalette(linkColours);
    // Maximum width policy keeps the label no wider than its text, so clicks to the right of the
    // address fall outside it.
    RzURLLabel1->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto *upper = new QVBoxLayout(RzPanel2);
    upper->setContentsMargins(22, 20, 12, 18);
    upper->setSpacing(0);
    upper->addWidget(RzLabel1);
    upper->addSpacing(14);
    upper->addWidget(RzLabel2);
    upper->addStretch();
    upper->addWidget(RzURLLabel1, 0, Qt::AlignLeft);

    // Right, lower: platforms, icon and the button.
    RzPanel3 = panel();
    RzLabel3 = new QLabel(QStringLiteral("Client    Windows 98/NT/2000/2003"));
    RzLabel4 = new QLabel(QStringLiteral("Server    Micsoft SQL Server 2000"));
    for (QLabel *label : {RzLabel3, RzLabel4})
        label->setTextFormat(Qt::PlainText);
    Image2 = new QLabel;
    Image2->setFixedSize(40, 40);
    Image2->setPixmap(QPixmap(QStringLiteral(":/about-icon.png")));
    Button1 = new QPushButton(QStringLiteral("确定"));
    Button1->setDefault(true);
    Button1->setFixedWidth(80);
    auto *foot = new QHBoxLayout;
    foot->addWidget(Image2, 0, Qt::AlignBottom);
    foot->addStretch();
    foot->addWidget(Button1, 0, Qt::AlignBottom);
    auto *lower = new QVBoxLayout(RzPanel3);
    lower->setContentsMargins(14, 16, 14, 14);
    lower->setSpacing(8);
    lower->addWidget(RzLabel3);
    lower->addWidget(RzLabel4);
    lower->addStretch();
    lower->addLayout(foot);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(3);
    // Equal stretch splits the right column's height evenly between the upper and lower panels.
    right->addWidget(RzPanel2, 1);
    right->addWidget(RzPanel3, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    layout->addWidget(RzPanel1);
    layout->addLayout(right, 1);

    connect(RzURLLabel1, &TUrlLabel::clicked, this, &TAboutForm::RzURLLabel1Click);
    connect(Button1, &QPushButton::clicked, this, &TAboutForm::Button1Click);

    // The height is the picture panel's 313 plus the 3 px margins above and below (319). The width
    // leaves 528−3−273−3−3 = 246 px for the right column.
    setFixedSize(528, 319);
    // Centring subtracts the dialog's own centre, (263, 159) for 528×319, so it must follow
    // setFixedSize.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TAboutForm::RzURLLabel1Click()
{
    // The result of openUrl is ignored; a failure to open leaves the dialog as it is.
    QDesktopServices::openUrl(QUrl(makerAddress()));
}

void TAboutForm::Button1Click()
{
    accept();
}
