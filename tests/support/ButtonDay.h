#pragma once

// The race day the all-buttons window tests open every window on: a V75 day
// at Solvalla on 2024-03-09 with two races and three starts, a driver change,
// prize money and a chart group, made current in the data module.

#include "Clock.h"
#include "Db.h"
#include "Tdm.h"

inline QDateTime buttonDayNoon() { return QDateTime(QDate(2024, 3, 9), QTime(12, 0)); }

inline void insertButtonDay(const Db &db, Tdm &dm)
{
    db.exec("UPDATE installning SET beroende = 1, ekvgrp = 1 WHERE id = 1");
    db.exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
    db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-03-09', 'S', 'V75')");
    db.exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v5, v75, antilopp) VALUES "
            "(11, '2024-03-09', 'S', 1, 'A', 'M', 'B', 0, 1, 2), (12, '2024-03-09', 'S', 2, 'V', 'L', 'S', 0, 2, 2)");
    db.exec("INSERT INTO tranare (id, namn) VALUES (1, 'Tränaren')");
    db.exec("INSERT INTO horse (id, namn, tranarid) VALUES (1, 'Örnfjäll', 1), (2, 'Åsa', 1)");
    db.exec("INSERT INTO kusk (nr, namn, licens, atgkod) VALUES (10, 'Ek Ola', 4711, 'ekola')");
    db.exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, atgkod, rank, ranktid, pvalue, v25, v40, v93) VALUES "
            "(111, 11, 1, 1, 10, 'ekola', 1, 1, 1.0, 20, 60, 10), (112, 11, 2, 2, 10, 'ekola', 2, 2, 2.0, 45, 30, 20), "
            "(121, 12, 2, 1, 10, 'ekola', 1, 1, 1.0, 30, 50, 5)");
    db.exec("INSERT INTO kuskbyte (tvlid, spar, kusk, atgkod) VALUES (11, 2, 10, 'ekola')");
    db.exec("INSERT INTO pris (tvlid, typ, pris1, pris2) VALUES (11, 1, 100000, 50000)");
    db.exec("INSERT INTO grafgrp (id, grupp) VALUES (1, 'Form')");
    db.exec("INSERT INTO grafrad (id, rad, variabel) VALUES (1, 1, 'Odds')");
    dm.installningglobala();
    dm.dstvldag->close();
    dm.curdagid = 1;
    dm.curtvlid = 11;
}
