#include "Clock.h"
#include "DbError.h"
#include "KmTimeForm.h"
#include "Progress.h"
#include "SampleRaceDays.h"
#include "Tdm.h"
#include "TestDb.h"
#include "UnitEnds.h"
#include "UpdateRun.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// A past race's km time as the race-day file gives it ("14,5") is stored in
// the form the result import writes ("145"), and the time readers read both:
// the sample race day imported by the program's own import, then the update
// run, gives every start with a usable past race a best and a last time.
class TestPastRaceTimes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 5), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    QString rader(const QString &sql) const
    {
        QStringList r;
        QSqlQuery q = db().exec(sql);
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < q.record().count(); ++i)
                f << q.value(i).toString();
            r << f.join(u'|');
        }
        return r.join(u'\n');
    }

    void importera()
    {
        for (const char *t : {"tvldag", "tvl", "pris", "prog", "horse", "hingst", "tranare", "agare", "kusk", "lopp", "tvlsum",
                              "tvlkva", "ban", "mtid", "utlmtid"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'BO', 'Bollnäs')");
        // Each case starts on an empty database: the data module holds none of the rows deleted here.
        TdmCopies::rowsDeleted(*m_dm);
        using namespace SampleRaceDays;
        QCOMPARE(import(*m_dm, QStringLiteral("2025-06-05 BO Bollnäs V64"), QStringLiteral("250605bo.txt"),
                        file(QStringLiteral("250605bo.txt"))),
                 QString());
    }

    void uppdatera()
    {
        NullProgress p;
        NullUpdateStatus status;
        const Uppdateringsresultat r = totaluppdatering(*m_dm, QStringLiteral("2025-06-05"), QStringLiteral("2025-06-05"), QString(), p, status);
        QVERIFY2(r.felLopp == 0 && r.felDagslut == 0, qPrintable(r.forstaFel));
    }

    // The best (v41) and last (v42) times of the starts whose horse has a past race with a time.
    QString tider() const
    {
        return rader("SELECT h.namn, p.v41, p.v42 FROM prog p JOIN horse h ON h.id = p.horseid "
                     "WHERE EXISTS (SELECT 1 FROM lopp l WHERE l.horseid = p.horseid AND l.tid <> '') ORDER BY h.namn");
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("pastracetimes"));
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

    void theStoredForm_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("lagrad");
        QTest::newRow("a file's time") << "14,8" << "148";
        QTest::newRow("with the auto-start letter") << "14,5a" << "145a";
        QTest::newRow("already stored") << "148" << "148";
        QTest::newRow("two digits and the letter") << "99a" << "99a";
        QTest::newRow("only the first comma") << "1,5,2" << "15,2";
        QTest::newRow("empty") << "" << "";
    }
    void theStoredForm()
    {
        QFETCH(QString, tid);
        QFETCH(QString, lagrad);
        QCOMPARE(kmTimeStoredForm(tid), lagrad);
    }

    void theImportStoresThePastRaceTimesWithoutTheirComma()
    {
        importera();
        QCOMPARE(rader("SELECT l.datum, l.bana, l.tid FROM lopp l ORDER BY l.datum, l.bana, l.lopp"),
                 QStringLiteral("2025-05-02|ÅR|151\n2025-05-12|S|154\n2025-05-20|BO|145"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM lopp WHERE tid LIKE '%,%'").toInt(), 0);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE tid LIKE '%,%'").toInt(), 0);
    }

    // The update run after the import: each start with a usable past time has a
    // best and a last time, and the past races' machine-time references are not 0.
    void theUpdateRunReadsTheImportedTimes()
    {
        importera();
        uppdatera();
        QSqlQuery q = db().exec("SELECT h.namn, p.v41, p.v42 FROM prog p JOIN horse h ON h.id = p.horseid "
                                "WHERE EXISTS (SELECT 1 FROM lopp l WHERE l.horseid = p.horseid AND l.tid <> '')");
        int n = 0;
        while (q.next()) {
            ++n;
            QVERIFY2(q.value(1).toInt() > 70 && q.value(1).toInt() < 500,
                     qPrintable(q.value(0).toString() + QStringLiteral(": bästa tid ") + q.value(1).toString()));
            QVERIFY2(q.value(2).toInt() > 70 && q.value(2).toInt() < 500,
                     qPrintable(q.value(0).toString() + QStringLiteral(": senaste tid ") + q.value(2).toString()));
        }
        QVERIFY(n >= 2);
    }

    // A database imported before keeps its past races' commas: they read as the same times.
    void commasStoredBeforeReadAsTheSameTimes()
    {
        importera();
        uppdatera();
        const QString lagrade = tider();
        db().exec("UPDATE lopp SET tid = CONCAT(LEFT(tid, 2), ',', SUBSTRING(tid, 3)) WHERE tid <> ''");
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM lopp WHERE tid LIKE '1_,_%'").toInt(), 3);
        db().exec("UPDATE prog SET v41 = NULL, v42 = NULL");
        uppdatera();
        QCOMPARE(tider(), lagrade);
    }
};

QTEST_GUILESS_MAIN(TestPastRaceTimes)
#include "tst_pastracetimes.moc"
