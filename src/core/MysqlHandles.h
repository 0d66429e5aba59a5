#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlResult>
#include <QVariant>

#include <mysql.h>

// The client library's objects behind a QMYSQL connection and answer: null
// for any other driver, and for a connection or answer that has none.
namespace MysqlHandles {

template <class T>
T *unpack(const QVariant &h, const char *name, const char *alias)
{
    if (!h.isValid() || !h.typeName() || (qstrcmp(h.typeName(), name) != 0 && qstrcmp(h.typeName(), alias) != 0))
        return nullptr;
    return *static_cast<T *const *>(h.constData());
}

inline MYSQL *connection(const QSqlDatabase &d)
{
    const QSqlDriver *driver = d.driver();
    return driver ? unpack<MYSQL>(driver->handle(), "MYSQL*", "st_mysql*") : nullptr;
}

inline MYSQL_RES *answer(const QSqlResult *r)
{
    return r ? unpack<MYSQL_RES>(r->handle(), "MYSQL_RES*", "st_mysql_res*") : nullptr;
}

} // namespace MysqlHandles
