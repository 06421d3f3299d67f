#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

class Query;

// Which products and bills an analysis listing covers.
namespace Analysis {

// The catalogue level a name or keyword applies to.
enum class CatalogueLevel { Sort = 0, Series = 1, Product = 2, Spec = 3 };

struct ProductCondition
{
    CatalogueLevel level = CatalogueLevel::Sort;
    QString text;
    // A keyword found anywhere in the name (letter case ignored, % and _
    // taken literally); otherwise the name equals the text, as a tree node
    // selects.
    bool contains = false;
};

struct DateRange
{
    QDateTime from, to; // both included, with their times of day
};

struct ListingFilter
{
    std::optional<ProductCondition> product;
    // The bill's partner by name; empty: any. The profit listing finds the
    // text anywhere in the customer's name, the bill-line listings take the
    // name whole.
    QString partner;
    QString serial; // empty: any
    std::optional<DateRange> dates;

    bool selectsBills() const { return !partner.isEmpty() || !serial.isEmpty() || dates.has_value(); }
};

// A piece of WHERE clause with the values of its placeholders.
struct SqlCondition
{
    QString text; // empty: no condition
    QList<QPair<QString, QVariant>> values;

    bool isEmpty() const { return text.isEmpty(); }
    void bindTo(Query &query) const;
    // " AND (text)", or nothing.
    QString andClause() const;
    void append(const SqlCondition &other);
};

// The product condition over the catalogue aliases PS, P, PSE and PST (with
// `suffix` after each alias and placeholder, so that one statement can hold
// the condition twice).
SqlCondition productCondition(const std::optional<ProductCondition> &product, const QString &suffix = {});

enum class PartnerMatch { WholeName, Contains };
enum class PartnerTable { Suppliers, Customers };

// The bill condition over the Orders alias `orders`: partner, number and
// dates of the filter.
SqlCondition billCondition(const ListingFilter &filter, const QString &orders, PartnerTable partners,
                           PartnerMatch match, const QString &suffix = {});

// A keyword matched literally: % and _ typed by the user are no wildcards.
QString containsPattern(const QString &keyword);

} // namespace Analysis
