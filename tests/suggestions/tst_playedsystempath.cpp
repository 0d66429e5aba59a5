/*
 * A single test slot carries one V75 day through the whole chain, and each step uses what the one
 * before it left behind: the rank values, the saved frame's id, the chosen template number, the
 * stored coupons. A failed check returns from the slot, so the later steps never run on half-made
 * data. The rows are rebuilt twice by the same leg-by-leg product, once from the coupon tables and
 * once from the XML, and both are held against one literal map. That map counts how often a row
 * occurs, so a row covered twice fails as surely as a missing one.
 */
#include "../systems/BetFileSamples.h"
#include "Clock.h"
#include "DbError.h"
#include "PlayedSystemBetFile.h"
#include "PlayedSystems.h"
#include "Progress.h"
#include "RaceRanking.h"
#include "Ramlager.h"
#include "Spelram.h"
#include "SuggestionFixture.h"
#include "SystemChoice.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tfrmsystem2.h"
#include "TspelF.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

using Rad = std::vector<int>;

// The road of a bet without windows: a race day ranked by its equation, a
// frame built from the ranking, a template chosen for the frame among those
// priced on it, the played system stored and written as the bet file. The
// stored coupons, expanded row by row, must give exactly the rows the template
// promises on that frame, and so must the coupons the file holds when read
// back with an XML reader.
class TestPlayedSystemPath : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SuggestionFixture> m_f;
    // The path goes to the data module, and the folder lives as long as the test object, so it
    // outlasts the module that cleanupTestCase resets.
    QTemporaryDir m_dir;

    // Usable only after initTestCase has created m_t, since it dereferences that pointer.
    const Db &db() const { return m_t->db(); }

    // Every row of the stored coupons: the product of each coupon's legs.
    std::map<Rad, int> lagradeRader(int ramid, int legs)
    {
        // Coupon id to its legs, each leg a list of start numbers; leg 1 is at index 0.
        std::map<int, std::vector<std::vector<int>>> kuponger;
        // One result row per coupon and leg: column 0 is the coupon, 1 the leg, and 2 to 16 the
        // fifteen horse columns, where NULL marks an unused place.
        QSqlQuery q = db().exec("SELECT b.id, l.lopp, l.n1, l.n2, l.n3, l.n4, l.n5, l.n6, l.n7, l.n8, l.n9, l.n10, "
                                "l.n11, l.n12, l.n13, l.n14, l.n15 FROM bong b JOIN bonglopp l ON l.bongid = b.id "
                                "WHERE b.bonghuvid = ? ORDER BY b.id, l.lopp",
                                {ramid});
        while (q.next()) {
            auto &k = kuponger[q.value(0).toInt()];
            // Sized before indexing, so lopp must lie in 1 to legs. A leg without a stored row
            // stays empty and makes the product below empty, so its coupon would add no rows.
            k.resize(std::size_t(legs));
            for (int c = 2; c < 17; ++c)
                if (!q.value(c).isNull())
                    k[std::size_t(q.value(1).toInt() - 1)].push_back(q.value(c).toInt());
        }
        std::map<Rad, int> rader;
        for (const auto &[id, ben] : kuponger) {
            // The product starts from one empty row; starting from no rows at all would leave
            // nothing to extend.
            std::vector<Rad> delar{{}};
            for (const auto &h : ben) {
                // Each leg replaces the partial rows with every extension of them: {1, 1} followed
                // by a leg holding 10 and 9 becomes {1, 1, 10} and {1, 1, 9}.
                std::vector<Rad> nya;
                for (const Rad &d : delar)
                    for (int s : h) {
                        Rad r = d;
                        r.push_back(s);
                        nya.push_back(r);
                    }
                delar = nya;
            }
            for (const Rad &r : delar)
                ++rader[r];
        }
        return rader;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A DbError during setup becomes a test failure with a readable text instead of an
        // exception escaping the slot.
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("spelvag"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
            m_f = std::make_unique<SuggestionFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // Reverse order of creation: the fixture and the data module were both made from the
        // database that m_t owns.
        m_f.reset();
        m_dm.reset();
        m_t.reset();
    }

    void rankedFrameToPlayedSystem()
    {
        m_f->tom();
        // Table names cannot be bound as query parameters, so these fixed names are joined into
        // the statement.
        for (const char *t : {"redu", "kup", "garanti", "bonghuv", "bong", "bonglopp", "ban"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        m_f->dag(1, "V75", 101, 10);
        m_f->ekvation();
        // In legs 3 and 5 the equation puts the highest start numbers first.
        db().exec("UPDATE prog SET v1 = 20 - spar WHERE tvlid IN (103, 105)");
        // With the old ranks gone, the order read further down has to come from rankaLopp.
        db().exec("UPDATE prog SET pvalue = NULL, rank = NULL");
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        // The rows were changed by SQL past the data module, so what it holds open or remembers is
        // dropped before the ranking reads them.
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        m_dm->stangvarcacher();
        for (int tvl = 101; tvl <= 107; ++tvl)
            QVERIFY(rankaLopp(*m_dm, tvl) != int(IngenEkvation));

        // The frame from the ranking: the first-ranked of each leg, the two
        // first-ranked of legs 3 and 5.
        int first = 0, last = 0;
        m_dm->getfirstlasttvlidtyp("2026-12-12", "S", "V75", first, last);
        TspelFs ranking;
        ranking.fetchspelF(*m_dm, "2026-12-12", "S", "V75", first, last, 0);
        // Seven legs of ten starters.
        QCOMPARE(ranking.Count(), 70);
        Spelram ram("V75", 1);
        // Takes the first starters met in each leg until it has enough, so it relies on the list
        // coming in rank order within a leg.
        for (int i = 0; i < ranking.Count(); ++i) {
            const TspelF *s = ranking.GetObject(i);
            const int vill = s->avd == 3 || s->avd == 5 ? 2 : 1;
            if (ram.antal(s->avd) < vill)
                ram.lagg(s->avd, s->spar.text().trimmed().toInt());
        }
        // Here v1 is 20 - spar, so number 10 has 10 and number 9 has 11; the lower value ranks
        // first. The order matters later: 10 becomes the A horse and 9 the B horse.
        QCOMPARE(ram.hastar(3), (std::vector<int>{10, 9}));
        QCOMPARE(ram.hastar(5), (std::vector<int>{10, 9}));
        QCOMPARE(ram.hastar(1), (std::vector<int>{1}));
        Ramlager(*m_dm).spara(ram);
        QVERIFY(ram.id > 0);
        QCOMPARE(ram.garderade(), 2);

        // Templates for two guarded legs of one horse in A and one in B.
        auto mall = [this](int nr, int garderade, const QList<QStringList> &kup) {
            db().exec("INSERT INTO redu (nr, typ, garderade, osym, antkup, anta, antb) VALUES (?, 'AB', ?, 0, ?, 1, 1)",
                      {nr, garderade, int(kup.size())});
            int kupnr = 0;
            for (const QStringList &k : kup) {
                ++kupnr;
                // The id is nr * 10 + kupnr, so coupon 2 of template 1 gets 12; ten or more
                // coupons in a template could collide with the next one's ids.
                db().exec("INSERT INTO kup (id, nr, kupnr, gard1, gard2, gard3) VALUES (?, ?, ?, ?, ?, ?)",
                          {nr * 10 + kupnr, nr, kupnr, k.value(0), k.value(1),
                           k.size() > 2 ? QVariant(k[2]) : QVariant()});
            }
        };
        mall(1, 2, {{"A", "A"}, {"A", "B"}, {"B", "A"}, {"B", "B"}});
        mall(2, 2, {{"A", "A"}, {"B", "B"}});
        mall(3, 2, {{"AB", "A"}, {"A", "B"}});
        mall(4, 3, {{"A", "A", "A"}});

        SystemChoice::Villkor v;
        v.garderade = ram.garderade();
        QList<SystemChoice::Rad> lista = SystemChoice::lasLista(*m_dm, v);
        // Template 4 guards three legs and the frame two, so it is left out.
        QCOMPARE(lista.size(), 3);
        Tfrmsystem2 s2(*m_dm);
        Systemram sram;
        int nr = 0;
        QVERIFY(s2.lasram(ram.id, sram, nr));
        NullProgress p;
        bool vinst = false;
        QVERIFY(SystemChoice::prissatt(*m_dm, sram, s2.lasmallar(), lista, p, vinst));
        SystemChoice::sortera(lista, SystemChoice::Ordning::Pris);
        // Half a krona a row, each coupon at least a krona: 2, 2 and 4 kr.
        QCOMPARE(lista[0].nr, 2);
        QCOMPARE(lista[1].nr, 3);
        QCOMPARE(lista[1].pris, 2);
        QCOMPARE(lista[2].pris, 4);
        QCOMPARE(SystemChoice::systemnr(*m_dm, ram.id), 0);

        // Template 3 has a coupon with two horses in a leg, so expansion into rows is put to use.
        // The choice must be stored first, as skrivsystem is given only the frame's id.
        QVERIFY(SystemChoice::valjSystem(*m_dm, ram.id, 3));
        const PlayedSystems::Skrivet w = PlayedSystems::skrivsystem(*m_dm, s2, ram.id);
        QVERIFY2(w.ok, qPrintable(w.fel));
        QCOMPARE(db().scalar("SELECT pris FROM bonghuv WHERE ramid = ?", {ram.id}).toInt(), 2);

        // Every row of the frame but B in both guarded legs, each once.
        const std::map<Rad, int> rader = lagradeRader(ram.id, 7);
        // Coupon "AB", "A" gives 10 and 9 in leg 3 with 10 in leg 5; coupon "A", "B" gives 10 with
        // 9.
        const std::map<Rad, int> lovade{{{1, 1, 10, 1, 10, 1, 1}, 1}, {{1, 1, 9, 1, 10, 1, 1}, 1},
                                        {{1, 1, 10, 1, 9, 1, 1}, 1}};
        // Compared first because QCOMPARE prints both sizes, while the QVERIFY after it only says
        // that the maps differ.
        QCOMPARE(rader.size(), lovade.size());
        QVERIFY(rader == lovade);

        // The bet file of that system, named and stamped by the fixed clock.
        FixedClock klocka(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)));
        // The global clock points at a local object only while now() is read; it is put back
        // before klocka goes out of scope.
        Clock::setInstance(&klocka);
        const BetFileIssuer issuer{QStringLiteral("http://www.atg.se"), QStringLiteral("1.57"), Clock::instance().now()};
        Clock::setInstance(nullptr);
        const PlayedSystem spelat = PlayedSystemBetFile::read(*m_dm, ram.id);
        QCOMPARE(spelat.typ, QStringLiteral("V75"));
        QCOMPARE(spelat.datum, QStringLiteral("2026-12-12"));
        QCOMPARE(int(spelat.coupons.size()), 2);
        QTemporaryDir filmapp;
        QVERIFY(filmapp.isValid());
        const QString fil = filmapp.filePath(BetFile::fileName(spelat.typ, spelat.datum, spelat.bannamn, issuer.created));
        QCOMPARE(QFileInfo(fil).fileName(), QStringLiteral("V75 - 2026.12.12 - Solvalla (1212-093005).xml"));
        QCOMPARE(PlayedSystemBetFile::write(spelat, {1, true}, issuer, fil), 2);
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(filmapp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(fil).fileName()});

        const BetFileSamples::ReadFile r = BetFileSamples::readBack(fil);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.betcoupons);
        QCOMPARE(BetFileSamples::attribute(r.issuer, "createdtime"), QStringLiteral("09:30:05"));
        QCOMPARE(int(r.coupons.size()), 2);
        std::map<Rad, int> ifilen;
        for (size_t i = 0; i < r.coupons.size(); ++i) {
            const BetFileSamples::ReadCoupon &c = r.coupons[i];
            QCOMPARE(c.element, QStringLiteral("v75Coupon"));
            QCOMPARE(BetFileSamples::attribute(c.attributes, "couponid"), QString::number(i + 1));
            QCOMPARE(BetFileSamples::attribute(c.attributes, "date"), QStringLiteral("2026-12-12"));
            QCOMPARE(int(c.legs.size()), 7);
            std::vector<Rad> delar{{}};
            for (size_t leg = 0; leg < c.legs.size(); ++leg) {
                QCOMPARE(c.legs[leg].legno, QString::number(leg + 1));
                // A leg without horses would empty the product and silently drop the coupon's
                // rows.
                QVERIFY(!c.legs[leg].posts.empty());
                std::vector<Rad> nya;
                for (const Rad &d : delar)
                    for (int s : c.legs[leg].posts) {
                        Rad rad = d;
                        rad.push_back(s);
                        nya.push_back(rad);
                    }
                delar = nya;
            }
            for (const Rad &rad : delar)
                ++ifilen[rad];
        }
        QVERIFY(ifilen == lovade);
        QVERIFY(ifilen == rader);
    }
};

// Runs on a QCoreApplication, so nothing this test creates may be a widget.
QTEST_GUILESS_MAIN(TestPlayedSystemPath)
#include "tst_playedsystempath.moc"
