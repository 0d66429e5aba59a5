#include "RaceRanking.h"

#include "BatchUpdate.h"
#include "ClientDataSet.h"
#include "EquationLookups.h"
#include "EquationScorer.h"
#include "PerRaceSums.h"
#include "RaceWrites.h"
#include "RefusedRows.h"
#include "RaceRanks.h"
#include "TRanks.h"
#include "Tdm.h"
#include "UnitErrors.h"
#include "UnitLib.h"
#include "WinChance.h"

#include <QLocale>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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

// The race as the ranking reads it.
struct Lopp
{
    int tvlid = 0;
    QString datum, typ;
    QString startsatt, distans, division, bana;
};

Lopp lopp(int tvlid, const ClientDataSet &dstvldag, const ClientDataSet &dstvl)
{
    Lopp l;
    l.tvlid = tvlid;
    l.datum = sqldatum(dstvldag.isEmpty() ? QVariant() : dstvldag.fieldByName(QStringLiteral("datum")));
    if (l.datum.isEmpty() && !dstvl.isEmpty())
        l.datum = sqldatum(dstvl.fieldByName(QStringLiteral("datum")));
    l.typ = dstvldag.isEmpty() ? QString() : text(dstvldag.fieldByName(QStringLiteral("typ")));
    l.startsatt = text(dstvl.fieldByName(QStringLiteral("startsatt")));
    l.distans = text(dstvl.fieldByName(QStringLiteral("distans")));
    l.division = text(dstvl.fieldByName(QStringLiteral("division")));
    l.bana = text(dstvl.fieldByName(QStringLiteral("bana")));
    return l;
}

} // namespace

// What a run reads once. Keys hold the group, the dependent variable and the
// excluded classes, which a run may change between its races.
struct Rankningskorning::Cache
{
    bool harModell = false;
    QString modell;
    QHash<QString, std::pair<int, int>> val;          // equation and result by race keys
    QHash<int, QList<EquationTerm>> termer;           // by equation
    QHash<QString, int> egenEkvation;                 // getekvationsinfo's equation by whole keys (0: none)
    QHash<int, QList<std::pair<int, int>>> winest;    // rank and odds by equation, in rank order
    QHash<QString, std::pair<QString, QString>> dag;  // datum and typ of the race day by date and track
    std::optional<RaceSumReader> summor;              // finds the sums' columns once

    // The equation heads of a group, read once: each key as the columns'
    // collation weighs it, so that a race finds in memory the head the
    // server's comparison would find.
    struct Huvud
    {
        int id = 0;
        QVariant typ;
        std::array<std::optional<QByteArray>, 5> vikt; // startsatt, distans, division, bana, bortdivision
    };
    std::optional<QString> sortering;                 // the key columns' collation, with the first head read; empty: look up on the server
    QHash<int, QList<Huvud>> huvuden;                 // by group, in id order
    QHash<QString, QByteArray> vikter;                // weight of a race's key text
};

namespace {

QString modellen(Tdm &dm, Rankningskorning::Cache *c)
{
    if (!c)
        return parmmodell(dm);
    if (!c->harModell) {
        c->modell = parmmodell(dm);
        c->harModell = true;
    }
    return c->modell;
}

// The equation heads of the group, and with the first read the collation the
// key columns compare with, when they share one (as the columns report it:
// no catalogue to ask).
const QList<Rankningskorning::Cache::Huvud> &huvuden(Tdm &dm, Rankningskorning::Cache &c)
{
    auto it = c.huvuden.constFind(dm.ekvgrp);
    if (it != c.huvuden.cend())
        return *it;
    QList<Rankningskorning::Cache::Huvud> h;
    // Trailing spaces do not count in the comparison, and the weights count them.
    QSqlQuery &q = dm.db().execKept(QStringLiteral("SELECT id, typ, WEIGHT_STRING(RTRIM(startsatt)), WEIGHT_STRING(RTRIM(distans)), "
                                                   "WEIGHT_STRING(RTRIM(division)), WEIGHT_STRING(RTRIM(bana)), "
                                                   "WEIGHT_STRING(RTRIM(bortdivision)), COLLATION(startsatt), COLLATION(distans), "
                                                   "COLLATION(division), COLLATION(bana), COLLATION(bortdivision) "
                                                   "FROM mlr WHERE ekvgrp = ? ORDER BY id"),
                                    {dm.ekvgrp});
    while (q.next()) {
        Rankningskorning::Cache::Huvud r;
        r.id = q.value(0).toInt();
        r.typ = q.value(1);
        for (int i = 0; i < 5; ++i)
            if (!q.value(2 + i).isNull())
                r.vikt[std::size_t(i)] = q.value(2 + i).toByteArray();
        if (!c.sortering) {
            QSet<QString> namn;
            for (int i = 7; i < 12; ++i)
                namn.insert(q.value(i).toString());
            static const QRegularExpression ord(QStringLiteral("^[A-Za-z0-9_]+$"));
            c.sortering = namn.size() == 1 && ord.match(*namn.cbegin()).hasMatch() ? *namn.cbegin() : QString();
        }
        h << r;
    }
    return *c.huvuden.insert(dm.ekvgrp, h);
}

// A prepared statement needs the length of what it returns: the texts weighed
// are cast to this length, and a longer key is looked up on the server.
constexpr int LangstaNyckel = 20;

// Weighs the texts not yet weighed, in one request.
void vag(Tdm &dm, Rankningskorning::Cache &c, const QString &sort, const QStringList &texter)
{
    QStringList nya;
    // The one-letter keys of most races, weighed with the first.
    if (c.vikter.isEmpty())
        for (const char *t : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789"})
            for (const char *b = t; *b; ++b)
                nya << QString(QLatin1Char(*b));
    for (const QString &t : texter)
        if (!c.vikter.contains(t) && !nya.contains(t))
            nya << t;
    if (nya.isEmpty())
        return;
    QStringList kolumner;
    for (qsizetype i = 0; i < nya.size(); ++i)
        kolumner << QStringLiteral("WEIGHT_STRING(RTRIM(CAST(? AS CHAR(%1) CHARACTER SET utf8mb4)) COLLATE %2)").arg(LangstaNyckel).arg(sort);
    QVariantList v;
    for (const QString &t : std::as_const(nya))
        v << t;
    QSqlQuery &q = dm.db().execKept(QStringLiteral("SELECT ") + kolumner.join(QStringLiteral(", ")), v);
    if (!q.next())
        throw DbError(q.lastError());
    for (qsizetype i = 0; i < nya.size(); ++i)
        c.vikter.insert(nya.at(i), q.value(int(i)).toByteArray());
    q.finish();
}

// As ekvation(dm, n, bortdivision, "id"), found among the heads read once.
// An empty key text goes to the server as ever: how it is bound decides there.
int ekvationsid(Tdm &dm, const Nycklar &n, const QString &bortdivision, Rankningskorning::Cache &c)
{
    const QStringList texter{n.startsatt, n.distans, n.division, n.bana, bortdivision};
    bool tom = false;
    for (int i = 0; i < 5; ++i)
        tom = tom || (i < 4 && texter.at(i).isEmpty()) || texter.at(i).size() > LangstaNyckel;
    if (tom)
        return ekvation(dm, n, bortdivision, QStringLiteral("id"));
    // A group without heads has no equation to find.
    if (huvuden(dm, c).isEmpty())
        return 0;
    const QString sort = c.sortering.value_or(QString());
    if (sort.isEmpty())
        return ekvation(dm, n, bortdivision, QStringLiteral("id"));
    vag(dm, c, sort, bortdivision.isEmpty() ? texter.mid(0, 4) : texter);
    std::array<QByteArray, 5> vikt;
    for (int i = 0; i < (bortdivision.isEmpty() ? 4 : 5); ++i)
        vikt[std::size_t(i)] = c.vikter.value(texter.at(i));
    for (const Rankningskorning::Cache::Huvud &h : huvuden(dm, c)) {
        if (h.typ.isNull() || h.typ.toInt() != dm.beroende)
            continue;
        bool lika = true;
        for (int i = 0; i < (bortdivision.isEmpty() ? 4 : 5) && lika; ++i)
            lika = h.vikt[std::size_t(i)] && *h.vikt[std::size_t(i)] == vikt[std::size_t(i)];
        if (lika)
            return h.id;
    }
    return 0;
}

QString nyckel(Tdm &dm, const Nycklar &n)
{
    return QStringList{QString::number(dm.ekvgrp), QString::number(dm.beroende), dm.bortdivision, n.startsatt, n.distans,
                       n.division, n.bana}
        .join(QChar(0x1f));
}

// Step 4: the equation and the result, or IngenEkvation.
std::pair<int, int> valjEkvation(Tdm &dm, const Nycklar &n, Rankningskorning::Cache *c)
{
    const QString k = c ? nyckel(dm, n) : QString();
    if (c) {
        const auto it = c->val.constFind(k);
        if (it != c->val.cend())
            return *it;
    }
    const QString id = QStringLiteral("id");
    auto finn = [&](const Nycklar &k, const QString &bort) { return c ? ekvationsid(dm, k, bort, *c) : ekvation(dm, k, bort, id); };
    std::pair<int, int> v{finn(n, dm.bortdivision), RankadEgenEkvation};
    if (v.first == 0 && !dm.bortdivision.isEmpty())
        v.first = finn(n, QString());
    if (v.first == 0) {
        const QString z = QStringLiteral("Z");
        v.first = finn(Nycklar{z, z, z, z}, QString());
        v.second = v.first == 0 ? IngenEkvation : RankadTotalekvation;
    }
    if (c)
        c->val.insert(k, v);
    return v;
}

QList<EquationTerm> ekvationstermer(Tdm &dm, int mlrid, Rankningskorning::Cache *c)
{
    if (!c)
        return termer(dm, mlrid);
    auto it = c->termer.constFind(mlrid);
    if (it == c->termer.cend())
        it = c->termer.insert(mlrid, termer(dm, mlrid));
    return *it;
}

} // namespace

QString placeringSaknas(const Tdm &dm)
{
    if (dm.beroende != 1)
        return {};
    QStringList saknas;
    if (dm.oplacerad <= 0)
        saknas << QStringLiteral("Placering oplacerad häst");
    if (dm.placvinnare <= 0)
        saknas << QStringLiteral("Placeringsvärde vinnare");
    if (saknas.isEmpty())
        return {};
    return saknas.join(QStringLiteral(" och ")) + QStringLiteral(" måste anges under Inställningar → Variabelinställning "
                                                                 "innan ekvationer med Beroende = Placering kan beräknas "
                                                                 "och lopp rankas.");
}

namespace {

// Steps 1 to 8: the starts scored with the race's equation and shifted so that
// the best has 1, into `ranks`. IngenEkvation when no equation is found.
int poangsatt(Tdm &dm, const Lopp &l, const ClientDataSet &dsprog, Rankningskorning::Cache *c, TRanks &ranks,
              bool *skrevForbi = nullptr)
{
    // Placings the settings cannot tell apart rank nothing.
    if (!placeringSaknas(dm).isEmpty())
        return IngenEkvation;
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
        skapaintaktrank(dm, QString::number(l.tvlid));
        if (skrevForbi)
            *skrevForbi = true;
        // The loaded starts still hold the missing ranks; the equation reads the new ones.
        QSqlQuery &q = dm.db().execKept(QStringLiteral("SELECT id, v91 FROM prog WHERE tvlid = ?"), {l.tvlid});
        while (q.next())
            intaktrank.insert(q.value(0).toInt(), q.value(1));
    }

    // 2. The sums cache.
    forberedSummor(dm, l.datum);

    // 4. The equation.
    const Nycklar n = nycklar(modellen(dm, c), l.startsatt, l.distans, l.division, l.bana, true);
    const auto [mlrid, resultat] = valjEkvation(dm, n, c);
    if (resultat == IngenEkvation)
        return IngenEkvation;

    // 5. The race's sums; a race without them gets them now.
    std::optional<RaceSumReader> egna;
    RaceSumReader &summor = c ? (c->summor ? *c->summor : c->summor.emplace(dm)) : egna.emplace(dm);
    RaceSums sums = summor.las(l.tvlid);
    if (!sums.harSumma) {
        summorkvadrater3(dm, l.tvlid);
        sums = summor.las(l.tvlid);
    }

    // 6. and 7. Every start scored in the loaded order.
    const EquationScorer scorer(ekvationstermer(dm, mlrid, c));
    std::array<int, 100> falt{};
    for (int v : scorer.variabler())
        falt[std::size_t(v)] = dsprog.fieldIndex(QStringLiteral("v%1").arg(v));
    const int v25falt = dsprog.fieldIndex(QStringLiteral("v25"));
    const bool tid = dm.beroende != 1;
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
    return resultat;
}

// Step 10 as each step stores it: a failure leaves the win-chance figures as
// the last ranking left them, the new ranking stays.
void vinstchanssteg(Tdm &dm, const Lopp &l)
{
    const QString loppid = QString::number(l.tvlid);
    try {
        Transaction steg(dm.db());
        updvinstchans(dm, l.tvlid);
        updvinstchansII(dm, l.tvlid);
        skapaSHRank(dm, loppid);
        skapawinp2(dm, loppid);
        updv90(dm, l.typ, loppid);
        steg.commit();
    } catch (const DbError &e) {
        if (UnitErrors::endsUnit(e))
            throw;
        // The race keeps its ranking; its win-chance figures stay as they were, and are named.
        RefusedRows::note(dm, QStringLiteral("prog"), QStringLiteral("vinstchanserna i lopp-id %1").arg(l.tvlid), e);
    }
}

} // namespace

int ranka2(Tdm &dm, int tvlid, ClientDataSet &dstvldag, ClientDataSet &dstvl, ClientDataSet &dsprog)
{
    const Lopp l = lopp(tvlid, dstvldag, dstvl);
    // Bound views stay still while the race is ranked.
    dsprog.disableControls();
    const auto visa = qScopeGuard([&dsprog] { dsprog.enableControls(); });
    TRanks ranks(dm.beroende);
    ranks.setStopOnError(true);
    const int resultat = poangsatt(dm, l, dsprog, nullptr, ranks);
    if (resultat == IngenEkvation)
        return resultat;
    // 9. Numbered and stored.
    if (dm.beroende != 1) {
        ranks.setrankingandsavetid(dm.db(), 1);
        return resultat;
    }
    ranks.setrankingandsave(dm.db(), 1);
    vinstchanssteg(dm, l);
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
    if (mlrid.isEmpty() || !placeringSaknas(dm).isEmpty())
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

namespace {

// dm.beroende for one race when 1 or 2 is asked for.
class Beroende
{
public:
    Beroende(Tdm &dm, int beroende) : m_dm(dm), m_forra(dm.beroende)
    {
        if (beroende == 1 || beroende == 2)
            dm.beroende = beroende;
    }
    ~Beroende() { m_dm.beroende = m_forra; }
    Beroende(const Beroende &) = delete;
    Beroende &operator=(const Beroende &) = delete;

private:
    Tdm &m_dm;
    int m_forra;
};

// v92 as updvinstchansII gives it, from the loaded starts: the shares of the
// inverse ranking values in id order (the order the table gives them), each
// post taking the value of its last start.
void vinstchansII(Tdm &dm, const ClientDataSet &dsprog)
{
    const RaceWrites *kept = dm.raceWrites;
    const int idfalt = dsprog.fieldIndex(QStringLiteral("id"));
    const int pfalt = dsprog.fieldIndex(QStringLiteral("pvalue"));
    const int sparfalt = dsprog.fieldIndex(QStringLiteral("spar"));
    QList<int> rader(dsprog.recordCount());
    for (int r = 0; r < rader.size(); ++r)
        rader[r] = r;
    std::sort(rader.begin(), rader.end(),
              [&](int a, int b) { return dsprog.value(a, idfalt).toInt() < dsprog.value(b, idfalt).toInt(); });
    double summa = 0;
    for (int r : std::as_const(rader)) {
        const double p = dsprog.value(r, pfalt).toDouble();
        if (p > 0)
            summa += 1.0 / p;
    }
    if (!(summa > 0))
        return;
    QHash<int, int> perSpar;
    for (int r : std::as_const(rader)) {
        const double p = dsprog.value(r, pfalt).toDouble();
        perSpar.insert(dsprog.value(r, sparfalt).toInt(), p > 0 ? int(std::nearbyint((1.0 / p) * 100.0 / summa)) : 0);
    }
    BatchUpdate nya({QStringLiteral("v92")});
    for (int r = 0; r < dsprog.recordCount(); ++r) {
        const int id = dsprog.value(r, idfalt).toInt();
        const int v92 = perSpar.value(dsprog.value(r, sparfalt).toInt());
        const QVariant nu = keptOrLoaded(kept, dsprog, r, id, QStringLiteral("v92"));
        if (nu.isNull() || nu.toLongLong() != v92)
            nya.add(id, {v92});
    }
    nya.write(dm);
}

} // namespace

int rankaLoppStegvis(Tdm &dm, int tvlid, int beroende)
{
    const Beroende b(dm, beroende);
    const Db &db = dm.db();
    // Its rollback, should a step fail, has the data module read its sums again.
    Transaction tx(db);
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
}

int rankaLopp(Tdm &dm, int tvlid, int beroende)
{
    Rankningskorning k(dm);
    return k.rankaLopp(tvlid, beroende);
}

Rankningskorning::Rankningskorning(Tdm &dm)
    : m_dm(dm)
    , m_cache(std::make_unique<Cache>())
{
}

Rankningskorning::~Rankningskorning() = default;

int Rankningskorning::rankaLopp(int tvlid, int beroende)
{
    // The race and its starts with every column: the win-chance steps work
    // on the loaded rows instead of reading them again.
    const Db &db = m_dm.db();
    ClientDataSet dstvl(db);
    dstvl.setProviderName(QStringLiteral("ProviderTvl"));
    dstvl.setCommandText(QStringLiteral("SELECT * FROM tvl WHERE id = ?"));
    dstvl.setParams({tvlid});
    dstvl.open();
    ClientDataSet dsprog(db);
    dsprog.setProviderName(QStringLiteral("ProviderProg"));
    dsprog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY spar, id"));
    dsprog.setParams({tvlid});
    dsprog.open();
    dsprog.setApplyOnPost(false);
    return rankaLopp(tvlid, dstvl, dsprog, beroende);
}

int Rankningskorning::rankaLopp(int tvlid, ClientDataSet &dstvl, ClientDataSet &dsprog, int beroende)
{
    Tdm &dm = m_dm;
    Cache *c = m_cache.get();
    m_laddadeSomLagrade = false;
    m_commitVantar = false;
    const QHash<int, std::pair<QStringList, QVariantList>> med = std::exchange(m_medskrivningar, {});
    const auto medIn = [&med](RaceWrites &w) {
        for (auto it = med.cbegin(); it != med.cend(); ++it)
            w.add(it.key(), it->first, it->second);
    };
    const Beroende b(dm, beroende);
    const Db &db = dm.db();
    // Within the caller's unit of work for the race a savepoint of its own
    // would only repeat what the caller's rollback does.
    std::optional<Transaction> tx;
    if (!m_inomAnroparensEnhet || !db.inTransaction())
        tx.emplace(db);
    // The race's unit: its rollback (this one's or the caller's) has the data
    // module read its sums again, which the race's steps wrote into.
    {
        Lopp l;
        l.tvlid = tvlid;
        const QString tvldatum = sqldatum(dstvl.isEmpty() ? QVariant() : dstvl.fieldByName(QStringLiteral("datum")));
        l.startsatt = text(dstvl.isEmpty() ? QVariant() : dstvl.fieldByName(QStringLiteral("startsatt")));
        l.distans = text(dstvl.isEmpty() ? QVariant() : dstvl.fieldByName(QStringLiteral("distans")));
        l.division = text(dstvl.isEmpty() ? QVariant() : dstvl.fieldByName(QStringLiteral("division")));
        l.bana = text(dstvl.isEmpty() ? QVariant() : dstvl.fieldByName(QStringLiteral("bana")));
        {
            const QString k = tvldatum + QChar(0x1f) + l.bana;
            auto it = c->dag.constFind(k);
            if (it == c->dag.cend()) {
                std::pair<QString, QString> d;
                QSqlQuery &q = db.execKept(QStringLiteral("SELECT datum, typ FROM tvldag WHERE datum = ? AND bana = ? ORDER BY id LIMIT 1"),
                                           {tvldatum, l.bana});
                if (q.next())
                    d = {sqldatum(q.value(0)), text(q.value(1))};
                q.finish();
                it = c->dag.insert(k, d);
            }
            l.datum = it->first.isEmpty() ? tvldatum : it->first;
            l.typ = it->second;
        }

        TRanks ranks(dm.beroende);
        bool skrevForbi = false;
        const int resultat = poangsatt(dm, l, dsprog, c, ranks, &skrevForbi);
        const int idfalt = dsprog.fieldIndex(QStringLiteral("id"));
        const bool tid = dm.beroende != 1;
        // The race's rows are written once, at the end: the numbers, the
        // win-chance steps and the own odds kept together in one statement.
        std::optional<RaceWrites> skriv;
        skriv.emplace(dm);
        medIn(*skriv);
        if (resultat != IngenEkvation) {
            // 9. Numbered; the loaded starts take the values to be stored.
            if (tid)
                ranks.setrankingtid(1);
            else
                ranks.setranking(1);
            QHash<int, int> rader;
            for (int r = 0; r < dsprog.recordCount(); ++r)
                rader.insert(dsprog.value(r, idfalt).toInt(), r);
            struct Nummer
            {
                int id;
                QStringList kolumner;
                QVariantList varden;
            };
            QList<Nummer> nummer;
            for (int i = 0; i < ranks.Count(); ++i) {
                const TRank *r = ranks.GetObject(i);
                if (r->klar != 1)
                    continue;
                Nummer n{r->id, {}, {}};
                r->sparkolumner(tid, n.kolumner, n.varden);
                skriv->add(n.id, n.kolumner, n.varden);
                for (int j = 0; j < n.kolumner.size(); ++j)
                    dsprog.setLoadedValue(rader.value(r->id), n.kolumner.at(j), n.varden.at(j));
                nummer << n;
            }
            // 10. The win-chance steps from the loaded starts; a failure drops
            // them as a whole and keeps the numbers.
            if (!tid) {
                try {
                    updvinstchans(dm, dsprog, dstvl);
                    vinstchansII(dm, dsprog);
                    skapaSHRank(dm, dsprog, tvlid);
                    if (skapawinp2(dm, dsprog, tvlid))
                        updv90(dm, l.typ, QString::number(tvlid));
                    else
                        updv90(dm, l.typ, dsprog);
                } catch (const DbError &e) {
                    // After a deadlock, a lock wait or a lost connection the
                    // race's transaction is not the server's any more: the race
                    // fails whole rather than write on.
                    if (UnitErrors::endsUnit(e))
                        throw;
                    RefusedRows::note(dm, QStringLiteral("prog"), QStringLiteral("vinstchanserna i lopp-id %1").arg(tvlid), e);
                    // What the dropped steps sent on their own is not known.
                    skrevForbi = true;
                    skriv.reset();
                    skriv.emplace(dm);
                    medIn(*skriv);
                    for (const Nummer &n : std::as_const(nummer))
                        skriv->add(n.id, n.kolumner, n.varden);
                }
            }
        }
        // Own odds from the race's own equation (getekvationsinfo and skapaplvodds);
        // none while the placing settings cannot tell a winner from an unplaced horse.
        const Nycklar hel = nycklar(modellen(dm, c), l.startsatt, l.distans, l.division, l.bana, false);
        const QString hk = nyckel(dm, hel);
        auto egen = c->egenEkvation.constFind(hk);
        if (egen == c->egenEkvation.cend()) {
            int id = 0;
            if (modellen(dm, c).size() >= 4)
                id = ekvationsid(dm, hel, dm.bortdivision, *c);
            egen = c->egenEkvation.insert(hk, id);
        }
        if (*egen != 0 && dsprog.recordCount() > 0 && placeringSaknas(dm).isEmpty()) {
            auto w = c->winest.constFind(*egen);
            if (w == c->winest.cend()) {
                QList<std::pair<int, int>> rader;
                QSqlQuery &q = db.execKept(QStringLiteral("SELECT `rank`, odds FROM winest WHERE mlrid = ? ORDER BY `rank`"), {*egen});
                while (q.next())
                    rader.append({q.value(0).toInt(), q.value(1).toInt()});
                w = c->winest.insert(*egen, rader);
            }
            // Each start's rank and own odds as they stand with the race's kept writes.
            const RaceWrites *kept = dm.raceWrites;
            const int rankfalt = dsprog.fieldIndex(QStringLiteral("rank"));
            const int v65falt = dsprog.fieldIndex(QStringLiteral("v65"));
            const int rankkolumn = RaceWrites::columnNumber(QStringLiteral("rank"));
            const int v65kolumn = RaceWrites::columnNumber(QStringLiteral("v65"));
            const int antal = dsprog.recordCount();
            struct Start
            {
                int id;
                QVariant rank, v65;
            };
            QList<Start> starter;
            starter.reserve(antal);
            for (int r = 0; r < antal; ++r) {
                const int id = dsprog.value(r, idfalt).toInt();
                const QVariant *rk = kept ? kept->pending(id, rankkolumn) : nullptr;
                const QVariant *nu = kept ? kept->pending(id, v65kolumn) : nullptr;
                starter.append({id, rk ? *rk : dsprog.value(r, rankfalt), nu ? *nu : dsprog.value(r, v65falt)});
            }
            BatchUpdate odds({QStringLiteral("v65")});
            for (int i = 0; i < std::min<qsizetype>(antal, w->size()); ++i) {
                const auto [rank, o] = w->at(i);
                if (rank <= 0 || o <= 0)
                    continue;
                for (const Start &st : std::as_const(starter)) {
                    if (st.rank.isNull() || st.rank.toInt() != rank)
                        continue;
                    if (st.v65.isNull() || st.v65.toLongLong() != o)
                        odds.add(st.id, {o});
                }
            }
            odds.write(dm);
        }
        const bool iTakt = skriv->writeInto(dsprog);
        skriv.reset();
        if (tx && m_skickaCommit)
            m_commitVantar = tx->sendCommit();
        else if (tx)
            tx->commit();
        m_laddadeSomLagrade = iTakt && !skrevForbi;
        return resultat;
    }
}
