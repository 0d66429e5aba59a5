#pragma once

#include "DbError.h"
#include "PreparedStatements.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class Db;

// Raised when a race day's transaction can no longer be trusted (a savepoint
// could not be rolled back to): the whole race day is undone.
class DayAborted : public DbError
{
public:
    using DbError::DbError;
};

// Raised in bulk mode when the server refuses a write: the race day is undone
// and read again with every write under its own guard, so that the refused
// row is passed over and named as it is without bulk writes.
class BulkRefused : public DayAborted
{
public:
    using DayAborted::DayAborted;
};

// The import's statements, each prepared once per run and run with bound
// values. `guarded` is the silent guard of a single statement inside a race
// day's transaction: a refused statement is undone to a savepoint taken just
// before it, and the day goes on. An error that ends the transaction
// (UnitErrors::endsUnit) is thrown as it came, in bulk mode too. In bulk mode no savepoint is taken: a
// refusal raises BulkRefused instead, and the day is read again without bulk
// mode (a savepoint before every write costs a round trip of its own).
class StatementCache
{
public:
    explicit StatementCache(const Db &db);

    // Throws DbError. The query stays valid until the same text runs again.
    QSqlQuery &exec(const QString &sql, const QVariantList &values = {});
    // A read whose text changes from call to call (lists of ids and names):
    // its values written in and sent as one request, instead of a prepare,
    // an execute and a reset of a statement that is not used again.
    QSqlQuery read(const QString &sql, const QVariantList &values);
    // False when the server refused the statement; `error` then holds its text.
    bool guarded(const QString &sql, const QVariantList &values, QString *error = nullptr);
    void clear();
    void setBulk(bool bulk) { m_bulk = bulk; }
    bool bulk() const { return m_bulk; }
    // A write kept for bulk mode and sent with others: a refusal raises BulkRefused.
    void bulkWrite(const QString &sql, const QVariantList &values);
    // The same for a statement whose text is seldom the same twice: it is not kept.
    // While a Sending lives, it is kept and goes with the others of the
    // Sending in one request, sent without waiting for its answer.
    void bulkWriteOnce(const QString &sql, const QVariantList &values);
    // Sends what a Sending kept, and reads the answer of the bulk writes sent
    // without waiting: a refusal raises BulkRefused, an error that ends the
    // transaction is thrown as it came. Every other statement of the cache
    // does it first.
    void collect();

    // While one lives, the bulk writes (bulkWriteOnce) are kept, and go
    // together when it sends them (send): the caller goes on while the server
    // writes them, and their answer is read before anything else goes on the
    // connection (collect, or any statement). finish() sends them and reads
    // the answer. Left by an error, it drops what it kept; what it sent is
    // answered to the connection's next statement (the rollback of the day).
    class Sending
    {
    public:
        // `oneByOne`: each write goes as soon as it is built (the answer of
        // the one before it read first), while the next is built.
        explicit Sending(StatementCache &cache, bool oneByOne = false);
        ~Sending();
        void send();
        void finish();
        Sending(const Sending &) = delete;
        Sending &operator=(const Sending &) = delete;

    private:
        StatementCache &m_cache;
        bool m_outer;
    };

    // How many statements `guarded` has let the server refuse, and the text of
    // the last refusal: the run tells the user which lines it could not store.
    int refusals() const { return m_refusals; }
    const QString &lastRefusal() const { return m_lastRefusal; }

private:
    void direct(QSqlQuery &q, const QString &sql);

    const Db &m_db;
    // Updates whose column lists vary are many; beyond this they are prepared afresh.
    PreparedStatements m_prepared{400};
    QSqlQuery m_savepoint;
    bool m_bulk = false;
    bool m_ahead = false;
    bool m_oneByOne = false;
    // The bulk writes a Sending keeps, and the length of their texts.
    QStringList m_waiting;
    qsizetype m_waitingSize = 0;
    void sendWaiting();
    int m_refusals = 0;
    QString m_lastRefusal;
};

// The text of a statement with its values written in, to show the user which
// row failed; never sent to the server.
QString statementText(const QString &sql, const QVariantList &values);
