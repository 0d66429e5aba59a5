#pragma once

#include <QString>
#include <QStringList>

class Db;
class Tdm;

// The databases of the program on its server and the switch between them.
namespace DatabaseList {

// The server's own databases (its catalogue, accounts, statistics and the
// installer's test database): never offered and never switched to.
bool serverOwn(const QString &name);

// The databases on the server the connection `db` reaches, the server's own
// left out, in the server's order. Throws DbError.
QStringList programDatabases(const Db &db);

// The user's own list "plvbaser.txt" of the program folder, one name a line;
// empty when the file does not exist.
QStringList readOwnList(const QString &programDir);
// Writes the list under a temporary name, renamed when complete; an empty text when saved, otherwise why it was not.
QString writeOwnList(const QString &programDir, const QStringList &names);

// Makes `name` the active database: checks that the server has it, rewrites
// "plvdb.txt" and sets the data module up on it again (settings rows,
// colours, current race day, cached tables). A name the server does not
// have, or one of its own, is refused with the reason, and the program
// stays on its database. Returns the reason, empty when the switch was made
// (a failed connection after that is reported by the set-up itself).
QString switchTo(Tdm &dm, const QString &name);

} // namespace DatabaseList
