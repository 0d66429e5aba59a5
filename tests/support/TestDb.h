#pragma once

#include "Connection.h"
#include "Db.h"

#include <QString>
#include <memory>

class Tdm;
class TdmHost;

// A database of its own on the test server, made from the schema and seed
// files and dropped at the end, so test programs can run side by side.
// Throws DbError when the server cannot be reached, its text naming where the
// server was looked for and what the client library said: db tests fail, never
// skip. A test's set-up catches it and fails with setupFailure() (or opens
// through PEL_OPEN_TEST_DB), since Qt Test ends the whole program, without the
// error's text, on an exception a test function lets through.
//
// The test server is the private one on its socket, as root without a password,
// unless PEL_DB_HOST names another: then PEL_DB_PORT, PEL_DB_USER,
// PEL_DB_PASSWORD and PEL_DB_SSL_CA (a CA file: TLS required and the server's
// certificate checked) say how to reach it, as plvhost.txt would.
class TestDb
{
public:
    explicit TestDb(const QString &name);

    // How to reach the test server, in `database` when given.
    static Connection::Params serverParams(const QString &database = QString());
    // Where the test server is looked for: its socket (and whether it is
    // there) or its host and port, in the words a failing test shows.
    static QString serverPlace();
    // What a test whose set-up met `error` fails with.
    static QString setupFailure(const DbError &error);
    // plvhost.txt naming the test server and `user` (the test account when
    // empty). The test account's password is held in memory for this run
    // (CredentialStore::heldInMemory), where the data module looks for it.
    static QByteArray hostFile(const QString &user = QString());
    // The key under which the data module looks for `user`'s password on the test server.
    static QString passwordKey(const QString &user = QString());
    ~TestDb();
    TestDb(const TestDb &) = delete;
    TestDb &operator=(const TestDb &) = delete;

    const Db &db() const { return m_db; }
    const QString &databaseName() const { return m_database; }
    const QString &connectionName() const { return m_connection; }

    // A data module connected to this database the way the program connects:
    // plvhost.txt and plvdb.txt are written into `programDir`, then the set-up runs.
    // Null when the set-up failed.
    std::unique_ptr<Tdm> connectDataModule(const QString &programDir, TdmHost *host = nullptr) const;
    // A data module on this database's own connection with its settings fields
    // loaded, without configuration files or the cached rows of the set-up.
    std::unique_ptr<Tdm> attachDataModule() const;

private:
    QString m_connection;
    QString m_database;
    Db m_db;
};

// In a test's set-up (initTestCase): opens the database `name` into the
// unique_ptr `target`, and fails the test, naming the server and its error,
// when the server cannot be reached.
#define PEL_OPEN_TEST_DB(target, name)                                                                                 \
    do {                                                                                                               \
        try {                                                                                                          \
            target = std::make_unique<TestDb>(name);                                                                   \
        } catch (const DbError &pelDbError) {                                                                          \
            QFAIL(qPrintable(TestDb::setupFailure(pelDbError)));                                                       \
        }                                                                                                              \
    } while (false)
