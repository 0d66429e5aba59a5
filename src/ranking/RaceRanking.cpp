#include "RaceRanking.h"

#include "ClientDataSet.h"
#include "EquationLookups.h"
#include "EquationScorer.h"
#include "PerRaceSums.h"
#include "RaceRanks.h"
#include "TRanks.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "WinChance.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>

#include <array>

// getoddsanalys is defined with the start update (StartUpdate.cpp), which
// stores it as v26; the odds imports reach it through this header too.

namespace {

// The four keys of an equation as a race gives them under the model mask:
// a key the mask does not ask for is "Z" (any).
struct Nycklar
{
    QString startsatt, distans, division, bana;
};

QChar bokstav(const QString &modell, int i)
{
    return i < modell.size() ? modell.at(i) : QChar(u'Z');
}

// `kort`: at most two characters of each key, as the ranking and getmlrid
// take them; getekvationsinfo takes them whole.
Nycklar nycklar(const QString &modell, const QString &startsatt, const QString &distans, const QString &division,
                const QString &bana, bool kort)
{
    auto k = [kort](const QString &s) { return kort ? s.left(2) : s; };
    Nycklar n{QStringLiteral("Z"), QStringLiteral("Z"), QStringLiteral("Z"), QStringLiteral("Z")};
    if (bokstav(modell, 0) == u'X')
        n.startsatt = k(startsatt);
    if (bokstav(modell, 1) == u'X')
        n.distans = k(distans);
    if (bokstav(modell, 2) == u'X')
        n.division = k(division);
    if (bokstav(modell, 3) != u'Z')
        n.bana = k(bana);
    return n;
}

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The first equation head of the active group and dependent variable with these
// keys (and, when `bortdivision` is not empty, exactly that one); 0 when none.
// Several heads with the same keys: the lowest id, so that a race always gets the same one.
int ekvation(Tdm &dm, const Nycklar &n, const QString &bortdivision, const QString &kolumner, QVariantList *rad = nullptr)
{
    QString sql = QStringLiteral("SELECT %1 FROM mlr WHERE ekvgrp = ? AND typ = ? AND startsatt = ? AND distans = ? "
                                 "AND division = ? AND bana = ?")
                      .arg(kolumner);
    QVariantList v{dm.ekvgrp, dm.beroende, n.startsatt, n.distans, n.division, n.bana};
    if (!bortdivision.isEmpty()) {
        sql += QStringLiteral(" AND bortdivision = ?");
        v << bortdivision;
    }
    sql += QStringLiteral(" ORDER BY id LIMIT 1");
    QSqlQuery &q = dm.db().execKept(sql, v);
    if (!q.next())
        return 0;
    const int id = q.value(0).toInt();
    if (rad)
        for (int i = 0; i < q.record().count(); ++i)
            *rad << q.value(i);
    q.finish();
    return id;
}

// The terms of an equation in their stored order.
QList<EquationTerm> termer(Tdm &dm, int mlrid)
{
    QList<EquationTerm> t;
    QSqlQuery &q = dm.db().execKept(QStringLiteral("SELECT varid, proc, medel, bvarde FROM mlrrad WHERE mlrid = ? ORDER BY id"),
                                    {mlrid});
    while (q.next())
        t << EquationTerm{q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()};
    return t;
}

// The sum caches hold the race's day: opened when closed, and reopened whole
// when the day lies before the date they start at.
void forberedSummor(Tdm &dm, const QString &datum)
{
    if (!dm.dstvlsum->isOpen() || !dm.dsTvlKva->isOpen()) {
        dm.dstvlsum->close();
        dm.dsTvlKva->close();
        dm.summadatum.clear();
        dm.laddasummor();
    }
    dm.vidgasummor(datum.isEmpty() ? QStringLiteral("0000-00-00") : datum, QStringLiteral("2000-01-01"));
}

// A start's variable: an empty one counts as 0.
qint64 heltal(const QVariant &v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

bool tomt(const QVariant &v)
{
    return v.isNull() || v.toString().isEmpty();
}

} // namespace

int ranka2(Tdm &dm, int tvlid, ClientDataSet &dstvldag, ClientDataSet &dstvl, ClientDataSet &dsprog)
{
    const int v91falt = dsprog.fieldIndex(QStringLiteral("v91"));
    const int idfalt = dsprog.fieldIndex(QStringLiteral("id"));
    const int sparfalt = dsprog.fieldIndex(QStringLiteral("spar"));

    // 1. Earnings rank first. A start without one is enough: the earnings
    // rank is a place among all of the race's starts.
    QHash<int, QVariant> intaktrank;
    bool saknarIntaktrank = false;
    for (int rad = 0; rad < dsprog.recordCount() && v91falt >= 0; ++rad) {
        const QVariant v = dsprog.value(rad, v91falt);
        if (tomt(v) || v.toLongLong() == 0)
            saknarIntaktrank = true;
    }
    if (saknarIntaktrank) {
        skapaintaktrank(dm, QString::number(tvlid));
        // The loaded starts still hold the missing ranks; the equation reads the new ones.
        QSqlQuery &q = dm.db().execKept(QStringLiteral("SELECT id, v91 FROM prog WHERE tvlid = ?"), {tvlid});
        while (q.next())
            intaktrank.insert(q.value(0).toInt(), q.value(1));
    }

    // 2. The sums cache.
    QString datum = sqldatum(dstvldag.isEmpty() ? QVariant() : dstvldag.fieldByName(QStringLiteral("datum")));
    if (datum.isEmpty() && !dstvl.isEmpty())
        datum = sqldatum(dstvl.fieldByName(QStringLiteral("datum")));
    forberedSummor(dm, datum);

    // 3. Bound views stay still while the race is ranked.
    dsprog.disableControls();
    const auto visa = qScopeGuard([&dsprog] { dsprog.enableControls(); });

    // 4. The equation.
    const QString modell = parmmodell(dm);
    const Nycklar n = nycklar(modell, text(dstvl.fieldByName(QStringLiteral("startsatt"))),
                              text(dstvl.fieldByName(QStringLiteral("distans"))),
                              text(dstvl.fieldByName(QStringLiteral("division"))),
                              text(dstvl.fieldByName(QStringLiteral("bana"))), true);
    const QString id = QStringLiteral("id");
    int resultat = RankadEgenEkvation;
    int mlrid = ekvation(dm, n, dm.bortdivision, id);
    if (mlrid == 0 && !dm.bortdivision.isEmpty())
        mlrid = ekvation(dm, n, QString(), id);
    if (mlrid == 0) {
        const QString z = QStringLiteral("Z");
        mlrid = ekvation(dm, Nycklar{z, z, z, z}, QString(), id);
        if (mlrid == 0)
            return IngenEkvation;
        resultat = RankadTotalekvation;
    }

    // 5. The race's sums; a race without them gets them now.
    RaceSumReader summor(dm);
    RaceSums sums = summor.las(tvlid);
    if (!sums.harSumma) {
        summorkvadrater3(dm, tvlid);
        sums = summor.las(tvlid);
    }

    // 6. and 7. Every start scored in the loaded order.
    const EquationScorer scorer(termer(dm, mlrid));
    std::array<int, 100> falt{};
    for (int v : scorer.variabler())
        falt[std::size_t(v)] = dsprog.fieldIndex(QStringLiteral("v%1").arg(v));
    const int v25falt = dsprog.fieldIndex(QStringLiteral("v25"));
    const bool tid = dm.beroende != 1;
    TRanks ranks(dm.beroende);
    ranks.setStopOnError(true);
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        const int progid = dsprog.value(rad, idfalt).toInt();
        StartVariables sv;
        for (int v : scorer.variabler()) {
            QVariant x = falt[std::size_t(v)] >= 0 ? dsprog.value(rad, falt[std::size_t(v)]) : QVariant();
            if (v == 91 && saknarIntaktrank)
                x = intaktrank.value(progid);
            // Own odds missing: the pool odds stand in.
            if (v == 65 && tomt(x) && v25falt >= 0)
                x = dsprog.value(rad, v25falt);
            sv.v[std::size_t(v)] = heltal(x);
        }
        auto r = std::make_unique<TRank>();
        r->id = progid;
        r->nr = qint16(sparfalt >= 0 ? dsprog.value(rad, sparfalt).toInt() : 0);
        (tid ? r->tidsrank : r->pvalue) = scorer.varde(sv, sums);
        ranks.Add(std::move(r));
    }

    // 8. Shifted so that the best start has 1.
    double minsta = 1000;
    for (int i = 0; i < ranks.Count(); ++i) {
        const TRank *r = ranks.GetObject(i);
        const double v = tid ? r->tidsrank : r->pvalue;
        if (v < minsta)
            minsta = v;
    }
    dm.rankmin = 101 - minsta;
    for (int i = 0; i < ranks.Count(); ++i) {
        TRank *r = ranks.GetObject(i);
        (tid ? r->tidsrank : r->pvalue) += 1 - minsta;
    }

    // 9. Numbered and stored.
    if (tid)
        ranks.setrankingandsavetid(dm.db(), 1);
    else
        ranks.setrankingandsave(dm.db(), 1);

    // 10. The win-chance steps under the placing model. A failure leaves them
    // as the last ranking left them, the new ranking stays.
    if (!tid) {
        const QString loppid = QString::number(tvlid);
        const QString typ = dstvldag.isEmpty() ? QString() : text(dstvldag.fieldByName(QStringLiteral("typ")));
        try {
            Transaction steg(dm.db());
            updvinstchans(dm, tvlid);
            updvinstchansII(dm, tvlid);
            skapaSHRank(dm, loppid);
            skapawinp2(dm, loppid);
            updv90(dm, typ, loppid);
            steg.commit();
        } catch (const DbError &) {
        }
    }
    return resultat;
}

QString getmlrid(Tdm &dm, const QString &starts, const QString &dist, const QString &divi, const QString &bana)
{
    const int id = ekvation(dm, nycklar(parmmodell(dm), starts, dist, divi, bana, true), dm.bortdivision,
                            QStringLiteral("id"));
    return id == 0 ? QString() : QString::number(id);
}

void getekvationsinfo(Tdm &dm, const ClientDataSet &p_tvl, const QString &modell, QString &ekv, QString &ant,
                      QString &datum, QString &vinnare, QString &plats, QString &mlrid)
{
    ekv.clear();
    ant = QStringLiteral("0");
    const QString mask = modell.isEmpty() ? parmmodell(dm) : modell;
    if (mask.size() < 4)
        return;
    const Nycklar n = nycklar(mask, text(p_tvl.fieldByName(QStringLiteral("startsatt"))),
                              text(p_tvl.fieldByName(QStringLiteral("distans"))),
                              text(p_tvl.fieldByName(QStringLiteral("division"))),
                              text(p_tvl.fieldByName(QStringLiteral("bana"))), false);
    ekv = n.startsatt + n.distans + n.division + n.bana;
    QVariantList rad;
    if (ekvation(dm, n, dm.bortdivision, QStringLiteral("id, antal, berakfromdatum, datum, antlopp, bortfall, antplats"),
                 &rad)
        == 0) {
        ant.clear();
        datum.clear();
        mlrid.clear();
        return;
    }
    mlrid = rad.at(0).toString();
    ant = rad.at(1).isNull() ? QString() : rad.at(1).toString();
    // yymmdd of the fit's start, and of the day it was computed when known: 940101-190811.
    datum = sqldatum(rad.at(2));
    if (datum.size() == 10) {
        datum = datum.mid(2, 2) + datum.mid(5, 2) + datum.mid(8, 2);
        const QString beraknad = sqldatum(rad.at(3));
        if (beraknad.size() == 10)
            datum += QLatin1Char('-') + beraknad.mid(2, 2) + beraknad.mid(5, 2) + beraknad.mid(8, 2);
    }
    const int antlopp = rad.at(4).toInt();
    if (antlopp > 0) {
        QLocale sv(QLocale::Swedish, QLocale::Sweden);
        sv.setNumberOptions(QLocale::OmitGroupSeparator);
        vinnare = sv.toString(rad.at(5).toInt() * 100.0 / antlopp, 'f', 2);
        plats = sv.toString(rad.at(6).toInt() * 100.0 / antlopp, 'f', 2);
    }
}

int getEkvnr(Tdm &dm, const QString &modell)
{
    if (modell.size() < 4)
        return 0;
    const Nycklar n{modell.mid(0, 1), modell.mid(1, 1), modell.mid(2, 1), modell.mid(3)};
    int id = ekvation(dm, n, dm.bortdivision, QStringLiteral("id"));
    if (id == 0 && !dm.bortdivision.isEmpty())
        id = ekvation(dm, n, QString(), QStringLiteral("id"));
    return id == 0 ? -1 : id;
}

void skapaplvodds(Tdm &dm, const QString &tvlid, const QString &mlrid)
{
    if (mlrid.isEmpty())
        return;
    const int lopp = tvlid.trimmed().toInt();
    const int antal = dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM prog WHERE tvlid = ?"), {lopp}).toInt();
    if (antal == 0)
        return;
    // The first rows of the win estimate, as many as the race has starts; each
    // rank with odds gives them to the starts of that rank.
    dm.db().exec(QStringLiteral("UPDATE prog p JOIN (SELECT `rank`, odds FROM winest WHERE mlrid = ? ORDER BY `rank` LIMIT ?) w "
                                "ON p.`rank` = w.`rank` SET p.v65 = w.odds WHERE p.tvlid = ? AND w.`rank` > 0 AND w.odds > 0"),
                 {mlrid.trimmed().toInt(), antal, lopp});
}

void mostimportant(Tdm &dm, const QString &datum, QString &bana, QString &typ)
{
    QString vald;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT bana, typ FROM tvldag WHERE datum = ? ORDER BY id"), {datum});
    while (q.next()) {
        const QString t = q.value(1).toString();
        const bool ta = t == QLatin1String("V75")
                        || (t == QLatin1String("V86") && vald != QLatin1String("V75"))
                        || (t == QLatin1String("V64") && vald != QLatin1String("V75") && vald != QLatin1String("V86"))
                        || (t == QLatin1String("V65") && vald != QLatin1String("V75") && vald != QLatin1String("V86")
                            && vald != QLatin1String("V64"))
                        || ((t == QLatin1String("V5") || t == QLatin1String("V4")) && vald.isEmpty());
        if (ta) {
            vald = t;
            bana = q.value(0).toString();
        }
    }
    typ = vald;
}

int rankaLopp(Tdm &dm, int tvlid, int beroende)
{
    const int forra = dm.beroende;
    const auto aterstall = qScopeGuard([&dm, forra] { dm.beroende = forra; });
    if (beroende == 1 || beroende == 2)
        dm.beroende = beroende;

    const Db &db = dm.db();
    Transaction tx(db);
    try {
        ClientDataSet dstvl(db);
        dstvl.setProviderName(QStringLiteral("ProviderTvl"));
        dstvl.setCommandText(QStringLiteral("SELECT * FROM tvl WHERE id = ?"));
        dstvl.setParams({tvlid});
        dstvl.open();
        ClientDataSet dstvldag(db);
        dstvldag.setProviderName(QStringLiteral("ProviderTvldag"));
        dstvldag.setCommandText(QStringLiteral("SELECT * FROM tvldag WHERE datum = ? AND bana = ? ORDER BY id LIMIT 1"));
        dstvldag.setParams({sqldatum(dstvl.fieldByName(QStringLiteral("datum"))), dstvl.fieldByName(QStringLiteral("bana"))});
        dstvldag.open();
        ClientDataSet dsprog(db);
        dsprog.setProviderName(QStringLiteral("ProviderProg"));
        dsprog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY spar, id"));
        dsprog.setParams({tvlid});
        dsprog.open();

        const int resultat = ranka2(dm, tvlid, dstvldag, dstvl, dsprog);
        QString ekv, ant, datum, vinnare, plats, mlrid;
        getekvationsinfo(dm, dstvl, QString(), ekv, ant, datum, vinnare, plats, mlrid);
        skapaplvodds(dm, QString::number(tvlid), mlrid);
        tx.commit();
        return resultat;
    } catch (...) {
        // The cached sums may hold the race's sums written in the unit that is
        // now rolled back: they are read again at the next use.
        dm.dstvlsum->close();
        dm.dsTvlKva->close();
        dm.summadatum.clear();
        throw;
    }
}
