#pragma once

#include "Db.h"

#include <QString>
#include <memory>

class Tdm;
class TdmHost;

// A database of its own on the private server, made from the schema and seed
// files and dropped at the end, so test programs can run side by side.
// Throws DbError when the server cannot be reached: db tests fail, never skip.
class TestDb
{
public:
    explicit TestDb(const QString &name);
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
