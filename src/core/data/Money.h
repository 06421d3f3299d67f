#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <compare>

// An exact amount of money in yuan, kept as a whole number of 10^-8 yuan so
// that prices (four decimals) times quantities times discounts (tenths with up
// to three decimals) are exact and rounding happens once, where the amount is
// shown. Range: about ±92 billion yuan; beyond it the operations throw
// std::overflow_error.
class Money
{
public:
    static constexpr qint64 UnitsPerYuan = 100000000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    static Money fromYuan(qint64 yuan);
    // "12.345", "-3", "1,234.50"; false in *ok for anything else.
    static Money fromText(QStringView text, bool *ok = nullptr);
    // Nearest amount of 10^-8 yuan, for a value that was decimal to begin with.
    static Money fromDouble(double value);
    // An amount of yuan as a driver gives it: numeric text, integer or
    // floating; NULL is 0. Money columns are read with Query::money, which
    // knows how each engine stores them.
    static Money fromDb(const QVariant &value);

    qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / UnitsPerYuan; }

    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator-() const;
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }
    Money operator*(qint64 factor) const;
    auto operator<=>(const Money &) const = default;

    // Rounded half away from zero to the given number of decimals (0..8).
    Money rounded(int decimals) const;

    // Four decimals, no separators: how PostgreSQL's money columns take it.
    QString toDbText() const;
    // The amount as users see it, format picture "￥,000.00": full-width yuan
    // sign, thousands separators, at least three integer digits, two decimals,
    // a leading minus when negative.
    QString toDisplayText() const;
    // Plain "1234.50", for entries being edited.
    QString toPlainText(int decimals = 2) const;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

// Query::bind takes an amount in a QVariant as money too.
Q_DECLARE_METATYPE(Money)

// Discount in tenths (10 = full price, 9.5 = 95 %), kept to three decimals.
qint64 agioThousandths(double agio);
// Discounted unit price: price × agio × 0.1.
Money discountedPrice(Money price, double agio);
// Line amount: price × quantity × agio × 0.1, exact.
Money lineAmount(Money price, qint64 quantity, double agio);
