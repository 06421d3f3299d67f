/*
 * Shows one name level of a CatalogueTable as a one-column Qt table model. It reads names from the
 * table it refers to and passes typed values to the onEdit callback. m_rows is the row count the
 * view knows, and only sync() changes it, so the view learns of added or dropped rows only there.
 * data() still checks the table's live count, so a read between a table change and sync() returns
 * nothing for rows that are gone. The grid view's two helpers either push an open cell editor's
 * text through setData or close the editor without it.
 */
#include "masterdata/CatalogueLevelModel.h"

CatalogueLevelModel::CatalogueLevelModel(const CatalogueTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
}

int CatalogueLevelModel::rowCount(const QModelIndex &parent) const
{
    // Answers with m_rows rather than the table's count, so the view's idea of the rows stays
    // fixed until sync() announces the change.
    return parent.isValid() ? 0 : m_rows;
}

int CatalogueLevelModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant CatalogueLevelModel::data(const QModelIndex &index, int role) const
{
    // Rows the table no longer has, because it shrank before sync(), give an empty value instead
    // of a read past its end.
    if (!index.isValid() || index.row() >= m_table.count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_table.value(index.row(), Catalogue::NameField).toString();
    case Qt::ToolTipRole: {
        // The whole name, for one the column cuts short.
        const QString name = m_table.value(index.row(), Catalogue::NameField).toString();
        // A name of 25 characters gets a tooltip; one of 20 gets none.
        return name.size() > 20 ? QVariant(name) : QVariant();
    }
    default:
        return {};
    }
}

QVariant CatalogueLevelModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_table.info().fields[Catalogue::NameField].caption;
    // Every row header but the current one is empty; when current is -1, no row gets a mark.
    if (section != m_table.current())
        return QString();
    switch (m_table.state()) {
    case CatalogueTable::State::Edit:
        return QStringLiteral("✎");
    case CatalogueTable::State::Insert:
        return QStringLiteral("＊");
    default:
        return QStringLiteral("▶");
    }
}

Qt::ItemFlags CatalogueLevelModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool CatalogueLevelModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Without an onEdit callback every edit is refused; otherwise the callback's answer is the
    // result.
    if (role != Qt::EditRole || !index.isValid() || !onEdit)
        return false;
    return onEdit(index.row(), value);
}

void CatalogueLevelModel::sync()
{
    const int rows = m_table.count();
    // Only the tail changes. With m_rows 5 and 3 table rows, rows 3..4 are removed; with 7 table
    // rows, rows 5..6 are inserted. m_rows is set between begin and end so the view sees the new
    // count.
    if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    } else if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    // Every row is reported changed, because values and the current-row mark can move anywhere. An
    // empty model skips this, since index(-1, 0) would make an invalid range.
    if (m_rows > 0) {
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, 0));
        Q_EMIT headerDataChanged(Qt::Vertical, 0, m_rows - 1);
    }
}

void CatalogueGridView::commitOpenEditor()
{
    // Acts only while a cell editor is open. commitData makes the delegate write the text through
    // setData, which reaches onEdit; the editor is closed after that.
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void CatalogueGridView::discardOpenEditor()
{
    if (state() != EditingState)
        return;
    // Closes the editor without commitData, so the typed text never reaches setData or onEdit.
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}
