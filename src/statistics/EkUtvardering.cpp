/*
 * Back-tests a betting system on past race days. skapaekutv reads the days, their dividends and
 * their starters, ekram turns a day's starters into a frame of horses, and the winnings of that
 * frame are set against its price. ekram relies on starters arriving in ranking order, which the
 * ORDER BY of the second query provides. The figures are gathered in memory and the table ek is
 * replaced last, in one transaction; laddaek reads it back. Arrays per leg are indexed from 1, so
 * element 0 stays unused.
 */
#include "EkUtvardering.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"

#include "BetLegs.h"
#include "BulkRows.h"
#include "Db.h"
#include "Progress.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <cmath>
#include <span>

int eklopp(const QString &typ)
{
    // The window's types are V75, V65 (for V65/V64), V5 and V4.
    const int n = betLegs(typ);
    // A type that betLegs gives no positive count for is treated as a four-leg game.
    return n > 0 ? n : 4;
}

namespace {
double pris(const QString &typ, const std::array<int, 9> &gard)
{
    // Skips the unused element 0 and hands over legs 1 to 8; legs beyond the type's own stay at
    // zero horses.
    return systempris(typ, std::span<const int>(gard.data() + 1, 8));
}
} // namespace

// Works in two phases: bankers first, since a leg with a banker takes no more horses, then the
// open legs in ranking order until the stake is reached.
EkDag ekram(const QList<EkStart> &starter, const EkVal &val)
{
    EkDag d;
    const int lopp = eklopp(val.typ);
    // Winning post per leg, 0 while none is found; with several starters placed "1" the first in
    // the list is kept.
    std::array<int, 9> vinnare{};
    for (const EkStart &s : starter)
        if (s.ben >= 1 && s.ben <= lopp && s.plac.trimmed() == u"1" && vinnare[s.ben] == 0)
            vinnare[s.ben] = s.spar;
    // The bankers, one pass each, among the legs that have none yet.
    int placerade = 0;
    while (placerade < val.spikar) {
        const EkStart *kandidat = nullptr;
        if (val.spiktyp == Spiktyp::Ranktal) {
            // The two best-ranked starters of each open leg, found by taking the first two in list
            // order.
            std::array<const EkStart *, 9> forsta{}, andra{};
            for (const EkStart &s : starter) {
                if (s.ben < 1 || s.ben > lopp || d.spik[s.ben])
                    continue;
                if (!forsta[s.ben])
                    forsta[s.ben] = &s;
                else if (!andra[s.ben])
                    andra[s.ben] = &s;
            }
            // The banker is the leader with the largest lead over the runner-up. If leg 3 has
            // values 1.2 and 2.0 and leg 5 has 1.5 and 1.9, the leads are 0.8 and 0.4, so leg 3's
            // leader is taken. Starting at 0 with a strict comparison means a leg whose two best
            // are level gives no banker.
            double storst = 0;
            for (int b = 1; b <= lopp; ++b) {
                if (!forsta[b] || !andra[b])
                    continue;
                const double lucka = andra[b]->varde - forsta[b]->varde;
                if (lucka > storst) {
                    storst = lucka;
                    kandidat = forsta[b];
                }
            }
        } else {
            for (const EkStart &s : starter) {
                if (s.ben < 1 || s.ben > lopp || d.spik[s.ben])
                    continue;
                // Streck takes the highest v40 and the other choice the lowest v25, over all open
                // legs. Strict comparisons let the better ranked starter win a tie.
                if (val.spiktyp == Spiktyp::Streck) {
                    if (s.harV40 && s.v40 > 0 && (!kandidat || s.v40 > kandidat->v40))
                        kandidat = &s;
                } else if (s.harV25 && s.v25 < 999 && (!kandidat || s.v25 < kandidat->v25)) {
                    kandidat = &s;
                }
            }
        }
        // Fewer bankers than asked for is accepted: when no open leg offers a candidate, the frame
        // goes on with those already placed.
        if (!kandidat)
            break;
        // A non-zero post closes the leg, both to later banker passes and to the filling below.
        d.spik[kandidat->ben] = kandidat->spar;
        d.gard[kandidat->ben] = 1;
        if (kandidat->spar == vinnare[kandidat->ben]) {
            ++d.spikvinnare;
            d.traff[kandidat->ben] = 1;
        }
        ++placerade;
    }
    d.ratt = d.spikvinnare;
    bool overskred = false;
    for (const EkStart &s : starter) {
        if (s.ben < 1 || s.ben > lopp || d.spik[s.ben])
            continue;
        // A full leg is passed over, while horses of other legs further down the ranking can still
        // be added.
        if (val.maxhastar > 0 && d.gard[s.ben] >= val.maxhastar)
            continue;
        ++d.gard[s.ben];
        // The horse is added on trial and taken out again when the price passes the stake. The
        // filling then ends, even if a later horse would fit: with a stake of 100 and a frame at
        // 96, a next horse that raises it to 128 leaves the frame at 96.
        if (pris(val.typ, d.gard) > val.insats) {
            --d.gard[s.ben];
            overskred = true;
            break;
        }
        // The mark on the leg keeps ratt a count of legs, so a second starter placed "1" in the
        // same leg adds nothing.
        if (s.plac.trimmed() == u"1" && !d.traff[s.ben]) {
            ++d.ratt;
            d.traff[s.ben] = 1;
        }
    }
    Q_UNUSED(overskred);
    d.insats = pris(val.typ, d.gard);
    return d;
}

namespace {
EkResultat skapaekutvEnhet(Tdm &dm, const EkVal &val, Progress &progress)
{
    const DatabaseJob jobb(dm, QStringLiteral("den ekonomiska utvärderingen"));
    const Db &db = dm.db();
    const int lopp = eklopp(val.typ);
    const QString ben = QStringLiteral("t.") + betLegColumn(val.typ);
    const QString varde = dm.beroende == 1 ? QStringLiteral("p.pvalue") : QStringLiteral("p.tidsrank");
    QString dagvillkor = val.typ == u"V65" ? QStringLiteral("d.typ IN ('V65', 'V64')") : QStringLiteral("d.typ = ?");
    // Values are bound by position, so they must be appended in the order their placeholders enter
    // dagvillkor. V65 writes its two types as literals and therefore binds no type.
    QVariantList dv;
    if (val.typ != u"V65")
        dv << val.typ;
    dagvillkor += QStringLiteral(" AND d.datum >= ?");
    dv << val.from;
    if (!val.bankod.isEmpty()) {
        dagvillkor += QStringLiteral(" AND d.bana = ?");
        dv << val.bankod;
    }
    struct Dag
    {
        int id = 0;
        QString datum, bana;
        std::array<double, 5> ratt{}; // 8, 7, 6, 5, 4 correct
        bool harUtd = false;
        QList<EkStart> starter;
    };
    QList<Dag> dagar;
    // From a day's id to its position in dagar, used to hand out the starters of the second query.
    QHash<int, int> index;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT d.id, d.datum, d.bana, u.id, u.ratt8, u.ratt7, u.ratt6, u.ratt5, u.ratt4 "
                                             "FROM tvldag d LEFT JOIN utd u ON u.id = d.id WHERE ")
                                  + dagvillkor + QStringLiteral(" ORDER BY d.id"),
                              dv);
        while (q.next()) {
            Dag d;
            d.id = q.value(0).toInt();
            d.datum = q.value(1).toDate().toString(QStringLiteral("yyyy-MM-dd"));
            d.bana = q.value(2).toString();
            // The LEFT JOIN keeps days without a dividend row; they count in r.dagar but are
            // skipped in the calculation.
            d.harUtd = !q.value(3).isNull();
            for (int i = 0; i < 5; ++i)
                d.ratt[i] = q.value(4 + i).toDouble();
            index.insert(d.id, int(dagar.size()));
            dagar << d;
        }
    }
    {
        // Every day's starters of its legs at once, best ranked first.
        QVariantList sv = dv;
        // The leg count is bound last because its placeholder follows those of dagvillkor.
        sv << lopp;
        QSqlQuery q = db.exec(QStringLiteral("SELECT d.id, %1, p.spar, %2, p.plac, p.v25, p.v40 FROM tvldag d "
                                             "JOIN tvl t ON t.datum = d.datum AND t.bana = d.bana "
                                             "JOIN prog p ON p.tvlid = t.id WHERE ")
                                  .arg(ben, varde)
                              + dagvillkor + QStringLiteral(" AND %1 BETWEEN 1 AND ? ORDER BY d.id, %2, p.id").arg(ben, varde),
                              sv);
        while (q.next()) {
            const auto it = index.constFind(q.value(0).toInt());
            if (it == index.cend())
                continue;
            EkStart s;
            s.ben = q.value(1).toInt();
            s.spar = q.value(2).toInt();
            s.harVarde = !q.value(3).isNull();
            s.varde = q.value(3).toDouble();
            s.plac = q.value(4).toString();
            s.harV25 = !q.value(5).isNull();
            s.v25 = q.value(5).toDouble();
            s.harV40 = !q.value(6).isNull();
            s.v40 = q.value(6).toDouble();
            dagar[*it].starter << s;
        }
    }

    EkResultat r;
    r.dagar = int(dagar.size());
    BulkRows rader(QStringLiteral("ek"), {QStringLiteral("datum"), QStringLiteral("bana"), QStringLiteral("utdelning"),
                                         QStringLiteral("ratt"), QStringLiteral("vinst"), QStringLiteral("resultat"),
                                         QStringLiteral("a4"), QStringLiteral("a5"), QStringLiteral("a6"), QStringLiteral("a7"),
                                         QStringLiteral("insats"), QStringLiteral("ackinsats"), QStringLiteral("spikwinner")});
    QSet<QString> skrivna;
    double summa = 0, resultat = 0;
    ProgressScope scope(progress);
    progress.start(QString(), r.dagar);
    for (const Dag &d : std::as_const(dagar)) {
        if (!progress.advance(1)) {
            // Returning here leaves ek untouched, as its old rows are deleted only after the loop.
            r.avbruten = true;
            return r;
        }
        if (!d.harUtd || (d.ratt[1] <= 0 && d.ratt[2] <= 0 && d.ratt[3] <= 0 && d.ratt[4] <= 0))
            continue;
        const EkDag e = ekram(d.starter, val);
        const QString nyckel = d.datum + QLatin1Char('|') + d.bana;
        if (e.insats <= 0 || skrivna.contains(nyckel))
            continue;
        // One row per date and track: the first usable day in id order is kept, for instance when
        // a V65 and a V64 day share both. A day whose frame costs nothing is not noted, so it does
        // not block a later one.
        skrivna.insert(nyckel);
        qint64 r8 = 0, r7 = 0, r6 = 0, r5 = 0, r4 = 0;
        beraknavinstrader(val.typ, e.ratt, std::span<const int>(e.gard.data() + 1, 8), std::span<const int>(e.traff.data() + 1, 8),
                          r8, r7, r6, r5, r4);
        const double vinst = r8 * d.ratt[0] + r7 * d.ratt[1] + r6 * d.ratt[2] + r5 * d.ratt[3] + r4 * d.ratt[4];
        // The running result is kept unrounded and rounded only when stored. Two days of 0.4 each
        // are thus written as 0 and then 1, instead of losing both fractions.
        resultat += vinst - e.insats;
        summa += e.insats;
        // A count of zero winning rows is stored as NULL.
        auto antal = [](qint64 n) { return n > 0 ? QVariant(n) : QVariant(); };
        // ratt runs from 8 correct down to 4, so 8 - lopp picks the dividend for all legs correct:
        // index 1 for seven legs, index 4 for four.
        rader.add({d.datum, d.bana, qint64(std::nearbyint(d.ratt[8 - lopp])), e.ratt, qint64(std::nearbyint(vinst)),
                   qint64(std::nearbyint(resultat)), antal(r4), antal(r5), antal(r6), antal(r7), e.insats, summa, e.spikvinnare});
    }
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM ek"));
    rader.insert(db);
    tx.commit();
    r.rader = int(rader.size());
    return r;
}
} // namespace

// The days, sums and rows are local to skapaekutvEnhet, so a repeated run starts from zero and
// adds nothing twice.
EkResultat skapaekutv(Tdm &dm, const EkVal &val, Progress &progress)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return skapaekutvEnhet(dm, val, progress); });
}

QList<EkRad> laddaek(const Db &db)
{
    QList<EkRad> r;
    QSqlQuery q = db.exec(QStringLiteral("SELECT datum, bana, insats, ackinsats, ratt, vinst, resultat, utdelning, spikwinner FROM ek "
                                         "ORDER BY datum, bana"));
    while (q.next())
        r.append({q.value(0).toDate().toString(QStringLiteral("yyyy-MM-dd")), q.value(1).toString(), q.value(2).toDouble(),
                  q.value(3).toDouble(), q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt(),
                  q.value(8).toInt()});
    return r;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList &ekbanor()
{
    static const QStringList b{
        QStringLiteral("Arvika"),    QStringLiteral("Axevalla"),  QStringLiteral("Bergsåker"),  QStringLiteral("Bollnäs"),
        QStringLiteral("Blommeröd"), QStringLiteral("Dannero"),   QStringLiteral("Eskilstuna"), QStringLiteral("Färjestad"),
        QStringLiteral("Gävle"),     QStringLiteral("Hagmyren"),  QStringLiteral("Halmstad"),   QStringLiteral("Hoting"),
        QStringLiteral("Jägersro"),  QStringLiteral("Kalmar"),    QStringLiteral("Lindesberg"), QStringLiteral("Lycksele"),
        QStringLiteral("Mantorp"),   QStringLiteral("Oviken"),    QStringLiteral("Romme"),      QStringLiteral("Rättvik"),
        QStringLiteral("Skellefteå"), QStringLiteral("Solvalla"), QStringLiteral("Solänget"),   QStringLiteral("Umeå"),
        QStringLiteral("Visby"),     QStringLiteral("Åby"),       QStringLiteral("Åmål"),       QStringLiteral("Årjäng"),
        QStringLiteral("Örebro"),    QStringLiteral("Östersund")};
    return b;
}
