/*
 * Runs the windows around a stored equation against a test database and compares their lists,
 * captions and database effects with rows put in by hand. One database and one data module serve
 * the whole run, while init empties the tables and seeds the same five equations before each case.
 * The picker depends on ekvgrp and beroende in that shared module, so a case sets them before it
 * shows the dialog. Error boxes go to a recording handler, which lets a case check both the text
 * of a message and that none came.
 */
#include "ClientDataSet.h"
#include "DataSetModel.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Tdlgekvation2.h"
#include "Tdlgregkollopp.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmOptval.h"
#include "TfrmRegkoll.h"
#include "TfrmWinEst.h"
#include "Tfrmteechartrank.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// The handler is a free function without access to the test object, so its texts are kept at
// namespace scope. init clears them before each case.
QStringList g_fel;
void registreraFel(QWidget *, const QString &text)
{
    g_fel << text;
}
} // namespace

// The windows around a stored equation: the picker, the optimisation order,
// the selection check and the win-estimate list.
class TestEquationSideWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared after m_t, so it is destroyed before the TestDb that attached it, the same order as
    // in cleanupTestCase.
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_config;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    int antal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

    // Reads the field row by row in the dataset's own order, so one comparison covers both which
    // rows were chosen and how they are sorted. A null value reads as empty text.
    static QStringList kolumn(ClientDataSet *ds, const QString &falt)
    {
        QStringList ut;
        for (int r = 0; r < ds->recordCount(); ++r)
            ut << ds->value(r, falt).toString();
        return ut;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the data module and the windows exist, so that settings looked up under the
        // XDG configuration directory land in the temporary one.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        ErrorBox::setHandler(registreraFel);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ekvsidofonster"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            // A failure here makes Qt Test skip the cases, so none of them runs with a null m_dm.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        ErrorBox::setHandler(nullptr);
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        g_fel.clear();
        // The data module outlives each case and some cases change these two, so both are put back
        // to group 1 and the placing model.
        m_dm->ekvgrp = 1;
        m_dm->beroende = 1;
        for (const char *t : {"mlr", "mlrrad", "optval", "winest", "variab", "prog", "tvl", "horse"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db().execDirect("DROP TRIGGER IF EXISTS nej_mlrrad");
        // Group 1 gets three equations of typ 1 (ids 1, 2, 3) and one of typ 2 (id 4), and group 2
        // a single one of typ 1 (id 5). The picker cases rest on this split, and
        // selectionCheckRefusesUnknownColumn counts the five rows.
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
             "(1, 1, 1, 'V', 'M', 'Z', 'Z', '_'), (2, 1, 1, 'A', 'K', '1', 'S', 'U'), (3, 1, 1, 'A', 'K', 'Z', 'Z', '_'), "
             "(4, 1, 2, 'Z', 'Z', 'Z', 'Z', '_'), (5, 2, 1, 'A', 'A', 'A', 'A', '_')");
        exec("INSERT INTO variab (id, namn) VALUES (12, 'Form'), (40, 'Seger')");
    }

    void pickerListsAndReturns()
    {
        Tdlgekvation2 d(*m_dm);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Val av ekvation"));
        // The order follows the codes and not the ids: A K 1 (id 2), A K Z (id 3), then V M (id
        // 1).
        QCOMPARE(kolumn(d.dsmlr, "id"), (QStringList{"2", "3", "1"}));
        // First use: the first equation.
        QCOMPARE(d.dsmlr->recNo(), 1);
        QStringList rubriker;
        for (int c = 0; c < d.dsrcmlr->columnCount(); ++c)
            rubriker << d.dsrcmlr->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(rubriker, (QStringList{"Id", "Startsätt", "Distans", "Division", "Bana", "Bortdivision"}));
        d.dsmlr->setRecNo(2);
        d.OKBtn->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.dsmlr->asInteger("id"), 3);

        // Moves the cursor away to id 2, so that finding id 3 after the next show proves the
        // accepted choice was recalled.
        d.dsmlr->first();
        d.show();
        QCOMPARE(d.dsmlr->asInteger("id"), 3);
        d.reject();

        // Only time equations with the time model.
        m_dm->beroende = 2;
        // The same dialog object now lists other equations, so the selection has to be read at
        // each show and not once in the constructor.
        d.show();
        QCOMPARE(kolumn(d.dsmlr, "id"), QStringList{"4"});
        d.reject();
    }

    // A picker with nothing to choose says why on "OK" (Enter) and stays open,
    // rather than a button that does nothing: no equation in the group, or
    // none for the dependent variable set.
    void pickerWithNothingToChooseSaysSo_data()
    {
        QTest::addColumn<int>("grupp");
        QTest::addColumn<int>("beroende");
        QTest::addColumn<QString>("text");
        const QString slut = QStringLiteral(" att välja: beräkna dem under Program → Regression");
        QTest::newRow("tom grupp") << 3 << 1 << QStringLiteral("Ekvationsgruppen har inga ekvationer för Placering") + slut;
        // Group 2 does hold equation 5, but that is of typ 1, so nothing is left when beroende is
        // 2. Group 3 above has no equations at all.
        QTest::newRow("bara placering") << 2 << 2 << QStringLiteral("Ekvationsgruppen har inga ekvationer för Tid") + slut;
    }
    void pickerWithNothingToChooseSaysSo()
    {
        QFETCH(int, grupp);
        QFETCH(int, beroende);
        QFETCH(QString, text);
        m_dm->ekvgrp = grupp;
        m_dm->beroende = beroende;
        Tdlgekvation2 d(*m_dm);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.dsmlr->recordCount(), 0);
        // Sent to the dialog and not to its button, so the keyboard route to "OK" is what gets
        // tested.
        QTest::keyClick(&d, Qt::Key_Return);
        QCOMPARE(g_fel, QStringList{text});
        QVERIFY(d.isVisible());
        d.reject();
    }

    // An equation stored after the picker was made is listed at its next use.
    void pickerSeesNewEquation()
    {
        Tdlgekvation2 d(*m_dm);
        d.show();
        d.reject();
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
             "(6, 1, 1, 'A', 'A', 'Z', 'Z', '_')");
        d.show();
        // Equation 6 has the codes A A and therefore sorts ahead of A K, although its id is the
        // highest.
        QCOMPARE(kolumn(d.dsmlr, "id"), (QStringList{"6", "2", "3", "1"}));
    }

    void optimisationOrder()
    {
        // The rows go in with nr 2 before nr 1, so the expected order can only come from sorting.
        // The row of equation 3 must not show up in the list of equation 2.
        exec("INSERT INTO optval (mlrid, nr, varid, proc, vinnare, vinnarproc, fvarde) VALUES "
             "(2, 2, 212, '_', 30, 12.5, 1234.567), (2, 1, 12, 'P', 25, 10.0, 99.5), (3, 1, 40, '_', 1, 1, 1)");
        // Varid 212 is the square of variable 12, that is 200 + 12. Equation 2 has three terms
        // here and equation 3 has one, which makes the totals after the delete telling.
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc) VALUES (1, 2, 0, '_'), (2, 2, 12, 'P'), (3, 2, 212, '_'), "
             "(4, 3, 40, '_')");
        QMdiArea mdi;
        auto *w = new TfrmOptval(&mdi, *m_dm);
        w->initiera(2);
        QCOMPARE(w->windowTitle(), QStringLiteral("Optimeringsordning"));
        QCOMPARE(QStringList({w->Edit1->text(), w->Edit2->text(), w->Edit3->text(), w->Edit4->text()}),
                 (QStringList{"A", "K", "1", "S"}));
        QCOMPARE(kolumn(w->dsoptval, "lopnr"), (QStringList{"1", "2"}));
        // A squared term is named after its variable with "2".
        QCOMPARE(kolumn(w->dsoptval, "Namn"), (QStringList{"Form", "Form2"}));
        QCOMPARE(kolumn(w->dsoptval, "mlrid"), (QStringList{"2", "2"}));
        QCOMPARE(w->ToolBtnBlixt->toolTip(), QStringLiteral("Utskrift"));

        // Deleting a row takes the term out of the equation and of the order.
        w->dsoptval->setRecNo(2);
        QVERIFY(w->taBortRad());
        QCOMPARE(kolumn(w->dsoptval, "varid"), QStringList{"12"});
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 2 AND varid = 212"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM optval WHERE mlrid = 2"), 1);
        // Four terms less the deleted one: the other two of equation 2 and the one of equation 3
        // are untouched.
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad"), 3);
        QVERIFY(g_fel.isEmpty());
    }

    // A term the server would not delete stays in the list.
    void optimisationOrderKeepsRowWhenDeleteFails()
    {
        exec("INSERT INTO optval (mlrid, nr, varid, proc, vinnare, vinnarproc, fvarde) VALUES (2, 1, 12, '_', 1, 1, 1)");
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc) VALUES (1, 2, 12, '_')");
        // The server raises an error for each row to be deleted from mlrrad, so taBortRad must
        // return false, keep its row and pass the text 'nej' on to the error box.
        db().execDirect("CREATE TRIGGER nej_mlrrad BEFORE DELETE ON mlrrad FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'nej'");
        QMdiArea mdi;
        auto *w = new TfrmOptval(&mdi, *m_dm);
        w->initiera(2);
        QVERIFY(!w->taBortRad());
        db().execDirect("DROP TRIGGER IF EXISTS nej_mlrrad");
        QCOMPARE(w->dsoptval->recordCount(), 1);
        QCOMPARE(g_fel.size(), 1);
        QVERIFY(g_fel.first().contains("nej"));
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 2"), 1);
    }

    void selectionCheck_data()
    {
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QString>("divi");
        QTest::addColumn<QString>("bort");
        QTest::addColumn<QStringList>("lopp");
        // Races 7 and 8 have no division (NULL and empty): no code left out is theirs.
        QTest::newRow("U,V utelämnas") << "Z" << "Z" << "U,V" << QStringList{"1", "4", "5", "7", "8"};
        QTest::newRow("inget villkor på division") << "Z" << "Z" << "" << QStringList{"1", "2", "3", "4", "5", "7", "8"};
        QTest::newRow("division 1") << "Z" << "1" << "" << QStringList{"1", "5"};
        // With V left out, the choice of U is ignored: only race 3 disappears, whereas a condition
        // on U would have left race 2 alone.
        QTest::newRow("bort går före division") << "Z" << "U" << "V" << QStringList{"1", "2", "4", "5", "7", "8"};
        QTest::newRow("auto") << "A" << "Z" << "" << QStringList{"1", "2", "5"};
    }
    void selectionCheck()
    {
        QFETCH(QString, starts);
        QFETCH(QString, divi);
        QFETCH(QString, bort);
        QFETCH(QStringList, lopp);
        // Id and race number are the same in each row, so the expected lists read as either. Race
        // 6 is run on 4 January, a day after the period ends, and so belongs to no list.
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES "
             "(1, '2024-01-01', 'S', 1, 'A', 'K', '1'), (2, '2024-01-01', 'S', 2, 'A', 'K', 'U'), "
             "(3, '2024-01-02', 'S', 3, 'V', 'K', 'V'), (4, '2024-01-02', 'S', 4, 'V', 'K', 'B'), "
             "(5, '2024-01-03', 'S', 5, 'A', 'K', '1'), (6, '2024-01-04', 'S', 6, 'A', 'K', '1'), "
             "(7, '2024-01-03', 'S', 7, 'V', 'K', NULL), (8, '2024-01-03', 'S', 8, 'V', 'K', '')");
        QMdiArea mdi;
        auto *w = new TfrmRegkoll(&mdi, *m_dm);
        // Both dates are inclusive: race 1 on the first day and race 5 on the last are expected. A
        // "Z" sets no condition on its field.
        w->initiera(starts, "Z", divi, "2024-01-01", "2024-01-03", bort, "v12 as Form");
        QCOMPARE(w->windowTitle(), QStringLiteral("Kontroll Regression"));
        QCOMPARE(kolumn(w->dsTvl, "lopp"), lopp);
        QVERIFY(g_fel.isEmpty());
    }

    void selectionCheckStartsAndRaceList()
    {
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES "
             "(1, '2024-01-01', 'S', 2, 'A', 'K', '1'), (2, '2024-01-01', 'S', 10, 'A', 'K', '1'), "
             "(3, '2024-01-02', 'J', 1, 'A', 'K', '1')");
        exec("INSERT INTO horse (id, namn) VALUES (1, 'Ettan'), (2, 'Tvåan'), (3, 'Trean')");
        // Race 1 gets its starts with spar 2 before spar 1, so "Ettan" in the first grid row shows
        // that the starts are sorted by spar. The race with id 3 gets no starts.
        exec("INSERT INTO prog (id, tvlid, horseid, spar, v12, v40) VALUES (1, 1, 2, 2, 7, 30), (2, 1, 1, 1, 5, 20), "
             "(3, 2, 3, 1, 9, 10)");
        QMdiArea mdi;
        auto *w = new TfrmRegkoll(&mdi, *m_dm);
        // The captions are only shown: a caption that reads like SQL is just text.
        w->initiera("A", "K", "1", "2024-01-01", "2024-01-02", "", "v12 as Form, prog.v40 as \"x from prog; --\"");
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        // Sorted by date and then by race number as a number: as text "10" would come before "2".
        // Race 1 is last because it is run a day later.
        QCOMPARE(kolumn(w->dsTvl, "lopp"), (QStringList{"2", "10", "1"}));
        QCOMPARE(w->EditLopp->text(), QStringLiteral("2"));
        QCOMPARE(w->DBGrid1->columnCount(), 4);
        QCOMPARE(w->DBGrid1->horizontalHeaderItem(3)->text(), QStringLiteral("x from prog; --"));
        QCOMPARE(w->DBGrid1->rowCount(), 2);
        QCOMPARE(w->DBGrid1->item(0, 0)->text(), QStringLiteral("Ettan"));
        QCOMPARE(w->DBGrid1->item(0, 2)->text(), QStringLiteral("5"));
        QCOMPARE(w->DBGrid1->item(1, 3)->text(), QStringLiteral("30"));
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" 2"));
        QVERIFY(!w->ToolBtnEmpty->isEnabled());
        QVERIFY(!w->ToolBtnBlixt->isEnabled());

        QString etikett;
        QString oppnadPa;
        // Takes the place of showing the dialog: it notes the label and the current race, moves to
        // the third race and answers as if "OK" had been pressed. The captured locals must live
        // until the click below has returned.
        w->visaLopplista = [&](Tdlgregkollopp &d) {
            etikett = d.Label2->text();
            oppnadPa = d.dstvl->asString("lopp");
            d.dstvl->setRecNo(3);
            return int(QDialog::Accepted);
        };
        // Race 10 is made current first, so oppnadPa shows that the dialog opens on the race of
        // the window and not on the first row.
        w->dsTvl->setRecNo(2);
        w->ToolBtnSearch->click();
        QCOMPARE(etikett, QStringLiteral("AK1  3 Lopp"));
        QCOMPARE(oppnadPa, QStringLiteral("10"));
        // The accepted row is carried back to the window: id 3 at track J, whose grid is empty
        // because that race has no starts.
        QCOMPARE(w->dsTvl->asInteger("id"), 3);
        QCOMPARE(w->EditBana->text(), QStringLiteral("J"));
        QCOMPARE(w->DBGrid1->rowCount(), 0);
        QCOMPARE(w->dlgregkollopp->dstvl->recordCount(), 3);
    }

    void selectionCheckRefusesUnknownColumn_data()
    {
        QTest::addColumn<QString>("pvar");
        QTest::newRow("påhittad") << "v12 as Form, nisse as Namn";
        QTest::newRow("uttryck") << "(SELECT 1) as Namn";
        QTest::newRow("två satser") << "v1; DROP TABLE mlr";
    }
    void selectionCheckRefusesUnknownColumn()
    {
        QFETCH(QString, pvar);
        QMdiArea mdi;
        auto *w = new TfrmRegkoll(&mdi, *m_dm);
        w->initiera("Z", "Z", "Z", "2024-01-01", "2024-01-02", "", pvar);
        QCOMPARE(g_fel.size(), 1);
        QVERIFY(g_fel.first().startsWith("Okänd kolumn"));
        // The five equations from init are still there, so the DROP TABLE inside the variable list
        // was never carried out.
        QCOMPARE(antal("SELECT COUNT(*) FROM mlr"), 5);
    }

    void winEstimate()
    {
        // Rank 2 goes in before rank 1 to test the sorting, and the row of equation 3 must stay
        // out of the list.
        exec("INSERT INTO winest (mlrid, rank, ant, vinnare, procent, odds) VALUES (2, 2, 100, 20, 20.0, 50), "
             "(2, 1, 100, 35, 35.0, 29), (3, 1, 5, 5, 100.0, 10)");
        QMdiArea mdi;
        auto *w = new TfrmWinEst(&mdi, *m_dm);
        w->visa(2, QStringLiteral("Ekvation: AK1S"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Vinstchans per ranktal"));
        QCOMPARE(w->Label1->text(), QStringLiteral("Ekvation: AK1S"));
        QCOMPARE(kolumn(w->dswinest, "rank"), (QStringList{"1", "2"}));
        QCOMPARE(kolumn(w->dswinest, "vinnare"), (QStringList{"35", "20"}));
    }

    void rankingChart()
    {
        QMdiArea mdi;
        auto *w = new Tfrmteechartrank(&mdi);
        QCOMPARE(w->windowTitle(), QStringLiteral("Ranking grafiskt"));
        QCOMPARE(w->Label1->text(), QStringLiteral("Variabler"));
        QCOMPARE(w->Series.size(), 15);
        // Colours are tied to position, so changing the order of the series in the window breaks
        // this list.
        const QList<QColor> farger{Qt::red,    QColor(0, 128, 0), Qt::yellow,   Qt::blue,  Qt::white,
                                   QColor(128, 128, 128), Qt::magenta, QColor(0, 128, 128), QColor(0, 0, 128),
                                   QColor(128, 0, 0), QColor(0, 255, 0), QColor(128, 128, 0), QColor(128, 0, 128),
                                   QColor(192, 192, 192), Qt::cyan};
        for (int i = 0; i < 15; ++i) {
            QCOMPARE(w->Series.at(i)->objectName(), QStringLiteral("Series%1").arg(i + 1));
            QCOMPARE(w->Series.at(i)->color(), farger.at(i));
        }
        QCOMPARE(w->chart()->legend()->alignment(), Qt::AlignBottom);
        // value(0) gives null when there is no vertical axis, so the check on the next line ends
        // the case before y is used.
        auto *y = qobject_cast<QValueAxis *>(w->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(y);
        QVERIFY(!y->isLineVisible());
        QVERIFY(!y->isGridLineVisible());
        QCOMPARE(y->minorTickCount(), 0);
        // Series are numbered from 1, so number 3 is at index 2 of the list. The vertical axis
        // follows the data: the larger of 2.5 and 7 becomes its maximum.
        w->sattSerie(3, QStringLiteral("3 Trean"), {{1, 2.5}, {2, 7}});
        QCOMPARE(w->Series.at(2)->name(), QStringLiteral("3 Trean"));
        QCOMPARE(w->Series.at(2)->upperSeries()->count(), 2);
        QCOMPARE(y->max(), 7.0);
    }
};

// Supplies main with the application object that widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestEquationSideWindows)
#include "tst_equationsidewindows.moc"
