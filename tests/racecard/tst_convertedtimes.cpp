/*
 * Checks how ConvertedTimes reads time texts and which of a horse's past races it picks. The text
 * cases need no rows, while usedRaces() fills the race table itself and then asks for three
 * horses: one with mixed races, one with only a disqualified start and one with none.
 */
#include "ConvertedTimes.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

// The horse card's converted times: which past races are used and how their
// time texts are read.
class TestConvertedTimes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;

    // Joins date and time text into one string per race, so a comparison covers selection, order
    // and the reading of the time.
    QStringList datum(const QList<ConvertedTimes::Rad> &r) const
    {
        QStringList l;
        for (const auto &x : r)
            l << x.datum + ' ' + x.tid;
        return l;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("convertedtimes"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            // A database that cannot be set up is reported as a test failure with its reason, not
            // as an uncaught exception.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module works on the test database, so it is released first.
        m_dm.reset();
        m_t.reset();
    }

    // Letters come back in upper case, and an empty result means that the text holds no usable
    // time.
    void timeTexts_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("text");
        QTest::newRow("auto start and break") << "152aG" << "152AG";
        QTest::newRow("plain") << "153" << "153";
        QTest::newRow("break only") << "155g" << "155G";
        QTest::newRow("999 is no time") << "999" << "";
        QTest::newRow("blank") << "" << "";
        QTest::newRow("below 50") << "49" << "";
    }
    void timeTexts()
    {
        QFETCH(QString, tid);
        QFETCH(QString, text);
        QCOMPARE(ConvertedTimes::tidtext(tid), text);
    }

    void usedRaces()
    {
        const Db &db = m_t->db();
        db.exec("DELETE FROM lopp");
        // Horse 1: a race with 999 and one without time are left out; one after the date too.
        db.exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid, placering, odds, verklspar, distans, tillagg) VALUES "
                "(1, 1, '2026-01-01', 'S', 1, '152aG', '1', '45', 3, 'm', '0'), "
                "(2, 1, '2026-01-10', 'S', 1, '999', '2', '45', 3, 'M', '0'), "
                "(3, 1, '2026-01-20', 'S', 1, '', '3', '45', 3, 'M', '0'), "
                "(4, 1, '2026-01-30', 'S', 1, '154', '4', '45', 2, 'L', '20'), "
                "(5, 1, '2026-03-30', 'S', 1, '150', '1', '45', 1, 'M', '0'), "
                // Horse 2: only disqualified: the second selection takes them.
                "(6, 2, '2026-01-05', 'S', 1, '156', 'd', '', 4, 'M', '0')");
        // The first value is the limit date: the race on 2026-03-30 falls after it and is left
        // out.
        ConvertedTimes::Villkor v{"2026-03-01", "A", "M", "1", "0"};
        const QList<ConvertedTimes::Rad> r = ConvertedTimes::lasRader(*m_dm, 1, v);
        // Newest race first, so r[0] is race 4 and r[1] is race 1, whose distance was stored as a
        // small m.
        QCOMPARE(datum(r), (QStringList{"2026-01-30 154", "2026-01-01 152AG"}));
        QCOMPARE(r[1].dist, QStringLiteral("M"));
        QCOMPARE(r[0].spar, QStringLiteral("2"));
        QVERIFY(ConvertedTimes::lagsta(r) < 500);
        QCOMPARE(datum(ConvertedTimes::lasRader(*m_dm, 2, v)), QStringList{"2026-01-05 156"});
        // Horse 3 has no races, and 500 is what lagsta() gives for an empty list. That is why the
        // check above asks for less than 500.
        QCOMPARE(ConvertedTimes::lagsta(ConvertedTimes::lasRader(*m_dm, 3, v)), 500.0);
    }
};

QTEST_GUILESS_MAIN(TestConvertedTimes)
#include "tst_convertedtimes.moc"
