/*
 * Stacks an icon view and a details tree over one QStandardItemModel. The tree uses the icon
 * view's selection model, so a selection made in either view shows in both. selectedIndex() and
 * selectItem() can therefore use the icon view's selection whichever page is shown. Column 0 holds
 * the icon and caption, the other columns hold plain text, and clicks in either view are sent on
 * as signals without arguments.
 */
#include "masterdata/PeopleListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

QIcon personIcon(bool male)
{
    // The icon holds a large file and a small file. QIcon picks the nearer size, so the 32-pixel
    // icon view and the 16-pixel tree each get a fitting picture.
    QIcon icon(male ? QStringLiteral(":/people/male.png") : QStringLiteral(":/people/female.png"));
    icon.addFile(male ? QStringLiteral(":/people/male-small.png") : QStringLiteral(":/people/female-small.png"));
    return icon;
}

} // namespace

PeopleListView::PeopleListView(QWidget *parent)
    : QStackedWidget(parent), m_model(new QStandardItemModel(this)), m_maleIcon(personIcon(true)),
      m_femaleIcon(personIcon(false)), m_icons(new QListView), m_details(new QTreeView)
{
    m_icons->setModel(m_model);
    m_icons->setViewMode(QListView::IconMode);
    m_icons->setIconSize(QSize(32, 32));
    m_icons->setGridSize(QSize(96, 72));
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setMovement(QListView::Static);
    m_icons->setWordWrap(true);
    m_details->setModel(m_model);
    // This must come after setModel, because setModel gives the tree a new selection model of its
    // own.
    m_details->setSelectionModel(m_icons->selectionModel());
    m_details->setRootIsDecorated(false);
    m_details->setIconSize(QSize(16, 16));
    m_details->setAlternatingRowColors(true);
    // Both views are read-only and select whole rows.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_icons), static_cast<QAbstractItemView *>(m_details)}) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        connect(view, &QAbstractItemView::clicked, this, &PeopleListView::clicked);
        connect(view, &QAbstractItemView::doubleClicked, this, &PeopleListView::doubleClicked);
    }
    addWidget(m_icons);
    addWidget(m_details);
}

void PeopleListView::setStyle(Style style)
{
    // Only the visible page changes; the shared selection carries over.
    setCurrentWidget(style == Style::LargeIcons ? static_cast<QWidget *>(m_icons) : m_details);
}

PeopleListView::Style PeopleListView::style() const
{
    return currentWidget() == m_icons ? Style::LargeIcons : Style::Details;
}

void PeopleListView::setColumns(const QStringList &captions, const QList<int> &widths)
{
    // clear() drops the headers as well as the items, so the captions are set again afterwards. A
    // given width of 30 against a header hint of 52 becomes 52.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(captions);
    // A given width too narrow for its caption ("姓    别" in 30 pixels)
    // widens to show the caption whole.
    const QHeaderView *header = m_details->header();
    for (int i = 0; i < widths.size(); ++i)
        m_details->setColumnWidth(i, qMax(widths[i], header->sectionSizeHint(i)));
}

void PeopleListView::clearItems()
{
    // Unlike clear(), this keeps the columns and their captions.
    m_model->removeRows(0, m_model->rowCount());
}

void PeopleListView::addItem(const QString &caption, const QStringList &subItems, bool male)
{
    QList<QStandardItem *> row;
    // Every item takes one of the two stored icons rather than loading its own.
    row << new QStandardItem(male ? m_maleIcon : m_femaleIcon, caption);
    for (const QString &text : subItems)
        row << new QStandardItem(text);
    m_model->appendRow(row);
}

int PeopleListView::count() const
{
    return m_model->rowCount();
}

QString PeopleListView::caption(int index) const
{
    // item() gives null for a row that does not exist, and then the caption is empty.
    const QStandardItem *item = m_model->item(index, 0);
    return item ? item->text() : QString();
}

QString PeopleListView::selectedCaption() const
{
    const int index = selectedIndex();
    return index < 0 ? QString() : caption(index);
}

int PeopleListView::selectedIndex() const
{
    // The first selected row is taken, whichever view made the selection.
    const QModelIndexList rows = m_icons->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void PeopleListView::selectItem(int index)
{
    // The whole row is selected, and any earlier selection is dropped.
    m_icons->selectionModel()->select(m_model->index(index, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
