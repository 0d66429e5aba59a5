#pragma once

#include <QString>
#include <optional>

class CredentialStore;

// The two small files beside the executable that say where the database is.
namespace ConfigFiles {

struct HostSettings
{
    QString host;
    QString user;
};

// plvhost.txt: line 1 host, line 2 user. No file: localhost and root.
// A file without a second line (or with an empty one) leaves the user empty.
HostSettings readHostFile(const QString &path);

struct DbLine
{
    QString database;
    // Set only by the old "name,password" form; otherwise the protected store holds it.
    std::optional<QString> password;
};

// A line with a backslash is a name whatever else it holds; then the comma form; else a plain name.
DbLine parseDbLine(const QString &line);

struct DbFileResult
{
    DbLine line;
    bool rewritten = false; // the file was missing or its first line empty, and now holds "plv"
};

// plvdb.txt: reads line 1; a missing, unreadable or empty-first-line file is
// written anew with "plv". Throws std::runtime_error when it cannot be written.
DbFileResult readDbFile(const QString &path);

// Writes plvdb.txt with a single line (the database switch writes its choice).
bool writeDbFile(const QString &path, const QString &database);

// The first line of a text file without its line end; nullopt when it cannot be opened.
std::optional<QString> firstLine(const QString &path);

// The password that the old "name,password" form keeps in plvdb.txt (a file
// anyone on the machine may read); nullopt when the file holds none.
std::optional<QString> plainTextPassword(const QString &path);

struct PasswordMove
{
    enum Result {
        Nothing,     // the file holds no password
        Moved,       // the store holds it, the file no longer does
        StoreFailed, // the store did not take it (or gave back something else); file unchanged
        FileFailed,  // stored, but the file could not be rewritten; file unchanged
    };
    Result result = Nothing;
    QString reason; // for the two failures: what went wrong, the store's or the file's own text
};

// Moves the password of the comma form into `store` under `key`: stores it,
// reads it back, and only when it comes back the same rewrites plvdb.txt with
// the database name alone (its other lines kept) under a temporary name that
// then replaces the file. The password is never lost: either the file or the
// store holds it at every moment.
PasswordMove movePasswordToStore(const QString &path, CredentialStore &store, const QString &key);

} // namespace ConfigFiles
