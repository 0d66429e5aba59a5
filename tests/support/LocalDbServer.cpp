/*
 * Runs a throwaway MariaDB server, and a Python script posing as one, as child processes of a
 * test. The constructor fills a data folder once; start() launches mariadbd on that folder and
 * polls until it answers, and restart() goes through start() again with the remembered
 * certificate, key and port. The helper programs share run(), which turns a failure into the
 * object's error text. That text also steers control: start() refuses to go on while it is
 * non-empty.
 */
#include "LocalDbServer.h"
#include "PythonPeer.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>

#include <unistd.h>

namespace {
QStringList baseOptions()
{
    // Must stay the first argument, the one place where MariaDB programs accept it; it keeps the
    // machine's own option files from changing the test server.
    QStringList o{QStringLiteral("--no-defaults")};
    // The server refuses to run as root unless told to.
    if (::geteuid() == 0)
        o << QStringLiteral("--user=root");
    return o;
}

int freePort()
{
    // Port 0 lets the system choose. The probe closes on return, so the number is free but not
    // reserved, which is why start() retries. 0 means that no port was found.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
} // namespace

LocalDbServer::LocalDbServer()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // A tmpdir of its own: a starting server deletes every "#sql" file in its
    // tmpdir, and in /tmp those would be the test server's temporary tables.
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    // The "normal" method gives root an empty password instead of tying it to the system's root
    // user, so the -uroot calls in start() and sql() work for whoever runs the tests. A failure
    // here is kept in m_error, where start() finds it.
    run(QStringLiteral("mariadb-install-db"),
        baseOptions() + QStringList{QStringLiteral("--datadir=") + m_dir.filePath(QStringLiteral("data")),
                                    QStringLiteral("--tmpdir=") + m_dir.filePath(QStringLiteral("tmp")),
                                    QStringLiteral("--auth-root-authentication-method=normal"),
                                    QStringLiteral("--skip-test-db")});
}

LocalDbServer::~LocalDbServer()
{
    // Runs before the members go, so the server has let go of its files when m_dir deletes the
    // folder.
    stop();
}

bool LocalDbServer::run(const QString &program, const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // The client reads statements until its input ends, so without closing the channel it would
    // sit there until the timeout.
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    // A program that is missing, too slow, crashed or returning non-zero ends up here alike; the
    // merged output carries its own explanation into the error.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("%1: %2 %3").arg(program, p.errorString(), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

bool LocalDbServer::start(const QString &certFile, const QString &keyFile)
{
    if (!m_error.isEmpty())
        return false;
    stop();
    m_certFile = certFile;
    m_keyFile = keyFile;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A new port for each attempt, except under restart(), which keeps the old one through all
        // three; a server that has no port yet gets one either way.
        if (!m_samePort || m_port == 0)
            m_port = freePort();
        QStringList args = baseOptions();
        args << QStringLiteral("--datadir=") + m_dir.filePath(QStringLiteral("data"))
             << QStringLiteral("--tmpdir=") + m_dir.filePath(QStringLiteral("tmp"))
             << QStringLiteral("--socket=") + socket()
             << QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("mysqld.pid"))
             << QStringLiteral("--bind-address=127.0.0.1") << QStringLiteral("--port=%1").arg(m_port)
             << QStringLiteral("--character-set-server=utf8mb4") << QStringLiteral("--collation-server=utf8mb4_swedish_ci")
             << QStringLiteral("--innodb-flush-log-at-trx-commit=2")
             << QStringLiteral("--log-error=") + m_dir.filePath(QStringLiteral("error.log"));
        if (!certFile.isEmpty())
            args << QStringLiteral("--ssl-cert=") + certFile << QStringLiteral("--ssl-key=") + keyFile;
        // What the server says before its log is open goes beside the log.
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.setStandardOutputFile(m_dir.filePath(QStringLiteral("mysqld.out")));
        m_server.start(QStringLiteral("mariadbd"), args);
        // A program that cannot be launched at all would fail on another port too, so this returns
        // without a retry.
        if (!m_server.waitForStarted(10000)) {
            m_error = QStringLiteral("mariadbd: ") + m_server.errorString();
            return false;
        }
        QElapsedTimer t;
        t.start();
        // A started process is not yet a server that answers, hence the ping over its socket. If
        // mariadbd exits, as it does when its port is taken, the loop ends at once instead of
        // lasting the full minute.
        while (m_server.state() == QProcess::Running && t.elapsed() < 60000) {
            QProcess ping;
            ping.start(QStringLiteral("mariadb-admin"),
                       {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket(), QStringLiteral("-uroot"),
                        QStringLiteral("ping")});
            if (ping.waitForFinished(10000) && ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0)
                return true;
            QThread::msleep(100);
        }
        // The port may have been taken between the probe and the start: try another.
        stop();
    }
    QFile log(m_dir.filePath(QStringLiteral("error.log")));
    m_error = QStringLiteral("mariadbd did not come up");
    // The last 2000 bytes are enough, since the reason for giving up stands at the end of the log.
    if (log.open(QIODevice::ReadOnly))
        m_error += QStringLiteral(": ") + QString::fromLocal8Bit(log.readAll().right(2000));
    return false;
}

void LocalDbServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    // A clean shutdown may have to write out data, so it gets 30 seconds before the kill.
    if (!m_server.waitForFinished(30000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

bool LocalDbServer::restart(bool crash)
{
    // After the kill the process is no longer running, so the stop() inside start() does nothing
    // and the server has to recover from its data files as they were left. Without `crash` that
    // same stop() makes the shutdown graceful.
    if (crash && m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
    // Set just around this call, so that a later plain start() picks a new port again.
    m_samePort = true;
    const bool up = start(m_certFile, m_keyFile);
    m_samePort = false;
    return up;
}

bool LocalDbServer::sql(const QByteArray &statements)
{
    return run(QStringLiteral("mariadb"),
               {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket(), QStringLiteral("-uroot")},
               statements);
}

PlainLoginServer::PlainLoginServer()
{
    m_port = startPythonPeer(m_proc, QStringLiteral("mysql_plain_server.py"),
                             {m_dir.filePath(QStringLiteral("received.log"))}, QStringLiteral("mysql_plain_server.py"),
                             &m_error);
}

PlainLoginServer::~PlainLoginServer()
{
    stopPythonPeer(m_proc);
}

QByteArray PlainLoginServer::received() const
{
    // The same path the constructor handed to the script; a log that cannot be opened reads as
    // nothing received.
    QFile f(m_dir.filePath(QStringLiteral("received.log")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
