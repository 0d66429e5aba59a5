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

// A line of such a list ("2025-06-07 S lopp 3: <reason>") whose reason the
// text above it has given already, such as the server's text of the error
// that stopped the run: a box gives the server's text once, and the line
// says its reason is the one above.
inline QString withoutRepeatedReason(const QString &line, const QString &said)
{
    if (said.isEmpty())
        return line;
    for (qsizetype at = line.indexOf(QStringLiteral(": ")); at >= 0; at = line.indexOf(QStringLiteral(": "), at + 1)) {
        const QString reason = line.mid(at + 2);
        if (!reason.trimmed().isEmpty() && said.contains(reason))
            return line.left(at) + QStringLiteral(": samma fel som ovan");
    }
    return line;
}

// What a run over the units `chosen` (race days, result files, months, named
// as the user knows them) that stopped at the unit `at` kept and left: the
// units saved, the one it stopped at, and those after it that were never
// tried. `at` is -1 when it stopped before the first. Said for a run of
// several units; of one, the reason for the stop says it all.
inline QString stoppedRunText(const CountedWord &units, const QStringList &chosen, qsizetype at, qint64 saved)
{
    if (chosen.size() < 2)
        return {};
    if (at < 0)
        return QStringLiteral("0 av %1 sparades.").arg(units.count(chosen.size()));
    QString t = QStringLiteral("%1 av %2 sparades. Körningen stannade vid %3, som inte sparades")
                    .arg(saved)
                    .arg(units.count(chosen.size()), chosen.at(at));
    const qsizetype efter = chosen.size() - at - 1;
    if (efter == 1)
        t += QStringLiteral("; %1 efter den (%2) försöktes inte").arg(units.count(1), chosen.last());
    else if (efter > 1)
        t += QStringLiteral("; de %1 efter den (%2 till %3) försöktes inte")
                 .arg(units.count(efter), chosen.at(at + 1), chosen.last());
    return t + u'.';
}
