/*
 * Links the four CatalogueTable levels master to detail, so that each level below shows the rows
 * under the current row of the level above. Every public action first calls leaveOthers, which
 * saves or drops the row in editing on the other levels, lowest level first. After the action
 * changes a current row, linkBelow hands each level's current key down to the next level, one
 * level at a time. A DbError thrown by a save ends the action at that point, and the steps after
 * it are not done.
 */
#include "masterdata/CatalogueSet.h"

using Catalogue::Level;
using Catalogue::LevelCount;

CatalogueTable &CatalogueSet::table(Level level)
{
    // Spec breaks out of the switch so that every path, including a value outside the four levels,
    // ends at the return below.
    switch (level) {
    case Level::Sort:
        return ProSort;
    case Level::Series:
        return ProSer;
    case Level::Product:
        return Product;
    case Level::Spec:
        break;
    }
    return ProSpc;
}

const CatalogueTable &CatalogueSet::table(Level level) const
{
    // Reuses the non-const lookup, which only picks a member and changes nothing.
    return const_cast<CatalogueSet *>(this)->table(level);
}

void CatalogueSet::open(Database &db)
{
    // Closing first lets open also reopen a set that is already open, starting from a clean state.
    close();
    try {
        for (int i = 0; i < LevelCount; ++i)
            table(Catalogue::levelAt(i)).open(db);
        // After opening, the levels below sorts have master key 0 and show nothing; linking from
        // Sort gives them the first series, the first product and its specifications.
        linkBelow(db, Level::Sort);
    } catch (...) {
        close();
        throw;
    }
}

void CatalogueSet::close()
{
    for (int i = 0; i < LevelCount; ++i)
        table(Catalogue::levelAt(i)).close();
}

void CatalogueSet::linkBelow(Database &db, Level level)
{
    // Level Series (index 1) runs i = 2 then 3: Product takes the current series key, then Spec
    // takes the product key that has just become current. A master without rows hands 0 down, so
    // every level below it shows nothing.
    for (int i = Catalogue::index(level) + 1; i < LevelCount; ++i)
        table(Catalogue::levelAt(i)).setMasterKey(db, table(Catalogue::levelAt(i - 1)).currentKey());
}

void CatalogueSet::leaveOthers(Database &db, Level level)
{
    // Details first: a detail in editing sits under the master's current row.
    for (int i = LevelCount - 1; i >= 0; --i) {
        const Level other = Catalogue::levelAt(i);
        CatalogueTable &t = table(other);
        // The acting level's own row in editing is left to the caller, which may want to keep it
        // in editing.
        if (other == level || !t.isEditing())
            continue;
        // A saved new row has its key now; a dropped one hands the current
        // row back: either way the levels below follow.
        t.leave(db);
        // Going from the lowest level up means the levels below are already out of editing when
        // this one relinks them, as setMasterKey requires.
        linkBelow(db, other);
    }
}

void CatalogueSet::moveTo(Database &db, Level level, int row)
{
    CatalogueTable &t = table(level);
    leaveOthers(db, level);
    // Moving to the row that is already current keeps that row in editing.
    if (row == t.current())
        return;
    // setCurrent requires that no row is in editing. Dropping a new row can also change the
    // current index, so the levels below are relinked here.
    if (t.isEditing()) {
        t.leave(db);
        linkBelow(db, level);
    }
    // prior on row 0 asks for row -1: the row in editing is still left, but nothing moves.
    if (row < 0 || row >= t.count())
        return;
    t.setCurrent(row);
    linkBelow(db, level);
}

void CatalogueSet::first(Database &db, Level level)
{
    moveTo(db, level, 0);
}

void CatalogueSet::prior(Database &db, Level level)
{
    moveTo(db, level, table(level).current() - 1);
}

void CatalogueSet::next(Database &db, Level level)
{
    moveTo(db, level, table(level).current() + 1);
}

void CatalogueSet::last(Database &db, Level level)
{
    // On an empty level count() - 1 is -1, which equals current(), so only the other levels are
    // left.
    moveTo(db, level, table(level).count() - 1);
}

void CatalogueSet::insert(Database &db, Level level)
{
    CatalogueTable &t = table(level);
    // A new master row nobody typed into is dropped on leaving, and the
    // new row would land under whichever row became current instead.
    if (level != Level::Sort) {
        const CatalogueTable &master = table(Catalogue::levelAt(Catalogue::index(level) - 1));
        if (master.state() == CatalogueTable::State::Insert && !master.isModified())
            return;
    }
    leaveOthers(db, level);
    if (t.isEditing()) {
        t.leave(db);
        linkBelow(db, level);
    }
    // False when the master key is 0, meaning there is no master row or it is not stored yet.
    if (!t.canInsert())
        return;
    t.insert();
    // The new row has key 0, so the levels below show nothing until it is saved.
    linkBelow(db, level);
}

bool CatalogueSet::canInsert(Level level) const
{
    const CatalogueTable &t = table(level);
    if (t.canInsert())
        return true;
    if (level == Level::Sort || !t.isOpen())
        return false;
    const CatalogueTable &master = table(Catalogue::levelAt(Catalogue::index(level) - 1));
    // leaveOthers saves such a master row during insert, giving it a key before the new row takes
    // it as its parent.
    return master.state() == CatalogueTable::State::Insert && master.isModified();
}

void CatalogueSet::edit(Database &db, Level level)
{
    leaveOthers(db, level);
    table(level).edit();
}

bool CatalogueSet::setValue(Database &db, Level level, int field, const QVariant &value)
{
    leaveOthers(db, level);
    return table(level).setValue(field, value);
}

void CatalogueSet::post(Database &db, Level level)
{
    leaveOthers(db, level);
    table(level).post(db);
    linkBelow(db, level);
}

void CatalogueSet::cancel(Database &db, Level level)
{
    // cancel does not leave the other levels. Dropping a new row changes the current row, so the
    // levels below follow it.
    table(level).cancel();
    linkBelow(db, level);
}

bool CatalogueSet::deletionNeedsQuestion(Database &db, Level level)
{
    const CatalogueTable &t = table(level);
    // A new row has key 0: nothing can name it as a parent yet.
    if (t.state() == CatalogueTable::State::Insert)
        return false;
    return Catalogue::deletionNeedsQuestion(db, level, t.currentKey());
}

void CatalogueSet::remove(Database &db, Level level)
{
    leaveOthers(db, level);
    // On a new row, CatalogueTable::remove only drops it and writes nothing.
    table(level).remove(db);
    linkBelow(db, level);
}

void CatalogueSet::leaveAll(Database &db)
{
    // Goes from the lowest level up, as leaveOthers does. A DbError on one level leaves the levels
    // above it still in editing.
    for (int i = LevelCount - 1; i >= 0; --i) {
        const Level level = Catalogue::levelAt(i);
        CatalogueTable &t = table(level);
        if (!t.isEditing())
            continue;
        t.leave(db);
        linkBelow(db, level);
    }
}

std::optional<Level> CatalogueSet::editingLevel() const
{
    // Scans from sorts down and returns the first level found in editing.
    for (int i = 0; i < LevelCount; ++i) {
        if (table(Catalogue::levelAt(i)).isEditing())
            return Catalogue::levelAt(i);
    }
    return std::nullopt;
}
