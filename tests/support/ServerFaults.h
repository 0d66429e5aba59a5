#pragma once

#include "Progress.h"

#include <QProcess>
#include <QString>

#include <functional>
#include <memory>

class Db;
class LocalDbServer;
class Tdm;
class TestDb;

// A test database on a server of the test's own (started), made as TestDb
// makes one, reached over TCP with an account of its own; tests that stop or
// restart the server use it. Null with `error` set when the account or the
// database cannot be made.
std::unique_ptr<TestDb> testDbOn(LocalDbServer &server, const QString &name, QString &error);

// A line between a data module of the test's own and `server` that loses the
// answer to a commit: armed with N, it passes the N-th COMMIT from then on to
// the server and cuts the connection before the answer reaches the program.
class CutCommitLine
{
public:
    explicit CutCommitLine(const LocalDbServer &server);
    ~CutCommitLine();
    // Empty when the line runs.
    QString error() const { return m_error; }
    // A data module whose connection `connection` to `database` (made by
    // testDbOn) goes over the line; null with error() set when it cannot connect.
    std::unique_ptr<Tdm> dataModule(const QString &connection, const QString &database);
    // Arms the line for the n-th commit from now; whether the line took it.
    bool arm(int n);
    // Whether the line has cut a connection (waits a little for its word).
    bool cut();

private:
    QProcess m_line;
    QString m_error;
    int m_port = 0;
};

// A run's progress that does `fault` once, at its `after`-th advance (a run
// advances between its units, so the fault comes between two of them).
class FaultAt : public Progress
{
public:
    FaultAt(int after, std::function<void()> fault) : m_after(after), m_fault(std::move(fault)) {}
    void start(const QString &, int) override {}
    bool advance(int) override
    {
        if (++m_advanced == m_after && m_fault)
            m_fault();
        return true;
    }
    void setText(const QString &) override {}
    void finish() override {}

private:
    int m_after;
    int m_advanced = 0;
    std::function<void()> m_fault;
};

// A run's progress that answers false from its `at`-th advance on, as it
// does once the user pressed Escape; `stopping`, when given, runs at that
// advance (to note what the run had written by then).
class StopAt : public Progress
{
public:
    explicit StopAt(int at, std::function<void()> stopping = {}) : m_at(at), m_stopping(std::move(stopping)) {}
    void start(const QString &, int) override {}
    bool advance(int) override
    {
        if (++m_advanced == m_at && m_stopping)
            m_stopping();
        return m_advanced < m_at;
    }
    void setText(const QString &) override {}
    void finish() override {}
    int advanced() const { return m_advanced; }

private:
    int m_at;
    int m_advanced = 0;
    std::function<void()> m_stopping;
};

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

// Another client of the test server makes InnoDB take a run's unit of work
// as the victim of a deadlock, once, at a place the test chooses. A trigger
// (`event` such as "BEFORE UPDATE ON prog", when `condition` of NEW and OLD
// holds) makes the unit's write take two rows of a small table `las`, row 1
// and then row 2. The other client (the `mariadb` command-line client) first
// changes 20,000 rows of a table `ballast`, so that InnoDB rolls the lighter
// transaction back, the unit's; it holds row 2, and two seconds after start()
// asks for row 1: by then the unit holds row 1 and waits for row 2. The
// tables and the trigger go with the object.
class ForcedDeadlock
{
public:
    // Throws DbError when the tables or the trigger cannot be made.
    ForcedDeadlock(const Db &db, const QString &database, const QString &event, const QString &condition);
    ~ForcedDeadlock();
    ForcedDeadlock(const ForcedDeadlock &) = delete;
    ForcedDeadlock &operator=(const ForcedDeadlock &) = delete;

    // Starts the other client right before the unit; returns once it holds
    // row 2. False (with error()) when it could not.
    bool start();
    // Waits for the other client to end. True when it went through (it was
    // not the victim) and InnoDB counted a deadlock since the object was
    // made; else false with error().
    bool finish();
    QString error() const { return m_error; }

private:
    qlonglong deadlocks() const;
    void drop() const;

    const Db &m_db;
    QString m_database;
    QProcess m_client;
    qlonglong m_deadlocksBefore = -1;
    bool m_started = false;
    QByteArray m_output;
    QString m_error;
};

// Another client of the test server kills a run's connection while one of its
// statements reads `table`: start() takes the table with LOCK TABLES ... WRITE
// and returns, so that the run's next statement on the table waits for it;
// once the connection `connectionId` shows as waiting for the table, the
// other client (the `mariadb` command-line client) kills it and lets the table
// go. The statement the run had sent fails as a lost connection.
class KillAtRead
{
public:
    KillAtRead(const QString &database, const QString &table, qlonglong connectionId);
    ~KillAtRead();
    KillAtRead(const KillAtRead &) = delete;
    KillAtRead &operator=(const KillAtRead &) = delete;

    // Starts the other client and returns once it holds the table. False
    // (with error()) when it could not.
    bool start();
    // Waits for the other client to end. True when it saw the connection wait
    // for the table and killed it; else false with error().
    bool finish();
    QString error() const { return m_error; }

private:
    QString m_database, m_table;
    qlonglong m_connectionId;
    QProcess m_client;
    bool m_started = false;
    QByteArray m_output;
    QString m_error;
};

// Cuts the connection behind `db` as a broken line does, seen from the
// client: its socket is swapped for one whose far end is closed, so what the
// server sent and the client has not read yet is lost, and the client's next
// read finds the connection gone. The server sees the client go. False when
// the connection has no socket.
bool cutConnection(const Db &db);
