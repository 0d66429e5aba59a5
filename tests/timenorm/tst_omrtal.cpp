/*
 * Tests the 32 conversion factors in omr, each known by a type and a distance. laddaomr turns the
 * stored numbers into field texts with a decimal comma, sparaomrtider reads the texts back and
 * stores them, omrraderFinns adds missing rows, and TIDPERDIST2 computes factors from past races
 * and stores them. Most tests reset every factor to 0.5 first, so a field that was left alone can
 * be told from one that was computed. The first test depends on the database being newly made and
 * must stay first.
 */
#include "Omrtal.h"
#include "Progress.h"
#include "Schema.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QtTest>
#include <memory>

namespace {
// A past-race line of horse 1: distance text, time text, handicap class, placing.
struct Rad
{
    // All texts, as they are inserted: "115a" is an auto time and "120" a volt time, and a letter
    // after the distance, as in "MT" or "MN", gives the track condition.
    QString distans, tid, tillagg, plac;
};
using Rader = QList<Rad>;
using Falt = QMap<QString, QString>; // "V2" (typ + dist) -> field text

// Field index of "typ" + "dist".
int faltIndex(const QString &kod)
{
    // Searches the fields by type and distance joined: "V2" is type V and distance 2, "31" is type
    // 3 and distance 1. Gives -1 for an unknown code, which callers use as an index without
    // checking.
    for (int i = 0; i < 32; ++i)
        if (omrfaltTyp(i) + omrfaltDist(i) == kod)
            return i;
    return -1;
}
} // namespace

// Makes the types usable as test data columns. The macro specialises a Qt template, so it has to
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Rader)
Q_DECLARE_METATYPE(Falt)

// The factors of omr: stored from the window's fields and computed from past races.
class TestOmrtal : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;

    // Every factor row present, each 0.5.
    void nollstall()
    {
        // No expected result in the computation table equals 0.5 unless the factor was to be left
        // alone. Horses and past races go too, so nothing from an earlier row is counted.
        const Db &db = m_t->db();
        db.exec("DELETE FROM omr");
        db.exec("DELETE FROM horse");
        db.exec("DELETE FROM lopp");
        for (int i = 0; i < 32; ++i)
            db.exec("INSERT INTO omr (id, typ, dist, varde) VALUES (?, ?, ?, 0.5)", {i + 1, omrfaltTyp(i), omrfaltDist(i)});
    }
    double lagrat(const QString &kod)
    {
        // Splits the code again: the first character is the type, the rest the distance.
        return m_t->db()
            .scalar("SELECT varde FROM omr WHERE typ = ? AND dist = ?", {kod.left(1), kod.mid(1)})
            .toDouble();
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("omrtal"));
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

    // First, on the database as it was made: the window has a row for every field to save in.
    void aNewDatabaseHoldsARowForEveryField()
    {
        // Qt Test runs the slots in the order they are declared. Later tests delete rows from omr,
        // so this one would no longer see the database as it was made.
        QCOMPARE(m_t->db().scalar("SELECT COUNT(DISTINCT typ, dist) FROM omr").toInt(), 32);
        Omrfalt f = laddaomr(*m_dm);
        for (int i = 0; i < 32; ++i)
            QCOMPARE(f[i], QStringLiteral("1"));
        f[faltIndex("T3")] = QStringLiteral("1,04");
        sparaomrtider(*m_dm, f);
        QCOMPARE(lagrat("T3"), 1.04);
    }

    // A database made before the rows were seeded gets the missing ones, with
    // factor 1, when it is set up or when the window opens; rows it has stay.
    void anOlderDatabaseGetsTheMissingRows_data()
    {
        QTest::addColumn<bool>("setUp");
        QTest::newRow("set-up of an existing database") << true;
        QTest::newRow("the window opening") << false;
    }
    void anOlderDatabaseGetsTheMissingRows()
    {
        QFETCH(bool, setUp);
        const Db &db = m_t->db();
        db.exec("DELETE FROM omr");
        // One genuine row with a factor of its own, and one of a type that is no field, with a
        // high id.
        db.exec("INSERT INTO omr (id, typ, dist, varde) VALUES (3, 'A', '2', 1.2), (40, 'X', '1', 9)");
        // Set-up reports false because the database already exists, yet it must still add the
        // rows. The other path returns how many it added: 32 - 1 = 31.
        if (setUp)
            QVERIFY(!Schema::createIfMissing(db, m_t->databaseName()));
        else
            QCOMPARE(omrraderFinns(*m_dm), 31);
        // The 32 fields and the foreign X row, which is left in place.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM omr").toInt(), 33);
        QCOMPARE(db.scalar("SELECT COUNT(DISTINCT typ, dist) FROM omr WHERE typ <> 'X'").toInt(), 32);
        QCOMPARE(lagrat("A2"), 1.2);
        QCOMPARE(lagrat("V1"), 1.0);
        // No new row has an id below 40, so the added ids follow the highest one in use instead of
        // filling gaps, and cannot collide with it.
        QCOMPARE(db.scalar("SELECT MIN(id) FROM omr WHERE id <> 3").toInt(), 40);
        // A second call finds nothing to add.
        QCOMPARE(omrraderFinns(*m_dm), 0);
    }

    // A save stores every field or none, and says why when it cannot: a missing
    // row, or an update the server refuses. The factors of the other fields stay.
    void aSaveThatCannotStoreSaysSo_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("text");
        // The message names the field as the user sees it: type G and distance 4 become "Galopp
        // 3140".
        QTest::newRow("row missing") << "" << "Galopp 3140";
        QTest::newRow("update refused")
            << "CREATE TRIGGER omr_nekas BEFORE UPDATE ON omr FOR EACH ROW "
               "IF NEW.typ = 'G' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'omr nekas'; END IF"
            << "omr nekas";
    }
    void aSaveThatCannotStoreSaysSo()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, text);
        nollstall();
        const Db &db = m_t->db();
        if (trigger.isEmpty())
            db.exec("DELETE FROM omr WHERE typ = 'G' AND dist = '4'");
        else
            db.execDirect(trigger);
        Omrfalt f = laddaomr(*m_dm);
        // A valid change in another field. It must be undone or held back when G4 fails, which the
        // last check sees as V1 still being 0.5.
        f[faltIndex("V1")] = QStringLiteral("1,25");
        f[faltIndex("G4")] = QStringLiteral("1,1");
        QString fel;
        try {
            sparaomrtider(*m_dm, f);
        } catch (const DbError &e) {
            fel = e.text();
        }
        // Dropped before the checks, since a failed one leaves the function and the trigger would
        // then disturb later tests. IF EXISTS covers the row that created none.
        db.execDirect("DROP TRIGGER IF EXISTS omr_nekas");
        QVERIFY2(fel.contains(text), qPrintable(fel));
        QCOMPARE(lagrat("V1"), 0.5);
    }

    void loadsTheStoredFactors()
    {
        nollstall();
        m_t->db().exec("UPDATE omr SET varde = 1.0434 WHERE typ = 'V' AND dist = '2'");
        // Neither X1 nor A5 is a field. Loading has to pass over them without an error and without
        // putting their 9 in another field.
        m_t->db().exec("INSERT INTO omr (id, typ, dist, varde) VALUES (40, 'X', '1', 9), (41, 'A', '5', 9)");
        const Omrfalt f = laddaomr(*m_dm);
        // All four decimals are kept, so loading and saving without an edit does not round the
        // factor.
        QCOMPARE(f[faltIndex("V2")], QStringLiteral("1,0434"));
        QCOMPARE(f[faltIndex("A1")], QStringLiteral("0,5"));
        QCOMPARE(f[faltIndex("31")], QStringLiteral("0,5"));
    }

    void savesAField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("reported");
        QTest::newRow("comma") << "1,05" << 1.05 << false;
        QTest::newRow("blanks around") << " 0,98 " << 0.98 << false;
        QTest::newRow("whole") << "1" << 1.0 << false;
        // Typed with a point, the factor is read all the same, not dropped without a word.
        QTest::newRow("point") << "1.05" << 1.05 << false;
        // An empty field means no change and is not reported, unlike a text that cannot be read.
        QTest::newRow("empty, left alone") << "" << 0.5 << false;
        QTest::newRow("letters") << "abc" << 0.5 << true;
        QTest::newRow("two commas") << "1,0,5" << 0.5 << true;
        QTest::newRow("minus") << "-1" << 0.5 << true;
    }
    void savesAField()
    {
        QFETCH(QString, text);
        QFETCH(double, stored);
        QFETCH(bool, reported);
        nollstall();
        Omrfalt f = laddaomr(*m_dm);
        const int i = faltIndex("N3");
        f[i] = text;
        // A second, readable change: it must be stored even when N3 is not. Unlike a database
        // error, an unreadable text stops just its own field.
        f[faltIndex("V1")] = QStringLiteral("1,25");
        const QList<int> ej = sparaomrtider(*m_dm, f);
        QCOMPARE(lagrat("N3"), stored);
        QCOMPARE(lagrat("V1"), 1.25);
        // The returned list holds the indexes of the fields whose text could not be used.
        QCOMPARE(ej, reported ? QList<int>{i} : QList<int>{});
    }

    void computes_data()
    {
        QTest::addColumn<int>("hastar");
        QTest::addColumn<Rader>("rader");
        QTest::addColumn<Falt>("falt");
        // The expected factors below are times divided by this 115, for example 120 / 115 =
        // 1.0435, shown as "1,043".
        const Rad ref{"M", "115a", "", "1"}; // the horse's reference: auto, 2140 m
        const Rad volt{"M", "120", "", "1"};
        QTest::newRow("no horses: volt and auto 1")
            << 0 << Rader{} << Falt{{"V1", "1,000"}, {"V4", "1,000"}, {"A2", "1,000"}, {"A3", "1,000"}, {"N1", "0,5"}, {"34", "0,5"}};
        // There are no lines over distance 1, yet V1 and A1 both come to 1,043, while A2, the
        // reference itself, is 1,000. T2 has no lines and keeps its 0,5.
        QTest::newRow("volt over auto, three decimals")
            << 1 << Rader{ref, volt} << Falt{{"V2", "1,043"}, {"V1", "1,043"}, {"A2", "1,000"}, {"A1", "1,043"}, {"T2", "0,5"}};
        // 110a is an auto time but over K, so it is no reference, and the volt line has nothing to
        // be divided by.
        QTest::newRow("no reference, nothing counts")
            << 1 << Rader{{"K", "110a", "", "1"}, volt} << Falt{{"V2", "1,000"}, {"A1", "1,000"}};
        // Placing 12 counts and 7 in the next row does not; the row for volt on a heavy track
        // shows that 9 counts as well.
        QTest::newRow("placing 12 qualifies")
            << 1 << Rader{ref, {"M", "120", "", "12"}} << Falt{{"V2", "1,043"}};
        QTest::newRow("placing 7 does not")
            << 1 << Rader{ref, {"M", "120", "", "7"}} << Falt{{"V2", "1,000"}};
        // For auto on a heavy track the mean must be above 100. 101 is enough and gives 101 / 115
        // = 0,878.
        QTest::newRow("auto heavy mean 100 not used")
            << 1 << Rader{ref, {"MT", "100a", "", "1"}} << Falt{{"T2", "0,5"}};
        QTest::newRow("auto heavy mean 101 used")
            << 1 << Rader{ref, {"MT", "101a", "", "1"}} << Falt{{"T2", "0,878"}};
        // The volt mean has no such limit at 100: 100 / 115 = 0,870. It does need a plain volt
        // line, as the next row shows.
        QTest::newRow("volt heavy mean 100 used")
            << 1 << Rader{ref, volt, {"MT", "100", "", "9"}} << Falt{{"T2", "0,870"}};
        QTest::newRow("volt heavy without volt plain lines")
            << 1 << Rader{ref, {"MT", "100", "", "1"}} << Falt{{"T2", "0,5"}};
        // Handicap class 2 goes to the fields of type 2: 130 / 115 = 1,130.
        QTest::newRow("handicap 40 m")
            << 1 << Rader{ref, volt, {"M", "130", "2", "1"}} << Falt{{"22", "1,130"}, {"T2", "0,5"}};
        QTest::newRow("handicap on a heavy track counts nowhere")
            << 1 << Rader{ref, volt, {"MT", "130", "2", "1"}} << Falt{{"22", "0,5"}, {"T2", "0,5"}};
        // 125 / 115 = 1,087 for the break, marked by a lower-case g, and 118 / 115 = 1,026 for the
        // slightly heavy track.
        QTest::newRow("break and slightly heavy, lower case")
            << 1 << Rader{ref, volt, {"M", "125g", "", "1"}, {"MN", "118", "", "1"}}
            << Falt{{"G2", "1,087"}, {"N2", "1,026"}};
    }
    void computes()
    {
        QFETCH(int, hastar);
        QFETCH(Rader, rader);
        QFETCH(Falt, falt);
        nollstall();
        const Db &db = m_t->db();
        for (int h = 1; h <= hastar; ++h)
            db.exec("INSERT INTO horse (id, namn) VALUES (?, 'H')", {h});
        int id = 0;
        // All lines belong to horse 1. A braced list is evaluated from left to right, so the row
        // id and the race number both get the increased value.
        for (const Rad &r : rader)
            db.exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, distans, tid, tillagg, placering) "
                    "VALUES (?, 1, '2024-01-01', 'S', ?, ?, ?, ?, ?)",
                    {++id, id, r.distans, r.tid, r.tillagg, r.plac});
        Omrfalt f = laddaomr(*m_dm);
        NullProgress p;
        QStringList status;
        const QList<int> ej = TIDPERDIST2(*m_dm, f, p, [&](const QString &t) { status << t; });
        // The computed texts are saved by the same run, and none of them was unreadable.
        QVERIFY(ej.isEmpty());
        // Just the fields named in the data row are compared. The stored number is the rounded
        // one, 1.043 and not 1.0435, so a later load shows the same text.
        for (auto it = falt.cbegin(); it != falt.cend(); ++it) {
            QCOMPARE(f[faltIndex(it.key())], it.value());
            // What the field shows is what is stored.
            QCOMPARE(lagrat(it.key()), QString(it.value()).replace(u',', u'.').toDouble());
        }
        QVERIFY(status.last().startsWith(QStringLiteral(" Beräkning av ")));
    }
};

QTEST_MAIN(TestOmrtal)
#include "tst_omrtal.moc"
