#include "Clock.h"
#include "DbError.h"
#include "ImportStatus.h"
#include "OddsImport.h"
#include "Oddsbevakning.h"
#include "Progress.h"
#include "ServerFaults.h"
#include "Spelforslag.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Toddsoas.h"
#include "Ttvloas.h"
#include "Ttvlstabs.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Lista = QList<int>;
using Par = QList<QPair<int, int>>;

namespace {
struct TystStatus : ImportStatus
{
    void setStatusText(int, const QString &) override {}
    void showError(const QString &) override {}
};

// The odds of the V4 day's four legs (races 101..104, six starters each) at
// two fetches: leg 1 moves, leg 3 has one horse drifting, the rest stand.
const QList<QList<int>> Odds1 = {{30, 50, 50, 80, 995, 100}, {20, 40, 60, 80, 100, 120}, {20, 40, 60, 40, 100, 120},
                                 {20, 40, 60, 80, 100, 120}};
const QList<QList<int>> Odds2 = {{25, 60, 54, 80, 995, 90}, {20, 40, 60, 80, 100, 120}, {20, 40, 60, 80, 100, 120},
                                 {20, 40, 60, 80, 100, 120}};
} // namespace

// The odds-movement tools on a test database: snapshots of a day, the odds
// analysis and the stability values with their writes, the odds watch during
// the odds import, and the stability marks as Spelförslag's removal uses them.
class TestOddsanalys : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SuggestionFixture> m_f;
    QTemporaryDir m_dir;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 12), QTime(14, 0))};

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    // The odds file of one fetch: a P line per start and an O line per race.
    static QString oddsfil(const QString &tid, const QList<QList<int>> &odds, int kr, const QStringList &banor = {"S"})
    {
        QStringList rader{QStringLiteral("Oddsfil ") + tid};
        for (const QString &bana : banor) {
            for (int leg = 0; leg < odds.size(); ++leg) {
                QString o = QStringLiteral("O261212;%4;%1;%2;%3;").arg(leg + 1).arg(kr).arg(tid, bana);
                for (int s = 0; s < odds[leg].size(); ++s) {
                    rader << QStringLiteral("P261212;%4;%1;%2;%3;10;").arg(leg + 1).arg(s + 1).arg(odds[leg][s]).arg(bana);
                    o += QString::number(odds[leg][s]) + u';';
                }
                rader << o;
            }
        }
        return rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }
    OddsImportResult importera(const QString &text, OddsAlarmCheck *larm = nullptr, Progress *progress = nullptr)
    {
        TystStatus s;
        NullProgress p;
        OddsImport imp(*m_dm, s, progress ? *progress : p);
        imp.setLarmkontroll(larm);
        return imp.apply(readOddsFile(text, OddsSource::Http), OddsSource::Http);
    }
    Par markerade() const
    {
        Par p;
        QSqlQuery q = db().exec("SELECT tvlid, spar FROM prog WHERE bort = 'X' ORDER BY tvlid, spar");
        while (q.next())
            p << qMakePair(q.value(0).toInt(), q.value(1).toInt());
        return p;
    }
    void snapshot(int id, int tvlid, int kr, const QString &tid, const QList<QVariant> &n)
    {
        QString kol = QStringLiteral("id, tvlid, kr, tid");
        QVariantList v{id, tvlid, kr, tid};
        for (int i = 0; i < n.size(); ++i) {
            kol += QStringLiteral(", n%1").arg(i + 1);
            v << n[i];
        }
        exec(QStringLiteral("INSERT INTO odds (%1) VALUES (%2)").arg(kol, Db::placeholders(v.size())), v);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("oddsanalys"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
            m_f = std::make_unique<SuggestionFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_f.reset();
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }
    void init()
    {
        m_f->tom();
        for (const char *t : {"odds", "oddsbevak", "oddslarm", "kuskbyte"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec("UPDATE parm SET startproc = 50, stabilitet = 50, negodds = 0, posodds = 0, stabmaxodds = 0 WHERE id = 1");
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        m_dm->curdagid = 0;
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        m_f->dag(1, "V4", 101, 6);
    }

    void snapshotsOfADay()
    {
        Toddsoas tom;
        tom.fetchodds(*m_dm, "2026-12-12", "S");
        QCOMPARE(tom.Count(), 0);
        // Another track's race of the day is not this day's.
        m_f->lopp(2, 150, 0, "V4", 3, "2026-12-12", "X", 9);
        snapshot(1, 101, 1000, "12:00", {50, 60, 70, 80, 90, 100, QVariant(), 120});
        snapshot(2, 150, 1000, "12:00", {50});
        snapshot(3, 102, 500, "12:05", {40});
        Toddsoas l;
        l.fetchodds(*m_dm, "2026-12-12", "S");
        QCOMPARE(l.Count(), 2);
        const Toddsoa &o = *l.GetObject(0);
        QCOMPARE(o.tvlid, 101);
        QCOMPARE(o.tid, "12:00");
        QCOMPARE(o.odds(6), 100);
        QCOMPARE(o.odds(7), 0);
        QCOMPARE(o.odds(8), 120);
        QCOMPARE(oddshistorik(l, 101, 7, 101).first().odds, 0);
    }

    void oddsAnalysisWrites()
    {
        // Race 101: turnovers 1000, 4000, 9000, 10000: start at 9000, last at 10000.
        snapshot(1, 101, 1000, "12:00", {90, 90, 90});
        snapshot(2, 101, 4000, "12:10", {80, 80, 80});
        snapshot(3, 101, 9000, "12:20", {50, 40, 0});
        snapshot(4, 101, 10000, "12:30", {40, 50, 120});
        // Race 102: 1000 and 10000: start 1000.
        snapshot(5, 102, 1000, "12:00", {45});
        snapshot(6, 102, 10000, "12:30", {45});
        exec("UPDATE prog SET v26 = 99, odds1 = 99");
        Ttvloas a;
        a.lastvl(*m_dm, "2026-12-12", "S");
        QCOMPARE(a.Count(), 4);
        const Ttvloa &t = *a.GetObject(0);
        QCOMPARE(t.typ, "V4");
        QCOMPARE(t.odds1, "12:20");
        QCOMPARE(t.odds, "12:30");
        QCOMPARE(t.spelat1, 9000);
        QCOMPARE(t.spelat, 10000);
        QCOMPARE(t.progoas.Count(), 6);
        QCOMPARE(t.progoas.GetObject(0)->namn, "Häst 1-1");
        QCOMPARE(a.GetObject(1)->spelat1, 1000);
        auto kol = [this](int id, const char *k) {
            return db().scalar(QStringLiteral("SELECT %1 FROM prog WHERE id = ?").arg(QLatin1String(k)), {id}).toInt();
        };
        // 50 -> 40: class 1; 40 -> 50: class 2 raised; 0 -> 120: class 4, start odds 0.
        QCOMPARE(kol(10101, "v26"), 1);
        QCOMPARE(kol(10101, "odds1"), 50);
        QCOMPARE(kol(10102, "v26"), 3);
        QCOMPARE(kol(10103, "v26"), 4);
        QCOMPARE(kol(10103, "odds1"), 0);
        // No last odds: not written.
        QCOMPARE(kol(10104, "v26"), 99);
        QCOMPARE(kol(10201, "v26"), 1);
        QCOMPARE(kol(10201, "odds1"), 45);
        // A race without snapshots keeps its values.
        QCOMPARE(kol(10301, "v26"), 99);

        // startproc 100: nothing is above the limit, nothing is written.
        exec("UPDATE prog SET v26 = 99, odds1 = 99");
        exec("UPDATE parm SET startproc = 100 WHERE id = 1");
        Ttvloas b;
        b.lastvl(*m_dm, "2026-12-12", "S");
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE v26 <> 99").toInt(), 0);
    }

    // A race's stability values go in together: one refused start leaves
    // the whole race as it was, and the other races are written.
    void stabilityOneRaceAtATime()
    {
        for (int tvlid : {101, 102}) {
            snapshot(tvlid * 10 + 1, tvlid, 1000, "12:00", {50, 50, 50});
            snapshot(tvlid * 10 + 2, tvlid, 2000, "12:10", {40, 60, 50});
            snapshot(tvlid * 10 + 3, tvlid, 3000, "12:20", {30, 70, 50});
        }
        exec("UPDATE prog SET v25 = 30 WHERE spar = 1");
        exec("UPDATE prog SET v25 = 70 WHERE spar = 2");
        exec("UPDATE prog SET v25 = 50 WHERE spar = 3");
        exec("UPDATE prog SET stabilitet = -1, bort = '-'");
        exec("CREATE TRIGGER nej_stab BEFORE UPDATE ON prog FOR EACH ROW "
             "BEGIN IF NEW.id = 10203 AND NEW.stabilitet <> -1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'nej'; END IF; END");
        Ttvlstabs s;
        s.lastvl(*m_dm, "2026-12-12", "S");
        exec("DROP TRIGGER nej_stab");
        QCOMPARE(s.fel.size(), 1);
        const auto v = [this](int id) {
            QSqlQuery q = db().exec("SELECT v56, stabilitet, stabb, bort FROM prog WHERE id = ?", {id});
            q.next();
            return QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
        };
        QCOMPARE(v(10101).at(0).toInt(), 7);
        QVERIFY(qAbs(v(10101).at(1).toDouble() - std::sqrt(50.0)) < 1e-9);
        QVERIFY(qAbs(v(10101).at(2).toDouble() + 0.01) < 1e-12);
        QCOMPARE(v(10101).at(3).toString(), ""); // the favourite
        QCOMPARE(v(10102).at(3).toString(), "X");
        QCOMPARE(v(10103).at(3).toString(), "");
        QCOMPARE(v(10103).at(1).toDouble(), 0.0);
        // Race 102 was refused whole.
        for (int id : {10201, 10202, 10203})
            QCOMPARE(v(id).at(1).toDouble(), -1.0);
        // Races with no snapshot keep what they had.
        QCOMPARE(v(10301).at(3).toString(), "-");
    }

    // Two odds imports of one day, the stability run, and Spelförslag's
    // "Borttag med stabilitetsvärde" takes out exactly the horses it marked.
    void twoImportsStabilityAndRemoval()
    {
        exec("UPDATE prog SET bort = NULL");
        QCOMPARE(importera(oddsfil("14:00", Odds1, 4000)).outcome, OddsImportResult::Klar);
        QCOMPARE(importera(oddsfil("14:30", Odds2, 10000)).outcome, OddsImportResult::Klar);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM odds").toInt(), 8);
        QCOMPARE(db().scalar("SELECT v25 FROM prog WHERE id = 10102").toInt(), 60);

        // As the stability window loads a day: the analysis, then the values.
        Ttvloas a;
        a.lastvl(*m_dm, "2026-12-12", "S");
        Ttvlstabs s;
        s.lastvl(*m_dm, "2026-12-12", "S");
        QVERIFY(s.fel.isEmpty());
        QCOMPARE(s.GetObject(0)->spelat1, 4000);
        QCOMPARE(s.GetObject(0)->spelat, 10000);
        // Leg 1: 50 -> 60 unstable, 99.5 too long, 100 -> 90 unstable; the
        // favourite (25) and the steady ones stay. Leg 3: 40 -> 80.
        const Par satta{{101, 2}, {101, 5}, {101, 6}, {103, 4}};
        QCOMPARE(markerade(), satta);

        m_f->ekvation();
        Spelforslag v(*m_dm);
        QCOMPARE(v.laddaDag(1, QString(), 0), Spelforslag::Laddning::Ok);
        for (int leg = 1; leg <= 4; ++leg)
            v.ram().satt(leg, {1, 2, 3, 4, 5, 6});
        v.stabilitetborttag();
        for (int leg = 1; leg <= 4; ++leg) {
            Lista vantat;
            for (int spar = 1; spar <= 6; ++spar)
                if (!satta.contains(qMakePair(100 + leg, spar)))
                    vantat << spar;
            const auto &h = v.ram().hastar(leg);
            QCOMPARE(Lista(h.begin(), h.end()), vantat);
        }
    }

    // The odds watch during the imports: a watch with p_grans 10 that clears
    // the day's alarms when it starts.
    void alarmsOfAnImport()
    {
        exec("INSERT INTO oddsbevak (id, datum, bana, typ, spelform, o_grans, p_grans, tabort) "
             "VALUES (1, '2026-12-12', 'S', 'V4', 'Alla', 0, 10, 'Ja')");
        exec("INSERT INTO oddslarm (tvlid, spar, dag, bana, odds1, odds, procent, ant) VALUES (104, 6, '1212', 'S', 9, 8, 11, 3)");
        Oddsbevakning w(*m_dm);
        // The first fetch: no odds before, no alarm; the watch starts and clears the day.
        OddsImportResult r = importera(oddsfil("14:00", Odds1, 4000), &w);
        QVERIFY(!r.larm);
        QCOMPARE(w.bevakid, 1);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM oddslarm").toInt(), 0);
        // An alarm stored now stays: the watch started this day already.
        exec("INSERT INTO oddslarm (tvlid, spar, dag, bana, odds1, odds, procent, ant) VALUES (104, 6, '1212', 'S', 9, 8, 11, 3)");
        r = importera(oddsfil("14:30", Odds2, 10000), &w);
        QVERIFY(r.larm);
        QSqlQuery q = db().exec("SELECT tvlid, spar, dag, bana, lopp, avd, odds1, odds, procent, ant, tid FROM oddslarm ORDER BY tvlid, spar");
        QStringList rader;
        while (q.next())
            rader << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                         .arg(q.value(0).toInt())
                         .arg(q.value(1).toInt())
                         .arg(q.value(2).toString(), q.value(3).toString())
                         .arg(q.value(4).toInt())
                         .arg(q.value(5).toInt())
                         .arg(q.value(6).toInt())
                         .arg(q.value(7).toInt())
                         .arg(q.value(8).toDouble(), 0, 'f', 2)
                         .arg(q.value(9).toInt());
        // 30 -> 25 (16.67 %) and 100 -> 90 (10 %) in leg 1; the stored alarm followed its (unchanged) odds.
        QCOMPARE(rader, (QStringList{"101 1 1212 S 1 1 30 25 16.67 1", "101 6 1212 S 1 1 100 90 10.00 1",
                                     "104 6 1212 S 0 0 120 120 0.00 4"}));
        QCOMPARE(db().scalar("SELECT tid FROM oddslarm WHERE tvlid = 101 AND spar = 1").toDateTime(), m_clock.now());

        // Without a watch for the day nothing is raised.
        exec("DELETE FROM oddslarm");
        exec("DELETE FROM oddsbevak");
        Oddsbevakning utan(*m_dm);
        r = importera(oddsfil("14:40", Odds1, 12000), &utan);
        QVERIFY(!r.larm);
        QCOMPARE(utan.bevakid, 0);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM oddslarm").toInt(), 0);
    }

    // The alarms go in with their race's odds and ranking: InnoDB takes leg
    // 1's unit as the victim of a deadlock after its alarms were raised, and
    // the race is run again whole. Its alarms are raised again as new, once,
    // as in an undisturbed fetch.
    void alarmsOfARaceRunAgainWhole()
    {
        exec("INSERT INTO oddsbevak (id, datum, bana, typ, spelform, o_grans, p_grans, tabort) "
             "VALUES (1, '2026-12-12', 'S', 'V4', 'Alla', 0, 10, 'Nej')");
        Oddsbevakning w(*m_dm);
        importera(oddsfil("14:00", Odds1, 4000), &w);
        OddsImportResult r;
        {
            ForcedDeadlock lasning(db(), m_t->databaseName(), QStringLiteral("BEFORE UPDATE ON prog"), QStringLiteral("NEW.tvlid = 101"));
            bool startad = false;
            // The run advances before each race of the file: the last one's, right before the ranking's first unit, leg 1's.
            FaultAt p(4, [&] { startad = lasning.start(); });
            r = importera(oddsfil("14:30", Odds2, 10000), &w, &p);
            QVERIFY2(startad, qPrintable(lasning.error()));
            QVERIFY2(lasning.finish(), qPrintable(lasning.error()));
        }
        QCOMPARE(r.ejSparade, QStringList());
        QVERIFY(r.larm);
        QSqlQuery q = db().exec("SELECT tvlid, spar, odds1, odds, ant FROM oddslarm ORDER BY tvlid, spar");
        QStringList rader;
        while (q.next())
            rader << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toInt()).arg(q.value(4).toInt());
        QCOMPARE(rader, (QStringList{"101 1 30 25 1", "101 6 100 90 1"}));
    }

    // Two watched days in one file: each day's watch starts (and clears its
    // alarms) once, not at every turn from one day to the other.
    void twoWatchedDays()
    {
        m_f->dag(2, "V4", 201, 6, "2026-12-12", "J");
        exec("INSERT INTO oddsbevak (id, datum, bana, typ, spelform, o_grans, p_grans, tabort) "
             "VALUES (1, '2026-12-12', 'S', 'V4', 'Alla', 0, 10, 'Ja'), (2, '2026-12-12', 'J', 'V4', 'Alla', 0, 10, 'Ja')");
        Oddsbevakning w(*m_dm);
        importera(oddsfil("14:00", Odds1, 4000, {"S", "J"}), &w);
        const OddsImportResult r = importera(oddsfil("14:30", Odds2, 10000, {"S", "J"}), &w);
        QVERIFY(r.larm);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM oddslarm").toInt(), 4);
        importera(oddsfil("14:40", Odds2, 11000, {"S", "J"}), &w);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM oddslarm WHERE ant = 2").toInt(), 4);
    }

    void watchStore()
    {
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (2, '2026-12-11', 'S', 'V4'), (3, '2026-12-13', 'J', 'V5')");
        exec("INSERT INTO oddsbevak (id, datum, bana, typ) VALUES (2, '2026-12-11', 'S', 'V4'), (9, '2026-12-12', 'S', 'V4')");
        QCOMPARE(OddsbevakningLager::rensaGamla(*m_dm, QDate(2026, 12, 12)), 1);
        QCOMPARE(OddsbevakningLager::laggTill(*m_dm, 2, QDate(2026, 12, 12)), OddsbevakningLager::Tillagg::Gammal);
        QCOMPARE(OddsbevakningLager::laggTill(*m_dm, 3, QDate(2026, 12, 12)), OddsbevakningLager::Tillagg::Ny);
        QCOMPARE(OddsbevakningLager::laggTill(*m_dm, 3, QDate(2026, 12, 12)), OddsbevakningLager::Tillagg::Fanns);
        QSqlQuery q = db().exec("SELECT datum, bana, typ, spelform, tabort FROM oddsbevak WHERE id = 3");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), "2026-12-13");
        QCOMPARE(q.value(3).toString(), "Alla");
        QCOMPARE(q.value(4).toString(), "Nej");

        exec("INSERT INTO oddslarm (tvlid, spar, bana, odds1, odds, procent) VALUES (101, 1, 'S', 50, 55, -10), "
             "(101, 2, 'S', 60, 50, 16), (90, 1, 'S', 50, 60, -20), (102, 1, 'J', 50, 60, -20)");
        QCOMPARE(OddsbevakningLager::taBortStigande(*m_dm, 100, "S"), 1);
        QCOMPARE(OddsbevakningLager::taBortStigande(*m_dm, 100, QString()), 1);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM oddslarm").toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestOddsanalys)
#include "tst_oddsanalys.moc"
