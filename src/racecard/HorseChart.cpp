/*
 * Turns a horse's past races into labelled bars, by one of two routes. Times, placings and odds
 * are stored columns, so one query over the history gives a bar for each race after the start
 * date. The machine time is worked out anew by lasttid2 for each race of the last two years, and a
 * result outside the accepted range gives no bar.
 */
#include "HorseChart.h"
#include "KmTimeForm.h"
#include "Lasttid.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

namespace HorseChart {

QString rubrik(Slag s, const QString &namn)
{
    static const char *const slag[] = {"Tider  ", "Placeringar  ", "Odds  ", "Maskintid  "};
    return QString::fromLatin1(slag[s]) + namn;
}

QList<Punkt> punkter(Tdm &dm, int horseid, Slag s, const QDate &fran, const QString &kortetsMaskintid, const QDate &idag)
{
    QList<Punkt> p;
    const Db &db = dm.db();
    if (s != Maskintid) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT DATE_FORMAT(datum, '%Y-%m-%d'), tid, placering, odds FROM lopp "
                                             "WHERE horseid = ? ORDER BY datum, id"),
                              {horseid});
        while (q.next()) {
            const QString datum = q.value(0).toString();
            // Both sides are yyyy-mm-dd texts, whose text order is also date order. A race on
            // `fran` itself is left out.
            if (datum <= fran.toString(Qt::ISODate))
                continue;
            Punkt x;
            // "2024-03-15" gives the label "2403".
            x.etikett = datum.mid(2, 2) + datum.mid(5, 2);
            if (s == Tider) {
                const QString t = kmTimeStoredForm(q.value(1).toString()).left(3);
                // A text that is no number still gives its race a bar: 0 here and for odds, 9 for
                // a placing.
                x.varde = numerisk(t) ? texttilltal(t) : 0;
            } else if (s == Placeringar) {
                const QString t = q.value(2).toString();
                x.varde = numerisk(t) ? texttilltal(t) : 9;
            } else {
                const QString t = q.value(3).toString().trimmed();
                x.varde = numerisk(t) ? texttilltal(t) : 0;
            }
            p << x;
        }
        return p;
    }
    auto maskintid = [&dm, horseid](const QString &datum, const QString &bana, const QString &lopp) {
        QString t1, t2, t3, t4, plac;
        int tvl = 0;
        lasttid2(dm, horseid, datum, bana, lopp, QString(), QStringLiteral("M"), 0, t1, t2, t3, t4, plac, tvl);
        return t3;
    };
    auto giltig = [](const QString &t) {
        if (!numerisk(t))
            return false;
        const double v = texttilltal(t);
        return v > 0 && v < 500;
    };
    // The races are read to the end in a block of their own, so the query is gone before lasttid2
    // runs for each of them.
    QList<QStringList> lopp;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT DATE_FORMAT(datum, '%Y-%m-%d'), bana, lopp FROM lopp "
                                             "WHERE horseid = ? AND datum >= ?"),
                              {horseid, idag.addDays(-730).toString(Qt::ISODate)});
        while (q.next())
            lopp << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    QString sista;
    for (const QStringList &l : lopp) {
        const QString t = maskintid(l[0], l[1], l[2]);
        if (!giltig(t))
            continue;
        p << Punkt{l[0].mid(5, 2) + l[0].mid(8, 2), texttilltal(t)};
        sista = l[0];
    }
    const QString iDag = idag.toString(Qt::ISODate);
    // The card's text only decides whether today is tried; the bar's value is computed anew, with
    // empty track and race.
    if (numerisk(kortetsMaskintid.trimmed()) && (sista.isEmpty() || iDag > sista)) {
        const QString t = maskintid(iDag, QString(), QString());
        if (giltig(t))
            p << Punkt{iDag.mid(5, 2) + iDag.mid(8, 2), texttilltal(t)};
    }
    return p;
}

} // namespace HorseChart
