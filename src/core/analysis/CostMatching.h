#pragma once

#include "data/Money.h"

#include <QHash>
#include <QString>

#include <deque>
#include <vector>

// First in, first out: the sale lines of one product specification take the
// units of its purchase lots in lot order, each sale the units after those
// of every sale before it. Everything here works on one specification at a
// time and in memory; the readers feed it the lines of the specification in
// the order the matching needs (see TradeStream.h).
namespace Analysis {

// A bill number as the database compares it: letter case ignored (the
// upper-case form).
QString serialKey(const QString &serial);

// The position of a line in the order of its kind: bill date (wall-clock
// milliseconds), then bill id, then line id.
struct LinePlace
{
    qint64 date = 0;
    qint64 billId = 0;
    qint64 lineId = 0;

    auto operator<=>(const LinePlace &) const = default;
};

// A purchase lot: the units of one purchase line (less what was returned of
// it on the purchase's own date) at the line's discounted unit price; or,
// with a negative quantity, a purchase return dated otherwise.
struct Lot
{
    LinePlace place;
    Money unitPrice;
    qint64 quantity = 0;
};

// The lots of one specification, built from its purchase lines and its
// purchase-return lines in any order, then put in lot order by lots().
class LotBook
{
public:
    void addPurchase(const LinePlace &place, const QString &serial, Money price, double agio, qint64 quantity);
    void addReturn(const LinePlace &place, const QString &serial, qint64 quantity);
    // The lots in the order bill date, bill id, line id. A return dated like
    // a purchase of its number takes that purchase's lots down in line order,
    // none below 0, the last one taking what is left (a negative lot); a
    // return dated otherwise is a negative lot at its own place, at the
    // price of the first lot of its number; a return whose number has no
    // purchase line here drops out.
    std::vector<Lot> lots();
    void clear();

private:
    struct Purchase
    {
        Lot lot;
        QString key;
    };
    struct Return
    {
        LinePlace place;
        QString key;
        qint64 quantity = 0;
    };
    std::vector<Purchase> m_purchases;
    std::vector<Return> m_returns;
};

// What customers returned of one specification, by bill number: the return
// lines of a number in their order, handed out to the number's sale lines in
// sale order, each line taking up to its own quantity.
class CustomerReturns
{
public:
    void add(const QString &serial, Money price, double agio, qint64 quantity);
    void clear() { m_bySerial.clear(); }

    // The share of a sale line of `quantity` units sold at `salePrice`
    // (discounted): the units returned of it, and the difference between
    // that price and the return lines' prices over those units.
    struct Share
    {
        qint64 quantity = 0;
        Money priceDifference;
    };
    Share take(const QString &serial, qint64 quantity, Money salePrice);

private:
    struct Unit
    {
        Money unitPrice;
        qint64 left = 0;
    };
    QHash<QString, std::deque<Unit>> m_bySerial;
};

// One piece of a sale line's matching: `units` taken from `lot` at a
// profit of (sale price − lot price) × units. The piece that completes the
// line comes last and says so; a line whose units no lot covers has fewer
// pieces, none completing, or none at all.
struct MatchPiece
{
    const Lot *lot = nullptr;
    qint64 units = 0;
    Money profit;
    bool completes = false;
};

// The forward pass over the lots of one specification. Sales come in sale
// order; each starts after the units of all sales before it, and since that
// count only grows, the lots already used up are never looked at again: the
// whole pass costs the number of lots plus the number of sale pieces.
class LotCursor
{
public:
    explicit LotCursor(const std::vector<Lot> &lots) : m_lots(lots) {}

    // Matches a sale of `netQuantity` units at the discounted unit price
    // `salePrice`; `piece` is called once per piece, in lot order.
    template<typename Piece>
    void match(qint64 netQuantity, Money salePrice, Piece &&piece);

    // The units taken by the sales so far, lots or not.
    qint64 consumed() const { return m_consumed; }

private:
    void skipUsedLots();

    const std::vector<Lot> &m_lots;
    qint64 m_consumed = 0;
    // The first lot whose cumulative count lies above the consumed count,
    // and the cumulative count of the lots before it.
    size_t m_first = 0;
    qint64 m_before = 0;
};

template<typename Piece>
void LotCursor::match(qint64 netQuantity, Money salePrice, Piece &&piece)
{
    skipUsedLots();
    qint64 consumed = m_consumed;
    qint64 left = netQuantity;
    qint64 cumulative = m_before;
    for (size_t i = m_first; i < m_lots.size(); ++i) {
        const Lot &lot = m_lots[i];
        cumulative += lot.quantity;
        if (consumed >= cumulative)
            continue; // earlier sales used this lot up
        if (cumulative >= consumed + left) {
            piece(MatchPiece{&lot, left, (salePrice - lot.unitPrice) * left, true});
            left = 0;
            break;
        }
        const qint64 units = cumulative - consumed;
        piece(MatchPiece{&lot, units, (salePrice - lot.unitPrice) * units, false});
        left -= units;
        consumed = cumulative;
    }
    // The whole net quantity counts as sold, also when the lots ran out.
    m_consumed += netQuantity;
}

} // namespace Analysis
