#include "CredentialStore.h"
#include "ErrorBox.h"
#include "LocalHttpServer.h"
#include "MemberFiles.h"
#include "Tdm.h"
#include "TestDb.h"
#include "DBGrid.h"
#include "TfrmLaddaXE5.h"
#include "TfrmTavling.h"
#include "PanelStatusBar.h"
#include "WindowTestFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }

QByteArray testfil(const QString &name)
{
    QFile f(qEnvironmentVariable("PEL_SOURCE_DIR", QStringLiteral(PEL_SOURCE_DIR)) + QStringLiteral("/tests/data/import/")
            + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(name));
    return f.readAll();
}

QStringList texter(QListWidget *l, bool baraValda = false)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        if (!baraValda || l->item(i)->isSelected())
            t << l->item(i)->text();
    return t;
}
} // namespace

// "Ladda Nya Tävlingar" against a local member area: the week list, the two
// lists and an import started from the window.
class TestLaddaXE5 : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> m_server;

    TfrmLaddaXE5 *oppna()
    {
        auto *w = new TfrmLaddaXE5(m_mdi.get(), *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        m_mdi->setActiveSubWindow(sub);
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareFixture({.errorBox = recordBox, .dataModule = DataModule::OnConnection, .mdiSize = {1000, 700}});
        m_server = std::make_unique<LocalHttpServer>(QStringLiteral("medlem"), QStringLiteral("trav:åäö"));
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        for (const char *f : {"veckan.txt", "250605bo.txt", "250607aj.txt"})
            m_server->put(QStringLiteral("medlem/") + QLatin1String(f), testfil(QLatin1String(f)));
        QVERIFY(saveMemberAccount(
                    {QStringLiteral("http://127.0.0.1:%1/").arg(m_server->port()), QStringLiteral("medlem"), QStringLiteral("trav:åäö")})
                    .passwordStored);
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("laddaxe5"));
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        closeFixture();
    }
    void init()
    {
        g_boxes.clear();
        runSummaries().clear();
    }

    void accountIsKeptApart()
    {
        const MemberAccount a = loadMemberAccount();
        QCOMPARE(a.webbvard, QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()));
        QCOMPARE(a.losenord, QStringLiteral("trav:åäö"));
        QFile ini(m_config.filePath("Pelmoran/pelmoran.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(text.contains("anvandare=medlem"));
        QVERIFY(!text.contains("trav"));
    }

    void importsAChosenRaceDay()
    {
        QPointer<TfrmLaddaXE5> w = oppna();
        QCOMPARE(w->windowTitle(), QStringLiteral("Ladda Nya Tävlingar"));
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(w->SrcList->count(), 3);
        QCOMPARE(texter(w->SrcList, true).size(), 3);
        QVERIFY(!w->ExcludeBtn->isEnabled());

        // Only the V75 day goes over.
        w->SrcList->clearSelection();
        w->SrcList->item(1)->setSelected(true);
        QTest::mouseClick(w->IncludeBtn, Qt::LeftButton);
        QCOMPARE(texter(w->DstList), QStringList{"2025-06-07 ÅR Årjäng V75"});
        QCOMPARE(texter(w->SrcList), (QStringList{"2025-06-05 BO Bollnäs V64", "2025-06-08 S Solvalla lunch"}));
        QCOMPARE(texter(w->SrcList, true), QStringList{"2025-06-08 S Solvalla lunch"});
        QVERIFY(w->ExcludeBtn->isEnabled());

        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(runSummaries().size(), 1);
        QVERIFY2(runSummaries()[0].startsWith(QStringLiteral("Klart: 1 tävlingsdag inläst med ")), qPrintable(runSummaries()[0]));
        QTRY_VERIFY(w.isNull());
        const Db &db = m_t->db();
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM tvl WHERE datum = '2025-06-07'").toInt(), 3);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM prog").toInt(), 5);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM tvldag").toInt(), 1);
        QCOMPARE(db.scalar("SELECT SUM(antilopp) FROM tvl").toInt(), 5);

        // The start-list editor then shows the new race day's starters.
        m_dm->curdagid = db.scalar("SELECT id FROM tvldag WHERE datum = '2025-06-07'").toInt();
        m_dm->curtvlid = db.scalar("SELECT id FROM tvl WHERE datum = '2025-06-07' ORDER BY lopp LIMIT 1").toInt();
        const int starters = db.scalar("SELECT COUNT(*) FROM prog WHERE tvlid = ?", {m_dm->curtvlid}).toInt();
        QVERIFY(starters > 0);
        auto *editor = new TfrmTavling(m_mdi.get(), *m_dm, m_dir.path());
        auto *sub = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
        sub->show();
        editor->show();
        m_mdi->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        QCOMPARE(editor->DBGrid1->model()->rowCount(), starters);
        const QString first = db.scalar("SELECT h.namn FROM prog p JOIN horse h ON h.id = p.horseid "
                                        "WHERE p.tvlid = ? ORDER BY p.spar LIMIT 1", {m_dm->curtvlid}).toString();
        QCOMPARE(editor->DBGrid1->model()->index(0, 0).data().toString(), first);
        editor->close();
    }

    // Closing the window while it loads stops the run as Escape does: the
    // window stays and says how far the run got.
    void closeStopsTheRun()
    {
        QPointer<TfrmLaddaXE5> w = oppna();
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        w->SrcList->clearSelection();
        w->SrcList->item(0)->setSelected(true);
        QTest::mouseClick(w->IncludeBtn, Qt::LeftButton);
        QCOMPARE(w->DstList->count(), 1);
        // Comes in at the run's first repaint.
        QTimer::singleShot(0, sub, &QMdiSubWindow::close);
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(runSummaries(), QStringList{QStringLiteral("Körningen avbruten efter 0 av 1 tävlingsdag: 0 rader inlästa.")});
        QVERIFY(!w.isNull());
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Avbruten"));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void knownRaceDayIsListedOnlyWithAll()
    {
        QPointer<TfrmLaddaXE5> w = oppna();
        QCOMPARE(texter(w->SrcList), (QStringList{"2025-06-05 BO Bollnäs V64", "2025-06-08 S Solvalla lunch"}));
        QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
        QCOMPARE(w->SrcList->count(), 3);
        QCOMPARE(texter(w->SrcList, true), (QStringList{"2025-06-05 BO Bollnäs V64", "2025-06-08 S Solvalla lunch"}));
        w->close();
    }

    void dualListMechanics()
    {
        QPointer<TfrmLaddaXE5> w = oppna();
        // ">" with nothing selected moves nothing and selects the first entry.
        w->SrcList->clearSelection();
        QTest::mouseClick(w->IncludeBtn, Qt::LeftButton);
        QCOMPARE(w->DstList->count(), 0);
        QCOMPARE(texter(w->SrcList, true), QStringList{"2025-06-05 BO Bollnäs V64"});

        // ">>" takes everything; the chosen list stays in date order.
        w->SrcList->item(1)->setSelected(true);
        QTest::mouseClick(w->IncludeBtn, Qt::LeftButton); // 06-05 and 06-08
        QTest::mouseClick(w->ExAllBtn, Qt::LeftButton);
        QTest::mouseClick(w->IncAllBtn, Qt::LeftButton);
        QCOMPARE(texter(w->DstList), (QStringList{"2025-06-05 BO Bollnäs V64", "2025-06-08 S Solvalla lunch"}));
        QVERIFY(!w->IncludeBtn->isEnabled() && !w->IncAllBtn->isEnabled());

        // Coming back to the window rebuilds the lists and empties the choice.
        QWidget other;
        QMdiSubWindow *sub = m_mdi->addSubWindow(&other);
        sub->show();
        m_mdi->setActiveSubWindow(sub);
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
        QCOMPARE(w->DstList->count(), 0);
        QCOMPARE(w->SrcList->count(), 2);
        m_mdi->removeSubWindow(&other);

        // Nothing chosen: the box, and the window stays.
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_boxes, QStringList{"Ingen tävling har valts"});
        QVERIFY(!w.isNull());
        w->close();
    }

    // A day imported with a line that could not be stored: the end of the run
    // names the line before the window closes.
    void endNamesTheLinesNotStored()
    {
        const QByteArray fil = "5\r\n"
                               "D2025-06-08;S;V4;;;12:20;;;;;;;\r\n"
                               "K901;A driver whose wins are written in words;ATG;tre;\r\n"
                               "T2025-06-08;S;1;A;M;B;;1;0;0;;50000;;12:30;\r\n"
                               "PLunch Horse;1;901;\r\n";
        m_server->put(QStringLiteral("medlem/250608s.txt"), fil);
        QPointer<TfrmLaddaXE5> w = oppna();
        w->SrcList->clearSelection();
        for (int i = 0; i < w->SrcList->count(); ++i)
            w->SrcList->item(i)->setSelected(w->SrcList->item(i)->text() == QStringLiteral("2025-06-08 S Solvalla lunch"));
        QTest::mouseClick(w->IncludeBtn, Qt::LeftButton);
        QCOMPARE(texter(w->DstList), QStringList{"2025-06-08 S Solvalla lunch"});
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes[0].startsWith(QStringLiteral("1 rad kunde inte sparas:\n250608s.txt rad 3: K901;A driver whose")),
                 qPrintable(g_boxes[0]));
        QTRY_VERIFY(w.isNull());
        QCOMPARE(m_t->db().scalar("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = '2025-06-08'").toInt(),
                 1);
    }

    // Lines as long as the maker writes them: at the window's first size both
    // lists show each line to its end, the bet type included.
    void longLinesAreShownWhole()
    {
        m_server->put(QStringLiteral("medlem/veckan.txt"),
                      QStringLiteral("2026-10-01 ÅR Årjäng Travbana kvällstrav V5\r\n"
                                     "2026-10-03 S Solvalla Internationella Stoloppet V75\r\n")
                          .toLatin1());
        QPointer<TfrmLaddaXE5> w = oppna();
        m_server->put(QStringLiteral("medlem/veckan.txt"), testfil(QStringLiteral("veckan.txt")));
        QCOMPARE(w->SrcList->count(), 2);
        auto helaRader = [](QListWidget *l) {
            for (int i = 0; i < l->count(); ++i) {
                const QRect r = l->visualItemRect(l->item(i));
                const int behov = l->fontMetrics().horizontalAdvance(l->item(i)->text());
                if (r.left() + behov > l->viewport()->width())
                    return l->item(i)->text();
            }
            return QString();
        };
        QCOMPARE(helaRader(w->SrcList), QString());
        QTest::mouseClick(w->IncAllBtn, Qt::LeftButton);
        QCOMPARE(w->DstList->count(), 2);
        QCOMPARE(helaRader(w->DstList), QString());
        // The window stays within the frame the program gives it.
        QVERIFY(w->parentWidget()->width() <= m_mdi->width());
        w->close();
    }
};

QTEST_MAIN(TestLaddaXE5)
#include "tst_laddaxe5.moc"
