#pragma once

#include <QDate>
#include <QRandomGenerator>

#include <functional>

class Database;

// A made-up trading company to try the program on and to measure it with:
// plausible Chinese names, numbers within the columns' limits, and the same
// company again for the same seed and sizes. It is added to what the
// database already holds.
namespace SampleCompany {

struct Options
{
    quint32 seed = 1;
    // Staff, one in five of them 管理员, the rest 录入员.
    int employees = 12;
    int customers = 80;
    int suppliers = 20;
    // Places the customers and suppliers are spread over: the database's
    // own come first, Chinese cities are added until there are this many.
    int places = 10;
    // Product specifications in the catalogue; the sorts, series and
    // products above them follow from it (about four specifications to a
    // product, a handful of products to a series).
    int specs = 200;
    // Trade: purchases, sales and their returns with their lines, between the
    // staff, partners and catalogue made here (the database's live ones of a
    // kind none is made of); none without all four kinds. The lines are held
    // to one to ten a bill.
    int bills = 2000;
    int lines = 10000;
    // Years of trade up to the last day, which is today when not given.
    int years = 5;
    QDate lastDay;
};

// Bills of one kind and their lines.
struct TradeCount
{
    int bills = 0;
    qint64 lines = 0;
};

// What fill() added.
struct Summary
{
    int employees = 0;
    int customers = 0;
    int suppliers = 0;
    int places = 0; // places added
    int sorts = 0;
    int series = 0;
    int products = 0;
    int specs = 0;
    TradeCount purchases;
    TradeCount purchaseReturns;
    TradeCount sales;
    TradeCount customerReturns;
    int payments = 0;
    int expenses = 0;
    int promises = 0; // agreed settlement dates

    int bills() const { return purchases.bills + purchaseReturns.bills + sales.bills + customerReturns.bills; }
    qint64 lines() const { return purchases.lines + purchaseReturns.lines + sales.lines + customerReturns.lines; }
};

// Told now and then how far the trade is: bills written of all.
using Progress = std::function<void(int billsWritten, int billsTotal)>;

// Fills every part of the company in one transaction: a failure leaves the
// database as it was. Throws DbError.
Summary fill(Database &db, const Options &options, const Progress &progress = {});

// The people part: places, staff of both sexes and both roles, customers
// and suppliers over the places. Adds to summary.
void fillPeople(Database &db, const Options &options, QRandomGenerator &random, Summary &summary);

// The catalogue part: sorts, series, products and specifications with
// makers, descriptions and warning levels. Adds to summary.
void fillCatalogue(Database &db, const Options &options, QRandomGenerator &random, Summary &summary);

// The highest keys of the kinds fill() makes, taken before it makes any:
// the trade deals with the rows above them.
struct HighestKeys
{
    qint64 employee = 0;
    qint64 customer = 0;
    qint64 supplier = 0;
    qint64 spec = 0;
};
HighestKeys highestKeys(Database &db);

// The trade part: bills in date order, each with its lines, written as they
// are planned. Adds to summary.
void fillTrade(Database &db, const Options &options, const HighestKeys &before, quint32 seed, Summary &summary,
               const Progress &progress);

// The money part: payments on the trade's bills (most settled, some in
// part, a few overpaid, recent ones open), monthly expenses and agreed
// settlement dates, some due on the last day. Adds to summary.
void fillMoney(Database &db, const Options &options, const HighestKeys &before, quint32 seed, Summary &summary);

} // namespace SampleCompany
