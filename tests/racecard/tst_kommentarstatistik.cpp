#include "DBNavigator.h"
#include "Kommentarstatistik.h"
#include "TFrmTeeChartSex.h"
#include "TableCompare.h"
#include "Tdlgplaceholder.h"
#include "PanelStatusBar.h"
#include "Random.h"
#include "TestDb.h"
#include "TfrmKommreg.h"
#include "WindowTestFixture.h"

#include <QApplication>
#include <QBarSet>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// "Kommentarer": how each comment rule has paid, taken afresh from the hits.
class TestKommentarstatistik : public QObject, public WindowTestFixture
{
    Q_OBJECT

    Kommentarstatistik::Regel regel(int nr)
    {
        for (const auto &r : Kommentarstatistik::regler(*m_dm, Kommentarstatistik::Ordning::Nr))
            if (r.nr == nr)
                return r;
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("kommentarstatistik"), {.errorBox = recordError});
        db().exec("DELETE FROM kommreg");
        QStringList r;
        // Rule 20 has no row: the chart shows 0 for it.
        for (int i = 1; i <= 19; ++i)
            r << QString("(%1, 'Regel %1', 'Text %1', 'Lopp %1')").arg(i);
        db().exec("INSERT INTO kommreg (nr, kommentar, kommentar1, kommentar2) VALUES " + r.join(","));
        // Starts of race 1 (run) and race 2 (not yet run).
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, v25) VALUES (1, 1, 1, 1, '1', 35), (2, 1, 2, 2, '2', 80), "
                  "(3, 1, 3, 3, '0', 150), (4, 1, 4, 4, 'd', 200), (5, 1, 5, 5, 'O', 99), (6, 1, 6, 6, '1', 45), "
                  "(7, 2, 7, 1, NULL, 20)");
        // Rule 1: two comments, one winner at 3.5, one second; a typ 0 winner (statistics only).
        // Rule 2: comments that never won (unplaced 0, d, O). Rule 3: only a race not yet run.
        db().exec("INSERT INTO kommstat (id, tvlid, spar, kommid, typ, varde) VALUES "
                  "(1, 1, 1, 1, 1, 5), (2, 1, 2, 1, 2, 5), (3, 1, 6, 1, 0, 5), "
                  "(4, 1, 3, 2, 1, 5), (5, 1, 4, 2, 2, 5), (6, 1, 5, 2, 1, 5), "
                  "(7, 2, 1, 3, 1, 5)");
    }
    void init() { g_errors.clear(); }
    void cleanupTestCase()
    {
        m_mdi.reset();
        closeFixture();
    }

    void statisticsRun()
    {
        auto *w = new TfrmKommreg(m_mdi.get(), *m_dm);
        w->visa();
        w->ToolBtnBlixt->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        const QString forsta = tableDigest(db(), {"kommreg", "kommstat"});
        // The unplaced letters are stored as 9; the race not yet run has no placing and no final odds
        // yet, though its start holds odds of the moment (null reads as 0).
        QSqlQuery q = db().exec("SELECT id, plac, numplac, odds FROM kommstat ORDER BY id");
        QStringList k;
        while (q.next())
            k << QString("%1:%2:%3:%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        QCOMPARE(k, (QStringList{"1:1:1:35", "2:2:2:80", "3:1:1:45", "4:9:9:150", "5:9:9:200", "6:9:9:99", "7::0:0"}));

        const auto r1 = regel(1);
        QCOMPARE(r1.antal, 2);
        QCOMPARE(r1.vinster, 1);
        QCOMPARE(r1.plats, 2);
        QCOMPARE(r1.totantal, 3);
        QCOMPARE(r1.totvinster, 2);
        QCOMPARE(r1.totproc, 67);
        QCOMPARE(r1.proc, 50.0);
        QCOMPARE(r1.snittodds, 35.0);
        // One winner at 35 tenths less two 10 kr bets, per 100 comments: (35 - 20) * 100 / 2.
        QCOMPARE(r1.vinstkr, 750.0);
        QCOMPARE(r1.medel(), QStringLiteral("1,5"));
        QCOMPARE(r1.sort, 1);
        // No winner: snittodds 0, vinstkr -1000; the 9s count in the mean placing.
        const auto r2 = regel(2);
        QCOMPARE(r2.antal, 3);
        QCOMPARE(r2.vinster, 0);
        QCOMPARE(r2.snittodds, 0.0);
        QCOMPARE(r2.vinstkr, -1000.0);
        QCOMPARE(r2.medel(), QStringLiteral("9,0"));
        // A race not yet run counts nowhere.
        const auto r3 = regel(3);
        QCOMPARE(r3.antal, 0);
        QCOMPARE(r3.totantal, 0);
        QCOMPARE(r3.vinstkr, 0.0);
        QCOMPARE(r3.medel(), QString());
        QCOMPARE(w->DBGrid1->item(0, 7)->text(), QStringLiteral("750"));
        // Decimals as everywhere else on the screen: with a comma.
        QCOMPARE(w->DBGrid1->item(0, 4)->text(), QStringLiteral("50,0"));
        QCOMPARE(w->DBGrid1->item(0, 9)->text(), QStringLiteral("1,5"));
        QCOMPARE(w->DBGrid1->item(0, 10)->text(), QStringLiteral("100,0"));

        // A rerun on the same data gives the same tables.
        w->ToolBtnBlixt->click();
        QCOMPARE(tableDigest(db(), {"kommreg", "kommstat"}), forsta);

        w->ToolButton3->click();
        QVERIFY(w->diagram());
        QCOMPARE(w->diagram()->Series1->count(), 20);
        QCOMPARE(w->diagram()->Series1->at(0), 50.0);
        QCOMPARE(w->diagram()->Series1->at(19), 0.0);
        w->diagram()->close();
        w->close();
    }

    // The sort choices are seen whole above the grid, at the window's first
    // size and maximised.
    void sortChoicesAreSeen()
    {
        auto *w = new TfrmKommreg(m_mdi.get(), *m_dm);
        QWidget *ram = w->parentWidget();
        m_mdi->show();
        ram->show();
        for (bool maximerad : {false, true}) {
            if (maximerad)
                ram->showMaximized();
            QCoreApplication::processEvents();
            for (QRadioButton *r : {w->RBNr, w->RBVinstproc, w->RBVinstkr, w->RBTotproc}) {
                QVERIFY(r->isVisible());
                QVERIFY2(r->height() >= r->sizeHint().height(),
                         qPrintable(QStringLiteral("%1: %2 of %3 high").arg(r->text()).arg(r->height()).arg(r->sizeHint().height())));
                const QRect iPanelen(r->mapTo(w->Panel3, QPoint(0, 0)), r->size());
                QVERIFY2(w->Panel3->contentsRect().contains(iPanelen), qPrintable(r->text()));
            }
        }
        ram->showNormal();
        w->close();
    }

    // The record navigator stands beside "Sortering" with first, prior, next
    // and last, and walks the rules in the order the sort choice shows them.
    void navigatorWalksTheRules_data()
    {
        QTest::addColumn<QString>("sortering");
        QTest::addColumn<QStringList>("knappar");
        QTest::addColumn<QStringList>("nr"); // the current row's "Nr" after each press
        QTest::newRow("by number") << "RBNr" << QStringList{"nbNext", "nbNext", "nbLast", "nbPrior", "nbFirst"}
                                   << QStringList{"2", "3", "19", "18", "1"};
        // Rule 1 has the only win share; the others follow by number.
        QTest::newRow("by win share") << "RBVinstproc" << QStringList{"nbLast", "nbFirst", "nbNext"}
                                      << QStringList{"19", "1", "2"};
    }
    void navigatorWalksTheRules()
    {
        QFETCH(QString, sortering);
        QFETCH(QStringList, knappar);
        QFETCH(QStringList, nr);
        auto *w = new TfrmKommreg(m_mdi.get(), *m_dm);
        m_mdi->show();
        w->parentWidget()->show();
        w->ToolBtnBlixt->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QTest::mouseClick(w->findChild<QRadioButton *>(sortering), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(w->DBNavigator1->isVisible());
        QVERIFY(w->DBNavigator1->parentWidget()->isAncestorOf(w->RBNr));
        QStringList synliga;
        for (QToolButton *b : w->DBNavigator1->findChildren<QToolButton *>())
            if (b->isVisible())
                synliga << b->objectName();
        QCOMPARE(synliga, (QStringList{"nbFirst", "nbPrior", "nbNext", "nbLast"}));
        QCOMPARE(w->DBGrid1->currentRow(), 0);
        QVERIFY(!w->DBNavigator1->button(DBNavigator::First)->isEnabled());
        for (int i = 0; i < knappar.size(); ++i) {
            auto *b = w->DBNavigator1->findChild<QToolButton *>(knappar.at(i));
            QVERIFY(b && b->isEnabled());
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(w->DBGrid1->item(w->DBGrid1->currentRow(), 0)->text(), nr.at(i));
        }
        w->close();
    }

    void texts()
    {
        auto *w = new TfrmKommreg(m_mdi.get(), *m_dm);
        w->visa();
        w->visaTexter = [](Tdlgplaceholder &d) {
            d.NavNasta->click();
            d.EditKommentar1->setText("# @ vinner med @@ kr");
            d.BitBtnOKClick();
        };
        w->ToolBtndlg->click();
        QCOMPARE(db().scalar("SELECT kommentar1 FROM kommreg WHERE nr = 2").toString(), QStringLiteral("# @ vinner med @@ kr"));
        QCOMPARE(db().scalar("SELECT kommentar1 FROM kommreg WHERE nr = 1").toString(), QStringLiteral("Text 1"));
        w->close();
    }

    // "Skapa kommentarer" with "Enbart Nya": the race days that already have
    // comments keep them; the others get theirs. With "Alla" every day is made anew.
    // The period run shows in the second panel how many races it commented:
    // with the rules in their own order (rule 18, which counts no race, after
    // the others), the races of the run's days that got a comment.
    void onlyNewDays_data()
    {
        QTest::addColumn<bool>("enbartNya");
        QTest::addColumn<QString>("dagarnasLopp");
        QTest::newRow("Enbart Nya") << true << "3";
        QTest::newRow("Alla") << false << "1, 2, 3";
    }
    void onlyNewDays()
    {
        QFETCH(bool, enbartNya);
        QFETCH(QString, dagarnasLopp);
        // Two swaps of position 1 with itself: the rules run 1 to 20.
        struct Stilla : Random
        {
            int bounded(int) override { return 0; }
            double unit() override { return 0; }
        } stilla;
        Random::setInstance(&stilla);
        db().execDirect("DELETE FROM tvl");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (1, '2024-03-09', 'S', 1), (2, '2024-03-09', 'S', 2), "
                  "(3, '2024-03-10', 'S', 1)");
        db().execDirect("DELETE FROM prog WHERE id >= 100");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v27, v9, v40, v21, v10) VALUES "
                  "(100, 3, 1, 1, 90, 10, 20, 100, 500), (101, 3, 2, 2, 80, 50, 30, 140, 100)");
        auto *w = new TfrmKommreg(m_mdi.get(), *m_dm);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QString rubrik;
        QTimer t;
        t.setInterval(10);
        connect(&t, &QTimer::timeout, [&] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            t.stop();
            rubrik = d->windowTitle();
            d->findChild<QDateEdit *>(QStringLiteral("DateFrom"))->setDate(QDate(2024, 3, 9));
            d->findChild<QDateEdit *>(QStringLiteral("DateTom"))->setDate(QDate(2024, 3, 10));
            d->findChild<QRadioButton *>(enbartNya ? QStringLiteral("RBNya") : QStringLiteral("RBAlla"))->click();
            d->findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
        });
        t.start();
        w->ToolBtnHelp->click();
        QCOMPARE(rubrik, QStringLiteral("Skapa kommentarer"));
        Random::setInstance(nullptr);
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM kommstat WHERE tvlid = 3").toInt() > 0, true);
        const int kommenterade =
            db().scalar("SELECT COUNT(DISTINCT tvlid) FROM kommstat WHERE typ IN (1, 2) AND tvlid IN (" + dagarnasLopp + ")").toInt();
        QVERIFY(kommenterade > 0);
        QCOMPARE(w->StatusBar1->text(1), QLatin1Char(' ') + QString::number(kommenterade));
        QSqlQuery q = db().exec("SELECT id FROM kommstat WHERE tvlid IN (1, 2) ORDER BY id");
        QStringList kvar;
        while (q.next())
            kvar << q.value(0).toString();
        if (enbartNya)
            QCOMPARE(kvar, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        else
            QVERIFY(kvar != (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        w->close();
        // The fixture's hits back for the next row.
        db().execDirect("DELETE FROM kommstat");
        db().exec("INSERT INTO kommstat (id, tvlid, spar, kommid, typ, varde) VALUES "
                  "(1, 1, 1, 1, 1, 5), (2, 1, 2, 1, 2, 5), (3, 1, 6, 1, 0, 5), "
                  "(4, 1, 3, 2, 1, 5), (5, 1, 4, 2, 2, 5), (6, 1, 5, 2, 1, 5), "
                  "(7, 2, 1, 3, 1, 5)");
    }
};

QTEST_MAIN(TestKommentarstatistik)
#include "tst_kommentarstatistik.moc"
