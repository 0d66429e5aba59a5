/*
 * Runs TemplateStore against a test database and checks what it leaves in the tables redu, kup and
 * garanti. The database and one Tdm are set up once and shared, while init() empties the three
 * tables before each test, so a test sees only the rows it stores itself. Most tests fill the
 * tables with mall(), call a TemplateStore function with the shared Tdm and read the rows back as
 * text with rader(). The rollback tests add a trigger that makes an insert fail and then look for
 * traces of the half-done change.
 */
#include "DbError.h"
#include "Progress.h"
#include "Random.h"
#include "SystemGenerator.h"
#include "Tdm.h"
#include "TemplateStore.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

namespace {
// Always the first of the remaining coupons: the deletions are then the
// lowest ids, which shows that the draw comes from the source handed in.
class ForstaRandom : public Random
{
public:
    int anrop = 0;
    int bounded(int) override
    {
        ++anrop;
        return 0;
    }
    double unit() override { return 0; }
};

class RaknandeProgress : public NullProgress
{
public:
    // Starts at -1 so that a start() with total 0, as when 100 percent are kept, differs from no
    // start() at all.
    int total = -1;
    int steg = 0;
    void start(const QString &, int t) override { total = t; }
    bool advance(int n) override
    {
        steg += n;
        return true;
    }
};
} // namespace

// The template library: what a template plays, copy, chance systems,
// clean-up, deletion and storing a generated template, each change whole.
class TestTemplateStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared after m_t so that it is destroyed first; the data module uses the database that m_t
    // owns.
    std::unique_ptr<Tdm> m_dm;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    int antal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }
    // Gives one string per row with the columns joined by '|'. NULL is spelled out so that it
    // differs from an empty text. The order is the query's own, so a test that expects several
    // rows in a given order needs ORDER BY.
    QStringList rader(const QString &sql, const QVariantList &v = {}) const
    {
        QStringList ut;
        QSqlQuery q = db().exec(sql, v);
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < q.record().count(); ++i)
                f << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
            ut << f.join(QLatin1Char('|'));
        }
        return ut;
    }

    // A template `nr` with `kuponger` coupons (ids from `forstaId`) and the
    // guarantee lines given with their `rad`.
    void mall(int nr, int kuponger, int forstaId, const QList<QPair<int, QString>> &garanti = {})
    {
        // Price, win, mark and reduction get real values here, so the NULLs that the copy test
        // expects in them show that they were left out and not merely empty in the source.
        exec("INSERT INTO redu (nr, typ, konstr, garderade, osym, antkup, anta, antb, antc, pris, vinst, utv, rf) "
             "VALUES (?, 'ABC', 'Test', 3, 0, ?, 1, 2, 12, 120, -40, 1, 10)",
            {nr, kuponger});
        // Ids run from forstaId without gaps: 4 coupons from 300 take 300 to 303. Callers choose
        // ranges that do not meet. The third column varies as B, C, A for coupons 1, 2, 3.
        for (int k = 1; k <= kuponger; ++k)
            exec("INSERT INTO kup (id, nr, kupnr, gard1, gard2, gard3) VALUES (?, ?, ?, 'A', 'BC', ?)",
                {forstaId + k - 1, nr, k, QString(QChar(u'A' + (k % 3)))});
        int id = antal("SELECT COALESCE(MAX(id), 0) FROM garanti");
        for (const auto &[rad, beskr] : garanti)
            exec("INSERT INTO garanti (id, systemnr, rad, beskr) VALUES (?, ?, ?, ?)", {++id, nr, rad, beskr});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A database that cannot be set up is turned into a test failure here. Qt Test then skips
        // the test functions, which would otherwise use a null m_t.
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("mallbibliotek"));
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
        for (const char *t : {"redu", "kup", "garanti"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // A trigger outlives the test that created it and would stop the inserts in the next
        // mall().
        db().execDirect(QStringLiteral("DROP TRIGGER IF EXISTS stopp"));
    }

    void positioner_data()
    {
        QTest::addColumn<QList<int>>("antal");
        QTest::addColumn<QString>("kolumn");
        QTest::addColumn<QList<int>>("spelade");
        // Sizes of the groups A to F, laid out one after the other from position 1: A is 1, B is 2
        // to 3 and C is 4 to 15. BC therefore covers 2 to 15, and the order of the letters makes
        // no difference. Other characters are skipped, and a group of size 0 adds nothing.
        const QList<int> abc{1, 2, 12, 0, 0, 0};
        QList<int> tva_till_femton;
        for (int p = 2; p <= 15; ++p)
            tva_till_femton << p;
        QTest::newRow("BC") << abc << "BC" << tva_till_femton;
        QTest::newRow("A") << abc << "A" << QList<int>{1};
        QTest::newRow("B") << abc << "B" << QList<int>{2, 3};
        QTest::newRow("CB") << abc << "CB" << tva_till_femton;
        QTest::newRow("andra tecken") << abc << "A\r\n" << QList<int>{1};
        QTest::newRow("D utan storlek") << abc << "D" << QList<int>{};
        QTest::newRow("ABCD 1 2 2 10") << QList<int>{1, 2, 2, 10, 0, 0} << "D"
                                       << QList<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    }
    void positioner()
    {
        QFETCH(QList<int>, antal);
        QFETCH(QString, kolumn);
        QFETCH(QList<int>, spelade);
        std::array<int, 6> a{};
        std::copy(antal.begin(), antal.end(), a.begin());
        QCOMPARE(TemplateStore::positioner(a, kolumn), spelade);
    }

    // Templates 1..7, 9 and 12: the copy is offered 8; it gets the coupons
    // as they are and the guarantee rows numbered 1, 2, 3 whatever the
    // source's numbers were; price, win, mark and reduction stay behind.
    void kopiaTillForeslagetNummer()
    {
        for (int nr : {1, 2, 4, 5, 6, 7, 9, 12})
            mall(nr, 1, 100 * nr);
        mall(3, 4, 300, {{1, " Alla rätt om"}, {5, " A = 0 - 3"}, {6, " B = 0 - 3"}});
        const int p = m_dm->firstfreeredu();
        QCOMPARE(p, 8);
        QCOMPARE(TemplateStore::kopiera(*m_dm, 3, p), QString());
        QCOMPARE(rader("SELECT typ, konstr, garderade, osym, antkup, anta, antb, antc, antd, pris, vinst, utv, rf "
                       "FROM redu WHERE nr = 8"),
            QStringList{"ABC|Test|3|0|4|1|2|12|NULL|NULL|NULL|NULL|NULL"});
        QCOMPARE(rader("SELECT kupnr, gard1, gard2, gard3, gard4 FROM kup WHERE nr = 8 ORDER BY kupnr"),
            rader("SELECT kupnr, gard1, gard2, gard3, gard4 FROM kup WHERE nr = 3 ORDER BY kupnr"));
        // The copied coupons need ids of their own: a repeated id would make the distinct count
        // smaller than the row count.
        QCOMPARE(antal("SELECT COUNT(DISTINCT id) FROM kup"), antal("SELECT COUNT(*) FROM kup"));
        QCOMPARE(rader("SELECT rad, beskr FROM garanti WHERE systemnr = 8 ORDER BY rad"),
            (QStringList{"1| Alla rätt om", "2| A = 0 - 3", "3| B = 0 - 3"}));
    }

    // Copying onto a number that is taken would add the coupons and lines to
    // that template: it is refused, and that template stays as it was.
    void kopiaTillUpptagetNummerVagras()
    {
        mall(1, 3, 10, {{1, " Alla rätt om"}});
        mall(2, 2, 20, {{1, " X"}});
        const QStringList fore = rader("SELECT id, nr, kupnr, gard1 FROM kup ORDER BY id");
        const QString fel = TemplateStore::kopiera(*m_dm, 1, 2);
        QCOMPARE(fel, QStringLiteral("System 2 finns redan. Välj ett annat nummer."));
        QCOMPARE(rader("SELECT id, nr, kupnr, gard1 FROM kup ORDER BY id"), fore);
        QCOMPARE(antal("SELECT COUNT(*) FROM garanti WHERE systemnr = 2"), 1);
    }

    // A copy that fails half-way leaves nothing behind.
    void kopiaIEnTransaktion()
    {
        mall(1, 3, 10, {{1, " Alla rätt om"}});
        // Created after mall(), which stores guarantee lines itself. Inserts into redu and kup
        // still work and only garanti fails, so whatever the copy had written to those two tables
        // by then must be rolled back.
        db().execDirect(QStringLiteral("CREATE TRIGGER stopp BEFORE INSERT ON garanti FOR EACH ROW "
                                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'"));
        QVERIFY_THROWS_EXCEPTION(DbError, TemplateStore::kopiera(*m_dm, 1, 5));
        QCOMPARE(antal("SELECT COUNT(*) FROM redu WHERE nr = 5"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM kup WHERE nr = 5"), 0);
    }

    // The number removed is the coupons times (100 - procent) / 100, with halves rounded to the
    // even number: 3.5 becomes 4, but 4.5 also becomes 4 and 2.5 becomes 2. Below 100 percent at
    // least one coupon goes: 10 coupons at 99 percent give 0.1, which would round to 0 but counts
    // as 1.
    void chansRaderas_data()
    {
        QTest::addColumn<int>("procent");
        QTest::addColumn<int>("kuponger");
        QTest::addColumn<int>("raderas");
        QTest::newRow("p 1 av 50: 49,5 blir 50") << 1 << 50 << 50;
        QTest::newRow("p 50 av 7: 3,5 blir 4") << 50 << 7 << 4;
        QTest::newRow("p 50 av 9: 4,5 blir 4") << 50 << 9 << 4;
        QTest::newRow("p 100: ingen") << 100 << 10 << 0;
        QTest::newRow("p 99 av 10: minst en") << 99 << 10 << 1;
        QTest::newRow("p 75 av 10: 2,5 blir 2") << 75 << 10 << 2;
    }
    void chansRaderas()
    {
        QFETCH(int, procent);
        QFETCH(int, kuponger);
        QFETCH(int, raderas);
        QCOMPARE(TemplateStore::chansRaderas(procent, kuponger), raderas);
    }

    // The thinning as stored: the coupons drawn go, the rest are numbered
    // 1, 2, 3 in id order, the chance line comes first and antkup follows.
    void chanssystem_data()
    {
        QTest::addColumn<int>("procent");
        QTest::addColumn<int>("kuponger");
        QTest::addColumn<int>("kvar");
        QTest::newRow("p 1 av 50") << 1 << 50 << 0;
        QTest::newRow("p 50 av 7") << 50 << 7 << 3;
        QTest::newRow("p 100 av 7") << 100 << 7 << 7;
    }
    void chanssystem()
    {
        QFETCH(int, procent);
        QFETCH(int, kuponger);
        QFETCH(int, kvar);
        mall(4, kuponger, 1000, {{1, " Alla rätt om"}, {5, " A = 0 - 3"}});
        mall(6, 2, 10, {{1, " Annat"}});
        ForstaRandom slump;
        RaknandeProgress progress;
        const auto u = TemplateStore::skapaChanssystem(*m_dm, 4, procent, slump, progress);
        QCOMPARE(u.fel, QString());
        QCOMPARE(u.raderade, kuponger - kvar);
        QCOMPARE(slump.anrop, kuponger - kvar);
        QCOMPARE(progress.total, kuponger - kvar);
        QCOMPARE(progress.steg, kuponger - kvar);
        // The first of the remaining each time: the highest ids are kept.
        QStringList vantat;
        // With 7 coupons and 3 kept, ids 1000 to 1003 go and 1004|1, 1005|2 and 1006|3 remain.
        // With none kept the expected list is empty.
        for (int k = 1; k <= kvar; ++k)
            vantat << QStringLiteral("%1|%2").arg(1000 + kuponger - kvar + k - 1).arg(k);
        QCOMPARE(rader("SELECT id, kupnr FROM kup WHERE nr = 4 ORDER BY id"), vantat);
        QCOMPARE(antal("SELECT antkup FROM redu WHERE nr = 4"), kvar);
        // The old lines move down one step each, from 1 and 5 to 2 and 6, so the gap between them
        // stays.
        QCOMPARE(rader("SELECT rad, beskr FROM garanti WHERE systemnr = 4 ORDER BY rad"),
            (QStringList{QStringLiteral("1|Chanssystem %1 %").arg(procent), "2| Alla rätt om", "6| A = 0 - 3"}));
        QCOMPARE(antal("SELECT COUNT(*) FROM kup WHERE nr = 6"), 2);

        // A second time is refused and changes nothing.
        const auto andra = TemplateStore::skapaChanssystem(*m_dm, 4, 50, slump, progress);
        // In the 1 percent row no coupons are left by now, yet this message is expected rather
        // than the one about missing coupons, so the chance check has to come first.
        QCOMPARE(andra.fel, QStringLiteral("System 4 är redan ett chanssystem"));
        QCOMPARE(antal("SELECT COUNT(*) FROM kup WHERE nr = 4"), kvar);
    }

    // The same seed draws the same coupons: the draw is the injected source's.
    void chansFranInjiceradSlump()
    {
        // Rebuilds the same template with ids 1 to 20, thins it to half with the given seed and
        // returns the ids that are left. The tables must be emptied each time, otherwise the
        // second round would meet the rows of the first.
        auto kvarMedFro = [this](quint32 fro) {
            init();
            mall(4, 20, 1, {{1, " Alla rätt om"}});
            SeededRandom slump(fro);
            NullProgress p;
            TemplateStore::skapaChanssystem(*m_dm, 4, 50, slump, p);
            return rader("SELECT id FROM kup WHERE nr = 4 ORDER BY id");
        };
        const QStringList a = kvarMedFro(7);
        QCOMPARE(a.size(), 10);
        QCOMPARE(kvarMedFro(7), a);
        QVERIFY(kvarMedFro(8) != a);
    }

    void chansUtanKuponger()
    {
        mall(4, 0, 1);
        ForstaRandom slump;
        NullProgress p;
        QCOMPARE(
            TemplateStore::skapaChanssystem(*m_dm, 4, 50, slump, p).fel, QStringLiteral("System 4 har inga kuponger"));
        QCOMPARE(antal("SELECT COUNT(*) FROM garanti WHERE systemnr = 4"), 0);
    }

    void chansIEnTransaktion()
    {
        mall(4, 10, 1, {{1, " Alla rätt om"}});
        db().execDirect(QStringLiteral("CREATE TRIGGER stopp BEFORE INSERT ON garanti FOR EACH ROW "
                                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'"));
        ForstaRandom slump;
        NullProgress p;
        QVERIFY_THROWS_EXCEPTION(DbError, TemplateStore::skapaChanssystem(*m_dm, 4, 50, slump, p));
        QCOMPARE(antal("SELECT COUNT(*) FROM kup WHERE nr = 4"), 10);
        QCOMPARE(antal("SELECT antkup FROM redu WHERE nr = 4"), 10);
        QCOMPARE(rader("SELECT rad FROM garanti WHERE systemnr = 4"), QStringList{"1"});
    }

    void fixakup2()
    {
        // Five cases for gard7: a trailing line break is cut off, 'N' becomes NULL, 'AB' and NULL
        // stay, and the fifth has five line-break characters after its B, of which one run takes
        // four.
        exec("INSERT INTO kup (id, nr, kupnr, gard1, gard7) VALUES (1, 1, 1, 'A', CONCAT('A', CHAR(13), CHAR(10))), "
             "(2, 1, 2, 'A', 'N'), (3, 1, 3, 'A', 'AB'), (4, 1, 4, 'A', NULL), "
             "(5, 1, 5, 'A', CONCAT('B', CHAR(13), CHAR(10), CHAR(13), CHAR(10), CHAR(13)))");
        exec("INSERT INTO garanti (id, systemnr, rad, beskr) VALUES (1, 1, 1, CONCAT(' Alla rätt om', CHAR(13))), "
             "(2, 1, 2, ' A = 0 - 3')");
        QVERIFY(TemplateStore::fixakup2(*m_dm));
        QCOMPARE(rader("SELECT id, gard7 FROM kup ORDER BY id"),
            (QStringList{"1|A", "2|NULL", "3|AB", "4|NULL", QStringLiteral("5|B") + QLatin1Char('\r')}));
        QCOMPARE(rader("SELECT beskr FROM garanti ORDER BY id"), (QStringList{" Alla rätt om", " A = 0 - 3"}));
        // What is left of the fifth ends in a carriage return once four characters went: the next run takes it.
        QVERIFY(TemplateStore::fixakup2(*m_dm));
        // The return value tells whether anything was changed: by the third run nothing is left to
        // clean.
        QVERIFY(!TemplateStore::fixakup2(*m_dm));
    }

    void garantitext()
    {
        mall(1, 0, 1, {{5, " A = 0 - 3"}, {1, " Alla rätt om"}});
        QCOMPARE(TemplateStore::garantitext(*m_dm, 1), QStringLiteral(" Alla rätt om\r\n A = 0 - 3\r\n"));
        QList<QPair<int, QString>> manga;
        for (int r = 1; r <= 20; ++r)
            manga.append({r, QString(38, QLatin1Char('x'))});
        mall(2, 0, 100, manga);
        // Twenty lines of 38 characters and a line break make 800 characters; the text is cut at
        // 500, in the middle of the thirteenth line.
        QCOMPARE(TemplateStore::garantitext(*m_dm, 2).size(), 500);
    }

    void taBort()
    {
        mall(1, 3, 10, {{1, " Alla rätt om"}});
        mall(2, 2, 20, {{1, " X"}});
        TemplateStore::taBort(*m_dm, 1);
        QCOMPARE(rader("SELECT nr FROM redu"), QStringList{"2"});
        QCOMPARE(rader("SELECT DISTINCT nr FROM kup"), QStringList{"2"});
        QCOMPARE(rader("SELECT DISTINCT systemnr FROM garanti"), QStringList{"2"});
    }

    void nyKupongOchTomma()
    {
        mall(1, 3, 10);
        // The template has ids 10 to 12 and numbers 1 to 3, so the next are 13 and 4. Only the
        // numbers are handed out; the row is stored by the test itself.
        const auto k = TemplateStore::nyKupong(*m_dm, 1);
        QCOMPARE(k.id, 13);
        QCOMPARE(k.kupnr, 4);
        exec("INSERT INTO kup (id, nr, kupnr) VALUES (?, 1, ?)", {k.id, k.kupnr});
        exec("INSERT INTO kup (id, nr, kupnr, gard1) VALUES (14, 1, 5, '')");
        QCOMPARE(TemplateStore::tommaKuponger(*m_dm), 2);
        TemplateStore::taBortTommaKuponger(*m_dm);
        QCOMPARE(antal("SELECT COUNT(*) FROM kup"), 3);
    }

    // A generated template stored: its row, guarantee and coupons; a second
    // creation gets the next number and the same coupons.
    void lagraGenererat()
    {
        // Takes number 5 and coupon id 1. The new template is expected at 6, after the highest
        // number, although 1 to 4 are free; its first coupon gets id 2.
        mall(5, 1, 1);
        SystemGenerator::Villkor v;
        v.n = 3;
        for (int g = 0; g < 3; ++g)
            v.grupper[g] = {0, 1};
        const auto r = SystemGenerator::generera(v);
        QCOMPARE(TemplateStore::lagraGenererat(*m_dm, r, 3), 6);
        QCOMPARE(rader("SELECT typ, konstr, garderade, osym, antkup, anta, antb, antc, antd, ante, antf FROM redu "
                       "WHERE nr = 6"),
            QStringList{"ABCD|Pelmoran|3|NULL|13|1|2|2|10|NULL|NULL"});
        QCOMPARE(rader("SELECT rad, beskr FROM garanti WHERE systemnr = 6 ORDER BY rad"),
            (QStringList{"1| Alla rätt om", "5| A = 0 - 1", "6| B = 0 - 3", "7| C = 0 - 1", "8| D = 0 - 1"}));
        QCOMPARE(
            rader("SELECT id, kupnr, gard1, gard2, gard3, gard4, gard7 FROM kup WHERE nr = 6 ORDER BY kupnr").first(),
            QStringLiteral("2|1|ABCD|B|B|NULL|NULL"));
        QCOMPARE(antal("SELECT COUNT(*) FROM kup WHERE nr = 6"), 13);
        QCOMPARE(TemplateStore::lagraGenererat(*m_dm, r, 3), 7);
        QCOMPARE(rader("SELECT kupnr, gard1, gard2, gard3 FROM kup WHERE nr = 7 ORDER BY kupnr"),
            rader("SELECT kupnr, gard1, gard2, gard3 FROM kup WHERE nr = 6 ORDER BY kupnr"));
    }

    void lagraGenereratIEnTransaktion()
    {
        SystemGenerator::Villkor v;
        v.n = 3;
        v.grupper[0] = {0, 3};
        const auto r = SystemGenerator::generera(v);
        // Stops the coupons this time. The tables were empty, so a single row in redu or garanti
        // would show that the change was not undone as a whole.
        db().execDirect(QStringLiteral("CREATE TRIGGER stopp BEFORE INSERT ON kup FOR EACH ROW "
                                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'"));
        QVERIFY_THROWS_EXCEPTION(DbError, TemplateStore::lagraGenererat(*m_dm, r, 3));
        QCOMPARE(antal("SELECT COUNT(*) FROM redu"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM garanti"), 0);
    }
};

QTEST_GUILESS_MAIN(TestTemplateStore)
#include "tst_templatestore.moc"
