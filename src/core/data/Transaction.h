#pragma once

class Database;

// All or nothing for an action of several statements: begun on construction,
// rolled back on destruction unless commit() ran. On SQLite the write lock is
// taken at the start, so two clients writing at once queue on the busy
// timeout rather than one failing with "database is locked".
//
// A Transaction opened while another is active on the same connection joins
// it; if the inner one ends without commit, the whole transaction is rolled
// back and the outer commit() throws.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Returns once the data is stored. Throws DbError when it is not, or,
    // on a server whose connection broke while committing and could not be
    // asked afterwards, when nobody can tell; the message says which.
    void commit();

private:
    void commitLocally();
    void commitOnServer();

    Database &m_db;
    bool m_outermost = false;
    bool m_done = false;
};
