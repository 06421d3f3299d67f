/*
 * Serves the log grid from rows read in growing windows. setFilter empties the model and reads the
 * first window. Each later fetchMore asks Admin::readLogPage for the rows after the last one held,
 * passing that row's id and time as the point to resume from. Window sizes run 256, 512, 1024 and
 * so on, up to 65536. Repeated employee names and operation texts pass through m_texts, so equal
 * texts in different rows share one QString's data. A failed read marks the end, so scrolling
 * stops asking.
 */
#include "admin/LogTableModel.h"

#include "data/CellTable.h"
#include "shell/Guard.h"

#include <optional>

LogTableModel::LogTableModel(Database &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

QStringList LogTableModel::headers()
{
    return {QStringLiteral("编号"), QStringLiteral("操作人"), QStringLiteral("操作时间"), QStringLiteral("操作状态")};
}

void LogTableModel::setFilter(const Admin::LogFilter &filter)
{
    beginResetModel();
    m_filter = filter;
    m_rows.clear();
    m_texts.clear();
    // m_atEnd must be false before fetchMore below, or it would return without reading; the window
    // size also starts again at WindowRows.
    m_atEnd = false;
    m_windowRows = WindowRows;
    endResetModel();
    fetchMore();
}

int LogTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LogTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QString LogTableModel::shared(const QString &text)
{
    // An equal text seen before returns the stored copy, so the new row holds that string's data
    // instead of a copy of its own.
    const auto found = m_texts.constFind(text);
    if (found != m_texts.cend())
        return *found;
    m_texts.insert(text);
    return text;
}

QStringList LogTableModel::rowTexts(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row &r = m_rows[row];
    return {QString::number(r.id), r.employee, dateTimeCellText(r.at), r.operation};
}

QVariant LogTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows[index.row()];
    switch (index.column()) {
    case 0: return QString::number(r.id);
    case 1: return r.employee;
    case 2: return dateTimeCellText(r.at);
    case 3: return r.operation;
    default: return {};
    }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool LogTableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void LogTableModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    // With no rows held yet, the resume point stays empty and readLogPage gets a null pointer for
    // the first window.
    std::optional<Admin::LogRow> after;
    if (!m_rows.isEmpty())
        after = Admin::LogRow{m_rows.last().id, {}, m_rows.last().at, {}};
    QList<Admin::LogRow> page;
    const int limit = m_windowRows;
    if (!guarded([&] { page = Admin::readLogPage(m_db, m_filter, after ? &*after : nullptr, limit); })) {
        // Asking again on every scroll would only repeat the error box.
        m_atEnd = true;
        return;
    }
    // A page shorter than its limit ends the rows: asking for 512 and getting 100 sets m_atEnd.
    m_atEnd = page.size() < limit;
    m_windowRows = nextWindowRows(limit);
    if (page.isEmpty())
        return;
    // New rows go after those held; a second window of 512 after 256 rows fills positions 256 to
    // 767.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size()) - 1);
    for (const Admin::LogRow &row : page)
        m_rows.append({row.id, row.at, shared(row.employee), shared(row.operation)});
    endInsertRows();
}

qint64 LogTableModel::rowId(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0;
}
