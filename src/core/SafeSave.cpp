#include "SafeSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SaveError::SaveError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString SaveError::message() const
{
    return QString::fromUtf8(what());
}

namespace {

// Hands a writer's bytes to the save without a buffer of its own: a failure is remembered there, where commit() sees
// it even when the writer never looked at a result.
class SaveDevice : public QIODevice
{
public:
    explicit SaveDevice(SafeSave &owner) : m_owner(owner) {}

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        return m_owner.write(QByteArray::fromRawData(data, qsizetype(len))) ? len : -1;
    }

private:
    SafeSave &m_owner;
};

// Linux system error numbers in the words the program uses with its users.
QString reasonText(int e)
{
    switch (e) {
    case ENOSPC: return QStringLiteral("disken är full");
    case EDQUOT: return QStringLiteral("användarens diskutrymme är slut");
    case EROFS: return QStringLiteral("disken är skrivskyddad");
    case EACCES:
    case EPERM: return QStringLiteral("behörighet saknas");
    case ENOENT: return QStringLiteral("mappen finns inte");
    case ENOTDIR: return QStringLiteral("en del av sökvägen är inte en mapp");
    case EISDIR: return QStringLiteral("det finns en mapp med det namnet");
    case EIO: return QStringLiteral("skrivfel på disken");
    case ENAMETOOLONG: return QStringLiteral("namnet är för långt");
    case EFBIG: return QStringLiteral("filen blir för stor");
    case EMFILE:
    case ENFILE: return QStringLiteral("för många öppna filer");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("filen används av ett annat program");
    case ENOMEM: return QStringLiteral("minnet räcker inte");
    case EXDEV: return QStringLiteral("filen kan inte flyttas till en annan disk");
    case ELOOP: return QStringLiteral("för många symboliska länkar i sökvägen");
    case ENXIO:
    case ENODEV: return QStringLiteral("enheten finns inte");
    case EINVAL: return QStringLiteral("ogiltigt filnamn");
    case EEXIST: return QStringLiteral("en tillfällig fil med samma namn finns redan");
    default: return QStringLiteral("systemfel nr %1").arg(e);
    }
}

} // namespace

struct SafeSave::Impl
{
    QString path;   // as the caller named it, for the message
    QString target; // the file actually replaced (a symbolic link's target)
    QString temp;
    int fd = -1;
    bool opened = false;
    bool committed = false;
    QString failure; // the reason, empty while all is well
    QByteArray buffer; // small writes are gathered so a line-by-line writer does not make one system call a line
    std::unique_ptr<SaveDevice> device;

    void failWith(int e)
    {
        if (failure.isEmpty())
            failure = reasonText(e);
    }

    void removeTemp()
    {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (!temp.isEmpty()) {
            ::unlink(QFile::encodeName(temp).constData());
            temp.clear();
        }
    }
};

SafeSave::SafeSave(const QString &path) : d(std::make_unique<Impl>())
{
    d->path = path;
}

SafeSave::~SafeSave()
{
    if (d->device)
        d->device->close();
    if (!d->committed)
        d->removeTemp();
}

bool SafeSave::open()
{
    if (d->opened)
        return d->failure.isEmpty();
    d->opened = true;
    if (d->path.isEmpty()) {
        d->failWith(ENOENT);
        return false;
    }

    // Writing through a link replaces the file it points to and keeps the link.
    QFileInfo fi(d->path);
    d->target = fi.absoluteFilePath();
    if (fi.isSymLink()) {
        const QString t = fi.symLinkTarget();
        if (!t.isEmpty())
            d->target = t;
    }
    const QByteArray targetName = QFile::encodeName(d->target);
    struct stat st {};
    const bool exists = ::stat(targetName.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        d->failWith(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe has no earlier contents to keep and must not be replaced by a plain file.
        d->failure = QStringLiteral("det är ingen vanlig fil");
        return false;
    }

    const QFileInfo ti(d->target);
    const QString dir = ti.absolutePath();
    const QString base = QStringLiteral(".") + ti.fileName() + QStringLiteral(".%1-%2.tmp");
    for (int n = 0; n < 100; ++n) {
        const QString cand = QDir(dir).filePath(base.arg(QCoreApplication::applicationPid()).arg(n));
        const int fd = ::open(QFile::encodeName(cand).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            d->fd = fd;
            d->temp = cand;
            break;
        }
        if (errno != EEXIST) {
            d->failWith(errno);
            return false;
        }
    }
    if (d->fd < 0) {
        d->failWith(EEXIST);
        return false;
    }
    // The new file keeps the old one's permissions.
    if (exists && ::fchmod(d->fd, st.st_mode & 07777) != 0) {
        d->failWith(errno);
        d->removeTemp();
        return false;
    }
    return true;
}

namespace {
constexpr qsizetype BufferSize = 64 * 1024;
}

bool SafeSave::write(const QByteArray &bytes)
{
    if (!open() || !d->failure.isEmpty())
        return false;
    if (d->buffer.size() + bytes.size() < BufferSize) {
        d->buffer += bytes;
        return true;
    }
    if (!writeOut(d->buffer))
        return false;
    d->buffer.clear();
    return writeOut(bytes);
}

bool SafeSave::writeOut(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(d->fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            d->failWith(errno);
            return false;
        }
        if (n == 0) {
            d->failWith(ENOSPC);
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

QIODevice *SafeSave::device()
{
    if (!d->device) {
        d->device = std::make_unique<SaveDevice>(*this);
        d->device->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    return d->device.get();
}

void SafeSave::fail(const QString &reason)
{
    if (d->failure.isEmpty())
        d->failure = reason;
}

bool SafeSave::commit()
{
    return finish() && replace();
}

bool SafeSave::finish()
{
    if (d->committed)
        return true;
    if (d->device)
        d->device->close();
    if (d->fd < 0 && !d->temp.isEmpty())
        return true; // finished already, waiting for its rename
    if (!open() || !d->failure.isEmpty() || !writeOut(d->buffer)) {
        d->removeTemp();
        return false;
    }
    d->buffer.clear();
    // Some file systems report a full disk only when the data reaches it, so the flush and the close count too.
    int rc;
    do
        rc = ::fsync(d->fd);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        d->failWith(errno);
        d->removeTemp();
        return false;
    }
    const int fd = d->fd;
    d->fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        d->failWith(errno);
        d->removeTemp();
        return false;
    }
    return true;
}

bool SafeSave::replace()
{
    if (d->committed)
        return true;
    if (::rename(QFile::encodeName(d->temp).constData(), QFile::encodeName(d->target).constData()) != 0) {
        d->failWith(errno);
        d->removeTemp();
        return false;
    }
    d->temp.clear();
    d->committed = true;
    // The new name is on the disk only when the folder is; a failure here leaves a complete file either way.
    const int dfd = ::open(QFile::encodeName(QFileInfo(d->target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

QString SafeSave::saveTogether(const QList<std::pair<QString, QByteArray>> &files)
{
    std::vector<std::unique_ptr<SafeSave>> saves;
    for (const auto &[path, bytes] : files) {
        saves.push_back(std::make_unique<SafeSave>(path));
        SafeSave &s = *saves.back();
        if (!s.write(bytes) || !s.finish())
            return s.errorString();
    }
    // Each earlier file is kept under a second name until the whole set is in
    // place, so that a replacement that fails can put the ones before it back.
    struct Gammal
    {
        QByteArray target;
        QByteArray kopia; // empty: there was no earlier file
    };
    std::vector<Gammal> gamla;
    const auto angra = [&] {
        for (auto it = gamla.rbegin(); it != gamla.rend(); ++it) {
            if (it->kopia.isEmpty())
                ::unlink(it->target.constData());
            else
                ::rename(it->kopia.constData(), it->target.constData());
        }
    };
    const auto stada = [&] {
        for (const Gammal &g : gamla)
            if (!g.kopia.isEmpty())
                ::unlink(g.kopia.constData());
    };
    for (const std::unique_ptr<SafeSave> &s : saves) {
        Gammal g{QFile::encodeName(s->d->target), {}};
        struct stat st {};
        if (::stat(g.target.constData(), &st) == 0) {
            const QByteArray kopia = QFile::encodeName(s->d->temp) + ".old";
            // A second link keeps the file in its place; a file system without
            // links (a memory stick) moves it aside for the moment instead.
            if (::link(g.target.constData(), kopia.constData()) != 0
                && ::rename(g.target.constData(), kopia.constData()) != 0) {
                s->d->failWith(errno);
                s->d->removeTemp();
                angra();
                stada();
                return s->errorString();
            }
            g.kopia = kopia;
        }
        if (!s->replace()) {
            if (!g.kopia.isEmpty()) {
                ::rename(g.kopia.constData(), g.target.constData());
                ::unlink(g.kopia.constData());
            }
            angra();
            stada();
            return s->errorString();
        }
        gamla.push_back(g);
    }
    stada();
    return QString();
}

void SafeSave::cancel()
{
    if (d->device)
        d->device->close();
    d->removeTemp();
    d->opened = true;
    if (d->failure.isEmpty())
        d->failure = QStringLiteral("sparandet avbröts");
}

QString SafeSave::path() const
{
    return d->path;
}

QString SafeSave::errorString() const
{
    if (d->failure.isEmpty())
        return QString();
    return QStringLiteral("Kan inte skriva filen ") + QDir::toNativeSeparators(d->path) + QStringLiteral(": ")
           + d->failure;
}

QString SafeSave::saveBytes(const QString &path, const QByteArray &bytes)
{
    SafeSave f(path);
    if (f.write(bytes) && f.commit())
        return QString();
    return f.errorString();
}

void SafeSave::saveBytesOrThrow(const QString &path, const QByteArray &bytes)
{
    const QString fel = saveBytes(path, bytes);
    if (!fel.isEmpty())
        throw SaveError(fel);
}

QString SafeSave::reason(int errnoValue)
{
    return reasonText(errnoValue);
}
