#include "DatabaseJob.h"

#include "Db.h"
#include "Tdm.h"
#include "UnitEnds.h"
#include "UnitErrors.h"

#include <QHash>
#include <QSqlQuery>
#include <QSysInfo>

#include <cstdlib>
#include <memory>

namespace {

// A lock name is at most 64 characters: a long database name goes as its digest.
const QString Namn = QStringLiteral("CONCAT('pelmoran.jobb.', IF(CHAR_LENGTH(DATABASE()) <= 40, DATABASE(), MD5(DATABASE())))");

// The jobs holding the lock on each connection of this program: counted, so
// that a job inside another (a ranking inside an import) neither takes the
// lock twice nor lets it go before the outer one ends.
struct Innehav
{
    int antal = 0;
    std::shared_ptr<SessionHold> aterta;
    qlonglong session = 0; // the server's id of the session that took it
    qlonglong start = 0;   // when the server that gave it started (seconds since 1970)
};

QHash<QString, Innehav> &innehav()
{
    static QHash<QString, Innehav> h;
    return h;
}

// When the server started: session ids begin again at a restart.
const QString ServerStart = QStringLiteral("UNIX_TIMESTAMP() - (SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                           "WHERE VARIABLE_NAME = 'UPTIME')");

// Takes the lock at once or not at all; `session` gets the id of the
// connection's session, `start` when the server started.
bool grepp(const Db &db, qlonglong &session, qlonglong &start)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT GET_LOCK(%1, 0), CONNECTION_ID(), %2").arg(Namn, ServerStart));
    if (!q.next())
        return false;
    session = q.value(1).toLongLong();
    start = q.value(2).toLongLong();
    return q.value(0).toInt() == 1;
}

// How long a job waits for a session of its own connection that was lost, and
// that it has ended, to let the lock go: the server first rolls back the unit
// that session had open.
constexpr int VantaPaForlorad = 30;

// The session that held the lock on each connection before the connection
// was lost, and when the server that gave it started: a job that takes the
// lock on the connection opened again may find it still held there (the
// server has not yet seen the line go, or is still rolling back the unit the
// session had open).
struct Forlorad
{
    qlonglong session = 0;
    qlonglong start = 0;
};

QHash<QString, Forlorad> &forlorade()
{
    static QHash<QString, Forlorad> h;
    return h;
}

// Takes the lock on a connection opened again when the session that holds it
// is `forra` of the server started at `forraStart`: this program's own
// session of the connection, gone for it, which is ended and the lock taken
// once the server has let it go. `session` and `start` get those of the
// connection. False when another session holds the lock.
bool taFranForlorad(const Db &db, qlonglong forra, qlonglong forraStart, qlonglong &session, qlonglong &start)
{
    for (int forsok = 1;; ++forsok) {
        if (grepp(db, session, start))
            return true;
        // A server started again since has let go of the old session's lock,
        // and the session id it had may now be another program's: that one
        // is never ended.
        if (forra == 0 || forra == session || std::abs(start - forraStart) > 2)
            return false;
        const QVariant haller = db.scalar(QStringLiteral("SELECT IS_USED_LOCK(%1)").arg(Namn));
        // Let go between the two questions: taken at the next try.
        if (haller.isNull() && forsok < 3)
            continue;
        if (haller.toLongLong() != forra)
            return false;
        try {
            db.exec(QStringLiteral("KILL CONNECTION %1").arg(forra));
        } catch (const DbError &) {
            // Ended meanwhile.
        }
        return db.scalar(QStringLiteral("SELECT GET_LOCK(%1, %2)").arg(Namn).arg(VantaPaForlorad)).toInt() == 1;
    }
}

// On a connection opened again: the session that held the lock before may
// still be on the server, its end not yet seen (a line cut where the server
// did not hear the client go). It is this program's and gone for it, so it
// is ended, and the lock taken once the server has let it go.
bool taIgen(const Db &db, qlonglong &session, qlonglong &start)
{
    const qlonglong forra = session;
    const qlonglong forraStart = start;
    return taFranForlorad(db, forra, forraStart, session, start);
}

// Names the job for a program that finds the lock taken. Outside a unit of
// work only: inside one the row would wait for the unit's commit. A name that
// cannot be written leaves the job unnamed, never the job undone.
void namnge(const Db &db, const QString &job)
{
    if (db.transactionOpen())
        return;
    try {
        // Only the lock's holder names itself: a row of any other session is
        // one that ended without taking its name away (a killed program, a
        // connection lost at the job's end, a server restarted meanwhile).
        db.exec(QStringLiteral("DELETE FROM job_holder WHERE connection_id <> CONNECTION_ID()"));
        db.exec(QStringLiteral("REPLACE INTO job_holder (connection_id, job, computer, since) VALUES (CONNECTION_ID(), ?, ?, NOW())"),
                {job.left(100), QSysInfo::machineHostName().left(100)});
    } catch (const DbError &) {
    }
}

} // namespace

DatabaseJob::DatabaseJob(Tdm &dm, const QString &job)
    : DatabaseJob(dm, job, Free{})
{
    if (!m_held)
        throw DatabaseBusy(busyText(holder(m_db)));
}

DatabaseJob::DatabaseJob(Tdm &dm, const QString &job, Free)
    : m_db(dm.db())
    , m_job(job)
    , m_slot(&JobSlot::of(dm), job)
{
    m_held = take();
}

std::unique_ptr<DatabaseJob> DatabaseJob::tryTake(Tdm &dm, const QString &job, QString *busy)
{
    std::unique_ptr<DatabaseJob> j(new DatabaseJob(dm, job, Free{}));
    if (j->m_held)
        return j;
    if (busy)
        *busy = holder(dm.db());
    return nullptr;
}

bool DatabaseJob::take()
{
    const QString forbindelse = m_db.connectionName();
    Innehav &h = innehav()[forbindelse];
    if (h.antal > 0) {
        ++h.antal;
        return true;
    }
    bool tagen = false;
    try {
        // The connection's session that held the lock before it was lost
        // (a job whose connection broke at its end, run again) is let go of.
        const Forlorad f = forlorade().value(forbindelse);
        tagen = f.session != 0 ? taFranForlorad(m_db, f.session, f.start, h.session, h.start)
                               : grepp(m_db, h.session, h.start);
    } catch (...) {
        innehav().remove(forbindelse);
        throw;
    }
    if (!tagen) {
        innehav().remove(forbindelse);
        return false;
    }
    h.antal = 1;
    namnge(m_db, m_job);
    // The lock goes with a lost connection: a reopened one takes it again
    // before the job's next statement, or is not used.
    const Db *db = &m_db;
    const QString job = m_job;
    h.aterta = std::make_shared<SessionHold>(
        forbindelse,
        [db, job, forbindelse] {
            auto it = innehav().find(forbindelse);
            if (it == innehav().end())
                return false;
            const qlonglong forra = it->session;
            if (!taIgen(*db, it->session, it->start))
                return false;
            // The name the lost session left goes with it.
            try {
                db->exec(QStringLiteral("DELETE FROM job_holder WHERE connection_id = ?"), {forra});
            } catch (const DbError &) {
            }
            namnge(*db, job);
            return true;
        },
        takenText());
    return true;
}

DatabaseJob::~DatabaseJob()
{
    if (!m_held)
        return;
    const QString forbindelse = m_db.connectionName();
    const auto it = innehav().find(forbindelse);
    if (it == innehav().end() || --it->antal > 0)
        return;
    // The row is that of the session that wrote it: a connection opened again
    // since the job last named itself has an id of its own.
    const qlonglong session = it->session;
    // Should the connection have been lost, that session may hold the lock
    // on the server yet: the connection's next job takes it from there.
    forlorade().insert(forbindelse, {it->session, it->start});
    innehav().erase(it);
    // The name row and the lock go apart: a name row that cannot be removed
    // (the table refused it, a lock wait) must not keep the database held.
    // A connection lost at the job's end is opened again by the second try.
    for (int forsok = 1; forsok <= 2 && !m_db.transactionOpen(); ++forsok) {
        try {
            m_db.exec(QStringLiteral("DELETE FROM job_holder WHERE connection_id = ?"), {session});
            break;
        } catch (const DbError &e) {
            // Another copy that finds the lock free never reads the row, and
            // the next job to take the lock clears it.
            if (!UnitErrors::connectionLost(e))
                break;
        }
    }
    try {
        m_db.exec(QStringLiteral("DO RELEASE_LOCK(%1)").arg(Namn));
    } catch (const DbError &) {
        // A connection that is gone has let go of it.
    }
}

QString DatabaseJob::holder(const Db &db)
{
    // A row is the holder's only when its session holds the lock now and was
    // written since the server started: session ids begin again at a restart,
    // and a row left from before names no one.
    QSqlQuery q = db.exec(QStringLiteral("SELECT IS_USED_LOCK(%1), h.job, h.computer FROM (SELECT 1) x "
                                         "LEFT JOIN job_holder h ON h.connection_id = IS_USED_LOCK(%1) "
                                         "AND h.since >= FROM_UNIXTIME(%2 - 1)")
                              .arg(Namn, ServerStart));
    if (!q.next() || q.value(0).isNull())
        return {};
    const QString job = q.value(1).toString().trimmed();
    const QString dator = q.value(2).toString().trimmed();
    if (job.isEmpty())
        return QStringLiteral("ett annat jobb");
    return dator.isEmpty() ? job : QStringLiteral("%1 på datorn %2").arg(job, dator);
}

QString DatabaseJob::busyText(const QString &holder)
{
    return QStringLiteral("Databasen används redan av %1. Försök igen när det är klart.")
        .arg(holder.isEmpty() ? QStringLiteral("ett annat jobb") : holder);
}

QString DatabaseJob::takenText()
{
    return QStringLiteral("ett annat jobb tog databasen medan förbindelsen var bruten");
}
