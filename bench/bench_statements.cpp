// What a statement outside a unit of work costs for the look at its
// connection that comes before it (a connection the server let go is opened
// again first): the look alone, a kept statement and a statement prepared
// each time, on the private server's socket. Prints microseconds per call.
//
//   bench_statements [calls, default 50000]

#include "Db.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    TestDb t(QStringLiteral("bench_statements"));
    const Db &db = t.db();
    auto mat = [n](const char *what, const std::function<void()> &f) {
        QElapsedTimer k;
        k.start();
        for (int i = 0; i < n; ++i)
            f();
        std::printf("%-36s %8.2f µs per call\n", what, k.nsecsElapsed() / 1000.0 / n);
    };
    mat("look at the connection", [&] { db.reconnectIfLost(); });
    mat("kept statement (scalar SELECT 1)", [&] { db.scalar(QStringLiteral("SELECT 1")); });
    mat("statement prepared each time", [&] { db.exec(QStringLiteral("SELECT ?"), {1}); });
    return 0;
}
