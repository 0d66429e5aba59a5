#include "PeriodRanking.h"

#include "Progress.h"
#include "RaceRanking.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QMap>
#include <QSqlQuery>

const QStringList &rankingtyper()
{
    static const QStringList typer{QStringLiteral("V75"), QStringLiteral("V64"), QStringLiteral("V65"), QStringLiteral("V5"),
                                   QStringLiteral("V4"),  QStringLiteral("V86"), QStringLiteral("GS75")};
    return typer;
}

PeriodRankingResultat rankaperiod(Tdm &dm, const QString &from, const QString &tom, const QStringList &typer,
                                  Progress &progress, const PeriodStatus &status, const PeriodFel &fel)
{
    PeriodRankingResultat res;
    auto visa = [&status](int panel, const QString &text) {
        if (status)
            status(panel, text);
    };
    // Only the known types reach the statement, in their fixed order.
    QStringList valda;
    for (const QString &t : rankingtyper())
        if (typer.contains(t))
            valda << t;
    if (valda.isEmpty())
        return res;

    dm.vidgasummor(from, QStringLiteral("1990-01-01"), QStringLiteral(" Öppnar summor"),
                   [&visa](const QString &t) { visa(2, t); });

    // The race days of the period, counted by date: a date is ranked once,
    // whatever number of its race days are chosen.
    QVariantList v{from, tom};
    for (const QString &t : valda)
        v << t;
    QMap<QString, int> dagarPerDatum;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT datum FROM tvldag WHERE datum >= ? AND datum <= ? AND typ IN (%1) "
                                                  "ORDER BY datum, bana")
                                       .arg(Db::placeholders(valda.size())),
                                   v);
        while (q.next()) {
            ++dagarPerDatum[sqldatum(q.value(0))];
            ++res.dagar;
        }
    }

    ProgressScope scope(progress);
    progress.start(QString(), res.dagar);
    for (auto d = dagarPerDatum.cbegin(); d != dagarPerDatum.cend(); ++d) {
        const QString &datum = d.key();
        visa(0, QStringLiteral("  ") + datum);
        QList<int> lopp;
        {
            QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id FROM tvl WHERE datum = ? ORDER BY id"), {datum});
            while (q.next())
                lopp << q.value(0).toInt();
        }
        // Each race of the date once, under its own race day (rankaLopp finds it by date and track).
        for (int tvlid : std::as_const(lopp)) {
            // Escape is looked at between races: the race under way is finished.
            if (!progress.advance(0)) {
                res.avbruten = true;
                return res;
            }
            ++res.lopp;
            visa(1, QStringLiteral(" Antal ") + QString::number(res.lopp));
            try {
                rankaLopp(dm, tvlid);
            } catch (const DbError &e) {
                if (fel)
                    fel(e.text());
                break;
            }
        }
        if (!progress.advance(d.value())) {
            res.avbruten = true;
            break;
        }
    }
    return res;
}
