/*
 * Fetches and prepares the data behind the meetings report and the rank list; the layout is left
 * to the caller. loppen picks the races, korMoten runs inbmoten for each of them, and moten reads
 * the table `inbmoten` back as texts. tomMoten deletes that table's rows, so it belongs before a
 * run and not between the run and moten. The rank list does not use that table: one query joins
 * start, race, horse and trainer, and sidbrytningar works from start counts alone.
 */
#include "Inbmotesutskrift.h"

#include "BetLegs.h"
#include "Db.h"
#include "DbError.h"
#include "Inbmoten.h"
#include "Progress.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>
#include <QVariant>

namespace Inbmotesutskrift {

QString rubrik(const QString &typ, int lopp, int v5, int v75)
{
    const QString nr = QStringLiteral("Lopp ") + QString::number(lopp);
    // A leg number outside the tested range counts as no leg. For race 5 on a V65 day, v5 = 3
    // gives "V65-3" and v5 = 0 gives "Lopp 5".
    if (typ == QLatin1String("V65") || typ == QLatin1String("V64") || typ == QLatin1String("V5"))
        return v5 >= 1 && v5 <= 6 ? typ + QLatin1Char('-') + QString::number(v5) : nr;
    // A GS75 day keeps its legs where a V75 day does.
    if (betLegColumn(typ) == u"v75")
        return v75 >= 1 && v75 <= 7 ? typ + QLatin1Char('-') + QString::number(v75) : nr;
    if (typ == QLatin1String("TRI"))
        return nr;
    return {};
}

QList<Mote> moten(Tdm &dm)
{
    QList<Mote> ut;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT datum, bana, lopp, spar, horse, kusk, odds, tid, plac FROM inbmoten "
                                              "ORDER BY datum DESC, bana, lopp, spar, id"));
    while (q.next()) {
        Mote m;
        m.datum = q.value(0).toString();
        m.bana = q.value(1).toString();
        m.lopp = q.value(2).toString();
        m.spar = q.value(3).toString();
        m.horse = q.value(4).toString();
        m.kusk = q.value(5).toString();
        m.odds = q.value(6).toString();
        m.tid = q.value(7).toString();
        m.plac = q.value(8).toString();
        ut << m;
    }
    return ut;
}

void tomMoten(Tdm &dm)
{
    dm.db().exec(QStringLiteral("DELETE FROM inbmoten"));
}

QList<Lopp> loppen(Tdm &dm, const QString &from, const QString &tom, const QString &bana)
{
    // With a track only `from` is used and `tom` is ignored; without one, both end dates are
    // included in the period.
    QSqlQuery q = bana.trimmed().isEmpty()
                      ? dm.db().exec(QStringLiteral("SELECT id, datum, bana, lopp FROM tvl WHERE datum BETWEEN ? AND ? ORDER BY datum, bana, lopp, id"),
                                     {from, tom})
                      : dm.db().exec(QStringLiteral("SELECT id, datum, bana, lopp FROM tvl WHERE datum = ? AND bana = ? ORDER BY lopp, id"),
                                     {from, bana.trimmed()});
    QList<Lopp> ut;
    while (q.next())
        ut << Lopp{q.value(0).toInt(), sqldatum(q.value(1)), q.value(2).toString(), q.value(3).toInt()};
    return ut;
}

int korMoten(Tdm &dm, const QList<Lopp> &lopp, Progress &progress)
{
    ProgressScope scope(progress);
    progress.start(QString(), int(lopp.size()));
    int n = 0;
    for (const Lopp &l : lopp) {
        progress.setText(QLatin1Char(' ') + l.datum + QLatin1Char(' ') + l.bana + QStringLiteral("  lopp ") + QString::number(l.lopp));
        inbmoten(dm, l.id, l.datum, true);
        // The race is counted before the stop is looked at, because its meetings have already been
        // run: a stop during the third of five races returns 3.
        ++n;
        if (!progress.advance())
            break;
    }
    return n;
}

QString sorteringstext(Sortering s)
{
    switch (s) {
    case Sortering::Spar: return QStringLiteral("Spår");
    case Sortering::Rank: return QStringLiteral("Rank");
    case Sortering::Streck: return QStringLiteral("Streck");
    case Sortering::Odds: return QStringLiteral("Odds");
    case Sortering::PlvOdds: return QStringLiteral("PlvOdds");
    case Sortering::MTid: return QStringLiteral("M-Tid");
    }
    return {};
}

const QStringList &ranklistfalt()
{
    // The names match the SELECT columns of ranklista by position. A column added, removed or
    // moved here needs the same change there, and the indexes 10 and 21 used there must follow.
    static const QStringList f{"Bana", "Lopp", "Avd",  "S",     "D",     "Div",     "Spår",  "Tränare",
                               "Kusk", "Namn", "Rtal", "Rank",  "RankS", "SProc",   "PlvOdds", "Odds",
                               "MRank", "Mtid", "MForm", "TidB", "TidS", "Datum"};
    return f;
}

QList<QStringList> ranklista(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, bool baraAvd,
                             Sortering sortering)
{
    // The leg column and the order come from fixed choices, never from the user's text.
    const QString avd = QStringLiteral("t.") + betLegColumn(typ);
    QString ordning;
    switch (sortering) {
    case Sortering::Spar: ordning = QStringLiteral("p.spar"); break;
    case Sortering::Rank: ordning = QStringLiteral("p.rank"); break;
    case Sortering::Streck: ordning = QStringLiteral("p.v39"); break;
    case Sortering::Odds: ordning = QStringLiteral("p.v25"); break;
    case Sortering::PlvOdds: ordning = QStringLiteral("p.v65"); break;
    case Sortering::MTid: ordning = QStringLiteral("p.v68"); break;
    }
    // Column names cannot be bound as parameters, so leg and sort column are put into the text,
    // while track and date are bound. The final p.id gives starts with equal sort values a fixed
    // order.
    const QString sql =
        QStringLiteral("SELECT t.bana, t.lopp, %1, t.startsatt, t.distans, t.division, p.spar, tr.namn, p.atgkod, h.namn, "
                       "p.pvalue, p.rank, p.v39, p.v40, p.v65, p.v25, p.v68, p.v21, p.v75, p.v41, p.v42, t.datum "
                       "FROM prog p JOIN tvl t ON t.id = p.tvlid JOIN horse h ON h.id = p.horseid "
                       "JOIN tranare tr ON tr.id = h.tranarid WHERE t.bana = ? AND t.datum = ?%2 ORDER BY t.lopp, %3, p.id")
            .arg(avd, baraAvd ? QStringLiteral(" AND %1 > 0").arg(avd) : QString(), ordning);
    QSqlQuery q = dm.db().exec(sql, {bana, datum});
    QList<QStringList> ut;
    while (q.next()) {
        QStringList r;
        // Column 21 is the race date and goes through sqldatum; the others are taken as the text
        // the driver returns.
        for (int i = 0; i < 22; ++i)
            r << (i == 21 ? sqldatum(q.value(i)) : q.value(i).toString());
        // A null keeps the empty text it got above instead of becoming "0.0". A value of 12.34
        // becomes "12.3".
        if (!q.value(10).isNull())
            r[10] = QString::number(q.value(10).toDouble(), 'f', 1);
        ut << r;
    }
    return ut;
}

void uppdateraTranare(Tdm &dm, int tvlid)
{
    // The inner join leaves a start without a horse row untouched, so it keeps the trainer number
    // it had.
    dm.db().exec(QStringLiteral("UPDATE prog p JOIN horse h ON h.id = p.horseid SET p.tranarnr = h.tranarid WHERE p.tvlid = ?"),
                 {tvlid});
}

QList<bool> sidbrytningar(const QList<int> &starterPerLopp)
{
    QList<bool> ut;
    int cnt = 0;
    for (int n : starterPerLopp) {
        // The test comes before the race's own starts are added, so a race is never split. Starts
        // of 12, 12, 10 and 9 give counts of 0, 12, 24 and 10 at the test: only the third race
        // begins a page, and the count restarts from it.
        const bool bryt = cnt >= 20 && cnt <= 30;
        if (bryt)
            cnt = 0;
        ut << bryt;
        cnt += n;
    }
    return ut;
}

} // namespace Inbmotesutskrift
