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

// An amount of money typed below zero ("-3"): it is a number, so it is named
// as what it is rather than as no number, nor as an amount left out.
inline QString negativtbelopp(const QString &s)
{
    return QStringLiteral("'%1' är ett negativt belopp").arg(s.trimmed());
}

// The same for a count or odds that cannot be below zero.
inline QString negativttal(const QString &s)
{
    return QStringLiteral("'%1' är ett negativt tal").arg(s.trimmed());
}
