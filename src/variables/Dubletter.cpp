#include "Dubletter.h"
#include "KmTimeForm.h"

#include "Clock.h"
#include "RefusedRows.h"
#include "Tdm.h"
#include "UnitErrors.h"
#include "UnitLib.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <optional>

namespace {

// ---- pass 1: past-race lines of the period ----

struct Loppsrad
{
    int id = 0;
    QVariant horseid;
    QString datum;
    QString bana;
    int lopp = 0;
    QString tid;
};

bool sammaDagOchBana(const Loppsrad &a, const Loppsrad &b)
{
    return !a.horseid.isNull() && !b.horseid.isNull() && a.horseid.toInt() == b.horseid.toInt() && a.datum == b.datum
        && versaler(a.bana) == versaler(b.bana);
}

// The line as the user finds it again: its id, day, track and race.
QString loppsrad(const Loppsrad &r)
{
    return QStringLiteral("id %1 (%2 %3 lopp %4)").arg(r.id).arg(r.datum, r.bana).arg(r.lopp);
}

// The number of rows removed; a failing delete removes none, is named, and the pass goes on.
int forsokRadera(Tdm &dm, const Loppsrad &rad)
{
    try {
        return dm.db().execAffected(QStringLiteral("DELETE FROM lopp WHERE id = ?"), {rad.id});
    } catch (const DbError &e) {
        // A lost connection or a lock waited for in vain is no refusal of the line: it ends the run.
        if (!UnitErrors::refusedRow(e))
            throw;
        RefusedRows::note(dm, QStringLiteral("lopp"), loppsrad(rad) + QStringLiteral(" togs inte bort"), e);
        return 0;
    }
}

int rensaLoppsrader(Tdm &dm, const QString &from, const QString &tom)
{
    const Db &db = dm.db();
    QList<Loppsrad> rader;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, horseid, datum, bana, lopp, tid FROM lopp WHERE datum >= ? AND datum <= ? "
                                             "ORDER BY horseid, datum, bana, lopp, id"),
                              {from, tom});
        while (q.next()) {
            Loppsrad r;
            r.id = q.value(0).toInt();
            r.horseid = q.value(1);
            r.datum = sqldatum(q.value(2));
            r.bana = q.value(3).toString();
            r.lopp = q.value(4).toInt();
            r.tid = q.value(5).toString();
            rader.append(std::move(r));
        }
    }

    int borttagna = 0;
    // The line before, among those still stored: comparing with a line that was
    // just deleted would delete or count again on its account.
    std::optional<Loppsrad> foregaende;
    for (const Loppsrad &rad : std::as_const(rader)) {
        if (const QString tid = kmTimeStoredForm(rad.tid); tid != rad.tid) {
            try {
                db.exec(QStringLiteral("UPDATE lopp SET tid = ? WHERE id = ?"), {tid, rad.id});
            } catch (const DbError &e) {
                // The line keeps its time text.
                if (!UnitErrors::refusedRow(e))
                    throw;
                RefusedRows::note(dm, QStringLiteral("lopp"),
                                  loppsrad(rad) + QStringLiteral(" fick inte tiden %1 för %2").arg(tid, rad.tid), e);
            }
        }
        if (!foregaende || !sammaDagOchBana(*foregaende, rad)) {
            foregaende = rad;
            continue;
        }
        const Loppsrad &f = *foregaende;
        const QString bana = versaler(f.bana);
        const int lopp = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tvl WHERE datum = ? AND bana = ? AND lopp = ?"),
                                   {f.datum, bana, f.lopp})
                             .toInt();
        if (lopp == 0) {
            // The line before names a race that was never run.
            borttagna += forsokRadera(dm, f);
            foregaende = rad;
            continue;
        }
        // Only a second line of the same race is a duplicate: a line of another
        // race of the day is never deleted on account of this one.
        if (rad.lopp != f.lopp) {
            foregaende = rad;
            continue;
        }
        const int linjer = db.scalar(QStringLiteral("SELECT COUNT(*) FROM lopp WHERE horseid = ? AND datum = ? AND bana = ? AND lopp = ?"),
                                     {f.horseid, f.datum, bana, f.lopp})
                               .toInt();
        if (linjer >= 2) {
            const int n = forsokRadera(dm, rad);
            borttagna += n;
            if (n == 0)
                foregaende = rad;
        } else {
            foregaende = rad;
        }
    }
    return borttagna;
}

// ---- pass 2: horses of one name ----

struct Hast
{
    int id = 0;
    int fodd = 0;     // 0: not known
    QString sex;      // upper case; empty: not known
    int hingstid = 0; // 0: not known
};

// Moves the horse `fran` into `till` and deletes it; returns the number of its
// past-race lines that were duplicates of lines `till` has.
int slaSamman(const Db &db, int fran, int till)
{
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE prog SET horseid = ? WHERE horseid = ?"), {till, fran});
    db.exec(QStringLiteral("UPDATE notering SET horseid = ? WHERE horseid = ?"), {till, fran});

    QList<int> flytta;
    QList<int> dubletter;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT d.id, EXISTS(SELECT 1 FROM lopp k WHERE k.horseid = ? AND k.datum <=> d.datum "
                                             "AND k.bana <=> d.bana AND k.lopp = d.lopp) FROM lopp d WHERE d.horseid = ?"),
                              {till, fran});
        while (q.next())
            (q.value(1).toInt() != 0 ? dubletter : flytta).append(q.value(0).toInt());
    }
    for (int id : std::as_const(flytta))
        db.exec(QStringLiteral("UPDATE lopp SET horseid = ? WHERE id = ?"), {till, id});
    int borttagna = 0;
    for (int id : std::as_const(dubletter))
        borttagna += db.execAffected(QStringLiteral("DELETE FROM lopp WHERE id = ?"), {id});

    db.exec(QStringLiteral("DELETE FROM horse WHERE id = ?"), {fran});
    t.commit();
    return borttagna;
}

int slaSammanHastar(Tdm &dm)
{
    const Db &db = dm.db();
    QHash<QString, QList<Hast>> perNamn;
    QStringList namnordning;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, namn, fodd, sex, hingstid FROM horse ORDER BY namn, id"));
        while (q.next()) {
            const QString namn = q.value(1).toString();
            if (namn.trimmed().isEmpty())
                continue;
            Hast h;
            h.id = q.value(0).toInt();
            h.fodd = std::max(q.value(2).toInt(), 0);
            h.sex = versaler(q.value(3).toString().trimmed());
            h.hingstid = std::max(q.value(4).toInt(), 0);
            auto it = perNamn.find(namn);
            if (it == perNamn.end()) {
                namnordning.append(namn);
                it = perNamn.insert(namn, {});
            }
            it->append(h);
        }
    }

    int borttagna = 0;
    bool andrat = false;
    for (const QString &namn : std::as_const(namnordning)) {
        const QList<Hast> &hastar = perNamn[namn];
        if (hastar.size() < 2)
            continue;
        // Horses of one name that are the same horse, in name-then-id order.
        // The sire of a group is the first one known among its horses, so that
        // a horse without one cannot join two different sires together.
        struct Grupp
        {
            int fodd;
            QString sex;
            int hingstid;
            QList<int> ids;
        };
        QList<Grupp> grupper;
        for (const Hast &h : hastar) {
            if (h.fodd == 0 || h.sex.isEmpty())
                continue; // the name alone does not say it is the same horse
            Grupp *g = nullptr;
            for (Grupp &c : grupper)
                if (c.fodd == h.fodd && c.sex == h.sex && (c.hingstid == 0 || h.hingstid == 0 || c.hingstid == h.hingstid)) {
                    g = &c;
                    break;
                }
            if (!g) {
                grupper.append({h.fodd, h.sex, 0, {}});
                g = &grupper.last();
            }
            if (g->hingstid == 0)
                g->hingstid = h.hingstid;
            g->ids.append(h.id);
        }
        for (const Grupp &g : std::as_const(grupper)) {
            if (g.ids.size() < 2)
                continue;
            auto starter = [&db](int id) {
                return db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog WHERE horseid = ?"), {id}).toInt();
            };
            int kvar = g.ids.first();
            int kvarStarter = starter(kvar);
            for (qsizetype i = 1; i < g.ids.size(); ++i) {
                const int nasta = g.ids[i];
                const int nastaStarter = starter(nasta);
                // The one with fewer starts goes; on equal counts the one before.
                if (nastaStarter < kvarStarter) {
                    borttagna += slaSamman(db, nasta, kvar);
                    kvarStarter += nastaStarter;
                } else {
                    borttagna += slaSamman(db, kvar, nasta);
                    kvar = nasta;
                    kvarStarter += nastaStarter;
                }
                andrat = true;
            }
        }
    }
    if (andrat)
        dm.stangvarcache(Tdm::VarCache::Horse);
    return borttagna;
}

// ---- pass 3: repeated odds snapshots ----

void rensaOdds(Tdm &dm, const QString &from)
{
    const int forsta = dm.gettvlidfromdatum(from);
    if (forsta <= 0)
        return; // no race from that date on: nothing of the period to thin
    const Db &db = dm.db();
    QList<int> radera;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, tvlid, kr FROM odds WHERE tvlid >= ? ORDER BY tvlid, kr, tid, id"), {forsta});
        int lopp = 0;
        int kr = 0;
        bool forst = true;
        while (q.next()) {
            const int tvlid = q.value(1).toInt();
            if (forst || tvlid != lopp) {
                // Each race's first snapshot is compared with 0, as no turnover before it.
                lopp = tvlid;
                kr = 0;
                forst = false;
            }
            const int radkr = q.value(2).toInt();
            if (radkr == kr)
                radera.append(q.value(0).toInt());
            kr = radkr;
        }
    }
    constexpr qsizetype Bit = 500;
    for (qsizetype i = 0; i < radera.size(); i += Bit) {
        const QList<int> del = radera.mid(i, Bit);
        db.exec(QStringLiteral("DELETE FROM odds WHERE id IN (%1)").arg(Db::placeholders(del.size())), Db::values(del));
    }
}

// ---- pass 4: trainers of one name ----

void slaSammanTranare(Tdm &dm)
{
    const Db &db = dm.db();
    struct Tranare
    {
        int id;
        QString namn;
        int segrar;
        int starter;
    };
    QList<Tranare> alla;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, namn, segrar, starter FROM tranare ORDER BY namn, id"));
        while (q.next())
            alla.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
    }
    // The server orders names by its collation; the names compared here are exact.
    QHash<QString, qsizetype> forstaAvNamn;
    QHash<int, std::pair<int, int>> summor; // kept trainer -> starts, wins
    bool andrat = false;
    for (qsizetype i = 0; i < alla.size(); ++i) {
        const Tranare &t = alla[i];
        if (t.namn.trimmed().isEmpty())
            continue;
        auto it = forstaAvNamn.find(t.namn);
        if (it == forstaAvNamn.end()) {
            forstaAvNamn.insert(t.namn, i);
            summor.insert(t.id, {t.starter, t.segrar});
            continue;
        }
        const int kvar = alla[*it].id;
        Transaction tr(db);
        // Horses and starts follow the trainer, so no row is left pointing at a deleted one.
        db.exec(QStringLiteral("UPDATE horse SET tranarid = ? WHERE tranarid = ?"), {kvar, t.id});
        db.exec(QStringLiteral("UPDATE prog SET tranarnr = ? WHERE tranarnr = ?"), {kvar, t.id});
        if (t.starter > 0) {
            auto &[starter, segrar] = summor[kvar];
            starter += t.starter;
            segrar += t.segrar;
            db.exec(QStringLiteral("UPDATE tranare SET starter = ?, segrar = ?, proc = ? WHERE id = ?"),
                    {starter, segrar, starter > 0 ? segrar * 100 / starter : 0, kvar});
        }
        db.exec(QStringLiteral("DELETE FROM tranare WHERE id = ?"), {t.id});
        tr.commit();
        andrat = true;
    }
    if (andrat)
        dm.stangvarcache(Tdm::VarCache::Tranare);
}

} // namespace

int loppdubleter(Tdm &dm, const QString &from, const QString &tom)
{
    int borttagna = rensaLoppsrader(dm, from, tom);
    borttagna += slaSammanHastar(dm);
    rensaOdds(dm, from);
    slaSammanTranare(dm);
    return borttagna;
}

void updv75segrar(Tdm &dm, const QString &horseid)
{
    bool heltal = false;
    const int id = horseid.trimmed().toInt(&heltal);
    if (!heltal)
        return;
    const QDate idag = Clock::instance().today();
    const Db &db = dm.db();
    QSqlQuery q = db.exec(QStringLiteral("SELECT p.plac, t.v75 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                         "WHERE p.horseid = ? AND t.datum >= ? AND t.datum < ?"),
                          {id, sqldatum(QDate(idag.year(), 1, 1)), sqldatum(idag)});
    int starter = 0;
    int segrar = 0;
    while (q.next()) {
        // Leg 1 is left out.
        if (q.value(1).toInt() <= 1)
            continue;
        ++starter;
        if (q.value(0).toString().trimmed() == u"1")
            ++segrar;
    }
    const int proc = starter > 0 ? segrar * 100 / starter : 0;
    db.exec(QStringLiteral("UPDATE horse SET v75starter = ?, v75segrar = ?, v75proc = ? WHERE id = ?"), {starter, segrar, proc, id});
}
