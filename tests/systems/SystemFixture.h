/*
 * Fills the tables with small, predictable rows whose ids and ranks follow from the arguments, so
 * a test can work out expected values by hand. tom empties the tables; dag then adds a race day
 * with its races and starts, ram a frame that refers to the day by id, resultat its outcome, and
 * mall a reduction template with its coupons. The methods are const because they change only the
 * database and two mutable id counters.
 */
#pragma once

// Race days, frames and templates for the coupon tests, written straight into
// a test database.

#include "BetTypes.h"
#include "Db.h"

#include <QList>
#include <QString>
#include <QStringList>

class SystemFixture
{
public:
    explicit SystemFixture(const Db &db) : m_db(db) {}

    static QStringList tabeller()
    {
        return {"tvldag", "tvl", "prog", "utd", "ramh", "ram", "ginst", "redu", "kup", "bonghuv", "bong", "bonglopp",
                "struken", "horse", "stoppspel"};
    }
    // The trigger is dropped before the rows, so it cannot act on these deletes. The id counters
    // are not reset, so later ram and kup rows continue the numbering.
    void tom() const
    {
        m_db.execDirect(QStringLiteral("DROP TRIGGER IF EXISTS stopp"));
        for (const QString &t : tabeller())
            m_db.execDirect(QStringLiteral("DELETE FROM %1").arg(t));
    }

    // A race day of `typ` with one race per leg, ids from `forstaTvl`, and in
    // each race the starts 1..`starter` ranked by pvalue in the order 1, 2, ...
    // (tidsrank in the reverse order), each start's horse id 100 * leg + post.
    void dag(int id, const QString &typ, int forstaTvl, int starter = 12, const QString &datum = "2026-12-12",
             const QString &bana = "S") const
    {
        m_db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, ?, ?)", {id, datum, bana, typ});
        const int legs = betLegs(typ) > 0 ? betLegs(typ) : 4;
        for (int leg = 1; leg <= legs; ++leg) {
            // With forstaTvl 10, leg 3 becomes race id 12 with lopp 5. Days in the same database
            // need ranges of forstaTvl that do not overlap.
            const int tvlid = forstaTvl + leg - 1;
            m_db.exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp, v5, v75, v86) VALUES (?, ?, ?, ?, 0, 0, 0)"),
                      {tvlid, datum, bana, leg + 2});
            // The column depends on the bet type and holds the leg number; v5, v75 and v86
            // otherwise keep the 0 from the insert.
            m_db.exec(QStringLiteral("UPDATE tvl SET %1 = ? WHERE id = ?").arg(betLegColumn(typ)),
                      {leg, tvlid});
            // Race 12 on leg 3, start 7 of 12: id 1207, horse 307, pvalue 8, tidsrank 93, rank 7
            // and ranktid 6. Ids stay unique up to 100 starts a race.
            for (int s = 1; s <= starter; ++s)
                m_db.exec("INSERT INTO prog (id, tvlid, horseid, spar, pvalue, tidsrank, rank, ranktid) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                          {tvlid * 100 + s, tvlid, 100 * leg + s, s, 1.0 + s, 100.0 - s, s, starter + 1 - s});
        }
    }
    // The row takes the race day's id. Short lists are filled with 0 up to eight winners and five
    // ratt values, and longer ones are cut. The date is fixed, whatever dag was given.
    void resultat(int dagid, const QList<int> &vinnare, const QList<int> &ratt /* 4..8 */) const
    {
        QVariantList v{dagid};
        for (int i = 0; i < 8; ++i)
            v << (i < vinnare.size() ? vinnare[i] : 0);
        for (int i = 0; i < 5; ++i)
            v << (i < ratt.size() ? ratt[i] : 0);
        m_db.exec("INSERT INTO utd (id, datum, vinnare1, vinnare2, vinnare3, vinnare4, vinnare5, vinnare6, vinnare7, "
                  "vinnare8, ratt4, ratt5, ratt6, ratt7, ratt8) VALUES (?, '2026-12-12', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  v);
    }
    // A frame on race day `dagid` with the posts of each leg in frame order.
    void ram(int ramid, int dagid, int systemnr, const QList<QList<int>> &ben) const
    {
        m_db.exec("INSERT INTO ramh (id, tvldag, nr, systemnr) VALUES (?, ?, 1, ?)", {ramid, dagid, systemnr});
        for (int leg = 1; leg <= ben.size(); ++leg)
            for (int spar : ben[leg - 1])
                m_db.exec("INSERT INTO ram (id, ramid, avd, spar) VALUES (?, ?, ?, ?)", {++m_ramid, ramid, leg, spar});
    }
    // ant is filled with 0 to six values, while coupon cells are filled with NULL to seven, so an
    // unused leg differs from an empty text. kupnr restarts at 1 for each template, but the row id
    // runs on across calls.
    void mall(int nr, int garderade, int osym, const QList<int> &ant, const QList<QStringList> &kuponger) const
    {
        QVariantList v{nr, garderade, osym, int(kuponger.size())};
        for (int i = 0; i < 6; ++i)
            v << (i < ant.size() ? ant[i] : 0);
        m_db.exec("INSERT INTO redu (nr, typ, garderade, osym, antkup, anta, antb, antc, antd, ante, antf) "
                  "VALUES (?, 'AB', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  v);
        int kupnr = 0;
        for (const QStringList &k : kuponger) {
            QVariantList kv{++m_kupid, nr, ++kupnr};
            for (int c = 0; c < 7; ++c)
                kv << (c < k.size() ? QVariant(k[c]) : QVariant());
            m_db.exec("INSERT INTO kup (id, nr, kupnr, gard1, gard2, gard3, gard4, gard5, gard6, gard7) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      kv);
        }
    }
    int antal(const QString &tabell) const { return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabell)).toInt(); }

private:
    // Held by reference: the Db must outlive the fixture.
    const Db &m_db;
    mutable int m_ramid = 0;
    mutable int m_kupid = 0;
};
