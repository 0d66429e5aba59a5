#include "CellTyping.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Menyfonster.h"
#include "PanelStatusBar.h"
#include "Sokvagar.h"
#include "Tdlgbank.h"
#include "TdlgDDOdds.h"
#include "KellyLager.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDD.h"
#include "TfrmKelly.h"
#include "TfrmKellySam.h"
#include "TfrmKellyUtv.h"
#include "TfrmKellydd.h"
#include "Tfrmatginlamning.h"
#include "Tfrmkellydb.h"
#include "Tfrmkellyoptimering.h"
#include "Tfrmmeny.h"
#include "WindowOpeners.h"
#include "WindowKeys.h"
#include "WindowRun.h"
#include "report/BandedReport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QXmlStreamReader>
#include <QToolBar>
#include <QPointer>
#include <QScopeGuard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <memory>

namespace {
QStringList g_sammanfattningar;
void registreraSammanfattning(QWidget *, const QString &text) { g_sammanfattningar << text; }
QStringList g_fel;
void registreraFel(QWidget *, const QString &text)
{
    g_fel << text;
}

// Grabs a window into the folder PEL_SCREENSHOTS names, when it names one.
void bild(QWidget *w, const QString &namn)
{
    const QString mapp = qEnvironmentVariable("PEL_SCREENSHOTS");
    if (mapp.isEmpty())
        return;
    QCoreApplication::processEvents();
    w->grab().save(mapp + QLatin1Char('/') + namn + QStringLiteral(".png"));
}

QString cellText(const QTableWidget *g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
} // namespace

// The Kelly windows offscreen on a day at Solvalla: races 3 and 4 (the daily
// double); in race 3 post 1 (rank 1, own odds 4.0, operator 5.0) wins, in
// race 4 post 2 (rank 1, own 3.0, operator 6.0) is second.
class TestKellyWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<Tfrmmeny> m_meny;
    QTemporaryDir m_dir;
    FixedClock m_clock{QDateTime(QDate(2019, 8, 11), QTime(9, 30, 0))};

    void exec(const QString &sql, const QVariantList &v = {}) const { m_t->db().exec(sql, v); }
    double safetyInTable() const
    {
        return m_t->db().scalar(QStringLiteral("SELECT safety FROM installning WHERE id = 1")).toDouble();
    }
    double bankInTable() const
    {
        return m_t->db().scalar(QStringLiteral("SELECT bank FROM installning WHERE id = 1")).toDouble();
    }

    TfrmKelly *fromMenu()
    {
        m_meny->menyPost(QStringLiteral("Kellykalkylator1"))->trigger();
        auto *w = qobject_cast<TfrmKelly *>(m_meny->mdiArea()->activeSubWindow()
                                                ? m_meny->mdiArea()->activeSubWindow()->widget()
                                                : nullptr);
        if (!w)
            for (QMdiSubWindow *s : m_meny->mdiArea()->subWindowList())
                if (auto *k = qobject_cast<TfrmKelly *>(s->widget()))
                    w = k;
        return w;
    }

    template<class T>
    T *mdiWindow() const
    {
        for (QMdiSubWindow *s : m_meny->mdiArea()->subWindowList())
            if (auto *k = qobject_cast<T *>(s->widget()))
                return k;
        return nullptr;
    }

    std::unique_ptr<TfrmDD> oppnaDD()
    {
        auto w = std::make_unique<TfrmDD>(nullptr, *m_dm);
        w->datum = QStringLiteral("2019-08-11");
        w->bana = QStringLiteral("S");
        w->initfrmdd();
        w->Timer1Timer();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ErrorBox::setHandler(registreraFel);
        WindowRun::setSummaryHandler(registreraSammanfattning);
        Clock::setInstance(&m_clock);
        WindowOpeners::rensa();
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("kellywindows"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
            exec("INSERT INTO tvldag (id, datum, bana, typ, dd1, dd2) VALUES (1, '2019-08-11', 'S', 'V75', 3, 4)");
            exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (30, '2019-08-11', 'S', 3, 1), "
                 "(40, '2019-08-11', 'S', 4, 2)");
            // v86 (win share, percent) feeds the double's own odds; v65 the
            // win calculator's own odds (source "PlvOdds").
            const int v86[2][4] = {{50, 30, 20, 0}, {40, 30, 20, 10}};
            const int v65[2][4] = {{40, 60, 90, 0}, {90, 30, 70, 100}};
            const int v25[2][4] = {{50, 40, 70, 0}, {35, 60, 90, 200}};
            const int rank[2][4] = {{1, 2, 3, 0}, {2, 1, 3, 4}};
            const char *plac[2][4] = {{"1", "2", "3", ""}, {"1", "2", "3", "4"}};
            int id = 0;
            for (int leg = 0; leg < 2; ++leg)
                for (int p = 1; p <= (leg == 0 ? 3 : 4); ++p) {
                    ++id;
                    exec("INSERT INTO horse (id, namn) VALUES (?, ?)", {id, QStringLiteral("Häst %1-%2").arg(leg + 1).arg(p)});
                    exec("INSERT INTO prog (id, tvlid, horseid, spar, pvalue, v86, v39, v65, v25, rank, plac) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {id, leg == 0 ? 30 : 40, id, p, 1.0 + p / 10.0, v86[leg][p - 1], p, v65[leg][p - 1],
                          v25[leg][p - 1], rank[leg][p - 1], QString::fromLatin1(plac[leg][p - 1])});
                }
            // The operator pays 10.0 for every daily-double combination.
            exec("INSERT INTO ddaishuv (tvldagid, typ, dd1ant, dd2ant, oms, tid) VALUES (1, 1, 3, 4, 100000, '09:30')");
            for (int r = 1; r <= 3; ++r)
                exec("INSERT INTO ddais (tvldagid, typ, rad, n1, n2, n3, n4) VALUES (1, 1, ?, 100, 100, 100, 100)", {r});
            exec("UPDATE installning SET bank = 10000, safety = 2, kellygrans = 0.24, plvfaktor = 1, mininsats = 5, "
                 "favoritspel = 0 WHERE id = 1");
            m_dm->bank = 10000;
            m_dm->safety = 2;
            m_dm->kellygrans = 0.24;
            m_dm->plvfaktor = 1;
            m_dm->mininsats = 5;
            // Colour classes 1 and 4 as the colour table gives them.
            m_dm->r1 = 184, m_dm->g1 = 233, m_dm->b1 = 169;
            m_dm->r4 = 253, m_dm->g4 = 181, m_dm->b4 = 170;
            Sokvagar s = Sokvagar::load(m_t->db());
            s.spel = m_dir.filePath(QStringLiteral("spel"));
            QVERIFY(QDir().mkpath(s.spel));
            Sokvagar::save(m_t->db(), s);
            m_meny = std::make_unique<Tfrmmeny>();
            m_meny->resize(1300, 850);
            kopplaMenyfonster(*m_meny, *m_dm);
            m_meny->show();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        if (m_meny)
            m_meny->mdiArea()->closeAllSubWindows();
        m_meny.reset();
        Clock::setInstance(nullptr);
        m_dm.reset();
        m_t.reset();
        ErrorBox::setHandler(nullptr);
        WindowRun::setSummaryHandler(nullptr);
    }
    void init()
    {
        g_fel.clear();
        exec("DELETE FROM kelly");
        setBank(10000);
    }
    void cleanup()
    {
        m_meny->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }

    // From the menu: the stake of race 3's favourite (odds 5.0, own 4.0, bank
    // 10000, safety 2: 312.5 kr) saved once, graded twice, credited once.
    void saveGradeCreditOnce()
    {
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Kellykalkylator"));
        // Every tool button in sight at the first size: nothing hidden behind ">>".
        QTRY_VERIFY2(w->ToolBar1->sizeHint().width() <= w->ToolBar1->width(),
                     qPrintable(QStringLiteral("%1 > %2, ram %3, yta %4")
                                    .arg(w->ToolBar1->sizeHint().width())
                                    .arg(w->ToolBar1->width())
                                    .arg(w->parentWidget()->width())
                                    .arg(m_meny->mdiArea()->width())));
        {
            auto *ext = w->ToolBar1->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            QVERIFY2(!ext || !ext->isVisible(), "tool bar overflows");
            w->parentWidget()->grab().save(QStringLiteral("/tmp/w49_kelly.png"));
        }
        QCOMPARE(w->EditBank->text(), QStringLiteral("10000"));
        QCOMPARE(w->EditSafety->text(), QStringLiteral("2,00"));
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        w->ComboBoxBana->setCurrentText(QStringLiteral("Solvalla"));
        w->findChild<QRadioButton *>(QStringLiteral("RadioOdds1"))->click(); // "PlvOdds", computes
        QCOMPARE(w->DBGrid1->horizontalHeaderItem(8)->text(), QStringLiteral("PlvOdds"));
        QCOMPARE(w->rader.size(), 2); // the rank-1 starts of races 3 and 4
        const Kelly::Rad &r3 = w->rader.at(0);
        QCOMPARE(r3.lopp, 3);
        QCOMPARE(*r3.kr, 312.5);
        QCOMPARE(*r3.stake, 3.125);
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Antal spel 2  vinster 1"));
        bild(m_meny.get(), QStringLiteral("kellykalkylator"));

        w->DBGrid1->setCurrentCell(0, 0);
        w->ToolButton1->click();
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(w->EditBank->text(), QStringLiteral("9688"));
        QCOMPARE(bankInTable(), 9688.0);
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Sparad i databas Häst 1-1"));
        w->ToolButton1->click();
        QCOMPARE(g_fel, QStringList{"Raden är redan spelad"});
        QCOMPARE(bankInTable(), 9688.0);

        w->ToolBtnATGInlamning->click();
        Tfrmkellydb *db = mdiWindow<Tfrmkellydb>();
        QVERIFY(db);
        QVERIFY(db->isVisible());
        QCOMPARE(db->windowTitle(), QStringLiteral("Kellykalkylator sparad i DB"));
        QCOMPARE(db->spel.size(), 1);
        QCOMPARE(db->EditBana->text(), QStringLiteral("S"));
        QCOMPARE(db->EditInsats->text(), QStringLiteral("312"));
        db->ToolButton2->click();
        db->ToolButton2->click();
        // 312 kr at 5.0 pays 1560, credited once; the calculator shows the new bank.
        QCOMPARE(bankInTable(), 9688.0 + 1560);
        QCOMPARE(w->EditBank->text(), QStringLiteral("11248"));
        QCOMPARE(*db->spel.first().utd, 1560.0);
        bild(m_meny.get(), QStringLiteral("kellykalkylator_sparad"));

        // Win-bet file, then the second press.
        db->spelmapp = m_dir.path() + QStringLiteral("/");
        QString info;
        db->information = [&info](const QString &t) { info = t; };
        db->ToolBtnBlixtClick();
        QVERIFY(info.startsWith(QStringLiteral("1 spel skapat i filen ")));
        QVERIFY(db->spel.first().spelad);
        db->ToolBtnBlixtClick();
        QCOMPARE(g_fel.last(), QStringLiteral("Spelet redan inlämnat"));

        // Deleting the graded bet leaves the bank the money held: its stake
        // was spent and its payout is in the bank.
        db->fraga = [](const QString &) { return true; };
        db->DBGrid1->setCurrentCell(0, 0);
        db->ToolBtnTaBort->click();
        QCOMPARE(bankInTable(), 9688.0 + 1560);
        QCOMPARE(w->EditBank->text(), QStringLiteral("11248"));
        QCOMPARE(db->spel.size(), 0);
    }

    // The saved-bets list is edited cell by cell: each edit stored at once,
    // the bank following a changed stake; key columns stay, refused texts
    // come back as stored.
    void editSavedBets()
    {
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        Kelly::Rad r;
        r.bana = QStringLiteral("S");
        r.typ = QStringLiteral("V75");
        r.lopp = 3;
        r.spar = 1;
        r.horse = QStringLiteral("Häst 1-1");
        r.plvodds = 40;
        r.odds = 50;
        r.kr = 312;
        r.stake = 3.12;
        QCOMPARE(KellyLager::spara(*m_dm, r, QStringLiteral("2019-08-11")), KellyLager::Sparat::Ja);
        QCOMPARE(bankInTable(), 9688.0);
        Tfrmkellydb db(m_meny->mdiArea(), *m_dm, QStringLiteral("2019-08-11"), QStringLiteral("S"), QStringLiteral("V75"));
        QCOMPARE(db.spel.size(), 1);
        enum { Bana = 0, Lopp = 1, Spar = 3, Horse = 4, Placering = 8, Kr = 11 };
        for (int k : {Bana, Lopp, Spar})
            QVERIFY(!(db.DBGrid1->item(0, k)->flags() & Qt::ItemIsEditable));
        QVERIFY(db.DBGrid1->item(0, Kr)->flags() & Qt::ItemIsEditable);

        db.DBGrid1->item(0, Kr)->setText(QStringLiteral("400"));
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(db.spel.first().kr, 400.0);
        QCOMPARE(bankInTable(), 9600.0);
        QCOMPARE(w->EditBank->text(), QStringLiteral("9600"));

        // The sums above the list follow the stored stake.
        QCOMPARE(db.EditInsats->text(), QStringLiteral("400"));

        db.DBGrid1->item(0, Kr)->setText(QStringLiteral("1.5"));
        QCOMPARE(g_fel, QStringList{"'1.5' är inget heltal"});
        QCOMPARE(cellText(db.DBGrid1, 0, Kr), QStringLiteral("400"));
        QCOMPARE(bankInTable(), 9600.0);

        db.DBGrid1->item(0, Horse)->setText(QStringLiteral("Ny häst"));
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT horse FROM kelly")).toString(), QStringLiteral("Ny häst"));

        // Graded after the edit: 400 kr at 5.0 pays 2000, credited once.
        db.ToolButton2Click();
        db.ToolButton2Click();
        QCOMPARE(bankInTable(), 9600.0 + 2000);
        QCOMPARE(cellText(db.DBGrid1, 0, Placering), QStringLiteral("1"));
        bild(&db, QStringLiteral("kellykalkylator_sparad_redigerad"));
    }

    // The calculator's and the saved bets' prints: what they are of in the
    // title, the titles once, a line per row, the sums; the saved bets under
    // a line per track.
    void kellyPrints()
    {
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        w->ComboBoxBana->setCurrentText(QStringLiteral("Solvalla"));
        w->findChild<QRadioButton *>(QStringLiteral("RadioOdds1"))->click();
        QCOMPARE(w->rader.size(), 2);
        QList<QStringList> rader;
        w->visaRapport = [&rader](const BandedReport &r) { rader = r.lines(); };
        w->ToolButton7->click();
        QCOMPARE(rader.size(), 2 + 1 + 2 + 1);
        QCOMPARE(rader.at(0), QStringList{"Kellykalkylator"});
        QCOMPARE(rader.at(1), QStringList{"2019-08-11  Solvalla   Oddstyp PlvOdds"});
        QCOMPARE(rader.at(2).at(8), QStringLiteral("PlvOdds"));
        QCOMPARE(rader.at(3).at(6), QStringLiteral("Häst 1-1"));
        QCOMPARE(rader.at(3).at(12), cellText(w->DBGrid1, 0, 12)); // as the grid shows it
        QCOMPARE(rader.at(5).at(0), QStringLiteral("Antal spel 2"));

        w->DBGrid1->setCurrentCell(0, 0);
        w->ToolButton1->click();
        w->ToolBtnATGInlamning->click();
        Tfrmkellydb *db = mdiWindow<Tfrmkellydb>();
        QVERIFY(db);
        db->visaRapport = [&rader](const BandedReport &r) { rader = r.lines(); };
        db->ToolButton4->click();
        QCOMPARE(rader.size(), 2 + 1 + 1 + 1 + 1);
        QCOMPARE(rader.at(0), QStringList{"Sparade Kellyspel"});
        QCOMPARE(rader.at(1), QStringList{"Datum 2019-08-11"});
        QCOMPARE(rader.at(3), QStringList{"S"}); // the track's line
        QCOMPARE(rader.at(4).at(4), QStringLiteral("Häst 1-1"));
        QCOMPARE(rader.at(5), (QStringList{"Antal spel 1", "Insats 312", "Vinst 0", "Netto -312"}));
    }

    // "Hämta resultat från ATG": the three fields are required; the payout row
    // is made once and the result reader gets the page of the day.
    void fetchResults()
    {
        Tfrmkellydb db(m_meny->mdiArea(), *m_dm, QStringLiteral("2019-08-11"), QStringLiteral("S"), QString());
        db.ToolButton1Click();
        QCOMPARE(g_fel, QStringList{"Typ av tävling måste anges"});
        db.EditTyp->setText(QStringLiteral("V75"));
        QList<WindowOpeners::Resultatsida> sidor;
        WindowOpeners::setResultatsida([&sidor](const WindowOpeners::Resultatsida &s) { sidor << s; });
        db.ToolButton1Click();
        db.ToolButton1Click();
        WindowOpeners::rensa();
        QCOMPARE(sidor.size(), 2);
        QVERIFY2(sidor.first().url.endsWith(QStringLiteral("/ResultatServlet?datum=20190811&bankod=S&action=ratt_rad&betType=V75")),
                 qPrintable(sidor.first().url));
        QCOMPARE(sidor.first().filename, QStringLiteral("Res_190811_S.html"));
        QCOMPARE(sidor.first().id, QStringLiteral("1"));
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM utd WHERE bana = 'S'")).toInt(), 1);
    }

    // The bank dialog writes the settings only when every field passes.
    void bankDialog()
    {
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        w->visaModal = [](QDialog *d) {
            auto *b = qobject_cast<Tdlgbank *>(d);
            if (!b)
                return int(QDialog::Rejected);
            bild(b, QStringLiteral("bank"));
            b->EditSafety->setText(QStringLiteral("1.5"));
            b->accept(); // refused: a point
            b->EditSafety->setText(QStringLiteral("1,5"));
            b->accept();
            return b->result();
        };
        w->ToolButton5->click();
        QCOMPARE(g_fel, QStringList{"Enbart siffror kan användas"});
        QCOMPARE(m_dm->safety, 1.5);
        QCOMPARE(w->EditSafety->text(), QStringLiteral("1,50"));
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT safety FROM installning WHERE id = 1")).toDouble(), 1.5);
        exec("UPDATE installning SET safety = 2 WHERE id = 1");
        m_dm->safety = 2;
    }

    // A bet is graded while the bank dialog or the daily-double window's bank
    // fields stand open; the user changes the safety margin only. The bank in
    // the table keeps the graded payout, and the data module follows it.
    void bankGradedMeanwhileStays()
    {
        exec("UPDATE installning SET bank = 10000, safety = 2 WHERE id = 1");
        m_dm->bank = 10000;
        m_dm->safety = 2;
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        w->visaModal = [this](QDialog *d) {
            auto *b = qobject_cast<Tdlgbank *>(d);
            if (!b)
                return int(QDialog::Rejected);
            exec("UPDATE installning SET bank = bank + 1560 WHERE id = 1");
            b->EditSafety->selectAll();
            QTest::keyClicks(b->EditSafety, QStringLiteral("1,5"));
            QTest::mouseClick(b->OKBtn, Qt::LeftButton);
            return b->result();
        };
        w->ToolButton5->click();
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(bankInTable(), 11560.0);
        QCOMPARE(safetyInTable(), 1.5);
        QCOMPARE(m_dm->bank, 11560.0);

        TfrmKellydd dd(*m_dm, [] { return QList<Kelly::DdIn>(); });
        exec("UPDATE installning SET bank = bank + 440 WHERE id = 1");
        dd.Editmarg->selectAll();
        QTest::keyClicks(dd.Editmarg, QStringLiteral("1,25"));
        QTest::mouseClick(dd.Button1, Qt::LeftButton);
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(bankInTable(), 12000.0);
        QCOMPARE(safetyInTable(), 1.25);
        QCOMPARE(m_dm->bank, 12000.0);
        // A bank the user types is written as typed.
        dd.Editbank->selectAll();
        QTest::keyClicks(dd.Editbank, QStringLiteral("9000"));
        QTest::mouseClick(dd.Button1, Qt::LeftButton);
        QCOMPARE(bankInTable(), 9000.0);
        exec("UPDATE installning SET safety = 2 WHERE id = 1");
        m_dm->safety = 2;
    }

    // "Kellykalkylator - Optimering" opens at a size where every field, label
    // and panel shows whole, and the window fits an 800 × 600 screen with its frame.
    void sweepWindowShowsWholeAtItsDefaultSize()
    {
        auto *w = new Tfrmkellyoptimering(*m_dm);
        QPointer<Tfrmkellyoptimering> p(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        bild(w, QStringLiteral("kelly_optimering_start"));
        QVERIFY2(w->width() <= 790 && w->height() <= 560,
                 qPrintable(QStringLiteral("%1 × %2").arg(w->width()).arg(w->height())));
        QStringList fel;
        for (QWidget *c : w->findChildren<QWidget *>()) {
            if (!c->isVisible() || c->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
            const QString namn = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) + u' '
                                                                 + (qobject_cast<QLabel *>(c) ? qobject_cast<QLabel *>(c)->text() : QString())
                                                           : c->objectName();
            if (!w->rect().contains(r))
                fel << namn + QStringLiteral(" utanför");
            if (c->width() < c->minimumSizeHint().width() || c->height() < c->minimumSizeHint().height())
                fel << namn + QStringLiteral(" hoptryckt");
            if (qobject_cast<QLabel *>(c) && c->width() < c->sizeHint().width())
                fel << namn + QStringLiteral(" avskuren");
        }
        QVERIFY2(fel.isEmpty(), qPrintable(fel.join(QStringLiteral(", "))));
        w->close();
        QTRY_VERIFY(!p);
    }

    // A bank typed into the calculator that is not the stored bank: the
    // stakes of the run are shares of the typed bank, so the save takes
    // nothing off the stored one and says which bank it holds; set with
    // "Bank", the save charges the bank the stakes were sized on. A stored
    // bank that another window changed after the run is refused the same way.
    void typedBankIsTheBankCharged()
    {
        setBank(0); // a new database
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        QCOMPARE(w->EditBank->text(), QStringLiteral("0"));
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        w->ComboBoxBana->setCurrentText(QStringLiteral("Solvalla"));
        w->findChild<QRadioButton *>(QStringLiteral("RadioOdds1"))->click();
        QCOMPARE(w->rader.size(), 2);
        QVERIFY(!w->rader.at(0).kr || *w->rader.at(0).kr == 0);

        w->EditBank->setFocus();
        w->EditBank->selectAll();
        QTest::keyClicks(w->EditBank, QStringLiteral("10 000"));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(*w->rader.at(0).kr, 312.5);
        w->DBGrid1->setCurrentCell(0, 0);
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(g_fel, QStringList{"Inget sparades: insatserna är beräknade på banken 10 000 kr, men den sparade banken "
                                    "är 0 kr. Ändra banken med \"Bank\" och beräkna igen."});
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM kelly")).toInt(), 0);
        QCOMPARE(bankInTable(), 0.0);
        QCOMPARE(w->EditBank->text(), QStringLiteral("10 000"));
        // Nor does "Lämna in alla" save any.
        g_fel.clear();
        QTest::mouseClick(w->ToolBtnAlla, Qt::LeftButton);
        QCOMPARE(g_fel.size(), 1);
        QVERIFY(g_fel.first().startsWith(QStringLiteral("Inget sparades: ")));
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM kelly")).toInt(), 0);
        QCOMPARE(mdiWindow<Tfrmkellydb>(), nullptr);
        QCOMPARE(w->EditBank->text(), QStringLiteral("10 000"));

        // "Bank" stores the bank as the user types it.
        g_fel.clear();
        w->visaModal = [](QDialog *d) {
            auto *b = qobject_cast<Tdlgbank *>(d);
            if (!b)
                return int(QDialog::Rejected);
            b->EditBank->setFocus();
            b->EditBank->selectAll();
            QTest::keyClicks(b->EditBank, QStringLiteral("10 000"));
            QTest::mouseClick(b->OKBtn, Qt::LeftButton);
            return b->result();
        };
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(bankInTable(), 10000.0);
        QCOMPARE(w->EditBank->text(), QStringLiteral("10000"));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        w->DBGrid1->setCurrentCell(0, 0);
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(bankInTable(), 9688.0);
        QCOMPARE(w->EditBank->text(), QStringLiteral("9688"));
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT kr FROM kelly WHERE lopp = 3")).toDouble(), 312.0);

        // Another window credits a payout after the run: the next stake of
        // the run was sized on a bank that is no longer there.
        exec("UPDATE installning SET bank = bank + 1000 WHERE id = 1");
        QVERIFY(w->rader.at(1).kr && *w->rader.at(1).kr > 0);
        w->DBGrid1->setCurrentCell(1, 0);
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(g_fel, QStringList{"Inget sparades: insatserna är beräknade på banken 9 688 kr, men den sparade banken "
                                    "är 10 688 kr. Ändra banken med \"Bank\" och beräkna igen."});
        QCOMPARE(bankInTable(), 10688.0);
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM kelly")).toInt(), 1);
        // Run again on the bank as it stands, the stake is saved.
        g_fel.clear();
        w->visaBank();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        w->DBGrid1->setCurrentCell(1, 0);
        const double kr = Kelly::rund(*w->rader.at(1).kr);
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(bankInTable(), 10688.0 - kr);

        // A bank below zero is refused as that, when saving too.
        w->EditBank->setFocus();
        w->EditBank->selectAll();
        QTest::keyClicks(w->EditBank, QStringLiteral("-3"));
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(g_fel, QStringList{"'-3' är ett negativt belopp"});
        QCOMPARE(w->focusWidget(), w->EditBank);
    }

    // The sums above the calculator's rows are the last run's: a run that
    // finds no stake (the bank emptied) shows none, not the run before it.
    void sumsAreTheLastRuns()
    {
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        w->ComboBoxBana->setCurrentText(QStringLiteral("Solvalla"));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY(w->EditInsats->text() != QStringLiteral("0"));
        QVERIFY(!w->EditInsats->text().isEmpty());
        w->EditBank->setFocus();
        w->EditBank->selectAll();
        QTest::keyClick(w->EditBank, Qt::Key_Delete);
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_fel, QStringList());
        QVERIFY(!w->rader.isEmpty());
        for (const Kelly::Rad &r : std::as_const(w->rader))
            QVERIFY(!r.kr);
        QCOMPARE(w->EditVinst->text(), QStringLiteral("0"));
        QCOMPARE(w->EditInsats->text(), QStringLiteral("0"));
        QCOMPARE(w->EditNetto->text(), QStringLiteral("0"));

        // The back-test: a run without a bank shows no sums of the run before.
        w->ToolButton6->click();
        TfrmKellyUtv *utv = mdiWindow<TfrmKellyUtv>();
        QVERIFY(utv);
        utv->DateFran->setDate(QDate(2019, 8, 1));
        utv->DateTill->setDate(QDate(2019, 8, 11));
        utv->EditBank->setText(QStringLiteral("10000"));
        utv->ToolBtnBlixtClick();
        QVERIFY(!utv->EditInsats->text().isEmpty());
        utv->EditBank->clear();
        utv->ToolBtnBlixtClick();
        QCOMPARE(utv->EditVinst->text(), QString());
        QCOMPARE(utv->EditInsats->text(), QString());
        QCOMPARE(utv->EditNetto->text(), QString());
    }

    // The sweep's figures are its own: a second sweep over a period without
    // a winning limit shows none of the first one's.
    void sweepFiguresAreTheLastSweeps()
    {
        QPointer<Tfrmkellyoptimering> opt = new Tfrmkellyoptimering(*m_dm);
        opt->setAttribute(Qt::WA_DeleteOnClose);
        // Closed however the test ends, so that later tests find no sweep of this one.
        const auto stang = qScopeGuard([&opt] {
            if (opt)
                opt->close();
        });
        opt->EditBank->setText(QStringLiteral("10000"));
        opt->DateTill->setDate(QDate(2019, 8, 11));
        opt->show();
        QCOMPARE(opt->ToolBtnBlixtClick(), 59 + 67 + 1);
        QCOMPARE(opt->EditMinVarde->text(), QStringLiteral("10"));
        QVERIFY(!opt->EditNetto->text().isEmpty());
        // Again from phase 1, over days without a start.
        opt->EditMinVarde->clear();
        opt->DateFran->setDate(QDate(2018, 1, 1));
        opt->DateTill->setDate(QDate(2018, 1, 2));
        opt->ToolBtnBlixtClick();
        for (QLineEdit *e : {opt->EditVinst, opt->EditInsats, opt->EditNetto, opt->EditMinAntal, opt->EditMinVinst,
                             opt->EditMaxVarde, opt->EditMaxAntal, opt->EditMaxVinst, opt->EditGransAntal,
                             opt->EditGransVinst, opt->EditFaktorAntal, opt->EditFaktorVinst})
            QVERIFY2(e->text().isEmpty() || e->text() == QStringLiteral("0"),
                     qPrintable(e->objectName() + QStringLiteral(": ") + e->text()));
        QCOMPARE(opt->EditMinVarde->text(), QString());
        opt->close();
        QTRY_VERIFY(!opt);
    }

    // A saved stake typed as "12,5" is no whole krona: refused in Swedish, the
    // stored stake, the bank and the sums stay; a whole number typed in the
    // cell is stored and the sums follow it.
    void savedStakeIsWholeKronor()
    {
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        Kelly::Rad r;
        r.bana = QStringLiteral("S");
        r.typ = QStringLiteral("V75");
        r.lopp = 3;
        r.spar = 1;
        r.horse = QStringLiteral("Häst 1-1");
        r.plvodds = 40;
        r.odds = 50;
        r.kr = 312;
        r.stake = 3.12;
        QCOMPARE(KellyLager::spara(*m_dm, r, QStringLiteral("2019-08-11")), KellyLager::Sparat::Ja);
        auto *db = new Tfrmkellydb(m_meny->mdiArea(), *m_dm, QStringLiteral("2019-08-11"), QStringLiteral("S"),
                                   QStringLiteral("V75"));
        db->show();
        enum { Kr = 11 };
        QCOMPARE(db->EditInsats->text(), QStringLiteral("312"));
        QLineEdit *ed = openCellEditor(db->DBGrid1, 0, Kr);
        QVERIFY(ed);
        typeOverCell(ed, QStringLiteral("12,5"));
        QTRY_COMPARE(g_fel, QStringList{"'12,5' är inget heltal"});
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT kr FROM kelly")).toDouble(), 312.0);
        QCOMPARE(bankInTable(), 9688.0);
        QCOMPARE(cellText(db->DBGrid1, 0, Kr), QStringLiteral("312"));
        QCOMPARE(db->EditInsats->text(), QStringLiteral("312"));

        g_fel.clear();
        ed = openCellEditor(db->DBGrid1, 0, Kr);
        QVERIFY(ed);
        typeOverCell(ed, QStringLiteral("1 250"));
        QTRY_COMPARE(m_t->db().scalar(QStringLiteral("SELECT kr FROM kelly")).toDouble(), 1250.0);
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(bankInTable(), 10000.0 - 1250);
        QCOMPARE(db->EditInsats->text(), QStringLiteral("1 250"));
        QCOMPARE(db->EditNetto->text(), QStringLiteral("-1 250"));
        QCOMPARE(w->EditBank->text(), QStringLiteral("8750"));
        db->close();
    }

    // The bank dialog opens with every digit of the settings, in the form its
    // OK reads: a bank of a million is not "1e+06", refused as no number.
    void bankDialogShowsEveryDigit()
    {
        setBank(1000000);
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        QCOMPARE(w->EditBank->text(), QStringLiteral("1000000"));
        QString visad;
        w->visaModal = [&visad](QDialog *d) {
            auto *b = qobject_cast<Tdlgbank *>(d);
            if (!b)
                return int(QDialog::Rejected);
            visad = b->EditBank->text();
            QTest::mouseClick(b->OKBtn, Qt::LeftButton);
            return b->result();
        };
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
        QCOMPARE(visad, QStringLiteral("1000000"));
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(bankInTable(), 1000000.0);
        QCOMPARE(w->EditBank->text(), QStringLiteral("1000000"));
    }

    // The main menu's Alt keys type no letter: in the calculator's bank (a
    // window inside the main window), in the saved-bets list's cells and in
    // the sweep's bank (a window of its own, from which they open the main
    // window's menu).
    void altKeysTypeNoLetter()
    {
        WindowKeys::install(*qApp);
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        m_meny->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_meny.get()));
        w->EditBank->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->EditBank));
        w->EditBank->selectAll();
        QTest::keyClicks(w->EditBank, QStringLiteral("10 000"));
        QTest::keyClick(w->EditBank, Qt::Key_Q, Qt::AltModifier); // no menu has Q
        QCOMPARE(w->EditBank->text(), QStringLiteral("10 000"));
        QTest::keyClick(w->EditBank, Qt::Key_U, Qt::AltModifier);
        QCOMPARE(w->EditBank->text(), QStringLiteral("10 000"));
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(m_meny->menuBar()->activeAction()->text(), QStringLiteral("&Underhåll"));
        stangMenyer();

        // A list that opens a cell on any key opens none on an Alt key.
        Kelly::Rad r;
        r.bana = QStringLiteral("S");
        r.lopp = 3;
        r.spar = 1;
        r.horse = QStringLiteral("Häst 1-1");
        r.kr = 100;
        QCOMPARE(KellyLager::spara(*m_dm, r, QStringLiteral("2019-08-11")), KellyLager::Sparat::Ja);
        auto *db = new Tfrmkellydb(m_meny->mdiArea(), *m_dm, QStringLiteral("2019-08-11"), QStringLiteral("S"),
                                   QStringLiteral("V75"));
        db->show();
        db->DBGrid1->setFocus();
        db->DBGrid1->setCurrentCell(0, 4);
        QTest::keyClick(db->DBGrid1, Qt::Key_Q, Qt::AltModifier);
        QVERIFY(!db->DBGrid1->indexWidget(db->DBGrid1->currentIndex())); // no cell opened
        QTest::keyClick(db->DBGrid1, Qt::Key_Return);
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT horse FROM kelly")).toString(), QStringLiteral("Häst 1-1"));
        QCOMPARE(cellText(db->DBGrid1, 0, 4), QStringLiteral("Häst 1-1"));
        db->close();

        // The sweep: Alt+F, S, Alt+U, U typed into "10 000" in the order.
        QTest::mouseClick(w->ToolBtnOpt, Qt::LeftButton);
        QPointer<Tfrmkellyoptimering> opt;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *o = qobject_cast<Tfrmkellyoptimering *>(t))
                opt = o;
        QVERIFY(opt);
        opt->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(opt.data()));
        opt->EditBank->setFocus();
        opt->EditBank->selectAll();
        QTest::keyClicks(opt->EditBank, QStringLiteral("10 000"));
        QTest::keyClick(opt->EditBank, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(opt->EditBank->text(), QStringLiteral("10 000"));
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(m_meny->menuBar()->activeAction()->text(), QStringLiteral("&Fönster"));
        stangMenyer();
        opt->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(opt.data()));
        opt->EditBank->setFocus();
        opt->EditBank->end(false);
        QTest::keyClick(opt->EditBank, Qt::Key_U, Qt::AltModifier);
        QCOMPARE(opt->EditBank->text(), QStringLiteral("10 000"));
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(m_meny->menuBar()->activeAction()->text(), QStringLiteral("&Underhåll"));
        stangMenyer();
        opt->close();
        QTRY_VERIFY(!opt);
    }

    // Combined odds, back-test and sweep open from the calculator.
    void combinedBackTestAndSweep()
    {
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        w->ComboBoxBana->setCurrentText(QStringLiteral("Solvalla"));
        w->ToolBtnBlixtClick();
        QVERIFY(!w->rader.isEmpty());
        w->DBGrid1->setCurrentCell(0, 0);
        w->ToolButton2->click();
        TfrmKellySam *sam = mdiWindow<TfrmKellySam>();
        QVERIFY(sam);
        QVERIFY(sam->isVisible());
        QCOMPARE(sam->windowTitle(), QStringLiteral("Kelly Kalkylator - Sammanvägt odds"));
        QCOMPARE(sam->rader.size(), 3);
        sam->DBGrid1DblClick(0);
        sam->DBGrid1DblClick(1);
        sam->ToolBtnBlixtClick();
        QCOMPARE(sam->rader.size(), 3);
        QVERIFY(sam->rader.last().summa);
        bild(m_meny.get(), QStringLiteral("kelly_sammanvagt"));
        sam->close();

        w->ToolButton6->click();
        TfrmKellyUtv *utv = mdiWindow<TfrmKellyUtv>();
        QVERIFY(utv);
        QCOMPARE(utv->StatusBar1->text(2), QStringLiteral(" Rankmetod SHRank"));
        utv->DateFran->setDate(QDate(2019, 8, 1));
        utv->EditSafety->setText(QStringLiteral("1"));
        utv->ToolBtnBlixtClick();
        QVERIFY(utv->resultat.spel > 0);
        QVERIFY(utv->StatusBar1->text(0).startsWith(QStringLiteral(" Antal spel ")));
        QList<QStringList> utskrift;
        utv->visaRapport = [&utskrift](const BandedReport &r) { utskrift = r.lines(); };
        utv->ToolBtnprint->click();
        QCOMPARE(utskrift.size(), 2 + 1 + utv->resultat.rader.size() + 1);
        QCOMPARE(utskrift.at(1), QStringList{"Period 190801 - 190811   Urval Alla   Rankmetod SHRank"});
        QCOMPARE(utskrift.at(2).last(), QStringLiteral("Ack"));
        QCOMPARE(utskrift.last().at(0), QStringLiteral(" Antal spel ").trimmed() + QLatin1Char(' ')
                                            + QString::number(utv->resultat.spel));
        bild(m_meny.get(), QStringLiteral("kelly_utvardering"));

        w->ToolBtnOpt->click();
        auto *opt = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *o = qobject_cast<Tfrmkellyoptimering *>(t))
                    return o;
            return static_cast<Tfrmkellyoptimering *>(nullptr);
        }();
        QVERIFY(opt);
        QCOMPARE(opt->EditBank->text(), w->EditBank->text());
        opt->DateTill->setDate(QDate(2019, 8, 11));
        // Phase 1 finds 10 as the lower limit, phase 2 sweeps 20..350, phase 3 runs once.
        g_sammanfattningar.clear();
        QCOMPARE(opt->ToolBtnBlixtClick(), 59 + 67 + 1);
        QCOMPARE(opt->EditMinVarde->text(), QStringLiteral("10"));
        QCOMPARE(opt->EditMaxVarde->text(), QStringLiteral("50"));
        // The sweep ends with a box that says what it did.
        QCOMPARE(g_sammanfattningar, QStringList{QStringLiteral("Klart: 127 körningar, Oddsmin 10, Oddsmax 50.")});
        QCOMPARE(opt->ProgressBar1->value(), 0);
        bild(opt, QStringLiteral("kelly_optimering"));
        opt->close();
    }

    // The own and the operator's odds typed into the calculator's rows are
    // whole tenths ("45" is 4,5): other text is refused with a message and
    // the cell takes back the odds it had; an own odds may be left empty.
    void typedOddsAreWholeTenths_data()
    {
        QTest::addColumn<int>("kolumn"); // 8 own odds, 9 operator odds
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("odds");
        QTest::addColumn<QString>("visas");
        QTest::addColumn<QString>("fel");
        QTest::newRow("own, whole") << 8 << "45" << 45 << "45" << "";
        QTest::newRow("own, empty") << 8 << "" << 0 << "" << "";
        QTest::newRow("own, letters") << 8 << "x" << 40 << "40" << "'x' är inget heltal";
        QTest::newRow("own, decimal comma") << 8 << "4,5" << 40 << "40" << "'4,5' är inget heltal";
        QTest::newRow("operator, whole") << 9 << "60" << 60 << "60" << "";
        QTest::newRow("operator, letters") << 9 << "sex" << 50 << "50" << "'sex' är inget heltal";
        QTest::newRow("operator, empty") << 9 << "" << 50 << "50" << "'' är inget heltal";
    }
    void typedOddsAreWholeTenths()
    {
        QFETCH(int, kolumn);
        QFETCH(QString, text);
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        w->ComboBoxBana->setCurrentText(QStringLiteral("Solvalla"));
        w->findChild<QRadioButton *>(QStringLiteral("RadioOdds1"))->click();
        QCOMPARE(w->rader.size(), 2);
        QCOMPARE(w->rader.at(0).plvodds, 40);
        QCOMPARE(w->rader.at(0).odds, 50);
        g_fel.clear();
        QTableWidgetItem *it = w->DBGrid1->item(0, kolumn);
        QVERIFY(it && (it->flags() & Qt::ItemIsEditable));
        // As the user edits the cell: typed into its editor, then Tab.
        QLineEdit *ed = openCellEditor(w->DBGrid1, 0, kolumn);
        QVERIFY(ed);
        typeOverCell(ed, text);
        QFETCH(QString, fel);
        QCOMPARE(g_fel, fel.isEmpty() ? QStringList() : QStringList{fel});
        QFETCH(int, odds);
        QCOMPARE(kolumn == 8 ? w->rader.at(0).plvodds : w->rader.at(0).odds, odds);
        QTEST(cellText(w->DBGrid1, 0, kolumn), "visas");
    }

    // Escape, or closing the window, stops the sweep after the back-test
    // under way: in phase 1 at its first run, or at the first run of phase 2.
    // The limit of the phase stopped halfway is not kept (it was sought among
    // a part of its runs), what the whole phases found is; the box says how
    // far the sweep got, and the window stays. The next sweep goes on from
    // the phase that was stopped.
    void optimeringStoppas_data()
    {
        QTest::addColumn<QString>("hur");
        QTest::addColumn<int>("fas");
        QTest::addColumn<QString>("oddsmin");
        QTest::addColumn<QString>("summering");
        QTest::addColumn<QString>("sedan");
        QTest::newRow("Escape i fas 1") << "Escape" << 1 << ""
                                        << "Körningen avbruten efter 0 av 3 faser: 1 körning."
                                        << "Klart: 127 körningar, Oddsmin 10, Oddsmax 50.";
        QTest::newRow("stängt i fas 1") << "stäng" << 1 << ""
                                        << "Körningen avbruten efter 0 av 3 faser: 1 körning."
                                        << "Klart: 127 körningar, Oddsmin 10, Oddsmax 50.";
        QTest::newRow("Escape i fas 2") << "Escape" << 2 << "10"
                                        << "Körningen avbruten efter 1 av 3 faser: 60 körningar, Oddsmin 10."
                                        << "Klart: 68 körningar, Oddsmin 10, Oddsmax 50.";
    }
    void optimeringStoppas()
    {
        QFETCH(QString, hur);
        QFETCH(int, fas);
        QPointer<Tfrmkellyoptimering> opt = new Tfrmkellyoptimering(*m_dm);
        opt->EditBank->setText(QStringLiteral("10000"));
        opt->DateTill->setDate(QDate(2019, 8, 11));
        opt->show();
        QVERIFY(QTest::qWaitForWindowExposed(opt));
        g_sammanfattningar.clear();
        // The user acts when the bar shows the phase: phase 1 counts 59
        // back-tests, phase 2 from the lower limit 10 counts 67.
        const int stapel = fas == 1 ? 59 : 67;
        bool gjort = false;
        QTimer vakt;
        vakt.setInterval(0);
        QObject::connect(&vakt, &QTimer::timeout, [&] {
            if (gjort || opt->ProgressBar1->maximum() != stapel)
                return;
            gjort = true;
            if (hur == QStringLiteral("Escape"))
                QTest::keyClick(opt, Qt::Key_Escape);
            else
                opt->close();
        });
        vakt.start();
        QTest::mouseClick(opt->ToolBtnBlixt, Qt::LeftButton);
        vakt.stop();
        QVERIFY(gjort);
        QFETCH(QString, summering);
        QCOMPARE(g_sammanfattningar, QStringList{summering});
        QCOMPARE(g_fel, QStringList());
        QVERIFY(!opt.isNull());
        QTEST(opt->EditMinVarde->text(), "oddsmin");
        QCOMPARE(opt->EditMaxVarde->text(), QString());
        QCOMPARE(opt->EditGransVarde->text(), QString());
        QCOMPARE(opt->ProgressBar1->value(), 0);

        g_sammanfattningar.clear();
        QTest::mouseClick(opt->ToolBtnBlixt, Qt::LeftButton);
        QFETCH(QString, sedan);
        QCOMPARE(g_sammanfattningar, QStringList{sedan});
        opt->close();
        QTRY_VERIFY(opt.isNull());
    }

    // "Bank" as the user types it, in the calculator and in the sweep: kronor
    // may have a blank between the thousands; a text that is no number is
    // refused in Swedish with the keyboard left in the field and the text
    // marked, and the calculator then fills no rows.
    void bankTyped_data()
    {
        QTest::addColumn<QString>("fonster");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("fel");
        QTest::newRow("kalkylator: letters") << "kalkylator" << "abc" << "'abc' är inget tal";
        QTest::newRow("kalkylator: decimal point") << "kalkylator" << "12.5" << "'12.5' är inget tal";
        QTest::newRow("kalkylator: two commas") << "kalkylator" << "1,2,3" << "'1,2,3' är inget tal";
        QTest::newRow("kalkylator: below zero") << "kalkylator" << "-5" << "'-5' är ett negativt belopp";
        QTest::newRow("kalkylator: minus zero") << "kalkylator" << "-0" << "'-0' är ett negativt belopp";
        QTest::newRow("kalkylator: thousands apart") << "kalkylator" << "10 000" << "";
        QTest::newRow("optimering: letters") << "optimering" << "abc" << "'abc' är inget tal";
        QTest::newRow("optimering: empty") << "optimering" << "" << "'' är inget tal";
        QTest::newRow("optimering: below zero") << "optimering" << "-267" << "'-267' är ett negativt belopp";
        QTest::newRow("optimering: thousands apart") << "optimering" << "10 000" << "";
    }
    void bankTyped()
    {
        QFETCH(QString, fonster);
        QFETCH(QString, bank);
        QFETCH(QString, fel);
        QLineEdit *falt = nullptr;
        QToolButton *berakna = nullptr;
        TfrmKelly *w = nullptr;
        QPointer<Tfrmkellyoptimering> opt;
        if (fonster == QLatin1String("kalkylator")) {
            w = fromMenu();
            QVERIFY(w);
            w->DateTimePicker1->setDate(QDate(2019, 8, 11));
            w->ComboBoxBana->setCurrentText(QStringLiteral("Solvalla"));
            falt = w->EditBank;
            berakna = w->ToolBtnBlixt;
        } else {
            opt = new Tfrmkellyoptimering(*m_dm);
            opt->setAttribute(Qt::WA_DeleteOnClose);
            opt->DateTill->setDate(QDate(2019, 8, 11));
            opt->show();
            QVERIFY(QTest::qWaitForWindowActive(opt));
            falt = opt->EditBank;
            berakna = opt->ToolBtnBlixt;
        }
        g_sammanfattningar.clear();
        falt->setFocus();
        falt->selectAll();
        QTest::keyClick(falt, Qt::Key_Delete);
        QTest::keyClicks(falt, bank);
        QTest::mouseClick(berakna, Qt::LeftButton);
        if (fel.isEmpty()) {
            QCOMPARE(g_fel, QStringList());
            if (w) {
                // The same stakes as of a bank written without the blank.
                QCOMPARE(w->rader.size(), 2);
                QVERIFY(w->rader.at(0).kr);
                const double kr = *w->rader.at(0).kr;
                w->EditBank->setText(QStringLiteral("10000"));
                QTest::mouseClick(berakna, Qt::LeftButton);
                QCOMPARE(*w->rader.at(0).kr, kr);
                QVERIFY(kr > 0);
            } else {
                QCOMPARE(g_sammanfattningar, QStringList{"Klart: 127 körningar, Oddsmin 10, Oddsmax 50."});
                opt->close();
            }
            return;
        }
        QCOMPARE(g_fel, QStringList{fel});
        QCOMPARE(falt->window()->focusWidget(), falt);
        QCOMPARE(falt->selectedText(), bank);
        if (w) {
            QVERIFY(w->rader.isEmpty());
            QCOMPARE(w->DBGrid1->rowCount(), 0);
        } else {
            QCOMPARE(g_sammanfattningar, QStringList());
            opt->close();
        }
    }

    void startTimes()
    {
        TfrmKelly *w = fromMenu();
        QVERIFY(w);
        int oppnade = 0;
        WindowOpeners::setStarttid([&oppnade] { ++oppnade; });
        w->ToolBtnStarttid->click();
        auto dd = oppnaDD();
        dd->ToolBtnStarttid->click();
        QCOMPARE(oppnade, 2);
        WindowOpeners::rensa();
    }

    // DagensDubbel: single rows, the Kelly calculator of the double and its bet file.
    void ddKellyAndItsBetFile()
    {
        auto dd = oppnaDD();
        QVERIFY(!dd->ToolBtnkelly->isEnabled());
        dd->CheckBoxenkel->click();
        QVERIFY(dd->ToolBtnkelly->isEnabled());
        for (int i = 0; i < 3; ++i)
            dd->ToolBtnNesta->click();
        QCOMPARE(dd->val.dsddgreen.size(), 3);
        dd->ToolBtnkelly->click();
        TfrmKellydd *k = nullptr;
        for (const QPointer<QWidget> &p : dd->satelliter)
            if (auto *t = qobject_cast<TfrmKellydd *>(p.data()))
                k = t;
        QVERIFY(k);
        QCOMPARE(k->Edittyp->text(), QStringLiteral("DD"));
        QCOMPARE(k->Editmax->text(), QStringLiteral("3"));
        QTRY_COMPARE_WITH_TIMEOUT(k->dskelly.size(), 3, 3000); // computed a second after opening
        QCOMPARE(g_fel, QStringList());
        for (const Kelly::DdRad &r : std::as_const(k->dskelly))
            QVERIFY(r.kr.has_value()); // operator 10.0 against own odds below it
        bild(k, QStringLiteral("kelly_dd"));
        QList<QStringList> utskrift;
        k->visaRapport = [&utskrift](const BandedReport &r) { utskrift = r.lines(); };
        k->ToolButton7->click();
        QCOMPARE(utskrift.at(1), QStringList{"2019-08-11  DD  Solvalla"});
        QCOMPARE(utskrift.size(), 2 + 1 + 3 + 1);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(utskrift.at(3 + i).at(0), QString::number(i + 1)); // numbered in the rank column
        QCOMPARE(utskrift.last().at(0), QStringLiteral("Antal spel 3"));
        // The marked rows go to the bet-file window, which shows its coupons
        // and then saves by itself, once.
        k->tollbtnatgClick();
        Tfrmatginlamning *atg = k->frmatginlamningdd;
        QVERIFY(atg);
        QCOMPARE(atg->windowTitle(), QStringLiteral("XML fil till ATG"));
        QVERIFY(atg->isWindow());
        QCOMPARE(atg->DBGridKup->rowCount(), 3);
        QCOMPARE(atg->Edit1->text(), QStringLiteral("S"));
        QCOMPARE(atg->Edit2->text(), QStringLiteral("DD"));
        QCOMPARE(atg->Edit3->text(), QStringLiteral("DD - 2019.08.11 - Solvalla (0811-093000).xml"));
        QVERIFY(atg->ToolBtnsave->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!atg->ToolBtnsave->isEnabled(), 4000);
        const QString fil = m_dir.filePath(QStringLiteral("spel/DD - 2019.08.11 - Solvalla (0811-093000).xml"));
        QCOMPARE(atg->StatusBar1->text(0), fil + QStringLiteral(" sparad"));
        QVERIFY(atg->Memo1->toPlainText().contains(QStringLiteral("DDCoupon")));
        // No second automatic save.
        QVERIFY(!atg->Timer3->isActive());
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("spel"))).entryList(QDir::Files).size(), 1);
        bild(atg, QStringLiteral("kelly_dd_xml"));
        QFile f(fil);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader x(f.readAll());
        int kuponger = 0;
        while (x.readNextStartElement()) {
            if (x.name() == u"DDCoupon") {
                ++kuponger;
                QCOMPARE(x.attributes().value(QStringLiteral("stake")).toInt(),
                         int(Kelly::rund(*k->dskelly.at(kuponger - 1).kr)));
                x.skipCurrentElement();
            }
        }
        QVERIFY(!x.hasError());
        QCOMPARE(kuponger, 3);
        atg->close();

        // A file that cannot be written is said so, and "Spara" stays for another try.
        Sokvagar s = Sokvagar::load(m_t->db());
        const QString spel = s.spel;
        s.spel = m_dir.filePath(QStringLiteral("saknas"));
        Sokvagar::save(m_t->db(), s);
        k->tollbtnatgClick();
        Tfrmatginlamning *atg2 = k->frmatginlamningdd;
        QVERIFY(atg2);
        QTRY_VERIFY_WITH_TIMEOUT(!g_fel.isEmpty(), 4000);
        QVERIFY(g_fel.first().startsWith(QStringLiteral("Filen till ATG kunde inte sparas: ")));
        QVERIFY(atg2->ToolBtnsave->isEnabled());
        QVERIFY(!atg2->StatusBar1->text(0).endsWith(QStringLiteral(" sparad")));
        s.spel = spel;
        Sokvagar::save(m_t->db(), s);
        atg2->close();

        // A bank below zero is named as negative, in the run and in "Spara";
        // the sums are the last run's also when it finds no bet.
        g_fel.clear();
        QVERIFY(!k->Edit3->text().isEmpty() && k->Edit3->text() != QStringLiteral("0,00"));
        for (auto *knapp : {static_cast<QAbstractButton *>(k->ToolBtnBlixt), static_cast<QAbstractButton *>(k->Button1)}) {
            k->Editbank->setText(QStringLiteral("-3"));
            knapp->click();
        }
        QCOMPARE(g_fel, (QStringList{"'-3' är ett negativt belopp", "'-3' är ett negativt belopp"}));
        QCOMPARE(bankInTable(), 10000.0);
        g_fel.clear();
        k->Editmax->setText(QStringLiteral("0"));
        k->Editbank->setText(QStringLiteral("10000"));
        k->ToolBtnBlixt->click();
        QCOMPARE(g_fel, QStringList());
        for (const Kelly::DdRad &r : std::as_const(k->dskelly))
            QVERIFY(!r.kr.has_value() || *r.kr == 0);
        QCOMPARE(k->Edit3->text(), QStringLiteral("0,00"));
        k->close();
    }

    // Saving twice keeps one set; reloading shows the same grids.
    void ddSavedOdds()
    {
        auto dd = oppnaDD();
        QVERIFY(dd->ToolBtnsave->isEnabled());
        dd->ToolBtnSaveClick();
        dd->ToolBtnSaveClick();
        QCOMPARE(dd->StatusBar1->text(0), QStringLiteral(" DDOdds sparat"));
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM ddoddshuv")).toInt(), 1);
        const QString egen12 = TfrmDD::cell(dd->StringGrid1, 2, 1);
        dd->visaDDOdds = [](TdlgDDOdds *d) {
            d->DBGrid1->setCurrentCell(0, 0);
            bild(d, QStringLiteral("sparade_ddodds"));
            return true;
        };
        dd->ToolBtnDDLagradClick();
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(dd->StringGrid1->columnCount(), 5);
        QCOMPARE(dd->StringGrid1->rowCount(), 4);
        QCOMPARE(TfrmDD::cell(dd->StringGrid1, 2, 1), egen12);
        QCOMPARE(dd->sharr[2][1], egen12.toDouble());
        QCOMPARE(TfrmDD::cell(dd->StringGrid3, 4, 3), QStringLiteral("100"));
        QCOMPARE(dd->Edit7->text(), dd->ddtid);
        bild(dd.get(), QStringLiteral("dd_sparad"));

        // A set of 12 posts in leg 1 and 9 in leg 2: grids of 10 columns and 13 rows.
        exec("UPDATE ddoddshuv SET dd1ant = 12, dd2ant = 9");
        dd->laddaSparad(1, 1, QStringLiteral("2019-08-11"), QStringLiteral("S"));
        QCOMPARE(dd->StringGrid1->columnCount(), 10);
        QCOMPARE(dd->StringGrid1->rowCount(), 13);
        QCOMPARE(dd->StringGrid3->columnCount(), 10);
        QVERIFY(dd->StringGrid1->width() >= 336);
        QCOMPARE(dd->Edit5->text(), QStringLiteral("12"));
    }

private:
    void stangMenyer()
    {
        for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void setBank(double b)
    {
        exec("UPDATE installning SET bank = ? WHERE id = 1", {b});
        m_dm->bank = b;
    }
};

QTEST_MAIN(TestKellyWindows)
#include "tst_kellywindows.moc"
