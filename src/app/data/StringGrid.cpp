/*
 * Backs a read-only QTableView with a model that keeps the grid's own coordinates. Row 0 holds the
 * column titles and is shown as the horizontal header. Data rows start at 1 and map to model row r
 * - 1. With a fixed first column, grid column 0 becomes the vertical header and grid column c maps
 * to model column c - 1. Writes go to StringGridModel, which marks the part they touched as dirty
 * and posts one queued flush that emits dataChanged or headerDataChanged; StringGrid listens to
 * those two signals to refit column widths. Reshaping steps raise a flag that keeps currentChanged
 * from reporting a current cell the user did not pick.
 */
#include "data/StringGrid.h"

#include "data/TableExport.h"

#include <QFontMetrics>
#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <vector>

// The header row as texts, the data rows in a CellTable (grid row r is its
// row r - 1); the model shows the data rows as its rows and, with a fixed
// column, columns 1.. as its columns.
class StringGridModel : public QAbstractTableModel
{
public:
    // Starts as five empty columns and one empty data row, so a fresh grid has two grid rows.
    explicit StringGridModel(QObject *parent) : QAbstractTableModel(parent)
    {
        m_cells.setColCount(5);
        m_cells.setRowCount(1);
        m_header.resize(5);
    }

    // The header row is not a model row, so the grid has one row more than the table: 4 data rows
    // give gridRows() 5.
    int gridRows() const { return m_cells.rowCount() + 1; }
    int gridCols() const { return m_cells.colCount(); }
    bool fixed() const { return m_fixed; }
    // True while rows or columns are being added, removed or sorted.
    bool reshaping() const { return m_reshaping; }

    // No range check here: StringGrid's accessors reject coordinates outside the grid before
    // calling in.
    QString cell(int col, int row) const { return row == 0 ? m_header.at(col) : m_cells.text(col, row - 1); }
    CellType type(int col, int row) const
    {
        if (row == 0)
            return m_header.at(col).isEmpty() ? CellType::Empty : CellType::Text;
        return m_cells.type(col, row - 1);
    }
    const CellTable &cells() const { return m_cells; }
    const QStringList &header() const { return m_header; }

    void setCell(int col, int row, const QString &text)
    {
        // Writing the same text again to a title returns early and schedules nothing; a data cell
        // is marked changed on every write.
        if (row == 0) {
            if (m_header.at(col) == text)
                return;
            m_header[col] = text;
        } else {
            m_cells.setText(col, row - 1, text);
        }
        changed(col, row);
    }

    // A typed value; the header row takes its text.
    template<typename Shown, typename Write>
    void setTyped(int col, int row, Shown shown, Write write)
    {
        // Only the header row takes shown(), the value's text; a data row gets the typed value
        // from write(), given its table row, so it can sort and export by value.
        if (row == 0) {
            setCell(col, row, shown());
            return;
        }
        write(m_cells, row - 1);
        changed(col, row);
    }

    void setGridRows(int rows)
    {
        // Clamped so the header row always remains. Example: 5 grid rows (4 data rows) grown to 8
        // insert model rows 4 to 6; shrunk to 3 they remove model rows 2 to 3. The begin/end calls
        // bracket the resize so views and persistent indexes stay consistent.
        rows = qMax(1, rows);
        const int old = gridRows();
        if (rows == old)
            return;
        m_reshaping = true;
        if (rows > old) {
            beginInsertRows(QModelIndex(), old - 1, rows - 2);
            m_cells.setRowCount(rows - 1);
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), rows - 1, old - 2);
            m_cells.setRowCount(rows - 1);
            endRemoveRows();
        }
        m_reshaping = false;
    }

    void setGridCols(int cols)
    {
        cols = qMax(1, cols);
        if (cols == gridCols())
            return;
        // Model column counts, not grid counts, give the range: with a fixed column, going from 5
        // grid columns to 3 removes model columns 2 and 3.
        const int oldModelCols = modelCols(gridCols());
        const int newModelCols = modelCols(cols);
        m_reshaping = true;
        if (newModelCols > oldModelCols)
            beginInsertColumns(QModelIndex(), oldModelCols, newModelCols - 1);
        else if (newModelCols < oldModelCols)
            beginRemoveColumns(QModelIndex(), newModelCols, oldModelCols - 1);
        m_cells.setColCount(cols);
        // Resized with the cells so title lookups by grid column stay in range.
        m_header.resize(cols);
        if (newModelCols > oldModelCols)
            endInsertColumns();
        else if (newModelCols < oldModelCols)
            endRemoveColumns();
        m_reshaping = false;
        // The flush then emits headerDataChanged, and the view refits widths for the new columns.
        m_headerDirty = true;
        scheduleFlush();
    }

    // Header and data rows at once, the view told once.
    void replaceAll(const GridSnapshot &table)
    {
        // A reset swaps every row and column at once. The dirty flags set after it make the flush
        // emit dataChanged and headerDataChanged, the signals StringGrid connects to applyWidths;
        // the reset alone would not refit widths.
        m_reshaping = true;
        beginResetModel();
        m_cells = table.cells();
        m_cells.setColCount(qMax(1, table.colCount()));
        // At least one column and one data row are kept, even for an empty table.
        m_cells.setRowCount(qMax(1, m_cells.rowCount()));
        m_header = table.header();
        m_header.resize(m_cells.colCount());
        endResetModel();
        m_reshaping = false;
        m_headerDirty = true;
        // With a fixed column the row header shows grid column 0, so it must be repainted too.
        if (m_fixed)
            m_rowHeaderDirty = true;
        m_dataDirty = true;
        scheduleFlush();
    }

    void setFixed(bool fixed)
    {
        if (fixed == m_fixed)
            return;
        // Switching the fixed column shifts every model column by one, so the model is reset
        // rather than reshaped column by column.
        m_reshaping = true;
        beginResetModel();
        m_fixed = fixed;
        endResetModel();
        m_reshaping = false;
    }

    // The data rows but the last `keepLast` in order of a grid column; the
    // view's current cell and selection move with their rows.
    void sortGrid(int col, Qt::SortOrder order, int keepLast)
    {
        // Rows from end on are the summary rows and keep their place. Example: 10 data rows with
        // keepLast 1 give end 9, so table rows 0 to 8 (grid rows 1 to 9) are sorted and the total
        // stays last. Fewer than two rows to sort return with no change.
        const int end = m_cells.rowCount() - qMax(0, keepLast);
        if (col < 0 || col >= gridCols() || end < 2)
            return;
        const std::vector<int> sorted = m_cells.sortedRows(col, order, 0, end);
        m_reshaping = true;
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> newRowOf(sorted.size());
        // sorted[i] is the old row that lands at position i; newRowOf inverts that so each
        // persistent index can follow its row. Example: sorted {2,0,1} gives newRowOf {1,2,0}.
        for (size_t i = 0; i < sorted.size(); ++i)
            newRowOf[size_t(sorted[i])] = int(i);
        // The current cell and selection are persistent indexes: they are read before the
        // permutation and remapped between the layout signals, which keeps them on their rows.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &index : before)
            after.append(index.row() < end ? this->index(newRowOf[size_t(index.row())], index.column()) : index);
        m_cells.permuteRows(sorted, 0);
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        m_reshaping = false;
        if (m_fixed)
            m_rowHeaderDirty = true;
        scheduleFlush();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_cells.rowCount();
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : modelCols(gridCols());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        // With a fixed column, model column 0 is grid column 1.
        const int col = index.column() + (m_fixed ? 1 : 0);
        if (role == Qt::DisplayRole)
            return m_cells.text(col, index.row());
        if (role == Qt::TextAlignmentRole) {
            // Amounts and numbers line up on their last digit.
            const CellType type = m_cells.type(col, index.row());
            const bool figure = type == CellType::Money || type == CellType::Number;
            return int((figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        return QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Every header section is left-aligned. Horizontal sections show the titles of row 0;
        // vertical sections show grid column 0 only when it is fixed and are empty otherwise.
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return QVariant();
        if (orientation == Qt::Horizontal) {
            const int col = section + (m_fixed ? 1 : 0);
            return col < gridCols() ? m_header.at(col) : QString();
        }
        if (m_fixed && section < m_cells.rowCount())
            return m_cells.text(0, section);
        return QString();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Without ItemIsEditable, no cell can be edited through the view.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    // Example: 5 grid columns with a fixed column give 4 model columns.
    int modelCols(int cols) const { return qMax(0, cols - (m_fixed ? 1 : 0)); }

    void changed(int col, int row)
    {
        // Each write sets only the flag for the part it touched: a title, a row-header text from
        // the fixed column, or a data cell.
        if (row == 0)
            m_headerDirty = true;
        else if (m_fixed && col == 0)
            m_rowHeaderDirty = true;
        else
            m_dataDirty = true;
        scheduleFlush();
    }

    // The view hears of changed texts once, when the event loop next runs:
    // filling thousands of cells costs no signal per cell.
    void scheduleFlush()
    {
        // One flush is queued however many writes come before the event loop runs.
        if (m_flushPending)
            return;
        m_flushPending = true;
        QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
    }

    void flush()
    {
        // Cleared first so that writes made while flushing can queue another flush.
        m_flushPending = false;
        const int rows = rowCount();
        const int cols = columnCount();
        // One dataChanged spans the whole model rather than the cells written. An empty dimension
        // skips the signal, since index() would be invalid.
        if (m_dataDirty && rows > 0 && cols > 0)
            Q_EMIT dataChanged(index(0, 0), index(rows - 1, cols - 1), {Qt::DisplayRole});
        if (m_headerDirty && cols > 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols - 1);
        if (m_rowHeaderDirty && rows > 0)
            Q_EMIT headerDataChanged(Qt::Vertical, 0, rows - 1);
        // All flags are reset, even where an empty dimension skipped the signal.
        m_dataDirty = m_headerDirty = m_rowHeaderDirty = false;
    }

    QStringList m_header;
    CellTable m_cells;
    bool m_fixed = false;
    bool m_reshaping = false;
    bool m_flushPending = false;
    bool m_dataDirty = false;
    bool m_headerDirty = false;
    bool m_rowHeaderDirty = false;
};

namespace {

// Used for any column never given a width, and to pad m_widths when a later column is set first.
constexpr int kDefaultColWidth = 64;
// A column is widened to show its header and the texts of its first rows,
// up to this width; the widths the windows give assume a smaller font.
constexpr int kFitRows = 50;
constexpr int kFitMaxWidth = 320;

QString flattened(QString text)
{
    // A tab or line break inside a cell would split it on pasting.
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

} // namespace

StringGrid::StringGrid(QWidget *parent)
    : QTableView(parent), m_model(new StringGridModel(this)), m_menu(new QMenu(this))
{
    setModel(m_model);
    // Widths are refitted when a flush reports data or titles. Vertical header changes are
    // ignored: the row header width comes from colWidth(0), not from fitting.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { applyWidths(); });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        if (orientation == Qt::Horizontal)
            applyWidths();
    });
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    // Narrow columns show the start of their text, as the old grids did.
    setTextElideMode(Qt::ElideNone);

    QHeaderView *top = horizontalHeader();
    top->setMinimumSectionSize(0);
    top->setDefaultSectionSize(kDefaultColWidth);
    top->setSectionResizeMode(QHeaderView::Interactive);
    top->setHighlightSections(false);
    top->setSectionsClickable(false);
    top->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    QHeaderView *side = verticalHeader();
    side->setSectionResizeMode(QHeaderView::Fixed);
    side->setMinimumSectionSize(0);
    // Row height is the font's line height plus 8 pixels, and the fixed resize mode keeps every
    // row at it.
    side->setDefaultSectionSize(fontMetrics().height() + 8);
    side->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    side->setHighlightSections(false);
    side->setSectionsClickable(false);
    // The row header is shown only with a fixed column (setFixedColumn).
    side->hide();

    m_copyAction = new QAction(QStringLiteral("复制"), this);
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_copyAction->setShortcutVisibleInContextMenu(true);
    connect(m_copyAction, &QAction::triggered, this, [this] { copySelection(); });
    m_menu->addAction(m_copyAction);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("导出到 Excel (.xlsx)…"), this, [this] { exportTo(true); });
    m_menu->addAction(QStringLiteral("导出为 CSV…"), this, [this] { exportTo(false); });

    connect(top, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
        // setSortIndicator(-1, …) in setTable, setSortable and clearGrid also emits this signal;
        // the section check keeps those resets from sorting. The section is a model column and is
        // turned into a grid column first.
        if (m_sortable && section >= 0)
            sortByColumn(gridCol(section), order);
    });

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // Model row r is grid row r + 1, since row 0 is the header.
        Q_EMIT cellClicked(gridCol(index.column()), index.row() + 1);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        Q_EMIT cellDoubleClicked(gridCol(index.column()), index.row() + 1);
    });
    applyWidths();
}

StringGrid::~StringGrid() = default;

int StringGrid::colCount() const
{
    return m_model->gridCols();
}

void StringGrid::setColCount(int count)
{
    m_model->setGridCols(count);
    applyWidths();
}

int StringGrid::rowCount() const
{
    return m_model->gridRows();
}

void StringGrid::setRowCount(int count)
{
    m_model->setGridRows(count);
}

QString StringGrid::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return QString();
    return m_model->cell(col, row);
}

CellType StringGrid::cellType(int col, int row) const
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return CellType::Empty;
    return m_model->type(col, row);
}

void StringGrid::setTable(const GridSnapshot &table)
{
    selectionModel()->clear();
    m_model->replaceAll(table);
    // A new table is unsorted, so any shown sort indicator is cleared.
    if (isSortable())
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void StringGrid::setCell(int col, int row, const QString &text)
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return;
    m_model->setCell(col, row, text);
}

void StringGrid::setMoney(int col, int row, Money value)
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return;
    // The value is captured by reference; setTyped calls both lambdas before this function
    // returns.
    m_model->setTyped(col, row, [&] { return moneyCellText(value); }, [&](CellTable &cells, int r) { cells.setMoney(col, r, value); });
}

void StringGrid::setNumber(int col, int row, qint64 value)
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return;
    m_model->setTyped(col, row, [&] { return numberCellText(value); }, [&](CellTable &cells, int r) { cells.setNumber(col, r, value); });
}

void StringGrid::setDateTime(int col, int row, const QDateTime &value)
{
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return;
    m_model->setTyped(col, row, [&] { return dateTimeCellText(value); },
                      [&](CellTable &cells, int r) { cells.setDateTime(col, r, value); });
}

int StringGrid::colWidth(int col) const
{
    // Columns past the stored list read as the default without growing it.
    return col >= 0 && col < m_widths.size() ? m_widths.at(col) : kDefaultColWidth;
}

void StringGrid::setColWidth(int col, int width)
{
    if (col < 0)
        return;
    // Setting column 3 first pads columns 0 to 2 with 64. A negative width becomes 0, which
    // applyWidths leaves unfitted, so the column is hidden.
    while (m_widths.size() <= col)
        m_widths.append(kDefaultColWidth);
    m_widths[col] = qMax(0, width);
    applyWidths();
}

void StringGrid::setColWidths(std::initializer_list<int> widths)
{
    setColWidths(QList<int>(widths));
}

void StringGrid::setColWidths(const QList<int> &widths)
{
    // Only the first widths.size() columns change; widths stored for later columns stay.
    for (qsizetype c = 0; c < widths.size(); ++c) {
        while (m_widths.size() <= c)
            m_widths.append(kDefaultColWidth);
        m_widths[c] = qMax(0, widths.at(c));
    }
    applyWidths();
}

QList<int> StringGrid::colWidths() const
{
    QList<int> widths;
    // One width per current column, stored or default, so the list matches the columns that export
    // writes.
    for (int c = 0; c < colCount(); ++c)
        widths.append(colWidth(c));
    return widths;
}

void StringGrid::setFixedColumn(bool fixed)
{
    if (fixed == m_fixedColumn)
        return;
    m_fixedColumn = fixed;
    m_model->setFixed(fixed);
    // The row header shows grid column 0 only in this mode; the refit then runs over the shifted
    // model columns.
    verticalHeader()->setVisible(fixed);
    applyWidths();
}

void StringGrid::applyWidths()
{
    QHeaderView *top = horizontalHeader();
    const QFontMetrics headerMetrics = top->fontMetrics();
    const QFontMetrics cellMetrics = fontMetrics();
    // The header row plus at most kFitRows data rows are measured, 51 rows at most however large
    // the grid is.
    const int rows = qMin(m_model->gridRows(), kFitRows + 1);
    for (int m = 0; m < m_model->columnCount(); ++m) {
        const int col = gridCol(m);
        const int given = colWidth(col);
        int fit = 0;
        // A given width of 0 keeps fit at 0, so the column stays 0 wide.
        if (given > 0) {
            // Padding is 12 pixels for a title and 8 for a cell. Example: given 64 and a title 100
            // pixels wide, the section is 112; given 400 it stays 400, since the fit is capped at
            // 320 and the larger value wins.
            fit = headerMetrics.horizontalAdvance(m_model->cell(col, 0)) + 12;
            for (int row = 1; row < rows; ++row)
                fit = qMax(fit, cellMetrics.horizontalAdvance(m_model->cell(col, row)) + 8);
        }
        top->resizeSection(m, qMax(given, qMin(fit, kFitMaxWidth)));
    }
    if (m_fixedColumn)
        verticalHeader()->setFixedWidth(colWidth(0));
}

int StringGrid::row() const
{
    const QModelIndex current = currentIndex();
    // The header row is never a model row, so a valid result is always 1 or more.
    return current.isValid() ? current.row() + 1 : -1;
}

int StringGrid::col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? gridCol(current.column()) : -1;
}

void StringGrid::selectCell(int col, int row)
{
    // Row 0 maps to model row -1 and, with a fixed column, grid column 0 to model column -1; both
    // give an invalid index and are ignored.
    const QModelIndex index = m_model->index(row - 1, modelCol(col));
    if (!index.isValid())
        return;
    // Changing the current index reaches currentChanged, which emits cellSelected.
    setCurrentIndex(index);
    scrollTo(index);
}

void StringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Rows that vanish under the selection during a refill, and the cell the
    // view picks by itself on getting the focus, are no choice of the user's.
    if (current.isValid() && !m_model->reshaping() && !m_focusing)
        Q_EMIT cellSelected(gridCol(current.column()), current.row() + 1);
}

void StringGrid::focusInEvent(QFocusEvent *event)
{
    // The base class may make a cell current by itself on gaining focus. m_focusing, set around
    // the call, keeps currentChanged from reporting that cell, and the cell is dropped again if
    // none was current before and nothing is selected.
    const bool hadCurrent = currentIndex().isValid();
    m_focusing = true;
    QTableView::focusInEvent(event);
    m_focusing = false;
    // Nothing is selected until the user picks a cell.
    if (!hadCurrent && currentIndex().isValid() && !selectionModel()->hasSelection())
        selectionModel()->clearCurrentIndex();
}

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(event);
    // A press on the cell that is current already changes nothing in the
    // view, yet it is the user's pick all the same.
    const QModelIndex at = indexAt(event->position().toPoint());
    // Requires the left button and an unchanged current index; when the press moved the current
    // cell, currentChanged has already reported it.
    if (event->button() == Qt::LeftButton && at.isValid() && at == before && currentIndex() == at)
        Q_EMIT cellSelected(gridCol(at.column()), at.row() + 1);
}

QString StringGrid::selectedText() const
{
    // The nested QMap orders rows, and grid columns within each row, ascending, whatever order
    // selectedIndexes() returns.
    QMap<int, QMap<int, QString>> picked;
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    for (const QModelIndex &index : indexes) {
        const int col = gridCol(index.column());
        // Example: a cell holding "a\tb" is copied as "a b". Unselected columns add no field to
        // their row.
        picked[index.row() + 1][col] = flattened(cell(col, index.row() + 1));
    }
    QStringList lines;
    for (auto row = picked.cbegin(); row != picked.cend(); ++row)
        lines.append(QStringList(row->values()).join(u'\t'));
    return lines.join(u'\n');
}

void StringGrid::copySelection() const
{
    const QString text = selectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void StringGrid::addContextAction(QAction *action)
{
    m_menu->addAction(action);
}

void StringGrid::setSortable(bool sortable)
{
    m_sortable = sortable;
    QHeaderView *top = horizontalHeader();
    top->setSectionsClickable(sortable);
    top->setSortIndicatorShown(sortable);
    // Turning sorting on or off clears the indicator; the -1 section it signals is ignored by the
    // constructor's handler.
    top->setSortIndicator(-1, Qt::AscendingOrder);
}

void StringGrid::setSummaryRowCount(int rows)
{
    // Negative counts become 0; rows already sorted are not moved.
    m_summaryRows = qMax(0, rows);
}

void StringGrid::sortByColumn(int col, Qt::SortOrder order)
{
    // sortGrid ignores columns outside the grid and keeps the summary rows last.
    m_model->sortGrid(col, order, m_summaryRows);
    if (m_sortable) {
        // Blocking the header's signals keeps setSortIndicator from emitting sortIndicatorChanged
        // and sorting a second time. With a fixed column, grid column 0 maps to section -1, which
        // shows no indicator.
        const QSignalBlocker quiet(horizontalHeader());
        horizontalHeader()->setSortIndicator(modelCol(col), order);
    }
}

std::shared_ptr<const GridSnapshot> StringGrid::snapshot() const
{
    return std::make_shared<GridSnapshot>(m_model->header(), m_model->cells());
}

QList<QStringList> StringGrid::table() const
{
    QList<QStringList> rows;
    rows.reserve(rowCount());
    // Row 0 is the titles; every row has colCount() texts.
    for (int r = 0; r < rowCount(); ++r) {
        QStringList texts;
        texts.reserve(colCount());
        for (int c = 0; c < colCount(); ++c)
            texts.append(m_model->cell(c, r));
        rows.append(texts);
    }
    return rows;
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    // Handled here, so the whole selection is copied tab-separated and the event does not reach
    // the base class's key handling.
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void StringGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // Copy is disabled while nothing is selected; popup() returns at once and does not wait for
    // the menu to close.
    m_copyAction->setEnabled(selectionModel()->hasSelection());
    m_menu->popup(event->globalPos());
    event->accept();
}

void StringGrid::exportTo(bool xlsx)
{
    // No suggested name is passed, so the file name falls back to the default in
    // exportTableInteractively.
    exportTableInteractively(this, snapshot(), colWidths(), xlsx ? TableFormat::Xlsx : TableFormat::Csv);
}

void clearGrid(StringGrid *grid)
{
    grid->selectionModel()->clear();
    // Cutting the rows first leaves two rows to empty, however many there were.
    grid->setRowCount(2);
    // Row 0 is included, so the titles are emptied too; each write only sets flags, and one flush
    // follows.
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->colCount(); ++c)
            grid->setCell(c, r, QString());
    }
    // The new rows are in no order yet.
    if (grid->isSortable())
        grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}
