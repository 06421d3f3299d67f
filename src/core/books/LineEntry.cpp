/*
 * Turns the line dialog's texts into LineValues or gives the first problem found. Empty entries
 * are checked first, in the dialog's order; then each text's form, then whether the amount can be
 * computed at all. entryOfLine goes the other way and fills the entries from a stored line.
 */
#include "books/LineEntry.h"

#include "books/BookTexts.h"

#include <QRegularExpression>

#include <limits>
#include <stdexcept>

namespace Books {

namespace {

// Optional sign, digits, an optional point with more digits ("9.5", ".5",
// "10."), no separators.
bool decimalText(const QString &text, int maxWholeDigits, int maxDecimals)
{
    // Group 1 holds whole digits, group 2 the decimals after a point, and group 3 those of a
    // leading point; unmatched groups have length 0. So "9.5" has 1 and 1, ".5" 0 and 1, and
    // "1.2.3" fails.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(?:(\\d+)\\.?(\\d*)|\\.(\\d+))$"));
    const auto match = pattern.match(text);
    return match.hasMatch() && match.capturedLength(1) <= maxWholeDigits
        && match.capturedLength(2) + match.capturedLength(3) <= maxDecimals;
}

// Digits a price and a discount may have before the point; past them a
// text is no amount. Within them an amount may still leave Money's range.
constexpr int PriceWholeDigits = 12;
constexpr int AgioWholeDigits = 6;

QString badPriceMessage()
{
    return QStringLiteral("价格应是一个金额，如 12.5，最多四位小数");
}

QString badQuantityMessage()
{
    return QStringLiteral("数量应是一个整数，如 4");
}

QString badAgioMessage()
{
    return QStringLiteral("折扣应是一个数，如 8 或 9.5，最多三位小数");
}

QString tooLargeMessage()
{
    return QStringLiteral("金额超出可以计算的范围，请检查价格、数量和折扣");
}

} // namespace

LineCheck checkLineEntry(const LineEntry &entry)
{
    const QString price = entry.price.trimmed();
    const QString quantity = entry.quantity.trimmed();
    const QString agio = entry.agio.trimmed();
    if (entry.specId == 0)
        return {chooseProductMessage(), {}};
    if (price.isEmpty())
        return {enterPriceMessage(), {}};
    if (quantity.isEmpty())
        return {enterQuantityMessage(), {}};
    if (agio.isEmpty())
        return {enterAgioMessage(), {}};

    LineValues values;
    values.specId = entry.specId;
    // The form is checked before Money::fromText, which may still fail or throw overflow for a
    // text within 12 digits.
    bool ok = decimalText(price, PriceWholeDigits, 4);
    try {
        if (ok)
            values.price = Money::fromText(price, &ok);
    } catch (const std::overflow_error &) {
        return {tooLargeMessage(), {}};
    }
    // ok is false either from the form or from fromText.
    if (!ok)
        return {badPriceMessage(), {}};
    // A quantity fits the column's 32-bit integer.
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,10}$"));
    // Ten digits cannot overflow toLongLong; "9999999999" passes here and is refused by the range
    // check below.
    if (!whole.match(quantity).hasMatch())
        return {badQuantityMessage(), {}};
    values.quantity = quantity.toLongLong();
    if (values.quantity > std::numeric_limits<qint32>::max() || values.quantity < std::numeric_limits<qint32>::min())
        return {badQuantityMessage(), {}};
    // The discount's range is not checked: "0" and "25" both pass.
    if (!decimalText(agio, AgioWholeDigits, 3))
        return {badAgioMessage(), {}};
    values.agio = agio.toDouble(&ok);
    if (!ok)
        return {badAgioMessage(), {}};
    try {
        // Computed only to catch an overflow of price, quantity and discount together; the value
        // is discarded.
        values.amount();
    } catch (const std::overflow_error &) {
        return {tooLargeMessage(), {}};
    }
    return {{}, values};
}

LineEntry entryOfLine(const BillLine &line)
{
    // The quantity is written with QString::number, a plain integer that the quantity pattern
    // accepts again.
    return {line.specId, priceEntryText(line.price), QString::number(line.quantity), agioText(line.agio)};
}

} // namespace Books
