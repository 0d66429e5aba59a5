#pragma once

#include <QString>
#include <stdexcept>

// Raised by Db when the server refuses a statement; carries the driver's text.
// Never without a text: a refusal that came with none is named as such.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text);
    const QString &text() const { return m_text; }

    // What a statement on a connection that is not open says.
    static QString noConnectionText() { return QStringLiteral("Ingen förbindelse med databasen"); }
    // What a refusal without a text from the server or the driver says.
    static QString unexplainedText() { return QStringLiteral("Databasen avvisade satsen utan att ange orsak"); }

private:
    QString m_text;
};
