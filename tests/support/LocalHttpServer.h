#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real lighttpd on 127.0.0.1 serving files from a temporary folder, with
// "medlem/" behind basic authentication. Its access log records whether each
// request carried credentials, so tests can see that none are sent unasked.
class LocalHttpServer
{
public:
    LocalHttpServer(const QString &user, const QString &password);
    ~LocalHttpServer();

    // Empty when the server runs; otherwise why it does not.
    QString error() const { return m_error; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString baseUrl() const;

    // Writes a file below the document root, e.g. "medlem/veckan.txt".
    void put(const QString &relativePath, const QByteArray &content);
    // A page answered only after `delayMs`, as a slow site answers, at
    // "langsam/<name>"; returns its address.
    QString putSlow(const QString &name, const QByteArray &content, int delayMs);
    // Lines of the access log: "<path> <authorization-or-dash> <status>". The server
    // writes its log in batches, so this waits (up to a few seconds) for `atLeast` lines.
    // Only the lines of requests for `path` (such as "/medlem/veckan.txt") when it is given.
    QStringList accessLog(int atLeast = 0, const QString &path = QString()) const;
    // Stops the server as a site that is down, and holds its port bound but
    // not listening until this goes: a request to it is refused, and no
    // server of a test running beside it can take the port meanwhile.
    void stop();

private:
    void terminate();

    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_port = 0;
    int m_heldPort = -1;
    QString m_error;
};
