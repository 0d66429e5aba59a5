#pragma once

#include <QString>
#include <QTemporaryDir>

// A tmpfs of a few kilobytes mounted in a folder of its own, where a save runs out of room as on a full disk.
// Mounting needs root; when it cannot mount, error() says why and the test must fail, not skip.
class SmallDisk
{
public:
    // inodes > 0 also limits the number of files.
    explicit SmallDisk(qint64 bytes = 64 * 1024, int inodes = 0);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Fills what is left of the disk with one file, so the next write finds no room.
    bool fill();
    bool remountReadOnly();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};
