#include "PeriodRanking.h"
#include "DatabaseJob.h"

#include "ClientDataSet.h"
#include "Progress.h"
#include "RaceRanking.h"
#include "RefusedRows.h"
#include "Tdm.h"
#include "UnitErrors.h"
#include "UnitLib.h"

#include <QMap>
#include <QSqlQuery>

#include <optional>

namespace {
// Tries of a race whose transaction the server ended, before it counts as not ranked.
constexpr int Forsok = 3;
} // namespace

const QStringList &rankingtyper()
{
    static const QStringList typer{QStringLiteral("V75"), QStringLiteral("V64"), QStringLiteral("V65"), QStringLiteral("V5"),
                                   QStringLiteral("V4"),  QStringLiteral("V86"), QStringLiteral("GS75")};
    return typer;
}

PeriodRankingResultat rankaperiod(Tdm &dm, const QString &from, const QString &tom, const QStringList &typer,
                                  Progress &progress, const PeriodStatus &status, const PeriodFel &fel)
{
    // No other job changes the starts it ranks from meanwhile, of this copy of the program or another.
    const DatabaseJob jobb(dm, QStringLiteral("rankingen"));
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

    // What every race asks again is read once for the run.
    Rankningskorning korning(dm);
    // Each race's write goes to the server with its begin and its commit, in
    // one request.
    const WritePipeline samlat(dm.db());
    ProgressScope scope(progress);
    progress.start(QString(), res.dagar);
    const Db &db = dm.db();
    for (auto d = dagarPerDatum.cbegin(); d != dagarPerDatum.cend(); ++d) {
        const QString &datum = d.key();
        visa(0, QStringLiteral("  ") + datum);
        // The date's races and their starts, read once for all of them.
        ClientDataSet dstvl(db);
        dstvl.setProviderName(QStringLiteral("ProviderTvl"));
        dstvl.setCommandText(QStringLiteral("SELECT * FROM tvl WHERE datum = ? ORDER BY id"));
        dstvl.setParams({datum});
        ClientDataSet dsprog(db);
        dsprog.setProviderName(QStringLiteral("ProviderProg"));
        dsprog.setCommandText(QStringLiteral("SELECT p.* FROM prog p, tvl t WHERE p.tvlid = t.id AND t.datum = ? ORDER BY p.tvlid, p.spar, p.id"));
        dsprog.setParams({datum});
        try {
            // Between races a connection the server dropped is opened again.
            db.reconnectIfLost();
            dstvl.open();
            dsprog.open();
        } catch (const DbError &e) {
            if (!UnitErrors::connectionLost(e))
                throw;
            res.stoppad = e.text();
            break;
        }
        dsprog.setApplyOnPost(false);
        const int tvlfalt = dsprog.fieldIndex(QStringLiteral("tvlid"));
        // Each race of the date once, under its own race day (found by date and track).
        for (int rad = 0; rad < dstvl.recordCount() && res.stoppad.isEmpty(); ++rad) {
            // Escape is looked at between races: the race under way is finished.
            if (!progress.advance(0)) {
                res.avbruten = true;
                return res;
            }
            dstvl.moveTo(rad);
            const int tvlid = dstvl.fieldByName(QStringLiteral("id")).toInt();
            const QString namn = QStringLiteral("%1 %2 lopp %3")
                                     .arg(datum, dstvl.fieldByName(QStringLiteral("bana")).toString(),
                                          dstvl.fieldByName(QStringLiteral("lopp")).toString());
            visa(1, QStringLiteral(" Antal ") + QString::number(res.lopp + res.utanEkvation + 1));
            std::optional<DbError> forsta;
            // A refusal may have waited for the race's commit, and a step that
            // passes refused rows over did not meet it: the race is then ranked
            // again with each write at once, and a refusal is the race's own.
            bool direkt = false;
            int forsok = 0;
            for (;;) {
                // The rows the race's steps pass over, named once it is stored.
                RefusedRows avvisade(dm);
                try {
                    std::optional<WritesAtOnce> enVarGang;
                    if (direkt)
                        enVarGang.emplace(db);
                    if (forsta) {
                        // The loaded rows may hold what the rolled-back race
                        // wrote into them: they are read as the table holds them.
                        dstvl.refresh();
                        dsprog.refresh();
                        dstvl.moveTo(rad);
                    }
                    dsprog.setFilter([tvlfalt, tvlid](const DataSetRow &r) { return r.value(tvlfalt).toInt() == tvlid; });
                    // Only a race that was ranked and stored counts as ranked.
                    if (korning.rankaLopp(tvlid, dstvl, dsprog) == IngenEkvation)
                        ++res.utanEkvation;
                    else
                        ++res.lopp;
                    for (const QString &a : std::as_const(avvisade.rows))
                        res.avvisade << namn + QStringLiteral(": ") + a;
                    break;
                } catch (const DbError &e) {
                    if (!forsta)
                        forsta = e;
                    if (UnitErrors::endsUnit(e)) {
                        // The server ended the race's transaction: it is run
                        // again, on a connection opened again when it was lost.
                        if (UnitErrors::worthRetrying(e) && ++forsok < Forsok) {
                            try {
                                db.reconnectIfLost();
                                continue;
                            } catch (const DbError &) {
                            }
                        }
                        if (UnitErrors::connectionLost(e))
                            res.stoppad = e.text();
                    } else if (!direkt) {
                        direkt = true;
                        continue;
                    }
                    const QString rad = namn + QStringLiteral(": ") + forsta->text();
                    res.ejRankade << rad;
                    if (fel)
                        fel(rad);
                    break;
                }
            }
        }
        if (!res.stoppad.isEmpty())
            break;
        if (!progress.advance(d.value())) {
            res.avbruten = true;
            break;
        }
    }
    return res;
}
