#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A test certificate authority and a server certificate it signed, made with
// the openssl tool in a temporary folder. The server certificate names
// "localhost" and 127.0.0.1 unless other names are given.
class TestCertificates
{
public:
    explicit TestCertificates(const QStringList &subjectAltNames = {QStringLiteral("DNS:localhost"),
                                                                   QStringLiteral("IP:127.0.0.1")});
    QString error() const { return m_error; }
    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    QString certFile() const { return m_dir.filePath(QStringLiteral("server.pem")); }
    QString keyFile() const { return m_dir.filePath(QStringLiteral("server.key")); }

private:
    bool openssl(const QStringList &args);
    QTemporaryDir m_dir;
    QString m_error;
};

// A real HTTPS server on 127.0.0.1 (Debian's python3 and its ssl module)
// serving files from a temporary folder, with "medlem/" behind basic
// authentication. Besides plain files it answers a redirect where
// `redirect` put one and an unsized (chunked) answer where `putStream` did.
class LocalHttpsServer
{
public:
    LocalHttpsServer(const TestCertificates &certs, const QString &user, const QString &password);
    ~LocalHttpsServer();

    QString error() const { return m_error; }
    int port() const { return m_port; }
    // "https://127.0.0.1:<port>/"
    QString baseUrl() const;

    void put(const QString &relativePath, const QByteArray &content);
    // A file of `size` bytes that holds no disk blocks (a sparse file).
    void putSparse(const QString &relativePath, qint64 size);
    // Answers `relativePath` with "302 Found" and this Location.
    void redirect(const QString &relativePath, const QString &location);
    // Answers `relativePath` with `size` bytes in chunks and no Content-Length.
    void putStream(const QString &relativePath, qint64 size);
    // Lines "<path> <authorization-or-dash> <status>", only those of `path` when given.
    QStringList accessLog(const QString &path = QString()) const;

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_port = 0;
    QString m_error;
};
