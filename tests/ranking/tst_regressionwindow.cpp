/*
 * Drives the regression window through its buttons, boxes and lists, and checks both what it shows
 * and what it leaves in the database. Where the window would ask or tell the user something, the
 * case supplies a callback; error boxes end up in g_fel. The cases run in the order they stand and
 * share one database and, mostly, one data module: several build on the equation the first case
 * fits, while others clear the tables and start afresh. Figures are checked against values
 * computed here from the generated races.
 */
#include "../../bench/SeasonGenerator.h"

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "Clock.h"
#include "EquationReportParts.h"
#include "ErrorBox.h"
#include "LostAnswerLine.h"
#include "PanelStatusBar.h"
#include "TQRRegression.h"
#include "Tdlgekvationer.h"
#include "Tdm.h"
#include "TdmHost.h"
#include "TestDb.h"
#include "TfrmMlrKopia.h"
#include "TfrmOptval.h"
#include "TfrmRegkoll.h"
#include "PeriodRanking.h"
#include "Progress.h"
#include "EquationGroups.h"
#include "TfrmRegression.h"
#include "TfrmWinEst.h"
#include "report/ReportOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {
// There is no init() in this class, so the cases empty the list themselves, at the start and after
// each message they expected.
QStringList g_fel;
void registreraFel(QWidget *, const QString &text)
{
    g_fel << text;
}
} // namespace

// The regression window driven offscreen: an equation made, given a term,
// fitted over a period, found in the picker, printed, backed up and read back.
class TestRegressionWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Shared by nearly all cases, so settings changed on it carry over into the next case unless
    // they are put back.
    std::unique_ptr<Tdm> m_dm;
    // Data modules on lines of their own, for as long as the program runs.
    std::vector<std::unique_ptr<Tdm>> m_lineDms;
    FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};
    QTemporaryDir m_program;
    QTemporaryDir m_config;
    QTemporaryDir m_pdf;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    QVariant scalar(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v); }

    static void knapp(QWidget *w, const char *namn)
    {
        // A missing button fails the case, but the macro returns only from this helper and the
        // caller goes on. click() on a disabled button does nothing, so a case that expects an
        // effect also finds out that the button was enabled.
        auto *b = w->findChild<QToolButton *>(QLatin1String(namn));
        QVERIFY2(b, namn);
        b->click();
    }
    // A head with the keys A, K, 1 and S typed into its boxes, then stored.
    static void sparaHuvudAK1S(TfrmRegression *w)
    {
        // On a box that is not editable, setCurrentText() picks the entry with that text and
        // changes nothing if there is none, so the keys must be ones the box offers.
        w->CBStarts->setCurrentText("A");
        w->CBDistans->setCurrentText("K");
        w->CBDivision->setCurrentText("1");
        w->CBBana->setCurrentText("S");
        knapp(w, "NavPost");
    }
    // By a double-click, or by Enter on the variable's row.
    static void valjVariabel(TfrmRegression *w, int id, bool enter = false)
    {
        // Column 1 holds the number under which the row is chosen. The match is exact, so 1 finds
        // the raw variable and not 201, its square.
        const QList<QTreeWidgetItem *> it = w->ListView1->findItems(QString::number(id), Qt::MatchExactly, 1);
        QCOMPARE(it.size(), 1);
        w->ListView1->setCurrentItem(it.first());
        if (enter) {
            // The list has the keyboard, as for a user who tabbed to it.
            QApplication::setActiveWindow(w->window());
            w->ListView1->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), w->ListView1);
            QTest::keyClick(w->ListView1, Qt::Key_Return);
        }
        else
            Q_EMIT w->ListView1->itemDoubleClicked(it.first(), 0);
    }

    // Sixteen races of eight in 2024 and one in 2023 outside the period; the
    // start with v1 = r is placed r except for the drawn winner.
    QList<QPair<double, double>> m_obs; // v1, placing of the races in the period
    void fixtur()
    {
        // The value of v1 that wins each race. With 3 as winner the placings for v1 = 1 to 8
        // become 2, 3, 1, 4, 5, 6, 7, 8: those before the winner move one step down and the rest
        // keep their number.
        const int vinnarrank[16] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 7, 8};
        int start = 1;
        for (int lopp = 0; lopp <= 16; ++lopp) {
            // Races 0 to 15 lie a week apart from 1 January to 15 April 2024; race 16 is the one
            // outside.
            const bool utanfor = lopp == 16;
            const QString datum = utanfor ? QStringLiteral("2023-06-01")
                                          : QDate(2024, 1, 1).addDays(lopp * 7).toString("yyyy-MM-dd");
            exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES (?, ?, 'S', 1, 'A', 'K', '1')",
                 {lopp + 1, datum});
            // The next free placing for those who did not win; 1 is left to the drawn winner.
            int plats = 2;
            for (int r = 1; r <= 8; ++r) {
                // Outside the period the order is reversed: fitted in, it would flip the sign.
                const int plac = utanfor ? 9 - r : (r == vinnarrank[lopp] ? 1 : plats++);
                exec("INSERT INTO prog (id, tvlid, spar, plac, v1, v25, v28) VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {start++, lopp + 1, 9 - r, QString::number(plac), r, 20 + 10 * r, 11 + r});
                // Only starts inside the period are kept for the check, 16 times 8 or 128 pairs.
                if (!utanfor)
                    m_obs << qMakePair(double(r), double(plac));
            }
        }
    }

    QString pdfText(const BandedReport &r)
    {
        // The same file is written over for each report, so its text has to be fetched before the
        // next one is saved.
        const QString pdf = QDir(m_pdf.path()).filePath("regression.pdf");
        ReportOutput::savePdf(r, pdf);
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        // The reason for a failure is returned as the text, so that a caller looking for words in
        // the report fails and prints it.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("pdftotext misslyckades: ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Done before the data module is made, so that configuration found through this variable
        // stays in the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        Clock::setInstance(&m_clock);
        ErrorBox::setHandler(registreraFel);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("regfonster"));
            exec("UPDATE installning SET beroende = 1, placvinnare = 1, plac = 9, ekvgrp = 1, beraknavinnare = 1 WHERE id = 1");
            // With just two variables besides the dependent one, the size of the variable list is
            // known in the cases: two rows each, raw and squared.
            exec("DELETE FROM variab");
            exec("INSERT INTO variab (id, namn, tkn) VALUES (0, 'Beroende', ''), (1, 'Startpoäng', '+'), (2, 'Seger%', '+')");
            // Rows that came with the test database would otherwise be fitted or counted along
            // with the generated ones.
            for (const char *t : {"tvl", "prog", "tvlsum", "tvlkva", "mlr", "mlrrad", "vinnare", "winest"})
                exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
            fixtur();
            m_dm = std::make_unique<Tdm>(nullptr, m_program.path());
            m_dm->useConnection(m_t->connectionName());
            m_dm->installningglobala();
            // Two colours set by hand, different from each other, so the painted rows can be told
            // apart later: the first for a term in band 1, the second for a row without a t value.
            m_dm->r1 = 200, m_dm->g1 = 10, m_dm->b1 = 20;
            m_dm->r4 = 30, m_dm->g4 = 40, m_dm->b4 = 250;
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        ErrorBox::setHandler(nullptr);
        Clock::setInstance(nullptr);
        // The modules made for the cut lines go first, then the shared one, and the database they
        // work against last.
        m_lineDms.clear();
        m_dm.reset();
        m_t.reset();
    }

    void fitStorePickPrintBackUp()
    {
        g_fel.clear();
        QMdiArea mdi;
        // The window lives in the area and goes away with it when the case ends. Cases that use
        // delete or close() do so because they need it gone earlier.
        auto *w = new TfrmRegression(&mdi, *m_dm);
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Regression"));
        QStringList info;
        w->information = [&](const QString &t) { info << t; };
        w->bekrafta = [](const QString &) { return true; };
        QCOMPARE(w->ListView1->topLevelItemCount(), 4); // each variable raw and squared, no dependent row
        QCOMPARE(w->ListView1->topLevelItem(1)->text(0), QStringLiteral("Startpoäng2"));
        QCOMPARE(w->ListView1->topLevelItem(1)->text(1), QStringLiteral("201"));

        // A new head left with an empty key is not stored.
        knapp(w, "NavInsert");
        QVERIFY(w->CBStarts->isEnabled());
        // A list box cannot show an empty key, so it is made editable for the moment it takes to
        // clear it.
        w->CBBana->setEditable(true);
        w->CBBana->setEditText(QString());
        knapp(w, "NavPost");
        QCOMPARE(g_fel, QStringList{"Urvalsuppgifter måste anges "});
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr").toInt(), 0);
        g_fel.clear();
        w->CBBana->setEditable(false);

        sparaHuvudAK1S(w);
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        const int id = w->aktuelltId();
        QVERIFY(id > 0);
        QVERIFY(!w->CBStarts->isEnabled());
        QCOMPARE(scalar("SELECT CONCAT(startsatt, distans, division, bana) FROM mlr WHERE id = ?", {id}).toString(),
                 QStringLiteral("AK1S"));

        // The same key again is refused.
        knapp(w, "NavInsert");
        sparaHuvudAK1S(w);
        QCOMPARE(g_fel, QStringList{"Ekvationen finns redan "});
        g_fel.clear();
        knapp(w, "NavCancel");
        QCOMPARE(w->aktuelltId(), id);

        valjVariabel(w, 1);
        // The second choice of the same variable is answered with a message and adds no row. The
        // table has two rows because the constant has one of its own, while the status bar counts
        // just the variable.
        valjVariabel(w, 1);
        QCOMPARE(info, QStringList{"Variabeln redan vald"});
        QCOMPARE(w->DBGrid1->rowCount(), 2);
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Antal variabler 1"));

        // Fitted over 2024 only.
        w->DateTimePicker1->setDate(QDate(2024, 1, 1));
        knapp(w, "ToolBtnBlixt");
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        double mx = 0, my = 0;
        // The slope is worked out here in the textbook way for one variable, the sum of products
        // divided by the sum of squares. Both means are 4.5, the squares sum to 672 and the
        // products to 563, so b is about 0.8378.
        for (const auto &[x, y] : std::as_const(m_obs)) {
            mx += x;
            my += y;
        }
        mx /= m_obs.size();
        my /= m_obs.size();
        double sxx = 0, sxy = 0;
        for (const auto &[x, y] : std::as_const(m_obs)) {
            sxx += (x - mx) * (x - mx);
            sxy += (x - mx) * (y - my);
        }
        const double b = sxy / sxx;
        QCOMPARE(scalar("SELECT antal FROM mlr WHERE id = ?", {id}).toInt(), 128);
        // QCOMPARE allows a tiny relative difference between doubles, so another order of summing
        // does not fail the case, while a start too many or too few does.
        QCOMPARE(scalar("SELECT bvarde FROM mlrrad WHERE mlrid = ? AND varid = 1", {id}).toDouble(), b);
        QCOMPARE(scalar("SELECT berakfromdatum FROM mlr WHERE id = ?", {id}).toDate(), QDate(2024, 1, 1));
        QCOMPARE(w->DBEantal->text(), QStringLiteral("128"));
        QCOMPARE(w->DBEbortfall->text(), QStringLiteral("2"));
        QCOMPARE(w->DBGrid1->item(1, 3)->text(), EquationReportParts::tal(b, 4));
        // v1 is expected to raise the placing number and does: |t| is large, band 1.
        const double t = scalar("SELECT tvarde FROM mlrrad WHERE mlrid = ? AND varid = 1", {id}).toDouble();
        QVERIFY(std::fabs(t) > 3.09);
        QCOMPARE(w->DBGrid1->item(1, 0)->background().color(), QColor(200, 10, 20));
        QCOMPARE(w->DBGrid1->item(0, 0)->background().color(), QColor(30, 40, 250)); // the constant row has no t
        QVERIFY(w->ToolBtnPrint->isEnabled());

        // The picker lists the equation just fitted.
        int listade = -1;
        // The search button opens the picker as a modal dialog and does not return until it is
        // closed. The timer is therefore set before the click and fires in the dialog's own event
        // loop. If no dialog is there, listade stays at -1 and the comparison below fails.
        QTimer::singleShot(0, this, [&] {
            auto *d = qobject_cast<Tdlgekvationer *>(QApplication::activeModalWidget());
            if (!d)
                return;
            listade = d->lwShow->rowCount();
            // The equation is looked up by its id in column 0, since its row depends on the
            // sorting.
            for (int r = 0; r < d->lwShow->rowCount(); ++r)
                if (d->lwShow->item(r, 0)->text() == QString::number(id))
                    d->lwShow->selectRow(r);
            d->OKBtn->click();
        });
        knapp(w, "ToolBtnSearch");
        QCOMPARE(listade, 1);
        QCOMPARE(w->aktuelltId(), id);
        QCOMPARE(m_dm->optnr, id);

        // Printed, its coefficient reads back from the page.
        QString text;
        // The report is turned into text inside the callback, while the reference to it is still
        // valid.
        w->visarapport = [&](const BandedReport &r) { text = pdfText(r); };
        // The answer picks the report: 1 prints the current equation, 2 the list of fitted
        // equations, and 0 prints nothing.
        w->utskriftsval = [] { return 1; };
        knapp(w, "ToolBtnPrint");
        QVERIFY2(text.contains(QRegularExpression("AK1S\\s+Placering")), qPrintable(text));
        // The line must hold the mean of v1 with four decimals, 4,5000, and the coefficient with
        // six, 0,837798. Both go through the same function the report parts offer, and are escaped
        // so that no character in them acts as a pattern.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Startpoäng\\s+_\\s+%1\\s+%2")
                                                      .arg(QRegularExpression::escape(EquationReportParts::tal(mx, 4)),
                                                           QRegularExpression::escape(EquationReportParts::tal(b, 6))))),
                 qPrintable(text));

        // The group's fitted equations: one line with its figures.
        exec("UPDATE parm SET modell = 'XXXX'");
        w->utskriftsval = [] { return 2; };
        // Emptied before each print, so that text from the report before cannot satisfy the next
        // check.
        text.clear();
        knapp(w, "ToolBtnPrint");
        QVERIFY2(text.contains("Beräknade ekvationer"), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b%1\\s+AK1S\\s+128\\s+16\\s+2\\s+12,50").arg(id))),
                 qPrintable(text));
        QCOMPARE(w->StatusBar1->text(3), QStringLiteral(" Beräknar: AK1S"));
        w->utskriftsval = [] { return 0; };
        text.clear();
        knapp(w, "ToolBtnPrint");
        QVERIFY(text.isEmpty());

        // The optimisation order and the race check open on the current equation.
        knapp(w, "ToolbtnOptVal");
        knapp(w, "ToolBtneye");
        TfrmOptval *optval = nullptr;
        TfrmRegkoll *regkoll = nullptr;
        // The buttons hand nothing back to the case, so the opened windows are found by their type
        // among those in the area.
        for (QMdiSubWindow *s : mdi.subWindowList()) {
            if (auto *o = qobject_cast<TfrmOptval *>(s->widget()))
                optval = o;
            if (auto *k = qobject_cast<TfrmRegkoll *>(s->widget()))
                regkoll = k;
        }
        QVERIFY(optval && regkoll);
        QCOMPARE(optval->Edit1->text() + optval->Edit2->text() + optval->Edit3->text() + optval->Edit4->text(),
                 QStringLiteral("AK1S"));
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        QCOMPARE(regkoll->dsTvl->recordCount(), 16); // the period's races, not the one of 2023
        QCOMPARE(regkoll->EditStarts->text() + regkoll->EditDist->text(), QStringLiteral("AK"));
        optval->close();
        regkoll->close();

        // Backed up, and restored into emptied tables.
        knapp(w, "ToolBtnKopiering");
        TfrmMlrKopia *kopia = nullptr;
        for (QMdiSubWindow *s : mdi.subWindowList())
            if (auto *k = qobject_cast<TfrmMlrKopia *>(s->widget()))
                kopia = k;
        QVERIFY(kopia);
        kopia->bekrafta = [](const QString &) { return true; };
        knapp(kopia, "ToolBtnsave");
        QCOMPARE(kopia->StatusBar1->text(0), QStringLiteral(" xml-filer skapade i ") + kopia->filepath());
        // All terms as one text, sorted by id so that the order of storage does not matter.
        // CONCAT_WS leaves out columns that are NULL, so a fitted coefficient is compared as a
        // number as well after the loading.
        const QString fore = scalar("SELECT GROUP_CONCAT(CONCAT_WS(';', id, varid, proc, medel, bvarde, varians, tvarde, "
                                    "sign, manuell) ORDER BY id) FROM mlrrad")
                                 .toString();
        exec("DELETE FROM mlrrad");
        exec("DELETE FROM mlr");
        knapp(kopia, "ToolBtnblixt");
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        QCOMPARE(scalar("SELECT GROUP_CONCAT(CONCAT_WS(';', id, varid, proc, medel, bvarde, varians, tvarde, sign, "
                        "manuell) ORDER BY id) FROM mlrrad")
                     .toString(),
                 fore);
        QCOMPARE(scalar("SELECT bvarde FROM mlrrad WHERE mlrid = ? AND varid = 1", {id}).toDouble(), b);
        // The rows were deleted and written again behind the window's back, so it is told to read
        // the equation anew before its cells are compared.
        QVERIFY(w->gatill(id));
        QCOMPARE(w->DBGrid1->item(1, 3)->text(), EquationReportParts::tal(b, 4));
    }

    // "Enbart med fel tecken" takes the term whose sign contradicts its variable; "Alla" every term.
    void removingTermsFromTheWindow()
    {
        g_fel.clear();
        QMdiArea mdi;
        auto *w = new TfrmRegression(&mdi, *m_dm);
        w->show();
        // The equation fitted and restored in fitStorePickPrintBackUp(), with the constant and
        // variable 1 as its terms.
        const int id = scalar("SELECT MIN(id) FROM mlr").toInt();
        QVERIFY(w->gatill(id));
        // Variable 2 has + as its expected sign, so a coefficient of -0.5 contradicts it.
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, tvarde, manuell) VALUES (900, ?, 2, '_', -0.5, 2.0, 'A')",
             {id});
        // The term was added straight in the table, so the equation is read again to bring it into
        // the window.
        QVERIFY(w->gatill(id));
        QCOMPARE(w->DBGrid1->rowCount(), 3);
        // Seger% expects "+": its row is painted light red.
        QCOMPARE(w->DBGrid1->item(2, 0)->background().color(), QColor(254, 188, 194));
        // The answer chooses what is removed: 2 the terms with the wrong sign, 1 all of them, 3
        // the marked one. Variable 1 has a positive coefficient as expected and survives the first
        // round.
        w->raderaval = [] { return 2; };
        knapp(w, "ToolBtnExclude");
        QCOMPARE(w->DBGrid1->rowCount(), 2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlrrad WHERE mlrid = ? AND varid = 2", {id}).toInt(), 0);
        w->raderaval = [] { return 1; };
        knapp(w, "ToolBtnExclude");
        QCOMPARE(w->DBGrid1->rowCount(), 1);
        // The constant stays even when all terms are removed, as the equation is built on it.
        QCOMPARE(w->termer().first().varid, 0);
        QVERIFY(g_fel.isEmpty());
    }

    // A term with the same value for every start leaves the fit without an F
    // value: the message names it, the fit marks its row, and "Ta bort
    // variabler" → "Markerad variabel" takes it away, after which the fit runs.
    void aConstantTermIsNamedAndRemoved()
    {
        g_fel.clear();
        exec("INSERT INTO variab (id, namn, tkn) VALUES (3, 'Ingen', '+')");
        // The variable gets the same value in all starts, so nothing in it can explain a
        // difference in placing.
        exec("UPDATE prog SET v3 = 0");
        // The track key Z keeps this head apart from AK1S of the first case, and the long period
        // takes in the race of 2023 too.
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, berakfromdatum, "
             "beraktomdatum, dagensdatum) VALUES (700, 1, 1, 'A', 'K', '1', 'Z', '_', '1994-01-01', '2024-06-01', '1')");
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (701, 700, 0, '_', 'A'), "
             "(702, 700, 1, '_', 'A'), (703, 700, 3, '_', 'A')");
        QMdiArea mdi;
        auto *w = new TfrmRegression(&mdi, *m_dm);
        w->show();
        QVERIFY(w->gatill(700));
        knapp(w, "ToolBtnBlixt");
        QCOMPARE(g_fel.size(), 1);
        // The period covers all 17 races, so the message is expected to speak of 136 starts.
        const int starter = scalar("SELECT COUNT(*) FROM prog WHERE plac <> ''").toInt();
        QCOMPARE(g_fel.first(), QStringLiteral("Fvärde = 0: v3 (alltid 0) har samma värde för alla %1 starter i urvalet "
                                               "och förklarar ingenting. Ta bort termen (\"Ta bort variabler\" → "
                                               "\"Markerad variabel\") eller välj ett annat urval.").arg(starter));
        // The failed fit has to leave the row of variable 3 both current and selected, because the
        // removal below works on the marked row without anything being clicked first.
        const int rad = w->DBGrid1->currentRow();
        QVERIFY(rad >= 0 && rad < w->termer().size());
        QCOMPARE(w->termer().at(rad).varid, 3);
        QVERIFY(w->DBGrid1->selectionModel()->isRowSelected(rad));
        g_fel.clear();
        w->raderaval = [] { return 3; };
        knapp(w, "ToolBtnExclude");
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        // Only variable 3 is gone; the constant and variable 1 are left for the new fit.
        QCOMPARE(scalar("SELECT GROUP_CONCAT(varid ORDER BY varid) FROM mlrrad WHERE mlrid = 700").toString(),
                 QStringLiteral("0,1"));
        knapp(w, "ToolBtnBlixt");
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        QVERIFY(scalar("SELECT fvarde FROM mlr WHERE id = 700").toDouble() > 0);
        // With the constant row marked there is nothing to take away by that choice.
        w->DBGrid1->selectRow(0);
        knapp(w, "ToolBtnExclude");
        QCOMPARE(g_fel, QStringList{"Markera den variabel som ska tas bort"});
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 700").toInt(), 2);
        w->close();
        // The column and the variable are put back, since later cases count on two variables. Each
        // text in the loop names a table and its key column, to which the equation's number is
        // added.
        exec("UPDATE prog SET v3 = NULL");
        exec("DELETE FROM variab WHERE id = 3");
        for (const char *t : {"mlrrad WHERE mlrid", "vinnare WHERE mlrid", "winest WHERE mlrid", "mlr WHERE id"})
            exec(QStringLiteral("DELETE FROM %1 = 700").arg(QLatin1String(t)));
    }

    // A fit the database will not store is said in the error box; the
    // equation keeps its earlier figures.
    void aFitThatIsNotStoredIsSaid()
    {
        g_fel.clear();
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, berakfromdatum, "
             "beraktomdatum, dagensdatum) VALUES (710, 1, 1, 'A', 'K', '1', 'Z', '_', '1994-01-01', '2024-06-01', '1')");
        // The coefficient 5 is a mark: no fit has produced it, so finding it afterwards shows that
        // the earlier figures were kept.
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell, bvarde) VALUES (711, 710, 0, '_', 'A', 0), "
             "(712, 710, 1, '_', 'A', 5)");
        // The trigger refuses changes to the row of the constant alone. The other term could still
        // be written, so the case tells whether the whole fit is undone when one part fails.
        db().execDirect("CREATE TRIGGER vagra_konstant BEFORE UPDATE ON mlrrad FOR EACH ROW BEGIN "
                        "IF NEW.id = 711 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vagrad'; END IF; END");
        // A failed check returns from the case at once. The guard runs then too, so the trigger
        // cannot stay behind and refuse fits in later cases. It is declared before the area and
        // therefore runs after the window is gone.
        const auto bort = qScopeGuard([this] {
            db().execDirect("DROP TRIGGER IF EXISTS vagra_konstant");
            for (const char *t : {"mlrrad WHERE mlrid", "vinnare WHERE mlrid", "mlr WHERE id"})
                exec(QStringLiteral("DELETE FROM %1 = 710").arg(QLatin1String(t)));
        });
        QMdiArea mdi;
        auto *w = new TfrmRegression(&mdi, *m_dm);
        w->show();
        QVERIFY(w->gatill(710));
        knapp(w, "ToolBtnBlixt");
        QCOMPARE(g_fel.size(), 1);
        QVERIFY2(g_fel.first().startsWith(QStringLiteral("Ekvationen AK1Z sparades inte: ")), qPrintable(g_fel.first()));
        QVERIFY2(g_fel.first().contains(QStringLiteral("vagrad")), qPrintable(g_fel.first()));
        // Neither the term, nor the F value of the head, nor the winners may bear traces of the
        // refused fit.
        QCOMPARE(scalar("SELECT bvarde FROM mlrrad WHERE id = 712").toDouble(), 5.0);
        QVERIFY(scalar("SELECT fvarde FROM mlr WHERE id = 710").isNull());
        QCOMPARE(scalar("SELECT COUNT(*) FROM vinnare WHERE mlrid = 710").toInt(), 0);
        w->close();
    }

    // "Beräkna" loses its commit's answer, and the server may stay away a
    // while. A fit the server holds is shown as fitted, without a word; one
    // it does not hold is said not stored; while the server cannot be asked,
    // the box says that it is not known. Pressed again once the server is
    // back, the equation is fitted, still one head.
    void aLostCommitAnswerOfAFit_data()
    {
        // Supplies the columns cut and away: where the connection breaks around the commit, and
        // whether the server then refuses to be reached.
        LostAnswerLine::addCommitCuts();
    }
    void aLostCommitAnswerOfAFit()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        g_fel.clear();
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, berakfromdatum, "
             "beraktomdatum, dagensdatum) VALUES (740, 1, 1, 'A', 'K', 'Z', 'Z', '_', '1994-01-01', '2024-06-01', '1')");
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (741, 740, 0, '_', 'A'), (742, 740, 1, '_', 'A')");
        const auto bort = qScopeGuard([this] {
            for (const char *t : {"mlrrad WHERE mlrid", "vinnare WHERE mlrid", "mlr WHERE id"})
                exec(QStringLiteral("DELETE FROM %1 = 740").arg(QLatin1String(t)));
        });
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        // The window gets a module whose connection runs through the line, with a name of its own
        // for each row. The case itself reads through m_t, past the line, and can see what was
        // stored even while the window cannot. m_lineDms keeps the module alive after the case.
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("regression_line_%1_%2").arg(cut).arg(away), m_lineDms);
        QMdiArea mdi;
        auto *w = new TfrmRegression(&mdi, *dm);
        w->show();
        QVERIFY(w->gatill(740));

        // Armed after the equation has been shown, so that the cut hits the commit of the fit and
        // not the reading before it.
        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        knapp(w, "ToolBtnBlixt");
        // Makes sure that the cut took place; without it the case could pass on an undisturbed
        // fit.
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        // Cut after the commit, the server has the fit though the answer was lost. In the other
        // case nothing was stored, and the table has to agree with that.
        const bool stored = cut == QLatin1String("after");
        QCOMPARE(scalar("SELECT fvarde IS NOT NULL FROM mlr WHERE id = 740").toBool(), stored);
        const QString fel = g_fel.join(u'\n');
        if (!away && stored) {
            QVERIFY2(g_fel.isEmpty(), qPrintable(fel));
        } else {
            // The two beginnings keep unknown apart from not stored: with the server away the
            // message must not claim that the fit was lost.
            QVERIFY2(fel.contains(away ? QStringLiteral("Ekvationen AKZZ: ") : QStringLiteral("Ekvationen AKZZ sparades inte: ")),
                     qPrintable(fel));
            if (away) {
                QVERIFY2(fel.contains(QStringLiteral("går inte att avgöra om de sparades")), qPrintable(fel));
                // The line lets connections through again before the equation is read and fitted
                // once more.
                QVERIFY(line.arm(QStringLiteral("accept")));
            }
            g_fel.clear();
            QVERIFY(w->gatill(740));
            knapp(w, "ToolBtnBlixt");
            QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join(u'\n')));
        }
        QVERIFY(scalar("SELECT fvarde > 0 FROM mlr WHERE id = 740").toBool());
        // A repeated fit must write to the same equation, so the head is still alone on its keys
        // and has its two terms.
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr WHERE startsatt = 'A' AND distans = 'K' AND division = 'Z' AND bana = 'Z'")
                     .toInt(),
                 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 740").toInt(), 2);
        w->close();
    }

    // With "Tom idag" ticked the stored end date stays, also one a fit wrote
    // after the window read it; switching the
    // dependent variable stores the setting, empties the window, and the
    // picker then lists the other kind of equations.
    void periodAndDependentVariable()
    {
        g_fel.clear();
        QMdiArea mdi;
        auto *w = new TfrmRegression(&mdi, *m_dm);
        w->show();
        const int id = scalar("SELECT MIN(id) FROM mlr WHERE typ = 1").toInt();
        QVERIFY(w->gatill(id));
        exec("UPDATE mlr SET beraktomdatum = '2024-02-01', dagensdatum = 1 WHERE id = ?", {id});
        // Read again after the change in the table. With the box ticked the window shows today by
        // the fixed clock, 1 June, and not the stored 1 February.
        QVERIFY(w->gatill(id));
        QVERIFY(w->DBCheckBox2->isChecked());
        QCOMPARE(w->DateTimePicker2->date(), QDate(2024, 6, 1));
        // A date set in the window while the box is ticked must not reach the table when the head
        // is saved.
        w->DateTimePicker2->setDate(QDate(2024, 3, 1));
        // A fit in another window moves the stored end date after the window read it: that date stays too.
        exec("UPDATE mlr SET beraktomdatum = '2024-02-15' WHERE id = ?", {id});
        knapp(w, "NavPost");
        QCOMPARE(scalar("SELECT beraktomdatum FROM mlr WHERE id = ?", {id}).toDate(), QDate(2024, 2, 15));
        // Without the tick the date in the window counts, and the same 1 March is now stored.
        w->DBCheckBox2->setChecked(false);
        w->DateTimePicker2->setDate(QDate(2024, 3, 1));
        knapp(w, "NavPost");
        QCOMPARE(scalar("SELECT beraktomdatum FROM mlr WHERE id = ?", {id}).toDate(), QDate(2024, 3, 1));
        QCOMPARE(scalar("SELECT dagensdatum FROM mlr WHERE id = ?", {id}).toInt(), 0);

        // A time equation, so that the picker has something to list after the switch. It stays in
        // the table, which is why later cases ask for typ = 1.
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
             "(77, 1, 2, 'V', 'M', 'Z', 'Z', '_')");
        // The switch goes into the module as well as the settings row, so both are checked. The
        // equation shown was of the other kind and has to go.
        w->RBTid->setChecked(true);
        QCOMPARE(m_dm->beroende, 2);
        QCOMPARE(scalar("SELECT beroende FROM installning WHERE id = 1").toInt(), 2);
        QCOMPARE(w->aktuelltId(), 0);
        QVERIFY(!w->ToolBtnPrint->isEnabled());
        QStringList listade;
        // Prepared before the click for the same reason as in the first case: the picker holds the
        // call until it is closed.
        QTimer::singleShot(0, this, [&] {
            auto *d = qobject_cast<Tdlgekvationer *>(QApplication::activeModalWidget());
            if (!d)
                return;
            for (int r = 0; r < d->lwShow->rowCount(); ++r)
                listade << d->lwShow->item(r, 0)->text();
            d->lwShow->selectRow(0);
            d->OKBtn->click();
        });
        knapp(w, "ToolBtnSearch");
        QCOMPARE(listade, QStringList{"77"});
        QCOMPARE(w->aktuelltId(), 77);
        // Later cases work with placings, so the setting is turned back.
        w->RBPlacering->setChecked(true);
        QCOMPARE(m_dm->beroende, 1);
        QVERIFY(g_fel.isEmpty());
    }

    // "Borttag" "Utdeln<" takes whole kronor as a Swede writes them; anything
    // else is refused with a message, the field keeps the keyboard and the
    // head keeps the limit it had, on "Spara" and before a fit alike.
    void payoutLimitIsAWholeNumber_data()
    {
        QTest::addColumn<QString>("tryck");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sparat");
        QTest::addColumn<QString>("fel");
        // The limit 777 stands in the table beforehand. A row expecting 777 is thus one where the
        // text is refused, while an empty field is accepted and means 0.
        QTest::newRow("whole") << "NavPost" << "2500" << 2500 << "";
        QTest::newRow("grouped") << "NavPost" << "10 000" << 10000 << "";
        QTest::newRow("grouped, no-break space") << "NavPost" << QString("10\u00a0000") << 10000 << "";
        QTest::newRow("empty") << "NavPost" << "" << 0 << "";
        QTest::newRow("decimal comma") << "NavPost" << "12,5" << 777 << "'12,5' är inget heltal";
        QTest::newRow("letters") << "NavPost" << "abc" << 777 << "'abc' är inget heltal";
        QTest::newRow("point grouping") << "NavPost" << "10.000" << 777 << "'10.000' är inget heltal";
        // The fit saves the head first, so it has to stop at the same field.
        QTest::newRow("letters before a fit") << "ToolBtnBlixt" << "x" << 777 << "'x' är inget heltal";
    }
    void payoutLimitIsAWholeNumber()
    {
        QFETCH(QString, tryck);
        QFETCH(QString, text);
        g_fel.clear();
        QMdiArea mdi;
        // The area must be visible for its window to become active and for a field in it to take
        // the keyboard.
        mdi.show();
        auto *w = new TfrmRegression(&mdi, *m_dm);
        w->show();
        const int id = scalar("SELECT MIN(id) FROM mlr WHERE typ = 1").toInt();
        // The count of starts is set to 0, so that a fit carried out in spite of the refusal would
        // show as another number.
        exec("UPDATE mlr SET bortutdelning = 777, antal = 0 WHERE id = ?", {id});
        QVERIFY(w->gatill(id));
        QCOMPARE(w->DBEbortutdelning->text(), QStringLiteral("777"));
        QApplication::setActiveWindow(w->window());
        w->DBEbortutdelning->setFocus();
        // The text is marked, deleted and typed as a user would do it, so the field sees
        // keystrokes and not a value set by the program. The comparison afterwards shows that no
        // character was stopped on the way.
        QTest::keyClick(w->DBEbortutdelning, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->DBEbortutdelning, Qt::Key_Delete);
        QTest::keyClicks(w->DBEbortutdelning, text);
        QCOMPARE(w->DBEbortutdelning->text(), text);
        knapp(w, qPrintable(tryck));
        QFETCH(QString, fel);
        QCOMPARE(g_fel, fel.isEmpty() ? QStringList() : QStringList{fel});
        QTEST(scalar("SELECT bortutdelning FROM mlr WHERE id = ?", {id}).toInt(), "sparat");
        if (!fel.isEmpty()) {
            // Focus can arrive a little after the click, so the check repeats until it holds or
            // time runs out.
            QTRY_COMPARE(QApplication::focusWidget(), w->DBEbortutdelning);
            // Nothing was fitted.
            QCOMPARE(scalar("SELECT antal FROM mlr WHERE id = ?", {id}).toInt(), 0);
        }
        w->close();
    }

    // A double click on a variable while a new head is entered stores the
    // head and adds the term at once; with no equation shown the window says
    // what to do first instead of doing nothing.
    void doubleClickOnAVariableOfANewHead()
    {
        g_fel.clear();
        QMdiArea mdi;
        auto *w = new TfrmRegression(&mdi, *m_dm);
        w->show();
        mdi.show();
        w->parentWidget()->show();
        QStringList info;
        w->information = [&](const QString &t) { info << t; };

        // Empties the window, so that the choice below is made with no equation to add the term
        // to.
        w->ToolBtnEmptyClick();
        valjVariabel(w, 1);
        QCOMPARE(info, QStringList{"Välj eller skapa en ekvation innan du väljer variabler"});
        info.clear();

        // Earlier cases have left equations behind, so the new one is measured as a difference.
        const int fore = scalar("SELECT COUNT(*) FROM mlr").toInt();
        knapp(w, "NavInsert");
        w->CBStarts->setCurrentText("V");
        w->CBDistans->setCurrentText("L");
        w->CBDivision->setCurrentText("Z");
        w->CBBana->setCurrentText("Z");
        w->CheckBox1->setChecked(false);
        // Enter on the row does what the double-click does.
        valjVariabel(w, 1, true);
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        QVERIFY(info.isEmpty());
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr").toInt(), fore + 1);
        const int id = w->aktuelltId();
        QVERIFY(id > 0);
        QCOMPARE(scalar("SELECT CONCAT(startsatt, distans, division, bana) FROM mlr WHERE id = ?", {id}).toString(),
                 QStringLiteral("VLZZ"));
        QVERIFY(!w->CBStarts->isEnabled());
        QCOMPARE(w->DBGrid1->rowCount(), 2);
        QCOMPARE(w->termer().at(1).varid, 1);

        // A head the store refuses keeps the entry open and adds nothing.
        knapp(w, "NavInsert");
        w->CBStarts->setCurrentText("V");
        w->CBDistans->setCurrentText("L");
        w->CBDivision->setCurrentText("Z");
        w->CBBana->setCurrentText("Z");
        // The same keys a second time. The head is refused, so variable 2 has nowhere to go, and
        // after the cancel the first equation still has its two rows.
        valjVariabel(w, 2);
        QCOMPARE(g_fel, QStringList{"Ekvationen finns redan "});
        g_fel.clear();
        QVERIFY(w->CBStarts->isEnabled());
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr").toInt(), fore + 1);
        knapp(w, "NavCancel");
        QCOMPARE(w->aktuelltId(), id);
        QCOMPARE(w->DBGrid1->rowCount(), 2);
    }

    // "Senast ber." is the date of the last fit: empty on a new head, and the
    // date of the head shown before does not linger while one is entered.
    void lastFitDateOfANewHead()
    {
        g_fel.clear();
        QMdiArea mdi;
        auto *w = new TfrmRegression(&mdi, *m_dm);
        w->show();
        QVERIFY(w->gatill(scalar("SELECT MIN(id) FROM mlr WHERE typ = 1").toInt()));
        // The date is set in the table, so the case does not depend on when, or whether, the
        // equation was fitted.
        exec("UPDATE mlr SET datum = '2024-05-01' WHERE id = ?", {w->aktuelltId()});
        QVERIFY(w->gatill(w->aktuelltId()));
        QCOMPARE(w->DBEdatum->text(), QStringLiteral("2024-05-01"));
        knapp(w, "NavInsert");
        QVERIFY(w->DBEdatum->text().isEmpty());
        w->CBStarts->setCurrentText("V");
        // Equation 77 from an earlier case has these keys too, but it is a time equation and so
        // does not count as a duplicate.
        w->CBDistans->setCurrentText("M");
        w->CBDivision->setCurrentText("Z");
        w->CBBana->setCurrentText("Z");
        knapp(w, "NavPost");
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        const int id = w->aktuelltId();
        QCOMPARE(scalar("SELECT CONCAT(startsatt, distans) FROM mlr WHERE id = ?", {id}).toString(), QStringLiteral("VM"));
        QVERIFY(w->DBEdatum->text().isEmpty());
        QVERIFY(scalar("SELECT datum FROM mlr WHERE id = ?", {id}).isNull());
    }

    // The "%" column marks the terms taken in percent form and "Sign" the
    // significant ones, the others stay blank; a coefficient that rounds to
    // nothing has no minus sign.
    void termCellsAsShown()
    {
        g_fel.clear();
        QMdiArea mdi;
        auto *w = new TfrmRegression(&mdi, *m_dm);
        w->show();
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
             "(88, 1, 1, 'V', 'S', 'Z', 'Z', '_')");
        // The values lie on either side of the rounding limit at four decimals: -0.00004 becomes
        // 0,0000 and has to lose its minus, while -0.00006 becomes -0,0001 and keeps it.
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, varians, tvarde, manuell) VALUES "
             "(880, 88, 0, '_', 1.5, 0.1, 4, 'A'), (881, 88, 1, '_', -0.00004, -0.00001, -0.00003, 'A'), "
             "(882, 88, 2, 'P', -0.00006, 0.5, -2.5, 'A')");
        // One term is marked as significant. The underscore in the others stands for no mark and
        // must not be shown, just as in the percent column.
        exec("UPDATE mlrrad SET sign = IF(id = 882, '**', '_') WHERE mlrid = 88");
        QVERIFY(w->gatill(88));
        QCOMPARE(w->DBGrid1->rowCount(), 3);
        QCOMPARE(w->DBGrid1->item(0, 1)->text(), QString());
        QCOMPARE(w->DBGrid1->item(1, 1)->text(), QString());
        QCOMPARE(w->DBGrid1->item(2, 1)->text(), QStringLiteral("%"));
        QCOMPARE(w->DBGrid1->item(0, 6)->text(), QString());
        QCOMPARE(w->DBGrid1->item(1, 6)->text(), QString());
        QCOMPARE(w->DBGrid1->item(2, 6)->text(), QStringLiteral("**"));
        for (int c : {3, 4, 5})
            QCOMPARE(w->DBGrid1->item(1, c)->text(), QStringLiteral("0,0000"));
        QCOMPARE(w->DBGrid1->item(2, 3)->text(), QStringLiteral("-0,0001"));
        // The same rule without decimals, asked of the function directly.
        QCOMPARE(EquationReportParts::tal(-0.4, 0), QStringLiteral("0"));
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
    }

    // The own odds on a generated season: the group is refitted with "Beräkna
    // alla", the races are ranked, "Beräkna alla" again rebuilds the win
    // estimates from those ranks, and the next period ranking gives every
    // ranked start the fair odds of its equation's rank as v65. The button of
    // the win estimate rebuilds one equation's on "Ny beräkning?" and shows it.
    void ownOddsOnAGeneratedSeason()
    {
        g_fel.clear();
        // The season brings its own races and starts, so those of the fixture must not be mixed
        // in.
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "lopp", "omr", "tvlsum", "tvlkva", "mlr", "mlrrad",
                              "vinnare", "winest", "vpla", "winp2"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        SeasonGenerator::Size size;
        size.days = 14;
        size.horses = 300;
        // A fixed seed gives the same season each time, so the limits further down hold from run
        // to run.
        size.seed = 31;
        SeasonGenerator::generate(db(), size);
        // Variables that follow the placing loosely, and the races' sums.
        exec("UPDATE prog SET v1 = CAST(plac AS SIGNED) * 5 + (id * 7919) MOD 23, "
             "v12 = (8 - CAST(plac AS SIGNED)) * 400 + (id * 31) MOD 5000, v91 = 1 + id MOD 9");
        // The percent term of variable 12 is taken against the race's sum, so the sums must match
        // the values just written.
        exec("INSERT INTO tvlsum (id, s1, s12) SELECT tvlid, SUM(ABS(v1)), SUM(ABS(v12)) FROM prog GROUP BY tvlid");
        exec("INSERT INTO tvlkva (id, s1, s12) SELECT tvlid, SUM(v1 * v1), SUM(v12 * v12) FROM prog GROUP BY tvlid");
        exec("UPDATE parm SET modell = 'XZZZ' WHERE id = 1");
        exec("UPDATE installning SET beroende = 1, beraknavinnare = 0 WHERE id = 1");
        m_dm->installningglobala();
        m_dm->bortdivision.clear();
        // Sums read for the deleted races may still be held by the module. They are let go so that
        // the new ones are fetched.
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        // One equation per start method; the total equation is outside the mask.
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, berakfromdatum, "
             "beraktomdatum, dagensdatum) VALUES (1, 1, 1, 'A', 'Z', 'Z', 'Z', '_', '1994-01-01', '2024-06-01', 1), "
             "(2, 1, 1, 'V', 'Z', 'Z', 'Z', '_', '1994-01-01', '2024-06-01', 1), "
             "(3, 1, 1, 'Z', 'Z', 'Z', 'Z', '_', '1994-01-01', '2024-06-01', 1)");
        int rad = 0;
        // The constant, v1, its square under 201, and v12 in percent. rad numbers the terms 1 to
        // 12 across the three equations.
        for (int mlr : {1, 2, 3})
            for (const auto &[varid, proc] : {std::pair{0, "_"}, std::pair{1, "_"}, std::pair{201, "_"}, std::pair{12, "P"}})
                exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (?, ?, ?, ?, 'A')",
                     {++rad, mlr, varid, QString::fromLatin1(proc)});

        QMdiArea mdi;
        auto *w = new TfrmRegression(&mdi, *m_dm);
        QTemporaryDir hem;
        // The text file with the win chances is written under this path, so it lands in a folder
        // removed with the case.
        w->homepath = hem.path();
        w->show();
        w->bekrafta = [](const QString &) { return true; };
        // Ranks all races in the database by the fitted equations. A failed check inside returns
        // from the lambda only, but the case is still marked as failed.
        auto rankaAlla = [this] {
            NullProgress p;
            QStringList fel;
            const PeriodRankingResultat r = rankaperiod(*m_dm, "1990-01-01", "2099-12-31", rankingtyper(), p, {},
                                                        [&fel](const QString &t) { fel << t; });
            QVERIFY2(fel.isEmpty(), qPrintable(fel.join('\n')));
            QVERIFY(r.lopp > 100);
        };

        // The first round gives the coefficients the ranking needs. Win estimates need ranks,
        // which do not exist yet, so the order is fit, rank and fit again.
        knapp(w, "ToolBtnHelp");
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        // Two of the three equations carry a date: AZZZ and VZZZ fall under the mask, ZZZZ does
        // not and gets no estimates later either.
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr WHERE datum IS NOT NULL").toInt(), 2);
        rankaAlla();
        knapp(w, "ToolBtnHelp");
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        QCOMPARE(QFileInfo(QDir(hem.path()).filePath("vinstchans.txt")).exists(), true);
        for (int mlr : {1, 2})
            QVERIFY(scalar("SELECT COUNT(*) FROM winest WHERE mlrid = ? AND odds > 0", {mlr}).toInt() >= 8);
        QCOMPARE(scalar("SELECT COUNT(*) FROM winest WHERE mlrid = 3").toInt(), 0);

        // Cleared, so that a value found below must come from the ranking that follows the
        // estimates.
        exec("UPDATE prog SET v65 = NULL");
        rankaAlla();
        const int rankade = scalar("SELECT COUNT(*) FROM prog WHERE `rank` > 0").toInt();
        QVERIFY(rankade > 1000);
        QCOMPARE(scalar("SELECT COUNT(*) FROM prog WHERE `rank` > 0 AND v65 IS NULL").toInt(), 0);
        // Each its own equation's odds for its rank.
        QCOMPARE(scalar("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid JOIN winest w "
                        "ON w.mlrid = IF(t.startsatt = 'A', 1, 2) AND w.`rank` = p.`rank` WHERE p.v65 = w.odds")
                     .toInt(),
                 rankade);

        // One equation's estimate from the button: rebuilt only on "Ja".
        QVERIFY(w->gatill(2));
        QVERIFY(w->ToolBtnWinest->isEnabled());
        const int rader = scalar("SELECT COUNT(*) FROM winest WHERE mlrid = 2").toInt();
        // The estimates are removed so that it shows in the table whether the button rebuilds
        // them.
        exec("DELETE FROM winest WHERE mlrid = 2");
        QStringList fragor;
        // Three answers in turn through the same callback: Cancel opens nothing, No opens the
        // window on what is stored, and Yes rebuilds first.
        int svar = QMessageBox::Cancel;
        w->nyberakning = [&](const QString &f) {
            fragor << f;
            return svar;
        };
        knapp(w, "ToolBtnWinest");
        QCOMPARE(fragor, QStringList{"Ny beräkning?"});
        QCOMPARE(mdi.findChildren<TfrmWinEst *>().size(), 0);
        svar = QMessageBox::No;
        knapp(w, "ToolBtnWinest");
        QCOMPARE(scalar("SELECT COUNT(*) FROM winest WHERE mlrid = 2").toInt(), 0);
        QCOMPARE(mdi.findChildren<TfrmWinEst *>().size(), 1);
        svar = QMessageBox::Yes;
        knapp(w, "ToolBtnWinest");
        QCOMPARE(scalar("SELECT COUNT(*) FROM winest WHERE mlrid = 2").toInt(), rader);
        const QList<TfrmWinEst *> visade = mdi.findChildren<TfrmWinEst *>();
        QCOMPARE(visade.size(), 2);
        TfrmWinEst *senaste = visade.last();
        // The window opened on No is still there and empty. The one with rows is picked by its
        // contents, so the order in which the children are listed does not matter.
        for (TfrmWinEst *v : visade)
            if (v->dswinest->recordCount() > 0)
                senaste = v;
        QCOMPARE(senaste->dswinest->recordCount(), rader);
        QCOMPARE(senaste->Label1->text(), QStringLiteral("Ekvation: VZZZ"));
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
    }
    // A new user opens the window before an equation group is active: the
    // window says what is missing, and shows the group once it is made active
    // elsewhere, without being opened again. Placings the settings cannot tell
    // apart are not fitted, with the place to set them named.
    void groupAndPlacingSettingsAreSaid()
    {
        g_fel.clear();
        // Set in the table and in the module, as the window may use the one or the other.
        exec("UPDATE installning SET ekvgrp = 0 WHERE id = 1");
        m_dm->ekvgrp = 0;
        QMdiArea mdi;
        mdi.resize(1000, 700);
        mdi.show();
        auto *w = new TfrmRegression(&mdi, *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        mdi.setActiveSubWindow(sub);
        QCOMPARE(w->Label1->text(), QStringLiteral("Ekvationsgrupp saknas: skapa en under Inställningar → "
                                                   "Ekvationsgrupper och gör den aktiv med dubbelklick "
                                                   "eller Enter"));
        // The whole sentence is seen at the window's first size.
        QCoreApplication::processEvents();
        const QRect rum = w->Label1->contentsRect();
        // Measures the height the text takes when wrapped to the label's width; the height of
        // 10000 is just room enough to wrap in.
        const QRect behov = w->Label1->fontMetrics().boundingRect(QRect(0, 0, rum.width(), 10000), Qt::TextWordWrap,
                                                                 w->Label1->text());
        QVERIFY2(behov.width() <= rum.width() && behov.height() <= rum.height(),
                 qPrintable(QStringLiteral("%1x%2 needed, %3x%4 given")
                                .arg(behov.width()).arg(behov.height()).arg(rum.width()).arg(rum.height())));
        sub->grab().save(QStringLiteral("/tmp/w49_regression_utan_grupp.png"));

        exec("DELETE FROM ekvgrp WHERE id = 1");
        exec("INSERT INTO ekvgrp (id, namn) VALUES (1, 'Vinter')");
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
             "(90, 1, 1, 'Z', 'Z', 'Z', 'Z', '_')");
        // The group is made active without touching the window. It has to notice by itself when it
        // becomes the active one again, so another window is brought to the front and then this
        // one.
        EquationGroups::aktivera(*m_dm, 1);
        QWidget annat;
        QMdiSubWindow *ann = mdi.addSubWindow(&annat);
        ann->show();
        mdi.setActiveSubWindow(ann);
        mdi.setActiveSubWindow(sub);
        QCOMPARE(w->Label1->text(), QStringLiteral("Ekvationsgrupp Vinter"));
        // The helper window is a local object, so it is taken out of the area before it goes out
        // of scope.
        mdi.removeSubWindow(&annat);
        delete w;
        // A window opened on the group, its head standing.
        w = new TfrmRegression(&mdi, *m_dm);
        sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        mdi.setActiveSubWindow(sub);

        // With both values NULL, a winner and an unplaced horse cannot be told apart.
        exec("UPDATE installning SET plac = NULL, placvinnare = NULL WHERE id = 1");
        m_dm->installningglobala();
        const QString saknas = QStringLiteral("Placering oplacerad häst och Placeringsvärde vinnare måste anges under "
                                              "Inställningar → Variabelinställning innan ekvationer med Beroende = "
                                              "Placering kan beräknas och lopp rankas.");
        int fragor = 0;
        // Says yes and counts. The count must stay 0, as the refusal has to come before the user
        // is asked to confirm.
        w->bekrafta = [&fragor](const QString &) { return ++fragor > 0; };
        knapp(w, "ToolBtnHelp");
        QCOMPARE(g_fel, QStringList{saknas});
        QCOMPARE(fragor, 0);
        g_fel.clear();
        const int id = w->aktuelltId();
        QVERIFY(id > 0);
        // The head as one text: date, number of starts, number of terms and the sum of the
        // coefficients. A missing date or number is written as a dash, since CONCAT_WS would
        // otherwise drop it and a change could pass unseen.
        auto huvudet = [this, id] {
            return scalar("SELECT CONCAT_WS('|', COALESCE(datum, '-'), COALESCE(antal, '-'), (SELECT COUNT(*) FROM "
                          "mlrrad WHERE mlrid = ?), (SELECT COALESCE(SUM(bvarde), 0) FROM mlrrad WHERE mlrid = ?)) "
                          "FROM mlr WHERE id = ?",
                          {id, id, id})
                .toString();
        };
        const QString fore = huvudet();
        knapp(w, "ToolBtnBlixt");
        QCOMPARE(g_fel, QStringList{saknas});
        // The equation is as it was: not fitted on placings that cannot be told apart.
        QCOMPARE(huvudet(), fore);

        // The settings and the table are put back for the cases that follow.
        exec("UPDATE installning SET plac = 9, placvinnare = 1 WHERE id = 1");
        m_dm->installningglobala();
        exec("DELETE FROM mlr WHERE id = 90");
        g_fel.clear();
        delete w;
    }

    // The main window's group line follows the group's equations: a group
    // without equations reads so there until its first equation is fitted,
    // then by its name; removing its last equation says so again.
    void mainStatusFollowsTheFirstFit()
    {
        g_fel.clear();
        // Stands in for the main window and remembers the last text sent to panel 0; other panels
        // and errors are ignored.
        struct Statusrad : TdmHost
        {
            QString panel0;
            void setStatusPanel(int panel, const QString &text) override
            {
                if (panel == 0)
                    panel0 = text;
            }
            void showError(const QString &) override {}
        } huvudfonster;
        // The races of the fixture, whatever the cases before left.
        for (const char *t : {"tvl", "prog", "tvlsum", "tvlkva", "mlr", "mlrrad", "vinnare", "winest"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // The fixture is built anew, since the generated season replaced the races it laid out at
        // the start.
        fixtur();
        exec("DELETE FROM ekvgrp WHERE id = 1");
        exec("INSERT INTO ekvgrp (id, namn) VALUES (1, 'Vinter')");
        exec("UPDATE installning SET beroende = 1, placvinnare = 1, plac = 9, ekvgrp = 1 WHERE id = 1");
        // A module of its own on the same connection, because the shared one was made without a
        // host. Declared after the host and before the area, it outlives the window and is gone
        // before the host.
        Tdm dm(&huvudfonster, m_program.path());
        dm.useConnection(m_t->connectionName());
        dm.installningglobala();
        const QString tom = QStringLiteral(" Ekvationsgrupp Vinter har inga ekvationer: beräkna dem under Program → Regression");
        // Sets the starting text. After this the case sends nothing itself, so later changes come
        // from the window's actions.
        dm.statustext(0, EquationGroups::statustext(dm));
        QCOMPARE(huvudfonster.panel0, tom);

        QMdiArea mdi;
        auto *w = new TfrmRegression(&mdi, dm);
        w->show();
        w->bekrafta = [](const QString &) { return true; };
        // Opening the window alone must not change the line, and neither the head nor the term is
        // a fitted equation yet.
        QCOMPARE(huvudfonster.panel0, tom);
        knapp(w, "NavInsert");
        sparaHuvudAK1S(w);
        valjVariabel(w, 1);
        w->DateTimePicker1->setDate(QDate(2024, 1, 1));
        knapp(w, "ToolBtnBlixt");
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        QCOMPARE(scalar("SELECT antal FROM mlr WHERE id = ?", {w->aktuelltId()}).toInt(), 128);
        QCOMPARE(huvudfonster.panel0, QStringLiteral(" Ekvationsgrupp Vinter"));

        // The callback above confirms the deletion. The group is then without equations, and the
        // line has to return to its first text.
        knapp(w, "NavDelete");
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr").toInt(), 0);
        QCOMPARE(huvudfonster.panel0, tom);
        delete w;
    }

    // "Vinstchans per ranktal" and "Val av ekvation" at their first sizes
    // and maximised: every column whole, the headings not cut.
    void windowsShowTheirColumnsWhole()
    {
        g_fel.clear();
        exec("DELETE FROM winest WHERE mlrid = 91");
        // The list of excluded divisions is longer than one letter, so the picker's last column
        // has more to show.
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
             "(91, 1, 1, 'A', 'K', '1', 'S', 'G,B')");
        // Twelve ranks with wide figures: rank 1 gets 12245, 3010, 25.01 and 435, rank 12 gets
        // 11145, 810, 14.01 and 985.
        for (int r = 1; r <= 12; ++r)
            exec("INSERT INTO winest (mlrid, `rank`, ant, vinnare, procent, odds) VALUES (91, ?, ?, ?, ?, ?)",
                 {r, 12345 - r * 100, 3210 - r * 200, 26.01 - r, 385 + r * 50});
        // Returns an empty text when all is well, otherwise the headings at fault. A column is
        // outside when its right edge passes the visible area, and cut when the heading with 8
        // pixels to spare is wider than the column. Hidden columns are passed over.
        auto helaKolumner = [](QTableView *v) {
            QStringList fel;
            for (int c = 0; c < v->model()->columnCount(); ++c) {
                if (v->isColumnHidden(c))
                    continue;
                const QString rubrik = v->model()->headerData(c, Qt::Horizontal).toString();
                if (v->columnViewportPosition(c) + v->columnWidth(c) > v->viewport()->width())
                    fel << rubrik + QStringLiteral(" utanför");
                if (v->fontMetrics().horizontalAdvance(rubrik) + 8 > v->columnWidth(c))
                    fel << rubrik + QStringLiteral(" avskuren");
            }
            return fel.join(QStringLiteral(", "));
        };
        QMdiArea mdi;
        mdi.resize(1200, 800);
        mdi.show();
        auto *w = new TfrmWinEst(&mdi, *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        mdi.setActiveSubWindow(sub);
        // Column widths are measured, so the window must have been shown and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        w->visa(91, QStringLiteral("Ekvation A K 1 S"));
        QCoreApplication::processEvents();
        QCOMPARE(helaKolumner(w->DBGrid1), QString());
        sub->grab().save(QStringLiteral("/tmp/w49_winest.png"));
        sub->showMaximized();
        // Lets the new size reach the table before its columns are measured again.
        QCoreApplication::processEvents();
        QCOMPARE(helaKolumner(w->DBGrid1), QString());
        mdi.grab().save(QStringLiteral("/tmp/w49_winest_max.png"));
        delete w;

        Tdlgekvationer d(*m_dm);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The same measure for the picker, whose list now includes equation 91.
        QCOMPARE(helaKolumner(d.lwShow), QString());
        d.grab().save(QStringLiteral("/tmp/w49_valavekvation.png"));
        d.showMaximized();
        QCoreApplication::processEvents();
        QCOMPARE(helaKolumner(d.lwShow), QString());
        d.reject();
        exec("DELETE FROM winest WHERE mlrid = 91");
        exec("DELETE FROM mlr WHERE id = 91");
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
    }

};

// Windows are shown and take the keyboard, so a full QApplication is needed here, unlike in the
// export test.
QTEST_MAIN(TestRegressionWindow)
#include "tst_regressionwindow.moc"
