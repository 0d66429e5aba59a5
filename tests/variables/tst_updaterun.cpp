#include "../../bench/SeasonGenerator.h"

#include "ClientDataSet.h"
#include "Connection.h"
#include "Clock.h"
#include "DriverFigures.h"
#include "KmTid.h"
#include "PerRaceSums.h"
#include "Progress.h"
#include "RaceHistoryCache.h"
#include "ServerFaults.h"
#include "RaceRanks.h"
#include "SexAgeStatistics.h"
#include "StartUpdate.h"
#include "Tdm.h"
#include "TableCompare.h"
#include "TdmHost.h"
#include "TestDb.h"
#include "Tidsplac.h"
#include "TimeStatementScope.h"
#include "UpdateRun.h"
#include "UpdateRunSeason.h"
#include "Verklspar.h"
#include "WinChance.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>
#include <tuple>

namespace {

const char *const Tabeller[] = {"tvldag", "tvl",   "prog",  "horse", "lopp",     "omr",     "omrspar", "hingst", "tranare",
                                "agare",  "ban",   "tvlsum", "tvlkva", "vpla",   "winp2",   "framspar", "age",   "spar",
                                "sparklass", "mtid", "utlmtid", "mtidchg", "kuskban"};

// Six race days of 2024 from the season generator, with registers, ranking
// values and win-chance tables. 2024-07-01 is moved to 2024-05-01 under track
// "A", so that date has two race days, the one of the higher race ids (A) first
// by its track code, and one horse runs on both; 2024-08-31 has no driver numbers; the last
// day, 2024-10-31, is still to be run. A quarter of the horses have no home
// track; races 8 and later of each day are outside the pool bets (class "U"
// once updated), and the class post figures of "U" differ from the others.
void fixtur(const Db &db)
{
    for (const char *t : Tabeller)
        db.execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    SeasonGenerator::Size size;
    size.days = 6;
    size.horses = 200;
    size.seed = 7;
    size.withoutHomeTrack = 0.25;
    SeasonGenerator::generate(db, size);
    db.exec("UPDATE tvl SET v5 = NULL, v75 = NULL, v86 = NULL WHERE lopp >= 8");
    db.exec("INSERT INTO sparklass (id, klass, startsatt, distans, tillagg, spar, segrar, starter, proc) "
            "SELECT ROW_NUMBER() OVER (ORDER BY k.klass, s.st, d.di, t.ti, p.seq), k.klass, s.st, d.di, t.ti, p.seq, p.seq, 100, "
            "IF(k.klass = 'U', 50, 10) + p.seq FROM (SELECT DISTINCT division AS klass FROM tvl UNION SELECT 'U') k, "
            "(SELECT 'A' AS st UNION SELECT 'V') s, (SELECT 'K' AS di UNION SELECT 'M' UNION SELECT 'L' UNION SELECT 'S') d, "
            "(SELECT 0 AS ti UNION SELECT 20 UNION SELECT 40) t, seq_1_to_15 p");

    fyllRegister(db);
    db.exec("INSERT INTO ban (id, bankod, bana, avstand, starter, segrar, proc) "
            "SELECT ROW_NUMBER() OVER (ORDER BY b), b, CONCAT('Bana ', b), 100, 50, 5, 10 "
            "FROM (SELECT DISTINCT hemmabana AS b FROM horse WHERE hemmabana <> '') x");

    for (const char *t : {"tvldag", "tvl", "lopp"})
        db.exec(QStringLiteral("UPDATE %1 SET datum = '2024-05-01', bana = 'A' WHERE datum = '2024-07-01'").arg(QLatin1String(t)));
    {
        auto forstaStarten = [&db](const char *bana) {
            QSqlQuery q = db.exec("SELECT p.id, p.horseid, p.spar FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                  "WHERE t.datum = '2024-05-01' AND t.bana = ? AND t.lopp = 1 ORDER BY p.spar LIMIT 1",
                                  {QString::fromUtf8(bana)});
            q.next();
            return std::tuple<int, int, int>{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
        };
        const auto [aStart, aHast, aSpar] = forstaStarten("A");
        const auto [aaStart, aaHast, aaSpar] = forstaStarten("Å");
        Q_UNUSED(aaStart);
        Q_UNUSED(aaSpar);
        db.exec("UPDATE prog SET horseid = ? WHERE id = ?", {aaHast, aStart});
        db.exec("UPDATE lopp SET horseid = ? WHERE horseid = ? AND datum = '2024-05-01' AND bana = 'A' AND lopp = 1 AND spar = ?",
                {aaHast, aHast, aSpar});
    }
    db.exec("UPDATE prog p JOIN tvl t ON t.id = p.tvlid SET p.plac = '', p.tid = '' WHERE t.datum = '2024-10-31'");
    db.exec("DELETE FROM lopp WHERE datum = '2024-10-31'");
    db.exec("UPDATE prog p JOIN tvl t ON t.id = p.tvlid SET p.kusk = 0 WHERE t.datum = '2024-08-31'");

    fyllRanking(db);
    for (int i = 1; i <= 24; ++i)
        db.exec("INSERT INTO framspar (id, procent) VALUES (?, ?)", {i, 2.5 * i});
}


// The update of a period as the one-start and one-race routines give it,
// called one after another in the order the run takes them, without the
// run's transactions or read-ahead.
void referens(Tdm &dm, const QString &from, const QString &tom, const QString &bana)
{
    const Db &db = dm.db();
    dm.vidgasummor(from, QStringLiteral("1990-01-01"));
    hemmabanorForePerioden(dm, from, tom, bana);
    dm.stangvarcacher();
    TimeStatementScope satser(dm);
    ClientDataSet dstvl(db);
    dstvl.setProviderName(QStringLiteral("ProviderTvl"));
    QVariantList params;
    dstvl.setCommandText(loppIOrdning(from, tom, bana, params));
    dstvl.setParams(params);
    dstvl.open();
    QString datum, loppbana, typ;
    int forsta = 0, sista = 0;
    QList<int> dagens;
    for (int i = 0; i < dstvl.recordCount(); ++i) {
        dstvl.moveTo(i);
        const int tvlid = dstvl.asInteger("id");
        const QString id = QString::number(tvlid);
        if (sqlDateText(dstvl.fieldByName("datum")) != datum || dstvl.asString("bana") != loppbana) {
            datum = sqlDateText(dstvl.fieldByName("datum"));
            loppbana = dstvl.asString("bana");
            dagens.clear();
            typ = dm.gettvltyp(datum, loppbana);
            dm.getfirstlasttvlid(datum, loppbana, forsta, sista);
            const int historik = dm.gettvlidfromdatum(QDate::fromString(datum, Qt::ISODate).addDays(-dm.kuskdgr).toString(Qt::ISODate));
            QList<int> kuskar;
            QSqlQuery k = db.exec("SELECT DISTINCT kusk FROM prog WHERE tvlid BETWEEN ? AND ? AND kusk > 0", {forsta, sista});
            while (k.next())
                kuskar << k.value(0).toInt();
            laddakuskstat(dm, historik, forsta, kuskar);
        }
        dagens << tvlid;
        verklspar(dm, tvlid, dstvl.asString("startsatt"));
        ClientDataSet dsprog(db);
        dsprog.setProviderName(QStringLiteral("ProviderProg"));
        dsprog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY spar, id"));
        dsprog.setParams({tvlid});
        dsprog.open();
        dsprog.first();
        if (!dsprog.isEmpty() && !dsprog.asString("plac").isEmpty()
            && (dsprog.fieldByName("tidsplac").isNull()
                || (dsprog.asFloat("tidsplac") == 15 && !dsprog.fieldByName("stid").isNull() && dsprog.asInteger("stid") == 0)))
            setallstid(dm, id, dstvl.asString("distans"));
        const bool alla = !(Clock::instance().today() > QDate::fromString(datum, Qt::ISODate));
        for (int s = 0; s < dsprog.recordCount(); ++s) {
            dsprog.moveTo(s);
            uppdatprog(dm, typ, dsprog, dstvl, alla);
        }
        db.exec("UPDATE prog SET bana = ? WHERE bana IS NULL AND tvlid = ?", {loppbana, tvlid});
        skapamtidrank(dm, id);
        skapaspartidrank(dm, id);
        skapaintaktrank(dm, id);
        updvinstchans(dm, tvlid);
        skapaSHRank(dm, id);
        if (dm.beroende == 1) {
            skapawinp2(dm, id);
            updv90(dm, typ, id);
        }
        // The bet-count percentage reads s76; the sums then take it in.
        summorkvadrater3(dm, tvlid);
        skapaantalstreckprocent(dm, id);
        summorkvadrater3(dm, tvlid);

        const bool sist = i == dstvl.recordCount() - 1 || sqlDateText(dstvl.value(i + 1, "datum")) != datum
                          || dstvl.value(i + 1, "bana").toString() != loppbana;
        if (sist) {
            skapakuskrank(dm, typ, forsta, sista);
            skapavinstsannolikhet(dm, dm.gettvldag(datum, loppbana), datum, loppbana, typ);
            for (int d : dagens)
                summorkvadrater3(dm, d);
        }
    }
}

QString kontrollsummor(const Db &db)
{
    QStringList ut;
    for (const char *t : Tabeller) {
        QSqlQuery q = db.exec(QStringLiteral("CHECKSUM TABLE %1").arg(QLatin1String(t)));
        if (q.next())
            ut << QLatin1String(t) + QLatin1Char('=') + q.value(1).toString();
    }
    return ut.join(QLatin1Char(' '));
}

} // namespace

// The variable update run over a small generated period: the same rows as
// the routines called start by start, nothing written by an unchanged run,
// and a failing race rolled back, counted and passed.
// A store that reads ahead, the data module's while this lives.
struct LasesForut
{
    Tdm &dm;
    HorseHistoryPrefetch las;
    HorseHistoryStore store{1000000};
    HorseHistoryStore *const forra;
    explicit LasesForut(Tdm &d)
        : dm(d)
        , las(d)
        , forra(d.horseHistory)
    {
        store.lasForut(&las);
        dm.horseHistory = &store;
    }
    ~LasesForut() { dm.horseHistory = forra; }
};

class TestUpdateRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_a; // the run
    std::unique_ptr<TestDb> m_b; // start by start
    std::unique_ptr<Tdm> m_dma;
    std::unique_ptr<Tdm> m_dmb;
    FixedClock m_clock{QDateTime(QDate(2024, 10, 31), QTime(12, 0))};
    NullProgress m_progress;
    NullUpdateStatus m_status;

    const Db &a() const { return m_a->db(); }

    Uppdateringsresultat kor(const QString &from = "2024-03-01", const QString &tom = "2024-10-31", const QString &bana = {})
    {
        return totaluppdatering(*m_dma, from, tom, bana, m_progress, m_status);
    }

    int antal(const QString &sql, const QVariantList &values = {}) const { return a().scalar(sql, values).toInt(); }

    // Rows the server changed or deleted on the run's connection.
    qlonglong radandringar() const
    {
        QSqlQuery q = a().exec("SHOW SESSION STATUS WHERE Variable_name IN ('Handler_update', 'Handler_delete')");
        qlonglong n = 0;
        while (q.next())
            n += q.value(1).toLongLong();
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_a = std::make_unique<TestDb>(QStringLiteral("updaterun_a"));
            m_b = std::make_unique<TestDb>(QStringLiteral("updaterun_b"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dma.reset();
        m_dmb.reset();
        m_a.reset();
        m_b.reset();
        Clock::setInstance(nullptr);
    }
    void init()
    {
        m_dma.reset();
        m_dmb.reset();
        fixtur(m_a->db());
        fixtur(m_b->db());
        m_dma = datamodul(*m_a);
        m_dmb = datamodul(*m_b);
    }

    void sameRowsAsStartByStart_data()
    {
        QTest::addColumn<QString>("bana");
        QTest::newRow("all tracks") << QString();
        QTest::newRow("track Å") << QStringLiteral("Å");
    }
    void sameRowsAsStartByStart()
    {
        QFETCH(QString, bana);
        const Uppdateringsresultat r = kor("2024-03-01", "2024-10-31", bana);
        referens(*m_dmb, "2024-03-01", "2024-10-31", bana);
        const QString skillnad = firstTableDifference(m_a->db(), m_b->db(), {"prog", "tvl", "tvlsum", "tvlkva", "tvldag"}, "run", "start by start");
        QVERIFY2(skillnad.isEmpty(), qPrintable(skillnad));

        const QString urval = bana.isEmpty() ? QStringLiteral("t.datum >= '2024-03-01'") : QStringLiteral("t.bana = 'Å'");
        QCOMPARE(r.lopp, antal("SELECT COUNT(*) FROM tvl t WHERE " + urval));
        QCOMPARE(r.starter, antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE " + urval));
        QCOMPARE(r.dagar, bana.isEmpty() ? 5 : 1);
        QCOMPARE(r.felLopp + r.felDagslut, 0);
        QVERIFY(r.forstaFel.isEmpty());
        QCOMPARE(r.sistaDatum, bana.isEmpty() ? QString("2024-10-31") : QString("2024-05-01"));
        // Every start of the period was reached, and every race has its sums.
        QCOMPARE(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE p.v21 IS NULL AND " + urval), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl t LEFT JOIN tvlsum s ON s.id = t.id WHERE s.id IS NULL AND " + urval), 0);
        // Outside the period or the track nothing was touched.
        QVERIFY(antal("SELECT COUNT(*) FROM tvl t JOIN tvlsum s ON s.id = t.id WHERE NOT (" + urval + ")") == 0);
        QVERIFY(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE p.v21 IS NOT NULL AND NOT (" + urval + ")") == 0);
        if (bana.isEmpty()) {
            // Run races have their time placings, the coming day none.
            QCOMPARE(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid "
                           "WHERE t.datum BETWEEN '2024-03-01' AND '2024-10-30' AND p.plac <> '' AND p.tidsplac IS NULL"),
                     0);
            QCOMPARE(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = '2024-10-31' AND "
                           "p.tidsplac IS NOT NULL"),
                     0);
            // The day without driver numbers has every race updated, with driver figures 0.
            QCOMPARE(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = '2024-08-31' AND "
                           "(p.v17 <> 0 OR p.v18 <> 0 OR p.v68 IS NULL)"),
                     0);
            // Drivers of the other days have history to count.
            QVERIFY(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE " + urval + " AND p.v18 > 0") > 0);
            // The placing model's steps ran.
            QCOMPARE(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE " + urval + " AND p.pvalue2 IS NULL"), 0);
        }
    }

    // Every figure is computed after those it reads, so one run gives what any
    // number of runs give: the second run over the same period writes nothing.
    // The first run meets new starts throughout (no figure stored yet), as on a
    // new season; horses without a home track, a class that becomes "U" and a
    // day still to be run are among them.
    void secondRunWritesNothing()
    {
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE v21 IS NOT NULL OR v74 IS NOT NULL"), 0);
        // The horses without a home track that start on the day still to be run, with that race's track.
        QList<std::pair<int, QString>> utanHemmabana;
        {
            QSqlQuery q = a().exec("SELECT h.id, MIN(t.bana) FROM horse h JOIN prog p ON p.horseid = h.id JOIN tvl t ON t.id = p.tvlid "
                                   "WHERE t.datum = '2024-10-31' AND h.hemmabana IS NULL GROUP BY h.id");
            while (q.next())
                utanHemmabana.append({q.value(0).toInt(), q.value(1).toString()});
        }
        QVERIFY(!utanHemmabana.isEmpty());
        // Every update of a start row is logged, to see that the first run writes each start once.
        a().execDirect("CREATE TABLE IF NOT EXISTS skrivlogg (progid INT)");
        a().execDirect("DELETE FROM skrivlogg");
        a().execDirect("CREATE TRIGGER skrivning AFTER UPDATE ON prog FOR EACH ROW INSERT INTO skrivlogg VALUES (NEW.id)");
        auto utanLogg = qScopeGuard([this] {
            a().execDirect("DROP TRIGGER IF EXISTS skrivning");
            a().execDirect("DROP TABLE IF EXISTS skrivlogg");
        });
        const Uppdateringsresultat forsta = kor();
        QCOMPARE(forsta.felLopp + forsta.felDagslut, 0);
        a().execDirect("DROP TRIGGER skrivning");
        QCOMPARE(antal("SELECT COUNT(DISTINCT progid) FROM skrivlogg"), forsta.starter);
        QCOMPARE(antal("SELECT COUNT(*) FROM skrivlogg"), forsta.starter);
        std::map<QString, TableRows> efterForsta;
        for (const char *t : Tabeller)
            efterForsta[QLatin1String(t)] = tableRows(a(), t);
        const QString summor = kontrollsummor(a());
        const qlonglong rader = radandringar();

        const Uppdateringsresultat andra = kor();
        QCOMPARE(andra.felLopp + andra.felDagslut, 0);
        QCOMPARE(andra.starter, forsta.starter);
        QStringList andrat;
        for (const char *t : Tabeller) {
            const QSet<QString> kolumner = changedColumns(efterForsta[QLatin1String(t)], tableRows(a(), t));
            if (!kolumner.isEmpty()) {
                QStringList k = kolumner.values();
                k.sort();
                andrat << QLatin1String(t) + QLatin1Char(' ') + k.join(QLatin1Char(','));
            }
        }
        QVERIFY2(andrat.isEmpty(), qPrintable(QStringLiteral("changed by the second run: ") + andrat.join(QStringLiteral("; "))));
        QCOMPARE(kontrollsummor(a()), summor);
        // Not even a row rewritten with its own values: the one row deleted is
        // the run's name among the database's jobs, taken away as it ends.
        QCOMPARE(radandringar() - rader, 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM job_holder"), 0);

        // The fixture reached what the run orders: home tracks stored before the
        // travel class read them, the class "U" before the class post figures.
        QCOMPARE(antal("SELECT COUNT(*) FROM horse h JOIN prog p ON p.horseid = h.id JOIN tvl t ON t.id = p.tvlid "
                       "WHERE t.datum = '2024-10-31' AND TRIM(IFNULL(h.hemmabana, '')) = ''"),
                 0);
        QVERIFY(antal("SELECT COUNT(*) FROM tvl WHERE datum >= '2024-03-01' AND division = 'U' AND lopp >= 8") > 0);
        // Each of those horses has the home track its start's update works out for it.
        for (const auto &[horseid, bana] : std::as_const(utanHemmabana)) {
            const QString lagrad = a().scalar("SELECT hemmabana FROM horse WHERE id = ?", {horseid}).toString();
            QCOMPARE(updhorsehembana(*m_dma, QString::number(horseid), bana), lagrad);
        }
    }

    // The start rows keep a result time as the result file gives it ("14,8a");
    // the past-race lines have it without the comma. Each race measured gets one
    // machine-time reference row with the latest time its placed horses ran, the
    // same as from the times without a comma, and a second run adds and changes
    // none. Rows stored earlier without a latest time are mended where a race is
    // measured again, not joined by a second row.
    void oneReferenceRowPerRace()
    {
        a().exec("UPDATE prog SET tid = INSERT(tid, 3, 0, ',') WHERE tid REGEXP '^[0-9]{3}'");
        QVERIFY(antal("SELECT COUNT(*) FROM prog WHERE tid LIKE '__,%'") > 300);
        // Rows without a latest time for every race of the first day.
        a().exec("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) "
                 "SELECT ROW_NUMBER() OVER (ORDER BY id), datum, bana, lopp, 0, 0 FROM tvl WHERE datum = (SELECT MIN(datum) FROM tvl)");
        const int tomma = antal("SELECT COUNT(*) FROM mtid");
        QVERIFY(tomma > 0);

        const auto radPerLopp = [this] {
            return antal("SELECT COUNT(*) FROM (SELECT 1 FROM mtid GROUP BY datum, bana, lopp HAVING COUNT(*) > 1) x");
        };
        const Uppdateringsresultat forsta = kor("2024-01-01", "2024-10-31");
        QCOMPARE(forsta.felLopp + forsta.felDagslut, 0);
        QCOMPARE(radPerLopp(), 0);
        QVERIFY(antal("SELECT COUNT(*) FROM mtid") > tomma + 100);
        // Every row the run made, and every earlier row it met, holds a latest time.
        QCOMPARE(antal("SELECT COUNT(*) FROM mtid WHERE id > ? AND NOT (senaste > 70 AND senaste < 500)", {tomma}), 0);
        QVERIFY(antal("SELECT COUNT(*) FROM mtid WHERE id <= ? AND senaste > 70", {tomma}) > 0);
        // The references are those of the same season with its times written without a comma.
        m_b->db().exec("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) "
                       "SELECT ROW_NUMBER() OVER (ORDER BY id), datum, bana, lopp, 0, 0 FROM tvl WHERE datum = (SELECT MIN(datum) FROM tvl)");
        totaluppdatering(*m_dmb, "2024-01-01", "2024-10-31", {}, m_progress, m_status);
        const auto referenser = [](const Db &db) {
            QStringList ut;
            QSqlQuery q = db.exec("SELECT datum, bana, lopp, senaste, besta FROM mtid ORDER BY datum, bana, lopp");
            while (q.next())
                ut << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                  q.value(4).toString()}
                          .join(u' ');
            return ut;
        };
        QCOMPARE(referenser(a()), referenser(m_b->db()));

        const TableRows efterForsta = tableRows(a(), "mtid");
        const Uppdateringsresultat andra = kor("2024-01-01", "2024-10-31");
        QCOMPARE(andra.felLopp + andra.felDagslut, 0);
        QVERIFY(changedColumns(efterForsta, tableRows(a(), "mtid")).isEmpty());
        QCOMPARE(antal("SELECT COUNT(*) FROM mtid"), int(efterForsta.rows.size()));
    }

    // A past race outside the race table is measured from the lines its
    // horses hold of it, one in the race table from its placed starts. Those
    // are read with the race day, many races to a statement, not once for each
    // race a start meets: the run over horses whose past races have no
    // reference row yet sends at most three selects a race day (the races'
    // lines, those of their horses the run has not met, the stored races'
    // starts) and the best times' upper limit more than the same run with
    // every such row stored, though it measures many such races a day, of
    // both kinds. Its references and start rows are those of the routines
    // called start by start.
    void pastRacesReadWithTheDay()
    {
        auto selects = [](const Db &db) {
            return db.scalar("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'COM_SELECT'")
                .toLongLong();
        };
        // With a reference row for every past race.
        m_b->db().exec("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) "
                       "SELECT ROW_NUMBER() OVER (ORDER BY datum, bana, lopp), datum, bana, lopp, 150, 148 FROM "
                       "(SELECT DISTINCT datum, bana, lopp FROM lopp WHERE lopp >= 1 AND bana IS NOT NULL) x");
        qlonglong fore = selects(m_b->db());
        const Uppdateringsresultat lagrade = totaluppdatering(*m_dmb, "2024-03-01", "2024-10-31", {}, m_progress, m_status);
        const qlonglong lagradeSelects = selects(m_b->db()) - fore;
        QCOMPARE(lagrade.felLopp + lagrade.felDagslut, 0);

        // Without any: each such race a start meets is measured.
        QCOMPARE(antal("SELECT COUNT(*) FROM mtid"), 0);
        fore = selects(a());
        const Uppdateringsresultat matta = kor();
        const qlonglong mattaSelects = selects(a()) - fore;
        QCOMPARE(matta.felLopp + matta.felDagslut, 0);
        QCOMPARE(matta.dagar, lagrade.dagar);
        const int utanfor = antal("SELECT COUNT(*) FROM mtid m LEFT JOIN tvl t ON t.datum = m.datum AND t.bana = m.bana "
                                  "AND t.lopp = m.lopp WHERE t.id IS NULL");
        // The races before the period have no best times stored, so no row: they are measured at each start that meets them.
        const int fornPerioden = antal("SELECT COUNT(DISTINCT t.id) FROM lopp l JOIN tvl t ON t.datum = l.datum AND t.bana = l.bana "
                                       "AND t.lopp = l.lopp WHERE t.datum < '2024-03-01'");
        QVERIFY2(utanfor > 4 * matta.dagar && fornPerioden > 0,
                 qPrintable(QStringLiteral("%1 %2").arg(utanfor).arg(fornPerioden)));
        QVERIFY2(mattaSelects - lagradeSelects <= 3 * matta.dagar + 1,
                 qPrintable(QStringLiteral("%1 selects measuring %2 races outside the race table and %3 in it before the "
                                           "period on %4 race days, %5 with their rows stored")
                                .arg(mattaSelects)
                                .arg(utanfor)
                                .arg(fornPerioden)
                                .arg(matta.dagar)
                                .arg(lagradeSelects)));

        m_dmb.reset();
        fixtur(m_b->db());
        m_dmb = datamodul(*m_b);
        referens(*m_dmb, "2024-03-01", "2024-10-31", {});
        const QString skillnad = firstTableDifference(a(), m_b->db(), {"prog", "tvl", "tvlsum", "tvlkva", "tvldag"}, "run", "start by start");
        QVERIFY2(skillnad.isEmpty(), qPrintable(skillnad));
        const auto referenser = [](const Db &db) {
            QStringList ut;
            QSqlQuery q = db.exec("SELECT datum, bana, lopp, senaste, besta FROM mtid ORDER BY datum, bana, lopp");
            while (q.next())
                ut << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                  q.value(4).toString()}
                          .join(u' ');
            return ut;
        };
        QCOMPARE(referenser(a()), referenser(m_b->db()));
    }

    void failedRaceIsRolledBackCountedAndStopsTheRun()
    {
        // The race's win chance first sets its starter count, and that is refused.
        const int tvlid = antal("SELECT MIN(id) FROM tvl WHERE datum = '2024-05-01' AND bana = 'Å'");
        a().exec("UPDATE tvl SET antilopp = 0 WHERE id = ?", {tvlid});
        a().execDirect(QStringLiteral("CREATE TRIGGER stopp BEFORE UPDATE ON tvl FOR EACH ROW IF NEW.id = %1 AND NEW.antilopp <> "
                                      "OLD.antilopp THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF")
                           .arg(tvlid));
        auto bort = qScopeGuard([this] { a().execDirect("DROP TRIGGER IF EXISTS stopp"); });
        Uppdateringsresultat r = kor();
        QCOMPARE(r.felLopp, 1);
        QCOMPARE(r.felDagslut, 0);
        QVERIFY2(r.forstaFel.contains("stopp"), qPrintable(r.forstaFel));
        // The later races read its starts: the run stops at it, and says from which day to run again.
        QVERIFY2(r.stoppad.contains("kunde inte uppdateras"), qPrintable(r.stoppad));
        QCOMPARE(r.igenFran, QStringLiteral("2024-05-01"));
        // Only the races written are counted; the rest of the period was not taken up.
        QCOMPARE(r.lopp + 1 + r.ejUpptagna, antal("SELECT COUNT(*) FROM tvl WHERE datum >= '2024-03-01'"));
        // Nothing of the race stays: neither its time placings, its variables nor its sums.
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = ? AND (tidsplac IS NOT NULL OR v21 IS NOT NULL)", {tvlid}), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id = ?", {tvlid}), 0);
        // The days before it were written whole; nothing after its day was touched.
        QCOMPARE(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum >= '2024-03-01' "
                       "AND t.datum < '2024-05-01' AND p.v21 IS NULL"),
                 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum > '2024-05-01' AND p.v21 IS NOT NULL"),
                 0);

        // Once the refusal is gone the same data module, run from that day, updates the race, sums included.
        bort.dismiss();
        a().execDirect("DROP TRIGGER stopp");
        r = kor(r.igenFran);
        QCOMPARE(r.felLopp + r.felDagslut, 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id = ?", {tvlid}), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlkva WHERE id = ?", {tvlid}), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = ? AND v21 IS NULL", {tvlid}), 0);
        const int s21 = antal("SELECT s21 FROM tvlsum WHERE id = ?", {tvlid});
        QCOMPARE(s21, antal("SELECT SUM(ABS(v21)) FROM prog WHERE tvlid = ?", {tvlid}));
    }

    // A step that passes a refused row over does so within the run as it does
    // on its own, though the race's writes go with its commit: the race is
    // updated and only the refused value stays out.
    void refusedRowOfAPassingStepIsPassedOver()
    {
        const int progid = antal("SELECT MIN(p.id) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = '2024-05-01' AND t.bana = 'Å'");
        a().execDirect(QStringLiteral("CREATE TRIGGER stopp BEFORE UPDATE ON prog FOR EACH ROW IF NEW.id = %1 AND NOT (NEW.pvalue2 <=> "
                                      "OLD.pvalue2) THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF")
                           .arg(progid));
        auto bort = qScopeGuard([this] { a().execDirect("DROP TRIGGER IF EXISTS stopp"); });
        const Uppdateringsresultat r = kor();
        QCOMPARE(r.felLopp + r.felDagslut, 0);
        QVERIFY2(r.forstaFel.isEmpty(), qPrintable(r.forstaFel));
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE id = ? AND v21 IS NOT NULL AND pvalue2 IS NULL", {progid}), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = (SELECT tvlid FROM prog WHERE id = ?) AND id <> ? AND pvalue2 IS NULL",
                       {progid, progid}),
                 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id = (SELECT tvlid FROM prog WHERE id = ?)", {progid}), 1);
    }

    // A race's commit goes without waiting for its answer while the next race
    // is worked out. Refused there, the race is met as refused wherever that
    // shows (in the next race, at the day's end, at the run's end): it and the
    // race after it are run again with their writes at once, and the tables
    // hold what the run gives with every write at once, each refusal met
    // where it happens.
    void refusedAtItsCommitAsWithWritesAtOnce_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("start"); // the start whose write is refused, if one is
        const QString pvalue2 = QStringLiteral("CREATE TRIGGER stopp BEFORE UPDATE ON prog FOR EACH ROW IF NEW.id = %1 AND NOT "
                                               "(NEW.pvalue2 <=> OLD.pvalue2) THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                               "'stopp'; END IF");
        QTest::newRow("the day's first race") << pvalue2
                                              << QStringLiteral("SELECT MIN(p.id) FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                                                "WHERE t.datum = '2024-05-01' AND t.bana = 'Å'");
        QTest::newRow("the day's last race") << pvalue2
                                             << QStringLiteral("SELECT MIN(id) FROM prog WHERE tvlid = (SELECT MAX(id) FROM tvl "
                                                               "WHERE datum = '2024-05-01' AND bana = 'Å')");
        QTest::newRow("the run's last race") << pvalue2
                                             << QStringLiteral("SELECT MIN(id) FROM prog WHERE tvlid = (SELECT id FROM tvl "
                                                               "WHERE datum <= '2024-10-31' ORDER BY datum DESC, lopp DESC, id DESC LIMIT 1)");
        // The table keeps a race's class where the loaded race says it changes.
        QTest::newRow("class kept by the table")
            << QStringLiteral("CREATE TRIGGER stopp BEFORE UPDATE ON tvl FOR EACH ROW SET NEW.division = OLD.division") << QString();
    }
    void refusedAtItsCommitAsWithWritesAtOnce()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, start);
        int progid = 0;
        if (!start.isEmpty()) {
            progid = antal(start);
            QVERIFY(progid > 0);
            trigger = trigger.arg(progid);
        }
        for (const Db *db : {&a(), &m_b->db()})
            db->execDirect(trigger);
        auto bort = qScopeGuard([this] {
            for (const Db *db : {&a(), &m_b->db()})
                db->execDirect("DROP TRIGGER IF EXISTS stopp");
        });
        const Uppdateringsresultat r = kor();
        Uppdateringsresultat direkt;
        {
            const WritePipeline samlat(m_b->db());
            const WritesAtOnce genast(m_b->db());
            direkt = totaluppdatering(*m_dmb, "2024-03-01", "2024-10-31", QString(), m_progress, m_status);
        }
        QCOMPARE(r.felLopp + r.felDagslut, 0);
        QVERIFY2(r.forstaFel.isEmpty(), qPrintable(r.forstaFel));
        QCOMPARE(direkt.felLopp + direkt.felDagslut, 0);
        QCOMPARE(r.starter, antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum >= '2024-03-01'"));
        QCOMPARE(r.starter, direkt.starter);
        QCOMPARE(r.lopp, direkt.lopp);
        QCOMPARE(tableDigest(a(), {"prog", "tvl", "tvlsum", "tvlkva", "tvldag", "horse", "mtid", "utlmtid"}),
                 tableDigest(m_b->db(), {"prog", "tvl", "tvlsum", "tvlkva", "tvldag", "horse", "mtid", "utlmtid"}));
        if (progid > 0) {
            // The refusal happened: the start alone of its race has no pvalue2.
            QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE id = ? AND pvalue2 IS NULL", {progid}), 1);
            QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = (SELECT tvlid FROM prog WHERE id = ?) AND pvalue2 IS NULL",
                           {progid}),
                     1);
        }
    }

    // The tables after a run in which one race fails and the run from the day
    // it names, once the fault is gone: those of a run that nothing disturbed,
    // the failed race's day and the days after it included.
    void endStateWithAFailingRace()
    {
        const int tvlid = antal("SELECT MIN(id) + 2 FROM tvl WHERE datum = '2024-05-01' AND bana = 'Å'");
        a().exec("UPDATE tvl SET antilopp = 0 WHERE id = ?", {tvlid});
        m_b->db().exec("UPDATE tvl SET antilopp = 0 WHERE id = ?", {tvlid});
        const Uppdateringsresultat ostord = totaluppdatering(*m_dmb, "2024-03-01", "2024-10-31", {}, m_progress, m_status);
        QCOMPARE(ostord.felLopp + ostord.felDagslut, 0);
        a().execDirect(QStringLiteral("CREATE TRIGGER stopp BEFORE UPDATE ON tvl FOR EACH ROW IF NEW.id = %1 AND NEW.antilopp <> "
                                      "OLD.antilopp THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF")
                           .arg(tvlid));
        auto bort = qScopeGuard([this] { a().execDirect("DROP TRIGGER IF EXISTS stopp"); });
        const Uppdateringsresultat r = kor();
        QCOMPARE(r.felLopp, 1);
        QCOMPARE(r.igenFran, QStringLiteral("2024-05-01"));
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = ? AND v72 IS NOT NULL", {tvlid}), 0);
        bort.dismiss();
        a().execDirect("DROP TRIGGER stopp");
        const Uppdateringsresultat igen = kor(r.igenFran);
        QCOMPARE(igen.felLopp + igen.felDagslut, 0);
        QCOMPARE(igen.stoppad, QString());
        const char *const tabeller[] = {"prog", "tvl", "tvlsum", "tvlkva", "tvldag", "horse", "mtid", "utlmtid"};
        for (const char *t : tabeller)
            QCOMPARE(tableDigest(a(), {t}), tableDigest(m_b->db(), {t}));
    }

    // The run reads the next race day's new horses ahead on connections of
    // its own (a day's many new horses a part on each). One of them, or all,
    // lost between two races (killed by the server's administrator here)
    // leaves the days after it to read their horses with the others or
    // themselves: the run goes on without a word of it and ends as a run
    // that nothing disturbed.
    void readingAheadLostMidRun_data()
    {
        QTest::addColumn<QString>("vilka");
        QTest::newRow("the first opened") << "forsta";
        QTest::newRow("the last opened") << "sista";
        QTest::newRow("all") << "alla";
    }
    void readingAheadLostMidRun()
    {
        QFETCH(QString, vilka);
        const Uppdateringsresultat ostord = totaluppdatering(*m_dmb, "2024-03-01", "2024-10-31", {}, m_progress, m_status);
        QCOMPARE(ostord.felLopp + ostord.felDagslut, 0);
        const QString admin = QStringLiteral("updaterun_admin");
        Connection::openCopy(m_a->connectionName(), admin);
        auto stang = qScopeGuard([&admin] { Connection::close(admin); });
        const Db ovrig(admin);
        const qlonglong egen = a().scalar("SELECT CONNECTION_ID()").toLongLong();
        int dodade = 0;
        // After the first race: the reading connections are opened as the
        // run begins; they are waited for, then killed.
        FaultAt progress(1, [&] {
            QList<qlonglong> ids;
            for (int i = 0; i < 200 && ids.size() < HorseHistoryPrefetch::Anslutningar; ++i) {
                ids.clear();
                QSqlQuery q = ovrig.exec("SELECT id FROM information_schema.PROCESSLIST WHERE db = ? AND id <> ? AND id <> CONNECTION_ID() "
                                         "ORDER BY id",
                                         {m_a->databaseName(), egen});
                while (q.next())
                    ids << q.value(0).toLongLong();
                q.finish();
                if (ids.size() < HorseHistoryPrefetch::Anslutningar)
                    QTest::qWait(50);
            }
            if (ids.size() != HorseHistoryPrefetch::Anslutningar)
                return;
            if (vilka == QLatin1String("forsta"))
                ids = ids.first(1);
            else if (vilka == QLatin1String("sista"))
                ids = ids.last(1);
            for (qlonglong id : std::as_const(ids)) {
                ovrig.execDirect(QStringLiteral("KILL CONNECTION %1").arg(id));
                ++dodade;
            }
        });
        const Uppdateringsresultat r = totaluppdatering(*m_dma, "2024-03-01", "2024-10-31", {}, progress, m_status);
        QCOMPARE(dodade, vilka == QLatin1String("alla") ? HorseHistoryPrefetch::Anslutningar : 1);
        QCOMPARE(r.felLopp + r.felDagslut, 0);
        QCOMPARE(r.stoppad, QString());
        QCOMPARE(r.nyaForbindelser, 0);
        QCOMPARE(r.lopp, ostord.lopp);
        const char *const tabeller[] = {"prog", "tvl", "tvlsum", "tvlkva", "tvldag", "horse", "mtid", "utlmtid"};
        for (const char *t : tabeller)
            QCOMPARE(tableDigest(a(), {t}), tableDigest(m_b->db(), {t}));
    }

    // The next race day's starts are read ahead, on the reading connection,
    // while the day before is worked out. What the run writes of them after
    // the read (a day's end ranks the drivers of a range of race ids, which may
    // hold a later day's races; a horse gets a home track) holds at the day's
    // start: written starts are read again, a written home track is the run's.
    void startsReadAheadYieldToWritesSince_data()
    {
        QTest::addColumn<QString>("skrivs");
        QTest::addColumn<bool>("forut");
        QTest::newRow("nothing written") << QString() << true;
        QTest::newRow("driver ranks of the day's first race") << QStringLiteral("v72") << false;
        QTest::newRow("home track of a horse of the day") << QStringLiteral("hemmabana") << true;
    }
    void startsReadAheadYieldToWritesSince()
    {
        QFETCH(QString, skrivs);
        QFETCH(bool, forut);
        // A race day in the middle of the season, its races in race order.
        QList<int> lopp;
        {
            QSqlQuery q = a().exec("SELECT t.id FROM tvl t JOIN (SELECT datum, bana FROM tvl WHERE datum >= '2024-06-01' "
                                   "ORDER BY datum, bana LIMIT 1) d ON d.datum = t.datum AND d.bana = t.bana ORDER BY t.lopp, t.id");
            while (q.next())
                lopp << q.value(0).toInt();
        }
        QVERIFY(lopp.size() > 1);
        const int horseid = a().scalar("SELECT MIN(p.horseid) FROM prog p JOIN horse h ON h.id = p.horseid WHERE p.tvlid = ?",
                                       {lopp.last()}).toInt();
        QVERIFY(horseid > 0);

        LasesForut lases(*m_dma);
        HorseHistoryPrefetch &las = lases.las;

        HorseHistoryStore::begarNasta(*m_dma, lopp);
        las.vanta();
        if (skrivs == u"v72") {
            a().exec("UPDATE prog SET v72 = 99 WHERE tvlid = ?", {lopp.first()});
            HorseHistoryStore::progSkrivs(*m_dma, lopp.first() - 3, lopp.first());
        } else if (skrivs == u"hemmabana") {
            a().exec("UPDATE horse SET hemmabana = 'ZZ' WHERE id = ?", {horseid});
            HorseHistoryStore::hemmabanaSkrivs(*m_dma, horseid, QStringLiteral("ZZ"));
        }
        ClientDataSet ds(a());
        ds.setProviderName(QStringLiteral("ProviderProg"));
        ds.setCommandText(RaceHistoryCache::starterMedRegister(int(lopp.size())));
        QVariantList ids;
        for (int id : std::as_const(lopp))
            ids << id;
        ds.setParams(ids);
        const bool tagen = HorseHistoryStore::taStarter(*m_dma, lopp, ds);
        QCOMPARE(tagen, forut);
        if (!tagen)
            ds.open();

        // The same rows as the table holds now.
        ClientDataSet nu(a());
        nu.setProviderName(QStringLiteral("ProviderProg"));
        nu.setCommandText(RaceHistoryCache::starterMedRegister(int(lopp.size())));
        nu.setParams(ids);
        nu.open();
        QCOMPARE(ds.recordCount(), nu.recordCount());
        QCOMPARE(ds.fieldNames(), nu.fieldNames());
        int sedda = 0;
        for (int rad = 0; rad < nu.recordCount(); ++rad) {
            for (int f = 0; f < nu.fieldCount(); ++f)
                QCOMPARE(ds.value(rad, f), nu.value(rad, f));
            if (nu.value(rad, QStringLiteral("horseid")).toInt() == horseid && skrivs == u"hemmabana") {
                QCOMPARE(ds.value(rad, QStringLiteral("reg_hemmabana")).toString(), QStringLiteral("ZZ"));
                ++sedda;
            }
            if (nu.value(rad, QStringLiteral("tvlid")).toInt() == lopp.first() && skrivs == u"v72") {
                QCOMPARE(ds.value(rad, QStringLiteral("v72")).toInt(), 99);
                ++sedda;
            }
        }
        QCOMPARE(sedda > 0, !skrivs.isEmpty());
    }

    // The next race day's row and its first and last race come with its
    // starts read ahead, as the day's start reads them itself, and only once.
    void dayRowReadAheadWithTheDay()
    {
        QList<int> lopp;
        QString datum, bana;
        {
            QSqlQuery q = a().exec("SELECT t.id, t.datum, t.bana FROM tvl t JOIN (SELECT datum, bana FROM tvl WHERE datum >= '2024-06-01' "
                                   "ORDER BY datum, bana LIMIT 1) d ON d.datum = t.datum AND d.bana = t.bana ORDER BY t.lopp, t.id");
            while (q.next()) {
                lopp << q.value(0).toInt();
                datum = sqlDateText(q.value(1));
                bana = q.value(2).toString();
            }
        }
        QVERIFY(lopp.size() > 1);
        QVariantList egen;
        {
            QSqlQuery q = a().execDirect(HorseHistoryStore::dagstartSql(datum, bana));
            QVERIFY(q.next());
            for (int i = 0; i < 4; ++i)
                egen << q.value(i);
        }
        QVERIFY(!egen.at(0).isNull());
        QCOMPARE(egen.at(2).toInt(), lopp.first());
        QCOMPARE(egen.at(3).toInt(), lopp.last());

        LasesForut lases(*m_dma);
        HorseHistoryPrefetch &las = lases.las;

        HorseHistoryStore::Dagstart dagen;
        // Nothing asked: the day's start reads it.
        QVERIFY(!HorseHistoryStore::taDagstart(*m_dma, datum, bana, dagen));
        HorseHistoryStore::begarNasta(*m_dma, lopp, datum, bana);
        // Another day's is not this one's.
        QVERIFY(!HorseHistoryStore::taDagstart(*m_dma, datum, bana + QStringLiteral("X"), dagen));
        QVERIFY(HorseHistoryStore::taDagstart(*m_dma, datum, bana, dagen));
        QCOMPARE(dagen.typ, egen.at(0));
        QCOMPARE(dagen.tvldag, egen.at(1).toInt());
        QCOMPARE(dagen.forsta, egen.at(2).toInt());
        QCOMPARE(dagen.sista, egen.at(3).toInt());
        QVERIFY(!HorseHistoryStore::taDagstart(*m_dma, datum, bana, dagen));
    }

    // The lines of the past races outside the race table that the next race
    // day's new horses' machine times are taken from are read ahead with the
    // horses, with the lines of those races' horses: the day's start finds
    // them held, as the table holds them.
    void linesOfPastRacesReadAheadWithTheDay()
    {
        // A race day in the middle of the season and the one after it.
        QList<int> lopp, nastaLopp;
        QString datum, nastaDatum;
        {
            QSqlQuery q = a().exec("SELECT t.id, t.datum, d.n FROM tvl t JOIN (SELECT datum, bana, ROW_NUMBER() OVER (ORDER BY datum, bana) AS n "
                                   "FROM (SELECT DISTINCT datum, bana FROM tvl WHERE datum >= '2024-06-01') x) d "
                                   "ON d.datum = t.datum AND d.bana = t.bana WHERE d.n <= 2 ORDER BY d.n, t.lopp, t.id");
            while (q.next()) {
                (q.value(2).toInt() == 1 ? lopp : nastaLopp) << q.value(0).toInt();
                (q.value(2).toInt() == 1 ? datum : nastaDatum) = sqlDateText(q.value(1));
            }
        }
        QVERIFY(lopp.size() > 1);
        QVERIFY(!nastaLopp.isEmpty());
        QList<int> hastar;
        {
            QSqlQuery q = a().exec(QStringLiteral("SELECT DISTINCT horseid FROM prog WHERE tvlid IN (%1) ORDER BY horseid")
                                       .arg(Db::placeholders(lopp.size())),
                                   Db::values(lopp));
            while (q.next())
                hastar << q.value(0).toInt();
        }
        HorseHistoryStore *const forra = m_dma->horseHistory;
        const auto aterstall = qScopeGuard([this, forra] { m_dma->horseHistory = forra; });

        // The day's start without reading ahead: what it reads itself.
        HorseHistoryStore egen(1000000);
        m_dma->horseHistory = &egen;
        HorseHistoryStore::lasHastar(*m_dma, hastar);
        HorseHistoryStore::lasLoppLinjer(*m_dma, hastar, datum);

        // Read ahead: the horses are taken, the next day is asked for as the
        // day's start asks for it, and the lines read with the day's horses are
        // the store's; the day's start asks for no horse's lines itself.
        HorseHistoryPrefetch las(*m_dma);
        HorseHistoryStore forut(1000000);
        forut.lasForut(&las);
        m_dma->horseHistory = &forut;
        HorseHistoryStore::begarNasta(*m_dma, lopp, datum);
        las.vanta();
        HorseHistoryStore::lasHastar(*m_dma, hastar);
        HorseHistoryStore::begarNasta(*m_dma, nastaLopp, nastaDatum);
        HorseHistoryStore::lasLoppLinjer(*m_dma, {}, datum);
        las.vanta();

        int fragade = 0;
        QSet<int> lopparnasHastar;
        for (int h : std::as_const(hastar)) {
            m_dma->horseHistory = &egen;
            const QList<RaceHistoryCache::Line> *linjer = HorseHistoryStore::linjer(*m_dma, h);
            QVERIFY(linjer);
            for (const RaceHistoryCache::Line &l : *linjer) {
                m_dma->horseHistory = &egen;
                const QList<HorseHistoryStore::LoppLinje> *lasta = HorseHistoryStore::loppLinjer(*m_dma, l.datum, l.bana, l.lopp);
                if (!lasta || l.tvlid != 0)
                    continue;
                ++fragade;
                m_dma->horseHistory = &forut;
                const QList<HorseHistoryStore::LoppLinje> *tagna = HorseHistoryStore::loppLinjer(*m_dma, l.datum, l.bana, l.lopp);
                QVERIFY2(tagna, qPrintable(l.datum + QLatin1Char(' ') + l.bana + QLatin1Char(' ') + l.lopp));
                QCOMPARE(tagna->size(), lasta->size());
                for (qsizetype i = 0; i < lasta->size(); ++i) {
                    QCOMPARE(tagna->at(i).horseid, lasta->at(i).horseid);
                    QCOMPARE(tagna->at(i).tid, lasta->at(i).tid);
                    QCOMPARE(tagna->at(i).distans, lasta->at(i).distans);
                    lopparnasHastar.insert(lasta->at(i).horseid);
                }
            }
        }
        QVERIFY(fragade > 0);
        // The lines of those races' horses, as the day's start reads them.
        for (int h : std::as_const(lopparnasHastar)) {
            m_dma->horseHistory = &egen;
            const QList<RaceHistoryCache::Line> *lasta = HorseHistoryStore::linjer(*m_dma, h);
            m_dma->horseHistory = &forut;
            const QList<RaceHistoryCache::Line> *tagna = HorseHistoryStore::linjer(*m_dma, h);
            if (!lasta)
                continue;
            QVERIFY(tagna);
            QCOMPARE(tagna->size(), lasta->size());
            for (qsizetype i = 0; i < lasta->size(); ++i) {
                QCOMPARE(tagna->at(i).datum, lasta->at(i).datum);
                QCOMPARE(tagna->at(i).lopp, lasta->at(i).lopp);
                QCOMPARE(tagna->at(i).tid, lasta->at(i).tid);
                QCOMPARE(tagna->at(i).distans, lasta->at(i).distans);
                QCOMPARE(tagna->at(i).placering, lasta->at(i).placering);
            }
        }
    }

    void settingsThatChooseSteps()
    {
        // The time model leaves pvalue2 and the P2 percentage alone.
        m_dma->beroende = 2;
        kor("2024-03-01", "2024-03-01");
        QCOMPARE(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = '2024-03-01' AND "
                       "(p.pvalue2 IS NOT NULL OR p.v90 IS NOT NULL)"),
                 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = '2024-03-01' AND p.v21 IS NULL"), 0);
        // The sums of older races are opened once, before the first race.
        QCOMPARE(m_dma->summadatum, QString("1990-01-01"));
        QVERIFY(m_dma->dstvlsum->isOpen());
    }

    void emptyPeriodChangesNothing()
    {
        const QString fore = kontrollsummor(a());
        const Uppdateringsresultat r = kor("2024-03-02", "2024-03-31");
        QCOMPARE(r.lopp, 0);
        QCOMPARE(r.dagar, 0);
        QVERIFY(r.sistaDatum.isEmpty());
        QCOMPARE(kontrollsummor(a()), fore);
    }

    void sumsAreOpenedInTheRunsOwnPanel()
    {
        struct Host : TdmHost
        {
            void setStatusPanel(int panel, const QString &text) override { panels << QString::number(panel) + ':' + text; }
            void showError(const QString &text) override { panels << text; }
            QStringList panels;
        } host;
        struct Logg : UpdateStatus
        {
            void setPanel(int panel, const QString &text) override { texter << QString::number(panel) + ':' + text; }
            QStringList texter;
        } logg;
        Tdm dm(&host, QString());
        dm.useConnection(m_a->connectionName());
        dm.summadatum = "2024-06-01";
        totaluppdatering(dm, "2024-03-02", "2024-03-31", QString(), m_progress, logg);
        QCOMPARE(dm.summadatum, "1990-01-01");
        QCOMPARE(logg.texter.mid(0, 2), QStringList({"2: Öppnar summor", "2:"}));
        QCOMPARE(host.panels, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestUpdateRun)
#include "tst_updaterun.moc"
