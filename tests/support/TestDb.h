#pragma once

#include "Db.h"

#include <QString>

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

private:
    QString m_connection;
    QString m_database;
    Db m_db;
};
