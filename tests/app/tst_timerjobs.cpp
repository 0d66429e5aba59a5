#include "Clock.h"
#include "DateEntry.h"
#include "ErrorBox.h"
#include "MemberFiles.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmAISOdds.h"
#include "TfrmRankingAlla.h"
#include "TfrmUppdatering.h"
#include "WindowTestFixture.h"
#include "WindowTestMain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }

// The member area as the odds window reaches it: each fetch is told to the
// test, which notes where the other run had got to, and answers with no file.
class WatchedFiles : public MemberFiles
{
public:
    explicit WatchedFiles(std::function<void()> fetched) : m_fetched(std::move(fetched)) {}
    QString download(const QString &) override
    {
        m_fetched();
        return QString();
    }
    QString host() const override { return QStringLiteral("lokal"); }

private:
    std::function<void()> m_fetched;
};
} // namespace

// The odds window's schedule on while the user runs a long job in another
// window: the tick that falls due in the middle of the run waits, the odds
// window says so, and the fetch comes once the run has ended and said what it
// did; it never runs inside the other job's progress.
class TestTimerJobs : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(14, 0))};

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("timerjobs"), {.errorBox = recordBox, .clock = &m_clock});
        DateEntry::install(*qApp);
        db().exec("UPDATE parm SET modell = 'XZZZ' WHERE id = 1");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-06-07', 'S', 'V75')");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v75) VALUES "
                  "(1, '2025-06-07', 'S', 1, 'A', 'M', 'K', 1), (2, '2025-06-07', 'S', 2, 'V', 'M', 'K', 2)");
        db().exec("INSERT INTO horse (id, namn, sex, fodd) VALUES (1, 'Ett', 'H', 2019), (2, 'Två', 'V', 2020)");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, plac, tid, v1, v91) VALUES "
                  "(1, 1, 1, 1, 7, '1', '141a', 9, 1), (2, 1, 2, 2, 8, '2', '143a', 3, 2), "
                  "(3, 2, 1, 1, 7, '2', '150', 5, 1), (4, 2, 2, 2, 8, '1', '149', 6, 2)");
        db().exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
                  "(1, ?, 1, 'Z', 'Z', 'Z', 'Z', '')",
                  {m_dm->ekvgrp});
        db().exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde) VALUES (1, 1, 0, '_', 0, 0), (2, 1, 1, '_', 0, 1)");
    }
    void cleanupTestCase()
    {
        closeFixture();
    }

    void tickInsideARunWaitsForIt_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("title");
        QTest::newRow("Uppdatering") << "uppdatering" << "Uppdatering variabler";
        QTest::newRow("Ranking alla") << "ranking" << "Ranking av tävlingar";
    }
    void tickInsideARunWaitsForIt()
    {
        QFETCH(QString, run);
        QFETCH(QString, title);
        g_boxes.clear();
        runSummaries().clear();

        // The odds window with its schedule on.
        QPointer<TfrmAISOdds> odds = new TfrmAISOdds(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(odds->parentWidget())->show();
        int hamtningar = 0;
        int klaraKorningar = -1;
        odds->setMemberFiles([&] {
            return std::unique_ptr<MemberFiles>(new WatchedFiles([&] {
                if (++hamtningar == 1)
                    klaraKorningar = int(runSummaries().size());
                // The user switches the schedule off after this fetch.
                odds->Timer1->stop();
            }));
        });
        QStringList oddsStatus;
        connect(odds->StatusBar1, &PanelStatusBar::textSet, this, [&](int panel, const QString &text) {
            if (panel == 0 && !text.isEmpty())
                oddsStatus << text;
        });
        QTest::mouseClick(odds->CheckBox1, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(odds->Timer1->isActive());

        // The other window, and its run started by the user.
        QToolButton *blixt = nullptr;
        QPointer<QWidget> annat;
        if (run == QLatin1String("uppdatering")) {
            auto *w = new TfrmUppdatering(m_mdi.get(), *m_dm);
            w->DateTimePicker1->setDate(QDate(2025, 6, 7));
            blixt = w->ToolBtnBlixt;
            annat = w;
        } else {
            auto *w = new TfrmRankingAlla(m_mdi.get(), *m_dm);
            w->CheckBox1->click();
            w->Chkv75->setChecked(true);
            w->DateTimePicker1->setDate(QDate(2025, 6, 7));
            blixt = w->ToolBtnBlixt;
            annat = w;
        }
        qobject_cast<QMdiSubWindow *>(annat->parentWidget())->show();
        // The schedule's interval has passed by the time the run first lets the windows repaint.
        odds->Timer1->setInterval(0);
        QTest::mouseClick(blixt, Qt::LeftButton);

        QCOMPARE(runSummaries().size(), 1);
        QVERIFY2(runSummaries().first().startsWith(QStringLiteral("Klart: ")), qPrintable(runSummaries().first()));
        // The tick waited: nothing was fetched inside the run, and the odds window said what it waited for.
        QVERIFY2(hamtningar == 0 || klaraKorningar == 1, "the odds were fetched in the middle of the other run");
        QVERIFY2(oddsStatus.contains(QStringLiteral(" Väntar på att %1 blir klar").arg(title)), qPrintable(oddsStatus.join('|')));
        // Then it came, once the run had ended.
        QTRY_VERIFY(hamtningar >= 1);
        QCOMPARE(klaraKorningar, 1);

        if (annat)
            annat->parentWidget()->close();
        odds->parentWidget()->close();
        QTRY_VERIFY(!odds && !annat);
    }
};

PEL_WINDOW_TEST_MAIN(TestTimerJobs)
#include "tst_timerjobs.moc"
