/*
 * Builds a fixed-width card for one specification row: two line edits, a picture with load and
 * clear buttons, a remark box that grows with its text, and a spin box. The card never writes the
 * row itself. User changes go out as edited(row, field, value), and the picture buttons send
 * loadPictureClicked or clearPictureClicked. showRow() pushes values in with m_showing set, so the
 * remark and spin-box changes it causes are not sent back as edits. Focus entering any field, or a
 * click on the card, emits activated(row), and paintEvent draws the border for the current and
 * editing states.
 */
#include "masterdata/SpecCard.h"

#include "data/ColumnEntry.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int CardWidth = 340;
constexpr QSize PictureSize(120, 90);

// The caption text comes from the Spec level's field information, indexed by field.
QLabel *caption(int field, QWidget *parent)
{
    const auto &fields = Catalogue::info(Catalogue::Level::Spec).fields;
    auto *label = new QLabel(fields[field].caption, parent);
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

} // namespace

SpecCard::SpecCard(int row, QWidget *parent) : QFrame(parent), m_row(row)
{
    setObjectName(QStringLiteral("SpecCard"));
    // The width is fixed; only the height follows the content, including the remark box as it
    // grows.
    setFixedWidth(CardWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFocusPolicy(Qt::ClickFocus);

    SpecEdit = new QLineEdit(this);
    SpecEdit->setObjectName(QStringLiteral("SpecEdit"));
    MakerEdit = new QLineEdit(this);
    MakerEdit->setObjectName(QStringLiteral("MakerEdit"));
    limitToColumn(SpecEdit, "ProductSpec", "PSC_SPEC");
    limitToColumn(MakerEdit, "ProductSpec", "PSC_MADE");

    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setFixedSize(PictureSize);
    Picture->setAlignment(Qt::AlignCenter);
    Picture->setFrameShape(QFrame::StyledPanel);
    Picture->setForegroundRole(QPalette::PlaceholderText);
    LoadPictureButton = new QPushButton(QStringLiteral("载入…"), this);
    LoadPictureButton->setObjectName(QStringLiteral("LoadPictureButton"));
    LoadPictureButton->setToolTip(QStringLiteral("载入或更换图片"));
    ClearPictureButton = new QPushButton(QStringLiteral("清除"), this);
    ClearPictureButton->setObjectName(QStringLiteral("ClearPictureButton"));
    auto *pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(LoadPictureButton);
    pictureButtons->addWidget(ClearPictureButton);
    pictureButtons->addStretch(1);
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addWidget(Picture);
    pictureRow->addLayout(pictureButtons);
    pictureRow->addStretch(1);

    RemarkEdit = new QPlainTextEdit(this);
    RemarkEdit->setObjectName(QStringLiteral("RemarkEdit"));
    RemarkEdit->setTabChangesFocus(true);
    RemarkEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RemarkEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    IndicateEdit = new QSpinBox(this);
    IndicateEdit->setObjectName(QStringLiteral("IndicateEdit"));
    // Any value from 0 up to the largest int is allowed; showRow narrows the stored 64-bit value
    // to int.
    IndicateEdit->setRange(0, std::numeric_limits<int>::max());
    IndicateEdit->setAccelerated(true);
    IndicateEdit->setMinimumWidth(110);

    auto *form = new QFormLayout(this);
    form->setContentsMargins(10, 10, 10, 10);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addRow(caption(Catalogue::SpecName, this), SpecEdit);
    form->addRow(caption(Catalogue::SpecMaker, this), MakerEdit);
    form->addRow(caption(Catalogue::SpecPhoto, this), pictureRow);
    form->addRow(caption(Catalogue::SpecRemark, this), RemarkEdit);
    auto *indicateRow = new QHBoxLayout;
    indicateRow->addWidget(IndicateEdit);
    indicateRow->addStretch(1);
    form->addRow(caption(Catalogue::SpecIndicate, this), indicateRow);

    // Each input is filtered so that focus entering it makes the card's row current. The picture
    // label is not filtered.
    for (QWidget *w : std::initializer_list<QWidget *>{SpecEdit, MakerEdit, LoadPictureButton,
                                                       ClearPictureButton, RemarkEdit, IndicateEdit})
        w->installEventFilter(this);

    // textEdited fires only when the user types, not on setText, so the line edits need no
    // m_showing check. textChanged and valueChanged below also fire on changes made by showRow,
    // hence their guard.
    connect(SpecEdit, &QLineEdit::textEdited, this,
            [this](const QString &text) { Q_EMIT edited(m_row, Catalogue::SpecName, text); });
    connect(MakerEdit, &QLineEdit::textEdited, this,
            [this](const QString &text) { Q_EMIT edited(m_row, Catalogue::SpecMaker, text); });
    connect(RemarkEdit, &QPlainTextEdit::textChanged, this, [this] {
        // The height is refitted on every change, including those made by showRow.
        fitRemark();
        if (!m_showing)
            Q_EMIT edited(m_row, Catalogue::SpecRemark, RemarkEdit->toPlainText());
    });
    connect(IndicateEdit, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_showing)
            Q_EMIT edited(m_row, Catalogue::SpecIndicate, qint64(value));
    });
    connect(LoadPictureButton, &QPushButton::clicked, this, [this] { Q_EMIT loadPictureClicked(m_row); });
    connect(ClearPictureButton, &QPushButton::clicked, this, [this] { Q_EMIT clearPictureClicked(m_row); });

    // The card starts with the "no picture" text. Because m_picture starts empty, a row without a
    // picture later skips showPicture.
    showPicture(QByteArray());
    fitRemark();
}

void SpecCard::showRow(const Catalogue::Row &row, bool current, CatalogueTable::State state)
{
    // m_showing stays true for the writes below, so their change signals are not reported as
    // edits.
    m_showing = true;
    // A field is written only when its text differs. A value echoed back from the field being
    // typed in then leaves the cursor where it is.
    auto setText = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    setText(SpecEdit, row.values.value(Catalogue::SpecName).toString());
    setText(MakerEdit, row.values.value(Catalogue::SpecMaker).toString());
    const QString remark = row.values.value(Catalogue::SpecRemark).toString();
    if (RemarkEdit->toPlainText() != remark)
        RemarkEdit->setPlainText(remark);
    const int indicate = int(row.values.value(Catalogue::SpecIndicate).toLongLong());
    if (IndicateEdit->value() != indicate)
        IndicateEdit->setValue(indicate);
    const QByteArray picture = row.values.value(Catalogue::SpecPhoto).toByteArray();
    // Decoding and scaling happen only when the bytes differ from those already shown.
    if (picture != m_picture)
        showPicture(picture);
    // Clear is enabled for any stored bytes, even bytes that could not be shown as a picture.
    ClearPictureButton->setEnabled(!picture.isEmpty());
    m_showing = false;

    // Only the current card can be in the editing look, and only in the Edit or Insert state. A
    // repaint is requested only when either flag changes.
    const bool editing = current && state != CatalogueTable::State::Browse;
    if (current != m_current || editing != m_editing) {
        m_current = current;
        m_editing = editing;
        update();
    }
}

void SpecCard::showPicture(const QByteArray &bytes)
{
    m_picture = bytes;
    QPixmap pixmap;
    // Empty bytes are never decoded. Bytes that fail to decode still stay in m_picture, but the
    // "cannot show" text appears instead.
    m_pictureShown = !bytes.isEmpty() && pixmap.loadFromData(bytes);
    if (m_pictureShown) {
        const qreal ratio = devicePixelRatioF();
        // The picture is scaled in device pixels. At ratio 2 the target is 240×180 less 4, so
        // 236×176, which shows as 118×88 logical pixels inside the frame. The aspect ratio is
        // kept.
        QPixmap scaled = pixmap.scaled(PictureSize * ratio - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        Picture->setPixmap(scaled);
        // The tooltip gives the size of the unscaled picture.
        Picture->setToolTip(QStringLiteral("%1 × %2").arg(pixmap.width()).arg(pixmap.height()));
    } else {
        Picture->setPixmap(QPixmap());
        Picture->setText(bytes.isEmpty() ? QStringLiteral("无图片") : QStringLiteral("无法显示"));
        Picture->setToolTip(QString());
    }
}

void SpecCard::fitRemark()
{
    // The description grows with its text, from two lines up to six.
    const QFontMetrics fm(RemarkEdit->font());
    // A viewport 300 wide gives 292 for the text; the result is never less than 40.
    const int width = qMax(40, RemarkEdit->viewport()->width() - 8);
    // The tall 100000 rectangle keeps the measured text from being cut off. TextWrapAnywhere also
    // breaks words longer than a line.
    const int textHeight = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                           RemarkEdit->toPlainText())
                               .height();
    // This divides and rounds up. With a line spacing of 17, a text 85 high needs (85+16)/17 = 5
    // lines; empty text rounds up to 2, and 200 high gives 12, capped at 6, with the scroll bar
    // taking the rest. qMax(1, ...) keeps the division from being by zero.
    const int lines = qBound(2, (textHeight + fm.lineSpacing() - 1) / qMax(1, fm.lineSpacing()), 6);
    // The frame and the document margin count on both sides; the extra 2 pixels below are spare
    // room.
    const int frame = RemarkEdit->frameWidth() * 2 + int(RemarkEdit->document()->documentMargin() * 2);
    RemarkEdit->setFixedHeight(lines * fm.lineSpacing() + frame + 2);
}

bool SpecCard::eventFilter(QObject *watched, QEvent *event)
{
    // Entering any field of the card makes its row the current one.
    if (event->type() == QEvent::FocusIn)
        Q_EMIT activated(m_row);
    // The event is passed on, so the field still gets its focus.
    return QFrame::eventFilter(watched, event);
}

void SpecCard::mousePressEvent(QMouseEvent *event)
{
    // A click on the card outside its fields also makes the row current.
    Q_EMIT activated(m_row);
    QFrame::mousePressEvent(event);
}

void SpecCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The current card gets a 2-pixel border. The box is inset by half the pen so the whole stroke
    // stays inside the widget.
    const qreal pen = m_current ? 2.0 : 1.0;
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    QColor border = palette().color(QPalette::Mid);
    // The current card uses a fixed colour while editing and the palette highlight while browsing;
    // other cards use the Mid colour.
    if (m_current)
        border = m_editing ? QColor(0xe0, 0x8a, 0x1e) : palette().color(QPalette::Highlight);
    p.setPen(QPen(border, pen));
    p.setBrush(palette().color(QPalette::Base));
    p.drawRoundedRect(box, 5, 5);
}
