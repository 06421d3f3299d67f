/*
 * Builds a bar of nine tool buttons with painted icons and a state label at its right end. Each
 * click is sent on as clicked(Button) with the button's enum value. follow() reads the table's
 * current row, count and state to enable the buttons and write the position text. The buttons take
 * no focus, so an open cell editor keeps focus while a button acts.
 */
#include "masterdata/CatalogueNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// Glyphs drawn here rather than shipped as files: they follow the palette
// and stay sharp at any scale.
QIcon glyph(CatalogueNavigator::Button which, const QColor &ink)
{
    using B = CatalogueNavigator::Button;
    // 32 by 32 device pixels at ratio 2 make a 16 by 16 logical icon. That matches the 0..16
    // coordinates below and the icon size set on each button.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Filled shapes use the ink brush with no pen. stroke() switches to a round-capped pen with no
    // brush for the line-drawn Post and Cancel glyphs, which use fixed colours instead of the
    // palette ink.
    auto triangle = [&](QPointF a, QPointF b, QPointF c) { p.drawPolygon(QPolygonF({a, b, c})); };
    auto stroke = [&](const QColor &colour) {
        QPen pen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    };
    // First and Last combine a bar with a triangle, Prior and Next use a triangle alone, Insert is
    // a cross, Delete is a bar, and Edit is a pencil outline.
    switch (which) {
    case B::First:
        p.drawRect(QRectF(3, 3, 2, 10));
        triangle({13, 3}, {13, 13}, {6, 8});
        break;
    case B::Prior:
        triangle({11, 3}, {11, 13}, {4, 8});
        break;
    case B::Next:
        triangle({5, 3}, {5, 13}, {12, 8});
        break;
    case B::Last:
        triangle({3, 3}, {3, 13}, {10, 8});
        p.drawRect(QRectF(11, 3, 2, 10));
        break;
    case B::Insert:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case B::Delete:
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case B::Edit: {
        QPainterPath pencil;
        pencil.moveTo(2.5, 13.5);
        pencil.lineTo(3.5, 10.0);
        pencil.lineTo(10.5, 3.0);
        pencil.lineTo(13.0, 5.5);
        pencil.lineTo(6.0, 12.5);
        pencil.closeSubpath();
        p.drawPath(pencil);
        break;
    }
    case B::Post: {
        stroke(QColor(0x2e, 0x8b, 0x57));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    }
    case B::Cancel:
        stroke(QColor(0xc0, 0x39, 0x2b));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace

CatalogueNavigator::CatalogueNavigator(QWidget *parent) : QWidget(parent)
{
    // Both arrays are indexed by the Button value, so their order must follow the enum.
    static const char *const tips[ButtonCount] = {"第一条", "上一条", "下一条", "最后一条", "新增",
                                                  "删除",   "编辑",   "保存",   "取消"};
    static const char *const names[ButtonCount] = {"FirstButton",  "PriorButton", "NextButton",
                                                   "LastButton",   "InsertButton", "DeleteButton",
                                                   "EditButton",   "PostButton",   "CancelButton"};
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(1);
    // The ink colour is taken from the palette once, when the buttons are built.
    const QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setIcon(glyph(Button(i), ink));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(QString::fromUtf8(tips[i]));
        b->setAutoRaise(true);
        // Clicking a button must not take the focus from the cell being typed in.
        b->setFocusPolicy(Qt::NoFocus);
        // i is captured by value, so each lambda reports its own button.
        connect(b, &QToolButton::clicked, this, [this, i] { Q_EMIT clicked(Button(i)); });
        m_buttons[i] = b;
        layout->addWidget(b);
        // The gaps after Last and Delete split the bar into three groups: moving between rows,
        // insert and delete, and edit, save and cancel.
        if (i == Last || i == Delete)
            layout->addSpacing(6);
    }
    // The stretch pushes the state label to the right end.
    layout->addStretch(1);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("StateLabel"));
    m_state->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_state);
}

void CatalogueNavigator::follow(const CatalogueTable &table, bool canInsert)
{
    using S = CatalogueTable::State;
    const int current = table.current();
    const int count = table.count();
    const bool editing = table.isEditing();
    // current is -1 when there is no row. With count 5 and current 4, Next and Last are off
    // because 4 < 4 fails; at current 0, First and Prior are off.
    m_buttons[First]->setEnabled(current > 0);
    m_buttons[Prior]->setEnabled(current > 0);
    m_buttons[Next]->setEnabled(current >= 0 && current < count - 1);
    m_buttons[Last]->setEnabled(current >= 0 && current < count - 1);
    // Whether a row may be inserted is decided only by the caller.
    m_buttons[Insert]->setEnabled(canInsert);
    m_buttons[Delete]->setEnabled(current >= 0);
    // Edit needs a row and the Browse state; Save and Cancel are enabled only while the table is
    // editing.
    m_buttons[Edit]->setEnabled(table.state() == S::Browse && current >= 0);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);

    QString text;
    // Current 2 of 5 gives "3 / 5", and in the Edit state "3 / 5  编辑中". With no rows the text
    // begins with the two spaces, and trimmed() removes them, leaving only the state word.
    if (count > 0)
        text = QStringLiteral("%1 / %2").arg(current + 1).arg(count);
    if (table.state() == S::Edit)
        text += QStringLiteral("  编辑中");
    else if (table.state() == S::Insert)
        text += QStringLiteral("  新增");
    m_state->setText(text.trimmed());
}
