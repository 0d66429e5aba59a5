#include "HorseChart.h"
#include "Payouts.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

// The horse card's chart of a horse's form and the payout register's
// distribution of payouts.
class TestHorseChart : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    const QDate m_idag{2026, 3, 16};

    static QStringList text(const QList<HorseChart::Punkt> &p)
    {
        QStringList l;
        for (const auto &x : p)
            l << x.etikett + '=' + QString::number(x.varde);
        return l;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("horsechart"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            m_dm->installningglobala();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        m_t->db().exec("DELETE FROM lopp");
        m_t->db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid, placering, odds, verklspar, distans) VALUES "
                       "(1, 1, '2023-05-01', 'S', 1, '150', '1', '20', 1, 'M'), "
                       "(2, 1, '2025-11-02', 'S', 2, '153a', 'd', '', 2, 'M'), "
                       "(3, 1, '2026-01-03', 'J', 3, '', '3', ' 115 ', 3, 'M')");
    }

    void formBars_data()
    {
        QTest::addColumn<int>("slag");
        QTest::addColumn<QStringList>("staplar");
        QTest::newRow("Tider") << int(HorseChart::Tider) << QStringList{"2511=153", "2601=0"};
        QTest::newRow("Placeringar") << int(HorseChart::Placeringar) << QStringList{"2511=9", "2601=3"};
        QTest::newRow("Odds") << int(HorseChart::Odds) << QStringList{"2511=0", "2601=115"};
    }
    void formBars()
    {
        QFETCH(int, slag);
        QFETCH(QStringList, staplar);
        // Races after the From date only; the Tom date does not bound the chart.
        QCOMPARE(text(HorseChart::punkter(*m_dm, 1, HorseChart::Slag(slag), QDate(2024, 1, 1), QString(), m_idag)), staplar);
    }

    void titles()
    {
        QCOMPARE(HorseChart::rubrik(HorseChart::Maskintid, "ZÄTA"), QStringLiteral("Maskintid  ZÄTA"));
        QCOMPARE(HorseChart::rubrik(HorseChart::Tider, "ZÄTA"), QStringLiteral("Tider  ZÄTA"));
    }

    // Today's machine time joins the chart only when the card shows one and
    // the last bar is older than today.
    void machineTimeOfToday()
    {
        const QList<HorseChart::Punkt> utan = HorseChart::punkter(*m_dm, 1, HorseChart::Maskintid, {}, QString(), m_idag);
        const QList<HorseChart::Punkt> med = HorseChart::punkter(*m_dm, 1, HorseChart::Maskintid, {}, "152", m_idag);
        QCOMPARE(text(utan), (QStringList{"1102=150", "0103=150"}));
        QCOMPARE(med.size(), utan.size() + 1);
        QCOMPARE(med.last().etikett, QStringLiteral("0316"));
        for (const auto &x : utan)
            QVERIFY(x.etikett != QStringLiteral("0316"));
        // A race of today that gives a bar: no second bar for today.
        m_t->db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid, placering, odds, verklspar, distans) VALUES "
                       "(4, 1, '2026-03-16', 'S', 4, '151', '1', '30', 1, 'M')");
        const QList<HorseChart::Punkt> idag = HorseChart::punkter(*m_dm, 1, HorseChart::Maskintid, {}, "152", m_idag);
        QCOMPARE(text(idag), (QStringList{"1102=150", "0103=150", "0316=150"}));
    }

    // Eleven classes from the smallest to the largest top payout; a V86 day
    // counts its payout for 8 correct.
    void payoutDistribution()
    {
        const Db &db = m_t->db();
        db.exec("DELETE FROM utd");
        db.exec("INSERT INTO utd (id, datum, bana, typ, ratt8, ratt7) VALUES "
                "(1, '2026-01-01', 'S', 'V86', 1100, 999999), (2, '2026-01-02', 'S', 'V86', 2200, 0), "
                "(3, '2026-01-03', 'S', 'V86', 12100, 0), (4, '2026-01-04', 'S', 'V86', 0, 0), "
                "(5, '2026-01-05', 'S', 'V75', 0, 5000000)");
        const QList<Payouts::Klass> k = Payouts::fordelning(*m_dm, "V86", QDate(2026, 1, 1), QDate(2026, 1, 31));
        QCOMPARE(k.size(), 11);
        // Step (12100 - 1100) / 11 = 1000: 1100 in class 0, 2200 in class 1, 12100 in class 10.
        QCOMPARE(k[0].antal, 1);
        QCOMPARE(k[0].etikett, QStringLiteral("1000"));
        QCOMPARE(k[1].antal, 1);
        QCOMPARE(k[10].antal, 1);
        QCOMPARE(k[10].etikett, QStringLiteral("12000"));
        QCOMPARE(k[5].etikett, QString());
        int summa = 0;
        for (const auto &c : k)
            summa += c.antal;
        QCOMPARE(summa, 3);
    }
};

QTEST_GUILESS_MAIN(TestHorseChart)
#include "tst_horsechart.moc"
