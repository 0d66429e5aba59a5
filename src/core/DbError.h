#pragma once

#include <QString>
#include <stdexcept>

// Raised by Db when the server refuses a statement; carries the driver's text.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text);
    const QString &text() const { return m_text; }

private:
    QString m_text;
};
