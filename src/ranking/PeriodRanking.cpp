#include "PeriodRanking.h"
#include "DatabaseJob.h"

#include "ClientDataSet.h"
#include "Progress.h"
#include "RaceRanking.h"
#include "RefusedRows.h"
#include "Tdm.h"
#include "UnitEnds.h"
#include "UnitErrors.h"
#include "UnitLib.h"

#include <QMap>
#include <QSqlQuery>

#include <functional>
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
    // one request; the first try of a race does not wait for the answer, and
    // the next race's request goes behind it, so that the server has it at
    // hand when the one before is written.
    const WritePipeline samlat(dm.db(), 2);
    ProgressScope scope(progress);
    progress.start(QString(), res.dagar);
    const Db &db = dm.db();

    // A race counted once its commit is answered: those whose commits went
    // without their answers wait here, oldest first, until a later statement
    // has read them.
    struct Rankat
    {
        int rad = 0;
        QString namn;
        bool utanEkvation = false;
        QStringList avvisade;
    };
    auto bokfor = [&res](const Rankat &k) {
        if (k.utanEkvation)
            ++res.utanEkvation;
        else
            ++res.lopp;
        for (const QString &a : k.avvisade)
            res.avvisade << k.namn + QStringLiteral(": ") + a;
    };
    // Each leaves as the server's answer says it was taken. One refused, or
    // whose answer was lost, stays with those sent after it (the server went
    // no further with them): they are ranked again.
    struct Skickade : UnitListener
    {
        QList<Rankat> lopp;
        std::function<void(const Rankat &)> tagen;
        void committed(bool sent) override
        {
            if (sent && !lopp.isEmpty())
                tagen(lopp.takeFirst());
        }
        void undone(bool) override {}
    } skickade;
    skickade.tagen = bokfor;
    const KeptCopy skickadeHors(dm, &skickade);

    // A few dates' races and their starts are read at once: by date, each
    // date's races in id order.
    const QStringList datumlista = dagarPerDatum.keys();
    constexpr qsizetype DatumPerLasning = 8;
    bool slut = false;
    for (qsizetype fran = 0; fran < datumlista.size() && !slut; fran += DatumPerLasning) {
        const QStringList datumen = datumlista.mid(fran, DatumPerLasning);
        QVariantList param;
        for (const QString &datum : datumen)
            param << datum;
        visa(0, QStringLiteral("  ") + datumen.first());
        ClientDataSet dstvl(db);
        dstvl.setProviderName(QStringLiteral("ProviderTvl"));
        dstvl.setCommandText(QStringLiteral("SELECT * FROM tvl WHERE datum IN (%1) ORDER BY datum, id").arg(Db::placeholders(param.size())));
        dstvl.setParams(param);
        ClientDataSet dsprog(db);
        dsprog.setProviderName(QStringLiteral("ProviderProg"));
        dsprog.setCommandText(QStringLiteral("SELECT p.* FROM prog p, tvl t WHERE p.tvlid = t.id AND t.datum IN (%1) "
                                             "ORDER BY p.tvlid, p.spar, p.id")
                                  .arg(Db::placeholders(param.size())));
        dsprog.setParams(param);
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

        // Ranks the race of row `rad` until it is stored (or its commit sent),
        // counted as not ranked, or the run stops. `slut` is the error a try of
        // it ended with already. Returns the refusal of the race sent before
        // when that came out of this one: this race is then undone, and is
        // ranked again after that one (`lasOm`: from the rows read again).
        auto korLopp = [&](int rad, std::optional<DbError> slut, bool lasOm = false) -> std::optional<DbError> {
            dstvl.moveTo(rad);
            const int tvlid = dstvl.fieldByName(QStringLiteral("id")).toInt();
            const QString namn = QStringLiteral("%1 %2 lopp %3")
                                     .arg(sqldatum(dstvl.fieldByName(QStringLiteral("datum"))),
                                          dstvl.fieldByName(QStringLiteral("bana")).toString(),
                                          dstvl.fieldByName(QStringLiteral("lopp")).toString());
            std::optional<DbError> forsta;
            // A refusal may have waited for the race's commit, and a step that
            // passes refused rows over did not meet it: the race is then ranked
            // again with each write at once, and a refusal is the race's own.
            bool direkt = false;
            int forsok = 0;
            for (;;) {
                if (slut) {
                    const DbError e = *std::exchange(slut, std::nullopt);
                    if (!forsta)
                        forsta = e;
                    bool igen = false;
                    if (UnitErrors::endsUnit(e)) {
                        // The server ended the race's transaction: it is run
                        // again, on a connection opened again when it was lost.
                        // A commit whose answer the connection took with it is
                        // settled so too: the race ranked again from the rows
                        // the server holds stores what the first try stored.
                        if (UnitErrors::worthRetrying(e) && ++forsok < Forsok) {
                            try {
                                db.reconnectIfLost();
                                igen = true;
                            } catch (const DbError &) {
                            }
                        }
                        if (!igen && UnitErrors::connectionLost(e))
                            res.stoppad = e.text();
                    } else if (!direkt) {
                        direkt = true;
                        igen = true;
                    }
                    if (!igen) {
                        const QString text = namn + QStringLiteral(": ") + forsta->text();
                        res.ejRankade << text;
                        if (fel)
                            fel(text);
                        return std::nullopt;
                    }
                }
                // The rows the race's steps pass over, named once it is stored.
                RefusedRows avvisade(dm);
                try {
                    std::optional<WritesAtOnce> enVarGang;
                    if (direkt)
                        enVarGang.emplace(db);
                    if (forsta || std::exchange(lasOm, false)) {
                        // The loaded rows may hold what the rolled-back race
                        // wrote into them: they are read as the table holds them.
                        dstvl.refresh();
                        dsprog.refresh();
                        dstvl.moveTo(rad);
                    }
                    dsprog.setFilter([tvlfalt, tvlid](const DataSetRow &r) { return r.value(tvlfalt).toInt() == tvlid; });
                    // Only the first try goes on without the answer; a race
                    // tried again is answered before the run goes on.
                    korning.setSkickaCommit(!forsta);
                    const int utfall = korning.rankaLopp(tvlid, dstvl, dsprog);
                    // Only a race that was ranked and stored counts as ranked:
                    // the races sent before it were counted as their answers came.
                    const Rankat k{rad, namn, utfall == IngenEkvation, avvisade.rows};
                    if (korning.commitVantar())
                        skickade.lopp.append(k);
                    else
                        bokfor(k);
                    return std::nullopt;
                } catch (const DbError &e) {
                    if (!skickade.lopp.isEmpty()) {
                        // The races sent before are answered first; a refusal
                        // there ended this race's transaction too.
                        if (std::optional<DbError> forra = db.takeLateRefusal())
                            return forra;
                    }
                    slut = e;
                }
            }
        };
        // Ranks race `rad`, and when the commit of a race sent before came out
        // of it refused, or without its answer, that race first (with the
        // refusal) and those sent after it, then this one again: each of
        // these from the rows read again (`igen` is told before this one runs
        // again). With `rad` below 0 only the races sent before are answered,
        // and ranked again so.
        struct Tur
        {
            int rad = 0;
            std::optional<DbError> slut;
            bool lasOm = false;
        };
        auto korMedForra = [&](int rad, const std::function<void()> &igen) {
            QList<Tur> ko{Tur{rad, std::nullopt, false}};
            while (!ko.isEmpty() && res.stoppad.isEmpty()) {
                Tur t = ko.takeFirst();
                std::optional<DbError> forra;
                if (t.rad >= 0) {
                    if (t.rad == rad && t.lasOm && igen)
                        igen();
                    forra = korLopp(t.rad, std::move(t.slut), t.lasOm);
                } else if (!skickade.lopp.isEmpty()) {
                    forra = db.takeLateRefusal();
                    // Nothing unanswered and nothing refused: each was taken.
                    if (!forra)
                        for (const Rankat &k : std::exchange(skickade.lopp, {}))
                            bokfor(k);
                }
                if (!forra)
                    continue;
                const QList<Rankat> skickat = std::exchange(skickade.lopp, {});
                QList<Tur> fore;
                for (qsizetype i = 0; i < skickat.size(); ++i)
                    fore << Tur{skickat.at(i).rad, i == 0 ? forra : std::nullopt, i > 0};
                // Without a race left to blame the answer is this race's own.
                if (fore.isEmpty() && t.rad >= 0)
                    fore << Tur{t.rad, forra, false};
                else if (t.rad >= 0)
                    fore << Tur{t.rad, std::nullopt, true};
                ko = fore + ko;
            }
        };
        // The races sent last are answered, and ranked again when a commit was
        // refused or its answer lost, before anything else is said of the run.
        auto besvara = [&] {
            while (!skickade.lopp.isEmpty() && res.stoppad.isEmpty())
                korMedForra(-1, {});
        };

        int rad = 0;
        for (const QString &datum : datumen) {
            if (datum != datumen.first())
                visa(0, QStringLiteral("  ") + datum);
            // Each race of the date once, under its own race day (found by date and track).
            for (; rad < dstvl.recordCount() && res.stoppad.isEmpty(); ++rad) {
                dstvl.moveTo(rad);
                if (sqldatum(dstvl.fieldByName(QStringLiteral("datum"))) != datum)
                    break;
                // Escape is looked at between races: the race under way is finished.
                if (!progress.advance(0)) {
                    besvara();
                    res.avbruten = true;
                    return res;
                }
                const auto antal = [&] { return res.lopp + res.utanEkvation + int(skickade.lopp.size()) + 1; };
                const int visat = antal();
                visa(1, QStringLiteral(" Antal ") + QString::number(visat));
                // The race ranked again after one sent before shows the count anew.
                korMedForra(rad, [&] {
                    if (antal() != visat)
                        visa(1, QStringLiteral(" Antal ") + QString::number(antal()));
                });
            }
            besvara();
            if (!res.stoppad.isEmpty()) {
                slut = true;
                break;
            }
            if (!progress.advance(dagarPerDatum.value(datum))) {
                res.avbruten = true;
                slut = true;
                break;
            }
        }
    }
    return res;
}
