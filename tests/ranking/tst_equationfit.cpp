/*
 * Drives EquationFitter from stored races to stored results and compares them with figures worked
 * out by hand or beside the test. Lopp and Start describe races that skrivLopp writes to tvl, prog
 * and the sum tables; ekvation stores a head with its terms, urval builds the matching selection,
 * and berakna fits it, after which term and scalar read back what was saved. Database, data module
 * and fixed clock last the whole run, while init reloads the settings and empties the tables
 * before each case. The win estimate reads prog.rank, so ranks must be stored before winestberak
 * is called.
 */
#include "Clock.h"
#include "EquationFitter.h"
#include "EquationLookups.h"
#include "Progress.h"
#include "TRanks.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Termer = QList<QPair<int, QString>>; // varid, proc

// Fitting equations on starts whose variables are given, evaluating them
// over past races, refitting a group and building the win estimate.
class TestEquationFit : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // Today is 2024-06-01 for code that asks Clock, which is why that date is expected in datum,
    // and in beraktomdatum when the period runs to today.
    FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};
    NullProgress m_progress;
    // Not reset by tom, so start ids stay unique through the run but depend on which cases ran
    // earlier. Find a start by race and variable value, not by id.
    int m_nastaStart = 1;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    QVariant scalar(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v); }

    struct Start
    {
        // The placing is text because letters, "0" and an empty string are cases of their own. A
        // track sp of 0 means the running number in the race; o and po go to v25 and v28, from
        // which the average win and place odds are taken.
        Start(const QString &p, const QMap<int, QVariant> &vs, const QVariant &t = {}, int sp = 0, int o = 0, int po = 0)
            : plac(p), v(vs), tidsplac(t), spar(sp), v25(o), v28(po)
        {
        }
        QString plac;
        QMap<int, QVariant> v; // variable number -> value (null: empty)
        QVariant tidsplac;
        int spar = 0;
        int v25 = 0;
        int v28 = 0;
    };
    struct Lopp
    {
        // The defaults place a race under the keys A, K, 1, S on 2024-03-01, inside the default
        // period of urval, so a bare Lopp is found by "AK1S" as well as by "AZZZ" and "ZZZZ".
        explicit Lopp(int i = 0) : id(i) {}
        int id;
        QString datum = QStringLiteral("2024-03-01");
        QString startsatt = QStringLiteral("A"), distans = QStringLiteral("K"), division = QStringLiteral("1"),
                bana = QStringLiteral("S");
        QList<Start> starter;
        // Sums of variable 5 in tvlsum and tvlkva; -1: no row.
        qint64 s5 = -1;
        // Sum of squares, where s5 sums the absolute values: -1, 2, 3 gives s5 = 6 and k5 = 14.
        // Zero is a sum with a meaning of its own, so a missing row needs -1.
        qint64 k5 = -1;
    };

    void tom()
    {
        for (const char *t : {"tvl", "prog", "tvlsum", "tvlkva", "mlr", "mlrrad", "vinnare", "winest"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // The two sum datasets may still be open on the previous case's races. Closing them and
        // clearing summadatum makes the next fit with a percentage term open them on the new rows.
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
    }

    void skrivLopp(const Lopp &l)
    {
        // The race number within the day is fixed at 1, and a race is told apart by its id.
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES (?, ?, ?, 1, ?, ?, ?)",
             {l.id, l.datum, l.bana, l.startsatt, l.distans, l.division});
        int spar = 0;
        for (const Start &s : l.starter) {
            ++spar;
            QStringList kol{"id", "tvlid", "spar", "plac", "tidsplac", "v25", "v28"};
            // Columns and values are built side by side and must keep the same order. Variables
            // the start does not mention are left out of the statement, whereas one given as a
            // null QVariant is written as NULL.
            QVariantList v{m_nastaStart++, l.id, s.spar ? s.spar : spar, s.plac, s.tidsplac, s.v25, s.v28};
            for (auto it = s.v.cbegin(); it != s.v.cend(); ++it) {
                kol << QStringLiteral("v%1").arg(it.key());
                v << it.value();
            }
            QStringList fragor;
            for (int i = 0; i < kol.size(); ++i)
                fragor << "?";
            exec(QStringLiteral("INSERT INTO prog (%1) VALUES (%2)").arg(kol.join(','), fragor.join(',')), v);
        }
        // The sum rows are stored as given and are not computed from the starts, so a case can
        // have a sum of 0 or none at all. Only s5 is filled, which limits percentage terms to
        // variable 5 and its square 205.
        if (l.s5 >= 0)
            exec("INSERT INTO tvlsum (id, s5) VALUES (?, ?)", {l.id, l.s5});
        if (l.k5 >= 0)
            exec("INSERT INTO tvlkva (id, s5) VALUES (?, ?)", {l.id, l.k5});
    }

    // An equation of the active group with these terms (manuell "A").
    int ekvation(const QString &nycklar, const Termer &termer, const QString &bort = QStringLiteral("_"))
    {
        // The four keys are cut from nycklar by position, "AK1S" giving A, K, 1 and S. The type is
        // taken from m_dm->beroende, so a test that changes the model must do so before calling
        // this. No constant row is added unless varid 0 is among the terms.
        const int id = m_dm->getlastmlrid() + 1;
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {id, m_dm->ekvgrp, m_dm->beroende, nycklar.mid(0, 1), nycklar.mid(1, 1), nycklar.mid(2, 1), nycklar.mid(3),
              bort});
        // The last row id is asked for again in each turn, since the insert before has moved it.
        for (const auto &[varid, proc] : termer)
            exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (?, ?, ?, ?, 'A')",
                 {m_dm->getlastmlrradid() + 1, id, varid, proc});
        return id;
    }
    static EquationSelection urval(const QString &nycklar, const QString &from = QStringLiteral("1994-01-01"),
                                   const QString &tom = QString())
    {
        // An empty tom selects a period up to today. Evaluation is asked for by setting
        // beraknavinnare afterwards. berakna writes tidied values back into the selection, so
        // callers keep it in a variable of their own.
        EquationSelection s;
        s.startsatt = nycklar.mid(0, 1);
        s.distans = nycklar.mid(1, 1);
        s.division = nycklar.mid(2, 1);
        s.bana = nycklar.mid(3);
        s.from = from;
        s.tom = tom;
        s.tomidag = tom.isEmpty();
        return s;
    }
    QVariant term(int mlrid, int varid, const char *kolumn) const
    {
        // The column name goes into the text because a name cannot be bound as a parameter. The
        // lookup ignores proc, so it suits equations that hold a variable in one form.
        return scalar(QStringLiteral("SELECT %1 FROM mlrrad WHERE mlrid = ? AND varid = ?").arg(QLatin1String(kolumn)),
                      {mlrid, varid});
    }
    // A race of n starts placed 1..n with v1 = 1..n and the given extra values.
    static Lopp enkeltLopp(int id, int n)
    {
        // Placing and v1 are the same number, so a fit on v1 over one such race gives a
        // coefficient of exactly 1. Tests that want some scatter overwrite a v1 afterwards.
        Lopp l{id};
        for (int i = 1; i <= n; ++i)
            l.starter << Start{QString::number(i), {{1, i}}};
        return l;
    }

    // Numbers every race's starts with the stored equation, as the ranking does.
    void rankaAlla(int mlrid)
    {
        QList<EquationTerm> termer;
        QSqlQuery t = db().exec("SELECT varid, proc, medel, bvarde FROM mlrrad WHERE mlrid = ?", {mlrid});
        while (t.next())
            termer << EquationTerm{t.value(0).toInt(), t.value(1).toString(), t.value(2).toDouble(), t.value(3).toDouble()};
        // Built without a choice for negative values, unlike the scorer in scoreOneRace, which
        // asks for them to be skipped.
        const EquationScorer scorer(termer);
        QSqlQuery l = db().exec("SELECT DISTINCT tvlid FROM prog");
        while (l.next()) {
            TRanks ranks(1);
            QSqlQuery s = db().exec("SELECT id, spar, v1 FROM prog WHERE tvlid = ?", {l.value(0)});
            while (s.next()) {
                auto r = std::make_unique<TRank>();
                r->id = s.value(0).toInt();
                r->nr = qint16(s.value(1).toInt());
                StartVariables sv;
                // Only v1 is filled in and the race sums are empty, so this helper fits equations
                // whose one variable is raw v1. Other terms would be scored without their values.
                sv.v[1] = s.value(2).toLongLong();
                r->pvalue = scorer.varde(sv, RaceSums());
                ranks.Add(std::move(r));
            }
            // Stores the ranks in prog.rank, where winestberak finds them.
            ranks.setrankingandsave(db(), 1);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the data module is attached, so that setup and tests see the same date.
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ekvfit"));
            // The settings row is written before the data module is made, and init loads it again
            // before each case. With beraknavinnare at 1, beraknaalla evaluates the equations it
            // refits.
            exec("UPDATE installning SET beroende = 1, placvinnare = 1, plac = 9, ekvgrp = 1, beraknavinnare = 1 WHERE id = 1");
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        // m_clock belongs to this object, so Clock must let go of it before the object is
        // destroyed.
        Clock::setInstance(nullptr);
    }
    void init()
    {
        // Values set on the data module outlive a case: dependentValue overwrites beroende,
        // placvinnare and oplacerad, and they have to be back before the next one.
        m_dm->installningglobala();
        tom();
    }

    // Sixteen races of eight: the start with v1 = r is placed by r except
    // that the race's winner is drawn from a fixed list, so the fitted
    // equation ranks by v1 and its first rank wins 2 of 16 races.
    void fitEvaluateAndEstimate()
    {
        // Ranks 1 to 8 win 2, 4, 3, 2, 2, 1, 1 and 1 of the sixteen races. The expected shares and
        // odds further down follow from these counts.
        const int vinnarrank[16] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 7, 8};
        QList<double> xs, ys;
        for (int lopp = 0; lopp < 16; ++lopp) {
            Lopp l{lopp + 1};
            l.datum = QDate(2024, 1, 1).addDays(lopp * 7).toString("yyyy-MM-dd");
            int plats = 2;
            for (int r = 1; r <= 8; ++r) {
                // The winner gets 1 and the others share out 2 to 8 in order of r. With rank 3
                // winning, r = 1, 2, 3, 4 are placed 2, 3, 1, 4.
                const int plac = r == vinnarrank[lopp] ? 1 : plats++;
                // The track runs against r, so the start with r = 1 has track 8. Its win odds are
                // 20 + 10 = 30 and its place odds 11 + 1 = 12.
                l.starter << Start{QString::number(plac), {{1, r}}, {}, 9 - r, 20 + 10 * r, 11 + r};
                xs << r;
                ys << plac;
            }
            skrivLopp(l);
        }
        const int id = ekvation("AK1S", {{1, "_"}});
        EquationSelection sel = urval("AK1S");
        sel.beraknavinnare = true;

        EquationFitter f(*m_dm, m_progress);
        const FitOutcome o = f.berakna(sel);
        QCOMPARE(o.meddelande, QString());
        QCOMPARE(o.mlrid, id);
        // 16 races of 8 starts, each with a placing and a v1.
        QCOMPARE(o.antal, 128);

        // b = Sxy / Sxx; F = SSR / (SSE / (n - 2)).
        double mx = 0, my = 0;
        for (int i = 0; i < xs.size(); ++i) {
            mx += xs[i];
            my += ys[i];
        }
        mx /= xs.size();
        my /= ys.size();
        double sxx = 0, sxy = 0, syy = 0;
        for (int i = 0; i < xs.size(); ++i) {
            sxx += (xs[i] - mx) * (xs[i] - mx);
            sxy += (xs[i] - mx) * (ys[i] - my);
            syy += (ys[i] - my) * (ys[i] - my);
        }
        // Two is taken from the count for the slope and the constant. With a single variable the
        // explained sum of squares is b * sxy, and F equals the square of the t value.
        const double b = sxy / sxx, ssr = b * sxy, mse = (syy - ssr) / (xs.size() - 2);
        QCOMPARE(term(id, 1, "bvarde").toDouble(), b);
        QCOMPARE(term(id, 1, "medel").toDouble(), mx);
        // The column varians holds the standard error of the coefficient, the square root of its
        // variance, and tvarde divides by that same figure.
        QCOMPARE(term(id, 1, "varians").toDouble(), std::sqrt(mse / sxx));
        QCOMPARE(term(id, 1, "tvarde").toDouble(), b / std::sqrt(mse / sxx));
        QCOMPARE(term(id, 1, "sign").toString(), QStringLiteral("***"));
        // The constant row keeps the mean of the dependent value in medel and has no significance
        // stars, just the underscore.
        QCOMPARE(term(id, 0, "medel").toDouble(), my);
        QCOMPARE(term(id, 0, "sign").toString(), QStringLiteral("_"));
        QCOMPARE(scalar("SELECT fvarde FROM mlr WHERE id = ?", {id}).toDouble(), ssr / mse);
        QCOMPARE(scalar("SELECT antal FROM mlr WHERE id = ?", {id}).toInt(), 128);
        QCOMPARE(scalar("SELECT datum FROM mlr WHERE id = ?", {id}).toDate(), QDate(2024, 6, 1));

        // The first rank won races 1 and 2 and was placed in every race.
        QCOMPARE(scalar("SELECT bortfall FROM mlr WHERE id = ?", {id}).toInt(), 2);
        QCOMPARE(scalar("SELECT antlopp FROM mlr WHERE id = ?", {id}).toInt(), 16);
        QCOMPARE(scalar("SELECT antplats FROM mlr WHERE id = ?", {id}).toInt(), 16);
        // Averages over the start ranked first: both races it won paid 30, and its place odds are
        // 12 in all sixteen races, where it came first or second.
        QCOMPARE(scalar("SELECT snittodds FROM mlr WHERE id = ?", {id}).toDouble(), 30.0);
        QCOMPARE(scalar("SELECT platsodds FROM mlr WHERE id = ?", {id}).toDouble(), 12.0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM vinnare WHERE mlrid = ?", {id}).toInt(), 2);
        // Race 1 was won by r = 1, which started from track 9 - 1 = 8.
        QCOMPARE(scalar("SELECT spar FROM vinnare WHERE mlrid = ? AND tvlid = 1", {id}).toInt(), 8);

        // A second fit starts the list of races won afresh.
        QCOMPARE(f.berakna(sel).utvardering.sumvinnare, 2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM vinnare WHERE mlrid = ?", {id}).toInt(), 2);

        // Ranks come from the fitted coefficients, so they can be stored only after the fit, and
        // the win estimate below depends on them.
        rankaAlla(id);
        // Race 3 was won by v1 = 2, but v1 = 1 still has rank 1 there: the rank follows the score,
        // not the result.
        QCOMPARE(scalar("SELECT rank FROM prog WHERE tvlid = 3 AND v1 = 1").toInt(), 1);
        QTemporaryDir hem;
        QCOMPARE(f.winestberak(id, sel, hem.path()), 128);
        auto rad = [&](int rank, const char *kol) {
            return scalar(QStringLiteral("SELECT %1 FROM winest WHERE mlrid = ? AND rank = ?").arg(QLatin1String(kol)),
                          {id, rank});
        };
        QCOMPARE(rad(1, "ant").toInt(), 16);
        QCOMPARE(rad(1, "vinnare").toInt(), 2);
        QCOMPARE(rad(1, "procent").toDouble(), 12.5);
        // odds is 1000 / procent as a whole number. Rank 1 won 2 of 16, 12.5 percent, giving 80;
        // rank 2 won 4, 25 percent, giving 40; rank 6 won one, 6.25 percent, giving 160.
        QCOMPARE(rad(1, "odds").toInt(), 80);
        QCOMPARE(rad(2, "odds").toInt(), 40);
        QCOMPARE(rad(3, "odds").toInt(), 53);  // 1000 / 18.75
        QCOMPARE(rad(6, "odds").toInt(), 160);
        // One winner per race and a rank for every start make the shares of the eight ranks add up
        // to 100.
        QCOMPARE(scalar("SELECT SUM(procent) FROM winest WHERE mlrid = ?", {id}).toDouble(), 100.0);
        // The trace of the rank statement lies in the home folder.
        QFile spar(QDir(hem.path()).filePath("vinstchans.txt"));
        // QTemporaryDir deletes its folder when it goes out of scope, so the file has to be read
        // while hem is alive.
        QVERIFY(spar.open(QIODevice::ReadOnly));
        QVERIFY(spar.readAll().contains("p.rank > 0"));
        QVERIFY(!QFile::exists(QDir::current().filePath("vinstchans.txt")));
    }

    void dependentValue_data()
    {
        // In model 1 a winner counts as placvinnare, "0" or a letter as oplacerad, and other
        // placings as their number. With 2 and 9, the placings 1, 0, d, 3, 5 become 2 + 9 + 9 + 3
        // + 5 = 28, a mean of 5.6.
        QTest::addColumn<int>("beroende");
        QTest::addColumn<QStringList>("placeringar");
        QTest::addColumn<QVariantList>("tidsplac");
        QTest::addColumn<int>("antal");
        QTest::addColumn<double>("medel");
        // placvinnare 2 and oplacerad 9 below.
        QTest::newRow("vinnare, noll, bokstav, tal") << 1 << QStringList{"1", "0", "d", "3", "5"} << QVariantList{} << 5
                                                      << (2 + 9 + 9 + 3 + 5) / 5.0;
        // The empty placing is dropped from both sum and count, leaving 2 + 4 + 2 over three
        // starts.
        QTest::newRow("tom placering räknas inte") << 1 << QStringList{"1", "", "4", "2"} << QVariantList{} << 3
                                                    << (2 + 4 + 2) / 3.0;
        // Model 2 reads tidsplac instead, but plac still decides whether the start takes part: the
        // 9.0 beside an empty placing is left out, and 1.5 + 2.5 + 3.5 + 4.5 over four is 3.
        QTest::newRow("tidsmodellen läser tidsplac") << 2 << QStringList{"1", "2", "3", "", "5"}
                                                     << QVariantList{1.5, 2.5, 3.5, 9.0, 4.5} << 4 << 3.0;
        // A placed start without a time placing is an observation of value 0;
        // without a placing it is none.
        QTest::newRow("tidsmodellen: placerad utan tidsplac räknas som 0")
            << 2 << QStringList{"1", "2", "3", "", "5", "0"} << QVariantList{1.5, QVariant(), 3.5, QVariant(), 4.5, QVariant()}
            << 5 << (1.5 + 0 + 3.5 + 4.5 + 0) / 5;
    }
    void dependentValue()
    {
        QFETCH(int, beroende);
        QFETCH(QStringList, placeringar);
        QFETCH(QVariantList, tidsplac);
        QFETCH(int, antal);
        QFETCH(double, medel);
        // Set before ekvation is called, which stores beroende as the head's typ, and the fit
        // looks for the head of the active type.
        m_dm->beroende = beroende;
        m_dm->placvinnare = 2;
        m_dm->oplacerad = 9;
        Lopp l{1};
        // v1 becomes 0, 3, 6, 4, 7, 5 and so varies between the starts; a constant variable would
        // make the fit refuse. A start beyond the end of tidsplac gets NULL.
        for (int i = 0; i < placeringar.size(); ++i)
            l.starter << Start{placeringar[i], {{1, (i * 7) % 5 + i}}, i < tidsplac.size() ? tidsplac[i] : QVariant()};
        skrivLopp(l);
        const int id = ekvation("AZZZ", {{1, "_"}});
        EquationSelection sel = urval("AZZZ");
        EquationFitter f(*m_dm, m_progress);
        const FitOutcome o = f.berakna(sel);
        QCOMPARE(o.meddelande, QString());
        QCOMPARE(o.antal, antal);
        // The mean of the dependent value is read from the constant row, which shows how the
        // placings were translated.
        QCOMPARE(term(id, 0, "medel").toDouble(), medel);
        QCOMPARE(scalar("SELECT typ FROM mlr WHERE id = ?", {id}).toInt(), beroende);
    }

    // The value a term enters the fit with, seen as the term's mean.
    void termValue_data()
    {
        QTest::addColumn<int>("varid");
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QList<Lopp>>("lopp");
        QTest::addColumn<int>("antal");
        QTest::addColumn<double>("medel");
        // The starts are placed 1 to n in the order of the values. The sums are passed separately,
        // since the cases need them missing or zero as well.
        auto lopp = [](int id, QList<int> v5, qint64 s5, qint64 k5) {
            Lopp l{id};
            for (int i = 0; i < v5.size(); ++i)
                l.starter << Start{QString::number(i + 1), {{5, v5[i]}}};
            l.s5 = s5;
            l.k5 = k5;
            return l;
        };
        // The values enter as 4, 2 and 6, a sum of 12 over three starts. Keeping the minus would
        // have given 4 / 3.
        QTest::newRow("negativt tas absolut") << 5 << "_" << QList<Lopp>{lopp(1, {-4, 2, 6}, -1, -1)} << 3 << 4.0;
        // Against the sum 8 the starts get 12.5, 25 and 62.5 percent. When the sum matches the
        // values, the mean is 100 divided by the number of starts.
        QTest::newRow("procent av loppets summa") << 5 << "P" << QList<Lopp>{lopp(1, {1, 2, 5}, 8, -1)} << 3 << 100.0 / 3;
        // A squared term in percent is divided by the sum of squares: 1, 4 and 9 of 14. Dividing
        // by s5 = 6 would give a mean of about 78.
        QTest::newRow("kvadrat i procent av kvadratsumman")
            << 205 << "P" << QList<Lopp>{lopp(1, {-1, 2, 3}, 6, 14)} << 3 << 100.0 / 3;
        QTest::newRow("kvadrat") << 205 << "_" << QList<Lopp>{lopp(1, {-1, 2, 3}, -1, -1)} << 3 << 14.0 / 3;
        // There is nothing to divide by, so 1, 2 and 3 are used as they are and the starts still
        // count as observations.
        QTest::newRow("summa 0 ger oskalat värde") << 5 << "P" << QList<Lopp>{lopp(1, {1, 2, 3}, 0, -1)} << 3 << 2.0;
        // Race 1 has no row in tvlsum and its three starts are dropped, large values and all. Race
        // 2 gives 10, 20, 30 and 40 percent, a mean of 25 over four starts.
        QTest::newRow("lopp utan summor utelämnas")
            << 5 << "P" << QList<Lopp>{lopp(1, {100, 200, 300}, -1, -1), lopp(2, {1, 2, 3, 4}, 10, -1)} << 4 << 25.0;
    }
    void termValue()
    {
        QFETCH(int, varid);
        QFETCH(QString, proc);
        QFETCH(QList<Lopp>, lopp);
        QFETCH(int, antal);
        QFETCH(double, medel);
        for (const Lopp &l : lopp)
            skrivLopp(l);
        const int id = ekvation("AZZZ", {{varid, proc}});
        EquationSelection sel = urval("AZZZ");
        const FitOutcome o = EquationFitter(*m_dm, m_progress).berakna(sel);
        QCOMPARE(o.meddelande, QString());
        QCOMPARE(o.antal, antal);
        QCOMPARE(term(id, varid, "medel").toDouble(), medel);
    }

    // Reopening the sums for a "%" term is told through the fit's own progress.
    void sumsOpenedInTheFitsProgress()
    {
        struct Texts : NullProgress
        {
            QStringList texts;
            // Collects the texts shown and leaves the rest of the progress silent. The object is
            // handed to the fitter in place of m_progress.
            void setText(const QString &t) override { texts << t; }
        } progress;
        Lopp l{1};
        for (int i = 0; i < 3; ++i)
            l.starter << Start{QString::number(i + 1), {{5, i + 1}}};
        l.s5 = 6;
        skrivLopp(l);
        ekvation("AZZZ", {{5, "P"}});
        // Both datasets are opened first, so that the fit meets caches that are in use but start
        // too late for its period from 1994.
        m_dm->dstvlsum->open();
        m_dm->dsTvlKva->open();
        m_dm->summadatum = QStringLiteral("2025-01-01"); // the caches begin after the fit's period
        EquationSelection sel = urval("AZZZ");
        const FitOutcome o = EquationFitter(*m_dm, progress).berakna(sel);
        QCOMPARE(o.meddelande, QString());
        // The list must hold this text as a whole element, including its leading space.
        QVERIFY2(progress.texts.contains(QStringLiteral(" Öppnar summaregister")), qPrintable(progress.texts.join('|')));
        QCOMPARE(m_dm->summadatum, QStringLiteral("1990-01-01"));
    }

    void observations_data()
    {
        QTest::addColumn<int>("starter");
        QTest::addColumn<bool>("tomVariabel");
        QTest::addColumn<QString>("meddelande");
        QTest::addColumn<int>("antal");
        // Three terms and the constant are four unknowns, and one observation more is needed to
        // have something left for the error. Five starts are therefore enough and four are not.
        QTest::newRow("tre termer, fem starter") << 5 << false << QString() << 5;
        QTest::newRow("tre termer, fyra starter") << 4 << false
                                                  << QStringLiteral("För få obserbationer (4) för regressionsberäkning") << 0;
        // The third of six starts has no v2. It is dropped for the other two terms as well, which
        // leaves five complete observations.
        QTest::newRow("en tom variabel tar bort starten")
            << 6 << true << QString() << 5;
    }
    void observations()
    {
        QFETCH(int, starter);
        QFETCH(bool, tomVariabel);
        QFETCH(QString, meddelande);
        QFETCH(int, antal);
        const int v1[] = {1, 2, 3, 4, 5, 7}, v2[] = {2, 1, 4, 3, 6, 1}, v3[] = {5, 3, 1, 2, 2, 8};
        Lopp l{1};
        for (int i = 0; i < starter; ++i)
            l.starter << Start{QString::number(i % 4 + 1),
                               {{1, v1[i]}, {2, tomVariabel && i == 2 ? QVariant() : QVariant(v2[i])}, {3, v3[i]}}};
        skrivLopp(l);
        const int id = ekvation("AZZZ", {{1, "_"}, {2, "_"}, {3, "_"}});
        EquationSelection sel = urval("AZZZ");
        const FitOutcome o = EquationFitter(*m_dm, m_progress).berakna(sel);
        QCOMPARE(o.meddelande, meddelande);
        QCOMPARE(o.antal, antal);
        // ekvation stores no coefficient, so bvarde is still NULL exactly when the fit was
        // refused.
        QCOMPARE(term(id, 1, "bvarde").isNull(), !meddelande.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<Termer>("termer");
        QTest::addColumn<QString>("nycklar");
        QTest::addColumn<QString>("meddelande");
        QTest::newRow("inga variabler") << Termer{} << "AZZZ" << QStringLiteral("Det finns inga variabler att beräkna");
        // The race has start method A, so a selection on V finds no starts at all and no variable
        // can be blamed.
        QTest::newRow("inga observationer") << Termer{{1, "_"}} << "VZZZ" << QStringLiteral("Observationer saknas");
        // Starts are there, but one term was never filled: the message says
        // which, and which run fills it, when one can.
        QTest::newRow("tom term namnges")
            << Termer{{1, "_"}, {11, "_"}} << "AZZZ"
            << QStringLiteral("Observationer saknas: ingen start i urvalet har värde för v11. v11 fylls bara av Underhåll → "
                              "Uppdatering före loppet och kan inte räknas fram efteråt.");
        // Variable 2 has a value and is not listed. The squared term 235 is named by the variable
        // it reads, v35, and v60 is listed although the text names no run that fills it.
        QTest::newRow("tomma termer namnges")
            << Termer{{11, "_"}, {2, "_"}, {235, "_"}, {60, "_"}} << "AZZZ"
            << QStringLiteral("Observationer saknas: ingen start i urvalet har värde för v11, v35, v60. v35 fylls för lopp med "
                              "resultat av Underhåll → Totalstatistik; är perioden redan beräknad, töm först dess datum i "
                              "Underhåll → Beräkningsdatum. v11 fylls bara av Underhåll → Uppdatering före loppet och kan "
                              "inte räknas fram efteråt.");
        // A term with one value for every start is named, with what it is.
        QTest::newRow("konstant variabel")
            << Termer{{1, "_"}, {2, "_"}} << "AZZZ"
            << QStringLiteral("Fvärde = 0: v2 (alltid 4) har samma värde för alla 6 starter i urvalet och förklarar "
                              "ingenting. Ta bort termen (\"Ta bort variabler\" → \"Markerad variabel\") eller välj "
                              "ett annat urval.");
        // A square is constant when its variable is: 4 gives 16, and the two terms are named
        // separately. With more than one term the advice changes to the plural.
        QTest::newRow("konstanta termer, i kvadrat")
            << Termer{{1, "_"}, {202, "_"}, {2, "_"}} << "AZZZ"
            << QStringLiteral("Fvärde = 0: v2 i kvadrat (alltid 16), v2 (alltid 4) har samma värde för alla 6 starter "
                              "i urvalet och förklarar ingenting. Ta bort termerna (\"Ta bort variabler\" → "
                              "\"Markerad variabel\") eller välj ett annat urval.");
    }
    void refusals()
    {
        QFETCH(Termer, termer);
        QFETCH(QString, nycklar);
        QFETCH(QString, meddelande);
        Lopp l = enkeltLopp(1, 6);
        // v2 is 4 for every start, which makes it the constant variable of the last two cases,
        // while v11, v35 and v60 are left unfilled.
        for (Start &s : l.starter)
            s.v.insert(2, 4);
        skrivLopp(l);
        const int id = ekvation(nycklar, termer);
        // Marks standing in for the result of an earlier fit. A refused fit must leave both 3.5
        // and 77 as they are.
        exec("UPDATE mlrrad SET bvarde = 3.5 WHERE mlrid = ?", {id});
        exec("UPDATE mlr SET antal = 77 WHERE id = ?", {id});
        EquationSelection sel = urval(nycklar);
        const FitOutcome o = EquationFitter(*m_dm, m_progress).berakna(sel);
        QCOMPARE(o.meddelande, meddelande);
        // Nothing of the earlier fit is overwritten.
        QCOMPARE(scalar("SELECT antal FROM mlr WHERE id = ?", {id}).toInt(), 77);
        for (const auto &[varid, proc] : termer)
            QCOMPARE(term(id, varid, "bvarde").toDouble(), 3.5);
        // The constant row is there all the same.
        QVERIFY(mlrradexist(*m_dm, id, 0, "_"));
    }

    void dateBounds_data()
    {
        QTest::addColumn<QString>("nycklar");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("tom");
        QTest::addColumn<int>("antal");
        // Races on 2023-01-10, 2024-03-01 and 2024-05-20, three starts each.
        QTest::newRow("nyckel, från 1994: alla, även efter Tom") << "AZZZ" << "1994-01-01" << "2024-04-01" << 9;
        // With a later start date both limits apply, and only the race on 2024-03-01 lies between
        // them.
        QTest::newRow("nyckel, från och tom") << "AZZZ" << "2024-01-01" << "2024-04-01" << 3;
        // An equation on no keys keeps its end date even with the 1994 start, so the race in May
        // drops out and two races of three starts remain.
        QTest::newRow("total, från 1994: begränsas av Tom") << "ZZZZ" << "1994-01-01" << "2024-04-01" << 6;
        QTest::newRow("total, Tom idag") << "ZZZZ" << "1994-01-01" << QString() << 9;
        // The start date removes the race from 2023 and nothing else.
        QTest::newRow("total, från") << "ZZZZ" << "2024-01-01" << QString() << 6;
    }
    void dateBounds()
    {
        QFETCH(QString, nycklar);
        QFETCH(QString, from);
        QFETCH(QString, tom);
        QFETCH(int, antal);
        const char *datum[] = {"2023-01-10", "2024-03-01", "2024-05-20"};
        for (int i = 0; i < 3; ++i) {
            Lopp l = enkeltLopp(i + 1, 3);
            l.datum = QString::fromLatin1(datum[i]);
            // The second start gets v1 = 5, 6 or 7 instead of 2, so v1 no longer follows the
            // placing exactly.
            l.starter[1].v[1] = 5 + i;
            skrivLopp(l);
        }
        const int id = ekvation(nycklar, {{1, "_"}});
        // A date unlike both start dates in the cases, so a fit that wrote its own start would be
        // noticed.
        exec("UPDATE mlr SET berakfromdatum = '1999-09-09' WHERE id = ?", {id});
        EquationSelection sel = urval(nycklar, from, tom);
        const FitOutcome o = EquationFitter(*m_dm, m_progress).berakna(sel);
        QCOMPARE(o.meddelande, QString());
        QCOMPARE(o.mlrid, id);
        QCOMPARE(o.antal, antal);
        // With an empty end date the stored end is the fixed clock's date.
        QCOMPARE(scalar("SELECT beraktomdatum FROM mlr WHERE id = ?", {o.mlrid}).toDate(),
                 tom.isEmpty() ? QDate(2024, 6, 1) : QDate::fromString(tom, Qt::ISODate));
        // The fit stores the end of its period, never its start.
        QCOMPARE(scalar("SELECT berakfromdatum FROM mlr WHERE id = ?", {o.mlrid}).toDate(), QDate(1999, 9, 9));
    }

    void tomBeforeFromBecomesToday()
    {
        skrivLopp(enkeltLopp(1, 4));
        ekvation("AZZZ", {{1, "_"}});
        // The end lies a month before the start, a period that could hold no race.
        EquationSelection sel = urval("AZZZ", "2024-02-01", "2024-01-01");
        sel.tomidag = false;
        // The selection passed in is changed too: tomidag turns true, so the caller can show the
        // new end date, and tomAndrad tells that it was changed.
        const FitOutcome o = EquationFitter(*m_dm, m_progress).berakna(sel);
        QVERIFY(o.tomAndrad);
        QVERIFY(sel.tomidag);
        QCOMPARE(scalar("SELECT dagensdatum FROM mlr WHERE id = ?", {o.mlrid}).toInt(), 1);
        QCOMPARE(scalar("SELECT beraktomdatum FROM mlr WHERE id = ?", {o.mlrid}).toDate(), QDate(2024, 6, 1));
    }

    // A hand-entered term keeps its coefficient and is no column of the fit:
    // three starts are enough for the one fitted term.
    void manualTermIsNotFitted()
    {
        Lopp l = enkeltLopp(1, 3);
        // v2 becomes 10, 9 and 6, which varies and could have been fitted. Only its mark "M" keeps
        // it out.
        for (int i = 0; i < 3; ++i)
            l.starter[i].v.insert(2, 10 - i * i);
        skrivLopp(l);
        const int id = ekvation("AZZZ", {{1, "_"}});
        // Row id 99 lies clear of the ids ekvation hands out, because the table is emptied before
        // the case.
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, medel, manuell) VALUES (99, ?, 2, '_', 7.5, 1.25, 'M')",
             {id});
        EquationSelection sel = urval("AZZZ");
        const FitOutcome o = EquationFitter(*m_dm, m_progress).berakna(sel);
        QCOMPARE(o.meddelande, QString());
        // As two fitted terms v1 and v2 would need four observations, so three are accepted only
        // because v2 is not counted.
        QCOMPARE(o.antal, 3);
        QCOMPARE(term(id, 2, "bvarde").toDouble(), 7.5);
        QCOMPARE(term(id, 2, "medel").toDouble(), 1.25);
        // The placings are fitted as they stand. If the manual term's share were taken off first,
        // the coefficient of v1 would not be 1.
        QCOMPARE(term(id, 1, "bvarde").toDouble(), 1.0);
    }

    // The excluded classes are tidied before the head is looked up, so the
    // same text in another case finds the same head; other classes make another head.
    void excludedClasses()
    {
        for (int i = 0; i < 3; ++i) {
            Lopp l = enkeltLopp(i + 1, 3);
            // The first three races get the classes U, V and K, and v1 of their winners is changed
            // so that the races differ.
            l.division = QStringLiteral("UVK").mid(i, 1);
            l.starter[0].v[1] = 4 + i;
            skrivLopp(l);
        }
        Lopp utan = enkeltLopp(4, 3);
        utan.division.clear();
        skrivLopp(utan);
        // Written outright, so that the class is NULL however the driver stores a cleared string.
        exec("UPDATE tvl SET division = NULL WHERE id = 4");

        // The two heads have the same four keys and differ in the excluded classes alone, which
        // must be enough to tell them apart.
        const int uv = ekvation("ZZZZ", {{1, "_"}}, "U,V");
        const int inga = ekvation("ZZZZ", {{1, "_"}});

        EquationFitter f(*m_dm, m_progress);
        EquationSelection a = urval("ZZZZ");
        a.bortdivision = QStringLiteral(" u,v ");
        const FitOutcome oa = f.berakna(a);
        QCOMPARE(oa.meddelande, QString());
        // The tidied text is written back into the selection: blanks trimmed, letters in upper
        // case.
        QCOMPARE(a.bortdivision, QStringLiteral("U,V"));
        QCOMPARE(oa.mlrid, uv);
        QCOMPARE(oa.antal, 6); // class K and the race without a class, which is of neither U nor V
        EquationSelection c = urval("ZZZZ");
        const FitOutcome oc = f.berakna(c);
        QCOMPARE(oc.mlrid, inga);
        // Four races of three starts, the one without a class included.
        QCOMPARE(oc.antal, 12);
        // Classes no head has yet make a head of their own.
        EquationSelection d = urval("ZZZZ");
        d.bortdivision = QStringLiteral("k");
        const FitOutcome od = f.berakna(d);
        // The new head has no terms, so the fit stops there. The head stays stored and makes the
        // third row in mlr.
        QCOMPARE(od.meddelande, QStringLiteral("Det finns inga variabler att beräkna"));
        QCOMPARE(scalar("SELECT bortdivision FROM mlr WHERE id = ?", {od.mlrid}).toString(), QStringLiteral("K"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr").toInt(), 3);
    }

    // Which races excluded classes leave, counted by the fit and by its
    // evaluation: races of classes U, V and K, one without a class (NULL)
    // and one with an empty class, three placed starts each. A race without
    // a class is of no class left out: it stays.
    void excludedClassesCount_data()
    {
        QTest::addColumn<QString>("nycklar");
        QTest::addColumn<QString>("bort");
        QTest::addColumn<int>("antal"); // observations
        QTest::addColumn<int>("lopp");  // races evaluated
        // Five races of three starts give 15 observations, and each excluded class that occurs
        // takes away one race and three starts.
        QTest::newRow("inga") << "ZZZZ" << "_" << 15 << 5;
        QTest::newRow("U,V") << "ZZZZ" << "U,V" << 9 << 3;
        QTest::newRow("K") << "ZZZZ" << "K" << 12 << 4;
        QTest::newRow("U,V med nyckel") << "AZZZ" << "U,V" << 9 << 3;
        // The separator does not matter. "U V", "U,V" and, in the next row, "UVK" are read as
        // single letters.
        QTest::newRow("U V med blanksteg") << "ZZZZ" << "U V" << 9 << 3;
        QTest::newRow("alla klasser") << "ZZZZ" << "UVK" << 6 << 2;
    }
    void excludedClassesCount()
    {
        QFETCH(QString, nycklar);
        QFETCH(QString, bort);
        QFETCH(int, antal);
        QFETCH(int, lopp);
        // The text "NULL" stands for a database NULL and is turned into an empty QVariant below,
        // while "" is stored as an empty string.
        const QStringList klasser{"U", "V", "K", "NULL", ""};
        for (int i = 0; i < klasser.size(); ++i) {
            Lopp l = enkeltLopp(i + 1, 3);
            l.starter[0].v[1] = 4 + i;
            skrivLopp(l);
            exec("UPDATE tvl SET division = ? WHERE id = ?",
                 {klasser[i] == "NULL" ? QVariant() : QVariant(klasser[i]), i + 1});
        }
        // Makes sure that NULL and the empty class really are two different rows in the table
        // before the counts are compared.
        QCOMPARE(scalar("SELECT COUNT(*) FROM tvl WHERE division IS NULL").toInt(), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM tvl WHERE division = ''").toInt(), 1);
        ekvation(nycklar, {{1, "_"}}, bort);
        EquationSelection sel = urval(nycklar);
        sel.bortdivision = bort;
        sel.beraknavinnare = true;
        const FitOutcome o = EquationFitter(*m_dm, m_progress).berakna(sel);
        QCOMPARE(o.meddelande, antal ? QString() : QStringLiteral("Observationer saknas"));
        QCOMPARE(o.antal, antal);
        // The evaluation picks its races with a statement of its own, so its count shows that it
        // leaves out the same classes as the fit.
        QCOMPARE(o.utvardering.antlopp, lopp);
    }

    void scoreOneRace_data()
    {
        QTest::addColumn<QList<EquationTerm>>("termer");
        QTest::addColumn<QList<RaceStart>>("starter");
        QTest::addColumn<QList<int>>("vantat"); // intvinnare, intodds, intplats, intplatsodds
        // The track doubles as the id, and the odds follow from it: start 2 has win odds 20 and
        // place odds 2. The expected odds thus tell which start was picked.
        auto start = [](int spar, const QString &plac, QMap<int, qint64> v, QList<int> toma = {}) {
            RaceStart s;
            s.id = spar;
            s.spar = spar;
            s.plac = plac;
            s.odds = 10 * spar;
            s.platsodds = spar;
            for (auto it = v.cbegin(); it != v.cend(); ++it)
                s.vars.v[std::size_t(it.key())] = it.value();
            // An empty variable keeps its number in v and is marked in tom besides.
            for (int n : toma)
                s.vars.tom[std::size_t(n)] = true;
            return s;
        };
        const QList<EquationTerm> v1{{0, "_", 5, 0}, {1, "_", 2, 1.0}};
        // The lowest score is best. With v1 at 3 against 1, start 2 is picked, and it won, so its
        // odds 20 and place odds 2 are returned.
        QTest::newRow("bäst vinner") << v1 << QList<RaceStart>{start(1, "2", {{1, 3}}), start(2, "1", {{1, 1}})}
                                     << QList<int>{1, 20, 1, 2};
        // Starts 1 and 2 share the lowest score. Then no start is picked, and the race gives
        // neither a win nor a placing although start 1 came first.
        QTest::newRow("delad lägsta vinner inte")
            << v1 << QList<RaceStart>{start(1, "1", {{1, 1}}), start(2, "2", {{1, 1}}), start(3, "3", {{1, 4}})}
            << QList<int>{0, 0, 0, 0};
        // The best start was placed tenth. Its placing has to be compared as a whole, since the
        // first character alone would read as a win.
        QTest::newRow("placering 10 är ingen seger")
            << v1 << QList<RaceStart>{start(1, "10", {{1, 1}}), start(2, "1", {{1, 2}})} << QList<int>{0, 0, 0, 0};
        // Third still counts as placed. The place odds are returned without a win, and intodds
        // stays 0.
        QTest::newRow("bäst som trea är placerad")
            << v1 << QList<RaceStart>{start(1, "3", {{1, 1}}), start(2, "1", {{1, 2}})} << QList<int>{0, 0, 1, 1};
        // A negative value leaves its term out (the start then scores as if at
        // the term's mean), so the start placed second is best here; by its
        // absolute value the winner would be.
        QTest::newRow("negativt värde hoppas över")
            << v1 << QList<RaceStart>{start(1, "2", {{1, -10}}), start(2, "1", {{1, 3}})} << QList<int>{0, 0, 1, 1};
        // The best times are negative when estimated: those count by their
        // absolute value, as in the fit and the ranking.
        QTest::newRow("negativt v63 räknas absolut")
            << QList<EquationTerm>{{63, "_", 0, 1.0}}
            << QList<RaceStart>{start(1, "2", {{63, -10}}), start(2, "1", {{63, 3}})} << QList<int>{1, 20, 1, 2};
        QTest::newRow("negativt v64 räknas absolut")
            << QList<EquationTerm>{{64, "_", 0, 1.0}}
            << QList<RaceStart>{start(1, "2", {{64, -10}}), start(2, "1", {{64, 3}})} << QList<int>{1, 20, 1, 2};
        // The sign is looked at before squaring. Skipped, start 1 scores lower than the 1 of start
        // 2 and is picked; squared to 9 it would have lost to the winner.
        QTest::newRow("negativt kvadrerat värde hoppas över")
            << QList<EquationTerm>{{0, "_", 5, 0}, {205, "_", 0, 1.0}}
            << QList<RaceStart>{start(1, "2", {{5, -3}}), start(2, "1", {{5, 1}})} << QList<int>{0, 0, 1, 1};
        // An empty variable scores as 0 and the start stays in the race. It beats the 2 of start 2
        // and wins with odds 10.
        QTest::newRow("tom variabel räknas som noll")
            << v1 << QList<RaceStart>{start(1, "1", {{1, 0}}, {1}), start(2, "2", {{1, 2}})} << QList<int>{1, 10, 1, 1};
        // The first coefficient is 0, so variable 2 alone decides. With -1 the scores are -1 and
        // -8, and start 2 is picked for having the lower one.
        QTest::newRow("manuell term räknas")
            << QList<EquationTerm>{{1, "_", 0, 0.0}, {2, "_", 0, -1.0}}
            << QList<RaceStart>{start(1, "2", {{1, 1}, {2, 1}}), start(2, "1", {{1, 9}, {2, 8}})}
            << QList<int>{1, 20, 1, 2};
        // The scores are about 50000 and 30000. The search for the lowest must not begin at a
        // limit that such scores exceed.
        QTest::newRow("mycket höga värden") << QList<EquationTerm>{{1, "_", 0, 1000.0}}
                                           << QList<RaceStart>{start(1, "2", {{1, 50}}), start(2, "1", {{1, 30}})}
                                           << QList<int>{1, 20, 1, 2};
    }
    void scoreOneRace()
    {
        QFETCH(QList<EquationTerm>, termer);
        QFETCH(QList<RaceStart>, starter);
        QFETCH(QList<int>, vantat);
        exec("DELETE FROM vinnare");
        EquationFitter f(*m_dm, m_progress);
        // Equation 500 and race 7 exist in no table. ranktalberak works on the starts passed in
        // and stores at most a row in vinnare.
        const RaceOutcome r =
            f.ranktalberak(500, 7, EquationScorer(termer, EquationScorer::Negativa::HoppaOver), starter, RaceSums());
        QCOMPARE((QList<int>{r.intvinnare, r.intodds, r.intplats, r.intplatsodds}), vantat);
        // A row is there only if the race was won. sparavinnare therefore returns false for the
        // same pair after a win, and true when nothing had been stored.
        QCOMPARE(scalar("SELECT COUNT(*) FROM vinnare WHERE mlrid = 500 AND tvlid = 7").toInt(), vantat[0]);
        // The same race is counted once per evaluation.
        QCOMPARE(f.sparavinnare(500, 7, 1), vantat[0] == 0);
    }

    // The evaluation leaves a negative value's term out, except for the best
    // times, whose negative values are estimates and count by their absolute
    // value as in the fit and the ranking.
    void evaluationNegativeValues_data()
    {
        QTest::addColumn<int>("variabel");
        QTest::addColumn<int>("vunna");
        // With v5 skipped, the winner scores 0 against 3 and is picked. For v63 and v64 its -10
        // counts as 10, so the second start is picked and no race is won.
        QTest::newRow("v5 hoppas över") << 5 << 1;
        QTest::newRow("v63 absolut") << 63 << 0;
        QTest::newRow("v64 absolut") << 64 << 0;
    }
    void evaluationNegativeValues()
    {
        QFETCH(int, variabel);
        QFETCH(int, vunna);
        Lopp l{1};
        l.starter << Start{"1", {{variabel, -10}}} << Start{"2", {{variabel, 3}}};
        skrivLopp(l);
        const int id = ekvation("AZZZ", {{variabel, "_"}});
        // Mean and coefficient are set by hand and no fit is run, so the score is simply the value
        // itself. snittberak evaluates what is stored.
        exec("UPDATE mlrrad SET medel = 0, bvarde = 1 WHERE mlrid = ?", {id});
        const Evaluation e = EquationFitter(*m_dm, m_progress).snittberak(id, urval("AZZZ"));
        QCOMPARE(e.antlopp, 1);
        QCOMPARE(e.sumvinnare, vunna);
        // Both starts finished among the first three, so the race counts as placed whichever of
        // them is picked.
        QCOMPARE(e.antplats, 1);
    }

    // With a mask of X X Z Z only equations keyed on start method and distance
    // alone are refitted.
    void refitAllFollowsTheMask()
    {
        for (int i = 0; i < 4; ++i)
            skrivLopp(enkeltLopp(i + 1, 4));
        // Race 4 leaves the A and K group, which keeps three races, and becomes the only one for V
        // and M.
        exec("UPDATE tvl SET startsatt = 'V', distans = 'M' WHERE id = 4");
        const int total = ekvation("ZZZZ", {{1, "_"}});
        const int ak = ekvation("AKZZ", {{1, "_"}});
        const int bana = ekvation("AKZS", {{1, "_"}});
        const int vm = ekvation("VMZZ", {{1, "_"}});
        const int annanGrupp = ekvation("VMZZ", {{1, "_"}});
        // Same keys as the head before it and matching the mask, but in another group, so it must
        // stay untouched.
        exec("UPDATE mlr SET ekvgrp = 2 WHERE id = ?", {annanGrupp});
        exec("UPDATE mlr SET berakfromdatum = '2024-02-01', dagensdatum = 1 WHERE id = ?", {ak});

        // No selection is passed, since the keys come from each head. X demands a key in that
        // position and Z demands that there is none, so "AKZS" fails on its last letter and "ZZZZ"
        // on its first.
        const QList<FitOutcome> ut = EquationFitter(*m_dm, m_progress).beraknaalla("XXZZ");
        QCOMPARE(ut.size(), 2);
        QCOMPARE(ut[0].mlrid, ak);
        QCOMPARE(ut[0].antal, 12);
        QCOMPARE(ut[1].mlrid, vm);
        QCOMPARE(ut[1].antal, 4);
        // datum is set by a stored fit, so NULL shows that these heads were left alone.
        for (int id : {total, bana, annanGrupp})
            QVERIFY(scalar("SELECT datum FROM mlr WHERE id = ?", {id}).isNull());
        // Each refitted head was evaluated with the setting "Beräkna vinnare".
        QCOMPARE(scalar("SELECT antlopp FROM mlr WHERE id = ?", {ak}).toInt(), 3);
    }

    // A refused write of the fit's results leaves the equation as it was
    // stored before, all of it, and says so in Swedish; the refit of all
    // equations reports it as well.
    void refusedWriteKeepsNothing_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("allaEkvationer");
        // The trigger texts stop the saving at four different writes: the constant row, the
        // evaluation in the head, a race won, and the clearing of earlier wins.
        const QString koef = QStringLiteral("BEFORE UPDATE ON mlrrad FOR EACH ROW BEGIN IF NEW.varid = 0 THEN "
                                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vagrad'; END IF; END");
        // <=> compares NULL as an ordinary value. The trigger lets other updates of the head
        // through and refuses the one that changes antlopp.
        const QString huvud = QStringLiteral("BEFORE UPDATE ON mlr FOR EACH ROW BEGIN IF NOT (NEW.antlopp <=> OLD.antlopp) "
                                             "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vagrad'; END IF; END");
        const QString vinnare = QStringLiteral("BEFORE INSERT ON vinnare FOR EACH ROW "
                                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vagrad'");
        const QString rensa = QStringLiteral("BEFORE DELETE ON vinnare FOR EACH ROW "
                                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vagrad'");
        QTest::newRow("konstantraden") << koef << false;
        QTest::newRow("utvarderingen i huvudet") << huvud << false;
        QTest::newRow("vunna lopp") << vinnare << false;
        QTest::newRow("tomma vunna lopp") << rensa << false;
        QTest::newRow("alla: konstantraden") << koef << true;
        QTest::newRow("alla: vunna lopp") << vinnare << true;
    }
    void refusedWriteKeepsNothing()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, allaEkvationer);
        // Placings by race and v1. The start with v1 = 1 wins races 1, 3 and 4, so the evaluation
        // has wins to store and the trigger on inserts is reached.
        const int placeringar[4][4] = {{1, 2, 4, 3}, {2, 1, 3, 4}, {1, 3, 2, 4}, {1, 2, 3, 4}};
        for (int r = 0; r < 4; ++r) {
            Lopp l{r + 1};
            for (int i = 0; i < 4; ++i)
                l.starter << Start{QString::number(placeringar[r][i]), {{1, i + 1}}, {}, i + 1, 30, 12};
            skrivLopp(l);
        }
        // The constant row is stored in advance because the first trigger fires on UPDATE, and a
        // row the fit had to insert would pass it.
        const int id = ekvation("AK1S", {{0, "_"}, {1, "_"}});
        exec("UPDATE mlrrad SET bvarde = 7, medel = 7 WHERE mlrid = ?", {id});
        // An earlier win in a race that does not exist. It gives the delete trigger a row to fire
        // on and shows afterwards whether the old list survived.
        exec("INSERT INTO vinnare (mlrid, tvlid, spar) VALUES (?, 9, 1)", {id});
        exec("UPDATE installning SET beraknavinnare = 1 WHERE id = 1");

        db().execDirect(QStringLiteral("CREATE TRIGGER vagra_fit ") + trigger);
        // A failing check returns at once, and a trigger left behind would stop the deletes or
        // updates of later cases. IF EXISTS allows for the trigger having been dropped already at
        // the end.
        const auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS vagra_fit"); });
        FitOutcome o;
        if (allaEkvationer) {
            const QList<FitOutcome> ut = EquationFitter(*m_dm, m_progress).beraknaalla("XXXX");
            QCOMPARE(ut.size(), 1);
            o = ut[0];
        } else {
            EquationSelection sel = urval("AK1S");
            sel.beraknavinnare = true;
            o = EquationFitter(*m_dm, m_progress).berakna(sel);
        }
        QCOMPARE(o.status, FitOutcome::SparadesInte);
        // The message names the equation by its four keys and also carries the database's own
        // text.
        QVERIFY2(o.meddelande.startsWith(QStringLiteral("Ekvationen AK1S sparades inte: ")), qPrintable(o.meddelande));
        QVERIFY2(o.meddelande.contains(QStringLiteral("vagrad")), qPrintable(o.meddelande));
        QVERIFY(!o.utvarderad);
        // The 7 set above is still there, so coefficients written before the refusal have been
        // rolled back together with the rest.
        QCOMPARE(term(id, 1, "bvarde").toDouble(), 7.0);
        QCOMPARE(term(id, 0, "medel").toDouble(), 7.0);
        QVERIFY(scalar("SELECT datum FROM mlr WHERE id = ?", {id}).isNull());
        // toInt reads both NULL and 0 as 0, and either one means that no evaluation was saved.
        QVERIFY(scalar("SELECT antlopp FROM mlr WHERE id = ?", {id}).toInt() == 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM vinnare WHERE mlrid = ?", {id}).toInt(), 1);
        // The old win is still the one in the list, so its removal was undone too.
        QCOMPARE(scalar("SELECT tvlid FROM vinnare WHERE mlrid = ?", {id}).toInt(), 9);

        // Once the database takes the writes again, the same fit is stored whole.
        db().execDirect("DROP TRIGGER vagra_fit");
        // A fresh selection, because berakna may have changed the one used before.
        EquationSelection sel = urval("AK1S");
        sel.beraknavinnare = true;
        o = EquationFitter(*m_dm, m_progress).berakna(sel);
        QCOMPARE(o.status, FitOutcome::Klar);
        QVERIFY(term(id, 1, "bvarde").toDouble() != 7.0);
        QCOMPARE(scalar("SELECT datum FROM mlr WHERE id = ?", {id}).toDate(), QDate(2024, 6, 1));
        QCOMPARE(scalar("SELECT antlopp FROM mlr WHERE id = ?", {id}).toInt(), 4);
        // The list now has as many rows as the evaluation counted wins, so the row for race 9 has
        // been replaced and not added to.
        QCOMPARE(scalar("SELECT COUNT(*) FROM vinnare WHERE mlrid = ?", {id}).toInt(), o.utvardering.sumvinnare);
    }

    // A head the fit makes for a selection that has none goes with the fit's
    // unit: a refused constant row leaves no head behind, and the next fit
    // makes one head.
    void aHeadMadeForTheFitGoesWithIt()
    {
        skrivLopp(enkeltLopp(1, 6));
        auto huvuden = [this] {
            return scalar("SELECT COUNT(*) FROM mlr WHERE startsatt = 'A' AND distans = 'K' AND division = '1' AND bana = 'S'")
                .toInt();
        };
        QCOMPARE(huvuden(), 0);
        // The trigger refuses the constant row, which is inserted after the head it belongs to, so
        // the head is already written when the fit fails.
        db().execDirect("CREATE TRIGGER vagra_konstant BEFORE INSERT ON mlrrad FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vagrad'");
        auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS vagra_konstant"); });
        EquationSelection sel = urval("AK1S");
        FitOutcome o = EquationFitter(*m_dm, m_progress).berakna(sel);
        QCOMPARE(o.status, FitOutcome::SparadesInte);
        QVERIFY2(o.meddelande.contains(QStringLiteral("vagrad")), qPrintable(o.meddelande));
        // No id is returned for a head that was rolled back, so a caller cannot hold on to one
        // that is gone.
        QCOMPARE(o.mlrid, 0);
        QCOMPARE(huvuden(), 0);

        db().execDirect("DROP TRIGGER vagra_konstant");
        sel = urval("AK1S");
        o = EquationFitter(*m_dm, m_progress).berakna(sel);
        // The head has no variables and cannot be fitted, but this outcome is not a failed write:
        // the head and its constant row are kept.
        QCOMPARE(o.status, FitOutcome::IngaVariabler);
        QCOMPARE(huvuden(), 1);
        QVERIFY(mlrradexist(*m_dm, o.mlrid, 0, "_"));
    }

    void winestFewStarts_data()
    {
        // The winning rank of each race. In ten races rank 1 wins 4, rank 2 wins 3, rank 3 wins 2
        // and rank 8 one: 40, 30, 20 and 10 percent give 1000 / percent = 25, 33, 50 and 100,
        // while ranks without a win get 999.
        QTest::addColumn<QList<int>>("vinnarrank"); // per race of eight
        QTest::addColumn<int>("lopp");
        QTest::addColumn<QList<int>>("odds");        // rank 1..8
        // Ten races: every rank seen ten times.
        QTest::newRow("alla minst tio") << QList<int>{1, 1, 1, 1, 2, 2, 2, 3, 3, 8} << 10
                                        << QList<int>{25, 33, 50, 999, 999, 999, 999, 100};
        // Each rank is seen three times, fewer than ten, so even rank 1 with two wins out of three
        // gets 999.
        QTest::newRow("alla under tio") << QList<int>{1, 1, 2} << 3 << QList<int>{999, 999, 999, 999, 999, 999, 999, 999};
    }
    void winestFewStarts()
    {
        QFETCH(QList<int>, vinnarrank);
        QFETCH(int, lopp);
        QFETCH(QList<int>, odds);
        for (int i = 0; i < lopp; ++i) {
            Lopp l{i + 1};
            // Rank 1 gets a letter as its placing when it does not win. Those starts must still be
            // counted, or its 4 wins would not be out of ten and the odds not 25.
            for (int r = 1; r <= 8; ++r)
                l.starter << Start{r == vinnarrank[i] ? "1" : (r == 1 ? "x" : "5"), {{1, r}}};
            skrivLopp(l);
        }
        // The ranks are written straight from v1, so no fit or scoring is needed before the win
        // estimate.
        exec("UPDATE prog SET rank = v1");
        const int id = ekvation("AZZZ", {{1, "_"}});
        QTemporaryDir hem;
        EquationFitter(*m_dm, m_progress).winestberak(id, urval("AZZZ"), hem.path());
        for (int r = 1; r <= 8; ++r)
            QCOMPARE(scalar("SELECT odds FROM winest WHERE mlrid = ? AND rank = ?", {id, r}).toInt(), odds[r - 1]);
    }
};

// Runs the tests under a QCoreApplication without a display. The moc output is included after it
// because a class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestEquationFit)
#include "tst_equationfit.moc"
