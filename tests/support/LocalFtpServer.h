#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real FTP server on 127.0.0.1 (Debian's python3 with pyftpdlib) with one
// account, serving files from a temporary folder.
class LocalFtpServer
{
public:
    LocalFtpServer(const QString &user, const QString &password);
    ~LocalFtpServer();

    // Empty when the server runs; otherwise why it does not.
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // "127.0.0.1:<port>"
    QString host() const;

    // Writes a file below the account's folder, e.g. "medlem/oddsfil3.txt".
    void put(const QString &relativePath, const QByteArray &content);
    void remove(const QString &relativePath);
    // The next transfers of the file stop after `bytes` bytes and still end
    // with "226"; with `announceSize` false the server does not answer SIZE,
    // so the client cannot know the file's length. put() makes it whole again.
    void cutTransfer(const QString &relativePath, qint64 bytes, bool announceSize);

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_port = 0;
    QString m_error;
};
