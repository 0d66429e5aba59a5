/*
 * Opens one test database and one data module, then checks what the data module computes from rows
 * that each test writes itself. The tests share that database, module and clock, so a test first
 * deletes the rows it depends on, inserts its own, and then calls the loader that brings them into
 * the module's fields or datasets. Expected dates and race days rest on a fixed clock, which some
 * tests move, so those that depend on the time set it again. The last test builds a second data
 * module on the same connection, with a host that records what it is told.
 */
#include "Clock.h"
#include "ClientDataSet.h"
#include "CredentialStore.h"
#include "Tdm.h"
#include "TdmHost.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Settings fields, colour bands, the front/back post array and the choice of
// today's race day, on a data module connected to a test database.
class TestTdmSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    // Holds "today" at 14 March 2026, so the dates written in the tests stay right whenever they
    // run. The time of day is moved with set().
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }

    // Writes four adjoining bands, where each upper border is also the next band's lower one, and
    // loads them. With 1.5, 2.5, 4.0 the bands are 0-1.5, 1.5-2.5, 2.5-4.0 and 4.0-99. Red is id *
    // 10, so a test can tell from the red value alone which row was used.
    void setBands(double ub1, double ub2, double ub3)
    {
        db().exec("DELETE FROM color");
        db().exec("INSERT INTO color (id, r, g, b, lb, ub) VALUES (0,1,1,1,0,0),(1,10,10,10,0,?),(2,20,20,20,?,?),"
                  "(3,30,30,30,?,?),(4,40,40,40,?,99),(5,50,50,50,0,0)",
                  {ub1, ub1, ub2, ub2, ub3, ub3});
        // The module answers from its loaded copy of the colours. Without this call it would go on
        // using the previous test's bands.
        m_dm->colorinit();
    }

private Q_SLOTS:
    void initTestCase()
    {
        CredentialStore::setInstance(&m_store);
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("settings"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes before the database whose connection it uses. The two instances are
        // cleared last, because they point at members that die with this object.
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
    }

    void defaultsWhenRowMissing()
    {
        db().exec("DELETE FROM installning");
        m_dm->installningglobala();
        QCOMPARE(m_dm->kuskdgr, 180);
        QCOMPARE(m_dm->sparlopp, qint16(4));
        QCOMPARE(m_dm->mininsats, 5);
        QCOMPARE(m_dm->safety, 1.0);
        QCOMPARE(m_dm->plvfaktor, 1.0);
        QCOMPARE(m_dm->bestatidantal, 6);
        QCOMPARE(m_dm->beroende, 0);
        QCOMPARE(m_dm->helptype, qint16(2));
    }

    void fieldsFromRow()
    {
        db().exec("DELETE FROM installning");
        db().exec("INSERT INTO installning (id, beroende, kuskdgr, sparlopp, bestatidantal, bortdivision, safety, startdgr) "
                  "VALUES (1, 2, 90, 7, -3, 'U', 0.5, 30)");
        m_dm->installningglobala();
        QCOMPARE(m_dm->beroende, 2);
        QCOMPARE(m_dm->kuskdgr, 90);
        QCOMPARE(m_dm->sparlopp, qint16(7));
        // The row's -3 is not taken over: the field gets 6, the same value as when the row is
        // missing.
        QCOMPARE(m_dm->bestatidantal, 6);
        QCOMPARE(m_dm->bortdivision, QStringLiteral("U"));
        QCOMPARE(m_dm->safety, 0.5);
        m_dm->updsparlopp(QStringLiteral("5"));
        // Read from the table and not from the field, to show that the text "5" was written
        // through to row 1.
        QCOMPARE(db().scalar("SELECT sparlopp FROM installning WHERE id = 1").toInt(), 5);
    }

    void bands_data()
    {
        QTest::addColumn<double>("ub1");
        QTest::addColumn<double>("ub2");
        QTest::addColumn<double>("ub3");
        QTest::addColumn<double>("tal");
        QTest::addColumn<int>("band"); // red component = band * 10
        QTest::newRow("below ub1") << 1.5 << 2.5 << 4.0 << 1.0 << 1;
        // A border value belongs to the band above it: 1.5 is no longer in band 1, and likewise
        // 4.0 falls in band 4.
        QTest::newRow("equal ub1 is B") << 1.5 << 2.5 << 4.0 << 1.5 << 2;
        QTest::newRow("between ub2 and ub3 is C") << 1.5 << 2.5 << 4.0 << 3.0 << 3;
        QTest::newRow("equal ub3 is D") << 1.5 << 2.5 << 4.0 << 4.0 << 4;
        // The borders are out of order here. 4.5 is past ub3 (4.0) but still under ub2 (5.0), and
        // the lower band wins, so the borders must be tried from the bottom up.
        QTest::newRow("ub2 above ub3: B first") << 1.5 << 5.0 << 4.0 << 4.5 << 2;
    }
    void bands()
    {
        QFETCH(double, ub1);
        QFETCH(double, ub2);
        QFETCH(double, ub3);
        QFETCH(double, tal);
        QFETCH(int, band);
        setBands(ub1, ub2, ub3);
        quint8 r = 0, g = 0, b = 0;
        m_dm->getrgb(tal, r, g, b);
        QCOMPARE(int(r), band * 10);
        QCOMPARE(m_dm->lb1, 0.0);
        QCOMPARE(m_dm->ub4, 99.0);
    }

    void colorByLetter()
    {
        setBands(1.5, 2.5, 4.0);
        quint8 r = 7, g = 7, b = 7;
        // Only the leading letter counts: "C2" gives the third band, red 30.
        m_dm->getColor(QStringLiteral("C2"), r, g, b);
        QCOMPARE(int(r), 30);
        // Put back to 7, since the call above left 30. The next two calls must leave the colour
        // untouched, for a lower-case letter and for an empty string, and the 7 shows that they
        // do.
        r = 7;
        m_dm->getColor(QStringLiteral("d"), r, g, b);
        QCOMPARE(int(r), 7);
        m_dm->getColor(QString(), r, g, b);
        QCOMPARE(int(r), 7);
        // The winner colour comes from row 5, which lies outside the four bands.
        m_dm->getWinnerColor(r, g, b);
        QCOMPARE(int(r), 50);
    }

    void row6IsInsertedWhenMissing()
    {
        db().exec("DELETE FROM color WHERE id = 6");
        m_dm->colorinit();
        QCOMPARE(int(m_dm->r6), 251);
        QCOMPARE(db().scalar("SELECT CONCAT(r, ',', g, ',', b) FROM color WHERE id = 6").toString(),
                 QStringLiteral("251,253,200"));
        m_dm->colorinit(); // a second load finds it and inserts nothing
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM color WHERE id = 6").toInt(), 1);
    }

    void frontBackArray_data()
    {
        QTest::addColumn<int>("rows");
        // This row runs first and fills the array to index 24. The 10-row case then uses the same
        // data module, so its zeros also prove that old values are cleared.
        QTest::newRow("30 rows, first 24 taken") << 30;
        QTest::newRow("10 rows, rest stay 0") << 10;
    }
    void frontBackArray()
    {
        QFETCH(int, rows);
        db().exec("DELETE FROM framspar");
        for (int i = 1; i <= rows; ++i)
            db().exec("INSERT INTO framspar (id, procent) VALUES (?, ?)", {i, i == 1 ? 12.25 : (i == 2 ? 12.75 : i + 0.04)});
        m_dm->skapabakframarr();
        // Percentages are kept as whole tenths, and a half goes to the even number: 12.25 gives
        // 122.5 and so 122, 12.75 gives 127.5 and so 128. Row 3 holds 3.04, which gives 30.4 and
        // so 30.
        QCOMPARE(m_dm->bfarr[1], 122);
        QCOMPARE(m_dm->bfarr[2], 128);
        QCOMPARE(m_dm->bfarr[3], 30);
        QCOMPARE(m_dm->bfarr[10], 100);
        QCOMPARE(m_dm->bfarr[11], rows >= 11 ? 110 : 0);
        QCOMPARE(m_dm->bfarr[24], rows >= 24 ? 240 : 0);
    }

    void todaysRaceDay_data()
    {
        QTest::addColumn<QStringList>("types"); // today's race days in the order the server returns them
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("chosen");        // index into types; -1: the latest race day of all
        QTest::newRow("V86 then V75") << QStringList{"V86", "V75"} << "12:00" << 1;
        QTest::newRow("V75 then V86") << QStringList{"V75", "V86"} << "12:00" << 0;
        // This row and the next differ by one minute: at 13:14 the V4 day is chosen, at 13:15 the
        // V64 day.
        QTest::newRow("V64 then V4 before 13:15") << QStringList{"V64", "V4"} << "13:14" << 1;
        QTest::newRow("V64 then V4 at 13:15") << QStringList{"V64", "V4"} << "13:15" << 0;
        // The same pair in the other order. Before 13:15 the later of the two is chosen either
        // way, so the order of the rows is part of the rule; with V65 in the next row the first
        // one stays.
        QTest::newRow("V4 then V64 before 13:15") << QStringList{"V4", "V64"} << "10:00" << 1;
        QTest::newRow("V4 then V65 before 13:15") << QStringList{"V4", "V65"} << "10:00" << 0;
        QTest::newRow("V5 then V5") << QStringList{"V5", "V5"} << "10:00" << 1;
        QTest::newRow("only TRI") << QStringList{"TRI"} << "10:00" << 0;
        QTest::newRow("two unknown kinds: the first") << QStringList{"TRI", "TRI"} << "15:00" << 0;
        QTest::newRow("none today") << QStringList{} << "10:00" << -1;
    }
    void todaysRaceDay()
    {
        QFETCH(QStringList, types);
        QFETCH(QString, time);
        QFETCH(int, chosen);
        db().exec("DELETE FROM tvldag");
        db().exec("DELETE FROM tvl");
        m_clock.set(QDateTime(QDate(2026, 3, 14), QTime::fromString(time, "HH:mm")));
        // Closed so that the rows read for the previous case are not used again for this one.
        m_dm->dstvldag->close();
        // One track for each race day of a case, so a case can have three types at most.
        const QStringList tracks{"S", "Å", "J"};
        // An older and a later race day that are not today.
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (90, '2026-03-01', 'S', 'V75'), (91, '2026-03-20', 'Ö', 'V5'), (92, '2026-03-20', 'B', 'V4')");
        for (int i = 0; i < types.size(); ++i) {
            db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, '2026-03-14', ?, ?)", {i + 1, tracks[i], types[i]});
            // The leg number goes in the column of the day's game; types other than V86 and V75
            // use v5. Races 1 to 4 get legs 0, 0, 1 and 2.
            const QString col = types[i] == "V86" ? "v86" : (types[i] == "V75" ? "v75" : "v5");
            // Race 1 is no leg; the leg-1 race of the day's game is race 3.
            for (int lopp = 1; lopp <= 4; ++lopp)
                db().exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp, %1) VALUES (?, '2026-03-14', ?, ?, ?)").arg(col),
                          {(i + 1) * 10 + lopp, tracks[i], lopp, lopp >= 3 ? lopp - 2 : 0});
        }
        m_dm->skapacurid();
        if (chosen < 0) {
            QCOMPARE(m_dm->curdagid, 91); // latest date; on it the last track code in Swedish order
            // With no race day today no tvl rows were inserted, so there is no race to point at
            // and the id is 0.
            QCOMPARE(m_dm->curtvlid, 0);
            QCOMPARE(m_dm->dstvldag->asInteger("id"), 91);
        } else {
            QCOMPARE(m_dm->curdagid, chosen + 1);
            // Ids are built from the position: chosen 1 means race day 2, whose leg-1 race is 2 *
            // 10 + 3 = 23.
            QCOMPARE(m_dm->curtvlid, (chosen + 1) * 10 + 3);
        }
    }

    void foldersFromCachedPathRow()
    {
        db().exec("DELETE FROM path");
        db().exec("INSERT INTO path (id, spel, html) VALUES (1, '/srv/spel/', '')");
        // mapp() works from the cached row, so the new row has to be fetched first.
        m_dm->dspath->refresh();
        QCOMPARE(m_dm->mapp(Sokvagar::Mapp::Spel), QStringLiteral("/srv/spel/"));
        // An empty column falls back to a folder of that name under the data directory, with a
        // slash at the end. A filled one is used as it stands.
        QCOMPARE(m_dm->mapp(Sokvagar::Mapp::Html), QDir(m_dir.path()).filePath("html") + "/");
    }

    void sumsFromStartDate_data()
    {
        QTest::addColumn<QVariant>("startdgr");
        QTest::addColumn<QString>("summadatum");
        QTest::addColumn<int>("rows"); // of races dated 2025-09-01, 2026-02-20 and 2026-03-10
        // 180 days back from 14 March 2026 is 15 September 2025, which leaves out the race of 1
        // September and keeps the other two.
        QTest::newRow("0 gives 180 days") << QVariant(0) << "2025-09-15" << 2;
        QTest::newRow("empty gives 180 days") << QVariant() << "2025-09-15" << 2;
        QTest::newRow("30 days") << QVariant(30) << "2026-02-12" << 2;
        QTest::newRow("10 days") << QVariant(10) << "2026-03-04" << 1;
    }
    void sumsFromStartDate()
    {
        QFETCH(QVariant, startdgr);
        QFETCH(QString, summadatum);
        QFETCH(int, rows);
        m_clock.set(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
        db().exec("DELETE FROM tvl");
        db().exec("DELETE FROM tvlsum");
        db().exec("DELETE FROM tvlkva");
        db().exec("DELETE FROM installning");
        db().exec("INSERT INTO installning (id, startdgr) VALUES (1, ?)", {startdgr});
        const QStringList dates{"2025-09-01", "2026-02-20", "2026-03-10"};
        for (int i = 0; i < dates.size(); ++i) {
            db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (?, ?, 'S', 1)", {i + 1, dates[i]});
            // The sums rows are given no date. They are tied to their race by id, and the race's
            // date decides whether they are loaded.
            db().exec("INSERT INTO tvlsum (id, s1) VALUES (?, ?)", {i + 1, 10 * (i + 1)});
            db().exec("INSERT INTO tvlkva (id, s1) VALUES (?, ?)", {i + 1, 100 * (i + 1)});
        }
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->laddasummor();
        QCOMPARE(m_dm->summadatum, summadatum);
        QCOMPARE(m_dm->dstvlsum->recordCount(), rows);
        QCOMPARE(m_dm->dsTvlKva->recordCount(), rows);
        // Race 3, of 10 March, lies inside the window in all four cases, so this lookup holds for
        // each of them.
        QVERIFY(m_dm->dstvlsum->findKey({3}));
        QCOMPARE(m_dm->dstvlsum->asInteger("s1"), 30);

        // A later date does not widen; an older one loads every row once.
        QVERIFY(!m_dm->vidgasummor("2026-03-12", "2000-01-01"));
        // The first date is the one that must be covered, the second the one to load from.
        // 2025-01-01 is older than the sums date, so the load goes back to 2000-01-01.
        QVERIFY(m_dm->vidgasummor("2025-01-01", "2000-01-01"));
        QCOMPARE(m_dm->summadatum, QStringLiteral("2000-01-01"));
        QCOMPARE(m_dm->dstvlsum->recordCount(), 3);
        QVERIFY(m_dm->dsTvlKva->findKey({1}));
        QCOMPARE(m_dm->dsTvlKva->asInteger("s1"), 100);
        // The same request now changes nothing, since the sums already reach back past that date.
        QVERIFY(!m_dm->vidgasummor("2025-01-01", "2000-01-01"));
    }

    void wideningIsToldToTheCaller_data()
    {
        QTest::addColumn<QString>("summadatum");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<bool>("vidgas");
        QTest::newRow("older date") << "2026-02-12" << "2025-09-01" << true;
        // Only a strictly older date widens; the sums date itself is already covered.
        QTest::newRow("the sums date itself") << "2026-02-12" << "2026-02-12" << false;
        QTest::newRow("later date") << "2026-02-12" << "2026-03-01" << false;
        QTest::newRow("empty date names no race") << "2026-02-12" << "" << false;
        QTest::newRow("sums date not set") << "" << "2026-03-01" << true;
    }
    void wideningIsToldToTheCaller()
    {
        QFETCH(QString, summadatum);
        QFETCH(QString, datum);
        QFETCH(bool, vidgas);
        m_clock.set(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
        for (const char *t : {"tvl", "tvlsum", "tvlkva", "installning"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("INSERT INTO installning (id, startdgr) VALUES (1, 30)");
        const QStringList dates{"2025-09-01", "2026-02-20", "2026-03-10"};
        for (int i = 0; i < dates.size(); ++i) {
            db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (?, ?, 'S', 1)", {i + 1, dates[i]});
            db().exec("INSERT INTO tvlsum (id, s1) VALUES (?, 1)", {i + 1});
            db().exec("INSERT INTO tvlkva (id, s1) VALUES (?, 1)", {i + 1});
        }
        // Records each panel text as "number:text". It is declared before the data module that
        // holds a pointer to it, and so outlives it.
        struct Host : TdmHost
        {
            void setStatusPanel(int panel, const QString &text) override { panels << QString::number(panel) + ':' + text; }
            void showError(const QString &) override {}
            QStringList panels;
        } host;
        Tdm dm(&host, QString());
        dm.useConnection(m_t->connectionName());
        dm.laddasummor();
        QCOMPARE(dm.dstvlsum->recordCount(), 2);
        // Only the date is overwritten; the two loaded rows stay. The row counts below therefore
        // show whether a new load took place.
        dm.summadatum = summadatum;

        QStringList sagt;
        QCOMPARE(dm.vidgasummor(datum, "1990-01-01", " Öppnar summor", [&sagt](const QString &t) { sagt << t; }), vidgas);
        // A widening calls back twice, first with the message and then with an empty text that
        // clears it. Without a widening the callback is not called, and in neither case does the
        // host hear of it.
        QCOMPARE(sagt, vidgas ? QStringList({" Öppnar summor", ""}) : QStringList());
        QCOMPARE(host.panels, QStringList());
        QCOMPARE(dm.summadatum, vidgas ? QStringLiteral("1990-01-01") : summadatum);
        QCOMPARE(dm.dstvlsum->recordCount(), vidgas ? 3 : 2);
        QCOMPARE(dm.dsTvlKva->recordCount(), vidgas ? 3 : 2);

        // The data module's own widening is told in the main window's panel.
        dm.summadatum = "2026-02-12";
        // Given a panel number in place of a callback, the same two texts go to the host. The date
        // was set back just above so that there is something to widen again.
        QVERIFY(dm.vidgasummor("2025-09-01", "2000-01-01", " Öppnar summor", 1));
        QCOMPARE(host.panels, QStringList({"1: Öppnar summor", "1:"}));
    }
};

QTEST_GUILESS_MAIN(TestTdmSettings)
#include "tst_tdm_settings.moc"
