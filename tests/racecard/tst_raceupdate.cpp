#include "ClientDataSet.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "LostAnswerLine.h"
#include "Progress.h"
#include "RaceUpdate.h"
#include "StartListEditor.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// "Uppdatera variabler" of the start-list editor: one race brought up to date.
class TestRaceUpdate : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    FixedClock m_clock{QDateTime(QDate(2024, 3, 20), QTime(12, 0))};
    // Data modules on lines of their own, for as long as the program runs.
    std::vector<std::unique_ptr<Tdm>> m_lineDms;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    QString kolumn(const QString &k, int tvlid = 12) const
    {
        return db()
            .scalar(QStringLiteral("SELECT GROUP_CONCAT(IFNULL(%1, 'NULL') ORDER BY spar) FROM prog WHERE tvlid = ?").arg(k),
                    {tvlid})
            .toString();
    }

    // A V75 day at S: race 11, and race 12 (auto start, middle distance, class B)
    // with three starts, the first of which has every race-day rank set and no
    // placing; the equation of the race's keys with a win estimate.
    void fixture()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "struken", "tvlsum", "tvlkva", "mlr", "mlrrad", "winest"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-03-09', 'S', 'V75')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v75) VALUES "
             "(11, '2024-03-09', 'S', 1, 'A', 'M', 'B', 0), (12, '2024-03-09', 'S', 2, 'A', 'M', 'B', 1)");
        exec("INSERT INTO horse (id, namn) VALUES (1, 'Örnfjäll'), (2, 'Åsa'), (3, 'Zäta')");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, rank, plac, tid, v68, v72, v84) VALUES "
             "(121, 12, 1, 1, 10, 2, NULL, NULL, 3, 2, 1), (122, 12, 2, 2, 11, 1, '1', '14,5a', 0, NULL, 0), "
             "(123, 12, 3, 3, 0, 3, '2', '15,0', 0, 0, 0)");
        exec("UPDATE parm SET modell = 'XXXX' WHERE id = 1");
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
             "(4, ?, 1, 'A', 'M', 'B', 'S', '')",
             {m_dm->ekvgrp});
        exec("INSERT INTO winest (mlrid, `rank`, odds) VALUES (4, 1, 19), (4, 2, 44), (4, 3, 0)");
        m_dm->stangvarcacher();
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        m_dm->bortdivision.clear();
        m_dm->curdagid = 1;
        m_dm->curtvlid = 12;
    }

    static std::unique_ptr<ClientDataSet> starter(const QList<QVariantList> &rader)
    {
        auto ds = std::make_unique<ClientDataSet>(Db());
        ds->createDataSet({DataSetField("plac", QMetaType(QMetaType::QString), 2), DataSetField("v68", QMetaType(QMetaType::Int)),
                           DataSetField("v72", QMetaType(QMetaType::Int)), DataSetField("v84", QMetaType(QMetaType::Int))});
        for (const QVariantList &r : rader)
            ds->appendLoaded(r);
        return ds;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        CredentialStore::setInstance(&m_store);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("raceupdate"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_lineDms.clear();
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
    }

    // What the starts say about the race-day ranks and the results: any start, not only the first.
    void marks_data()
    {
        QTest::addColumn<QList<QVariantList>>("rader"); // plac, v68, v72, v84
        QTest::addColumn<QList<bool>>("marken");      // resultat, utan v72, utan v68, utan v84
        const QVariant tom;
        QTest::newRow("allt satt, inga resultat") << QList<QVariantList>{{tom, 1, 2, 3}, {"", 2, 1, 1}}
                                                  << QList<bool>{false, false, false, false};
        QTest::newRow("första satt, andra saknar") << QList<QVariantList>{{tom, 1, 2, 3}, {tom, 0, tom, 0}}
                                                   << QList<bool>{false, true, true, true};
        QTest::newRow("bara första saknar") << QList<QVariantList>{{tom, 0, 0, 0}, {tom, 2, 1, 1}}
                                            << QList<bool>{false, true, true, true};
        QTest::newRow("första utan placering, andra med") << QList<QVariantList>{{" ", 1, 1, 1}, {"1", 2, 2, 2}}
                                                          << QList<bool>{true, false, false, false};
        QTest::newRow("inga starter") << QList<QVariantList>{} << QList<bool>{false, false, false, false};
    }
    void marks()
    {
        QFETCH(QList<QVariantList>, rader);
        QFETCH(QList<bool>, marken);
        const auto ds = starter(rader);
        const Loppmarken m = loppmarken(*ds);
        QCOMPARE((QList<bool>{m.resultat, m.utanKuskrank, m.utanMtidrank, m.utanSpartidrank}), marken);
    }

    // The race with every race-day rank set on its first start only: the other
    // starts get theirs, the placed starts their converted times although the
    // first start has no placing, and the race its sums and own odds.
    void updatesTheRace()
    {
        fixture();
        StartListEditor e(*m_dm);
        QVERIFY(e.openChosenDay(1));
        e.dsTvl()->locate(QStringLiteral("id"), {12});
        QCOMPARE(e.currentRace(), 12);
        QVERIFY(!e.isChanged());
        QSignalSpy laddade(&e, &StartListEditor::startersReloaded);
        QStringList status;
        NullProgress p;
        uppdateravariabler(e, p, [&status](const QString &t) { status << t; });

        // Machine-time and post-time ranks (every start without a time shares place 1) and driver ranks.
        QVERIFY2(!kolumn("v68").split(',').contains("0"), qPrintable(kolumn("v68")));
        QVERIFY2(!kolumn("v84").split(',').contains("0"), qPrintable(kolumn("v84")));
        QVERIFY2(!kolumn("v72").contains("NULL") && !kolumn("v72").split(',').contains("0"), qPrintable(kolumn("v72")));
        // Converted times of the placed starts.
        QCOMPARE(kolumn("stid IS NOT NULL"), QStringLiteral("0,1,1"));
        QCOMPARE(kolumn("tidsplac IS NOT NULL"), QStringLiteral("0,1,1"));
        // Sums and own odds by rank from the equation's win estimate (rank 3 has none).
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvlsum WHERE id = 12").toInt(), 1);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvlkva WHERE id = 12").toInt(), 1);
        QCOMPARE(kolumn("v65").section(',', 0, 1), QStringLiteral("44,19"));
        // The editor shows what was stored, with nothing to save.
        QCOMPARE(laddade.count(), 1);
        QVERIFY(!e.isChanged());
        QCOMPARE(status.first(), QStringLiteral(" 1"));
        QVERIFY(status.contains(QStringLiteral(" 3")));
        QVERIFY(!db().transactionOpen());
        // Race 11 of the same day is not touched by the race's own steps.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvlsum WHERE id = 11").toInt(), 0);

        // A second run changes nothing.
        const QString fore = db().scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', id, v68, v72, v84, v65, stid, tidsplac, v90, "
                                         "pvalue2, v86) ORDER BY id) FROM prog").toString();
        uppdateravariabler(e, p, {});
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', id, v68, v72, v84, v65, stid, tidsplac, v90, pvalue2, v86) "
                             "ORDER BY id) FROM prog")
                     .toString(),
                 fore);
    }

    // The race's commit loses its answer. With the server back the race is
    // worked out again and stands as an undisturbed run leaves it, with no
    // failure shown; with the server away the error says that whether the
    // race was stored is not known, and a run once it is back stores it.
    void lostCommitAnswer_data()
    {
        LostAnswerLine::addCommitCuts();
    }
    void lostCommitAnswer()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        const QString rader = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, v68, v72, v84, v65, stid, tidsplac, v90, "
                                             "pvalue2, v86) ORDER BY id) FROM prog");
        fixture();
        {
            StartListEditor e(*m_dm);
            QVERIFY(e.openChosenDay(1));
            e.dsTvl()->locate(QStringLiteral("id"), {12});
            NullProgress p;
            uppdateravariabler(e, p, {});
        }
        const QString ostord = db().scalar(rader).toString();

        fixture();
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("raceupdate_line_%1_%2").arg(cut).arg(away), m_lineDms);
        dm->curdagid = 1;
        dm->curtvlid = 12;
        StartListEditor e(*dm);
        QVERIFY(e.openChosenDay(1));
        e.dsTvl()->locate(QStringLiteral("id"), {12});
        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        NullProgress p;
        QString fel;
        try {
            uppdateravariabler(e, p, {});
        } catch (const DbError &x) {
            fel = x.text();
        }
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        if (!away) {
            QVERIFY2(fel.isEmpty(), qPrintable(fel));
        } else {
            QVERIFY2(fel.contains(QStringLiteral("Om loppet sparades går inte att avgöra")), qPrintable(fel));
            QVERIFY(line.arm(QStringLiteral("accept")));
            uppdateravariabler(e, p, {});
        }
        QCOMPARE(db().scalar(rader).toString(), ostord);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvlsum WHERE id = 12").toInt(), 1);
    }

    // A step the table refuses: the race is left as it was and the error reaches the window.
    void failedRunLeavesTheRace()
    {
        fixture();
        StartListEditor e(*m_dm);
        QVERIFY(e.openChosenDay(1));
        e.dsTvl()->locate(QStringLiteral("id"), {12});
        db().execDirect("CREATE TRIGGER vagra_v65 BEFORE UPDATE ON prog FOR EACH ROW "
                        "BEGIN IF NOT (NEW.v65 <=> OLD.v65) THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vagrad'; END IF; END");
        const auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS vagra_v65"); });
        const QString fore = db().scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', id, v68, v72, v84, v65, stid) ORDER BY id) FROM prog")
                                 .toString();
        NullProgress p;
        QVERIFY_THROWS_EXCEPTION(DbError, uppdateravariabler(e, p, {}));
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', id, v68, v72, v84, v65, stid) ORDER BY id) FROM prog").toString(),
                 fore);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvlsum WHERE id = 12").toInt(), 0);
        QVERIFY(!db().transactionOpen());
    }
};

QTEST_GUILESS_MAIN(TestRaceUpdate)
#include "tst_raceupdate.moc"
