#include "Compression.h"
#include "DsLagring.h"
#include "Reduction.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Villkor.h"

#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <random>

// Stored data systems on a database of their own: the ids, the head's
// fields, each child table's round trip, a save or deletion the server
// refuses half way, the list, the bet stop and the rank data of a system
// opened after it.
class TestDsLagring : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    int count(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

    void emptySystems() const
    {
        for (const char *t : {"system", "systhuv", "systrad", "systgar", "systram", "systvillkor", "poengint"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    // Rows a system has in each child table: "systhuv systrad systgar systram systvillkor poengint".
    QString children(int id) const
    {
        QStringList n;
        for (const auto &[t, k] : {std::pair{"systhuv", "huvid"}, {"systrad", "huvid"}, {"systgar", "huvid"},
                                   {"systram", "huvid"}, {"systvillkor", "systemid"}, {"poengint", "id"}})
            n << QString::number(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(t), QLatin1String(k)), {id}));
        return n.join(u' ');
    }

    // Race day 1: 2026-12-12 at S, V5 legs 1..5 in races 3..7, fifteen
    // starters a leg, the ranking value of post s in leg l is s + l/100 with
    // the posts of even legs reversed; race day 2: a V86 day.
    void days() const
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "kusk", "framspar"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2026-12-12', 'S', 'V5'), (2, '2026-12-13', 'J', 'V86')");
        int prog = 0;
        for (int l = 1; l <= 5; ++l) {
            exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, v5, starttid) VALUES (?, '2026-12-12', 'S', ?, 'A', ?, ?)",
                 {l, l + 2, l, QStringLiteral("%1:00").arg(14 + l)});
            for (int s = 1; s <= 15; ++s) {
                const double pv = (l % 2 ? s : 16 - s) + l / 100.0;
                ++prog;
                exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, pvalue, `rank`, v39, v40, v43, v76) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
                     {prog, l, prog, s, prog, pv, l % 2 ? s : 16 - s, s, 100.0 / 15, 1000 + s});
                exec("INSERT INTO horse (id, namn) VALUES (?, ?)", {prog, QStringLiteral("Häst %1").arg(prog)});
                exec("INSERT INTO kusk (nr, namn) VALUES (?, ?)", {prog, QStringLiteral("Kusk %1").arg(prog)});
            }
        }
        for (int l = 1; l <= 8; ++l)
            exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, v86, starttid) VALUES (?, '2026-12-13', 'J', ?, 'A', ?, '19:00')",
                 {100 + l, l, l});
    }

    // A V5 system with something in every table: two frame rows, limits,
    // a horse and a driver condition, two coupons, two points rows.
    static ds::StoredSystem sample()
    {
        ds::StoredSystem s;
        ds::StoredHead &h = s.head;
        h.tvldagid = 1;
        h.maxrader = 32;
        h.kuponger = 2;
        h.ranksummin = 7;
        h.ranksummax = 0;
        h.progrank = 1;
        h.slh1 = 1.25;
        h.bel2 = 5000;
        h.radmin = 0.5;
        h.beroende = 2;
        ds::GridRow a, b;
        a.key = "A1";
        b.key = "B1";
        for (int l = 0; l < 5; ++l) {
            a.post[l] = 1;
            a.p[l] = 1 + l / 100.0;
            a.s[l] = 1;
            a.r[l] = 1;
            b.post[l] = 3 + l;
            b.p[l] = 3.5;
            b.s[l] = 12;
            b.r[l] = 3;
        }
        a.ranktal = 1.04;
        b.ranktal = 3.5;
        b.post[2] = 0; // an empty cell
        b.p[2] = 0;
        b.s[2] = 0;
        b.r[2] = 0;
        s.frame = {a, b};
        s.systgar = {0, 3, 1, 5, 0, 5, 0, 5, 0, 4, 2, 5};
        ds::Villkor hv{ds::kHast, 1, 1, 2, {}};
        hv.rader.push_back({1, 17, QStringLiteral("Häst 17"), {0, 2, 0, 0, 0, 0, 0, 0}});
        hv.rader.push_back({2, 31, QStringLiteral("Häst 31"), {0, 0, 1, 0, 0, 0, 0, 0}});
        ds::Villkor kv{ds::kKusk, 1, 0, 1, {}};
        kv.rader.push_back({1, 4, QStringLiteral("Kusk Å"), {4, 0, 0, 0, 0, 0, 0, 7}});
        s.villkor.villkor = {hv, kv};
        s.villkor.poeng = {{0, 1, {true, false, true, false, false, false, false, false}, 2, 9},
                           {0, 2, {false, true, false, false, true, false, false, false}, 0, 30}};
        s.villkor.poengintervall = {0, 1, 0, 0, 0, 0, 0, 0};
        ds::Coupon k1;
        k1.kup = 1;
        k1.kr = 6;
        k1.rows = 6;
        k1.count = {3, 2, 1, 1, 1, 0, 0, 0};
        k1.post[0] = {1, 3, 4};
        k1.post[1] = {1, 4};
        k1.post[2] = {1};
        k1.post[3] = {6};
        k1.post[4] = {7};
        k1.r1 = {2, 2, 2, 1, 1, 0, 0, 0};
        k1.r2 = {5, 3, 3, 2, 0, 0, 0, 0};
        ds::Coupon k2 = k1;
        k2.kup = 2;
        k2.rows = 1;
        k2.kr = 1;
        k2.count = {1, 1, 1, 1, 1, 0, 0, 0};
        k2.modell = "ABAAB";
        k2.post[0] = {1};
        k2.post[1] = {1};
        s.coupons = {k1, k2};
        return s;
    }

    static void compareFrames(const std::vector<ds::GridRow> &got, const std::vector<ds::GridRow> &want)
    {
        QCOMPARE(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].key, want[i].key);
            QCOMPARE(got[i].post, want[i].post);
            QCOMPARE(got[i].p, want[i].p);
            QCOMPARE(got[i].s, want[i].s);
            QCOMPARE(got[i].r, want[i].r);
            QCOMPARE(got[i].ranktal, want[i].ranktal);
        }
    }
    // What storage keeps of a coupon: number, rows, cost, pattern, horses and reserves.
    static void compareCoupons(const std::vector<ds::Coupon> &got, const std::vector<ds::Coupon> &want)
    {
        QCOMPARE(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].kup, want[i].kup);
            QCOMPARE(got[i].rows, want[i].rows);
            QCOMPARE(got[i].kr, want[i].kr);
            QCOMPARE(got[i].modell, want[i].modell);
            QCOMPARE(got[i].count, want[i].count);
            QCOMPARE(got[i].post, want[i].post);
            QCOMPARE(got[i].r1, want[i].r1);
            QCOMPARE(got[i].r2, want[i].r2);
        }
    }
    static void compareSystems(const ds::StoredSystem &got, const ds::StoredSystem &want)
    {
        const ds::StoredHead &g = got.head, &w = want.head;
        QCOMPARE(g.maxrader, w.maxrader);
        QCOMPARE(g.kuponger, w.kuponger);
        QCOMPARE(g.ranksummin, w.ranksummin);
        QCOMPARE(g.ranksummax, w.ranksummax);
        QCOMPARE(g.progrank, w.progrank);
        QCOMPARE(g.slh1, w.slh1);
        QCOMPARE(g.slh2, w.slh2);
        QCOMPARE(g.bel1, w.bel1);
        QCOMPARE(g.bel2, w.bel2);
        QCOMPARE(g.radmax, w.radmax);
        QCOMPARE(g.radmin, w.radmin);
        compareFrames(got.frame, want.frame);
        QCOMPARE(got.systgar, want.systgar);
        QCOMPARE(got.villkor.villkor, want.villkor.villkor);
        QCOMPARE(got.villkor.poengintervall, want.villkor.poengintervall);
        QCOMPARE(got.villkor.poeng.size(), want.villkor.poeng.size());
        for (std::size_t i = 0; i < got.villkor.poeng.size(); ++i) {
            QCOMPARE(got.villkor.poeng[i].subid, want.villkor.poeng[i].subid);
            QCOMPARE(got.villkor.poeng[i].avd, want.villkor.poeng[i].avd);
            QCOMPARE(got.villkor.poeng[i].pmin, want.villkor.poeng[i].pmin);
            QCOMPARE(got.villkor.poeng[i].pmax, want.villkor.poeng[i].pmax);
        }
        compareCoupons(got.coupons, want.coupons);
    }
    static QDateTime at(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tst_dslagring"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            days();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void init() { emptySystems(); }
    void cleanup()
    {
        db().execDirect(QStringLiteral("DROP TRIGGER IF EXISTS vagra"));
        QVERIFY(!db().transactionOpen());
    }

    // The first system of an empty table is number 1; saving it again keeps
    // the number, the race day and the dependent variable, writes the new
    // time and replaces every child row rather than adding to them.
    void firstIdAndARewrite()
    {
        ds::StoredSystem s = sample();
        const int id = ds::saveSystem(*m_dm, s, 0, at("2026-12-12T10:00:00"));
        QCOMPARE(id, 1);
        QCOMPARE(children(1), QStringLiteral("2 10 12 2 3 2"));
        QCOMPARE(db().scalar("SELECT poengint FROM system WHERE id = 1").toString(), QStringLiteral("01000000"));
        QCOMPARE(db().scalar("SELECT beroende FROM system WHERE id = 1").toInt(), 2);

        s.head.beroende = 1; // the program's setting now: not written over the first
        s.coupons.pop_back();
        s.head.kuponger = 1;
        QCOMPARE(ds::saveSystem(*m_dm, s, id, at("2026-12-12T11:30:00")), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM system"), 1);
        QCOMPARE(children(1), QStringLiteral("1 5 12 2 3 2"));
        const ds::StoredSystem got = ds::loadSystem(db(), 1);
        QCOMPARE(got.head.datum, at("2026-12-12T11:30:00"));
        QCOMPARE(got.head.tvldagid, 1);
        QCOMPARE(got.head.beroende, 2);
        compareSystems(got, s);

        // The next new system takes the next number.
        QCOMPARE(ds::saveSystem(*m_dm, s, 0, at("2026-12-12T12:00:00")), 2);
        // A frame of another race day saved from the window of system 1 is a new system.
        s.head.tvldagid = 2;
        QCOMPARE(ds::saveSystem(*m_dm, s, 1, at("2026-12-12T12:30:00")), 3);
        QCOMPARE(ds::loadSystem(db(), 1).head.datum, at("2026-12-12T11:30:00"));
        QCOMPARE(ds::loadSystem(db(), 3).head.tvldagid, 2);
    }

    // Every field comes back as it went: a V75 frame leaves leg 8 empty, a
    // condition's post in leg 8 is kept, a coupon leg of three horses ends
    // after them, an open band bound (0) is stored empty and loads as 0.
    void roundTrip()
    {
        const ds::StoredSystem s = sample();
        const int id = ds::saveSystem(*m_dm, s, 0, at("2026-12-12T10:00:00"));
        compareSystems(ds::loadSystem(db(), id), s);
        QVERIFY(db().scalar("SELECT avd8 FROM systram WHERE huvid = ? LIMIT 1", {id}).isNull());
        QVERIFY(db().scalar("SELECT avd3 FROM systram WHERE huvid = ? AND typ = 'B1'", {id}).isNull());
        QCOMPARE(db().scalar("SELECT avd8 FROM systvillkor WHERE systemid = ? AND typ = 'K'", {id}).toInt(), 7);
        QVERIFY(db().scalar("SELECT N4 FROM systrad WHERE huvid = ? AND kup = 1 AND avd = 1", {id}).isNull());
        QCOMPARE(db().scalar("SELECT N3 FROM systrad WHERE huvid = ? AND kup = 1 AND avd = 1", {id}).toInt(), 4);
        QVERIFY(db().scalar("SELECT slh2 FROM system WHERE id = ?", {id}).isNull());
        QVERIFY(db().scalar("SELECT bel1 FROM system WHERE id = ?", {id}).isNull());
        // Points rows carry the system's number whatever they held in the window.
        QCOMPARE(count("SELECT COUNT(*) FROM poengint WHERE id = ?", {id}), 2);
        const ds::StoredSystem got = ds::loadSystem(db(), id);
        QCOMPARE(got.villkor.poeng[0].id, id);
        QCOMPARE(got.coupons[0].post[0][3], 0);
    }

    // A V86 frame of fifteen horses a leg has 15^8 rows, past 32 bits, and a
    // coupon that keeps them all has as many: both are stored and read back.
    void rowCountsBeyond32Bits()
    {
        ds::StoredSystem s = sample();
        s.head.maxrader = 2562890625ull;
        s.coupons[0].rows = 2562890625ull;
        const int id = ds::saveSystem(*m_dm, s, 0, at("2026-12-12T10:00:00"));
        compareSystems(ds::loadSystem(db(), id), s);
    }

    // A condition loads with the kind it was stored with, so that a kind the
    // reduction does not know stays one (no row passes it) instead of becoming
    // a horse condition; saved again it is written as it was.
    void kindsLoadAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<char>("typ");
        QTest::newRow("0") << "0" << ds::kNoll;
        QTest::newRow("X") << "X" << 'X';
        QTest::newRow("empty") << "" << '\0';
    }
    void kindsLoadAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(char, typ);
        const int id = ds::saveSystem(*m_dm, sample(), 0, at("2026-12-12T10:00:00"));
        exec("UPDATE systvillkor SET typ = ? WHERE systemid = ? AND typ = 'H'", {stored, id});
        ds::StoredSystem got = ds::loadSystem(db(), id);
        QCOMPARE(got.villkor.villkor.size(), std::size_t(2));
        const auto it = std::find_if(got.villkor.villkor.begin(), got.villkor.villkor.end(),
                                     [](const ds::Villkor &h) { return h.typ != ds::kKusk; });
        QVERIFY(it != got.villkor.villkor.end());
        QCOMPARE(it->typ, typ);
        QCOMPARE(it->rader.size(), std::size_t(2));
        QCOMPARE(it->min, 1);
        QCOMPARE(ds::antalHuvuden(got.villkor, ds::kHast), 0);

        QCOMPARE(ds::saveSystem(*m_dm, got, id, at("2026-12-12T11:00:00")), id);
        QCOMPARE(count("SELECT COUNT(*) FROM systvillkor WHERE systemid = ? AND typ = ?", {id, stored}), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM systvillkor WHERE systemid = ?", {id}), 3);
    }

    // The server refuses one insert in the middle of a save: the stored
    // system is the old one, whole, and the caller gets the server's text.
    void aRefusedInsertLeavesTheOldSystem_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("the second coupon's legs")
            << "CREATE TRIGGER vagra BEFORE INSERT ON systrad FOR EACH ROW "
               "IF NEW.kup = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Kupong 2 nekas'; END IF";
        QTest::newRow("the last points row")
            << "CREATE TRIGGER vagra BEFORE INSERT ON poengint FOR EACH ROW "
               "IF NEW.subid = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Poangrad 2 nekas'; END IF";
    }
    void aRefusedInsertLeavesTheOldSystem()
    {
        QFETCH(QString, trigger);
        const ds::StoredSystem old = sample();
        const int id = ds::saveSystem(*m_dm, old, 0, at("2026-12-12T10:00:00"));
        ds::StoredSystem changed = old;
        changed.head.ranksummax = 40;
        changed.frame.pop_back();
        changed.coupons[0].kr = 99;
        changed.villkor.villkor.pop_back();
        db().execDirect(trigger);
        QString text;
        try {
            ds::saveSystem(*m_dm, changed, id, at("2026-12-12T11:00:00"));
        } catch (const DbError &e) {
            text = e.text();
        }
        QVERIFY2(text.contains(QStringLiteral("nekas")), qPrintable(text));
        QVERIFY(!db().transactionOpen());
        const ds::StoredSystem got = ds::loadSystem(db(), id);
        compareSystems(got, old);
        QCOMPARE(got.head.datum, at("2026-12-12T10:00:00"));

        // A new system refused half way leaves nothing behind.
        try {
            ds::saveSystem(*m_dm, changed, 0, at("2026-12-12T11:00:00"));
            QFAIL("the save went through");
        } catch (const DbError &) {
        }
        QCOMPARE(count("SELECT COUNT(*) FROM system"), 1);
        QCOMPARE(children(id + 1), QStringLiteral("0 0 0 0 0 0"));
    }

    // A window whose system was deleted since it was loaded stores it again
    // whole under a new number; nothing is left under the deleted one.
    void aSaveAfterTheDeletionLeavesNoOrphans()
    {
        const ds::StoredSystem s = sample();
        const int first = ds::saveSystem(*m_dm, s, 0, at("2026-12-12T10:00:00"));
        const int second = ds::saveSystem(*m_dm, s, 0, at("2026-12-12T10:05:00"));
        ds::deleteSystem(db(), first);
        QCOMPARE(children(first), QStringLiteral("0 0 0 0 0 0"));
        const int again = ds::saveSystem(*m_dm, s, first, at("2026-12-12T10:10:00"));
        QCOMPARE(again, second + 1);
        QCOMPARE(children(first), QStringLiteral("0 0 0 0 0 0"));
        QCOMPARE(count("SELECT COUNT(*) FROM system WHERE id = ?", {first}), 0);
        const ds::StoredSystem got = ds::loadSystem(db(), again);
        QCOMPARE(got.head.tvldagid, 1);
        QCOMPARE(got.head.beroende, 2);
        compareSystems(got, s);
    }

    // Deleting removes the system from all seven tables, so a later system
    // under the same number starts clean; a delete the server refuses
    // deletes nothing and says why.
    void deletion()
    {
        const ds::StoredSystem s = sample();
        const int id = ds::saveSystem(*m_dm, s, 0, at("2026-12-12T10:00:00"));
        db().execDirect(QStringLiteral("CREATE TRIGGER vagra BEFORE DELETE ON systvillkor FOR EACH ROW "
                                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Villkoren ar lasta'"));
        QString text;
        try {
            ds::deleteSystem(db(), id);
        } catch (const DbError &e) {
            text = e.text();
        }
        QVERIFY2(text.contains(QStringLiteral("lasta")), qPrintable(text));
        compareSystems(ds::loadSystem(db(), id), s);
        db().execDirect(QStringLiteral("DROP TRIGGER vagra"));

        ds::deleteSystem(db(), id);
        QCOMPARE(count("SELECT COUNT(*) FROM system"), 0);
        QCOMPARE(children(id), QStringLiteral("0 0 0 0 0 0"));
        ds::StoredSystem bare;
        bare.head.tvldagid = 1;
        QCOMPARE(ds::saveSystem(*m_dm, bare, 0, at("2026-12-12T10:00:00")), id);
        const ds::StoredSystem got = ds::loadSystem(db(), id);
        QVERIFY(got.villkor.villkor.empty());
        QVERIFY(got.villkor.poeng.empty());
        QVERIFY(got.coupons.empty());
        try {
            ds::loadSystem(db(), id + 5);
            QFAIL("a missing system loaded");
        } catch (const DbError &) {
        }
    }

    // Newest first, with the race day's date, track and type; a system whose
    // race day is gone keeps them empty.
    void theList()
    {
        ds::StoredSystem s = sample();
        ds::saveSystem(*m_dm, s, 0, at("2026-12-12T10:00:00"));
        s.head.tvldagid = 2;
        ds::saveSystem(*m_dm, s, 0, at("2026-12-12T09:00:00"));
        s.head.tvldagid = 77;
        ds::saveSystem(*m_dm, s, 0, at("2026-12-12T08:00:00"));
        const std::vector<ds::StoredListRow> l = ds::listSystems(db());
        QCOMPARE(l.size(), std::size_t(3));
        QCOMPARE(l[0].id, 3);
        QCOMPARE(l[0].tvldatum, QString());
        QCOMPARE(l[0].typ, QString());
        QCOMPARE(l[1].id, 2);
        QCOMPARE(l[1].tvldatum, QStringLiteral("2026-12-13"));
        QCOMPARE(l[1].bana, QStringLiteral("J"));
        QCOMPARE(l[1].typ, QStringLiteral("V86"));
        QCOMPARE(l[2].id, 1);
        QCOMPARE(l[2].typ, QStringLiteral("V5"));
        QCOMPARE(l[2].sparad, at("2026-12-12T10:00:00"));
    }

    // Betting closes at the first leg's start: compared as date and time,
    // not as texts of the user's locale.
    void betStop_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("starttid");
        QTest::addColumn<bool>("closed");
        QTest::newRow("14:59 before 15:00") << "2026-12-12T14:59:00" << "15:00" << false;
        QTest::newRow("15:00 itself") << "2026-12-12T15:00:00" << "15:00" << false;
        QTest::newRow("15:01") << "2026-12-12T15:01:00" << "15:00" << true;
        QTest::newRow("the day before, late") << "2026-12-11T23:59:00" << "15:00" << false;
        QTest::newRow("the day after, early") << "2026-12-13T00:01:00" << "15:00" << true;
        // As texts "10.01.2027" sorts before "12.12.2026": a day a month later is still closed.
        QTest::newRow("a month later") << "2027-01-10T08:00:00" << "15:00" << true;
        QTest::newRow("a start at 9:30 against 10:00") << "2026-12-12T10:00:00" << "9:30" << true;
        QTest::newRow("the day, start unknown") << "2026-12-12T22:00:00" << "" << false;
    }
    void betStop()
    {
        QFETCH(QString, now);
        QFETCH(QString, starttid);
        QTEST(ds::betStopPassed(QDate(2026, 12, 12), starttid, QDateTime::fromString(now, Qt::ISODate)), "closed");
    }

    // A system opened after its bet stop takes its rank data from its own
    // frame; the race card adds front/back, share, bet count and names.
    void rankDataFromTheStoredFrame()
    {
        exec("INSERT INTO framspar (id, typ, startsatt, spar) VALUES (13, 'V5', 'A', 'B'), (14, 'V5', 'A', 'F')");
        const ds::StoredSystem s = sample();
        std::array<int, ds::kMaxLegs> gard{};
        gard.fill(9);
        const ds::RankData r = ds::rankDataFromFrame(db(), QStringLiteral("2026-12-12"), QStringLiteral("S"),
                                                     QStringLiteral("V5"), s.frame, gard);
        QCOMPARE(gard, (std::array<int, ds::kMaxLegs>{2, 2, 1, 2, 2, 0, 0, 0}));
        QCOMPARE(r.starts.size(), std::size_t(9));
        // The frame's values, best first.
        QCOMPARE(r.starts[0].leg, 1);
        QCOMPARE(r.starts[0].post, 1);
        QCOMPARE(r.starts[0].ranktal, 1.0);
        QCOMPARE(r.starts[0].rank, 1);
        QCOMPARE(r.starts.back().ranktal, 3.5);
        QCOMPARE(r.starts.back().streck, 12);
        for (const ds::RankStart &st : r.starts) {
            QVERIFY(!st.horse.isEmpty());
            QVERIFY(st.bf == u"F" || st.bf == u"B");
            QCOMPARE(st.v76, qint64(1000 + st.post));
        }
        // The reserves' order is every starter of the card by ranking value: even legs reversed.
        QCOMPARE(r.systrank[0][0], 1);
        QCOMPARE(r.systrank[1][0], 15);
        QCOMPARE(r.systrank[1][14], 1);
        QCOMPARE(ds::groupCounts(s.frame, 5).arrb, (std::array<int, ds::kMaxLegs>{1, 1, 0, 1, 1, 0, 0, 0}));
    }

    // Save, load and reduce again: random frames, limits, conditions and
    // points rows give the same coupons as before the save, and the stored
    // coupons are those coupons.
    void saveLoadReduceGivesTheSameCoupons()
    {
        std::mt19937 rng(4711);
        auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
        const ds::RankData live = ds::readRankData(db(), QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V5"), 1);
        std::size_t stored = 0;
        for (int round = 0; round < 40; ++round) {
            emptySystems();
            ds::StoredSystem s;
            s.head.tvldagid = 1;
            s.head.progrank = pick(0, 1);
            // A frame of 1..6 horses a leg, placed in groups by ranking value.
            std::vector<ds::GroupStart> starts;
            for (const ds::RankStart &st : live.starts)
                starts.push_back({st.leg - 1, st.post, st.pvalue, st.streck, st.rank});
            std::array<std::array<bool, 16>, ds::kMaxLegs> in{};
            for (int l = 0; l < 5; ++l)
                for (int k = pick(2, 6); k > 0; --k)
                    in[std::size_t(l)][std::size_t(pick(1, 15))] = true;
            s.frame = ds::buildGroupGrid(starts, [&](int leg, int post) { return in[std::size_t(leg)][std::size_t(post)]; },
                                         ds::Limits{3, 6, 9, 20});
            const ds::Frame f = ds::buildFrame(s.frame, live, QStringLiteral("V5"), s.head.progrank);
            for (int g = 0; g < 4; ++g)
                if (pick(0, 2) == 0) {
                    s.systgar[std::size_t(2 * g)] = pick(0, 2);
                    s.systgar[std::size_t(2 * g + 1)] = pick(2, 5);
                }
            for (int h = pick(0, 2); h > 0; --h) {
                ds::Villkor v{pick(0, 1) ? ds::kHast : ds::kKusk, h, pick(0, 1), pick(0, 3), {}};
                for (int r = 1; r <= pick(1, 3); ++r) {
                    ds::VillkorRad rad{r, pick(1, 75), QStringLiteral("Häst"), {}};
                    const int l = pick(0, 4);
                    rad.avd[std::size_t(l)] = f.horse[std::size_t(l)][std::size_t(pick(0, f.gard[std::size_t(l)] - 1))].post;
                    v.rader.push_back(rad);
                }
                s.villkor.villkor.push_back(v);
            }
            if (pick(0, 1)) {
                ds::PoengRad p{0, 1, {}, pick(0, 5), pick(5, 40)};
                for (int l = 0; l < 5; ++l)
                    p.avd[std::size_t(l)] = pick(0, 1);
                s.villkor.poeng.push_back(p);
                s.villkor.poengintervall[std::size_t(pick(0, 4))] = pick(0, 1);
            }
            // Rank-sum bounds cut most frames into several coupons.
            s.head.ranksummin = pick(0, 1) ? pick(15, 35) : 0;
            s.head.ranksummax = pick(0, 1) ? pick(35, 60) : 0;
            const auto run = [](const ds::StoredSystem &sys, const ds::Frame &fr) {
                ds::Filters flt;
                ds::fyllFilter(sys.villkor, flt);
                const ds::GroupLimits g = ds::groupLimitsOf(sys.systgar);
                flt.garmin = g.garmin;
                flt.garmax = g.garmax;
                flt.frontmin = sys.systgar[8];
                flt.frontmax = sys.systgar[9];
                flt.backmin = sys.systgar[10];
                flt.backmax = sys.systgar[11];
                flt.ranksummin = sys.head.ranksummin;
                flt.ranksummax = sys.head.ranksummax;
                ds::ReductionOptions opt;
                opt.threads = 1;
                const ds::ReductionResult red = ds::reduce(fr, flt, opt);
                return red.status == ds::Status::Ok ? ds::compress(fr, red.rows).coupons : std::vector<ds::Coupon>{};
            };
            s.coupons = run(s, f);
            s.head.maxrader = f.rows();
            s.head.kuponger = s.coupons.size();
            stored += s.coupons.size();
            const int id = ds::saveSystem(*m_dm, s, 0, at("2026-12-12T10:00:00"));
            const ds::StoredSystem got = ds::loadSystem(db(), id);
            compareCoupons(got.coupons, s.coupons);
            const ds::Frame again = ds::buildFrame(got.frame, live, QStringLiteral("V5"), got.head.progrank);
            QCOMPARE(again.gard, f.gard);
            const std::vector<ds::Coupon> reduced = run(got, again);
            QCOMPARE(reduced.size(), s.coupons.size());
            for (std::size_t i = 0; i < reduced.size(); ++i)
                QVERIFY2(reduced[i] == s.coupons[i], qPrintable(QStringLiteral("round %1 coupon %2").arg(round).arg(i)));
        }
        QVERIFY2(stored > 200, qPrintable(QString::number(stored)));
    }
};

QTEST_GUILESS_MAIN(TestDsLagring)
#include "tst_dslagring.moc"
