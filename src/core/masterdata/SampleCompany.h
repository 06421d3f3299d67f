#pragma once

#include <QRandomGenerator>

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
};

// Fills every part of the company in one transaction: a failure leaves the
// database as it was. Throws DbError.
Summary fill(Database &db, const Options &options);

// The people part: places, staff of both sexes and both roles, customers
// and suppliers over the places. Adds to summary.
void fillPeople(Database &db, const Options &options, QRandomGenerator &random, Summary &summary);

// The catalogue part: sorts, series, products and specifications with
// makers, descriptions and warning levels. Adds to summary.
void fillCatalogue(Database &db, const Options &options, QRandomGenerator &random, Summary &summary);

} // namespace SampleCompany
