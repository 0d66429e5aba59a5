#include "LocalFtpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef PEL_TESTSUPPORT_DIR
#error "PEL_TESTSUPPORT_DIR must name tests/support"
#endif

LocalFtpServer::LocalFtpServer(const QString &user, const QString &password)
{
    const QString root = m_dir.filePath(QStringLiteral("ftp"));
    QDir().mkpath(root + QStringLiteral("/medlem"));
    m_proc.setProcessChannelMode(QProcess::SeparateChannels);
    m_proc.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PEL_TESTSUPPORT_DIR "/ftp_server.py"), root, user, password});
    if (!m_proc.waitForStarted(5000)) {
        m_error = QStringLiteral("python3 startade inte: ") + m_proc.errorString();
        return;
    }
    while (!m_proc.canReadLine() && m_proc.waitForReadyRead(10000)) {
    }
    bool ok = false;
    m_port = m_proc.readLine().trimmed().toInt(&ok);
    if (!ok || m_port <= 0)
        m_error = QStringLiteral("ftp-servern svarar inte: ") + QString::fromLocal8Bit(m_proc.readAllStandardError());
}

LocalFtpServer::~LocalFtpServer()
{
    if (m_proc.state() != QProcess::NotRunning) {
        m_proc.terminate();
        if (!m_proc.waitForFinished(3000))
            m_proc.kill();
        m_proc.waitForFinished(1000);
    }
}

QString LocalFtpServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void LocalFtpServer::put(const QString &relativePath, const QByteArray &content)
{
    const QString path = m_dir.filePath(QStringLiteral("ftp/") + relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

void LocalFtpServer::remove(const QString &relativePath)
{
    QFile::remove(m_dir.filePath(QStringLiteral("ftp/") + relativePath));
}
