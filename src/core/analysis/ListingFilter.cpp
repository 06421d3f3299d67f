/*
 * Builds pieces of a WHERE clause together with the values for their placeholders.
 * productCondition picks the catalogue column for the level. billCondition ANDs together whichever
 * of partner, number and dates the filter sets. A caller appends andClause() to its statement and
 * then calls bindTo(). The suffix is added to each alias and placeholder, so the same condition
 * can appear twice in one statement without clashing names.
 */
#include "analysis/ListingFilter.h"

#include "data/Dialect.h"
#include "data/Query.h"

#include <QLatin1Char>

namespace Analysis {

void SqlCondition::bindTo(Query &query) const
{
    for (const auto &[placeholder, value] : values)
        query.bind(placeholder, value);
}

QString SqlCondition::andClause() const
{
    // The parentheses keep any OR inside the text from binding with the statement's other
    // conditions.
    return text.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(text);
}

void SqlCondition::append(const SqlCondition &other)
{
    if (other.isEmpty())
        return;
    // An empty other was returned above and an empty own text takes other's text as it is, so no
    // dangling AND is produced.
    text = text.isEmpty() ? other.text : text + QStringLiteral(" AND ") + other.text;
    values += other.values;
}

QString containsPattern(const QString &keyword)
{
    QString escaped = keyword;
    // '!' is escaped first, so that the escapes added for % and _ are not doubled. "5%_a" becomes
    // "%5!%!_a%".
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

SqlCondition productCondition(const std::optional<ProductCondition> &product, const QString &suffix)
{
    if (!product)
        return {};
    // The array is indexed by the CatalogueLevel value 0 to 3, and %1 takes the suffix. The
    // Product level with suffix "2" gives "P2.P_NAME".
    static const char *const columns[] = {"PST%1.PST_NAME", "PSE%1.PSE_NAME", "P%1.P_NAME", "PS%1.PSC_SPEC"};
    const QString column = QString::fromLatin1(columns[int(product->level)]).arg(suffix);
    const QString placeholder = QStringLiteral(":product") + suffix;
    if (product->contains)
        return {column + QStringLiteral(" LIKE ") + placeholder + QStringLiteral(" ESCAPE '!'"),
                {{placeholder, containsPattern(product->text)}}};
    // Without contains, the column is compared by plain equality with the text as given.
    return {column + QLatin1Char('=') + placeholder, {{placeholder, product->text}}};
}

SqlCondition billCondition(const ListingFilter &filter, const QString &orders, PartnerTable partners,
                           PartnerMatch match, const QString &suffix)
{
    SqlCondition condition;
    if (!filter.partner.isEmpty()) {
        const QString placeholder = QStringLiteral(":partner") + suffix;
        const QString names = partners == PartnerTable::Customers
                                  ? QStringLiteral("SELECT C_ID FROM Customers WHERE C_NAME")
                                  : QStringLiteral("SELECT M_ID FROM Manufactory WHERE M_NAME");
        // The bill's S_O_C_ID is matched against the ids of the customers or manufacturers whose
        // names match.
        if (match == PartnerMatch::Contains)
            condition.append({QStringLiteral("%1.S_O_C_ID IN (%2 LIKE %3 ESCAPE '!')").arg(orders, names, placeholder),
                              {{placeholder, containsPattern(filter.partner)}}});
        else
            condition.append({QStringLiteral("%1.S_O_C_ID IN (%2=%3)").arg(orders, names, placeholder),
                              {{placeholder, filter.partner}}});
    }
    if (!filter.serial.isEmpty()) {
        const QString placeholder = QStringLiteral(":serial") + suffix;
        condition.append({QStringLiteral("%1.S_O_SERIAL=%2").arg(orders, placeholder), {{placeholder, filter.serial}}});
    }
    if (filter.dates) {
        const QString from = QStringLiteral(":from") + suffix;
        const QString to = QStringLiteral(":to") + suffix;
        // BETWEEN includes both ends. The bounds are converted by Dialect::toDb before binding.
        condition.append({QStringLiteral("%1.S_O_DATE BETWEEN %2 AND %3").arg(orders, from, to),
                          {{from, Dialect::toDb(filter.dates->from)}, {to, Dialect::toDb(filter.dates->to)}}});
    }
    return condition;
}

} // namespace Analysis
