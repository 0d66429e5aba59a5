#include "../suggestions/SuggestionFixture.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "WindowTestFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// The data-system window as the main menu opens it (empty), and the count
// limits "Reducera" reads from its combo boxes, offscreen on a test database.
class TestDsMeny : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    QStringList m_meddelanden;


    // As the menu does: a new window, shown as an MDI child.
    TfrmDataSystem *nytt()
    {
        auto *d = new TfrmDataSystem(m_mdi.get(), *m_dm);
        d->meddela = [this](const QString &t) { m_meddelanden << t; };
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->show();
        d->show();
        QCoreApplication::processEvents();
        return d;
    }
    // A V4 frame of start numbers 1 (group A) and 3 (group B) in every leg.
    TfrmDataSystem *medRam()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmDataSystem *d = nytt();
        TfrmDataSystem::Overlamning o;
        o.datum = QStringLiteral("2026-12-12");
        o.bana = QStringLiteral("S");
        o.bannamn = QStringLiteral("Solvalla");
        o.typ = QStringLiteral("V4");
        o.tvldagid = 1;
        for (int post : {1, 3})
            for (int leg = 1; leg <= 4; ++leg)
                o.celler.push_back({leg, post, post + leg / 100.0, post, post});
        d->taEmotRam(o);
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("dsmeny"), {.errorBox = recordError, .swedishLocale = true});
        m_f = std::make_unique<SuggestionFixture>(db());
        // Front/back statistics exist (so front/back limits reduce rather than
        // ask for them), though none of the V4 days' categories: every start
        // stays without a letter.
        db().execDirect(QStringLiteral("INSERT INTO framspar (id, typ, startsatt, spar) VALUES (1, 'V75', 'A', 'B')"));
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        m_f.reset();
        closeFixture();
    }
    void init()
    {
        g_errors.clear();
        m_meddelanden.clear();
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        m_dm->beroende = 1;
        m_dm->progrank = 0;
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
    }

    // Opened from the menu the window holds no system: empty grids, nothing
    // to reduce, and a status text that says where a system comes from.
    void theMenusWindowIsEmptyAndSaysWhy()
    {
        TfrmDataSystem *d = nytt();
        QCOMPARE(d->windowTitle(), QStringLiteral("DataSystem"));
        QCOMPARE(d->DBGrid1->rowCount(), 0);
        QCOMPARE(d->DBGrid2->rowCount(), 0);
        QVERIFY(!d->ToolBtnBlixt->isEnabled());
        QVERIFY(d->ToolBtnEmpty->isEnabled());
        QCOMPARE(d->StatusBar1->text(0), TfrmDataSystem::tomtText());
        QCOMPARE(d->Edittyp->text(), QString());
        // Limits can be set in the empty window; pressing "Reducera" or "Töm" does no harm.
        d->ComboBox[2]->setCurrentIndex(3);
        QCOMPARE(d->Editgrupp->text(), QStringLiteral("1"));
        d->ToolBtnBlixtClick();
        d->ToolBtnEmpty->click();
        QCOMPARE(d->StatusBar1->text(0), TfrmDataSystem::tomtText());
        QCOMPARE(d->DBGrid2->rowCount(), 0);
        QVERIFY(m_meddelanden.isEmpty());
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(" | ")));
        // Each menu choice makes a window of its own.
        nytt();
        int n = 0;
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            n += qobject_cast<TfrmDataSystem *>(s->widget()) ? 1 : 0;
        QCOMPARE(n, 2);
    }

    // A frame handed in replaces the status text; "Töm" brings it back.
    void aFrameTakesTheEmptyTextAway()
    {
        TfrmDataSystem *d = medRam();
        QCOMPARE(qulonglong(d->maxrader), 16ULL);
        QVERIFY(d->ToolBtnBlixt->isEnabled());
        QCOMPARE(d->StatusBar1->text(0), QString());
        d->ToolBtnEmptyClick();
        QCOMPARE(d->StatusBar1->text(0), TfrmDataSystem::tomtText());
    }

    // "Reducera" reads the combo boxes into garmin, garmax and the two flags
    // first, and the engine gets only the limits that are set.
    void reductionReadsTheCountLimits_data()
    {
        QTest::addColumn<QList<int>>("satt"); // pairs of box number and index
        QTest::addColumn<bool>("abcd");
        QTest::addColumn<bool>("spar");
        QTest::addColumn<QList<int>>("garmin");
        QTest::addColumn<QList<int>>("garmax");
        QTest::addColumn<QString>("rader");
        QTest::newRow("none") << QList<int>{} << false << false << QList<int>{0, 0, 0, 0}
                              << QList<int>{8, 8, 8, 8} << "16";
        QTest::newRow("A max 1") << QList<int>{2, 1} << true << false << QList<int>{0, 0, 0, 0}
                                 << QList<int>{1, 8, 8, 8} << "5";
        QTest::newRow("A min 4") << QList<int>{1, 4} << true << false << QList<int>{4, 0, 0, 0}
                                 << QList<int>{8, 8, 8, 8} << "1";
        QTest::newRow("B min 1, B max 4 is no limit on V4") << QList<int>{3, 1, 4, 4} << true << false
                                                            << QList<int>{0, 1, 0, 0} << QList<int>{8, 4, 8, 8}
                                                            << "15";
        QTest::newRow("A max 4 alone is no limit") << QList<int>{2, 4} << false << false << QList<int>{0, 0, 0, 0}
                                                   << QList<int>{4, 8, 8, 8} << "16";
        QTest::newRow("back max 4 alone is no limit") << QList<int>{12, 4} << false << false
                                                      << QList<int>{0, 0, 0, 0} << QList<int>{8, 8, 8, 8} << "16";
        QTest::newRow("front max 3 is a limit") << QList<int>{10, 3} << false << true << QList<int>{0, 0, 0, 0}
                                                << QList<int>{8, 8, 8, 8} << "16";
    }
    void reductionReadsTheCountLimits()
    {
        QFETCH(QList<int>, satt);
        QFETCH(bool, abcd);
        QFETCH(bool, spar);
        QFETCH(QList<int>, garmin);
        QFETCH(QList<int>, garmax);
        QFETCH(QString, rader);
        TfrmDataSystem *d = medRam();
        for (int i = 0; i + 1 < satt.size(); i += 2)
            d->ComboBox[std::size_t(satt[i])]->setCurrentIndex(satt[i + 1]);
        d->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(" | ")));
        QCOMPARE(d->abcdkontroll, abcd);
        QCOMPARE(d->sparkontroll, spar);
        QCOMPARE(QList<int>(d->garmin.begin(), d->garmin.end()), garmin);
        QCOMPARE(QList<int>(d->garmax.begin(), d->garmax.end()), garmax);
        QCOMPARE(d->Editrad->text(), rader);
    }

    // "Gruppfördelning": the split chosen sets the limits and sorts the
    // frame's horses again (posts 1 at 1.0x and 3 at 3.0x in every leg;
    // colour bands 2.5, 4.5, 6.5, 20). Own limits are read with a decimal
    // comma; one that is no number changes nothing and says which edit.
    void splitsSortTheFrameAgain_data()
    {
        QTest::addColumn<int>("val");
        QTest::addColumn<QStringList>("egna");
        QTest::addColumn<QStringList>("rader");
        QTest::addColumn<QList<double>>("grans");
        QTest::addColumn<QString>("meddelande");
        QTest::newRow("own, A up to 3,5") << 2 << QStringList{"3,5", "4,5", "6,5", "20"} << QStringList{"A1", "A2"}
                                          << QList<double>{3.5, 4.5, 6.5, 20} << QString();
        QTest::newRow("own, not ascending") << 2 << QStringList{"0,5", "2", "2,5", "1"} << QStringList{"B1", "D1"}
                                            << QList<double>{0.5, 2, 2.5, 1} << QString();
        QTest::newRow("own with a point") << 2 << QStringList{"3.5", "4,5", "6,5", "20"} << QStringList{"A1", "B1"}
                                          << QList<double>{2.5, 4.5, 6.5, 20} << "grupp A: \"3.5\"";
        QTest::newRow("own, D empty") << 2 << QStringList{"3,5", "4,5", "6,5", ""} << QStringList{"A1", "B1"}
                                      << QList<double>{2.5, 4.5, 6.5, 20} << "grupp D: \"\"";
        // D at the frame's largest value 3.04, B and C a third of 3.04 - 2.5 apart.
        QTest::newRow("even") << 1 << QStringList{"x", "x", "x", "x"} << QStringList{"A1", "D1"}
                              << QList<double>{2.5, 2.68, 2.86, 3.04} << QString();
        QTest::newRow("colour") << 0 << QStringList{"x", "x", "x", "x"} << QStringList{"A1", "B1"}
                                << QList<double>{2.5, 4.5, 6.5, 20} << QString();
    }
    void splitsSortTheFrameAgain()
    {
        QFETCH(int, val);
        QFETCH(QStringList, egna);
        QFETCH(QStringList, rader);
        QFETCH(QList<double>, grans);
        QFETCH(QString, meddelande);
        TfrmDataSystem *d = medRam();
        QCOMPARE(d->EditA->text(), QStringLiteral("2,5"));
        QCOMPARE(d->EditD->text(), QStringLiteral("20,0"));
        d->ComboBox[1]->setCurrentIndex(2);
        d->ComboBox[4]->setCurrentIndex(1);
        QLineEdit *edits[] = {d->EditA, d->EditB, d->EditC, d->EditD};
        for (int g = 0; g < 4; ++g)
            edits[g]->setText(egna[g]);
        d->RadioGroup1->findChild<QRadioButton *>(QStringLiteral("RadioGroup1_%1").arg(val))->click();
        QStringList keys;
        for (int r = 0; r < d->DBGrid1->rowCount(); ++r)
            keys << d->DBGrid1->item(r, 0)->text();
        QCOMPARE(keys, rader);
        for (int g = 0; g < 4; ++g)
            QVERIFY2(qAbs(d->grans[std::size_t(g)] - grans[g]) < 1e-9, qPrintable(QString::number(d->grans[g])));
        if (meddelande.isEmpty()) {
            QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(" | ")));
            // Every horse is still in the frame, and the count limits start over.
            QCOMPARE(qulonglong(d->maxrader), 16ULL);
            QCOMPARE(d->gard[3], 2);
            QCOMPARE(d->arra[0] + d->arrb[0] + d->arrc[0] + d->arrd[0], 2);
            QCOMPARE(d->ComboBox[1]->currentIndex(), 0);
            QCOMPARE(d->ComboBox[4]->currentIndex(), 4);
            QCOMPARE(d->Editgrupp->text(), QStringLiteral("0"));
        } else {
            QCOMPARE(m_meddelanden.size(), 1);
            QVERIFY2(m_meddelanden.first().contains(meddelande), qPrintable(m_meddelanden.first()));
            QCOMPARE(d->ComboBox[1]->currentIndex(), 2);
        }
        if (val == 0)
            QCOMPARE(d->EditA->text(), QStringLiteral("2,5"));
        else
            QCOMPARE(d->EditA->text(), egna[0]);
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(" | ")));
    }

    // The reduction after an own split counts by the new groups: with both
    // horses in A, "A in all four legs" keeps every row (before, only one).
    void theReductionUsesTheNewGroups()
    {
        TfrmDataSystem *d = medRam();
        d->EditA->setText(QStringLiteral("3,5"));
        d->RadioGroup1->findChild<QRadioButton *>(QStringLiteral("RadioGroup1_2"))->click();
        QCOMPARE(d->DBGrid1->rowCount(), 2);
        QCOMPARE(d->DBGrid1->item(1, 0)->text(), QStringLiteral("A2"));
        d->ComboBox[1]->setCurrentIndex(4); // A in at least 4 legs
        d->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(" | ")));
        QCOMPARE(d->Editrad->text(), QStringLiteral("16"));
    }

    // A box whose text is not a whole number stops "Reducera" before it runs:
    // the message names the box, and the last system stays as it was.
    void aBoxWithoutANumberStopsTheRun()
    {
        TfrmDataSystem *d = medRam();
        d->ComboBox[2]->setCurrentIndex(1);
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editrad->text(), QStringLiteral("5"));
        d->ComboBox[6]->setEditable(true);
        d->ComboBox[6]->setEditText(QStringLiteral("x"));
        d->ComboBox[2]->setCurrentIndex(8);
        d->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden.size(), 1);
        QVERIFY2(m_meddelanden.first().contains(QStringLiteral("C max")), qPrintable(m_meddelanden.first()));
        QCOMPARE(d->Editrad->text(), QStringLiteral("5"));
        QCOMPARE(d->DBGrid2->rowCount(), 4);
        QCOMPARE(d->garmax[0], 1);
        QVERIFY(d->abcdkontroll);
    }
};

QTEST_MAIN(TestDsMeny)
#include "tst_dsmeny.moc"
