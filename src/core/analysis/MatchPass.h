#pragma once

#include "analysis/CostMatching.h"
#include "analysis/ListingFilter.h"

#include <functional>
#include <optional>
#include <span>

class Database;
class JobContext;

// The one reading both modes of the cost matching share: every live line of
// the four bill kinds of the specifications concerned, in one statement
// ordered by specification, then purchases and returns ahead of the sales,
// then bill date, bill id and line id. Per specification the purchase side
// and the customer returns are held until its sales come, and the sales are
// matched as they stream by: memory follows the busiest specification, not
// the company.
namespace Analysis {

struct SaleLine
{
    qint64 specId = 0;
    LinePlace place; // date as wall-clock milliseconds
    QString serial;
    Money price; // before discount
    qint64 quantity = 0;
    double agio = 0;
    qint64 customerId = 0;
    qint64 handlerId = 0;
};

struct MatchedLine
{
    const SaleLine &line;
    CustomerReturns::Share returned;
    qint64 netQuantity = 0;
    std::span<const MatchPiece> pieces;
    Money profit; // of all pieces
};

// Which specifications are read and which of their sale lines are reported.
// Every sale line of a specification read is matched, reported or not, so
// that a reported line is valued against all sales before it.
struct PassSelection
{
    // The specifications concerned; none: all.
    std::optional<ProductCondition> product;
    // The sale bills whose lines are reported, as a condition over the
    // Orders alias given, its placeholders ending in the suffix given; none:
    // all. Only specifications with a reported line are read.
    std::function<SqlCondition(const QString &orders, const QString &suffix)> saleBills;
};

using MatchedLineVisitor = std::function<void(const MatchedLine &)>;

// Reads and matches; returns the statements issued (one). Progress counts
// specifications of `specTotal`. Throws DbError, JobCancelled.
int runMatchPass(Database &db, const PassSelection &selection, const MatchedLineVisitor &visit,
                 JobContext *job = nullptr, qint64 specTotal = 0);

// Wall-clock milliseconds of a bill date as the driver gives it.
qint64 wallClockMsecs(const QVariant &value);
QDateTime fromWallClockMsecs(qint64 msecs);
QDate dayOfWallClockMsecs(qint64 msecs);

} // namespace Analysis
