/*
 * Drives the windows through their button slots on a small made-up V4 day and compares the texts,
 * limits and row counts they end up with. system() builds the day, fills the frame in a suggestion
 * window and hands it over to a data-system window; a test then works on that window and fetches
 * the dialogs it opens with fonster(). Shares, bet counts and ranks are plain formulas of the post
 * number, so the expected figures can be worked out by hand. Messages and one modal dialog go to
 * callbacks, so a test can read them without a user. The turnover test opens no window and calls
 * the lookup functions directly. The database and data module are shared by the tests, so init()
 * has to put them back first.
 */
#include "../suggestions/SuggestionFixture.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "PayoutBands.h"
#include "Spelforslag.h"
#include "SystemChecks.h"
#include "Tdlgfavvo.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "TfrmIntervallUtdelning.h"
#include "TfrmSpelObj.h"
#include "Tfrmdlgraderkvar.h"
#include "Tfrmkollenkelrad.h"
#include "WindowTestFixture.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Sits outside the class because recordError is a plain function with no access to the test
// object; init() empties it for each test.
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// The payout and remaining-systems bands set in their dialogs and used by
// "Reducera", the single-row check, the bet-share favourites and the
// rank-sum basis, on a V4 day handed over from "Spelförslag".
class TestDsGuideWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    // Texts that the data-system window and the payout dialog would show the user, in order. Tests
    // compare the whole list, so one that expects a later message alone clears it first.
    QStringList m_meddelanden;
    // "Today" for the windows. The fixture gets a pointer to it, so it has to live as long as the
    // fixture is open.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 15), QTime(12, 0))};


    // A V4 day: start s has bet share 13 - s percent, bet count 1000 * (13 - s)
    // and bet-share rank s; the frame holds `spar` in every leg.
    TfrmDataSystem *system(const std::vector<int> &spar, const std::vector<int> &sistaAvd = {})
    {
        // The day is added only when the table has none, so a test can call system() twice and
        // have both windows on day 1.
        if (!db().scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag")).toInt())
            m_f->dag(1, QStringLiteral("V4"), 100);
        // Runs on each call and so also restores values that a test has set to NULL. Post 1 gets
        // 12 percent, 12000 and rank 1; post 3 gets 10 percent, 10000 and rank 3.
        db().exec(QStringLiteral("UPDATE prog SET v40 = 13 - spar, v76 = 1000 * (13 - spar), v39 = spar"));
        auto *s = new TfrmSpelObj(m_mdi.get(), *m_dm);
        // Answers yes to whatever the suggestion window asks, so that no question stops the run.
        s->fraga = [](const QString &) { return true; };
        qobject_cast<QMdiSubWindow *>(s->parentWidget())->show();
        s->show();
        s->valjDag(1);
        for (int leg = 1; leg <= 4; ++leg)
            s->view().ram().satt(leg, leg == 4 && !sistaAvd.empty() ? sistaAvd : spar);
        // The hand-over itself: the new window takes the frame as it stands now, so the legs must
        // be filled before this. The result can be null, hence the check before meddela is set.
        TfrmDataSystem *d = s->ToolBtndatasystemClick();
        if (d)
            d->meddela = [this](const QString &t) { m_meddelanden << t; };
        // Lets events queued by the opening and hand-over run before the test looks at the window.
        QCoreApplication::processEvents();
        return d;
    }
    // Finds an open window by the type of its inner widget. The list comes in creation order and
    // the loop does not stop at a match, so with several of one type the newest wins. Null means
    // none is open, which tests also use to show that a dialog stayed away.
    template <class W>
    W *fonster() const
    {
        W *found = nullptr;
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (auto *w = qobject_cast<W *>(s->widget()))
                found = w;
        return found;
    }
    // Reads the stored setting from the table rather than from m_dm, so a test can tell whether a
    // click was really saved.
    int installningProgrank() const
    {
        return db().scalar(QStringLiteral("SELECT progrank FROM installning WHERE id = 1")).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Swedish number formats are needed for the expected texts, such as "0,48" with a decimal
        // comma and "1 234 567" with grouped thousands.
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("dsguidewindow"),
                                {.errorBox = recordError, .clock = &m_clock, .swedishLocale = true});
        // Built on db(), so the fixture must be open first.
        m_f = std::make_unique<SuggestionFixture>(db());
    }
    void cleanupTestCase()
    {
        // The windows go first, since they refer to m_dm and the database, then the suggestion
        // fixture that uses db(), and the fixture behind both last.
        m_mdi.reset();
        m_f.reset();
        closeFixture();
    }
    void init()
    {
        g_errors.clear();
        m_meddelanden.clear();
        // Windows of the previous test are closed, and their pending events run, before the data
        // under them is changed.
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        // rankSumBasis() relies on this start value: with 0 the window opens with button 0,
        // "Streck", chosen.
        m_dm->progrank = 0;
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
    }

    // Posts 1 (share 12 %) and 3 (10 %) in each of four legs: share sums 0.40
    // .. 0.48, 16 rows. The V4 model 5000 * e^(-3 S) pays 1300 kr up to S 0.44.
    void payoutBandThenRemainingSystems()
    {
        TfrmDataSystem *d = system({1, 3});
        QVERIFY(d);
        QCOMPARE(qulonglong(d->maxrader), 16ULL);

        d->ToolBtnExpClick();
        auto *u = fonster<TfrmIntervallUtdelning>();
        QVERIFY(u);
        QCOMPARE(u->windowTitle(), QStringLiteral("Välj önskad utdelning"));
        QCOMPARE(u->lblmax->text(), QStringLiteral("0,48"));
        QCOMPARE(u->lblmin->text(), QStringLiteral("0,40"));
        QCOMPARE(d->StatusBar1->text(0), QStringLiteral("5000"));
        QCOMPARE(qulonglong(d->shant), 16ULL);
        u->meddela = [this](const QString &t) { m_meddelanden << t; };
        // With both limits empty the button only gives a message; the calculation needs at least
        // one amount.
        u->Button1Click();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Utdelning måste anges")});
        u->Edit1->setText(QStringLiteral("1300"));
        // Solves 5000 * e^(-3 S) = 1300, which gives S = 0.449, and the field is expected to show
        // 0,44. A sum of 0.44 pays about 1336 kr and the next possible one, 0.46, about 1258 kr.
        u->Button1Click();
        QCOMPARE(u->Edit3->text(), QStringLiteral("0,44"));
        // At most two legs on post 1: 1 + 4 + 6 rows.
        QCOMPARE(qulonglong(u->urvant), 11ULL);
        QCOMPARE(u->StatusBar1->text(0), QStringLiteral(" Urval 11 av 16  68,8%"));
        // Hands the band to the data-system window. A higher share sum pays less, so the lowest
        // payout 1300 becomes the highest sum, slh1. No second amount was given, so slh2 stays 0
        // and EditUtdel shows one limit.
        u->Button3Click();
        QCOMPARE(d->slh1, 0.44);
        QCOMPARE(d->slh2, 0.0);
        QCOMPARE(d->slhbel1, 1300);
        QCOMPARE(d->EditUtdel->text(), QStringLiteral("1"));
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editrad->text(), QStringLiteral("11"));

        // Remaining systems: 12000 or 10000 in leg 1 times the later legs' shares,
        // from 10,00 to 20,74. The day is past: its own turnover 1 234 567 is shown.
        d->ToolBtnradkvarClick();
        auto *k = fonster<Tfrmdlgraderkvar>();
        QVERIFY(k);
        QCOMPARE(k->windowTitle(), QStringLiteral("Välj önskad utdelning - Kvarvarande system"));
        QCOMPARE(k->lblmax->text(), QStringLiteral("20,74"));
        QCOMPARE(k->lblmin->text(), QStringLiteral("10,00"));
        // The amount is the one set in the payout dialog; the two dialogs share slhbel1 and
        // slhbel2.
        QCOMPARE(k->Edit1->text(), QStringLiteral("1300"));
        QVERIFY(k->Timer1->isActive());
        // Called directly so that the turnover texts can be read at once, without waiting for the
        // timer.
        k->initiera();
        QCOMPARE(k->Label3->text(), QStringLiteral("Omsättning: "));
        QCOMPARE(k->Label5->text(), QStringLiteral("1 234 567"));
        // 0.70 * 1 234 567 / 50 000 = 17.28; / 80 000 = 10.80.
        k->Edit1->setText(QStringLiteral("50000"));
        k->Edit2->setText(QStringLiteral("80000"));
        k->Button5Click();
        QCOMPARE(k->Edit3->text(), QStringLiteral("17,3"));
        QCOMPARE(k->Edit4->text(), QStringLiteral("10,8"));
        // A larger payout leaves fewer systems, so the smaller amount 50000 gives radmax and 80000
        // gives radmin. The limits are taken as shown, with one decimal: 17.28 becomes 17.3.
        k->Button1Click();
        QCOMPARE(d->radmax, 17.3);
        QCOMPARE(d->radmin, 10.8);
        QCOMPARE(d->slhbel1, 50000);
        QCOMPARE(d->slhbel2, 80000);
        QCOMPARE(d->Editkvar->text(), QStringLiteral("2"));
        // Both bands: the 11 rows less the one of all post 3 (figure 10).
        d->ToolBtnBlixtClick();
        // A row with k legs on post 1 has the figure 10 * 1.2^k. The payout band leaves k = 0, 1
        // and 2, that is 10, 12 and 14.4, and only 12 and 14.4 lie within 10.8 to 17.3: 4 + 6
        // rows.
        QCOMPARE(d->Editrad->text(), QStringLiteral("10"));

        // The dialogs open again with the bands set.
        d->ToolBtnExpClick();
        u = fonster<TfrmIntervallUtdelning>();
        QCOMPARE(u->Edit3->text(), QStringLiteral("0,44"));
        // The amount now comes from the remaining-systems dialog, while the share sum 0,44 is
        // still the one worked out from 1300: changing the shared amount does not recalculate
        // slh1.
        QCOMPARE(u->Edit1->text(), QStringLiteral("50000"));
        u->Button4Click();
        QCOMPARE(d->slh1, 0.44);

        // "Töm" takes the bands away.
        d->ToolBtnEmptyClick();
        QCOMPARE(d->slh1, 0.0);
        QCOMPARE(d->radmax, 0.0);
        QCOMPARE(d->EditUtdel->text(), QString());
        QCOMPARE(d->Editkvar->text(), QString());
        QVERIFY(g_errors.isEmpty());
    }

    // The bet-suggestion window's bands come over with the frame.
    void handOverCarriesTheBands()
    {
        // The frame below names day 1, so the day has to exist before the hand-over.
        m_f->dag(1, QStringLiteral("V4"), 100);
        auto *d = new TfrmDataSystem(m_mdi.get(), *m_dm);
        TfrmDataSystem::Overlamning o;
        o.datum = QStringLiteral("2026-12-12");
        o.bana = QStringLiteral("S");
        o.typ = QStringLiteral("V4");
        o.tvldagid = 1;
        for (int leg = 1; leg <= 4; ++leg)
            o.celler.push_back({leg, 1, 1.0, 1, 1});
        o.radmin = 5;
        o.slhbel1 = 700;
        d->taEmotRam(o);
        QCOMPARE(d->radmin, 5.0);
        QCOMPARE(d->slh1, 0.0);
        // An amount alone makes no payout band: slhbel1 is carried over, but with both share sums
        // at 0 EditUtdel stays empty. The single limit radmin counts as 1 in Editkvar.
        QCOMPARE(d->slhbel1, 700);
        QCOMPARE(d->Editkvar->text(), QStringLiteral("1"));
        QCOMPARE(d->EditUtdel->text(), QString());
    }

    void missingSharesAndAnEmptyLeg()
    {
        TfrmDataSystem *d = system({1, 3});
        db().exec(QStringLiteral("UPDATE prog SET v40 = NULL, v76 = NULL, v39 = NULL"));
        // The window keeps values taken at the hand-over, so it must be told of the change in the
        // table before the buttons are tried.
        d->nyttodds();
        d->ToolBtnExpClick();
        d->ToolBtnradkvarClick();
        QCOMPARE(m_meddelanden, QStringList(2, QStringLiteral("Odds/Streck saknas för tävlingen. Läs in odds.")));
        QVERIFY(!fonster<TfrmIntervallUtdelning>());
        QVERIFY(!fonster<Tfrmdlgraderkvar>());
        // A leg without horses: no rows, the range 0,00 / 100,00.
        m_meddelanden.clear();
        // An empty vector would mean "same as the other legs", so a leg without horses is asked
        // for with post 0. The call also puts the shares back.
        TfrmDataSystem *e = system({1, 3}, {0});
        QVERIFY(e);
        QCOMPARE(e->gard[3], 0);
        e->ToolBtnExpClick();
        auto *u = fonster<TfrmIntervallUtdelning>();
        QVERIFY(u);
        QCOMPARE(u->lblmax->text(), QStringLiteral("0,00"));
        QCOMPARE(u->lblmin->text(), QStringLiteral("100,00"));
        QCOMPARE(qulonglong(e->shant), 0ULL);
        u->Edit1->setText(QStringLiteral("1300"));
        u->Button1Click();
        // With no rows there is nothing to divide by, so the text ends without a percentage.
        QCOMPARE(u->StatusBar1->text(0), QStringLiteral(" Urval 0 av 0"));
    }

    // A banker leg starts checked; picks of the frame's horses are counted on the coupons.
    void singleRowCheck()
    {
        // Leg 4 holds post 1 alone, which makes it the banker; the frame is 2 * 2 * 2 * 1 = 8
        // rows.
        TfrmDataSystem *d = system({1, 3}, {1});
        d->ToolBtnBlixtClick();
        QVERIFY(!d->kuponger.empty());
        d->ToolBtnrattradClick();
        auto *w = fonster<Tfrmkollenkelrad>();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Kontroll enkelrad"));
        QCOMPARE(w->clist[0]->count(), 2);
        QCOMPARE(w->clist[0]->item(0)->text(), QStringLiteral("1 Häst 1-1"));
        // The array counts from 0 but the object names from 1.
        QCOMPARE(w->clist[1]->objectName(), QStringLiteral("Clist2"));
        QCOMPARE(w->gard[3], 1);
        QCOMPARE(w->clist[3]->item(0)->checkState(), Qt::Checked);
        QCOMPARE(w->Edit[3]->text(), QStringLiteral("1"));
        // A V4 has four legs, so the fifth list is hidden. isVisibleTo asks about the window
        // itself, whether or not that is on screen.
        QVERIFY(!w->clist[4]->parentWidget()->isVisibleTo(w));
        QVERIFY(!w->ToolBtnBlixt->isEnabled());
        w->clist[0]->item(1)->setCheckState(Qt::Checked);
        w->clist[1]->item(0)->setCheckState(Qt::Checked);
        // Legs 1, 2 and 4 have a pick but leg 3 does not; the check is enabled only when each leg
        // has one.
        QVERIFY(!w->ToolBtnBlixt->isEnabled());
        w->clist[2]->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(w->Edit[0]->text(), QStringLiteral("3"));
        QVERIFY(w->ToolBtnBlixt->isEnabled());
        // Another pick in a leg takes the first one's place.
        w->clist[0]->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(w->clist[0]->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(w->Edit[0]->text(), QStringLiteral("1"));
        w->ToolBtnBlixtClick();
        // The picks are now 1, 1, 3, 1. All are in the frame and no band is set, so some coupon
        // must hold the whole row and the answer is four right.
        QCOMPARE(w->Label4->text(), ds::kontrollEnkelrad(d->kuponger, {1, 1, 3, 1}, QStringLiteral("V4")));
        QVERIFY(w->Label4->text().startsWith(QStringLiteral("4 rätt på kupong ")));
        // Clicking a checked horse again takes the pick away.
        w->clist[2]->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(w->Edit[2]->text(), QString());
        QVERIFY(!w->ToolBtnBlixt->isEnabled());
        // "Töm" keeps the banker.
        w->ToolBtnEmptyClick();
        QCOMPARE(w->clist[3]->item(0)->checkState(), Qt::Checked);
        QCOMPARE(w->clist[0]->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(w->Edit[3]->text(), QStringLiteral("1"));
    }

    void favourites()
    {
        TfrmDataSystem *d = system({1, 3});
        QString caption, memo;
        // Stands in for running the dialog: it notes the title and text and returns at once. The
        // cast requires that what is opened here is a Tdlgfavvo.
        d->visaModal = [&](QDialog &dlg) {
            caption = dlg.windowTitle();
            memo = static_cast<Tdlgfavvo &>(dlg).Memo1->toPlainText();
            return int(QDialog::Accepted);
        };
        d->toolbtnstreckClick();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Streckfavoriter visas efter reducering")});
        d->ToolBtnBlixtClick();
        d->toolbtnstreckClick();
        QCOMPARE(caption, QStringLiteral("Streckfavoriter"));
        QVERIFY(memo.startsWith(QStringLiteral("\n Streckfavoriter: 1, 1, 1, 1.\n Alla streckfavoriter finns med i systemet.\n Max 4 streckfavoriter på samma kupong, ")));
        // Favourites that are not in the frame: post 12 in legs 2 and 3.
        db().exec(QStringLiteral("UPDATE prog p JOIN tvl t ON t.id = p.tvlid SET p.v39 = 13 - p.spar WHERE t.v5 IN (2, 3)"));
        // Neither a new reduction nor nyttodds() is needed: the ranks are read from the table at
        // the click, while the coupons are those from before. Post 12 has rank 13 - 12 = 1 in legs
        // 2 and 3, so only the favourites of legs 1 and 4 can share a coupon.
        d->toolbtnstreckClick();
        QCOMPARE(caption, QStringLiteral("Favorit som saknas"));
        QVERIFY(memo.contains(QStringLiteral("\n Streckfavoriter: 1, 12, 12, 1.\n 2 streckfavoriter saknas i systemet\n Avd 2 nr 12, Avd 3 nr 12.\n 2 streckfavoriter på samma kupong ")));
        // No bet-share ranks at all.
        m_meddelanden.clear();
        db().exec(QStringLiteral("UPDATE prog SET v39 = 0"));
        d->toolbtnstreckClick();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Odds/Streck saknas för tävlingen. Läs in odds.")});
    }

    // The turnover the remaining-systems band is figured on.
    void turnovers()
    {
        // V75: Saturdays 2026-11-28 and 12-05, a Wednesday 12-09, a coming Saturday 12-19 without turnover.
        const struct { int id; const char *datum; const char *typ; int oms; } dagar[] = {
            {11, "2026-11-28", "V75", 100000}, {12, "2026-12-05", "V75", 300000}, {13, "2026-12-09", "V75", 1000000},
            {14, "2026-12-19", "V75", 0}, {15, "2026-12-16", "V75", 0}, {16, "2026-12-01", "GS75", 50000},
            {17, "2026-12-08", "GS75", 70000},
        };
        for (const auto &d : dagar)
            db().exec(QStringLiteral("INSERT INTO tvldag (id, datum, bana, typ, oms) VALUES (?, ?, 'S', ?, ?)"),
                      {d.id, QString::fromLatin1(d.datum), QString::fromLatin1(d.typ), d.oms});
        const QDate today(2026, 12, 15);
        const ds::Turnovers lordag = ds::readTurnovers(db(), QStringLiteral("2026-12-19"), QStringLiteral("S"),
                                                       QStringLiteral("V75"), today);
        // The average is taken over days of the same type and weekday that have a turnover:
        // (100000 + 300000) / 2. The Wednesday is left out, and so is the coming Saturday with 0.
        QCOMPARE(lordag.avgoms, 200000);
        QCOMPARE(lordag.aktoms, 0);
        QCOMPARE(lordag.used(), 200000);
        const ds::Turnovers onsdag = ds::readTurnovers(db(), QStringLiteral("2026-12-16"), QStringLiteral("S"),
                                                       QStringLiteral("V75"), today);
        QCOMPARE(onsdag.avgoms, 1000000);
        // A past day below the average: its own turnover is known, the average is used.
        const ds::Turnovers forra = ds::readTurnovers(db(), QStringLiteral("2026-11-28"), QStringLiteral("S"),
                                                      QStringLiteral("V75"), today);
        QCOMPARE(forra.aktoms, 100000);
        // used() gives the larger of the average and the day's own turnover; here 200000 beats
        // 100000, and for the GS75 day below 70000 beats 60000.
        QCOMPARE(forra.used(), 200000);
        const ds::Turnovers gs = ds::readTurnovers(db(), QStringLiteral("2026-12-08"), QStringLiteral("S"),
                                                   QStringLiteral("GS75"), today);
        QCOMPARE(gs.avgoms, 60000);
        QCOMPARE(gs.used(), 70000);
        // The difficulty window asks a GS75 day as a V75 pool: the day's own turnover is still its row's.
        const ds::Turnovers gsSomV75 = ds::readTurnovers(db(), QStringLiteral("2026-12-08"), QStringLiteral("S"),
                                                         QStringLiteral("V75"), today);
        QCOMPARE(gsSomV75.aktoms, 70000);
        // The model row of a bet type.
        const std::optional<ds::PayoutModel> v4 = ds::readPayoutModel(db(), ds::shhuvId("V4"));
        QVERIFY(v4);
        QCOMPARE(v4->a, 5000.0);
        QCOMPARE(v4->r, -3.0);
        // An unknown id gives an empty optional, so callers must test the result before using it.
        QVERIFY(!ds::readPayoutModel(db(), 99));
    }

    // "Ranksumma enligt" stores and refreshes only on a change.
    void rankSumBasis()
    {
        TfrmDataSystem *d = system({1, 3});
        db().exec(QStringLiteral("UPDATE prog SET v39 = 20 - spar"));
        // 7 is a value neither button stores, so a needless write at the first click would show as
        // 0.
        db().exec(QStringLiteral("UPDATE installning SET progrank = 7 WHERE id = 1"));
        QCOMPARE(d->RadioGroup2->checkedId(), 0);
        QCOMPARE(d->RadioGroupBeroende->checkedId(), 0);
        QCOMPARE(d->ram.horse[0][0].streck, 1); // as handed over
        d->RadioGroup2->button(0)->click();     // "Streck", already the choice
        QCOMPARE(installningProgrank(), 7);
        QCOMPARE(d->ram.horse[0][0].streck, 1);
        d->RadioGroup2->button(1)->click();     // "Rank"
        QCOMPARE(installningProgrank(), 1);
        QCOMPARE(m_dm->progrank, 1);
        QCOMPARE(d->ram.horse[0][0].streck, 1); // the rank of post 1
        d->RadioGroup2->button(0)->click();     // back to "Streck": fresh bet-share ranks
        QCOMPARE(installningProgrank(), 0);
        // Read anew from the table as 20 - spar: post 1 gets 19 and post 3, second in the frame,
        // gets 17.
        QCOMPARE(d->ram.horse[0][0].streck, 19);
        QCOMPARE(d->ram.horse[0][1].streck, 17);
    }
};

// Creates the QApplication that widgets need and runs the slots in the order they are declared.
// The moc file is included after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDsGuideWindow)
#include "tst_dsguidewindow.moc"
