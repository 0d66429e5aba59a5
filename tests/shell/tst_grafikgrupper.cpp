#include "Grafikgrupper.h"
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
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// Chart groups: their upkeep, the picker, and a group drawn for a race.
class TestGrafikgrupper : public QObject, public WindowTestFixture
{
    Q_OBJECT

    QStringList rader(int id)
    {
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
        for (int i = 1; i <= 20; ++i)
            v << QString("(%1, 'Var%2')").arg(i).arg(QChar('A' + i - 1));
        db().exec("INSERT INTO variab (id, namn) VALUES " + v.join(","));
        db().exec("DELETE FROM grafgrp");
        db().exec("DELETE FROM grafrad");
    }
    void init() { g_errors.clear(); }
    void cleanupTestCase()
    {
        m_mdi.reset();
        closeFixture();
    }

    void emptyPicker()
    {
        Tdlggrafgrupp d(*m_dm);
        d.oppna();
        QCOMPARE(d.Label1->text(), QStringLiteral("  Antal 0"));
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
        Q_EMIT w->EditGrupp->editingFinished();
        const int forsta = w->aktuellGrupp();
        QCOMPARE(forsta, 1);
        QCOMPARE(db().scalar("SELECT grupp FROM grafgrp WHERE id = 1").toString(), QStringLiteral("Form"));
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
        QCOMPARE(g_errors.last(), QStringLiteral("Variabeln redan vald"));
        QCOMPARE(rader(andra), QStringList{"1:VarC"});

        // Deleting the first group takes its rows and leaves the second's.
        w->NavForsta->click();
        QCOMPARE(w->aktuellGrupp(), forsta);
        w->NavTaBort->click();
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM grafrad WHERE id = 1").toInt(), 0);
        QCOMPARE(rader(andra), QStringList{"1:VarC"});
        QCOMPARE(w->aktuellGrupp(), andra);

        // "Sök " moves to the chosen group.
        w->visaVal = [](Tdlggrafgrupp &d) {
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
        // Digits and blanks in a stored name are dropped before the look-up.
        db().exec("INSERT INTO grafrad (id, rad, variabel) VALUES (7, 1, 'VarB'), (7, 2, ' Var3C')");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, rank, ranktid, v2, v3) VALUES "
                  "(1, 50, 1, 1, 2, 1, 10, 100), (2, 50, 2, 2, 1, 2, 20, 200)");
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
        db().exec("DELETE FROM variab WHERE id = ? OR namn = 'Provvariabel'", {varid});
        db().exec("INSERT INTO variab (id, namn) VALUES (?, 'Provvariabel')", {varid});
        db().exec("INSERT INTO grafgrp (id, grupp) VALUES (8, 'Alla')");
        db().exec("INSERT INTO grafrad (id, rad, variabel) VALUES (8, 1, 'Provvariabel')");
        const QString kolumn = varid <= 99 ? QStringLiteral(", v%1").arg(varid) : QString();
        const QString varden = varid <= 99 ? QStringLiteral(", %1") : QString();
        db().exec(QStringLiteral("INSERT INTO prog (id, tvlid, horseid, spar, rank, ranktid%1) VALUES (1, 50, 1, 1, 1, 1%2), "
                                 "(2, 50, 2, 2, 2, 2%3)")
                      .arg(kolumn, varden.arg(7), varden.arg(9)));
        const Grafikgrupper::Stapeldiagram g = Grafikgrupper::stapeldiagram(*m_dm, 8, 50, 1);
        QCOMPARE(g.serier.size(), 1);
        QCOMPARE(g.serier.at(0).titel, QStringLiteral("Provvariabel"));
        QCOMPARE(g.serier.at(0).varden, ritas ? (QList<double>{7, 9}) : (QList<double>{0, 0}));
    }
};

QTEST_MAIN(TestGrafikgrupper)
#include "tst_grafikgrupper.moc"
