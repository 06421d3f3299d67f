#pragma once

#include "masterdata/Catalogue.h"

#include <QHash>
#include <QList>
#include <QSet>

class Database;

// One catalogue level as the catalogue window edits it: every row of the
// table read when it opens, the rows under the current master row, a current
// row, and the row in editing with its values not yet saved.
//
// States: Browse (no row in editing), Edit (the current row has unsaved
// values), Insert (the current row is new and not stored yet). A save that
// the database refuses throws DbError and keeps the state, so that the user
// can correct the values or cancel.
class CatalogueTable
{
public:
    enum class State { Closed, Browse, Edit, Insert };

    explicit CatalogueTable(Catalogue::Level level);

    Catalogue::Level level() const { return m_level; }
    const Catalogue::LevelInfo &info() const { return Catalogue::info(m_level); }

    // Reads every row of the table; changes other clients make later are
    // seen the next time the table opens. Sorts are shown at once; the other
    // levels show nothing until they get a master key.
    void open(Database &db);
    void close();
    bool isOpen() const { return m_state != State::Closed; }

    // Shows the rows whose parent key is masterKey, the first of them
    // current. 0 shows nothing: there is no master row, or it is not stored
    // yet. Nothing happens when the key is the one shown already. Sorts have
    // no master. Only while no row is in editing.
    void setMasterKey(Database &db, qint64 masterKey);
    qint64 masterKey() const { return m_master; }

    int count() const { return shown().size(); }
    int current() const { return m_current; }
    const Catalogue::Row &row(int index) const { return shown().at(index); }
    QVariant value(int index, int field) const { return shown().at(index).values.value(field); }
    // Key of the current row; 0 when there is none or it is not stored yet.
    qint64 currentKey() const;

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Whether a value of the row in editing was changed.
    bool isModified() const { return m_modified; }
    // A new row needs a stored master row to take its key from.
    bool canInsert() const;

    // Only while no row is in editing.
    void setCurrent(int index);
    // Puts the current row into editing; nothing without a current row.
    void edit();
    // Adds an empty row under the master row and puts it into editing.
    void insert();
    // Changes a value of the current row, putting it into editing. False,
    // with nothing changed, for a warning level that is not a whole number 0
    // or more, and when there is no current row.
    bool setValue(int field, const QVariant &value);
    // Saves the row in editing: an INSERT for a new row, an UPDATE for a
    // changed one. Throws DbError and stays in editing when refused.
    void post(Database &db);
    // Drops the unsaved values, or the new row.
    void cancel();
    // Leaving the row in editing: a new row nobody typed into is dropped, any
    // other is saved (throws DbError as post does).
    void leave(Database &db);
    // Deletes the current row from its table; a new row is only dropped. The
    // next row becomes current (the previous one after the last).
    void remove(Database &db);

private:
    QList<Catalogue::Row> &shownRows();
    const QList<Catalogue::Row> &shown() const;
    void readPictures(Database &db);

    Catalogue::Level m_level;
    State m_state = State::Closed;
    // Rows by parent key, each list in key order; sorts all under 0.
    QHash<qint64, QList<Catalogue::Row>> m_byParent;
    qint64 m_master = 0;
    int m_current = -1;
    bool m_modified = false;
    Catalogue::Row m_original;
    int m_currentBeforeInsert = -1;
    // Products whose specifications' pictures have been read.
    QSet<qint64> m_picturesRead;
};
