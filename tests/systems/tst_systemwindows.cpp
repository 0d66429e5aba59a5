/*
 * Drives the template window, its dialogs, the guarantee window and the generator against a test
 * database, by pressing their buttons from code. Before each test and data row init() empties the
 * message list and writes the same templates, coupons and guarantee rows, so tests may change the
 * tables freely. Callbacks set on the windows take the place of a user: they fill in a dialog,
 * answer a question or receive a report. Results are then read from the widgets, from the tables
 * and, for prints, from the text of a PDF. Error messages land in one shared list, which tests
 * compare whole, so an unexpected message fails them too.
 */
#include "LostAnswerLine.h"
#include "ClientDataSet.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Random.h"
#include "TDlgRedUrv.h"
#include "TDlgRedu.h"
#include "TDlgReduKopia.h"
#include "Tdm.h"
#include "TdlgChansSystem.h"
#include "TestDb.h"
#include "TfrmGaranti.h"
#include "TfrmGenerator.h"
#include "TfrmRedusystem.h"
#include "report/BandedReport.h"
#include "report/ReportOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextBlock>
#include <QMdiArea>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {
// Messages reported since init() last cleared the list, in order. It is global because the error
// handler is a plain function without access to the test object.
QStringList g_fel;
void registreraFel(QWidget *, const QString &text)
{
    g_fel << text;
}
} // namespace

// The template window with its copy and chance dialogs and its prints, and
// the generator storing a template that the template window then shows.
class TestSystemWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Windows get this module by reference, so it has to outlive them. It is made from m_t and is
    // reset before it.
    std::unique_ptr<Tdm> m_dm;
    // Data modules on lines of their own, for as long as the program runs.
    std::vector<std::unique_ptr<Tdm>> m_lineDms;
    // Holds the configuration directory and the PDFs of a run; Qt removes it together with the
    // test object.
    QTemporaryDir m_dir;
    // One source for the whole run. init() does not restart it, so what a test draws depends on
    // the tests before it; check how many coupons are drawn, not which.
    SeededRandom m_slump{4711};

    // Dereferences m_t, so it may be used only once initTestCase() has made the database.
    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    // The query's single value as a number. QVariant turns NULL or text that is no number into 0,
    // so an expected 0 does not tell these apart from a real 0.
    int antal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

    // Saves the report as a PDF and returns its text as read by the external program pdftotext. If
    // that fails, the error text is returned instead; it lacks the words a test looks for, so the
    // check fails, and where the text is passed to QVERIFY2 the reason is printed.
    QString pdfText(const BandedReport &r, const QString &namn)
    {
        const QString pdf = QDir(m_dir.path()).filePath(namn + ".pdf");
        ReportOutput::savePdf(r, pdf);
        QProcess p;
        // "-layout" keeps the columns of a row on one line, which the row patterns in the tests
        // need; the final "-" sends the text to standard output.
        p.start("pdftotext", {"-layout", pdf, "-"});
        // False also when the program cannot be started, so a missing pdftotext ends up here too.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("pdftotext misslyckades: ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Templates 1..7, 9 and 12; number 3 has four coupons and guarantee
    // rows numbered 1, 5, 6 and is marked for evaluation.
    void fixture()
    {
        for (const char *t : {"redu", "kup", "garanti", "redurv"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // The gaps matter: the copy dialog is expected to offer the free number 8, while the
        // generator is expected to continue after the highest, 12, with 13. Only number 3 gets utv
        // = 1, hence the one marked template in the status bar.
        for (int nr : {1, 2, 3, 4, 5, 6, 7, 9, 12})
            exec("INSERT INTO redu (nr, typ, konstr, garderade, osym, antkup, anta, antb, antc, utv) "
                 "VALUES (?, 'ABC', 'Test', 3, 0, ?, 1, 2, 12, ?)",
                {nr, nr == 3 ? 4 : 0, nr == 3 ? 1 : 0});
        // Each coupon has a letter in gard1, so none of these counts as empty when the window
        // closes; only one added by a test does.
        exec("INSERT INTO kup (id, nr, kupnr, gard1, gard2, gard3) VALUES (1, 3, 1, 'A', 'BC', 'A'), "
             "(2, 3, 2, 'BC', 'A', 'A'), (3, 3, 3, 'A', 'A', 'BC'), (4, 3, 4, 'BC', 'BC', 'BC')");
        // The jump from 1 to 5 shows whether a copy renumbers its rows. The leading blank in the
        // texts is part of the expected memo text.
        exec("INSERT INTO garanti (id, systemnr, rad, beskr) VALUES (1, 3, 1, ' Alla rätt om'), "
             "(2, 3, 5, ' A = 0 - 3'), (3, 3, 6, ' B = 0 - 3')");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // On Linux Qt looks for settings here. Set before the first window is made, so the user's
        // own settings neither affect the tests nor get changed.
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        ErrorBox::setHandler(registreraFel);
        Random::setInstance(&m_slump);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("systemfonster"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            // QFAIL in initTestCase() makes Qt Test skip the test functions, so they never meet an
            // empty m_t or m_dm. cleanupTestCase() still runs, and reset() on an empty pointer
            // does nothing.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The handler and the random source are taken back first, since m_slump dies with this
        // object. Then the modules go, and the database they work on goes last.
        ErrorBox::setHandler(nullptr);
        Random::setInstance(nullptr);
        m_lineDms.clear();
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        // Must come before the test body: a message left from an earlier test would make the
        // comparisons of the whole list fail.
        g_fel.clear();
        fixture();
    }

    void oppnas()
    {
        TfrmRedusystem w(nullptr, *m_dm);
        // Answers the question about empty coupons with no, so nothing waits for a user. The other
        // tests set it for the same reason.
        w.fragaTaBortTomma = [](int) { return false; };
        QCOMPARE(w.windowTitle(), QStringLiteral("Reducerade system"));
        QCOMPARE(w.StatusBar1->text(0), QStringLiteral(" Antal 9"));
        QCOMPARE(w.StatusBar1->text(1), QStringLiteral(" Markerade 1"));
        QVERIFY(w.visaSystem(3));
        QCOMPARE(w.EditNr->text(), QStringLiteral("3"));
        // Index 2 is antc: the fixture stores 1, 2 and 12 in anta, antb and antc.
        QCOMPARE(w.EditAnt[2]->text(), QStringLiteral("12"));
        QVERIFY(w.CheckBox1->isChecked());
        QCOMPARE(w.Memo1->toPlainText(), QStringLiteral(" Alla rätt om\n A = 0 - 3\n B = 0 - 3\n"));
        QCOMPARE(w.dsKup->recordCount(), 4);
        // The highest coupon number of the template shown; a new coupon gets the next one, here 5.
        QCOMPARE(w.lastkupnr, 4);
        // Template 5 has no coupons, so the four of template 3 must be gone from the data set
        // after the move.
        QVERIFY(w.visaSystem(5));
        QCOMPARE(w.dsKup->recordCount(), 0);
        QCOMPARE(g_fel, QStringList());
    }

    // At its default size in the main window the template's letters, its
    // maker and each guarantee line are read whole.
    void lasbarIMdi()
    {
        try {
            exec("UPDATE redu SET typ = 'ABCDEF', konstr = 'Pelmoran' WHERE nr = 3");
            exec("UPDATE garanti SET beskr = ' Alla 7 rätt om A = 0 - 3 och B = 1 - 3' WHERE id = 2");
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        QMdiArea mdi;
        mdi.resize(1200, 800);
        mdi.show();
        auto *w = new TfrmRedusystem(&mdi, *m_dm);
        w->fragaTaBortTomma = [](int) { return false; };
        w->show();
        QVERIFY(w->visaSystem(3));
        // Lets the pending layout events run; before that the widths and line breaks measured
        // below are not the final ones.
        QCoreApplication::processEvents();
        for (QLineEdit *e : {w->EditTyp, w->EditKonstr}) {
            // The width of the text in the field's own font plus 8 pixels of slack.
            const int behov = e->fontMetrics().horizontalAdvance(e->text()) + 8;
            QVERIFY2(e->width() >= behov, qPrintable(QStringLiteral("%1: %2 < %3").arg(e->text()).arg(e->width()).arg(behov)));
        }
        // Lines may wrap, but never inside an expression such as "A = 0 - 3".
        QCOMPARE(w->Memo1->toPlainText(), QStringLiteral(" Alla rätt om\n Alla 7 rätt om A = 0 - 3 och B = 1 - 3\n B = 0 - 3\n"));
        // Matches expressions such as "A = 0 - 3" with either ordinary or no-break blanks. Both
        // are needed because a block's text() keeps no-break spaces, while toPlainText() above
        // turns them into ordinary ones.
        static const QRegularExpression uttryck(QStringLiteral("[^\\s\\x{00A0}]+[\\s\\x{00A0}]=[\\s\\x{00A0}][^\\s\\x{00A0}]+[\\s\\x{00A0}]-[\\s\\x{00A0}][^\\s\\x{00A0}]+"));
        for (QTextBlock b = w->Memo1->document()->begin(); b.isValid(); b = b.next()) {
            QTextLayout *l = b.layout();
            if (!l)
                continue;
            int antal = 0;
            for (auto m = uttryck.globalMatch(b.text()); m.hasNext(); ++antal) {
                const QRegularExpressionMatch u = m.next();
                // Compares the lines on which the first and the last character lie; capturedEnd()
                // is one past the match, hence the - 1.
                QCOMPARE(l->lineForTextPosition(u.capturedStart()).lineNumber(),
                         l->lineForTextPosition(u.capturedEnd() - 1).lineNumber());
            }
            // Each "=" must belong to a match, or the loop could pass without checking anything.
            // The second line has two: "A = 0 - 3" and "B = 1 - 3".
            QCOMPARE(antal, int(b.text().count(QLatin1Char('='))));
        }
        QCOMPARE(g_fel, QStringList());
    }

    // Copy of template 3: the dialog offers 8, the window moves to the copy,
    // and the copy prints to PDF with its guarantee and coupons.
    void kopieraOchSkrivUt()
    {
        TfrmRedusystem w(nullptr, *m_dm);
        w.fragaTaBortTomma = [](int) { return false; };
        QVERIFY(w.visaSystem(3));
        QString rubrik, forslag;
        // Called with the dialog instead of showing it to a user. Clicking OK runs the dialog's
        // own checks, and the returned result decides whether the window goes on. Any other dialog
        // is rejected, so the copy is not made and the checks below fail.
        w.visaDialog = [&](QDialog &d) {
            auto *k = qobject_cast<TDlgReduKopia *>(&d);
            if (!k)
                return int(QDialog::Rejected);
            rubrik = k->windowTitle();
            forslag = k->Edit1->text();
            k->OKBtn->click();
            return k->result();
        };
        w.ToolBtnKopiera->click();
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(rubrik, QStringLiteral("Kopiering av system nr 3"));
        QCOMPARE(forslag, QStringLiteral("8"));
        QCOMPARE(w.EditNr->text(), QStringLiteral("8"));
        QCOMPARE(w.dsKup->recordCount(), 4);
        QCOMPARE(w.Memo1->toPlainText(), QStringLiteral(" Alla rätt om\n A = 0 - 3\n B = 0 - 3\n"));
        // Rows 1, 5 and 6 of template 3 have become 1, 2 and 3 in the copy.
        QCOMPARE(antal("SELECT COUNT(*) FROM garanti WHERE systemnr = 8 AND rad IN (1, 2, 3)"), 3);

        // The report's rows live as long as the print: read it while it is shown.
        QString text;
        w.forhandsgranska = [&](const BandedReport &r) { text = pdfText(r, QStringLiteral("system8")); };
        w.ToolBtnUtskrift->click();
        QVERIFY2(text.contains(QStringLiteral("Reducerat system nr 8")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Alla rätt om")));
        // The PDF's text loses the blanks inside " A = 0 - 3".
        QVERIFY(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("A=0-3")));
        QVERIFY(text.contains(QStringLiteral("Gard 1")));
        // One match per coupon row: its number and three letter groups. QString::count() with a
        // pattern counts overlapping matches, so the line break that ends one row can also start
        // the next.
        QCOMPARE(
            text.count(QRegularExpression(QStringLiteral("\\n\\s*[1-4]\\s+(A|BC)\\s+(A|BC)\\s+(A|BC)\\s*\\n"))), 4);
    }

    // A taken number is refused with a message and nothing is added to it.
    void kopiaTillUpptaget()
    {
        TfrmRedusystem w(nullptr, *m_dm);
        w.fragaTaBortTomma = [](int) { return false; };
        QVERIFY(w.visaSystem(3));
        w.visaDialog = [](QDialog &d) {
            auto *k = qobject_cast<TDlgReduKopia *>(&d);
            k->Edit1->setText(QStringLiteral("5"));
            k->OKBtn->click();
            return k->result();
        };
        w.ToolBtnKopiera->click();
        QCOMPARE(g_fel, QStringList{QStringLiteral("System 5 finns redan. Välj ett annat nummer.")});
        // Template 5 has no coupons in the fixture, so 0 shows that none were copied to it.
        QCOMPARE(antal("SELECT COUNT(*) FROM kup WHERE nr = 5"), 0);
        QCOMPARE(w.EditNr->text(), QStringLiteral("3"));
    }

    void chansDialogensKontroller_data()
    {
        // An empty "fel" means that the text is accepted; otherwise it is the one message
        // expected.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel");
        QTest::newRow("tom") << ""
                             << "% tal måste anges";
        QTest::newRow("bokstav") << "x"
                                 << "Enbart siffror kan anges";
        QTest::newRow("noll") << "0"
                              << "Orimligt % tal";
        QTest::newRow("101") << "101"
                             << "Orimligt % tal";
        QTest::newRow("decimalkomma") << "2,5"
                                      << "Enbart hela procent kan anges";
        QTest::newRow("50") << "50"
                            << "";
    }
    // The dialog is tested by itself, without a window or data module. A QDialog's result starts
    // as Rejected, so a click on OK that is refused leaves it there.
    void chansDialogensKontroller()
    {
        QFETCH(QString, text);
        QFETCH(QString, fel);
        TdlgChansSystem d(3);
        d.Edit2->setText(text);
        d.OKBtn->click();
        QCOMPARE(g_fel, fel.isEmpty() ? QStringList() : QStringList{fel});
        QCOMPARE(d.result(), fel.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    // 50 % on four coupons deletes two, drawn by the program's random source.
    void chanssystem()
    {
        TfrmRedusystem w(nullptr, *m_dm);
        w.fragaTaBortTomma = [](int) { return false; };
        QVERIFY(w.visaSystem(3));
        w.visaDialog = [](QDialog &d) {
            auto *c = qobject_cast<TdlgChansSystem *>(&d);
            c->Edit2->setText(QStringLiteral("50"));
            c->OKBtn->click();
            return c->result();
        };
        w.ToolBtnChans->click();
        QCOMPARE(g_fel, QStringList());
        // Half of four coupons: the field, the data set and the memo's first line must all follow
        // the deletion.
        QCOMPARE(w.EditAntkup->text(), QStringLiteral("2"));
        QCOMPARE(w.dsKup->recordCount(), 2);
        QVERIFY(w.Memo1->toPlainText().startsWith(QStringLiteral("Chanssystem 50 %\n")));
        // The same press on the same template is refused: a second draw would thin out the two
        // coupons that remain.
        w.ToolBtnChans->click();
        QCOMPARE(g_fel, QStringList{QStringLiteral("System 3 är redan ett chanssystem")});
    }

    // Closing asks before it deletes the coupons without a first letter; "Nej" keeps them.
    void stangningFragarOmTommaKuponger_data()
    {
        // "svar" is the answer given and "kvar" the coupons left: four from the fixture plus the
        // new one make 5 after no, 4 after yes.
        QTest::addColumn<bool>("svar");
        QTest::addColumn<int>("kvar");
        QTest::newRow("nej") << false << 5;
        QTest::newRow("ja") << true << 4;
    }
    void stangningFragarOmTommaKuponger()
    {
        QFETCH(bool, svar);
        QFETCH(int, kvar);
        // Made with new because the window deletes itself after closing; on the stack it would be
        // destroyed twice. The QPointer turns null when that happens.
        auto *w = new TfrmRedusystem(nullptr, *m_dm);
        QPointer<TfrmRedusystem> p(w);
        QVERIFY(w->visaSystem(3));
        w->DBNavigator2->btnClick(DBNavigator::Insert);
        QCOMPARE(w->dsKup->recordCount(), 5);
        QCOMPARE(w->lastkupnr, 5);
        QCOMPARE(w->dsKup->fieldByName(QStringLiteral("kupnr")).toInt(), 5);
        // -1 stands for never asked. The expected 1 is the new coupon alone, as the fixture's four
        // have their first letter.
        int fragat = -1;
        w->fragaTaBortTomma = [&](int n) {
            fragat = n;
            return svar;
        };
        w->close();
        QCOMPARE(fragat, 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM kup WHERE nr = 3"), kvar);
        // The window is gone only after the event loop has run, so this waits instead of checking
        // once.
        QTRY_VERIFY(!p);
    }

    // A new coupon ("+" in the coupon navigator) loses its commit's answer,
    // and the server may stay away a while. Whether it committed or not, the
    // template has one new coupon once "+" is pressed again with the server back.
    void lostCommitAnswerAddsOneCoupon_data()
    {
        // Supplies the rows with the columns "cut" and "away" that the test fetches.
        LostAnswerLine::addCommitCuts();
    }
    void lostCommitAnswerAddsOneCoupon()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        // The module is kept in m_lineDms and so outlives the window. The window works through the
        // line, while antal() reads through m_t's database and can count even when the line
        // refuses connections.
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("kupong_line_%1_%2").arg(cut).arg(away), m_lineDms);
        TfrmRedusystem w(nullptr, *dm);
        w.fragaTaBortTomma = [](int) { return false; };
        // The template is loaded before the line is armed, so that the cut hits the commit of the
        // new coupon and not this reading.
        QVERIFY(w.visaSystem(3));

        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        w.DBNavigator2->btnClick(DBNavigator::Insert);
        // Without this wait the test could pass with no answer lost at all.
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        // Cut "after" means that the commit took effect before its answer was lost, so the fifth
        // row is already there; otherwise the count is still 4.
        const bool stored = cut == QLatin1String("after");
        QCOMPARE(antal("SELECT COUNT(*) FROM kup WHERE nr = 3"), stored ? 5 : 4);
        if (!away && stored) {
            // Asked at once: the coupon is there and shown.
            QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join(u'\n')));
        } else {
            // Here the window could not show the coupon as stored, so the user must have been
            // told.
            QVERIFY(!g_fel.isEmpty());
            if (away) {
                QVERIFY2(g_fel.first().contains(QStringLiteral("går inte att avgöra om de sparades")),
                         qPrintable(g_fel.first()));
                QVERIFY(line.arm(QStringLiteral("accept")));
            }
            g_fel.clear();
            // The second press must give the same end in each case: a row that was stored unseen
            // stays the only new one (5 stays 5), and one that was not is added now (4 becomes 5).
            w.DBNavigator2->btnClick(DBNavigator::Insert);
            QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join(u'\n')));
        }
        QCOMPARE(antal("SELECT COUNT(*) FROM kup WHERE nr = 3"), 5);
        // A repeated insert would show as a second row with number 5 or as a coupon number 6; the
        // total above and this count rule out both.
        QCOMPARE(antal("SELECT COUNT(*) FROM kup WHERE nr = 3 AND kupnr = 5"), 1);
        QCOMPARE(w.dsKup->recordCount(), 5);
        QCOMPARE(w.dsKup->fieldByName(QStringLiteral("kupnr")).toInt(), 5);
    }

    // A template typed in and stored with the navigator, then deleted with
    // its coupons and guarantee rows.
    void mallRedigeras()
    {
        TfrmRedusystem w(nullptr, *m_dm);
        w.fragaTaBortTomma = [](int) { return false; };
        // Otherwise the Delete further down would ask for confirmation.
        w.DBNavigator1->setConfirmDelete(false);
        w.DBNavigator1->btnClick(DBNavigator::Insert);
        QCOMPARE(w.EditNr->text(), QString());
        for (const auto &[e, t] : {std::pair{w.EditNr, "20"}, {w.EditTyp, "AB"}, {w.EditGarderade, "4"}}) {
            e->setText(QLatin1String(t));
            // QLineEdit sends textEdited only for typing, not for setText(), so the signal is sent
            // by hand to make the window take the text as user input.
            Q_EMIT e->textEdited(e->text());
        }
        w.CheckBox1->click();
        w.DBNavigator1->btnClick(DBNavigator::Post);
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(antal("SELECT COUNT(*) FROM redu WHERE nr = 20 AND typ = 'AB' AND garderade = 4 AND utv = 1"), 1);

        QVERIFY(w.visaSystem(3));
        w.EditKonstr->setText(QStringLiteral("Ny"));
        Q_EMIT w.EditKonstr->textEdited(w.EditKonstr->text());
        w.DBNavigator1->btnClick(DBNavigator::Post);
        QCOMPARE(db().scalar("SELECT konstr FROM redu WHERE nr = 3").toString(), QStringLiteral("Ny"));

        // Works on the template shown, number 3. Its coupons and guarantee rows must go with it,
        // and the window must move to another template.
        w.DBNavigator1->btnClick(DBNavigator::Delete);
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(antal("SELECT COUNT(*) FROM redu WHERE nr = 3"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM kup WHERE nr = 3"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM garanti WHERE systemnr = 3"), 0);
        QVERIFY(w.EditNr->text() != QStringLiteral("3"));
    }

    // "Garanti" opens the guarantee rows of the current template; a new row
    // belongs to it.
    void garantifonstret()
    {
        TfrmRedusystem w(nullptr, *m_dm);
        w.fragaTaBortTomma = [](int) { return false; };
        QVERIFY(w.visaSystem(3));
        w.ToolBtnGaranti->click();
        TfrmGaranti *g = nullptr;
        // The button hands back no pointer to the window it opens, so it is looked up among the
        // top-level widgets.
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TfrmGaranti *>(t))
                g = f;
        QVERIFY(g);
        QPointer<TfrmGaranti> p(g);
        QCOMPARE(g->windowTitle(), QStringLiteral("Garanti - System 3"));
        QCOMPARE(g->dsGaranti->recordCount(), 3);
        // Records count from 0, so this is the second row, the one with rad 5.
        QCOMPARE(g->dsGaranti->value(1, QStringLiteral("beskr")).toString(), QStringLiteral(" A = 0 - 3"));
        g->DBNavigator1->btnClick(DBNavigator::Insert);
        g->dsGaranti->setFieldValue(QStringLiteral("rad"), 7);
        g->dsGaranti->setFieldValue(QStringLiteral("beskr"), QStringLiteral(" C = 0 - 1"));
        g->DBNavigator1->btnClick(DBNavigator::Post);
        QCOMPARE(g_fel, QStringList());
        // Only rad and beskr were entered. The id 4 follows the fixture's highest, 3, and systemnr
        // comes from the template the window was opened for.
        QCOMPARE(antal("SELECT COUNT(*) FROM garanti WHERE id = 4 AND systemnr = 3 AND rad = 7"), 1);
        g->close();
        QTRY_VERIFY(!p);
        // The template is shown again so that the memo is read anew; the row with rad 7 comes
        // last.
        QVERIFY(w.visaSystem(3));
        QVERIFY(w.Memo1->toPlainText().endsWith(QStringLiteral(" C = 0 - 1\n")));
    }

    // "Utskrift av Systemlista": the dialog's criteria, redurv and the print.
    void systemlista()
    {
        TfrmRedusystem w(nullptr, *m_dm);
        w.fragaTaBortTomma = [](int) { return false; };
        w.visaDialog = [](QDialog &d) {
            auto *u = qobject_cast<TDlgRedUrv *>(&d);
            u->Edit[0]->setText(QStringLiteral("0"));
            u->Edit[1]->setText(QStringLiteral("3"));
            u->CheckBox2->setChecked(true);
            u->OKBtn->click();
            return u->result();
        };
        QString text;
        w.forhandsgranska = [&](const BandedReport &r) { text = pdfText(r, QStringLiteral("systemlista")); };
        w.ToolBtnSystemlista->click();
        QCOMPARE(g_fel, QStringList());
        // The criteria leave one template, number 3, and redurv holds just that row for the print.
        QCOMPARE(antal("SELECT COUNT(*) FROM redurv"), 1);
        QVERIFY2(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("A=0-3")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Chanssystem")));
        // The printed row of template 3: number, type ABC, 3 guarded legs and 4 coupons.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\n\\s*3\\s+ABC\\s+3\\s+4"))));
    }

    void sokDialogen()
    {
        TDlgRedu d(*m_dm);
        d.show();
        QCOMPARE(d.ListView1->topLevelItemCount(), 9);
        QCOMPARE(d.StatusBar1->currentMessage(), QStringLiteral("  Antal System 9"));
        // The list does not filter on the template's number: template 5 exists, yet choosing "5"
        // leaves no rows.
        d.ComboBox1->setCurrentText(QStringLiteral("5"));
        QCOMPARE(d.ListView1->topLevelItemCount(), 0);
        d.ComboBox1->setCurrentIndex(0);
        d.OKBtnClick();
        QCOMPARE(g_fel, QStringList{QStringLiteral("Inget är valt.")});
        // Rows lie in number order from index 0, so index 2 is template 3.
        d.ListView1->setCurrentItem(d.ListView1->topLevelItem(2));
        d.OKBtnClick();
        QCOMPARE(d.nr, 3);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // The generator: preview, the checks, a template stored and shown in
    // the template window, and a range past the capacities refused.
    void generatorn()
    {
        TfrmGenerator g(nullptr, *m_dm);
        g.show();
        QCOMPARE(g.windowTitle(), QStringLiteral("SystemGenerator"));
        QCOMPARE(g.ComboBox1->currentText(), QStringLiteral("5"));
        // In box(group, count) the groups 0 to 3 are A to D. The boxes of B cannot be ticked by
        // hand; its range follows from the others.
        QVERIFY(!g.box(1, 3)->isEnabled());
        g.ToolBtnSearch->click();
        QCOMPARE(g_fel, QStringList{QStringLiteral("Det finns inget skapat system")});
        g_fel.clear();
        g.ToolBtnBlixt->click();
        QCOMPARE(g_fel, QStringList{QStringLiteral("Antal A-hästar måste anges")});
        g_fel.clear();

        // Three guarded legs, with A, C and D each allowed 0 or 1 times. No B box is clicked, yet
        // B may fill all three legs: "B = 0 - 3".
        g.ComboBox1->setCurrentText(QStringLiteral("3"));
        g.box(0, 0)->click();
        g.box(2, 0)->click();
        g.box(2, 1)->click();
        g.box(3, 0)->click();
        g.box(3, 1)->click();
        g.box(0, 1)->click();
        QCOMPARE(g.Label[0]->text(), QStringLiteral("A = 0 - 1"));
        QCOMPARE(g.Label[1]->text(), QStringLiteral("B = 0 - 3"));
        QCOMPARE(g.Label[2]->text(), QStringLiteral("C = 0 - 1"));
        QCOMPARE(g.Label[3]->text(), QStringLiteral("D = 0 - 1"));
        g.ToolBtnBlixt->click();
        QCOMPARE(g_fel, QStringList());
        // One after the highest number, 12; the gap at 8 is not used. That the system also has 13
        // coupons is a coincidence, so a change to the fixture's numbers moves only the first 13
        // in the status text.
        QCOMPARE(g.systemnr, 13);
        QCOMPARE(g.StatusBar1->text(0), QStringLiteral(" Skapat system nr 13 antal kuponger 13"));
        QCoreApplication::processEvents();
        {
            const auto *panel = g.StatusBar1->findChild<QLabel *>(QStringLiteral("StatusPanel0"));
            QVERIFY(panel);
            // A panel narrower than its size hint would cut off the message.
            QVERIFY2(panel->width() >= panel->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 < %2").arg(panel->width()).arg(panel->sizeHint().width())));
        }

        TfrmRedusystem *visad = nullptr;
        g.visaRedusystem = [&](TfrmRedusystem *w) { visad = w; };
        g.ToolBtnSearch->click();
        QVERIFY(visad);
        // The callback is handed the window and the test takes over its ownership. Declared after
        // g, it is destroyed before the generator.
        std::unique_ptr<TfrmRedusystem> w(visad);
        w->fragaTaBortTomma = [](int) { return false; };
        QCOMPARE(w->EditNr->text(), QStringLiteral("13"));
        QCOMPARE(w->EditTyp->text(), QStringLiteral("ABCD"));
        QCOMPARE(w->EditKonstr->text(), QStringLiteral("Pelmoran"));
        QCOMPARE(w->dsKup->recordCount(), 13);
        QCOMPARE(w->dsKup->value(0, QStringLiteral("gard1")).toString(), QStringLiteral("ABCD"));
        QVERIFY(w->Memo1->toPlainText().startsWith(QStringLiteral(" Alla rätt om\n A = 0 - 1\n B = 0 - 3\n")));

        // A ticked at 1 and 3 only: 2 is ticked on creation.
        g.ToolBtnEmptyClick();
        g.box(0, 1)->click();
        g.box(0, 3)->click();
        g.ToolBtnBlixt->click();
        QVERIFY(g.box(0, 2)->isChecked());
        QCOMPARE(g.systemnr, 14);

        // Past the row capacity: a message and no template.
        g.ToolBtnEmptyClick();
        g.ComboBox1->setCurrentText(QStringLiteral("7"));
        // Allows A, C and D 0 to 7 times each, so nothing limits the rows: each of the 7 legs
        // takes any of four letters, 4^7 = 16384. Group 1 is left out because its boxes follow the
        // others.
        for (int grupp : {0, 2, 3})
            for (int v = 0; v < 8; ++v)
                g.box(grupp, v)->click();
        g.ToolBtnBlixt->click();
        QCOMPARE(g_fel.size(), 1);
        QVERIFY2(g_fel.first().startsWith(QStringLiteral("Villkoren ger 16384 rader")), qPrintable(g_fel.first()));
        // Still the number from the creation before, so the refused run stored no template.
        QCOMPARE(antal("SELECT MAX(nr) FROM redu"), 14);

        // More A legs than guarded legs.
        g_fel.clear();
        g.ToolBtnEmptyClick();
        g.ComboBox1->setCurrentText(QStringLiteral("3"));
        // A in 5 legs cannot be met with only 3 guarded ones.
        g.box(0, 5)->click();
        g.ToolBtnBlixt->click();
        QCOMPARE(g_fel, QStringList{QStringLiteral("Antal A-hästar högst lika med antal garderade")});
    }
};

// Makes a QApplication, which widgets need. The include after it is required because a class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(TestSystemWindows)
#include "tst_systemwindows.moc"
