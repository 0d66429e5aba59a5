/*
 * Runs an FTP server as a Python child process over a temporary folder and lets a test change what
 * it serves by changing files there. No command goes to the running server: put() and remove() act
 * on the served files, and cutTransfer() leaves its order in a marker file beside the one
 * concerned.
 */
#include "LocalFtpServer.h"
#include "PythonPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

LocalFtpServer::LocalFtpServer(const QString &user, const QString &password)
{
    const QString root = m_dir.filePath(QStringLiteral("ftp"));
    QDir().mkpath(root + QStringLiteral("/medlem"));
    m_port = startPythonPeer(m_proc, QStringLiteral("ftp_server.py"), {root, user, password}, QStringLiteral("ftp-servern"),
                             &m_error);
}

LocalFtpServer::~LocalFtpServer()
{
    stopPythonPeer(m_proc);
}

QString LocalFtpServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void LocalFtpServer::put(const QString &relativePath, const QByteArray &content)
{
    const QString path = m_dir.filePath(QStringLiteral("ftp/") + relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Drops the marker of an earlier cutTransfer(), so the new content is sent whole.
    QFile::remove(path + QStringLiteral(".avkortad"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

void LocalFtpServer::cutTransfer(const QString &relativePath, qint64 bytes, bool announceSize)
{
    const QString path = m_dir.filePath(QStringLiteral("ftp/") + relativePath + QStringLiteral(".avkortad"));
    QFile f(path);
    // 100 bytes give the line "100", or "100 utan-storlek" when the size is to be withheld.
    const QByteArray text = QByteArray::number(bytes) + (announceSize ? "" : " utan-storlek") + "\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

void LocalFtpServer::remove(const QString &relativePath)
{
    QFile::remove(m_dir.filePath(QStringLiteral("ftp/") + relativePath));
}
