#pragma once

#include "DbError.h"
#include "JobSlot.h"

#include <QString>

#include <memory>
#include <optional>

class Db;
class SessionHold;
class Tdm;

// What a job meets when another connection holds the database: a timer's
// tick tells it apart from other errors and tries again at its next tick.
class DatabaseBusy : public DbError
{
public:
    explicit DatabaseBusy(const QString &text) : DbError(text) {}
};

// One job that writes derived data at a time per database, not only per
// program. Each job (the update run, a ranking, the odds import and its timer,
// the race-day and result imports, the total statistics) works out what it
// writes from rows other jobs write; two copies of the program on one
// database running two of them at once would each write over the other's
// half-done rows and both say they succeeded.
//
// So a job holds the program's job slot and the database's job lock (a named
// lock of the server, held by the data module's connection) while it runs.
// Jobs of one program nest (a run that ranks its races holds it twice on the
// same connection); a job of another connection finds it taken and is told
// which job on which computer holds it. A connection opened again while a job
// runs takes the lock again before its first statement; when another
// connection took it meanwhile, the reopen fails and the job ends there.
class DatabaseJob
{
public:
    // Takes the slot and the lock, or throws DatabaseBusy(busyText(...)) when
    // another connection holds the lock.
    DatabaseJob(Tdm &dm, const QString &job);
    ~DatabaseJob();
    DatabaseJob(const DatabaseJob &) = delete;
    DatabaseJob &operator=(const DatabaseJob &) = delete;

    // For a timer's tick that waits its turn: the job when the lock was free,
    // else null and `busy` says who holds it (busyText). Throws DbError when
    // the server cannot be asked.
    static std::unique_ptr<DatabaseJob> tryTake(Tdm &dm, const QString &job, QString *busy = nullptr);

    // The job holding the database's lock on another connection, as
    // "job på datorn X"; empty when none does. A holder that left no name (a
    // program from before the names) is "ett annat jobb".
    static QString holder(const Db &db);
    // What a job that finds the database taken says.
    static QString busyText(const QString &holder);
    // Why a job whose connection was opened again cannot go on.
    static QString takenText();

private:
    struct Free
    {
    };
    DatabaseJob(Tdm &dm, const QString &job, Free);
    // Takes the lock on the connection (counted when already held there).
    // False when another connection holds it.
    bool take();

    const Db &m_db;
    QString m_job;
    JobSlot::Hold m_slot;
    bool m_held = false;
};
