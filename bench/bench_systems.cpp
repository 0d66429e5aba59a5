// A library of reduced systems priced on one frame, the way the system choice
// prices every template for a saved frame: 1 000 generated templates (2 to 7
// guarded legs, up to two asymmetric, groups A to D, 5 to 250 coupons) on a
// V75 frame of 1, 2, 3, 4, 5, 6 and 8 horses with a finished result.
// Measured:
// - reading the frame and the whole library (two statements),
// - the coupon builder per template (every coupon with horses and reserves),
// - the pricing path per template (letter sets worked out once per leg),
// - the single-row reference of the tests (every row counted),
// - the library priced end to end (read and price), the system choice's case,
// - the same one template at a time through the database,
// - the system-choice dialog's "Beräkna pris": the list of templates read,
//   the frame and the library read, every template priced and the prices
//   stored in one transaction; and a second press with the library held.
// The pricing path counts only when its totals equal the builder's and the
// reference's for every template.
//
//   bench_systems [templates, default 1000]

#include "BenchSupport.h"
#include "Progress.h"
#include "SystemChoice.h"
#include "SystemReferens.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tfrmsystem2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace {

void library(const Db &db, int antal, QRandomGenerator &rng, qint64 &kuponger)
{
    Transaction tx(db);
    QStringList redu;
    QStringList kup;
    int kupid = 0;
    auto skicka = [&](QStringList &rader, const char *huvud, bool alltid) {
        if (rader.isEmpty() || (!alltid && rader.size() < 2000))
            return;
        db.execDirect(QLatin1String(huvud) + rader.join(QLatin1Char(',')));
        rader.clear();
    };
    const char *grupper[] = {"AB", "ABC", "ABCD"};
    for (int nr = 1; nr <= antal; ++nr) {
        const int garderade = 2 + rng.bounded(6);
        const int osym = rng.bounded(std::min(garderade, 3));
        const int g = rng.bounded(3);
        const int ant[4] = {1 + rng.bounded(2), 1 + rng.bounded(2), g >= 1 ? 1 + rng.bounded(2) : 0,
                            g >= 2 ? 1 + rng.bounded(3) : 0};
        const int n = 5 + rng.bounded(246);
        kuponger += n;
        redu << QStringLiteral("(%1,'%2','Pelmoran',%3,%4,%5,%6,%7,%8,%9,0,0)")
                    .arg(nr)
                    .arg(QLatin1String(grupper[g]))
                    .arg(garderade)
                    .arg(osym)
                    .arg(n)
                    .arg(ant[0])
                    .arg(ant[1])
                    .arg(ant[2])
                    .arg(ant[3]);
        const QString bokstaver = QLatin1String(grupper[g]);
        for (int k = 1; k <= n; ++k) {
            QStringList gard;
            for (int c = 1; c <= 7; ++c) {
                if (c > garderade) {
                    gard << QStringLiteral("NULL");
                    continue;
                }
                QString t;
                for (const QChar b : bokstaver)
                    if (rng.bounded(2) == 0)
                        t += b;
                gard << (t.isEmpty() ? QStringLiteral("'A'") : QLatin1Char('\'') + t + QLatin1Char('\''));
            }
            kup << QStringLiteral("(%1,%2,%3,%4)").arg(++kupid).arg(nr).arg(k).arg(gard.join(QLatin1Char(',')));
            skicka(kup, "INSERT INTO kup (id, nr, kupnr, gard1, gard2, gard3, gard4, gard5, gard6, gard7) VALUES ", false);
        }
        skicka(redu, "INSERT INTO redu (nr, typ, konstr, garderade, osym, antkup, anta, antb, antc, antd, ante, antf) VALUES ",
               false);
    }
    skicka(kup, "INSERT INTO kup (id, nr, kupnr, gard1, gard2, gard3, gard4, gard5, gard6, gard7) VALUES ", true);
    skicka(redu, "INSERT INTO redu (nr, typ, konstr, garderade, osym, antkup, anta, antb, antc, antd, ante, antf) VALUES ",
           true);
    tx.commit();
}

void frame(const Db &db)
{
    db.exec(QStringLiteral("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2026-12-12', 'S', 'V75')"));
    const int antal[7] = {1, 2, 3, 4, 5, 6, 8};
    int ramid = 0;
    db.exec(QStringLiteral("INSERT INTO ramh (id, tvldag, nr, systemnr) VALUES (1, 1, 1, 1)"));
    for (int leg = 1; leg <= 7; ++leg) {
        db.exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (?, '2026-12-12', 'S', ?, ?)"),
                {leg, leg + 3, leg});
        for (int s = 1; s <= 12; ++s)
            db.exec(QStringLiteral("INSERT INTO prog (id, tvlid, spar, pvalue) VALUES (?, ?, ?, ?)"),
                    {leg * 100 + s, leg, s, double((s * 7 + leg) % 12)});
        for (int h = 0; h < antal[leg - 1]; ++h)
            db.exec(QStringLiteral("INSERT INTO ram (id, ramid, avd, spar) VALUES (?, 1, ?, ?)"),
                    {++ramid, leg, 1 + (h * 5 + leg) % 12});
    }
    // Winners mostly among the frame's first horses, one leg lost.
    db.exec(QStringLiteral("INSERT INTO utd (id, datum, vinnare1, vinnare2, vinnare3, vinnare4, vinnare5, vinnare6, "
                           "vinnare7, ratt5, ratt6, ratt7) VALUES (1, '2026-12-12', 2, 8, 9, 5, 11, 12, 12, 85, 1450, 98000)"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int antal = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    TestDb t(QStringLiteral("bench_systems"));
    auto dm = t.attachDataModule();
    const Db &db = t.db();
    QRandomGenerator rng(1215);
    qint64 kuponger = 0;
    QElapsedTimer klocka;
    klocka.start();
    library(db, antal, rng, kuponger);
    frame(db);
    std::printf("library: %d templates, %lld coupon patterns, generated and stored in %lld ms\n", antal,
                static_cast<long long>(kuponger), static_cast<long long>(klocka.elapsed()));

    Tfrmsystem2 s(*dm);
    Systemram ram;
    int systemnr = 0;
    klocka.restart();
    s.lasram(1, ram, systemnr);
    const qint64 tRam = klocka.nsecsElapsed();
    klocka.restart();
    std::vector<Systemmall> mallar = s.lasmallar();
    const qint64 tMallarForsta = klocka.nsecsElapsed();
    // Read again: the first read after the library was written meets a cold server.
    klocka.restart();
    mallar = s.lasmallar();
    const qint64 tMallar = klocka.nsecsElapsed();

    // The builder, every coupon made.
    klocka.restart();
    std::vector<Systemsummor> byggda;
    qint64 byggdaKuponger = 0;
    for (const Systemmall &m : mallar) {
        int b = 0, l = 0;
        Systemsummor sum;
        auto bongs = expandera(ram, m, b, l, sum);
        byggdaKuponger += bongs ? bongs->Count() : 0;
        byggda.push_back(sum);
    }
    const qint64 tBygg = klocka.nsecsElapsed();

    // The pricing path.
    klocka.restart();
    std::vector<Systemsummor> prissatta;
    for (const Systemmall &m : mallar)
        prissatta.push_back(prissatt(ram, m));
    const qint64 tPris = klocka.nsecsElapsed();

    // The single-row reference.
    klocka.restart();
    std::vector<referens::Resultat> ref;
    qint64 rader = 0;
    for (const Systemmall &m : mallar) {
        ref.push_back(referens::expandera(ram, m));
        for (const auto &k : ref.back().kuponger)
            rader += k.rader;
    }
    const qint64 tRef = klocka.nsecsElapsed();

    int fel = 0;
    qint64 pris = 0, vinst = 0;
    for (std::size_t i = 0; i < mallar.size(); ++i) {
        const Systemsummor &a = byggda[i];
        const Systemsummor &b = prissatta[i];
        const referens::Resultat &r = ref[i];
        if (!(a == b) || a.pris != r.pris || a.vinst != r.vinst || a.avgift != r.avgift || a.tot7 != r.tot[7] ||
            a.tot6 != r.tot[6] || a.tot5 != r.tot[5])
            ++fel;
        pris += a.pris;
        vinst += a.vinst;
    }

    // End to end, as the system choice does it; five times, the machine being shared.
    std::vector<qint64> hela;
    std::vector<Tfrmsystem2::Mallpris> priser;
    for (int i = 0; i < 5; ++i) {
        klocka.restart();
        priser = s.prissattmallar(1);
        hela.push_back(klocka.nsecsElapsed());
    }
    std::sort(hela.begin(), hela.end());
    const qint64 tHela = hela[2];
    for (std::size_t i = 0; i < priser.size(); ++i)
        if (!(priser[i].summor == prissatta[i]))
            ++fel;

    // The library held by the window: only the frame is read.
    klocka.restart();
    Systemram ram2;
    s.lasram(1, ram2, systemnr);
    const auto halls = Tfrmsystem2::prissattmallar(ram2, mallar);
    const qint64 tHallen = klocka.nsecsElapsed();
    for (std::size_t i = 0; i < halls.size(); ++i)
        if (!(halls[i].summor == prissatta[i]))
            ++fel;

    // One template at a time through the database (frame and template read per call).
    klocka.restart();
    const Statements fore = status(db);
    for (const Systemmall &m : mallar) {
        db.exec(QStringLiteral("UPDATE ramh SET systemnr = ? WHERE id = 1"), {m.nr});
        Systemsummor sum;
        s.skapasystem(1, true, sum);
    }
    const Statements efter = status(db) - fore;
    const qint64 tPerMall = klocka.nsecsElapsed();

    // The system choice: what one press of "Beräkna pris" costs, the first
    // time (the library is read) and again (the library held by the dialog).
    NullProgress ingen;
    std::vector<qint64> lista, forsta, igen, lagra;
    for (int i = 0; i < 5; ++i) {
        klocka.restart();
        QList<SystemChoice::Rad> rader = SystemChoice::lasLista(*dm, {});
        lista.push_back(klocka.nsecsElapsed());
        klocka.restart();
        Systemram r;
        s.lasram(1, r, systemnr);
        const std::vector<Systemmall> bibliotek = s.lasmallar();
        bool vann = false;
        SystemChoice::prissatt(*dm, r, bibliotek, rader, ingen, vann);
        forsta.push_back(klocka.nsecsElapsed());
        klocka.restart();
        s.lasram(1, r, systemnr);
        SystemChoice::prissatt(*dm, r, bibliotek, rader, ingen, vann);
        igen.push_back(klocka.nsecsElapsed());
        // The store alone: pricing again with a frame read once and the library held.
        s.lasram(1, r, systemnr);
        klocka.restart();
        const auto utan = Tfrmsystem2::prissattmallar(r, bibliotek);
        const qint64 rakna = klocka.nsecsElapsed();
        klocka.restart();
        SystemChoice::prissatt(*dm, r, bibliotek, rader, ingen, vann);
        lagra.push_back(klocka.nsecsElapsed() - rakna);
        if (i == 0) {
            SystemChoice::sortera(rader, SystemChoice::Ordning::Nr);
            for (std::size_t m = 0; m < mallar.size(); ++m)
                if (rader[qsizetype(m)].pris != prissatta[m].pris ||
                    rader[qsizetype(m)].vinst != prissatta[m].vinst - prissatta[m].pris)
                    ++fel;
        }
    }
    for (auto *v : {&lista, &forsta, &igen, &lagra})
        std::sort(v->begin(), v->end());

    auto ms = [](qint64 ns) { return ns / 1e6; };
    std::printf("frame read:                     %8.2f ms\n", ms(tRam));
    std::printf("library read (2 statements):    %8.2f ms  (first read %.2f ms)\n", ms(tMallar), ms(tMallarForsta));
    std::printf("builder, all coupons made:      %8.2f ms  (%lld coupons)\n", ms(tBygg),
                static_cast<long long>(byggdaKuponger));
    std::printf("pricing path:                   %8.2f ms\n", ms(tPris));
    std::printf("single-row reference:           %8.2f ms  (%lld rows)\n", ms(tRef), static_cast<long long>(rader));
    std::printf("library priced end to end:      %8.2f ms  median of 5, best %.2f ms (goal 200 ms)\n", ms(tHela),
                ms(hela[0]));
    std::printf("library held, frame read+priced:%8.2f ms\n", ms(tHallen));
    std::printf("one template at a time via db:  %8.2f ms  (%lld statements)\n", ms(tPerMall),
                static_cast<long long>(efter.requests));
    std::printf("system choice, list read:       %8.2f ms  median of 5\n", ms(lista[2]));
    std::printf("system choice, first pricing:   %8.2f ms  median of 5 (frame, library, price, store)\n",
                ms(forsta[2]));
    std::printf("system choice, pricing again:   %8.2f ms  median of 5 (library held)\n", ms(igen[2]));
    std::printf("  of which storing the prices:  %8.2f ms  median of 5 (%d rows, one transaction)\n",
                ms(lagra[2]), antal);
    std::printf("sum over templates: price %lld kr, winnings %lld kr; disagreements: %d\n", static_cast<long long>(pris),
                static_cast<long long>(vinst), fel);
    std::printf("peak memory: %ld MB\n", peakMegabytes());
    return fel == 0 ? 0 : 1;
}
