#include "ClientDataSet.h"
#include "Clock.h"
#include "Connection.h"
#include "CredentialStore.h"
#include "ImportStatus.h"
#include "LostAnswerLine.h"
#include "MemberFiles.h"
#include "Noteringar.h"
#include "Progress.h"
#include "PythonPeer.h"
#include "RaceDayImport.h"
#include "RaceRanking.h"
#include "StartListEditor.h"
#include "Tdm.h"
#include "TestDb.h"
#include "UnansweredInsert.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// The member area as a folder: the sample race-day files of the tests.
class SampleFiles : public MemberFiles
{
public:
    QString download(const QString &fileName) override
    {
        QFile f(QStringLiteral(PEL_SOURCE_DIR "/tests/data/import/") + fileName);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return decodeMemberText(f.readAll());
    }
    QString host() const override { return QStringLiteral("lokal"); }
};

struct QuietStatus : ImportStatus
{
    QStringList errors;
    void setStatusText(int, const QString &) override {}
    void showError(const QString &text) override { errors << text; }
};

const QString DagAR = QStringLiteral("2025-06-07 ÅR Årjäng V75");

} // namespace

// The race card's save on a race day the race-day import wrote: what a job
// wrote since the race was shown stays, and a save whose commit answer is
// lost adds its race once, however often the user saves again.
class TestStartlistSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // Data modules on connections of their own: a data module closes the
    // program's connection when it goes, so they go with the test program.
    std::vector<std::unique_ptr<Tdm>> m_otherDms;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 7), QTime(14, 0))};

    const Db &db() const { return m_t->db(); }
    int count(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

    QList<QVariantList> rows(const QString &sql, const QVariantList &v = {}) const
    {
        QSqlQuery q = db().exec(sql, v);
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
            out << r;
        }
        return out;
    }

    // The V75 day at Årjäng as the race-day import stores it.
    void importDay()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "struken", "tvlsum", "tvlkva", "mlr", "mlrrad", "winest"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        SampleFiles files;
        QuietStatus status;
        NullProgress days, lines;
        const RaceDayImportResult r = RaceDayImport(*m_dm, files, status).run({DagAR}, days, lines);
        QVERIFY2(r.message.isEmpty(), qPrintable(r.message));
        QCOMPARE(r.racedays, 1);
    }

    // Total equations for both dependent variables, so that every race ranks.
    void totalEquations()
    {
        db().exec("UPDATE parm SET modell = 'XXXX' WHERE id = 1");
        for (int typ = 1; typ <= 2; ++typ) {
            db().exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) "
                      "VALUES (?, ?, ?, 'Z', 'Z', 'Z', 'Z', ?)",
                      {typ, m_dm->ekvgrp, typ, m_dm->bortdivision});
            db().exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde) VALUES (? + 1, ?, 0, '_', 2, 0), "
                      "(? + 2, ?, 1, '_', 9, 0.3), (? + 3, ?, 25, '_', 100, 0.01), (? + 4, ?, 40, 'P', 10, -0.05)",
                      {typ * 10, typ, typ * 10, typ, typ * 10, typ, typ * 10, typ});
            for (int r = 1; r <= 12; ++r)
                db().exec("INSERT INTO winest (mlrid, `rank`, odds) VALUES (?, ?, ?)", {typ, r, 20 + r * 15});
        }
        m_dm->stangvarcacher();
    }

    int dayId() const { return count("SELECT id FROM tvldag WHERE datum = '2025-06-07' AND bana = 'ÅR'"); }
    int raceId(int lopp) const
    {
        return count("SELECT id FROM tvl WHERE datum = '2025-06-07' AND bana = 'ÅR' AND lopp = ?", {lopp});
    }

    static int rowOfSpar(const ClientDataSet &ds, int spar)
    {
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.value(r, QStringLiteral("spar")).toInt() == spar)
                return r;
        return -1;
    }

    // The number of NULLs among the starts' variables of a race.
    int nullVariables(int tvlid) const
    {
        QStringList terms;
        for (int n = 1; n <= 99; ++n)
            terms << QStringLiteral("SUM(v%1 IS NULL)").arg(n);
        return count(QStringLiteral("SELECT %1 FROM prog WHERE tvlid = ?").arg(terms.join(QStringLiteral(" + "))), {tvlid});
    }

    // A data module of its own whose connection runs through the line.
    Tdm *dataModuleOnLine(const LostAnswerLine &line, const QString &name)
    {
        Connection::Params p = TestDb::serverParams(m_t->databaseName());
        p.host = QStringLiteral("localhost");
        p.port = line.port;
        Connection::open(name, p);
        m_otherDms.push_back(std::make_unique<Tdm>(nullptr, QString()));
        Tdm *dm = m_otherDms.back().get();
        dm->useConnection(name);
        dm->installningglobala();
        return dm;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        CredentialStore::setInstance(&m_store);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("startlistsave"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_otherDms.clear();
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
    }

    // The race card stands on a race while the program ranks it (as the odds
    // window's refresh ranks today's races); the user then changes one
    // start's handicap and saves. The ranking's values stay in every start,
    // every NULL stays NULL, and the handicap is written.
    void rankedSinceShownKeepsItsValues()
    {
        importDay();
        const int tvlid = raceId(4);
        QVERIFY(tvlid > 0);
        StartListEditor e(*m_dm);
        QVERIFY(e.openChosenDay(dayId()));
        QVERIFY(e.dsTvl()->locate(QStringLiteral("id"), {tvlid}));
        ClientDataSet &ds = *e.dsprogobj();
        QVERIFY(ds.recordCount() > 1);
        const double shown = ds.value(rowOfSpar(ds, 1), QStringLiteral("pvalue")).toDouble();

        totalEquations();
        QCOMPARE(rankaLopp(*m_dm, tvlid), int(RankadTotalekvation));
        const QString ranked = QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY id");
        QList<QVariantList> expected = rows(ranked, {tvlid});
        QVERIFY(db().scalar("SELECT pvalue FROM prog WHERE tvlid = ? AND spar = 1", {tvlid}).toDouble() != shown);
        const int nulls = nullVariables(tvlid);
        QVERIFY(nulls > 0);
        const bool handicapWasNull = db().scalar("SELECT v43 IS NULL FROM prog WHERE tvlid = ? AND spar = 1", {tvlid}).toBool();

        ds.moveTo(rowOfSpar(ds, 1));
        ds.setFieldValue(QStringLiteral("va43"), 20);
        ds.post();
        QVERIFY(e.isChanged());
        e.save();
        QVERIFY(!e.isChanged());

        const int v43 = db().exec("SELECT * FROM prog LIMIT 0").record().indexOf(QStringLiteral("v43"));
        const int spar = db().exec("SELECT * FROM prog LIMIT 0").record().indexOf(QStringLiteral("spar"));
        for (QVariantList &r : expected)
            if (r.at(spar).toInt() == 1)
                r[v43] = 20;
        QCOMPARE(rows(ranked, {tvlid}), expected);
        QCOMPARE(nullVariables(tvlid), nulls - (handicapWasNull ? 1 : 0));
        // The card shows the ranked values.
        QCOMPARE(ds.value(rowOfSpar(ds, 1), QStringLiteral("pvalue")).toDouble(),
                 db().scalar("SELECT pvalue FROM prog WHERE tvlid = ? AND spar = 1", {tvlid}).toDouble());
    }

    // A race added by hand is saved; the connection breaks with the commit,
    // before the program reads the answer (after the server committed, or
    // before the commit reached it). The save says it cannot tell; saved
    // again, the race is on the day once.
    void lostCommitAnswerAddsTheRaceOnce_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<bool>("away"); // the server stays away after the cut
        QTest::addColumn<int>("heldAfterCut");
        QTest::newRow("the server committed") << "after" << false << 1;
        QTest::newRow("the server committed and stays away") << "after" << true << 1;
        QTest::newRow("the commit never reached it") << "before" << false << 0;
        QTest::newRow("the commit never reached it, the server away") << "before" << true << 0;
    }
    void lostCommitAnswerAddsTheRaceOnce()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        QFETCH(int, heldAfterCut);
        importDay();
        const int lastRace = count("SELECT MAX(lopp) FROM tvl WHERE datum = '2025-06-07' AND bana = 'ÅR'");

        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        Tdm *dm = dataModuleOnLine(line, QStringLiteral("startlistsave_line_%1_%2").arg(cut).arg(away));

        {
            StartListEditor e(*dm);
            QVERIFY(e.openChosenDay(dayId()));
            e.dsTvl()->append();
            e.setRaceField(QStringLiteral("starttid"), QStringLiteral("21:40"));
            e.setRaceField(QStringLiteral("distans"), QStringLiteral("M"));
            QVERIFY(e.isChanged());

            QVERIFY(line.arm(cut));
            if (away)
                QVERIFY(line.arm(QStringLiteral("refuse")));
            QString said;
            try {
                e.save();
            } catch (const DbError &x) {
                said = x.text();
            }
            QVERIFY(line.waitFor("cut " + cut.toLatin1()));
            const QString added = QStringLiteral("SELECT COUNT(*) FROM tvl WHERE datum = '2025-06-07' AND bana = 'ÅR' AND lopp = ?");
            QCOMPARE(count(added, {lastRace + 1}), heldAfterCut);
            if (away) {
                // Not to be asked now: said so, and asked at the next save.
                QVERIFY2(said.contains(QStringLiteral("går inte att avgöra om de sparades")), qPrintable(said));
                QVERIFY(line.arm(QStringLiteral("accept")));
            } else {
                // Asked at once: stored, the save stands; not stored, the lost connection is told.
                QCOMPARE(said.isEmpty(), heldAfterCut == 1);
            }
            QCOMPARE(e.isChanged(), away || heldAfterCut == 0);

            e.save();
            QVERIFY(!e.isChanged());
            QCOMPARE(count(added, {lastRace + 1}), 1);
            QCOMPARE(count("SELECT COUNT(*) FROM tvl WHERE datum = '2025-06-07' AND bana = 'ÅR' AND lopp > ?", {lastRace + 1}), 0);
            QCOMPARE(db().scalar("SELECT starttid FROM tvl WHERE datum = '2025-06-07' AND bana = 'ÅR' AND lopp = ?", {lastRace + 1})
                         .toString(),
                     QStringLiteral("21:40"));
            // The card stands on the race it added, by the id the table gave it.
            QCOMPARE(e.currentRace(), raceId(lastRace + 1));

            // A later edit of that race is written to it, not added again.
            e.setRaceField(QStringLiteral("starttid"), QStringLiteral("21:45"));
            e.save();
            QCOMPARE(count(added, {lastRace + 1}), 1);
            QCOMPARE(db().scalar("SELECT starttid FROM tvl WHERE id = ?", {raceId(lastRace + 1)}).toString(),
                     QStringLiteral("21:45"));
        }
    }

    // A new note is added; the connection breaks with its commit. Whether the
    // server committed or not, the note is there once after the user adds it
    // again where it was not stored.
    void lostCommitAnswerAddsTheNoteOnce_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<bool>("stored");
        QTest::newRow("the server committed") << "after" << true;
        QTest::newRow("the commit never reached it") << "before" << false;
    }
    void lostCommitAnswerAddsTheNoteOnce()
    {
        QFETCH(QString, cut);
        QFETCH(bool, stored);
        importDay();
        const int horse = count("SELECT MIN(horseid) FROM prog WHERE horseid > 0");
        const int race = count("SELECT MIN(tvlid) FROM prog WHERE horseid = ?", {horse});
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        Tdm *dm = dataModuleOnLine(line, QStringLiteral("startlistsave_note_") + cut);
        const QString notes = QStringLiteral("SELECT COUNT(*) FROM notering WHERE horseid = ?");
        const int before = count(notes, {horse});

        QVERIFY(line.arm(cut));
        UnansweredInsert osvarad;
        int id = 0;
        bool thrown = false;
        try {
            id = Noteringar::ny(*dm, osvarad, horse, race, QString());
        } catch (const DbError &) {
            thrown = true;
        }
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        // Stored: the note is the user's, by its id; not stored: the user is told.
        QCOMPARE(thrown, !stored);
        if (!stored)
            id = Noteringar::ny(*dm, osvarad, horse, race, QString());
        QCOMPARE(count(notes, {horse}), before + 1);
        QCOMPARE(count("SELECT COUNT(*) FROM notering WHERE id = ? AND horseid = ?", {id, horse}), 1);
    }
};

QTEST_GUILESS_MAIN(TestStartlistSave)
#include "tst_startlistsave.moc"
