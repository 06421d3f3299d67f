// Opening the product catalogue on a catalogue of a given size, and walking
// its sorts and products as a clerk does with the navigators.
//
//   build/benchmarks/bench_catalogue [specifications]
//
// Runs on SQLite unless MIREVO_TEST_ENGINE and the test server variables
// say otherwise.

#include "BenchSupport.h"
#include "ScratchDatabase.h"
#include "masterdata/SampleCompany.h"
#include "masterdata/TProductForm.h"
#include "shell/TDM.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);

    SampleCompany::Options options;
    // With no argument the catalogue is filled with 5000 specifications. An argument that is not a
    // number reads as 0.
    options.specs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    // Employees, customers and suppliers are set to zero, so only the catalogue size varies
    // between runs.
    options.employees = 0;
    options.customers = 0;
    options.suppliers = 0;

    ScratchDatabase scratch;
    TDM dm;
    scratch.open(dm.POSADOConn);
    const SampleCompany::Summary s = SampleCompany::fill(dm.POSADOConn, options);
    std::printf("Product catalogue on %s: %d sorts, %d series, %d products, %d specifications\n",
                qPrintable(testEngineName()), s.sorts, s.series, s.products, s.specs);

    constexpr int rounds = 5;
    qint64 open = 0, sorts = 0, products = 0;
    int productSteps = 0;
    using Catalogue::Level;
    // Each round opens a fresh form. The three totals are summed over all the rounds and averaged
    // only at the end.
    for (int round = 0; round < rounds; ++round) {
        // The form is destroyed when the round ends, outside all three timed blocks.
        std::unique_ptr<TProductForm> form;
        open += timedWithEvents([&] {
            form = std::make_unique<TProductForm>();
            form->resize(1200, 800);
            form->show();
        });
        sorts += timedWithEvents([&] {
            // The form opens on the first sort, so walking to the last one takes s.sorts - 1
            // clicks.
            for (int i = 1; i < s.sorts; ++i)
                form->NavigatorClick(Level::Sort, CatalogueNavigator::Next);
        });
        products += timedWithEvents([&] {
            const int count = form->tables().Product.count();
            for (int i = 1; i < count; ++i)
                form->NavigatorClick(Level::Product, CatalogueNavigator::Next);
            // Steps are counted per round, and an empty product table adds none.
            productSteps += std::max(0, count - 1);
        });
    }
    std::printf("%-40s %8.1f ms\n", "open", double(open) / rounds);
    // The total is divided first by the rounds and then by the steps in one round. For example,
    // 450 ms over 5 rounds of 10 sorts gives 10 ms per step. std::max(1, ...) prevents a division
    // by zero when there is a single sort.
    std::printf("%-40s %8.1f ms\n", "next sort (series, products, cards follow)",
                double(sorts) / rounds / std::max(1, s.sorts - 1));
    // productSteps already sums the steps of all the rounds, so the total is divided by it alone.
    std::printf("%-40s %8.1f ms\n", "next product (its cards)", double(products) / std::max(1, productSteps));
    return 0;
}
