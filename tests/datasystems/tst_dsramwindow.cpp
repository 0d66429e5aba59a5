#include "../suggestions/SuggestionFixture.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "FrameView.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "TdlgHorsesDS.h"
#include "TfrmDsGrafik.h"
#include "RanksummaFordelning.h"
#include "Tfrmdsram.h"
#include "WindowOpeners.h"
#include "report/BandedReport.h"
#include "WindowTestFixture.h"

#include <QAbstractButton>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QPushButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// "Visa Ramen" on a frame handed to "DataSystem" on a test race day,
// offscreen in an MDI frame as the program shows them.
class TestDsRamWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    QStringList m_meddelanden;


    // A V4 frame straight into the window: leg L gets the posts of posts[L-1].
    static TfrmDataSystem::Overlamning v4(const std::vector<std::vector<int>> &posts)
    {
        TfrmDataSystem::Overlamning o;
        o.datum = QStringLiteral("2026-12-12");
        o.bana = o.bannamn = QStringLiteral("S");
        o.typ = QStringLiteral("V4");
        o.tvldagid = 1;
        std::size_t rader = 0;
        for (const auto &p : posts)
            rader = std::max(rader, p.size());
        for (std::size_t r = 0; r < rader; ++r)
            for (int leg = 1; leg <= 4; ++leg)
                if (r < posts[std::size_t(leg - 1)].size()) {
                    const int post = posts[std::size_t(leg - 1)][r];
                    o.celler.push_back({leg, post, post + leg / 100.0, post, post});
                }
        return o;
    }
    TfrmDataSystem *fonster()
    {
        auto *d = new TfrmDataSystem(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->show();
        d->meddela = [this](const QString &t) { m_meddelanden << t; };
        return d;
    }
    Tfrmdsram *vy() const
    {
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (auto *w = qobject_cast<Tfrmdsram *>(s->widget()))
                return w;
        return nullptr;
    }
    static QString cell(Tfrmdsram *w, int row, int col)
    {
        QTableWidgetItem *it = w->StringGrid1->item(row, col);
        return it ? it->text() : QString();
    }
    static QColor bakgrund(Tfrmdsram *w, int row, int col)
    {
        QTableWidgetItem *it = w->StringGrid1->item(row, col);
        return it ? it->background().color() : QColor();
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("dsramwindow"), {.errorBox = recordError, .swedishLocale = true});
        m_f = std::make_unique<SuggestionFixture>(db());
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
        db().execDirect(QStringLiteral("DELETE FROM kusk"));
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_dm->progrank = 0;
        // Start numbers 1-2 rank in A, 3-4 in B, 5-6 in C, the rest in D.
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
        m_dm->r6 = 11;
        m_dm->g6 = 22;
        m_dm->b6 = 33;
        // A V4 day of 12 starters a leg; leg 2 is a volt start over the short distance.
        m_f->dag(1, QStringLiteral("V4"), 100);
        db().execDirect(QStringLiteral("UPDATE tvl SET startsatt = 'V', distans = 'K' WHERE id = 101"));
        db().execDirect(QStringLiteral("INSERT INTO kusk (nr, namn) VALUES (7, 'Kusk Sju')"));
        db().execDirect(QStringLiteral("UPDATE prog SET kusk = 7 WHERE spar = 1"));
    }

    // The toolbar's "Visa Ramen" on a reduced frame: caption, headings, two
    // rows per frame horse, the window's cost, rows and reduction, the frame's
    // rows, and the colours of winner, ranked and outranked horses.
    void showsTheHandedOverFrame()
    {
        m_f->resultat(1, QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V4"), {3, 0, 1, 1}, {});
        TfrmDataSystem *d = fonster();
        d->taEmotRam(v4({{1, 3}, {1, 5, 3}, {1}, {2}}));
        QCOMPARE(qulonglong(d->maxrader), 6ULL);
        d->ToolBtnBlixtClick();
        QVERIFY(!d->Editkr->text().isEmpty());

        QToolButton *knapp = d->findChild<QToolButton *>(QStringLiteral("ToolBtnRam"));
        QVERIFY(knapp && knapp->isEnabled());
        knapp->click();
        QCoreApplication::processEvents();
        Tfrmdsram *w = vy();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("V4 2026-12-12 S"));
        QCOMPARE(w->typ, QStringLiteral("V4"));
        QCOMPARE(w->antlopp, 4);
        QVERIFY(w->RadioGroup1->isVisibleTo(w));

        QCOMPARE(cell(w, 0, 0), QStringLiteral(" Avd 1 AM"));
        QCOMPARE(cell(w, 0, 1), QStringLiteral(" Avd 2 VK"));
        QCOMPARE(cell(w, 0, 3), QStringLiteral(" Avd 4 AM"));
        QCOMPARE(cell(w, 0, 4), QString());
        QCOMPARE(cell(w, 1, 0), QStringLiteral(" 1 Häst 1-1"));
        QCOMPARE(cell(w, 2, 0), QStringLiteral("Kusk Sju"));
        QCOMPARE(cell(w, 3, 0), QStringLiteral(" 3 Häst 1-3"));
        QCOMPARE(cell(w, 4, 0), QString());
        QCOMPARE(cell(w, 5, 0), QString());
        // Frame-grid order: group A (1) before group B (3) before group C (5).
        QCOMPARE(cell(w, 1, 1), QStringLiteral(" 1 Häst 2-1"));
        QCOMPARE(cell(w, 3, 1), QStringLiteral(" 3 Häst 2-3"));
        QCOMPARE(cell(w, 5, 1), QStringLiteral(" 5 Häst 2-5"));
        QCOMPARE(cell(w, 1, 3), QStringLiteral(" 2 Häst 4-2"));

        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Ram 6 rader"));
        QCOMPARE(w->StatusBar1->text(1),
                 QStringLiteral(" Kostnad ") + d->Editkr->text() + QStringLiteral("  ") + d->Editrad->text()
                     + QStringLiteral(" rader"));
        QCOMPARE(w->StatusBar1->text(2), QStringLiteral(" Reducering ") + d->EditRed->text());

        // Leg 1's winner is post 3: its horse and driver rows; no winner known in leg 2.
        QCOMPARE(w->winners()[0], 3);
        QCOMPARE(w->winners()[1], 0);
        quint8 r, g, b;
        m_dm->getWinnerColor(r, g, b);
        QCOMPARE(bakgrund(w, 3, 0), QColor(r, g, b));
        // Post 1 ranks within the leg's frame: its ranking value's band, driver row too.
        m_dm->getbrushcolor(1.01, r, g, b);
        QCOMPARE(bakgrund(w, 1, 0), QColor(r, g, b));
        QCOMPARE(bakgrund(w, 2, 0), QColor(r, g, b));
        // Post 5 of leg 2 has rank 5, below the three horses of the leg's frame.
        QCOMPARE(bakgrund(w, 5, 1), QColor(11, 22, 33));
        QVERIFY(g_errors.isEmpty());

        // "Alla hästar": every starter by ranking value; the panels stay.
        w->RadioGroup1Knappar->button(1)->click();
        QCOMPARE(w->layout(), ds::ViewLayout::AllaHastar);
        QCOMPARE(cell(w, 1, 0), QStringLiteral(" 1 Häst 1-1"));
        QCOMPARE(cell(w, 23, 0), QStringLiteral("12 Häst 1-12"));
        QCOMPARE(cell(w, 25, 0), QString());
        QCOMPARE(w->beraknaram(), 0ULL);
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Ram 6 rader"));
        w->RadioGroup1Knappar->button(0)->click();
        QCOMPARE(cell(w, 5, 0), QString());
        QCOMPARE(w->beraknaram(), 6ULL);

        // The view frees itself on close.
        QPointer<Tfrmdsram> p(w);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QTRY_VERIFY(p.isNull());
    }

    // A frame post without a start is named after the horse scratched from
    // that post in the leg's own race, not in another race of the day.
    void aScratchedHorseIsNamedFromItsOwnLeg()
    {
        db().execDirect(QStringLiteral("INSERT INTO horse (id, namn) VALUES (55, 'Struken Ett'), (56, 'Struken Två')"));
        // The other leg's scratching comes first in the table.
        db().execDirect(QStringLiteral("INSERT INTO struken (progid, tvlid, horseid, spar) VALUES (1, 101, 56, 13), "
                                       "(2, 100, 55, 13)"));
        TfrmDataSystem *d = fonster();
        d->taEmotRam(v4({{1, 13}, {1}, {1}, {1}}));
        Tfrmdsram *w = d->ToolBtnRamClick();
        QVERIFY(w);
        QCOMPARE(cell(w, 3, 0), QStringLiteral("13 Struken Ett"));
        QCOMPARE(cell(w, 4, 0), QString());
        QVERIFY(g_errors.isEmpty());
    }

    // A stored system opened after bet stop: no "Urval".
    void afterBetStopNoChoiceOfLayout()
    {
        TfrmDataSystem *d = fonster();
        d->taEmotRam(v4({{1}, {1}, {1}, {1}}));
        d->realtid = false;
        Tfrmdsram *w = d->ToolBtnRamClick();
        QVERIFY(w);
        QVERIFY(!w->realtid);
        QVERIFY(!w->RadioGroup1->isVisibleTo(w));
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Ram 1 rader"));
    }

    // A double click in "Alla hästar" adds the starter to the frame, one in
    // "Ramen" removes the frame horse; each change regroups the window at
    // once. A driver row names no horse. Closing the changed view regroups
    // again after 600 ms and, with a rank-sum interval set, reduces.
    void addAndRemoveHorsesInTheFrameView()
    {
        TfrmDataSystem *d = fonster();
        d->taEmotRam(v4({{1, 3}, {1, 5, 3}, {1}, {2}}));
        QCOMPARE(qulonglong(d->maxrader), 6ULL);
        Tfrmdsram *w = d->ToolBtnRamClick();
        QVERIFY(w);
        QStringList fragor;
        w->bekrafta = [&fragor](const QString &rubrik, const QString &fraga, const QString &hast) {
            fragor << rubrik + u'|' + fraga + u'|' + hast;
            return true;
        };
        w->meddela = [this](const QString &t) { m_meddelanden << t; };

        w->RadioGroup1Knappar->button(1)->click();
        // Leg 1's fifth starter by ranking value is post 5.
        w->StringGrid1->setCurrentCell(9, 0);
        w->StringGrid1DblClick();
        QCOMPARE(fragor, QStringList{QStringLiteral("Lägg till häst|OK att komplettera ramen med|häst nr 5 i avdelning 1?")});
        QCOMPARE(qulonglong(d->maxrader), 9ULL);
        QCOMPARE(d->gard[0], 3);
        // The frame's new horse is a C horse of leg 1 in the group grid.
        QCOMPARE(d->DBGrid1->item(2, 0)->text(), QStringLiteral("C1"));
        QCOMPARE(d->DBGrid1->item(2, 1)->text(), QStringLiteral("5"));
        QCOMPARE(d->Editrad->text(), QStringLiteral("9"));

        // "Ramen": leg 2's third horse (post 5) goes; its rows stay empty.
        w->RadioGroup1Knappar->button(0)->click();
        QCOMPARE(cell(w, 5, 1), QStringLiteral(" 5 Häst 2-5"));
        fragor.clear();
        w->StringGrid1->setCurrentCell(5, 1);
        w->StringGrid1DblClick();
        QCOMPARE(fragor, QStringList{QStringLiteral("Ta bort häst från ramen|OK att ta bort |häst nr 5 i avdelning 2?")});
        QCOMPARE(cell(w, 5, 1), QString());
        QCOMPARE(cell(w, 6, 1), QString());
        QCOMPARE(d->gard[1], 2);
        QCOMPARE(qulonglong(d->maxrader), 6ULL);
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Ram 6 rader"));

        // A driver row holds no post: nothing is asked.
        fragor.clear();
        w->StringGrid1->setCurrentCell(2, 0);
        w->StringGrid1DblClick();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Hästnamn saknas på raden")});
        QVERIFY(fragor.isEmpty());

        // Closed after a change: regrouped and, with a rank-sum bound, reduced.
        d->ranksummin = 1;
        QVERIFY(!d->reducerat);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QVERIFY(d->Timer3->isActive());
        QCOMPARE(d->Timer3->interval(), 600);
        QTRY_VERIFY(d->reducerat);
        QVERIFY(!d->Timer3->isActive());
        QVERIFY(g_errors.isEmpty());
    }

    // A stored system past its bet stop keeps its frame.
    void noChangesAfterBetStop()
    {
        TfrmDataSystem *d = fonster();
        d->taEmotRam(v4({{1}, {1}, {1}, {1}}));
        d->realtid = false;
        Tfrmdsram *w = d->ToolBtnRamClick();
        QVERIFY(w);
        w->meddela = [this](const QString &t) { m_meddelanden << t; };
        w->bekrafta = [](const QString &, const QString &, const QString &) { return true; };
        w->StringGrid1->setCurrentCell(1, 0);
        w->StringGrid1DblClick();
        QCOMPARE(m_meddelanden,
                 QStringList{QStringLiteral("Ramen hämtad från databas. Ändringar kan ej göras\nefter spelstopp.")});
        QCOMPARE(d->gard[0], 1);
        QVERIFY(!w->andrad);
    }

    // "Sök kupong" over the 16 pattern coupons of a V4 of A and B horses.
    void findACouponByNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel");
        QTest::addColumn<int>("rad");
        QTest::newRow("tom") << "" << "Kupongnr måste anges" << 0;
        QTest::newRow("bokstav") << "12a" << "Enbart siffror kan användas" << 0;
        // A decimal is no coupon number: said as such, not as a coupon that is missing.
        QTest::newRow("komma") << "1,2" << "'1,2' är inget heltal" << 0;
        QTest::newRow("tusental") << "1 000" << "Kupongnumret finns ej" << 0;
        QTest::newRow("saknas") << "17" << "Kupongnumret finns ej" << 0;
        QTest::newRow("12") << " 12 " << "" << 11;
    }
    void findACouponByNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, fel);
        QFETCH(int, rad);
        TfrmDataSystem *d = fonster();
        d->taEmotRam(v4({{1, 3}, {1, 3}, {1, 3}, {1, 3}}));
        QCOMPARE(d->DBGrid2->rowCount(), 16);
        d->DBGrid2->setCurrentCell(0, 0);
        d->Editsokkup->setText(text);
        QTest::keyClick(d->Editsokkup, Qt::Key_Return);
        QCOMPARE(m_meddelanden, fel.isEmpty() ? QStringList{} : QStringList{fel});
        QCOMPARE(d->DBGrid2->currentRow(), rad);
    }

    // "Hästar i systemet": a B horse set to A gets a value just inside A and
    // the group grid is built again; cancelling changes nothing.
    void moveAHorseToAnotherGroup()
    {
        m_dm->lb2 = 2.6;
        m_dm->lb3 = 4.6;
        m_dm->lb4 = 6.6;
        TfrmDataSystem *d = fonster();
        d->taEmotRam(v4({{1, 3}, {1, 3}, {1, 3}, {1, 3}}));
        QCOMPARE(d->DBGrid1->rowCount(), 2);
        QStringList namn;
        auto flytta = [&namn](int svar, int avd, int spar, char till) {
            return [&namn, svar, avd, spar, till](QDialog &dlg) {
                auto &h = static_cast<TdlgHorsesDS &>(dlg);
                for (int r = 0; r < h.DBGrid1->rowCount(); ++r) {
                    namn << h.DBGrid1->item(r, 4)->text();
                    if (h.horses()[std::size_t(r)].avd == avd && h.horses()[std::size_t(r)].spar == spar)
                        qobject_cast<QComboBox *>(h.DBGrid1->cellWidget(r, 0))->setCurrentIndex(till - 'A');
                }
                return svar;
            };
        };
        d->visaModal = flytta(QDialog::Rejected, 1, 3, 'A');
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnHastar"))->click();
        QCOMPARE(d->DBGrid1->rowCount(), 2);
        QCOMPARE(d->DBGrid2->rowCount(), 16);
        QVERIFY(namn.contains(QStringLiteral("Häst 1-3")));

        d->visaModal = flytta(QDialog::Accepted, 1, 3, 'A');
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnHastar"))->click();
        // Leg 1 now holds two A horses: 1 in A1, 3 in A2 with the value 2.5 - 0.05.
        QCOMPARE(d->DBGrid1->rowCount(), 3);
        QCOMPARE(d->DBGrid1->item(0, 1)->text(), QStringLiteral("1"));
        QCOMPARE(d->DBGrid1->item(1, 0)->text(), QStringLiteral("A2"));
        QCOMPARE(d->DBGrid1->item(1, 1)->text(), QStringLiteral("3"));
        QCOMPARE(d->ramrader[1].p[0], 2.45);
        QCOMPARE(d->DBGrid1->item(2, 0)->text(), QStringLiteral("B1"));
        QCOMPARE(d->DBGrid1->item(2, 1)->text(), QString());
        QCOMPARE(d->arra[0], 2);
        QCOMPARE(d->arrb[0], 0);
        // Leg 1 has only group A left: half the patterns, the rows unchanged.
        QCOMPARE(d->DBGrid2->rowCount(), 8);
        QCOMPARE(qulonglong(d->maxrader), 16ULL);

        // Down to C: the lower limit of band 3.
        d->visaModal = flytta(QDialog::Accepted, 2, 1, 'C');
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnHastar"))->click();
        QCOMPARE(d->arrc[1], 1);
        QCOMPARE(d->arra[1], 0);
        QVERIFY(g_errors.isEmpty());
    }

    // "Starttid" opens the start-time window through its opener, and says
    // so when the program has none.
    void startTimesThroughTheOpener()
    {
        TfrmDataSystem *d = fonster();
        QToolButton *b = d->findChild<QToolButton *>(QStringLiteral("ToolBtnStarttid"));
        QVERIFY(b && b->isEnabled());
        int oppnat = 0;
        WindowOpeners::setStarttid([&oppnat] { ++oppnat; });
        b->click();
        QCOMPARE(oppnat, 1);
        QVERIFY(m_meddelanden.isEmpty());
        WindowOpeners::rensa();
    }

    // "Utskrift av system": the guarantee, the frame and the coupons two by
    // two; a V4 print begins a new page with every ninth pair, a GS75 never.
    void theSystemPrint()
    {
        TfrmDataSystem *d = fonster();
        d->taEmotRam(v4({{1, 3, 5}, {1, 3, 5}, {1, 3, 5}, {1, 3, 5}}));
        QCOMPARE(d->DBGrid2->rowCount(), 81);
        d->ComboBox[4]->setCurrentIndex(3); // B in at most three legs
        QList<QStringList> rader;
        int sidor = 0, sidorUtanRegel = 0;
        d->forhandsgranska = [&](const BandedReport &r) {
            rader = r.lines();
            sidor = r.pageCount(100000);
            BandedReport utan = r;
            utan.newPageEveryGroup = 0;
            sidorUtanRegel = utan.pageCount(100000);
        };
        QToolButton *knapp = d->findChild<QToolButton *>(QStringLiteral("ToolBtnPrint"));
        QVERIFY(knapp && knapp->isEnabled());
        knapp->click();
        QVERIFY(rader.size() > 5);
        QCOMPARE(rader[1], (QStringList{QStringLiteral("Garranti"), QStringLiteral("Avd  RAM"), QStringLiteral("Reserver")}));
        QCOMPARE(rader[2], (QStringList{QStringLiteral("Alla rätt om"), QStringLiteral("1       1, 3, 5"), QStringLiteral("2, 4")}));
        QCOMPARE(rader[3][0], QStringLiteral("B = 0 - 3"));
        QCOMPARE(rader[6], (QStringList{QStringLiteral("Kupong 1"), QStringLiteral("Kupong 2")}));
        QCOMPARE(rader[7], (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2, 3"), QStringLiteral("1"),
                                        QStringLiteral("1"), QStringLiteral("2, 3")}));
        // 41 pairs: pages begin at pairs 9, 18, 27 and 36.
        QCOMPARE(sidorUtanRegel, 1);
        QCOMPARE(sidor, 5);

        // The frame view's print: one line per horse position.
        Tfrmdsram *w = d->ToolBtnRamClick();
        QVERIFY(w);
        QList<QStringList> ram;
        w->forhandsgranska = [&ram](const BandedReport &r) { ram = r.lines(); };
        w->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        QCOMPARE(ram.size(), 2 + 3);
        QCOMPARE(ram[1].first(), QStringLiteral(" Avd 1 AM"));
        QCOMPARE(ram[2].mid(0, 3), (QStringList{QStringLiteral("1"), QStringLiteral(" 1 Häst 1-1"), QStringLiteral("Kusk Sju")}));
        QCOMPARE(ram[4].mid(0, 2), (QStringList{QStringLiteral("3"), QStringLiteral(" 5 Häst 1-5")}));
        QVERIFY(g_errors.isEmpty());
    }

    // The rank-sum charts: the frame's rows by rank sum with the chosen
    // interval beside them; the reduced system's only after a reduction.
    void rankSumCharts()
    {
        TfrmDataSystem *d = fonster();
        d->taEmotRam(v4({{1, 3}, {1, 3}, {1, 3}, {1, 3}}));
        QToolButton *system = d->findChild<QToolButton *>(QStringLiteral("ToolBtnGrafSystem"));
        QToolButton *ram = d->findChild<QToolButton *>(QStringLiteral("ToolBtnGrafRam"));
        QVERIFY(ram->isEnabled());
        QVERIFY(!system->isEnabled());
        d->ranksummin = 6;
        d->ranksummax = 10;
        TfrmDsGrafik *g = d->ToolBtnGraf2Click();
        QVERIFY(g);
        QCOMPARE(g->Chart1->chart()->title(), QStringLiteral("Fördelning Ranksummor i ramen"));
        auto *serie = qobject_cast<QBarSeries *>(g->Chart1->chart()->series().value(0));
        QVERIFY(serie);
        QCOMPARE(serie->count(), 2);
        QCOMPARE(serie->barSets()[0]->label(), QStringLiteral("Totalt"));
        QCOMPARE(serie->barSets()[1]->label(), QStringLiteral("Ditt urval"));
        // One bar per sum from the smallest to the largest, the chosen ones inside 6..10 only.
        const ds::Fordelning f = ds::ramFordelning(d->ram, 6, 10);
        QCOMPARE(serie->barSets()[0]->count(), int(f.summor().size()));
        QVERIFY(f.minsta() > 4);
        for (int i = 0; i < int(f.summor().size()); ++i) {
            const int r = f.summor()[std::size_t(i)];
            QCOMPARE(serie->barSets()[0]->at(i), double(f.antal(r)));
            QCOMPARE(serie->barSets()[1]->at(i), r >= 6 && r <= 10 ? double(f.antal(r)) : 0.0);
        }

        d->ranksummin = d->ranksummax = 0;
        d->ToolBtnBlixtClick();
        QVERIFY(system->isEnabled());
        TfrmDsGrafik *r = d->toolbtngrafClick();
        QVERIFY(r);
        QCOMPARE(d->StatusBar1->text(0), QStringLiteral("16"));
        auto *rs = qobject_cast<QBarSeries *>(r->Chart1->chart()->series().value(0));
        QCOMPARE(rs->barSets()[0]->label(), QStringLiteral("Reducerat system"));
        double summa = 0;
        for (int i = 0; i < rs->barSets()[0]->count(); ++i)
            summa += rs->barSets()[0]->at(i);
        QCOMPARE(summa, 16.0);
        // A regrouping puts the pattern system back: no reduced system to chart.
        d->RadioGroup1Knappar->button(0)->click();
        QVERIFY(!system->isEnabled());
    }

    // Every command of the tool bar has its window: none waits for a later
    // version (some wait for a system to be open).
    void everyCommandIsThere()
    {
        TfrmDataSystem *d = fonster();
        QVERIFY(d->ejIVersion.isEmpty());
        for (QToolButton *b : d->ToolBar1->findChildren<QToolButton *>()) {
            if (b->objectName().isEmpty() || b->objectName().startsWith(u"qt_") || b->objectName() == u"ToolBtnBlixt" || b->objectName() == u"ToolBtnGrafSystem")
                continue;
            QVERIFY2(!b->toolTip().contains(QLatin1Char('\n')), qPrintable(b->objectName()));
            QVERIFY2(b->statusTip().isEmpty(), qPrintable(b->objectName()));
        }
    }

    // A click in the group grid: before a reduction only the information;
    // after it the horse's coupons, an empty cell repeating the last horse.
    void occurrencesInTheGroupGrid()
    {
        TfrmDataSystem *d = fonster();
        d->taEmotRam(v4({{1, 3}, {1, 3}, {1, 3}, {1, 3}}));
        QStringList info;
        d->informera = [&info](const QString &t) { info << t; };
        d->DBGrid1CellClick(0, 1);
        QCOMPARE(info, QStringList{QStringLiteral("Förekomster visas efter reducering")});
        d->ComboBox[2]->setCurrentIndex(1); // A in at most one leg: 5 rows in 4 coupons
        d->ToolBtnBlixtClick();
        d->DBGrid1CellClick(0, 2);
        QCOMPARE(d->StatusBar1->text(0), ds::forekomstText(d->kuponger, 2, 1));
        QVERIFY(d->StatusBar1->text(0).startsWith(QStringLiteral(" Avd 2 Nr 1  Reducering ")));
        d->DBGrid1CellClick(5, 3); // no such row: the horse before, leg 3
        QCOMPARE(d->StatusBar1->text(0), ds::forekomstText(d->kuponger, 3, 1));
        QCOMPARE(info.size(), 1);
    }

    // An empty window has no frame to show.
    void anEmptyWindowSaysSo()
    {
        TfrmDataSystem *d = fonster();
        QVERIFY(!d->ToolBtnRamClick());
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Inget system har valts")});
        QVERIFY(!vy());
    }
};

QTEST_MAIN(TestDsRamWindow)
#include "tst_dsramwindow.moc"
