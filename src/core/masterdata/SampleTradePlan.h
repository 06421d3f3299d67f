#pragma once

#include "data/Money.h"

#include <QDate>
#include <QRandomGenerator>
#include <QString>

#include <deque>
#include <vector>

// The sample company's years of trade, bill by bill in date order, before
// anything is written: who traded what with whom, at which price. Plans as
// it goes, holding only the stock, the recent bills that may still be
// returned and the calendar, so that a million lines need no more memory
// than a thousand.
namespace SampleCompany {

struct PlannedLine
{
    qint64 spec = 0;
    Money price;
    int quantity = 0;
    double agio = 10;
    bool deleted = false;
};

struct PlannedBill
{
    int type = 0; // S_O_TYPE: 1 purchase, 2 purchase return, 3 sale, 4 customer return
    QString serial;
    QDate date;
    qint64 partner = 0;
    qint64 handler = 0;
    QString remark;
    bool deleted = false;
    std::vector<PlannedLine> lines;
};

// Who and what the company trades with; identifiers as stored.
struct TradeCast
{
    std::vector<qint64> employees;
    std::vector<qint64> customers;
    std::vector<qint64> suppliers;
    std::vector<qint64> specs;

    bool canTrade() const
    {
        return !employees.empty() && !customers.empty() && !suppliers.empty() && !specs.empty();
    }
};

class TradePlan
{
public:
    // bills over the days first..last, with lines lines between them (held to
    // one to ten a bill). The cast must be able to trade.
    TradePlan(const TradeCast &cast, int bills, qint64 lines, QDate first, QDate last, quint32 seed);

    int billCount() const { return m_billsTotal; }
    qint64 lineCount() const { return m_linesTotal; }
    // The next bill; false once every bill is planned.
    bool next(PlannedBill &bill);

private:
    struct ReturnableLine
    {
        int spec; // index into the cast's specs
        Money price;
        double agio;
        int left; // not returned yet
    };
    struct ReturnableBill
    {
        QString serial;
        qint64 partner;
        std::vector<ReturnableLine> lines;
    };

    void planCalendar(QDate first, QDate last);
    void planSpecs();
    void planPeople();

    int chooseType();
    int linesFor();
    QDate dateOf(int bill);
    QString serialFor(int type, QDate date);
    int drawSpec();
    int drawSpecBetween(int from, int to);
    int distinctSpec(const std::vector<int> &taken, int from, int to);
    Money purchasePrice(int spec, QDate date);
    Money salePrice(int spec, QDate date);
    double agio(bool sale);
    QString remark(int type);

    void planPurchase(PlannedBill &bill, int lineCount);
    void planSale(PlannedBill &bill, int lineCount);
    bool planReturn(PlannedBill &bill, int type, int wanted, int least);
    void remember(std::deque<ReturnableBill> &bills, const PlannedBill &bill, const std::vector<int> &specs);
    void changeStock(int spec, qint64 by);

    const TradeCast &m_cast;
    QRandomGenerator m_random;
    int m_billsTotal;
    qint64 m_linesTotal;
    int m_billsDone = 0;
    qint64 m_linesDone = 0;
    int m_quota[5] = {}; // bills of each type still to plan

    QDate m_first;
    std::vector<double> m_dayWeightSum; // running sum of the days' business
    size_t m_day = 0;
    QDate m_serialDay;
    int m_serialCount[5] = {};

    std::vector<double> m_specWeightSum; // running sum of popularity, by spec
    std::vector<int> m_supplierStart;    // supplier j delivers specs [start[j], start[j + 1])
    std::vector<int> m_specSupplier;
    std::vector<qint64> m_cost;          // opening cost in 10^-4 yuan
    std::vector<double> m_markup;
    std::vector<bool> m_finePrice;       // priced to four decimals
    std::vector<qint64> m_stock;
    std::vector<qint64> m_soldSincePurchase;
    std::vector<int> m_inStock;   // the specs with stock, in no order
    std::vector<int> m_inStockAt; // where each spec stands in m_inStock, -1 without stock

    std::vector<double> m_customerWeightSum;
    std::vector<double> m_handlerWeightSum;

    std::deque<ReturnableBill> m_purchases;
    std::deque<ReturnableBill> m_sales;
};

} // namespace SampleCompany
