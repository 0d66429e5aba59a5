/*
 * Runs the drawing against a real test database, from stored payout rows to a saved frame.
 * `slutabeller` reads the `utd` rows, classes their winners and replaces the contents of `slump`;
 * `Slumpspel` loads a day, draws with the stored settings and turns the result into grid cells or
 * a frame. The database, the data module and the fixture are opened once and shared, while `init`
 * empties the data before each test. Each test therefore inserts what it needs itself, and none
 * depends on another.
 */
#include "DbError.h"
#include "Random.h"
#include "Slumpspel.h"
#include "Slumptabell.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QLocale>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The random systems on a database: the winner-distribution table built from
// payout rows, the settings row, and a race day loaded, drawn and counted.
class TestSlumpspel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // The data module and the fixture work on the database held by `m_t`, so they are declared
    // after it and released before it.
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SuggestionFixture> m_f;

    // Valid only once `initTestCase` has opened the database.
    const Db &db() const { return m_t->db(); }

    // A payout row of race day `id` (a tvldag row of `typ` is made unless `utanDag`).
    void utd(int id, const QString &datum, const QString &typ, const QVariantMap &v, bool utanDag = false)
    {
        // A payout row counts only when its race day exists. `utanDag` leaves the day out to show
        // this.
        if (!utanDag)
            db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, 'S', ?)", {id, datum, typ});
        // The defaults make a row that is counted: a payout in `ratt7` and odds for the first four
        // legs. A test then overrides just the columns it is about, and a null value clears one of
        // them.
        db().exec("INSERT INTO utd (id, datum, bana, typ, ratt7, odds1, odds2, odds3, odds4) "
                  "VALUES (?, ?, 'S', ?, 100, 35, 35, 35, 35)",
                  {id, datum, typ});
        // A column name cannot be bound as a parameter, so it is put into the statement text,
        // while the value is bound.
        for (auto it = v.begin(); it != v.end(); ++it)
            db().exec(QStringLiteral("UPDATE utd SET %1 = ? WHERE id = ?").arg(it.key()), {it.value(), id});
    }
    double cell(const char *typ, int nr, const char *kol)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM slump WHERE typ = ? AND nr = ?").arg(QLatin1String(kol)),
                           {QString::fromLatin1(typ), nr})
            .toDouble();
    }
    double summa(const char *kol)
    {
        // `SUM` over no rows gives NULL, which `COALESCE` turns into 0.
        return db().scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM slump").arg(QLatin1String(kol))).toDouble();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("slumpspel"));
            m_dm = m_t->attachDataModule();
            // `QVERIFY` leaves the function when it fails, so the fixture is not built on a
            // database that could not be attached.
            QVERIFY(m_dm);
            m_f = std::make_unique<SuggestionFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // Released in the opposite order of creation, so that nothing outlives the database it
        // uses.
        m_f.reset();
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        m_f->tom();
        // The class table is emptied here in addition to the fixture's own clearing.
        db().execDirect("DELETE FROM slump");
    }

    void tomTabell()
    {
        // An old row with counts has to disappear: the build starts from zero instead of adding to
        // what is stored.
        db().exec("INSERT INTO slump (typ, nr, v75, v5, v86) VALUES ('P', 1, 9, 9, 9)");
        QVERIFY(slutabeller(db(), "2026-01-01", nullptr));
        // Even without a single payout row all 170 classes are written, so a lookup finds its row.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM slump").toInt(), 170);
        QCOMPARE(summa("v75") + summa("v5") + summa("v86"), 0.0);
        for (auto [typ, n] : {std::pair{"P", 40}, {"O", 50}, {"L", 50}, {"R", 15}, {"S", 15}})
            QCOMPARE(db().scalar("SELECT COUNT(*) FROM slump WHERE typ = ?", {QString::fromLatin1(typ)}).toInt(), n);
    }

    // Each inserted day tests one rule, and the ranks are chosen so that a wrongly counted day
    // shows. Day 1 sits on the class limits; ranks 2 and 3 trace the `v5` and `v86` columns; rank
    // 4 is used just by days whose game has no column, and rank 5 just by days that must be left
    // out.
    void byggdTabell()
    {
        // A V75 day: leg 1 prognosis 0, leg 2 1.25, leg 3 10.99, leg 4 11.0; odds and place odds at the edges.
        utd(1, "2026-06-01", "V75",
            {{"progv1", 0}, {"progv2", 1.25}, {"progv3", 10.99}, {"progv4", 11.0}, {"odds1", 10}, {"odds2", 30},
             {"odds3", 1009}, {"odds4", 1010}, {"odds5", 29}, {"plats1", 10}, {"plats2", 509}, {"plats3", 510},
             {"plats4", 9}, {"rank1", 1}, {"rank2", 1}, {"streck7", 15}});
        // V65, V5 and V4 winners share V5; V86 its own; V64 and GS75 nothing.
        utd(2, "2026-06-02", "V65", {{"rank1", 2}});
        utd(3, "2026-06-03", "V4", {{"rank1", 2}});
        // `rank8` belongs to the eighth leg, which shows that a V86 day is read to its last leg.
        utd(4, "2026-06-04", "V86", {{"rank8", 3}});
        utd(5, "2026-06-05", "V64", {{"rank1", 4}, {"progv1", 2}});
        // If this day were counted as V75, its prognosis value 2 would raise the P sum checked
        // below from 3 to 4.
        utd(6, "2026-06-06", "GS75", {{"rank1", 4}, {"progv1", 2}});
        // Not counted: no payout, odds of leg 3 missing, no race day, before the date.
        utd(7, "2026-06-07", "V75", {{"rank1", 5}, {"ratt7", QVariant()}});
        // The zero in one of the first four odds drops the day, although its rank is in place.
        utd(8, "2026-06-08", "V75", {{"rank1", 5}, {"odds3", 0}});
        utd(9, "2026-06-09", "V75", {{"rank1", 5}}, true);
        // One day before the start date given to `slutabeller`.
        utd(10, "2025-12-31", "V75", {{"rank1", 5}});

        Slumptabell t;
        // The last argument receives the table that was built, so it can be compared with what was
        // stored.
        QVERIFY(slutabeller(db(), "2026-01-01", nullptr, &t));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM slump").toInt(), 170);
        // The explicit prognosis 0 of leg 1 is counted in class 1. Legs 5 to 7 were given no value
        // and add nothing, which is why the P sum is 3.
        QCOMPARE(cell("P", 1, "v75"), 1.0);
        QCOMPARE(cell("P", 2, "v75"), 1.0);
        QCOMPARE(cell("P", 40, "v75"), 1.0);
                QCOMPARE(db().scalar("SELECT SUM(v75) FROM slump WHERE typ = 'P'").toDouble(), 3.0); // 11.0 left out
        QCOMPARE(cell("O", 1, "v75"), 2.0); // 10 and 29
        QCOMPARE(cell("O", 2, "v75"), 1.0);
        QCOMPARE(cell("O", 50, "v75"), 1.0);
        QCOMPARE(db().scalar("SELECT SUM(v75) FROM slump WHERE typ = 'O'").toDouble(), 4.0); // 1010 left out
        QCOMPARE(cell("L", 1, "v75"), 1.0);
        QCOMPARE(cell("L", 50, "v75"), 1.0);
        // Of the four place odds 10 and 509 are counted, while 510 and 9 lie just outside the
        // classes.
        QCOMPARE(db().scalar("SELECT SUM(v75) FROM slump WHERE typ = 'L'").toDouble(), 2.0);
        QCOMPARE(cell("R", 1, "v75"), 2.0);
        QCOMPARE(cell("S", 15, "v75"), 1.0);
        // One winner from the V65 day and one from the V4 day, added in the same column.
        QCOMPARE(cell("R", 2, "v5"), 2.0);
        QCOMPARE(cell("R", 3, "v86"), 1.0);
        QCOMPARE(cell("R", 4, "v5") + cell("R", 4, "v75") + cell("R", 4, "v86"), 0.0);
        QCOMPARE(cell("R", 5, "v75"), 0.0);
        QCOMPARE(t.rad('R', 1)->v75, 2.0);

        // Built twice, the same table.
        const QString forst = db().scalar("SELECT GROUP_CONCAT(CONCAT(typ, nr, ':', v75, '/', v5, '/', v86) "
                                          "ORDER BY typ, nr) FROM slump").toString();
        // A second build must not add to the first, so the whole table is compared as one text,
        // ordered to make it independent of how the rows are stored.
        QVERIFY(slutabeller(db(), "2026-01-01", nullptr));
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(CONCAT(typ, nr, ':', v75, '/', v5, '/', v86) "
                             "ORDER BY typ, nr) FROM slump").toString(),
                 forst);
        QCOMPARE(lasSlumptabell(db()).rad('O', 1)->v75, 2.0);
    }

    void installning()
    {
        sparaSlumpInstallning(db(), {QStringLiteral("5"), 120, true});
        // Read back through the database, so both directions of the mapping are covered, including
        // the flag that `parm` keeps as the text "1".
        const SlumpInstallning s = lasSlumpInstallning(db());
        QCOMPARE(s.slumptyp, QString("5"));
        QCOMPARE(s.slumprader, 120);
        QVERIFY(s.favoritspel);
        QCOMPARE(db().scalar("SELECT favoritspel FROM parm WHERE id = 1").toString(), QString("1"));
    }

    void laddaV4()
    {
        m_f->dag(1, "V4", 101, 6);
        Slumpspel s(*m_dm);
        QCOMPARE(s.laddaDag(1), Slumpspel::Laddning::Ok);
        QCOMPARE(s.antlopp(), 4);
        QCOMPARE(s.radpris(), 2.0);
        // No result has been stored for the day, so there is an outcome object but it is marked as
        // absent.
        QVERIFY(!s.utfall().finns);
        // The heading of leg 1 has one blank after the number, the later ones two.
        QCOMPARE(s.rubrik(1), QString("AVD 1 A M"));
        QCOMPARE(s.rubrik(2), QString("AVD 2  A M"));
        QCOMPARE(int(s.dag().starter[4].size()), 6);
        m_f->dag(2, "GS75", 201, 6, "2026-12-13");
        QCOMPARE(s.laddaDag(2), Slumpspel::Laddning::FelTyp);
        // A refused day also drops the one loaded before it, so the V4 day cannot be drawn by
        // mistake under the new choice.
        QVERIFY(!s.dagLaddad());
    }

    void dragningPaDag()
    {
        m_f->dag(1, "V75", 101, 10);
        // Post 1 wins each leg. The count of correct legs can then be checked by asking which legs
        // hold post 1.
        db().exec("UPDATE prog SET plac = '1' WHERE spar = 1");
        m_f->resultat(1, "2026-12-12", "S", "V75", {1, 1, 1, 1, 1, 1, 1}, {0, 700, 60, 5, 0});
        sparaSlumpInstallning(db(), {QStringLiteral("1"), 30, false});
        Slumpspel s(*m_dm);
        QCOMPARE(s.laddaDag(1), Slumpspel::Laddning::Ok);
        // The heading carries [K] here, unlike on the V4 day above, which has no results.
        QCOMPARE(s.rubrik(3), QString("AVD 3  A M [K]"));
        // A banker set between loading and drawing is taken up by `nyRanking`.
        s.val.spikar[1] = 1;
        SeededRandom r(11), r2(11);
        // `a` is a copy, so it stays as drawn when the second call replaces the current system.
        const SlumpSystem a = s.nyRanking(r);
        QVERIFY(s.slumpberaknad());
        QVERIFY(a.fel.isEmpty());
        QCOMPARE(a.hastar[1], std::vector<int>{1});
        QVERIFY(a.pris() < 30);
        const SlumpSystem b = s.nyRanking(r2);
        for (int leg = 1; leg <= 7; ++leg)
            QCOMPARE(b.hastar[std::size_t(leg)], a.hastar[std::size_t(leg)]);
        int ratt = 0;
        for (int leg = 1; leg <= 7; ++leg)
            ratt += a.finns(leg, 1) ? 1 : 0;
        QCOMPARE(a.ratt, ratt);
        const SlumpCeller c = s.systemceller();
        // Drawn cells pad the post on the right to four characters. Cells from `hemtanamn`
        // right-align it in two, so the two texts differ for posts below 10.
        QCOMPARE(c[1].value(0), QStringLiteral("1   Häst 1-1"));

        // The drawn cells counted as a fetched frame: the same rows, legs and payout.
        const SlumpRakning rr = raknaratt(c, "V75", s.utfall());
        QCOMPARE(rr.rader, a.rader());
        QCOMPARE(rr.ratt, a.ratt);
        QCOMPARE(rr.vinst, s.vinst());

        // Saved as a frame and read back.
        const Spelram ram = s.sparaRam(c);
        // A positive id shows that the frame was given a row in the database.
        QVERIFY(ram.id > 0);
        Spelram las;
        QVERIFY(s.lager().hamta(ram.id, las));
        double max = 0;
        const SlumpCeller igen = s.celler(las, max);
        // The horses are compared by number per leg after the way through the database.
        for (int leg = 1; leg <= 7; ++leg)
            QCOMPARE(igen[std::size_t(leg)].size(), qsizetype(a.gard(leg)));
        // No played system is tied to the frame. `toInt` gives 0 for NULL as well, so the check
        // does not tell which of the two is stored.
        QCOMPARE(db().scalar("SELECT systemnr FROM ramh WHERE id = ?", {ram.id}).toInt(), 0);
    }

    void hemtanamn()
    {
        m_f->dag(1, "V4", 101, 8);
        Slumpspel s(*m_dm);
        QCOMPARE(s.laddaDag(1), Slumpspel::Laddning::Ok);
        SlumpCeller c;
        // A gap between typed posts is closed, so 7 moves up to the second row.
        c[1] = QStringList{"3", "", "7"};
        // The single post stands in the last of fifteen rows, so it is found only if the whole
        // column is read.
        c[2] = QStringList(15, QString());
        c[2][14] = "5";
        c[3] = QStringList{"2", "12"}; // no start 12
        // Text that is no number is dropped just as an unknown post is, without losing the valid
        // post after it.
        c[4] = QStringList{"x", "1"};
        double max = 0;
        const SlumpCeller ut = s.hemtanamn(c, max);
        QCOMPARE(ut[1], (QStringList{" 3  Häst 1-3", " 7  Häst 1-7"}));
        QCOMPARE(ut[2], QStringList{" 5  Häst 2-5"});
        QCOMPARE(ut[3], QStringList{" 2  Häst 3-2"});
        QCOMPARE(ut[4], QStringList{" 1  Häst 4-1"});
        // The largest post kept is 7, in leg 1. The dropped 12 leaves no trace in the maximum.
        QCOMPARE(max, 7.01);
    }
};

// Creates an application object before the tests run, which Qt's database drivers need in order to
// be loaded.
QTEST_MAIN(TestSlumpspel)
#include "tst_slumpspel.moc"
