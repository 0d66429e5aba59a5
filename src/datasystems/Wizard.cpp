/*
 * Checks the wizard's input, chooses bankers and reads the stored settings and race day behind
 * them. The stake check uses the same conversion that callers get, so both accept the same text.
 * Automatic bankers come from an ordered query over the day's starters, hand-picked ones from the
 * typed fields; both end as one post per leg, with leg 1 at index 0 and 0 for no banker.
 */
#include "Wizard.h"

#include "Db.h"
#include "RankData.h"
#include "SvenskaTal.h"
#include "UnitLib.h"
#include "Talfel.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

namespace ds {

// Returns at the first failure, so the order decides the message: stake missing, stake not a
// number, banker type missing. With 2 bankers and type 0 the last check fails, but it passes when
// the bankers were picked by hand.
VizardFel vizardFel(const QString &insats, int antalSpikar, int spiktyp, bool egnaspikar)
{
    const QString t = insats.trimmed();
    if (t.isEmpty())
        return {QStringLiteral("Insats måste anges"), VizardFel::Insats};
    double kr = 0;
    if (!insatsTal(t, kr))
        return {QStringLiteral("Enbart siffror kan användas"), VizardFel::Insats};
    if (!egnaspikar && antalSpikar > 0 && spiktyp <= 0)
        return {QStringLiteral("Typ av spik måste anges"), VizardFel::Spiktyp};
    return {};
}

bool insatsTal(const QString &text, double &kr)
{
    // Read as every field reads a number ("1 000", "1,5"; not "1,5,0" nor
    // "1.5"); a stake is not below zero.
    const QString t = text.trimmed();
    const std::optional<double> v = typatTal(t);
    // Minus zero is not below zero as a number, so the sign is also tested as text. On failure
    // `kr` keeps its old value.
    if (!v || *v < 0 || t.startsWith(u'-'))
        return false;
    kr = *v;
    return true;
}

std::array<int, kMaxLegs> valjSpikar(const Db &db, const QString &datum, const QString &bana, const QString &typ,
                                     int spiktyp, int antal)
{
    std::array<int, kMaxLegs> spikar{};
    if (antal <= 0)
        return spikar;
    const QString col = betLegColumn(typ); // one of three fixed names
    QString sql;
    // Each query breaks ties by leg and then post, so equal figures give the same choice every
    // time.
    switch (spiktyp) {
    case SpikRanktal:
        // The legs whose second favourite is weakest; their first-ranked starter.
        sql = QStringLiteral("SELECT t.%1, (SELECT p1.spar FROM prog p1 WHERE p1.tvlid = t.id AND p1.`rank` = 1 "
                             "ORDER BY p1.spar LIMIT 1) "
                             "FROM prog p JOIN tvl t ON t.id = p.tvlid "
                             "WHERE t.datum = ? AND t.bana = ? AND t.%1 > 0 AND p.`rank` = 2 "
                             "ORDER BY p.pvalue DESC, t.%1, p.spar LIMIT ?");
        break;
    case SpikOdds:
        sql = QStringLiteral("SELECT t.%1, p.spar FROM prog p JOIN tvl t ON t.id = p.tvlid "
                             "WHERE t.datum = ? AND t.bana = ? AND t.%1 > 0 AND p.v25 > 0 "
                             "ORDER BY p.v25, t.%1, p.spar LIMIT ?");
        break;
    case SpikStreck:
        sql = QStringLiteral("SELECT t.%1, p.spar FROM prog p JOIN tvl t ON t.id = p.tvlid "
                             "WHERE t.datum = ? AND t.bana = ? AND t.%1 > 0 "
                             "ORDER BY p.v40 DESC, t.%1, p.spar LIMIT ?");
        break;
    default:
        return spikar;
    }
    QSqlQuery q = db.exec(sql.arg(col), {datum, bana, antal});
    // The limit counts starters, not legs: with `antal` 2 and rows (3, 5) and (3, 7), leg 3 ends
    // with post 7 and no other leg gets a banker. A leg without a first-ranked starter yields a
    // null post, which reads as 0 and is skipped.
    while (q.next()) {
        const int leg = q.value(0).toInt();
        const int post = q.value(1).toInt();
        if (leg >= 1 && leg <= kMaxLegs && post > 0)
            spikar[std::size_t(leg - 1)] = post;
    }
    return spikar;
}

Utvardering lasUtvardering(const Db &db, int typint)
{
    Utvardering u;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ranksummin, ranksummax, insats, maxhastar, spikant, spiktyp "
                                         "FROM utvardering WHERE id = ?"),
                          {typint});
    // `finns` stays false here, which tells a missing row from one that stores zeros.
    if (!q.next())
        return u;
    u.finns = true;
    u.ranksummin = q.value(0).toInt();
    u.ranksummax = q.value(1).toInt();
    u.insats = q.value(2).toString();
    u.maxhastar = q.value(3).toInt();
    u.spikant = q.value(4).toInt();
    u.spiktyp = q.value(5).toInt();
    return u;
}

bool tavlingsdag(const Db &db, int id, Tavlingsdag &out)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT DATE_FORMAT(datum, '%Y-%m-%d'), bana, typ FROM tvldag WHERE id = ?"), {id});
    if (!q.next())
        return false;
    out.datum = q.value(0).toString();
    out.bana = q.value(1).toString();
    out.typ = q.value(2).toString();
    return true;
}

EgnaVal settspikar(const std::array<std::array<QString, 3>, 9> &falt)
{
    EgnaVal e;
    // Keeps only the first bad field's message and carries on with 0, so the remaining legs are
    // still read.
    auto tal = [&](const QString &t) {
        const std::optional<int> v = typatHeltal(t);
        if (!v && e.fel.isEmpty())
            e.fel = inteheltal(t);
        return v.value_or(0);
    };
    for (int leg = 1; leg <= kMaxLegs; ++leg) {
        const auto &f = falt[std::size_t(leg)];
        const QString a = f[0].trimmed(), b = f[1].trimmed(), c = f[2].trimmed();
        auto &sp = e.sparlopp[std::size_t(leg - 1)];
        // Fields "5", "7" and an empty third give picks {5, 7, 0}; "5" alone gives banker 5.
        if (!a.isEmpty() && !b.isEmpty()) {
            sp[0] = tal(a);
            sp[1] = tal(b);
            if (!c.isEmpty())
                sp[2] = tal(c);
        } else if (!a.isEmpty() && numerisk(a)) {
            e.spikar[std::size_t(leg - 1)] = texttillheltal(a);
        }
        // A leg raises at most one of the two counters, and only when its first number is above 0.
        if (e.spikar[std::size_t(leg - 1)] > 0) {
            ++e.spikant;
            e.egnaspikar = true;
        } else if (sp[0] > 0) {
            ++e.sparloppant;
            e.egnasparlopp = true;
        }
    }
    return e;
}

} // namespace ds
