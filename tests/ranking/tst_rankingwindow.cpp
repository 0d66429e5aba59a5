#include "ClientDataSet.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "RankingView.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tdlgtvldagar.h"
#include "GridTabbing.h"
#include "TfrmRanking.h"
#include "TfrmRegression.h"
#include "Tfrmteechartrank.h"
#include "WindowOpeners.h"
#include "WindowTestFixture.h"
#include "WhenModal.h"

#include <QAreaSeries>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text)
{
    g_errors << text;
}

} // namespace

// The ranking window "Ranking" on a test database with one V75 day, drawn
// offscreen in an MDI frame as the program shows it.
class TestRankingWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2024, 3, 20), QTime(12, 0))};
    QList<QUrl> m_urls;

    QVariant cell(const QString &sql) const { return db().scalar(sql); }

    // Race day 1: races 11 to 14, leg 1 of the V75 is race 2 (id 12). The day
    // starts at 18:20; race 4 has no time of its own. Equation group 1 holds a
    // total equation for the placing model: a constant and variable 12.
    void fixture()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "ban", "mlr", "mlrrad", "ekvgrp", "tvlsum", "tvlkva",
                              "kusk", "odds"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db().exec("UPDATE parm SET modell = 'ZZZZ'");
        db().exec("UPDATE installning SET beroende = 1, ekvgrp = 1, bortdivision = NULL WHERE id = 1");
        db().exec("INSERT INTO ekvgrp (id, namn) VALUES (1, 'Vinter')");
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ, starttid, oms, sh) VALUES (1, '2024-03-09', 'S', 'V75', "
                  "'18:20', 5000000, NULL), (2, '2024-03-13', 'S', 'V64', NULL, NULL, 12.5)");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v5, v75, v86, forstapris, starttid) "
                  "VALUES (11, '2024-03-09', 'S', 1, 'A', 'M', 'B', 0, 0, 0, 30000, '18:20'), "
                  "(12, '2024-03-09', 'S', 2, 'V', 'L', 'S', 0, 1, 0, 100000, '18:45'), "
                  "(13, '2024-03-09', 'S', 3, 'A', 'K', 'G', 0, 2, 0, 200000, '19:05'), "
                  "(14, '2024-03-09', 'S', 4, 'A', 'K', 'G', 0, 3, 0, 200000, NULL), "
                  "(21, '2024-03-13', 'S', 1, 'A', 'K', 'G', 0, 0, 0, 0, NULL), "
                  "(22, '2024-03-13', 'S', 2, 'A', 'K', 'G', 1, 0, 0, 0, NULL)");
        db().exec("INSERT INTO horse (id, namn) VALUES (1, 'Örnfjäll'), (2, 'Åsa'), (3, 'Zäta'), (4, 'Bellman')");
        db().exec("INSERT INTO kusk (nr, namn, licens) VALUES (10, 'Ek Ola', 4711), (11, 'Eld Eva', NULL)");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, atgkod, rank, pvalue, v12, v25, v91) VALUES "
                  "(121, 12, 1, 1, 10, 'ekola', 1, 1.0, 5, 45, 1), (122, 12, 2, 2, 11, 'eldeva', 2, 2.0, 2, 105, 2), "
                  "(123, 12, 3, 3, 10, 'ekola', 3, 3.0, 9, 80, 3), (131, 13, 4, 1, 11, 'eldeva', 1, 1.0, 1, 20, 1)");
        db().exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, antal, antlopp, bortfall, "
                  "antplats, datum, berakfromdatum) VALUES (1, 1, 1, 'Z', 'Z', 'Z', 'Z', 1234, 100, 25, 50, "
                  "'2019-08-11', '1994-01-01')");
        db().exec("INSERT INTO mlrrad (id, mlrid, varid, medel, proc, bvarde) VALUES "
                  "(1, 1, 0, 4, '_', 0), (2, 1, 12, 0, '_', 1)");
        m_dm->installningglobala();
        m_dm->dstvldag->close();
        m_dm->curdagid = 1;
        m_dm->curtvlid = 0;
    }

    TfrmRanking *open()
    {
        auto *w = new TfrmRanking(m_mdi.get(), *m_dm);
        w->oppnaSida = [this](const QUrl &u) { m_urls << u; };
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        w->show();
        m_mdi->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        return w;
    }

    static QStringList column(TfrmRanking *w, const QString &field)
    {
        QStringList t;
        auto *m = w->DBGrid1->dataSetModel();
        for (int r = 0; r < m->rowCount(); ++r)
            t << m->index(r, m->columnOfField(field)).data().toString();
        return t;
    }

    void writeSetting(const QString &key, const QString &value)
    {
        QSettings s(m_config.path() + QStringLiteral("/Pelmoran/Pelmoran.ini"), QSettings::IniFormat);
        if (value.isNull())
            s.remove(key);
        else
            s.setValue(key, value);
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("rankingwindow"), {.errorBox = recordError, .clock = &m_clock});
        GridTabbing::install(*qApp);
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        closeFixture();
    }
    void init()
    {
        g_errors.clear();
        m_urls.clear();
        fixture();
        QFile::remove(formpositionerFil());
        writeSetting(QStringLiteral("AtgAdress"), QString());
    }
    void cleanup()
    {
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Before a race is shown the header's choices are empty; with a race, the
    // keyboard gets out of the grid both ways and stays in the window.
    void emptyHeaderAndKeyboard()
    {
        m_dm->curdagid = 0;
        TfrmRanking *tom = open();
        for (QComboBox *c : {tom->ComboTyp, tom->ComboStartsatt, tom->ComboDistans, tom->ComboDivision, tom->ComboBanforh})
            QVERIFY2(c->currentText().isEmpty(), qPrintable(c->objectName() + QLatin1Char('=') + c->currentText()));
        tom->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        m_dm->curdagid = 1;
        TfrmRanking *w = open();
        QVERIFY(w->DBGrid1->model()->rowCount() > 0);
        QApplication::setActiveWindow(m_mdi.get());
        for (const bool forward : {true, false}) {
            w->DBGrid1->setFocus();
            w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 1));
            QTRY_VERIFY(w->DBGrid1->hasFocus());
            QTest::keyClick(w->DBGrid1, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget *f = QApplication::focusWidget();
            QVERIFY2(f && f != w->DBGrid1 && !w->DBGrid1->isAncestorOf(f), f ? qPrintable(f->objectName()) : "none");
            QVERIFY(w->isAncestorOf(f));
        }
    }

    // Opened on a V75 day without a current race it shows leg 1 with its
    // starts, the equation's facts and the day's header.
    void opensOnLegOneOfTheCurrentDay()
    {
        TfrmRanking *w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Ranking"));
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(w->EditDatum->text(), QStringLiteral("2024-03-09"));
        QCOMPARE(w->EditBana->text(), QStringLiteral("Solvalla"));
        QCOMPARE(w->ComboTyp->currentText(), QStringLiteral("V75"));
        QCOMPARE(w->EditLopp->text(), QStringLiteral("2"));
        QCOMPARE(w->EditStarttid->text(), QStringLiteral("18:45"));
        QCOMPARE(w->EditForstapris->text(), QStringLiteral("100 000"));
        QCOMPARE(w->EditOms->text(), QStringLiteral("5000000"));
        QCOMPARE(m_dm->curtvlid, 12);
        QCOMPARE(w->LabelEkv->text(), QStringLiteral("Ekv. grupp  Vinter"));
        QCOMPARE(w->StatusBar1->count(), 7);
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Urval: ZZZZ"));
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Ekvation: ZZZZ"));
        QCOMPARE(w->StatusBar1->text(2), QStringLiteral(" Beräknad: 940101-190811"));
        QCOMPARE(w->StatusBar1->text(3), QStringLiteral(" Antal obs.: 1234"));
        QCOMPARE(column(w, "horse"), (QStringList{"Örnfjäll", "Åsa", "Zäta"}));
        QCOMPARE(column(w, "Odds"), (QStringList{"45", "105", "80"}));
        // Each rank column says which rank it holds.
        {
            const QAbstractItemModel *m = w->DBGrid1->model();
            QStringList rubriker;
            for (int c = 0; c < m->columnCount(); ++c) {
                const QString t = m->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(!rubriker.contains(t), qPrintable(t));
                rubriker << t;
            }
        }
        QVERIFY(w->ToolBtnBlixt->isEnabled());
        QCOMPARE(w->ToolBtnBlixt->toolTip(), QStringLiteral("Ranka loppet"));
        QCOMPARE(w->ToolBtnHelp->toolTip(), QStringLiteral("Spara"));
        QVERIFY(!w->ToolBtnHelp->isEnabled());
        // Windows the program does not have yet: shown, off, saying so.
        // No driver changes on the day: nothing to list.
        QVERIFY(!w->toolbtnkuskbyte->isEnabled());
    }

    // "Sök " opens the picker's race day on leg 1 of its bet type; cancelled,
    // the window is empty with only "Töm" and "Sök " to act.
    void choosingARaceDay()
    {
        TfrmRanking *w = open();
        QVERIFY(!w->GroupBoxSh->isVisibleTo(w));
        whenModal([this](QWidget *dlg) {
            auto *picker = qobject_cast<Tdlgtvldagar *>(dlg);
            if (!picker)
                return;
            m_dm->dstvldag->locate(QStringLiteral("id"), {2});
            picker->OKBtn->click();
        });
        w->ToolBtnSearch->click();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(m_dm->curdagid, 2);
        QCOMPARE(m_dm->curtvlid, 22);
        QCOMPARE(w->EditLopp->text(), QStringLiteral("2"));
        QCOMPARE(w->LabelV5->text(), QStringLiteral("V64"));
        QVERIFY(w->GroupBoxSh->isVisibleTo(w));
        QCOMPARE(w->EditSh->text(), QStringLiteral("12,50"));
        QVERIFY(w->ToolBtnBlixt->isEnabled());

        whenModal([](QWidget *dlg) {
            if (auto *picker = qobject_cast<Tdlgtvldagar *>(dlg))
                picker->CancelBtn->click();
        });
        w->ToolBtnSearch->click();
        QVERIFY(!w->view().dayShown());
        QVERIFY(!w->ToolBtnBlixt->isEnabled());
        QVERIFY(w->ToolBtnEmpty->isEnabled());
        QVERIFY(w->ToolBtnSearch->isEnabled());
        QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
    }

    // "Ranka loppet" ranks the shown race with the group's equation: the
    // grid shows the new ranks in the order of the new values.
    void ranksTheRaceAndShowsTheRanks()
    {
        TfrmRanking *w = open();
        w->ToolBtnBlixt->click();
        QCOMPARE(g_errors, QStringList());
        // Value = |v12| - min + 1: 5 -> 4, 2 -> 1, 9 -> 8.
        QCOMPARE(column(w, "horse"), (QStringList{"Åsa", "Örnfjäll", "Zäta"}));
        QCOMPARE(column(w, "Rank"), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(w, "pvalue"), (QStringList{"1,00", "4,00", "8,00"}));
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 121").toInt(), 2);
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 122").toInt(), 1);
        QCOMPARE(cell("SELECT pvalue FROM prog WHERE id = 123").toDouble(), 8.0);
        QVERIFY(w->ToolBtnHelp->isEnabled());

        // On to the next race: its own starts, and the data module follows.
        w->DBNavigator1->button(DBNavigator::Next)->click();
        QCOMPARE(m_dm->curtvlid, 13);
        QCOMPARE(w->EditLopp->text(), QStringLiteral("3"));
        QCOMPARE(column(w, "horse"), QStringList{"Bellman"});
        QVERIFY(!w->ToolBtnHelp->isEnabled());
        // Race 4 has no start time of its own: the day's 18:20 plus three times 20 minutes.
        w->DBNavigator1->button(DBNavigator::Next)->click();
        QCOMPARE(w->EditLopp->text(), QStringLiteral("4"));
        QCOMPARE(w->EditStarttid->text(), QStringLiteral("19:20"));
        QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
        QCOMPARE(g_errors, QStringList());
    }

    // Own odds stored while the window showed the race (the update run, an
    // import) are in the grid after "Ranka loppet", beside the new ranks.
    void rankingShowsTheOwnOddsTheRaceHolds()
    {
        TfrmRanking *w = open();
        QCOMPARE(column(w, "PlvOdds"), (QStringList{"0", "0", "0"}));
        db().exec("UPDATE prog SET v65 = CASE id WHEN 121 THEN 116 WHEN 122 THEN 129 ELSE 305 END WHERE tvlid = 12");
        w->ToolBtnBlixt->click();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(column(w, "horse"), (QStringList{"Åsa", "Örnfjäll", "Zäta"}));
        QCOMPARE(column(w, "PlvOdds"), (QStringList{"129", "116", "305"}));
    }

    // Nothing to rank with: the user is told why, in the order a new user
    // meets the steps (a group, its equations, the placing settings), and
    // nothing is written.
    void rankingWithoutAnyEquationSaysSo_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("fel");
        QTest::newRow("no equation fits the race")
            << "UPDATE mlr SET startsatt = 'A', distans = 'K', division = 'G', bana = 'S'" << "Ekvationen finns inte";
        QTest::newRow("group without equations")
            << "DELETE FROM mlr" << "Ekvationsgrupp Vinter har inga ekvationer: beräkna dem under Program → Regression";
        QTest::newRow("no group") << "DELETE FROM ekvgrp; DELETE FROM mlr"
                                  << "Ekvationsgrupp saknas: skapa en under Inställningar → Ekvationsgrupper och gör "
                                     "den aktiv med dubbelklick eller Enter";
        QTest::newRow("placing settings not given")
            << "UPDATE installning SET plac = NULL, placvinnare = NULL WHERE id = 1"
            << "Placering oplacerad häst och Placeringsvärde vinnare måste anges under Inställningar → "
               "Variabelinställning innan ekvationer med Beroende = Placering kan beräknas och lopp rankas.";
        QTest::newRow("unplaced horse's placing not given")
            << "UPDATE installning SET plac = 0 WHERE id = 1"
            << "Placering oplacerad häst måste anges under Inställningar → Variabelinställning innan ekvationer med "
               "Beroende = Placering kan beräknas och lopp rankas.";
    }
    void rankingWithoutAnyEquationSaysSo()
    {
        QFETCH(QString, sql);
        QFETCH(QString, fel);
        for (const QString &sats : sql.split(QStringLiteral("; ")))
            db().exec(sats);
        m_dm->installningglobala();
        TfrmRanking *w = open();
        w->ToolBtnBlixt->click();
        QCOMPARE(g_errors, QStringList{fel});
        // Nothing was written: the grid shows the stored values.
        QCOMPARE(column(w, "Rank"), (QStringList{"1", "2", "3"}));
        QCOMPARE(cell("SELECT pvalue FROM prog WHERE id = 122").toDouble(), 2.0);
        db().exec("UPDATE installning SET plac = 9, placvinnare = 1 WHERE id = 1");
        m_dm->installningglobala();
    }

    // A start the server refuses to store: the race is left as it was, and the user is told why.
    void refusedRankingLeavesTheRaceAsItWas()
    {
        db().execDirect(QStringLiteral("DROP TRIGGER IF EXISTS prog_vagrar"));
        db().execDirect(QStringLiteral("CREATE TRIGGER prog_vagrar BEFORE UPDATE ON prog FOR EACH ROW "
                                       "BEGIN IF NEW.id = 123 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vagrad'; "
                                       "END IF; END"));
        TfrmRanking *w = open();
        w->ToolBtnBlixt->click();
        db().execDirect(QStringLiteral("DROP TRIGGER prog_vagrar"));
        QCOMPARE(g_errors.size(), 1);
        QVERIFY2(g_errors.at(0).startsWith(QStringLiteral("Errormessage: ")), qPrintable(g_errors.at(0)));
        QVERIFY2(g_errors.at(0).contains(QStringLiteral("vagrad")), qPrintable(g_errors.at(0)));
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 121").toInt(), 1);
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 122").toInt(), 2);
        QCOMPARE(cell("SELECT pvalue FROM prog WHERE id = 122").toDouble(), 2.0);
        QCOMPARE(column(w, "Rank"), (QStringList{"1", "2", "3"}));
        // The next try, with nothing in the way, ranks the race.
        g_errors.clear();
        w->ToolBtnBlixt->click();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(column(w, "Rank"), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(w, "horse"), (QStringList{"Åsa", "Örnfjäll", "Zäta"}));
    }

    // Double clicks on a column order the rows by it.
    void doubleClickOrdersTheGrid()
    {
        TfrmRanking *w = open();
        auto *m = w->DBGrid1->dataSetModel();
        w->DBGrid1DblClick(m->index(0, m->columnOfField(QStringLiteral("Odds"))));
        QCOMPARE(column(w, "Odds"), (QStringList{"45", "80", "105"}));
        w->DBGrid1DblClick(m->index(0, m->columnOfField(QStringLiteral("Rank"))));
        QCOMPARE(column(w, "horse"), (QStringList{"Örnfjäll", "Åsa", "Zäta"}));
        // The horse column opens the horse card (no opener here): it orders nothing.
        w->DBGrid1DblClick(m->index(0, m->columnOfField(QStringLiteral("horse"))));
        QCOMPARE(column(w, "horse"), (QStringList{"Örnfjäll", "Åsa", "Zäta"}));
        QCOMPARE(g_errors, QStringList());
    }

    // The horse card opens through its one opener, for the horse of the
    // double-clicked row, looked at for the race on screen.
    void doubleClickOpensTheHorseCard()
    {
        QList<WindowOpeners::Hastkort> kort;
        WindowOpeners::setHastkort([&kort](const WindowOpeners::Hastkort &v) { kort << v; });
        TfrmRanking *w = open();
        auto *m = w->DBGrid1->dataSetModel();
        w->DBGrid1->setCurrentIndex(m->index(1, m->columnOfField(QStringLiteral("horse"))));
        w->DBGrid1DblClick(m->index(1, m->columnOfField(QStringLiteral("horse"))));
        WindowOpeners::rensa();
        QCOMPARE(kort.size(), 1);
        QCOMPARE(kort[0].horseid, 2);
        QCOMPARE(kort[0].bana, QStringLiteral("S"));
        QCOMPARE(kort[0].datum, Clock::instance().today().toString(Qt::ISODate));
        QCOMPARE(kort[0].aktdatum, QStringLiteral("2024-03-09"));
        QCOMPARE(kort[0].aktstarts, QStringLiteral("V"));
        QCOMPARE(kort[0].aktdist, QStringLiteral("L"));
        QCOMPARE(g_errors, QStringList());
    }

    // "Kuskbyten" is on for a day with driver changes and opens their list.
    void driverChangesButton()
    {
        QList<WindowOpeners::Kuskbyte> listor;
        WindowOpeners::setKuskbyte([&listor](const WindowOpeners::Kuskbyte &v) { listor << v; });
        db().exec("DELETE FROM kuskbyte");
        TfrmRanking *w = open();
        QVERIFY(!w->toolbtnkuskbyte->isEnabled());
        w->close();
        db().exec("INSERT INTO kuskbyte (tvlid, spar, kusk, atgkod) VALUES (12, 2, 10, 'ekola')");
        w = open();
        QVERIFY(w->toolbtnkuskbyte->isEnabled());
        w->toolbtnkuskbyte->click();
        WindowOpeners::rensa();
        QCOMPARE(listor.size(), 1);
        QCOMPARE(listor[0].datum, QStringLiteral("2024-03-09"));
        QCOMPARE(listor[0].bana, QStringLiteral("S"));
        QCOMPARE(listor[0].bannamn, QStringLiteral("Solvalla"));
        db().exec("DELETE FROM kuskbyte");
    }

    // The dependent variable is the program's: switched here it is stored,
    // and the grid follows the time model's values.
    void switchingToTimeModel()
    {
        db().exec("UPDATE prog SET tidsrank = 10 - spar WHERE tvlid = 12");
        TfrmRanking *w = open();
        w->RBTid->click();
        QCOMPARE(m_dm->beroende, 2);
        QCOMPARE(cell("SELECT beroende FROM installning WHERE id = 1").toInt(), 2);
        QCOMPARE(column(w, "horse"), (QStringList{"Zäta", "Åsa", "Örnfjäll"}));
        w->RBPlacering->click();
        QCOMPARE(m_dm->beroende, 1);
        QCOMPARE(column(w, "horse"), (QStringList{"Örnfjäll", "Åsa", "Zäta"}));
        // Another window switched the setting: the next race shown follows it.
        db().exec("UPDATE installning SET beroende = 2 WHERE id = 1");
        w->DBNavigator1->button(DBNavigator::Next)->click();
        QVERIFY(w->RBTid->isChecked());
        QCOMPARE(m_dm->beroende, 2);
    }

    // The driver's licence page below the configured address; an address that
    // is no web address is never opened (the licence's encoding is a rule of its own).
    void driverPageIsAnEncodedWebAddress()
    {
        TfrmRanking *w = open();
        w->view().dsprogobj()->locate(QStringLiteral("spar"), {QStringLiteral("1")});
        w->ToolBtnKusk->click();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(m_urls.size(), 1);
        QCOMPARE(m_urls.at(0).toString(QUrl::FullyEncoded),
                 QStringLiteral("https://www.travsport.se/LicensDetaljServlet?view=kusk&licensid=4711&organisation=STC"));

        writeSetting(QStringLiteral("AtgAdress"), QStringLiteral("file:///etc/"));
        w->ToolBtnKusk->click();
        QCOMPARE(m_urls.size(), 1);
        QCOMPARE(g_errors.size(), 1);
        QVERIFY(g_errors.at(0).contains(QStringLiteral("inte en webbadress")));

        g_errors.clear();
        w->view().dsprogobj()->locate(QStringLiteral("spar"), {QStringLiteral("2")});
        w->ToolBtnKusk->click();
        QCOMPARE(g_errors, QStringList{"Kusklicens saknas"});
        QCOMPARE(m_urls.size(), 1);
    }

    // The ranking chart ranks first; without a fitting equation it says so
    // in words and opens nothing.
    void rankingChart()
    {
        TfrmRanking *w = open();
        w->ToolBtnStapel1->click();
        QCOMPARE(g_errors, QStringList());
        Tfrmteechartrank *c = w->rankingdiagram();
        QVERIFY(c);
        int synliga = 0;
        for (QAreaSeries *s : std::as_const(c->Series))
            synliga += s->isVisible() ? 1 : 0;
        QCOMPARE(synliga, 3);
        QCOMPARE(c->Series.at(0)->name(), QStringLiteral("Zäta"));
        QCOMPARE(c->ListBox1->count(), 2);
        QCOMPARE(c->Label2->text(), QStringLiteral(" Ekvation: ZZZZ"));
        QCOMPARE(c->windowTitle(), QStringLiteral(" Grafik  Beroende variabel Placering"));

        db().exec("UPDATE parm SET modell = 'XXZZ'");
        m_dm->dsparm->refresh();
        const int fonster = int(m_mdi->subWindowList().size());
        w->ToolBtnStapel1->click();
        QCOMPARE(int(m_mdi->subWindowList().size()), fonster);
        QVERIFY(!g_errors.isEmpty());
        QVERIFY2(g_errors.last().startsWith(QStringLiteral("Ekvationen finns inte för urvalet VL")), qPrintable(g_errors.join('|')));
        for (const QString &e : std::as_const(g_errors))
            QVERIFY2(!e.startsWith(QStringLiteral("Errormessage")), qPrintable(e));
    }

    // "Regression" opens the regression window on the race's equation.
    void regressionOpensOnTheEquation()
    {
        TfrmRanking *w = open();
        w->ToolBtnEkvation->click();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(m_dm->ekvnr, 1);
        bool oppen = false;
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            oppen = oppen || qobject_cast<TfrmRegression *>(s->widget());
        QVERIFY(oppen);
    }

    // "Spara" writes the day's type and turnover; the race's fields stay in the window.
    void savingTheHeader()
    {
        TfrmRanking *w = open();
        w->EditOms->selectAll();
        QTest::keyClicks(w->EditOms, "6000000");
        QVERIFY(w->ToolBtnHelp->isEnabled());
        w->ComboDistans->lineEdit()->selectAll();
        QTest::keyClicks(w->ComboDistans->lineEdit(), "S");
        w->ToolBtnHelp->click();
        QCOMPARE(g_errors, QStringList());
        QVERIFY(!w->ToolBtnHelp->isEnabled());
        QCOMPARE(cell("SELECT oms FROM tvldag WHERE id = 1").toInt(), 6000000);
        QCOMPARE(cell("SELECT distans FROM tvl WHERE id = 12").toString(), QStringLiteral("L"));
        QCOMPARE(w->view().dsTvl()->asString(QStringLiteral("distans")), QStringLiteral("S"));
    }

    void emptyAndHelp()
    {
        TfrmRanking *w = open();
        w->ToolBtnHelp2->click();
        QCOMPARE(m_urls.size(), 1);
        QVERIFY(m_urls.at(0).toString().endsWith(QStringLiteral("help/ranking2.htm")));
        w->ToolBtnEmpty->click();
        QVERIFY(!w->ToolBtnBlixt->isEnabled());
        QVERIFY(!w->ToolBtnEmpty->isEnabled());
        QVERIFY(w->ToolBtnSearch->isEnabled());
        QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
        QCOMPARE(w->EditDatum->text(), QString());
    }
};

QTEST_MAIN(TestRankingWindow)
#include "tst_rankingwindow.moc"
