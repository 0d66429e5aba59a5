#pragma once

#include "Connection.h"
#include "PythonPeer.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <memory>

// A line to the test's server (tests/support/lost_answer_proxy.py) that loses
// the answer to the next COMMIT ("after"), or the COMMIT itself ("before"),
// once armed; told "refuse", it turns every new connection away until told
// "accept", as a server that stays away after the line broke.
struct LostAnswerLine
{
    QProcess proxy;
    QString error;
    int port = startPythonPeer(proxy, QStringLiteral("lost_answer_proxy.py"), {Connection::privateSocketPath()},
                               QStringLiteral("the proxy"), &error);
    ~LostAnswerLine() { stopPythonPeer(proxy); }
    // The columns "cut" and "away" of a save whose commit's answer is lost:
    // stored ("after") or never reached ("before"), with the server answering
    // again at once or staying away after the cut.
    static void addCommitCuts()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<bool>("away");
        QTest::newRow("lagrad, servern svarar") << "after" << false;
        QTest::newRow("lagrad, servern borta") << "after" << true;
        QTest::newRow("ej lagrad, servern svarar") << "before" << false;
        QTest::newRow("ej lagrad, servern borta") << "before" << true;
    }
    bool waitFor(const QByteArray &word)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            while (proxy.canReadLine())
                if (proxy.readLine().trimmed() == word)
                    return true;
            proxy.waitForReadyRead(200);
        }
        return false;
    }
    // The requests ending with a COMMIT that went over the line since the last
    // count (also a unit's writes sent with their COMMIT); -1 when it does not answer.
    int commits()
    {
        proxy.write("count\n");
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            while (proxy.canReadLine()) {
                const QByteArray line = proxy.readLine().trimmed();
                if (line.startsWith("commits "))
                    return line.mid(8).toInt();
            }
            proxy.waitForReadyRead(200);
        }
        return -1;
    }
    // "after", "before", "refuse" or "accept"; whether the line took it.
    // "after N" and "before N" cut at the N-th request from now that ends
    // with a COMMIT, a unit's writes sent with their COMMIT among them.
    bool arm(const QString &word)
    {
        proxy.write(word.toLatin1() + '\n');
        if (word == QLatin1String("refuse"))
            return waitFor("refusing");
        if (word == QLatin1String("accept"))
            return waitFor("accepting");
        return waitFor("armed");
    }
    // A data module whose connection `name` to the test database goes over
    // the line, its settings read; `keep` holds it for as long as the test
    // program runs (a data module closes the program's connection when it goes).
    Tdm *dataModule(const TestDb &t, const QString &name, std::vector<std::unique_ptr<Tdm>> &keep) const
    {
        Connection::Params p = TestDb::serverParams(t.databaseName());
        p.host = QStringLiteral("localhost");
        p.port = port;
        Connection::open(name, p);
        keep.push_back(std::make_unique<Tdm>(nullptr, QString()));
        Tdm *dm = keep.back().get();
        dm->useConnection(name);
        dm->installningglobala();
        return dm;
    }
};
