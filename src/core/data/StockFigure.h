#pragma once

#include <QStringList>

class Database;
class Dialect;

// The stock of every product specification, kept by the database itself in
// SpecStock so that nobody has to add up years of bill lines to learn it.
//
// A line counts when it is live (AL_EXIST=0), names a specification and a
// quantity, and its bill exists, is live and is of one of the four types:
// purchases (1) and customer returns (4) add its quantity, purchase returns
// (2) and sales (3) take it away. SS_NUMBER is the sum, SS_LINES the number
// of lines counted; a specification without a counted line has no stock
// figure (its row is missing or holds 0 lines).
//
// Triggers on AccoutList and Orders change the figure in the same statement
// as the line or bill, whoever writes them; on PostgreSQL a line's trigger
// holds its bill until the transaction ends, so that a bill changed at the
// same moment by another client is counted on the state it ends up in.
namespace StockFigure {

// The table and its triggers, for a new database and for the upgrade step
// that brought them.
QStringList createStatements(const Dialect &dialect);

// Fills an empty SpecStock from the bill lines.
void fill(Database &db);

// Counts the figure again from the bill lines and puts it right, in one
// transaction during which no other client writes lines or bills. Returns
// how many specifications had a wrong figure: 0 when it was right.
int rebuild(Database &db);

} // namespace StockFigure
