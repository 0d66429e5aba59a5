/*
 * Writes a configuration for lighttpd, starts it on a free local port and returns from the
 * constructor once a connection succeeds or the error is set. Tests then work through the
 * temporary folder: put() and putSlow() add files that the running server picks up, and
 * accessLog() reads back what it logged. stop() ends the process and takes over its port, which
 * the destructor releases.
 */
#include "LocalHttpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int freePort()
{
    // The system picks the port; closing the probe on return leaves it open for lighttpd to bind.
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data);
}
} // namespace

LocalHttpServer::LocalHttpServer(const QString &user, const QString &password)
{
    const QString lighttpd = QStringLiteral("/usr/sbin/lighttpd");
    if (!QFileInfo::exists(lighttpd)) {
        m_error = QStringLiteral("lighttpd saknas (scripts/setup-packages.sh installerar den)");
        return;
    }
    m_port = freePort();
    const QString root = m_dir.filePath(QStringLiteral("www"));
    QDir().mkpath(root + QStringLiteral("/medlem"));
    // One "user:password" line, the format of lighttpd's plain backend named in the configuration
    // below.
    writeFile(m_dir.filePath(QStringLiteral("users")), (user + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8());
    // The stat cache is off so that a file replaced during a test is seen at once. The empty
    // suffix in cgi.assign matches every file name, so whatever lies under /langsam/ is run by
    // /bin/sh instead of being sent. The log format's own percent signs survive arg() because no
    // digit follows them.
    const QString conf = QStringLiteral(
        "server.document-root = \"%1\"\n"
        "server.port = %2\n"
        "server.bind = \"127.0.0.1\"\n"
        "server.stat-cache-engine = \"disable\"\n"
        "server.modules = (\"mod_auth\", \"mod_authn_file\", \"mod_accesslog\", \"mod_cgi\")\n"
        "$HTTP[\"url\"] =~ \"^/langsam/\" { cgi.assign = ( \"\" => \"/bin/sh\" ) }\n"
        "server.errorlog = \"%3/error.log\"\n"
        "accesslog.filename = \"|/bin/cat >> %3/access.log\"\n"
        "accesslog.format = \"%U %{Authorization}i %s\"\n"
        "auth.backend = \"plain\"\n"
        "auth.backend.plain.userfile = \"%3/users\"\n"
        "auth.require = ( \"/medlem/\" => ( \"method\" => \"basic\", \"realm\" => \"medlem\", \"require\" => \"valid-user\" ) )\n"
        "mimetype.assign = ( \".txt\" => \"text/plain; charset=utf-8\", \".html\" => \"text/html; charset=utf-8\" )\n")
                             .arg(root)
                             .arg(m_port)
                             .arg(m_dir.path());
    writeFile(m_dir.filePath(QStringLiteral("lighttpd.conf")), conf.toUtf8());
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
    // With -D lighttpd stays in the foreground, so m_proc is the server itself and terminate()
    // reaches it.
    m_proc.start(lighttpd, {QStringLiteral("-D"), QStringLiteral("-f"), m_dir.filePath(QStringLiteral("lighttpd.conf"))});
    if (!m_proc.waitForStarted(5000)) {
        m_error = QStringLiteral("lighttpd startade inte: ") + m_proc.errorString();
        return;
    }
    QElapsedTimer t;
    t.start();
    // The process is up before its port is, so connections are tried until one succeeds. A server
    // that has quit, for instance over its configuration, ends the wait early, and its output goes
    // into the error.
    while (t.elapsed() < 5000) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (probe.waitForConnected(200))
            return;
        if (m_proc.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    m_error = QStringLiteral("lighttpd svarar inte: ") + QString::fromLocal8Bit(m_proc.readAll());
}

LocalHttpServer::~LocalHttpServer()
{
    terminate();
    if (m_heldPort >= 0)
        ::close(m_heldPort);
}

void LocalHttpServer::terminate()
{
    if (m_proc.state() != QProcess::NotRunning) {
        m_proc.terminate();
        if (!m_proc.waitForFinished(3000))
            m_proc.kill();
        m_proc.waitForFinished(1000);
    }
}

void LocalHttpServer::stop()
{
    // The server must be gone first, or its port could not be bound below.
    terminate();
    // A second call keeps the socket already held; without a port there is nothing to hold.
    if (m_heldPort >= 0 || m_port <= 0)
        return;
    // Close-on-exec keeps programs started later from inheriting the socket and holding the port
    // after this object is gone.
    m_heldPort = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_heldPort < 0)
        return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(m_port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_heldPort, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        ::close(m_heldPort);
        // Back to -1, so the destructor does not close the descriptor a second time.
        m_heldPort = -1;
    }
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

void LocalHttpServer::put(const QString &relativePath, const QByteArray &content)
{
    writeFile(m_dir.filePath(QStringLiteral("www/") + relativePath), content);
}

QString LocalHttpServer::putSlow(const QString &name, const QByteArray &content, int delayMs)
{
    // The content lies outside the document root; what the server finds under the address is the
    // script that prints it.
    const QString data = m_dir.filePath(QStringLiteral("langsam-data/") + name);
    writeFile(data, content);
    // A delay of 1500 ms becomes "sleep 1.500". The headers are printed after the sleep, so the
    // client gets no sign of an answer until then. The doubled backslashes leave \r\n for the
    // shell's printf to turn into line ends. The path stands in single quotes, so `name` must not
    // contain one.
    const QString script = QStringLiteral("sleep %1\n"
                                          "printf 'Status: 200 OK\\r\\nContent-Type: text/html; charset=utf-8\\r\\n\\r\\n'\n"
                                          "cat '%2'\n")
                               .arg(QString::number(delayMs / 1000.0, 'f', 3), data);
    writeFile(m_dir.filePath(QStringLiteral("www/langsam/") + name), script.toUtf8());
    return baseUrl() + QStringLiteral("langsam/") + name;
}

QStringList LocalHttpServer::accessLog(int atLeast, const QString &path) const
{
    QElapsedTimer t;
    t.start();
    QStringList lines;
    // Each round reads the whole log afresh. With `atLeast` 0 the first reading is returned
    // without waiting; after five seconds the lines found so far are returned, even if they are
    // too few.
    do {
        QFile f(m_dir.filePath(QStringLiteral("access.log")));
        if (f.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The space after the path makes the match exact: "/medlem/a.txt" does not pick up
        // "/medlem/a.txt.bak".
        if (!path.isEmpty())
            lines = lines.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(path) + QStringLiteral(" ")));
        if (lines.size() >= atLeast)
            break;
        QThread::msleep(50);
    } while (t.elapsed() < 5000);
    return lines;
}
