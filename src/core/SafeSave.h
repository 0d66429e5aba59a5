#pragma once

#include <QByteArray>
#include <QString>

#include <QList>

#include <memory>
#include <stdexcept>
#include <utility>

class QIODevice;

// A save that failed; what() is the Swedish message in UTF-8, so handlers that catch std::exception show it as is.
class SaveError : public std::runtime_error
{
public:
    explicit SaveError(const QString &message);
    QString message() const;
};

// The one way the program writes a file. Bytes go to a temporary file beside the target; commit() flushes it to the
// disk and puts it in the target's place only when every write, the flush and the close succeeded. On any failure
// the temporary is removed, an earlier file under the target's name is left as it was, and errorString() says why:
// "Kan inte skriva filen <sökväg>: disken är full".
//
// Qt's QSaveFile is not used: in Qt 6.4 its commit() renames the temporary even when the final flush failed.
class SafeSave
{
public:
    explicit SafeSave(const QString &path);
    ~SafeSave(); // without a successful commit(): the temporary is removed, the target untouched
    SafeSave(const SafeSave &) = delete;
    SafeSave &operator=(const SafeSave &) = delete;

    bool open();
    bool write(const QByteArray &bytes);
    // For writers that need a device (QTextStream, QPdfWriter). A failed write is remembered
    // and commit() refuses, whether or not the writer looked at the result.
    QIODevice *device();
    // A failure the writer found itself (a renderer that could not finish); commit() then refuses with this reason.
    void fail(const QString &reason);
    bool commit();
    void cancel();

    QString path() const;
    // "Kan inte skriva filen <sökväg>: <orsak>"; empty while nothing failed.
    QString errorString() const;

    // Writes bytes as the whole file. Returns an empty string when saved, otherwise the message.
    static QString saveBytes(const QString &path, const QByteArray &bytes);
    // The same, throwing SaveError with the message.
    static void saveBytesOrThrow(const QString &path, const QByteArray &bytes);
    // Several files saved as one set: every file is written and checked beside its target first, and only when all
    // of them are complete are they put in their targets' places; when one of those replacements fails, those made
    // are undone. The set on disk is then all old or all new. Returns an empty string when saved, otherwise the
    // message, which names the file that could not be written.
    static QString saveTogether(const QList<std::pair<QString, QByteArray>> &files);
    // The reason for a system error number in Swedish ("disken är full"); never the C library's English text.
    static QString reason(int errnoValue);

private:
    bool writeOut(const QByteArray &bytes);
    // commit() in two steps: the temporary complete and closed, then renamed over the target.
    bool finish();
    bool replace();

    struct Impl;
    std::unique_ptr<Impl> d;
};
