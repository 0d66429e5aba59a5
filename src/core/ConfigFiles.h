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
    int port = 0;  // 0: the client library's default port
    QString sslCa; // a CA file: the connection must be encrypted and the server's certificate signed by it
};

// plvhost.txt: line 1 host, "host:port" or "[IPv6 address]:port"; line 2 user;
// line 3, when present and not empty, the CA file that the server's certificate
// must be signed by (relative to the file's own folder when not absolute).
// No file: localhost and root. A file without a second line (or with an empty
// one) leaves the user empty. Throws std::runtime_error when the file cannot be
// read or names a port that is not one.
HostSettings readHostFile(const QString &path);

// Line 1 of plvhost.txt split into host and port (0 when none is named);
// nullopt when a port is named but is not a number from 1 to 65535.
struct HostPort
{
    QString host;
    int port = 0;
};
std::optional<HostPort> parseHostLine(const QString &line);

struct DbLine
{
    QString database;
    // Set only by the old "name,password" form; otherwise the protected store holds it.
    std::optional<QString> password;
};

// "name,password" is the old form; a line whose text before the first comma holds
// a backslash is a folder path, the whole line its name. A backslash after the
// comma belongs to the password.
DbLine parseDbLine(const QString &line);

struct DbFileResult
{
    DbLine line;
    bool rewritten = false; // the file was missing or its first line empty, and now holds "plv"
};

// plvdb.txt: reads line 1; a missing, unreadable or empty-first-line file is
// written anew with "plv". Throws std::runtime_error when it cannot be written.
DbFileResult readDbFile(const QString &path);

// Writes plvdb.txt with a single line (the database switch writes its choice); an empty text when saved, otherwise
// why it was not.
QString writeDbFile(const QString &path, const QString &database);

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
