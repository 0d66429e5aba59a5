/*
 * Checks the generator that turns ranges of letter counts into patterns, rows and coupons, first
 * on worked examples and capacity limits, then against an independent reference on random
 * conditions. Text such as "A=0..3;C=0..1" becomes a Villkor, generera returns a Resultat, and
 * small helpers flatten its lists to strings that compare and print easily. Expanding the coupons
 * back to single rows ties the two ends together: the joined coupons must play exactly the listed
 * rows. The random test also reads the guarantee texts back into number ranges, so their wording
 * and spacing are part of what is tested.
 */
#include "GeneratorReferens.h"
#include "SystemGenerator.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

#include <functional>

using namespace SystemGenerator;

namespace {
// "A=0..3;C=0..1": the ticked ranges of A, C, D, E and F.
Villkor villkor(int n, const QString &grupper)
{
    // Empty parts are skipped, so empty text ticks nothing, and a group that is not named keeps
    // the value Villkor gives it.
    Villkor v;
    v.n = n;
    const QString bokst = QStringLiteral("ACDEF");
    for (const QString &del : grupper.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The place in ACDEF is the group index: A is 0, C is 1 and F is 4. B has no index and
        // must not appear in the text, since its count follows from the others.
        const int g = int(bokst.indexOf(del.at(0)));
        const QStringList mm = del.mid(2).split(QStringLiteral(".."));
        v.grupper[g].min = mm.at(0).toInt();
        // A single number is both bounds: "A=1" gives 1..1, while "A=0..3" gives 0..3.
        v.grupper[g].max = mm.value(1, mm.at(0)).toInt();
    }
    return v;
}

// One string per coupon, with a comma between legs: "AB,AB,B" is three legs. A row has the same
// shape with one letter in each cell, so this serves for rows too.
QStringList kupongtexter(const QList<QStringList> &k)
{
    QStringList t;
    for (const QStringList &c : k)
        t << c.join(QLatin1Char(','));
    return t;
}

QStringList garantitexter(const QList<Garantirad> &g)
{
    QStringList t;
    // The expected texts have a space after the colon, as in "1: Alla rätt om"; it has to come
    // from beskr itself, because only the colon is added here.
    for (const Garantirad &r : g)
        t << QString::number(r.rad) + QLatin1Char(':') + r.beskr;
    return t;
}

// Every single row a coupon plays: one letter per leg from each cell.
QStringList utvidga(const QList<QStringList> &kuponger)
{
    QStringList ut;
    for (const QStringList &k : kuponger) {
        // Each call fixes the letter of leg l and hands a longer prefix on, so AB,AB,B gives AAB,
        // ABB, BAB, BBB. An empty cell ends its branch without a row. Rows played by two coupons
        // are kept twice, which lets the callers detect overlap by counting.
        std::function<void(int, QString)> steg = [&](int l, QString rad) {
            if (l == k.size()) {
                ut << rad;
                return;
            }
            for (QChar c : k[l])
                steg(l + 1, rad + c);
        };
        steg(0, QString());
    }
    return ut;
}
} // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. As the class is declared in a source file, the moc output must be included at the
// end.
class TestSystemGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sorteratknSorterar_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("ut");
        QTest::newRow("tom") << ""
                             << "";
        QTest::newRow("CBA") << "CBA"
                             << "ABC";
        // Repeated letters are kept, not merged.
        QTest::newRow("BAB") << "BAB"
                             << "ABB";
        QTest::newRow("FDACEB") << "FDACEB"
                                << "ABCDEF";
    }
    void sorteratknSorterar()
    {
        QFETCH(QString, in);
        QFETCH(QString, ut);
        QCOMPARE(sorteratkn(in), ut);
    }

    // The worked examples of the generator.
    void exempel_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("grupper");
        QTest::addColumn<QStringList>("monster");
        QTest::addColumn<int>("rader");
        QTest::addColumn<QStringList>("kuponger"); // all, or the first ones when `allaKuponger` is false
        QTest::addColumn<int>("antalKuponger");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QList<int>>("storlekar");
        QTest::addColumn<QStringList>("garanti");

        QTest::newRow("n3 A0..3") << 3 << "A=0..3" << QStringList{"BBB", "ABB", "AAB", "AAA"} << 8
                                  << QStringList{"AB,AB,B", "AB,AB,A"} << 2 << "AB" << QList<int>{1, 14, 0, 0, 0, 0}
                                  << QStringList{"1: Alla rätt om", "5: A = 0 - 3", "6: B = 0 - 3"};
        // The 7 rows are the 8 words of A and B over three legs less AAA. The coupons share them
        // out as 4 + 2 + 1 without overlap.
        QTest::newRow("n3 A0..2") << 3 << "A=0..2" << QStringList{"BBB", "ABB", "AAB"} << 7
                                  << QStringList{"AB,AB,B", "AB,B,A", "B,A,A"} << 3 << "AB"
                                  << QList<int>{1, 14, 0, 0, 0, 0}
                                  << QStringList{"1: Alla rätt om", "5: A = 0 - 2", "6: B = 1 - 3"};
        QTest::newRow("n2 A1") << 2 << "A=1" << QStringList{"AB"} << 2 << QStringList{"A,B", "B,A"} << 2 << "AB"
                               << QList<int>{1, 14, 0, 0, 0, 0}
                               << QStringList{"1: Alla rätt om", "5: A = 1 - 1", "6: B = 1 - 1"};
        // ABB has 3 arrangements and ABC has 6, which makes 9 rows. The empty coupon list means
        // that only the number of coupons is checked here.
        QTest::newRow("n3 A1 C0..1") << 3 << "A=1;C=0..1" << QStringList{"ABB", "ABC"} << 9 << QStringList{} << 6
                                     << "ABC" << QList<int>{1, 2, 12, 0, 0, 0}
                                     << QStringList{"1: Alla rätt om", "5: A = 1 - 1", "6: B = 1 - 2", "7: C = 0 - 1"};
        // Ticking D while C is unticked changes nothing: the expected result equals that of A=0..3
        // alone.
        QTest::newRow("D utan C") << 3 << "A=0..3;D=0..1" << QStringList{"BBB", "ABB", "AAB", "AAA"} << 8
                                  << QStringList{"AB,AB,B", "AB,AB,A"} << 2 << "AB" << QList<int>{1, 14, 0, 0, 0, 0}
                                  << QStringList{"1: Alla rätt om", "5: A = 0 - 3", "6: B = 0 - 3"};
        // The patterns give 1 + 3 + 3 + 6 + 3 + 6 + 6 + 6 = 34 rows, in the order listed.
        QTest::newRow("n3 A C D 0..1") << 3 << "A=0..1;C=0..1;D=0..1"
                                       << QStringList{"BBB", "BBD", "BBC", "BCD", "ABB", "ABD", "ABC", "ACD"} << 34
                                       << QStringList{"ABCD,B,B"} << 13 << "ABCD" << QList<int>{1, 2, 2, 10, 0, 0}
                                       << QStringList{"1: Alla rätt om", "5: A = 0 - 1", "6: B = 0 - 3", "7: C = 0 - 1",
                                              "8: D = 0 - 1"};
    }
    void exempel()
    {
        QFETCH(int, n);
        QFETCH(QString, grupper);
        QFETCH(QStringList, monster);
        QFETCH(int, rader);
        QFETCH(QStringList, kuponger);
        QFETCH(int, antalKuponger);
        QFETCH(QString, typ);
        QFETCH(QList<int>, storlekar);
        QFETCH(QStringList, garanti);

        const Resultat r = generera(villkor(n, grupper));
        QVERIFY2(r.fel.isEmpty(), qPrintable(r.fel));
        QCOMPARE(r.monster, monster);
        QCOMPARE(r.rader.size(), rader);
        QCOMPARE(r.kuponger.size(), antalKuponger);
        // Only as many coupons as the example lists are compared; the full number is checked
        // separately above.
        QCOMPARE(kupongtexter(r.kuponger).mid(0, kuponger.size()), kuponger);
        QCOMPARE(r.typ, typ);
        QCOMPARE(QList<int>(r.antal.begin(), r.antal.end()), storlekar);
        QCOMPARE(garantitexter(r.garanti), garanti);
    }

    void radernasOrdning()
    {
        const Resultat r = generera(villkor(3, "A=2"));
        QCOMPARE(r.monster, QStringList{"AAB"});
        QCOMPARE(kupongtexter(r.rader), (QStringList{"A,A,B", "A,B,A", "B,A,A"}));
    }

    // n = 2 with A = 2 and C = 1: the cut leaves the pattern AA, one row and
    // one coupon (A, A), but no combination of the ranges fits two legs.
    // Its guarantee would read " C = 1 - 1" and " B = 0 - -1": refused.
    void garantiSomInteKanUppfyllasVagras()
    {
        const Resultat r = generera(villkor(2, "A=2;C=1"));
        QCOMPARE(r.monster, QStringList{"AA"});
        QCOMPARE(r.rader.size(), 1);
        QCOMPARE(kupongtexter(r.kuponger), QStringList{"A,A"});
        // This refusal differs from a capacity one: patterns, rows and coupons stay filled in
        // beside the error text, and only the guarantee is empty.
        QVERIFY(r.fel.startsWith(QStringLiteral("Garantin kan inte uppfyllas")));
        QVERIFY(r.garanti.isEmpty());
    }

    // A range the cut makes out of reach is not promised: with A 2..3 over
    // three legs, C can be 1 at most.
    void garantinFoljerSnittet()
    {
        const Resultat r = generera(villkor(3, "A=2..3;C=0..2"));
        QVERIFY2(r.fel.isEmpty(), qPrintable(r.fel));
        QCOMPARE(
            garantitexter(r.garanti), (QStringList{"1: Alla rätt om", "5: A = 2 - 3", "6: B = 0 - 1", "7: C = 0 - 1"}));
    }

    void kapacitet_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("grupper");
        QTest::addColumn<QString>("borjan");
        // Patterns are counted as the product of the range widths, before combinations too long
        // for seven legs are weeded out: 8 * 8 * 8 * 8 = 4096, and 8 * 8 * 8 * 2 = 1024 in the
        // next case.
        QTest::newRow("4096 mönster") << 7 << "A=0..7;C=0..7;D=0..7;E=0..7"
                                      << "Villkoren ger 4096 mönster";
        QTest::newRow("1024 mönster") << 7 << "A=0..7;C=0..7;D=0..7;E=0..1"
                                      << "Villkoren ger 1024 mönster";
        // With A, C and D free and B filling the rest, each of seven legs can hold four letters:
        // 4^7 = 16384 distinct rows from only 512 combinations of counts.
        QTest::newRow("16384 rader") << 7 << "A=0..7;C=0..7;D=0..7"
                                     << "Villkoren ger 16384 rader";
        QTest::newRow("34805 rader") << 7 << "A=0..2;C=0..2;D=0..2;E=0..2"
                                     << "Villkoren ger 34805 rader";
    }
    void kapacitet()
    {
        QFETCH(int, n);
        QFETCH(QString, grupper);
        QFETCH(QString, borjan);
        const Resultat r = generera(villkor(n, grupper));
        QVERIFY2(r.fel.startsWith(borjan), qPrintable(r.fel));
        QVERIFY(r.kuponger.isEmpty());
        // Even a refused result may hold rows, but not more than the limit.
        QVERIFY(r.rader.size() <= MaxRader);
    }

    // Just inside the capacities: 960 patterns pass the pattern check, and
    // 9997 rows are listed and joined.
    void kapacitetensGrans()
    {
        // The count is 8 * 8 * 5 * 3 = 960. The refusal must speak of rows, showing that the
        // pattern check was passed.
        const Resultat m = generera(villkor(7, "A=0..7;C=0..7;D=0..4;E=0..2"));
        QVERIFY2(m.fel.contains(QStringLiteral("rader")), qPrintable(m.fel));
        const Resultat r = generera(villkor(7, "A=2..7;C=0..2;D=1..7;E=2..4"));
        QVERIFY2(r.fel.isEmpty(), qPrintable(r.fel));
        QCOMPARE(r.rader.size(), 9997);
        QCOMPARE(utvidga(r.kuponger).size(), 9997);
    }

    // Oracle: over random conditions, the library's generator gives the
    // reference's patterns, rows and coupons; the coupons expanded give the
    // listed rows, each once; and every arrangement the guarantee promises
    // is among them.
    void slumpadeVillkor()
    {
        // The fixed seed gives the same conditions on every run, so a failure can be repeated.
        QRandomGenerator slump(20261215);
        int provade = 0, medReferens = 0;
        while (provade < 400) {
            Villkor v;
            v.n = 2 + int(slump.bounded(6));
            const int g = 1 + int(slump.bounded(5));
            for (int i = 0; i < g; ++i) {
                int a = int(slump.bounded(v.n + 1)), b = int(slump.bounded(v.n + 1));
                // About half of the later groups get one fixed count, for instance 5 and 3 become
                // 1..1. Such a group does not multiply the number of patterns, which helps cases
                // stay within capacity.
                if (i > 0 && slump.bounded(2))
                    a = b = std::min(a, b) / 2;
                v.grupper[i].min = std::min(a, b);
                v.grupper[i].max = std::max(a, b);
            }
            const Resultat r = generera(v);
            // Conditions refused for capacity are drawn again and not counted, so 400 cases reach
            // the checks.
            if (r.fel.contains(QStringLiteral("får plats")))
                continue;
            ++provade;

            std::array<int, 5> mn{-1, -1, -1, -1, -1}, mx{-1, -1, -1, -1, -1};
            for (int i = 0; i < 5; ++i) {
                mn[i] = v.grupper[i].min;
                mx[i] = v.grupper[i].max;
            }
            // Larger results skip the reference but still go through all the checks below.
            if (r.rader.size() <= 1500) {
                ++medReferens;
                const GeneratorReferens::Utfall ref = GeneratorReferens::kor(v.n, mn, mx);
                QCOMPARE(r.monster, ref.monster);
                QCOMPARE(r.rader, ref.rader);
                QCOMPARE(r.kuponger, ref.kuponger);
            }

            QStringList listade;
            for (const QStringList &rad : r.rader)
                listade << rad.join(QString());
            // Coupons play the rows in another order than they are listed, so both sides are
            // sorted. Equal lists with no repeated row mean that no two coupons play the same row.
            QStringList tackta = utvidga(r.kuponger);
            QCOMPARE(tackta.size(), listade.size());
            tackta.sort();
            listade.sort();
            QCOMPARE(tackta, listade);
            QCOMPARE(QSet<QString>(listade.begin(), listade.end()).size(), listade.size());

            // The rows and coupons have been checked by now; a case with an unmeetable guarantee
            // has no lines to read.
            if (!r.fel.isEmpty()) {
                QVERIFY(r.garanti.isEmpty());
                continue;
            }
            // The arrangements whose counts meet every guarantee line.
            QHash<QChar, QPair<int, int>> grans;
            for (const Garantirad &gr : r.garanti) {
                if (gr.rad == 1)
                    continue;
                // " A = 0 - 3" splits into A, =, 0, -, 3, so the bounds are parts 2 and 4.
                // Changing the spaces in the text breaks this.
                const QStringList d = gr.beskr.trimmed().split(QLatin1Char(' '));
                grans[d.at(0).at(0)] = {d.at(2).toInt(), d.at(4).toInt()};
                QVERIFY(d.at(2).toInt() <= d.at(4).toInt());
            }
            QString bokstaver;
            for (auto it = grans.cbegin(); it != grans.cend(); ++it)
                bokstaver += it.key();
            const QSet<QString> mangd(listade.begin(), listade.end());
            QHash<QChar, QSet<int>> natt;
            // Builds every word of length n from the letters that have a guarantee line, and keeps
            // those whose counts fit all lines. With A 2-3, B 0-1 and C 0-1 over three legs, AAB
            // counts as promised but ABC does not, as it has one A. The lambda returns nothing
            // because QVERIFY2 leaves by a bare return.
            std::function<void(QString)> alla = [&](QString rad) {
                if (rad.size() == v.n) {
                    for (auto it = grans.cbegin(); it != grans.cend(); ++it) {
                        const int c = int(rad.count(it.key()));
                        if (c < it.value().first || c > it.value().second)
                            return;
                    }
                    QVERIFY2(mangd.contains(rad), qPrintable(rad));
                    for (QChar b : bokstaver)
                        natt[b].insert(int(rad.count(b)));
                    return;
                }
                for (QChar b : bokstaver)
                    alla(rad + b);
            };
            alla(QString());
            // Each bound of a line is met by some promised row.
            for (auto it = grans.cbegin(); it != grans.cend(); ++it) {
                // AAB and AAA meet the bounds 2 and 3 of A in that example. A line promising C up
                // to 2 would fail here, since no fitting row has two C.
                QVERIFY(natt[it.key()].contains(it.value().first));
                QVERIFY(natt[it.key()].contains(it.value().second));
            }
        }
        // Guards against a change in the random conditions that would leave too few cases compared
        // with the reference.
        QVERIFY(medReferens >= 300);
    }
};

QTEST_APPLESS_MAIN(TestSystemGenerator)
#include "tst_systemgenerator.moc"
