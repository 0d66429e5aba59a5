#include "../suggestions/SuggestionFixture.h"
#include "AnswerBox.h"
#include "CellTyping.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "Tdm.h"
#include "TestDb.h"
#include "UrlCatcher.h"
#include "TfrmDataSystem.h"
#include "TfrmSpelObj.h"
#include "VillkorDialoger.h"
#include "WindowOpeners.h"
#include "WindowTestFixture.h"
#include "report/ReportTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

// The hints of the dialog's visible tool buttons (its navigator), in order.
QStringList hints(QWidget *d)
{
    QStringList h;
    for (QToolButton *b : d->findChildren<QToolButton *>())
        if (b->isVisible() && !b->toolTip().isEmpty())
            h << b->toolTip();
    return h;
}
} // namespace


// A frame handed from "Spelförslag" to "DataSystem" on a test database, the
// group grid it becomes, and "Reducera" with group limits, offscreen in an
// MDI frame as the program shows them.
class TestDataSystemWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    QStringList m_fragor;
    bool m_svar = true;
    QStringList m_meddelanden;


    TfrmSpelObj *spelforslag(int dag)
    {
        auto *w = new TfrmSpelObj(m_mdi.get(), *m_dm);
        w->fraga = [this](const QString &text) {
            m_fragor << text;
            return m_svar;
        };
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        w->show();
        w->valjDag(dag);
        QCoreApplication::processEvents();
        return w;
    }
    // Every leg of the frame gets the same start numbers.
    static void ram(TfrmSpelObj *w, const std::vector<int> &spar)
    {
        for (int leg = 1; leg <= w->view().antlopp(); ++leg)
            w->view().ram().satt(leg, spar);
    }
    int datasystem() const
    {
        int n = 0;
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (qobject_cast<TfrmDataSystem *>(s->widget()))
                ++n;
        return n;
    }
    TfrmDataSystem *overlamna(TfrmSpelObj *w)
    {
        TfrmDataSystem *d = w->ToolBtndatasystemClick();
        if (d)
            d->meddela = [this](const QString &t) { m_meddelanden << t; };
        QCoreApplication::processEvents();
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("datasystemwindow"), {.errorBox = recordError, .swedishLocale = true});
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
        m_fragor.clear();
        m_meddelanden.clear();
        m_svar = true;
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        m_dm->progrank = 0;
        // Colour bands: start numbers 1-2 rank in A, 3-4 in B, 5-6 in C, the rest in D
        // (the fixture's ranking value of start s is s plus a hundredth per leg).
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
    }

    // A V4 frame of start numbers 1 and 3 in every leg: rows A1 and B1.
    // At most one leg from group A keeps 1 + 4 of the 16 rows.
    void handOverAndReduceWithAGroupLimit()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmSpelObj *s = spelforslag(1);
        QVERIFY(s->ToolBtndatasystem->isEnabled());
        ram(s, {1, 3});
        TfrmDataSystem *d = overlamna(s);
        QVERIFY(d);
        QVERIFY(m_fragor.isEmpty());
        QCOMPARE(d->windowTitle(), QStringLiteral("DataSystem"));
        QCOMPARE(d->Edittyp->text(), QStringLiteral("V4"));
        QCOMPARE(d->Editdatum->text(), QStringLiteral("2026-12-12"));
        QCOMPARE(d->loppant, 4);
        QCOMPARE(qulonglong(d->startvalue), 256ULL);
        QCOMPARE(d->radpris, 2.0);
        QCOMPARE(d->tvldagid, 1);
        QCOMPARE(qulonglong(d->maxrader), 16ULL);
        QCOMPARE(d->gard[0], 2);
        QCOMPARE(d->arra[3], 1);
        QCOMPARE(d->arrb[3], 1);
        QCOMPARE(d->DBGrid1->rowCount(), 2);
        QCOMPARE(d->DBGrid1->item(0, 0)->text(), QStringLiteral("A1"));
        QCOMPARE(d->DBGrid1->item(1, 0)->text(), QStringLiteral("B1"));
        for (int leg = 1; leg <= 4; ++leg) {
            QCOMPARE(d->DBGrid1->item(0, leg)->text(), QStringLiteral("1"));
            QCOMPARE(d->DBGrid1->item(1, leg)->text(), QStringLiteral("3"));
        }
        QVERIFY(d->DBGrid1->isColumnHidden(5));
        QVERIFY(!d->DBGrid1->isColumnHidden(4));
        QVERIFY(d->ToolBtnBlixt->isEnabled());

        // Without limits nothing is taken away. A V4 compresses in at most
        // three passes, so the 2^4 rows end as two coupons of eight.
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editrad->text(), QStringLiteral("16"));
        QCOMPARE(d->EditRed->text(), QStringLiteral("0,00 %"));
        QCOMPARE(d->Editkup->text(), QStringLiteral("2"));
        QCOMPARE(d->DBGrid2->item(0, 1)->text(), QStringLiteral("8"));
        QCOMPARE(d->Editkr->text(), QStringLiteral("32,00"));
        // Every live coupon is compared with every later item, pass by
        // pass: 64 in the first (eight pairs merge), 36 in the second and
        // 22 in the writing pass.
        QCOMPARE(d->StatusBar1->text(1), QStringLiteral(" Raderade rader 0"));
        QCOMPARE(d->StatusBar1->text(2), QStringLiteral(" Antal kupongjämförelser 122"));

        d->ComboBox[2]->setCurrentIndex(1); // group A in at most one leg
        QCOMPARE(d->Editgrupp->text(), QStringLiteral("1"));
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editrad->text(), QStringLiteral("5"));
        QCOMPARE(d->Editkr->text(), QStringLiteral("10,00"));
        QCOMPARE(d->EditRed->text(), QStringLiteral("68,75 %"));
        QCOMPARE(d->StatusBar1->text(1), QStringLiteral(" Raderade rader 11"));
        // Kept in enumeration order ABBB, BABB, BBAB, BBBA, BBBB: the first
        // takes in the last; the three others stand alone.
        QCOMPARE(d->Editkup->text(), QStringLiteral("4"));
        QCOMPARE(d->DBGrid2->rowCount(), 4);
        // Each leg: the coupon's horses in joining order, then the two best
        // starters of the leg not on the coupon as reserves.
        QCOMPARE(d->DBGrid2->item(0, 1)->text(), QStringLiteral("2"));
        QCOMPARE(d->DBGrid2->item(0, 3)->text(), QStringLiteral("1 3 (2 4)"));
        QCOMPARE(d->DBGrid2->item(0, 4)->text(), QStringLiteral("3 (1 2)"));
        QCOMPARE(d->DBGrid2->item(1, 1)->text(), QStringLiteral("1"));
        QCOMPARE(d->DBGrid2->item(1, 3)->text(), QStringLiteral("3 (1 2)"));
        QCOMPARE(d->DBGrid2->item(1, 4)->text(), QStringLiteral("1 (2 3)"));
        QVERIFY(m_meddelanden.isEmpty());
        QVERIFY(g_errors.isEmpty());

        // A system that keeps no row says so.
        d->ComboBox[1]->setCurrentIndex(2); // and at least two legs of A
        d->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Reduceringen tar bort alla rader. Sänk kraven.")});
        QCOMPARE(d->DBGrid2->rowCount(), 0);
        QCOMPARE(d->Editkup->text(), QStringLiteral("0"));
        QCOMPARE(d->Editrad->text(), QStringLiteral("0"));
        QCOMPARE(d->Editkr->text(), QStringLiteral("0,00"));
        QCOMPARE(d->EditRed->text(), QStringLiteral("100,00 %"));
        QCOMPARE(d->StatusBar1->text(0), QStringLiteral("0 rader kvar av 16"));
        QCOMPARE(d->StatusBar1->text(1), QStringLiteral(" Raderade rader 16"));
        QCOMPARE(d->StatusBar1->text(2), QStringLiteral(" Antal kupongjämförelser 0"));

        // Escape during "Reducera" stops the run and keeps no coupon.
        d->ComboBox[1]->setCurrentIndex(0);
        m_meddelanden.clear();
        QCoreApplication::postEvent(d, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        d->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Reduceringen avbröts.")});
        QCOMPARE(d->DBGrid2->rowCount(), 0);
        QCOMPARE(d->Editkup->text(), QString());
        QCOMPARE(d->EditRed->text(), QString());

        // "Töm" leaves the window as it was created.
        d->ToolBtnEmptyClick();
        QCOMPARE(d->DBGrid1->rowCount(), 0);
        QCOMPARE(qulonglong(d->maxrader), 0ULL);
        QCOMPARE(d->Edittyp->text(), QString());
        QVERIFY(!d->ToolBtnBlixt->isEnabled());
    }

    // Exactly 1 000 000 rows go over unasked; above that the user is asked,
    // and a Cancel creates nothing.
    // Front/back limits with no front/back statistics computed: the statistics
    // window opens to compute them and this run stops; once they exist the
    // limits reduce as usual.
    void frontBackLimitsWithoutStatisticsOpenTheirWindow()
    {
        db().execDirect(QStringLiteral("DELETE FROM framspar"));
        int oppnade = 0;
        WindowOpeners::setFrambakspar([&] { ++oppnade; });
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmSpelObj *s = spelforslag(1);
        ram(s, {1, 3});
        TfrmDataSystem *d = overlamna(s);
        QVERIFY(d);
        d->ComboBox[9]->setCurrentIndex(1); // at least one leg from the front row
        const QString fore = d->StatusBar1->text(0);
        d->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Statistik Fram/Bakspår saknas. Denna kommer att beräknas först")});
        QCOMPARE(oppnade, 1);
        QCOMPARE(d->StatusBar1->text(0), fore); // nothing reduced

        // With the statistics in place nothing is asked and nothing opened.
        m_meddelanden.clear();
        db().execDirect(QStringLiteral("INSERT INTO framspar (id, typ, startsatt, spar) VALUES (17, 'V4', 'A', 'B')"));
        d->ToolBtnBlixtClick();
        QVERIFY(!m_meddelanden.contains(QStringLiteral("Statistik Fram/Bakspår saknas. Denna kommer att beräknas först")));
        QCOMPARE(oppnade, 1);
        WindowOpeners::rensa();
        db().execDirect(QStringLiteral("DELETE FROM framspar"));
    }

    void theQuestionAboveAMillionRows_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("hastar");
        QTest::addColumn<bool>("svar");
        QTest::addColumn<bool>("fragas");
        QTest::addColumn<qulonglong>("maxrader");
        QTest::newRow("V64 10^6: no question") << "V64" << 10 << false << false << 1000000ULL;
        QTest::newRow("V86 6^8, OK") << "V86" << 6 << true << true << 1679616ULL;
        QTest::newRow("V86 6^8, Cancel") << "V86" << 6 << false << true << 0ULL;
    }
    void theQuestionAboveAMillionRows()
    {
        QFETCH(QString, typ);
        QFETCH(int, hastar);
        QFETCH(bool, svar);
        QFETCH(bool, fragas);
        QFETCH(qulonglong, maxrader);
        m_f->dag(2, typ, 200);
        TfrmSpelObj *s = spelforslag(2);
        std::vector<int> spar;
        for (int i = 1; i <= hastar; ++i)
            spar.push_back(i);
        ram(s, spar);
        m_svar = svar;
        TfrmDataSystem *d = overlamna(s);
        QCOMPARE(m_fragor.size(), fragas ? 1 : 0);
        if (fragas)
            QCOMPARE(m_fragor.first(), QStringLiteral("Denna ram ger över 1 miljon rader! Vill du ändå fortsätta?"));
        QCOMPARE(d != nullptr, maxrader > 0);
        QCOMPARE(datasystem(), maxrader > 0 ? 1 : 0);
        if (d) {
            QCOMPARE(qulonglong(d->maxrader), maxrader);
            // Start numbers 1-2 A, 3-4 B, 5-6 C, the rest D: in every leg.
            QCOMPARE(d->arra[0], 2);
            QCOMPARE(d->arrd[0], hastar - 6);
            QCOMPARE(qulonglong(d->startvalue), typ == u"V86" ? 65536ULL : 4096ULL);
        }
    }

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
    // The horses of leg 1 of every coupon, without the reserves.
    static QStringList avd1(TfrmDataSystem *d)
    {
        QStringList l;
        for (int i = 0; i < d->DBGrid2->rowCount(); ++i)
            l << d->DBGrid2->item(i, 3)->text().section(QStringLiteral(" ("), 0, 0);
        return l;
    }

    // A horse condition made in "Villkor Häst" on a horse that is not in
    // the frame yet, then the frame changes: "Reducera" takes the horse's
    // post from the frame of the moment. An unknown name is refused and
    // nothing is added to the horse register.
    void aHorseConditionFollowsTheFrame()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmSpelObj *s = spelforslag(1);
        ram(s, {1, 3});
        TfrmDataSystem *d = overlamna(s);
        QVERIFY(d);
        d->taEmotRam(v4({{1, 5}, {1, 3}, {1, 3}, {1, 3}}));
        QCOMPARE(qulonglong(d->maxrader), 16ULL);

        QStringList erbjudna;
        d->fore = [&](QDialog *dlg) {
            auto *h = qobject_cast<TdlgHvillkor *>(dlg);
            QVERIFY(h);
            QTimer::singleShot(0, h, [h, &erbjudna] {
                [&] {
                // A new head says what is missing before it has a horse.
                h->NavInsert->click();
                h->OKBtn->click();
                auto *c = qobject_cast<QComboBox *>(h->DBGrid1->cellWidget(0, 0));
                for (int i = 0; c && i < c->count(); ++i)
                    erbjudna << c->itemText(i);
                QVERIFY(!h->valjNamn(0, QStringLiteral("Ingen Sådan Häst")));
                QVERIFY(h->valjNamn(0, QStringLiteral("häst 1-3")));
                QCOMPARE(h->DBGrid1->rowCount(), 2);
                h->OKBtn->click();
                }();
                if (h->isVisible())
                    h->reject();
            });
        };
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnVillkorHast"))->click();
        QCOMPARE(erbjudna.first(), QStringLiteral("Häst 1-1"));
        QVERIFY(!erbjudna.contains(QStringLiteral("Häst 1-3"))); // not a horse of the frame
        QCOMPARE(m_meddelanden, (QStringList{QStringLiteral("Ingen Häst vald"),
                                             QStringLiteral("Hästen \"Ingen Sådan Häst\" finns inte i hästregistret")}));
        {
            QSqlQuery q = db().exec(QStringLiteral("SELECT COUNT(*) FROM horse WHERE namn = ?"),
                                    {QStringLiteral("Ingen Sådan Häst")});
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
        QCOMPARE(d->villkor.villkor.size(), std::size_t(1));
        QCOMPARE(d->villkor.villkor[0].max, 4); // max 0 posted as the number of legs
        QCOMPARE(d->villkor.villkor[0].rader[0].nr, 11003);
        QCOMPARE(d->Edithast->text(), QStringLiteral("1"));

        // Horse 1-3 is not in the frame: no row holds it.
        m_meddelanden.clear();
        d->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Reduceringen tar bort alla rader. Sänk kraven.")});

        // Now it is: the rows with it in leg 1 are kept, and only they.
        m_meddelanden.clear();
        d->taEmotRam(v4({{1, 3}, {1, 3}, {1, 3}, {1, 3}}));
        d->ToolBtnBlixtClick();
        QVERIFY(m_meddelanden.isEmpty());
        QCOMPARE(d->Editrad->text(), QStringLiteral("8"));
        QCOMPARE(d->EditRed->text(), QStringLiteral("50,00 %"));
        QVERIFY(d->DBGrid2->rowCount() > 0);
        for (const QString &t : avd1(d))
            QCOMPARE(t, QStringLiteral("3"));

        // "Skapade Villkor" shows the condition with its post, and prints it.
        d->fore = [](QDialog *dlg) {
            auto *k = qobject_cast<Tdlgkeep *>(dlg);
            QVERIFY(k);
            QTimer::singleShot(0, k, [k] {
                [&] {
                QCOMPARE(k->StatusBar1->currentMessage(), QStringLiteral(" Antal villkor 1"));
                QCOMPARE(k->DBGrid1->rowCount(), 1);
                QCOMPARE(k->DBGrid1->item(0, 0)->text(), QStringLiteral("H"));
                QCOMPARE(k->DBGrid1->item(0, 1)->text(), QStringLiteral("Häst 1-3"));
                QCOMPARE(k->DBGrid1->item(0, 6)->text(), QStringLiteral("3"));
                QCOMPARE(k->DBGrid1->item(0, 7)->text(), QString());
                k->OKBtn->click();
                }();
                if (k->isVisible())
                    k->reject();
            });
        };
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnVillkor"))->click();
        d->ComboBox[4]->setCurrentIndex(2); // group B in at most two legs
        ReportTable tabell;
        const QList<QStringList> rader = d->villkorRapport(tabell).lines();
        QVERIFY(!rader.isEmpty());
        QVERIFY2(rader.first().join(u' ').startsWith(QStringLiteral("Villkor V4  2026-12-12")),
                 qPrintable(rader.first().join(u' ')));
        QCOMPARE(tabell.rowCount(), 2);
        QCOMPARE(tabell.value(0, QStringLiteral("Namn")), QStringLiteral("Häst 1-3"));
        QCOMPARE(tabell.value(0, QStringLiteral("Avd1")), QStringLiteral("3"));
        QCOMPARE(tabell.value(1, QStringLiteral("Namn")), QStringLiteral("B hästar"));
        QCOMPARE(tabell.value(1, QStringLiteral("Id")), QStringLiteral("2"));
        QCOMPARE(tabell.value(1, QStringLiteral("Max")), QStringLiteral("2"));
        d->ComboBox[4]->setCurrentIndex(8);

        // "Töm" takes the conditions with it: the next system is not
        // reduced by a condition left without horses.
        d->ToolBtnEmptyClick();
        QVERIFY(d->villkor.villkor.empty());
        QCOMPARE(d->Edithast->text(), QString());
        d->taEmotRam(v4({{1, 3}, {1, 3}, {1, 3}, {1, 3}}));
        m_meddelanden.clear();
        d->ToolBtnBlixtClick();
        QVERIFY(m_meddelanden.isEmpty());
        QCOMPARE(d->Editrad->text(), QStringLiteral("16"));
    }

    // "Poängintervall" on a V4 frame of 1, 3, 2 and 4 horses with the group-1
    // size 3: the one-horse leg is ticked, rows 1 and 2 are proposed; a tick
    // on a leg of row 1 is refused; the accepted rows reduce the system.
    void pointsIntervalsFromTheDialog()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmSpelObj *s = spelforslag(1);
        ram(s, {1, 3});
        TfrmDataSystem *d = overlamna(s);
        QVERIFY(d);
        m_dm->progrank = 1; // points by rank: the fixture's rank is the start number
        d->taEmotRam(v4({{1}, {1, 2, 3}, {1, 2}, {1, 2, 3, 4}}));
        m_dm->sparlopp = 3;
        int steg = 0;
        d->fore = [&](QDialog *dlg) {
            auto *p = qobject_cast<Tdlgpoengint *>(dlg);
            QVERIFY(p);
            QTimer::singleShot(0, p, [p, &steg] {
                [&] {
                QCOMPARE(p->Label1->text(), QStringLiteral("Antal hästar grupp 1: 3"));
                QVERIFY(p->CheckBox[0]->isChecked());
                QCOMPARE(p->DBGrid1->rowCount(), 2);
                // Row 1: legs 2 and 3 (3 and 2 horses), 2..5; row 2: leg 4, 1..4.
                QCOMPARE(p->DBGrid1->item(0, 3)->text(), QStringLiteral("X"));
                QCOMPARE(p->DBGrid1->item(0, 4)->text(), QStringLiteral("X"));
                QCOMPARE(p->DBGrid1->item(0, 10)->text(), QStringLiteral("2"));
                QCOMPARE(p->DBGrid1->item(0, 11)->text(), QStringLiteral("5"));
                QCOMPARE(p->DBGrid1->item(1, 5)->text(), QStringLiteral("X"));
                QCOMPARE(p->DBGrid1->item(1, 11)->text(), QStringLiteral("4"));
                p->CheckBox[1]->setChecked(true);
                p->OKBtnClick();
                QVERIFY(p->isVisible());
                // A double click on a marked leg unmarks it and keeps the tick; on
                // the ticked, unmarked leg it marks it and clears the tick.
                p->toggla(0, 2);
                QCOMPARE(p->DBGrid1->item(0, 3)->text(), QString());
                QVERIFY(p->CheckBox[1]->isChecked());
                p->toggla(0, 2);
                QCOMPARE(p->DBGrid1->item(0, 3)->text(), QStringLiteral("X"));
                QVERIFY(!p->CheckBox[1]->isChecked());
                p->DBGrid1->item(0, 11)->setText(QStringLiteral("3")); // legs 2 and 3 at most 3 points
                p->OKBtn->click();
                steg = 1;
                }();
                if (p->isVisible())
                    p->reject();
            });
        };
        d->findChild<QToolButton *>(QStringLiteral("toolbtnpoeng"))->click();
        QCOMPARE(steg, 1);
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Spikar kolliderar med garderad avdelning")});
        QCOMPARE(d->EditPoengint->text(), QStringLiteral("2"));
        QCOMPARE(d->villkor.poengintervall[0], 1);
        m_meddelanden.clear();
        d->ToolBtnBlixtClick();
        // Legs 2 and 3 with points (rank) 1+1, 1+2, 2+1 of 3 x 2: 3 of 6 pairs, times 4 in leg 4.
        QVERIFY(m_meddelanden.isEmpty());
        QCOMPARE(d->Editrad->text(), QStringLiteral("12"));
    }

    // "Villkor Häst" and "Villkor Kusk" as shown: the whole navigator, and
    // "&Hjälp" opens the kind's help page.
    void conditionDialogsShown_data()
    {
        QTest::addColumn<bool>("hast");
        QTest::addColumn<QString>("sida");
        QTest::newRow("Villkor Häst") << true << "reduceringmedhast.htm";
        QTest::newRow("Villkor Kusk") << false << "reduceringmedkusk.htm";
    }
    void conditionDialogsShown()
    {
        QFETCH(bool, hast);
        QFETCH(QString, sida);
        std::unique_ptr<TdlgVillkor> d;
        if (hast)
            d = std::make_unique<TdlgHvillkor>(ds::VillkorData{}, 4);
        else
            d = std::make_unique<Tdlgvillkorkusk>(ds::VillkorData{}, 4);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QCOMPARE(hints(d.get()), (QStringList{"1:a villkoret", "Föregående villkor", "Nästa villkor", "Sista villkoret",
                                              "Nytt villkor", "Ta bort", "Ändra", "Spara villkor", "Ångrat",
                                              "Refresh data"}));
        QCOMPARE(d->NavRefresh->shortcut(), QKeySequence(Qt::Key_F6));
        UrlCatcher catcher;
        d->HelpBtn->click();
        QCOMPARE(catcher.pages(), QStringList{sida});
    }

    // "Ångrat" takes the condition back to how it was when it was reached or
    // last saved with "Spara villkor"; "Refresh data" shows it as it is.
    void conditionEditUndoneAndSaved()
    {
        TdlgHvillkor d(ds::VillkorData{}, 4);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.NavInsert->click();
        QCOMPARE(d.ComboMin->currentText(), QStringLiteral("1"));
        QVERIFY(!d.NavCancel->isEnabled());
        const auto valjMin = [&d](const QString &v) {
            d.ComboMin->setCurrentIndex(d.ComboMin->findText(v));
            Q_EMIT d.ComboMin->activated(d.ComboMin->currentIndex());
        };
        valjMin(QStringLiteral("3"));
        QVERIFY(d.NavCancel->isEnabled());
        d.NavCancel->click();
        QCOMPARE(d.data.villkor.at(0).min, 1);
        QCOMPARE(d.ComboMin->currentText(), QStringLiteral("1"));
        valjMin(QStringLiteral("2"));
        d.NavPost->click();
        QCOMPARE(d.data.villkor.at(0).max, 4); // posted: max 0 is the number of legs
        valjMin(QStringLiteral("3"));
        d.NavCancel->click();
        QCOMPARE(d.data.villkor.at(0).min, 2);
        d.data.villkor.at(0).min = 0;
        d.NavRefresh->click();
        QCOMPARE(d.ComboMin->currentText(), QStringLiteral("0"));
        // "Ändra" goes to the names of the condition.
        d.activateWindow();
        d.NavEdit->click();
        QCOMPARE(d.DBGrid1->currentRow(), 0);
        QCOMPARE(d.DBGrid1->currentColumn(), 0);
    }

    // "Villkor" (the conditions made): "&Hjälp" and "Refresh data" work.
    void conditionsMadeShown()
    {
        ds::VillkorData v;
        v.villkor.push_back(ds::Villkor{ds::kHast, 1, 1, 2, {}});
        Tdlgkeep d(v, 4);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(hints(&d), (QStringList{"1:a villkoret", "Föregående villkor", "Nästa villkor", "Sista villkoret",
                                         "Refresh data"}));
        QVERIFY(d.NavRefresh->isEnabled());
        d.NavRefresh->click();
        QCOMPARE(d.EditNr->text(), QStringLiteral("1"));
        UrlCatcher catcher;
        d.HelpBtn->click();
        QCOMPARE(catcher.pages(), QStringList{QStringLiteral("skapadevillkor.htm")});
    }

    // "Poäng intervall": "Spara" posts the figure being typed; "Hjälp" opens its page.
    void pointsDialogSaveAndHelp()
    {
        ds::VillkorData v;
        v.poeng.push_back(ds::PoengRad{7, 1, {}, 2, 5});
        Tdlgpoengint d(*m_dm, v, 4);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.activateWindow();
        QLineEdit *ed = openCellEditor(d.DBGrid1, 0, 10);
        QVERIFY(ed);
        ed->setText(QStringLiteral("3"));
        QCOMPARE(d.data.poeng.at(0).pmin, 2);
        d.ToolBtnSpara->click();
        QCOMPARE(d.data.poeng.at(0).pmin, 3);
        UrlCatcher catcher;
        d.ToolBtnHelp->click();
        QCOMPARE(catcher.pages(), QStringList{QStringLiteral("reduceringmedpoangintervall.htm")});
    }

    // The points typed into "Poäng intervall" are whole numbers: other text
    // is refused with a message and the cell takes back the bound it had; an
    // empty cell is no bound.
    void pointsDialogTakesWholeNumbers_data()
    {
        QTest::addColumn<int>("kolumn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("varde");
        QTest::addColumn<QString>("visas");
        QTest::addColumn<QString>("fel");
        QTest::newRow("from, whole") << 10 << "4" << 4 << "4" << "";
        QTest::newRow("from, empty") << 10 << "" << 0 << "" << "";
        QTest::newRow("from, letters") << 10 << "tre" << 2 << "2" << "'tre' är inget heltal";
        QTest::newRow("to, decimal") << 11 << "4,5" << 5 << "5" << "'4,5' är inget heltal";
    }
    void pointsDialogTakesWholeNumbers()
    {
        QFETCH(int, kolumn);
        QFETCH(QString, text);
        g_errors.clear();
        ds::VillkorData v;
        v.poeng.push_back(ds::PoengRad{7, 1, {}, 2, 5});
        Tdlgpoengint d(*m_dm, v, 4);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.activateWindow();
        QLineEdit *ed = openCellEditor(d.DBGrid1, 0, kolumn);
        QVERIFY(ed);
        typeOverCell(ed, text);
        QFETCH(QString, fel);
        QCOMPARE(g_errors, fel.isEmpty() ? QStringList() : QStringList{fel});
        QFETCH(int, varde);
        QCOMPARE(kolumn == 10 ? d.data.poeng.at(0).pmin : d.data.poeng.at(0).pmax, varde);
        QTEST(d.DBGrid1->item(0, kolumn)->text(), "visas");
    }

    // A driver condition: "Kusk Ett" drives start 1 in legs 1 and 2 and
    // start 3 in leg 3, "Kusk Två" the others. The pick list puts the driver
    // of the higher figure first; at most one leg won by "Kusk Ett" keeps
    // 4 of the 8 combinations of legs 1-3, times the two horses of leg 4.
    void aDriverConditionCountsTheDriversLegs()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        db().exec(QStringLiteral("DELETE FROM kusk WHERE nr IN (901, 902)"));
        db().exec(QStringLiteral("INSERT INTO kusk (nr, namn) VALUES (901, 'Kusk Ett'), (902, 'Kusk Två')"));
        db().exec(QStringLiteral("UPDATE prog SET kusk = 902, v18 = 10"));
        db().exec(QStringLiteral("UPDATE prog SET kusk = 901, v18 = 5 WHERE id IN (10001, 10101, 10203)"));
        TfrmSpelObj *s = spelforslag(1);
        ram(s, {1, 3});
        TfrmDataSystem *d = overlamna(s);
        QVERIFY(d);
        QStringList erbjudna;
        d->fore = [&](QDialog *dlg) {
            auto *k = qobject_cast<Tdlgvillkorkusk *>(dlg);
            QVERIFY(k);
            QTimer::singleShot(0, k, [k, &erbjudna] {
                [&] {
                k->NavInsert->click();
                auto *c = qobject_cast<QComboBox *>(k->DBGrid1->cellWidget(0, 0));
                for (int i = 0; c && i < c->count(); ++i)
                    erbjudna << c->itemText(i);
                k->ComboMin->setCurrentIndex(0);
                Q_EMIT k->ComboMin->activated(0);
                k->ComboMax->setCurrentIndex(1);
                Q_EMIT k->ComboMax->activated(1);
                QVERIFY(!k->valjNamn(0, QStringLiteral("Ingen Kusk")));
                QVERIFY(k->valjNamn(0, QStringLiteral("Kusk Ett")));
                k->OKBtn->click();
                }();
                if (k->isVisible())
                    k->reject();
            });
        };
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnVillkorKusk"))->click();
        QCOMPARE(erbjudna, (QStringList{QStringLiteral("Kusk Två"), QStringLiteral("Kusk Ett")}));
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Kusken \"Ingen Kusk\" finns inte i kuskregistret")});
        QCOMPARE(d->Editkusk->text(), QStringLiteral("1"));
        QCOMPARE(d->Edithast->text(), QString());
        QCOMPARE(d->villkor.villkor.size(), std::size_t(1));
        const ds::Villkor &v = d->villkor.villkor[0];
        QCOMPARE(v.typ, ds::kKusk);
        QCOMPARE(v.min, 0);
        QCOMPARE(v.max, 1);
        QCOMPARE(v.rader[0].nr, 901);
        QCOMPARE(v.rader[0].avd, (std::array<int, ds::kMaxLegs>{1, 1, 3, 0, 0, 0, 0, 0}));
        m_meddelanden.clear();
        d->ToolBtnBlixtClick();
        QVERIFY(m_meddelanden.isEmpty());
        QCOMPARE(d->Editrad->text(), QStringLiteral("8"));
    }

    // The group-1 size: an empty or non-whole number is refused, the current
    // size stores nothing, a new one is stored and said.
    void groupOneSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("meddelande");
        QTest::addColumn<int>("lagrat");
        QTest::addColumn<QString>("status");
        QTest::newRow("empty") << "" << "Antal måste anges" << 4 << "";
        QTest::newRow("a comma") << "3,5" << "Enbart siffror kan användas" << 4 << "";
        QTest::newRow("letters") << "tre" << "Enbart siffror kan användas" << 4 << "";
        QTest::newRow("the current size") << "4" << "" << 4 << "";
        QTest::newRow("a new size") << "5" << "" << 5 << " Antal 5 sparat";
    }
    void groupOneSize()
    {
        QFETCH(QString, text);
        QFETCH(QString, meddelande);
        QFETCH(int, lagrat);
        QFETCH(QString, status);
        db().exec(QStringLiteral("UPDATE installning SET sparlopp = 4 WHERE id = 1"));
        m_dm->sparlopp = 4;
        TdlgSParlopp2 d(*m_dm);
        QStringList sagt;
        d.meddela = [&](const QString &t) { sagt << t; };
        QCOMPARE(d.Edit1->text(), QStringLiteral("4"));
        d.Edit1->setText(text);
        d.OKBtnClick();
        QCOMPARE(sagt, meddelande.isEmpty() ? QStringList{} : QStringList{meddelande});
        QCOMPARE(d.result(), meddelande.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(d.StatusBar1->text(), status);
        QCOMPARE(int(m_dm->sparlopp), lagrat);
        QSqlQuery q = db().exec(QStringLiteral("SELECT sparlopp FROM installning WHERE id = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), lagrat);
    }

    // The commands that need a system are off until one reaches the window and
    // again after "Töm"; finding or building a system, the rank-sum windows of
    // their own, "Starttid" and help are always there. Every visible button of
    // the tool bar is looked at, so that one added later is judged too.
    void commandsFollowTheSystem()
    {
        const QStringList alltid{"ToolBtnEmpty", "ToolBtnSearch", "ToolBtnVizard", "ToolBtnrsberak",
                                 "ToolBtnUtvardering", "ToolBtnStarttid", "ToolBtnHelp"};
        // Those that follow a rule of their own: the frame's rows, its size, the reduction.
        const QStringList egna{"ToolBtnSpara", "ToolBtnBlixt", "ToolBtnGrafSystem"};
        // The tool bar's visible buttons, by whether they can be pressed.
        const auto knappar = [](TfrmDataSystem *d, bool pa) {
            QStringList n;
            for (QToolButton *b : d->ToolBar1->findChildren<QToolButton *>())
                if (b->isVisible() && !b->objectName().startsWith(QLatin1String("qt_")) && b->isEnabled() == pa)
                    n << b->objectName();
            n.sort();
            return n;
        };
        const auto utan = [](QStringList a, const QStringList &b) {
            for (const QString &n : b)
                a.removeAll(n);
            return a;
        };
        auto *tom = new TfrmDataSystem(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(tom->parentWidget())->show();
        QVERIFY(QTest::qWaitForWindowExposed(tom));
        QStringList vantat = alltid;
        vantat.sort();
        QCOMPARE(knappar(tom, true), vantat);
        const QStringList medSystem = utan(knappar(tom, false), egna);
        // "Villkor Häst" would show a condition dialog without the day's horses, "Streckantal" has no coupons.
        for (const char *n : {"ToolBtnVillkorHast", "ToolBtnStreck", "ToolBtnRam", "ToolBtnXml", "ToolBtnEpost"})
            QVERIFY2(medSystem.contains(QLatin1String(n)), n);
        QCOMPARE(medSystem.size() + egna.size() + alltid.size(), 29);
        tom->close();

        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmSpelObj *s = spelforslag(1);
        ram(s, {1, 3});
        TfrmDataSystem *d = overlamna(s);
        QVERIFY(d);
        // Everything but the chart of a reduction not yet made.
        QCOMPARE(knappar(d, false), QStringList{"ToolBtnGrafSystem"});
        QVERIFY(d->ToolBtnBlixt->isEnabled());
        d->ToolBtnEmpty->click();
        QCOMPARE(utan(knappar(d, false), egna), medSystem);
        QVERIFY(!d->ToolBtnBlixt->isEnabled());
    }

    // A new window holds no system; every command is there (tst_dsramwindow
    // checks them one by one).
    void aNewWindowHoldsNoSystem()
    {
        auto *d = new TfrmDataSystem(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->show();
        QVERIFY(d->ejIVersion.isEmpty());
        // A new window holds no system: nothing to reduce.
        QVERIFY(!d->ToolBtnBlixt->isEnabled());
        QCOMPARE(d->DBGrid1->rowCount(), 0);
        QCOMPARE(d->DBGrid2->rowCount(), 0);
        QVERIFY(d->ToolBtnEmpty->isEnabled());
    }

    // The box after "Reducera" (no row kept, or the run stopped by Escape) is
    // the program's own error box, shown after the run: Enter closes it, and
    // the window takes keys and clicks afterwards.
    void theBoxAfterAReductionTakesEnter_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("text");
        QTest::newRow("no row kept") << false << "Reduceringen tar bort alla rader. Sänk kraven.";
        QTest::newRow("stopped by Escape") << true << "Reduceringen avbröts.";
    }
    void theBoxAfterAReductionTakesEnter()
    {
        QFETCH(bool, escape);
        QFETCH(QString, text);
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmSpelObj *s = spelforslag(1);
        ram(s, {1, 3});
        // The window's own box, not a recorder.
        TfrmDataSystem *d = s->ToolBtndatasystemClick();
        QVERIFY(d);
        ErrorBox::setHandler(nullptr);
        const auto tillbaka = qScopeGuard([] { ErrorBox::setHandler(recordError); });
        auto *sub = qobject_cast<QMdiSubWindow *>(d->parentWidget());
        m_mdi->show();
        m_mdi->setActiveSubWindow(sub);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        if (!escape) {
            d->ComboBox[2]->setCurrentIndex(1); // group A in at most one leg
            d->ComboBox[1]->setCurrentIndex(2); // and at least two legs of A: no row
        } else {
            QCoreApplication::postEvent(d, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
        const std::shared_ptr<BoxAnswer> enter = answerBox(Qt::Key_Return);
        QTest::mouseClick(d->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY(enter->seen);
        QCOMPARE(enter->text, text);
        QVERIFY2(!enter->stuck, "the box did not take Enter");
        QVERIFY(enter->normalCursor);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(d->DBGrid2->rowCount(), 0);

        // Keys: the limits back to none from the keyboard; a click: "Reducera" again.
        d->ComboBox[1]->setFocus();
        QTest::keyClick(d->ComboBox[1], Qt::Key_Home);
        d->ComboBox[2]->setFocus();
        QTest::keyClick(d->ComboBox[2], Qt::Key_Home);
        QCOMPARE(d->ComboBox[1]->currentIndex(), 0);
        QCOMPARE(d->ComboBox[2]->currentIndex(), 0);
        d->StatusBar1->setText(0, QString());
        QTest::mouseClick(d->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(d->StatusBar1->text(0).endsWith(QStringLiteral(" av 16")), qPrintable(d->StatusBar1->text(0)));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(g_errors.isEmpty());
    }

    // The coupon navigator offers only what can act: nothing before a system,
    // moves by the current coupon's place, "Ta bort" on a coupon, and nothing
    // again after "Töm".
    void theCouponNavigatorFollowsTheCoupons()
    {
        const QStringList namn{"KupongForsta", "KupongForegaende", "KupongNasta", "KupongSista", "KupongNy",
                               "KupongTaBort", "KupongAndra", "KupongSpara", "KupongAngra", "KupongUppdatera"};
        const auto pa = [&namn](TfrmDataSystem *d) {
            QStringList n;
            for (const QString &k : namn) {
                QToolButton *b = d->KupongNavigator->findChild<QToolButton *>(k);
                if (!b)
                    return QStringList{QStringLiteral("saknas ") + k};
                if (b->isEnabled())
                    n << k;
            }
            return n;
        };
        auto *tom = new TfrmDataSystem(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(tom->parentWidget())->show();
        QVERIFY(QTest::qWaitForWindowExposed(tom));
        QCOMPARE(pa(tom), QStringList{});
        tom->close();

        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmSpelObj *s = spelforslag(1);
        ram(s, {1, 3});
        TfrmDataSystem *d = overlamna(s);
        QVERIFY(d);
        // The handed-over frame's coupons, none of them chosen yet.
        QCOMPARE(pa(d), (QStringList{"KupongForsta", "KupongForegaende", "KupongNasta", "KupongSista", "KupongNy",
                                     "KupongUppdatera"}));
        d->ComboBox[2]->setCurrentIndex(1); // group A in at most one leg: four coupons
        d->ToolBtnBlixt->click();
        QCOMPARE(d->DBGrid2->rowCount(), 4);
        d->DBGrid2->setCurrentCell(0, 0);
        QCOMPARE(pa(d), (QStringList{"KupongNasta", "KupongSista", "KupongNy", "KupongTaBort", "KupongAndra",
                                     "KupongUppdatera"}));
        d->KupongNavigator->findChild<QToolButton *>(QStringLiteral("KupongSista"))->click();
        QCOMPARE(d->DBGrid2->currentRow(), 3);
        QCOMPARE(pa(d), (QStringList{"KupongForsta", "KupongForegaende", "KupongNy", "KupongTaBort", "KupongAndra",
                                     "KupongUppdatera"}));
        d->ToolBtnEmpty->click();
        QCOMPARE(pa(d), QStringList{});
        QVERIFY(g_errors.isEmpty());
    }
};

QTEST_MAIN(TestDataSystemWindow)
#include "tst_datasystemwindow.moc"
