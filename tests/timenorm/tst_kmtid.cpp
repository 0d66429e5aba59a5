/*
 * Checks the km-time conversions against factors that the tests store themselves in the table omr.
 * setFactors() replaces the rows and drops the copy that the data module keeps in memory, after
 * which the conversions look the factors up again through the shared Tdm. init() clears only the
 * collected error messages, so factors remain from one test to the next and a test that depends on
 * them must set its own. The rounding and text tests use no factors; they compare with fixed
 * results or with a second way of working out the same answer.
 */
#include "KmTid.h"
#include "Tdm.h"
#include "TdmHost.h"
#include "TestDb.h"

#include "UnitLib.h"

#include <QRandomGenerator>
#include <cmath>
#include <QtTest>
#include <memory>

namespace {

struct Factor
{
    QString typ, dist;
    double varde;
};
using Factors = QList<Factor>;

// Keeps the error texts so that a test can require either silence or one exact message.
class RecordingHost : public TdmHost
{
public:
    void setStatusPanel(int, const QString &) override {}
    void showError(const QString &text) override { errors << text; }
    QStringList errors;
};

} // namespace

// Lets addColumn and QFETCH carry a list of factors through the meta-type system; the macro has to
// stand outside the namespace.
Q_DECLARE_METATYPE(Factors)

// Km-time texts brought to the normal time and back with the factors of omr.
class TestKmTid : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared before m_dm because the data module is given its address and must be destroyed
    // first.
    RecordingHost m_host;
    std::unique_ptr<Tdm> m_dm;

    void setFactors(const Factors &factors)
    {
        m_t->db().exec("DELETE FROM omr");
        int id = 0;
        for (const Factor &f : factors)
            m_t->db().exec("INSERT INTO omr (id, typ, dist, varde) VALUES (?, ?, ?, ?)", {++id, f.typ, f.dist, f.varde});
        // Without this the look-ups would go on using the old factors, as omrtal() shows.
        m_dm->glomomrtabeller();
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("kmtid"));
            m_dm = std::make_unique<Tdm>(&m_host, QString());
            m_dm->useConnection(m_t->connectionName());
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
    void init() { m_host.errors.clear(); }

    // Race numbers and placings "K" and "P" are read in place; any text gives
    // what its trimmed capitals compared with them give.
    void markedKPSomVersaler()
    {
        const auto referens = [](const QString &lopp, const QString &placering) {
            const QString l = versaler(lopp.trimmed());
            const QString p = versaler(placering.trimmed());
            return l == u"K" || l == u"P" || p == u"K" || p == u"P";
        };
        // Besides the letters there are a no-break space, which trimmed() removes, and the Kelvin
        // sign, which looks like K but is a character of its own. The fixed seed below makes a
        // failing pair come back on the next run.
        const QString tecken = QStringLiteral("kKpPdD1 \t\u00a0\u212a\u00e5");
        QRandomGenerator slump(1789);
        const auto text = [&] {
            QString s;
            const int langd = slump.bounded(4);
            for (int i = 0; i < langd; ++i)
                s += tecken.at(slump.bounded(int(tecken.size())));
            return s;
        };
        for (int n = 0; n < 20000; ++n) {
            const QString lopp = text();
            const QString placering = text();
            QCOMPARE(markedKP(lopp, placering), referens(lopp, placering));
        }
    }

    // A time text is written as the km-time form writes any value.
    void kmTimeTextSomTaltilltext()
    {
        QRandomGenerator slump(1848);
        // Picked by hand: negative zero, ties, values around the three-digit limit, values too
        // large for an int, and one just below a half.
        QList<double> varden{0, -0.0, 99, 99.5, 100, 100.5, 148, 999.5, 1e15, 1e15 + 2, 1e16, -148, 0.5, 149.49999999999997};
        for (int n = 0; n < 20000; ++n) {
            const double v = slump.bounded(2) ? double(slump.bounded(-50, 2000)) : slump.bounded(2000.0) - 50;
            // The second value is the nearest half, for example 98.3 gives 98.5, because random
            // fractions would hardly ever hit a tie.
            varden << v << std::round(v * 2) / 2;
        }
        for (double v : std::as_const(varden))
            QCOMPARE(kmTimeText(v), taltilltext(v, 3, 0, 3));
    }

    void roundings_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("even");
        QTest::addColumn<QString>("text");
        // The two functions differ on a tie: roundHalfEven() turns 146.5 into 146, while the text
        // rounds it up to 147. The text is padded to three characters, as in " 99", and grows when
        // the number needs more.
        QTest::newRow("146.5") << 146.5 << 146 << "147";
        QTest::newRow("147.5") << 147.5 << 148 << "148";
        QTest::newRow("98.5") << 98.5 << 98 << " 99";
        QTest::newRow("149.4999") << 149.4999 << 149 << "149";
        QTest::newRow("1000.5") << 1000.5 << 1000 << "1001";
    }
    void roundings()
    {
        QFETCH(double, value);
        QFETCH(int, even);
        QFETCH(QString, text);
        QCOMPARE(roundHalfEven(value), even);
        QCOMPARE(kmTimeText(value), text);
    }

    void normaltid_data()
    {
        QTest::addColumn<Factors>("factors");
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("distans");
        QTest::addColumn<QString>("expected");
        const Factors ingen;
        QTest::newRow("no factors") << ingen << "152" << "M" << "152";
        QTest::newRow("volt factor") << Factors{{"V", "2", 1.04}} << "152" << "M" << "146";
        QTest::newRow("two-digit auto time") << ingen << "99a" << "M" << " 99";
        // N, then G, then A, each rounded: 149, 145, 149. The other order would give 150.
        QTest::newRow("order of the steps")
            << Factors{{"N", "2", 1.02}, {"G", "2", 1.03}, {"A", "2", 0.97}, {"V", "2", 1.5}} << "152AG" << "MN" << "149";
        // Without an A in the time the start counts as volt: 152 / 1.03 = 147.6 -> 148, then 148 /
        // 1.04 = 142.3 -> 142. The A factor takes no part.
        QTest::newRow("break in a volt start")
            << Factors{{"G", "2", 1.03}, {"V", "2", 1.04}, {"A", "2", 0.97}} << "152G" << "M" << "142";
        // A "V" after the distance letter is the N row, never the volt-start row.
        QTest::newRow("condition V uses N") << Factors{{"N", "2", 1.05}, {"V", "2", 1.5}} << "152a" << "MV" << "145";
        // 152 / 1.05 = 144.8 -> 145, then 145 / 1.05 = 138.1 -> 138.
        QTest::newRow("N and V divide twice") << Factors{{"N", "2", 1.05}} << "152" << "MNV" << "138";
        QTest::newRow("heavy track") << Factors{{"T", "1", 1.1}} << "152" << "KT" << "138";
        QTest::newRow("lower-case texts") << Factors{{"N", "2", 1.05}} << "152" << "mn" << "145";
        QTest::newRow("factor 0 counts as 1") << Factors{{"V", "2", 0}} << "152" << "M" << "152";
        QTest::newRow("class of its own row") << Factors{{"V", "1", 1.04}} << "152" << "M" << "152";
        QTest::newRow("half away from zero") << Factors{{"V", "2", 2}} << "293" << "M" << "147";
        QTest::newRow("four characters") << Factors{{"V", "4", 0.5}} << "600" << "S" << "1200";
        // Input that cannot be converted gives an empty text, and the test also requires that no
        // error message is shown.
        QTest::newRow("empty distance") << ingen << "152" << "" << "";
        QTest::newRow("blank distance") << ingen << "152" << "  " << "";
        QTest::newRow("unknown class") << ingen << "152" << "XN" << "";
        QTest::newRow("empty time") << ingen << "" << "M" << "";
        QTest::newRow("no digits") << ingen << "abc" << "M" << "";
    }
    void normaltid()
    {
        QFETCH(Factors, factors);
        setFactors(factors);
        QFETCH(QString, tid);
        QFETCH(QString, distans);
        QFETCH(QString, expected);
        // The :: is needed because the slot has the same name and hides the function under test.
        QCOMPARE(::normaltid(*m_dm, tid, distans), expected);
        QVERIFY(m_host.errors.isEmpty());
    }

    void normalMtid_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("distans");
        QTest::addColumn<QString>("expected");
        // Only the start method is divided out: 152 / 0.97 and 152 / 1.04.
        QTest::newRow("auto") << "152AG" << "MN" << "157";
        QTest::newRow("volt") << "152g" << "MT" << "146";
        QTest::newRow("no class") << "152" << "X" << "";
    }
    void normalMtid()
    {
        // N, T and G have values too, so using one would show: with G the auto case would end at
        // 157 / 1.03 = 152 instead of 157.
        setFactors({{"N", "2", 1.02}, {"T", "2", 1.2}, {"G", "2", 1.03}, {"A", "2", 0.97}, {"V", "2", 1.04}});
        QFETCH(QString, tid);
        QFETCH(QString, distans);
        QFETCH(QString, expected);
        QCOMPARE(::normalMtid(*m_dm, tid, distans), expected);
        QVERIFY(m_host.errors.isEmpty());
    }

    void distanstid_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("distans");
        QTest::addColumn<QString>("expected");
        // A distance of exactly M needs no conversion: the fourth character is dropped and what
        // follows it is kept in capitals. A blank beside the M is enough to get the factors
        // multiplied in, as 152 * 1.04 = 158.1 -> 158 below.
        QTest::newRow("M drops the letter") << "152A" << "M" << "152";
        QTest::newRow("M keeps three characters") << "152" << "M" << "152";
        QTest::newRow("M keeps the rest") << "152ag" << "M" << "152G";
        // 152 * 1.05 = 159.6 -> 160, then the volt factor: 166.4 -> 166.
        QTest::newRow("condition and volt") << "152" << "MN" << "166";
        QTest::newRow("blank M is converted") << "152" << " M" << "158";
        QTest::newRow("auto factor") << "152a" << "M " << "147";
        // Stricter than normaltid(), which accepts "mn" and also a two-digit time.
        QTest::newRow("lower-case class") << "152" << "mn" << "";
        QTest::newRow("no two-digit rule") << "99a" << "K" << "";
        QTest::newRow("half away from zero") << "293" << "S" << "147";
    }
    void distanstid()
    {
        setFactors({{"N", "2", 1.05}, {"V", "2", 1.04}, {"A", "2", 0.97}, {"V", "4", 0.5}});
        QFETCH(QString, tid);
        QFETCH(QString, distans);
        QFETCH(QString, expected);
        QCOMPARE(::distanstid(*m_dm, tid, distans), expected);
    }

    void omrtal()
    {
        setFactors({{"A", "2", 0.97}});
        QCOMPARE(::omrtal(*m_dm, "A", "2"), 0.97);
        // The look-up is case-sensitive and a missing row counts as 1, so a caller has to pass
        // capitals to get the factor.
        QCOMPARE(::omrtal(*m_dm, "a", "2"), 1.0);
        QCOMPARE(::omrtal(*m_dm, "A", "3"), 1.0);
        // Factors saved after the first look-up are seen once the copy is dropped.
        m_t->db().exec("UPDATE omr SET varde = 0.95");
        QCOMPARE(::omrtal(*m_dm, "A", "2"), 0.97);
        m_dm->glomomrtabeller();
        QCOMPARE(::omrtal(*m_dm, "A", "2"), 0.95);
    }

    // Normal times are kept by time and distance while the factors stand, and
    // worked out again from new ones.
    void normalTimesFollowTheFactors()
    {
        // 160 / 1.0 = 160, then the volt factor: 160 / 1.04 = 153.8 -> 154.
        setFactors({{"V", "2", 1.04}, {"N", "2", 1.0}});
        QCOMPARE(::normaltid(*m_dm, "160", "MN"), QString("154"));
        QCOMPARE(::normaltid(*m_dm, "160", "M"), QString("154"));
        // Asked again while the factors stand: the same.
        QCOMPARE(::normaltid(*m_dm, "160", "MN"), QString("154"));
        // 160 / 1.1 = 145.45 -> 145, then 145 / 1.04 = 139.4 -> 139; without the
        // condition letter the new factor takes no part.
        setFactors({{"V", "2", 1.04}, {"N", "2", 1.1}});
        QCOMPARE(::normaltid(*m_dm, "160", "M"), QString("154"));
        // A normal time kept from before setFactors() would still be 154 here.
        QCOMPARE(::normaltid(*m_dm, "160", "MN"), QString("139"));
    }

    void mtidbana()
    {
        QVERIFY(::mtidbana(*m_dm, "s", "2024-01-01"));
        QVERIFY(::mtidbana(*m_dm, "Å", QString()));
        QVERIFY(!::mtidbana(*m_dm, "XX", "2024-01-01"));
    }

    // Without the table every conversion fails: the start-method time says so, the others stay quiet.
    void failingLookUp()
    {
        m_t->db().execDirect("RENAME TABLE omr TO omr_borta");
        // Drops the factors in memory; otherwise the missing table could go unnoticed.
        m_dm->glomomrtabeller();
        const QString normal = ::normaltid(*m_dm, "152", "M");
        const QString tillbaka = ::distanstid(*m_dm, "152", "MN");
        const QString start = ::normalMtid(*m_dm, "152", "M");
        // The table is put back before the first comparison, because a failing QCOMPARE leaves the
        // slot at once and omr would stay renamed.
        m_t->db().execDirect("RENAME TABLE omr_borta TO omr");
        m_dm->glomomrtabeller();
        QCOMPARE(normal, QString());
        QCOMPARE(tillbaka, QString());
        QCOMPARE(start, QString());
        // The exact list shows that only one of the three calls reported.
        QCOMPARE(m_host.errors, QStringList{"Fel vid beräkning av normaltid"});
    }
};

QTEST_GUILESS_MAIN(TestKmTid)
#include "tst_kmtid.moc"
