/*
 * Makes a short-lived certificate authority and a server certificate with openssl, and runs a
 * Python HTTPS server that uses them. TestCertificates must outlive the start of the server, which
 * gets its file paths; an error in making them becomes the server's own error. After that, tests
 * steer the server through its folder, with plain files for content and files with an added suffix
 * for redirects and streams.
 */
#include "LocalHttpsServer.h"
#include "PythonPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef PEL_TESTSUPPORT_DIR
#error "PEL_TESTSUPPORT_DIR must name tests/support"
#endif

namespace {
bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}
} // namespace

TestCertificates::TestCertificates(const QStringList &subjectAltNames)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString ext = m_dir.filePath(QStringLiteral("server.ext"));
    writeFile(ext, ("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                    "extendedKeyUsage=serverAuth\nsubjectAltName=" + subjectAltNames.join(u',') + u'\n')
                       .toUtf8());
    // -nodes leaves the keys unencrypted, so neither openssl nor the server stops to ask for a
    // passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The authority signs itself and comes first, since its key signs the server's certificate in
    // the last step; each step needs the files of the one before, so a failure ends the chain.
    if (!openssl(QStringList{"req", "-x509"} + ec
                 + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "3", "-subj", "/CN=Pelmoran test CA",
                               "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                               "keyUsage=critical,keyCertSign,cRLSign"}))
        return;
    if (!openssl(QStringList{"req"} + ec + QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}))
        return;
    // The extensions are given here because openssl x509 does not by default copy any from the
    // request. -CAcreateserial makes the serial number file that a new authority lacks.
    openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
             "server.pem", "-days", "3", "-extfile", "server.ext"});
}

bool TestCertificates::openssl(const QStringList &args)
{
    QProcess p;
    // Lets the argument lists name their files without a path and keeps all output in the
    // temporary folder.
    p.setWorkingDirectory(m_dir.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/openssl"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2 %3").arg(args.first(), p.errorString(), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

LocalHttpsServer::LocalHttpsServer(const TestCertificates &certs, const QString &user, const QString &password)
{
    // Without certificates no process is started, and the port stays at its initial value.
    if (!certs.error().isEmpty()) {
        m_error = certs.error();
        return;
    }
    const QString root = m_dir.filePath(QStringLiteral("www"));
    QDir().mkpath(root + QStringLiteral("/medlem"));
    m_port = startPythonPeer(m_proc, QStringLiteral("https_server.py"),
                             {root, certs.certFile(), certs.keyFile(), user, password,
                              m_dir.filePath(QStringLiteral("access.log"))},
                             QStringLiteral("https-servern"), &m_error);
}

LocalHttpsServer::~LocalHttpsServer()
{
    stopPythonPeer(m_proc);
}

QString LocalHttpsServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1/").arg(m_port);
}

void LocalHttpsServer::put(const QString &relativePath, const QByteArray &content)
{
    writeFile(m_dir.filePath(QStringLiteral("www/") + relativePath), content);
}

void LocalHttpsServer::putSparse(const QString &relativePath, qint64 size)
{
    const QString path = m_dir.filePath(QStringLiteral("www/") + relativePath);
    // Emptying the file first drops earlier content, so the resize grows it from nothing: it reads
    // as zeros and, where the file system supports holes, takes hardly any disk space however
    // large `size` is.
    writeFile(path, QByteArray());
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        f.resize(size);
}

void LocalHttpsServer::redirect(const QString &relativePath, const QString &location)
{
    // The target address is the content of a file beside the path: "a.txt" is redirected by
    // "a.txt.redirect".
    writeFile(m_dir.filePath(QStringLiteral("www/") + relativePath + QStringLiteral(".redirect")), location.toUtf8());
}

void LocalHttpsServer::putStream(const QString &relativePath, qint64 size)
{
    // The file holds the size as decimal text, not the data: 5000 is stored as "5000".
    writeFile(m_dir.filePath(QStringLiteral("www/") + relativePath + QStringLiteral(".stream")), QByteArray::number(size));
}

QStringList LocalHttpsServer::accessLog(const QString &path) const
{
    // The server writes each line before it answers, so no waiting is needed.
    QFile f(m_dir.filePath(QStringLiteral("access.log")));
    QStringList lines;
    if (f.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (path.isEmpty())
        return lines;
    QStringList own;
    // Comparing with the space included keeps "/a" from matching a request for "/a.txt".
    for (const QString &l : lines)
        if (l.startsWith(path + u' '))
            own << l;
    return own;
}
