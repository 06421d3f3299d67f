// Writing the sample company's trade: bills with their lines, streamed in
// one transaction.
//
//   build/benchmarks/bench_sample_trade [bills lines]     (200000 1000000)
//
// Runs on SQLite, and on PostgreSQL too when the test server variables
// (MIREVO_TEST_PG_HOST, _PORT, _USER) are set.

#include "ScratchDatabase.h"
#include "masterdata/SampleCompany.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

void measure(const char *engine, const SampleCompany::Options &options)
{
    // Set before the scratch database is made, so it is in place for the scratch database and
    // connection created next.
    qputenv("MIREVO_TEST_ENGINE", engine);
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);

    QElapsedTimer timer;
    timer.start();
    // Starts at -1 so that the first callback, whose tenth is 0, always prints.
    int shown = -1;
    const SampleCompany::Summary s = SampleCompany::fill(db, options, [&](int written, int total) {
        // Widened to 64 bits before multiplying by ten so large counts cannot overflow; 150000 of
        // 200000 gives 1500000 / 200000 = 7.
        const int tenth = int(qint64(written) * 10 / total);
        // Prints only when the tenth changes, so at most about eleven progress lines are written,
        // each overwriting the last through the carriage return.
        if (tenth != shown)
            std::fprintf(stderr, "\r%s: %d of %d bills", engine, written, total);
        // Updated on every call, so a repeated tenth stays silent.
        shown = tenth;
    });
    // The time covers the whole fill, including the progress printing.
    const qint64 total = timer.elapsed();
    // Ends the carriage-return progress line so the summary starts on a line of its own.
    std::fprintf(stderr, "\n");

    const double seconds = double(total) / 1000;
    std::printf("%-10s %8d bills %9lld lines %8.1f s %10.0f lines/s\n", engine, s.bills(), s.lines(), seconds,
                double(s.lines()) / seconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto arg = [&](int i, int fallback) { return argc > i ? QString::fromLocal8Bit(argv[i]).toInt() : fallback; };

    SampleCompany::Options options;
    options.bills = arg(1, 200000);
    options.lines = arg(2, 1000000);
    options.lastDay = QDate(2024, 6, 30);
    // Years, specifications and customers are not set here, so the figures printed are the
    // defaults of Options.
    std::printf("Sample trade: %d bills, %d lines over %d years, %d specifications, %d customers\n", options.bills,
                options.lines, options.years, options.specs, options.customers);

    measure("sqlite", options);
    // PostgreSQL runs only when all three server variables are set; one missing skips it.
    if (!qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_HOST") && !qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_PORT") &&
        !qEnvironmentVariableIsEmpty("MIREVO_TEST_PG_USER"))
        measure("postgres", options);
    return 0;
}
