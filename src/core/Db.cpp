#include "Db.h"
#include "DbRequests.h"
#include "SqlLiteral.h"
#include "SameSession.h"

#include "Connection.h"
#include "PreparedStatements.h"
#include "UnitEnds.h"
#include "UnitErrors.h"
#include "MysqlHandles.h"

#include <QHash>
#include <QSqlDriver>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QDate>
#include <QVarLengthArray>

#include <mysql.h>
#include <poll.h>

#include <cctype>

#include <algorithm>
#include <optional>

namespace {
QString textOrUnexplained(const QString &text)
{
    return text.trimmed().isEmpty() ? DbError::unexplainedText() : text;
}
} // namespace

DbError::DbError(const QString &text)
    : std::runtime_error(textOrUnexplained(text).toStdString())
    , m_text(textOrUnexplained(text))
{
}

namespace {
// A connection that is gone is told in the program's words first
// (DbError::noConnectionText()), whoever shows the error; the server's or the
// client library's text follows under them.
QString leadForLostConnection(const QString &text, int code)
{
    if (!UnitErrors::connectionLost(code) || text.startsWith(DbError::noConnectionText()))
        return text;
    return DbError::noConnectionText() + QStringLiteral("\n\n") + textOrUnexplained(text);
}
} // namespace

DbError::DbError(const QString &text, int code)
    : DbError(leadForLostConnection(text, code))
{
    m_code = code;
}

namespace {
// The client library's connection behind a QMYSQL connection; null for any other driver.
MYSQL *mysqlHandle(const QSqlDatabase &d)
{
    return MysqlHandles::connection(d);
}

// Kept for the life of the program and never destroyed at its end, when the
// drivers the statements belong to may be gone already.
QHash<QString, PreparedStatements> &statements()
{
    static auto *s = new QHash<QString, PreparedStatements>;
    return *s;
}

// The connections on which begin() opened a transaction that is still open.
QSet<QString> &openTransactions()
{
    static auto *s = new QSet<QString>;
    return *s;
}

// The open transactions that an error ended (Db::fail), with that error.
QHash<QString, DbError> &endedUnits()
{
    static auto *s = new QHash<QString, DbError>;
    return *s;
}

// The database chosen since the open, as the client library last heard of it; empty when it cannot tell.
QString trackedSchema(const MYSQL *m)
{
    const bool tracked = m && (m->server_capabilities & CLIENT_SESSION_TRACKING) && (m->client_flag & CLIENT_SESSION_TRACKING);
    return tracked && m->db ? QString::fromUtf8(m->db) : QString();
}

// An error that ends the unit ends the open transaction for good: every later
// statement and the commit meet it until the caller rolls back.
void endUnitOn(const QString &connectionName, const DbError &e)
{
    if (UnitErrors::endsUnit(e) && openTransactions().contains(connectionName))
        endedUnits().insert(connectionName, e);
    // The session is gone: the next statement outside a unit opens it again.
    if (UnitErrors::connectionLost(e.code()))
        Connection::markLost(connectionName, trackedSchema(mysqlHandle(QSqlDatabase::database(connectionName, false))),
                             e.text());
}

void throwIfEnded(const QString &connectionName)
{
    const auto it = endedUnits().constFind(connectionName);
    if (it != endedUnits().cend())
        throw *it;
}

// Who hears of the ends of each connection's units of work.
QHash<QString, QList<UnitListener *>> &unitListeners()
{
    static auto *s = new QHash<QString, QList<UnitListener *>>;
    return *s;
}

struct Hold
{
    const SessionHold *owner;
    std::function<bool()> retake;
    QString lostText;
};
// What each connection holds besides its statements, in the order it was taken.
QHash<QString, QList<Hold>> &sessionHolds()
{
    static auto *s = new QHash<QString, QList<Hold>>;
    return *s;
}

// Each listener in turn; one that is taken away meanwhile is not called.
template<typename F>
void tellListeners(const QString &connectionName, F &&tell)
{
    const QList<UnitListener *> now = unitListeners().value(connectionName);
    for (UnitListener *l : now)
        if (unitListeners().value(connectionName).contains(l))
            tell(l);
}

void tellUndone(const QString &connectionName, bool whole)
{
    tellListeners(connectionName, [whole](UnitListener *l) {
        // Called while a failed unit unwinds: nothing may leave it.
        try {
            l->undone(whole);
        } catch (...) {
        }
    });
}

void tellCommitted(const QString &connectionName, bool sent)
{
    tellListeners(connectionName, [sent](UnitListener *l) {
        try {
            l->committed(sent);
        } catch (...) {
        }
    });
}

// What a connection's WritePipeline keeps back until the commit.
struct Pipeline
{
    struct Write
    {
        QByteArray sql;
        std::function<void(qint64)> after;
        bool checks = false;
    };
    // One request: the statements in it and what their answers are read for.
    struct Request
    {
        QByteArray sql;
        QList<Write> writes;
        bool begin = false;
        bool commit = false;
        bool now = false;
        // Sent while an earlier request was unanswered: it goes no further
        // unless that one committed (its first statement checks).
        bool guarded = false;
    };
    int scopes = 0;
    // Savepoints open inside the transaction: their writes go at once, so that
    // a rollback to one undoes exactly what it should.
    int savepoints = 0;
    // WritesAtOnce alive: writes go at once.
    int atOnce = 0;
    // The transaction is begun on the server with the first request that goes.
    bool beginWaits = false;
    bool sending = false;
    QList<Write> writes;
    // The first refusal of a write that waited, for the commit to throw.
    std::optional<DbError> refused;
    // Commits sent without waiting (Db::sendCommit), their answers not read
    // yet, oldest first: at most `depth` of them.
    QList<Request> unanswered;
    int depth = 1;
    // The number of the last commit sent so, which marks itself committed on
    // the server when depth > 1.
    quint64 sentCommits = 0;
    // The refusal of such a commit, kept until it is taken (Db::takeLateRefusal).
    std::optional<DbError> lateRefused;
    // A statement sent without waiting (DbRequests::sendAhead), its answer not read yet.
    bool ahead = false;
    // Its error, when another statement read its answer: for DbRequests::readAhead
    // or the transaction's commit to throw.
    std::optional<DbError> aheadFailed;

    bool idle() const
    {
        return !beginWaits && writes.isEmpty() && !refused && unanswered.isEmpty() && !lateRefused && !ahead && !aheadFailed;
    }
    void clear()
    {
        beginWaits = false;
        writes.clear();
        refused.reset();
        aheadFailed.reset();
    }
};

QHash<QString, Pipeline> &pipelines()
{
    static auto *s = new QHash<QString, Pipeline>;
    return *s;
}

Pipeline *pipelineOf(const QString &connectionName)
{
    auto it = pipelines().find(connectionName);
    return it == pipelines().end() ? nullptr : &*it;
}

// The server's "Duplicates: N" of a statement's info text; -1 when it says nothing of it.
qint64 duplicatesIn(const char *info)
{
    if (!info)
        return -1;
    // "Records: 3  Duplicates: 1  Warnings: 0"
    const QByteArray text(info);
    const qsizetype at = text.indexOf("Duplicates: ");
    if (at < 0)
        return -1;
    const qsizetype from = at + 12;
    qsizetype end = from;
    while (end < text.size() && text.at(end) >= '0' && text.at(end) <= '9')
        ++end;
    bool ok = false;
    const qint64 n = text.mid(from, end - from).toLongLong(&ok);
    return ok ? n : -1;
}

// Goes through the answers of a request whose first answer was read
// (mysql_read_query_result), handing each statement's rows, or null for one
// that returned none, to `each`. The server stops at the first statement it
// refuses: its error, none when every statement ran.
std::optional<DbError> eachAnswer(MYSQL *m, const std::function<void(MYSQL_RES *)> &each)
{
    for (;;) {
        MYSQL_RES *res = mysql_store_result(m);
        each(res);
        if (res)
            mysql_free_result(res);
        const int next = mysql_next_result(m);
        if (next < 0)
            return std::nullopt;
        if (next > 0)
            return DbError(QString::fromUtf8(mysql_error(m)), int(mysql_errno(m)));
    }
}

// Reads the answer of the statement sent ahead (DbRequests::sendAhead), if
// one waits; its error is kept in `p.aheadFailed`, and one that ends the unit
// ends it (as failStatement).
void readAheadAnswer(const QString &connectionName, Pipeline &p, MYSQL *m)
{
    if (!p.ahead)
        return;
    p.ahead = false;
    std::optional<DbError> fel;
    if (!m) {
        fel.emplace(DbError::noConnectionText());
    } else if (mysql_read_query_result(m) != 0) {
        fel.emplace(QString::fromUtf8(mysql_error(m)), int(mysql_errno(m)));
    } else {
        fel = eachAnswer(m, [](MYSQL_RES *) {});
    }
    if (!fel)
        return;
    if (!p.aheadFailed)
        p.aheadFailed = fel;
    endUnitOn(connectionName, *fel);
}

// The request of the begin and the writes that wait, then `now` when given,
// else the commit when `commit` (unless a write checks or one was refused);
// taken from `p`. Empty when there is nothing to send.
Pipeline::Request takeRequest(Pipeline &p, bool commit, const QByteArray *now, const QByteArray &head = {},
                              const QByteArray &tail = {})
{
    Pipeline::Request r;
    r.begin = std::exchange(p.beginWaits, false);
    r.writes = std::move(p.writes);
    p.writes.clear();
    r.now = now != nullptr;
    if (p.refused || now)
        commit = false;
    for (const Pipeline::Write &w : r.writes)
        if (w.checks)
            commit = false;
    r.commit = commit;
    if (!r.begin && r.writes.isEmpty() && !commit && !now)
        return r;
    qsizetype size = 40 + (now ? now->size() : 0) + head.size() + tail.size() + 4;
    for (const Pipeline::Write &w : r.writes)
        size += w.sql.size() + 2;
    r.sql.reserve(size);
    const auto add = [&r](const QByteArray &statement) {
        if (!r.sql.isEmpty())
            r.sql += ";\n";
        r.sql += statement;
    };
    if (!head.isEmpty())
        add(head);
    if (r.begin)
        add(QByteArrayLiteral("START TRANSACTION"));
    for (const Pipeline::Write &w : r.writes)
        add(w.sql);
    if (now)
        add(*now);
    if (commit)
        add(QByteArrayLiteral("COMMIT"));
    if (!tail.isEmpty())
        add(tail);
    return r;
}

// Reads the answers of request `r`, sent when `sent` (else the client
// library's error is the refusal), the server having stopped at the first
// statement it refused. Runs each write's `after` once all have run. A
// refusal of a write that waited (of the server or of an `after` that checks)
// goes to `refused`; that of `now` to `nowRefused`, and what `now` changed to
// `nowChanged`. Returns whether the commit went and was taken.
bool readAnswers(MYSQL *m, Pipeline &p, const Pipeline::Request &r, bool sent, std::optional<DbError> &refused,
                 qint64 *nowChanged = nullptr, std::optional<DbError> *nowRefused = nullptr)
{
    // The rows each statement changed, in order; the first refused ends the list.
    QList<qint64> changed;
    changed.reserve(r.writes.size() + 4);
    std::optional<DbError> fel;
    if (!sent || mysql_read_query_result(m) != 0) {
        fel.emplace(QString::fromUtf8(mysql_error(m)), int(mysql_errno(m)));
    } else {
        fel = eachAnswer(m, [&](MYSQL_RES *res) {
            // A statement that reads counts the rows it returned.
            changed << (res ? qint64(mysql_num_rows(res)) : qint64(mysql_affected_rows(m)));
        });
    }
    const qsizetype first = (r.guarded ? 1 : 0) + (r.begin ? 1 : 0);
    const qsizetype sentWrites = first + r.writes.size();
    const bool committed = r.commit && changed.size() > sentWrites;
    // Past its commit only the mark can fail: the unit holds, and the request
    // after it goes no further than its check.
    if (committed)
        fel.reset();
    if (r.now && changed.size() == sentWrites) {
        // Every write before it went: the refusal is its own.
        if (fel && nowRefused)
            *nowRefused = std::move(fel);
        fel.reset();
    } else if (r.now && nowChanged && changed.size() > sentWrites) {
        *nowChanged = changed.at(sentWrites);
    }
    if (fel) {
        if (!refused)
            refused = *fel;
        return false;
    }
    struct Sending
    {
        bool &flag;
        explicit Sending(bool &f) : flag(f) { flag = true; }
        ~Sending() { flag = false; }
    } sending(p.sending);
    for (qsizetype i = 0; i < r.writes.size(); ++i) {
        const Pipeline::Write &w = r.writes.at(i);
        if (!w.after)
            continue;
        try {
            w.after(changed.value(first + i));
        } catch (const DbError &e) {
            if (!refused)
                refused = e;
            break;
        }
    }
    return committed;
}

// Sends what `p` keeps back (see takeRequest) and reads the answers (see
// readAnswers), a refusal of a write that waited going to `p.refused`.
bool sendPipeline(MYSQL *m, Pipeline &p, bool commit, const QByteArray *now = nullptr, qint64 *nowChanged = nullptr,
                  std::optional<DbError> *nowRefused = nullptr)
{
    const Pipeline::Request r = takeRequest(p, commit, now);
    if (r.sql.isEmpty())
        return false;
    const bool sent = mysql_send_query(m, r.sql.constData(), (unsigned long)r.sql.size()) == 0;
    return readAnswers(m, p, r, sent, p.refused, nowChanged, nowRefused);
}
} // namespace

QString Db::placeholders(qsizetype n)
{
    QString s;
    s.reserve(int(n * 3));
    for (qsizetype i = 0; i < n; ++i)
        s += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return s;
}

QVariantList Db::values(const QList<int> &ids)
{
    QVariantList v;
    v.reserve(ids.size());
    for (int id : ids)
        v << id;
    return v;
}

void Db::forgetStatements(const QString &connectionName)
{
    statements().remove(connectionName);
    // What waited belonged to the connection that is gone, and so did a commit's answer.
    if (Pipeline *p = pipelineOf(connectionName)) {
        p->clear();
        p->ahead = false;
        if (!p->unanswered.isEmpty()) {
            p->unanswered.clear();
            p->lateRefused = DbError(DbError::noConnectionText());
        }
    }
}

void UnitEnds::addListener(const QString &connectionName, UnitListener *listener)
{
    QList<UnitListener *> &l = unitListeners()[connectionName];
    if (!l.contains(listener))
        l.append(listener);
}

void UnitEnds::removeListener(const QString &connectionName, UnitListener *listener)
{
    const auto it = unitListeners().find(connectionName);
    if (it == unitListeners().end())
        return;
    it->removeAll(listener);
    if (it->isEmpty())
        unitListeners().erase(it);
}

void UnitEnds::connectionReopened(const QString &connectionName)
{
    // A copy, so that a hold let go meanwhile changes nothing here.
    const QList<Hold> holds = sessionHolds().value(connectionName);
    for (const Hold &h : holds)
        if (h.retake && !h.retake())
            throw DbError(h.lostText);
    tellUndone(connectionName, true);
}

SessionHold::SessionHold(const QString &connectionName, std::function<bool()> retake, QString lostText)
    : m_connectionName(connectionName)
{
    sessionHolds()[connectionName].append({this, std::move(retake), std::move(lostText)});
}

SessionHold::~SessionHold()
{
    const auto it = sessionHolds().find(m_connectionName);
    if (it == sessionHolds().end())
        return;
    it->removeIf([this](const Hold &h) { return h.owner == this; });
    if (it->isEmpty())
        sessionHolds().erase(it);
}

namespace {
// The session's mark of the last commit sent without waiting that the server
// took, its last statement where depth > 1: a request sent behind it checks it first.
QByteArray markText(quint64 n)
{
    return QByteArrayLiteral("SET @pelmoran_enhet = ") + QByteArray::number(n);
}

QByteArray guardText(quint64 n)
{
    return QByteArrayLiteral("IF NOT @pelmoran_enhet <=> ") + QByteArray::number(n)
           + QByteArrayLiteral(" THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Enheten före togs inte'; END IF");
}

// Reads the answer of the oldest commit sent without waiting. A refusal
// rolls its transaction back: the requests sent after it went no further
// than their check, and their answers are read with it.
void settleOldest(const QString &name, Pipeline &p)
{
    const Pipeline::Request r = p.unanswered.takeFirst();
    const QSqlDatabase d = Db(name).database();
    MYSQL *m = d.isOpen() ? mysqlHandle(d) : nullptr;
    // A unit begun meanwhile is undone with the refused one, and its rollback
    // tells so: the copies it may be reading stay until then.
    const bool laterUnit = openTransactions().contains(name);
    if (!m) {
        p.unanswered.clear();
        p.lateRefused = DbError(DbError::noConnectionText());
        if (!laterUnit)
            tellUndone(name, true);
        return;
    }
    std::optional<DbError> refused;
    if (readAnswers(m, p, r, true, refused)) {
        tellCommitted(name, true);
        return;
    }
    while (!p.unanswered.isEmpty()) {
        const Pipeline::Request later = p.unanswered.takeFirst();
        std::optional<DbError> checked;
        readAnswers(m, p, later, true, checked);
    }
    // The transaction is still open on the server: it ends here, before anything else goes.
    mysql_real_query(m, "ROLLBACK", 8);
    p.lateRefused = refused ? *refused : DbError(DbError::unexplainedText());
    if (!laterUnit)
        tellUndone(name, true);
}

// Reads the answer of the statement sent ahead, then those of the commits
// sent without waiting until no more than `keep` wait.
void settleTo(const QString &name, qsizetype keep)
{
    Pipeline *p = pipelineOf(name);
    if (p && p->ahead) {
        const QSqlDatabase d = Db(name).database();
        readAheadAnswer(name, *p, d.isOpen() ? mysqlHandle(d) : nullptr);
    }
    while (p && p->unanswered.size() > keep)
        settleOldest(name, *p);
}
} // namespace

bool Db::sendCommit() const
{
    // As many commits as the pipeline's depth go unanswered: the oldest is
    // read when one more would be too many.
    if (const Pipeline *p = pipelineOf(m_connectionName))
        settleTo(m_connectionName, p->depth - 1);
    throwIfEnded(m_connectionName);
    Pipeline *p = pipelineOf(m_connectionName);
    // As commit(): a transaction in which a statement sent ahead failed unseen
    // is not committed; the caller's rollback ends it.
    if (p && p->aheadFailed)
        throw *p->aheadFailed;
    const QSqlDatabase d = database();
    MYSQL *m = d.isOpen() ? mysqlHandle(d) : nullptr;
    bool checks = false;
    if (p)
        for (const Pipeline::Write &w : std::as_const(p->writes))
            checks = checks || w.checks;
    // Only a request that holds the commit goes without its answer.
    if (!p || !m || p->sending || p->refused || p->lateRefused || p->savepoints > 0 || p->atOnce > 0 || checks
        || p->writes.isEmpty() || !transactionOpen()) {
        commit();
        return false;
    }
    openTransactions().remove(m_connectionName);
    // Behind an unanswered commit the request goes no further unless that
    // one was taken: a refused unit is still open on the server, and the
    // begin would commit what it wrote so far.
    const bool guarded = p->depth > 1 && !p->unanswered.isEmpty();
    const QByteArray guard = guarded ? guardText(p->sentCommits) : QByteArray();
    const QByteArray mark = p->depth > 1 ? markText(p->sentCommits + 1) : QByteArray();
    Pipeline::Request r = takeRequest(*p, true, nullptr, guard, mark);
    r.guarded = guarded;
    if (p->depth > 1)
        ++p->sentCommits;
    if (mysql_send_query(m, r.sql.constData(), (unsigned long)r.sql.size()) != 0) {
        // Not sent: read as any refused request, and the transaction's caller undoes it.
        if (!readAnswers(m, *p, r, false, p->refused) && p->refused) {
            const DbError e = *p->refused;
            p->refused.reset();
            openTransactions().insert(m_connectionName);
            throw e;
        }
        return false;
    }
    p->unanswered.append(std::move(r));
    tellListeners(m_connectionName, [](UnitListener *l) { l->commitSent(); });
    return true;
}

void Db::settle() const
{
    settleTo(m_connectionName, 0);
}

bool Db::writesWait() const
{
    const Pipeline *p = pipelineOf(m_connectionName);
    return p && p->scopes > 0 && p->savepoints == 0 && p->atOnce == 0 && !p->sending && transactionOpen();
}

std::optional<DbError> Db::takeLateRefusal() const
{
    settle();
    Pipeline *p = pipelineOf(m_connectionName);
    if (!p || !p->lateRefused)
        return std::nullopt;
    std::optional<DbError> e = std::move(p->lateRefused);
    p->lateRefused.reset();
    return e;
}

void Db::sendWaiting() const
{
    settle();
    throwIfEnded(m_connectionName);
    Pipeline *p = pipelineOf(m_connectionName);
    if (!p || p->sending || (!p->beginWaits && p->writes.isEmpty()))
        return;
    const QSqlDatabase d = database();
    MYSQL *m = d.isOpen() ? mysqlHandle(d) : nullptr;
    if (!m) {
        p->clear();
        p->refused = DbError(DbError::noConnectionText());
        return;
    }
    sendPipeline(m, *p, false);
    // The transaction a deadlock or a lost connection ended goes no further.
    if (p->refused)
        endUnitOn(m_connectionName, *p->refused);
}

qint64 Db::keptDuplicates() const
{
    MYSQL *m = mysqlHandle(database());
    return duplicatesIn(m ? mysql_info(m) : nullptr);
}

qint64 Db::writeNow(const QString &sql) const
{
    settle();
    throwIfEnded(m_connectionName);
    Pipeline *p = pipelineOf(m_connectionName);
    if (!p || p->sending || (!p->beginWaits && p->writes.isEmpty()))
        return execDirect(sql).numRowsAffected();
    const QSqlDatabase d = openDatabase();
    MYSQL *m = mysqlHandle(d);
    if (!m)
        return execDirect(sql).numRowsAffected();
    const QByteArray statement = sql.toUtf8();
    qint64 changed = 0;
    std::optional<DbError> fel;
    sendPipeline(m, *p, false, &statement, &changed, &fel);
    if (p->refused)
        endUnitOn(m_connectionName, *p->refused);
    if (fel)
        failStatement(m_connectionName, *fel);
    return changed;
}

qint64 Db::rowsNow(const QString &sql) const
{
    settle();
    throwIfEnded(m_connectionName);
    auto alone = [this, &sql] {
        QSqlQuery q = execDirect(sql);
        qint64 n = 0;
        while (q.next())
            ++n;
        return n;
    };
    Pipeline *p = pipelineOf(m_connectionName);
    if (!p || p->sending || (!p->beginWaits && p->writes.isEmpty()))
        return alone();
    const QSqlDatabase d = openDatabase();
    MYSQL *m = mysqlHandle(d);
    if (!m)
        return alone();
    const QByteArray statement = sql.toUtf8();
    qint64 rows = -1;
    std::optional<DbError> fel;
    sendPipeline(m, *p, false, &statement, &rows, &fel);
    if (p->refused) {
        // The begin or a write before it met an error that ends the unit: the
        // read has no answer, and the unit goes no further.
        endUnitOn(m_connectionName, *p->refused);
        throwIfEnded(m_connectionName);
    }
    if (fel)
        failStatement(m_connectionName, *fel);
    // A write before it was refused (its refusal waits for the commit), so the
    // server never came to the read: it is asked on its own.
    return rows < 0 ? alone() : rows;
}

void Db::write(const QString &sql, std::function<void(qint64)> after, bool checks) const
{
    throwIfEnded(m_connectionName);
    Pipeline *p = pipelineOf(m_connectionName);
    if (!p || p->scopes == 0 || p->savepoints > 0 || p->atOnce > 0 || p->sending || !transactionOpen()) {
        QSqlQuery q = execDirect(sql);
        if (after)
            after(q.numRowsAffected());
        return;
    }
    // The transaction fails at its commit: what follows would be undone with it.
    if (p->refused)
        return;
    p->writes.append({sql.toUtf8(), std::move(after), checks});
}

QSqlQuery DbRequests::readNow(const Db &db, const QString &sql)
{
    const QString &name = db.connectionName();
    // The connection as it is, as a kept statement of the data module runs:
    // a lost one is opened again between units of work, not under a read.
    const QSqlDatabase d = db.database();
    if (!d.isOpen())
        throw Connection::notOpenError(name);
    db.settle();
    throwIfEnded(name);
    Pipeline *p = pipelineOf(name);
    const bool withBegin = p && !p->sending && p->beginWaits && p->writes.isEmpty() && !p->refused && mysqlHandle(d);
    if (withBegin)
        p->beginWaits = false; // it goes now, with the read: a failure of either ends the unit
    else
        db.sendWaiting();
    QSqlQuery q(d);
    q.setForwardOnly(true);
    if (!q.exec(withBegin ? QStringLiteral("START TRANSACTION;\n") + sql : sql))
        failStatement(name, DbError(q.lastError()));
    if (withBegin && !q.nextResult())
        failStatement(name, q.lastError().isValid() ? DbError(q.lastError()) : DbError(DbError::unexplainedText()));
    return q;
}

QList<QVariantList> DbRequests::allRows(QSqlQuery &q)
{
    QList<QVariantList> rader;
    const int kolumner = q.record().count();
    while (q.next()) {
        QVariantList rad;
        rad.reserve(kolumner);
        for (int k = 0; k < kolumner; ++k)
            rad << q.value(k);
        rader << std::move(rad);
    }
    return rader;
}

bool DbRequests::readRows(QSqlQuery &q, int columns, const std::function<void(QVariantList &row)> &row)
{
    if (!q.isActive() || !q.isSelect() || q.at() != QSql::BeforeFirstRow || columns < 0)
        return false;
    MYSQL_RES *res = MysqlHandles::answer(q.result());
    if (!res || int(mysql_num_fields(res)) < columns)
        return false;
    // A bound statement's handle is its list of columns, which holds none of
    // its rows: the answer's count of rows tells the two apart.
    if (q.size() < 0 || quint64(q.size()) != quint64(mysql_num_rows(res)))
        return false;
    // The driver's type of each column, as its value() converts the text the
    // server sent: whole numbers of any width become int or uint (bigint
    // qlonglong), dates QDate, texts QString.
    const QSqlRecord record = q.record();
    const MYSQL_FIELD *fields = mysql_fetch_fields(res);
    if (record.count() < columns || !fields)
        return false;
    QVarLengthArray<QMetaType, 32> typ;
    for (int i = 0; i < columns; ++i) {
        if (fields[i].type == MYSQL_TYPE_BIT)
            return false;
        const QMetaType t = record.field(i).metaType();
        switch (t.id()) {
        case QMetaType::Char:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::QDate:
        case QMetaType::QString:
            typ.append(t);
            break;
        default:
            return false;
        }
    }
    // Short texts come again and again in an answer (a track, a placing, a
    // time): each is made once and shared by the rows that hold it. The key
    // is the text's bytes with its length above them.
    QHash<quint64, QString> korta;
    const auto kort = [&korta](QByteArrayView text) {
        quint64 key = quint64(text.size()) << 56;
        for (qsizetype b = 0; b < text.size(); ++b)
            key |= quint64(uchar(text[b])) << (8 * b);
        auto it = korta.constFind(key);
        if (it == korta.cend())
            it = korta.insert(key, QString::fromUtf8(text));
        return *it;
    };
    QVariantList values;
    while (const MYSQL_ROW raw = mysql_fetch_row(res)) {
        const unsigned long *lengths = mysql_fetch_lengths(res);
        values.clear();
        values.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            if (!raw[i]) {
                values.append(QVariant(typ[i]));
                continue;
            }
            const QByteArrayView text(raw[i], qsizetype(lengths[i]));
            switch (typ[i].id()) {
            case QMetaType::Char:
            case QMetaType::Short:
            case QMetaType::Int:
                values.append(QVariant(text.toInt()));
                break;
            case QMetaType::UChar:
            case QMetaType::UShort:
            case QMetaType::UInt:
                values.append(QVariant(text.toUInt()));
                break;
            case QMetaType::LongLong:
                values.append(QVariant(text.toLongLong()));
                break;
            case QMetaType::ULongLong:
                values.append(QVariant(text.toULongLong()));
                break;
            case QMetaType::QDate: {
                // "yyyy-mm-dd" as the server writes a date; anything else as the driver reads it.
                const char *t = raw[i];
                bool iso = text.size() == 10 && t[4] == '-' && t[7] == '-';
                for (int k : {0, 1, 2, 3, 5, 6, 8, 9})
                    iso = iso && t[k] >= '0' && t[k] <= '9';
                values.append(QVariant(iso ? QDate((t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0'),
                                                   (t[5] - '0') * 10 + (t[6] - '0'), (t[8] - '0') * 10 + (t[9] - '0'))
                                           : QDate::fromString(QString::fromUtf8(text), Qt::ISODate)));
                break;
            }
            default:
                values.append(QVariant(text.size() <= 7 ? kort(text) : QString::fromUtf8(text)));
                break;
            }
        }
        row(values);
    }
    return true;
}

QString DbRequests::written(const QString &sql, const QVariantList &values)
{
    QString out;
    out.reserve(sql.size() + values.size() * 8);
    qsizetype next = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out += c;
            if (c == u'\\' && i + 1 < sql.size())
                out += sql.at(++i);
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            out += c;
            continue;
        }
        if (c != u'?') {
            out += c;
            continue;
        }
        if (next >= values.size())
            return {};
        const QString v = sqlValueText(values.at(next++));
        if (v.isEmpty())
            return {};
        out += v;
    }
    return next == values.size() && quote.isNull() ? out : QString();
}

QSqlQuery DbRequests::readWritten(const Db &db, const QString &sql, const QVariantList &values)
{
    const QString text = written(sql, values);
    return text.isEmpty() ? db.exec(sql, values) : readNow(db, text);
}

namespace {
// The error of a statement sent ahead, once; the connection's record of it let
// go when nothing else is kept for it.
std::optional<DbError> takeAheadFailure(const QString &name)
{
    Pipeline *p = pipelineOf(name);
    if (!p)
        return std::nullopt;
    std::optional<DbError> e = std::move(p->aheadFailed);
    p->aheadFailed.reset();
    if (p->scopes == 0 && p->atOnce == 0 && p->idle())
        pipelines().remove(name);
    return e;
}
} // namespace

void DbRequests::sendAhead(const Db &db, const QStringList &statements)
{
    const QString &name = db.connectionName();
    auto send = [&](const QString &sql) {
        // What waits goes first, and the answer of what was sent before is read.
        db.sendWaiting();
        if (std::optional<DbError> e = takeAheadFailure(name))
            throw *e;
        const QSqlDatabase d = db.database();
        if (!d.isOpen())
            throw Connection::notOpenError(name);
        MYSQL *m = mysqlHandle(d);
        if (!m) {
            db.execDirect(sql);
            return;
        }
        const QByteArray text = sql.toUtf8();
        if (mysql_send_query(m, text.constData(), (unsigned long)text.size()) != 0) {
            // Not sent whole: the server may have part of it, and the session is not to be trusted.
            const DbError e(QString::fromUtf8(mysql_error(m)), int(mysql_errno(m)));
            failStatement(name, e);
        }
        pipelines()[name].ahead = true;
    };
    if (statements.isEmpty())
        return;
    const QSqlDatabase d = db.database();
    const MYSQL *m = d.isOpen() ? mysqlHandle(d) : nullptr;
    if (statements.size() == 1 || !m || !(m->client_flag & CLIENT_MULTI_STATEMENTS)) {
        for (const QString &sql : statements)
            send(sql);
        return;
    }
    send(statements.join(QStringLiteral(";\n")));
}

void DbRequests::readAhead(const Db &db)
{
    const QString &name = db.connectionName();
    const Pipeline *p = pipelineOf(name);
    if (!p || (!p->ahead && !p->aheadFailed))
        return;
    db.settle();
    if (std::optional<DbError> e = takeAheadFailure(name))
        throw *e;
}

Db::Db(const QString &connectionName)
    : m_connectionName(connectionName)
{
}

QSqlDatabase Db::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

namespace {
// The connection as it is, open, never opened again (a commit belongs to the session it began in).
QSqlDatabase databaseAsOpen(const QString &connectionName)
{
    QSqlDatabase d = QSqlDatabase::database(connectionName, false);
    if (!d.isOpen())
        throw Connection::notOpenError(connectionName);
    return d;
}
} // namespace

QSqlDatabase Db::openDatabase() const
{
    // Outside a unit a statement may go to a new session: the one the server
    // let go (a restart, a kill, a statement that met it gone) is opened
    // again. A unit's statements never move to another session.
    if (!Connection::reopening(m_connectionName))
        reconnectIfLost();
    return databaseAsOpen(m_connectionName);
}

QSqlQuery Db::exec(const QString &sql, const QVariantList &values) const
{
    sendWaiting();
    QSqlQuery q(openDatabase());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        failStatement(m_connectionName, DbError(q.lastError()));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        failStatement(m_connectionName, DbError(q.lastError()));
    return q;
}

QSqlQuery Db::execDirect(const QString &sql) const
{
    sendWaiting();
    QSqlQuery q(openDatabase());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        failStatement(m_connectionName, DbError(q.lastError()));
    return q;
}

QVariant Db::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery &q = execKept(sql, values);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

QSqlQuery &Db::execKept(const QString &sql, const QVariantList &values) const
{
    sendWaiting();
    // A statement names its tables in the database that was current when it was prepared.
    const QSqlDatabase d = openDatabase();
    return statements()[m_connectionName].exec(d, sql, values, currentSchema() + QLatin1Char('\n') + sql);
}

int Db::execAffected(const QString &sql, const QVariantList &values) const
{
    QSqlQuery &q = execKept(sql, values);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

void Db::begin() const
{
    endedUnits().remove(m_connectionName);
    QSqlDatabase d = openDatabase();
    Pipeline *p = pipelineOf(m_connectionName);
    if (p && p->scopes > 0 && !p->sending && mysqlHandle(d)) {
        // The begin waits, and a commit sent before it may go on answering.
        if (p->beginWaits || !p->writes.isEmpty())
            sendWaiting();
        p->clear();
        p->savepoints = 0;
        p->beginWaits = true;
    } else {
        settle();
        if (!d.transaction())
            failStatement(m_connectionName, DbError(d.lastError()));
    }
    openTransactions().insert(m_connectionName);
}

void Db::commit() const
{
    // Told when it ends: taken, or not (nothing the unit wrote is on the server).
    struct Slut
    {
        const QString &connection;
        bool taken = false;
        ~Slut() { taken ? tellCommitted(connection, false) : tellUndone(connection, true); }
    } slut{m_connectionName};
    settle();
    // A transaction begun while an earlier one's commit was answering is not
    // committed once that commit was refused: the caller undoes both.
    if (Pipeline *p = pipelineOf(m_connectionName); p && p->lateRefused)
        throw *p->lateRefused;
    // Nor one in which a statement sent ahead failed unseen: the caller's rollback ends it.
    if (Pipeline *p = pipelineOf(m_connectionName); p && p->aheadFailed)
        throw *p->aheadFailed;
    // Ended by an error the server gave inside it: the caller's rollback ends it here too.
    throwIfEnded(m_connectionName);
    // Committed or not, the transaction is over: a failed commit leaves nothing open on the server.
    openTransactions().remove(m_connectionName);
    QSqlDatabase d = databaseAsOpen(m_connectionName);
    if (Pipeline *p = pipelineOf(m_connectionName); p && !p->idle()) {
        p->savepoints = 0;
        // Begun and never used: nothing reached the server, nothing to commit.
        if (p->beginWaits && p->writes.isEmpty() && !p->refused) {
            p->beginWaits = false;
            slut.taken = true;
            return;
        }
        MYSQL *m = mysqlHandle(d);
        if (m && !p->refused && sendPipeline(m, *p, true)) {
            // Taken: what an `after` found after the commit changes nothing of it.
            p->refused.reset();
            slut.taken = true;
            return;
        }
        if (p->refused) {
            // The transaction is still open on the server: the caller's rollback ends it.
            const DbError e = *p->refused;
            p->refused.reset();
            openTransactions().insert(m_connectionName);
            throw e;
        }
    }
    if (!d.commit())
        failStatement(m_connectionName, DbError(d.lastError()));
    slut.taken = true;
}

void Db::rollback() const
{
    settle();
    openTransactions().remove(m_connectionName);
    endedUnits().remove(m_connectionName);
    bool begun = true;
    if (Pipeline *p = pipelineOf(m_connectionName)) {
        // A begin that never went has nothing on the server to undo.
        begun = !p->beginWaits;
        p->clear();
        p->savepoints = 0;
    }
    QSqlDatabase d = database();
    if (begun && d.isOpen())
        d.rollback();
    // Even a unit that never reached the server may have changed the copies ahead of its writes.
    tellUndone(m_connectionName, true);
}

bool Db::transactionOpen() const
{
    return openTransactions().contains(m_connectionName);
}

void failStatement(const QString &connectionName, const DbError &e)
{
    endUnitOn(connectionName, e);
    throw e;
}

bool Db::reconnectIfLost() const
{
    if (transactionOpen())
        return false;
    // A commit still answering: the connection is in use, its answer tells whether it holds.
    if (const Pipeline *p = pipelineOf(m_connectionName); p && !p->unanswered.isEmpty())
        return false;
    // A reopen that was refused is tried again, as is a connection a statement found gone.
    if (Connection::isLost(m_connectionName)) {
        Connection::reopen(m_connectionName);
        return true;
    }
    QSqlDatabase d = database();
    // A connection never opened is not ours to open.
    if (!d.isOpen())
        return false;
    MYSQL *m = mysqlHandle(d);
    if (!m)
        return false;
    // Between statements the server sends nothing: a connection it closed (a
    // restart, a kill) shows as a readable socket, seen without a round trip.
    // Only then is the server asked.
    if (const my_socket s = mysql_get_socket(m); s != my_socket(-1)) {
        pollfd p{int(s), POLLIN | POLLRDHUP, 0};
        if (::poll(&p, 1, 0) == 0)
            return false;
    }
    if (mysql_ping(m) == 0)
        return false;
    Connection::reopen(m_connectionName, trackedSchema(m));
    return true;
}

bool Db::inTransaction() const
{
    if (const Pipeline *p = pipelineOf(m_connectionName); p && p->beginWaits)
        return true;
    // A commit still answering ends the transaction it was sent in, taken or refused (settle).
    if (const Pipeline *p = pipelineOf(m_connectionName); p && !p->unanswered.isEmpty())
        return false;
    // Every answer of the server carries its status flags, the open transaction among them.
    if (const MYSQL *m = mysqlHandle(openDatabase()))
        return (m->server_status & SERVER_STATUS_IN_TRANS) != 0;
    return scalar(QStringLiteral("SELECT @@in_transaction")).toInt() != 0;
}

namespace {
// Whether a request sent may have changed the session's database: only a USE
// does, and a text without the word cannot hold one.
bool mayChangeSchema(const QByteArray &sql)
{
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || (c & 0x80); };
    for (qsizetype i = 0; i + 3 <= sql.size(); ++i) {
        if ((sql[i] | 0x20) != 'u' || (sql[i + 1] | 0x20) != 's' || (sql[i + 2] | 0x20) != 'e')
            continue;
        if ((i > 0 && word(sql[i - 1])) || (i + 3 < sql.size() && word(sql[i + 3])))
            continue;
        return true;
    }
    return false;
}
} // namespace

QString Db::currentSchema() const
{
    // Commits sent without waiting are left unanswered when none of them can
    // have changed the database: the answers read so far tell it then.
    const Pipeline *p = pipelineOf(m_connectionName);
    if (!p || p->ahead
        || std::any_of(p->unanswered.cbegin(), p->unanswered.cend(),
                       [](const Pipeline::Request &r) { return mayChangeSchema(r.sql); }))
        settle();
    const QSqlDatabase d = openDatabase();
    // The server reports a change of database (USE, also inside a script) with its answer.
    const MYSQL *m = mysqlHandle(d);
    if (m && (m->server_capabilities & CLIENT_SESSION_TRACKING) && (m->client_flag & CLIENT_SESSION_TRACKING))
        return m->db ? QString::fromUtf8(m->db) : QString();
    // Asked on a statement of its own: a kept statement would ask this again for its key.
    QSqlQuery q(d);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT DATABASE()")))
        throw DbError(q.lastError());
    return q.next() ? q.value(0).toString() : QString();
}

SameSession::SameSession(const Db &db)
    : m_connectionName(db.connectionName())
    , m_generation(Connection::generation(db.connectionName()))
{
}

void SameSession::check() const
{
    if (Connection::generation(m_connectionName) != m_generation)
        throw DbError(DbError::noConnectionText()
                          + QStringLiteral("\n\nFörbindelsen bröts och öppnades på nytt medan raderna lästes."),
                      2013);
}

Transaction::Transaction(const Db &db)
    : m_db(db)
{
    static quint64 counter = 0;
    // An outermost transaction starts a unit of work: the place to come back after a lost connection.
    if (!m_db.transactionOpen())
        m_db.reconnectIfLost();
    if (m_db.inTransaction()) {
        m_savepoint = QStringLiteral("pel_sp%1").arg(++counter);
        m_db.execDirect(QStringLiteral("SAVEPOINT ") + m_savepoint);
        if (Pipeline *p = pipelineOf(m_db.connectionName())) {
            ++p->savepoints;
            m_counted = true;
        }
    } else {
        m_db.begin();
    }
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    if (m_savepoint.isEmpty()) {
        m_db.rollback();
        return;
    }
    if (Pipeline *p = pipelineOf(m_db.connectionName()); p && std::exchange(m_counted, false) && p->savepoints > 0)
        --p->savepoints;
    try {
        m_db.execDirect(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
    } catch (const DbError &) {
        // The outer transaction is gone already; nothing is left to undo here.
    }
    tellUndone(m_db.connectionName(), false);
}

void Transaction::commit()
{
    if (m_savepoint.isEmpty()) {
        m_db.commit();
    } else {
        if (Pipeline *p = pipelineOf(m_db.connectionName()); p && std::exchange(m_counted, false) && p->savepoints > 0)
            --p->savepoints;
        m_db.execDirect(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }
    m_open = false;
}

bool Transaction::sendCommit()
{
    if (!m_savepoint.isEmpty()) {
        commit();
        return false;
    }
    const bool sent = m_db.sendCommit();
    m_open = false;
    return sent;
}

WritesAtOnce::WritesAtOnce(const Db &db)
    : m_connectionName(db.connectionName())
{
    if (Pipeline *p = pipelineOf(m_connectionName))
        ++p->atOnce;
    else
        m_connectionName.clear();
}

WritesAtOnce::~WritesAtOnce()
{
    if (m_connectionName.isEmpty())
        return;
    if (Pipeline *p = pipelineOf(m_connectionName); p && p->atOnce > 0)
        --p->atOnce;
}

WritePipeline::WritePipeline(const Db &db, int depth)
    : m_connectionName(db.connectionName())
{
    // Only where the client library takes several statements in one request.
    const QSqlDatabase d = db.database();
    MYSQL *m = d.isOpen() ? mysqlHandle(d) : nullptr;
    if (m && (m->client_flag & CLIENT_MULTI_STATEMENTS)) {
        Pipeline &p = pipelines()[m_connectionName];
        ++p.scopes;
        m_formerDepth = p.depth;
        p.depth = std::max(p.depth, depth);
    } else {
        m_connectionName.clear();
    }
}

WritePipeline::~WritePipeline()
{
    if (m_connectionName.isEmpty())
        return;
    Pipeline *p = pipelineOf(m_connectionName);
    if (!p)
        return;
    // A commit sent without waiting is answered before the connection goes on
    // without the pipeline; a refusal nobody took is the caller's slip, and
    // must not fail a later unit of work of the connection.
    if (p->scopes == 1) {
        Db(m_connectionName).settle();
        if (p->lateRefused) {
            qWarning("En avvisad transaktion lämnades obehandlad: %s", qPrintable(p->lateRefused->text()));
            p->lateRefused.reset();
        }
    }
    --p->scopes;
    p->depth = m_formerDepth;
    // A transaction still open keeps what waits for its own commit or rollback.
    if (p->scopes == 0 && p->atOnce == 0 && p->idle())
        pipelines().remove(m_connectionName);
}
