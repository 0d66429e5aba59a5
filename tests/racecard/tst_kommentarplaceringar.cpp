#include "CommentRules.h"
#include "CountedWord.h"
#include "ImportStatus.h"
#include "MemberFiles.h"
#include "Progress.h"
#include "Random.h"
#include "RaceDayImport.h"
#include "RankingSideData.h"
#include "ResultImport.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmKommreg.h"
#include "WindowTestFixture.h"

#include <QFile>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

// The member files of the sample race day and its results, as the web host serves them.
class SampleFiles : public MemberFiles
{
public:
    QString download(const QString &fileName) override
    {
        QFile f(qEnvironmentVariable("PEL_SOURCE_DIR", QStringLiteral(PEL_SOURCE_DIR)) + QStringLiteral("/tests/data/import/")
                + fileName);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("missing test file %s", qPrintable(fileName));
        return decodeMemberText(f.readAll());
    }
    QString host() const override { return QStringLiteral("lokal"); }
};

const QString Datum = QStringLiteral("2025-06-07");
const QString Bana = QStringLiteral("ÅR");
} // namespace

// The comment texts and rule hits of a race day as the program makes them:
// the day imported from its member file, the rules run and the comments
// written before the races are run, then the results imported. "Spara
// placering" and "Lägg till kommentarstatistik" then find what the writers left.
class TestKommentarplaceringar : public QObject, public WindowTestFixture
{
    Q_OBJECT

    int m_first = 0, m_last = 0;

    QStringList rader(const QString &sql) const
    {
        QStringList ut;
        QSqlQuery q = db().exec(sql);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            ut << v.join(u'|');
        }
        return ut;
    }
    void importeraResultat()
    {
        SampleFiles filer;
        NullImportStatus status;
        ResultImport run(*m_dm, filer, status);
        NullProgress f, r;
        const ResultImportResult res = run.run({Datum}, f, r);
        QVERIFY2(res.outcome == ResultImportResult::Klar && res.message.isEmpty(), qPrintable(res.message));
    }
    TfrmKommreg *fonster()
    {
        auto *w = new TfrmKommreg(m_mdi.get(), *m_dm);
        m_mdi->show();
        w->parentWidget()->show();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("kommentarplaceringar"), {.errorBox = recordError});
        SampleFiles filer;
        NullImportStatus status;
        RaceDayImport run(*m_dm, filer, status);
        NullProgress d, l;
        const RaceDayImportResult r = run.run({QStringLiteral("2025-06-07 ÅR Årjäng V75")}, d, l);
        QVERIFY2(r.outcome == RaceDayImportResult::Klar && r.message.isEmpty(), qPrintable(r.message));
        m_dm->getfirstlasttvlid(Datum, Bana, m_first, m_last);
        QVERIFY(m_first > 0 && m_last >= m_first);
        SeededRandom slump(7);
        const KommentarDag dag = automatkommentar(*m_dm, Datum, Bana, QStringLiteral("V75"), m_last - m_first + 1, slump);
        QVERIFY(dag.traffar > 0);
        QVERIFY(RankingSideData::skapakommentarer(*m_dm, Datum, m_first, m_last) > 0);
        // What the tests below rely on: comments of starts whose races the
        // result file gives, left without a placing by the comment writer.
        QVERIFY(db().scalar("SELECT COUNT(*) FROM kommentar WHERE plac IS NOT NULL").toInt() == 0);
        QVERIFY(db().scalar("SELECT COUNT(*) FROM kommstat WHERE typ >= 1").toInt() > 0);
    }
    void init()
    {
        g_errors.clear();
        runSummaries().clear();
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        closeFixture();
    }

    // Before the races are run there is no placing to save, and the window
    // says so; the statistics take no odds for hits whose races have not been
    // run, though their starts hold the odds of the moment.
    void innanLoppenKorts()
    {
        QVERIFY(db().scalar("SELECT COUNT(*) FROM prog WHERE tvlid BETWEEN ? AND ? AND v25 IS NOT NULL", {m_first, m_last})
                    .toInt()
                > 0);
        TfrmKommreg *w = fonster();
        QTest::mouseClick(w->ToolBtnSave, Qt::LeftButton);
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QCOMPARE(runSummaries(), QStringList{"Klart: 0 placeringar sparade."});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM kommentar WHERE plac IS NOT NULL").toInt(), 0);

        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM kommstat WHERE odds IS NOT NULL OR plac IS NOT NULL").toInt(), 0);
        w->close();
    }

    // After the results every comment of a placed start takes its start's
    // placing, and the window says how many.
    void sparaPlaceringEfterLoppen()
    {
        importeraResultat();
        const QStringList vantade = rader("SELECT k.id, p.plac FROM kommentar k JOIN prog p ON p.tvlid = k.tvlid "
                                          "AND p.spar = k.spar WHERE p.plac IS NOT NULL AND p.plac <> '' ORDER BY k.id");
        QVERIFY(!vantade.isEmpty());
        TfrmKommreg *w = fonster();
        QTest::mouseClick(w->ToolBtnSave, Qt::LeftButton);
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        const CountedWord sparade{QStringLiteral("placering sparad"), QStringLiteral("placeringar sparade")};
        QCOMPARE(runSummaries(), QStringList{QStringLiteral("Klart: %1.").arg(sparade.count(vantade.size()))});
        QCOMPARE(rader("SELECT id, plac FROM kommentar WHERE plac IS NOT NULL ORDER BY id"), vantade);

        // A second press finds nothing more to fill.
        runSummaries().clear();
        QTest::mouseClick(w->ToolBtnSave, Qt::LeftButton);
        QCOMPARE(runSummaries(), QStringList{"Klart: 0 placeringar sparade."});
        w->close();
    }

    // A hit's odds are its start's final odds once the race has been run,
    // whatever a run before the race saw; a hit of a race still not run has none.
    void oddsEfterLoppen()
    {
        importeraResultat();
        const QStringList vantade =
            rader("SELECT k.id, IF(p.plac IS NOT NULL AND p.plac <> '', p.v25, NULL) FROM kommstat k "
                  "JOIN prog p ON p.tvlid = k.tvlid AND p.spar = k.spar ORDER BY k.id");
        QVERIFY(vantade.size() == db().scalar("SELECT COUNT(*) FROM kommstat").toInt());
        // Some hits are of races the result file gives, at odds that differ
        // from those the race-day file gave in the morning.
        QVERIFY(std::any_of(vantade.begin(), vantade.end(), [](const QString &r) { return !r.endsWith("|NULL"); }));
        TfrmKommreg *w = fonster();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QCOMPARE(rader("SELECT id, odds FROM kommstat ORDER BY id"), vantade);
        w->close();
    }
};

QTEST_MAIN(TestKommentarplaceringar)
#include "tst_kommentarplaceringar.moc"
