#include "Clock.h"
#include "Progress.h"
#include "Svarighetsgrad.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QMap>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using Dagar = QList<std::pair<double, double>>;
Q_DECLARE_METATYPE(Dagar)

// The difficulty grade of race days: the scale from finished days, and the run.
class TestSvarighetsgrad : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};
    NullProgress m_progress;
    QMap<int, QString> m_panel;
    Statustext m_status = [this](int panel, const QString &text) { m_panel[panel] = text; };
    int m_tvlid = 0;
    int m_progid = 0;

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }
    void exec(const QString &sql, const QVariantList &values = {}) const { db().exec(sql, values); }

    static int avdelningar(const QString &typ)
    {
        return typ == "V86" ? 8 : typ == "V75" || typ == "GS75" ? 7 : typ == "V5" ? 5 : typ == "V4" ? 4 : 6;
    }
    static QString benkolumn(const QString &typ)
    {
        return typ == "V86" ? "v86" : typ == "V75" || typ == "GS75" ? "v75" : "v5";
    }

    // The legs of a race day; in every leg one start whose `kolumn` is 2, the first
    // of them with pvalue 1 + psum and the rest with 1, so that their sum less the
    // number of legs is psum. A winner with a high ranking value runs in every leg.
    void avdelningarMed(const QString &datum, const QString &bana, const QString &typ, const char *kolumn, double psum)
    {
        const int n = avdelningar(typ);
        for (int avd = 1; avd <= n; ++avd) {
            const int id = ++m_tvlid;
            exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp, v5, v75, v86) VALUES (?, ?, ?, ?, 0, 0, 0)"), {id, datum, bana, avd});
            exec(QStringLiteral("UPDATE tvl SET %1 = ? WHERE id = ?").arg(benkolumn(typ)), {avd, id});
            exec(QStringLiteral("INSERT INTO prog (id, tvlid, spar, pvalue, %1) VALUES (?, ?, 1, ?, 2)").arg(QLatin1String(kolumn)),
                 {++m_progid, id, avd == 1 ? 1 + psum : 1.0});
            exec("INSERT INTO prog (id, tvlid, spar, pvalue, plac, rank) VALUES (?, ?, 2, 50, '1', 9)", {++m_progid, id});
        }
    }
    // A finished day with its payout for all legs right.
    void fardig(int id, const QString &datum, const QString &typ, double psum, int utdelning, const QString &bana = "S")
    {
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, ?, ?)", {id, datum, bana, typ});
        exec(QStringLiteral("INSERT INTO utd (id, datum, bana, typ, ratt%1) VALUES (?, ?, ?, ?, ?)").arg(avdelningar(typ)),
             {id, datum, bana, typ, utdelning});
        avdelningarMed(datum, bana, typ, "plac", psum);
    }
    // A coming day, ranked.
    void rankad(int id, const QString &datum, const QString &typ, double psum, const QString &bana = "S")
    {
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, ?, ?)", {id, datum, bana, typ});
        avdelningarMed(datum, bana, typ, "rank", psum);
    }
    // Finished V75 days before and after make the scale 1..4; days 3 and 7
    // are ranked, to be graded.
    void v75Maj()
    {
        fardig(1, "2025-05-01", "V75", 1, 30);
        fardig(2, "2025-05-02", "V75", 2, 20);
        rankad(3, "2025-05-03", "V75", 2.5);
        fardig(4, "2025-05-04", "V75", 3, 10);
        fardig(5, "2025-05-05", "V75", 4, 5);
        fardig(6, "2025-05-06", "V75", 5, 1);
        rankad(7, "2025-05-07", "V75", 0.5);
    }
    QString grad(int id) const
    {
        const QVariant v = db().scalar("SELECT grad FROM tvldag WHERE id = ?", {id});
        return v.isNull() ? QStringLiteral("N") : QString::number(v.toDouble(), 'f', 3);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("svarighetsgrad"));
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
        db().execDirect(QStringLiteral("DROP TRIGGER IF EXISTS stopp"));
        for (const char *t : {"tvldag", "tvl", "prog", "utd"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        m_panel.clear();
    }

    void scale_data()
    {
        QTest::addColumn<Dagar>("dagar");
        QTest::addColumn<bool>("giltig");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        // Payout falls with psum; the line predicts below 0 at psum 5, so the scale ends at 4.
        QTest::newRow("linjen kortar skalan") << Dagar{{1, 30}, {2, 20}, {3, 10}, {4, 5}, {5, 1}} << true << 1.0 << 4.0;
        QTest::newRow("stigande utdelning") << Dagar{{6, 40}, {1, 10}, {2, 20}, {3, 25}} << true << 1.0 << 6.0;
        QTest::newRow("perfekt linje") << Dagar{{1, 30}, {2, 20}, {3, 10}} << true << 1.0 << 3.0;
        // Days with psum or payout 0 are left out: two are left, too few to fit.
        QTest::newRow("två kvar") << Dagar{{1, 30}, {2, 20}, {0, 50}, {3, 0}} << false << 0.0 << 0.0;
        QTest::newRow("samma psum") << Dagar{{2, 30}, {2, 20}, {2, 10}} << false << 0.0 << 0.0;
        QTest::newRow("inga dagar") << Dagar{} << false << 0.0 << 0.0;
    }
    void scale()
    {
        QFETCH(Dagar, dagar);
        QFETCH(bool, giltig);
        QFETCH(double, min);
        QFETCH(double, max);
        const Gradskala s = gradskala(dagar);
        QCOMPARE(s.giltig, giltig);
        if (giltig) {
            QCOMPARE(s.min, min);
            QCOMPARE(s.max, max);
        }
    }

    void grade_data()
    {
        QTest::addColumn<double>("psum");
        QTest::addColumn<double>("grad");
        QTest::newRow("under alla") << 0.2 << 100.0;
        QTest::newRow("vid min") << 1.0 << 100.0;
        QTest::newRow("vid max") << 4.0 << 0.0;
        QTest::newRow("mitt emellan") << 2.5 << 50.0;
        QTest::newRow("tre decimaler") << 2.0 << 66.667;
        QTest::newRow("över max") << 5.0 << -33.333;
    }
    void grade()
    {
        QFETCH(double, psum);
        QFETCH(double, grad);
        Gradskala s;
        s.giltig = true;
        s.min = 1;
        s.max = 4;
        QCOMPARE(svarighetsgrad(psum, s), grad);
    }

    void v75AgainstEveryV75Day()
    {
        v75Maj();
        rankad(8, "2025-05-08", "V75", 4);
        // No rule for GS75; a day not ranked yet has no measure; TRI days are not counted.
        rankad(9, "2025-05-09", "GS75", 2.5);
        exec("INSERT INTO tvldag (id, datum, bana, typ, grad) VALUES (10, '2025-05-09', 'J', 'V75', 42), "
             "(11, '2025-05-09', 'S', 'TRI', NULL), (12, '2025-05-10', 'Å', NULL, NULL)");

        const Gradresultat r = uppdaterasvarighetsgrad(dm(), "2025-05-01", "2025-05-31", m_progress, m_status);
        QCOMPARE(grad(3), "50.000");
        QCOMPARE(grad(7), "100.000");
        QCOMPARE(grad(8), "0.000");
        QCOMPARE(grad(9), "N");
        QCOMPARE(grad(10), "42.000");
        QCOMPARE(grad(1), "N");
        QCOMPARE(r.graderade, 3);
        QCOMPARE(r.overhoppade, 8);
        QVERIFY(r.fel.isEmpty());
        QCOMPARE(m_panel.value(0), " KLART! ");
        QCOMPARE(m_panel.value(1), "11");
        QCOMPARE(m_panel.value(2), "250510 Å ");
    }

    // Escape stops the run after the day it is on; the later days keep theirs.
    void stoppedAfterTheDayItIsOn()
    {
        v75Maj();
        struct Stopp : NullProgress
        {
            int kvar = 3;
            bool advance(int) override { return --kvar > 0; }
        } stopp;
        const Gradresultat r = uppdaterasvarighetsgrad(dm(), "2025-05-01", "2025-05-31", stopp, m_status);
        QVERIFY(r.avbruten);
        QCOMPARE(grad(3), "50.000");
        QCOMPARE(grad(7), "N");
        QCOMPARE(r.graderade + r.overhoppade, 3);
        QCOMPARE(m_panel.value(0), " Avbruten");
    }

    void v5AgainstEarlierV5DaysOnly()
    {
        fardig(1, "2025-05-01", "V5", 1, 30);
        fardig(2, "2025-05-02", "V5", 2, 20);
        rankad(3, "2025-05-02", "V5", 2, "J"); // one day before it: too few
        fardig(4, "2025-05-03", "V5", 3, 10);
        rankad(5, "2025-05-04", "V5", 2);
        fardig(6, "2025-05-05", "V5", 10, 100);
        fardig(7, "2025-05-06", "V5", 20, 200);
        rankad(8, "2025-05-07", "V5", 2);
        // A payout row of another bet type does not belong to the V5 scale.
        fardig(9, "2025-05-01", "V64", 50, 9000, "J");
        exec("UPDATE utd SET ratt5 = 9000 WHERE id = 9");

        const Gradresultat r = uppdaterasvarighetsgrad(dm(), "2025-05-01", "2025-05-31", m_progress, m_status);
        QCOMPARE(grad(3), "N");
        // Scale 1..3 from the three days before it.
        QCOMPARE(grad(5), "50.000");
        // Five days before it, the later two included: scale 1..20.
        QCOMPARE(grad(8), "94.737");
        QCOMPARE(r.graderade, 2);
    }

    void refusedDayAndSecondRun()
    {
        fardig(1, "2025-05-01", "V75", 1, 30);
        fardig(2, "2025-05-02", "V75", 2, 20);
        fardig(4, "2025-05-03", "V75", 3, 10);
        rankad(5, "2025-05-04", "V75", 2);
        rankad(6, "2025-05-05", "V75", 2.5);
        db().execDirect("CREATE TRIGGER stopp BEFORE UPDATE ON tvldag FOR EACH ROW "
                        "IF NEW.id = 5 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'dag 5 spärrad'; END IF");
        Gradresultat r = uppdaterasvarighetsgrad(dm(), "2025-05-01", "2025-05-31", m_progress, m_status);
        QCOMPARE(grad(5), "N");
        QCOMPARE(grad(6), "25.000");
        QCOMPARE(r.misslyckade, 1);
        QCOMPARE(r.fel.size(), 1);
        QVERIFY(r.fel.first().contains("dag 5"));

        // Grades that stand already are not written again.
        db().execDirect("DROP TRIGGER stopp");
        db().execDirect("CREATE TRIGGER stopp BEFORE UPDATE ON tvldag FOR EACH ROW "
                        "IF NEW.id = 6 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'skrev igen'; END IF");
        r = uppdaterasvarighetsgrad(dm(), "2025-05-01", "2025-05-31", m_progress, m_status);
        QVERIFY2(r.fel.isEmpty(), qPrintable(r.fel.join('\n')));
        QCOMPARE(grad(5), "50.000");
    }
};

QTEST_GUILESS_MAIN(TestSvarighetsgrad)
#include "tst_svarighetsgrad.moc"
