#pragma once

#include <QString>
#include <QtGlobal>

class Database;

// When the connection breaks while a COMMIT is in flight, the client has lost
// the answer, not necessarily the commit: the server may have committed just
// before. The server keeps the fate of every transaction id, so the client
// notes the id before COMMIT and asks for it afterwards on a new connection.
// PostgreSQL only; an embedded database has no answer to lose.

struct ServerTransaction
{
    qint64 id = 0;         // txid_current(): 64 bits, never reused
    qint64 sessionPid = 0; // the server process that runs it
};

enum class CommitOutcome { Committed, RolledBack, Unknown };

struct CommitCheck
{
    CommitOutcome outcome = CommitOutcome::Unknown;
    QString lastError; // why the server could not be asked, for Unknown
};

// Read inside the open transaction, on its own connection, just before
// COMMIT. Throws DbError; the transaction cannot commit then.
ServerTransaction identifyServerTransaction(Database &db);

// Asks the server what became of the transaction, reconnecting as needed
// (through a server restart, say). A transaction still in progress belongs
// to the session this client lost; that session is ended, so that the
// transaction rolls back instead of hanging on. Unknown once
// db.outcomeCheckPatience() has passed without an answer.
CommitCheck learnCommitOutcome(Database &db, const ServerTransaction &tx);
