#pragma once

#include "Db.h"
#include "Tdm.h"
#include "TestDb.h"

#include <memory>

// What the update run's tests add to a generated season: registers the
// horses and starts point at, ranking values and the win-chance tables, and a
// data module set as the run expects it.

// Stallions, trainers and owners, and the horses' and starts' links to them.
inline void fyllRegister(const Db &db)
{
    auto fyll = [&db](const char *tabell, int antal) {
        db.exec(QStringLiteral("INSERT INTO %1 (id, namn, starter, segrar, proc) SELECT seq, CONCAT('Namn ', seq), seq * 3, seq, "
                               "100 DIV 3 FROM seq_1_to_%2")
                    .arg(QLatin1String(tabell))
                    .arg(antal));
    };
    fyll("hingst", 15);
    fyll("tranare", 12);
    fyll("agare", 40);
    db.exec("UPDATE horse SET hingstid = 1 + id MOD 15, morfarid = 1 + (id * 7) MOD 15, tranarid = 1 + (id * 3) MOD 12, "
            "agarid = 1 + (id * 5) MOD 40, intakt = id * 37 MOD 900000, intaktperstart = id * 13 MOD 40000");
    db.exec("UPDATE prog p JOIN horse h ON h.id = p.horseid SET p.agarnr = h.agarid, p.tranarnr = h.tranarid");
}

// Ranking values and ranks on every start, and the tables behind win chances.
inline void fyllRanking(const Db &db)
{
    db.exec("UPDATE prog SET pvalue = 1 + (id * 37 MOD 90) / 10, tidsrank = 1 + (id * 53 MOD 90) / 10, v40 = id MOD 30, "
            "v76 = id MOD 500");
    db.exec("UPDATE prog p JOIN (SELECT id, ROW_NUMBER() OVER (PARTITION BY tvlid ORDER BY pvalue, id) AS r, "
            "ROW_NUMBER() OVER (PARTITION BY tvlid ORDER BY tidsrank, id) AS rt FROM prog) x ON x.id = p.id "
            "SET p.rank = x.r, p.ranktid = x.rt");
    db.exec("INSERT INTO vpla (id, rank, ant, vinnare, proc, odds) SELECT a.seq, r.seq, 100, 10, 40.0 / r.seq, r.seq * 25 "
            "FROM seq_8_to_14 a, seq_1_to_14 r WHERE r.seq <= a.seq");
    for (const char *typ : {"V75", "V64", "V65", "V5", "V4", "V86", "DD"})
        db.exec("INSERT INTO winp2 (typ, rank, ant, vinnare, procent, odds) SELECT ?, seq, 50, 5, 30.0 / seq, seq * 20 "
                "FROM seq_1_to_16",
                {QString::fromLatin1(typ)});
}

inline std::unique_ptr<Tdm> datamodul(const TestDb &t)
{
    std::unique_ptr<Tdm> dm = t.attachDataModule();
    dm->beroende = 1;
    dm->kuskdgr = 180;
    dm->oplacerad = 8;
    dm->tidstillagg = 20;
    dm->oplaceradtid = 15;
    dm->skapabakframarr();
    return dm;
}
