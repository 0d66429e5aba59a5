#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

class ClientDataSet;
class Db;
class QObject;

// "Egna script": the user's own SQL statements, kept in `script`, run on a
// connection of their own (so that a script cannot change the program's
// session: its database, its variables, its transaction), and their
// results exported for spreadsheets.

struct Script
{
    int id = 0;
    QString namn, vy;
};
QList<Script> laddascript(const Db &db);
// A new empty script; its number.
int nyttscript(const Db &db);
void sparascript(const Db &db, const Script &s);
void taBortScript(const Db &db, int id);

// The command word: the text before the first space, in upper case; empty
// when the script holds no space, or begins with one.
QString kommandoord(const QString &script);
enum class ScriptSlag { Fraga, Andring, Otillaten };
// SHOW, DESCRIBE, SELECT read; UPDATE, DELETE, INSERT, CREATE, ALTER, DROP,
// CALL change and are confirmed first; any other word is refused.
ScriptSlag scriptslag(const QString &ord);
// "Select": the word with only its first letter in upper case.
QString kommandotext(const QString &ord);

// A connection of the user's scripts: a copy of the program's connection's
// settings, opened on its own and closed with this object.
class ScriptKonnection
{
public:
    // Throws DbError when the server refuses.
    explicit ScriptKonnection(const Db &program);
    ~ScriptKonnection();
    ScriptKonnection(const ScriptKonnection &) = delete;
    ScriptKonnection &operator=(const ScriptKonnection &) = delete;
    const Db &db() const;

private:
    QString m_namn;
    std::unique_ptr<Db> m_db;
};

// Runs a changing script as it stands (by design: the user's own SQL), not
// prepared, on the script connection. Throws DbError.
void korscript(const ScriptKonnection &k, const QString &script);
// Reads a query's result into `ds` (its rows and fields) on the script connection. Throws DbError.
void oppnascript(const ScriptKonnection &k, ClientDataSet &ds, const QString &script);

// ---- files ----

// The file of an export or of the backup: the folder, then the script's name
// with spaces as "_" and every character a file name cannot hold (path
// separators, ":*?\"<>|", control characters) as "_", then the extension.
QString exportfilnamn(const QString &mapp, const QString &namn, const QString &ext);

// The result as semicolon text (header of capitalised column names; "datum"
// as eight digits; numbers with the user's decimal comma) and as TAB text
// (header and date and text values quoted; decimals with a point). Both are
// 8-bit text with CR LF line ends, written to a temporary name and renamed.
// Throw std::runtime_error when the file cannot be written.
void sparaskv(const ClientDataSet &ds, const QString &fil);
void sparatab(const ClientDataSet &ds, const QString &fil);
// The result as the client data set's XML data packet.
void sparaxml(const ClientDataSet &ds, const QString &fil);
// The semicolon header's form of a column name: each word capitalised.
QString rubrikord(const QString &namn);

// The backup "script.xml": every script written, or read back whole before
// anything is stored; restoring replaces the scripts of the same numbers and
// adds the others as new ones, all in one transaction, so that either every
// script of the file is restored or none. Throw std::runtime_error for a file
// that cannot be read or written, DbError for the database.
void sparabackup(const Db &db, const QString &fil);
QList<Script> lasbackup(const QString &fil);
void aterstallbackup(const Db &db, const QList<Script> &scripts);
