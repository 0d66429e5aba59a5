#include "SingleUpdates.h"
#include "DatabaseJob.h"

#include "Clock.h"
#include "Db.h"
#include "Progress.h"
#include "RaceRanks.h"
#include "RefusedRows.h"
#include "Tdm.h"
#include "UnitErrors.h"
#include "UnitLib.h"
#include "WinChance.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// Runs one race's (or day's) work in its own transaction; an error rolls it back
// and is kept for the window instead of ending the run. The rows its steps
// passed over, refused by the table, are named once it is written, as the
// unit `namn`'s.
template<typename Work>
void enhet(Tdm &dm, const QString &namn, Enskildresultat &r, Work &&work)
{
    for (int forsok = 1;; ++forsok) {
        RefusedRows avvisade(dm);
        try {
            Transaction tx(dm.db());
            work();
            tx.commit();
            ++r.behandlade;
            for (const QString &a : std::as_const(avvisade.rows))
                r.avvisade << namn + QStringLiteral(": ") + a;
            return;
        } catch (const DbError &e) {
            // A deadlock, a lock wait or a lost connection ends the unit, not
            // its work: it is done again on a connection opened again.
            if (UnitErrors::worthRetrying(e) && forsok < 3) {
                try {
                    dm.db().reconnectIfLost();
                    continue;
                } catch (const DbError &) {
                    // Still gone: the unit fails with the first error.
                }
            }
            ++r.misslyckade;
            r.fel << e.text();
            return;
        }
    }
}

QString loppId(int id)
{
    return QStringLiteral("lopp-id %1").arg(id);
}

void visa(const Statustext &status, int panel, const QString &text)
{
    if (status)
        status(panel, text);
}

// ---- points view ----

struct Start
{
    int progid = 0;
    int startnr = 0;
    int horseid = 0;
    QVariant poeng;
    QVariant hardhet;
    qint64 hardhet2 = 0;
    int rank = 0;
    QVariant v94, v95, v96; // as stored
};

struct Tidigare
{
    qint64 v67 = 0;
    qint64 loppsumma = 0; // v67 summed over that race's starts
    int antilopp = 0;
};

// The opponents' mean v67 of one earlier start, as the program keeps it: a whole
// number, halves away from zero. A race without opponents adds nothing.
qint64 motstandare(const Tidigare &t)
{
    if (t.antilopp <= 1)
        return 0;
    return qint64(std::round(double(t.loppsumma - t.v67) / double(t.antilopp - 1)));
}

bool andrad(const QVariant &lagrad, qint64 nytt)
{
    return lagrad.isNull() || lagrad.toLongLong() != nytt;
}

void poangsnittlopp(Tdm &dm, int tvlid, int antilopp)
{
    const Db &db = dm.db();
    QList<Start> starter;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, spar, v93, horseid, v94, v95, v96 FROM prog WHERE tvlid = ? "
                                             "ORDER BY spar, id"),
                              {tvlid});
        while (q.next()) {
            Start s;
            s.progid = q.value(0).toInt();
            s.startnr = q.value(1).toInt();
            s.poeng = q.value(2);
            s.horseid = q.value(3).toInt();
            s.v94 = q.value(4);
            s.v95 = q.value(5);
            s.v96 = q.value(6);
            starter.append(s);
        }
    }
    const qint64 antal = starter.size();
    qint64 summa = 0;
    for (const Start &s : starter)
        summa += s.poeng.toLongLong();
    const qint64 c = antal - 1;
    for (Start &s : starter)
        if (c > 0)
            s.hardhet = (summa - s.poeng.toLongLong()) / c;

    QList<Start *> ordning;
    for (Start &s : starter)
        ordning.append(&s);
    std::stable_sort(ordning.begin(), ordning.end(), [](const Start *a, const Start *b) {
        return a->hardhet.toLongLong() < b->hardhet.toLongLong();
    });
    for (int i = 0; i < ordning.size(); ++i)
        ordning[i]->rank = i + 1;

    if (antal != antilopp)
        db.exec(QStringLiteral("UPDATE tvl SET antilopp = ? WHERE id = ?"), {antal, tvlid});

    // The five latest earlier starts of every horse of the race, with the v67 total of each of those races.
    QHash<int, QList<Tidigare>> tidigare;
    {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT e.horseid, e.v67, e.antilopp, (SELECT SUM(s.v67) FROM prog s WHERE s.tvlid = e.tvlid) "
                           "FROM (SELECT p.horseid, p.tvlid, p.v67, t.antilopp, "
                           "ROW_NUMBER() OVER (PARTITION BY p.horseid ORDER BY p.tvlid DESC, p.id DESC) AS nr "
                           "FROM prog p JOIN tvl t ON t.id = p.tvlid "
                           "WHERE p.horseid IN (SELECT horseid FROM prog WHERE tvlid = ? AND horseid > 0) "
                           "AND p.tvlid < ? AND CHAR_LENGTH(t.bana) < 3) e "
                           "WHERE e.nr <= 5"),
            {tvlid, tvlid});
        while (q.next())
            tidigare[q.value(0).toInt()].append({q.value(1).toLongLong(), q.value(3).toLongLong(), q.value(2).toInt()});
    }

    for (Start &s : starter) {
        qint64 S = 0;
        // Horse id 0 is a start without a known horse: it has no history of its own.
        if (s.horseid > 0)
            for (const Tidigare &t : tidigare.value(s.horseid))
                S += motstandare(t);
        s.hardhet2 = antal > 0 ? S / antal : 0;
    }

    for (const Start &s : starter) {
        if (s.poeng.isNull())
            continue;
        QStringList kolumner;
        QVariantList varden;
        if (!s.hardhet.isNull() && andrad(s.v94, s.hardhet.toLongLong())) {
            kolumner << QStringLiteral("v94 = ?");
            varden << s.hardhet;
        }
        if (andrad(s.v95, s.hardhet2)) {
            kolumner << QStringLiteral("v95 = ?");
            varden << s.hardhet2;
        }
        if (andrad(s.v96, s.rank)) {
            kolumner << QStringLiteral("v96 = ?");
            varden << s.rank;
        }
        if (kolumner.isEmpty())
            continue;
        varden << s.progid;
        try {
            db.exec(QStringLiteral("UPDATE prog SET ") + kolumner.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?"),
                    varden);
        } catch (const DbError &e) {
            // The refused start keeps its values, and is named; the rest of the race is
            // still written. An error that ends the race's transaction ends the race.
            if (!UnitErrors::refusedRow(e))
                throw;
            RefusedRows::note(dm, QStringLiteral("prog"), s.progid, e);
        }
    }
}

} // namespace

Antalstreckresultat uppdateraantalstreckprocent(Tdm &dm, const QString &from, const QString &tom, Progress &progress)
{
    const DatabaseJob jobb(dm, QStringLiteral("uppdateringen av antal streck procent"));
    const Db &db = dm.db();
    Antalstreckresultat r;

    QList<int> lopp;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM tvl WHERE (v5 > 0 OR v75 > 0 OR v86 > 0) "
                                             "AND datum >= ? AND datum <= ? ORDER BY id"),
                              {from, tom});
        while (q.next())
            lopp.append(q.value(0).toInt());
    }
    progress.start(QString(), int(lopp.size()));
    for (int id : lopp) {
        enhet(dm, loppId(id), r, [&] { skapaantalstreckprocent(dm, QString::number(id)); });
        if (!progress.advance()) {
            r.avbruten = true;
            break;
        }
    }
    progress.finish();
    // A stopped run leaves the winners' shares and the window's to-date alone:
    // the next run covers the period again.
    if (r.avbruten)
        return r;

    // Today's bet counts are not final yet: the next run starts again from yesterday.
    const QString igar = sqldatum(Clock::instance().today().addDays(-1));
    r.tom = tom > igar ? igar : tom;

    struct Dag
    {
        int id;
        QString datum, bana, typ;
    };
    QList<Dag> dagar;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum, bana, typ FROM tvldag WHERE datum >= ? AND datum <= ? "
                                             "ORDER BY datum, bana, id"),
                              {from, tom});
        while (q.next())
            dagar.append({q.value(0).toInt(), sqldatum(q.value(1)), q.value(2).toString(), q.value(3).toString()});
    }
    progress.start(QString(), int(dagar.size()));
    Enskildresultat dagresultat;
    for (const Dag &d : dagar) {
        enhet(dm, d.datum + QLatin1Char(' ') + d.bana, dagresultat,
              [&] { skapavinstsannolikhet(dm, d.id, d.datum, d.bana, d.typ); });
        if (!progress.advance()) {
            r.avbruten = true;
            break;
        }
    }
    progress.finish();
    r.dagar = dagresultat.behandlade;
    r.misslyckade += dagresultat.misslyckade;
    r.fel << dagresultat.fel;
    r.avvisade << dagresultat.avvisade;
    return r;
}

Enskildresultat uppdateraintaktrank(Tdm &dm, const QString &from, const QString &tom, Progress &progress,
                                    const Statustext &status)
{
    const DatabaseJob jobb(dm, QStringLiteral("uppdateringen av intäktsrank"));
    const Db &db = dm.db();
    Enskildresultat r;
    struct Lopp
    {
        int id;
        QString datum, bana, lopp;
    };
    QList<Lopp> lopp;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum, bana, lopp FROM tvl WHERE datum >= ? AND datum <= ? "
                                             "ORDER BY datum, bana, lopp, id"),
                              {from, tom});
        while (q.next())
            lopp.append({q.value(0).toInt(), sqldatum(q.value(1)), q.value(2).toString(), q.value(3).toString()});
    }
    progress.start(QString(), int(lopp.size()));
    for (const Lopp &l : lopp) {
        visa(status, 0, l.datum);
        visa(status, 1, l.bana + QLatin1Char(' ') + l.lopp);
        enhet(dm, l.datum + QLatin1Char(' ') + l.bana + QStringLiteral(" lopp ") + l.lopp, r,
              [&] { skapaintaktrank(dm, QString::number(l.id)); });
        if (!progress.advance()) {
            r.avbruten = true;
            break;
        }
    }
    progress.finish();
    return r;
}

Enskildresultat uppdaterapoangsnitt(Tdm &dm, const QString &from, const QString &tom, const QString &bana,
                                    Progress &progress, const Statustext &status)
{
    const DatabaseJob jobb(dm, QStringLiteral("uppdateringen av poängsnitt"));
    const Db &db = dm.db();
    Enskildresultat r;
    struct Lopp
    {
        int id;
        QString bana;
        int antilopp;
        QString datum;
    };
    QList<Lopp> lopp;
    {
        QString sql = QStringLiteral("SELECT id, bana, antilopp, datum FROM tvl WHERE datum >= ? AND datum <= ?");
        QVariantList varden{from, tom};
        const QString valdBana = bana.trimmed();
        if (!valdBana.isEmpty()) {
            sql += QStringLiteral(" AND bana = ?");
            varden << valdBana;
        }
        QSqlQuery q = db.exec(sql + QStringLiteral(" ORDER BY id"), varden);
        while (q.next())
            lopp.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), sqldatum(q.value(3))});
    }
    progress.start(QString(), int(lopp.size()));
    int raknade = 0;
    for (const Lopp &l : lopp) {
        if (finnsgradbana(l.bana)) {
            visa(status, 1, QString::number(++raknade));
            enhet(dm, loppId(l.id), r, [&] { poangsnittlopp(dm, l.id, l.antilopp); });
            // The later races read this race's number of starts for their
            // difficulty: they would be written from what it held before.
            if (r.misslyckade > 0) {
                r.fel.last() = QStringLiteral("Uppdateringen av poängsnitt stannade vid %1 (%2 %3), som inte kunde uppdateras: "
                                              "%4\nDe senare loppen bygger på dess antal startande. Kör den igen från %2.")
                                   .arg(loppId(l.id), l.datum, l.bana, r.fel.last());
                break;
            }
        }
        if (!progress.advance()) {
            r.avbruten = true;
            break;
        }
    }
    progress.finish();
    visa(status, 0, r.avbruten ? QStringLiteral("Avbruten") : QStringLiteral("Klart!"));
    return r;
}
