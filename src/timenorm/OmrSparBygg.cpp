/*
 * Rebuilds the table `omrspar`, which holds for each start category, distance class and post how
 * times compare with the horses' own reference times. `diffar2Enhet` reads the starts sorted by
 * horse and walks the sorted horse list beside them; accepted starts add to the `Summor` of one
 * horse, and `avslutaHast` folds those into `Totalt` when the horse is done. Times stored with a
 * point are collected along the way and rewritten afterwards, before the table is replaced in one
 * transaction. `diffar2` wraps it all so that it can run again.
 */
#include "OmrSparBygg.h"
#include "KmTimeForm.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"

#include "Progress.h"
#include "Tdm.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int Kategorier = 24;
constexpr int Klasser = 4;
constexpr int Spar = 15;
constexpr int Celler = Klasser * Spar;

// Indexes into omrsparkategorier().
enum Kategori : int {
    // The order carries meaning: it matches the code list, and `kategori` reaches a row by adding
    // to a base. A and V must stay next to each other, and each V1, V2 and V3 group must run
    // plain, G, N, NG.
    A, V, AG, VG, AN, VN, ANG, VNG, AT, VT, ATG, VTG,
    V1, V1G, V1N, V1NG, V2, V2G, V2N, V2NG, V3, V3G, V3N, V3NG,
    Ingen = -1
};

// The categories that keep a win percentage, and their places among the win counts.
int segerIndex(int kategori)
{
    switch (kategori) {
    case A: return 0;
    case V: return 1;
    case V1: return 2;
    case V2: return 3;
    case V3: return 4;
    default: return -1;
    }
}

// `klass` runs 1 to 4 and `spar` 1 to 15: (1, 1) is cell 0, (2, 1) cell 15 and (4, 15) cell 59,
// the last. The caller keeps the range.
int cellIndex(int klass, int spar) { return (klass - 1) * Spar + (spar - 1); }

// The category of a start, or Ingen when it fits none.
int kategori(const QString &startsatt, const QString &banforh, bool galopp, int handicap)
{
    const int g = galopp ? 1 : 0;
    auto utanTillagg = [&](int bas) -> int {
        // bas is A or V; the plain, heavy and slightly heavy rows follow in pairs.
        if (banforh.isEmpty())
            return (galopp ? AG : A) + bas;
        if (banforh == u"N" || banforh == u"V")
            return (galopp ? ANG : AN) + bas;
        if (banforh == u"T")
            return (galopp ? ATG : AT) + bas;
        return Ingen;
    };
    if (startsatt == u"A")
        return handicap == 0 ? utanTillagg(0) : Ingen;
    if (startsatt != u"V")
        return Ingen;
    if (handicap == 0)
        return utanTillagg(1);
    int grupp;
    if (handicap == 20)
        grupp = V1;
    else if (handicap == 40)
        grupp = V2;
    else if (handicap >= 60)
        grupp = V3;
    else
        return Ingen;
    // With a handicap, any non-empty `banforh` counts as N: handicap 40, `banforh` "T" and a
    // gallop give V2 + 2 + 1, which is V2NG.
    return grupp + (banforh.isEmpty() ? 0 : 2) + g;
}

int distansklass(const QString &distans)
{
    if (distans == u"K")
        return 1;
    if (distans == u"M")
        return 2;
    if (distans == u"L")
        return 3;
    if (distans == u"S")
        return 4;
    return 0;
}

// The whole number formed by the digits of a time text; -1 when it has none or holds a comma.
int tidvarde(const QString &tid)
{
    if (tid.contains(u','))
        return -1;
    qint64 v = 0;
    bool siffror = false;
    for (QChar c : tid) {
        if (c >= u'0' && c <= u'9') {
            // The cap keeps a long row of digits inside the range of `int`, which the return casts
            // to. Letters are passed over, so "153g" gives 153.
            v = std::min<qint64>(v * 10 + (c.unicode() - u'0'), 1000000000);
            siffror = true;
        }
    }
    return siffror ? int(v) : -1;
}

struct Summor
{
    std::array<std::array<double, Celler>, Kategorier> tid{};
    std::array<std::array<int, Celler>, Kategorier> antal{};
    std::array<std::array<int, Celler>, 5> segrar{};
    void nolla() { *this = Summor(); }
};

// `tid` and `antal` sum over starts, while `kvot` and `hastar` sum over horses. The mean ratio
// thus weighs a horse with fifty starts in a cell the same as one with a single start.
struct Totalt
{
    std::array<std::array<double, Celler>, Kategorier> tid{};
    std::array<std::array<qint64, Celler>, Kategorier> antal{};
    std::array<std::array<double, Celler>, Kategorier> kvot{};
    std::array<std::array<int, Celler>, Kategorier> hastar{};
    std::array<std::array<qint64, Celler>, 5> segrar{};
};

QString grupperat(qint64 n)
{
    QString s = QString::number(n);
    // Works from the right, so an insert does not shift the places still to come: "1234567"
    // becomes "1234 567", then "1 234 567".
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, u' ');
    return s;
}

} // namespace

const QStringList &omrsparkategorier()
{
    static const QStringList k = {"A",  "V",   "AG", "VG",  "AN",   "VN", "ANG", "VNG",  "AT", "VT",  "ATG", "VTG",
                                  "V1", "V1G", "V1N", "V1NG", "V2", "V2G", "V2N", "V2NG", "V3", "V3G", "V3N", "V3NG"};
    return k;
}

namespace {
OmrSparResultat diffar2Enhet(Tdm &dm, Progress &progress, const OmrSparPanel &panel)
{
    const DatabaseJob jobb(dm, QStringLiteral("omräkningen av tider per spår"));
    auto visa = [&](int nr, const QString &text) {
        if (panel)
            panel(nr, text);
    };
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    const int ref = cellIndex(2, 1);

    OmrSparResultat res;
    visa(0, QStringLiteral(" Auto"));
    visa(2, QStringLiteral(" Volt"));
    visa(4, QStringLiteral(" Antal"));

    // The horses in id order; the progress moves per horse, with or without starts.
    std::vector<int> hastar;
    {
        QSqlQuery h = dm.db().exec(QStringLiteral("SELECT id FROM horse ORDER BY id"));
        while (h.next())
            hastar.push_back(h.value(0).toInt());
    }
    progress.start(QStringLiteral("Omräkning av tider per spår"), int(hastar.size()));

    auto totalt = std::make_unique<Totalt>();
    auto hast = std::make_unique<Summor>();
    auto visaLage = [&] {
        visa(5, grupperat(res.startrader));
        if (totalt->tid[A][ref] > 0)
            visa(1, sv.toString(totalt->tid[A][ref] / double(totalt->antal[A][ref]), 'f', 4));
        if (totalt->antal[V][ref] > 0)
            visa(3, sv.toString(totalt->tid[V][ref] / double(totalt->antal[V][ref]), 'f', 4));
    };
    auto avslutaHast = [&] {
        // Without a reference time there is nothing to divide by, so the horse adds nothing to the
        // totals, wins included.
        if (hast->tid[A][ref] <= 0)
            return;
        // Every category is measured against the horse's own plain auto start from post 1.
        const double R = hast->tid[A][ref] / hast->antal[A][ref];
        ++res.hastar;
        for (int k = 0; k < Kategorier; ++k) {
            for (int c = 0; c < Celler; ++c) {
                if (hast->tid[k][c] <= 0)
                    continue;
                totalt->tid[k][c] += hast->tid[k][c];
                totalt->antal[k][c] += hast->antal[k][c];
                // A horse with reference 150 and two starts summing to 306 in this cell adds 153 /
                // 150 = 1.02.
                totalt->kvot[k][c] += (hast->tid[k][c] / hast->antal[k][c]) / R;
                totalt->hastar[k][c] += 1;
            }
        }
        // Only the wins of starts that are counted, so that the percentage stays within 0 to 100.
        for (int s = 0; s < 5; ++s)
            for (int c = 0; c < Celler; ++c)
                totalt->segrar[s][c] += hast->segrar[s][c];
    };

    // Corrections wait here until the loop has read the last start, so the rows are not changed
    // while they are being read.
    struct Lagning
    {
        QString tid;
        int tvlid, spar;
    };
    QList<Lagning> lagningar;

    // Races of a known class other than cold-blooded: a class the race-day
    // file left out (NULL) or the race editor emptied ('') is not known.
    QSqlQuery q = dm.db().exec(QStringLiteral(
        "SELECT p.horseid, p.tvlid, p.spar, p.tid, p.v43, p.verklspar, p.plac, t.startsatt, t.distans, t.banforh "
        "FROM prog p JOIN tvl t ON t.id = p.tvlid "
        "WHERE t.division IS NOT NULL AND t.division NOT IN ('', 'K') ORDER BY p.horseid"));
    size_t nastaHast = 0;
    int aktuell = 0;
    bool iHast = false;
    while (q.next()) {
        const int horseid = q.value(0).toInt();
        // A horse's rows must come together, which the ORDER BY gives; a change of id closes the
        // previous horse before its sums are cleared.
        if (!iHast || horseid != aktuell) {
            if (iHast)
                avslutaHast();
            iHast = false;
            // Walk the horse list up to this horse; starts of a horse not in the register count nowhere.
            while (nastaHast < hastar.size() && hastar[nastaHast] < horseid) {
                ++nastaHast;
                progress.advance();
            }
            // With horses 3, 5, 8 in the list and a start of 5, the walk has passed 3 and the
            // match moves on to 8. Without a match `iHast` stays false and the row is only
            // counted.
            if (nastaHast < hastar.size() && hastar[nastaHast] == horseid) {
                ++nastaHast;
                progress.advance();
                iHast = true;
                aktuell = horseid;
                hast->nolla();
            }
        }
        ++res.startrader;
        if (iHast) {
            QString tid = q.value(3).toString();
            const qsizetype punkt = tid.indexOf(u'.');
            if (punkt >= 0) {
                // Keeps what follows the first point: "1.153" is cut to "153" before the
                // conversion. The queued row is found again by race and `spar`, not by
                // `verklspar`.
                tid = kmTimeStoredForm(tid.mid(punkt + 1));
                lagningar.append({tid, q.value(1).toInt(), q.value(2).toInt()});
            }
            // A time stored with its comma by an earlier version reads as the same time.
            tid = kmTimeStoredForm(tid);
            const int klass = distansklass(q.value(8).toString());
            const int varde = tidvarde(tid);
            const int verklspar = q.value(5).isNull() ? 0 : q.value(5).toInt();
            // The post range matches what `cellIndex` can hold, and the lower bound on `varde`
            // also drops the -1 for unreadable times. A NULL post became 0 above and falls out
            // here.
            if (klass > 0 && varde > 50 && verklspar >= 1 && verklspar <= 15) {
                const int k = kategori(q.value(7).toString(), q.value(9).toString().trimmed(), tid.contains(u'g'),
                                       q.value(4).toInt());
                if (k != Ingen) {
                    const int c = cellIndex(klass, verklspar);
                    hast->tid[k][c] += varde;
                    hast->antal[k][c] += 1;
                    const int s = segerIndex(k);
                    if (s >= 0 && q.value(6).toString() == u"1")
                        hast->segrar[s][c] += 1;
                }
            }
        }
        if (res.startrader % 1000 == 0)
            visaLage();
    }
    // No following row closes the last horse, so it is done here.
    if (iHast)
        avslutaHast();
    while (nastaHast < hastar.size()) {
        ++nastaHast;
        progress.advance();
    }

    for (const Lagning &l : lagningar)
        dm.db().exec(QStringLiteral("UPDATE prog SET tid = ? WHERE tvlid = ? AND spar = ?"), {l.tid, l.tvlid, l.spar});

    visa(6, QStringLiteral(" Skriver till databasen. Var god vänta."));
    visaLage();

    Transaction tx(dm.db());
    // The delete shares the transaction with the inserts, so a failed insert does not leave a
    // half-filled table behind. If no horse had a reference start, the table is committed empty.
    dm.db().exec(QStringLiteral("DELETE FROM omrspar"));
    if (totalt->tid[A][ref] > 0) {
        int id = dm.db().scalar(QStringLiteral("SELECT MAX(id) FROM omrspar")).toInt();
        const QVariant tom{QMetaType::fromType<double>()};
        const QStringList &koder = omrsparkategorier();
        constexpr int PerSats = 240;
        QString sats;
        QVariantList varden;
        int iSats = 0;
        auto skicka = [&] {
            // 24 categories of 60 cells make 1440 rows, which six full statements of 240 use up;
            // the call after the loops then finds nothing and must not send an INSERT without
            // values.
            if (iSats == 0)
                return;
            dm.db().exec(QStringLiteral("INSERT INTO omrspar (id, typ, dist, spar, varde, tid, segerp) VALUES ") + sats,
                         varden);
            sats.clear();
            varden.clear();
            iSats = 0;
        };
        for (int k = 0; k < Kategorier; ++k) {
            const int s = segerIndex(k);
            for (int klass = 1; klass <= Klasser; ++klass) {
                for (int spar = 1; spar <= Spar; ++spar) {
                    const int c = cellIndex(klass, spar);
                    const qint64 starter = totalt->antal[k][c];
                    const QVariant varde = totalt->hastar[k][c] > 0 ? QVariant(totalt->kvot[k][c] / totalt->hastar[k][c]) : tom;
                    const QVariant tid = starter > 0 ? QVariant(totalt->tid[k][c] / double(starter)) : tom;
                    // 3 wins in 12 starts give 25. Cells without starts still get a row, with NULL
                    // in place of figures that would divide by 0.
                    const QVariant segerp = s >= 0 && starter > 0 ? QVariant(totalt->segrar[s][c] * 100.0 / double(starter)) : tom;
                    sats += iSats == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?, ?, ?)");
                    varden << ++id << koder.at(k) << klass << spar << varde << tid << segerp;
                    ++res.rader;
                    if (++iSats == PerSats)
                        skicka();
                }
            }
        }
        skicka();
    }
    tx.commit();
    // Conversions read the new table from now on.
    dm.glomomrtabeller();

    progress.finish();
    visa(2, QStringLiteral(" KLART!"));
    visa(6, QString());
    return res;
}
} // namespace

// Sums and result are local to each run, so a rerun starts from zero.
OmrSparResultat diffar2(Tdm &dm, Progress &progress, const OmrSparPanel &panel)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return diffar2Enhet(dm, progress, panel); });
}
