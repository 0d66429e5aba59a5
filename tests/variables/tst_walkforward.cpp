#include "Berakdatum.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "PostPositionWalks.h"
#include "Progress.h"
#include "RegisterWalks.h"
#include "SexAgeStatistics.h"
#include "StatisticResets.h"
#include "Tdm.h"
#include "TdmHost.h"
#include "TestDb.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>
#include <utility>

namespace {
class RecordingHost : public TdmHost
{
public:
    void setStatusPanel(int, const QString &) override {}
    void showError(const QString &text) override { errors << text; }
    QStringList errors;
};
} // namespace

// The register statistics walked forward over a small history: every start
// must carry its registers' figures as they stood before its race, and a walk
// continued later must count no result twice.
class TestWalkForward : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};
    NullProgress m_progress;

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }
    void exec(const QString &sql, const QVariantList &values = {}) const { db().exec(sql, values); }

    // Column values of starts 1..n as "a/b" pairs, N for NULL.
    QString figurer(const char *vinst, const char *proc, int sista = 12) const
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT %1, %2 FROM prog WHERE id <= ? ORDER BY id").arg(QLatin1String(vinst), QLatin1String(proc)),
                                {sista});
        auto t = [](const QVariant &v) { return v.isNull() ? QStringLiteral("N") : v.toString(); };
        while (q.next())
            out << t(q.value(0)) + QLatin1Char('/') + t(q.value(1));
        return out.join(QLatin1Char(' '));
    }
    QString rad(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q = db().exec(sql, values);
        if (!q.next())
            return QStringLiteral("saknas");
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << (q.value(i).isNull() ? QStringLiteral("N") : q.value(i).toString());
        return v.join(QLatin1Char(','));
    }
    QString stampel(int id) const { return rad(QStringLiteral("SELECT datum FROM berakdatum WHERE id = ?"), {id}); }

    // Three horses, two by sire 1 (one of them out of a daughter of sire 2),
    // one mare out of a daughter of sire 1 without a known sire. Races on
    // 1 and 8 May, yesterday (9 June), today (10 June) and a coming one (20 June).
    void historik()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "hingst", "tranare", "agare", "ban", "age", "lopp"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec("UPDATE berakdatum SET datum = NULL, bana = NULL");
        exec("INSERT INTO horse (id, namn, hingstid, morfarid, tranarid, agarid, hemmabana, sex, fodd) VALUES "
             "(1, 'Ett', 1, 2, 1, 1, 'S', 'h', 2020), (2, 'Två', 1, 0, 1, 2, '', 'V', 2019), "
             "(3, 'Tre', 0, 1, 2, 1, 'j', 's', 2020)");
        // Counters left over from earlier walks: a walk from scratch must not build on them.
        exec("INSERT INTO hingst (id, namn, starter, segrar, proc, mstarter, msegrar, mproc) VALUES "
             "(1, 'Far', 50, 40, 80, 9, 9, 9), (2, 'Morfar', 0, 0, 0, 7, 7, 7)");
        exec("INSERT INTO tranare (id, namn, starter, segrar, proc) VALUES (1, 'T1', 30, 3, 10), (2, 'T2', 0, 0, 0)");
        exec("INSERT INTO agare (id, namn, starter, segrar, proc) VALUES (1, 'A1', 5, 5, 10), (2, 'A2', 0, 0, 0)");
        exec("INSERT INTO ban (id, bankod, bana, starter, segrar, proc) VALUES "
             "(1, 'S', 'Solvalla', 9, 9, 9), (2, 'J', 'Jägersro', 0, 0, 0), (3, 'XX', 'XX', 4, 4, 4)");
        const QList<QVariantList> lopp = {{1, "2025-05-01", "S"}, {2, "2025-05-08", "S"}, {3, "2025-06-09", "J"},
                                          {4, "2025-06-10", "S"}, {5, "2025-06-20", "S"}};
        for (const QVariantList &l : lopp)
            exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans) VALUES (?, ?, ?, 1, 'A', 'M')", l);
        // id, race, horse, placing, owner
        const QList<QVariantList> starter = {{1, 1, 1, "1", 1},  {2, 1, 2, "3", 2},  {3, 1, 3, "2", 1}, {4, 2, 1, "2", 1},
                                             {5, 2, 2, "1", 2},  {6, 2, 3, "5", 1},  {7, 3, 1, "1", 1}, {8, 3, 3, "4", 1},
                                             {9, 4, 2, "1", 2},  {10, 5, 1, "", 1},  {11, 5, 2, "", 2}, {12, 5, 3, "", 1}};
        for (const QVariantList &s : starter)
            exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, agarnr) VALUES (?, ?, ?, 1, ?, ?)", s);
        // Stale figures on a start are replaced.
        exec("UPDATE prog SET v3 = 99, v4 = 99, v23 = 99 WHERE id = 4");
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("walkforward"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }
    void init()
    {
        m_clock.set(QDateTime(QDate(2025, 6, 10), QTime(12, 0)));
        historik();
        dm().stangvarcacher();
    }

    void dampadproc_data()
    {
        QTest::addColumn<int>("segrar");
        QTest::addColumn<int>("starter");
        QTest::addColumn<int>("troskel");
        QTest::addColumn<int>("proc");
        QTest::newRow("3 av 8") << 3 << 8 << 10 << 3;
        QTest::newRow("3 av 12, gräns 10") << 3 << 12 << 10 << 25;
        QTest::newRow("3 av 12, gräns 20") << 3 << 12 << 20 << 2;
        QTest::newRow("1 av 1") << 1 << 1 << 10 << 10;
        QTest::newRow("5 av 9") << 5 << 9 << 10 << 5;
        QTest::newRow("5 av 10") << 5 << 10 << 10 << 50;
        QTest::newRow("inga starter") << 0 << 0 << 10 << 0;
    }
    void dampadproc()
    {
        QFETCH(int, segrar);
        QFETCH(int, starter);
        QFETCH(int, troskel);
        QFETCH(int, proc);
        QCOMPARE(::dampadproc(segrar, starter, troskel), proc);
    }

    void stallionWalkGivesFiguresBeforeEachRace()
    {
        arvberak(dm(), m_progress);
        // Sire (v4 wins / v3 percentage): the second start of race 1 already sees the winner of
        // the first; today's winner (9) is figured but not yet counted; the mare has no sire.
        QCOMPARE(figurer("v4", "v3"), "0/0 1/10 N/N 1/5 1/3 N/N 2/5 N/N 3/6 3/6 3/6 N/N");
        // Dam sire (v24 / v23): horse 1 out of sire 2, the mare out of sire 1, horse 2 unknown.
        QCOMPARE(figurer("v24", "v23"), "0/0 N/N 0/0 1/10 N/N 0/0 1/5 0/0 N/N 2/6 N/N 0/0");
        QCOMPARE(rad("SELECT starter, segrar, proc, mstarter, msegrar, mproc FROM hingst WHERE id = 1"), "5,3,6,3,0,0");
        QCOMPARE(rad("SELECT starter, segrar, proc, mstarter, msegrar, mproc FROM hingst WHERE id = 2"), "0,0,0,3,2,6");
        QCOMPARE(stampel(4), "2025-06-09");
        // The data module's copy holds what the table holds.
        QVERIFY(dm().DSHingst().findKey({1}));
        QCOMPARE(dm().DSHingst().fieldByName("starter").toInt(), 5);
    }

    void continuedWalkCountsNoResultTwice()
    {
        arvberak(dm(), m_progress);
        // Again the same day: yesterday's race lies before the continuation point now.
        arvberak(dm(), m_progress);
        QCOMPARE(rad("SELECT starter, segrar, mstarter, msegrar FROM hingst WHERE id = 1"), "5,3,3,0");
        QCOMPARE(rad("SELECT mstarter, msegrar FROM hingst WHERE id = 2"), "3,2");
        // The next day today's winner is counted, once, and the coming starts see it.
        m_clock.set(QDateTime(QDate(2025, 6, 11), QTime(9, 0)));
        arvberak(dm(), m_progress);
        QCOMPARE(rad("SELECT starter, segrar, proc FROM hingst WHERE id = 1"), "6,4,6");
        QCOMPARE(figurer("v4", "v3"), "0/0 1/10 N/N 1/5 1/3 N/N 2/5 N/N 3/6 4/6 4/6 N/N");
        QCOMPARE(stampel(4), "2025-06-10");
        arvberak(dm(), m_progress);
        QCOMPARE(rad("SELECT starter, segrar FROM hingst WHERE id = 1"), "6,4");
    }

    void emptiedDateStartsOver()
    {
        arvberak(dm(), m_progress);
        m_clock.set(QDateTime(QDate(2025, 6, 11), QTime(9, 0)));
        exec("UPDATE berakdatum SET datum = '' WHERE id = 4");
        arvberak(dm(), m_progress);
        QCOMPARE(rad("SELECT starter, segrar, proc, mstarter, msegrar, mproc FROM hingst WHERE id = 1"), "6,4,6,3,0,0");
    }

    void walkWithoutStartsStampsOnlyWithDate()
    {
        exec("DELETE FROM prog");
        tranarberak2(dm(), m_progress);
        QCOMPARE(stampel(9), "N");
        exec("UPDATE berakdatum SET datum = '2025-06-01' WHERE id = 9");
        tranarberak2(dm(), m_progress);
        QCOMPARE(stampel(9), "2025-06-09");
    }

    // A walk's register and the figures it gives the starts.
    QString vandring(const QString &namn)
    {
        struct Vandring
        {
            const char *namn;
            const char *register_;
            const char *figurer;
        };
        static const Vandring vandringar[] = {
            {"hingst", "SELECT GROUP_CONCAT(CONCAT_WS(',', id, starter, segrar, proc, mstarter, msegrar, mproc) ORDER BY id) FROM hingst",
             "v3, v4, v23, v24"},
            {"tranare", "SELECT GROUP_CONCAT(CONCAT_WS(',', id, starter, segrar, proc) ORDER BY id) FROM tranare", "v44, v45"},
            {"agare", "SELECT GROUP_CONCAT(CONCAT_WS(',', id, starter, segrar, proc) ORDER BY id) FROM agare", "v1, v2"},
            {"ban", "SELECT GROUP_CONCAT(CONCAT_WS(',', bankod, starter, segrar, proc) ORDER BY bankod) FROM ban", "v5, v6"},
            {"age", "SELECT GROUP_CONCAT(CONCAT_WS(',', sex, alder, starter, segrar, proc) ORDER BY sex, alder) FROM age", "v13, v14"},
            {"spar", "SELECT GROUP_CONCAT(CONCAT_WS(',', bana, startsatt, distans, tillagg, spar, starter, segrar, proc) "
                     "ORDER BY bana, startsatt, distans, tillagg, spar) FROM spar",
             "v35, v36, v37, v38"},
        };
        for (const Vandring &v : vandringar) {
            if (namn != QLatin1String(v.namn))
                continue;
            if (namn == u"hingst")
                arvberak(dm(), m_progress);
            else if (namn == u"tranare")
                tranarberak2(dm(), m_progress);
            else if (namn == u"agare")
                agarberak3(dm(), m_progress);
            else if (namn == u"ban")
                banberak(dm(), m_progress);
            else if (namn == u"age")
                konalderberak(dm(), m_progress);
            else
                sparberak(dm(), m_progress);
            QStringList kolumner;
            for (const QString &k : QString::fromLatin1(v.figurer).split(QStringLiteral(", ")))
                kolumner << QStringLiteral("COALESCE(%1, 'N')").arg(k);
            const QString figurer = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', id, %1) ORDER BY id SEPARATOR ' ') FROM prog")
                                        .arg(kolumner.join(QStringLiteral(", ")));
            return rad(QString::fromLatin1(v.register_)) + QLatin1Char('\n') + rad(figurer);
        }
        return QStringLiteral("okänd vandring");
    }

    void lateResultIsCountedOnce_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QString>("sena");
        QTest::addColumn<QString>("klartTill");
        // Yesterday's races: one late, or both late. And the day of 8 May, results late for its only race.
        for (const char *namn : {"hingst", "tranare", "agare", "ban", "age", "spar"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, a whole day late").arg(QLatin1String(namn)))) << namn << "3,6" << "2025-06-08";
            QTest::newRow(qPrintable(QStringLiteral("%1, one race of the day late").arg(QLatin1String(namn)))) << namn << "3" << "2025-06-08";
            QTest::newRow(qPrintable(QStringLiteral("%1, a day before a complete one").arg(QLatin1String(namn)))) << namn << "2" << "2025-05-07";
        }
    }
    void lateResultIsCountedOnce()
    {
        QFETCH(QString, namn);
        QFETCH(QString, sena);
        QFETCH(QString, klartTill);
        const int id = namn == u"hingst" ? 4 : namn == u"tranare" ? 9 : namn == u"agare" ? 1 : namn == u"ban" ? 3 : namn == u"age" ? 2 : 8;
        // Yesterday had a second race, at another track, for the day that is partly late.
        auto andraLoppet = [this] {
            exec("DELETE FROM spar");
            exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans) VALUES (6, '2025-06-09', 'S', 2, 'A', 'M')");
            exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, agarnr) VALUES (13, 6, 2, 1, '2', 2)");
            exec("UPDATE prog SET verklspar = spar");
        };
        // The reference: every result there at the walk.
        andraLoppet();
        const QString iEttSvep = vandring(namn);
        QCOMPARE(stampel(id), "2025-06-09");

        historik();
        dm().stangvarcacher();
        andraLoppet();
        QList<QVariantList> placeringar;
        {
            QSqlQuery q = db().exec(QStringLiteral("SELECT id, plac FROM prog WHERE FIND_IN_SET(tvlid, ?) ORDER BY id"), {sena});
            while (q.next())
                placeringar << QVariantList{q.value(1), q.value(0)};
        }
        exec("UPDATE prog SET plac = '' WHERE FIND_IN_SET(tvlid, ?)", {sena});
        vandring(namn);
        // Counted up to the day before the one whose results are missing; today's walk cannot go further.
        QCOMPARE(stampel(id), klartTill);
        // The results arrive, and the next walk counts them, each once.
        for (const QVariantList &p : std::as_const(placeringar))
            exec("UPDATE prog SET plac = ? WHERE id = ?", p);
        QCOMPARE(vandring(namn), iEttSvep);
        QCOMPARE(stampel(id), "2025-06-09");
        // And a walk after that counts none of them again (today's starts are figured again, now in date order).
        QCOMPARE(vandring(namn).section(QLatin1Char('\n'), 0, 0), iEttSvep.section(QLatin1Char('\n'), 0, 0));
    }

    // Only a race whose result is still to come holds the count back: what the
    // imports leave of a scratched, disqualified or unplaced start, or of a
    // race that was not run on a day whose results came, is final.
    void onlyAResultStillToComeHoldsTheCountBack_data()
    {
        QTest::addColumn<QStringList>("andringar");
        QTest::addColumn<QString>("klartTill");
        QTest::addColumn<QString>("vantar");
        const QString utan = QStringLiteral("UPDATE prog SET plac = NULL WHERE tvlid = 3");
        const QString dagenUtan = QStringLiteral("UPDATE prog SET plac = '' WHERE tvlid IN (3, 6)");
        const QString utdJ = QStringLiteral("INSERT INTO utd (id, datum, bana, typ) VALUES (1, '2025-06-09', 'J', 'V4')");
        const QString utdS = QStringLiteral("INSERT INTO utd (id, datum, bana, typ) VALUES (2, '2025-06-09', 'S', 'V5')");
        const QString struken = QStringLiteral("INSERT INTO struken (progid, tvlid, horseid, spar) VALUES (%1, 3, %2, 1)");
        QTest::newRow("every result in") << QStringList{} << "2025-06-09" << "";
        QTest::newRow("the day's results not fetched") << QStringList{dagenUtan} << "2025-06-08" << "2025-06-09 J lopp 1";
        QTest::newRow("one race of a day not fetched") << QStringList{utan} << "2025-06-08" << "2025-06-09 J lopp 1";
        QTest::newRow("payouts read before the placings") << QStringList{dagenUtan, utdS} << "2025-06-08" << "2025-06-09 J lopp 1";
        QTest::newRow("a race the fetched day gave no placing") << QStringList{utan, utdJ} << "2025-06-09" << "";
        QTest::newRow("a meeting not run, another of its date fetched") << QStringList{utan, utdS} << "2025-06-09" << "";
        QTest::newRow("disqualified and not finished")
            << QStringList{"UPDATE prog SET plac = CASE id WHEN 7 THEN 'd' ELSE 'u' END WHERE tvlid = 3"} << "2025-06-09" << "";
        QTest::newRow("unplaced") << QStringList{"UPDATE prog SET plac = '0' WHERE tvlid = 3"} << "2025-06-09" << "";
        QTest::newRow("every start scratched and removed") << QStringList{"DELETE FROM prog WHERE tvlid = 3"} << "2025-06-09" << "";
        QTest::newRow("every start recorded as scratched, still listed")
            << QStringList{utan, struken.arg(7).arg(1), struken.arg(8).arg(3)} << "2025-06-09" << "";
        QTest::newRow("one start scratched, the other still to place")
            << QStringList{utan, struken.arg(7).arg(1)} << "2025-06-08" << "2025-06-09 J lopp 1";
        QTest::newRow("a race not run on an earlier day, a later day not fetched")
            << QStringList{"INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans) VALUES (7, '2025-05-08', 'J', 1, 'A', 'M')",
                           "INSERT INTO prog (id, tvlid, horseid, spar, plac, agarnr) VALUES (14, 7, 3, 2, '1', 1)",
                           "INSERT INTO utd (id, datum, bana, typ) VALUES (3, '2025-05-08', 'J', 'V4')",
                           "UPDATE prog SET plac = NULL WHERE tvlid = 2", dagenUtan}
            << "2025-06-08" << "2025-06-09 J lopp 1";
        QTest::newRow("an earlier day not fetched")
            << QStringList{"UPDATE prog SET plac = '' WHERE tvlid = 2", dagenUtan} << "2025-05-07" << "2025-05-08 S lopp 1";
    }
    void onlyAResultStillToComeHoldsTheCountBack()
    {
        QFETCH(QStringList, andringar);
        QFETCH(QString, klartTill);
        QFETCH(QString, vantar);
        exec("DELETE FROM utd");
        exec("DELETE FROM struken");
        // Yesterday has a second race, at the other track, with its result.
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans) VALUES (6, '2025-06-09', 'S', 2, 'A', 'M')");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, agarnr) VALUES (13, 6, 2, 1, '2', 2)");
        for (const QString &sql : std::as_const(andringar))
            exec(sql);
        QString vantarPa = QStringLiteral("ej tömd");
        QCOMPARE(resultatKlartTill(dm(), QString(), &vantarPa), klartTill);
        QCOMPARE(vantarPa, vantar);
        // A walk counts up to that day and stamps it.
        arvberak(dm(), m_progress);
        QCOMPARE(stampel(4), klartTill);
        exec("DELETE FROM utd");
        exec("DELETE FROM struken");
    }

    void trainerWalk()
    {
        tranarberak2(dm(), m_progress);
        // Trainer 1 has horses 1 and 2, as sire 1 has.
        QCOMPARE(figurer("v45", "v44"), "0/0 1/10 0/0 1/5 1/3 0/0 2/5 0/0 3/6 3/6 3/6 0/0");
        QCOMPARE(rad("SELECT starter, segrar, proc FROM tranare WHERE id = 1"), "5,3,6");
        QCOMPARE(rad("SELECT starter, segrar, proc FROM tranare WHERE id = 2"), "3,0,0");
        QCOMPARE(stampel(9), "2025-06-09");
    }

    void ownerWalkStartsOverOverFiveYears()
    {
        // Owner 1 won long ago: outside the five years it is neither figured nor counted.
        exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (9, '2019-06-01', 'S', 1)");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, agarnr) VALUES (13, 9, 1, 1, '1', 1)");
        exec("UPDATE berakdatum SET datum = '2025-06-01' WHERE id = 1");
        agarberak3(dm(), m_progress);
        QCOMPARE(figurer("v2", "v1", 13), "0/0 0/0 1/10 1/5 0/0 1/3 1/2 2/4 1/5 2/3 1/5 2/3 N/N");
        QCOMPARE(rad("SELECT starter, segrar, proc FROM agare WHERE id = 1"), "6,2,3");
        QCOMPARE(rad("SELECT starter, segrar, proc FROM agare WHERE id = 2"), "2,1,5");
        QCOMPARE(stampel(1), "2025-06-09");
        agarberak3(dm(), m_progress);
        QCOMPARE(rad("SELECT starter, segrar, proc FROM agare WHERE id = 1"), "6,2,3");
    }

    void homeTrackWalk()
    {
        banberak(dm(), m_progress);
        // Only starts with a result; horse 2 has no home track and is counted under "EJ",
        // whose row the walk makes at its first start; the mare's "j" is track J.
        QCOMPARE(figurer("v6", "v5"), "0/0 0/0 0/0 1/10 0/0 0/0 1/5 0/0 1/5 N/N N/N N/N");
        QCOMPARE(rad("SELECT starter, segrar, proc FROM ban WHERE bankod = 'S'"), "3,2,6");
        QCOMPARE(rad("SELECT starter, segrar, proc FROM ban WHERE bankod = 'J'"), "3,0,0");
        // The row a walk made earlier is gone, and the new one took the next free id.
        QCOMPARE(rad("SELECT COUNT(*) FROM ban WHERE bankod = 'XX'"), "0");
        QCOMPARE(rad("SELECT id, bana, starter, segrar, proc FROM ban WHERE bankod = 'EJ'"), "3,EJ,2,1,5");
        QCOMPARE(stampel(3), "2025-06-09");
        banberak(dm(), m_progress);
        QCOMPARE(rad("SELECT starter, segrar FROM ban WHERE bankod = 'S'"), "3,2");
    }

    void firstWinOnNewTrackCodeMakesRowWithTenPercent()
    {
        exec("UPDATE horse SET hemmabana = 'Ö' WHERE id = 1");
        banberak(dm(), m_progress);
        QCOMPARE(rad("SELECT bana, starter, segrar, proc FROM ban WHERE bankod = 'Ö'"), "Ö,3,2,6");
        QCOMPARE(figurer("v6", "v5", 1), "0/0");
        QCOMPARE(figurer("v6", "v5", 4).section(' ', 3), "1/10");
    }

    void sexAndAgeWalk()
    {
        // A race of mares only: no figures and no counting.
        exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (6, '2025-05-20', 'S', 2)");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, plac) VALUES (13, 6, 3, 1, '1')");
        // A yearling in race 1 has no sex and age class.
        exec("INSERT INTO horse (id, namn, sex, fodd) VALUES (4, 'Fyra', 'H', 2024)");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, plac) VALUES (14, 1, 4, 2, '4')");
        konalderberak(dm(), m_progress);
        QCOMPARE(rad("SELECT konhv FROM tvl WHERE id = 1"), "3");
        QCOMPARE(rad("SELECT konhv FROM tvl WHERE id = 6"), "0");
        QCOMPARE(figurer("v14", "v13", 14), "0/0 0/0 0/0 1/10 0/0 0/0 1/5 0/0 1/5 2/6 1/5 0/0 N/N N/N");
        QCOMPARE(rad("SELECT starter, segrar, proc FROM age WHERE sex = 'H' AND alder = 5"), "3,2,6");
        QCOMPARE(rad("SELECT starter, segrar, proc FROM age WHERE sex = 'V' AND alder = 6"), "2,1,5");
        QCOMPARE(rad("SELECT starter, segrar, proc FROM age WHERE sex = 'S' AND alder = 5"), "3,0,0");
        QCOMPARE(rad("SELECT COUNT(*) FROM age"), "3");
        QCOMPARE(stampel(2), "2025-06-09");
        konalderberak(dm(), m_progress);
        QCOMPARE(rad("SELECT starter, segrar FROM age WHERE sex = 'H' AND alder = 5"), "3,2");
    }

    void sexAndAgeWalkFailureIsToldAndStops_data()
    {
        QTest::addColumn<QString>("hinder");
        QTest::addColumn<QString>("bort");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("a start's figures refused")
            << "CREATE TRIGGER stoppa_figurer BEFORE UPDATE ON prog FOR EACH ROW "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'figurerna stoppade'"
            << "DROP TRIGGER IF EXISTS stoppa_figurer" << "Errormessage: figurerna stoppade 1644";
        QTest::newRow("register missing")
            << "RENAME TABLE age TO age_borta" << "RENAME TABLE age_borta TO age"
            << "Errormessage: Table '%1.age' doesn't exist 1146";
    }
    void sexAndAgeWalkFailureIsToldAndStops()
    {
        QFETCH(QString, hinder);
        QFETCH(QString, bort);
        QFETCH(QString, ruta);
        // Counts of an earlier walk: a failed walk from scratch must leave them.
        exec("INSERT INTO age (sex, alder, starter, segrar, proc) VALUES ('H', 5, 8, 4, 50)");
        exec("UPDATE prog SET v13 = 7, v14 = 7");
        RecordingHost host;
        Tdm med(&host, QString());
        med.useConnection(m_t->connectionName());
        db().execDirect(hinder);
        bool aterstalld = false;
        auto aterstall = [&] {
            if (!std::exchange(aterstalld, true))
                db().execDirect(bort);
        };
        const auto vakt = qScopeGuard([&] {
            try {
                aterstall();
            } catch (const DbError &) {
            }
        });

        QVERIFY(!konalderberak(med, m_progress));
        QCOMPARE(host.errors, QStringList{ruta.arg(m_t->databaseName())});
        QCOMPARE(stampel(2), "N");
        QCOMPARE(figurer("v14", "v13", 3), "7/7 7/7 7/7");
        aterstall();
        QCOMPARE(rad("SELECT GROUP_CONCAT(CONCAT_WS(',', sex, alder, starter, segrar, proc)) FROM age"), "H,5,8,4,50");
    }

    void stallionAndGeldingCountOnlyWhereEmpty()
    {
        exec("UPDATE tvl SET konhv = 7 WHERE id = 2");
        exec("UPDATE tvl SET konhv = NULL WHERE id <> 2");
        updkonhv(dm(), m_progress);
        QCOMPARE(rad("SELECT GROUP_CONCAT(konhv ORDER BY id) FROM tvl"), "2,7,1,1,2");
        QCOMPARE(kollaantalhingstvallack(dm(), "5"), 2);
    }

    void homeTrackOfHorse()
    {
        exec("INSERT INTO lopp (id, horseid, datum, bana) VALUES (1, 3, '2025-01-10', 'S'), (2, 3, '2025-02-10', 'J'), "
             "(3, 3, '2025-03-10', 'J'), (4, 3, '2025-04-10', 'S'), (5, 3, '2025-05-10', 'J'), (6, 3, '2024-01-01', 'S'), "
             "(7, 3, '2024-01-02', 'S')");
        QCOMPARE(updhorsehembana(dm(), "3", "Ö"), "J");
        QCOMPARE(rad("SELECT hemmabana FROM horse WHERE id = 3"), "J");
        QCOMPARE(updhorsehembana(dm(), "2", "Ö"), "Ö");
        QCOMPARE(rad("SELECT hemmabana FROM horse WHERE id = 2"), "Ö");
    }

    void resetEmptiesCountersAndCopy()
    {
        QCOMPARE(dm().DSHingst().findKey({1}), true);
        QCOMPARE(dm().DSHingst().fieldByName("starter").toInt(), 50);
        tomstatistikhingst(dm());
        QCOMPARE(rad("SELECT starter, segrar, proc, mstarter, msegrar, mproc FROM hingst WHERE id = 2"), "0,0,0,0,0,0");
        QVERIFY(dm().DSHingst().findKey({1}));
        QCOMPARE(dm().DSHingst().fieldByName("starter").toInt(), 0);
    }

    void failedWalkLeavesEverythingAsItWas()
    {
        // The server refuses the figures of start 8, in the middle of the walk.
        db().execDirect("CREATE TRIGGER stopp BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.id = 8 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF");
        auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS stopp"); });
        exec("UPDATE berakdatum SET datum = '2025-04-01' WHERE id = 9");
        exec("UPDATE tranare SET starter = 0, segrar = 0, proc = 0");
        QVERIFY_THROWS_EXCEPTION(DbError, tranarberak2(dm(), m_progress));
        QCOMPARE(rad("SELECT starter, segrar FROM tranare WHERE id = 1"), "0,0");
        QCOMPARE(stampel(9), "2025-04-01");
        QCOMPARE(figurer("v45", "v44", 2), "N/N N/N");
        // The copy of the register does not keep what was rolled back.
        QVERIFY(dm().dstranare().findKey({1}));
        QCOMPARE(dm().dstranare().fieldByName("starter").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWalkForward)
#include "tst_walkforward.moc"
