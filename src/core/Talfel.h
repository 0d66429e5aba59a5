#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>

// The one message for a field that does not read as a number: "'x' är inget
// heltal" and "'x' är inget tal", with the text as typed, blanks around it cut.
// Every check that refuses a typed or read number says it with these.
// A text written as a whole number (an optional minus, the thousands set
// apart by single blanks if at all) that is refused all the same is beyond
// what a field holds: it is named so, with the range, instead of as no whole
// number.
inline QString inteheltal(const QString &s)
{
    const QString t = s.trimmed();
    QString u = t;
    const bool minus = u.startsWith(u'-');
    if (minus)
        u.remove(0, 1);
    QStringList delar(1);
    for (const QChar c : std::as_const(u)) {
        if (c == u' ' || c == QChar(0x00a0) || c == QChar(0x202f))
            delar << QString();
        else
            delar.last() += c;
    }
    bool heltal = true;
    for (qsizetype i = 0; i < delar.size() && heltal; ++i) {
        const QString &d = delar[i];
        heltal = !d.isEmpty() && std::all_of(d.cbegin(), d.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })
                 && (delar.size() == 1 || (i == 0 ? d.size() <= 3 : d.size() == 3));
    }
    if (heltal) {
        QString siffror = delar.join(QString());
        while (siffror.size() > 1 && siffror.startsWith(u'0'))
            siffror.remove(0, 1);
        const qlonglong grans = minus ? 2147483648LL : 2147483647LL;
        if (siffror.size() > 10 || siffror.toLongLong() > grans)
            return QStringLiteral("'%1' är ett för %2 heltal: ett heltal här ligger mellan -2 147 483 648 och "
                                  "2 147 483 647")
                .arg(t, minus ? QStringLiteral("litet") : QStringLiteral("stort"));
    }
    return QStringLiteral("'%1' är inget heltal").arg(t);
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
