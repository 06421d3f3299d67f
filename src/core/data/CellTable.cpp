/*
 * Stores a grid column by column, each cell a type byte and a 64-bit value that is either the
 * typed value itself or, for a text, a packed position in the column's character blocks. Columns
 * sit behind shared pointers, and writes into a column go through writable(), which first copies a
 * column still shared with another CellTable. Replacing a text only counts its old characters as
 * dead; compactIfWorthIt rewrites the column into fresh blocks once the dead characters outweigh
 * both a threshold and the live ones. Sorting moves only values and types, and the characters stay
 * in their blocks.
 */
#include "data/CellTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>

namespace {

// A text cell's value packs where its characters are: the block (20 bits),
// the offset in the block (20 bits) and the length (24 bits). A text too long
// for the length field gets a block of its own, the length stored in front.
constexpr int kLengthBits = 24;
constexpr int kOffsetBits = 20;
// All 24 length bits set (16777215) is a marker, not a length: the text's real length then sits in
// front of its own block.
constexpr qint64 kLongText = (qint64(1) << kLengthBits) - 1;
// This matches the offset field, whose 20 bits reach offsets up to 1048575, so an open block holds
// at most 1048576 characters.
constexpr qsizetype kLargestBlock = qsizetype(1) << kOffsetBits; // characters
// The first open block is reserved at this capacity, and each later one doubles the previous one
// up to kLargestBlock.
constexpr qsizetype kFirstBlock = 2048;
// Old texts are dropped when they take more room than this and than the live ones.
constexpr qint64 kDeadCharsWorthCompacting = 1 << 20;

qint64 packText(qsizetype block, qsizetype offset, qsizetype length)
{
    // For example, block 3, offset 100 and length 5 pack as (3 << 44) | (100 << 24) | 5.
    return (qint64(block) << (kOffsetBits + kLengthBits)) | (qint64(offset) << kLengthBits) | qint64(length);
}

qsizetype blockOf(qint64 packed)
{
    // The shift is done unsigned so that a set top bit brings in no sign bits.
    return qsizetype(quint64(packed) >> (kOffsetBits + kLengthBits));
}

qsizetype offsetOf(qint64 packed)
{
    // The mask keeps the 20 offset bits and drops the block index above them.
    return qsizetype((packed >> kLengthBits) & ((qint64(1) << kOffsetBits) - 1));
}

qint64 utcMSecs(const QDateTime &value)
{
    // The wall-clock time as it stands, whatever zone it came in: no daylight
    // saving gap or fold changes what the grid shows.
    return QDateTime(value.date(), value.time(), Qt::UTC).toMSecsSinceEpoch();
}

QDateTime fromUtcMSecs(qint64 msecs)
{
    // This reverses utcMSecs; dateTime() then rebuilds the result without the UTC zone.
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// Cells of different types are ordered by these ranks. The ranks differ from the enum's
// declaration order, where Text is declared second but sorts last, so the enum values cannot be
// compared directly.
int rankOf(CellType type)
{
    switch (type) {
    case CellType::Empty:
        return 0;
    case CellType::Number:
        return 1;
    case CellType::Money:
        return 2;
    case CellType::DateTime:
        return 3;
    case CellType::Text:
        return 4;
    }
    return 5;
}

} // namespace

QString moneyCellText(Money value)
{
    return value.toDisplayText();
}

QString numberCellText(qint64 value)
{
    return QString::number(value);
}

QString dateTimeCellText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    // Exactly midnight shows the date alone, as yyyy-MM-dd.
    if (value.time() == QTime(0, 0))
        return value.toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Each entry of values is a number, money units, milliseconds or, for a Text cell, a packed block,
// offset and length; types says which. liveChars and deadChars count the characters of current and
// replaced texts, which decides when compaction runs.
struct CellTable::Column
{
    std::vector<qint64> values;
    std::vector<CellType> types;
    // Blocks of characters, each allocated once at its full capacity so that
    // filling never moves (and for a moment doubles) the texts already there.
    std::vector<std::vector<char16_t>> blocks;
    qsizetype openBlock = -1; // the block short texts go on filling
    qint64 liveChars = 0;
    qint64 deadChars = 0;

    explicit Column(int rows) : values(size_t(rows), 0), types(size_t(rows), CellType::Empty) {}

    QStringView textAt(int row) const
    {
        const qint64 packed = values[size_t(row)];
        const std::vector<char16_t> &block = blocks[size_t(blockOf(packed))];
        const qint64 length = packed & kLongText;
        // A packed length equal to kLongText means that the real length is a qsizetype at the
        // start of the block, with the characters after it. Otherwise the offset and length come
        // straight from the packed value.
        if (length == kLongText) {
            qsizetype longLength = 0;
            std::memcpy(&longLength, block.data(), sizeof longLength);
            return QStringView(block.data() + sizeof longLength / sizeof(char16_t), longLength);
        }
        return QStringView(block.data() + offsetOf(packed), qsizetype(length));
    }

    qint64 append(QStringView text)
    {
        const qsizetype length = text.size();
        const char16_t *chars = text.utf16();
        liveChars += length;
        // Texts over half the largest block (more than 524288 characters) get a block of their own
        // at offset 0. Only texts of 16777215 characters or more also need the length prefix.
        if (length > kLargestBlock / 2) {
            // A block of its own, the length in front when it does not fit the field.
            std::vector<char16_t> block;
            qsizetype prefix = 0;
            if (length >= kLongText)
                prefix = sizeof(qsizetype) / sizeof(char16_t);
            block.resize(size_t(prefix + length));
            if (prefix > 0)
                std::memcpy(block.data(), &length, sizeof length);
            std::copy(chars, chars + length, block.begin() + prefix);
            blocks.push_back(std::move(block));
            return packText(qsizetype(blocks.size() - 1), 0, prefix > 0 ? kLongText : length);
        }
        // A new open block is started when there is none yet or the current one lacks the spare
        // capacity. Its capacity doubles the previous block's: 2048, 4096 and so on up to 1048576.
        // The old block keeps its texts but is no longer filled.
        if (openBlock < 0 || blocks[size_t(openBlock)].capacity() - blocks[size_t(openBlock)].size() < size_t(length)) {
            const qsizetype previous = openBlock < 0 ? kFirstBlock / 2 : qsizetype(blocks[size_t(openBlock)].capacity());
            std::vector<char16_t> block;
            block.reserve(size_t(qMin(kLargestBlock, previous * 2)));
            blocks.push_back(std::move(block));
            openBlock = qsizetype(blocks.size() - 1);
        }
        std::vector<char16_t> &open = blocks[size_t(openBlock)];
        // The offset is the block's size before the copy, so texts lie back to back.
        const qsizetype offset = qsizetype(open.size());
        open.insert(open.end(), chars, chars + length);
        return packText(openBlock, offset, length);
    }

    // Forgets a text cell's characters (they stay in their block until compacted).
    void drop(int row)
    {
        // This must run while the row's type still says Text, because the old length is read
        // through its packed value.
        if (types[size_t(row)] != CellType::Text)
            return;
        const qsizetype length = textAt(row).size();
        liveChars -= length;
        deadChars += length;
    }

    void compactIfWorthIt()
    {
        // Compaction runs only when dead characters reach 1048576 and are at least as many as the
        // live ones. For example, 2 million dead characters against 3 million live ones waits.
        if (deadChars < kDeadCharsWorthCompacting || deadChars < liveChars)
            return;
        // The values and types move to the fresh column, and its Text entries are then rewritten
        // with new positions. The old column keeps the blocks and a copy of the old positions, so
        // that textAt can still read each text while it is appended again. Because fresh starts
        // with no blocks, its counters end up with live characters only.
        Column fresh(0);
        fresh.values = std::move(values);
        fresh.types = std::move(types);
        Column old(0);
        old.blocks = std::move(blocks);
        old.values = fresh.values; // the old positions, for reading
        for (size_t row = 0; row < fresh.types.size(); ++row) {
            if (fresh.types[row] == CellType::Text)
                fresh.values[row] = fresh.append(old.textAt(int(row)));
        }
        *this = std::move(fresh);
    }
};

const CellTable::Column *CellTable::column(int col) const
{
    // This returns null for a column index outside the table.
    return col >= 0 && col < colCount() ? m_columns[size_t(col)].get() : nullptr;
}

CellTable::Column &CellTable::writable(int col)
{
    std::shared_ptr<Column> &column = m_columns[size_t(col)];
    // A use count above one means that another CellTable copy still shares this column. The copy
    // made here takes the values, types and blocks, and the other side keeps the original.
    if (column.use_count() > 1) {
        column = std::make_shared<Column>(*column);
    } else {
        // A copy another thread has just let go of: its reads come before our writes.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *column;
}

void CellTable::setColCount(int cols)
{
    cols = qMax(0, cols);
    const int old = colCount();
    m_columns.resize(size_t(cols));
    // Only the added columns are created, each with the current row count. Removed columns are
    // released by the resize.
    for (int c = old; c < cols; ++c)
        m_columns[size_t(c)] = std::make_shared<Column>(m_rows);
}

void CellTable::setRowCount(int rows)
{
    rows = qMax(0, rows);
    if (rows == m_rows)
        return;
    for (std::shared_ptr<Column> &column : m_columns) {
        // Growing pads each column with empty cells; writable copies any column that is still
        // shared before the resize.
        if (rows > m_rows) {
            Column &grown = writable(int(&column - m_columns.data()));
            grown.values.resize(size_t(rows), 0);
            grown.types.resize(size_t(rows), CellType::Empty);
            continue;
        }
        // The rows that stay go to a new column, so that a grid cut down
        // (cleared for a refill, say) lets go of all the old texts at once.
        const Column &old = *column;
        auto kept = std::make_shared<Column>(rows);
        for (int row = 0; row < rows; ++row) {
            const CellType type = old.types[size_t(row)];
            kept->types[size_t(row)] = type;
            // Text cells are appended again into the new column's blocks, so only the kept texts
            // survive and their packed positions change. Other values are copied as they are.
            kept->values[size_t(row)] = type == CellType::Text ? kept->append(old.textAt(row)) : old.values[size_t(row)];
        }
        column = std::move(kept);
    }
    // This is set only after every column is done, because the loop compares against the old row
    // count.
    m_rows = rows;
}

void CellTable::clear()
{
    // New columns replace the shared ones instead of being written into, so a copy held elsewhere
    // keeps its cells.
    for (std::shared_ptr<Column> &column : m_columns)
        column = std::make_shared<Column>(m_rows);
}

CellType CellTable::type(int col, int row) const
{
    const Column *c = column(col);
    // Out-of-range rows or columns read as Empty, which makes the getters below return their empty
    // values.
    return c && row >= 0 && row < m_rows ? c->types[size_t(row)] : CellType::Empty;
}

QString CellTable::text(int col, int row) const
{
    switch (type(col, row)) {
    case CellType::Empty:
        return QString();
    case CellType::Text:
        return textView(col, row).toString();
    case CellType::Money:
        return moneyCellText(money(col, row));
    case CellType::Number:
        return numberCellText(number(col, row));
    case CellType::DateTime:
        return dateTimeCellText(dateTime(col, row));
    }
    return QString();
}

QStringView CellTable::textView(int col, int row) const
{
    if (type(col, row) != CellType::Text)
        return QStringView();
    return m_columns[size_t(col)]->textAt(row);
}

qint64 CellTable::value(int col, int row) const
{
    const CellType t = type(col, row);
    // A Text cell's value is a packed position and not a value, so it reads as zero, like an empty
    // cell.
    if (t == CellType::Empty || t == CellType::Text)
        return 0;
    return m_columns[size_t(col)]->values[size_t(row)];
}

Money CellTable::money(int col, int row) const
{
    return type(col, row) == CellType::Money ? Money::fromUnits(value(col, row)) : Money();
}

qint64 CellTable::number(int col, int row) const
{
    return type(col, row) == CellType::Number ? value(col, row) : 0;
}

QDateTime CellTable::dateTime(int col, int row) const
{
    if (type(col, row) != CellType::DateTime)
        return QDateTime();
    // The stored milliseconds are the wall-clock time taken as UTC, so rebuilding from the date
    // and time alone gives back that wall-clock time without the UTC zone.
    const QDateTime utc = fromUtcMSecs(value(col, row));
    return QDateTime(utc.date(), utc.time());
}

void CellTable::store(int col, int row, CellType type, qint64 value)
{
    Column &c = writable(col);
    // Dropping before the type is overwritten counts a replaced text as dead characters.
    c.drop(row);
    c.types[size_t(row)] = type;
    c.values[size_t(row)] = value;
}

void CellTable::setText(int col, int row, QStringView text)
{
    if (col < 0 || col >= colCount() || row < 0 || row >= m_rows)
        return;
    if (text.isEmpty()) {
        setEmpty(col, row);
        return;
    }
    const Column *current = column(col);
    // Writing the same text again is skipped, so a shared column is not copied and no dead copy of
    // the characters is left.
    if (current->types[size_t(row)] == CellType::Text && current->textAt(row) == text)
        return;
    Column &c = writable(col);
    c.drop(row);
    c.types[size_t(row)] = CellType::Text;
    c.values[size_t(row)] = c.append(text);
    // Compaction can move every text of the column, which ends any views taken earlier.
    c.compactIfWorthIt();
}

void CellTable::setMoney(int col, int row, Money value)
{
    if (col >= 0 && col < colCount() && row >= 0 && row < m_rows)
        store(col, row, CellType::Money, value.units());
}

void CellTable::setNumber(int col, int row, qint64 value)
{
    if (col >= 0 && col < colCount() && row >= 0 && row < m_rows)
        store(col, row, CellType::Number, value);
}

void CellTable::setDateTime(int col, int row, const QDateTime &value)
{
    if (col < 0 || col >= colCount() || row < 0 || row >= m_rows)
        return;
    if (!value.isValid())
        setEmpty(col, row);
    else
        store(col, row, CellType::DateTime, utcMSecs(value));
}

void CellTable::setEmpty(int col, int row)
{
    // Cells that are already empty are skipped, so emptying one does not copy a shared column.
    if (col >= 0 && col < colCount() && row >= 0 && row < m_rows && type(col, row) != CellType::Empty)
        store(col, row, CellType::Empty, 0);
}

int CellTable::compare(int col, int a, int b) const
{
    const CellType ta = type(col, a);
    const CellType tb = type(col, b);
    // Different types order by rank alone: an empty cell before a number gives -1, and a text
    // after a date-time gives 1.
    if (ta != tb)
        return rankOf(ta) < rankOf(tb) ? -1 : 1;
    switch (ta) {
    case CellType::Empty:
        return 0;
    case CellType::Text:
        return textView(col, a).compare(textView(col, b), Qt::CaseInsensitive);
    default: {
        const qint64 va = value(col, a);
        const qint64 vb = value(col, b);
        return va < vb ? -1 : (va > vb ? 1 : 0);
    }
    }
}

std::vector<int> CellTable::sortedRows(int col, Qt::SortOrder order, int first, int end) const
{
    // For example, with 10 rows, first -5 and end 1000 clamp to rows 0 to 9.
    first = qBound(0, first, m_rows);
    end = qBound(first, end, m_rows);
    std::vector<int> rows(size_t(end - first));
    std::iota(rows.begin(), rows.end(), first);
    const Column *c = column(col);
    // If the column does not exist, the rows come back in their current order.
    if (!c)
        return rows;
    // Typed cells are compared by their values straight from the column; the
    // comparison of two texts is the only one that reads characters.
    const bool ascending = order == Qt::AscendingOrder;
    std::stable_sort(rows.begin(), rows.end(), [c, ascending](int a, int b) {
        const CellType ta = c->types[size_t(a)];
        const CellType tb = c->types[size_t(b)];
        int result = 0;
        if (ta != tb)
            result = rankOf(ta) < rankOf(tb) ? -1 : 1;
        else if (ta == CellType::Text)
            result = c->textAt(a).compare(c->textAt(b), Qt::CaseInsensitive);
        else if (ta != CellType::Empty)
            result = c->values[size_t(a)] < c->values[size_t(b)] ? -1 : (c->values[size_t(a)] > c->values[size_t(b)] ? 1 : 0);
        // Descending order flips the test instead of the sign, and stable_sort keeps equal rows in
        // their order either way.
        return ascending ? result < 0 : result > 0;
    });
    return rows;
}

void CellTable::sortRows(int col, Qt::SortOrder order, int first, int end)
{
    // The clamped first matches the row where sortedRows began.
    permuteRows(sortedRows(col, order, first, end), qBound(0, first, m_rows));
}

void CellTable::permuteRows(const std::vector<int> &order, int first)
{
    if (order.empty())
        return;
    for (int c = 0; c < colCount(); ++c) {
        Column &column = writable(c);
        // Texts stay where they are in their blocks; only the cells that point at them move.
        std::vector<qint64> values(order.size());
        std::vector<CellType> types(order.size());
        // Rows are gathered into temporaries first, because copying in place would overwrite rows
        // that later entries still read. For example, order {1,0} at first 0 would copy row 1 into
        // row 0 and then read that new row 0 back.
        for (size_t i = 0; i < order.size(); ++i) {
            values[i] = column.values[size_t(order[i])];
            types[i] = column.types[size_t(order[i])];
        }
        std::copy(values.begin(), values.end(), column.values.begin() + first);
        std::copy(types.begin(), types.end(), column.types.begin() + first);
    }
}

qint64 CellTable::bytesUsed() const
{
    qint64 bytes = 0;
    for (const std::shared_ptr<Column> &column : m_columns) {
        // CellType is one byte, so the capacity of types is its size in bytes. Capacity rather
        // than size also counts room that is reserved but not yet filled.
        bytes += qint64(column->values.capacity() * sizeof(qint64) + column->types.capacity());
        for (const std::vector<char16_t> &block : column->blocks)
            bytes += qint64(block.capacity() * sizeof(char16_t));
    }
    return bytes;
}
