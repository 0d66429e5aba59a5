#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A MariaDB server of its own for one test program, reached as a networked
// server is: TCP on 127.0.0.1 at a free port, TLS with the given certificate
// and key when `start` is asked for it. Its data folder lives in a temporary
// folder; the server is stopped with the object.
class LocalDbServer
{
public:
    LocalDbServer();
    ~LocalDbServer();
    LocalDbServer(const LocalDbServer &) = delete;
    LocalDbServer &operator=(const LocalDbServer &) = delete;

    // Starts the server (stopping it first when it runs), with TLS when the
    // files are given. False with error() set when it does not come up.
    bool start(const QString &certFile = QString(), const QString &keyFile = QString());
    void stop();
    // Stops the server, gracefully or as kill -9 does (`crash`), and starts it
    // again on the same port: clients find it where they left it.
    bool restart(bool crash = false);

    // Runs SQL as root over the server's own socket; false with error() set on failure.
    bool sql(const QByteArray &statements);

    int port() const { return m_port; }
    QString error() const { return m_error; }

private:
    bool run(const QString &program, const QStringList &args, const QByteArray &input = QByteArray());
    QString socket() const { return m_dir.filePath(QStringLiteral("mysqld.sock")); }
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    bool m_samePort = false;
    QString m_certFile, m_keyFile;
    QString m_error;
};

// A stand-in for a MySQL server on 127.0.0.1 that offers no TLS and keeps
// every byte a client sends (mysql_plain_server.py, Debian's python3): what a
// login would give away to a server that is not the one meant.
class PlainLoginServer
{
public:
    PlainLoginServer();
    ~PlainLoginServer();
    PlainLoginServer(const PlainLoginServer &) = delete;
    PlainLoginServer &operator=(const PlainLoginServer &) = delete;

    int port() const { return m_port; }
    QString error() const { return m_error; }
    // Everything clients have sent so far.
    QByteArray received() const;

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_port = 0;
    QString m_error;
};
