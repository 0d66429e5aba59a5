#include "BetFileCommands.h"
#include "ClientDataSet.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "LostAnswerLine.h"
#include "SystemFixture.h"
#include "DataSetModel.h"
#include "UnitLib.h"
#include "TQRkupeti.h"
#include "Tdlgbong.h"
#include "Tdlgmarkera.h"
#include "TdlgSystemval.h"
#include "Tdm.h"
#include "TestDb.h"
#include "PlayedSystems.h"
#include "TfrmBong.h"
#include "report/BandedReport.h"
#include "report/ReportOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QHeaderView>
#include <QtTest>

#include <memory>

namespace {
QStringList g_fel;
void registreraFel(QWidget *, const QString &text)
{
    g_fel << text;
}
} // namespace

// The system choice "Val av System" on a saved frame and the played-systems
// window "System" with its picker and its label print. The frame and the
// templates are those of the system-choice tests: a V4 frame of 2, 1, 2 and
// 1 horses and the templates 1 (8 kr), 2 (4 kr) and 3 (6 kr) for its two
// guarded legs.
class TestPlayedSystemWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SystemFixture> m_f;
    QTemporaryDir m_dir;
    // Data modules on lines of their own, for as long as the program runs.
    std::vector<std::unique_ptr<Tdm>> m_lineDms;

    const Db &db() const { return m_t->db(); }
    int tal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

    QString pdfText(const BandedReport &r, const QString &namn)
    {
        const QString pdf = QDir(m_dir.path()).filePath(namn + ".pdf");
        ReportOutput::savePdf(r, pdf);
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("pdftotext misslyckades: ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static QStringList kolumn(const QTreeWidget *t, int c)
    {
        QStringList l;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            l << t->topLevelItem(i)->text(c);
        return l;
    }
    std::unique_ptr<TdlgSystemval> dialog()
    {
        auto d = std::make_unique<TdlgSystemval>(*m_dm);
        d->tvldag = 1;
        d->ramnr = 1;
        d->ramid = 5;
        d->laddaGarderade(2);
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        ErrorBox::setHandler(registreraFel);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("speladesystem"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            m_f = std::make_unique<SystemFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        ErrorBox::setHandler(nullptr);
        m_f.reset();
        m_lineDms.clear();
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        g_fel.clear();
        m_f->tom();
        db().execDirect("DELETE FROM garanti");
        db().execDirect("DELETE FROM spel");
        m_dm->beroende = 1;
        m_f->dag(1, "V4", 101);
        m_f->ram(5, 1, 7, {{1, 2}, {3}, {4, 5}, {6}});
        m_f->mall(1, 2, 0, {1, 1}, {{"A", "A"}, {"A", "B"}, {"B", "A"}, {"B", "B"}});
        m_f->mall(2, 2, 0, {1, 1}, {{"A", "A"}, {"B", "B"}});
        m_f->mall(3, 2, 0, {1, 1}, {{"AB", "A"}, {"A", "B"}});
        m_f->mall(4, 3, 0, {1, 1}, {{"A", "A", "A"}});
        db().exec("INSERT INTO garanti (id, systemnr, rad, beskr) VALUES (1, 1, 1, ' Alla rätt om'), (2, 1, 5, ' A = 1 - 2')");
    }

    // Pricing sorts by price, or by net win once a template has won; the grid
    // shows the figures; a cancelled choice leaves the frame's template.
    void pricingInTheDialog_data()
    {
        QTest::addColumn<bool>("utfall");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QStringList>("nr");
        QTest::addColumn<QStringList>("pris");
        QTest::addColumn<QStringList>("vinst");
        QTest::newRow("before the payouts") << false << "RadioPris" << QStringList{"2", "3", "1"}
                                            << QStringList{"4", "6", "8"} << QStringList{"-4", "-6", "-8"};
        QTest::newRow("after the payouts") << true << "RadioVinst" << QStringList{"3", "1", "2"}
                                           << QStringList{"6", "8", "4"} << QStringList{"94", "92", "-4"};
    }
    void pricingInTheDialog()
    {
        QFETCH(bool, utfall);
        QFETCH(QString, radio);
        QFETCH(QStringList, nr);
        QFETCH(QStringList, pris);
        QFETCH(QStringList, vinst);
        if (utfall)
            m_f->resultat(1, {2, 3, 4, 6}, {100});
        auto d = dialog();
        QCOMPARE(d->windowTitle(), QString("Val av System"));
        QCOMPARE(d->ComboBox1->currentText(), QString("2"));
        QVERIFY(d->RadioNr->isChecked());
        QCOMPARE(kolumn(d->DBGrid1, 0), (QStringList{"1", "2", "3"}));
        d->ToolBtnBerakna->click();
        QCOMPARE(g_fel, QStringList());
        QVERIFY(d->findChild<QRadioButton *>(radio)->isChecked());
        QCOMPARE(kolumn(d->DBGrid1, 0), nr);
        QCOMPARE(kolumn(d->DBGrid1, 5), pris);
        QCOMPARE(kolumn(d->DBGrid1, 6), vinst);
        // At the dialog's size every column, "Vinst" too, shows its figures whole.
        d->show();
        QCoreApplication::processEvents();
        {
            const QHeaderView *h = d->DBGrid1->header();
            const int sist = h->sectionViewportPosition(6) + h->sectionSize(6);
            QVERIFY2(sist <= d->DBGrid1->viewport()->width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(sist).arg(d->DBGrid1->viewport()->width())));
            for (int c = 0; c < 7; ++c)
                for (int r = 0; r < d->DBGrid1->topLevelItemCount(); ++r) {
                    const QTreeWidgetItem *it = d->DBGrid1->topLevelItem(r);
                    QVERIFY2(h->sectionSize(c) > d->DBGrid1->fontMetrics().horizontalAdvance(it->text(c)),
                             qPrintable(it->text(c)));
                }
        }
        d->hide();
        QVERIFY(!d->ProgressBar1->isVisible());
        // "Nr" puts the list back in number order.
        d->RadioNr->click();
        QCOMPARE(kolumn(d->DBGrid1, 0), (QStringList{"1", "2", "3"}));
        d->CancelBtn->click();
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(tal("SELECT systemnr FROM ramh WHERE id = 5"), 7);
    }

    void selectionMarksAndOk()
    {
        auto d = dialog();
        // Nothing typed: the list stays.
        d->ComboBox1->setCurrentText(QString());
        d->RadioMarkerade->setChecked(true);
        d->ToolBtnUrval->click();
        QVERIFY(d->RadioAlla->isChecked());
        QCOMPARE(kolumn(d->DBGrid1, 0), (QStringList{"1", "2", "3"}));
        // Three guarded legs.
        d->ComboBox1->setCurrentText("3");
        d->ToolBtnUrval->click();
        QCOMPARE(kolumn(d->DBGrid1, 0), QStringList{"4"});
        d->laddaGarderade(2);
        d->ToolBtnBerakna->click();

        // The mark dialog's checks, then templates with a net win of -5 or more... refused: a minus is no digit.
        QStringList svar{"", "x", "-5", "6"};
        QStringList felet;
        d->visaDialog = [&](QDialog &dlg) {
            auto *m = qobject_cast<Tdlgmarkera *>(&dlg);
            for (const QString &s : std::as_const(svar)) {
                m->Edit1->setText(s);
                m->OKBtn->click();
            }
            return m->result();
        };
        d->ToolBtnMarkera->click();
        QCOMPARE(g_fel, (QStringList{"Vinst måste anges", "Enbart siffror kan användas", "Enbart siffror kan användas"}));
        // Limit 6 on the price order (-4, -6, -8): nothing reaches it.
        QCOMPARE(tal("SELECT COUNT(*) FROM redu WHERE utv = 1"), 0);
        g_fel.clear();
        svar = QStringList{"0"};
        db().exec("UPDATE redu SET utv = 1 WHERE nr IN (1, 4)");
        d->laddaGarderade(2);
        d->RadioMarkerade->click();
        QCOMPARE(kolumn(d->DBGrid1, 0), QStringList{"1"});
        // Only the marked template is priced.
        db().exec("UPDATE redu SET pris = 0, vinst = 0");
        d->ToolBtnBerakna->click();
        QCOMPARE(tal("SELECT COUNT(*) FROM redu WHERE pris > 0"), 1);

        // The guarantee of the current template.
        QString info;
        d->visaInfo = [&](const QString &t) { info = t; };
        d->ToolBtnInfo->click();
        QCOMPARE(info, QString(" Alla rätt om\r\n A = 1 - 2\r\n"));

        // The list print: the race day's heading and every template of the selection.
        QString text;
        d->forhandsgranska = [&](const BandedReport &r) { text = pdfText(r, "lista"); };
        d->ToolBtnUtskrift->click();
        QVERIFY2(text.contains(QRegularExpression("2026-12-12\\s+S")), qPrintable(text));
        QVERIFY(text.contains("Vinst"));
        QCOMPARE(text.count(QRegularExpression("\\n\\s*[123]\\s+AB\\s+2\\s")), 3);

        // OK with a number typed: that template alone is chosen.
        d->EditSystemnr->setText("3");
        d->OKBtn->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->dsredunr(), 3);
        QCOMPARE(g_fel, QStringList());
    }

    // A selection field that holds no number is said so, with the field
    // given the keyboard and the list left as it was: "Pris <" "abc" does not
    // list every template, nor is a number typed with blanks passed over.
    void selectionThatIsNoNumberIsSaid_data()
    {
        QTest::addColumn<QString>("falt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel"); // empty: taken
        QTest::addColumn<QStringList>("nr");
        QTest::newRow("price as letters") << "EditPris" << "abc" << "'abc' är inget tal" << QStringList{"1", "2", "3"};
        QTest::newRow("price with a point") << "EditPris" << "5.5" << "'5.5' är inget tal" << QStringList{"1", "2", "3"};
        QTest::newRow("price with a comma") << "EditPris" << "5,5" << "" << QStringList{"1"};
        QTest::newRow("price, thousands apart") << "EditPris" << "1 000" << "" << QStringList{"1", "2", "3"};
        QTest::newRow("number as letters") << "EditSystemnr" << "tre" << "'tre' är inget heltal"
                                           << QStringList{"1", "2", "3"};
        QTest::newRow("number with a comma") << "EditSystemnr" << "1,5" << "'1,5' är inget heltal"
                                             << QStringList{"1", "2", "3"};
        QTest::newRow("guarded legs as a word") << "ComboBox1" << "två" << "'två' är inget heltal"
                                                << QStringList{"1", "2", "3"};
    }
    void selectionThatIsNoNumberIsSaid()
    {
        QFETCH(QString, falt);
        QFETCH(QString, text);
        QFETCH(QString, fel);
        QFETCH(QStringList, nr);
        auto d = dialog();
        db().exec("UPDATE redu SET pris = nr * 4 WHERE garderade = 2"); // 4, 8, 12
        d->laddaGarderade(2);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QLineEdit *e = falt == u"ComboBox1" ? d->ComboBox1->lineEdit() : d->findChild<QLineEdit *>(falt);
        QVERIFY(e);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::mouseClick(d->ToolBtnUrval, Qt::LeftButton);
        QCOMPARE(g_fel, fel.isEmpty() ? QStringList() : QStringList{fel});
        QCOMPARE(kolumn(d->DBGrid1, 0), nr);
        if (!fel.isEmpty()) {
            QVERIFY(e->hasFocus());
            // Nor does OK choose a template past a number that does not read.
            if (falt == u"EditSystemnr") {
                QTest::mouseClick(d->OKBtn, Qt::LeftButton);
                QCOMPARE(d->result(), int(QDialog::Rejected));
                QCOMPARE(g_fel.size(), 2);
            }
        }
    }

    // A number no template has leaves nothing chosen, and there is no OK without a choice.
    void okWithANumberNobodyHas()
    {
        auto d = dialog();
        d->EditSystemnr->setText("77");
        d->OKBtn->click();
        QVERIFY(!d->OKBtn->isEnabled());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(d->DBGrid1->topLevelItemCount(), 0);
        QCOMPARE(d->dsredunr(), 0);
    }

    // The played system shown, browsed, printed as labels and deleted.
    void playedSystemWindow()
    {
        db().exec("UPDATE ramh SET systemnr = 1 WHERE id = 5");
        auto *w = new TfrmBong(nullptr, *m_dm);
        QPointer<TfrmBong> p(w);
        QCOMPARE(w->windowTitle(), QString("System"));
        QVERIFY(w->skrivsystem(5));
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(w->EditNr->text(), QString("1"));
        QCOMPARE(w->EditTyp->text(), QString("V4"));
        QCOMPARE(w->EditRam->text(), QString("1"));
        QCOMPARE(w->EditDatum->text(), QString("2026-12-12"));
        QCOMPARE(w->EditTotalt->text(), QString("8"));
        QCOMPARE(w->EditTotInlavg->text(), QString("8,0"));
        QCOMPARE(w->EditKupong->text(), QString("1"));
        QCOMPARE(w->EditKupongpris->text(), QString("2"));
        QCOMPARE(w->EditKupInlavg->text(), QString("2,0"));
        QCOMPARE(w->dsBong->recordCount(), 4);
        QCOMPARE(w->dsBonglopp->recordCount(), 4);
        QCOMPARE(w->dsBonglopp->fieldByName("n1").toInt(), 1);
        QVERIFY(!w->ToolBtnSpara->isEnabled());
        w->DBNavigator1->btnClick(DBNavigator::Last);
        QCOMPARE(w->EditKupong->text(), QString("4"));
        QCOMPARE(w->dsBonglopp->recordCount(), 4);
        QCOMPARE(w->dsBonglopp->fieldByName("n1").toInt(), 2); // B in leg 1
        QCOMPARE(w->dsBonglopp->fieldByName("r1").toInt(), 1);

        // The statistics box enables "Spara", which stores it.
        w->CheckStatistik->click();
        QVERIFY(w->ToolBtnSpara->isEnabled());
        w->ToolBtnSpara->click();
        QCOMPARE(tal("SELECT statistik FROM bonghuv WHERE ramid = 5"), 1);
        QVERIFY(!w->ToolBtnSpara->isEnabled());

        // The labels: the frame with its guarantee lines, then the coupons.
        QString text;
        w->forhandsgranska = [&](const BandedReport &r) { text = pdfText(r, "etiketter"); };
        w->ToolBtnUtskrift->click();
        QVERIFY2(text.contains("System 1"), qPrintable(text));
        QVERIFY(text.contains("V4"));
        QVERIFY(text.contains("Totalt pris 8 kr"));
        QVERIFY(text.contains("Ram"));
        QVERIFY(text.contains("Garanti"));
        QVERIFY(text.contains("Alla rätt om"));
        QVERIFY(text.contains("Kupong 4"));
        QVERIFY(text.contains("Reserv"));
        QCOMPARE(tal("SELECT COUNT(*) FROM spel"), 4 + 16);

        // Deleting asks; Cancel keeps the system.
        w->fraga = [](const QString &t) { return t != QString("OK att ta bort systemet"); };
        w->ToolBtnTaBort->click();
        QCOMPARE(tal("SELECT COUNT(*) FROM bonghuv"), 1);
        w->fraga = [](const QString &) { return true; };
        w->ToolBtnTaBort->click();
        QCOMPARE(tal("SELECT COUNT(*) FROM bonghuv"), 0);
        QCOMPARE(tal("SELECT COUNT(*) FROM bong"), 0);
        QCOMPARE(w->EditNr->text(), QString());
        w->ToolBtnUtskrift->click();
        QCOMPARE(g_fel, QStringList{"Inget system valt"});
        w->ToolBtnXML->click();
        QCOMPARE(g_fel, (QStringList{"Inget system valt", "Inget system har valts"}));
        // "Öppna XML-fil" opens only a name ending in .xml.
        QStringList oppnat;
        BetFileCommands::setFileChooser([](QWidget *, const QString &) { return QStringLiteral("/tmp/spel.xml.txt"); });
        BetFileCommands::setOpener([&](const QUrl &u) {
            oppnat << u.toLocalFile();
            return true;
        });
        w->ToolBtnOppnaXML->click();
        QCOMPARE(oppnat, QStringList());
        QCOMPARE(g_fel.last(), QString("Ingen Xml-fil vald"));
        BetFileCommands::setFileChooser({});
        BetFileCommands::setOpener({});
        delete w;
    }

    // Coupons edited and added through the navigator: each Post stores the
    // coupon and counts the system's price, fee and winnings again; a coupon
    // that cannot be played is refused and nothing is stored.
    void editingCoupons()
    {
        db().exec("UPDATE ramh SET systemnr = 1 WHERE id = 5");
        db().execDirect("DELETE FROM utd");
        m_f->resultat(1, {1, 7, 4, 6}, {1000, 0, 0, 0, 0});
        auto *w = new TfrmBong(nullptr, *m_dm);
        QVERIFY(w->skrivsystem(5));
        QCOMPARE(w->EditTotalt->text(), QString("8"));
        QCOMPARE(w->EditSysVinst->text(), QString("0"));
        QCOMPARE(w->EditKupong->text(), QString("1"));
        const int forsta = tal("SELECT MIN(id) FROM bong");
        auto satt = [&](int rad, const char *falt, const QVariant &v) {
            const int kol = w->dsrcBonglopp->columnOfField(QString::fromLatin1(falt));
            return w->dsrcBonglopp->setData(w->dsrcBonglopp->index(rad, kol), v);
        };
        // Not in edit mode, the legs cannot be typed in.
        QVERIFY(!satt(1, "n2", 7));

        // Edit: horse 7 joins leg 2 of coupon 1, which now has every winner.
        w->DBNavigator1->btnClick(DBNavigator::Edit);
        QVERIFY(w->redigerar());
        QVERIFY(satt(1, "n2", 7));
        QCOMPARE(tal("SELECT COUNT(*) FROM bonglopp WHERE bongid = ? AND n2 = 7", {forsta}), 0);
        w->DBNavigator1->btnClick(DBNavigator::Post);
        QCOMPARE(g_fel, QStringList());
        QVERIFY(!w->redigerar());
        QCOMPARE(tal("SELECT n2 FROM bonglopp WHERE bongid = ? AND lopp = 2", {forsta}), 7);
        QCOMPARE(tal("SELECT pris FROM bong WHERE id = ?", {forsta}), 4);
        QCOMPARE(tal("SELECT vinst FROM bong WHERE id = ?", {forsta}), 1000);
        QCOMPARE(tal("SELECT ant4 FROM bong WHERE id = ?", {forsta}), 1);
        QCOMPARE(tal("SELECT pris FROM bonghuv WHERE ramid = 5"), 10);
        QCOMPARE(tal("SELECT vinst FROM bonghuv WHERE ramid = 5"), 1000);
        // The fee of each coupon from its price, rounded once for the system.
        QCOMPARE(tal("SELECT inlavg FROM bonghuv WHERE ramid = 5"), qRound(3 * getinlavg(2) + getinlavg(4)));
        QCOMPARE(w->EditTotalt->text(), QString("10"));
        QCOMPARE(w->EditSysVinst->text(), QString("1000"));
        QCOMPARE(w->EditKupong->text(), QString("1"));

        // A start number the marks cannot hold: refused, nothing stored, Cancel brings the coupon back.
        w->DBNavigator1->btnClick(DBNavigator::Edit);
        QVERIFY(satt(0, "n1", 21));
        w->DBNavigator1->btnClick(DBNavigator::Post);
        QCOMPARE(g_fel, QStringList{"Avdelning 1: startnummer 21 går inte att spela."});
        QVERIFY(w->redigerar());
        QCOMPARE(tal("SELECT n1 FROM bonglopp WHERE bongid = ? AND lopp = 1", {forsta}), 1);
        w->DBNavigator1->btnClick(DBNavigator::Cancel);
        QVERIFY(!w->redigerar());
        QCOMPARE(w->dsBonglopp->fieldByName("n1").toInt(), 1);
        g_fel.clear();

        // Insert: a copy of the coupon shown, the next id and number, the system dearer by its price.
        const int hogsta = tal("SELECT MAX(id) FROM bong");
        w->DBNavigator1->btnClick(DBNavigator::Insert);
        QCOMPARE(g_fel, QStringList());
        QVERIFY(w->redigerar());
        QCOMPARE(tal("SELECT COUNT(*) FROM bong WHERE bonghuvid = 5"), 5);
        QCOMPARE(tal("SELECT kupnr FROM bong WHERE id = ?", {hogsta + 1}), 5);
        QCOMPARE(w->EditKupong->text(), QString("5"));
        QCOMPARE(tal("SELECT pris FROM bonghuv WHERE ramid = 5"), 14);
        QCOMPARE(tal("SELECT vinst FROM bonghuv WHERE ramid = 5"), 2000);
        // Leg 2 of the new coupon back to one horse.
        QVERIFY(satt(1, "n2", 0));
        w->DBNavigator1->btnClick(DBNavigator::Post);
        QCOMPARE(tal("SELECT pris FROM bonghuv WHERE ramid = 5"), 12);
        QCOMPARE(tal("SELECT vinst FROM bonghuv WHERE ramid = 5"), 1000);
        QCOMPARE(g_fel, QStringList());
        delete w;
        db().execDirect("DELETE FROM utd");
    }

    // A new coupon (the navigator's Insert) loses its commit's answer, and
    // the server may stay away a while. Whether it committed or not, the
    // next Insert once it is back leaves one new coupon with its legs, and
    // the window edits it.
    void lostCommitAnswerAddsTheCouponOnce_data()
    {
        LostAnswerLine::addCommitCuts();
    }
    void lostCommitAnswerAddsTheCouponOnce()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        db().exec("UPDATE ramh SET systemnr = 1 WHERE id = 5");
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("bong_line_%1_%2").arg(cut).arg(away), m_lineDms);
        dm->beroende = 1;
        auto w = std::make_unique<TfrmBong>(nullptr, *dm);
        QVERIFY(w->skrivsystem(5));
        const int fore = tal("SELECT COUNT(*) FROM bong WHERE bonghuvid = 5");
        const int hogsta = tal("SELECT MAX(id) FROM bong");
        QVERIFY(fore > 0);

        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        w->DBNavigator1->btnClick(DBNavigator::Insert);
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        const bool stored = cut == QLatin1String("after");
        QCOMPARE(tal("SELECT COUNT(*) FROM bong WHERE bonghuvid = 5"), fore + (stored ? 1 : 0));
        if (!away && stored) {
            QCOMPARE(g_fel, QStringList());
        } else {
            QCOMPARE(g_fel.size(), 1);
            if (away) {
                QVERIFY2(g_fel.first().contains(QStringLiteral("går inte att avgöra om de sparades")), qPrintable(g_fel.first()));
                QVERIFY(line.arm(QStringLiteral("accept")));
            }
            QVERIFY(!w->redigerar());
            g_fel.clear();
            w->DBNavigator1->btnClick(DBNavigator::Insert);
            QCOMPARE(g_fel, QStringList());
        }
        QCOMPARE(tal("SELECT COUNT(*) FROM bong WHERE bonghuvid = 5"), fore + 1);
        QCOMPARE(tal("SELECT MAX(id) FROM bong"), hogsta + 1);
        QCOMPARE(tal("SELECT COUNT(*) FROM bonglopp WHERE bongid = ?", {hogsta + 1}), 4);
        QVERIFY(w->redigerar());
        QCOMPARE(w->EditKupong->text(), QString::number(fore + 1));
    }

    // A V86 system of a 36-row and an 18-row coupon at 0.25 kr a row: coupons
    // of 9 and 4 kr (4.50 to the even krona), so the system costs 13 kr, the
    // sum of its coupons as stored, in the table and in "Totalt".
    void systemPriceIsTheSumOfItsCoupons()
    {
        m_f->dag(2, "V86", 201, 15);
        m_f->ram(6, 2, 1, {{1, 2, 3, 4}, {1, 2, 3}, {1, 2, 3}, {1}, {1}, {1}, {1}, {1}});
        db().exec("INSERT INTO bonghuv (ramid, pris, vinst, statistik) VALUES (6, 0, 0, 1)");
        auto kupong = [](std::vector<std::vector<int>> ben) {
            PlayedSystems::Kupong k;
            for (int leg = 1; leg <= 8; ++leg)
                k.ben.push_back(PlayedSystems::Kupongben{leg, ben[std::size_t(leg - 1)]});
            return k;
        };
        PlayedSystems::sparaKupong(*m_dm, 6, kupong({{1, 2, 3, 4}, {1, 2, 3}, {1, 2, 3}, {1}, {1}, {1}, {1}, {1}}));
        PlayedSystems::sparaKupong(*m_dm, 6, kupong({{1, 2, 3}, {1, 2, 3}, {1, 2}, {1}, {1}, {1}, {1}, {1}}));
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(pris ORDER BY id) FROM bong WHERE bonghuvid = 6").toString(),
                 QStringLiteral("9,4"));
        QCOMPARE(tal("SELECT pris FROM bonghuv WHERE ramid = 6"), 13);
        auto *w = new TfrmBong(nullptr, *m_dm);
        w->show();
        QVERIFY(w->visaSystem(6));
        QCOMPARE(w->EditTotalt->text(), QString("13"));
        QCOMPARE(w->EditKupongpris->text(), QString("9"));
        // The coupon labels say the same total.
        QList<QStringList> etiketter;
        w->forhandsgranska = [&](const BandedReport &r) { etiketter = r.lines(); };
        w->ToolBtnUtskrift->click();
        QVERIFY(etiketter.contains(QStringList{QStringLiteral("Totalt pris 13 kr")}));
        QCOMPARE(g_fel, QStringList());
        delete w;
    }

    // A template that cannot be built: the message, and the window goes.
    void templateThatCannotBeBuilt()
    {
        db().exec("UPDATE ramh SET systemnr = 4 WHERE id = 5");
        m_f->mall(9, 5, 0, {1, 1}, {{"A", "A", "A", "A", "A"}});
        db().exec("UPDATE ramh SET systemnr = 9 WHERE id = 5");
        auto *w = new TfrmBong(nullptr, *m_dm);
        QPointer<TfrmBong> p(w);
        w->show();
        QVERIFY(!w->skrivsystem(5));
        QCOMPARE(g_fel, QStringList{"System 9 kan ej skapas för denna ram."});
        QTRY_VERIFY(p.isNull());
    }

    // "Sök": the picker lists the date's systems; OK without a row refuses.
    // A date without systems is said in the picker's status line, not in a
    // box at the opening and at every step of the date.
    void picker()
    {
        auto *w = new TfrmBong(nullptr, *m_dm);
        QPointer<TfrmBong> p(w);
        int rader = -1;
        QString status, stegStatus;
        int steg = 0;
        QStringList stegFel;
        w->visaDialog = [&](QDialog &dlg) {
            auto *b = qobject_cast<Tdlgbong *>(&dlg);
            b->show();
            rader = b->ListView1->topLevelItemCount();
            status = b->StatusBar1->currentMessage();
            if (rader == 0) {
                b->DateEdit1->setFocus();
                b->DateEdit1->setCurrentSection(QDateTimeEdit::DaySection);
                const QDate fore = b->DateEdit1->date();
                QTest::keyClick(b->DateEdit1, Qt::Key_Up);
                QTest::keyClick(b->DateEdit1, Qt::Key_Up);
                QTest::keyClick(b->DateEdit1, Qt::Key_Down);
                steg = int(fore.daysTo(b->DateEdit1->date()));
                stegStatus = b->StatusBar1->currentMessage();
                stegFel = g_fel;
            }
            b->OKBtn->click();
            if (rader > 0) {
                b->ListView1->setCurrentItem(b->ListView1->topLevelItem(0));
                b->OKBtn->click();
            }
            return b->result();
        };
        w->ToolBtnSearch->click();
        QCOMPARE(rader, 0);
        QCOMPARE(status, QStringLiteral("Det finns inga lagrade system för detta datum"));
        QCOMPARE(steg, 1);
        QCOMPARE(stegStatus, status);
        QCOMPARE(stegFel, QStringList());
        QCOMPARE(g_fel, QStringList{"Inget är valt."});
        g_fel.clear();
        db().exec("UPDATE ramh SET systemnr = 2 WHERE id = 5");
        QVERIFY(w->skrivsystem(5));
        w->ToolBtnEmpty->click();
        QCOMPARE(w->EditNr->text(), QString());
        // The latest date with a saved frame comes first.
        w->ToolBtnSearch->click();
        QCOMPARE(rader, 1);
        QCOMPARE(status, QStringLiteral("  Antal system 1"));
        QCOMPARE(g_fel, QStringList{"Inget är valt."});
        QCOMPARE(w->EditNr->text(), QString("2"));
        QCOMPARE(w->dsBong->recordCount(), 2);
        delete w;
    }
};

QTEST_MAIN(TestPlayedSystemWindows)
#include "tst_playedsystemwindows.moc"
