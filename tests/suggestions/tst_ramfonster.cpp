#include "ErrorBox.h"
#include "LostAnswerLine.h"
#include "PanelStatusBar.h"
#include "PayoutBands.h"
#include "Ramuppskattning.h"
#include "Spelforslag.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "TfrmRaderKvar.h"
#include "TfrmSpelObj.h"
#include "TfrmUtdRam.h"
#include "TfrmSqlUrval.h"
#include "TfrmSvarighetsgrad.h"
#include "TfrmVariabelstatistik.h"
#include <QComboBox>
#include "TFrmTeeChart.h"
#include "WindowTestFixture.h"
#include "WindowOpeners.h"
#include "Dialoger.h"
#include "SkrivSystemDialoger.h"
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// The windows and picks Spelförslag opens on a loaded V75 day: the frame
// windows "Utdelningsram" and "Kvarvarande system" and the bands they hand
// back travelling on to a data system, "Svårighetsgrad", "SQL Urval &
// Ranking", the picks by ranking value, machine time and leg, the bet-stop
// ranking, the satellites reached through their openers, and every button.
class TestRamfonster : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    // Data modules on lines of their own, for as long as the program runs.
    std::vector<std::unique_ptr<Tdm>> m_lineDms;

    // Bet share of start s in leg L: 5 s + L percent; the leg-1 starter's bet count 20000 times its share.
    static int v40(int leg, int s) { return 5 * s + leg; }

    TfrmSpelObj *spelforslag()
    {
        auto *w = new TfrmSpelObj(m_mdi.get(), *m_dm);
        w->fraga = [](const QString &) { return true; };
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        w->show();
        w->valjDag(1);
        QCoreApplication::processEvents();
        return w;
    }
    static void bockaRam(TfrmRamfonster *r, int legs, int hastar)
    {
        for (int leg = 1; leg <= legs; ++leg)
            for (int s = 1; s <= hastar; ++s)
                QVERIFY(r->bocka(leg, s));
    }

    // With PEL_SKARMBILDER set, the window's frame is saved there as a picture to look at.
    static void skarmbild(QWidget *w, const QString &namn)
    {
        const QString dir = qEnvironmentVariable("PEL_SKARMBILDER");
        if (dir.isEmpty())
            return;
        QWidget *f = w->isWindow() || !w->parentWidget() ? w : w->parentWidget();
        if (!w->isWindow())
            f->resize(1220, 600);
        QCoreApplication::processEvents();
        f->grab().save(dir + QLatin1Char('/') + namn + QStringLiteral(".png"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("ramfonster"), {.errorBox = recordError, .swedishLocale = true});
        m_f = std::make_unique<SuggestionFixture>(db());
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        m_f.reset();
        m_lineDms.clear();
        closeFixture();
    }
    void init()
    {
        g_errors.clear();
        m_mdi->closeAllSubWindows();
        m_f->tom();
        for (const char *t : {"mallhuv", "mallrad", "sqlurval", "sqlurvegna"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_f->dag(1, "V75", 101, 10);
        for (int leg = 1; leg <= 7; ++leg) {
            db().exec("INSERT INTO tvlsum (id, s76) VALUES (?, ?)", {100 + leg, 500000});
            for (int s = 1; s <= 10; ++s)
                db().exec("UPDATE prog SET v40 = ?, v76 = ? WHERE tvlid = ? AND spar = ?",
                          {v40(leg, s), 20000 * v40(leg, s), 100 + leg, s});
        }
        db().exec("REPLACE INTO shhuv (id, A, R) VALUES (2, 2000000, -1.5)");
    }

    // The lists hold the legs' starters best first; a leg without a tick stops
    // the computation with its number; "Stopp 3" counts leg 3's two ticks only.
    void legListsAndCounts()
    {
        TfrmSpelObj *w = spelforslag();
        TfrmUtdRam *r = w->ToolBtnAlternativClick();
        QVERIFY(r);
        QCOMPARE(r->Lista[7]->count(), 10);
        // The date whole at the window's first size: "2026-…", not "026-…".
        {
            QCoreApplication::processEvents();
            const QString datum = r->EditDatum->text();
            QVERIFY(!datum.isEmpty());
            QVERIFY2(r->EditDatum->fontMetrics().horizontalAdvance(datum) + 4 <= r->EditDatum->contentsRect().width(),
                     qPrintable(QStringLiteral("%1 i %2").arg(datum).arg(r->EditDatum->contentsRect().width())));
            r->parentWidget()->grab().save(QStringLiteral("/tmp/w49_utdram.png"));
        }
        QCOMPARE(r->Lista[1]->item(0)->text(), QStringLiteral("1 Häst 1-1"));
        QVERIFY(r->Lista[7]->isVisible());
        QVERIFY(!r->Lista[8]->isVisible());
        QCOMPARE(r->Label13->text(), QStringLiteral("10 000 000"));
        bockaRam(r, 6, 1);
        g_errors.clear();
        r->ToolBtnBlixtClick();
        QCOMPARE(g_errors, QStringList{QStringLiteral("Inga hästar valda i avd 7")});
        QVERIFY(r->bocka(3, 2));
        r->Stopp[3]->click();
        QCOMPARE(r->Label13->text(), QStringLiteral("2 000 000"));
        // Emptying leaves the stopped leg's ticks.
        r->ToolBtnEmptyClick();
        QCOMPARE(r->Lista[3]->item(0)->checkState(), Qt::Checked);
        QCOMPARE(r->Lista[1]->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(r->Label18->text(), QStringLiteral("0"));
    }

    // Ticking the last leg computes at once: the extremes of S and their payouts.
    void payoutRangeOfAFrame()
    {
        TfrmSpelObj *w = spelforslag();
        TfrmUtdRam *r = w->ToolBtnAlternativClick();
        bockaRam(r, 7, 1);
        QCOMPARE(r->maxrader(), qint64(1));
        // One row: 5 * 7 + (1 + ... + 7) = 63 percent.
        QCOMPARE(r->Edit3->text(), QStringLiteral("0,63"));
        QCOMPARE(r->Edit4->text(), QStringLiteral("0,63"));
        QCOMPARE(r->Edit1->text(), ramrader::heltal(2000000 * std::exp(-1.5 * 0.63)));
        QCOMPARE(r->Edit5->text(), QStringLiteral("0")); // 0.5 kr rounds to the even 0
        // The minimum band counts the row when its S is at most the limit.
        r->Editmin->setText(QStringLiteral("500000"));
        r->Button1Click();
        QCOMPARE(r->editshmin->text(), QStringLiteral("0,92"));
        QCOMPARE(r->Label9->text(), QStringLiteral("1  0,0%"));
        QVERIFY(r->Label9->isVisible());
        r->editmax->clear();
        g_errors.clear();
        r->Button2Click();
        QCOMPARE(g_errors, QStringList{QStringLiteral("Utdelning måste anges")});
    }

    // The stake buys starters best first over all legs: 10 kr of V75 at 0.5 kr a row.
    void stakeDrivenFrame()
    {
        TfrmSpelObj *w = spelforslag();
        TfrmUtdRam *r = w->ToolBtnAlternativClick();
        r->Edit5->setText(QStringLiteral("10"));
        r->Button3Click();
        // Ranking values s + L/100: every leg's first, then leg 1..4's second (16 rows, 8 kr);
        // leg 5's second would make 32 rows, 16 kr.
        QCOMPARE(r->maxrader(), qint64(16));
        QCOMPARE(r->Edit5->text(), QStringLiteral("8"));
        QCOMPARE(r->Lista[4]->item(1)->checkState(), Qt::Checked);
        QCOMPARE(r->Lista[5]->item(1)->checkState(), Qt::Unchecked);
        r->Edit5->clear();
        g_errors.clear();
        r->Button3Click();
        QCOMPARE(g_errors, QStringList{QStringLiteral("Insats måste anges")});
        // Leaving the field with a stake typed into it builds the frame as Enter does.
        r->ToolBtnEmptyClick();
        QApplication::setActiveWindow(m_mdi.get());
        r->Edit5->setFocus();
        QTRY_VERIFY(r->Edit5->hasFocus());
        QTest::keyClicks(r->Edit5, QStringLiteral("4"));
        r->editmax->setFocus();
        QTRY_COMPARE(r->maxrader(), qint64(8));
        QCOMPARE(r->Edit5->text(), QStringLiteral("4"));
        // The price the window wrote there itself is no new stake.
        r->Edit5->setFocus();
        QTRY_VERIFY(r->Edit5->hasFocus());
        r->bocka(7, 5);
        r->editmax->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(r->maxrader(), qint64(16));
    }

    // Three starters in each of seven legs go back to Spelförslag: 21 texts.
    void handOverToTheSuggestion()
    {
        TfrmSpelObj *w = spelforslag();
        TfrmUtdRam *r = w->ToolBtnAlternativClick();
        g_errors.clear();
        r->ToolButton1Click();
        QCOMPARE(g_errors, QStringList{QStringLiteral("Inga hästar valda")});
        bockaRam(r, 7, 3);
        r->ToolButton1Click();
        QCOMPARE(r->StatusBar1->text(1), QStringLiteral(" Antal flyttade 21"));
        QCOMPARE(w->view().ram().rader(), qint64(2187));
        for (int leg = 1; leg <= 7; ++leg) {
            QCOMPARE(Spelforslag::cellspar(w->cell(leg, 3)), 3);
            QVERIFY(w->cell(leg, 4).trimmed().isEmpty());
        }
        QTRY_VERIFY(m_mdi->subWindowList().size() == 1);
    }

    // The remaining systems of a row, the pool from the day's turnover, and the jackpot search.
    void remainingSystems()
    {
        TfrmSpelObj *w = spelforslag();
        TfrmRaderKvar *r = w->ToolBtnRankClick();
        QVERIFY(r);
        QCOMPARE(r->LabelOms->text(), QStringLiteral("1 234 567"));
        bockaRam(r, 7, 1);
        // 120000 played rows on leg 1's starter times 0.07 * 0.08 * ... * 0.12.
        double k = 20000 * 6;
        for (int leg = 2; leg <= 7; ++leg)
            k *= v40(leg, 1) / 100.0;
        QCOMPARE(r->Edit1->text(), ramrader::text2(k));
        QVERIFY(k < 1);
        QStringList info;
        r->meddela = [&](const QString &t) { info << t; };
        r->ToolButton3Click();
        QVERIFY(info.isEmpty());
        QCOMPARE(r->Editmin->text(), ramrader::heltal(1234567 * 0.26));
        QCOMPARE(r->Label9->text(), QStringLiteral("1  0,0%"));
        // Outsiders in legs 1 and 2: 1 020 000 played rows times 0.52 * 0.09 * ... * 0.12, some 5.
        r->bocka(1, 1, false);
        r->bocka(1, 10);
        r->bocka(2, 1, false);
        r->bocka(2, 10);
        r->ToolButton3Click();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(info.size(), 1);
        QVERIFY(info[0].startsWith(QStringLiteral("Det finns ingen ospelad enkelrad")));
    }

    // The legs come from the races' own leg numbers: races whose ids are not
    // consecutive (another race of the day in between) keep their legs.
    void legsOfNonConsecutiveRaces()
    {
        for (const char *sql : {"UPDATE tvl SET id = id + 10 WHERE id BETWEEN 105 AND 107",
                                "UPDATE prog SET tvlid = tvlid + 10 WHERE tvlid BETWEEN 105 AND 107",
                                "UPDATE tvlsum SET id = id + 10 WHERE id BETWEEN 105 AND 107"})
            db().exec(sql);
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v5, v75, v86) VALUES (106, '2026-12-12', 'S', 99, 0, 0, 0)");
        TfrmSpelObj *w = spelforslag();
        TfrmRaderKvar *r = w->ToolBtnRankClick();
        QVERIFY(r);
        for (int leg = 1; leg <= 7; ++leg)
            QCOMPARE(r->Lista[std::size_t(leg)]->count(), 10);
        QCOMPARE(r->Lista[7]->item(0)->text(), QStringLiteral("1 Häst 7-1"));
    }

    // A frame in Spelförslag, its payout band and remaining-systems band chosen
    // in the two windows, then "Skapa Datasystem": the data system reduces with
    // both bands and keeps exactly the rows counted here from them.
    void bothBandsReachTheDataSystem()
    {
        TfrmSpelObj *w = spelforslag();
        TfrmUtdRam *u = w->ToolBtnAlternativClick();
        bockaRam(u, 7, 3);
        u->Editmin->setText(QStringLiteral("380000"));
        u->Button1Click();
        u->editmax->setText(QStringLiteral("600 000"));
        u->Button2Click();
        skarmbild(u, QStringLiteral("utdelningsram"));
        u->ToolButton1Click();
        TfrmRaderKvar *k = w->ToolBtnRankClick();
        bockaRam(k, 7, 3);
        k->Editmin->setText(QStringLiteral("40000"));
        k->Button1Click();
        k->editmax->setText(QStringLiteral("100000"));
        k->Button2Click();
        skarmbild(k, QStringLiteral("kvarvarande"));
        // The mean payout over the remaining systems: a chart window of its own.
        k->ToolButton2Click();
        TFrmTeeChart *diagram = nullptr;
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (auto *c = qobject_cast<TFrmTeeChart *>(sub->widget()))
                diagram = c;
        QVERIFY(diagram);
        skarmbild(diagram, QStringLiteral("snittvinst"));
        diagram->close();
        k->ToolButton1Click();
        QVERIFY(g_errors.isEmpty());

        const Spelforslag::Band b = w->view().band;
        QCOMPARE(b.slh1, 1.10);
        QCOMPARE(b.slh2, 0.80);
        QCOMPARE(b.slhbel1, 40000);
        QCOMPARE(b.slhbel2, 100000);
        QVERIFY(b.radmax > 0 && b.radmin > 0 && b.radmin < b.radmax);

        // The rows of the frame inside both bands, counted plainly.
        qint64 inom = 0;
        for (int n = 0; n < 2187; ++n) {
            double s = 0, kv = 1;
            int rest = n;
            for (int leg = 7; leg >= 1; --leg) {
                const int st = 1 + rest % 3;
                rest /= 3;
                s += v40(leg, st) / 100.0;
                kv *= leg == 1 ? 20000.0 * v40(leg, st) : v40(leg, st) / 100.0;
            }
            inom += s <= b.slh1 + 1e-9 && s >= b.slh2 - 1e-9 && kv >= b.radmin * (1 - 1e-12)
                    && kv <= b.radmax * (1 + 1e-12);
        }
        QVERIFY(inom > 0 && inom < 2187);

        TfrmDataSystem *d = w->ToolBtndatasystemClick();
        QVERIFY(d);
        QStringList meddelanden;
        d->meddela = [&](const QString &t) { meddelanden << t; };
        QCOMPARE(d->slh1, b.slh1);
        QCOMPARE(d->radmax, b.radmax);
        QCOMPARE(d->maxrader, std::uint64_t(2187));
        d->ToolBtnBlixtClick();
        std::uint64_t kept = 0;
        for (const ds::Coupon &c : d->kuponger)
            kept += c.rows;
        QCOMPARE(qint64(kept), inom);
    }

    // Five past V75 days on a falling line of payout on rank sum, the day at rank sum 3:
    // grade 50, stored; the table, its orders and the average-win charts.
    void difficultyWindow()
    {
        for (int i = 0; i < 5; ++i) {
            const int id = 11 + i;
            m_f->dag(id, "V75", id * 10, 2, QStringLiteral("2026-11-%1").arg(1 + i, 2, 10, QLatin1Char('0')), "S");
            db().exec("UPDATE prog SET pvalue = ? WHERE tvlid BETWEEN ? AND ? AND `rank` = 2",
                      {1 + (1 + i) / 7.0, id * 10, id * 10 + 6});
            m_f->resultat(id, QStringLiteral("2026-11-%1").arg(1 + i, 2, 10, QLatin1Char('0')), "S", "V75", {},
                          {0, 500000 - 100000 * i});
        }
        db().exec("UPDATE prog SET pvalue = ? WHERE tvlid BETWEEN 101 AND 107 AND `rank` = 2", {1 + 3 / 7.0});
        TfrmSpelObj *w = spelforslag();
        TfrmSvarighetsgrad *s = w->ToolBtnSvarighetClick();
        QVERIFY(s);
        QVERIFY(s->Timer1->isActive());
        s->Timer1Timer();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(QLatin1Char('\n'))));
        // The preselected V75 keeps the form's period start.
        QCOMPARE(s->DateTimePicker1->date(), QDate(2002, 1, 1));
        QCOMPARE(s->LabelRes->text(), QStringLiteral("50,00 %"));
        QCOMPARE(s->Labelmin->text(), QStringLiteral("1,0"));
        QCOMPARE(s->Labelmax->text(), QStringLiteral("5,0"));
        QCOMPARE(db().scalar("SELECT grad FROM tvldag WHERE id = 1").toDouble(), 50.0);
        QCOMPARE(s->Edit2->text(), QStringLiteral("-100 000,00"));

        // No past day has a stored grade yet.
        g_errors.clear();
        s->ToolBtnStapelClick();
        QCOMPARE(g_errors, QStringList{QStringLiteral("För lite data för svårighetsgrad 50,00%. Försök senare.")});
        db().exec("UPDATE tvldag SET grad = 48 WHERE id IN (12, 13)");
        s->berakna();
        g_errors.clear();
        auto diagram = [this] {
            int n = 0;
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                n += qobject_cast<TFrmTeeChart *>(sub->widget()) != nullptr;
            return n;
        };
        s->ToolBtnStapelClick();
        QCOMPARE(diagram(), 1);
        s->ToolButton1Click();
        QCOMPARE(diagram(), 2);
        QVERIFY(g_errors.isEmpty());

        s->ToolBtnSummaClick();
        QVERIFY(s->dialog);
        QCOMPARE(s->dialog->DBGrid1->rowCount(), 5);
        QCOMPARE(s->dialog->DBGrid1->item(0, 0)->text(), QStringLiteral("1,00"));
        s->dialog->Sortering->button(3)->click();
        QCOMPARE(s->dialog->DBGrid1->item(0, 4)->text(), QStringLiteral("2026-11-05"));
        skarmbild(s, QStringLiteral("svarighetsgrad"));
        skarmbild(s->dialog, QStringLiteral("ranksumma-utdelning"));
        // A chart puts the table back in rank-sum order.
        s->ToolButton1Click();
        QCOMPARE(s->dialog->DBGrid1->item(0, 0)->text(), QStringLiteral("1,00"));

        // Another bet type: its own period, and too few days of it.
        s->RadioGroup1Knappar->button(5)->click();
        QCOMPARE(s->DateTimePicker1->date(), QDate::currentDate().addDays(-700));
        g_errors.clear();
        s->berakna();
        QCOMPARE(g_errors, QStringList{QStringLiteral("Fvärde = 0")});
        QCOMPARE(s->LabelRes->text(), QStringLiteral("50,00 %"));
    }

    // "SQL Urval & Ranking": a first opening makes a selection and a template;
    // a condition takes its operator from the catalogue; own picks fill a leg;
    // the selection becomes the frame of Spelförslag.
    void sqlSelection()
    {
        db().exec("UPDATE prog SET v7 = spar");
        TfrmSpelObj *w = spelforslag();
        TfrmSqlUrval *u = w->ToolBtnSqlClick();
        QVERIFY(u);
        QVERIFY(g_errors.isEmpty());
        QCOMPARE(u->DBEdit4->text(), QStringLiteral("1"));
        QCOMPARE(u->DBEdit5->text(), QStringLiteral("1"));
        QCOMPARE(u->DBEdit6->text(), QStringLiteral("V75"));
        QVERIFY(u->DBGrid3->isColumnHidden(8));
        u->laggTillVariabel(QStringLiteral("AgareP"), 0);
        auto *val = qobject_cast<QComboBox *>(u->DBGrid2->cellWidget(0, 1));
        QCOMPARE(u->DBGrid2->item(0, 2)->text(), QStringLiteral(">="));
        // Galopp has the sign "+": its operator is "<=" whatever was there.
        val->setCurrentText(QStringLiteral("Galopp"));
        QCOMPARE(u->DBGrid2->item(0, 0)->text(), QStringLiteral("7"));
        QCOMPARE(u->DBGrid2->item(0, 2)->text(), QStringLiteral("<="));
        u->DBGrid2->item(0, 3)->setText(QStringLiteral("3"));
        u->ToolBtnBlixtClick();
        QCOMPARE(u->Edit2->text(), QStringLiteral("2 187"));
        QCOMPARE(u->Edit1->text(), QStringLiteral("1 093,50"));
        QCOMPARE(u->Edit3->text(), QStringLiteral("49"));
        u->ToolBtnSparaClick();
        QCOMPARE(db().scalar("SELECT op FROM mallrad WHERE mallnr = 1 AND vnr = 7").toString(), QStringLiteral("<="));

        // Own picks of leg 3: start 9 alone.
        u->valjEgna = [](const QString &titel, const QList<std::pair<int, QString>> &starter, const QList<int> &) {
            return titel == QStringLiteral("Eget hästval Avd 3") && starter.size() == 10 ? std::optional<QList<int>>(QList<int>{9})
                                                                                        : std::nullopt;
        };
        u->egetHastval(3);
        QVERIFY(u->Chk[3]->isChecked());
        QCOMPARE(u->Edit2->text(), QStringLiteral("729"));
        QCOMPARE(u->DBGrid3->item(0, 3)->text(), QStringLiteral("9 Häst 3-9"));
        skarmbild(u, QStringLiteral("sqlurval"));

        u->ToolBtnFlyttaClick();
        QCOMPARE(Spelforslag::cellspar(w->cell(3, 1)), 9);
        QVERIFY(w->cell(3, 2).trimmed().isEmpty());
        QCOMPARE(Spelforslag::cellspar(w->cell(1, 3)), 3);
        QCOMPARE(w->view().ram().rader(), qint64(729));

        // Opening again shows the saved selection, its template and its picks, and runs.
        TfrmSqlUrval *igen = w->ToolBtnSqlClick();
        QCOMPARE(igen->DBEdit4->text(), QStringLiteral("1"));
        QVERIFY(igen->Chk[3]->isChecked());
        QCOMPARE(igen->Edit2->text(), QStringLiteral("729"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM sqlurval").toInt(), 1);
    }

    // The first opening of "SQL Urval & Ranking" on a day makes its first
    // selection and the bet type's template in one unit, and its commit's
    // answer is lost. Stored and asked at once, the window shows it without a
    // word; else the box says so, and the next opening has one selection.
    void lostCommitAnswerOfTheFirstOpening_data()
    {
        LostAnswerLine::addCommitCuts();
    }
    void lostCommitAnswerOfTheFirstOpening()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("sqlforsta_line_%1_%2").arg(cut).arg(away), m_lineDms);
        auto *w = new TfrmSpelObj(m_mdi.get(), *dm);
        w->fraga = [](const QString &) { return true; };
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        w->show();
        w->valjDag(1);
        QCoreApplication::processEvents();
        auto antal = [this](const char *tabell) {
            return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabell))).toInt();
        };
        g_errors.clear();

        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        TfrmSqlUrval *u = w->ToolBtnSqlClick();
        QVERIFY(u);
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        const bool stored = cut == QLatin1String("after");
        QCOMPARE(antal("sqlurval"), stored ? 1 : 0);
        QCOMPARE(antal("mallhuv"), stored ? 1 : 0);
        if (!away && stored) {
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        } else {
            QVERIFY(!g_errors.isEmpty());
            if (away) {
                QVERIFY2(g_errors.first().contains(QStringLiteral("går inte att avgöra om de sparades")),
                         qPrintable(g_errors.first()));
                QVERIFY(line.arm(QStringLiteral("accept")));
            }
            u->close();
            g_errors.clear();
            u = w->ToolBtnSqlClick();
            QVERIFY(u);
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        }
        QCOMPARE(antal("sqlurval"), 1);
        QCOMPARE(antal("mallhuv"), 1);
        QCOMPARE(u->DBEdit4->text(), QStringLiteral("1"));
        QCOMPARE(u->DBEdit6->text(), u->typ);
        u->close();
        w->close();
    }

    // "Nytt urval" loses its commit's answer, and the server may stay away a
    // while. The new selection and its template are one unit: the server
    // holds both or neither. Pressed again once the server answers, the day
    // has one new selection with its own template, shown in the window.
    void lostCommitAnswerMakesOneNewSelection_data()
    {
        LostAnswerLine::addCommitCuts();
    }
    void lostCommitAnswerMakesOneNewSelection()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        TfrmSpelObj *w = spelforslag();
        TfrmSqlUrval *u = w->ToolBtnSqlClick();
        QVERIFY(u);
        QCOMPARE(u->DBEdit4->text(), QStringLiteral("1"));
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("sqlurval_line_%1_%2").arg(cut).arg(away), m_lineDms);
        auto *v = new TfrmSqlUrval(m_mdi.get(), *dm);
        v->datum = u->datum;
        v->bana = u->bana;
        v->bannamn = u->bannamn;
        v->typ = u->typ;
        v->tvldagid = u->tvldagid;
        v->antlopp = u->antlopp;
        v->oppna();
        QCOMPARE(v->DBEdit4->text(), QStringLiteral("1"));
        v->valjUrval = [](const QList<sqlurval::Urval> &) { return -1; };
        auto antal = [this](const char *tabell) {
            return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabell))).toInt();
        };
        g_errors.clear();

        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        v->ToolBtnSearchClick();
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        const bool stored = cut == QLatin1String("after");
        QCOMPARE(antal("sqlurval"), stored ? 2 : 1);
        QCOMPARE(antal("mallhuv"), stored ? 2 : 1);
        if (!away && stored) {
            // Asked at once: the selection is there and shown.
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        } else {
            QCOMPARE(g_errors.size(), 1);
            if (away) {
                QVERIFY2(g_errors.first().contains(QStringLiteral("går inte att avgöra om de sparades")),
                         qPrintable(g_errors.first()));
                QVERIFY(line.arm(QStringLiteral("accept")));
            }
            QCOMPARE(v->DBEdit4->text(), QStringLiteral("1"));
            g_errors.clear();
            v->ToolBtnSearchClick();
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        }
        QCOMPARE(antal("sqlurval"), 2);
        QCOMPARE(antal("mallhuv"), 2);
        QCOMPARE(db().scalar("SELECT m.namn FROM sqlurval u JOIN mallhuv m ON m.nr = u.mallnr WHERE u.id = 2").toString(),
                 u->typ + QStringLiteral("-2"));
        QCOMPARE(v->DBEdit4->text(), QStringLiteral("2"));
        QCOMPARE(v->DBEdit6->text(), u->typ + QStringLiteral("-2"));
        v->close();
    }

    // Numbers typed into the template ("Antal variabler", "Antal tävlingar"
    // and a condition's limit) are read whole or refused with a message on
    // "Spara": nothing of the template is stored then.
    void sqlSelectionRefusesNoNumber_data()
    {
        QTest::addColumn<QString>("falt"); // an edit's name, or "grans" for the condition's limit
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel");
        QTest::newRow("variables, letters") << "DBEdit7" << "tio" << "'tio' är inget heltal";
        QTest::newRow("races, decimal") << "DBEdit8" << "2,5" << "'2,5' är inget heltal";
        QTest::newRow("limit, letters") << "grans" << "tre" << "'tre' är inget tal";
        QTest::newRow("limit, decimal comma") << "grans" << "2,5" << "";
    }
    void sqlSelectionRefusesNoNumber()
    {
        QFETCH(QString, falt);
        QFETCH(QString, text);
        TfrmSpelObj *w = spelforslag();
        TfrmSqlUrval *u = w->ToolBtnSqlClick();
        QVERIFY(u);
        g_errors.clear();
        db().exec("DELETE FROM mallrad");
        u->laggTillVariabel(QStringLiteral("AgareP"), 0);
        qobject_cast<QComboBox *>(u->DBGrid2->cellWidget(0, 1))->setCurrentText(QStringLiteral("Galopp"));
        u->DBGrid2->item(0, 3)->setText(QStringLiteral("3"));
        if (falt == QStringLiteral("grans")) {
            u->DBGrid2->item(0, 3)->setText(text);
        } else {
            auto *e = u->findChild<QLineEdit *>(falt);
            QVERIFY(e && !e->isReadOnly());
            e->setFocus();
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e, text);
        }
        QTest::mouseClick(u->ToolBtnSpara, Qt::LeftButton);
        QFETCH(QString, fel);
        QCOMPARE(g_errors, fel.isEmpty() ? QStringList() : QStringList{fel});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM mallrad WHERE mallnr = 1 AND vnr = 7").toInt(), fel.isEmpty() ? 1 : 0);
        if (fel.isEmpty())
            QCOMPARE(db().scalar("SELECT varde FROM mallrad WHERE mallnr = 1 AND vnr = 7").toDouble(), 2.5);
        g_errors.clear();
    }

    // "Variabel statistik" is offered and opens the statistics window in the
    // workspace, a new one per press.
    void sqlSelectionOpensVariableStatistics()
    {
        TfrmSpelObj *w = spelforslag();
        TfrmSqlUrval *u = w->ToolBtnSqlClick();
        QVERIFY(u);
        QVERIFY(u->ToolBtnStats->isEnabled());
        const int fore = m_mdi->subWindowList().size();
        u->ToolBtnStats->click();
        QCOMPARE(m_mdi->subWindowList().size(), fore + 1);
        auto *stat = qobject_cast<TfrmVariabelstatistik *>(m_mdi->subWindowList().last()->widget());
        QVERIFY(stat);
        QVERIFY(stat->isVisible());
        QVERIFY(stat->ComboBox1->count() > 0);
        QVERIFY(u->ToolBtnStatsClick() != stat);
        QVERIFY(g_errors.isEmpty());
    }

    // "Välj ranktal": horses in ranking order while within the limit; the one beyond it goes back.
    void pickByRankingValue()
    {
        TfrmSpelObj *w = spelforslag();
        QString grans = QStringLiteral("2,05");
        w->visaModal = [&](QDialog &d) {
            auto *r = qobject_cast<Tdlgranktal *>(&d);
            if (!r)
                return int(QDialog::Rejected);
            r->Edit1->setText(grans);
            return int(QDialog::Accepted);
        };
        w->ToolBtnRanktalClick();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(QLatin1Char('\n'))));
        for (int leg = 1; leg <= 7; ++leg)
            QCOMPARE(w->view().ram().antal(leg), leg <= 5 ? 2 : 1);
        QCOMPARE(w->StatusBar1->text(5), QStringLiteral(" Ranktal: 2,05"));
        // A limit above every value: the list runs out.
        grans = QStringLiteral("99");
        w->ToolBtnRanktalClick();
        QCOMPARE(g_errors, QStringList{QStringLiteral("Det finns inga fler hästar")});
    }

    // "Ta med maskintidsrank": ranks 1 and 3 add every leg's start of machine-time rank 3 once.
    void pickByMachineTime()
    {
        db().exec("UPDATE prog SET v68 = spar");
        TfrmSpelObj *w = spelforslag();
        w->visaModal = [](QDialog &d) {
            auto *m = qobject_cast<TdlgMtidRank *>(&d);
            if (!m)
                return int(QDialog::Rejected);
            m->CheckBox[2]->setChecked(true);
            return int(QDialog::Accepted);
        };
        w->ToolBtnpilarClick();
        w->ToolBtnpilarClick();
        for (int leg = 1; leg <= 7; ++leg) {
            QCOMPARE(w->view().ram().antal(leg), 2);
            QCOMPARE(Spelforslag::cellspar(w->cell(leg, 2)), 3);
        }
        // No rank ticked asks for nothing: no error, no horse.
        w->visaModal = [](QDialog &d) {
            auto *m = qobject_cast<TdlgMtidRank *>(&d);
            m->CheckBox[0]->setChecked(false);
            return int(QDialog::Accepted);
        };
        w->ToolBtnpilarClick();
        QVERIFY(g_errors.isEmpty());
        QCOMPARE(w->view().ram().rader(), qint64(128));
    }

    // "Spara Ranking": recalling without a saved ranking says so; saving, then recalling, reloads from it.
    void betStopRanking()
    {
        TfrmSpelObj *w = spelforslag();
        bool aterlas = true;
        QString rubrik;
        w->visaModal = [&](QDialog &d) {
            auto *s = qobject_cast<Tdlgspelstopp *>(&d);
            rubrik = d.windowTitle();
            (aterlas ? s->RBAterlas : s->RBSpara)->setChecked(true);
            return int(QDialog::Accepted);
        };
        w->ToolBtnspelstoppClick();
        QCOMPARE(g_errors, QStringList{QStringLiteral("Finns ingen sparad ranking att visa")});
        aterlas = false;
        w->ToolBtnspelstoppClick();
        const QString tid = db().scalar("SELECT tid FROM stopphuv WHERE datum = '2026-12-12' AND bana = 'S'").toString();
        QVERIFY(!tid.isEmpty());
        aterlas = true;
        // The saved ranking is what comes back, whatever the ranking is now.
        db().exec("UPDATE prog SET pvalue = 20 - spar");
        w->ToolBtnspelstoppClick();
        QCOMPARE(rubrik, QStringLiteral("Ranking sparad kl ") + tid);
        QCOMPARE(w->StatusBar1->text(4), QStringLiteral(" Ranking från kl ") + tid);
        QCOMPARE(Spelforslag::cellspar(w->cell(1, 1)), 1);
    }

    // The buttons above the grid: the leg's starters by rank, the frame's marked; the race program is asked for.
    void legPicker()
    {
        WindowOpeners::rensa();
        TfrmSpelObj *w = spelforslag();
        QStringList marks;
        w->visaModal = [&](QDialog &d) {
            auto *v = qobject_cast<Tdlgvaljbanprog *>(&d);
            marks.clear();
            for (int r = 0; r < v->DBGrid1->rowCount(); ++r)
                marks << v->DBGrid1->item(r, 1)->text() + v->DBGrid1->item(r, 3)->text();
            v->BtnAlla->click();
            return int(QDialog::Accepted);
        };
        WindowOpeners::Banprogram fatt;
        WindowOpeners::setBanprogram([&](const WindowOpeners::Banprogram &b) { fatt = b; });
        w->AvdKnapp[2]->click();
        QCOMPARE(marks.size(), 10);
        QCOMPARE(marks[0], QStringLiteral("1X"));
        QCOMPARE(marks[1], QStringLiteral("2"));
        QVERIFY(g_errors.isEmpty());
        QCOMPARE(fatt.lopp, 2); // race 102 is race number 2 of the day
        QCOMPARE(fatt.sparlista, QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
        WindowOpeners::rensa();
    }

    // The operator's live results, the start times and the horse and driver cards.
    void satellites()
    {
        QCOMPARE(Spelforslag::smygensida("V5", "2026-12-12", "BO"),
                 QStringLiteral("ResultatServlet?datum=20261212&bankod=Bo&action=smygen&betType=V5"));
        QCOMPARE(Spelforslag::smygensida("V75", "2026-12-12", "S"), QStringLiteral("AktuellaResultatServlet?spelform=V75&action=20"));
        WindowOpeners::rensa();
        TfrmSpelObj *w = spelforslag();
        QUrl sida;
        w->oppnaSida = [&](const QUrl &u) {
            sida = u;
            return true;
        };
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnSmygen"))->click();
        QVERIFY(sida.toString().endsWith(QStringLiteral("AktuellaResultatServlet?spelform=V75&action=20")));
        int starttid = 0;
        WindowOpeners::setStarttid([&] { ++starttid; });
        w->ToolBtnStarttid->click();
        QCOMPARE(starttid, 1);
        WindowOpeners::Hastkort h;
        WindowOpeners::setHastkort([&](const WindowOpeners::Hastkort &v) { h = v; });
        db().exec("UPDATE prog SET verklspar = 0, v43 = 20 WHERE tvlid = 103 AND spar = 1");
        w->StringGrid3DblClick(1, 3);
        QCOMPARE(h.horseid, 10000 + 3000 + 1);
        QCOMPARE(h.aktspar, QStringLiteral("1"));
        QCOMPARE(h.akttill, QStringLiteral("20"));
        QCOMPARE(h.datum, QStringLiteral("2026-12-12"));
        WindowOpeners::Kuskkort k;
        WindowOpeners::setKuskkort([&](const WindowOpeners::Kuskkort &v) { k = v; });
        db().exec("UPDATE prog SET kusk = 77, v18 = 12, v17 = 15 WHERE tvlid = 102 AND spar = 1");
        w->StringGrid3Hoger(1, 2);
        QCOMPARE(k.kusknr, 77);
        QCOMPARE(k.segrar, 12);
        QCOMPARE(k.proc, 15);
        // "Strukna hästar": the day's legs only.
        WindowOpeners::Strukna st;
        WindowOpeners::setStrukna([&](const WindowOpeners::Strukna &v) { st = v; });
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnStrukna"))->click();
        QVERIFY(st.baraavd);
        QCOMPARE(st.bana, QStringLiteral("S"));
        QCOMPARE(st.typ, QStringLiteral("V75"));
        // "Kommentarer": the legs' races, and the day's comments worked out
        // first for the day's own type when it has none.
        g_errors.clear();
        WindowOpeners::Kommentaravd ka;
        WindowOpeners::setKommentaravd([&](const WindowOpeners::Kommentaravd &v) { ka = v; });
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnKomm"))->click();
        QCOMPARE(ka.datum, QStringLiteral("2026-12-12"));
        QCOMPARE(ka.bana, QStringLiteral("S"));
        QCOMPARE(ka.typ, QStringLiteral("V75"));
        QCOMPARE(ka.first, 101);
        QCOMPARE(ka.last, 107);
        QVERIFY(ka.skapa);
        QCOMPARE(ka.dagtyp, QStringLiteral("V75"));
        QCOMPARE(ka.maxlopp, 7);
        WindowOpeners::rensa();
    }

    // Every button of Spelförslag on a loaded day: each whose window is in the
    // program is enabled and can be pressed; the others say why they are off.
    void everyButton()
    {
        TfrmSpelObj *w = spelforslag();
        // Whatever a button opens modally is closed again at once.
        QTimer stang;
        connect(&stang, &QTimer::timeout, [] {
            if (QWidget *m = QApplication::activeModalWidget())
                if (auto *d = qobject_cast<QDialog *>(m))
                    d->reject();
        });
        stang.start(20);
        w->visaModal = [](QDialog &) { return int(QDialog::Rejected); };
        w->visaRamdialog = [](TdlgRam &) { return int(QDialog::Rejected); };
        w->visaKuskdialog = [](TdlgHastperKusk &) { return int(QDialog::Rejected); };
        w->visaAutomatdialog = [](Tdlgautomatspel &) { return int(QDialog::Rejected); };
        w->fraga = [](const QString &) { return false; };
        w->oppnaSida = [](const QUrl &) { return true; };
        SkrivSystemDialoger::setSystemval([](TdlgSystemval &) { return int(QDialog::Rejected); });
        const QStringList utan;
        QStringList av;
        for (QToolButton *b : std::as_const(w->ejIVersion))
            av << b->objectName();
        av.sort();
        QStringList forvantat = utan;
        forvantat.sort();
        QCOMPARE(av, forvantat);
        QList<QToolButton *> knappar = w->ToolBar1->findChildren<QToolButton *>();
        int tryckta = 0;
        for (QToolButton *b : std::as_const(knappar)) {
            if (!b->isVisibleTo(w) || b->objectName().isEmpty() || b->objectName().startsWith(u"qt_") || b->objectName() == u"ToolBtnEmpty"
                || b->objectName() == u"ToolBtnSearch")
                continue;
            if (utan.contains(b->objectName())) {
                QVERIFY(!b->isEnabled());
                continue;
            }
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
            if (!w->view().dagLaddad())
                w->valjDag(1);
            b->click();
            QCoreApplication::processEvents();
            ++tryckta;
        }
        QVERIFY(tryckta >= 20);
        for (int leg = 1; leg <= 7; ++leg)
            QVERIFY(w->AvdKnapp[std::size_t(leg)]->isEnabled());
        SkrivSystemDialoger::setSystemval({});
    }
};

QTEST_MAIN(TestRamfonster)
#include "tst_ramfonster.moc"
