#pragma once

// Race days for the bet-suggestion tests, written straight into a test
// database: legs with starters and horse names, results and equations.

#include "BetTypes.h"
#include "Db.h"

#include <QList>
#include <QString>

class SuggestionFixture
{
public:
    explicit SuggestionFixture(const Db &db) : m_db(db) {}

    void tom() const
    {
        for (const char *t : {"tvldag", "tvl", "prog", "utd", "ramh", "ram", "ginst", "horse", "struken", "stoppspel",
                              "tvlsum", "tvlkva", "mlr", "mlrrad", "winest", "vpla", "winp2"})
            m_db.execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    // A race day of `typ` (the leg column of `legtyp`, the day's own type when
    // empty) with one race per leg, ids from `forstaTvl`, race numbers from 3.
    // Start s of leg L has the horse "Häst L-s" (id 1000 * leg + s + 10000 * day),
    // v1 = s and the ranking value s + L / 100: start 1 best, legs apart.
    void dag(int id, const QString &typ, int forstaTvl, int starter = 12, const QString &datum = "2026-12-12",
             const QString &bana = "S", const QString &legtyp = QString(), double oms = 1234567) const
    {
        m_db.exec("INSERT INTO tvldag (id, datum, bana, typ, oms) VALUES (?, ?, ?, ?, ?)", {id, datum, bana, typ, oms});
        const QString lt = legtyp.isEmpty() ? typ : legtyp;
        const int legs = betLegs(lt) > 0 ? betLegs(lt) : 4;
        for (int leg = 1; leg <= legs; ++leg)
            lopp(id, forstaTvl + leg - 1, leg, lt, starter, datum, bana, leg);
    }
    void lopp(int dag, int tvlid, int leg, const QString &legtyp, int starter, const QString &datum, const QString &bana,
              int hastnr) const
    {
        m_db.exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v5, v75, v86) "
                                 "VALUES (?, ?, ?, ?, 'A', 'M', 'K', 0, 0, 0)"),
                  {tvlid, datum, bana, tvlid % 100});
        if (leg > 0)
            m_db.exec(QStringLiteral("UPDATE tvl SET %1 = ? WHERE id = ?").arg(betLegColumn(legtyp)),
                      {leg, tvlid});
        for (int s = 1; s <= starter; ++s) {
            const int horseid = 10000 * dag + 1000 * hastnr + s;
            m_db.exec("INSERT INTO horse (id, namn) VALUES (?, ?)", {horseid, QStringLiteral("Häst %1-%2").arg(hastnr).arg(s)});
            m_db.exec("INSERT INTO prog (id, tvlid, horseid, spar, v1, pvalue, tidsrank, rank, ranktid) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {tvlid * 100 + s, tvlid, horseid, s, s, s + hastnr / 100.0, 100.0 - s, s, starter + 1 - s});
        }
    }
    // The payout row of a day: winners of legs 1.., payouts per row for 8..4 correct.
    void resultat(int id, const QString &datum, const QString &bana, const QString &typ, const QList<int> &vinnare,
                  const QList<int> &ratt8till4) const
    {
        QVariantList v{id, datum, bana, typ};
        for (int i = 0; i < 8; ++i)
            v << (i < vinnare.size() ? vinnare[i] : 0);
        for (int i = 0; i < 5; ++i)
            v << (i < ratt8till4.size() ? ratt8till4[i] : 0);
        m_db.exec("INSERT INTO utd (id, datum, bana, typ, vinnare1, vinnare2, vinnare3, vinnare4, vinnare5, vinnare6, "
                  "vinnare7, vinnare8, ratt8, ratt7, ratt6, ratt5, ratt4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  v);
    }
    // A total equation that ranks by v1: the lower, the better.
    void ekvation() const
    {
        m_db.exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) "
                  "VALUES (1, 1, 1, 'Z', 'Z', 'Z', 'Z', '')");
        m_db.exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde) VALUES (100, 1, 0, '_', 1, 0)");
        m_db.exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde) VALUES (101, 1, 1, '_', 5, 0.5)");
        m_db.exec("UPDATE parm SET modell = 'XXXX' WHERE id = 1");
    }

private:
    const Db &m_db;
};
