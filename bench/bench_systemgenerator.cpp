// The group-system generator at the largest conditions its capacities allow:
// the library's generator against the step-by-step reference of the tests,
// where the time goes (listing, joining, the texts of the result), and
// storing the largest template.

#include "DbError.h"
#include "GeneratorReferens.h"
#include "Progress.h"
#include "SystemGenerator.h"
#include "Tdm.h"
#include "TemplateStore.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {
// Notes when the joining passes begin and end.
class Tider : public Progress
{
public:
    // Started by main just before the generator is called, so both marks below count from the
    // start of the whole run.
    QElapsedTimer klocka;
    // Both stay 0 if the generator returns without reporting any joining, and the two columns then
    // print 0.0.
    qint64 joinStart = 0, joinSlut = 0;
    void start(const QString &, int) override { joinStart = klocka.nsecsElapsed(); }
    bool advance(int) override { return true; }
    void setText(const QString &) override {}
    void finish() override { joinSlut = klocka.nsecsElapsed(); }
};

// One measured case. The five places in min and max stand for the groups A, C, D, E and F in that
// order, and -1 in both leaves a group out of the conditions.
struct Fall
{
    const char *namn;
    int n;
    std::array<int, 5> min, max;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Fall fall[] = {
        {"n7 A2..7 C0..2 D1..7 E2..4", 7, {2, 0, 1, 2, -1}, {7, 2, 7, 4, -1}},
        {"n7 A..F 0..1", 7, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}},
        {"n7 A C D 1..3", 7, {1, 1, 1, -1, -1}, {3, 3, 3, -1, -1}},
        {"n7 A C 0..7", 7, {0, 0, -1, -1, -1}, {7, 7, -1, -1, -1}},
        {"n6 A..F 0..6", 6, {0, 0, 0, 0, -1}, {6, 6, 1, 1, -1}},
    };
    std::printf("%-28s %6s %6s %8s %10s %10s %10s %10s %6s\n", "villkor", "rader", "kup", "mönster", "ref ms",
                "snabb ms", "lista ms", "foga ms", "lika");
    {
        // One run first, so that the first measured case does not pay for the allocator's growth.
        SystemGenerator::Villkor v;
        // The same conditions as the first case in the table.
        v.n = 7;
        v.grupper = {{{2, 7}, {0, 2}, {1, 7}, {2, 4}, {-1, -1}}};
        SystemGenerator::generera(v);
    }
    // Keeps the result with the most coupons for the storing at the end. It stays empty if every
    // case reports an error.
    SystemGenerator::Resultat storsta;
    int storstaN = 0;
    for (const Fall &f : fall) {
        SystemGenerator::Villkor v;
        v.n = f.n;
        for (int i = 0; i < 5; ++i)
            v.grupper[size_t(i)] = {f.min[size_t(i)], f.max[size_t(i)]};
        // A new one for each case, so no marks are left from the case before.
        Tider t;
        t.klocka.start();
        const SystemGenerator::Resultat r = SystemGenerator::generera(v, &t);
        const qint64 snabb = t.klocka.nsecsElapsed();
        QElapsedTimer k;
        k.start();
        const GeneratorReferens::Utfall ref = GeneratorReferens::kor(f.n, f.min, f.max);
        const qint64 refTid = k.nsecsElapsed();
        // The results must agree in patterns, rows and coupons alike. A NEJ is only printed; it
        // does not change the exit code.
        const bool lika = ref.monster == r.monster && ref.rader == r.rader && ref.kuponger == r.kuponger;
        // The listing is the time up to the first mark and the joining the time between the marks.
        // With marks at 3 and 10 ms in a run of 12 ms, this prints 3 and 7, and the last 2 ms show
        // only in the total.
        std::printf("%-28s %6lld %6lld %8lld %10.1f %10.1f %10.1f %10.1f %6s %s\n", f.namn, qlonglong(r.rader.size()),
                    qlonglong(r.kuponger.size()), qlonglong(r.monster.size()), refTid / 1e6, snabb / 1e6,
                    t.joinStart / 1e6, (t.joinSlut - t.joinStart) / 1e6, lika ? "ja" : "NEJ", qPrintable(r.fel));
        // The strict comparison lets the earlier case win when two have equally many coupons.
        if (r.fel.isEmpty() && r.kuponger.size() > storsta.kuponger.size()) {
            storsta = r;
            storstaN = f.n;
        }
    }

    // Storing comes after all the generator cases, so a database error costs only this last
    // figure, though the exit code becomes 1.
    try {
        TestDb t(QStringLiteral("bench_generator"));
        std::unique_ptr<Tdm> dm = t.attachDataModule();
        QElapsedTimer k;
        k.start();
        const int nr = TemplateStore::lagraGenererat(*dm, storsta, storstaN);
        std::printf("lagrat system %d: %lld kuponger på %.1f ms\n", nr, qlonglong(storsta.kuponger.size()),
                    k.nsecsElapsed() / 1e6);
    } catch (const DbError &e) {
        std::printf("databasen: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
