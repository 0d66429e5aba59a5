#include "TestDb.h"
#include "Connection.h"
#include "Schema.h"

#include <QCoreApplication>

TestDb::TestDb(const QString &name)
    : m_connection(QStringLiteral("test_") + name)
    , m_database(QStringLiteral("t_%1_%2").arg(name).arg(QCoreApplication::applicationPid()))
    , m_db(m_connection)
{
    Connection::open(m_connection, {QStringLiteral("localhost"), QStringLiteral("root"), {}, {}});
    m_db.execDirect(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_database));
    Schema::createIfMissing(m_db, m_database);
}

TestDb::~TestDb()
{
    try {
        m_db.execDirect(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_database));
    } catch (const DbError &) {
    }
    Connection::close(m_connection);
}
