// Opening the personnel browser on a company of a given size, and showing
// the whole of each kind, the way a clerk clicks the tree's roots.
//
//   build/benchmarks/bench_personnel [customers suppliers employees]
//
// Runs on SQLite unless MIREVO_TEST_ENGINE and the test server variables
// say otherwise.

#include "BenchSupport.h"
#include "ScratchDatabase.h"
#include "data/Globals.h"
#include "masterdata/SampleCompany.h"
#include "masterdata/THumanForm.h"
#include "shell/TDM.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    // Called before the QApplication is built, so whatever it sets is already in place when the
    // application starts.
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // A missing argument takes the fallback; an argument that is not a number reads as 0.
    auto arg = [&](int i, int fallback) { return argc > i ? QString::fromLocal8Bit(argv[i]).toInt() : fallback; };

    SampleCompany::Options options;
    options.customers = arg(1, 2000);
    options.suppliers = arg(2, 200);
    options.employees = arg(3, 100);
    options.places = 30;
    // No specifications are written for this run.
    options.specs = 0;

    ScratchDatabase scratch;
    TDM dm;
    scratch.open(dm.POSADOConn);
    globals().currentUserId = QStringLiteral("1");
    SampleCompany::fill(dm.POSADOConn, options);
    std::printf("Personnel browser on %s: %d customers, %d suppliers, %d employees\n", qPrintable(testEngineName()),
                options.customers, options.suppliers, options.employees);

    constexpr int rounds = 5;
    qint64 open = 0, customers = 0, suppliers = 0, employees = 0;
    for (int round = 0; round < rounds; ++round) {
        // Declared inside the loop, so each round opens a new window; the previous round's window
        // is destroyed at the end of its loop body, outside every timed step.
        std::unique_ptr<THumanForm> form;
        // Construction, resizing to 1200 by 800 and the first show are timed together as one
        // opening.
        open += timedWithEvents([&] {
            form = std::make_unique<THumanForm>();
            form->resize(1200, 800);
            form->show();
        });
        // Selects a root, then calls the click handler directly, as a clerk's click would.
        auto showRoot = [&](int index) {
            return timedWithEvents([&] {
                form->RzTreeView1->setCurrentItem(form->RzTreeView1->topLevelItem(index));
                form->RzTreeView1Click();
            });
        };
        // Roots are taken by position: 0 employees, 1 customers, 2 suppliers.
        employees += showRoot(0);
        customers += showRoot(1);
        suppliers += showRoot(2);
    }
    // Sums over all rounds divided by five give a mean, not a best: 420 ms in total prints 84.0.
    std::printf("%-36s %8.1f ms\n", "open (tree of every kind)", double(open) / rounds);
    std::printf("%-36s %8.1f ms\n", "show every employee", double(employees) / rounds);
    std::printf("%-36s %8.1f ms\n", "show every customer", double(customers) / rounds);
    std::printf("%-36s %8.1f ms\n", "show every supplier", double(suppliers) / rounds);
    return 0;
}
