#include "ClientDataSet.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DdOddsPageFixture.h"
#include "ErrorBox.h"
#include "HttpClient.h"
#include "LocalHttpsServer.h"
#include "LocalHttpServer.h"
#include "MemberFiles.h"
#include "PanelStatusBar.h"
#include "Tdlgddoddsrank.h"
#include "Tdlgtvldagar.h"
#include "OddsNotifier.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDD.h"
#include "TfrmOddsBrowser.h"
#include "WindowTestFixture.h"
#include "report/BandedReport.h"
#include "report/ReportOutput.h"
#include "WhenModal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const QString Anvandare = QStringLiteral("medlem");
const QString Losenord = QStringLiteral("dubbel");
QStringList g_errors;
void recordError(QWidget *, const QString &text)
{
    g_errors << text;
}

QByteArray ansi(const QStringList &rader)
{
    return (rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}
} // namespace

// "DagensDubbel" offscreen on a test database: a race day with a daily and a
// lunch double, the member file of its operator odds from a real lighttpd
// member area; the set-up at opening, the own odds and their colours, the
// green count, a range picked on the operator grid, the odds-rank dialog and
// the odds printout.
class TestDdWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> m_http;
    // The operator's site.
    std::unique_ptr<TestCertificates> m_certs;
    std::unique_ptr<LocalHttpsServer> m_atg;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 7), QTime(9, 0))};
    QList<QUrl> m_urls;

    void exec(const QString &sql) const { db().exec(sql); }

    // Own odds by SHRank: leg 1 posts 1-3 with v86 25, 0 and -3 (both count
    // as 1); leg 2 posts 1, 2 and 4 with 10, 40 and 50. The member file pays
    // at least the own odds in 4 of the 9 priced cells; row 3 has no odds.
    void fixture()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "ddaishuv", "ddais", "ban"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla'), (2, 'J', 'Jägersro')");
        exec("INSERT INTO tvldag (id, datum, bana, typ, dd1, dd2, ld1, ld2) VALUES "
             "(1, '2025-06-07', 'S', 'V75', 5, 6, 1, 2), (2, '2025-06-05', 'J', 'V64', 3, 4, NULL, NULL)");
        exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (11, '2025-06-07', 'S', 1), (12, '2025-06-07', 'S', 2), "
             "(15, '2025-06-07', 'S', 5), (16, '2025-06-07', 'S', 6), (23, '2025-06-05', 'J', 3), (24, '2025-06-05', 'J', 4)");
        exec("INSERT INTO horse (id, namn) VALUES (1, 'Åsa'), (2, 'Bellman'), (3, 'Zäta'), (4, 'Örn'), (5, 'Elle'), (6, 'Fia')");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, pvalue, v65, v86, v87, v85, v90, v25) VALUES "
             "(151, 15, 1, 1, '3', 1.5, 35, 25, 20, 30, 40, 40), (152, 15, 2, 2, '1', 2.5, 25, 0, 10, 5, 10, 35), "
             "(153, 15, 3, 3, '2', 3.5, 80, -3, 5, 2, 1, NULL), "
             "(161, 16, 4, 1, NULL, 1.1, 45, 10, 50, 20, 50, 30), (162, 16, 5, 2, NULL, 2.2, 90, 40, 30, 40, 20, 110), "
             "(164, 16, 6, 4, '1', 3.3, 20, 50, 20, 40, 30, 22), "
             "(111, 11, 1, 1, NULL, 1, 30, 20, 20, 20, 20, 50), (121, 12, 2, 1, NULL, 1, 30, 20, 20, 20, 20, 50)");
        m_dm->dstvldag->close();
        m_http->put(QStringLiteral("medlem/ddoddsfil.txt"),
                    ansi({"8:5", "D250607;S;1;123456;3;4;", "O1;400;99;70;80;", "O2;9999;2500;5;1999;", "O3;;;;;",
                          "D250607;S;2;500;1;1;", "O1;300;"}));
    }

    TfrmDD *open()
    {
        const MemberAccount konto{QStringLiteral("http://127.0.0.1:%1").arg(m_http->port()), Anvandare, Losenord};
        auto *w = new TfrmDD(m_mdi.get(), *m_dm, [konto] { return std::unique_ptr<MemberFiles>(new MemberArea(konto)); });
        w->oppnaSida = [this](const QUrl &u) { m_urls << u; };
        const QString ca = m_certs->caFile();
        w->oddssidaHttp = [ca] { return std::unique_ptr<HttpClient>(new CurlHttpClient(ca)); };
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        w->show();
        m_mdi->setActiveSubWindow(sub);
        // The operator odds and the own matrix come 200 ms after the set-up.
        QTest::qWait(300);
        QCoreApplication::processEvents();
        return w;
    }

    static QStringList rad(const QTableWidget *g, int r, int till)
    {
        QStringList t;
        for (int c = 1; c <= till; ++c)
            t << TfrmDD::cell(g, c, r);
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareFixture({.errorBox = recordError, .clock = &m_clock, .mdiSize = {1400, 900}});
        m_http = std::make_unique<LocalHttpServer>(Anvandare, Losenord);
        QVERIFY2(m_http->error().isEmpty(), qPrintable(m_http->error()));
        m_certs = std::make_unique<TestCertificates>();
        QVERIFY2(m_certs->error().isEmpty(), qPrintable(m_certs->error()));
        m_atg = std::make_unique<LocalHttpsServer>(*m_certs, Anvandare, Losenord);
        QVERIFY2(m_atg->error().isEmpty(), qPrintable(m_atg->error()));
        {
            QSettings s(m_config.path() + QStringLiteral("/Pelmoran/Pelmoran.ini"), QSettings::IniFormat);
            s.setValue(QStringLiteral("AtgKlassiskAdress"), m_atg->baseUrl());
        }
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("ddwindow"));
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        m_http.reset();
        m_atg.reset();
        m_certs.reset();
        closeFixture();
    }
    void init()
    {
        g_errors.clear();
        m_urls.clear();
        m_clock.set(QDateTime(QDate(2025, 6, 7), QTime(9, 0)));
        fixture();
    }
    void cleanup()
    {
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
    }

    // Opening loads today's member file and sets up today's main race day.
    void opensOnTodaysDouble()
    {
        TfrmDD *w = open();
        QCOMPARE(w->ToolButton1->toolTip(), QStringLiteral("Töm bilden"));
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(w->windowTitle(), "DagensDubbel");
        QVERIFY(w->TimerDD->isActive());
        QCOMPARE(w->Edit1->text(), "S");
        QCOMPARE(w->Edit2->text(), "V75");
        QCOMPARE((QStringList{w->Edit3->text(), w->Edit4->text(), w->Edit5->text(), w->Edit6->text()}),
                 (QStringList{"5", "6", "3", "4"}));
        QCOMPARE(w->Edit11->text(), "2");
        QCOMPARE(w->Edit12->text(), "4");
        QCOMPARE(w->Edit7->text(), "09:00"); // the clock is later than the file's 08:05
        QCOMPARE(w->Edit8->text(), "123456");
        QVERIFY(w->CheckBoxLD->isVisibleTo(w));
        QCOMPARE(w->StringGrid1->columnCount(), 5);
        QCOMPARE(w->StringGrid1->rowCount(), 4);
        QCOMPARE(w->StringGrid3->columnCount(), 5);

        QCOMPARE(rad(w->StringGrid1, 1, 4), (QStringList{"400", "100", " -", "80"}));
        QCOMPARE(rad(w->StringGrid1, 2, 4), (QStringList{"9999", "2500", " -", "2000"}));
        QCOMPARE(rad(w->StringGrid3, 1, 4), (QStringList{"400", "99", "70", "80"}));
        QCOMPARE(rad(w->StringGrid3, 3, 4), (QStringList{"", "", "", ""}));
        QCOMPARE(w->StatusBar1->text(0), " Gröna 4   44,44%");

        // Colours: at least the own odds green, below red, the winning pair blue.
        QCOMPARE(w->StringGrid1Farg(1, 1), DdFarg::Gron);
        QCOMPARE(w->StringGrid1Farg(2, 1), DdFarg::Rod);
        QCOMPARE(w->StringGrid1Farg(3, 1), DdFarg::Ingen);
        QCOMPARE(w->StringGrid1Farg(4, 2), DdFarg::Bla);
        QCOMPARE(w->StringGrid1Farg(1, 3), DdFarg::Ingen);
        QCOMPARE(w->StringGrid3Farg(1, 1), DdFarg::Vit);
        QCOMPARE(w->StringGrid3Farg(4, 2), DdFarg::Bla);

        // "PlvOdds": the product of the own odds of the two horses.
        w->rankmetodGrupp->button(2)->click();
        QCOMPARE(rad(w->StringGrid1, 1, 2), (QStringList{"158", "315"}));
        QCOMPARE(rad(w->StringGrid1, 2, 2), (QStringList{"112", "225"}));
        QCOMPARE(w->StatusBar1->text(0), " Gröna 5   55,56%");
    }

    // An odds load elsewhere makes a set-up double read the operator's odds
    // again; a window without a double set up stays as it is.
    void readsOddsAfterAnOddsLoad()
    {
        TfrmDD *w = open();
        QTRY_VERIFY_WITH_TIMEOUT(!w->Timer1->isActive(), 3000);
        QVERIFY(w->tvldagid != 0);
        db().exec("UPDATE ddais SET n1 = 55 WHERE rad = 1");
        OddsNotifier::instance().notifyImported();
        QVERIFY(w->Timer1->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(rad(w->StringGrid3, 1, 1), QStringList{"55"}, 3000);
        w->tvldagid = 0;
        OddsNotifier::instance().notifyImported();
        QVERIFY(!w->Timer1->isActive());
    }

    // The odds are loaded from "Hämta Odds" with the keyboard on "Ladda Odds":
    // the double reads them and the keyboard stays where it was, for the next load.
    void anOddsLoadLeavesTheKeyboardWhereItWas()
    {
        m_mdi->show();
        QApplication::setActiveWindow(m_mdi.get());
        QVERIFY(QTest::qWaitForWindowActive(m_mdi.get()));
        TfrmDD *w = open();
        QTRY_VERIFY_WITH_TIMEOUT(!w->Timer1->isActive(), 3000);
        QVERIFY(w->tvldagid != 0);
        auto *odds = new QWidget;
        odds->setWindowTitle(QStringLiteral("Hämta Odds"));
        auto *ladda = new QPushButton(QStringLiteral("&Ladda Odds"), odds);
        QMdiSubWindow *oddsSub = m_mdi->addSubWindow(odds);
        oddsSub->setAttribute(Qt::WA_DeleteOnClose);
        oddsSub->show();
        m_mdi->setActiveSubWindow(oddsSub);
        ladda->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), ladda);
        db().exec("UPDATE ddais SET n1 = 56 WHERE rad = 1");
        OddsNotifier::instance().notifyImported();
        QTRY_COMPARE_WITH_TIMEOUT(rad(w->StringGrid3, 1, 1), QStringList{"56"}, 3000);
        QVERIFY(!w->Timer1->isActive());
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), ladda);
        QCOMPARE(m_mdi->activeSubWindow(), oddsSub);
        oddsSub->close();
    }

    // A range on the operator grid chooses both legs' horses; a click on a
    // chosen combination takes its leg-1 horse away again.
    void picksARange()
    {
        TfrmDD *w = open();
        w->ComboBox1->setCurrentText("20");
        w->StringGrid3->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 2), true);
        w->StringGrid3Click();
        QCOMPARE(w->val.dsFirst.size(), 4);
        QCOMPARE(w->val.dsFirst[0].horse, "Åsa");
        QCOMPARE(w->val.dsFirst[0].pv, 1.5);
        QCOMPARE(w->Edit9->text(), "4");
        QCOMPARE(w->Edit10->text(), "80");
        QCOMPARE(w->StringGrid3Farg(2, 2), DdFarg::Gul);
        QCOMPARE(w->StringGrid3Farg(4, 1), DdFarg::Vit);

        // A real click on the chosen cell (leg-2 post 1, leg-1 post 1).
        w->StringGrid3->clearSelection();
        const QRect cellRect = w->StringGrid3->visualItemRect(w->StringGrid3->item(1, 1));
        QTest::mouseClick(w->StringGrid3->viewport(), Qt::LeftButton, {}, cellRect.center());
        QTRY_COMPARE(w->val.dsFirst.size(), 3);
        QVERIFY(!w->val.harvald(1, 1));
        QCOMPARE(w->Edit9->text(), "2");
        QCOMPARE(w->Edit10->text(), "40");
        QCOMPARE(w->StringGrid3Farg(1, 1), DdFarg::Vit);
        QCOMPARE(w->StringGrid3Farg(1, 2), DdFarg::Gul);
    }

    // "Spara" keeps the chosen horses when the row count says there are any;
    // a count typed as no whole number is refused and nothing is saved.
    void saveReadsTheRowCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel");
        QTest::addColumn<int>("sparade");
        QTest::addColumn<int>("hastrader");
        QTest::newRow("the count") << "4" << "" << 1 << 1;
        QTest::newRow("none") << "0" << "" << 1 << 0;
        QTest::newRow("empty") << "" << "" << 1 << 0;
        QTest::newRow("letters") << "abc" << "'abc' är inget heltal" << 0 << 0;
        QTest::newRow("decimal comma") << "4,5" << "'4,5' är inget heltal" << 0 << 0;
    }
    void saveReadsTheRowCount()
    {
        QFETCH(QString, text);
        QFETCH(QString, fel);
        QFETCH(int, sparade);
        QFETCH(int, hastrader);
        exec("DELETE FROM ddoddshuv");
        exec("DELETE FROM ddodds");
        TfrmDD *w = open();
        w->ComboBox1->setCurrentText("20");
        w->StringGrid3->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 2), true);
        w->StringGrid3Click();
        QCOMPARE(w->Edit9->text(), "4");
        w->Edit9->setFocus();
        QTest::keyClick(w->Edit9, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->Edit9, Qt::Key_Delete);
        QTest::keyClicks(w->Edit9, text);
        QVERIFY(w->ToolBtnsave->isEnabled());
        QTest::mouseClick(w->ToolBtnsave, Qt::LeftButton);
        QCOMPARE(g_errors, fel.isEmpty() ? QStringList() : QStringList{fel});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ddoddshuv").toInt(), sparade);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ddodds WHERE rad = 16").toInt(), hastrader);
        if (!fel.isEmpty())
            QCOMPARE(QApplication::focusWidget(), w->Edit9);
    }

    // Single-row mode: a range of three new cells adds all three; a click on a
    // chosen one removes it and nothing else.
    void picksSingleRows()
    {
        TfrmDD *w = open();
        w->CheckBoxenkel->setChecked(true);
        w->StringGrid3->setRangeSelected(QTableWidgetSelectionRange(1, 1, 3, 1), true);
        w->StringGrid3Click();
        QCOMPARE(w->val.dsddgreen.size(), 3);
        QCOMPARE(w->val.dsFirst.size(), 0);
        const DdEnkelrad &e = w->val.dsddgreen.first();
        QCOMPARE((QList<int>{e.id, e.avd1, e.avd2, e.odds, e.ddodds}), (QList<int>{1, 1, 1, 400, 400}));
        QCOMPARE(e.horse1, "Åsa");
        QCOMPARE(e.horse2, "Örn");
        QCOMPARE(e.pvalue, 1.5);
        QCOMPARE(w->val.dsddgreen[2].id, 3);
        QCOMPARE(w->Edit9->text(), "3");
        QCOMPARE(w->Edit10->text(), "30");
        QCOMPARE(w->StringGrid3Farg(1, 2), DdFarg::Gul);

        w->StringGrid3->clearSelection();
        w->StringGrid3->setRangeSelected(QTableWidgetSelectionRange(2, 1, 2, 1), true);
        w->StringGrid3Click();
        QCOMPARE(w->val.dsddgreen.size(), 2);
        QVERIFY(!w->val.finnsidsddgreen(1, 2));
        QVERIFY(w->val.finnsidsddgreen(1, 1) && w->val.finnsidsddgreen(1, 3));
        QCOMPARE(w->Edit9->text(), "2");
        QCOMPARE(w->Edit10->text(), "20");
        QCOMPARE(w->StringGrid3Farg(1, 2), DdFarg::Vit);
    }

    // The window takes the size of the double without squeezing its labels,
    // and a maximised window stays maximised when a double is set up.
    void keepsItsFrame()
    {
        TfrmDD *w = open();
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        const auto ejKlippt = [w] {
            const QList<QLabel *> labels = w->findChildren<QLabel *>();
            for (const QLabel *l : labels)
                if (l->isVisibleTo(w) && l->width() < l->minimumSizeHint().width())
                    return l->text();
            return QString();
        };
        QCOMPARE(ejKlippt(), QString());
        QVERIFY(w->width() >= w->minimumSizeHint().width());

        sub->showMaximized();
        QCoreApplication::processEvents();
        const QSize hela = sub->size();
        w->CheckBoxLD->click(); // sets the lunch double up again
        QTest::qWait(300);
        QCoreApplication::processEvents();
        QCOMPARE(w->windowTitle(), "LunchDubbel");
        QVERIFY(sub->isMaximized());
        QCOMPARE(sub->size(), hela);
        QCOMPARE(ejKlippt(), QString());

        sub->showNormal();
        QCoreApplication::processEvents();
        w->CheckBoxLD->click();
        QTest::qWait(300);
        QCoreApplication::processEvents();
        QVERIFY(!sub->isMaximized());
        QCOMPARE(ejKlippt(), QString());
    }

    // "Sök Dagens Dubbel" takes the picker's day; a day with its double
    // but no stored odds says so and offers the operator's page.
    void searchesARaceDay()
    {
        TfrmDD *w = open();
        whenModal([this](QWidget *dlg) {
            if (auto *picker = qobject_cast<Tdlgtvldagar *>(dlg)) {
                m_dm->dstvldag->locate(QStringLiteral("id"), {2});
                picker->OKBtn->click();
            }
        });
        w->ToolBtnSok->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->Timer1->isActive(), 3000);
        QCoreApplication::processEvents();
        QCOMPARE(w->Edit1->text(), "J");
        QCOMPARE(w->DateTimePicker1->date(), QDate(2025, 6, 5));
        QCOMPARE(w->Edit3->text(), "3");
        QVERIFY(!w->CheckBoxLD->isVisibleTo(w));
        QCOMPARE(g_errors, QStringList{"DD Odds saknas. Välj Import/Odds och Ladda eller klicka på \"DDOdds från ATG\""});
        QCOMPARE(w->ToolBtnblixt->toolTip(), "DDOdds från ATG");
        QVERIFY(w->ToolBtnblixt->isEnabled());
        w->ToolBtnblixt->click();
        QVERIFY(w->oddsBrowser);
        QVERIFY2(w->oddsBrowser->url.endsWith(
                     "StartlistServlet?datum=20250605&bankod=J&spelform=DD&startlista=enkel&proposition=enkel"
                     "&sub_view=dd_odds&lopp=9&sort="),
                 qPrintable(w->oddsBrowser->url));
        QCOMPARE(w->oddsBrowser->filename, "DDOdds_20250605.html");
        QCOMPARE(w->oddsBrowser->bana, "J");
    }

    // "DDOdds från ATG" fetches the operator's page and puts its odds,
    // turnover and time into the window; a page that cannot be read says
    // why and leaves the stored odds as they were.
    void operatorPage_data()
    {
        QTest::addColumn<QByteArray>("sida"); // empty: no page on the server
        QTest::addColumn<QString>("fel");
        const QByteArray hel = ddOddsPage(3, 4, ddOddsCell, ddOmsrad, QStringLiteral("<h2>DD Solvalla 2025-06-07</h2>")).toUtf8();
        // Before any page is put on the server.
        QTest::newRow("no page") << QByteArray() << "svarade med fel";
        QTest::newRow("the odds page") << hel << "";
        QTest::newRow("an error page") << QByteArray("<html><body><h1>Tekniskt fel</h1></body></html>")
                                       << "ingen DD-oddstabell";
        QTest::newRow("cut off") << hel.left(hel.indexOf("&nbsp;2&nbsp;")) << "ofullständig";
        QTest::newRow("another track's page") << ddOddsPage(3, 4, ddOddsCell, ddOmsrad, QStringLiteral("<h2>DD J&auml;gersro 2025-06-07</h2>")).toUtf8()
                                              << "Sidan gäller inte Solvalla";
    }
    void operatorPage()
    {
        QFETCH(QByteArray, sida);
        QFETCH(QString, fel);
        QFile::remove(m_dir.filePath(QStringLiteral("html/oddstemp.html")));
        if (!sida.isEmpty())
            m_atg->put(QStringLiteral("StartlistServlet"), sida);
        TfrmDD *w = open();
        QCOMPARE(g_errors, QStringList());
        w->ToolBtnblixt->click();
        // The page comes without holding the window; then it is read.
        QVERIFY(w->oddsBrowser);
        QTRY_VERIFY_WITH_TIMEOUT(!w->oddsBrowser || !w->oddsBrowser->hamtar(), 10000);
        QCoreApplication::processEvents();
        if (fel.isEmpty()) {
            QCOMPARE(g_errors, QStringList());
            QCOMPARE(rad(w->StringGrid3, 1, 4), (QStringList{"101", "102", "103", "104"}));
            QCOMPARE(rad(w->StringGrid3, 2, 4), (QStringList{"201", "202", "203", "204"}));
            QCOMPARE(rad(w->StringGrid3, 3, 4), (QStringList{"301", "302", "303", "304"}));
            QCOMPARE(w->oms, "1234567");
            QCOMPARE(w->oddstid, "14:32");
            QCOMPARE(w->Edit8->text(), "1234567");
            QCOMPARE(w->Edit7->text(), "14:32");
            QFile f(m_dir.filePath(QStringLiteral("html/oddstemp.html")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), sida);
            // The browser has done its work and goes.
            QTRY_VERIFY_WITH_TIMEOUT(!w->oddsBrowser, 3000);
        } else {
            QCOMPARE(g_errors.size(), 1);
            QVERIFY2(g_errors.first().contains(fel), qPrintable(g_errors.first()));
            QCOMPARE(rad(w->StringGrid3, 1, 4), (QStringList{"400", "99", "70", "80"}));
            QCOMPARE(rad(w->StringGrid3, 3, 4), (QStringList{"", "", "", ""}));
            QCOMPARE(w->oms, "123456");
            QCOMPARE(w->Edit8->text(), "123456");
            QVERIFY(w->oddsBrowser);
        }
    }

    // The five-minute refresh of the member file keeps the turnover of the
    // double shown (Solvalla's daily double), whatever other doubles the file
    // lists; the operator grid stays Solvalla's.
    void refreshKeepsTheTurnoverOfTheDoubleShown_data()
    {
        QTest::addColumn<QStringList>("fil");
        QTest::addColumn<QString>("oms");
        const QStringList s{"D250607;S;1;434923;3;4;", "O1;400;99;70;80;", "O2;9999;2500;5;1999;", "O3;;;;;"};
        const QStringList g{"D250607;G;1;336625;1;1;", "O1;20;"};
        QTest::newRow("another track after") << QStringList{"9:10"} + s + g << "434923";
        QTest::newRow("another track before") << QStringList{"9:10"} + g + s << "434923";
        QTest::newRow("the lunch double after") << QStringList{"9:10"} + s + QStringList{"D250607;S;2;700;1;1;", "O1;300;"}
                                                << "434923";
        // Without a line of the double the turnover shown at opening stays.
        QTest::newRow("no line of the track") << QStringList{"9:10"} + g << "123456";
    }
    void refreshKeepsTheTurnoverOfTheDoubleShown()
    {
        QFETCH(QStringList, fil);
        TfrmDD *w = open();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(w->Edit1->text(), "S");
        QCOMPARE(w->Edit8->text(), "123456");
        QVERIFY(w->TimerDD->isActive());
        QCOMPARE(w->TimerDD->interval(), 300000);
        m_http->put(QStringLiteral("medlem/ddoddsfil.txt"), ansi(fil));
        m_clock.set(QDateTime(QDate(2025, 6, 7), QTime(9, 5)));
        w->TimerDDTimer();
        QCoreApplication::processEvents();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(w->Edit7->text(), "09:10");
        QTEST(w->Edit8->text(), "oms");
        QCOMPARE(w->Edit1->text(), "S");
        QCOMPARE(rad(w->StringGrid3, 1, 4), (QStringList{"400", "99", "70", "80"}));
    }

    // The lunch double of the same day; a day without one refuses the box.
    void lunchDouble()
    {
        TfrmDD *w = open();
        w->CheckBoxLD->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->Timer1->isActive(), 3000);
        QCoreApplication::processEvents();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(w->ddtyp, "2");
        QCOMPARE(w->windowTitle(), "LunchDubbel");
        QCOMPARE(w->Edit8->text(), "500");
        QCOMPARE(TfrmDD::cell(w->StringGrid3, 1, 1), "300");
        QCOMPARE(w->StatusBar1->text(0), " Gröna 1   100,00%");
        QCOMPARE(w->Label14->text(), "LD-1");
        QCOMPARE(w->Edit3->text(), "1");
        QCOMPARE(w->StringGrid1->columnCount(), 2);
        QCOMPARE(TfrmDD::cell(w->StringGrid1, 1, 1), "250");

        g_errors.clear();
        w->CheckBoxLD->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->Timer1->isActive(), 3000);
        QCOMPARE(w->ddtyp, "1");
        exec("UPDATE tvldag SET ld1 = NULL, ld2 = NULL");
        whenModal([this](QWidget *dlg) {
            if (auto *picker = qobject_cast<Tdlgtvldagar *>(dlg)) {
                m_dm->dstvldag->locate(QStringLiteral("id"), {1});
                picker->OKBtn->click();
            }
        });
        w->ToolBtnSok->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->Timer1->isActive(), 3000);
        g_errors.clear();
        w->CheckBoxLD->setChecked(true);
        w->CheckBoxLDClick();
        QCOMPARE(g_errors, QStringList{"Lunchdubbel saknas för denna tävling."});
        QVERIFY(!w->CheckBoxLD->isChecked());
        QCOMPARE(w->ddtyp, "1");
    }

    // The odds-rank dialog: own win odds beside the operator's, the higher red.
    void oddsRankDialog()
    {
        TfrmDD *w = open();
        Tdlgddoddsrank *shown = nullptr;
        w->visaOddsrank = [&shown](Tdlgddoddsrank *d) { shown = d; };
        w->ToolBtndlgDDOddsRank->click();
        QVERIFY(shown);
        QCOMPARE(shown->windowTitle(), "DagensDubbel Odds");
        QCOMPARE(shown->Label2->text(), "SHRank");
        QCOMPARE((QStringList{shown->cell(1, 0), shown->cell(2, 0), shown->cell(3, 0), shown->cell(4, 0)}),
                 (QStringList{"DD-1", "DD-2", "DD-1", "DD-2"}));
        QCOMPARE(shown->cell(0, 4), "4");
        // Leg 1 post 1: own 40 (25 %) against the operator's 40; leg 2 post 1: own 100 against 30.
        QCOMPARE((QStringList{shown->cell(1, 1), shown->cell(2, 1), shown->cell(3, 1), shown->cell(4, 1)}),
                 (QStringList{"40", "100", "40", "30"}));
        QCOMPARE(shown->farg(1, 1), DdFarg::Gron);
        QCOMPARE(shown->farg(3, 1), DdFarg::Gron);
        QCOMPARE(shown->farg(2, 1), DdFarg::Rod);
        QCOMPARE(shown->farg(4, 1), DdFarg::Gron);
        // The winners: leg 1 post 2, leg 2 post 4.
        QCOMPARE(shown->farg(1, 2), DdFarg::Bla);
        QCOMPARE(shown->farg(4, 4), DdFarg::Bla);
        QCOMPARE(shown->farg(1, 4), DdFarg::Gron);

        // "Pvalue" leaves the own columns and the label as they were.
        w->rankmetodGrupp->button(3)->click();
        w->ToolBtndlgDDOddsRank->click();
        QCOMPARE(shown->Label2->text(), "SHRank");
        QCOMPARE(shown->cell(1, 1), "40");

        // Without a race of leg 1: "DD lopp saknas".
        w->tombilden();
        w->ToolBtndlgDDOddsRankClick();
        QCOMPARE(g_errors, QStringList{"DD lopp saknas"});
    }

    // "Utskrift DD": the operator odds matrix as a report, saved as PDF here.
    void oddsPrintout()
    {
        TfrmDD *w = open();
        w->StringGrid3->item(1, 2)->setText("0");
        w->StringGrid3->item(2, 3)->setText("x");
        QList<QStringList> rader;
        const QString pdf = m_dir.filePath("ddodds.pdf");
        w->visaRapport = [&](const BandedReport &r) {
            rader = r.lines();
            ReportOutput::savePdf(r, pdf);
        };
        w->ToolButton2->click();
        QVERIFY(!rader.isEmpty());
        QVERIFY2(rader.first().join(' ').contains("2025-06-07 S V75"), qPrintable(rader.first().join(' ')));
        // Title, column heads, then one line per leg-1 post.
        QCOMPARE(rader.size(), 2 + 3);
        QCOMPARE(rader[2].mid(0, 5), (QStringList{"1", "400", "", "70", "80"}));
        QCOMPARE(rader[3].mid(0, 5), (QStringList{"2", "9999", "2500", "", "1999"}));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(10000));
        const QString t = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(t.contains("Dagens Dubbel Odds") && t.contains("2500") && t.contains("1999"), qPrintable(t));
    }

    // Help: the single-row page while a single-row box is checked.
    void helpPages()
    {
        TfrmDD *w = open();
        w->ToolButton3->click();
        w->CheckBoxGreen->setChecked(true);
        w->ToolButton3->click();
        QCOMPARE(m_urls.size(), 2);
        QVERIFY(m_urls[0].toString().endsWith("help/dagens_dubbel.htm"));
        QVERIFY(m_urls[1].toString().endsWith("help/enbart_groena.htm"));
    }
};

QTEST_MAIN(TestDdWindow)
#include "tst_ddwindow.moc"
