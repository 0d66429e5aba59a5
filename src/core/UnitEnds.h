#pragma once

#include <QString>

#include <functional>
#include <memory>

class Tdm;

// Told how each unit of work on a connection ends, so that whoever keeps
// copies of the server's rows forgets what the server no longer holds, in
// one place, whichever caller ran the unit (Db tells; the data module listens
// for its connection and passes it on to the copies registered with it).
class UnitListener
{
public:
    virtual ~UnitListener() = default;
    // A unit's commit went without waiting for its answer (Db::sendCommit).
    virtual void commitSent() {}
    // The server took a commit: that of the unit sent before when `sent`,
    // else that of the unit that ended just now.
    virtual void committed(bool sent) { (void)sent; }
    // What was written or read inside a unit may not be what the server
    // holds: the unit was rolled back (only a part of it, back to a
    // savepoint, when `whole` is false), its commit was refused or went
    // unanswered, or the connection was opened again. Never throws.
    virtual void undone(bool whole) = 0;
};

namespace UnitEnds {
// The listeners told of the ends of a connection's units of work.
void addListener(const QString &connectionName, UnitListener *listener);
void removeListener(const QString &connectionName, UnitListener *listener);
// Called by Connection::reopen once the session is set up again, before the
// program's first statement: what the connection held is taken again
// (SessionHold), then the listeners hear that every unit's copies are
// undone. Throws DbError when a hold could not be taken again.
void connectionReopened(const QString &connectionName);
} // namespace UnitEnds

// Something a connection holds besides its statements (a named lock): taken
// again on a reopened connection before any statement of the program runs
// on it. `retake` answers whether it got it back; when it did not, the
// reopen fails with `lostText` and the connection stays closed, so that
// nothing goes on without it.
class SessionHold
{
public:
    SessionHold(const QString &connectionName, std::function<bool()> retake, QString lostText);
    ~SessionHold();
    SessionHold(const SessionHold &) = delete;
    SessionHold &operator=(const SessionHold &) = delete;

private:
    QString m_connectionName;
};

// A copy of the server's rows kept outside the data module (a run's history,
// a watch's memory of a day), registered with the data module while it
// lives: it hears what the data module hears, after the data module has
// forgotten its own copies (Tdm_copies.cpp).
class KeptCopy
{
public:
    KeptCopy(Tdm &dm, UnitListener *copy);
    // For a copy that is simply forgotten whenever a whole unit is undone.
    KeptCopy(Tdm &dm, std::function<void()> forget);
    // For a copy that is forgotten whenever a unit is undone, also when only a
    // part of it is rolled back to its savepoint: the copy of a run whose units
    // are savepoints of a longer transaction, or that reads it again at no
    // harm to the part still running.
    enum Parts { AlsoParts };
    KeptCopy(Tdm &dm, Parts, std::function<void()> forget);
    ~KeptCopy();
    KeptCopy(const KeptCopy &) = delete;
    KeptCopy &operator=(const KeptCopy &) = delete;

private:
    const Tdm *m_dm;
    std::unique_ptr<UnitListener> m_own;
    UnitListener *m_copy;
};

// The data module's side of it, called by Tdm itself: it starts listening to
// its connection, follows it to another (useConnection), and stops.
namespace TdmCopies {
void attach(Tdm &dm);
void follow(Tdm &dm, const QString &oldConnection);
void detach(Tdm &dm);
// Rows were deleted by SQL outside the data module (whole race days pruned):
// its copies, and the copies registered with it, are read again or let go as
// after a rollback, so that none holds a row the table no longer has.
void rowsDeleted(Tdm &dm);
} // namespace TdmCopies
