#pragma once

#include "masterdata/CatalogueTable.h"

#include <optional>

class Database;

// The four catalogue levels linked master to detail: each level shows the
// rows under the current row of the level above, and a new row takes that
// row's key as its parent.
//
// Every action on a level first leaves the row in editing, whatever level it
// is on (a new row nobody typed into is dropped, any other row is saved), as
// moving away from a row in a grid does. When that save fails the action is
// abandoned: DbError is thrown and the refused row stays current and in
// editing.
class CatalogueSet
{
public:
    using Level = Catalogue::Level;

    CatalogueTable ProSort{Level::Sort};
    CatalogueTable ProSer{Level::Series};
    CatalogueTable Product{Level::Product};
    CatalogueTable ProSpc{Level::Spec};

    CatalogueTable &table(Level level);
    const CatalogueTable &table(Level level) const;

    // Opens the levels in order, sorts first, and shows under the first sort
    // its first series, its first product and that product's specifications.
    void open(Database &db);
    void close();
    bool isOpen() const { return ProSort.isOpen(); }

    void moveTo(Database &db, Level level, int row);
    void first(Database &db, Level level);
    void prior(Database &db, Level level);
    void next(Database &db, Level level);
    void last(Database &db, Level level);

    void insert(Database &db, Level level);
    void edit(Database &db, Level level);
    // False when the value is refused (see CatalogueTable::setValue).
    bool setValue(Database &db, Level level, int field, const QVariant &value);
    void post(Database &db, Level level);
    void cancel(Database &db, Level level);

    // Whether deleting the current row of the level is to be asked first: it
    // has children, or it is a specification that bill lines use.
    bool deletionNeedsQuestion(Database &db, Level level);
    void remove(Database &db, Level level);

    // Leaves the row in editing on every level (before the window closes).
    void leaveAll(Database &db);

    // A level can take a new row under a stored master row, and under a new
    // master row that has been typed into, since inserting saves it first.
    bool canInsert(Level level) const;
    // The level whose current row is in editing, if any.
    std::optional<Level> editingLevel() const;

private:
    void leaveOthers(Database &db, Level level);
    // The levels below `level` follow its current row.
    void linkBelow(Database &db, Level level);
};
