#pragma once

// A real local mail server for the tests (Debian's aiosmtpd, started here):
// a certificate made for "localhost", STARTTLS required before the login of
// one account, every message received kept as a JSON file in a folder.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

class LocalSmtp
{
public:
    // Empty when the server runs, else why not.
    QString start(const QString &user, const QString &password)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("mail"));
        QProcess ssl;
        ssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"), QStringLiteral("-keyout"),
                   m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"), certificate()});
        if (!ssl.waitForFinished(60000) || ssl.exitCode() != 0)
            return QStringLiteral("openssl: ") + QString::fromLocal8Bit(ssl.readAllStandardError());
        m_server.start(QStringLiteral("/usr/bin/python3"),
                       {qEnvironmentVariable("PEL_SOURCE_DIR") + QStringLiteral("/tests/datasystems/data/smtpserver.py"),
                        m_dir.filePath(QStringLiteral("mail")), certificate(), m_dir.filePath(QStringLiteral("key.pem")),
                        user, password});
        if (!m_server.waitForReadyRead(30000))
            return QStringLiteral("aiosmtpd: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        m_port = m_server.readLine().trimmed().toInt();
        return m_port > 0 ? QString() : QStringLiteral("aiosmtpd gave no port");
    }
    ~LocalSmtp()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.closeWriteChannel();
            if (!m_server.waitForFinished(10000))
                m_server.kill();
        }
    }
    QString host() const { return QStringLiteral("localhost:%1").arg(m_port); }
    QString certificate() const { return m_dir.filePath(QStringLiteral("cert.pem")); }

    // The files of the messages received so far, in order; the server numbers every message of its run.
    QStringList files() const
    {
        QList<int> nr;
        for (const QString &f : QDir(m_dir.filePath(QStringLiteral("mail"))).entryList(QDir::Files))
            nr << f.section(u'.', 0, 0).toInt();
        std::sort(nr.begin(), nr.end());
        QStringList out;
        for (int n : nr)
            out << m_dir.filePath(QStringLiteral("mail/%1.json").arg(n));
        return out;
    }
    QString mailFile(int i) const { return files().value(i); }
    // The messages received so far, in order: from, to, tls, data.
    QList<QJsonObject> received() const
    {
        QList<QJsonObject> out;
        for (const QString &p : files()) {
            QFile f(p);
            if (f.open(QIODevice::ReadOnly))
                out << QJsonDocument::fromJson(f.readAll()).object();
        }
        return out;
    }
    void clear() const
    {
        for (const QString &f : QDir(m_dir.filePath(QStringLiteral("mail"))).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(QStringLiteral("mail/") + f));
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
};
