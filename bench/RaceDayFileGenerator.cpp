/*
 * Builds a season of race-day files in memory from random draws. generate() first makes a pool of
 * horses with past races, then draws unique pairs of date and track, and writes one text file for
 * each pair in sorted order. Horses are taken from the pool in turn, and a start is added to its
 * horse's history after its own records are written, so a later file can list it as a past race.
 * One random generator serves the whole run, so adding, removing or moving a draw changes what is
 * generated after it.
 */
#include "RaceDayFileGenerator.h"

#include "BetLegs.h"
#include "FileNames.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <random>

// The order is that of `files`, which generate() fills by date and then track.
QStringList RaceDayFileGenerator::Season::entries() const
{
    QStringList e;
    for (const File &f : files)
        e << f.entry;
    return e;
}

namespace {

// These tables hold UTF-8 text, hence QString::fromUtf8() where they are read. The draws give the
// table lengths as plain numbers (30, 20, 15 and 7), so a shorter table needs its number lowered
// too, or the index runs past the end.
const char *const Banor[] = {"S", "J", "Å", "ÅR", "BO", "B", "BS", "E", "F", "G", "H", "KR", "L", "LI", "MP",
                             "Ö", "RO", "RÄ", "SO", "SK", "SÄ", "U", "VI", "Ä", "AM", "AR", "D", "BJ", "HD", "ÖS"};
const char *const Forled[] = {"Örn", "Fjäll", "Bäck", "Stjärn", "Lycko", "Å", "Silver", "Guld", "Storm", "Sol",
                              "Måne", "Björk", "Ek", "Vind", "Glimt", "Dröm", "Eld", "Snö", "Kung", "Prins"};
const char *const Efterled[] = {"fjäll", "pilen", "blixten", "stjärna", "kungen", "drott", "tösen", "pojken",
                                "flickan", "löparen", "vinden", "glansen", "kraften", "svansen", "bonden"};
const char *const Typer[] = {"V75", "V64", "V65", "V5", "V4", "V86", "GS75"};

// Filled by position in two places in generate(), so the order of the fields matters.
struct Past
{
    QString datum, bana;
    int lopp, spar, plac;
    QString tid;
    int odds, kusk;
};

struct Horse
{
    QString namn, hingst, morfar, tranare, agare;
    int fodd;
    // Oldest race first; the L records are taken from the end.
    QList<Past> historik;
};

struct Rng
{
    std::mt19937 gen{20250607};
    // Gives 0 to n - 1. n is the divisor, so it must be above zero.
    int upTo(int n) { return int(gen() % unsigned(n)); }
    // Both ends are included: between(9, 13) is 9 + upTo(5).
    int between(int a, int b) { return a + upTo(b - a + 1); }
};

} // namespace

RaceDayFileGenerator::Season RaceDayFileGenerator::generate(const Size &size)
{
    Rng rng;
    rng.gen.seed(size.seed);
    const int days = size.days;
    Season s;
    // 900 days give 900 * 122 / 10 = 10980 horses; up to 16 days the minimum of 200 applies.
    const int hastar = size.horses > 0 ? size.horses : std::max(200, days * 122 / 10);
    QList<Horse> horses;
    QList<QString> hingstar, tranare, agare;
    // The pairs of name parts repeat after 60 names; the number at the end keeps the names apart.
    for (int i = 0; i < 400; ++i)
        hingstar << QStringLiteral("%1%2 %3").arg(QString::fromUtf8(Forled[i % 20]), QString::fromUtf8(Efterled[i % 15])).arg(i);
    for (int i = 0; i < 1500; ++i)
        tranare << QStringLiteral("Tränare Öberg %1").arg(i);
    // The commas in every seventh name stay within their field, since semicolons separate the
    // fields of a record.
    for (int i = 0; i < 5000; ++i)
        agare << (i % 7 == 0 ? QStringLiteral("Stall O'Hara, %1, HB").arg(i) : QStringLiteral("Ägarlaget Åsa %1").arg(i));
    for (int i = 0; i < hastar; ++i) {
        Horse h;
        h.namn = QStringLiteral("%1%2 %3").arg(QString::fromUtf8(Forled[rng.upTo(20)]), QString::fromUtf8(Efterled[rng.upTo(15)])).arg(i);
        h.hingst = hingstar[rng.upTo(400)];
        h.morfar = hingstar[rng.upTo(400)];
        h.tranare = tranare[rng.upTo(1500)];
        h.agare = agare[rng.upTo(5000)];
        h.fodd = rng.between(2012, 2022);
        // Past races before the season.
        QDate d(2024, 12, 31);
        // Walks back in time from the end of 2024 and prepends, which leaves the history oldest
        // first, the order that the later append() continues.
        for (int k = 0; k < size.pastLines; ++k) {
            d = d.addDays(-rng.between(10, 40));
            h.historik.prepend({d.toString("yyyy-MM-dd"), QString::fromUtf8(Banor[rng.upTo(30)]), rng.between(1, 12),
                                rng.between(1, 12), rng.between(1, 12), QStringLiteral("1%1,%2").arg(rng.between(2, 9)).arg(rng.upTo(10)),
                                rng.between(15, 900), rng.between(1, 600)});
        }
        horses.append(h);
    }

    const QDate forsta(2025, 1, 1);
    std::map<QString, QString> dagar; // date and track, sorted as the chosen list is
    for (int i = 0; i < days; ++i) {
        // Spreads the race days over one year. With 900 of them, i = 0, 1 and 2 fall on 1 January
        // and i = 3 on 2 January, so several tracks share a date.
        const QDate d = forsta.addDays(i * 365 / days);
        QString bana;
        // Draws again while the date already has this track. A date thus has room for 30 meetings,
        // one for each track.
        do {
            bana = QString::fromUtf8(Banor[rng.upTo(30)]);
        } while (dagar.count(d.toString("yyyy-MM-dd") + u' ' + bana));
        dagar[d.toString("yyyy-MM-dd") + u' ' + bana] = bana;
    }

    // Runs on across races and days, so a horse returns after the whole pool has started. With at
    // least 13 horses, the largest field, none meets itself in a race.
    int nasta = 0;
    for (const auto &[nyckel, bana] : dagar) {
        const QString datum = nyckel.left(10);
        const QString typ = QString::fromUtf8(Typer[rng.upTo(7)]);
        // The day's bet type has its legs in its own field of the T record, from the first race on; the others say 0.
        const int avdelningar = betLegs(typ);
        const QString avdKolumn = betLegColumn(typ);
        QStringList rader;
        rader << QStringLiteral("D%1;%2;%3;;4;18:20;;;;;5;;").arg(datum, bana, typ);
        QList<int> kuskar;
        const int antalLopp = rng.between(9, 13);
        for (int l = 1; l <= antalLopp; ++l) {
            // With five legs, races 1 to 5 get their own number and the later ones 0.
            const int avd = l <= avdelningar ? l : 0;
            // The last field is the start time, 20 minutes apart: race 1 at 18:20, race 2 at
            // 18:40, race 3 at 19:00.
            rader << QStringLiteral("T%1;%2;%3;%4;%5;%6;L;%7;%8;%9;;%10;;%11:%12;")
                         .arg(datum, bana)
                         .arg(l)
                         .arg(rng.upTo(2) ? "A" : "V", QStringList{"K", "M", "L"}[rng.upTo(3)], QStringList{"B", "S", "T", "G"}[rng.upTo(4)])
                         .arg(avdKolumn == u"v5" ? avd : 0)
                         .arg(avdKolumn == u"v75" ? avd : 0)
                         .arg(avdKolumn == u"v86" ? avd : 0)
                         .arg(rng.between(20, 500) * 1000)
                         .arg(18 + l / 3)
                         .arg(QString::number(l % 3 * 20).rightJustified(2, u'0'));
            rader << QStringLiteral("E100000;50000;25000;12500;7000;5000;3000;2000;");
            const int antalStarter = rng.between(9, 13);
            for (int spar = 1; spar <= antalStarter; ++spar) {
                // A reference, because the start is appended to the history of the horse in the
                // pool.
                Horse &h = horses[nasta++ % horses.size()];
                const int kusk = rng.between(1, 600);
                kuskar << kusk;
                QStringList v;
                for (int n = 0; n < 20; ++n)
                    v << QString::number(rng.between(-50, 500));
                rader << QStringLiteral("P%1;%2;%3;%4,%5;1%6.%7;%2;;%8;A%9;%10;%11;")
                             .arg(h.namn)
                             .arg(spar)
                             .arg(kusk)
                             .arg(rng.between(1, 40))
                             .arg(rng.upTo(100))
                             .arg(rng.between(2, 9))
                             .arg(rng.upTo(10))
                             .arg(rng.between(1, 12))
                             .arg(rng.upTo(99999))
                             .arg(rng.between(15, 999))
                             .arg(v.join(u';'));
                // The five texts go in through one arg() call, which fills %11 to %15 together, so
                // a marker is not looked for in text just put in.
                rader << QStringLiteral("H%1;%2;%3;%4;%5;%6;%7;%8;%9;0;20;%10;H;%11;0;0;0;%12;%13;%14;%15;;;")
                             .arg(rng.upTo(2000000))
                             .arg(rng.upTo(500000))
                             .arg(rng.upTo(50000))
                             .arg(rng.upTo(5))
                             .arg(rng.upTo(5))
                             .arg(rng.upTo(5))
                             .arg(rng.upTo(20))
                             .arg(rng.upTo(5))
                             .arg(rng.upTo(5))
                             .arg(h.fodd)
                             .arg(bana, h.hingst, h.morfar, h.tranare, h.agare);
                rader << QStringLiteral("I%1;%2;%3;%4;%5;%6;").arg(rng.upTo(900)).arg(rng.upTo(150)).arg(rng.upTo(30)).arg(rng.upTo(900)).arg(rng.upTo(150)).arg(rng.upTo(30));
                rader << QStringLiteral("M%1;%2;%3;%4;%5;%6;").arg(rng.upTo(900)).arg(rng.upTo(150)).arg(rng.upTo(30)).arg(rng.upTo(900)).arg(rng.upTo(150)).arg(rng.upTo(30));
                rader << QStringLiteral("R%1;%2;%3;").arg(rng.upTo(50)).arg(rng.upTo(300)).arg(rng.upTo(30));
                rader << QStringLiteral("A%1;%2;%3;").arg(rng.upTo(60)).arg(rng.upTo(10)).arg(rng.upTo(30));
                // The history grows by one for each start: with `pastLines` 8, the first start
                // sends entries 0 to 7 and the second 1 to 8.
                const int fran = std::max(0, int(h.historik.size()) - size.pastLines);
                for (int k = fran; k < h.historik.size(); ++k) {
                    const Past &p = h.historik[k];
                    // %4 stands twice in the record, so the start position is written in both
                    // places.
                    rader << QStringLiteral("L%1;%2;%3;%4;M;;%5;%6;%7;%8;%4;")
                                 .arg(p.datum, p.bana)
                                 .arg(p.lopp)
                                 .arg(p.spar)
                                 .arg(p.plac)
                                 .arg(p.tid)
                                 .arg(p.odds)
                                 .arg(p.kusk);
                }
                // Today's start joins the horse's history for its next race day.
                h.historik.append({datum, bana, l, spar, rng.between(1, 12), QStringLiteral("1%1,%2").arg(rng.between(2, 9)).arg(rng.upTo(10)),
                                   rng.between(15, 900), kusk});
                ++s.starts;
            }
        }
        // A driver can be drawn for several starts but gets one K record a day. std::unique()
        // removes equal neighbours, which is why the list is sorted first.
        std::sort(kuskar.begin(), kuskar.end());
        kuskar.erase(std::unique(kuskar.begin(), kuskar.end()), kuskar.end());
        for (int k : kuskar)
            rader << QStringLiteral("K%1;Kusk Åkesson %1;K%1;%2;%3;%4;0;0;0;%5;K Åkesson %1;S;")
                         .arg(k)
                         .arg(rng.upTo(300))
                         .arg(rng.upTo(1500))
                         .arg(rng.upTo(30))
                         .arg(100000 + k);
        // Member files are Windows-1252; the generated names hold only letters
        // that Latin-1 writes the same way.
        const QByteArray fil = (QString::number(rader.size() + 1) + QStringLiteral("\r\n") + rader.join(QStringLiteral("\r\n"))
                                + QStringLiteral("\r\n"))
                                   .toLatin1();
        s.files.append({datum + u' ' + bana + QStringLiteral(" Generated ") + typ, raceDayFileName(datum, bana), fil});
        // The file's first line counts itself as well, `lines` only the records: 500 records give
        // 501 in the file and add 500 here.
        s.lines += rader.size();
        s.bytes += fil.size();
    }
    return s;
}

