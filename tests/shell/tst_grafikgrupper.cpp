/*
 * Drives the chart-group functions and windows against a test database and compares what they
 * store and what they would draw. A group is a row in grafgrp, its numbered variables are rows in
 * grafrad, variab turns a variable name into an id, and that id picks the v column of prog holding
 * the starters' values. Error texts go into one shared list that is emptied before each test. The
 * tests share one database and run in declaration order, so the empty picker comes before the test
 * that makes groups, and the later ones delete old rows first.
 */
#include "Grafikgrupper.h"
#include "Schema.h"
#include "Tdlggrafgrupp.h"
#include "TestDb.h"
#include "TfrmGrafikGrupp.h"
#include "BarChart.h"
#include "Tfrmteechartstaplar.h"
#include "WindowTestFixture.h"

#include <QBarSet>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Filled through the fixture's error handler, so a test can compare the exact texts and their
// number. It is emptied between test functions, not within one.
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// Chart groups: their upkeep, the picker, and a group drawn for a race.
class TestGrafikgrupper : public QObject, public WindowTestFixture
{
    Q_OBJECT

    QStringList rader(int id)
    {
        // Row number and name are joined, as in "1:VarC", so one comparison covers numbering,
        // order and content.
        QStringList ut;
        for (const Grafikgrupper::Rad &r : Grafikgrupper::rader(*m_dm, id))
            ut << QString::number(r.rad) + ":" + r.variabel;
        return ut;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("grafikgrupper"), {.errorBox = recordError});
        db().exec("DELETE FROM variab");
        QStringList v;
        // Ids 1 to 20 become VarA to VarT: i = 3 gives 'A' + 2, VarC. Twenty names leave some to
        // offer after a group has reached its limit of 15.
        for (int i = 1; i <= 20; ++i)
            v << QString("(%1, 'Var%2')").arg(i).arg(QChar('A' + i - 1));
        db().exec("INSERT INTO variab (id, namn) VALUES " + v.join(","));
        db().exec("DELETE FROM grafgrp");
        db().exec("DELETE FROM grafrad");
    }
    void init() { g_errors.clear(); }
    void cleanupTestCase()
    {
        // The frame goes before the fixture is closed, because the windows opened in it were given
        // a reference to the data module.
        m_mdi.reset();
        closeFixture();
    }

    void emptyPicker()
    {
        Tdlggrafgrupp d(*m_dm);
        d.oppna();
        QCOMPARE(d.Label1->text(), QStringLiteral("  Antal 0"));
        // With no group to choose, OK must report the error and leave the dialog unaccepted.
        d.BitBtnOKClick();
        QCOMPARE(g_errors, QStringList{"Inget är valt."});
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void upkeep()
    {
        auto *w = new TfrmGrafikGrupp(m_mdi.get(), *m_dm);
        w->oppna();
        w->NavNy->click();
        w->EditGrupp->setText("Form");
        // setText() does not emit editingFinished, so the signal is sent by hand; the name is
        // expected in the table right after it.
        Q_EMIT w->EditGrupp->editingFinished();
        const int forsta = w->aktuellGrupp();
        QCOMPARE(forsta, 1);
        QCOMPARE(db().scalar("SELECT grupp FROM grafgrp WHERE id = 1").toString(), QStringLiteral("Form"));
        // Items 0 to 14 fill the group to exactly 15 rows without a message. Item 15 is then the
        // first one too many.
        for (int i = 0; i < 15; ++i)
            Q_EMIT w->DBGrid2->itemDoubleClicked(w->DBGrid2->item(i));
        QCOMPARE(w->DBGrid1->rowCount(), 15);
        QVERIFY(g_errors.isEmpty());
        // The sixteenth is refused, and so is a variable the group holds.
        Q_EMIT w->DBGrid2->itemDoubleClicked(w->DBGrid2->item(15));
        QCOMPARE(g_errors, QStringList{"Max 15 variabler samtidigt i diagrammet"});
        w->NavNy->click();
        const int andra = w->aktuellGrupp();
        QCOMPARE(andra, 2);
        Q_EMIT w->DBGrid2->itemDoubleClicked(w->DBGrid2->item(2));
        Q_EMIT w->DBGrid2->itemDoubleClicked(w->DBGrid2->item(2));
        // Only the last text is compared, since the message about the limit is still in the list.
        // The second double click on item 2 must leave the single row 1:VarC, numbered from 1 in
        // the new group.
        QCOMPARE(g_errors.last(), QStringLiteral("Variabeln redan vald"));
        QCOMPARE(rader(andra), QStringList{"1:VarC"});

        // Deleting the first group takes its rows and leaves the second's.
        w->NavForsta->click();
        QCOMPARE(w->aktuellGrupp(), forsta);
        w->NavTaBort->click();
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM grafrad WHERE id = 1").toInt(), 0);
        QCOMPARE(rader(andra), QStringList{"1:VarC"});
        // After the deletion the window must stand on the group that remains, not on the deleted
        // id.
        QCOMPARE(w->aktuellGrupp(), andra);

        // "Sök " moves to the chosen group.
        w->visaVal = [](Tdlggrafgrupp &d) {
            // The callback is handed the picker and presses OK without selecting anything. Group 2
            // is the only one left, so its id must come out.
            d.BitBtnOKClick();
            return d.id == 2;
        };
        w->ToolBtnSearch->click();
        QCOMPARE(w->EditNr->text(), QStringLiteral("2"));
        w->close();
    }

    void drawnForARace()
    {
        db().exec("DELETE FROM grafgrp");
        db().exec("DELETE FROM grafrad");
        db().exec("INSERT INTO grafgrp (id, grupp) VALUES (7, 'Test')");
        // A row made of a number, a blank and a name is looked up by the name.
        db().exec("INSERT INTO grafrad (id, rad, variabel) VALUES (7, 1, 'VarB'), (7, 2, '3 VarC')");
        // The two starters have opposite orders: starter 2 has rank 1 but ranktid 2. Sorting by
        // the wrong column therefore turns the labels round.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, rank, ranktid, v2, v3) VALUES "
                  "(1, 50, 1, 1, 2, 1, 10, 100), (2, 50, 2, 2, 1, 2, 20, 200)");
        // Last argument 1 gives the order of rank, so labels 2, 1. The values must follow the
        // labels: VarB has id 2 and reads v2 as 20, 10, and VarC reads v3 as 200, 100.
        const Grafikgrupper::Stapeldiagram g = Grafikgrupper::stapeldiagram(*m_dm, 7, 50, 1);
        QCOMPARE(g.etiketter, (QStringList{"2", "1"}));
        QCOMPARE(g.serier.size(), 2);
        QCOMPARE(g.serier.at(0).titel, QStringLiteral("VarB"));
        QCOMPARE(g.serier.at(0).varden, (QList<double>{20, 10}));
        QCOMPARE(g.serier.at(1).titel, QStringLiteral("VarC"));
        QCOMPARE(g.serier.at(1).varden, (QList<double>{200, 100}));
        QCOMPARE(Grafikgrupper::stapeldiagram(*m_dm, 7, 50, 2).etiketter, (QStringList{"1", "2"}));

        Tfrmteechartstaplar w;
        w.sattEtiketter(g.etiketter);
        w.sattSerie(1, "VarB", g.serier.at(0).varden);
        w.sattSerie(2, "VarC", g.serier.at(1).varden);
        // sattSerie() numbers the series from 1 but the chart counts from 0, so series 2 is read
        // at index 1. Its first value belongs to label 2.
        QCOMPARE(w.Chart1->value(1, 0), 200.0);
        QCOMPARE(w.Chart1->seriesName(1), QStringLiteral("VarC"));
    }

    // Every variable a start holds (v1 .. v99) is drawn with the starters'
    // values; a name with no column of its own draws 0.
    void everyStartVariableIsDrawn_data()
    {
        QTest::addColumn<int>("varid");
        QTest::addColumn<bool>("ritas");
        QTest::newRow("first") << 1 << true;
        QTest::newRow("62") << 62 << true;
        QTest::newRow("63") << 63 << true;
        QTest::newRow("80") << 80 << true;
        QTest::newRow("last, 99") << 99 << true;
        QTest::newRow("100, no column") << 100 << false;
    }
    void everyStartVariableIsDrawn()
    {
        QFETCH(int, varid);
        QFETCH(bool, ritas);
        db().exec("DELETE FROM grafgrp");
        db().exec("DELETE FROM grafrad");
        db().exec("DELETE FROM prog");
        // Both conditions are needed: the id may belong to another variable, and the previous data
        // row left Provvariabel under a different id.
        db().exec("DELETE FROM variab WHERE id = ? OR namn = 'Provvariabel'", {varid});
        db().exec("INSERT INTO variab (id, namn) VALUES (?, 'Provvariabel')", {varid});
        db().exec("INSERT INTO grafgrp (id, grupp) VALUES (8, 'Alla')");
        db().exec("INSERT INTO grafrad (id, rad, variabel) VALUES (8, 1, 'Provvariabel')");
        // A column name cannot be bound as a parameter, so it is built into the text. For 62 the
        // statement gains ", v62" and the values ", 7" and ", 9"; for 100 all three stay empty and
        // the insert remains valid.
        const QString kolumn = varid <= 99 ? QStringLiteral(", v%1").arg(varid) : QString();
        const QString varden = varid <= 99 ? QStringLiteral(", %1") : QString();
        db().exec(QStringLiteral("INSERT INTO prog (id, tvlid, horseid, spar, rank, ranktid%1) VALUES (1, 50, 1, 1, 1, 1%2), "
                                 "(2, 50, 2, 2, 2, 2%3)")
                      .arg(kolumn, varden.arg(7), varden.arg(9)));
        const Grafikgrupper::Stapeldiagram g = Grafikgrupper::stapeldiagram(*m_dm, 8, 50, 1);
        QCOMPARE(g.serier.size(), 1);
        QCOMPARE(g.serier.at(0).titel, QStringLiteral("Provvariabel"));
        // A variable without a column keeps its series and title, with one zero for each starter.
        QCOMPARE(g.serier.at(0).varden, ritas ? (QList<double>{7, 9}) : (QList<double>{0, 0}));
    }

    // The catalogue of a new database names variables with digits in them.
    // Each is added to a group as the window offers it, by a double click in
    // "Alla Variabler", and drawn with the starters' values of its column.
    void catalogueNamesWithDigits_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<int>("varid");
        QTest::newRow("KuskV75P") << "KuskV75P" << 19;
        QTest::newRow("KuskV75S") << "KuskV75S" << 20;
        QTest::newRow("V75P") << "V75P" << 47;
        QTest::newRow("V75Seg") << "V75Seg" << 48;
        QTest::newRow("V75Starter") << "V75Starter" << 49;
        QTest::newRow("Egen1") << "Egen1" << 59;
        QTest::newRow("Egen2") << "Egen2" << 60;
        QTest::newRow("P2SH") << "P2SH" << 90;
        QTest::newRow("v95") << "v95" << 95;
        QTest::newRow("v97") << "v97" << 97;
        QTest::newRow("v98") << "v98" << 98;
        QTest::newRow("v99") << "v99" << 99;
        QTest::newRow("letters only") << "Galopp" << 7;
    }
    void catalogueNamesWithDigits()
    {
        QFETCH(QString, namn);
        QFETCH(int, varid);
        db().exec("DELETE FROM variab");
        Schema::seed(db());
        // Checks that the seeded catalogue gives the name the expected id, as the insert below
        // writes to the column with that number.
        QCOMPARE(db().scalar("SELECT id FROM variab WHERE namn = ?", {namn}).toInt(), varid);
        db().exec("DELETE FROM grafgrp");
        db().exec("DELETE FROM grafrad");
        db().exec("DELETE FROM prog");
        db().exec(QStringLiteral("INSERT INTO prog (id, tvlid, horseid, spar, rank, ranktid, v%1) VALUES "
                                 "(1, 60, 1, 1, 2, 2, 11), (2, 60, 2, 2, 1, 1, 22)")
                      .arg(varid));

        auto *w = new TfrmGrafikGrupp(m_mdi.get(), *m_dm);
        m_mdi->show();
        w->parentWidget()->show();
        // The mouse events further down need a window that is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(m_mdi.get()));
        w->oppna();
        w->NavNy->click();
        QTest::keyClicks(w->EditGrupp, QStringLiteral("Siffror"));
        // Tab moves the focus away, which ends the edit as a user would, where upkeep() emits the
        // signal itself.
        QTest::keyClick(w->EditGrupp, Qt::Key_Tab);
        const int grupp = w->aktuellGrupp();
        // The match must be exact: V75P is also the end of KuskV75P. The size is checked before
        // first(), which must not be called on an empty list.
        const QList<QListWidgetItem *> hittade = w->DBGrid2->findItems(namn, Qt::MatchExactly);
        QCOMPARE(hittade.size(), 1);
        w->DBGrid2->scrollToItem(hittade.first());
        // Taken after scrolling, as the rectangle is in viewport coordinates and moves with the
        // list. The clicks go to the viewport for the same reason.
        const QRect ruta = w->DBGrid2->visualItemRect(hittade.first());
        // As the platform delivers a double click: a click first, then the double click.
        QTest::mouseClick(w->DBGrid2->viewport(), Qt::LeftButton, {}, ruta.center());
        QTest::mouseDClick(w->DBGrid2->viewport(), Qt::LeftButton, {}, ruta.center());
        // One row only: the single click before the double click must not add the variable as
        // well.
        QCOMPARE(rader(grupp), QStringList{"1:" + namn});
        QVERIFY(g_errors.isEmpty());
        w->close();

        const Grafikgrupper::Stapeldiagram g = Grafikgrupper::stapeldiagram(*m_dm, grupp, 60, 1);
        QCOMPARE(g.etiketter, (QStringList{"2", "1"}));
        QCOMPARE(g.serier.size(), 1);
        QCOMPARE(g.serier.at(0).titel, namn);
        // Starter 2 has rank 1, so its 22 comes before the 11 of starter 1.
        QCOMPARE(g.serier.at(0).varden, (QList<double>{22, 11}));
    }

    // The name is looked up as the row holds it; only a number and blanks
    // before a name are passed over. A name the catalogue does not hold draws zeros.
    void storedRowLookedUp_data()
    {
        QTest::addColumn<QString>("rad");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<int>("varid");
        QTest::newRow("as it stands") << "KuskV75P" << "KuskV75P" << 19;
        QTest::newRow("number and blank before") << "19 KuskV75P" << "KuskV75P" << 19;
        QTest::newRow("number and blanks before") << "90  P2SH" << "P2SH" << 90;
        QTest::newRow("blanks around") << " v95 " << "v95" << 95;
        // KuskVP is KuskV75P without its digits. It must not find that variable, so the id is -1
        // while the name is returned unchanged.
        QTest::newRow("digits dropped: another name") << "KuskVP" << "KuskVP" << -1;
        QTest::newRow("not in the catalogue") << "Saknas1" << "Saknas1" << -1;
    }
    void storedRowLookedUp()
    {
        QFETCH(QString, rad);
        QFETCH(QString, titel);
        QFETCH(int, varid);
        db().exec("DELETE FROM variab");
        Schema::seed(db());
        const Grafikgrupper::Variabel v = Grafikgrupper::variabel(*m_dm, rad);
        QCOMPARE(v.namn, titel);
        QCOMPARE(v.id, varid);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the generated .moc has to be included
// after it.
QTEST_MAIN(TestGrafikgrupper)
#include "tst_grafikgrupper.moc"
