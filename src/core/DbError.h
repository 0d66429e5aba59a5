#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

// Raised by Db when the server refuses a statement; carries the driver's text.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text);
    // The server's text (the driver's when the server gave none) and error number.
    explicit DbError(const QSqlError &error);
    const QString &text() const { return m_text; }
    // The server's error number; 0 when the error did not come from the server.
    int code() const { return m_code; }

private:
    QString m_text;
    int m_code = 0;
};
