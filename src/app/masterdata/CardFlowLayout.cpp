/*
 * Lays out items left to right in rows and starts a new row when the next item's size hint would
 * cross the right edge, with m_gap pixels between items and between rows. The layout owns its
 * items and deletes them when destroyed. arrange() both places items and returns the height they
 * take, so the same pass can measure without moving anything when place is false.
 */
#include "masterdata/CardFlowLayout.h"

#include <QWidget>

CardFlowLayout::CardFlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_gap(spacing) {}

CardFlowLayout::~CardFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void CardFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *CardFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

void CardFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize CardFlowLayout::minimumSize() const
{
    QSize size;
    // The minimum is the largest single item, since any item may end up alone on a row.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int CardFlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        // Hidden widgets take no space.
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize hint = item->sizeHint();
        // An item first on its row never wraps, so one wider than the area sits alone instead of
        // leaving an empty row. Example: with an area from x 0 to 299, an item at x 200 and 120
        // wide would end at 320, past 300, so it moves to the next row.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        lineHeight = qMax(lineHeight, hint.height());
    }
    const QMargins m = contentsMargins();
    // Height measured from the top of rect: the last row's bottom plus the bottom margin, the top
    // margin being already in y.
    return y + lineHeight - rect.y() + m.bottom();
}
