/*
 * Drives the windows for time conversion as a user would, with clicks and keys, and then compares
 * fields, status bar and database. A fixture shared by all the tests supplies the database, the
 * data module and a clock that stands still; error boxes end up as texts in g_boxes. Each test
 * inserts the rows it needs, opens its window in an MDI area of its own and checks what was stored
 * and shown. Several tests let a trigger refuse the writing, to see that a window does not claim
 * to have stored what it has not. As tables and data module live on from test to test, what one
 * test changes can reach the next.
 */
#include "Clock.h"
#include "CredentialStore.h"
#include "ClientDataSet.h"
#include "ErrorBox.h"
#include "Omrtal.h"
#include "PanelStatusBar.h"
#include "TFrmOmr.h"
#include "DBGrid.h"
#include "GridTabbing.h"
#include "TfrmMaskintid.h"
#include "WindowOpeners.h"
#include "TfrmMtidVinnare.h"
#include "TfrmOmrSpar.h"
#include "TfrmOmrSparTest.h"
#include "TfrmVerkligtSpar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "WindowTestFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Global because recordBox is a plain function without an object to store the texts in.
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

// The windows of the time-conversion tables, each driven through its main action.
class TestTimenormFonster : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    // Reads the factor from the table and not from the window, so that a value that is merely
    // shown does not count as stored.
    double omr(const char *typ, const char *dist)
    {
        return m_t->db().scalar("SELECT varde FROM omr WHERE typ = ? AND dist = ?", {typ, dist}).toDouble();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The texts of error boxes go to recordBox, so the tests can compare them. The fixed clock
        // makes the default periods predictable: 30 days back is always 2025-05-11.
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("timenormfonster"),
                                {.errorBox = recordBox, .clock = &m_clock, .mdiSize = {}});
    }
    void cleanupTestCase()
    {
        closeFixture();
    }
    // Qt Test calls this before each test function and each data row, so a box from one row is not
    // counted in the next.
    void init() { g_boxes.clear(); }

    void factorWindowSavesAndComputes()
    {
        const Db &db = m_t->db();
        db.exec("DELETE FROM omr");
        // The index ties a field to its cell: index i belongs to the field Edit(i + 1). Edit2 is
        // thus V at distance 2, Edit6 is A at distance 2 and Edit26 is type 2 at distance 2.
        for (int i = 0; i < 32; ++i)
            db.exec("INSERT INTO omr (id, typ, dist, varde) VALUES (?, ?, ?, 0.5)", {i + 1, omrfaltTyp(i), omrfaltDist(i)});

        QMdiArea mdi;
        mdi.show();
        // The QPointer turns null when the window is deleted, which is how the end of the test
        // sees that closing really removes it.
        QPointer<TFrmOmr> w = new TFrmOmr(&mdi, *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QStringList meddelat;
        // Takes over the window's messages, so that they can be counted and nobody has to answer
        // them.
        w->meddela = [&](const QString &t) { meddelat << t; };
        QCOMPARE(w->windowTitle(), QStringLiteral("Omräkningstal tider"));
        auto *edit2 = w->findChild<QLineEdit *>(QStringLiteral("Edit2"));
        QVERIFY(edit2);
        // Factors are shown with a decimal comma, though the table holds 0.5.
        QCOMPARE(edit2->text(), QStringLiteral("0,5"));

        edit2->setText(QStringLiteral("1,05"));
        // These fields take a decimal point as well as a comma; the grid tested in
        // postConversionCellRefusesWhatIsNoNumber does not.
        w->findChild<QLineEdit *>(QStringLiteral("Edit6"))->setText(QStringLiteral("1.1"));
        // One field that is no number. It must not keep the two good ones from being stored, and
        // the single message has to name it.
        w->findChild<QLineEdit *>(QStringLiteral("Edit26"))->setText(QStringLiteral("x"));
        QTest::mouseClick(w->ToolBtnstaplar, Qt::LeftButton);
        QCOMPARE(omr("V", "2"), 1.05);
        QCOMPARE(omr("A", "2"), 1.1);
        // The refused field leaves the stored factor as it was, instead of writing 0.
        QCOMPARE(omr("2", "2"), 0.5);
        QCOMPARE(meddelat.size(), 1);
        QVERIFY2(meddelat[0].contains(QStringLiteral("40 m 2140")), qPrintable(meddelat[0]));

        // No horses: volt and auto come out as 1, the rest as they were.
        w->findChild<QLineEdit *>(QStringLiteral("Edit26"))->setText(QStringLiteral("0,75"));
        QTest::mouseClick(w->ToolBtnSearch, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // Edit1 to Edit4 are volt and Edit5 to Edit8 auto. With no horses to compute from they
        // become 1, written with three decimals.
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i))->text(), QStringLiteral("1,000"));
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("Edit9"))->text(), QStringLiteral("0,5"));
        QCOMPARE(omr("V", "2"), 1.0);
        QCOMPARE(omr("A", "4"), 1.0);
        // The 0,75 typed before the click is stored along with the computed factors.
        QCOMPARE(omr("2", "2"), 0.75);
        QCOMPARE(omr("N", "1"), 0.5);
        // The progress bar is hidden again when the work is done.
        QVERIFY(w->ProgressBar1->isHidden());
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // A store the server refuses reaches the error box, and the window shows
    // nothing as stored: no computed factor in a field, no " KLART!".
    void aRefusedStoreIsNotShown_data()
    {
        // knapp is the object name of the button to press. tabell decides both which window is
        // opened and which table refuses updates.
        QTest::addColumn<QString>("knapp");
        QTest::addColumn<QString>("tabell");
        QTest::newRow("Omräkningstal tider: Spara") << "ToolBtnstaplar" << "omr";
        QTest::newRow("Omräkningstal tider: Beräkna") << "ToolBtnSearch" << "omr";
        QTest::newRow("Beräkning av verkligt Spår: Starta") << "Button1" << "lopp";
    }
    void aRefusedStoreIsNotShown()
    {
        QFETCH(QString, knapp);
        QFETCH(QString, tabell);
        const Db &db = m_t->db();
        // The factors are put back afterwards: the windows tested later convert with them.
        QList<QVariantList> faktorer;
        // The rows are copied out in full before the table is emptied, ids included, so that they
        // can go back unchanged.
        for (QSqlQuery q = db.exec("SELECT id, typ, dist, varde FROM omr"); q.next();)
            faktorer << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
        db.exec("DELETE FROM omr");
        for (int i = 0; i < 32; ++i)
            db.exec("INSERT INTO omr (id, typ, dist, varde) VALUES (?, ?, ?, 0.5)", {i + 1, omrfaltTyp(i), omrfaltDist(i)});
        // Without horses the computing gives 1,000. That differs from both the stored 0,5 and the
        // typed 1,05, so a computed factor shown by mistake is noticed.
        db.exec("DELETE FROM horse");
        db.exec("DELETE FROM tvl WHERE id = 72");
        db.exec("DELETE FROM prog WHERE id = 72");
        db.exec("DELETE FROM lopp WHERE id = 72");
        // The start and the past line agree in horse, date, track and race number. They give the
        // window of actual posts a row to update, and without such a row the trigger would not
        // fire.
        db.exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt) VALUES (72, '2025-05-02', 'S', 3, 'V')");
        db.exec("INSERT INTO prog (id, tvlid, horseid, spar, v43, verklspar) VALUES (72, 72, 172, 5, 40, 3)");
        db.exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, verklspar, tillagg) "
                "VALUES (72, 172, '2025-05-02', 'S', 3, 1, NULL, '0')");
        QMdiArea mdi;
        mdi.show();
        QPointer<QWidget> w;
        if (tabell == u"omr")
            w = new TFrmOmr(&mdi, *m_dm);
        else
            w = new TfrmVerkligtSpar(&mdi, *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        // Each window gets a reason to write: a changed factor in the one, an end date that takes
        // in the race of 72 in the other.
        if (auto *omrw = qobject_cast<TFrmOmr *>(w.data()))
            omrw->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("1,05"));
        else
            static_cast<TfrmVerkligtSpar *>(w.data())->DateTimePicker2->setDate(QDate(2025, 6, 30));
        // A table name cannot be bound as a parameter and is put into the text. The trigger fires
        // for each row updated, so the rows have to exist before the click.
        db.execDirect(QStringLiteral("CREATE TRIGGER nekas BEFORE UPDATE ON %1 FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'skrivningen nekas'")
                          .arg(tabell));
        // Looked up through the base class, so the same line serves whatever kind of button the
        // name belongs to.
        auto *b = w->findChild<QAbstractButton *>(knapp);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        // Dropped before the checks: a failing check returns at once and would leave the table
        // refusing updates in the tests that follow.
        db.execDirect("DROP TRIGGER nekas");
        // One refused store gives one box, not one for each of the 32 factors.
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes.first().contains(QStringLiteral("skrivningen nekas")), qPrintable(g_boxes.first()));
        if (auto *omrw = qobject_cast<TFrmOmr *>(w.data())) {
            QCOMPARE(omr("V", "2"), 0.5);
            // The computed 1,000 of an empty database is not shown.
            QCOMPARE(omrw->findChild<QLineEdit *>(QStringLiteral("Edit2"))->text(), QStringLiteral("1,05"));
            // Edit1 was not typed in and still shows the stored 0,5.
            QCOMPARE(omrw->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QStringLiteral("0,5"));
        } else {
            // The line has kept its NULL, and the status bar does not report the work as finished.
            QVERIFY(db.scalar("SELECT verklspar FROM lopp WHERE id = 72").isNull());
            QVERIFY(!static_cast<TfrmVerkligtSpar *>(w.data())->StatusBar1->text(3).contains(QStringLiteral("KLART")));
        }
        w->close();
        QTRY_VERIFY(w.isNull());
        for (const char *t : {"tvl", "prog", "lopp"})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE id = 72").arg(QLatin1String(t)));
        // Emptied first, since the ids of the kept rows may be the same as those of the 32
        // inserted above.
        db.exec("DELETE FROM omr");
        for (const QVariantList &f : std::as_const(faktorer))
            db.exec("INSERT INTO omr (id, typ, dist, varde) VALUES (?, ?, ?, ?)", f);
        // Comes after the factors are back in the table. The data module outlives this test and is
        // shared with the windows tested later.
        m_dm->glomomrtabeller();
    }

    // A row with a text in box has to be refused with that text and leave the result empty; the
    // others must give a result and no box. The new post is demanded only when a new distance is
    // given.
    void conversionTestChecksItsInput_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("distans");
        QTest::addColumn<QString>("spar");
        QTest::addColumn<QString>("nydist");
        QTest::addColumn<QString>("nyspar");
        QTest::addColumn<QString>("shown");  // Edit1 after the click
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("omraknad");
        QTest::newRow("comma taken out") << "15,2" << "M" << "1" << "" << "" << "152" << "" << "152,0";
        // The letter may stand after two digits, and the time then counts as 15, shown as 15,0.
        QTest::newRow("auto letter after two digits") << "15A" << "M" << "1" << "" << "" << "15A" << "" << "15,0";
        // The letter is the second character here, which is too early. The text stays in the field
        // so that the user can correct it.
        QTest::newRow("auto letter too early") << "1A5" << "M" << "1" << "" << "" << "1A5" << "Tid felangiven" << "";
        QTest::newRow("no distance") << "152" << "" << "1" << "" << "" << "152" << "Distans måste anges" << "";
        QTest::newRow("no post") << "152" << "M" << "" << "" << "" << "152" << "Spår måste anges" << "";
        QTest::newRow("new start without post") << "152" << "M" << "1" << "VM" << "" << "152" << "Spår måste anges" << "";
        // A complete new start still gives 152,0, because the test has emptied the table of cells.
        QTest::newRow("new start") << "152" << "M" << "1" << "VM" << "2" << "152" << "" << "152,0";
    }
    void conversionTestChecksItsInput()
    {
        QFETCH(QString, tid);
        QFETCH(QString, distans);
        QFETCH(QString, spar);
        QFETCH(QString, nydist);
        QFETCH(QString, nyspar);
        QFETCH(QString, shown);
        QFETCH(QString, box);
        QFETCH(QString, omraknad);
        // With no cells a time comes back unconverted. The result then depends on the checking and
        // reading of the input alone.
        m_t->db().exec("DELETE FROM omrspar");
        m_dm->glomomrtabeller();
        QMdiArea mdi;
        // Owned by the MDI area on the stack and deleted with it, so no closing is needed.
        auto *w = new TfrmOmrSparTest(&mdi, *m_dm);
        QCOMPARE(w->windowTitle(), QStringLiteral("Test av Tidsomräkning / Spår"));
        w->Edit1->setText(tid);
        w->Combodistans->setCurrentText(distans);
        w->ComboSpar->setCurrentText(spar);
        w->ComboNyStartsdistans->setCurrentText(nydist);
        w->ComboNySpar->setCurrentText(nyspar);
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QCOMPARE(w->Edit1->text(), shown);
        // Joined so that one comparison covers both cases: no box gives an empty text, and a
        // second box would make the text differ.
        QCOMPARE(g_boxes.join('\n'), box);
        QCOMPARE(w->Edit4->text(), omraknad);
    }

    void conversionTestRefusesHandicapWithAutoStart()
    {
        QMdiArea mdi;
        auto *w = new TfrmOmrSparTest(&mdi, *m_dm);
        // The letter a makes it an auto start. The time has to be typed before the handicap is
        // chosen, since the choice is checked against it at once, without a click on the button.
        w->Edit1->setText(QStringLiteral("15a"));
        w->ComboTillagg->setCurrentText(QStringLiteral("2"));
        QCOMPARE(g_boxes, QStringList{QStringLiteral("Tillägg finns ej vid Autostart")});
        QCOMPARE(w->ComboTillagg->currentText(), QStringLiteral("0"));
        // Emptied so that the next check sees only what the volt time leads to.
        g_boxes.clear();
        w->Edit1->setText(QStringLiteral("152"));
        w->ComboTillagg->setCurrentText(QStringLiteral("2"));
        QVERIFY(g_boxes.isEmpty());
        // For the new start the letter A of the distance decides, not the time: 152 is still a
        // volt time, and the handicap chosen for it is kept.
        w->ComboNyStartsdistans->setCurrentText(QStringLiteral("AM"));
        w->ComboNyTillagg->setCurrentText(QStringLiteral("20"));
        QCOMPARE(g_boxes, QStringList{QStringLiteral("Tillägg finns ej vid Autostart")});
        QCOMPARE(w->ComboNyTillagg->currentText(), QStringLiteral("0"));
    }

    void actualPostWindowCopiesPosts()
    {
        const Db &db = m_t->db();
        db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (71, '2025-05-01', 'S', 'V75')");
        db.exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt) VALUES (71, '2025-05-01', 'S', 3, 'V')");
        // The values to be copied: drawn post 5, actual post 3 and v43 = 40, which becomes the
        // handicap 2 in the past line.
        db.exec("INSERT INTO prog (id, tvlid, horseid, spar, v43, verklspar) VALUES (71, 71, 171, 5, 40, 3)");
        // Starts with other values in all three columns, so the result 5,3,2 can only come from
        // the start.
        db.exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, verklspar, tillagg) "
                "VALUES (71, 171, '2025-05-01', 'S', 3, 1, NULL, '0')");
        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmVerkligtSpar> w = new TfrmVerkligtSpar(&mdi, *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Beräkning av verkligt Spår"));
        QCOMPARE(w->DateTimePicker1->date(), QDate(2002, 1, 1));
        // Only the end is set; the period already begins in 2002 and takes in the race.
        w->DateTimePicker2->setDate(QDate(2025, 6, 30));
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // CONCAT gives NULL as soon as one part is NULL, so an actual post that was not filled in
        // cannot pass.
        QCOMPARE(db.scalar("SELECT CONCAT(spar, ',', verklspar, ',', tillagg) FROM lopp WHERE id = 71").toString(),
                 "5,3,2");
        QCOMPARE(w->StatusBar1->text(3), QStringLiteral(" KLART!"));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void postConversionWindowEditsAndRebuilds()
    {
        const Db &db = m_t->db();
        db.exec("DELETE FROM omrspar");
        // One plain cell with a time and a percentage, and two of type V2N at different distances
        // and posts. The second V2N cell is left alone, to show later that saving keeps its 0.9.
        db.exec("INSERT INTO omrspar (id, typ, dist, spar, varde, tid, segerp) VALUES "
                "(1, 'A', 2, 1, 1.0, 115.25, 12.5), (2, 'V2N', 3, 3, 1.1, NULL, NULL), (3, 'V2N', 1, 2, 0.9, NULL, NULL)");
        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmOmrSpar> w = new TfrmOmrSpar(&mdi, *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Omräkning av tider per spår"));
        QCOMPARE(w->TabbedNotebook1->count(), 10);
        QCOMPARE(w->TabbedNotebook1->currentIndex(), 0);
        // Save is off until something is edited; the test follows the button through edit,
        // refusal, saving and rebuild.
        QVERIFY(!w->ToolBtnSave->isEnabled());

        // "VL 40 m" at post 3 of "Tillägg + Ngt tung/Tung".
        QCOMPARE(w->TabbedNotebook1->tabText(8), QStringLiteral("Tillägg + Ngt tung/Tung"));
        auto *t = w->findChild<QTableWidget *>(QStringLiteral("dstilln"));
        QVERIFY(t);
        // One row per post that has a cell, here 2 and 3, so post 3 is the second row.
        QCOMPARE(t->rowCount(), 2);
        int vl40 = -1;
        // The column is found by its heading, so the test does not depend on the order of the
        // columns.
        for (int c = 0; c < t->columnCount(); ++c)
            if (t->horizontalHeaderItem(c)->text() == QStringLiteral("VL 40 m"))
                vl40 = c;
        // Column 0 holds the post, so a factor has to lie to the right of it.
        QVERIFY(vl40 > 0);
        QCOMPARE(t->item(1, 0)->data(Qt::EditRole).toInt(), 3);
        QCOMPARE(t->item(1, vl40)->data(Qt::EditRole).toDouble(), 1.1);
        t->item(1, vl40)->setData(Qt::EditRole, 1.234);
        QVERIFY(w->ToolBtnSave->isEnabled());
        // A time cell of "Auto/Volt" is stored too.
        auto *av = w->findChild<QTableWidget *>(QStringLiteral("dsAutoVolt"));
        int tidam = -1;
        for (int c = 0; c < av->columnCount(); ++c)
            if (av->horizontalHeaderItem(c)->text() == QStringLiteral("Tidam"))
                tidam = c;
        // Replaces the 115.25 stored for post 1; it lies on another page than the factor above,
        // and one Save has to store both.
        av->item(0, tidam)->setData(Qt::EditRole, 116.5);

        // Closing with unsaved edits: Yes keeps the window open.
        QStringList fragor;
        // Answers the question with Yes and keeps its text. The answer decides whether the window
        // stays open.
        w->bekrafta = [&](const QString &f) { fragor << f; return true; };
        w->close();
        QVERIFY(!w.isNull());
        QCOMPARE(fragor, QStringList{QStringLiteral("Gjorda ändringar har ej sparats. Vill du spara först?")});

        // A save the server refuses leaves the edits unsaved, and Save on to try again.
        db.execDirect("CREATE TRIGGER nekas BEFORE UPDATE ON omrspar FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'skrivningen nekas'");
        // Both edits are waiting when the trigger stops the writing. It is dropped again before
        // the checks, so that a failure does not leave it behind.
        QTest::mouseClick(w->ToolBtnSave, Qt::LeftButton);
        db.execDirect("DROP TRIGGER nekas");
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes.first().contains(QStringLiteral("skrivningen nekas")), qPrintable(g_boxes.first()));
        QVERIFY(w->ToolBtnSave->isEnabled());
        // The table still holds the old 1.1, while the window keeps the edit for a new try.
        QCOMPARE(db.scalar("SELECT varde FROM omrspar WHERE typ = 'V2N' AND dist = 3 AND spar = 3").toDouble(), 1.1);
        // Emptied so that the check after the rebuild sees new boxes only.
        g_boxes.clear();

        QTest::mouseClick(w->ToolBtnSave, Qt::LeftButton);
        QVERIFY(!w->ToolBtnSave->isEnabled());
        QCOMPARE(db.scalar("SELECT varde FROM omrspar WHERE typ = 'V2N' AND dist = 3 AND spar = 3").toDouble(), 1.234);
        // The cell that was not edited has kept its value through the save.
        QCOMPARE(db.scalar("SELECT varde FROM omrspar WHERE typ = 'V2N' AND dist = 1 AND spar = 2").toDouble(), 0.9);
        QCOMPARE(db.scalar("SELECT tid FROM omrspar WHERE typ = 'A' AND dist = 2 AND spar = 1").toDouble(), 116.5);

        // The rebuild from one horse's plain auto start from post 1 over 2140 m.
        db.exec("INSERT INTO horse (id, namn) VALUES (901, 'H')");
        // One race and one start are the whole basis the test adds for the rebuild.
        db.exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) "
                "VALUES (901, '2024-03-01', 'S', 1, 'A', 'M', 'B')");
        db.exec("INSERT INTO prog (id, tvlid, horseid, spar, tid, v43, verklspar, plac) "
                "VALUES (901, 901, 901, 1, '151a', 0, 1, '1')");
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // The rebuild replaces the three cells with a full set of 1440, even though the test adds
        // a single start, and the grid then shows 15 rows.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM omrspar").toInt(), 1440);
        QCOMPARE(db.scalar("SELECT varde FROM omrspar WHERE typ = 'A' AND dist = 2 AND spar = 1").toDouble(), 1.0);
        QCOMPARE(av->rowCount(), 15);
        QVERIFY(w->ProgressBar1->isHidden());
        // The rebuild stores its own result, so nothing is left to save, and the closing below
        // asks no question.
        QVERIFY(!w->ToolBtnSave->isEnabled());
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // A factor typed into the grid is read as every decimal the user types:
    // text that is none is refused in Swedish, the cell stays open with the
    // text marked, and neither the grid nor the table changes.
    void postConversionCellRefusesWhatIsNoNumber_data()
    {
        // lamnas is the key used to leave the cell; 0 stands for a mouse click on another cell
        // instead.
        QTest::addColumn<QString>("typat");
        QTest::addColumn<int>("lamnas");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("letters, Enter") << "abc" << int(Qt::Key_Return) << "'abc' är inget tal";
        // The point is refused here, although the same number written with a comma is accepted.
        QTest::newRow("a decimal point, Tab") << "1.5" << int(Qt::Key_Tab) << "'1.5' är inget tal";
        QTest::newRow("empty, Enter") << "" << int(Qt::Key_Enter) << "'' är inget tal";
        QTest::newRow("a letter after the digits, a click on another cell") << "1,2x" << 0 << "'1,2x' är inget tal";
    }
    void postConversionCellRefusesWhatIsNoNumber()
    {
        QFETCH(QString, typat);
        QFETCH(int, lamnas);
        QFETCH(QString, ruta);
        // Tab leaves a grid as it does in the program.
        GridTabbing::install(*qApp);
        // Two rows in the same column: the first is edited, the second is the cell to click on
        // when leaving without a key.
        const Db &db = m_t->db();
        db.exec("DELETE FROM omrspar");
        db.exec("INSERT INTO omrspar (id, typ, dist, spar, varde) VALUES (1, 'A', 2, 1, 1.1), (2, 'A', 2, 2, 0.9)");
        QMdiArea mdi;
        mdi.resize(900, 600);
        mdi.show();
        QPointer<TfrmOmrSpar> w = new TfrmOmrSpar(&mdi, *m_dm);
        // Answers No, so that unsaved edits would not keep the window open when it is closed.
        w->bekrafta = [](const QString &) { return false; };
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->showMaximized();
        // Keys go to the cell editor, which is found as the widget with focus, so the window has
        // to be active first.
        QApplication::setActiveWindow(&mdi);
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        auto *t = w->findChild<QTableWidget *>(QStringLiteral("dsAutoVolt"));
        QVERIFY(t);
        QCOMPARE(t->rowCount(), 2);
        // Begins at 1 because column 0 holds the post. The factor 1.1 itself picks the column.
        int kol = 1;
        while (kol < t->columnCount() && t->item(0, kol)->data(Qt::EditRole).toDouble() != 1.1)
            ++kol;
        QVERIFY(kol < t->columnCount());
        // The cell has to be in view: the click that leaves it goes to the position of the cell
        // below.
        t->scrollToItem(t->item(0, kol));

        t->setFocus();
        t->setCurrentCell(0, kol);
        // Focus may arrive by way of the event loop, so the test waits for it instead of checking
        // once.
        QTRY_COMPARE(QApplication::focusWidget(), t);
        QTest::keyClick(t, Qt::Key_F2);
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        auto *ed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QCOMPARE(ed->text(), QStringLiteral("1,1"));
        // Cleared separately, since the row with an empty text types nothing and would otherwise
        // leave 1,1 standing.
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ed, Qt::Key_Delete);
        QTest::keyClicks(ed, typat);
        if (lamnas)
            QTest::keyClick(ed, Qt::Key(lamnas));
        else
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(1, kol)).center());
        // Comparing the whole list also shows that the refusal gives one box and not two,
        // whichever way the cell is left.
        QTRY_COMPARE(g_boxes, QStringList{ruta});

        // The refused cell is the one being edited, its text marked for typing over.
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        // Fetched again, because the refusal may have opened a new editor and the old pointer may
        // no longer be valid.
        ed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(t->isAncestorOf(ed));
        QCOMPARE(t->currentRow(), 0);
        // Tab, Enter and the click would all have moved on; after a refusal the position must
        // still be the refused cell.
        QCOMPARE(t->currentColumn(), kol);
        QCOMPARE(ed->text(), typat);
        QCOMPARE(ed->selectedText(), typat);
        // The refused text has not reached the grid, and so Save is still off.
        QCOMPARE(t->item(0, kol)->data(Qt::EditRole).toDouble(), 1.1);
        QVERIFY(!w->ToolBtnSave->isEnabled());

        // Typed over with a number, the cell takes it and the table keeps it.
        QTest::keyClicks(ed, QStringLiteral("1,25"));
        // The text was marked, so typing 1,25 replaced it; otherwise the cell would now hold the
        // old text and the new together.
        QTest::keyClick(ed, Qt::Key_Return);
        QTRY_COMPARE(t->item(0, kol)->data(Qt::EditRole).toDouble(), 1.25);
        // Still just the box from the refusal: the good number caused none.
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY(w->ToolBtnSave->isEnabled());
        QTest::mouseClick(w->ToolBtnSave, Qt::LeftButton);
        QCOMPARE(db.scalar("SELECT varde FROM omrspar WHERE typ = 'A' AND dist = 2 AND spar = 1").toDouble(), 1.25);
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void machineTimeWindowRecomputesThePeriod()
    {
        // The work lies in machineTime so that exceptions can be caught around all of it and
        // reported with their text. A failing check there returns from machineTime only, but is
        // still recorded for this test.
        try {
            machineTime();
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

public:
    // Stands under public and not among the private slots, so Qt Test does not run it as a test of
    // its own.
    void machineTime()
    {
        const Db &db = m_t->db();
        // The length of the default period in days, set before the window is created. Counted back
        // from the clock's day it takes in the first mtid row and leaves out the second.
        m_dm->kuskdgr = 30;
        db.exec("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) VALUES "
                "(1, '2025-06-01', 'S', 1, 152, 150), (2, '2025-01-01', 'S', 1, 150, 149)");
        db.exec("INSERT INTO horse (id, namn) VALUES (801, 'M')");
        // The horse's history for the race below: 152 is the newest time and 148 the best. The
        // best is not the newest, so mixing them up would show.
        db.exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, distans, tid, placering) VALUES "
                "(801, 801, '2025-04-01', 'S', 1, 1, 'M', '152a', '1'), "
                "(802, 801, '2025-03-01', 'S', 1, 1, 'M', '148a', '2')");
        db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (81, '2025-06-05', 'S', 'V75')");
        db.exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans) VALUES (81, '2025-06-05', 'S', 1, 'A', 'M')");
        db.exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (81, 81, 801, 1)");

        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmMaskintid> w = new TfrmMaskintid(&mdi, *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Maskintid"));
        // The table may be opened after the window is shown, so the test waits for it before
        // counting rows.
        QTRY_VERIFY(w->dsmtid->isOpen());
        // Today is 2025-06-10: the rows of the last 30 days.
        QCOMPARE(w->dsmtid->recordCount(), 1);
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Antal: 1"));
        // A double click on a row opens the row's race in the race list.
        {
            QStringList lopp;
            WindowOpeners::setLopp([&lopp](const WindowOpeners::Lopp &v) { lopp << v.datum + ' ' + v.bana + ' ' + v.lopp; });
            // The signal is sent directly, so no position on the screen has to be worked out for
            // the row.
            Q_EMIT w->DBGrid1->doubleClicked(w->DBGrid1->model()->index(0, 0));
            // The handler refers to the local list lopp and must be removed before that list goes
            // out of scope.
            WindowOpeners::rensa();
            QCOMPARE(lopp, QStringList{QStringLiteral("2025-06-01 S 1")});
        }
        QVERIFY(w->gaTillTavling("2025-06-01", "S"));
        QCOMPARE(w->dsmtid->asString(QStringLiteral("bana")), QStringLiteral("S"));
        QVERIFY(g_boxes.isEmpty());
        // A race that is not in the table gives false and a box; the call above found one and gave
        // none.
        QVERIFY(!w->gaTillTavling("2025-06-02", "S"));
        QCOMPARE(g_boxes, QStringList{QStringLiteral("Tävlingen finns inte")});
        g_boxes.clear();
        // The period is set by hand to take in the race of 2025-06-05, whose start is to be filled
        // in.
        w->DateTimePicker1->setDate(QDate(2025, 6, 1));
        w->DateTimePicker2->setDate(QDate(2025, 6, 30));
        QStringList meddelat;
        w->meddela = [&](const QString &t) { meddelat << t; };
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QVERIFY(meddelat.isEmpty());
        QCOMPARE(w->StatusBar1->text(2), QStringLiteral(" KLART!"));
        // The newest time goes to v42 and the best to v41 and v21. CONCAT_WS leaves out NULLs, so
        // a column that was not filled in makes the text shorter and fails the check.
        QCOMPARE(db.scalar("SELECT CONCAT_WS(',', v42, v41, v21, v30) FROM prog WHERE id = 81").toString(),
                 "152,148,148,1");
        // The date kept is the day before the clock's day, not the end of the chosen period.
        QCOMPARE(db.scalar("SELECT datum FROM berakdatum WHERE id = 10").toString(), "2025-06-09");

        // The winners' correction opens from the tool button of that hint.
        QCOMPARE(w->ToolBtnHelp->toolTip(), QStringLiteral("Maskintid vinnare"));
        // Set before the click, because the window that opens shows it in Edit3, with a decimal
        // comma.
        m_dm->overlagsen = 1.5;
        QTest::mouseClick(w->ToolBtnHelp, Qt::LeftButton);
        // The new window is opened in the same MDI area and is therefore found among its children.
        auto *v = mdi.findChild<TfrmMtidVinnare *>();
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), QStringLiteral("Maskintid vinnare"));
        QCOMPARE(v->Edit3->text(), QStringLiteral("1,5"));
        QCOMPARE(v->DateTimePicker1->date(), QDate(2025, 5, 11));
        // Makes the start a winner with a run time of 152 and a computed one of 150, so the
        // correction has a race to work on. What is checked afterwards is that no error box came.
        db.exec("UPDATE prog SET plac = '1', tid = '152a', v21 = 150 WHERE id = 81");
        QTest::mouseClick(v->Button1, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        w->close();
        QTRY_VERIFY(w.isNull());
    }
};

// These tests need widgets, focus and key events, so they run with a full application object,
// unlike the two tests without windows.
QTEST_MAIN(TestTimenormFonster)
#include "tst_timenormfonster.moc"
