/*
 * Turns a race day's track code into a list of one or two code-and-name pairs, and finds the code
 * again from a name; the name functions work on the list that dagensBanor builds.
 */
#include "DayTracks.h"

#include "Tdm.h"
#include "V86XPress.h"

QList<DagensBana> dagensBanor(Tdm &dm, const QString &bana)
{
    const QString kod = bana.trimmed().toUpper();
    const QPair<QString, QString> tva = V86XPress::banor(kod);
    // Unless both halves are there, the code stays whole as one track.
    if (tva.first.isEmpty() || tva.second.isEmpty())
        return {{kod, dm.getbana(kod)}};
    return {{tva.first, dm.getbana(tva.first)}, {tva.second, dm.getbana(tva.second)}};
}

QStringList dagensBannamn(const QList<DagensBana> &banor)
{
    QStringList r;
    for (const DagensBana &b : banor)
        r << b.namn;
    return r;
}

QStringList dagensBannamn(Tdm &dm, const QString &bana) { return dagensBannamn(dagensBanor(dm, bana)); }

QString dagensBankod(const QList<DagensBana> &banor, const QString &namn)
{
    if (banor.size() == 1)
        return banor.first().kod;
    // A track with an empty name is skipped, or an empty `namn` would match it.
    for (const DagensBana &b : banor)
        if (!b.namn.isEmpty() && b.namn.compare(namn.trimmed(), Qt::CaseInsensitive) == 0)
            return b.kod;
    return {};
}
