/*
 * Mounts a size-limited tmpfs over a temporary folder, then fills it or makes it read-only, so
 * that tests can watch writes fail. The constructor reports failure through error(), and m_mounted
 * tells the destructor whether there is anything to unmount. The unmount comes before m_dir, as a
 * member, removes the folder.
 */
#include "SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(qint64 bytes, int inodes)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QByteArray opts = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (inodes > 0)
        opts += ",nr_inodes=" + QByteArray::number(inodes);
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, opts.constData()) != 0) {
        m_error = QStringLiteral("cannot mount a tmpfs on %1: %2").arg(m_dir.path(), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH takes the mount off the path even while files on it are open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallDisk::fill()
{
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("fyllnad"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    char block[4096] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    // tmpfs may still take a part of a page; write byte by byte until it takes none.
    while (::write(fd, block, 1) > 0) {
    }
    // Read before close(), which may change errno.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

bool SmallDisk::remountReadOnly()
{
    return ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
