#include "TestDb.h"
#include "Connection.h"
#include "Schema.h"
#include "Tdm.h"

#include <QDir>
#include <QFile>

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

std::unique_ptr<Tdm> TestDb::connectDataModule(const QString &programDir, TdmHost *host) const
{
    const QDir dir(programDir);
    QFile h(dir.filePath(QStringLiteral("plvhost.txt")));
    QFile d(dir.filePath(QStringLiteral("plvdb.txt")));
    if (!h.open(QIODevice::WriteOnly) || !d.open(QIODevice::WriteOnly))
        return nullptr;
    h.write("localhost\nroot\n");
    d.write(m_database.toUtf8() + '\n');
    h.close();
    d.close();
    auto dm = std::make_unique<Tdm>(host, programDir);
    dm->DataModuleCreate();
    if (!dm->connected())
        return nullptr;
    return dm;
}

std::unique_ptr<Tdm> TestDb::attachDataModule() const
{
    auto dm = std::make_unique<Tdm>(nullptr, QString());
    dm->useConnection(m_connection);
    dm->installningglobala();
    return dm;
}
