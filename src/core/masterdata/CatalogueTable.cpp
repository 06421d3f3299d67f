/*
 * Holds one catalogue level in memory, with every row grouped by parent key, and shows only the
 * group under the current master key. open reads the table once, and setMasterKey switches the
 * group shown. For specifications, setMasterKey also fills in the pictures of each product the
 * first time it is shown. edit, insert and setValue put the current row into editing; post,
 * cancel, leave and remove end it, writing through the Catalogue functions. Each change is made to
 * the lists in memory as well, so that the rows shown agree with the database without reading the
 * table again.
 */
#include "masterdata/CatalogueTable.h"

using namespace Catalogue;

namespace {

const QList<Row> &noRows()
{
    // A shared empty list lets shown() return a reference without adding a group to m_byParent.
    static const QList<Row> empty;
    return empty;
}

} // namespace

CatalogueTable::CatalogueTable(Level level) : m_level(level) {}

void CatalogueTable::open(Database &db)
{
    QHash<qint64, QList<Row>> byParent;
    // rows() returns rows by parent and then by key, so appending keeps each group in key order.
    // Pictures are not read here.
    for (Row &row : Catalogue::rows(db, m_level))
        byParent[row.parentId].append(std::move(row));
    m_byParent = std::move(byParent);
    m_picturesRead.clear();
    m_master = 0;
    m_state = State::Browse;
    m_modified = false;
    // For levels other than sorts m_master is 0, so count() is 0 and current is -1 until a master
    // key arrives.
    m_current = count() > 0 ? 0 : -1;
}

void CatalogueTable::close()
{
    m_byParent.clear();
    m_picturesRead.clear();
    m_master = 0;
    m_current = -1;
    m_modified = false;
    m_state = State::Closed;
}

const QList<Row> &CatalogueTable::shown() const
{
    // Rows never given a parent carry 0 too; they belong under no master.
    if (m_level != Level::Sort && m_master == 0)
        return noRows();
    const auto it = m_byParent.constFind(m_master);
    return it == m_byParent.constEnd() ? noRows() : *it;
}

QList<Row> &CatalogueTable::shownRows()
{
    // operator[] creates an empty group for a master that has no children yet, so that insert has
    // a list to append to.
    Q_ASSERT(m_level == Level::Sort || m_master != 0);
    return m_byParent[m_master];
}

void CatalogueTable::setMasterKey(Database &db, qint64 masterKey)
{
    Q_ASSERT(!isEditing());
    if (m_level == Level::Sort || !isOpen() || masterKey == m_master)
        return;
    m_master = masterKey;
    // The new group starts at its first row, or at -1 when it has no rows.
    m_current = count() > 0 ? 0 : -1;
    if (m_level == Level::Spec && m_master != 0)
        readPictures(db);
}

void CatalogueTable::readPictures(Database &db)
{
    // Each product is read once per open, since open and close clear the set.
    if (m_picturesRead.contains(m_master))
        return;
    const QHash<qint64, QByteArray> pictures = Catalogue::pictures(db, m_master);
    for (Row &row : shownRows()) {
        const auto it = pictures.constFind(row.id);
        // A specification without a picture keeps the empty value that rows() gave it.
        if (it != pictures.constEnd())
            row.values[SpecPhoto] = *it;
    }
    m_picturesRead.insert(m_master);
}

qint64 CatalogueTable::currentKey() const
{
    // An unsaved new row still has id 0, so its key reads as 0.
    return m_current >= 0 ? shown().at(m_current).id : 0;
}

bool CatalogueTable::canInsert() const
{
    return isOpen() && (m_level == Level::Sort || m_master != 0);
}

void CatalogueTable::setCurrent(int index)
{
    Q_ASSERT(!isEditing());
    if (index >= 0 && index < count())
        m_current = index;
}

void CatalogueTable::edit()
{
    // Calling edit again while in Edit does not overwrite the saved copy that cancel restores.
    if (m_state != State::Browse || m_current < 0)
        return;
    m_original = shown().at(m_current);
    m_modified = false;
    m_state = State::Edit;
}

void CatalogueTable::insert()
{
    if (isEditing() || !canInsert())
        return;
    QList<Row> &rows = shownRows();
    // Remembered so that cancel can return to the row that was current before.
    m_currentBeforeInsert = m_current;
    rows.append(blankRow(m_level, m_master));
    m_current = rows.size() - 1;
    m_modified = false;
    m_state = State::Insert;
}

bool CatalogueTable::setValue(int field, const QVariant &value)
{
    // For example, field 5 of a specification (fields 0 to 4) is refused.
    if (!isOpen() || m_current < 0 || field < 0 || field >= info().fields.size())
        return false;
    QVariant stored = value;
    switch (info().fields[field].kind) {
    case FieldKind::Integer: {
        qint64 n = 0;
        // "1.5" is refused here, and the state and the stored value stay as they were.
        if (!parseIndicate(value, &n))
            return false;
        stored = QVariant(n);
        break;
    }
    case FieldKind::Picture:
        stored = QVariant(value.toByteArray());
        break;
    // Normalising every kind to one type makes the equality check below compare like with like.
    case FieldKind::Text:
    case FieldKind::LongText:
        stored = QVariant(value.toString());
        break;
    }
    // The same value again changes nothing: an untouched new row stays
    // untouched (and is dropped on leaving).
    if (shown().at(m_current).values.value(field) == stored)
        return true;
    // edit() has to run before the value is written, so that m_original keeps the values as they
    // were before the change.
    if (m_state == State::Browse)
        edit();
    shownRows()[m_current].values[field] = stored;
    m_modified = true;
    return true;
}

void CatalogueTable::post(Database &db)
{
    if (!isEditing())
        return;
    Row &row = shownRows()[m_current];
    if (m_state == State::Insert) {
        // If insert throws, the id is not assigned and the code below is skipped, so the row stays
        // in Insert.
        row.id = Catalogue::insert(db, m_level, row);
    } else if (m_modified) {
        // An Edit with no change sends no UPDATE. The returned version replaces the old one, so
        // the next update checks against it.
        row.version = Catalogue::update(db, m_level, row);
    }
    // Pictures of a new specification are known already.
    m_state = State::Browse;
    m_modified = false;
}

void CatalogueTable::cancel()
{
    if (m_state == State::Insert) {
        QList<Row> &rows = shownRows();
        rows.removeAt(m_current);
        // With 3 rows and row 2 current, the dropped new row sat at index 3, and row 2 becomes
        // current again. On an empty group the remembered -1 stays -1.
        m_current = m_currentBeforeInsert < rows.size() ? m_currentBeforeInsert : rows.size() - 1;
    } else if (m_state == State::Edit) {
        shownRows()[m_current] = m_original;
    }
    // A closed or browsing table keeps its state.
    if (isEditing())
        m_state = State::Browse;
    m_modified = false;
}

void CatalogueTable::leave(Database &db)
{
    // An untouched new row is dropped; any other row in editing, changed or not, goes through
    // post.
    if (m_state == State::Insert && !m_modified)
        cancel();
    else
        post(db);
}

void CatalogueTable::remove(Database &db)
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        return;
    // The database delete runs first: if it throws, the row stays shown and keeps its state. In
    // Edit, its unsaved values are discarded together with the row.
    Catalogue::remove(db, m_level, currentKey());
    if (m_state == State::Edit)
        m_state = State::Browse;
    m_modified = false;
    QList<Row> &rows = shownRows();
    rows.removeAt(m_current);
    // Removing index 2 of 3 makes row 1 current; removing the only row leaves -1.
    if (m_current >= rows.size())
        m_current = rows.size() - 1;
}
