#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class LocalDbServer;
class TestDb;

// A test database on a server of the test's own (started), made as TestDb
// makes one, reached over TCP with an account of its own; tests that stop or
// restart the server use it. Throws DbError as TestDb does; null with `error`
// set when the account cannot be made.
std::unique_ptr<TestDb> testDbOn(LocalDbServer &server, const QString &name, QString &error);

// Faults a second session of the test server brings on a run's unit of work.

// A second connection to `database` that holds the row locks a statement
// takes (such as "SELECT id FROM prog WHERE id = 112 FOR UPDATE") in a
// transaction of its own while it lives, or until release().
class LockHolder
{
public:
    LockHolder(const QString &database, const QString &lockingSql);
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    void release();
    QString error() const { return m_error; }

private:
    QString m_connection;
    QString m_error;
};

// A second session that makes InnoDB take the session `victim` (its
// CONNECTION_ID()) as a deadlock victim once: it weighs its own transaction
// with many rows, locks `firstLock` (a row the victim will write), waits
// until the victim waits for that row, then locks `secondLock` (a row the
// victim wrote before): InnoDB rolls the lighter transaction back, the
// victim's. Then it rolls its own back. Runs in a thread of its own.
class DeadlockPartner
{
public:
    DeadlockPartner(const QString &database, qint64 victim, const QString &firstLock, const QString &secondLock);
    ~DeadlockPartner();
    DeadlockPartner(const DeadlockPartner &) = delete;
    DeadlockPartner &operator=(const DeadlockPartner &) = delete;

    // Waits until the first lock is held; false (with error()) when it could not be taken.
    bool waitReady();
    // Waits for the end of its part. True when the victim waited for the
    // first lock and the second was then granted: the victim's transaction
    // was the one rolled back.
    bool finish();
    QString error() const;

private:
    void run(QString database, qint64 victim, QString firstLock, QString secondLock);

    std::thread m_thread;
    std::atomic<int> m_state{0}; // 0 starting, 1 holding the first lock, 2 done, -1 failed
    std::atomic<bool> m_deadlocked{false};
    QString m_error; // written by the thread before m_state leaves 0/1
};
