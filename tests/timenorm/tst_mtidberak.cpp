/*
 * Runs mtidberak over a short period in a test database and checks what it writes to prog, which
 * stamps and messages it sends, and where it stops. Three races and five starts are rebuilt before
 * each test, and the times come from a table keyed by horse instead of a real calculation. The
 * callbacks append to one list, so a test compares both the content and the order of events. The
 * database is opened before the data module is attached to it, and the module is released first.
 */
#include "Mtidberak.h"
#include "Progress.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QtTest>
#include <memory>

namespace {
// Answers "Escape pressed" from the n-th start on (0: never).
class EscapeProgress : public Progress
{
public:
    explicit EscapeProgress(int stoppVid) : m_stopp(stoppVid) {}
    void start(const QString &, int total) override { this->total = total; }
    bool advance(int steps) override
    {
        // With steps of 1 and a stop of 2, the first call gives 1 < 2 and goes on, the second
        // gives 2 < 2 and stops, so the second start is the interrupted one.
        m_antal += steps;
        return m_stopp == 0 || m_antal < m_stopp;
    }
    void setText(const QString &) override {}
    void finish() override {}
    int total = -1;

private:
    int m_stopp;
    int m_antal = 0;
};
} // namespace

// The machine-time recomputation of a period: what it writes, when it stamps, and its stop.
class TestMtidberak : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Attached to m_t and declared after it, so destruction in reverse order also takes the module
    // before the database.
    std::unique_ptr<Tdm> m_dm;
    // horse -> tid1, tid2, tid3, tid4
    QMap<int, QStringList> m_tider;
    QStringList m_handelser;

    MtidberakHandelser handelser()
    {
        MtidberakHandelser h;
        // Other panel texts are dropped, so the list holds just the closing text of panel 2 among
        // the stamps and messages.
        h.panel = [this](int p, const QString &t) {
            if (p == 2 && t == u" KLART!")
                m_handelser << t;
        };
        h.stampla = [this](const QString &d, const QString &b) { m_handelser << QStringLiteral("stämpel ") + d + u' ' + b; };
        h.meddela = [this](const QString &t) { m_handelser << t; };
        return h;
    }
    MtidTider tider()
    {
        // Looks at nothing but the horse. A horse not in m_tider gets four empty texts, and an
        // entry must hold four texts, since all four are read by index.
        return [this](int horseid, const QString &, const QString &, const QString &, const QString &, const QString &,
                      int, QString &t1, QString &t2, QString &t3, QString &t4) {
            const QStringList t = m_tider.value(horseid, QStringList{"", "", "", ""});
            t1 = t[0];
            t2 = t[1];
            t3 = t[2];
            t4 = t[3];
        };
    }
    QString prog(int id)
    {
        // CONCAT_WS skips NULL arguments, so each NULL is turned into '-' to keep the four
        // positions: start 2 before a run reads "-,-,140,-".
        return m_t->db()
            .scalar("SELECT CONCAT_WS(',', IFNULL(v42, '-'), IFNULL(v41, '-'), IFNULL(v21, '-'), IFNULL(v30, '-')) "
                    "FROM prog WHERE id = ?",
                    {id})
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("mtidberak"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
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
        const Db &db = m_t->db();
        db.exec("DELETE FROM prog");
        db.exec("DELETE FROM tvl");
        // Race 3 is in August, outside the May period the tests ask for, so start 5 must stay
        // empty although horse 5 has times that would be written.
        db.exec("INSERT INTO tvl (id, datum, bana, lopp, distans) VALUES "
                "(1, '2025-05-01', 'S', 1, 'M'), (2, '2025-05-02', 'J', 1, 'M'), (3, '2025-08-01', 'J', 1, 'M')");
        db.exec("INSERT INTO prog (id, tvlid, horseid, spar, v21, v42) VALUES "
                "(1, 1, 1, 1, NULL, NULL), (2, 1, 2, 2, 140, NULL), (3, 2, 3, 1, NULL, NULL), (4, 2, 4, 2, NULL, NULL), "
                "(5, 3, 5, 1, NULL, NULL)");
        m_handelser.clear();
        // tid1 to tid4 end up in v42, v41, v21 and v30. Horse 4 fails on its "1", which as text
        // sorts before "100".
        m_tider = {{1, {"152", "148", "150", "1"}},
                   {2, {"155", "99", "", "1"}},   // no machine time: the last time stands in; best "99" passes
                   {3, {"", "150", "150", "0"}},  // no last time: not written
                   {4, {"1", "150", "150", "0"}},
                   {5, {"152", "150", "150", "0"}}};
    }

    void textRule_data()
    {
        QTest::addColumn<QString>("tid1");
        QTest::addColumn<QString>("tid2");
        QTest::addColumn<QString>("tid3");
        QTest::addColumn<bool>("skrivs");
        // The limit is compared as text, character by character: "99" sorts after "100" because 9
        // > 1, while "1", a prefix of "100", and " 99", whose blank sorts before the digits, come
        // before it.
        QTest::newRow("all above") << "152" << "148" << "500" << true;
        QTest::newRow("99 as text passes") << "152" << "99" << "152" << true;
        QTest::newRow("100 itself") << "100" << "100" << "100" << true;
        QTest::newRow("empty") << "" << "150" << "150" << false;
        QTest::newRow("0") << "152" << "0" << "150" << false;
        QTest::newRow("1") << "152" << "150" << "1" << false;
        QTest::newRow("leading blank") << " 99" << "150" << "150" << false;
    }
    void textRule()
    {
        QFETCH(QString, tid1);
        QFETCH(QString, tid2);
        QFETCH(QString, tid3);
        QFETCH(bool, skrivs);
        QCOMPARE(mtidSkrivs(tid1, tid2, tid3), skrivs);
    }

    void recomputesThePeriod()
    {
        EscapeProgress p(0);
        // Equal to the day and track of the first race, so that race brings no stamp. Both are
        // updated by the call and end at the last race handled.
        QString datum = "2025-05-01", bana = "S";
        const MtidberakResultat r =
            mtidberak(*m_dm, "2025-05-01", "2025-05-31", p, datum, bana, handelser(), tider());
        QVERIFY(!r.avbruten);
        // Starts 1 to 4 are worked, but 3 and 4 fail the text rule and are not written.
        QCOMPARE(r.arbetade, 4);
        QCOMPARE(r.skrivna, 2);
        QCOMPARE(prog(1), QStringLiteral("152,148,150,1"));
        // tid3 was empty, so the 155 of tid1 replaces the old 140.
        QCOMPARE(prog(2), QStringLiteral("155,99,155,1"));
        QCOMPARE(prog(3), QStringLiteral("-,-,-,-"));
        QCOMPARE(prog(4), QStringLiteral("-,-,-,-"));
        QCOMPARE(prog(5), QStringLiteral("-,-,-,-"));
        QCOMPARE(datum, QStringLiteral("2025-05-02"));
        QCOMPARE(bana, QStringLiteral("J"));
        // The day it started on is stamped only when the day changes, and once more at the end.
        QCOMPARE(m_handelser, (QStringList{"stämpel 2025-05-02 J", "stämpel 2025-05-02 J", " KLART!"}));
    }

    void stopsOnEscape()
    {
        EscapeProgress p(2); // Escape is down when the second start comes up
        // Empty values differ from the first race, so a stamp comes at once.
        QString datum, bana;
        const MtidberakResultat r =
            mtidberak(*m_dm, "2025-05-01", "2025-05-31", p, datum, bana, handelser(), tider());
        QVERIFY(r.avbruten);
        QCOMPARE(r.arbetade, 1);
        QCOMPARE(prog(1), QStringLiteral("152,148,150,1"));
        // The interrupted start keeps its old 140, while start 1, written before the stop, stays
        // written.
        QCOMPARE(prog(2), QStringLiteral("-,-,140,-"));
        // The stop stamps, reports and closes, and then the ordinary ending stamps and closes once
        // more, hence two closing texts.
        QCOMPARE(m_handelser, (QStringList{"stämpel 2025-05-01 S", "stämpel 2025-05-01 S",
                                           " Beräkningen avbryts av användaren!", " KLART!", "stämpel 2025-05-01 S",
                                           " KLART!"}));
    }
};

QTEST_MAIN(TestMtidberak)
#include "tst_mtidberak.moc"
