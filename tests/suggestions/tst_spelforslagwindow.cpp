#include "AnswerBox.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "Dialoger.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "RamdialogSvar.h"
#include "RaceRanking.h"
#include "Ramlager.h"
#include "Spelforslag.h"
#include "SkrivSystemDialoger.h"
#include "SuggestionFixture.h"
#include "TDlgSpikar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "GridTabbing.h"
#include "TfrmSpelObj.h"
#include "DBGrid.h"
#include "Tdlgtvldagar.h"
#include "WindowOpeners.h"
#include "WindowTestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QDateEdit>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// The bet-suggestion window "Spelförslag" and its dialogs on a test database,
// drawn offscreen in an MDI frame as the program shows it.
class TestSpelforslagWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    int m_dialoger = 0;


    TfrmSpelObj *open()
    {
        auto *w = new TfrmSpelObj(m_mdi.get(), *m_dm);
        // The frame dialog answered as a user would: the first frame listed, OK.
        w->visaRamdialog = [this](TdlgRam &d) {
            ++m_dialoger;
            d.lasRamar();
            d.ListView1->setCurrentItem(d.ListView1->topLevelItem(0));
            d.OKBtnClick();
            return d.result();
        };
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        w->show();
        m_mdi->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        return w;
    }
    static QStringList kolumn(TfrmSpelObj *w, int leg)
    {
        QStringList t;
        for (int r = 1; r <= 15; ++r)
            if (!w->cell(leg, r).isEmpty())
                t << w->cell(leg, r);
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("spelforslagwindow"), {.errorBox = recordError, .swedishLocale = true});
        GridTabbing::install(*qApp);
        // "Skriv system" goes on to the system choice: cancelled here, it writes the frame only.
        SkrivSystemDialoger::setSystemval([](TdlgSystemval &) { return int(QDialog::Rejected); });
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
        m_dialoger = 0;
        m_mdi->closeAllSubWindows();
        m_f->tom();
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
    }

    // A double click on a horse opens its card, looked at for its leg: the
    // start method and distance from the leg's heading, the start number as
    // the post when the start has no actual post.
    void doubleClickOpensTheHorseCard()
    {
        m_f->dag(1, "V75", 101, 10);
        m_dm->curdagid = 1;
        TfrmSpelObj *w = open();
        QVERIFY(w->view().dagLaddad());
        // Start number 4 typed into leg 2 joins the frame.
        w->setCell(2, 1, QStringLiteral("4"));
        QCOMPARE(kolumn(w, 2).size(), 1);
        QVERIFY(kolumn(w, 2).first().startsWith(QStringLiteral(" 4")));
        QList<WindowOpeners::Hastkort> kort;
        WindowOpeners::setHastkort([&kort](const WindowOpeners::Hastkort &v) { kort << v; });
        w->StringGrid3->setCurrentCell(1, 1);
        Q_EMIT w->StringGrid3->cellDoubleClicked(1, 1);
        WindowOpeners::rensa();
        QCOMPARE(kort.size(), 1);
        QCOMPARE(kort[0].horseid, 12004);
        QCOMPARE(kort[0].datum, QStringLiteral("2026-12-12"));
        QCOMPARE(kort[0].bana, QStringLiteral("S"));
        QCOMPARE(kort[0].aktdatum, QStringLiteral("2026-12-12"));
        QCOMPARE(kort[0].aktdist, QStringLiteral("M"));
        QCOMPARE(kort[0].aktstarts, QStringLiteral("A  [K]"));
        QCOMPARE(kort[0].aktspar, QStringLiteral("4"));
        QCOMPARE(kort[0].akttill, QStringLiteral("0"));
    }

    // Tab and Shift+Tab get out of the leg grid, also from a cell being typed
    // in, to the window's other controls; the typed start number stays.
    void keyboardLeavesTheLegGrid()
    {
        m_f->dag(1, "V75", 101, 10);
        m_dm->curdagid = 1;
        TfrmSpelObj *w = open();
        QVERIFY(w->view().dagLaddad());
        QApplication::setActiveWindow(m_mdi.get());
        for (const bool forward : {true, false}) {
            w->StringGrid3->setFocus();
            // Row 2 of leg 3: right under the leg's first-ranked horse, as a typed horse must stand.
            w->StringGrid3->setCurrentCell(2, 2);
            QTRY_VERIFY(w->StringGrid3->hasFocus());
            QTest::keyClicks(w->StringGrid3, QStringLiteral("9"));
            QTRY_VERIFY(QApplication::focusWidget() != w->StringGrid3);
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget *f = QApplication::focusWidget();
            QVERIFY2(f && f != w->StringGrid3 && !w->StringGrid3->isAncestorOf(f), f ? qPrintable(f->objectName()) : "none");
            QVERIFY(w->isAncestorOf(f));
            QCOMPARE(w->StringGrid3->item(2, 2)->text().trimmed().left(1), QStringLiteral("9"));
        }
    }

    // A start number typed into a leg is read as every whole number the user
    // types: a cell that begins with none is refused in Swedish and opened
    // again with its text marked, and the frame keeps the horse it had.
    void aCellWithoutAStartNumberIsRefused_data()
    {
        QTest::addColumn<QString>("typat");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("letters") << "abc" << "'abc' är inget heltal";
        QTest::newRow("a decimal comma") << "4,5" << "'4,5' är inget heltal";
        QTest::newRow("a letter before the digit, then a name") << "x4 Namn" << "'x4' är inget heltal";
    }
    void aCellWithoutAStartNumberIsRefused()
    {
        QFETCH(QString, typat);
        QFETCH(QString, ruta);
        m_f->dag(1, "V75", 101, 10);
        m_dm->curdagid = 1;
        TfrmSpelObj *w = open();
        QVERIFY(w->view().dagLaddad());
        QApplication::setActiveWindow(m_mdi.get());
        w->setCell(2, 1, QStringLiteral("4"));
        QCOMPARE(kolumn(w, 2).size(), 1);
        w->StringGrid3->setFocus();
        w->StringGrid3->setCurrentCell(1, 1);
        QTRY_VERIFY(w->StringGrid3->hasFocus());
        QTest::keyClick(w->StringGrid3, Qt::Key_F2);
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        auto *ed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ed, Qt::Key_Delete);
        QTest::keyClicks(ed, typat);
        QTest::keyClick(ed, Qt::Key_Return);
        QTRY_COMPARE(g_errors, QStringList{ruta});

        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget())
                    && qobject_cast<QLineEdit *>(QApplication::focusWidget())->text() == typat);
        ed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(w->StringGrid3->isAncestorOf(ed));
        QCOMPARE(w->StringGrid3->currentRow(), 1);
        QCOMPARE(w->StringGrid3->currentColumn(), 1);
        QCOMPARE(ed->selectedText(), typat);
        QCOMPARE(kolumn(w, 2).size(), 1);
        QVERIFY(kolumn(w, 2).first().startsWith(QStringLiteral(" 4")));

        // Typed over with a start number, the cell takes it into the frame.
        QTest::keyClicks(ed, QStringLiteral("6"));
        QTest::keyClick(ed, Qt::Key_Return);
        QTRY_VERIFY(!kolumn(w, 2).isEmpty() && kolumn(w, 2).first().startsWith(QStringLiteral(" 6")));
        QCOMPARE(kolumn(w, 2).size(), 1);
        QCOMPARE(g_errors.size(), 1);
    }

    // Ranked first, then built, saved and fetched back through the window.
    void buildSaveAndFetchAFrame()
    {
        m_f->dag(1, "V75", 101, 10);
        m_f->ekvation();
        db().exec("UPDATE prog SET pvalue = NULL, rank = NULL");
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        m_dm->stangvarcacher();
        for (int tvl = 101; tvl <= 107; ++tvl)
            QVERIFY(rankaLopp(*m_dm, tvl) != int(IngenEkvation));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE pvalue = 1 AND spar = 1").toInt(), 7);

        m_dm->curdagid = 1;
        TfrmSpelObj *w = open();
        QVERIFY(w->view().dagLaddad());
        QCOMPARE(w->DBEdit1->text(), QString("2026-12-12"));
        QCOMPARE(w->Edittyp->text(), QString("V75"));
        QCOMPARE(w->cell(1, 0), QString("AVD 1 AM  [K]"));
        for (int leg = 1; leg <= 7; ++leg)
            QCOMPARE(kolumn(w, leg), QStringList{QStringLiteral(" 1  Häst %1-1").arg(leg)});
        // V75 has seven legs: no eighth column.
        for (int c = 0; c < 7; ++c)
            QVERIFY(!w->StringGrid3->isColumnHidden(c));
        QVERIFY(w->StringGrid3->isColumnHidden(7));
        QVERIFY(!w->CheckBox[8]->isVisibleTo(w));
        QCOMPARE(w->StatusBar1->text(1), QString(" Rader:  1"));
        QCOMPARE(w->StatusBar1->text(2), QString(" Pris: 0,5"));
        QVERIFY(w->ToolBtnSave->isEnabled());

        // One more horse, then a start number typed into leg 2.
        w->ToolBtnNext->click();
        int tillagd = 0;
        for (int leg = 1; leg <= 7; ++leg)
            if (kolumn(w, leg).size() == 2)
                tillagd = leg;
        QVERIFY(tillagd > 0);
        QCOMPARE(w->cell(tillagd, 2), QStringLiteral(" 2  Häst %1-2").arg(tillagd));
        const int rad = w->view().ram().antal(2) + 2; // a gap above the typed row
        w->StringGrid3->item(rad, 1)->setText("7");
        QCOMPARE(w->cell(2, w->view().ram().antal(2)), QString(" 7  Häst 2-7"));
        QCOMPARE(w->StatusBar1->text(1), QString(" Rader:  4"));
        QCOMPARE(w->StatusBar1->text(2), QString(" Pris: 2"));
        QList<QStringList> sparat;
        for (int leg = 1; leg <= 7; ++leg)
            sparat << kolumn(w, leg);

        // The day's first frame is saved without the dialog.
        w->ToolBtnSave->click();
        QCOMPARE(m_dialoger, 0);
        QCOMPARE(w->StatusBar1->text(4), QString(" Ram: 1"));
        QCOMPARE(Ramlager(*m_dm).antal(1), 1);

        // Back to the first-ranked, then the frame fetched again.
        w->ToolBtnrank1->click();
        QCOMPARE(kolumn(w, 2), QStringList{" 1  Häst 2-1"});
        w->ToolBtnFetch->click();
        QCOMPARE(m_dialoger, 1);
        for (int leg = 1; leg <= 7; ++leg)
            QCOMPARE(kolumn(w, leg), sparat[leg - 1]);
        QCOMPARE(w->StatusBar1->text(4), QString(" Ram: 1"));
        QCOMPARE(w->StatusBar1->text(1), QString(" Rader:  4"));
        QVERIFY(g_errors.isEmpty());

        // A second save asks which frame; the first listed is overwritten.
        w->ToolBtnSave->click();
        QCOMPARE(m_dialoger, 2);
        QCOMPARE(Ramlager(*m_dm).antal(1), 1);
    }

    void counterPanelsWithAPayoutRow()
    {
        m_f->dag(1, "V75", 101, 10);
        m_f->resultat(1, "2026-12-12", "S", "V75", {1, 1, 1, 1, 1, 1, 1}, {0, 25000, 300, 20, 0});
        m_dm->curdagid = 1;
        TfrmSpelObj *w = open();
        QCOMPARE(w->StatusBar1->text(3), QString("7 rätt   Vinst 25000 kr"));
        w->ToolBtnEmptyClick();
        QCOMPARE(w->StatusBar1->text(3), QString());
        QCOMPARE(w->cell(1, 1), QString());
        QVERIFY(!w->ToolBtnSave->isEnabled());
        QVERIFY(w->ToolBtnSearch->isEnabled());
    }

    // "Nästa häst" on a full leg says so and leaves row 15 as it was.
    void aFullLegInTheWindow()
    {
        m_f->dag(1, "V4", 101, 18);
        m_dm->curdagid = 1;
        TfrmSpelObj *w = open();
        for (int leg = 2; leg <= 4; ++leg)
            w->CheckBox[std::size_t(leg)]->setChecked(true);
        for (int i = 0; i < 14; ++i)
            w->ToolBtnNext->click();
        QCOMPARE(w->cell(1, 15), QString("15  Häst 1-15"));
        w->ToolBtnNext->click();
        QCOMPARE(g_errors, QStringList{"Avd 1 har redan 15 hästar. Stoppa avdelningen för att gå vidare."});
        QCOMPARE(w->cell(1, 15), QString("15  Häst 1-15"));
        g_errors.clear();
        w->ToolBtnAlla->click();
        QCOMPARE(g_errors, QStringList{"Avd 1 har redan 15 hästar; fler hästar togs inte med där."});
        QCOMPARE(w->cell(1, 15), QString("15  Häst 1-15"));
        QCOMPARE(kolumn(w, 2).size(), 1);
    }

    // "Skriv system" after another day was loaded writes a frame of the new
    // day and leaves that day's frame of the same number alone.
    void writeSystemAfterAnotherDay()
    {
        m_f->dag(1, "V4", 101);
        m_f->dag(2, "V4", 201, 12, "2026-12-13");
        Ramlager lager(*m_dm);
        Spelram annan("V4", 2);
        for (int leg = 1; leg <= 4; ++leg)
            annan.satt(leg, {9, 10});
        lager.spara(annan, 1);

        m_dm->curdagid = 1;
        TfrmSpelObj *w = open();
        w->ToolBtnSave->click();
        QCOMPARE(w->view().ram().nr, 1);
        w->valjDag(2);
        QCOMPARE(w->DBEdit1->text(), QString("2026-12-13"));
        w->ToolBtnBong->click();
        Spelram tillbaka;
        QVERIFY(lager.hamta(annan.id, tillbaka));
        QVERIFY(tillbaka.sammaHastar(annan));
        QCOMPARE(lager.antal(2), 2);
        QCOMPARE(w->view().ram().nr, 2);
        QCOMPARE(w->StatusBar1->text(4), QString(" Ram: 2"));
        QVERIFY(g_errors.isEmpty());
    }

    // The odds time of the day shows on the first opening and again after
    // "Töm" and "Sök tävling" with Enter in the picker on the same day; the
    // tool bar shows every button at the window's first size.
    void oddsTimeAfterTheDayIsChosenAgain()
    {
        m_f->dag(1, "V75", 101, 10);
        db().execDirect("DELETE FROM odds");
        for (int tvl = 101; tvl <= 107; ++tvl)
            db().exec("INSERT INTO odds (id, tvlid, tid) VALUES (?, ?, '17:45')", {tvl, tvl});
        m_dm->curdagid = 1;
        TfrmSpelObj *w = open();
        QCOMPARE(w->Label21->text(), QStringLiteral("17:45"));
        auto *ext = w->ToolBar1->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY2(!ext || !ext->isVisible(), "tool bar overflows");
        w->parentWidget()->grab().save(QStringLiteral("/tmp/w49_spelforslag.png"));

        w->ToolBtnEmpty->click();
        QCOMPARE(w->Label21->text(), QString());
        QTimer::singleShot(50, this, [] {
            auto *d = qobject_cast<Tdlgtvldagar *>(QApplication::activeModalWidget());
            if (!d)
                return;
            d->DateTimePicker1->setDate(QDate(2026, 12, 12));
            QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        });
        w->ToolBtnSearch->click();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("2026-12-12"));
        QCOMPARE(w->Label21->text(), QStringLiteral("17:45"));
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        db().execDirect("DELETE FROM odds");
    }

    // A new database: no equation group. The window says what is missing.
    void withoutAGroupTheWindowSaysSo()
    {
        m_dm->ekvgrp = 0;
        TfrmSpelObj *w = open();
        QCOMPARE(w->Label4->text(), QStringLiteral("saknas"));
        QCOMPARE(w->StatusBar1->text(4), QStringLiteral(" Ekvationsgrupp saknas: skapa en under Inställningar → "
                                                        "Ekvationsgrupper och gör den aktiv med dubbelklick "
                                                        "eller Enter"));
        w->parentWidget()->showMaximized();
        QCoreApplication::processEvents();
        m_mdi->grab().save(QStringLiteral("/tmp/w49_spelforslag_max.png"));
    }

    void aDayOfAnotherType()
    {
        m_f->dag(1, "DD", 101, 10, "2026-12-12", "S", "V4");
        TfrmSpelObj *w = open();
        w->valjDag(1);
        QCOMPARE(g_errors, QStringList{"Enbart V75,GS75,V86,V65,V64,V5 och V4 kan väljas"});
        QVERIFY(!w->view().dagLaddad());
        QVERIFY(!w->ToolBtnNext->isEnabled());
    }

    // Every window behind the tool bar is in the program: no button is left
    // off saying its window is missing.
    void noButtonLacksItsWindow()
    {
        TfrmSpelObj *w = open();
        QVERIFY(w->ejIVersion.isEmpty());
        for (QToolButton *b : w->ToolBar1->findChildren<QToolButton *>()) {
            QVERIFY2(b->statusTip() != QString("Finns inte i den här versionen av programmet."), qPrintable(b->objectName()));
            QVERIFY2(!b->toolTip().contains("Finns inte i den här versionen"), qPrintable(b->objectName()));
        }
        QVERIFY(w->ToolBtnSearch->isEnabled());
        QVERIFY(w->ToolBtnHjalp->isEnabled());
        QVERIFY(!w->ToolBtnNext->isEnabled());
    }

    // The frame the frame builder stores as number 0 ("Skapa ram") is listed
    // with the day's other frames and is chosen like any of them: fetched,
    // written over by "Spara ram" and deleted, never taken for "nothing chosen".
    void frameZeroIsChosenLikeAnyOther_data()
    {
        QTest::addColumn<bool>("spara"); // "Spara ram", else "Hämta ram"
        QTest::addColumn<int>("val");    // 0 Välj ram, 1 Ta bort ram
        QTest::addColumn<QString>("status");
        QTest::newRow("Hämta ram, Välj ram") << false << 0 << " Ram: 0";
        QTest::newRow("Hämta ram, Ta bort ram") << false << 1 << " Ram 0 är borttagen";
        QTest::newRow("Spara ram, Välj ram") << true << 0 << " Ram: 0";
        QTest::newRow("Spara ram, Ta bort ram") << true << 1 << " Ram: 0 borttagen";
    }
    void frameZeroIsChosenLikeAnyOther()
    {
        QFETCH(bool, spara);
        QFETCH(int, val);
        QFETCH(QString, status);
        m_f->dag(1, "V4", 101);
        // Frame 0 as "Skapa ram" stores it, post 3 in every leg; frame 1 saved by the user.
        db().exec("INSERT INTO ramh (id, tvldag, nr, systemnr) VALUES (1, 1, 0, NULL)");
        db().exec("INSERT INTO ram (id, ramid, avd, spar) VALUES (1, 1, 1, 3), (2, 1, 2, 3), (3, 1, 3, 3), (4, 1, 4, 3)");
        Ramlager lager(*m_dm);
        Spelram ett("V4", 1);
        for (int leg = 1; leg <= 4; ++leg)
            ett.satt(leg, {5});
        lager.spara(ett, 1);
        m_dm->curdagid = 1;
        TfrmSpelObj *w = open();
        w->visaRamdialog = [](TdlgRam &d) { return d.exec(); };
        w->setCell(1, 1, QStringLiteral("7"));

        RamdialogSvar svar;
        svar.nasta(this, QStringLiteral("0"), val);
        (spara ? w->ToolBtnSave : w->ToolBtnFetch)->click();
        QVERIFY(svar.sett);
        QCOMPARE(svar.rader, QStringLiteral("0,1"));
        QVERIFY2(!svar.kvar, qPrintable(g_errors.join('\n')));
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(w->StatusBar1->text(4), status);
        Spelram tillbaka;
        if (val == 1) {
            QVERIFY(!lager.hamta(1, tillbaka));
            QCOMPARE(lager.antal(1), 1);
        } else {
            // No new frame: frame 0 is the one fetched or written.
            QCOMPARE(lager.antal(1), 2);
            QVERIFY(lager.hamta(1, tillbaka));
            QCOMPARE(tillbaka.nr, 0);
            QCOMPARE(w->view().ram().id, 1);
            if (spara) {
                QVERIFY(tillbaka.sammaHastar(w->view().ram()));
                QCOMPARE(tillbaka.hastar(1).front(), 7);
            } else
                QVERIFY(w->cell(1, 1).startsWith(QStringLiteral(" 3")));
        }
        QVERIFY(lager.hamta(ett.id, tillbaka));
        QVERIFY(tillbaka.sammaHastar(ett));
    }

    // ---- the dialogs ----

    void frameDialog_data()
    {
        QTest::addColumn<int>("val"); // 0 Välj ram, 1 Ta bort ram, 2 Ny ram
        QTest::addColumn<int>("rad"); // -1 none chosen
        QTest::addColumn<int>("ramnr");
        QTest::addColumn<bool>("ok");
        QTest::newRow("new frame with frames 1, 2, 5: 6") << 2 << -1 << 6 << true;
        QTest::newRow("chosen frame") << 0 << 2 << 5 << true;
        QTest::newRow("delete chosen frame") << 1 << 1 << 2 << true;
        QTest::newRow("nothing chosen") << 0 << -1 << 5 << false;
    }
    void frameDialog()
    {
        QFETCH(int, val);
        QFETCH(int, rad);
        QFETCH(int, ramnr);
        QFETCH(bool, ok);
        m_f->dag(1, "V4", 101);
        db().exec("INSERT INTO ramh (id, tvldag, nr, systemnr) VALUES (1, 1, 1, NULL), (2, 1, 2, 14), (3, 1, 5, NULL)");
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        m_dm->curdagid = 1;
        Ramlager lager(*m_dm);
        TdlgRam d(*m_dm, lager);
        d.tvldag = 1;
        d.lasRamar();
        QCOMPARE(d.ListView1->topLevelItemCount(), 3);
        QCOMPARE(d.StatusBar1->text(), QString("  Antal ramar 3"));
        const QTreeWidgetItem *andra = d.ListView1->topLevelItem(1);
        QCOMPARE(andra->text(0), QString("2"));
        QCOMPARE(andra->text(1), QString("2026-12-12"));
        QCOMPARE(andra->text(2), QString("Solvalla"));
        QCOMPARE(andra->text(3), QString("V4"));
        QCOMPARE(andra->text(4), QString("14"));
        QList<QRadioButton *>{d.RadioButton1, d.RadioButton2, d.RadioButton3}[val]->setChecked(true);
        if (rad >= 0)
            d.ListView1->setCurrentItem(d.ListView1->topLevelItem(rad));
        else
            d.ListView1->setCurrentItem(nullptr);
        d.OKBtnClick();
        QCOMPARE(d.result() == QDialog::Accepted, ok);
        QCOMPARE(d.ramnr, ramnr);
        QCOMPARE(g_errors, ok ? QStringList{} : QStringList{"Inget är valt."});
        db().execDirect("DELETE FROM ban");
    }

    void rankingLimitDialog_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("fel");
        QTest::newRow("12,5 accepted") << "12,5" << true << "";
        QTest::newRow("12.5 refused") << "12.5" << false << "Enbart siffror kan anges";
        QTest::newRow("empty refused") << "" << false << "Ranktal måste anges";
    }
    void rankingLimitDialog()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, fel);
        Tdlgranktal d(2.5, 4.25);
        QCOMPARE(d.Edit1->text(), QString("2,5"));
        d.RBabc->click();
        QCOMPARE(d.Edit1->text(), QString("4,25"));
        d.Edit1->setText(text);
        d.OKBtnClick();
        QCOMPARE(d.result() == QDialog::Accepted, ok);
        QCOMPARE(g_errors, fel.isEmpty() ? QStringList{} : QStringList{fel});
    }

    // Enter in a dialog's field is its OK, as in every other dialog of the
    // program: "Skapa System" with a stake typed, "Välj ranktal" with its
    // limit, the bankers with a post, "Spara ranking" with its choice.
    void enterInADialogIsItsOk_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Skapa System") << "automatspel";
        QTest::newRow("Välj ranktal") << "ranktal";
        QTest::newRow("Val av spikar/sparlopp") << "spikar";
        QTest::newRow("Spara ranking") << "spelstopp";
    }
    void enterInADialogIsItsOk()
    {
        QFETCH(QString, dialog);
        g_errors.clear();
        std::unique_ptr<QDialog> d;
        QWidget *falt = nullptr;
        QString text;
        if (dialog == QLatin1String("automatspel")) {
            auto *a = new Tdlgautomatspel;
            d.reset(a);
            falt = a->Edit1;
            text = QStringLiteral("100");
        } else if (dialog == QLatin1String("ranktal")) {
            auto *r = new Tdlgranktal(4.5, 6.5);
            d.reset(r);
            falt = r->Edit1;
        } else if (dialog == QLatin1String("spikar")) {
            auto *s = new TDlgSpikar;
            d.reset(s);
            falt = s->Edit[1][0];
            text = QStringLiteral("4");
        } else {
            auto *s = new Tdlgspelstopp;
            d.reset(s);
            falt = s->RBSpara;
        }
        // The user's keys: into the field, then Enter; the box never hangs the test.
        bool stuck = false;
        whenModal([&](QWidget *w) {
            falt->setFocus();
            if (!text.isEmpty())
                QTest::keyClicks(falt, text);
            QTest::keyClick(falt, Qt::Key_Return);
            QTimer::singleShot(3000, w, [&stuck, w] {
                if (!w->isVisible())
                    return;
                stuck = true;
                static_cast<QDialog *>(w)->done(QDialog::Rejected);
            });
        });
        const int svar = d->exec();
        QVERIFY2(!stuck, "Enter did nothing");
        QCOMPARE(svar, int(QDialog::Accepted));
        QVERIFY(g_errors.isEmpty());
    }

    // The banker dialog read by "Egna" of "Skapa System".
    void ownBankersDialog()
    {
        Tdlgautomatspel d;
        TDlgSpikar s;
        s.Edit[2][0]->setText("4");
        s.Edit[5][0]->setText("3");
        s.Edit[5][1]->setText("7");
        QCOMPARE(s.Edit[2][0]->objectName(), QString("Edit2"));
        QCOMPARE(s.Edit[5][1]->objectName(), QString("Edit13"));
        d.egnaLasta(s.falt());
        QCOMPARE(d.spikar[2], 4);
        QCOMPARE(d.sparlopp[5][0], 3);
        QCOMPARE(d.sparlopp[5][1], 7);
        QCOMPARE(d.ComboBox3->currentText(), QString("1"));
        QCOMPARE(d.ComboBox6->currentIndex(), 0);
        // Again with leg 5 empty: its restricted leg goes.
        s.Edit[5][0]->clear();
        s.Edit[5][1]->clear();
        d.egnaLasta(s.falt());
        QCOMPARE(d.sparlopp[5][0], 0);
        QCOMPARE(d.spikar[2], 4);
        // Own bankers lift the source check.
        d.ComboBox3->setCurrentIndex(2);
        d.OKBtnClick();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        Tdlgautomatspel utan;
        utan.ComboBox3->setCurrentIndex(2);
        utan.OKBtnClick();
        QCOMPARE(g_errors, QStringList{"Spiktyp måste anges"});
        QVERIFY(utan.result() != QDialog::Accepted);
        s.visaAvdelningar(5);
        QVERIFY(s.Edit[6][0]->isHidden());
        QVERIFY(!s.Edit[5][0]->isHidden());
    }
};

QTEST_MAIN(TestSpelforslagWindow)
#include "tst_spelforslagwindow.moc"
