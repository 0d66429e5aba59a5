#include "Clock.h"
#include "CredentialStore.h"
#include "ImportStatus.h"
#include "OddsImport.h"
#include "Oddsbevakning.h"
#include "PerRaceSums.h"
#include "Progress.h"
#include "RaceUpdate.h"
#include "StartListEditor.h"
#include "SuggestionFixture.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TotalStatistik.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The jobs that write units of work, each failed once on a race (the
// server's deadlock, raised by a trigger after the unit has written some of
// its rows) and run again: the database ends as after a run that nothing
// disturbed, table for table. What a failed unit left in the copies of the
// server's rows (the data module's registers and sums, a watch's memory of
// its day) must not decide what the run writes the second time.
namespace {

enum class Jobb { Uppdatera, Summor, Oddsbevakning, Totalstatistik };

struct TystStatus : ImportStatus
{
    void setStatusText(int, const QString &) override {}
    void showError(const QString &) override {}
};

struct TystaPaneler : StatusPanels
{
    void setPanelText(int, const QString &) override {}
};

// The odds of the V4 day's four legs, six starters each.
const QList<QList<int>> Odds = {{30, 50, 50, 80, 995, 100}, {20, 40, 60, 80, 100, 120}, {20, 40, 60, 40, 100, 120},
                                {20, 40, 60, 80, 100, 120}};

QString oddsfil()
{
    QStringList rader{QStringLiteral("Oddsfil 14:00")};
    for (int leg = 0; leg < Odds.size(); ++leg) {
        QString o = QStringLiteral("O261212;S;%1;4000;14:00;").arg(leg + 1);
        for (int s = 0; s < Odds[leg].size(); ++s) {
            rader << QStringLiteral("P261212;S;%1;%2;%3;10;").arg(leg + 1).arg(s + 1).arg(Odds[leg][s]);
            o += QString::number(Odds[leg][s]) + u';';
        }
        rader << o;
    }
    return rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Every row of every table of the database, as sorted lines per table.
QMap<QString, QStringList> allaRader(const Db &db)
{
    QStringList tabeller;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() "
                                             "AND table_type = 'BASE TABLE' AND table_name <> 'felkvar' ORDER BY table_name"));
        while (q.next())
            tabeller << q.value(0).toString();
    }
    QMap<QString, QStringList> alla;
    for (const QString &t : tabeller) {
        const QByteArray namn = t.toUtf8();
        QStringList rader = tableLines(db, namn.constData(), QStringLiteral("1"));
        rader.sort();
        alla.insert(t, rader);
    }
    return alla;
}

// The first difference between two databases' rows, empty when there is none.
QString forstaSkillnad(const QMap<QString, QStringList> &ostord, const QMap<QString, QStringList> &igen)
{
    if (ostord.keys() != igen.keys())
        return QStringLiteral("andra tabeller");
    for (auto it = ostord.cbegin(); it != ostord.cend(); ++it) {
        const QStringList &a = it.value();
        const QStringList &b = igen.value(it.key());
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QString x = a.value(i, QStringLiteral("(ingen rad)"));
            const QString y = b.value(i, QStringLiteral("(ingen rad)"));
            if (x != y)
                return QStringLiteral("ostörd %1\nomkörd %2").arg(x, y);
        }
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Jobb)

class TestUnitCopies : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_ostord; // the run nothing disturbs
    std::unique_ptr<TestDb> m_felad;  // the run failed once and run again
    MemoryCredentialStore m_store;

    // The rows the job starts from, and the data module's copies as a newly started program has them.
    static void fixtur(Jobb jobb, const Db &db, Tdm &dm)
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "struken", "tvlsum", "tvlkva", "mlr", "mlrrad", "winest",
                              "odds", "oddsbevak", "oddslarm", "kuskbyte", "hingst", "agare", "tranare", "ban", "age", "spar",
                              "lopp", "utlmtid"})
            db.execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        switch (jobb) {
        case Jobb::Uppdatera:
            // A V75 day at S: race 12 with three starts, the first without a placing,
            // its horses without a home track; the equation of the race's keys.
            db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-03-09', 'S', 'V75')");
            db.exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v75) VALUES "
                    "(11, '2024-03-09', 'S', 1, 'A', 'M', 'B', 0), (12, '2024-03-09', 'S', 2, 'A', 'M', 'B', 1)");
            db.exec("INSERT INTO horse (id, namn) VALUES (1, 'Örnfjäll'), (2, 'Åsa'), (3, 'Zäta')");
            db.exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, rank, plac, tid, v68, v72, v84) VALUES "
                    "(121, 12, 1, 1, 10, 2, NULL, NULL, 3, 2, 1), (122, 12, 2, 2, 11, 1, '1', '14,5a', 0, NULL, 0), "
                    "(123, 12, 3, 3, 0, 3, '2', '15,0', 0, 0, 0)");
            db.exec("UPDATE parm SET modell = 'XXXX' WHERE id = 1");
            db.exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
                    "(4, ?, 1, 'A', 'M', 'B', 'S', '')",
                    {dm.ekvgrp});
            db.exec("INSERT INTO winest (mlrid, `rank`, odds) VALUES (4, 1, 19), (4, 2, 44), (4, 3, 0)");
            dm.bortdivision.clear();
            dm.curdagid = 1;
            dm.curtvlid = 12;
            break;
        case Jobb::Summor:
            // Race 12's stored sums are old: its starts sum to 13 in v5.
            db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-03-09', 'S', 'V75')");
            db.exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (11, '2024-03-09', 'S', 1), (12, '2024-03-09', 'S', 2)");
            db.exec("INSERT INTO prog (id, tvlid, horseid, spar, v5) VALUES (111, 11, 1, 1, 3), (121, 12, 1, 1, 4), "
                    "(122, 12, 2, 2, 9)");
            db.exec("INSERT INTO tvlsum (id, s5) VALUES (12, 5)");
            db.exec("INSERT INTO tvlkva (id, s5) VALUES (12, 25)");
            break;
        case Jobb::Oddsbevakning:
            // A watched V4 day whose watch clears the day's alarms when it starts; an alarm of an earlier fetch.
            SuggestionFixture(db).tom();
            SuggestionFixture(db).dag(1, "V4", 101, 6);
            db.exec("UPDATE parm SET startproc = 50, stabilitet = 50, negodds = 0, posodds = 0, stabmaxodds = 0 WHERE id = 1");
            db.exec("INSERT INTO oddsbevak (id, datum, bana, typ, spelform, o_grans, p_grans, tabort) "
                    "VALUES (1, '2026-12-12', 'S', 'V4', 'Alla', 0, 10, 'Ja')");
            db.exec("INSERT INTO oddslarm (tvlid, spar, dag, bana, odds1, odds, procent, ant) "
                    "VALUES (104, 6, '1212', 'S', 9, 8, 11, 3)");
            dm.beroende = 1;
            dm.ekvgrp = 1;
            dm.curdagid = 0;
            break;
        case Jobb::Totalstatistik:
            // Two race days counted from nothing: the registers, the starts' figures and
            // the sums of race 12 (the second day) build on what race 11 counted.
            db.exec("UPDATE berakdatum SET datum = NULL, bana = NULL");
            db.exec("INSERT INTO hingst (id, namn) VALUES (1, 'Far'), (2, 'Morfar')");
            db.exec("INSERT INTO tranare (id, namn) VALUES (1, 'T1')");
            db.exec("INSERT INTO agare (id, namn) VALUES (1, 'A1'), (2, 'A2')");
            db.exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
            db.exec("INSERT INTO horse (id, namn, hingstid, morfarid, tranarid, agarid, hemmabana, sex, fodd) VALUES "
                    "(1, 'Ett', 1, 2, 1, 1, 'S', 'H', 2018), (2, 'Två', 1, 0, 1, 2, 'S', 'V', 2017), "
                    "(3, 'Tre', 2, 1, 1, 1, 'S', 'S', 2019)");
            db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-03-09', 'S', 'V75'), (2, '2024-03-16', 'S', 'V75')");
            db.exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans) VALUES "
                    "(11, '2024-03-09', 'S', 1, 'A', 'M'), (12, '2024-03-16', 'S', 1, 'A', 'M')");
            db.exec("INSERT INTO prog (id, tvlid, horseid, spar, verklspar, v43, plac) VALUES "
                    "(111, 11, 1, 1, 1, 0, '1'), (112, 11, 2, 2, 2, 0, '2'), (113, 11, 3, 3, 3, 0, '3'), "
                    "(121, 12, 1, 1, 1, 0, '2'), (122, 12, 2, 2, 2, 0, '1'), (123, 12, 3, 3, 3, 0, '0')");
            break;
        }
        dm.stangvarcacher();
        dm.stangTidkopior();
        dm.glomomrtabeller();
        dm.dstvlsum->close();
        dm.dsTvlKva->close();
        dm.summadatum.clear();
    }

    // Runs the job once; the failure's text, empty when it got through.
    static QString kor(Jobb jobb, Tdm &dm, Oddsbevakning &bevakning)
    {
        try {
            switch (jobb) {
            case Jobb::Uppdatera: {
                StartListEditor e(dm);
                if (!e.openChosenDay(1) || !e.dsTvl()->locate(QStringLiteral("id"), {12}))
                    return QStringLiteral("loppet kunde inte väljas");
                NullProgress p;
                uppdateravariabler(e, p, {});
                break;
            }
            case Jobb::Summor: {
                NullProgress p;
                allasummor(dm, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), p);
                break;
            }
            case Jobb::Oddsbevakning: {
                TystStatus s;
                NullProgress p;
                OddsImport imp(dm, s, p);
                imp.setLarmkontroll(&bevakning);
                const OddsImportResult r = imp.apply(readOddsFile(oddsfil(), OddsSource::Http), OddsSource::Http);
                if (!r.ejSparade.isEmpty())
                    return r.ejSparade.join(u'\n');
                break;
            }
            case Jobb::Totalstatistik: {
                NullProgress p;
                TystaPaneler s;
                const Totalstatistikresultat r = totalstatistik(dm, p, s);
                if (r.fel > 0)
                    return r.forstaFel;
                break;
            }
            }
        } catch (const DbError &e) {
            return e.text();
        }
        return {};
    }

    // A trigger that raises the server's deadlock once, on the first row of
    // `tabell` written where `villkor` holds; the count lives in a table that
    // no rollback undoes.
    static void felEnGang(const Db &db, const QString &tabell, const QString &villkor)
    {
        db.execDirect("CREATE TABLE felkvar (n INT) ENGINE = MyISAM");
        db.execDirect("INSERT INTO felkvar VALUES (1)");
        for (const char *hur : {"INSERT", "UPDATE"})
            db.execDirect(QStringLiteral("CREATE TRIGGER felet_%1 BEFORE %1 ON %2 FOR EACH ROW BEGIN "
                                         "IF %3 AND (SELECT n FROM felkvar) > 0 THEN UPDATE felkvar SET n = n - 1; "
                                         "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = "
                                         "'Deadlock found when trying to get lock; try restarting transaction'; END IF; END")
                              .arg(QLatin1String(hur), tabell, villkor));
    }
    static void utanFel(const Db &db)
    {
        for (const char *t : {"DROP TRIGGER IF EXISTS felet_INSERT", "DROP TRIGGER IF EXISTS felet_UPDATE",
                              "DROP TABLE IF EXISTS felkvar"})
            db.execDirect(QLatin1String(t));
    }

private Q_SLOTS:
    void initTestCase()
    {
        CredentialStore::setInstance(&m_store);
        try {
            m_ostord = std::make_unique<TestDb>(QStringLiteral("unitcopies_a"));
            m_felad = std::make_unique<TestDb>(QStringLiteral("unitcopies_b"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_ostord.reset();
        m_felad.reset();
        Clock::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
    }
    void cleanup()
    {
        if (m_felad)
            utanFel(m_felad->db());
    }

    void rerunEndsAsAnUndisturbedRun_data()
    {
        QTest::addColumn<Jobb>("jobb");
        QTest::addColumn<QDateTime>("nu");
        QTest::addColumn<QString>("tabell");  // where the failure comes, after the unit wrote other rows
        QTest::addColumn<QString>("villkor"); // of the row that fails
        QTest::addColumn<bool>("omkorning");  // the job runs the failed unit again itself
        const QDateTime mars(QDate(2024, 3, 20), QTime(12, 0));
        QTest::newRow("Uppdatera variabler") << Jobb::Uppdatera << mars << "tvlkva" << "NEW.id = 12" << false;
        QTest::newRow("Summor & kvadrater") << Jobb::Summor << mars << "tvlkva" << "NEW.id = 12" << true;
        QTest::newRow("Oddsbevakning, Tabort Ja") << Jobb::Oddsbevakning << QDateTime(QDate(2026, 12, 12), QTime(14, 0))
                                                  << "prog" << "NEW.tvlid = 101" << true;
        // A date the server's deadlock ended is walked again by the run itself.
        QTest::newRow("Totalstatistik") << Jobb::Totalstatistik << mars << "tvlsum" << "NEW.id = 12" << true;
    }
    void rerunEndsAsAnUndisturbedRun()
    {
        QFETCH(Jobb, jobb);
        QFETCH(QDateTime, nu);
        QFETCH(QString, tabell);
        QFETCH(QString, villkor);
        QFETCH(bool, omkorning);
        FixedClock klocka(nu);
        Clock::setInstance(&klocka);
        const auto aterstall = qScopeGuard([] { Clock::setInstance(nullptr); });

        {
            QTemporaryDir dir;
            std::unique_ptr<Tdm> dm = m_ostord->connectDataModule(dir.path());
            QVERIFY(dm);
            Oddsbevakning bevakning(*dm);
            fixtur(jobb, m_ostord->db(), *dm);
            const QString fel = kor(jobb, *dm, bevakning);
            QVERIFY2(fel.isEmpty(), qPrintable(fel));
        }
        {
            QTemporaryDir dir;
            std::unique_ptr<Tdm> dm = m_felad->connectDataModule(dir.path());
            QVERIFY(dm);
            Oddsbevakning bevakning(*dm);
            fixtur(jobb, m_felad->db(), *dm);
            felEnGang(m_felad->db(), tabell, villkor);
            const QString fel = kor(jobb, *dm, bevakning);
            // The failure came, as the server's deadlock.
            QCOMPARE(m_felad->db().scalar("SELECT n FROM felkvar").toInt(), 0);
            if (omkorning) {
                QVERIFY2(fel.isEmpty(), qPrintable(fel));
            } else {
                QVERIFY2(fel.contains(QStringLiteral("Deadlock")), qPrintable(fel));
                const QString igen = kor(jobb, *dm, bevakning);
                QVERIFY2(igen.isEmpty(), qPrintable(igen));
            }
        }
        const QString skillnad = forstaSkillnad(allaRader(m_ostord->db()), allaRader(m_felad->db()));
        QVERIFY2(skillnad.isEmpty(), qPrintable(skillnad));
    }
};

QTEST_GUILESS_MAIN(TestUnitCopies)
#include "tst_unitcopies.moc"
