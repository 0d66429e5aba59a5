/*
 * Applies the program's start-up settings once and then checks what they change: Swedish texts in
 * Qt's own dialogs, typing in date fields, the look of disabled tool buttons and the width of
 * title bars. The dialog slots collect the texts of the child widgets and look for known English
 * and Swedish words among them. The date slots send keys and clicks to a real QDateEdit and catch
 * refusals through a replaced ErrorBox handler, which they put back afterwards. The later slots
 * rely on initTestCase having run ApplicationSetup::apply, which QtTest calls first.
 */
#include "ApplicationSetup.h"
#include "DateTyping.h"
#include "ErrorBox.h"
#include "TfrmMall2.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {
// Texts of the push buttons of the first modal box shown while `act` runs; the box is then closed.
QStringList buttonTextsOfModal(const std::function<void()> &act)
{
    // act() blocks in the event loop of the modal box, so the texts have to be gathered from a
    // timer that fires inside that loop.
    QStringList texts;
    QTimer t;
    t.setInterval(10);
    QObject::connect(&t, &QTimer::timeout, [&texts] {
        QWidget *w = QApplication::activeModalWidget();
        // Keeps waiting until a modal box is up, and does nothing more once the texts have been
        // taken.
        if (!w || !texts.isEmpty())
            return;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible())
                texts << b->text();
        // A message box is ended with No, a definite answer, since it may ignore reject() when it
        // has no escape button. Without one of these calls act() would not return.
        if (auto *box = qobject_cast<QMessageBox *>(w))
            box->done(QMessageBox::No);
        else if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    });
    t.start();
    act();
    t.stop();
    return texts;
}

// How much of a picture shows: the sum of its pixels' opacity times their contrast to the background.
double visibleInk(const QPixmap &pm, const QColor &background)
{
    // One known format with an alpha channel, whatever the pixmap used, so that opacity can be
    // read for each pixel.
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // The mean difference of the three channels, scaled to 0–1. An opaque black pixel on
            // white counts 1, a half-transparent one about 0.5, and one in the background colour
            // 0.
            const double diff = (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                                 + std::abs(c.blue() - background.blue()))
                                / (3.0 * 255);
            sum += c.alphaF() * diff;
        }
    return sum;
}
} // namespace

class TestApplicationSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A false return fails this slot, and QtTest then skips the others, which would merely repeat
    // that the texts are missing.
    void initTestCase()
    {
        // What the program does at start.
        QVERIFY2(ApplicationSetup::apply(*qApp), "Qt's Swedish texts are missing (qt6-translations-l10n)");
    }

    void standardQuestionIsSwedish()
    {
        const QStringList texts = buttonTextsOfModal([] {
            QMessageBox::question(nullptr, QStringLiteral("Bekräfta"), QStringLiteral("Ta bort post?"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        });
        QCOMPARE(texts.size(), 3);
        // The mnemonic belongs to the expected text here: Ja and Nej carry an ampersand, Avbryt
        // does not.
        QVERIFY2(texts.contains(QStringLiteral("&Ja")), qPrintable(texts.join(", ")));
        QVERIFY2(texts.contains(QStringLiteral("&Nej")), qPrintable(texts.join(", ")));
        QVERIFY2(texts.contains(QStringLiteral("Avbryt")), qPrintable(texts.join(", ")));
    }

    void standardButtonsAreSwedish_data()
    {
        // Passed as a plain int and cast back to the button type in the test.
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ok") << int(QDialogButtonBox::Ok) << QStringLiteral("OK");
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Avbryt");
        QTest::newRow("Save") << int(QDialogButtonBox::Save) << QStringLiteral("Spara");
        QTest::newRow("Close") << int(QDialogButtonBox::Close) << QStringLiteral("Stäng");
        QTest::newRow("Discard") << int(QDialogButtonBox::Discard) << QStringLiteral("Förkasta");
        QTest::newRow("Help") << int(QDialogButtonBox::Help) << QStringLiteral("Hjälp");
    }
    void standardButtonsAreSwedish()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
        QPushButton *b = box.button(QDialogButtonBox::StandardButton(button));
        QVERIFY(b);
        // The ampersand marks the shortcut letter; it is dropped so that the word alone is
        // compared.
        QCOMPARE(b->text().remove('&'), text);
    }

    void folderPickerIsSwedish()
    {
        QFileDialog d(nullptr, QStringLiteral("Välj mapp"));
        // A native dialog has no Qt child widgets whose texts could be read.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setFileMode(QFileDialog::Directory);
        QStringList texts;
        // The dialog is not shown here, so the buttons are read whether visible or not.
        for (QPushButton *b : d.findChildren<QPushButton *>())
            texts << b->text();
        QVERIFY2(texts.contains(QStringLiteral("Avbryt")), qPrintable(texts.join(", ")));
        QVERIFY2(!texts.contains(QStringLiteral("Cancel")), qPrintable(texts.join(", ")));
    }

    // The file dialogs as the user meets them, shown: every label, hint and
    // side-panel entry in Swedish, not the English that Qt 6 added.
    void fileDialogsAreSwedish_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("open") << int(QFileDialog::AcceptOpen);
        QTest::newRow("save") << int(QFileDialog::AcceptSave);
    }
    void fileDialogsAreSwedish()
    {
        QFETCH(int, mode);
        QFileDialog d(nullptr, QStringLiteral("Öppna Xml-fil"), QDir::tempPath(), QStringLiteral("Xml-filer (*.xml)"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptMode(mode));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QStringList texts;
        for (QWidget *w : d.findChildren<QWidget *>()) {
            // Hidden widgets may hold texts the user does not meet; they are left out.
            if (!w->isVisibleTo(&d))
                continue;
            if (auto *l = qobject_cast<QLabel *>(w))
                texts << l->text();
            // The navigation buttons show a picture, so their words are found in the tool tip and
            // not in the text.
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                texts << b->text() << b->toolTip();
            if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model()) {
                for (int c = 0; c < v->model()->columnCount(); ++c)
                    texts << v->model()->headerData(c, Qt::Horizontal).toString();
                // Rows are read from the side panel alone. The other views list the files of the
                // temporary directory, whose names could happen to equal one of the English words.
                if (w->objectName() == QLatin1String("sidebar"))
                    for (int r = 0; r < v->model()->rowCount(); ++r)
                        texts << v->model()->index(r, 0).data().toString();
            }
        }
        texts.removeAll(QString());
        // Each word is compared with whole entries, not parts of them: "Name" is found only if an
        // entry is exactly that.
        for (const char *engelska : {"Look in:", "Computer", "Cancel", "&Open", "&Save", "File &name:", "Files of type:",
                                     "Back", "Forward", "Parent Directory", "Create New Folder", "List View",
                                     "Detail View", "Name", "Size", "Date Modified", "Type"})
            QVERIFY2(!texts.contains(QLatin1String(engelska)), qPrintable(QLatin1String(engelska) + QStringLiteral(" i ")
                                                                           + texts.join(QStringLiteral(", "))));
        // The Swedish words must be there as well; otherwise an empty list of texts would pass.
        QVERIFY2(texts.contains(QStringLiteral("Leta i:")), qPrintable(texts.join(QStringLiteral(", "))));
        QVERIFY2(texts.contains(QStringLiteral("Dator")), qPrintable(texts.join(QStringLiteral(", "))));
        d.reject();
    }

    // A day the month does not have is refused with a message, and the field
    // keeps its date; a day it has is taken as typed.
    void impossibleDayIsRefused_data()
    {
        QTest::addColumn<QDate>("fore");
        QTest::addColumn<QString>("dag");
        QTest::addColumn<QDate>("efter");
        QTest::addColumn<QString>("meddelande");
        // Just the day is typed, so year and month come from fore: 30 typed into 2026-02-01 means
        // 2026-02-30.
        QTest::newRow("30 februari") << QDate(2026, 2, 1) << "30" << QDate(2026, 2, 1)
                                     << "Datumet 2026-02-30 finns inte: februari 2026 har 28 dagar.";
        // Starting from the 10th shows that the old day is kept, and not replaced by the first or
        // the last of the month.
        QTest::newRow("29 februari, inget skottår") << QDate(2026, 2, 10) << "29" << QDate(2026, 2, 10)
                                                    << "Datumet 2026-02-29 finns inte: februari 2026 har 28 dagar.";
        QTest::newRow("31 april") << QDate(2026, 4, 2) << "31" << QDate(2026, 4, 2)
                                  << "Datumet 2026-04-31 finns inte: april 2026 har 30 dagar.";
        // 2028 is a leap year, so the same keys that are refused for 2026 give a date here.
        QTest::newRow("29 februari, skottår") << QDate(2028, 2, 1) << "29" << QDate(2028, 2, 29) << "";
        QTest::newRow("28 februari") << QDate(2026, 2, 1) << "28" << QDate(2026, 2, 28) << "";
        QTest::newRow("30 mars") << QDate(2026, 3, 1) << "30" << QDate(2026, 3, 30) << "";
    }
    void impossibleDayIsRefused()
    {
        QFETCH(QDate, fore);
        QFETCH(QString, dag);
        // The handler lambda captures nothing, so the list it fills must be static. It then lives
        // on between data rows and has to be emptied for each.
        static QStringList fel;
        fel.clear();
        ErrorBox::setHandler([](QWidget *, const QString &t) { fel << t; });
        QDateEdit e(fore);
        e.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.setFocus();
        // With the day section selected, the typed digits replace the day and leave year and month
        // alone.
        e.setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(&e, dag);
        // Put back before the comparisons, which return from the function when they fail.
        ErrorBox::setHandler(nullptr);
        // QTEST compares with the column "efter" of the current data row, so that column needs no
        // QFETCH.
        QTEST(e.date(), "efter");
        QFETCH(QString, meddelande);
        // The whole list is compared: a refusal must give exactly one message, and an accepted day
        // none.
        QCOMPARE(fel, meddelande.isEmpty() ? QStringList() : QStringList{meddelande});
    }

    // A date typed into a field is taken whole, or refused with a message and
    // the field keeps its date. "alla": Ctrl+A first; "år", "månad", "dag": a
    // click into that part of the date; "markerat år": the year selected, as
    // Tab leaves it. Qt's own field kept the old year of a date typed over the
    // whole text, took no digit after a click, and skipped a part after a
    // separator.
    void typedDateIsTakenWhole_data()
    {
        QTest::addColumn<QDate>("fore");
        QTest::addColumn<QString>("hur");
        QTest::addColumn<QString>("tangenter");
        QTest::addColumn<QDate>("efter");
        QTest::addColumn<QString>("meddelande");
        // The year is older or newer in the rows below, and the day and month are the lowest
        // possible, so a part left over from this date shows in the result.
        const QDate nyar(2025, 1, 1);
        QTest::newRow("hela datumet, tidigare år") << nyar << "alla" << "2024-03-05" << QDate(2024, 3, 5) << "";
        QTest::newRow("hela datumet, senare år") << nyar << "alla" << "2026-12-16" << QDate(2026, 12, 16) << "";
        QTest::newRow("utan bindestreck") << nyar << "alla" << "20240305" << QDate(2024, 3, 5) << "";
        // The hyphen ends the one-digit month, but nothing follows the one-digit day, so Enter has
        // to end it.
        QTest::newRow("ensiffrig månad och dag, Enter") << nyar << "alla" << "2024-3-5\n" << QDate(2024, 3, 5) << "";
        // The backspace removes the 3 from 2023, and the 4 makes it 2024.
        QTest::newRow("rättat med backsteg") << nyar << "alla" << "2023\b4-03-05" << QDate(2024, 3, 5) << "";
        // The x is dropped without ending the month: 0 and 3 still join to 03.
        QTest::newRow("bokstav hoppas över") << nyar << "alla" << "2024-0x3-05" << QDate(2024, 3, 5) << "";
        QTest::newRow("29 februari, skottår") << nyar << "alla" << "2024-02-29" << QDate(2024, 2, 29) << "";
        QTest::newRow("30 februari") << nyar << "alla" << "2025-02-30" << nyar
                                     << "Datumet 2025-02-30 finns inte: februari 2025 har 28 dagar.";
        QTest::newRow("29 februari, inget skottår") << nyar << "alla" << "2025-02-29" << nyar
                                                    << "Datumet 2025-02-29 finns inte: februari 2025 har 28 dagar.";
        QTest::newRow("dag 00") << nyar << "alla" << "2024-03-00" << nyar
                                << "Datumet 2024-03-00 finns inte: mars 2024 har 31 dagar.";
        QTest::newRow("månad 13") << nyar << "alla" << "2024-13-05" << nyar
                                  << "Datumet 2024-13-05 finns inte: månaderna är 01–12.";
        QTest::newRow("månad 00") << nyar << "alla" << "2024-00-05" << nyar
                                  << "Datumet 2024-00-05 finns inte: månaderna är 01–12.";
        // The message quotes '2024-03-' although no second hyphen was typed: the field adds it
        // after the two-digit month.
        QTest::newRow("utan dag, Enter") << nyar << "alla" << "2024-03\n" << nyar
                                         << "'2024-03-' är inget datum: skriv det som åååå-mm-dd.";
        // A two-digit year is refused and not filled out to a century.
        QTest::newRow("tvåsiffrigt år") << nyar << "alla" << "24-03-05" << nyar
                                        << "'24-03-05' är inget datum: skriv det som åååå-mm-dd.";
        // The limits in the message are QDateEdit's default range, since the test sets none of its
        // own. The date exists in the calendar but lies before the first day.
        QTest::newRow("före fältets första dag") << nyar << "alla" << "1700-06-01" << nyar
                                                << "Datumet 1700-06-01 går inte att välja här: fältet tar 1752-09-14–9999-12-31.";
        // \x1b is the Esc key: the half-typed text is dropped, the date stays, and no message is
        // shown.
        QTest::newRow("Esc släpper det skrivna") << nyar << "alla" << "2024-0\x1b" << nyar << "";
        // A part typed alone changes that part and keeps the others.
        QTest::newRow("året, Enter") << nyar << "år" << "2024\n" << QDate(2024, 1, 1) << "";
        // After the fourth digit of the year the typing may go on into month and day, so a click
        // into the year does not limit the input to the year.
        QTest::newRow("året, sedan resten") << nyar << "år" << "2024-03-05" << QDate(2024, 3, 5) << "";
        QTest::newRow("året, Tabb") << QDate(2025, 6, 15) << "år" << "2024\t" << QDate(2024, 6, 15) << "";
        QTest::newRow("månaden, Enter") << nyar << "månad" << "03\n" << QDate(2025, 3, 1) << "";
        // The hyphen ends the one-digit month, so 7 is taken as July and the day stays 1.
        QTest::newRow("månaden ensiffrig, bindestreck") << nyar << "månad" << "7-\n" << QDate(2025, 7, 1) << "";
        QTest::newRow("dagen") << nyar << "dag" << "15" << QDate(2025, 1, 15) << "";
        // The typed day is judged with the month already in the field, here February 2025.
        QTest::newRow("dagen, 30 februari") << QDate(2025, 2, 1) << "dag" << "30" << QDate(2025, 2, 1)
                                            << "Datumet 2025-02-30 finns inte: februari 2025 har 28 dagar.";
        QTest::newRow("markerat år, hela datumet") << nyar << "markerat år" << "2024-03-05" << QDate(2024, 3, 5) << "";
        QTest::newRow("markerat år, utan bindestreck") << nyar << "markerat år" << "20261216" << QDate(2026, 12, 16) << "";
    }
    void typedDateIsTakenWhole()
    {
        QFETCH(QDate, fore);
        QFETCH(QString, hur);
        QFETCH(QString, tangenter);
        static QStringList fel;
        fel.clear();
        ErrorBox::setHandler([](QWidget *, const QString &t) { fel << t; });
        // Checks that fail return early, so a guard restores the handler on each way out.
        auto aterstall = qScopeGuard([] { ErrorBox::setHandler(nullptr); });
        QWidget ram;
        auto *e = new QDateEdit(fore, &ram);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        // A second field gives Tab somewhere to go; the row with "2024\t" settles the year by
        // leaving the date field.
        auto *nasta = new QLineEdit(&ram);
        nasta->move(0, 40);
        ram.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ram));
        // Keyboard focus requires an active window, which being shown does not guarantee.
        QApplication::setActiveWindow(&ram);
        e->setFocus();
        if (hur == QStringLiteral("alla")) {
            typeOverDate(e, tangenter);
        } else if (hur == QStringLiteral("markerat år")) {
            e->setSelectedSection(QDateTimeEdit::YearSection);
            typeKeys(e, tangenter);
        } else {
            // Cursor positions in yyyy-MM-dd: 2 is in the middle of the year, 6 between the digits
            // of the month and 9 between those of the day. None of them is at the edge of a part,
            // where the click could be counted to its neighbour.
            const int pos = hur == QStringLiteral("år") ? 2 : hur == QStringLiteral("månad") ? 6 : 9;
            QVERIFY(clickIntoDate(e, pos));
            QVERIFY(e->hasFocus());
            typeKeys(e, tangenter);
        }
        QTEST(e->date(), "efter");
        // The line must show the date the field holds, so nothing half-typed may remain after a
        // refusal.
        QCOMPARE(dateLine(e)->text(), e->date().toString(QStringLiteral("yyyy-MM-dd")));
        QFETCH(QString, meddelande);
        QCOMPARE(fel, meddelande.isEmpty() ? QStringList() : QStringList{meddelande});
    }

    // What is typed is settled before a click elsewhere does anything, a tool
    // button that takes no keyboard included; a refused text makes the click
    // do nothing, and the message follows.
    void clickElsewhereSettlesTheTyping_data()
    {
        QTest::addColumn<QString>("tangenter");
        QTest::addColumn<QDate>("efter");
        QTest::addColumn<bool>("klickat");
        QTest::addColumn<QString>("meddelande");
        // The year replaces 2025 in 2025-01-31, and the click sees 2024-01-31.
        QTest::newRow("året") << "2024" << QDate(2024, 1, 31) << true << "";
        // Day 31 is kept from the old date, so the typed month asks for 2024-02-31. That is
        // refused, not moved back to the 29th, and the click is lost.
        QTest::newRow("året och månaden") << "2024-2" << QDate(2024, 2, 29) << false
                                          << "Datumet 2024-02-31 finns inte: februari 2024 har 29 dagar.";
    }
    void clickElsewhereSettlesTheTyping()
    {
        QFETCH(QString, tangenter);
        static QStringList fel;
        fel.clear();
        ErrorBox::setHandler([](QWidget *, const QString &t) { fel << t; });
        auto aterstall = qScopeGuard([] { ErrorBox::setHandler(nullptr); });
        QWidget ram;
        auto *e = new QDateEdit(QDate(2025, 1, 31), &ram);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // By default a QToolButton does not take focus when clicked, so the date field does not
        // lose focus and cannot rely on that to settle the typing.
        auto *knapp = new QToolButton(&ram);
        knapp->move(0, 40);
        // Stays invalid until the button's clicked signal arrives, which makes it tell both
        // whether the click got through and which date it saw.
        QDate vidKlick;
        // Read during the click and not after it: a field that settles too late would still show
        // 2025 here.
        QObject::connect(knapp, &QToolButton::clicked, [&] { vidKlick = e->date(); });
        ram.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ram));
        QApplication::setActiveWindow(&ram);
        e->setFocus();
        QVERIFY(clickIntoDate(e, 2));
        typeKeys(e, tangenter);
        QTest::mouseClick(knapp, Qt::LeftButton);
        QFETCH(QString, meddelande);
        // The message may come after the click has been handled, so the comparison is retried
        // while events run.
        QTRY_COMPARE(fel, meddelande.isEmpty() ? QStringList() : QStringList{meddelande});
        QFETCH(bool, klickat);
        QFETCH(QDate, efter);
        QCOMPARE(vidKlick.isValid(), klickat);
        if (klickat)
            QCOMPARE(vidKlick, efter);
        // After a refusal the field is back at its starting date.
        QCOMPARE(e->date(), klickat ? efter : QDate(2025, 1, 31));
    }

    // Qt's own print dialog speaks Swedish too: the printer list, its fields and the options.
    void printDialogIsSwedish()
    {
        QPrinter printer;
        QPrintDialog d(&printer);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QStringList texts;
        // Unlike in the file dialogs, hidden widgets count too, which takes in pages and options
        // that are folded away when the dialog opens.
        for (QWidget *w : d.findChildren<QWidget *>()) {
            if (auto *l = qobject_cast<QLabel *>(w))
                texts << l->text();
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                texts << b->text();
            if (auto *g = qobject_cast<QGroupBox *>(w))
                texts << g->title();
            // The entries of a list are not widgets of their own; the name of the PDF printer, for
            // one, is found just by reading each item.
            if (auto *c = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < c->count(); ++i)
                    texts << c->itemText(i);
            if (auto *t = qobject_cast<QTabWidget *>(w))
                for (int i = 0; i < t->count(); ++i)
                    texts << t->tabText(i);
        }
        texts.removeAll(QString());
        for (const char *engelska : {"Print to File (PDF)", "P&roperties", "Output &file:", "Options", "&Options >>",
                                     "&Name:", "Location:", "Type:", "Output Settings", "Copies:", "Color Mode"})
            QVERIFY2(!texts.contains(QLatin1String(engelska)), qPrintable(QLatin1String(engelska) + QStringLiteral(" i ")
                                                                           + texts.join(QStringLiteral(", "))));
        // Shows that the printer list was really read and translated; the loop above would also
        // pass with no texts at all.
        QVERIFY2(texts.contains(QStringLiteral("Skriv till fil (PDF)")), qPrintable(texts.join(QStringLiteral(", "))));
        d.reject();
    }

    // A disabled tool button's picture is drawn clearly fainter than an enabled one's.
    void disabledToolButtonLooksDisabled()
    {
        TfrmMall2 w(nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QToolButton *b = w.ToolBtnHelp;
        // The ink is measured against the button's own background colour, so pixels that match it
        // do not count.
        const QColor bakgrund = b->palette().color(QPalette::Button);
        // Both pictures are taken at the same size; the sums grow with the number of pixels and
        // could not be compared otherwise.
        const QSize size = b->iconSize();
        const QPixmap normal = b->icon().pixmap(size, QIcon::Normal);
        const QPixmap disabled = b->icon().pixmap(size, QIcon::Disabled);
        const double synligt = visibleInk(normal, bakgrund);
        // A missing or blank icon is caught here, before it could be mistaken for a wrong disabled
        // look.
        QVERIFY(synligt > 0);
        // Clearly fainter means less than half the ink of the enabled picture.
        QVERIFY2(visibleInk(disabled, bakgrund) < 0.5 * synligt,
                 qPrintable(QStringLiteral("%1 against %2").arg(visibleInk(disabled, bakgrund)).arg(synligt)));

        // And so on the screen: the button drawn disabled shows less of its picture.
        b->setEnabled(true);
        // grab() draws the button as the style does on the screen, so this also covers a style
        // that makes its own disabled picture.
        const QImage pa = b->grab().toImage();
        b->setEnabled(false);
        const QImage av = b->grab().toImage();
        QVERIFY(pa != av);
        // The grabbed images hold the whole button and not just the icon, so the limit is simply
        // "less" and not half.
        QVERIFY(visibleInk(QPixmap::fromImage(av), bakgrund) < visibleInk(QPixmap::fromImage(pa), bakgrund));
    }

    void titleWidthHoldsTheCaption()
    {
        QWidget w;
        const QString title = QStringLiteral("Antal hästar i lopp");
        // The font Qt uses for MDI title bars, made bold, so the text is measured at the width a
        // bold caption takes.
        QFont f = QApplication::font("QMdiSubWindowTitleBar");
        f.setBold(true);
        // The width must leave more than 60 pixels beside the caption.
        QVERIFY(ApplicationSetup::titleBarWidth(&w, title) > QFontMetrics(f).horizontalAdvance(title) + 60);
        // Doubling the caption must widen the result, which rules out a fixed width that merely
        // happens to be large enough.
        QVERIFY(ApplicationSetup::titleBarWidth(&w, title + title) > ApplicationSetup::titleBarWidth(&w, title));
    }
};

// Creates the QApplication that initTestCase hands to apply() through qApp.
QTEST_MAIN(TestApplicationSetup)
#include "tst_applicationsetup.moc"
