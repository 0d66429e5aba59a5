#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

// Raised by Db when the server refuses a statement; carries the driver's text.
// Never without a text: a refusal that came with none is named as such.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text);
    // Our own words for an error the server or the client library numbered.
    DbError(const QString &text, int code);
    // The server's text (the driver's when the server gave none) and error number.
    explicit DbError(const QSqlError &error);
    const QString &text() const { return m_text; }
    // The server's error number; 0 when the error did not come from the server.
    int code() const { return m_code; }

    // What a statement on a connection that is not open says.
    static QString noConnectionText() { return QStringLiteral("Ingen förbindelse med databasen"); }
    // What a refusal without a text from the server or the driver says.
    static QString unexplainedText() { return QStringLiteral("Databasen avvisade satsen utan att ange orsak"); }

private:
    QString m_text;
    int m_code = 0;
};
