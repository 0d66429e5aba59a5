/*
 * Answers the OptObservationer calls straight from the database, keeping no observation rows
 * between calls except the last race read. totantal, rader and passa work on the selection in
 * m_urval; passa turns its rows into vectors and hands them to a tmlr of its own, while lopp
 * fetches one race by id whatever the selection says. kolumner and the varden that lopp fills
 * share one numbering, so the two must change together.
 */
#pragma once

// The refit run's observations done the plain way: every candidate reads the
// selection again, loads its rows into a solver of its own and fits; every
// race is read with its own two statements whenever it is evaluated. What
// "right" means for the run's fast observations.

#include "EquationOptimizer.h"
#include "Tdm.h"
#include "tmlr.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <map>

class OptimeringReferens : public OptObservationer
{
public:
    OptimeringReferens(Tdm &dm, const OptUrval &urval, const QList<OptVariabel> &termer, const QList<OptVariabel> &test)
        : m_dm(dm)
        , m_urval(urval)
        , m_termer(termer)
        , m_test(test)
    {
        // Slot n gives the place of column vn in OptStart::varden: v1 lies at 0 and v99 at 98.
        // Slot 0 has no column and stays -1.
        m_kolumner.fill(-1);
        for (int n = 1; n < 100; ++n)
            m_kolumner[std::size_t(n)] = n - 1;
        bool procent = false;
        // One P in either list is enough, since passa gives the same race sums to terms and
        // candidates.
        for (const auto *l : {&termer, &test})
            for (const OptVariabel &v : *l)
                procent = procent || v.proc == QLatin1String("P");
        if (procent)
            RaceSumReader(dm).forbered(urval.from.isEmpty() ? QStringLiteral("1994-01-01") : urval.from, QString(), {});
    }

    static std::unique_ptr<OptObservationer> skapa(Tdm &dm, const OptUrval &urval, const QList<OptVariabel> &termer,
                                                   const QList<OptVariabel> &test)
    {
        return std::make_unique<OptimeringReferens>(dm, urval, termer, test);
    }

    QSqlQuery urval()
    {
        QVariantList varden;
        // A statement of its own, so that varden is filled before exec takes it; the evaluation
        // order of arguments within one call is unspecified.
        const QString where = m_urval.where(varden);
        // The order is fixed because the fit adds up floating-point values: the same rows in
        // another order could round differently in the last bits.
        return m_dm.db().exec(QStringLiteral("SELECT p.* FROM prog p JOIN tvl t ON t.id = p.tvlid") + where
                                  + QStringLiteral(" ORDER BY p.tvlid, p.id"),
                              varden);
    }

    int totantal() override
    {
        // Counted before passa drops any row, so OptFit::antal may be lower than this.
        QVariantList varden;
        const QString where = m_urval.where(varden);
        return m_dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid") + where, varden)
            .toInt();
    }

    // Gives one entry per selected prog row, not per race: a race with three selected starters
    // gives its id three times in succession.
    std::vector<int> rader() override
    {
        std::vector<int> ut;
        QSqlQuery q = urval();
        while (q.next())
            ut.push_back(q.value(QStringLiteral("tvlid")).toInt());
        return ut;
    }

    // A negative k fits the terms alone. With three terms, k = 0 gives n = 5: the dependent value
    // at 0, the terms at 1 to 3 and the candidate at 4.
    OptFit passa(int k) override
    {
        const int p = int(m_termer.size());
        const int n = p + 1 + (k >= 0 ? 1 : 0);
        std::vector<bvector> rader;
        RaceSumReader las(m_dm);
        QSqlQuery q = urval();
        const QSqlRecord rec = q.record();
        // Varids above 200 share the column of the one 200 lower: 212 and 12 both read v12.
        auto kol = [&](int varid) { return rec.indexOf(QStringLiteral("v%1").arg(varid > 200 ? varid - 200 : varid)); };
        const int tvl = rec.indexOf(QStringLiteral("tvlid")), plac = rec.indexOf(QStringLiteral("plac")),
                  tidsplac = rec.indexOf(QStringLiteral("tidsplac"));
        while (q.next()) {
            const RaceSums sums = las.las(q.value(tvl).toInt());
            bvector rad(static_cast<std::size_t>(n));
            rad[0] = optberoende(m_dm, q.value(plac).toString(), q.value(tidsplac));
            // The first value refused ends the row and rad is dropped, so two candidates may be
            // fitted on different numbers of rows.
            bool med = true;
            for (int i = 0; i < p && med; ++i)
                med = optvarde(m_termer[i], q.value(kol(m_termer[i].varid)), sums, false, rad[std::size_t(i + 1)]);
            if (med && k >= 0)
                med = optvarde(m_test[k], q.value(kol(m_test[k].varid)), sums, true, rad[std::size_t(p + 1)]);
            if (med)
                rader.push_back(rad);
        }
        OptFit f;
        // The solver is sized before it is loaded, and the count is known only after the
        // filtering, hence the detour over rader. antal is set even when the fit fails.
        f.antal = int(rader.size());
        tmlr mlr;
        mlr.initiera(n, f.antal);
        for (const bvector &r : rader)
            mlr.ladda(r);
        const vector *svar = mlr.regression();
        f.ok = svar && mlr.gaussok;
        if (f.ok) {
            f.fvalue = mlr.fvalue;
            f.b = (*svar)[0];
            f.medel = (*svar)[1];
            f.se = (*svar)[2];
            f.t = (*svar)[3];
        }
        return f;
    }

    const OptLopp *lopp(int tvlid) override
    {
        // The returned pointer leads to m_senaste, so the next call replaces what an earlier
        // caller still points at.
        OptLopp &l = m_senaste;
        l = OptLopp{};
        l.tvlid = tvlid;
        QSqlQuery t = m_dm.db().exec(QStringLiteral("SELECT * FROM tvl WHERE id = ?"), {tvlid});
        t.next();
        QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY id"), {tvlid});
        const QSqlRecord rec = q.record();
        int v[100];
        for (int n = 1; n < 100; ++n)
            v[n] = rec.indexOf(QStringLiteral("v%1").arg(n));
        const int spar = rec.indexOf(QStringLiteral("spar")), plac = rec.indexOf(QStringLiteral("plac"));
        while (q.next()) {
            OptStart s;
            s.spar = q.value(spar).toInt();
            s.plac = q.value(plac).toString();
            s.odds = q.value(v[25]).toInt();
            s.platsodds = q.value(v[28]).toInt();
            s.varden.resize(99);
            // A NULL column becomes 0 here.
            for (int n = 1; n < 100; ++n)
                s.varden[std::size_t(n - 1)] = q.value(v[n]).toLongLong();
            l.starter.push_back(std::move(s));
        }
        l.sums = RaceSumReader(m_dm).las(tvlid);
        return &l;
    }

    const OptKolumner &kolumner() override { return m_kolumner; }

private:
    Tdm &m_dm;
    OptUrval m_urval;
    QList<OptVariabel> m_termer;
    QList<OptVariabel> m_test;
    OptKolumner m_kolumner{};
    OptLopp m_senaste;
};
