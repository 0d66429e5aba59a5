/*
 * Checks that DdBetFile::spara stores a bet head in atghuv and its coupons in atgkup, all or
 * nothing. The tests share one database and run in order: the first expects ids 1 and 2, so atghuv
 * must be empty when it starts, and the second compares with what the first left behind.
 */
#include "DdBetFile.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlRecord>
#include <QtTest>

class TestDdBetStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;

    // Flattens each record to one string with spaces between the values, so that a whole result
    // can be checked in a single QCOMPARE.
    QStringList rows(const QString &sql)
    {
        QStringList out;
        QSqlQuery q = m_t->db().exec(sql);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            out << v.join(QLatin1Char(' '));
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ddbetstore"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module was obtained from m_t, so it goes first, while the test database still
        // exists.
        m_dm.reset();
        m_t.reset();
    }

    void headAndCoupons()
    {
        DdBetHead h{0, QStringLiteral("2019-08-11"), QStringLiteral("S"), QStringLiteral("DD"),
                    {{1, QStringLiteral("001000000001000"), QStringLiteral("100000000000000"), 10},
                     {2, QStringLiteral("000010000000000"), QStringLiteral("010000100000000"), 150}}};
        DdBetFile::spara(*m_dm, h);
        QCOMPARE(h.id, 1);
        DdBetHead l{0, QStringLiteral("2019-08-11"), QStringLiteral("S"), QStringLiteral("LD"),
                    {{1, QStringLiteral("100000000000000"), QStringLiteral("100000000000000"), 20}}};
        DdBetFile::spara(*m_dm, l);
        QCOMPARE(l.id, 2);
        // The heads are stored without a tid. A NULL would read as an empty text, so COALESCE
        // makes it visible as '-'.
        QCOMPARE(rows(QStringLiteral("SELECT id, datum, bana, typ, COALESCE(tid, '-') FROM atghuv ORDER BY id")),
                 (QStringList{"1 2019-08-11 S DD -", "2 2019-08-11 S LD -"}));
        QCOMPARE(rows(QStringLiteral("SELECT huvid, couponid, datum, marks1, marks2, stake FROM atgkup ORDER BY huvid, couponid")),
                 (QStringList{"1 1 2019-08-11 001000000001000 100000000000000 10",
                              "1 2 2019-08-11 000010000000000 010000100000000 150",
                              "2 1 2019-08-11 100000000000000 100000000000000 20"}));
    }

    // A coupon the table refuses leaves no head without its coupons.
    void refusedCouponStoresNothing()
    {
        const QStringList before = rows(QStringLiteral("SELECT id FROM atghuv ORDER BY id"));
        // Both coupons carry number 1 under the same head, which is what the table refuses. No
        // other test here uses the date 2019-08-12, so a coupon left behind would be found by it.
        DdBetHead h{0, QStringLiteral("2019-08-12"), QStringLiteral("S"), QStringLiteral("DD"),
                    {{1, QStringLiteral("100000000000000"), QStringLiteral("100000000000000"), 10},
                     {1, QStringLiteral("010000000000000"), QStringLiteral("100000000000000"), 10}}};
        QVERIFY_THROWS_EXCEPTION(DbError, DdBetFile::spara(*m_dm, h));
        QCOMPARE(rows(QStringLiteral("SELECT id FROM atghuv ORDER BY id")), before);
        QCOMPARE(rows(QStringLiteral("SELECT huvid FROM atgkup WHERE datum = '2019-08-12'")), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestDdBetStore)
#include "tst_ddbetstore.moc"
