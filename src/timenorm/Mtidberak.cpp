/*
 * Recomputes stored times for the starts of a period, one race at a time, and sets up the dataset
 * over `mtid`. `mtidberak` loads the starts, cuts them into runs of equal `tvlid` and sends each
 * run through a retried unit, where the `tider` callback computes, `satt` gathers the changed
 * columns and `mtidSkrivs` decides whether they are written. The caller's `datum` and `bana` and
 * the counters move inside the unit, so they are put back before another attempt. `lasttid2Tider`
 * supplies a callback built on `lasttid2`.
 */
#include "Mtidberak.h"
#include "DatabaseJob.h"

#include "ClientDataSet.h"
#include "Clock.h"
#include "Db.h"
#include "KmTid.h"
#include "Lasttid.h"
#include "Progress.h"
#include "Tdm.h"
#include "UnitErrors.h"
#include "UnitRetry.h"

#include <QSqlQuery>

// One text below the limit holds back the whole row, even if the other times have changed. Nothing
// is trimmed before the comparison, so a leading space sorts below "1" and fails.
bool mtidSkrivs(const QString &tid1, const QString &tid2, const QString &tid3)
{
    const QString grans = QStringLiteral("100");
    return tid1 >= grans && tid2 >= grans && tid3 >= grans;
}

// The returned function holds `dm` by reference, so `dm` must live for as long as it is called.
// The two placing outputs of `lasttid2` land in locals and are dropped.
MtidTider lasttid2Tider(Tdm &dm)
{
    return [&dm](int horseid, const QString &datum, const QString &bana, const QString &lopp, const QString &tillagg,
                 const QString &dist, int tvlid, QString &tid1, QString &tid2, QString &tid3, QString &tid4) {
        QString senplac;
        int sentvlid = 0;
        lasttid2(dm, horseid, datum, bana, lopp, tillagg, dist, tvlid, tid1, tid2, tid3, tid4, senplac, sentvlid);
    };
}

MtidberakResultat mtidberak(Tdm &dm, const QString &from, const QString &tom, Progress &progress, QString &datum,
                            QString &bana, const MtidberakHandelser &h, const MtidTider &tider)
{
    const DatabaseJob jobb(dm, QStringLiteral("maskintidsberäkningen"));
    auto visa = [&](int p, const QString &t) {
        if (h.panel)
            h.panel(p, t);
    };
    auto stampla = [&] {
        if (h.stampla)
            h.stampla(datum, bana);
    };
    MtidberakResultat res;
    visa(1, QStringLiteral("Öppnar tävlingar"));
    // The starts are read whole before the first is worked on: a connection
    // lost and opened again under a race's statements takes every open query
    // of the old one with it.
    struct Start
    {
        QVariant id, v21, v30, v41, v42;
        QString v43, distans, datum, bana, lopp;
        int horseid = 0, tvlid = 0;
    };
    QList<Start> starter;
    {
        // The order lays a race's starts side by side, which the cutting by `tvlid` below depends
        // on.
        QSqlQuery q = dm.db().exec(
            QStringLiteral("SELECT p.id, p.plac, p.v21, p.v30, p.v41, p.v42, p.v43, p.horseid, p.tvlid, "
                           "t.distans, t.datum, t.bana, t.lopp FROM prog p JOIN tvl t ON t.id = p.tvlid "
                           "WHERE t.datum >= ? AND t.datum <= ? ORDER BY t.datum, t.bana, t.lopp, p.id"),
            {from, tom});
        while (q.next())
            starter << Start{q.value(0), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6).toString(),
                             q.value(9).toString(), sqlDateText(q.value(10)), q.value(11).toString(),
                             q.value(12).toString(), q.value(7).toInt(), q.value(8).toInt()};
    }
    visa(1, QString());
    const int antal = dm.getprogant(from, tom);
    ProgressScope scope(progress);
    progress.start(QString(), antal);

    auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    const Db &db = dm.db();
    int i = 0;
    // Each race is a unit of work: its starts are written whole or not at all,
    // and a race the server ended (a deadlock, a lock wait, a lost connection)
    // is worked on again.
    for (qsizetype forsta = 0; forsta < starter.size() && !res.avbruten;) {
        // `slut` ends one past the race's last start: with `tvlid` 7, 7, 7, 8 and `forsta` 0 it
        // stops at 3, where the next race begins.
        qsizetype slut = forsta;
        while (slut < starter.size() && starter.at(slut).tvlid == starter.at(forsta).tvlid)
            ++slut;
        const int iForst = i;
        const QString datumForst = datum, banaForst = bana;
        int arbetade = 0, skrivna = 0;
        try {
            UnitRetry::run(
                db,
                [&] {
                    for (qsizetype k = forsta; k < slut; ++k) {
                        const Start &s = starter.at(k);
                        ++i;
                        visa(2, u' ' + QString::number(i));
                        // A stop leaves the loop without an exception, so the unit ends normally
                        // and the starts already written in this race are kept. The outer loop
                        // then ends on `res.avbruten`.
                        if (!progress.advance()) {
                            res.avbruten = true;
                            break;
                        }
                        // Taken at the first start of a new day, so `bana` becomes the track of
                        // that start. A run that begins on the day `datum` already holds does not
                        // stamp here for it.
                        if (s.datum != datum) {
                            datum = s.datum;
                            bana = s.bana;
                            visa(1, datum);
                            visa(0, QStringLiteral(" Antal: ") + QString::number(antal));
                            stampla();
                        } else if (i % 100 == 0) {
                            visa(1, datum);
                        }
                        QString tid1, tid2, tid3, tid4;
                        tider(s.horseid, s.datum, s.bana, s.lopp, s.v43, s.distans, s.tvlid, tid1, tid2, tid3, tid4);
                        ++arbetade;
                        // Asks about a stop without moving the progress; the times just computed
                        // are then dropped, though the start counts as worked on.
                        if (!progress.advance(0)) {
                            res.avbruten = true;
                            break;
                        }
                        if (tid3.trimmed().isEmpty())
                            tid3 = tid1;
                        QStringList kolumner;
                        QVariantList varden;
                        // Fixed column names; only the values are bound.
                        auto satt = [&](const char *kolumn, const QString &ny, const QVariant &lagrad) {
                            // An empty new time leaves the stored one in place, and spaces alone
                            // do not make a change: stored "153" against " 153" adds no column.
                            if (ny.trimmed().isEmpty() || ny.trimmed() == text(lagrad).trimmed())
                                return;
                            kolumner << QLatin1String(kolumn) + QStringLiteral(" = ?");
                            varden << ny.trimmed();
                        };
                        satt("v21", tid3, s.v21);
                        satt("v30", tid4, s.v30);
                        satt("v41", tid2, s.v41);
                        satt("v42", tid1, s.v42);
                        if (!kolumner.isEmpty() && mtidSkrivs(tid1, tid2, tid3)) {
                            varden << s.id;
                            db.exec(QStringLiteral("UPDATE prog SET ") + kolumner.join(QStringLiteral(", "))
                                        + QStringLiteral(" WHERE id = ?"),
                                    varden);
                            ++skrivna;
                        }
                    }
                },
                [&] {
                    // The race is worked on again from its first start.
                    i = iForst;
                    // If the race opened a new day, its first start will meet the old date again,
                    // so the day is shown and stamped once more.
                    datum = datumForst;
                    bana = banaForst;
                    arbetade = skrivna = 0;
                    res.avbruten = false;
                });
        } catch (const DbError &e) {
            // A row the table refused ends the run with its reason; a race the
            // server would not let be written says where the run stopped.
            datum = datumForst;
            bana = banaForst;
            if (!UnitErrors::endsUnit(e))
                throw;
            const Start &s = starter.at(forsta);
            throw DbError(e.text()
                              + QStringLiteral("\n\nMaskintidsberäkningen stannade vid %1 %2 lopp %3, som inte kunde sparas. "
                                               "Loppen före är beräknade. Beräkna igen från %1.")
                                    .arg(s.datum, s.bana, s.lopp),
                          e.code());
        }
        // Added after the unit has succeeded, so work done in an abandoned attempt is not counted.
        res.arbetade += arbetade;
        res.skrivna += skrivna;
        forsta = slut;
    }
    if (res.avbruten) {
        progress.finish();
        if (res.arbetade > 0)
            stampla();
        if (h.meddela)
            h.meddela(QStringLiteral(" Beräkningen avbryts av användaren!"));
        visa(2, QStringLiteral(" KLART!"));
    }
    // `datum` is empty when the period had no starts and the caller held no day from before.
    if (!datum.isEmpty())
        stampla();
    progress.finish();
    visa(2, QStringLiteral(" KLART!"));
    return res;
}

// With `kuskdgr` 30 on the 31st of a month, the list begins at the 1st. The date is bound as year,
// month and day text.
void oppnamtid(Tdm &dm, ClientDataSet &ds)
{
    ds.close();
    ds.setProviderName(QStringLiteral("ProviderMtid"));
    ds.setCommandText(QStringLiteral("SELECT id, datum, bana, lopp, senaste, besta FROM mtid WHERE datum >= ? "
                                     "ORDER BY datum, bana, lopp"));
    ds.setParams({Clock::instance().today().addDays(-dm.kuskdgr).toString(QStringLiteral("yyyy-MM-dd"))});
    ds.setApplyOnPost(true);
    ds.open();
}
