/*
 * Streams every live bill line of types 1 to 4 through one ordered statement and matches each sale
 * line first in, first out against the purchase lots of its specification. For each specification,
 * purchases and purchase returns feed a LotBook and customer returns feed a CustomerReturns pool.
 * The first sale line then snapshots the book's lots into a LotCursor, which serves all later
 * sales of that specification in order. Sale lines that are not reported still consume lots, and
 * only reported lines reach the visitor. The file also converts driver date values to and from
 * day-based milliseconds counted from 1970-01-01, with no time zone conversion.
 */
#include "analysis/MatchPass.h"

#include "data/BackgroundJob.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Query.h"

#include <QDate>
#include <QTime>

namespace Analysis {

namespace {

// Wall-clock values are the day number since 1970-01-01 times this, plus the milliseconds into the
// day.
constexpr qint64 MsecsPerDay = 86400000;
// How often the pass looks for a cancellation: rows, a power of two.
constexpr qint64 CancelCheckRows = 4096;

// Indexes into the SELECT list of runMatchPass, in its order; they must move with it.
enum Column { Spec, Type, Date, Bill, Line, Serial, Price, Number, Agio, Partner, Handler, Reported };

// %1 is appended to every alias so the joins can sit inside a subquery without clashing with outer
// aliases, and %2 names the table that holds PSC_ID; the left joins keep a line whose catalogue
// levels are missing.
const QString CatalogueJoins = QStringLiteral(
    "LEFT JOIN ProductSpec PS%1 ON PS%1.PSC_ID=%2.PSC_ID "
    "LEFT JOIN Products P%1 ON P%1.P_ID=PS%1.P_ID "
    "LEFT JOIN ProductSeries PSE%1 ON PSE%1.PSE_ID=P%1.PSE_ID "
    "LEFT JOIN ProductSort PST%1 ON PST%1.PST_ID=PSE%1.PST_ID ");

// Reads `count` characters as a decimal; any non-digit gives -1, e.g. "07" gives 7 and "0x" gives
// -1. Callers pass at most four characters, so the value cannot overflow.
int digits(const QChar *text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The text form SQLite holds, "yyyy-MM-dd HH:mm:ss.zzz", read without the
// general parser: the pass reads a date per line.
bool parseStoredDate(const QString &text, qint64 *msecs)
{
    // The separators are checked at fixed positions first; any other layout returns false, and the
    // caller falls back to the general parser.
    if (text.size() < 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':' ||
        text[16] != u':')
        return false;
    const QChar *c = text.constData();
    const int year = digits(c, 4), month = digits(c + 5, 2), day = digits(c + 8, 2);
    const int hour = digits(c + 11, 2), minute = digits(c + 14, 2), second = digits(c + 17, 2);
    // Milliseconds are read only in the exact 23-character form with '.' at index 19; every length
    // other than 19 or 23 is rejected.
    int milli = 0;
    if (text.size() == 23 && text[19] == u'.')
        milli = digits(c + 20, 3);
    else if (text.size() != 19)
        return false;
    // A -1 from digits marks a non-digit field.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || milli < 0)
        return false;
    // QDate rejects impossible days such as month 13 or February 30. Example: "1970-01-02
    // 00:00:01.500" gives 1 × 86400000 + 1000 + 500 = 86401500.
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    *msecs = (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * MsecsPerDay +
             ((hour * 60 + minute) * 60 + second) * 1000 + milli;
    return true;
}

} // namespace

// String values try the fast path; other values, and strings in another layout, go through
// Dialect::dateTimeFromDb. The QDateTime's date and time are used as it shows them, without
// converting to UTC. A null or unparsable value gives 0, which is 1970-01-01 at midnight.
qint64 wallClockMsecs(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        qint64 msecs = 0;
        if (parseStoredDate(value.toString(), &msecs))
            return msecs;
    }
    const QDateTime dt = Dialect::dateTimeFromDb(value);
    if (!dt.isValid())
        return 0;
    return (dt.date().toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * MsecsPerDay +
           dt.time().msecsSinceStartOfDay();
}

// Floor division puts values before 1970 on the earlier day: -1 gives day -1 (1969-12-31), where
// plain division would give day 0.
QDate dayOfWallClockMsecs(qint64 msecs)
{
    const qint64 day = msecs >= 0 ? msecs / MsecsPerDay : -((-msecs + MsecsPerDay - 1) / MsecsPerDay);
    return QDate::fromJulianDay(QDate(1970, 1, 1).toJulianDay() + day);
}

QDateTime fromWallClockMsecs(qint64 msecs)
{
    // With floor division, the remainder is always 0 to 86399999, so it fits the int time of day.
    const qint64 day = msecs >= 0 ? msecs / MsecsPerDay : -((-msecs + MsecsPerDay - 1) / MsecsPerDay);
    return QDateTime(QDate::fromJulianDay(QDate(1970, 1, 1).toJulianDay() + day),
                     QTime::fromMSecsSinceStartOfDay(int(msecs - day * MsecsPerDay)));
}

int runMatchPass(Database &db, const PassSelection &selection, const MatchedLineVisitor &visit, JobContext *job,
                 qint64 specTotal)
{
    // This condition selects the reported sale bills over the outer alias O, with no suffix; it is
    // empty when every sale line is reported.
    const SqlCondition reported = selection.saleBills ? selection.saleBills(QStringLiteral("O"), {}) : SqlCondition();
    // bound gathers the values of every condition in the statement: those of REPORTED first, then
    // those of the restriction.
    SqlCondition bound = reported;
    QString restriction;
    if (selection.saleBills) {
        // Only specifications with at least one reported sale line are read. The subquery uses
        // aliases A2 and O2 and placeholder suffix "2", so its names differ from the outer ones.
        SqlCondition within = selection.saleBills(QStringLiteral("O2"), QStringLiteral("2"));
        within.append(productCondition(selection.product, QStringLiteral("2")));
        restriction = QStringLiteral(" AND A.PSC_ID IN (SELECT A2.PSC_ID FROM AccoutList A2 "
                                     "JOIN Orders O2 ON O2.S_O_ID=A2.AL_O_ID ") +
                      (selection.product ? CatalogueJoins.arg(QStringLiteral("2"), QStringLiteral("A2")) : QString()) +
                      QStringLiteral("WHERE A2.AL_EXIST=0 AND O2.S_O_EXIST=0 AND O2.S_O_TYPE=3") +
                      within.andClause() + QStringLiteral(")");
        bound.values += within.values;
    } else if (selection.product) {
        const SqlCondition product = productCondition(selection.product, QStringLiteral("2"));
        restriction = QStringLiteral(" AND A.PSC_ID IN (SELECT PS2.PSC_ID FROM ProductSpec PS2 "
                                     "LEFT JOIN Products P2 ON P2.P_ID=PS2.P_ID "
                                     "LEFT JOIN ProductSeries PSE2 ON PSE2.PSE_ID=P2.PSE_ID "
                                     "LEFT JOIN ProductSort PST2 ON PST2.PST_ID=PSE2.PST_ID") +
                      product.andClause().replace(0, 5, QStringLiteral(" WHERE ")) + QStringLiteral(")");
        bound.values += product.values;
    }
    // REPORTED is 1 on every line when no bills are selected; otherwise it is 1 only on type-3
    // lines that meet the condition.
    const QString listed = reported.isEmpty()
                               ? QStringLiteral("1")
                               : QStringLiteral("CASE WHEN O.S_O_TYPE=3%1 THEN 1 ELSE 0 END").arg(reported.andClause());

    // Purchases and both kinds of returns come ahead of the sales of their
    // specification; each kind in bill date, bill id, line id order.
    Query q(db, QStringLiteral("SELECT A.PSC_ID, O.S_O_TYPE, O.S_O_DATE, O.S_O_ID, A.AL_ID, O.S_O_SERIAL, "
                               "A.AL_PRICE, A.AL_NUMBER, A.AL_AGIO, O.S_O_C_ID, O.S_O_E_ID, %1 AS REPORTED "
                               "FROM AccoutList A JOIN Orders O ON O.S_O_ID=A.AL_O_ID "
                               "WHERE A.AL_EXIST=0 AND O.S_O_EXIST=0 AND A.PSC_ID IS NOT NULL "
                               "AND O.S_O_TYPE BETWEEN 1 AND 4%2 "
                               "ORDER BY A.PSC_ID, CASE WHEN O.S_O_TYPE=3 THEN 1 ELSE 0 END, "
                               "O.S_O_DATE, O.S_O_ID, A.AL_ID")
                    .arg(listed, restriction));
    bound.bindTo(q);
    q.exec();

    const Dialect &dialect = db.dialect();
    LotBook book;
    CustomerReturns returns;
    std::vector<Lot> lots;
    std::optional<LotCursor> cursor;
    std::vector<MatchPiece> pieces;
    // book, returns and cursor hold one specification's state and are reset whenever the
    // specification id changes.
    qint64 currentSpec = 0;
    bool haveSpec = false;
    qint64 specsDone = 0;
    qint64 rows = 0;
    // Reused for every sale line; MatchedLine refers to it, so a visitor must not keep that
    // reference past its call.
    SaleLine line;
    while (q.next()) {
        // Counts every row; with a power of two, the mask triggers the check on every 4096th row.
        if (job && (++rows & (CancelCheckRows - 1)) == 0)
            job->checkCancelled();
        const qint64 spec = q.value(Spec).toLongLong();
        if (!haveSpec || spec != currentSpec) {
            haveSpec = true;
            currentSpec = spec;
            book.clear();
            returns.clear();
            cursor.reset();
            // Progress counts specification changes, clamped so that a specTotal set too low never
            // overshoots.
            if (job && specTotal > 0)
                job->setProgress(qMin(++specsDone, specTotal), specTotal);
        }
        const int type = q.value(Type).toInt();
        const LinePlace place{wallClockMsecs(q.value(Date)), q.value(Bill).toLongLong(), q.value(Line).toLongLong()};
        const QVariant serialValue = q.value(Serial);
        // A null serial becomes an empty string.
        const QString serial = serialValue.isNull() ? QString() : serialValue.toString();
        const qint64 quantity = q.value(Number).toLongLong();
        if (type == 1) {
            book.addPurchase(place, serial, dialect.moneyFromDb(q.value(Price)), q.value(Agio).toDouble(), quantity);
            continue;
        }
        if (type == 2) {
            book.addReturn(place, serial, quantity);
            continue;
        }
        if (type == 4) {
            returns.add(serial, dialect.moneyFromDb(q.value(Price)), q.value(Agio).toDouble(), quantity);
            continue;
        }
        // The ORDER BY puts type 3 last within a specification, so every purchase and return is in
        // the book before this snapshot is taken.
        if (!cursor) {
            lots = book.lots();
            cursor.emplace(lots);
        }
        line.specId = spec;
        line.place = place;
        line.serial = serial;
        line.price = dialect.moneyFromDb(q.value(Price));
        line.quantity = quantity;
        line.agio = q.value(Agio).toDouble();
        const Money salePrice = discountedPrice(line.price, line.agio);
        // A negative quantity is clamped to 0 and takes no returns; the net units left to match
        // never drop below 0.
        const CustomerReturns::Share share = returns.take(serial, std::max<qint64>(quantity, 0), salePrice);
        const qint64 net = std::max<qint64>(quantity - share.quantity, 0);
        // Unreported lines still consume lots, through a callback that does nothing, so later
        // reported lines are valued after them.
        if (q.value(Reported).toInt() == 0) {
            cursor->match(net, salePrice, [](const MatchPiece &) {});
            continue;
        }
        line.customerId = q.value(Partner).toLongLong();
        line.handlerId = q.value(Handler).toLongLong();
        // Reused; the span in MatchedLine points into it and is valid only during the visit.
        pieces.clear();
        Money profit;
        cursor->match(net, salePrice, [&](const MatchPiece &piece) {
            pieces.push_back(piece);
            profit += piece.profit;
        });
        visit(MatchedLine{line, share, net, pieces, profit});
    }
    if (job && specTotal > 0)
        job->setProgress(specTotal, specTotal);
    // One statement issued.
    return 1;
}

} // namespace Analysis
