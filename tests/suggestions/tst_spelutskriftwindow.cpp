/*
 * Prints the choices of a TfrmSpelObj window by clicking its real print button, saves each report
 * as a PDF and checks the text pdftotext reads back, then checks the odds diagram opened from the
 * same window. Hooks on the window stand in for the print dialog and the report viewer, so nothing
 * waits for a user. The database day and the window are built once in initTestCase() and shared.
 * Qt Test runs the slots in the order they are declared, and later ones need the marks typed and
 * the PDFs written by earlier ones.
 */
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "SuggestionFixture.h"
#include "Tdlgrankutskrift.h"
#include "Tdm.h"
#include "TfrmOddsfordelning.h"
#include "TfrmSpelObj.h"
#include "Skarmbilder.h"
#include "WindowTestFixture.h"
#include "report/BandedReport.h"
#include "report/ReportOutput.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Filled through the error box hook and emptied by init() before each test, so a test sees only
// its own messages.
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

QString pdftext(const QString &pdf)
{
    // The layout option keeps the columns of a printed row on one text line, which the patterns in
    // ram() depend on; the last dash sends the text to standard output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// "Utskrifter" and "Oddsfördelning i systemet" of "Spelförslag" on a fixture
// day: every print read back from its PDF, and the bars of the frame's odds.
class TestSpelutskriftWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    QPointer<TfrmSpelObj> m_w;
    QTemporaryDir m_ut;

    // Returns the printed text, or an empty string when no report reaches visaRapport. Both hooks
    // are set anew on each call. The second one refers to locals of this call, which works because
    // click() runs the whole print before it returns.
    QString utskrift(int val, const QString &namn)
    {
        m_w->visaUtskriftval = [val](Tdlgrankutskrift &d) {
            d.setItemIndex(val);
            return int(QDialog::Accepted);
        };
        QString text;
        const QString pdf = m_ut.filePath(namn + QStringLiteral(".pdf"));
        m_w->visaRapport = [&](const BandedReport &r) {
            ReportOutput::savePdf(r, pdf);
            text = pdftext(pdf);
        };
        m_w->findChild<QToolButton *>("ToolBtnPrint")->click();
        return text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("spelutskriftfonster"), {.errorBox = recordError, .swedishLocale = true});
        m_f = std::make_unique<SuggestionFixture>(db());
        m_f->tom();
        // The rows inserted below have fixed keys, so what these tables already hold must go
        // first.
        for (const char *t : {"ban", "kommstat", "kommreg", "kusk"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        m_f->dag(1, "V75", 101, 10);
        // A race before the legs: "Ranking alla lopp" numbers it by its place in the day.
        m_f->lopp(1, 100, 0, "V75", 3, "2026-12-12", "S", 9);
        // v25 holds ten times the odds: post 1 gets 15, read as 1.5, and post 2 gets 115, read as
        // 11.5. The 12 in v40 is the "12%" that rankingar() looks for.
        db().exec("UPDATE prog SET v25 = 15 + 100 * (spar - 1), v40 = 12, plac = IF(spar = 2, '1', '4')");
        db().exec("INSERT INTO kusk (nr, namn) VALUES (77, 'Örjan Kihlström')");
        db().exec("UPDATE prog SET kusk = 77 WHERE tvlid = 101 AND spar = 1");
        db().exec("INSERT INTO kommreg (nr, kommentar1, kommentar2) VALUES (7, 'Vann senast', '')");
        // Ties comment 7 to post 3 of race 102, the second leg, so it has to be printed together
        // with Häst 2-3.
        db().exec("INSERT INTO kommstat (id, tvlid, spar, kommid, typ, varde) VALUES (1, 102, 3, 7, 1, 1)");
        m_dm->beroende = 1;
        m_dm->curdagid = 1;
        m_w = new TfrmSpelObj(m_mdi.get(), *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(m_w->parentWidget());
        sub->show();
        m_mdi->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        QVERIFY(m_w->view().dagLaddad());
    }
    void cleanupTestCase()
    {
        // The window goes first, while the data module and the database it works on still exist.
        m_mdi.reset();
        m_f.reset();
        closeFixture();
    }
    void init() { g_errors.clear(); }

    void knapparnaFinns()
    {
        for (const char *n : {"ToolBtnPrint", "ToolBtnOddsf"}) {
            QToolButton *b = m_w->findChild<QToolButton *>(n);
            QVERIFY(b->isEnabled());
            QVERIFY(!m_w->ejIVersion.contains(b));
        }
    }

    void ram()
    {
        // Leg 1 holds 1, then 3 typed under it: the best-ranked outside are 2 and 4.
        m_w->StringGrid3->item(2, 0)->setText("3");
        QCOMPARE(m_w->cell(1, 2), QString(" 3  Häst 1-3"));
        const QString t = utskrift(0, "ram");
        // Two horses in leg 1 and one in each of the six others multiply to 2 rows.
        QVERIFY2(t.contains("V75 2026-12-12") && t.contains("Solvalla") && t.contains("Rader: 2"), qPrintable(t));
        QVERIFY2(t.contains(QRegularExpression("1\\s+1, 3\\s+2-4\\s+1")), qPrintable(t));
        // Leg 7 still holds only post 1, so the best-ranked outside it are 2 and 3.
        QVERIFY(t.contains(QRegularExpression("7\\s+1\\s+2-3\\s+1")));
    }

    void rankingar()
    {
        const QString nr = utskrift(1, "nr");
        QVERIFY2(nr.contains("Ranking i nrordning"), qPrintable(nr));
        // The space after the number keeps "Häst 1-1" from matching "Häst 1-10".
        QVERIFY(nr.indexOf("Häst 1-1 ") < nr.indexOf("Häst 1-2 "));
        QVERIFY(nr.contains("12%"));
        // Race 9 is run on the same day but is no leg, so only the ranking of all races may list
        // it.
        QVERIFY(!nr.contains("Häst 9-1"));
        const QString alla = utskrift(5, "alla");
        QVERIFY2(alla.contains("Ranking alla lopp") && alla.contains("Lopp"), qPrintable(alla));
        QVERIFY(alla.contains("Häst 9-1"));
    }

    void forslagOchKommentarer()
    {
        QVERIFY(utskrift(3, "forslag").contains("Spelförslag"));
        const QString k = utskrift(4, "komm");
        QVERIFY2(k.contains("Vann senast") && k.contains("Häst 2-3"), qPrintable(k));
    }

    void gridutskrift()
    {
        const QString g = utskrift(6, "grid");
        QVERIFY2(g.contains("AVD 1 AM") || g.contains("AVD 1"), qPrintable(g));
        // Post 3 is in leg 1 because ram() typed it there.
        QVERIFY(g.contains("Häst 1-3"));
        QVERIFY2(g.contains("Örjan Kihlström"), qPrintable(g));
        // Five of these PDFs were written by the earlier tests and still lie in m_ut; only "grid"
        // comes from this one.
        for (const char *n : {"ram", "nr", "alla", "forslag", "komm", "grid"})
            pdfbild(m_ut.filePath(QString::fromLatin1(n) + ".pdf"), QStringLiteral("spel_") + QString::fromLatin1(n));
        // Nothing in leg 1: nothing to print.
        // Each emptied cell closes the leg up: row 1 is emptied until nothing is left.
        for (int i = 0; i < 15 && !m_w->cell(1, 1).isEmpty(); ++i)
            m_w->StringGrid3->item(1, 0)->setText(QString());
        QVERIFY(m_w->cell(1, 1).isEmpty());
        // With an empty leg the print stops at the error box and visaRapport is not reached, so
        // the text stays empty.
        QVERIFY(utskrift(6, "tom").isEmpty());
        QCOMPARE(g_errors, QStringList{"Finns inget att skriva ut"});
        // Puts post 1 back, since oddsfordelning() counts on one horse in each of the seven legs.
        m_w->StringGrid3->item(1, 0)->setText("1");
        QCOMPARE(m_w->cell(1, 1), QString(" 1  Häst 1-1"));
    }

    void oddsfordelning()
    {
        // Odds 1.5 for every post 1, 11.5 for post 2 (the frame's horses after one "Nästa häst").
        m_w->findChild<QToolButton *>("ToolBtnNext")->click();
        QPointer<TfrmOddsfordelning> f;
        m_w->nyttOddsdiagram = [&](TfrmOddsfordelning &w) { f = &w; };
        m_w->findChild<QToolButton *>("ToolBtnOddsf")->click();
        QVERIFY(f);
        QCOMPARE(f->Chart1->chart()->title(), QString("Oddsfördelning 2026-12-12  Solvalla"));
        // The seven post 1 horses at 1.5 fall in the first class and the added post 2 at 11.5 in
        // the third; the sum of 8 below shows that no other class got a horse.
        QCOMPARE(f->antal[0], 7);
        QCOMPARE(f->antal[2], 1);
        int alla = 0;
        for (int n : f->antal)
            alla += n;
        QCOMPARE(alla, 8);
        auto *serie = qobject_cast<QBarSeries *>(f->Chart1->chart()->series().value(0));
        QVERIFY(serie);
        QCOMPARE(serie->barSets().value(0)->at(0), 7.0);
        f->resize(700, 450);
        skarmbild(f, "oddsfordelning");
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
    }
};

QTEST_MAIN(TestSpelutskriftWindow)
#include "tst_spelutskriftwindow.moc"
