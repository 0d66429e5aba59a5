#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

class ClientDataSet;
class Db;
class QObject;
class UnansweredInsert;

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
// A new empty script; its number. A script whose commit went unanswered
// waits in `osvarad` until the server says whether it holds it; when it
// does, that script is the new one.
int nyttscript(const Db &db, UnansweredInsert &osvarad);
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

// ---- what a script may do ----

// A script is run one statement at a time, each after the rules below; the
// server is told to take one statement per request as well. A statement
// after the first starts at its first word (what stands before it, spaces
// and comments, is left out); the first keeps the script's own start, so that
// its command word is read as the script's.
struct ScriptSats
{
    QString text;
    QString ord;
    ScriptSlag slag = ScriptSlag::Otillaten;
};

// Why a script was refused before any of it ran, in the user's words.
struct ScriptFel
{
    QString text;
};

// The statements of a script: split at ";" outside texts, quoted names,
// comments and the BEGIN … END bodies of stored programs; empty ones dropped.
// Throws ScriptFel for a text, name or comment that does not end.
QStringList delascript(const QString &script);

// Reads a script against the rules: every statement's command word allowed;
// a query (SHOW, DESCRIBE, SELECT) alone in its script; nothing that names a
// database of `andra` (the server's databases other than the program's own,
// `egen`) as a qualifier, after FROM or IN of SHOW, or as the object of
// CREATE, ALTER or DROP DATABASE; no SHOW of accounts and their rights (SHOW
// GRANTS FOR another, SHOW CREATE USER, the process list) or of other
// databases (SHOW DATABASES, SHOW CREATE DATABASE, the binary log); no users,
// roles, servers or events; no file
// read or written on the server (INTO OUTFILE or DUMPFILE, LOAD DATA or XML,
// LOAD_FILE, SONAME, DATA or INDEX DIRECTORY); no SQL built at run time
// (PREPARE, EXECUTE) and no comment the server runs ("/*! … */"). Throws
// ScriptFel with the first refusal.
QList<ScriptSats> lasscript(const QString &script, const QString &egen, const QStringList &andra);
// The same with the databases of the script connection's server.
QList<ScriptSats> granskascript(const class ScriptKonnection &k, const QString &script);

// A connection of the user's scripts, opened on its own and closed with this
// object. On the program's own server it logs in as the script account of the
// program's database (Connection::scriptAccount), which has rights in that
// database alone: the server itself keeps a script, and the body of every
// procedure, function and trigger it makes (they run with their maker's
// rights), away from other databases, accounts, settings, files and the
// server's life. Procedures and functions of the database made by another
// account are made again with the script account as their maker first. On another server
// the program cannot make accounts: the connection is a copy of the
// program's, the rules above are the only gate, and every procedure,
// function, trigger and view that another account made in the program's
// database stands in the way until a script drops it; so does every one that
// runs as the program's account whose text the rules refuse, whoever made it.
class ScriptKonnection
{
public:
    // Throws DbError when the server refuses.
    explicit ScriptKonnection(const Db &program);
    ~ScriptKonnection();
    ScriptKonnection(const ScriptKonnection &) = delete;
    ScriptKonnection &operator=(const ScriptKonnection &) = delete;
    const Db &db() const;
    // The account the scripts run as; whether it is the script account.
    const QString &konto() const { return m_konto; }
    bool scriptkonto() const { return m_scriptkonto; }
    // What in the program's database runs with the rights of another account
    // ("TRIGGER namn"; on another server "PROCEDURE namn" and "FUNCTION namn"
    // as well): while there is any, a script may only drop them.
    const QStringList &framlingar() const { return m_framlingar; }
    // On another server: the procedures, functions, triggers and views of the
    // program's database that run with the connection's own rights but that
    // the rules refuse, read as a script's own statements whoever made them
    // ("PROCEDURE namn (why)"); while there is any, a script may only drop them.
    const QStringList &underkanda() const { return m_underkanda; }
    // The program's database and the server's databases, as the program's own account sees them.
    const QString &databas() const { return m_databas; }
    const QStringList &databaser() const { return m_databaser; }

private:
    QString m_namn;
    QString m_databas;
    QStringList m_databaser;
    QString m_konto;
    bool m_scriptkonto = false;
    QStringList m_framlingar;
    QStringList m_underkanda;
    std::unique_ptr<Db> m_db;
};

// Which account the user's scripts run as, with what rights, in the user's words.
QString scriptkontotext(const Db &program);

// Runs one statement that granskascript passed (the user's own SQL, by
// design), not prepared, on the script connection. Throws DbError.
void korsats(const ScriptKonnection &k, const ScriptSats &sats);
// Checks a changing script and runs its statements in order, stopping at the
// first that fails. Throws ScriptFel before anything runs, DbError from the server.
void korscript(const ScriptKonnection &k, const QString &script);
// Reads a query's result into `ds` (its rows and fields) on the script
// connection. Throws ScriptFel when the script is not one query the rules
// allow, DbError from the server.
void oppnascript(const ScriptKonnection &k, ClientDataSet &ds, const QString &script);

// ---- files ----

// The file of an export or of the backup: the folder, then the script's name
// with spaces as "_" and every character a file name cannot hold (path
// separators, ":*?\"<>|", control characters) as "_", then the extension.
QString exportfilnamn(const QString &mapp, const QString &namn, const QString &ext);

// The result as semicolon text (header of capitalised column names; "datum"
// as eight digits; numbers with the user's decimal comma) and as TAB text
// (header and date and text values quoted; decimals with a point). Both are
// written by CsvWriter, so a value holding the separator, a quote or a line
// break keeps its cell and a text that reads as a formula gets an
// apostrophe; 8-bit text with CR LF line ends, written to a temporary name
// and renamed.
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
