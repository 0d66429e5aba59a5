#include "CellTyping.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "KellyLager.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDD.h"
#include "TfrmKelly.h"
#include "Tfrmkellydb.h"
#include "Tfrmkellyoptimering.h"
#include "WindowRun.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_sammanfattningar;
void registreraSammanfattning(QWidget *, const QString &text) { g_sammanfattningar << text; }
QStringList g_fel;
void registreraFel(QWidget *, const QString &text) { g_fel << text; }

QString cellText(const QTableWidget *g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }

// Answers every message box as it opens, as a user does: Enter on the
// keyboard's place in the box, or a click on the button named for that box
// (in the order the boxes come); keeps their texts. A box that stays up 5 s
// after its answer is closed all the same and counted, so no test hangs on it.
class BoxSvar : public QObject
{
public:
    QStringList texter;
    QStringList knappar; // per box; empty: Enter
    int hangde = 0;

    BoxSvar()
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { titta(); });
        m_poll.start();
    }

private:
    void titta()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (!box->property("besvarad").toBool()) {
            box->setProperty("besvarad", true);
            texter << box->text();
            m_sedan.start();
            const QString knapp = knappar.value(texter.size() - 1);
            if (knapp.isEmpty()) {
                QWidget *f = QApplication::focusWidget();
                QTest::keyClick(f && box->isAncestorOf(f) ? f : box, Qt::Key_Return);
            } else {
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == knapp)
                        b->click();
            }
            return;
        }
        if (m_sedan.elapsed() > 5000) {
            ++hangde;
            box->done(QMessageBox::Cancel);
        }
    }
    QTimer m_poll;
    QElapsedTimer m_sedan;
};
} // namespace

// The Kelly windows and the bank, offscreen on a day at Solvalla: races 3
// and 4; in race 3 post 1 (rank 1, own odds 4.0, operator 5.0) wins, in race
// 4 post 2 (rank 1, own 3.0, operator 6.0) is second. The windows stand in an
// MDI area of a main window, as in the program.
class TestKellyBank : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<QMainWindow> m_fonster;
    QMdiArea *m_mdi = nullptr;
    FixedClock m_clock{QDateTime(QDate(2019, 8, 11), QTime(9, 30, 0))};

    void exec(const QString &sql, const QVariantList &v = {}) const { m_t->db().exec(sql, v); }
    double bankInTable() const
    {
        return m_t->db().scalar(QStringLiteral("SELECT bank FROM installning WHERE id = 1")).toDouble();
    }
    void setBank(double b)
    {
        exec("UPDATE installning SET bank = ? WHERE id = 1", {b});
        m_dm->bank = b;
    }

    TfrmKelly *kalkylator()
    {
        auto *w = new TfrmKelly(m_mdi, *m_dm);
        w->show();
        return w;
    }

    template<class T>
    T *mdiWindow() const
    {
        for (QMdiSubWindow *s : m_mdi->subWindowList())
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
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("kellybank"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
            exec("INSERT INTO tvldag (id, datum, bana, typ, dd1, dd2) VALUES (1, '2019-08-11', 'S', 'V75', 3, 4)");
            exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (30, '2019-08-11', 'S', 3, 1), "
                 "(40, '2019-08-11', 'S', 4, 2)");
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
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
        m_fonster = std::make_unique<QMainWindow>();
        m_mdi = new QMdiArea(m_fonster.get());
        m_fonster->setCentralWidget(m_mdi);
        m_fonster->resize(1300, 850);
        m_fonster->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fonster.get()));
    }
    void cleanupTestCase()
    {
        if (m_mdi)
            m_mdi->closeAllSubWindows();
        m_fonster.reset();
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
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
    }

    // "Uppdatera resultat" in the list opened from the calculator with every
    // track ("Alla", Bana empty): the date's bets of every track are graded
    // and the winner's payout reaches the bank; a bet still without a result
    // is said, not taken for done.
    void gradingTheListOfEveryTrack()
    {
        TfrmKelly *w = kalkylator();
        QVERIFY(w);
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        QCOMPARE(w->ComboBoxBana->currentText(), QStringLiteral("Alla"));
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("RadioOdds1")), Qt::LeftButton);
        QCOMPARE(w->rader.size(), 2);
        // Race 4's start has no result yet when its bet is saved and graded.
        exec("UPDATE prog SET plac = '' WHERE id = 5");
        const auto aterstall = qScopeGuard([this] { exec("UPDATE prog SET plac = '2' WHERE id = 5"); });
        for (int rad : {0, 1}) {
            w->DBGrid1->setCurrentCell(rad, 0);
            QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        }
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(bankInTable(), 10000.0 - 312 - 1000);
        QTest::mouseClick(w->ToolBtnATGInlamning, Qt::LeftButton);
        Tfrmkellydb *db = mdiWindow<Tfrmkellydb>();
        QVERIFY(db);
        QCOMPARE(db->EditBana->text(), QString());
        QTest::mouseClick(db->ToolButton2, Qt::LeftButton);
        QCOMPARE(db->StatusBar1->text(0), QStringLiteral(" Rättade spel 1  vinster 1  utan resultat 1"));
        QCOMPARE(bankInTable(), 10000.0 - 312 - 1000 + 1560);
        QCOMPARE(w->EditBank->text(), QStringLiteral("10248"));
        QCOMPARE(g_fel, QStringList{"1 av de sparade spelen 2019-08-11 har inget resultat ännu. Hämta resultaten med "
                                    "\"Hämta resultat från ATG\" och tryck \"Uppdatera resultat\" igen."});
        QCOMPARE(cellText(db->DBGrid1, 0, 8), QStringLiteral("1"));
        QCOMPARE(cellText(db->DBGrid1, 1, 8), QString());
        // The result comes: the second press grades it, the winner is not credited again.
        exec("UPDATE prog SET plac = '2' WHERE id = 5");
        g_fel.clear();
        QTest::mouseClick(db->ToolButton2, Qt::LeftButton);
        QCOMPARE(db->StatusBar1->text(0), QStringLiteral(" Rättade spel 1  vinster 0"));
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(bankInTable(), 10000.0 - 312 - 1000 + 1560);
        QCOMPARE(cellText(db->DBGrid1, 1, 8), QStringLiteral("2"));
    }

    // Own odds below 1,0 typed into the calculator's grid are a win chance
    // above 1: the recompute gives them no stake (it gave 225 % of the bank)
    // and the row cannot be saved.
    void typedOwnOddsBelowOneGiveNoStake()
    {
        TfrmKelly *w = kalkylator();
        QVERIFY(w);
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        w->ComboBoxBana->setCurrentText(QStringLiteral("Solvalla"));
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("RadioOdds1")), Qt::LeftButton);
        QCOMPARE(w->rader.size(), 2);
        QLineEdit *ed = openCellEditor(w->DBGrid1, 0, 8);
        QVERIFY(ed);
        typeOverCell(ed, QStringLiteral("5"));
        QCOMPARE(w->rader.at(0).plvodds, 5);
        QTest::mouseClick(w->ToolButton3, Qt::LeftButton);
        QVERIFY(!w->rader.at(0).kr);
        QCOMPARE(cellText(w->DBGrid1, 0, 12), QString());
        for (const Kelly::Rad &r : std::as_const(w->rader))
            QVERIFY(!r.kr || *r.kr <= 10000);
        w->DBGrid1->setCurrentCell(0, 0);
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(g_fel, QStringList{"Vald rad är inte spelbar. Insats måste anges."});
        QCOMPARE(bankInTable(), 10000.0);
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM kelly")).toInt(), 0);
    }

    // Stakes of one run are each within the bank, but together they may not
    // be: "Lämna in alla" asks before it takes the bank below 0 (Enter keeps
    // the bank), and saves them when the user says Ja. A safety margin below
    // 1 never makes one stake more than the bank.
    void stakesAboveTheBankAreAsked()
    {
        setBank(1500);
        TfrmKelly *w = kalkylator();
        QVERIFY(w);
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        w->ComboBoxBana->setCurrentText(QStringLiteral("Solvalla"));
        w->EditSafety->setFocus();
        w->EditSafety->selectAll();
        QTest::keyClicks(w->EditSafety, QStringLiteral("0,1"));
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("RadioOdds1")), Qt::LeftButton);
        QCOMPARE(w->rader.size(), 2);
        QCOMPARE(*w->rader.at(0).kr, 937.5);
        QCOMPARE(*w->rader.at(1).kr, 1500.0); // 1500 × 0,2 / 0,1 = 3000: the whole bank, no more
        QCOMPARE(*w->rader.at(1).stake, 100.0);
        {
            BoxSvar svar;
            QTest::mouseClick(w->ToolBtnAlla, Qt::LeftButton);
            QTRY_COMPARE(svar.texter.size(), 1);
            QCOMPARE(svar.hangde, 0);
            QCOMPARE(svar.texter.first(),
                     QStringLiteral("Insatsen 1 500 kr är större än banken 562 kr, som då blir -938 kr. Spara ändå?"));
        }
        QCOMPARE(bankInTable(), 562.0);
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM kelly")).toInt(), 1);
        // The keyboard is back in the program's window, where the saved bet's list opens.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_fonster.get()));
        QVERIFY(mdiWindow<Tfrmkellydb>());

        // Asked again, the user says Ja: saved, and the bank shows what is missing.
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (qobject_cast<Tfrmkellydb *>(s->widget()))
                s->close();
        {
            BoxSvar svar;
            svar.knappar = QStringList{QStringLiteral("&Ja")};
            QTest::mouseClick(w->ToolBtnAlla, Qt::LeftButton);
            QTRY_COMPARE(svar.texter.size(), 1);
            QCOMPARE(svar.hangde, 0);
        }
        QCOMPARE(bankInTable(), -938.0);
        QCOMPARE(w->EditBank->text(), QStringLiteral("-938"));
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT SUM(kr) FROM kelly")).toDouble(), 938.0 + 1500);
        QCOMPARE(g_fel, QStringList());
    }

    // A sweep over days whose starts have no own odds yet (ranked before
    // "Vinster per rank" was built) says that no start could be bet on, and
    // why, not that no lower limit gave a profit.
    void sweepWithoutOwnOddsSaysWhy()
    {
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (9, '2019-07-01', 'S', 'V75')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (90, '2019-07-01', 'S', 1, 1)");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, v65, v25, rank, plac) VALUES "
             "(90, 90, 1, 1, 0, 40, 1, '1'), (91, 90, 2, 2, 0, 60, 2, '2')");
        const auto bort = qScopeGuard([this] {
            exec("DELETE FROM prog WHERE tvlid = 90");
            exec("DELETE FROM tvl WHERE id = 90");
            exec("DELETE FROM tvldag WHERE id = 9");
        });
        QPointer<Tfrmkellyoptimering> opt = new Tfrmkellyoptimering(*m_dm);
        opt->setAttribute(Qt::WA_DeleteOnClose);
        const auto stang = qScopeGuard([&opt] {
            if (opt)
                opt->close();
        });
        opt->EditBank->setText(QStringLiteral("10000"));
        opt->DateFran->setDate(QDate(2019, 7, 1));
        opt->DateTill->setDate(QDate(2019, 7, 1));
        opt->show();
        g_sammanfattningar.clear();
        QTest::mouseClick(opt->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_sammanfattningar,
                 QStringList{"Klart: 59 körningar; ingen start kunde spelas: ingen av periodens 2 starter har egna "
                             "odds (PlvOdds); de sätts när starterna rankas efter att \"Vinster per rank\" är byggd."});
    }

    // A refused stake typed into the saved bets: the real box closes with
    // Enter while the daily double stands open as a window of its own, and
    // the keyboard is back in the list's window, on the cell, so the next
    // keys type the stake the user means.
    void refusedStakeLeavesTheKeyboardInTheList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel");
        QTest::newRow("decimal") << "12,5" << "'12,5' är inget heltal";
        QTest::newRow("letters") << "abc" << "'abc' är inget heltal";
    }
    void refusedStakeLeavesTheKeyboardInTheList()
    {
        QFETCH(QString, text);
        ErrorBox::setHandler(nullptr); // the real box
        const auto hanterare = qScopeGuard([] { ErrorBox::setHandler(registreraFel); });
        auto dd = oppnaDD();
        dd->show();
        QVERIFY(QTest::qWaitForWindowExposed(dd.get()));
        Kelly::Rad r;
        r.bana = QStringLiteral("S");
        r.typ = QStringLiteral("V75");
        r.lopp = 3;
        r.spar = 1;
        r.horse = QStringLiteral("Häst 1-1");
        r.plvodds = 40;
        r.odds = 50;
        r.kr = 312;
        QCOMPARE(KellyLager::spara(*m_dm, r, QStringLiteral("2019-08-11")), KellyLager::Sparat::Ja);
        auto *db = new Tfrmkellydb(m_mdi, *m_dm, QStringLiteral("2019-08-11"), QStringLiteral("S"),
                                   QStringLiteral("V75"));
        db->show();
        m_fonster->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_fonster.get()));
        enum { Kr = 11 };
        db->DBGrid1->setFocus();
        db->DBGrid1->setCurrentCell(0, Kr);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(db->DBGrid1));
        const auto skriv = [](const QString &t) {
            for (QChar c : t)
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        BoxSvar svar;
        skriv(text);
        QTRY_COMPARE(svar.texter.size(), 1);
        QTEST(svar.texter.first(), "fel");
        QCOMPARE(svar.hangde, 0);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_fonster.get()));
        QVERIFY(m_mdi->activeSubWindow());
        QCOMPARE(m_mdi->activeSubWindow()->widget(), static_cast<QWidget *>(db));
        QWidget *f = QApplication::focusWidget();
        QVERIFY2(f && db->isAncestorOf(f), f ? f->metaObject()->className() : "inget");
        QCOMPARE(cellText(db->DBGrid1, 0, Kr), QStringLiteral("312"));
        QCOMPARE(bankInTable(), 9688.0);
        // The next keys are the list's.
        skriv(QStringLiteral("300"));
        QTRY_COMPARE(m_t->db().scalar(QStringLiteral("SELECT kr FROM kelly")).toDouble(), 300.0);
        QCOMPARE(bankInTable(), 9700.0);
        QCOMPARE(svar.texter.size(), 1);
        db->close();
        dd->close();
    }

};

QTEST_MAIN(TestKellyBank)
#include "tst_kellybank.moc"
