#include "Lasttid.h"
#include "Maskintid.h"
#include "Mtidform.h"
#include "Tdm.h"
#include "TdmHost.h"
#include "TestDb.h"
#include "TimeStatementScope.h"
#include "Connection.h"
#include "UnitErrors.h"

#include <QtTest>
#include <memory>
#include <stdexcept>

namespace {

class RecordingHost : public TdmHost
{
public:
    void setStatusPanel(int, const QString &) override {}
    void showError(const QString &text) override { errors << text; }
    QStringList errors;
};

struct Tider
{
    QString tid1, tid2, tid3, tid4, senplac;
    int sentvlid = -1;
};

} // namespace

// Machine-time references, the last, best and machine time of a start, and the
// machine-time form, on a test database with all factors of omr at 1.
class TestMaskintid : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    RecordingHost m_host;
    std::unique_ptr<Tdm> m_dm;
    int m_loppid = 0;
    int m_progid = 0;

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }

    void clear()
    {
        for (const char *t : {"tvl", "prog", "lopp", "mtid", "utlmtid", "mtidchg", "omr"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // The data module keeps its copies for the run: start every case from the tables.
        m_dm = std::make_unique<Tdm>(&m_host, QString());
        m_dm->useConnection(m_t->connectionName());
        m_dm->installningglobala();
        m_dm->bestatidantal = 6;
        m_dm->oplacerad = 9;
        m_dm->mtidtyp = 1;
        m_dm->mtidant = 5;
        m_dm->mtidfors = 0;
        m_dm->mtidfil = 0;
        m_host.errors.clear();
        m_loppid = 0;
        m_progid = 0;
    }
    void line(int horse, const QString &datum, const QString &bana, int lopp, const QString &tid,
              const QString &placering = "2", const QString &distans = "M")
    {
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid, distans, placering) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {++m_loppid, horse, datum, bana, lopp, tid, distans, placering});
    }
    void race(int id, const QString &datum, const QString &bana, int lopp, const QString &distans = "M")
    {
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES (?, ?, ?, ?, 'A', ?, 'B')",
                  {id, datum, bana, lopp, distans});
    }
    void start(int tvlid, int horse, const QString &tid, const QString &plac, const QVariant &v21,
               const QVariant &v41 = {}, const QVariant &v42 = {})
    {
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, tid, plac, v21, v41, v42) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)",
                  {++m_progid, tvlid, horse, tid, plac, v21, v41, v42});
    }
    void mtidrow(const QString &datum, const QString &bana, int lopp, double senaste, double besta)
    {
        const int id = db().scalar("SELECT COALESCE(MAX(id), 0) + 1 FROM mtid").toInt();
        db().exec("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) VALUES (?, ?, ?, ?, ?, ?)",
                  {id, datum, bana, lopp, senaste, besta});
    }
    QString value(const QString &sql, const QVariantList &values = {}) const
    {
        const QVariant v = db().scalar(sql, values);
        return v.isNull() ? QString() : v.toString();
    }
    Tider lasttid(int horse, const QString &datum, const QString &bana, const QString &lopp, int tvlid = 0,
                  const QString &dist = "M")
    {
        Tider t;
        ::lasttid2(dm(), horse, datum, bana, lopp, "0", dist, tvlid, t.tid1, t.tid2, t.tid3, t.tid4, t.senplac, t.sentvlid);
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("maskintid"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }
    void init() { clear(); }

    // ---- the race's reference row ----

    void storedReference_data()
    {
        QTest::addColumn<double>("senaste");
        QTest::addColumn<double>("besta");
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("nymtid");
        QTest::addColumn<double>("bestaAfter");
        QTest::newRow("difference taken off") << 150.0 << 146.0 << "152" << "148" << 146.0;
        QTest::newRow("below 100 keeps the time") << 150.0 << 146.0 << "102" << "102" << 146.0;
        QTest::newRow("besta above senaste") << 150.0 << 155.0 << "152" << "152" << 150.0;
        QTest::newRow("half to even, down") << 150.5 << 148.0 << "153" << "150" << 148.0;
        QTest::newRow("half to even, up") << 150.5 << 148.0 << "152" << "150" << 148.0;
        QTest::newRow("padded time") << 150.0 << 146.0 << "152 " << "148" << 146.0;
    }
    void storedReference()
    {
        QFETCH(double, senaste);
        QFETCH(double, besta);
        QFETCH(QString, tid);
        QFETCH(QString, nymtid);
        QFETCH(double, bestaAfter);
        mtidrow("2024-03-01", "S", 3, senaste, besta);
        QString ny;
        bool ok = false;
        getmaskintid(dm(), "2024-03-01", "S", "3", tid, ny, ok);
        QVERIFY(ok);
        QCOMPARE(ny, nymtid);
        QCOMPARE(db().scalar("SELECT besta FROM mtid").toDouble(), bestaAfter);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtid").toInt(), 1);
    }

    void notAWholeNumber()
    {
        QString ny;
        bool ok = true;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, getmaskintid(dm(), "2024-03-01", "S", "3", "15a", ny, ok));
    }

    // Placings compare as text: with mtidant 3 the horse placed "10" is a reference horse too.
    void referenceFromRaceTable()
    {
        race(10, "2024-03-01", "S", 3);
        start(10, 1, "150a", "1", {}, 148);
        start(10, 2, "152a", "2", {}, 150);
        start(10, 3, "155a", "3", {}, 151);
        start(10, 4, "156a", "4", {}, 100);
        start(10, 5, "160a", "10", {}, 158);
        start(10, 6, "140a", "2", {}, 0);
        dm().mtidant = 3;
        int senast = 0, basta = 0, antal = 0;
        QVERIFY(diffberak(dm(), 10, "M", senast, basta, antal));
        QCOMPARE(senast, 617);
        QCOMPARE(basta, 607);
        QCOMPARE(antal, 4);

        // 153 - 10 / 4 = 150.5: halves go to the even neighbour.
        QString ny;
        bool ok = false;
        getmaskintid(dm(), "2024-03-01", "S", "3", "153", ny, ok);
        QVERIFY(ok);
        QCOMPARE(ny, QString("150"));
        QCOMPARE(value("SELECT CONCAT(id, '|', senaste, '|', besta) FROM mtid WHERE bana = 'S'"), QString("1|154.25|151.75"));
        QVERIFY(m_host.errors.isEmpty());
    }

    // The horse whose question makes a race's reference row gets what the row
    // gives every later horse of the race: here the correction would make it
    // faster than 1.10, so it keeps its time, as a later horse does.
    void newRowGivesItsMakerWhatItGivesLaterHorses()
    {
        race(10, "2024-03-01", "S", 3);
        start(10, 1, "150a", "1", {}, 100);
        start(10, 2, "150a", "2", {}, 100);
        QString forsta, andra;
        bool ok1 = false, ok2 = false;
        getmaskintid(dm(), "2024-03-01", "S", "3", "140", forsta, ok1);
        QCOMPARE(value("SELECT CONCAT(senaste, '|', besta) FROM mtid"), QString("150|100"));
        getmaskintid(dm(), "2024-03-01", "S", "3", "140", andra, ok2);
        QVERIFY(ok1 && ok2);
        QCOMPARE(forsta, QString("140"));
        QCOMPARE(andra, forsta);
    }

    // The start rows keep a result time as the result file gives it: the comma
    // leaves the time as it is, where the past-race lines have it without.
    void resultTimeWithItsComma()
    {
        race(10, "2024-03-01", "S", 3);
        start(10, 1, "15,0a", "1", {}, 148);
        start(10, 2, "15,2a", "2", {}, 150);
        int senast = 0, basta = 0, antal = 0;
        QVERIFY(diffberak(dm(), 10, "M", senast, basta, antal));
        QCOMPARE(senast, 302);
        QCOMPARE(basta, 298);
        QCOMPARE(antal, 2);
        // The machine time carried into a race with no stored one is the result time corrected.
        race(11, "2024-04-01", "S", 1);
        start(11, 1, "14,9a", "1", {});
        mtidrow("2024-04-01", "S", 1, 152, 149);
        QCOMPARE(::getprevmtid2(dm(), 1, "2024-04-02", "2024-04-02", "S", "1"), QString("146"));
        QVERIFY(m_host.errors.isEmpty());
    }

    // A race keeps one reference row. A row without a latest time (one made when
    // nothing could be measured) is given the means when the race is measured,
    // not joined by a second row; where a race holds more than one row, the
    // first with a latest time is the one read.
    void oneRowPerRace()
    {
        race(10, "2024-03-01", "S", 3);
        start(10, 1, "150a", "1", {}, 148);
        start(10, 2, "152a", "2", {}, 150);
        mtidrow("2024-03-01", "S", 3, 0, 0);
        QString ny;
        bool ok = false;
        getmaskintid(dm(), "2024-03-01", "S", "3", "153", ny, ok);
        QVERIFY(ok);
        QCOMPARE(ny, QString("151"));
        QCOMPARE(value("SELECT GROUP_CONCAT(CONCAT(id, '|', senaste, '|', besta)) FROM mtid"), QString("1|151|149"));
        getmaskintid(dm(), "2024-03-01", "S", "3", "153", ny, ok);
        QCOMPARE(value("SELECT COUNT(*) FROM mtid"), QString("1"));

        // The table itself keeps one row per race (an older table's are merged
        // when the program opens it): a second row of the race is refused.
        QVERIFY_THROWS_EXCEPTION(DbError, mtidrow("2024-03-01", "S", 3, 150, 146));
        QCOMPARE(value("SELECT COUNT(*) FROM mtid"), QString("1"));
        QVERIFY(m_host.errors.isEmpty());
    }

    void referenceFromMachineTimes()
    {
        race(10, "2024-03-01", "S", 3);
        start(10, 1, "150a", "1", 147, 100);
        start(10, 2, "152a", "2", 149, 100);
        dm().mtidtyp = 2;
        int senast = 0, basta = 0, antal = 0;
        QVERIFY(diffberak(dm(), 10, "M", senast, basta, antal));
        QCOMPARE(basta, 296);
    }

    void noReferenceHorse()
    {
        race(10, "2024-03-01", "S", 3);
        start(10, 1, "150a", "1", {}, {});
        start(10, 2, "152a", "2", {}, 0);
        start(10, 3, "", "", {}, 150);
        QString ny;
        bool ok = true;
        getmaskintid(dm(), "2024-03-01", "S", "3", "152", ny, ok);
        QVERIFY(!ok);
        QCOMPARE(ny, QString("152"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtid").toInt(), 0);
    }

    void raceWithoutNumber()
    {
        line(1, "2024-03-01", "XX", 0, "150");
        QString ny;
        bool ok = false;
        getmaskintid(dm(), "2024-03-01", "XX", "0", "152", ny, ok);
        QVERIFY(ok);
        QCOMPARE(ny, QString("152"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtid").toInt(), 0);
    }

    // A race outside the race table is measured on its horses' own lines. The
    // first horse gets the whole mean difference, as every later one does.
    void foreignRaceBothHorsesAlike()
    {
        line(21, "2024-02-10", "XX", 5, "150");
        line(22, "2024-02-10", "XX", 5, "154");
        line(21, "2024-01-10", "S", 2, "148");
        line(22, "2024-01-12", "S", 4, "150");
        QString forsta, andra;
        bool ok1 = false, ok2 = false;
        getmaskintid(dm(), "2024-02-10", "XX", "5", "150", forsta, ok1);
        QCOMPARE(value("SELECT CONCAT(senaste, '|', besta) FROM mtid"), QString("152|149"));
        getmaskintid(dm(), "2024-02-10", "XX", "5", "150", andra, ok2);
        QVERIFY(ok1 && ok2);
        QCOMPARE(forsta, QString("147"));
        QCOMPARE(andra, forsta);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtid").toInt(), 1);
    }

    void lagramaskintid()
    {
        mtidrow("2024-01-01", "S", 1, 150, 149);
        ::lagramaskintid(dm(), "2024-03-01", "J", "2", 600, 620, 4);
        ::lagramaskintid(dm(), "2024-03-02", "J", "2", 600, 580, 0);
        QCOMPARE(value("SELECT CONCAT(id, '|', datum, '|', bana, '|', lopp, '|', senaste, '|', besta) FROM mtid "
                       "WHERE bana = 'J'"),
                 QString("2|2024-03-01|J|2|150|150"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mtid").toInt(), 2);
    }

    // The new row's id is the table's next one however many clients write: a
    // second client's row not yet committed has this one wait (here in vain),
    // and once it is committed this one follows it. One row and two go alike.
    void newRowsFollowAnotherClientsUncommittedRow()
    {
        mtidrow("2024-01-01", "S", 1, 150, 149);
        const QString namn = m_t->connectionName() + QStringLiteral("_annan");
        Connection::open(namn, TestDb::serverParams(m_t->databaseName()));
        {
            Db annan(namn);
            for (const int rader : {1, 2}) {
                annan.begin();
                annan.exec(insertMtidText({{QString("2024-04-0%1").arg(rader), "A", 1, 140.0, 139.0}}));
                QList<QVariantList> egna;
                for (int n = 0; n < rader; ++n)
                    egna << QVariantList{QString("2024-05-0%1").arg(rader), "E", n + 1, 145.0, 144.0};
                db().execDirect(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
                try {
                    db().writeNow(insertMtidText(egna));
                    QFAIL("the insert went past the other client's uncommitted row");
                } catch (const DbError &e) {
                    QVERIFY2(UnitErrors::worthRetrying(e), qPrintable(e.text()));
                }
                db().execDirect(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 50"));
                annan.commit();
                QCOMPARE(db().writeNow(insertMtidText(egna)), qint64(rader));
                QCOMPARE(value("SELECT GROUP_CONCAT(id ORDER BY id) FROM mtid WHERE datum >= '2024-04-01'"),
                         rader == 1 ? QString("2,3") : QString("2,3,4,5,6"));
            }
        }
        Connection::close(namn);
    }

    // ---- look-ups around the machine time ----

    void getprevmtid2()
    {
        race(1, "2024-01-01", "S", 1);
        race(2, "2024-02-01", "S", 1);
        race(3, "2024-03-01", "S", 1);
        start(1, 7, "150a", "1", {});
        start(2, 7, "149ag", "0", {});
        start(3, 7, "151a", "2", 147);
        mtidrow("2024-01-01", "S", 1, 152, 149);
        QCOMPARE(::getprevmtid2(dm(), 7, "2024-03-01", "2024-03-01", "S", "1"), QString("147"));
        // The newest start has no stored machine time and a break: the newest without one, corrected.
        QCOMPARE(::getprevmtid2(dm(), 7, "2024-02-15", "2024-02-01", "S", "1"), QString("147"));
        // Only starts with a break: nothing.
        db().exec("UPDATE prog SET tid = '150g' WHERE tvlid = 1");
        QCOMPARE(::getprevmtid2(dm(), 7, "2024-02-15", "2024-02-01", "S", "1"), QString());
        // A race outside the second track set is read from utlmtid first.
        db().exec("INSERT INTO utlmtid (horseid, datum, bana, lopp, mtid) VALUES (7, '2024-02-20', 'CH', 6, 144)");
        QCOMPARE(::getprevmtid2(dm(), 7, "2024-02-20", "2024-02-20", "CH", "6"), QString("144"));
        QVERIFY(m_host.errors.isEmpty());
    }

    void getprevmtidAndMaxtid()
    {
        race(1, "2024-01-01", "S", 1);
        race(2, "2024-02-01", "S", 1);
        start(1, 7, "150a", "1", 151, 140, 151);
        start(1, 8, "152a", "2", 152, 141, 600);
        start(2, 7, "", "", {}, {}, 140);
        // The race's last times are those its starters have from their own lines: 151,
        // 138 and 520 (too slow to count); a stored time without lines behind it is not one.
        line(7, "2023-12-01", "S", 1, "151");
        line(8, "2023-12-01", "S", 2, "138");
        line(9, "2023-12-01", "S", 3, "520");
        start(1, 9, "", "", {}, {}, 480);
        start(1, 10, "", "", {}, {}, 490);
        QCOMPARE(::getprevmtid(dm(), 7, "2024-01-31"), QString("151"));
        QCOMPARE(::getprevmtid(dm(), 7, "2024-02-01"), QString());
        QCOMPARE(::getprevmtid(dm(), 7, "2023-12-31"), QString());
        QCOMPARE(::getmaxtid(dm(), 1), QString("152"));
        QCOMPARE(::getmaxtid(dm(), 3), QString("500"));
        QCOMPARE(::getbestatid(dm(), 1), 140);
        QCOMPARE(::getbestatid(dm(), 3), 0);
        QCOMPARE(::getovregrans(dm(), "TidBesta"), QString("500"));
        QCOMPARE(::getovregrans(dm(), "Finns inte"), QString());
    }

    void bestatid()
    {
        line(9, "2024-03-01", "S", 1, "158");
        line(9, "2024-02-01", "S", 1, "149", "K");
        line(9, "2024-01-01", "S", 1, "151", "3", "X");
        line(9, "2023-12-01", "S", 1, "153");
        line(9, "2023-11-01", "S", 1, "147");
        dm().bestatidantal = 2;
        // 158 and 153 are used; the K line and the line without a distance class do not count.
        QCOMPARE(::bestatid(dm(), 9, "2024-04-01", "M"), QString("153"));
        dm().bestatidantal = 3;
        QCOMPARE(::bestatid(dm(), 9, "2024-04-01", "M"), QString("147"));
        // Nothing usable and the newest line out of range: the upper limit of TidBesta.
        line(10, "2024-03-01", "S", 1, "99a");
        QCOMPARE(::bestatid(dm(), 10, "2024-04-01", "M"), QString("500"));
        QCOMPARE(::bestatid(dm(), 11, "2024-04-01", "M"), QString("500"));
    }

    void getmtid()
    {
        race(1, "2024-03-01", "S", 4);
        start(1, 12, "150a", "1", 146);
        line(12, "2024-03-01", "S", 4, "150a");
        QCOMPARE(::getmtid(dm(), "12", "2024-04-01", "", ""), QString("146"));
        // A track outside the machine-time set: the line's normal time with the race's difference.
        line(13, "2024-03-05", "XX", 2, "154");
        mtidrow("2024-03-05", "XX", 2, 155, 150);
        QCOMPARE(::getmtid(dm(), "13", "2024-04-01", "", ""), QString("149"));
        QCOMPARE(::getmtid(dm(), "14", "2024-04-01", "", ""), QString());
    }

    // ---- last, best and machine time of a start ----

    void withoutPastLines()
    {
        race(300, "2024-05-01", "S", 1);
        start(300, 60, "", "", {}, {}, 151);
        start(300, 61, "", "", {}, {}, 600);
        // What an earlier update stored for the horse itself, and for another horse without lines.
        start(300, 50, "", "", {}, {}, 152);
        start(300, 62, "", "", {}, {}, 153);
        line(60, "2024-04-01", "S", 3, "151");
        line(61, "2024-04-01", "S", 4, "99a");
        const Tider t = lasttid(50, "2024-05-01", "S", "1", 300);
        QCOMPARE(t.tid1, QString("152"));
        QCOMPARE(t.tid2, QString("152"));
        QCOMPARE(t.tid3, QString("152"));
        QCOMPARE(t.tid4, QString("1"));
        QCOMPARE(t.senplac, QString());
        QCOMPARE(t.sentvlid, 0);
        const Tider utan = lasttid(50, "2024-05-01", "S", "1", 0);
        QCOMPARE(utan.tid2, QString("500"));
    }

    void emptyDistance()
    {
        line(52, "2024-04-20", "S", 0, "152");
        Tider t;
        t.tid1 = t.tid2 = t.tid3 = "x";
        t.tid4 = "kvar";
        ::lasttid2(dm(), 52, "2024-05-01", "S", "1", "0", "", 0, t.tid1, t.tid2, t.tid3, t.tid4, t.senplac, t.sentvlid);
        QCOMPARE(t.tid1 + t.tid2 + t.tid3, QString());
        QCOMPARE(t.tid4, QString("kvar"));
        QCOMPARE(t.senplac, QString("2"));
    }

    void onlyMarkedLines()
    {
        line(51, "2024-04-20", "S", 0, "150", "K");
        line(51, "2024-04-10", "S", 0, "148", "P");
        const Tider t = lasttid(51, "2024-05-01", "S", "1");
        QCOMPARE(t.tid1, QString("150"));
        QCOMPARE(t.tid2, QString("150"));
        QCOMPARE(t.tid3, QString("150"));
        QCOMPARE(t.tid4, QString("0"));
        QCOMPARE(t.senplac, QString("9"));
    }

    void bestOfNewestLines_data()
    {
        QTest::addColumn<int>("antal");
        QTest::addColumn<QString>("tid2");
        QTest::addColumn<QString>("tid4");
        QTest::newRow("N = 1") << 1 << "152" << "0";
        QTest::newRow("N = 6") << 6 << "145" << "1";
    }
    void bestOfNewestLines()
    {
        QFETCH(int, antal);
        line(52, "2024-04-20", "S", 0, "152");
        line(52, "2024-04-10", "S", 0, "145", "1");
        dm().bestatidantal = antal;
        const Tider t = lasttid(52, "2024-05-01", "S", "1");
        QCOMPARE(t.tid1, QString("152"));
        QCOMPARE(t.tid3, QString("152"));
        QTEST(t.tid2, "tid2");
        QTEST(t.tid4, "tid4");
    }

    void breakLeavesMachineTimeToNextLine_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<QString>("tid3");
        QTest::newRow("next usable line") << true << "151";
        QTest::newRow("none: the best time") << false << "150";
    }
    void breakLeavesMachineTimeToNextLine()
    {
        QFETCH(bool, older);
        line(53, "2024-04-20", "S", 0, "150g", "0");
        if (older)
            line(53, "2024-04-10", "S", 0, "151", "3");
        const Tider t = lasttid(53, "2024-05-01", "S", "1");
        QCOMPARE(t.tid1, QString("150"));
        QTEST(t.tid3, "tid3");
    }

    // With mtidfors 10 and a previous machine time 150, 165 is too much worse; 164 is not.
    void worseningLimit_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("placering");
        QTest::addColumn<int>("mtidfil");
        QTest::addColumn<QString>("tid3");
        QTest::addColumn<QString>("logg");
        QTest::newRow("165 replaced and logged") << "165" << "3" << 1 << "150" << "1|165|150";
        QTest::newRow("165 replaced, log off") << "165" << "3" << 0 << "150" << "";
        QTest::newRow("164 stays") << "164" << "3" << 1 << "164" << "";
        QTest::newRow("winner keeps the previous") << "160" << "1" << 1 << "150" << "";
        QTest::newRow("winner faster") << "146" << "1" << 1 << "146" << "";
    }
    void worseningLimit()
    {
        QFETCH(QString, tid);
        QFETCH(QString, placering);
        QFETCH(int, mtidfil);
        race(100, "2024-04-01", "S", 1);
        start(100, 54, tid, placering, 150);
        line(54, "2024-04-01", "S", 1, tid, placering);
        mtidrow("2024-04-01", "S", 1, 150, 150);
        dm().mtidfors = 10;
        dm().mtidfil = qint16(mtidfil);
        const Tider t = lasttid(54, "2024-05-01", "S", "1");
        QTEST(t.tid3, "tid3");
        QTEST(value("SELECT CONCAT(id, '|', mtid, '|', fgmtid) FROM mtidchg"), "logg");
        QCOMPARE(t.sentvlid, 100);
        QCOMPARE(t.senplac, placering);
    }

    void pastRaceOffTheMachineTimeTracks()
    {
        line(55, "2024-04-20", "XX", 4, "158");
        db().exec("INSERT INTO utlmtid (horseid, datum, bana, lopp, mtid) VALUES (55, '2024-04-20', 'XX', 4, 149)");
        mtidrow("2024-04-20", "XX", 4, 155, 150);
        const Tider t = lasttid(55, "2024-05-01", "S", "1");
        QCOMPARE(t.tid1, QString("158"));
        QCOMPARE(t.tid3, QString("149"));
    }

    void recordedForARaceOutsideTheSecondSet()
    {
        line(52, "2024-04-20", "S", 0, "152");
        const Tider t = lasttid(52, "2024-05-01", "CH", "3");
        QCOMPARE(t.tid3, QString("152"));
        const QString sql = "SELECT GROUP_CONCAT(CONCAT(horseid, '|', datum, '|', bana, '|', lopp, '|', mtid)) FROM utlmtid";
        QCOMPARE(value(sql), QString("52|2024-05-01|CH|3|152"));
        lasttid(52, "2024-05-01", "CH", "3");
        QCOMPARE(value(sql), QString("52|2024-05-01|CH|3|152"));
        // A race in the second set records nothing.
        lasttid(52, "2024-05-02", "S", "3");
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM utlmtid").toInt(), 1);
    }

    void lastPlacingAndRace()
    {
        race(110, "2024-04-10", "S", 1);
        line(56, "2024-04-20", "XX", 2, "150", "1");
        line(56, "2024-04-10", "S", 1, "152", "0");
        Tider t = lasttid(56, "2024-05-01", "S", "1");
        QCOMPARE(t.sentvlid, 110);
        QCOMPARE(t.senplac, QString("9"));
        // A newest line without a placing gives neither.
        line(56, "2024-04-25", "S", 1, "", "");
        t = lasttid(56, "2024-05-01", "S", "1");
        QCOMPARE(t.sentvlid, 0);
        QCOMPARE(t.senplac, QString());
    }

    // Statements kept prepared through a run give what statements prepared afresh give.
    void heldStatementsGiveTheSameTimes()
    {
        auto fixture = [this] {
            clear();
            const char *const banor[] = {"S", "XX", "CH"};
            int tvlid = 0;
            for (int h = 1; h <= 6; ++h) {
                for (int k = 0; k < 5; ++k) {
                    const QString datum = QStringLiteral("2024-0%1-%2").arg(1 + k).arg(10 + h);
                    const QString bana = QString::fromLatin1(banor[(h + k) % 3]);
                    QString tid = QString::number(145 + h + k) + (h % 2 == 0 ? "a" : "") + (k == 2 && h == 3 ? "g" : "");
                    line(h, datum, bana, k + 1, tid, QString::number((h + k) % 8));
                    if (bana == u"S") {
                        race(++tvlid, datum, bana, k + 1);
                        start(tvlid, h, tid, QString::number((h + k) % 8), k > 2 ? QVariant(148 + h) : QVariant(),
                              140 + h + k, 150 + h);
                        start(tvlid, h + 10, QString::number(150 + k), "1", {}, 145 + k);
                    }
                }
            }
            dm().mtidfors = 5;
            dm().mtidfil = 1;
        };
        auto run = [this] {
            QStringList ut;
            for (int h = 1; h <= 6; ++h) {
                const Tider t = lasttid(h, "2024-07-01", h % 2 ? "S" : "CH", "2", 0);
                ut << QStringList{t.tid1, t.tid2, t.tid3, t.tid4, t.senplac, QString::number(t.sentvlid)}.join('|');
            }
            for (const char *sql : {"SELECT GROUP_CONCAT(CONCAT_WS('|', id, datum, bana, lopp, senaste, besta) ORDER BY id) FROM mtid",
                                    "SELECT GROUP_CONCAT(CONCAT_WS('|', horseid, datum, bana, lopp, mtid) ORDER BY horseid) FROM utlmtid",
                                    "SELECT GROUP_CONCAT(CONCAT_WS('|', id, mtid, fgmtid) ORDER BY id) FROM mtidchg"})
                ut << value(sql);
            return ut;
        };
        fixture();
        const QStringList plain = run();
        fixture();
        QStringList held;
        {
            TimeStatementScope scope(dm());
            held = run();
        }
        QCOMPARE(held, plain);
        QVERIFY(!plain.at(6).isEmpty());
    }

    // ---- machine-time mean and form ----

    void mtidmedel_form_data()
    {
        QTest::addColumn<int>("horse");
        QTest::addColumn<int>("tvlid");
        QTest::addColumn<QString>("mtid");
        QTest::addColumn<QString>("mtmedel");
        QTest::addColumn<QString>("mtform");
        QTest::newRow("faster") << 70 << 403 << "145" << "150" << "2";
        QTest::newRow("slower") << 70 << 403 << "190" << "150" << "0";
        QTest::newRow("equal") << 70 << 403 << "150" << "150" << "1";
        QTest::newRow("last three only") << 70 << 404 << "150" << "100" << "0";
        QTest::newRow("mean 150.5 to even") << 71 << 412 << "150" << "150" << "1";
        QTest::newRow("own start without time") << 72 << 421 << "120" << "0" << "0";
        QTest::newRow("no stored start") << 73 << 421 << "120" << "0" << "0";
        QTest::newRow("empty mtid") << 70 << 403 << "" << "oförändrad" << "oförändrad";
    }
    void mtidmedel_form()
    {
        QFETCH(int, horse);
        QFETCH(int, tvlid);
        QFETCH(QString, mtid);
        start(400, 70, "", "", 999);
        start(401, 70, "", "", 150);
        start(402, 70, "", "", 148);
        start(403, 70, "", "", 152);
        start(404, 70, "", "", {});
        start(411, 71, "", "", 150);
        start(412, 71, "", "", 151);
        start(421, 72, "", "", {});
        QString medel = "oförändrad", form = "oförändrad";
        ::mtidmedel_form(dm(), QString::number(horse), QString::number(tvlid), mtid, medel, form);
        QTEST(medel, "mtmedel");
        QTEST(form, "mtform");
    }

    // The start update passes the machine time it is about to store: the start's
    // own row counts with it, so the mean is what the stored rows give afterwards.
    void ownNewMachineTimeCounts()
    {
        start(401, 74, "", "", 150);
        start(402, 74, "", "", 148);
        start(403, 74, "", "", {});
        QString medel, form;
        ::mtidmedel_form(dm(), "74", "403", "152", medel, form, 152);
        QCOMPARE(medel, QString("150"));
        QCOMPARE(form, QString("0"));
        // Without it the stored empty time counts as 0: (0 + 148 + 150) / 3.
        ::mtidmedel_form(dm(), "74", "403", "152", medel, form);
        QCOMPARE(medel, QString("99"));
        // Once stored, the same as with it.
        db().exec("UPDATE prog SET v21 = 152 WHERE tvlid = 403 AND horseid = 74");
        ::mtidmedel_form(dm(), "74", "403", "152", medel, form);
        QCOMPARE(medel, QString("150"));
        QCOMPARE(form, QString("0"));
    }
};

QTEST_GUILESS_MAIN(TestMaskintid)
#include "tst_maskintid.moc"
