#include "masterdata/SampleTradePlan.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace SampleCompany {

namespace {

enum BillType { Purchase = 1, PurchaseReturn = 2, Sale = 3, CustomerReturn = 4 };

// What a customer takes of one specification on a sale line, on average;
// purchases restock to a few times this.
constexpr int UsualSale = 10;
// Returns go back to bills this recent, counted in bills of the kind.
constexpr size_t ReturnWindow = 60;
constexpr size_t RememberedBills = 300;
// Lines a return bill has on average (one, sometimes two or three).
constexpr double UsualReturnLines = 1.4;
// In a thousand.
constexpr quint32 DeletedBills = 12;
constexpr quint32 DeletedLines = 20;
// The busiest specification's share of the draws.
constexpr double BusiestShare = 0.1;

struct Weighted
{
    double agio;
    int weight;
};

const std::vector<Weighted> &purchaseAgios()
{
    static const std::vector<Weighted> table = {{10, 85}, {9.8, 4}, {9.5, 6}, {9, 5}};
    return table;
}

const std::vector<Weighted> &saleAgios()
{
    static const std::vector<Weighted> table = {{10, 70}, {9.5, 10}, {9, 6}, {8.8, 5}, {8.5, 4}, {8, 3}, {7, 2}};
    return table;
}

// Index drawn from running sums of weights.
int drawFrom(QRandomGenerator &random, const std::vector<double> &sums, int from, int to)
{
    const double low = from > 0 ? sums[size_t(from - 1)] : 0.0;
    const double high = sums[size_t(to - 1)];
    const double target = low + random.generateDouble() * (high - low);
    const auto it = std::upper_bound(sums.begin() + from, sums.begin() + to, target);
    return std::min(int(it - sums.begin()), to - 1);
}

int drawFrom(QRandomGenerator &random, const std::vector<double> &sums)
{
    return drawFrom(random, sums, 0, int(sums.size()));
}

// Weights 1/sqrt(rank + 2) over the items in a random order: a few are much
// in demand, most a little, none never.
std::vector<double> popularity(QRandomGenerator &random, size_t count)
{
    std::vector<size_t> rank(count);
    std::iota(rank.begin(), rank.end(), size_t(0));
    for (size_t i = count; i > 1; --i)
        std::swap(rank[i - 1], rank[random.bounded(quint32(i))]);
    std::vector<double> weights(count);
    for (size_t i = 0; i < count; ++i)
        weights[i] = 1.0 / std::sqrt(double(rank[i]) + 2.0);
    return weights;
}

std::vector<double> runningSums(const std::vector<double> &weights)
{
    std::vector<double> sums(weights.size());
    std::partial_sum(weights.begin(), weights.end(), sums.begin());
    return sums;
}

bool contains(const std::vector<int> &list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

TradePlan::TradePlan(const TradeCast &cast, int bills, qint64 lines, QDate first, QDate last, quint32 seed)
    : m_cast(cast), m_random(seed), m_billsTotal(std::max(0, bills)),
      m_linesTotal(std::clamp<qint64>(lines, m_billsTotal, 10LL * m_billsTotal))
{
    Q_ASSERT(cast.canTrade());
    planCalendar(first, last);
    planSpecs();
    planPeople();

    // Three bills in ten buy, more than half sell, one in eight returns goods.
    m_quota[PurchaseReturn] = int(qint64(m_billsTotal) * 4 / 100);
    m_quota[CustomerReturn] = int(qint64(m_billsTotal) * 8 / 100);
    m_quota[Purchase] = std::min(m_billsTotal, std::max(1, int((qint64(m_billsTotal) * 30 + 50) / 100)));
    m_quota[Sale] = m_billsTotal - m_quota[Purchase] - m_quota[PurchaseReturn] - m_quota[CustomerReturn];
}

void TradePlan::planCalendar(QDate first, QDate last)
{
    m_first = first;
    const qint64 days = std::max<qint64>(1, first.daysTo(last) + 1);
    m_dayWeightSum.reserve(size_t(days));
    double sum = 0;
    for (qint64 d = 0; d < days; ++d) {
        // The business grows a little every year and is quieter at weekends.
        double weight = 1.0 + 0.12 * double(d) / 365.0;
        const int weekday = first.addDays(d).dayOfWeek();
        if (weekday == Qt::Saturday)
            weight *= 0.8;
        else if (weekday == Qt::Sunday)
            weight *= 0.5;
        sum += weight;
        m_dayWeightSum.push_back(sum);
    }
}

void TradePlan::planSpecs()
{
    const size_t count = m_cast.specs.size();
    std::vector<double> weights = popularity(m_random, count);
    if (count > 1) {
        // One specification sells far better than the rest.
        const size_t busiest = m_random.bounded(quint32(count));
        const double others = std::accumulate(weights.begin(), weights.end(), 0.0) - weights[busiest];
        weights[busiest] = others * BusiestShare / (1 - BusiestShare);
    }
    m_specWeightSum = runningSums(weights);

    m_cost.resize(count);
    m_markup.resize(count);
    m_finePrice.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Opening costs spread evenly on a log scale between 2 and 600 yuan.
        const double yuan = std::exp(std::log(2.0) + m_random.generateDouble() * std::log(300.0));
        // Some goods are priced by the piece to four decimals.
        m_finePrice[i] = m_random.bounded(100u) < 15;
        m_cost[i] = m_finePrice[i] ? std::llround(yuan * 10000) : std::llround(yuan * 100) * 100;
        m_markup[i] = 1.12 + 0.33 * m_random.generateDouble();
    }
    m_stock.assign(count, 0);
    m_soldSincePurchase.assign(count, 0);
    m_inStockAt.assign(count, -1);

    // Each supplier delivers a run of neighbouring specifications, which
    // the catalogue numbered product by product.
    const size_t suppliers = m_cast.suppliers.size();
    m_supplierStart.resize(suppliers + 1);
    for (size_t j = 0; j <= suppliers; ++j)
        m_supplierStart[j] = int(j * count / suppliers);
    m_specSupplier.resize(count);
    for (size_t j = 0; j < suppliers; ++j)
        for (int s = m_supplierStart[j]; s < m_supplierStart[j + 1]; ++s)
            m_specSupplier[size_t(s)] = int(j);
}

void TradePlan::planPeople()
{
    m_customerWeightSum = runningSums(popularity(m_random, m_cast.customers.size()));
    double sum = 0;
    for (size_t i = 0; i < m_cast.employees.size(); ++i) {
        sum += 1 + m_random.bounded(10u);
        m_handlerWeightSum.push_back(sum);
    }
}

bool TradePlan::next(PlannedBill &bill)
{
    if (m_billsDone >= m_billsTotal)
        return false;
    const int billsLeft = m_billsTotal - m_billsDone;
    const qint64 linesLeft = m_linesTotal - m_linesDone;
    // Held so that the bills still to come can take the lines still to come.
    const int least = int(std::max<qint64>(1, linesLeft - 10LL * (billsLeft - 1)));
    const int most = int(std::min<qint64>(10, linesLeft - (billsLeft - 1)));

    bill.lines.clear();
    bill.date = dateOf(m_billsDone);
    bill.handler = m_cast.employees[size_t(drawFrom(m_random, m_handlerWeightSum))];
    bill.deleted = m_random.bounded(1000u) < DeletedBills;

    const int drawn = chooseType();
    int type = drawn;
    // Goods are bought before they are sold.
    if (type == Sale && m_inStock.size() < std::min<size_t>(m_cast.specs.size(), 8) && m_quota[Purchase] > 0)
        type = Purchase;

    bool planned = false;
    if (type == PurchaseReturn || type == CustomerReturn) {
        const int wanted = std::clamp(m_random.bounded(4u) == 0 ? 2 + int(m_random.bounded(2u)) : 1, least, most);
        planned = planReturn(bill, type, wanted, least);
        if (!planned) // nothing left to return: the clerk trades instead
            type = type == PurchaseReturn ? Purchase : Sale;
    }
    if (!planned) {
        bill.serial = serialFor(type, bill.date);
        const int count = std::clamp(linesFor(), least, most);
        if (type == Purchase)
            planPurchase(bill, count);
        else
            planSale(bill, count);
    }
    bill.type = type;
    bill.remark = remark(type);

    --m_quota[m_quota[type] > 0 ? type : drawn];
    ++m_billsDone;
    m_linesDone += qint64(bill.lines.size());
    return true;
}

int TradePlan::chooseType()
{
    // Without replacement: the kinds come out in their planned numbers.
    int left = int(m_random.bounded(quint32(m_billsTotal - m_billsDone)));
    for (int type = Purchase; type <= CustomerReturn; ++type) {
        if (left < m_quota[type])
            return type;
        left -= m_quota[type];
    }
    return Sale;
}

int TradePlan::linesFor()
{
    const int returnsLeft = m_quota[PurchaseReturn] + m_quota[CustomerReturn];
    const int mainsLeft = m_quota[Purchase] + m_quota[Sale];
    const qint64 linesLeft = m_linesTotal - m_linesDone;
    double mean = mainsLeft > 0 ? (double(linesLeft) - UsualReturnLines * returnsLeft) / mainsLeft
                                : double(linesLeft) / (m_billsTotal - m_billsDone);
    mean = std::clamp(mean, 1.0, 10.0);
    // One line and up to nine more, each as likely as the mean asks.
    const double more = (mean - 1) / 9;
    int count = 1;
    for (int i = 0; i < 9; ++i)
        count += m_random.generateDouble() < more ? 1 : 0;
    return count;
}

QDate TradePlan::dateOf(int bill)
{
    // The first bill on the first day, the last on the last.
    const double share = m_billsTotal > 1 ? double(bill) / (m_billsTotal - 1) : 1.0;
    const double target = share * m_dayWeightSum.back();
    while (m_day + 1 < m_dayWeightSum.size() && m_dayWeightSum[m_day] < target)
        ++m_day;
    return m_first.addDays(qint64(m_day));
}

QString TradePlan::serialFor(int type, QDate date)
{
    if (date != m_serialDay) {
        m_serialDay = date;
        std::fill(std::begin(m_serialCount), std::end(m_serialCount), 0);
    }
    // As clerks number them: kind, day, the day's running number.
    const QString kind = type == Purchase ? QStringLiteral("JH") : QStringLiteral("XS");
    return kind + date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') +
           QStringLiteral("%1").arg(++m_serialCount[type], 4, 10, QLatin1Char('0'));
}

int TradePlan::drawSpec()
{
    return drawFrom(m_random, m_specWeightSum);
}

int TradePlan::drawSpecBetween(int from, int to)
{
    return from < to ? drawFrom(m_random, m_specWeightSum, from, to) : drawSpec();
}

int TradePlan::distinctSpec(const std::vector<int> &taken, int from, int to)
{
    int spec = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        spec = attempt < 4 ? drawSpecBetween(from, to) : drawSpec();
        if (!contains(taken, spec))
            return spec;
    }
    // A bill names each specification once, as long as there are enough.
    const int count = int(m_cast.specs.size());
    for (int i = 0; i < count && contains(taken, spec); ++i)
        spec = (spec + 1) % count;
    return spec;
}

Money TradePlan::purchasePrice(int spec, QDate date)
{
    // Prices rise a little year by year and vary from bill to bill.
    const double factor =
        (1 + 0.04 * double(m_first.daysTo(date)) / 365.0) * (0.97 + 0.06 * m_random.generateDouble());
    const double cost = double(m_cost[size_t(spec)]) * factor;
    const qint64 units = m_finePrice[size_t(spec)] ? std::llround(cost) : std::llround(cost / 100) * 100;
    return Money::fromUnits(std::max<qint64>(units, 100) * (Money::UnitsPerYuan / 10000));
}

Money TradePlan::salePrice(int spec, QDate date)
{
    const double factor =
        (1 + 0.04 * double(m_first.daysTo(date)) / 365.0) * (0.98 + 0.04 * m_random.generateDouble());
    const double price = double(m_cost[size_t(spec)]) * m_markup[size_t(spec)] * factor;
    qint64 units;
    if (m_finePrice[size_t(spec)])
        units = std::llround(price);
    else if (m_random.bounded(10u) < 7) // shops like round dimes
        units = std::llround(price / 1000) * 1000;
    else
        units = std::llround(price / 100) * 100;
    return Money::fromUnits(std::max<qint64>(units, 100) * (Money::UnitsPerYuan / 10000));
}

double TradePlan::agio(bool sale)
{
    const auto &table = sale ? saleAgios() : purchaseAgios();
    int left = int(m_random.bounded(100u));
    for (const Weighted &row : table) {
        if (left < row.weight)
            return row.agio;
        left -= row.weight;
    }
    return 10;
}

QString TradePlan::remark(int type)
{
    static const char *const purchases[] = {"货到付款", "含运费", "节前备货", "补货", "厂家促销"};
    static const char *const sales[] = {"月底统一结算", "客户自提", "送货上门", "节日促销", "新品试销"};
    static const char *const purchaseReturns[] = {"包装破损", "临近保质期", "质量问题", "发错货", "滞销退回"};
    static const char *const customerReturns[] = {"包装破损", "临近保质期", "质量问题", "发错货", "客户退单"};
    const bool isReturn = type == PurchaseReturn || type == CustomerReturn;
    // Returns mostly say why; other bills seldom say anything.
    if (m_random.bounded(100u) >= (isReturn ? 75u : 20u))
        return QStringLiteral("");
    const char *const *texts = type == Purchase         ? purchases
                               : type == Sale           ? sales
                               : type == PurchaseReturn ? purchaseReturns
                                                        : customerReturns;
    return QString::fromUtf8(texts[m_random.bounded(5u)]);
}

void TradePlan::planPurchase(PlannedBill &bill, int lineCount)
{
    const int first = drawSpec();
    // Mostly from the supplier who delivers the first item, now and then
    // from another one.
    const int supplier = m_random.bounded(100u) < 85 ? m_specSupplier[size_t(first)]
                                                     : int(m_random.bounded(quint32(m_cast.suppliers.size())));
    bill.partner = m_cast.suppliers[size_t(supplier)];
    const int from = m_supplierStart[size_t(supplier)];
    const int to = m_supplierStart[size_t(supplier) + 1];

    std::vector<int> specs{first};
    while (int(specs.size()) < lineCount)
        specs.push_back(distinctSpec(specs, from, to));

    for (const int spec : specs) {
        // Restock to a few sales' worth, more for what sold fast lately; by
        // whole fives, as goods come in cases.
        const double wanted = double(std::max<qint64>(4 * UsualSale, m_soldSincePurchase[size_t(spec)] * 3 / 2)) *
                              (0.8 + 0.5 * m_random.generateDouble());
        qint64 quantity = std::max<qint64>(5 + 5 * m_random.bounded(4u),
                                           qint64(wanted) - std::max<qint64>(0, m_stock[size_t(spec)]));
        quantity = (quantity + 4) / 5 * 5;
        PlannedLine line;
        line.spec = m_cast.specs[size_t(spec)];
        line.price = purchasePrice(spec, bill.date);
        line.quantity = int(quantity);
        line.agio = agio(false);
        line.deleted = bill.deleted || m_random.bounded(1000u) < DeletedLines;
        if (!line.deleted) {
            changeStock(spec, quantity);
            m_soldSincePurchase[size_t(spec)] = 0;
        }
        bill.lines.push_back(line);
    }
    remember(m_purchases, bill, specs);
}

void TradePlan::planSale(PlannedBill &bill, int lineCount)
{
    bill.partner = m_cast.customers[size_t(drawFrom(m_random, m_customerWeightSum))];
    std::vector<int> specs;
    while (int(specs.size()) < lineCount) {
        const qint64 wanted = 1 + m_random.bounded(12u) + (m_random.bounded(5u) == 0 ? m_random.bounded(40u) : 0);
        // What the customer asks for, if it is in stock; else something
        // that is; short only when the shelves are bare.
        int spec = -1;
        for (int attempt = 0; attempt < 12 && spec < 0; ++attempt) {
            const int s = drawSpec();
            if (m_stock[size_t(s)] > 0 && !contains(specs, s))
                spec = s;
        }
        for (int attempt = 0; attempt < 8 && spec < 0 && !m_inStock.empty(); ++attempt) {
            const int s = m_inStock[m_random.bounded(quint32(m_inStock.size()))];
            if (!contains(specs, s))
                spec = s;
        }
        if (spec < 0)
            spec = distinctSpec(specs, 0, int(m_cast.specs.size()));
        const qint64 stock = m_stock[size_t(spec)];
        const qint64 quantity = stock > 0 ? std::min(wanted, stock) : wanted;

        PlannedLine line;
        line.spec = m_cast.specs[size_t(spec)];
        line.price = salePrice(spec, bill.date);
        line.quantity = int(quantity);
        line.agio = agio(true);
        line.deleted = bill.deleted || m_random.bounded(1000u) < DeletedLines;
        if (!line.deleted) {
            changeStock(spec, -quantity);
            m_soldSincePurchase[size_t(spec)] += quantity;
        }
        bill.lines.push_back(line);
        specs.push_back(spec);
    }
    remember(m_sales, bill, specs);
}

bool TradePlan::planReturn(PlannedBill &bill, int type, int wanted, int least)
{
    std::deque<ReturnableBill> &bills = type == PurchaseReturn ? m_purchases : m_sales;
    for (int attempt = 0; attempt < 6 && !bills.empty(); ++attempt) {
        const size_t recent = std::min(bills.size(), ReturnWindow);
        const size_t at = bills.size() - 1 - m_random.bounded(quint32(recent));
        ReturnableBill &source = bills[at];
        // Goods go back to a supplier only while they are still here.
        std::vector<size_t> open;
        for (size_t i = 0; i < source.lines.size(); ++i) {
            const ReturnableLine &line = source.lines[i];
            if (line.left > 0 && (type == CustomerReturn || m_stock[size_t(line.spec)] > 0))
                open.push_back(i);
        }
        if (int(open.size()) < least)
            continue;
        const int count = std::max(least, std::min(wanted, int(open.size())));
        for (int j = 0; j < count; ++j) {
            std::swap(open[size_t(j)], open[size_t(j) + m_random.bounded(quint32(open.size() - size_t(j)))]);
            ReturnableLine &returned = source.lines[open[size_t(j)]];
            qint64 most = returned.left;
            if (type == PurchaseReturn)
                most = std::min(most, m_stock[size_t(returned.spec)]);
            // A few pieces, now and then all that is left.
            const qint64 quantity =
                m_random.bounded(5u) == 0 ? most : 1 + m_random.bounded(quint32(std::min<qint64>(most, 6)));
            returned.left -= int(quantity);

            PlannedLine line;
            line.spec = m_cast.specs[size_t(returned.spec)];
            line.price = returned.price;
            line.quantity = int(quantity);
            line.agio = returned.agio;
            line.deleted = bill.deleted || m_random.bounded(1000u) < DeletedLines;
            if (!line.deleted)
                changeStock(returned.spec, type == PurchaseReturn ? -quantity : quantity);
            bill.lines.push_back(line);
        }
        bill.serial = source.serial;
        bill.partner = source.partner;
        if (std::all_of(source.lines.begin(), source.lines.end(), [](const ReturnableLine &l) { return l.left == 0; }))
            bills.erase(bills.begin() + qsizetype(at));
        return true;
    }
    return false;
}

void TradePlan::remember(std::deque<ReturnableBill> &bills, const PlannedBill &bill, const std::vector<int> &specs)
{
    // Only live lines of live bills can be returned.
    if (bill.deleted)
        return;
    ReturnableBill returnable{bill.serial, bill.partner, {}};
    for (size_t i = 0; i < bill.lines.size(); ++i) {
        const PlannedLine &line = bill.lines[i];
        if (!line.deleted)
            returnable.lines.push_back({specs[i], line.price, line.agio, line.quantity});
    }
    if (returnable.lines.empty())
        return;
    bills.push_back(std::move(returnable));
    if (bills.size() > RememberedBills)
        bills.pop_front();
}

void TradePlan::changeStock(int spec, qint64 by)
{
    qint64 &stock = m_stock[size_t(spec)];
    const bool had = stock > 0;
    stock += by;
    const bool has = stock > 0;
    if (has == had)
        return;
    int &at = m_inStockAt[size_t(spec)];
    if (has) {
        at = int(m_inStock.size());
        m_inStock.push_back(spec);
    } else {
        const int last = m_inStock.back();
        m_inStock[size_t(at)] = last;
        m_inStockAt[size_t(last)] = at;
        m_inStock.pop_back();
        at = -1;
    }
}

} // namespace SampleCompany
