#pragma once

#include <QString>

// The one message for a field that does not read as a number: "'x' är inget
// heltal" and "'x' är inget tal", with the text as typed, blanks around it cut.
// Every check that refuses a typed or read number says it with these.
inline QString inteheltal(const QString &s)
{
    return QStringLiteral("'%1' är inget heltal").arg(s.trimmed());
}

inline QString intetal(const QString &s)
{
    return QStringLiteral("'%1' är inget tal").arg(s.trimmed());
}
