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
    // Product specifications in the catalogue; the sorts, series and
    // products above them follow from it (about four specifications to a
    // product, a handful of products to a series).
    int specs = 200;
};

// What fill() added.
struct Summary
{
    int sorts = 0;
    int series = 0;
    int products = 0;
    int specs = 0;
};

// Fills every part of the company in one transaction: a failure leaves the
// database as it was. Throws DbError.
Summary fill(Database &db, const Options &options);

// The catalogue part: sorts, series, products and specifications with
// makers, descriptions and warning levels. Adds to summary.
void fillCatalogue(Database &db, const Options &options, QRandomGenerator &random, Summary &summary);

} // namespace SampleCompany
