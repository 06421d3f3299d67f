/*
 * Money keeps an amount as a count of 10^-8 yuan. Every sum, product and division runs on a
 * 128-bit intermediate and is narrowed back with a range check, so overflow throws
 * std::overflow_error instead of wrapping. Parsing, formatting and the discount helpers all round
 * half away from zero, once per result.
 */
#include "data/Money.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using Wide = __int128;

qint64 narrow(Wide value)
{
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        throw std::overflow_error("amount of money out of range");
    return qint64(value);
}

// numerator / denominator rounded half away from zero; denominator > 0.
Wide divideRounded(Wide numerator, Wide denominator)
{
    // 15/10 gives (15+5)/10 = 2 and -15/10 gives -2: the sign is handled separately because
    // integer division truncates toward zero.
    const Wide half = denominator / 2;
    return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

Wide pow10(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // For "1234567" (n = 7) a comma goes before i = 1 and i = 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

} // namespace

Money Money::fromYuan(qint64 yuan)
{
    return Money(narrow(Wide(yuan) * UnitsPerYuan));
}

Money Money::fromText(QStringView text, bool *ok)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?)(\\d{1,3}(?:,\\d{3})+|\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto match = pattern.match(text.toString());
    // The pattern accepts commas only in correct groups of three. An empty whole part is allowed
    // before a fraction, as in ".5".
    const QString whole = match.captured(2).remove(QLatin1Char(','));
    const QString fraction = match.captured(3);
    // More than twelve integer digits gives false; shorter amounts past Money's range still throw
    // from narrow.
    if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty()) || whole.size() > 12) {
        if (ok)
            *ok = false;
        return {};
    }
    Wide units = Wide(whole.isEmpty() ? 0 : whole.toLongLong()) * UnitsPerYuan;
    // Digits past the eighth decimal round the last one.
    const QString kept = fraction.left(9).leftJustified(9, QLatin1Char('0'));
    // The fraction is padded or cut to nine digits and the ninth rounds: "0.123456785" becomes
    // 12345679 units, and "0.999999999" carries into a whole yuan.
    units += divideRounded(Wide(kept.toLongLong()), 10);
    if (match.captured(1) == QLatin1String("-"))
        units = -units;
    if (ok)
        *ok = true;
    return Money(narrow(units));
}

Money Money::fromDouble(double value)
{
    // 9.0e10 yuan is 9.0e18 units, under the qint64 limit, so the parse below cannot overflow.
    if (!std::isfinite(value) || std::fabs(value) > 9.0e10)
        throw std::overflow_error("amount of money out of range");
    // Eight decimals in text form drop the binary representation error of a
    // value that was decimal to begin with.
    return fromText(QString::number(value, 'f', 8));
}

Money Money::fromDb(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromYuan(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default: {
        bool ok = false;
        const Money m = fromText(value.toString(), &ok);
        if (ok)
            return m;
        return fromDouble(value.toDouble());
    }
    }
}

Money Money::operator+(Money other) const
{
    return Money(narrow(Wide(m_units) + other.m_units));
}

Money Money::operator-(Money other) const
{
    return Money(narrow(Wide(m_units) - other.m_units));
}

Money Money::operator-() const
{
    return Money(narrow(-Wide(m_units)));
}

Money Money::operator*(qint64 factor) const
{
    return Money(narrow(Wide(m_units) * factor));
}

Money Money::rounded(int decimals) const
{
    const Wide step = pow10(8 - qBound(0, decimals, 8));
    // With decimals = 2 the step is 10^6: 12345678 units (0.12345678 yuan) rounds to 12 steps,
    // which is 12000000 units.
    return Money(narrow(divideRounded(m_units, step) * step));
}

QString Money::toPlainText(int decimals) const
{
    decimals = qBound(0, decimals, 8);
    const Wide scaled = divideRounded(m_units, pow10(8 - decimals));
    const Wide magnitude = scaled < 0 ? -scaled : scaled;
    const Wide unit = pow10(decimals);
    QString text = QString::number(qint64(magnitude / unit));
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(qint64(magnitude % unit)).rightJustified(decimals, QLatin1Char('0'));
    // An amount that rounds to zero, such as -0.001 at two decimals, prints "0.00" without a
    // minus.
    return scaled < 0 ? QLatin1Char('-') + text : text;
}

QString Money::toDbText() const
{
    return toPlainText(4);
}

QString Money::toDisplayText() const
{
    const Wide cents = divideRounded(m_units, pow10(6));
    const Wide magnitude = cents < 0 ? -cents : cents;
    // Five cents pads to "000" and shows as "￥000.05".
    const QString whole = QString::number(qint64(magnitude / 100)).rightJustified(3, QLatin1Char('0'));
    const QString fraction = QString::number(qint64(magnitude % 100)).rightJustified(2, QLatin1Char('0'));
    const QString text = QString(QChar(0xFFE5)) + groupThousands(whole) + QLatin1Char('.') + fraction;
    return cents < 0 ? QLatin1Char('-') + text : text;
}

qint64 agioThousandths(double agio)
{
    return qint64(std::llround(agio * 1000.0));
}

Money discountedPrice(Money price, double agio)
{
    // price × (agio/1000) × 0.1 = price × agio / 10000
    return Money::fromUnits(narrow(divideRounded(Wide(price.units()) * agioThousandths(agio), 10000)));
}

Money lineAmount(Money price, qint64 quantity, double agio)
{
    // Multiplying before the single division rounds the whole line once, instead of rounding the
    // unit price and multiplying that.
    return Money::fromUnits(
        narrow(divideRounded(Wide(price.units()) * quantity * agioThousandths(agio), 10000)));
}
