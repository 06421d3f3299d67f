// A loop of lookups by name, the way a window fills a list or an import
// checks its rows: each through Query, next to the same statement prepared
// once on a bare QSqlQuery. On a server every round trip counts, so the gap
// between the two is what preparing each statement anew costs.
//
//   build/benchmarks/bench_lookup_loop [lookups]
//
// Runs on SQLite unless MIREVO_TEST_ENGINE and the test server variables
// say otherwise.

#include "ScratchDatabase.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Customers = 5000;

const QString LookupSql = QStringLiteral("SELECT C_ID, C_PHONE FROM Customers WHERE C_EXIST = 0 AND C_NAME = :name");

QString customerName(int i)
{
    return QStringLiteral("客户%1").arg(i % Customers);
}

// Milliseconds for the whole loop: the best of three rounds.
double bestLoopMs(int lookups, const std::function<void(int)> &lookup)
{
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < lookups; ++i)
            lookup(round * lookups + i);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

void fill(Database &db)
{
    Transaction t(db);
    for (int i = 0; i < Customers; ++i)
        Query(db, QStringLiteral("INSERT INTO Customers (C_NAME, C_PHONE) VALUES (:name, :phone)"))
            .bind(QStringLiteral(":name"), customerName(i))
            .bind(QStringLiteral(":phone"), QStringLiteral("010-%1").arg(i))
            .exec();
    t.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lookups = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    ScratchDatabase scratch;
    Database db;
    scratch.open(db);
    fill(db);

    qint64 found = 0;
    const double viaQuery = bestLoopMs(lookups, [&](int i) {
        Query q(db, LookupSql);
        q.bind(QStringLiteral(":name"), customerName(i)).exec();
        while (q.next())
            found += q.integer(QStringLiteral("C_ID"));
    });

    QSqlQuery bare(db.handle());
    bare.setForwardOnly(true);
    if (!bare.prepare(LookupSql))
        qFatal("%s", qPrintable(bare.lastError().text()));
    const double viaBare = bestLoopMs(lookups, [&](int i) {
        bare.bindValue(QStringLiteral(":name"), customerName(i));
        if (!bare.exec())
            qFatal("%s", qPrintable(bare.lastError().text()));
        while (bare.next())
            found += bare.value(0).toLongLong();
    });

    std::printf("%d lookups by name on %s (%d customers)\n", lookups, qPrintable(testEngineName()), Customers);
    std::printf("  %-36s %10.3f ms   %-28s %10.3f ms   x%.2f\n", "through Query", viaQuery,
                "bare prepared statement", viaBare, viaQuery / viaBare);
    return found > 0 ? 0 : 1;
}
