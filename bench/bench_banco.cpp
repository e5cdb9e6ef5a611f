// Database layer timings on a private server: a full installation, loading a
// large result into a work query against streaming it, and binding values
// into a batched insert.
#include "tests/support/TestServers.h"

#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Runs f once and returns its wall time in milliseconds, from nanoseconds divided by 1e6.
template <typename F>
double timed(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

}   // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The loop below works in whole batches of 1000, so a count that is not a multiple is rounded
    // up: 1500 inserts 2000 rows.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;

    std::unique_ptr<TestInstallation> inst;
    // The installation is built inside the timed lambda, so its setup is what this figure
    // measures.
    std::printf("create installation: %.0f ms\n", timed([&] { inst = std::make_unique<TestInstallation>(); }));
    auto dmp = inst->dataModule();
    auto &q = dmp->ZeosQuery1;

    // One multi-row INSERT per 1000 rows, every value bound.
    double bindMs = 0;
    const double insert = timed([&] {
        for (int done = 0; done < rows; done += 1000) {
            QString sql = QStringLiteral("INSERT INTO pedconf (NROPED, CODPRO, DESCRICAO, CUSTO, CODASS) VALUES ");
            // Row tuples are joined with a comma before all but the first. Each row's parameter
            // names carry its index (p0 to p999), so every value binds separately.
            for (int i = 0; i < 1000; ++i)
                sql += QStringLiteral("%1(1, :p%2, :d%2, :c%2, 0)").arg(i ? "," : "").arg(i);
            q.setSql(sql);
            for (int i = 0; i < 1000; ++i) {
                q.param(QStringLiteral("p%1").arg(i)).setInteger(done + i);
                // Each bound text value contains quote characters.
                q.param(QStringLiteral("d%1").arg(i)).setText(QStringLiteral("PRODUTO 'N' %1").arg(done + i));
                q.param(QStringLiteral("c%1").arg(i)).setFloat((done + i) * 0.01);
            }
            // Only the boundSql call is counted here, so this figure is part of the insert total,
            // not added to it.
            bindMs += timed([&] { (void)q.boundSql(); });
            q.execSql();
        }
    });
    std::printf("  of which binding: %.0f ms\n", bindMs);
    std::printf("insert %d rows in batches of 1000: %.0f ms\n", rows, insert);

    double sum = 0;
    const double load = timed([&] {
        q.setSql(QStringLiteral("SELECT CODPRO, DESCRICAO, CUSTO FROM pedconf"));
        q.open();
        for (; !q.eof(); q.next())
            sum += q.field(QStringLiteral("CUSTO")).asFloat();
    });
    std::printf("open + walk %d rows: %.0f ms\n", q.recordCount(), load);

    double streamed = 0;
    const double stream = timed([&] {
        dmp->ZeosConnection.stream("SELECT CODPRO, DESCRICAO, CUSTO FROM pedconf", [&](const auto &row) {
            // row[2] is CUSTO, the third column of the SELECT.
            streamed += row[2]->toDouble();
            return true;
        });
    });
    std::printf("stream %d rows: %.0f ms (same sum: %s)\n", rows, stream, qFuzzyCompare(sum, streamed) ? "yes" : "NO");
    return 0;
}
