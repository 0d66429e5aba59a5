#pragma once

#include "DbError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

// One connection's statements: every value is bound, never pasted into SQL.
class Db
{
public:
    Db() = default;
    explicit Db(const QString &connectionName);

    QSqlDatabase database() const;
    const QString &connectionName() const { return m_connectionName; }

    // Prepares `sql`, binds `values` positionally ("?") and runs it.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const;
    // Runs a statement that cannot be prepared (CALL, DDL); no values.
    QSqlQuery execDirect(const QString &sql) const;
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    int execAffected(const QString &sql, const QVariantList &values = {}) const;
    // As exec, with the prepared statement kept for the connection as scalar()
    // keeps its own: the result is valid until the same text runs again, so the
    // caller reads it to the end before it runs anything else.
    QSqlQuery &execKept(const QString &sql, const QVariantList &values = {}) const;

    // "?, ?, ?": the places of `n` bound values in a list.
    static QString placeholders(qsizetype n);
    // The ids as values to bind in such a list.
    static QVariantList values(const QList<int> &ids);

    // scalar(), execAffected() and execKept() keep each statement they prepare for the
    // connection and run it again with new values; a connection's statements
    // are let go when it is closed (Connection::close).
    static void forgetStatements(const QString &connectionName);

    // A statement written out whole (numbers and quoted texts, nothing bound)
    // whose refusal fails the unit of work it belongs to. Inside an outermost
    // transaction on a connection that a WritePipeline holds, it waits and goes
    // to the server with the statements after it, the commit among them, in one
    // request; otherwise it runs at once. `after` gets the number of rows it
    // changed once it has run; with `checks` it may find the write wrong and
    // throw DbError, and the commit then goes after it on its own. A refusal
    // that waited comes out of the transaction's commit: a statement that
    // sends the waiting ones first does not throw it, so that code which
    // catches its own statement's refusal never takes another's for it.
    void write(const QString &sql, std::function<void(qint64 changed)> after = {}, bool checks = false) const;
    // A statement written out whole, run at once: its refusal is thrown here.
    // What waits goes with it, in the same request. Returns the rows it changed.
    qint64 writeNow(const QString &sql) const;
    // A reading statement written out whole (whole numbers, nothing bound),
    // run at once with what waits (the begin, the writes) in the same request:
    // the number of rows it returned. At the start of a unit of work under a
    // WritePipeline the begin and the read go as one request. Its refusal is
    // thrown here, as is an error before it that ends the unit; a waiting
    // write's refusal of a row waits for the commit, and the read then goes
    // on its own.
    qint64 rowsNow(const QString &sql) const;
    // How many rows the last INSERT ... ON DUPLICATE KEY UPDATE on this connection
    // met as duplicates and left as they were (the server's "Duplicates: N"); -1
    // when the server said nothing of it.
    qint64 keptDuplicates() const;
    // Sends what waits (the begin, the writes) ahead of a statement that goes
    // past this class; a refusal waits for the commit. Every statement of Db does it.
    void sendWaiting() const;

    void begin() const;
    void commit() const;
    void rollback() const;
    // Under a WritePipeline, sends the transaction's commit with what waits and
    // does not wait for the answer: the caller goes on with its next unit of
    // work while the server writes this one. The connection's next statement
    // (or settle()) reads the answer first, and so does a sendCommit() that
    // would leave more commits unanswered than the pipeline's depth; a
    // refusal then rolls the transaction back, undoes the commits sent after
    // it as well, and is kept for takeLateRefusal(), and a commit of a later
    // transaction throws it until it is taken. Where the request cannot
    // hold the commit (a write that checks, a refusal already met, savepoints,
    // writes at once) it commits as commit() does. Returns whether the answer
    // waits.
    bool sendCommit() const;
    // Whether write() would keep a statement back for the transaction's commit.
    bool writesWait() const;
    // Reads the answer of a commit sent by sendCommit(), if one waits.
    void settle() const;
    // The refusal of a commit sent by sendCommit(), once; read first if it waits.
    std::optional<DbError> takeLateRefusal() const;

    // At the start of a unit of work (a window opened from the menu, an
    // outermost transaction): when no transaction of the program is open on
    // the connection and the server no longer answers it (restarted, or the
    // connection killed), opens it again (Connection::reopen). Returns whether
    // it did; throws DbError when the server refuses. A connection that was
    // never opened is left as it is. Never inside a transaction: the work that
    // was under way is lost with the connection, and its own statements say so.
    bool reconnectIfLost() const;
    // Whether begin() opened a transaction that is not yet committed or rolled back.
    bool transactionOpen() const;

    // Whether a transaction is open on the connection, and its current database,
    // as the server reported them with its last answer: no round trip.
    bool inTransaction() const;
    QString currentSchema() const;

private:
    friend class Transaction;
    friend class WritePipeline;
    // The connection, open; DbError with the text for a missing connection otherwise.
    QSqlDatabase openDatabase() const;

    QString m_connectionName;
};

// Rolls back unless commit() was called: one race, one unit of work. Inside a
// transaction that is already open (a batch run's race) it is a savepoint, so a
// failed part undoes only itself and the caller's work stays for the caller to decide.
class Transaction
{
public:
    explicit Transaction(const Db &db);
    ~Transaction();
    void commit();
    // Commits as Db::sendCommit() does an outermost transaction (a savepoint as commit()).
    bool sendCommit();
    bool nested() const { return !m_savepoint.isEmpty(); }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    const Db &m_db;
    QString m_savepoint;
    bool m_open = true;
    // Whether the savepoint still counts among the connection's open ones.
    bool m_counted = false;
};

// While one lives, the connection's writes go at once even under a
// WritePipeline: for a unit of work that must meet each refusal where it
// happens (a write that passes refused rows over, and writes again).
class WritesAtOnce
{
public:
    explicit WritesAtOnce(const Db &db);
    ~WritesAtOnce();
    WritesAtOnce(const WritesAtOnce &) = delete;
    WritesAtOnce &operator=(const WritesAtOnce &) = delete;

private:
    QString m_connectionName;
};

// While one lives, the writes (Db::write) of the connection's transactions
// wait for their commit and go with it, and a transaction is begun with its
// first statement: one request per unit of work instead of one per statement.
// A transaction in which nothing was written costs no request at all. Up to
// `depth` commits go without waiting for their answers (Db::sendCommit),
// each behind the one before: it goes no further on the server unless that
// one was taken, so that a refusal of one undoes those sent after it too.
class WritePipeline
{
public:
    explicit WritePipeline(const Db &db, int depth = 1);
    ~WritePipeline();
    WritePipeline(const WritePipeline &) = delete;
    WritePipeline &operator=(const WritePipeline &) = delete;

private:
    QString m_connectionName;
    int m_formerDepth = 1;
};
