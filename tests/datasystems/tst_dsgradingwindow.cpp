#include "../suggestions/SuggestionFixture.h"
#include "../systems/BetFileSamples.h"
#include "BetFile.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "TDlgXML.h"
#include "Tdlgvinstrader.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "TfrmBrowserdatasystem.h"
#include "WindowOpeners.h"
#include "TfrmSpelObj.h"
#include "Tfrmutdbrowser.h"
#include "HttpClient.h"
#include "Tfrmpengar.h"
#include "WhenModal.h"
#include "WindowTestFixture.h"
#include "report/BandedReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QToolButton>
#include <QHeaderView>
#include <QtTest>

#include <memory>

using namespace BetFileSamples;

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

QString cell(const QTableWidget *g, int r, int c)
{
    const QTableWidgetItem *it = g->item(r, c);
    return it ? it->text() : QStringLiteral("<tom>");
}

// The texts a report prints, band by band, joined by blanks.
QString reportText(const BandedReport &r)
{
    QStringList l;
    for (const QStringList &b : r.lines())
        l << b.join(QLatin1Char(' '));
    return l.join(QLatin1Char('\n'));
}

// The operator's payout page of the fixture's V4 day: winners 3, 1, 3, 3 and
// 2 500 kr for four correct.
QByteArray v4Utdelning()
{
    QByteArray s = "<HTML><BODY><H2>V4 Solvalla 2026-12-12</H2>\n"
                   "<A href=\"/ResultatServlet?datum=20261212&bankod=S&action=ratt_rad&betType=V4\">R&auml;tt rad</A>\n<TABLE>\n";
    const char *namn[] = {"H&auml;st 1-3", "H&auml;st 2-1", "H&auml;st 3-3", "H&auml;st 4-3"};
    const int vinnare[] = {3, 1, 3, 3};
    for (int l = 0; l < 4; ++l)
        s += QStringLiteral("<TR><TD>%1</TD><TD class=\"vinnare-avdelning\">%2&nbsp;<A "
                            "href=\"/HastDetaljServlet?view=resultat&id=%3\">%4</A></TD></TR>\n")
                 .arg(l + 1)
                 .arg(vinnare[l])
                 .arg(1000 + l)
                 .arg(QLatin1String(namn[l]))
                 .toUtf8();
    s += "</TABLE>\n<TABLE>\n<TR><TH>Antal r&auml;tt</TH><TH>Antal vinnare</TH><TH>&nbsp;</TH><TH>&nbsp;</TH>"
         "<TH>Utdelning</TH></TR>\n"
         "<TR><TD>4</TD><TD>12</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD class=\"belopp\">2 500 kr</TD></TR>\n"
         "</TABLE></BODY></HTML>\n";
    return s;
}

// The one page the reader is given, whatever it asks for.
class FastSida : public HttpClient
{
public:
    explicit FastSida(QByteArray body) : m_body(std::move(body)) {}
    HttpResponse get(const HttpRequest &) override { return {200, m_body, {}}; }

private:
    QByteArray m_body;
};
} // namespace

// A frame handed from "Spelförslag" to "DataSystem", reduced, graded in
// "Rättning av system" against the race day's winners, payouts and a
// scratched horse, and written as the operator's bet file from the window.
class TestDsGradingWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    QTemporaryDir m_spel;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 12), QTime(14, 30, 5))};
    QStringList m_meddelanden;
    QStringList m_fragor;
    bool m_svar = true;
    QList<QUrl> m_oppnade;


    // A V4 day of start numbers 1 and 3 in every leg, group A (start 1) in
    // at most one leg: rows 1333, 3133, 3313, 3331 and 3333 in four coupons
    // {1,3}333, 3{1}33, 33{1}3 and 333{1}, each leg with reserves of the
    // best starters left (leg 2 of the first coupon: 1 and 2).
    TfrmDataSystem *reduceratSystem()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        auto *s = new TfrmSpelObj(m_mdi.get(), *m_dm);
        s->fraga = [](const QString &) { return true; };
        qobject_cast<QMdiSubWindow *>(s->parentWidget())->show();
        s->show();
        s->valjDag(1);
        for (int leg = 1; leg <= 4; ++leg)
            s->view().ram().satt(leg, {1, 3});
        TfrmDataSystem *d = s->ToolBtndatasystemClick();
        if (!d)
            return nullptr;
        d->meddela = [this](const QString &t) { m_meddelanden << t; };
        d->fraga = [this](const QString &t) {
            m_fragor << t;
            return m_svar;
        };
        d->oppna = [this](const QUrl &u) {
            m_oppnade << u;
            return true;
        };
        d->ComboBox[2]->setCurrentIndex(1);
        d->ToolBtnBlixtClick();
        return d;
    }

    Tfrmpengar *rattning(TfrmDataSystem *d)
    {
        Tfrmpengar *p = d->ToolBtnPengarClick();
        if (p) {
            p->meddela = [this](const QString &t) { m_meddelanden << t; };
            p->oppna = [this](const QUrl &u) {
                m_oppnade << u;
                return true;
            };
        }
        return p;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("dsgradingwindow"),
                                {.errorBox = recordError, .clock = &m_clock, .swedishLocale = true});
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
        m_fragor.clear();
        m_oppnade.clear();
        m_svar = true;
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        db().execDirect(QStringLiteral("DELETE FROM ban"));
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        m_dm->progrank = 1;
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
    }

    // Winners 3, 1, 3, 3 with start 3 of leg 2 scratched: its first reserve
    // (1) won, so the first coupon's row 3133 has four right besides the
    // second coupon's; the window's own coupons keep the scratched horse.
    void gradesAReducedSystemAgainstItsDay()
    {
        TfrmDataSystem *d = reduceratSystem();
        QVERIFY(d);
        QCOMPARE(d->kuponger.size(), std::size_t(4));
        QCOMPARE(d->DBGrid2->item(0, 4)->text(), QStringLiteral("3 (1 2)"));
        m_f->resultat(7, QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V4"), {3, 1, 3, 3},
                      {0, 0, 0, 0, 500});
        db().exec("INSERT INTO struken (progid, tvlid, horseid, spar, stryktid) VALUES (?, ?, ?, ?, NOW())",
                  {101 * 100 + 3, 101, 12003, 3});
        const std::vector<ds::Coupon> fore = d->kuponger;

        Tfrmpengar *p = rattning(d);
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Rättning av system"));
        QVERIFY(d->frmpengaropen());
        QCOMPARE(p->DBGridRattrad->columnCount(), 8);
        QVERIFY(p->DBGridRattrad->isColumnHidden(4));
        QVERIFY(!p->DBGridRattrad->isColumnHidden(3));
        QCOMPARE(cell(p->DBGridRattrad, 0, 0), QStringLiteral("3"));
        QCOMPARE(cell(p->DBGridRattrad, 0, 1), QStringLiteral("1"));
        QCOMPARE(p->DBGridUtdelning->rowCount(), 1);
        QCOMPARE(cell(p->DBGridUtdelning, 0, 0), QStringLiteral("4"));
        QCOMPARE(cell(p->DBGridUtdelning, 0, 1), QStringLiteral("500"));
        QVERIFY(!p->ToolBtnvizard->isEnabled());
        QVERIFY(!p->ToolBtnprint->isEnabled());

        // A second window is refused.
        QVERIFY(!d->ToolBtnPengarClick());
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Formuläret Rättning är redan öppnat")});
        m_meddelanden.clear();

        p->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QCOMPARE(p->DBGridResultat->rowCount(), 2);
        QCOMPARE(cell(p->DBGridResultat, 0, 0), QStringLiteral("2 x 4 rätt"));
        QCOMPARE(cell(p->DBGridResultat, 0, 1), QStringLiteral("1000"));
        QCOMPARE(cell(p->DBGridResultat, 1, 0), QStringLiteral("Totalt"));
        QCOMPARE(cell(p->DBGridResultat, 1, 1), QStringLiteral("1000"));
        QCOMPARE(p->totalt, qint64(1000));
        QVERIFY(p->utdelningfinns);
        // Ranks of the winners by the ranking: start s has rank s.
        QCOMPARE(p->LabelRanksumma->text(), QStringLiteral("Ranksumma 10"));
        QCOMPARE(p->StatusBar1->text(0), QStringLiteral(" Rank 3-1-3-3"));
        QVERIFY(p->ToolBtnvizard->isEnabled());
        QVERIFY(p->ToolBtnprint->isEnabled());
        QVERIFY(d->kuponger == fore);
        QCOMPARE(d->DBGrid2->item(0, 4)->text(), QStringLiteral("3 (1 2)"));

        // The winning rows: coupon 1's row with the reserve, then coupon 2's.
        QStringList rader;
        QString utskrift;
        p->visaVinstrader = [&](Tdlgvinstrader &dlg) {
            for (int r = 0; r < dlg.DBGrid1->rowCount(); ++r) {
                QStringList c;
                for (int k = 0; k < 7; ++k)
                    c << cell(dlg.DBGrid1, r, k);
                rader << c.join(QLatin1Char(' '));
            }
            QVERIFY(dlg.DBGrid1->isColumnHidden(7));
            dlg.forhandsgranska = [&](const BandedReport &r) { utskrift = reportText(r); };
            dlg.Button1->click();
        };
        p->ToolBtnvizard->click();
        QCOMPARE(rader, (QStringList{QStringLiteral("4 500 1 3 1 3 3"), QStringLiteral("4 500 2 3 1 3 3")}));
        QVERIFY2(utskrift.startsWith(QStringLiteral("Vinstrader V4 2026-12-12  ")), qPrintable(utskrift));
        QVERIFY2(utskrift.contains(QStringLiteral("4 500 1 3 1 3 3")), qPrintable(utskrift));

        // The printed grading: the system, the correct row with the winners' names, results beside payouts.
        QString grading;
        p->forhandsgranska = [&](const BandedReport &r) { grading = reportText(r); };
        p->ToolBtnprint->click();
        QVERIFY2(grading.startsWith(QStringLiteral("V4 2026-12-12 ")), qPrintable(grading));
        QVERIFY2(grading.contains(QStringLiteral("Pris ") + d->Editkr->text()), qPrintable(grading));
        QVERIFY2(grading.contains(QStringLiteral("Avd 2 1 Häst 2-1")), qPrintable(grading));
        QVERIFY2(grading.contains(QStringLiteral("Avd 4 3 Häst 4-3")), qPrintable(grading));
        QVERIFY2(grading.contains(QStringLiteral("1 2 x 4 rätt 1000 4 500")), qPrintable(grading));
        QVERIFY2(grading.contains(QStringLiteral("2 Totalt 1000")), qPrintable(grading));

        // A day in progress: legs 1 and 2 run. Rows with both right, and with one.
        p->DBGridRattrad->item(0, 2)->setText(QString());
        p->ToolBtnBlixtClick();
        QCOMPARE(p->DBGridResultat->rowCount(), 2);
        QCOMPARE(cell(p->DBGridResultat, 0, 0), QStringLiteral("4 x 2 rätt"));
        QCOMPARE(cell(p->DBGridResultat, 0, 1), QString());
        QCOMPARE(cell(p->DBGridResultat, 1, 0), QStringLiteral("1 x 1 rätt"));
        QVERIFY(!p->utdelningfinns);

        // A cell that is no number stops the grading.
        p->DBGridRattrad->item(0, 0)->setText(QStringLiteral("x"));
        p->ToolBtnBlixtClick();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("'x' är inget heltal")});

        // "ATG resultat" opens the program's result reader on the
        // operator's result page of the day, for the day's payout row.
        std::vector<WindowOpeners::Resultatsida> sidor;
        WindowOpeners::setResultatsida([&sidor](const WindowOpeners::Resultatsida &v) { sidor.push_back(v); });
        m_meddelanden.clear();
        p->ToolBtnSearch->click();
        QCOMPARE(sidor.size(), std::size_t(1));
        QVERIFY2(sidor[0].url.contains(QStringLiteral("ResultatServlet?datum=20261212&bankod=S&action=ratt_rad&betType=V4")),
                 qPrintable(sidor[0].url));
        QCOMPARE(sidor[0].filename, QStringLiteral("Res_261212_S.html"));
        QCOMPARE(sidor[0].datum, QStringLiteral("261212"));
        QCOMPARE(sidor[0].typ, QStringLiteral("V4"));
        QCOMPARE(sidor[0].src, 2);
        QCOMPARE(sidor[0].id, QStringLiteral("7"));
        QVERIFY(m_oppnade.isEmpty());
        WindowOpeners::rensa();

        // Closed, a new grading window may open.
        qobject_cast<QMdiSubWindow *>(p->parentWidget())->close();
        QCoreApplication::processEvents();
        QVERIFY(!d->frmpengaropen());
        QVERIFY(rattning(d));
        QVERIFY(g_errors.isEmpty());
    }

    // "ATG resultat" on a day without a payout row: the page the reader
    // stores goes to the race day's own row (not the table's next id, here
    // 6), and the grading window takes its winners and payout in at once.
    void resultReaderFillsTheGradingWindow()
    {
        // The page's heading names the day's track, as the track register has it.
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        TfrmDataSystem *d = reduceratSystem();
        QVERIFY(d);
        m_f->resultat(5, QStringLiteral("2026-11-28"), QStringLiteral("S"), QStringLiteral("V4"), {1, 1, 1, 1},
                      {0, 0, 0, 0, 100});
        Tfrmpengar *p = rattning(d);
        QVERIFY(p);
        QCOMPARE(p->DBGridUtdelning->rowCount(), 0);
        QCOMPARE(cell(p->DBGridRattrad, 0, 0), QString());

        QPointer<Tfrmutdbrowser> lasare;
        WindowOpeners::setResultatsida([this, &lasare](const WindowOpeners::Resultatsida &v) {
            auto *w = new Tfrmutdbrowser(m_mdi.get(), *m_dm, [] { return std::make_unique<FastSida>(v4Utdelning()); });
            w->url = v.url;
            w->filename = v.filename;
            w->typ = v.typ;
            w->datum = v.datum;
            w->bana = v.bana;
            w->id = v.id;
            w->src = v.src;
            w->utdelningSparad = v.utdelningSparad;
            qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
            w->initiera();
            lasare = w;
        });
        p->ToolBtnSearch->click();
        QVERIFY(lasare);
        QCOMPARE(lasare->id, QStringLiteral("0"));
        QTRY_VERIFY_WITH_TIMEOUT(!lasare->hamtar(), 10000); // the page comes without holding the window
        lasare->ToolBtnSearch->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        QCOMPARE(db().scalar("SELECT CONCAT_WS('|', id, typ, ratt4, vinnare1, vinnare2, vinnare3, vinnare4) FROM utd "
                             "WHERE datum = '2026-12-12' AND bana = 'S'")
                     .toString(),
                 QStringLiteral("1|V4|2500|3|1|3|3"));
        QStringList rad;
        for (int l = 0; l < 4; ++l)
            rad << cell(p->DBGridRattrad, 0, l);
        QCOMPARE(rad, (QStringList{"3", "1", "3", "3"}));
        QCOMPARE(p->DBGridUtdelning->rowCount(), 1);
        QCOMPARE(cell(p->DBGridUtdelning, 0, 0), QStringLiteral("4"));
        QCOMPARE(cell(p->DBGridUtdelning, 0, 1), QStringLiteral("2500"));
        QVERIFY(p->utdelningfinns);
        if (const QString mapp = qEnvironmentVariable("PEL_SCREENSHOTS"); !mapp.isEmpty()) {
            lasare->parentWidget()->grab().save(QDir(mapp).filePath(QStringLiteral("utdbrowser_utdelning.png")));
            p->parentWidget()->grab().save(QDir(mapp).filePath(QStringLiteral("rattning_efter_lasning.png")));
        }
        p->ToolBtnBlixtClick();
        QCOMPARE(cell(p->DBGridResultat, 0, 0), QStringLiteral("1 x 4 rätt"));
        QCOMPARE(cell(p->DBGridResultat, 0, 1), QStringLiteral("2500"));

        // A correct row the user has typed over is kept when the page is stored again.
        p->DBGridRattrad->item(0, 0)->setText(QStringLiteral("1"));
        p->ToolBtnSearch->click();
        QCOMPARE(lasare->id, QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(!lasare->hamtar(), 10000);
        lasare->ToolBtnSearch->click();
        QCOMPARE(cell(p->DBGridRattrad, 0, 0), QStringLiteral("1"));
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        WindowOpeners::rensa();
    }

    // A payout of millions is read whole in both tables.
    void largePayoutsAreReadWhole()
    {
        TfrmDataSystem *d = reduceratSystem();
        QVERIFY(d);
        m_f->resultat(7, QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V4"), {3, 1, 3, 3},
                      {0, 0, 0, 0, 41380125});
        Tfrmpengar *p = rattning(d);
        QVERIFY(p);
        p->ToolBtnBlixtClick();
        QCoreApplication::processEvents();
        QCOMPARE(cell(p->DBGridUtdelning, 0, 1), QStringLiteral("41380125"));
        for (QTableWidget *g : {p->DBGridUtdelning, p->DBGridResultat}) {
            QVERIFY(g->rowCount() > 0);
            for (int r = 0; r < g->rowCount(); ++r)
                for (int c = 0; c < g->columnCount(); ++c) {
                    const QString t = cell(g, r, c);
                    QVERIFY2(g->columnWidth(c) > g->fontMetrics().horizontalAdvance(t) + 4, qPrintable(t));
                }
            const int sist = g->horizontalHeader()->sectionViewportPosition(1) + g->columnWidth(1);
            QVERIFY2(sist <= g->viewport()->width(), qPrintable(g->objectName()));
        }
    }

    // A payout row stored by the result reader while the window is open is
    // taken in when the window is active again; a filled table stays.
    void aPayoutRowStoredMeanwhile()
    {
        TfrmDataSystem *d = reduceratSystem();
        QVERIFY(d);
        Tfrmpengar *p = rattning(d);
        QVERIFY(p);
        QCOMPARE(p->DBGridUtdelning->rowCount(), 0);
        m_f->resultat(7, QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V4"), {3, 1, 3, 3},
                      {0, 0, 0, 0, 500});
        p->nyttResultat();
        QVERIFY(p->utdelningfinns);
        QCOMPARE(cell(p->DBGridRattrad, 0, 1), QStringLiteral("1"));
        QCOMPARE(cell(p->DBGridUtdelning, 0, 1), QStringLiteral("500"));
        p->DBGridRattrad->item(0, 1)->setText(QStringLiteral("3"));
        p->nyttResultat();
        QCOMPARE(cell(p->DBGridRattrad, 0, 1), QStringLiteral("3"));
    }

    // Without a payout row the correct row is typed; the counts come without amounts.
    void gradesATypedCorrectRow()
    {
        TfrmDataSystem *d = reduceratSystem();
        QVERIFY(d);
        Tfrmpengar *p = rattning(d);
        QVERIFY(p);
        QCOMPARE(cell(p->DBGridRattrad, 0, 0), QString());
        QCOMPARE(p->DBGridUtdelning->rowCount(), 0);
        for (int l = 0; l < 4; ++l)
            p->DBGridRattrad->item(0, l)->setText(QStringLiteral("3"));
        p->ToolBtnBlixtClick();
        QCOMPARE(p->DBGridResultat->rowCount(), 1);
        QCOMPARE(cell(p->DBGridResultat, 0, 0), QStringLiteral("1 x 4 rätt"));
        QCOMPARE(cell(p->DBGridResultat, 0, 1), QString());
        QCOMPARE(p->StatusBar1->text(1), QStringLiteral(" Max antal rätt = 4. Ingen vinst."));
        QVERIFY(!p->ToolBtnvizard->isEnabled());
    }

    // "Skapa XML-fil för ATG": from coupon 2, ten times, with reserves, into
    // the dialog's folder under the name of the track and the clock's moment.
    void writesTheBetFileFromTheWindow()
    {
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', ?)", {QStringLiteral("Sol/va\\lla: ..")});
        TfrmDataSystem *d = reduceratSystem();
        QVERIFY(d);
        QString from = QStringLiteral("2");
        QString multiplier = QStringLiteral("10");
        int dialoger = 0;
        d->korXmlDialog = [&](TDlgXML &dlg) {
            ++dialoger;
            dlg.EditAtgpath->setText(m_spel.path());
            dlg.Edit1->setText(from);
            dlg.ComboBox1->setCurrentText(multiplier);
            dlg.OKBtnClick();
            return dlg.result();
        };
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnXml"))->click();
        QCOMPARE(dialoger, 1);
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        // The track name's separators and dots stay out of the path.
        const QString vantad = m_spel.path() + QStringLiteral("/V4 - 2026.12.12 - Sol va lla  . (1212-143005).xml");
        QCOMPARE(d->spelfil, vantad);
        QCOMPARE(QDir(m_spel.path()).entryList(QDir::Files), QStringList{QFileInfo(vantad).fileName()});
        QCOMPARE(d->StatusBar1->text(2), QStringLiteral(" XML-fil till ATG skapad. 3 kuponger."));

        ReadFile r = readBack(vantad);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(attribute(r.issuer, "createdtime"), QStringLiteral("14:30:05"));
        QCOMPARE(r.coupons.size(), std::size_t(3));
        for (std::size_t i = 0; i < 3; ++i) {
            const ds::Coupon &c = d->kuponger[i + 1];
            const ReadCoupon &rc = r.coupons[i];
            QCOMPARE(rc.element, QStringLiteral("v4Coupon"));
            QCOMPARE(attribute(rc.attributes, "couponid"), QString::number(i + 2));
            QCOMPARE(attribute(rc.attributes, "betmultiplier"), QStringLiteral("10"));
            QCOMPARE(rc.legs.size(), std::size_t(4));
            for (int l = 0; l < 4; ++l) {
                std::vector<int> p(c.post[std::size_t(l)].begin(), c.post[std::size_t(l)].begin() + c.count[std::size_t(l)]);
                std::sort(p.begin(), p.end());
                QCOMPARE(rc.legs[std::size_t(l)].posts, p);
                QCOMPARE(rc.legs[std::size_t(l)].r1, QString::number(c.r1[std::size_t(l)]));
                QCOMPARE(rc.legs[std::size_t(l)].r2, QString::number(c.r2[std::size_t(l)]));
            }
        }

        // The same name again: asked first; No leaves the file as it was.
        QFile f(vantad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray forra = f.readAll();
        f.close();
        from.clear();
        m_svar = false;
        d->skapaspelfil();
        QCOMPARE(m_fragor.size(), 1);
        QVERIFY(m_fragor[0].contains(QStringLiteral("finns redan")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), forra);
        f.close();
        // Yes replaces it: now every coupon.
        m_svar = true;
        d->skapaspelfil();
        QCOMPARE(m_fragor.size(), 2);
        QCOMPARE(readBack(vantad).coupons.size(), std::size_t(4));
        QCOMPARE(d->StatusBar1->text(2), QStringLiteral(" XML-fil till ATG skapad. 4 kuponger."));

        // A "from" that is no number writes nothing, nor does a multiplier
        // beyond the dialog's range (the dialog refuses both).
        QVERIFY(QFile::remove(vantad));
        from = QStringLiteral("fem");
        d->skapaspelfil();
        QCOMPARE(g_errors, QStringList{QStringLiteral("'fem' är inget heltal")});
        QCOMPARE(m_meddelanden, QStringList());
        g_errors.clear();
        from.clear();
        multiplier = QStringLiteral("1000");
        d->skapaspelfil();
        QCOMPARE(g_errors, QStringList{QStringLiteral("Kuponger X måste vara ett heltal från 1 till 100")});
        QVERIFY(QDir(m_spel.path()).entryList(QDir::Files).isEmpty());

        // "Visa XML" shows a chosen file in the page view instead of writing one.
        const QString annan = m_spel.filePath(QStringLiteral("annan.xml"));
        {
            QFile f(annan);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<?xml version=\"1.0\"?>\r\n<Bet>Å</Bet>\r\n");
        }
        d->korXmlDialog = [&](TDlgXML &dlg) {
            dlg.vald = annan;
            dlg.OKBtnClick();
            return dlg.result();
        };
        d->skapaspelfil();
        QVERIFY(m_oppnade.isEmpty());
        TfrmBrowserdatasystem *sida = nullptr;
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (auto *b = qobject_cast<TfrmBrowserdatasystem *>(s->widget()))
                sida = b;
        QVERIFY(sida);
        QCOMPARE(sida->windowTitle(), QStringLiteral("DataSystem Browser"));
        QCOMPARE(sida->url, annan);
        QVERIFY(sida->WebBrowser1->toPlainText().contains(QStringLiteral("<Bet>Å</Bet>")));
        QCOMPARE(QDir(m_spel.path()).entryList(QDir::Files), QStringList{QStringLiteral("annan.xml")});
    }

    // "Skicka kuponger from nr" typed as a user types it: what is no whole
    // number from 1 to the number of coupons is said while the dialog stays
    // open, with the folder as typed, until a number that is; the file then
    // holds the coupons from it, each under its place in the list. A system
    // without coupons writes no file and asks nothing.
    void fromNumberIsCheckedInTheDialog()
    {
        TfrmDataSystem *d = reduceratSystem();
        QVERIFY(d);
        QCOMPARE(d->kuponger.size(), std::size_t(4));
        g_errors.clear();
        const QString mapp = m_spel.filePath(QStringLiteral("fran"));
        QStringList kvar;   // what the dialog held after each refused OK
        bool oppen = true;  // the dialog stayed open after every refusal
        bool svarat = false;
        whenModal([&](QWidget *w) {
            auto *dlg = qobject_cast<TDlgXML *>(w);
            if (!dlg)
                return;
            svarat = true;
            oppen = dlg->Edit1->isVisible(); // asked of a data system
            dlg->EditAtgpath->setFocus();
            dlg->EditAtgpath->selectAll();
            QTest::keyClicks(dlg->EditAtgpath, mapp);
            for (const char *text : {"abc", "12,5", "-3", "10 000", "0", "3"}) {
                dlg->Edit1->setFocus();
                dlg->Edit1->selectAll();
                QTest::keyClicks(dlg->Edit1, QString::fromUtf8(text));
                QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
                if (QByteArray(text) == "3")
                    break;
                oppen = oppen && dlg->isVisible() && dlg->result() != QDialog::Accepted;
                kvar << dlg->EditAtgpath->text() + QLatin1Char('|') + dlg->Edit1->selectedText()
                            + (dlg->focusWidget() == dlg->Edit1 ? QStringLiteral("|fokus") : QString());
            }
        });
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnXml"))->click();
        QVERIFY(svarat);
        QVERIFY(oppen);
        const QString utanfor = QStringLiteral("Skicka kuponger from nr måste vara ett heltal från 1 till 4");
        QCOMPARE(g_errors, (QStringList{QStringLiteral("'abc' är inget heltal"), QStringLiteral("'12,5' är inget heltal"),
                                        utanfor, utanfor, utanfor}));
        QCOMPARE(kvar, (QStringList{mapp + QStringLiteral("|abc|fokus"), mapp + QStringLiteral("|12,5|fokus"),
                                    mapp + QStringLiteral("|-3|fokus"), mapp + QStringLiteral("|10 000|fokus"),
                                    mapp + QStringLiteral("|0|fokus")}));
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QCOMPARE(d->StatusBar1->text(2), QStringLiteral(" XML-fil till ATG skapad. 2 kuponger."));
        QCOMPARE(QFileInfo(d->spelfil).absolutePath(), mapp);
        const ReadFile r = readBack(d->spelfil);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.coupons.size(), std::size_t(2));
        QCOMPARE(attribute(r.coupons[0].attributes, "couponid"), QStringLiteral("3"));
        QCOMPARE(attribute(r.coupons[1].attributes, "couponid"), QStringLiteral("4"));

        // No coupon: said at once, no dialog, no file.
        QVERIFY(QFile::remove(d->spelfil));
        d->kuponger.clear();
        int dialoger = 0;
        d->korXmlDialog = [&](TDlgXML &) { return ++dialoger; };
        d->skapaspelfil();
        QCOMPARE(dialoger, 0);
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Inga kuponger har skapats")});
        QCOMPARE(QDir(mapp).entryList(QDir::Files), QStringList());
        QVERIFY(QDir(mapp).removeRecursively());
    }

    // Without a bet-file folder in the path row the dialog offers the program's
    // own folder; a folder typed that is not there yet is made and the file lands in it.
    void betFileFolderIsOfferedAndMade()
    {
        TfrmDataSystem *d = reduceratSystem();
        QVERIFY(d);
        const QString ny = m_spel.filePath(QStringLiteral("ny/spel"));
        QString erbjuden;
        d->korXmlDialog = [&](TDlgXML &dlg) {
            erbjuden = dlg.EditAtgpath->text();
            dlg.EditAtgpath->setText(ny);
            dlg.OKBtnClick();
            return dlg.result();
        };
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnXml"))->click();
        QCOMPARE(QDir::cleanPath(erbjuden), QDir::cleanPath(m_dm->programDir()));
        QVERIFY(QFileInfo(erbjuden).isDir());
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QCOMPARE(QFileInfo(d->spelfil).absolutePath(), ny);
        QCOMPARE(QDir(ny).entryList(QDir::Files).size(), 1);
        QVERIFY(QDir(m_spel.filePath(QStringLiteral("ny"))).removeRecursively());
    }

    // An empty window has no system to grade or write: the buttons wait for
    // one, and the commands themselves say so when reached another way.
    void noSystem()
    {
        auto *d = new TfrmDataSystem(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->show();
        d->meddela = [this](const QString &t) { m_meddelanden << t; };
        int dialoger = 0;
        d->korXmlDialog = [&](TDlgXML &) { return ++dialoger; };
        QToolButton *xml = d->findChild<QToolButton *>(QStringLiteral("ToolBtnXml"));
        QToolButton *ratt = d->findChild<QToolButton *>(QStringLiteral("ToolBtnRattning"));
        QVERIFY(xml && !xml->isEnabled() && !d->ejIVersion.contains(xml));
        QVERIFY(ratt && !ratt->isEnabled() && !d->ejIVersion.contains(ratt));
        d->skapaspelfil();
        d->ToolBtnPengarClick();
        QCOMPARE(m_meddelanden, (QStringList{QStringLiteral("Inget system har valts"), QStringLiteral("Inget system har valts")}));
        QCOMPARE(dialoger, 0);
        QVERIFY(!d->frmpengaropen());
    }
};

QTEST_MAIN(TestDsGradingWindow)
#include "tst_dsgradingwindow.moc"
