/*
 * Implements the first-in, first-out matching. serialKey normalises bill numbers. LotBook gathers
 * one specification's purchase and purchase-return lines and turns them into lots in order.
 * CustomerReturns hands the units of return lines to sale lines, number by number.
 * LotCursor::skipUsedLots moves the cursor past lots that earlier sales consumed. lots() sorts the
 * stored lines in place, and the vector it returns is what a LotCursor walks.
 */
#include "analysis/CostMatching.h"

#include <algorithm>

namespace Analysis {

QString serialKey(const QString &serial)
{
    // Numbers are mostly upper-case ASCII already: those are their own key,
    // without a copy.
    for (const QChar c : serial) {
        // Only lower-case ASCII letters or a non-ASCII character need upper-casing: "ab12" becomes
        // "AB12", and "AB12" is returned as it came.
        if ((c >= u'a' && c <= u'z') || c.unicode() > 0x7F)
            return serial.toUpper();
    }
    return serial;
}

void LotBook::addPurchase(const LinePlace &place, const QString &serial, Money price, double agio, qint64 quantity)
{
    // The discount is applied here, so each lot carries its net unit price from the start.
    m_purchases.push_back({Lot{place, discountedPrice(price, agio), quantity}, serialKey(serial)});
}

void LotBook::addReturn(const LinePlace &place, const QString &serial, qint64 quantity)
{
    m_returns.push_back({place, serialKey(serial), quantity});
}

void LotBook::clear()
{
    m_purchases.clear();
    m_returns.clear();
}

std::vector<Lot> LotBook::lots()
{
    const auto byPlace = [](const auto &a, const auto &b) { return a.place < b.place; };
    std::sort(m_purchases.begin(), m_purchases.end(),
              [](const Purchase &a, const Purchase &b) { return a.lot.place < b.lot.place; });
    std::sort(m_returns.begin(), m_returns.end(), byPlace);

    std::vector<Lot> lots;
    lots.reserve(m_purchases.size() + m_returns.size());
    for (const Purchase &purchase : m_purchases)
        lots.push_back(purchase.lot);
    // The purchase lines of each number, in lot order.
    QHash<QString, std::vector<size_t>> linesOfNumber;
    // After sorting, the lots are built in the same order as m_purchases, so the indices stored
    // here address both m_purchases and lots.
    if (!m_returns.empty()) {
        for (size_t i = 0; i < m_purchases.size(); ++i)
            linesOfNumber[m_purchases[i].key].push_back(i);
    }
    std::vector<Lot> negative;
    for (const Return &ret : m_returns) {
        const auto found = linesOfNumber.constFind(ret.key);
        if (found == linesOfNumber.constEnd())
            continue;
        const std::vector<size_t> &ofNumber = found.value();
        std::vector<size_t> sameDay;
        for (size_t i : ofNumber) {
            if (m_purchases[i].lot.place.date == ret.place.date)
                sameDay.push_back(i);
        }
        if (sameDay.empty()) {
            // A return on another date becomes a negative lot at the price of the first purchase
            // line of its number in lot order.
            negative.push_back(Lot{ret.place, lots[ofNumber.front()].unitPrice, -ret.quantity});
            continue;
        }
        qint64 left = ret.quantity;
        for (size_t i : sameDay) {
            // Each same-day lot gives up to its own quantity, and a lot already at or below 0
            // gives nothing. Lots of 3 and 2 with a return of 7 both go to 0, leaving 2 over.
            const qint64 taken = std::min(left, std::max<qint64>(lots[i].quantity, 0));
            lots[i].quantity -= taken;
            left -= taken;
        }
        // What is left lands on the last same-day lot: in the example above it becomes -2.
        lots[sameDay.back()].quantity -= left;
    }
    if (!negative.empty()) {
        lots.insert(lots.end(), negative.begin(), negative.end());
        // The stable sort puts each negative lot at its place and keeps the existing order among
        // lots of equal place.
        std::stable_sort(lots.begin(), lots.end(), byPlace);
    }
    return lots;
}

void CustomerReturns::add(const QString &serial, Money price, double agio, qint64 quantity)
{
    // Return lines of zero or negative quantity are ignored.
    if (quantity <= 0)
        return;
    m_bySerial[serialKey(serial)].push_back(Unit{discountedPrice(price, agio), quantity});
}

CustomerReturns::Share CustomerReturns::take(const QString &serial, qint64 quantity, Money salePrice)
{
    Share share;
    if (m_bySerial.isEmpty() || quantity <= 0)
        return share;
    const auto found = m_bySerial.find(serialKey(serial));
    if (found == m_bySerial.end())
        return share;
    std::deque<Unit> &units = found.value();
    // Return lines are drawn in the order they were added. Units (8, 2 left) and (9, 3 left),
    // taken for 4 units at a sale price of 10, give a quantity of 4 and a difference of (10−8)×2 +
    // (10−9)×2 = 6.
    while (share.quantity < quantity && !units.empty()) {
        Unit &unit = units.front();
        const qint64 taken = std::min(quantity - share.quantity, unit.left);
        share.quantity += taken;
        share.priceDifference += (salePrice - unit.unitPrice) * taken;
        unit.left -= taken;
        if (unit.left == 0)
            units.pop_front();
    }
    return share;
}

void LotCursor::skipUsedLots()
{
    // A lot is skipped once the cumulative count up to its end is at or below the consumed count.
    // m_before then holds the count before m_first.
    while (m_first < m_lots.size() && m_before + m_lots[m_first].quantity <= m_consumed) {
        m_before += m_lots[m_first].quantity;
        ++m_first;
    }
}

} // namespace Analysis
