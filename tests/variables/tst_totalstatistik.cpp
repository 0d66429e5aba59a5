#include "ClientDataSet.h"
#include "Clock.h"
#include "Lasttid.h"
#include "Progress.h"
#include "ServerFaults.h"
#include "Tdm.h"
#include "TdmHost.h"
#include "TestDb.h"
#include "TotalStatistik.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Answers "stop" once `kvar` steps are done, or once the run shows a text that
// `stoppText` is part of.
class StoppProgress : public Progress, public StatusPanels
{
public:
    explicit StoppProgress(int kvar = -1, QString stoppText = {}) : m_kvar(kvar), m_stoppText(std::move(stoppText)) {}
    void start(const QString &, int) override {}
    bool advance(int) override
    {
        if (m_kvar >= 0 && m_kvar-- == 0)
            m_stopp = true;
        return !m_stopp;
    }
    void setText(const QString &) override {}
    void finish() override {}
    void setPanelText(int panel, const QString &text) override
    {
        texter[panel] = text;
        if (!m_stoppText.isEmpty() && text.contains(m_stoppText))
            m_stopp = true;
    }
    QString texter[3];

private:
    int m_kvar;
    QString m_stoppText;
    bool m_stopp = false;
};

struct TystaPaneler : StatusPanels
{
    void setPanelText(int, const QString &) override {}
};

// Every panel text in the order shown.
class Panellogg : public NullProgress, public StatusPanels
{
public:
    void setPanelText(int panel, const QString &text) override { logg << QString::number(panel) + QLatin1Char(':') + text; }
    QStringList logg;
};

class RecordingHost : public TdmHost
{
public:
    void setStatusPanel(int panel, const QString &text) override { panels << QString::number(panel) + QLatin1Char(':') + text; }
    void showError(const QString &text) override { errors << text; }
    QStringList panels, errors;
};

} // namespace

// The total statistics run over a small history: what every start receives,
// what every register counts, and that no stop, failure or second run makes
// a result count twice or not at all.
class TestTotalStatistik : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }
    void exec(const QString &sql, const QVariantList &values = {}) const { db().exec(sql, values); }

    Totalstatistikresultat kor(int stoppEfter = -1)
    {
        StoppProgress p(stoppEfter);
        const Totalstatistikresultat r = totalstatistik(dm(), p, p);
        m_fel += r.fel;
        return r;
    }
    int m_fel = 0;

    // Rows of a query as text, N for NULL.
    QString rader(const QString &sql) const
    {
        QStringList out;
        QSqlQuery q = db().exec(sql);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << (q.value(i).isNull() ? QStringLiteral("N") : q.value(i).toString());
            out << v.join(QLatin1Char(','));
        }
        return out.join(QLatin1Char(' '));
    }
    // Two columns of every start as "a/b" pairs.
    QString figurer(const char *vinst, const char *proc) const
    {
        return rader(QStringLiteral("SELECT %1, %2 FROM prog ORDER BY id").arg(QLatin1String(vinst), QLatin1String(proc)))
            .replace(QLatin1Char(','), QLatin1Char('/'));
    }
    // Everything the run writes.
    QString lage() const
    {
        return QStringList{
            rader("SELECT id, starter, segrar, proc, mstarter, msegrar, mproc FROM hingst ORDER BY id"),
            rader("SELECT id, starter, segrar, proc FROM agare ORDER BY id"),
            rader("SELECT id, starter, segrar, proc FROM tranare ORDER BY id"),
            rader("SELECT bankod, bana, avstand, starter, segrar, proc FROM ban ORDER BY bankod"),
            rader("SELECT sex, alder, starter, segrar, proc FROM age ORDER BY sex, alder"),
            rader("SELECT bana, startsatt, distans, tillagg, spar, starter, segrar, proc FROM spar "
                  "ORDER BY bana, startsatt, distans, tillagg, spar"),
            rader("SELECT id, v1, v2, v3, v4, v5, v6, v13, v14, v21, v23, v24, v30, v34, v35, v36, v37, v38, v41, v42, v43, v44, "
                  "v45 FROM prog ORDER BY id"),
            rader("SELECT id, s1, s3, s35 FROM tvlsum ORDER BY id"),
            rader("SELECT id, datum FROM berakdatum ORDER BY id"),
        }.join(QLatin1Char('\n'));
    }

    // Five horses: 1 and 2 by sire 1, 4 and 5 by sire 2; 1 out of a daughter of
    // 2 and the mare 3 out of a daughter of 1. Race days from 2016 to a coming
    // one, two tracks on 1 May, yesterday (9 June) and today (10 June).
    void historik()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "hingst", "tranare", "agare", "ban", "age", "spar", "lopp",
                              "tvlsum", "tvlkva", "utlmtid"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec("UPDATE berakdatum SET datum = NULL, bana = NULL");
        exec("INSERT INTO horse (id, namn, hingstid, morfarid, tranarid, agarid, hemmabana, sex, fodd) VALUES "
             "(1, 'Ett', 1, 2, 1, 1, 'S', 'H', 2020), (2, 'Två', 1, 0, 1, 2, '', 'V', 2019), "
             "(3, 'Tre', 0, 1, 2, 1, 'j', 'S', 2020), (4, 'Fyra', 2, 0, 2, 2, 'J', 'S', 2010), "
             "(5, 'Fem', 2, 0, 1, 1, 'Ax', 'h', 2012)");
        // Counters left by earlier runs: a statistic counted from zero does not build on them.
        exec("INSERT INTO hingst (id, namn, starter, segrar, proc, mstarter, msegrar, mproc) VALUES "
             "(1, 'Far', 50, 40, 80, 9, 9, 9), (2, 'Morfar', 0, 0, 0, 7, 7, 7)");
        exec("INSERT INTO tranare (id, namn, starter, segrar, proc) VALUES (1, 'T1', 30, 3, 10), (2, 'T2', 0, 0, 0)");
        exec("INSERT INTO agare (id, namn, starter, segrar, proc) VALUES (1, 'A1', 5, 5, 10), (2, 'A2', 0, 0, 0)");
        exec("INSERT INTO ban (id, bankod, bana, starter, segrar, proc) VALUES (1, 'S', 'Solvalla', 9, 9, 9), "
             "(2, 'J', 'Jägersro', 0, 0, 0)");
        // Two rows for one race day (two bet types): its races are walked once.
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2016-03-01', 'S', 'V75'), (2, '2025-05-01', 'J', 'V64'), "
             "(3, '2025-05-01', 'S', 'V75'), (4, '2025-05-08', 'S', 'V75'), (5, '2025-06-09', 'J', 'V64'), "
             "(6, '2025-06-10', 'S', 'V5'), (7, '2025-06-20', 'S', 'V75'), (8, '2025-05-08', 'S', 'V4')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans) VALUES "
             "(1, '2016-03-01', 'S', 1, 'A', 'M'), (2, '2025-05-01', 'J', 1, 'A', 'M'), (3, '2025-05-01', 'S', 1, 'A', 'M'), "
             "(4, '2025-05-01', 'S', 2, 'V', 'L'), (5, '2025-05-08', 'S', 1, 'A', 'M'), (6, '2025-06-09', 'J', 1, 'A', 'K'), "
             "(7, '2025-06-10', 'S', 1, 'A', 'M'), (8, '2025-06-20', 'S', 1, 'A', 'M')");
        // id, race, horse, post (also the actual post), handicap, placing
        const QList<QVariantList> starter = {
            {1, 1, 5, 1, 0, "1"},  {2, 1, 4, 2, 0, "2"},                        // 2016: the mare is six
            {3, 2, 4, 2, 0, "1"},                                                // a race of mares only
            {4, 3, 1, 1, 0, "1"},  {5, 3, 2, 2, 0, "3"},  {6, 3, 3, 13, 0, "2"}, // post 13
            {7, 4, 5, 1, 20, "1"},                                               // volt, 20 m
            {8, 5, 1, 1, 0, "2"},  {9, 5, 2, 2, 0, "1"},  {10, 5, 5, 3, 20, ""}, // auto with 20 m, no result
            {11, 6, 1, 1, 0, "1"}, {12, 6, 3, 4, 60, "4"},                       // 60 m
            {13, 7, 2, 1, 0, "1"},                                               // today's result
            {14, 8, 1, 1, 0, ""},  {15, 8, 2, 2, 0, ""},  {16, 8, 3, 3, 0, ""},  // coming race
        };
        for (const QVariantList &s : starter)
            exec("INSERT INTO prog (id, tvlid, horseid, spar, verklspar, v43, plac) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {s[0], s[1], s[2], s[3], s[3], s[4], s[5]});
        exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid, distans, placering) VALUES "
             "(1, 1, '2025-04-01', 'S', 1, '152', 'M', '3'), (2, 1, '2025-05-01', 'S', 1, '150', 'M', '1'), "
             "(3, 1, '2025-05-08', 'S', 1, '151', 'M', '2')");
    }

    // The history again, and the data module as after start: no copy of the tables before it.
    void nystart()
    {
        historik();
        dm().stangvarcacher();
        dm().dstvlsum->close();
        dm().dsTvlKva->close();
        dm().summadatum.clear();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("totalstatistik"));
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
        nystart();
        m_fel = 0;
    }
    // No race failed unless a test asked for it.
    void cleanup() { QCOMPARE(m_fel, 0); }

    void runFromScratch()
    {
        StoppProgress p;
        const Totalstatistikresultat r = totalstatistik(dm(), p, p);
        QVERIFY(!r.avbruten);
        QCOMPARE(r.fel, 0);
        QCOMPARE(r.lopp, 8);
        QCOMPARE(r.raknatTom, "2025-06-09");
        QCOMPARE(p.texter[0], " Antal: 7");
        QCOMPARE(p.texter[2], " KLART!");

        // Sire (v4 wins / v3 percentage): each start sees the results before it, the second
        // of two horses by one sire in a race the first one's; today's winner (13) is not yet
        // counted; the mare 3 has no sire.
        QCOMPARE(figurer("v4", "v3"), "0/0 1/10 1/5 0/0 1/10 N/N 2/6 1/5 1/3 3/7 2/5 N/N 3/6 3/6 3/6 N/N");
        QCOMPARE(figurer("v24", "v23"), "N/N N/N N/N 0/0 N/N 0/0 N/N 1/10 N/N N/N 1/5 0/0 N/N 2/6 N/N 0/0");
        QCOMPARE(rader("SELECT starter, segrar, proc, mstarter, msegrar, mproc FROM hingst ORDER BY id"), "5,3,6,2,0,0 4,3,7,3,2,6");
        // Owner and trainer of the horse.
        QCOMPARE(figurer("v2", "v1"), "0/0 0/0 0/0 1/10 1/5 2/10 2/6 3/7 1/3 3/6 3/6 4/6 2/5 4/5 2/5 4/5");
        QCOMPARE(rader("SELECT starter, segrar, proc FROM agare ORDER BY id"), "7,4,5 4,2,5");
        QCOMPARE(figurer("v45", "v44"), "0/0 0/0 0/0 1/10 2/10 1/5 2/6 3/7 3/6 4/6 4/6 1/3 5/7 5/7 5/7 1/2");
        QCOMPARE(rader("SELECT starter, segrar, proc FROM tranare ORDER BY id"), "7,5,7 4,1,2");
        // Home track (threshold 20): horse 2 has none and gets the track of its
        // first race walked (it has no past races), "S"; "Ax" gets a row.
        QCOMPARE(figurer("v6", "v5"), "0/0 0/0 0/0 0/0 1/10 1/5 1/10 1/5 1/3 2/10 2/5 1/3 3/6 3/6 3/6 1/2");
        QCOMPARE(rader("SELECT GROUP_CONCAT(hemmabana ORDER BY id) FROM horse"), "S,S,j,J,Ax");
        QCOMPARE(rader("SELECT id, bankod, bana, avstand, starter, segrar, proc FROM ban ORDER BY id"),
                 "1,S,Solvalla,N,5,3,6 2,J,Jägersro,N,4,1,2 3,AX,AX,100,2,2,10");
        // Sex and age: the mare born 2010 counted at six in 2016; her race of mares only gives
        // figures but no count.
        QCOMPARE(figurer("v14", "v13"), "0/0 0/0 0/0 0/0 0/0 0/0 0/0 1/10 0/0 1/10 1/5 0/0 1/5 2/6 1/5 0/0");
        QCOMPARE(rader("SELECT sex, alder, starter, segrar, proc FROM age ORDER BY sex, alder"),
                 "H,4,1,1,10 H,5,3,2,6 H,13,1,1,10 S,5,2,0,0 S,6,1,0,0 S,15,0,0,0 V,6,2,1,5");
        QCOMPARE(rader("SELECT GROUP_CONCAT(konhv ORDER BY id) FROM tvl"), "1,0,2,1,3,1,1,2");
        // Posts 1 to 12: post 13 and the 60 m start are not counted and have no figures, 0 as the
        // update before the race gives them; the auto start loses its 20 m.
        QCOMPARE(figurer("v36", "v35"), "0/0 0/0 0/0 1/10 1/5 0/0 0/0 2/10 1/3 0/0 0/0 0/0 2/6 2/6 2/5 0/0");
        QCOMPARE(figurer("v38", "v37"), "0/0 0/0 0/0 1/10 0/0 0/0 0/0 2/10 0/0 0/0 0/0 0/0 2/6 2/6 1/3 0/0");
        QCOMPARE(rader("SELECT GROUP_CONCAT(v43 ORDER BY id) FROM prog"), "0,0,0,0,0,0,20,0,0,0,0,60,0,0,0,0");
        QCOMPARE(rader("SELECT CONCAT(bana, startsatt, distans, tillagg, '-', spar, ':', starter, ',', segrar, ',', proc) FROM spar "
                       "ORDER BY bana, startsatt, distans, tillagg, spar"),
                 "_AK0-1:1,1,10 _AM0-1:3,2,6 _AM0-2:4,2,5 _AM0-3:0,0,0 _AM20-3:0,0,0 _VL20-1:1,1,10 JAK0-1:1,1,10 "
                 "JAM0-2:1,1,10 SAM0-1:3,2,6 SAM0-2:3,1,3 SAM0-3:0,0,0 SAM20-3:0,0,0 SVL20-1:1,1,10");
        // Times as the time routines give them for the coming start.
        QString tid1, tid2, tid3, tid4, senplac;
        int sentvlid = 0;
        lasttid2(dm(), 1, "2025-06-20", "S", "1", "0", "M", 8, tid1, tid2, tid3, tid4, senplac, sentvlid);
        QVERIFY(!tid1.trimmed().isEmpty());
        const QString v21 = (tid3.trimmed().isEmpty() ? tid1 : tid3).trimmed();
        QCOMPARE(rader("SELECT v21, v30, v41, v42, v34 FROM prog WHERE id = 14"),
                 QStringList({v21, tid4.trimmed(), tid2.trimmed(), tid1.trimmed(), senplac.trimmed()}).join(','));
        // Every race has its sums, from the figures it was given.
        QCOMPARE(rader("SELECT COUNT(*) FROM tvl t JOIN tvlsum s ON s.id = t.id "
                       "WHERE s.s2 = (SELECT SUM(ABS(v2)) FROM prog WHERE tvlid = t.id) "
                       "AND s.s36 = (SELECT COALESCE(SUM(ABS(v36)), 0) FROM prog WHERE tvlid = t.id)"),
                 "8");
        // Stamped with the last day whose results are counted.
        QCOMPARE(rader("SELECT DISTINCT datum FROM berakdatum"), "2025-06-09");
        // The data module's copies hold what the tables hold.
        QVERIFY(dm().DSHingst().findKey({1}));
        QCOMPARE(dm().DSHingst().fieldByName("starter").toInt(), 5);
        QVERIFY(dm().dsSpar().findKey({"_", "A", "M", 0, 1}));
        QCOMPARE(dm().dsSpar().fieldByName("starter").toInt(), 3);
    }

    void sumsAreOpenedInTheRunsOwnPanel_data()
    {
        QTest::addColumn<bool>("dagar");
        QTest::addColumn<QString>("summadatum");
        QTest::addColumn<bool>("vidgas");
        // Every statistic is computed from scratch: the run walks from the first race day (2016-03-01).
        QTest::newRow("first day before the copy") << true << "2025-06-01" << true;
        QTest::newRow("copy from before the first day") << true << "2016-01-01" << false;
        QTest::newRow("no race day, nothing to open") << false << "2025-06-01" << false;
    }
    void sumsAreOpenedInTheRunsOwnPanel()
    {
        QFETCH(bool, dagar);
        QFETCH(QString, summadatum);
        QFETCH(bool, vidgas);
        if (!dagar)
            exec("DELETE FROM tvldag");
        RecordingHost host;
        Tdm med(&host, QString());
        med.useConnection(m_t->connectionName());
        med.installningglobala();
        med.laddasummor();
        med.summadatum = summadatum;
        Panellogg p;
        const Totalstatistikresultat r = totalstatistik(med, p, p);
        m_fel += r.fel;
        QCOMPARE(med.summadatum, vidgas ? QStringLiteral("1990-01-01") : summadatum);
        QCOMPARE(p.logg.indexOf("2: Öppnar summor") >= 0, vidgas);
        if (vidgas)
            QCOMPARE(p.logg.at(p.logg.indexOf("2: Öppnar summor") + 1), "2:");
        // The main window's panels are not the run's.
        QCOMPARE(host.panels, QStringList());
        QCOMPARE(host.errors, QStringList());
    }

    void secondRunOnTheSameDayCountsNothingTwice()
    {
        kor();
        const QString forst = lage();
        const Totalstatistikresultat r = kor();
        // Only today's and the coming race days are walked again.
        QCOMPARE(r.lopp, 2);
        QCOMPARE(lage(), forst);
    }

    void todaysResultsAreCountedByTheNextDaysRun()
    {
        kor();
        m_clock.set(QDateTime(QDate(2025, 6, 11), QTime(9, 0)));
        kor();
        QCOMPARE(rader("SELECT starter, segrar, proc FROM hingst WHERE id = 1"), "6,4,6");
        QCOMPARE(rader("SELECT starter, segrar, proc FROM agare WHERE id = 2"), "5,3,6");
        QCOMPARE(figurer("v4", "v3").section(' ', 13), "4/6 4/6 N/N");
        QCOMPARE(rader("SELECT DISTINCT datum FROM berakdatum"), "2025-06-10");
        const QString efter = lage();
        kor();
        QCOMPARE(lage(), efter);
    }

    void lateResultIsCountedOnce_data()
    {
        QTest::addColumn<QString>("sena");
        QTest::addColumn<QString>("klartTill");
        QTest::addColumn<QString>("vantar");
        QTest::newRow("yesterday's results") << "6" << "2025-06-08" << "2025-06-09 J lopp 1";
        QTest::newRow("one of the three races of 1 May") << "3" << "2025-04-30" << "2025-05-01 S lopp 1";
        QTest::newRow("the whole of 1 May") << "2,3,4" << "2025-04-30" << "2025-05-01 J lopp 1";
    }
    void lateResultIsCountedOnce()
    {
        QFETCH(QString, sena);
        QFETCH(QString, klartTill);
        QFETCH(QString, vantar);
        // The reference: every result there at the run.
        kor();
        const QString iEttSvep = lage();

        nystart();
        QList<QVariantList> placeringar;
        {
            QSqlQuery q = db().exec(QStringLiteral("SELECT plac, id FROM prog WHERE FIND_IN_SET(tvlid, ?) ORDER BY id"), {sena});
            while (q.next())
                placeringar << QVariantList{q.value(0), q.value(1)};
        }
        exec("UPDATE prog SET plac = '' WHERE FIND_IN_SET(tvlid, ?)", {sena});
        // The run counts up to the day before the first one whose results are missing.
        const Totalstatistikresultat forst = kor();
        QCOMPARE(forst.raknatTom, klartTill);
        QCOMPARE(forst.vantarPa, vantar);
        QCOMPARE(rader("SELECT DISTINCT datum FROM berakdatum"), klartTill);
        // The results arrive; the next run counts them, each once.
        for (const QVariantList &p : std::as_const(placeringar))
            exec("UPDATE prog SET plac = ? WHERE id = ?", p);
        const Totalstatistikresultat sedan = kor();
        QCOMPARE(sedan.raknatTom, "2025-06-09");
        QCOMPARE(sedan.vantarPa, QString());
        QCOMPARE(lage(), iEttSvep);
        kor();
        QCOMPARE(lage(), iEttSvep);
    }

    void emptiedDateCountsThatStatisticFromZero()
    {
        // The reference: everything counted at once on 11 June.
        m_clock.set(QDateTime(QDate(2025, 6, 11), QTime(9, 0)));
        kor();
        const QString iEttSvep = lage();

        nystart();
        m_clock.set(QDateTime(QDate(2025, 6, 10), QTime(12, 0)));
        kor();
        m_clock.set(QDateTime(QDate(2025, 6, 11), QTime(9, 0)));
        exec("UPDATE berakdatum SET datum = '', tvlid = 0 WHERE id = 4");
        exec("UPDATE hingst SET starter = 99, segrar = 99, mstarter = 99");
        kor();
        QCOMPARE(lage(), iEttSvep);
    }

    void earliestDateLongAgoWalksEveryDayAfterIt()
    {
        exec("UPDATE berakdatum SET datum = '2025-01-11'");
        exec("UPDATE berakdatum SET bana = 'S' WHERE id = 1");
        exec("UPDATE hingst SET starter = 0, segrar = 0, proc = 0, mstarter = 0, msegrar = 0, mproc = 0");
        const Totalstatistikresultat r = kor();
        QCOMPARE(r.lopp, 7);
        QCOMPARE(rader("SELECT starter, segrar, proc, mstarter, msegrar, mproc FROM hingst ORDER BY id"), "5,3,6,2,0,0 2,2,10,3,2,6");
        // The race of 2016 lies before the date.
        QCOMPARE(figurer("v4", "v3").section(' ', 0, 1), "N/N N/N");
    }

    void stopLeavesWhatTheNextRunCompletes_data()
    {
        QTest::addColumn<int>("steg");
        for (int steg : {0, 1, 2, 3, 4, 5, 6, 8, 11, 15, 20, 26, 33})
            QTest::newRow(qPrintable(QStringLiteral("after %1").arg(steg))) << steg;
    }
    void stopLeavesWhatTheNextRunCompletes()
    {
        QFETCH(int, steg);
        kor();
        const QString helt = lage();

        nystart();
        const Totalstatistikresultat r = kor(steg);
        QVERIFY(r.avbruten);
        QVERIFY(r.raknatTom <= "2025-06-09");
        kor();
        QCOMPARE(lage(), helt);
    }

    void stopInADateOfTwoTracksFinishesTheDate()
    {
        StoppProgress p(-1, QStringLiteral(" 2025-05-01 J 1"));
        const Totalstatistikresultat r = totalstatistik(dm(), p, p);
        QVERIFY(r.avbruten);
        QCOMPARE(p.texter[1], " Beräkningen avbryts av användaren!");
        QCOMPARE(p.texter[2], " KLART!");
        // Both tracks of 1 May are counted, and the date is what the statistics are stamped with.
        QCOMPARE(r.lopp, 4);
        QCOMPARE(rader("SELECT DISTINCT datum FROM berakdatum"), "2025-05-07");
        QCOMPARE(rader("SELECT starter, segrar FROM hingst WHERE id = 1"), "2,1");
        QCOMPARE(figurer("v4", "v3").section(' ', 7, 7), "N/N");
    }

    // A race that fails takes its date with it, and the run stops there: the
    // races after it would count on from registers that lack what it should
    // have counted. The statistics are stamped up to the day before, so that
    // the next run, once the fault is gone, ends as a run nothing disturbed.
    void failingRaceStopsTheRunAtItsDate()
    {
        StoppProgress ostord;
        QCOMPARE(totalstatistik(dm(), ostord, ostord).fel, 0);
        const QString referens = lage();
        nystart();

        db().execDirect("CREATE TRIGGER provfel BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.id = 9 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'provfel'; END IF");
        auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS provfel"); });
        StoppProgress p;
        const Totalstatistikresultat r = totalstatistik(dm(), p, p);
        QCOMPARE(r.fel, 1);
        QVERIFY2(r.forstaFel.contains("provfel"), qPrintable(r.forstaFel));
        QVERIFY2(r.stoppadVid.startsWith("2025-05-08 S lopp 1: ") && r.stoppadVid.contains("provfel"), qPrintable(r.stoppadVid));
        QVERIFY(!r.avbruten);
        // The dates before it are counted: races 1 to 4.
        QCOMPARE(r.lopp, 4);
        QCOMPARE(rader("SELECT DISTINCT datum FROM berakdatum"), "2025-05-07");
        // Race 5 and the races after it are as they were: no figures, no sums.
        QCOMPARE(figurer("v4", "v3").section(' ', 7, 15), "N/N N/N N/N N/N N/N N/N N/N N/N N/N");
        QCOMPARE(rader("SELECT COUNT(*) FROM tvlsum WHERE id >= 5"), "0");
        QCOMPARE(rader("SELECT starter, segrar FROM hingst WHERE id = 1"), "2,1");

        bort.dismiss();
        db().execDirect("DROP TRIGGER provfel");
        StoppProgress igen;
        const Totalstatistikresultat r2 = totalstatistik(dm(), igen, igen);
        QCOMPARE(r2.fel, 0);
        QCOMPARE(r2.stoppadVid, QString());
        QCOMPARE(lage(), referens);
    }

    // The run's connection is cut in the middle of a date (at the `vid`-th
    // step of the progress, a start of some race): the date is undone, the
    // connection opened again and the date walked again. The run goes to the
    // end, says the connection was opened again, and leaves what an
    // undisturbed run leaves.
    void lostConnectionWalksTheDateAgain_data()
    {
        QTest::addColumn<int>("vid");
        for (int vid : {3, 6, 11, 17, 24, 30})
            QTest::addRow("steg %d", vid) << vid;
    }
    void lostConnectionWalksTheDateAgain()
    {
        QFETCH(int, vid);
        StoppProgress ostord;
        QCOMPARE(totalstatistik(dm(), ostord, ostord).fel, 0);
        const QString referens = lage();
        nystart();

        bool skuren = false;
        FaultAt p(vid, [&] { skuren = cutConnection(db()); });
        TystaPaneler status;
        const Totalstatistikresultat r = totalstatistik(dm(), p, status);
        QVERIFY(skuren);
        QVERIFY2(r.fel == 0, qPrintable(r.forstaFel));
        QCOMPARE(r.stoppadVid, QString());
        QCOMPARE(r.nyaForbindelser, 1);
        QCOMPARE(r.lopp, 8);
        QCOMPARE(lage(), referens);
    }
};

QTEST_GUILESS_MAIN(TestTotalStatistik)
#include "tst_totalstatistik.moc"
