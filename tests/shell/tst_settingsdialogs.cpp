/*
 * Opens settings dialogs and small maintenance windows on a test database, fills in their fields,
 * calls or clicks their buttons, and then reads the tables with SQL to see what was stored. The
 * fixture supplies the data module, the database and the MDI area, and puts a fixed clock and a
 * recording message box in place of the real ones. Messages end up in one list that is emptied
 * before each test, so a test can check the exact texts. The database is shared by the whole run,
 * so many tests first set the rows they depend on.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "DBGrid.h"
#include "Tdm.h"
#include "TDlgBeroende.h"
#include "TdlgBanProgInit.h"
#include "Tdlgdatabaser.h"
#include "Tdlgstartdatum.h"
#include "TdlgUrval1.h"
#include "Tdlgkopierainstallning.h"
#include "PanelStatusBar.h"
#include "TfrmBerakDatum.h"
#include "Tfrmdatabaser.h"
#include "TfrmExtraSpelform.h"
#include "WindowKeys.h"
#include "WindowTestFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {
// Holds the messages in the order they came. It is file-wide because the free function below has
// no test object to store them in.
QStringList g_boxes;
// Returns at once, so a message does not stop the test by waiting for someone to close it.
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

// The settings dialogs and the small maintenance windows on a database of their own.
class TestSettingsDialogs : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 12, 19), QTime(10, 0))};

private Q_SLOTS:
    void initTestCase()
    {
        // The clock is passed by address and is a member of the test object, so it lives as long
        // as the fixture uses it. Its date, 19 December 2026, is what the date tests below count
        // from.
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("settingsdialogs"), {.errorBox = recordBox, .clock = &m_clock});
    }
    void cleanupTestCase() { closeFixture(); }
    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // the message counts start from zero.
    void init() { g_boxes.clear(); }

    // With one field empty, the save must return false, give a single message and put the keyboard
    // in that field. Once the field is filled in, the same dialog saves.
    void variableSettingsStopAtTheFirstEmptyEdit()
    {
        TDlgBeroende d(*m_dm);
        d.show();
        d.EditPlac->setText(QStringLiteral("12"));
        d.EditTidplac->clear();
        d.EditTid->setText(QStringLiteral("1,25"));
        d.EditPlacvinnare->setText(QStringLiteral("1"));
        d.EditBestatidantal->setText(QStringLiteral("6"));
        QVERIFY(!d.SparaBtnClick());
        QCOMPARE(g_boxes, QStringList{"Placering måste anges"});
        // The dialog's own focusWidget() is asked because it remembers the field even when the
        // window is not the active one.
        QCOMPARE(d.focusWidget(), d.EditTidplac);
        d.EditTidplac->setText(QStringLiteral("10"));
        QVERIFY(d.SparaBtnClick());
        // The time "1,25" is kept as whole tenths: 12.5 becomes 12, and a new dialog shows it as
        // "1,2". EditPlac also holds 12 here, but that is another column.
        QCOMPARE(m_dm->tidstillagg, 12);
        QCOMPARE(db().scalar("SELECT tid FROM installning WHERE id = 1").toInt(), 12);
        // Opened again, the dialog shows what was stored.
        TDlgBeroende igen(*m_dm);
        QCOMPARE(igen.EditTid->text(), QStringLiteral("1,2"));
        QCOMPARE(igen.EditTidplac->text(), QStringLiteral("10"));
    }

    // Letters typed into "Placering oplacerad häst" are named as no number,
    // not taken for an empty field: the message says what was typed, that
    // field keeps the keyboard, and nothing is stored.
    void placingThatIsNoNumberIsSaidSo_data()
    {
        // The columns give the field typed into, the text, another field to leave empty (or
        // nothing), and the one message expected. Fields are named by their object names, which
        // must match for findChild to find them.
        QTest::addColumn<QString>("falt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tomt");
        QTest::addColumn<QString>("fel");
        // Two things are wrong in this row, and the typed letter must be reported ahead of the
        // empty field.
        QTest::newRow("letter, placing; time placing empty") << "EditPlac" << "x" << "EditTidplac" << "'x' är inget heltal";
        QTest::newRow("decimal, placing") << "EditPlac" << "9,5" << "" << "'9,5' är inget heltal";
        QTest::newRow("letter, time placing") << "EditTidplac" << "x" << "" << "'x' är inget heltal";
        QTest::newRow("too large, placing") << "EditPlac" << "99999999999" << ""
                                            << "'99999999999' är ett för stort heltal: ett heltal här ligger mellan -2 147 483 648 och 2 147 483 647";
        // The limits in the message are those of a signed 32-bit integer, and a value below them
        // is called too small and not simply no number.
        QTest::newRow("too small, time placing") << "EditTidplac" << "-99999999999" << ""
                                                 << "'-99999999999' är ett för litet heltal: ett heltal här ligger "
                                                    "mellan -2 147 483 648 och 2 147 483 647";
        QTest::newRow("letters, winner; best time empty") << "EditPlacvinnare" << "ett" << "EditBestatidantal"
                                                          << "'ett' är inget heltal";
        // A whole number that is no placing says what is wrong with it.
        QTest::newRow("minus one, placing") << "EditPlac" << "-1" << ""
                                            << "Placering oplacerad häst (Beroende = Placering) måste vara 1 eller mer, inte -1";
        // A value out of range is also reported ahead of an empty field elsewhere.
        QTest::newRow("zero, time placing; winner empty") << "EditTidplac" << "0" << "EditPlacvinnare"
                                                          << "Placering oplacerad häst (Beroende = Tid) måste vara 1 eller mer, inte 0";
        QTest::newRow("minus, winner") << "EditPlacvinnare" << "-2" << ""
                                       << "Placeringsvärde vinnare måste vara 1 eller mer, inte -2";
    }
    void placingThatIsNoNumberIsSaidSo()
    {
        QFETCH(QString, falt);
        QFETCH(QString, text);
        QFETCH(QString, tomt);
        // Emptied first so that the final check can tell: if the refused save had stored anything
        // in plac, it would no longer be NULL.
        db().exec("UPDATE installning SET plac = NULL, tidplac = NULL WHERE id = 1");
        g_boxes.clear();
        TDlgBeroende d(*m_dm);
        d.show();
        // The window has to be shown and active before key presses and focus changes behave as
        // they do for a user.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QApplication::setActiveWindow(&d);
        // Valid values everywhere first, so that the only faults are those the row puts in
        // afterwards.
        d.EditPlac->setText(QStringLiteral("12"));
        d.EditTidplac->setText(QStringLiteral("10"));
        d.EditTid->setText(QStringLiteral("1,5"));
        d.EditPlacvinnare->setText(QStringLiteral("1"));
        d.EditBestatidantal->setText(QStringLiteral("6"));
        if (!tomt.isEmpty())
            d.findChild<QLineEdit *>(tomt)->clear();
        auto *e = d.findChild<QLineEdit *>(falt);
        QVERIFY(e);
        e->setFocus();
        // Ctrl+A marks the valid value so that the typing replaces it. Real key presses are used
        // because setText would bypass the field's own handling of keys.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, text);
        QTest::mouseClick(d.SparaBtn, Qt::LeftButton);
        QFETCH(QString, fel);
        QCOMPARE(g_boxes, QStringList{fel});
        // Waits, since the focus may move once events have been handled.
        QTRY_COMPARE(d.focusWidget(), e);
        QVERIFY(db().scalar("SELECT plac FROM installning WHERE id = 1").isNull());
    }

    // Numbers are typed as in every field: blanks between the thousands are
    // taken ("10 000"), and a count of machine times that is no whole number
    // is refused rather than replaced by 5 without a word.
    void variableSettingsReadNumbersAsEveryField()
    {
        g_boxes.clear();
        TDlgBeroende d(*m_dm);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QApplication::setActiveWindow(&d);
        // Empties the field with Delete before typing, so an old value is not left in front of the
        // new one.
        const auto skriv = [](QLineEdit *e, const QString &text) {
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClicks(e, text);
        };
        skriv(d.EditPlac, QStringLiteral("12"));
        skriv(d.EditTidplac, QStringLiteral("10"));
        skriv(d.EditTid, QStringLiteral("1,5"));
        skriv(d.EditPlacvinnare, QStringLiteral("1"));
        skriv(d.EditBestatidantal, QStringLiteral("6"));
        skriv(d.EditOverlagsen, QStringLiteral("1 000,5"));
        skriv(d.EditMtidant, QStringLiteral("tio"));
        QTest::mouseClick(d.SparaBtn, Qt::LeftButton);
        // Everything else typed is valid, including "1 000,5", so the word in this field must be
        // the only complaint, and it must stop the save.
        QCOMPARE(g_boxes, QStringList{"'tio' är inget heltal"});
        QTRY_COMPARE(d.focusWidget(), d.EditMtidant);
        skriv(d.EditMtidant, QStringLiteral("10 000"));
        // An Alt key is no text in a dialog either; the dialog's own access
        // key still presses its button.
        WindowKeys::install(*qApp);
        // Access keys work only in the active window, so activation is awaited before the Alt keys
        // are sent. The cast gives both sides of the comparison the same type.
        d.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&d));
        // None of the dialog's buttons has Q as its access key, so this press must neither do
        // anything nor leave a letter in the field.
        QTest::keyClick(d.EditMtidant, Qt::Key_Q, Qt::AltModifier);
        QCOMPARE(d.EditMtidant->text(), QStringLiteral("10 000"));
        QTest::keyClick(d.EditMtidant, Qt::Key_S, Qt::AltModifier); // "&Spara", pressed as a click shows
        // An access key presses the button with a short visible click that ends on a timer, so the
        // stored value has to be waited for.
        QTRY_COMPARE(db().scalar("SELECT mtidant FROM installning WHERE id = 1").toInt(), 10000);
        QCOMPARE(d.EditMtidant->text(), QStringLiteral("10 000"));
        // Still just the first message, so the second save went through without complaint.
        QCOMPARE(g_boxes, QStringList{"'tio' är inget heltal"});
        QCOMPARE(db().scalar("SELECT overlagsen FROM installning WHERE id = 1").toDouble(), 1000.5);
        QCOMPARE(m_dm->mtidant, 10000);
        skriv(d.EditPlacvinnare, QStringLiteral("1 000"));
        QTest::mouseClick(d.SparaBtn, Qt::LeftButton);
        // The count is unchanged, which shows that "1 000" was accepted as a whole number here
        // too.
        QCOMPARE(g_boxes.size(), 1);
        QCOMPARE(db().scalar("SELECT placvinnare FROM installning WHERE id = 1").toInt(), 1000);
    }

    // Every button the dialog shows does something: no button stands there
    // only to say that it does nothing.
    void variableSettingsShowOnlyWorkingButtons()
    {
        TDlgBeroende d(*m_dm);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QStringList knappar;
        // The buttons come in the order they were added to the dialog, and the list compared below
        // depends on that order. Hidden ones are passed over, since a user cannot press them.
        for (QPushButton *b : d.findChildren<QPushButton *>()) {
            if (!b->isVisible())
                continue;
            knappar << b->text();
            QVERIFY2(b->isEnabled(), qPrintable(b->text()));
            // Catches a button that is enabled but whose tooltip says the function does not exist.
            QVERIFY2(!b->toolTip().contains(QStringLiteral("Finns inte")), qPrintable(b->text()));
        }
        QCOMPARE(knappar, (QStringList{"&Spara", "&Avsluta", "&Hjälp"}));
        QVERIFY(d.CheckBoxUtvardering->isVisible());
    }

    // The mask has one letter for each check box, in the order Startsatt, Distans, Division, Bana,
    // where X is ticked and Z is not. "XZXZ" ticks the first and third. With Startsatt taken off
    // and Bana put on it is stored as "ZZXX".
    void selectionTicksTheMaskAndStoresIt()
    {
        db().exec("UPDATE parm SET modell = 'XZXZ' WHERE id = 1");
        // The row was changed by SQL behind the dataset's back, so it must be read again before
        // the dialog is built from it.
        m_dm->dsparm->refresh();
        auto *d = new TdlgUrval1(*m_dm);
        d->show();
        QVERIFY(d->CheckBoxStartsatt->isChecked());
        QVERIFY(!d->CheckBoxDistans->isChecked());
        QVERIFY(d->CheckBoxDivision->isChecked());
        QVERIFY(!d->CheckBoxBana->isChecked());
        d->CheckBoxBana->setChecked(true);
        d->CheckBoxStartsatt->setChecked(false);
        // Typed in small letters and expected back in capitals.
        d->Edit1->setText(QStringLiteral("ab"));
        QVERIFY(d->OKBtnClick());
        QCOMPARE(db().scalar("SELECT modell FROM parm WHERE id = 1").toString(), QStringLiteral("ZZXX"));
        QCOMPARE(db().scalar("SELECT bortdivision FROM installning WHERE id = 1").toString(), QStringLiteral("AB"));
    }

    // One bad bound must hold back the whole save, the chosen colour included. When the bound is
    // corrected, both the colour and the bounds are stored.
    void coloursRefuseABoundThatIsNoNumber()
    {
        db().exec("DELETE FROM color");
        TdlgBanProgInit d(*m_dm);
        d.show();
        // Takes the place of the colour picker and answers at once, so no window waits for a
        // choice. The return type is optional, so a picker can also answer with no colour.
        d.valjFarg = [](const QColor &) { return std::optional<QColor>(QColor(1, 2, 3)); };
        // The index of the radio button is the id of the row that gets the colour, as the check on
        // id 5 below shows.
        d.Radio[5]->setChecked(true);
        d.FargBtnClick();
        d.EditATill->setText(QStringLiteral("3"));
        d.EditBFran->setText(QStringLiteral("3"));
        d.EditBTill->setText(QStringLiteral("5x"));
        // Counted before the attempt, so an unchanged count afterwards shows that the refused save
        // added no rows.
        const QString fore = db().scalar("SELECT COUNT(*) FROM color").toString();
        QVERIFY(!d.OKBtnClick());
        QVERIFY2(g_boxes.size() == 1 && g_boxes.first().contains(QStringLiteral("B till och med")), qPrintable(g_boxes.join('|')));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM color").toString(), fore);
        d.EditBTill->setText(QStringLiteral("5"));
        QVERIFY(d.OKBtnClick());
        QCOMPARE(db().scalar("SELECT CONCAT(r, ',', g, ',', b) FROM color WHERE id = 5").toString(), QStringLiteral("1,2,3"));
        // The row with id 2 is band B, whose upper bound was typed as 5.
        QCOMPARE(db().scalar("SELECT ub FROM color WHERE id = 2").toDouble(), 5.0);
    }

    // Typing an upper bound moves the next band's lower bound with it.
    void bandLowerBoundsFollow()
    {
        TdlgBanProgInit d(*m_dm);
        d.show();
        // The typed digit is added to whatever the field already holds, so the next band is
        // compared with the field's text and not with "7".
        QTest::keyClicks(d.EditBTill, QStringLiteral("7"));
        QCOMPARE(d.EditCFran->text(), d.EditBTill->text());
        d.EditCTill->setText(QString());
        // The digit is accepted, but the letter brings up the message and the whole field is
        // emptied, the 9 included.
        QTest::keyClicks(d.EditCTill, QStringLiteral("9a"));
        QCOMPARE(g_boxes, QStringList{"Enbart siffror kan användas"});
        QCOMPARE(d.EditCTill->text(), QString());
    }

    // The date is the clock's day less the number of days: 19 December minus 10 is 9 December. A
    // word in place of the number must be refused, and after that the typed 20 is stored.
    void startDateShowsTheDaysBack()
    {
        // Set before the dialog is built, because the fields are checked straight after
        // construction.
        db().exec("UPDATE installning SET startdgr = 10 WHERE id = 1");
        Tdlgstartdatum d(*m_dm);
        QCOMPARE(d.EditDagar->text(), QStringLiteral("10"));
        QCOMPARE(d.DateTimePicker1->date(), QDate(2026, 12, 9));
        d.EditDagar->setText(QStringLiteral("tio"));
        QVERIFY(!d.OKBtnClick());
        d.EditDagar->setText(QStringLiteral("20"));
        QVERIFY(d.OKBtnClick());
        QCOMPARE(db().scalar("SELECT startdgr FROM installning WHERE id = 1").toInt(), 20);
    }

    // Runs the three choices in order. Reading back depends on the text files the first run wrote,
    // and the third choice is expected to fail because its file is missing.
    void localCopiesWriteIntoTheBackupFolder()
    {
        Tdlgkopierainstallning d(*m_dm);
        // The bar moves with the rows and is back at 0 when the run is done.
        int hogst = 0;
        // The bar is back at 0 when the call returns, so its highest value has to be caught from
        // the signal along the way.
        connect(d.ProgressBar1, &QProgressBar::valueChanged, &d, [&hogst](int v) { hogst = qMax(hogst, v); });
        QVERIFY(d.RadioSkriv->isChecked());
        QVERIFY(d.KopieraBtnClick());
        QCOMPARE(d.StatusBar1->text(0), QStringLiteral(" Inställningar kopierade"));
        // The rows of color, plus one row each for parm and installning.
        const int rader = m_dm->db().scalar("SELECT (SELECT COUNT(*) FROM color) + 2").toInt();
        QCOMPARE(hogst, rader);
        QCOMPARE(d.ProgressBar1->value(), 0);
        const QString mapp = m_dm->mapp(Sokvagar::Mapp::Backup);
        for (const char *fil : {"parm.txt", "installning.txt", "color.txt"})
            QVERIFY2(QFile::exists(QDir(mapp).filePath(QLatin1String(fil))), fil);
        // Reset, or the highest value of the first run would satisfy the check of the second.
        hogst = 0;
        d.RadioLas->setChecked(true);
        QVERIFY(d.KopieraBtnClick());
        QCOMPARE(d.StatusBar1->text(0), QStringLiteral(" Inställningar laddade från textfiler"));
        QCOMPARE(hogst, rader);
        QCOMPARE(d.ProgressBar1->value(), 0);
        d.RadioTvl->setChecked(true);
        QVERIFY(!d.KopieraBtnClick());
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY(g_boxes.first().startsWith(QStringLiteral("Filen saknas ")));
    }

    // Goes from the server's list to the user's own list, and then tries to switch to a database
    // that does not exist. The failed switch must leave the current database and its connection as
    // they were.
    void databaseListAndAMissingName()
    {
        auto *w = new Tfrmdatabaser(m_mdi.get(), *m_dm);
        w->show();
        QStringList namn;
        for (int i = 0; i < w->ListBox1->count(); ++i)
            namn << w->ListBox1->item(i)->text();
        QVERIFY(namn.contains(m_dm->aktivdb));
        // These are MySQL's own system databases, which the user should not be offered.
        for (const char *egen : {"mysql", "information_schema", "performance_schema", "sys"})
            QVERIFY(!namn.contains(QLatin1String(egen)));
        QCOMPARE(w->Edit1->text(), m_dm->aktivdb);
        // Saving is closed until a name has been picked by a double click, which is checked again
        // further down.
        QVERIFY(!w->ToolBtnSpara->isEnabled());
        // The user's own list names a database the server does not have.
        w->visaMina = [](Tdlgdatabaser &d) {
            d.Memo1->setPlainText(QStringLiteral("finns_inte_pa_servern"));
            d.OKBtnClick();
        };
        w->ToolBtnMinaClick();
        // The user's own list replaces the server's names and is not added to them.
        QCOMPARE(w->ListBox1->count(), 1);
        w->ListBox1->setCurrentRow(0);
        w->ListBox1DblClick();
        QVERIFY(w->ToolBtnSpara->isEnabled());
        const QString fore = m_dm->aktivdb;
        QVERIFY(!w->ToolBtnSparaClick());
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY(g_boxes.first().contains(QStringLiteral("finns inte på databasservern")));
        // Both the name and the live connection are checked, since a switch that disconnects first
        // could keep the one and lose the other.
        QCOMPARE(m_dm->aktivdb, fore);
        QVERIFY(m_dm->connected());
        w->close();
    }

    void clearingTheDateOfAComputedUpToRowDropsItsRace()
    {
        // Leaves a single row with a date and a race, so it is clear which row the window's
        // dataset stands on.
        db().exec("DELETE FROM berakdatum");
        db().exec("INSERT INTO berakdatum (id, tabell, datum, bana, tvlid) VALUES (1, 'hingst', '2026-11-30', 'S', 5)");
        auto *w = new TfrmBerakDatum(m_mdi.get(), *m_dm);
        w->show();
        QCOMPARE(w->dsBerak->recordCount(), 1);
        // The change goes through the window's own dataset and not through SQL, since the race is
        // to be dropped as part of posting the row. An empty string stands for the cleared date.
        w->dsBerak->edit();
        w->dsBerak->setFieldValue(QStringLiteral("datum"), QString());
        w->dsBerak->post();
        // A NULL would read as 0 here as well, so the check says that the row no longer refers to
        // race 5 and not which of the two is stored.
        QCOMPARE(db().scalar("SELECT tvlid FROM berakdatum WHERE id = 1").toInt(), 0);
        w->close();
    }

    // Sets up a day with one bet type, V75, and four races, and adds another bet type by giving
    // the track and the first race.
    void extraBetTypeFromTheWindow()
    {
        db().exec("DELETE FROM tvldag");
        db().exec("DELETE FROM tvl");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (3, '2026-12-19', 'Å', 'V75')");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (31, '2026-12-19', 'Å', 1), (32, '2026-12-19', 'Å', 2), "
                  "(33, '2026-12-19', 'Å', 3), (34, '2026-12-19', 'Å', 4)");
        auto *w = new TfrmExtraSpelform(m_mdi.get(), *m_dm);
        w->show();
        QCOMPARE(w->DateTimePicker1->date(), QDate(2026, 12, 19));
        // Nothing has been typed as race number yet, so the save must stop, ask for the first
        // leg's race and put the keyboard in that field.
        QVERIFY(!w->ToolBtnSaveClick());
        QCOMPARE(g_boxes, QStringList{"Loppnr för Avd 1 måste anges!"});
        QCOMPARE(w->focusWidget(), w->EditLoppnr);
        w->EditBankod->setText(QStringLiteral("Å"));
        w->EditLoppnr->setText(QStringLiteral("1"));
        QVERIFY(w->ToolBtnSaveClick());
        // The new row gets the id after the existing 3. The test chooses no bet type, so V4 is
        // what the window saves when nothing is changed.
        QCOMPARE(db().scalar("SELECT typ FROM tvldag WHERE id = 4").toString(), QStringLiteral("V4"));
        // Legs 1 to 4 over the four races add up to 10. One race left out or numbered twice would
        // normally give another sum.
        QCOMPARE(db().scalar("SELECT SUM(v5) FROM tvl WHERE datum = '2026-12-19'").toInt(), 10);
        w->close();
    }
};

QTEST_MAIN(TestSettingsDialogs)
#include "tst_settingsdialogs.moc"
