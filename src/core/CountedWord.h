#pragma once

#include <QString>
#include <QStringList>

// A word counted in a text the user reads, in both numbers: "1 tävlingsdag",
// "3 tävlingsdagar". A participle that goes with it belongs in both forms
// ("lopp rankat", "lopp rankade").
struct CountedWord
{
    QString one;
    QString many;

    QString count(qint64 n) const { return QString::number(n) + u' ' + (n == 1 ? one : many); }
};

// The lines of a list a run tells the user of, each on a line of its own
// after the text it follows; a long list is cut short at `shown` lines, with
// "… och N till" at the end.
inline QString listedLines(const QStringList &lines, qsizetype shown = 20)
{
    QString t;
    for (qsizetype i = 0; i < lines.size() && i < shown; ++i)
        t += u'\n' + lines.at(i);
    if (lines.size() > shown)
        t += QStringLiteral("\n… och %1 till").arg(lines.size() - shown);
    return t;
}
