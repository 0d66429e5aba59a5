/*
 * Checks the main window Tfrmmeny: its menus, what each item opens, and how it handles child
 * windows, dialogs and errors. A test creates its own window, fetches an item by object name with
 * menyPost(), triggers it, and looks at the effect. Opened addresses end up in m_urls and error
 * texts in g_errors, through handlers installed once before the first test. Both lists outlive a
 * single test, so init() empties them before each one.
 */
#include "ErrorBox.h"
#include "TAboutBox.h"
#include "Tdlgcalender.h"
#include "TfrmPath.h"
#include "Tfrmmeny.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {
// Global because the error handler is a plain function, with no object to keep the texts in.
QStringList g_errors;
void recordError(QWidget *, const QString &text)
{
    g_errors << text;
}

// Stands in for the web browser: QDesktopServices passes each address of a registered scheme to
// it, and nothing is opened on the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Called by its name, given as the string "open" at registration, so it must remain a slot
    // that takes a QUrl. A new name here has to be changed there too, and the compiler will not
    // point it out.
    void open(const QUrl &url) { urls << url; }
};

// Texts keep their & marks, so comparing them also checks the access keys. Hidden items are
// included and separators are not; an item that opens a submenu counts with its own caption.
QStringList captions(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        if (!a->isSeparator())
            out << a->text();
    return out;
}
} // namespace

class TestMenu : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    // The URL handlers point at this member, so they are removed in cleanupTestCase() while it
    // still exists.
    UrlRecorder m_urls;

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the first Tfrmmeny, so that the settings are looked for in the
        // temporary directory and not among the user's own.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        ErrorBox::setHandler(recordError);
        // Both schemes are needed: the default site uses https, while siteAddressIsASetting()
        // switches to an http address.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
    }
    void cleanupTestCase()
    {
        // The registration belongs to the whole application and not to this object, so it has to
        // be undone by hand.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    // Qt Test runs this before every test function and every data row, so webPages() can expect
    // exactly one address each time.
    void init()
    {
        g_errors.clear();
        m_urls.urls.clear();
    }

    void menuBarInDisplayOrder()
    {
        Tfrmmeny w;
        QCOMPARE(captions(w.menuBar()->actions()),
                 (QStringList{"&Program", "&System", "&Register", "&Inställningar", "I&mport", "S&tatistik", "&Underhåll",
                              "www.pelmoran.se", "&Fönster", "&Hjälp"}));
        // Looks a menu up by object name. The names leave out the Swedish letters, as in
        // Instllningar1 for "&Inställningar", and must be spelled just so.
        auto menu = [&w](const char *name) { return w.menuBar()->findChild<QMenu *>(QLatin1String(name)); };
        // "&Startlista" and "Odds&larm" are in the list although they are hidden, because
        // captions() does not look at visibility.
        QCOMPARE(captions(menu("Program1")->actions()),
                 (QStringList{"&Startlista", "S&tartlista", "&Ranking", "&DagensDubbel", "&Oddsanalys", "&Spelförslag",
                              "R&egression", "O&ptimering", "Sl&umpspel", "Stabilitets&värde", "Odds&larm",
                              "&Kellykalkylator"}));
        QCOMPARE(captions(menu("System1")->actions()),
                 (QStringList{"&Datasystem", "&Reducerade system", "&Generator", "&Spelade system"}));
        QCOMPARE(captions(menu("Register1")->actions()),
                 (QStringList{"&Hästar", "&Avelshingstar", "&Odds", "&Kusk", "&Banor", "&Variabler", "&Tränare", "&Ägare",
                              "&Utdelning", "K&lass", "Ko&mmentarer"}));
        QCOMPARE(captions(menu("Instllningar1")->actions()),
                 (QStringList{"&Urval", "&Färger", "&Startdatum", "&Omräkning tider", "Omräkning &tider per spår",
                              "&Grafikgrupper", "&Variabelinställning", "&Ekvationsgrupper", "Lokala &Kopior",
                              "&Databaslösenord..."}));
        QCOMPARE(captions(menu("Import1")->actions()),
                 (QStringList{"&Nya tävlingar", "&Odds FTP", "Odds &Http", "&Resultat", "&Månadsresultat"}));
        // "Övrig Statistik" is the item that opens a submenu, whose own four entries are compared
        // next.
        QCOMPARE(captions(menu("Statistik1")->actions()),
                 (QStringList{"&Spårstatistik", "&Kön o ålder", "Kuskstatistik per &bana", "&Maskintid", "Övrig Statistik",
                              "Statistik per &ABCD", "&Variabelstatistik", "&Ekonomisk utvärdering", "&Rankingvinnare",
                              "V&inster per rank", "E&gna script", "Ranksumma-S&tatistik", "Ranksumma-Skatt&ning"}));
        QCOMPARE(captions(menu("vrigStatistik1")->actions()),
                 (QStringList{"&Galopp", "&Raka segrar", "&Uppehåll", "Fram/Bakspår"}));
        QCOMPARE(captions(menu("Underhll1")->actions()),
                 (QStringList{"&Databaser", "&Totalstatistik", "&Beräkningsdatum", "&Summor o kvadrater",
                              "&Ranking alla tävlingar", "&Inbördes möten", "&Gallring", "&Uppdatering",
                              "&Export till Excel", "Dub&letter i lopp", "&V86 XPress", "S&ökväg",
                              "&Antal hästar i lopp", "E&xtra Spelform"}));
        // With no child window open, the menu has just its three fixed commands.
        QCOMPARE(captions(menu("Fnster1")->actions()), (QStringList{"&Över/Under", "&Ordna", "&Stäng alla"}));
        QCOMPARE(captions(menu("Hjlp1")->actions()),
                 (QStringList{"&Innehåll", "&Manual - PDF", "&Om Pelmoran", "Kalender"}));
    }

    void items_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");
        // The object name doubles as the row name in the test output. Captions are read as UTF-8
        // because of their Swedish letters, while the two names are plain ASCII.
        auto row = [](const char *name, const char *menu, const char *caption, bool enabled, bool visible) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(menu) << QString::fromUtf8(caption)
                                << enabled << visible;
        };
        // Hidden: present, not shown, cannot be chosen.
        row("Startlista1", "Program1", "&Startlista", false, false);
        row("Oddslarm1", "Program1", "Odds&larm", false, false);
        // Windows of later subsystems: shown, disabled until given their window.
        row("Startlista2", "Program1", "S&tartlista", false, true);
        row("Ranking1", "Program1", "&Ranking", false, true);
        row("Spelfrslag1", "Program1", "&Spelförslag", false, true);
        row("Stabilitetsvrde1", "Program1", "Stabilitets&värde", false, true);
        row("Speladesystem1", "System1", "&Spelade system", false, true);
        row("Hstar1", "Register1", "&Hästar", false, true);
        row("rnare1", "Register1", "&Tränare", false, true);
        row("gare1", "Register1", "&Ägare", false, true);
        row("Klass1", "Register1", "K&lass", false, true);
        row("Omrkningtiderperspr1", "Instllningar1", "Omräkning &tider per spår", false, true);
        row("Kopierainstllningar1", "Instllningar1", "Lokala &Kopior", false, true);
        row("extTVOdds1", "Import1", "Odds &Http", false, true);
        row("Mnadsresultat1", "Import1", "&Månadsresultat", false, true);
        row("Uppehll1", "vrigStatistik1", "&Uppehåll", false, true);
        row("FramBakspr1", "vrigStatistik1", "Fram/Bakspår", false, true);
        row("P2Odds1", "Statistik1", "Ranksumma-Skatt&ning", false, true);
        row("N1", "Underhll1", "&Summor o kvadrater", false, true);
        row("Inbrdesmten1", "Underhll1", "&Inbördes möten", false, true);
        row("Antalhstarilopp1", "Underhll1", "&Antal hästar i lopp", false, true);
        row("ExtraSpelform1", "Underhll1", "E&xtra Spelform", false, true);
        // Working now.
        row("Databaslosenord1", "Instllningar1", "&Databaslösenord...", true, true);
        row("Skvg1", "Underhll1", "S&ökväg", true, true);
        row("verUnder1", "Fnster1", "&Över/Under", true, true);
        row("Ordna1", "Fnster1", "&Ordna", true, true);
        row("Stngalla1", "Fnster1", "&Stäng alla", true, true);
        row("Innehll1", "Hjlp1", "&Innehåll", true, true);
        row("ManuelPDF1", "Hjlp1", "&Manual - PDF", true, true);
        row("OmPelmoran1", "Hjlp1", "&Om Pelmoran", true, true);
        row("Kalender1", "Hjlp1", "Kalender", true, true);
        // An empty menu name means that the item sits on the menu bar itself.
        row("Webbplats1", "", "www.pelmoran.se", true, true);
    }
    void items()
    {
        QFETCH(QString, name);
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        Tfrmmeny w;
        QAction *a = w.menyPost(name);
        QVERIFY(a);
        QCOMPARE(a->objectName(), name);
        // The lookup by menyPost() and the ordinary Qt search by object name must lead to the same
        // action.
        QCOMPARE(w.findChild<QAction *>(name), a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->isEnabled(), enabled);
        QCOMPARE(a->isVisible(), visible);
        if (menu.isEmpty())
            QVERIFY(w.menuBar()->actions().contains(a));
        else
            QVERIFY(w.menuBar()->findChild<QMenu *>(menu)->actions().contains(a));
    }

    // Two entries of one menu with the same access key: the key only steps
    // between them and opens neither, and on the menu bar Alt+key opens none.
    // Walked over the whole tree, with the window list filled past nine windows.
    void accessKeysUniquePerMenu()
    {
        Tfrmmeny w;
        auto *mdi = w.findChild<QMdiArea *>();
        // Eleven windows go past the nine that can have a digit as access key.
        for (int i = 0; i < 11; ++i) {
            auto *c = new QWidget;
            c->setWindowTitle(QStringLiteral("Fönster %1").arg(i));
            mdi->addSubWindow(c)->show();
        }
        QStringList clashes;
        // A std::function, because the lambda has to call itself by name for the submenus.
        std::function<void(const QString &, const QList<QAction *> &)> walk =
            [&](const QString &where, const QList<QAction *> &actions) {
                // A new table for each call, so the same key in two different menus is no clash.
                QHash<QString, QString> seen;
                for (QAction *a : actions) {
                    // Hidden items have no working key. In Program, the hidden "&Startlista"
                    // shares S with "&Spelförslag", which would otherwise be reported.
                    if (a->isSeparator() || !a->isVisible())
                        continue;
                    // Gives Alt plus the letter after the &, or an empty sequence when the caption
                    // has no access key.
                    const QKeySequence key = QKeySequence::mnemonic(a->text());
                    if (!key.isEmpty()) {
                        const QString k = key.toString();
                        if (seen.contains(k))
                            clashes << QStringLiteral("%1: %2 / %3").arg(where, seen.value(k), a->text());
                        // The later item replaces the earlier one, so a third item with the same
                        // key is reported against the second.
                        seen.insert(k, a->text());
                    }
                    if (a->menu()) {
                        // The window list is built when the menu is about to show. Without this
                        // signal the walk would see only the fixed commands of Fönster.
                        Q_EMIT a->menu()->aboutToShow();
                        walk(where + QLatin1Char('/') + a->text(), a->menu()->actions());
                    }
                }
            };
        walk(QStringLiteral("cal"), w.menuBar()->actions());
        // Clashes are gathered over the whole tree first, so one failure lists them all.
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
        const QStringList fonster = captions(w.menuBar()->findChild<QMenu *>(QStringLiteral("Fnster1"))->actions());
        // Entries count from 1 and the titles from 0, so "Fönster 8" is entry 9, the last with a
        // digit key. Entry 10 has no & at all, since "&10" would take the key 1 from the first
        // entry.
        QVERIFY2(fonster.contains(QStringLiteral("&9 Fönster 8")), qPrintable(fonster.join(QLatin1Char('|'))));
        QVERIFY2(fonster.contains(QStringLiteral("10 Fönster 9")), qPrintable(fonster.join(QLatin1Char('|'))));
    }

    void everyItemHasAName()
    {
        Tfrmmeny w;
        int items = 0;
        // The search goes down through the submenus too, so "Övrig Statistik" is visited as a menu
        // of its own.
        const QList<QMenu *> menus = w.menuBar()->findChildren<QMenu *>();
        for (QMenu *m : menus)
            for (QAction *a : m->actions())
                if (!a->isSeparator() && !a->menu()) {
                    QVERIFY2(!a->objectName().isEmpty(), qPrintable(a->text()));
                    // If two items shared a name, the lookup could return only one of them and
                    // this would fail for the other.
                    QCOMPARE(w.menyPost(a->objectName()), a);
                    // The total is 79. Statistik shows 13 captions but adds 12, because the entry
                    // leading to "Övrig Statistik" is skipped and that menu's four items are
                    // counted separately.
                    ++items;
                }
        // Program, System, Register, Inställningar (with ours), Import, Statistik, Övrig Statistik,
        // Underhåll, Fönster, Hjälp; the web-site item sits on the menu bar itself.
        QCOMPARE(items, 12 + 4 + 11 + 10 + 5 + 12 + 4 + 14 + 3 + 4);
    }

    void hiddenItemCannotBeChosen()
    {
        Tfrmmeny w;
        w.show();
        QMenu *program = w.menuBar()->findChild<QMenu *>(QStringLiteral("Program1"));
        // popup() lays the menu out and returns at once, where exec() would wait for a choice.
        program->popup(QPoint(0, 0));
        // An item without a place in the opened menu has an empty rectangle, so there is nothing
        // to click.
        QVERIFY(program->actionGeometry(w.menyPost(QStringLiteral("Oddslarm1"))).isEmpty());
        program->close();
    }

    void webPages_data()
    {
        // These are the addresses used when no Webbplats setting exists, as in the fresh
        // configuration directory.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::newRow("home page") << "Webbplats1" << "https://www.pelmoran.se/";
        QTest::newRow("help index") << "Innehll1" << "https://www.pelmoran.se/help/index.html";
        QTest::newRow("manual") << "ManuelPDF1" << "https://www.pelmoran.se/manual/Pelmoran.pdf";
    }
    void webPages()
    {
        QFETCH(QString, name);
        QFETCH(QString, url);
        Tfrmmeny w;
        w.menyPost(name)->trigger();
        // Comparing the whole list also catches an item that opens its page twice.
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl(url)});
        QCOMPARE(g_errors, QStringList());
    }

    void siteAddressIsASetting()
    {
        {
            // The inner block destroys the QSettings object, which writes the value to disk before
            // the window is created.
            QSettings s(m_config.path() + QStringLiteral("/Pelmoran/Pelmoran.ini"), QSettings::IniFormat);
            s.setValue(QStringLiteral("Webbplats"), QStringLiteral("http://plv.example.org/sv"));
        }
        Tfrmmeny w;
        // The caption shows only the host: scheme and the path /sv are left out.
        QCOMPARE(w.menyPost(QStringLiteral("Webbplats1"))->text(), QStringLiteral("plv.example.org"));
        w.menyPost(QStringLiteral("Innehll1"))->trigger();
        // The help path is added after the configured /sv. value(0) gives an empty address when
        // nothing was opened, so the test then fails in the comparison.
        QCOMPARE(m_urls.urls.value(0), QUrl(QStringLiteral("http://plv.example.org/sv/help/index.html")));
        // Windows created by later tests would otherwise start with this address.
        QFile::remove(m_config.path() + QStringLiteral("/Pelmoran/Pelmoran.ini"));
    }

    void aboutBoxAndCalendarOpenNewInstances()
    {
        Tfrmmeny w;
        w.show();
        w.menyPost(QStringLiteral("OmPelmoran1"))->trigger();
        w.menyPost(QStringLiteral("OmPelmoran1"))->trigger();
        const QList<TAboutBox *> boxes = w.findChildren<TAboutBox *>();
        // Each trigger makes a box of its own, and the first stays open because it is not modal.
        QCOMPARE(boxes.size(), 2);
        QVERIFY(boxes[0]->isVisible() && boxes[0]->isWindow());
        QVERIFY(!boxes[0]->isModal());
        QCOMPARE(boxes[0]->windowTitle(), QStringLiteral("Om  Pelmoran"));
        QCOMPARE(boxes[0]->VersionText->text(), QStringLiteral("1.52"));

        w.menyPost(QStringLiteral("Kalender1"))->trigger();
        auto *cal = w.findChild<Tdlgcalender *>();
        QVERIFY(cal && cal->isVisible());
        // The QPointer turns null when the dialog is deleted, which tells a freed dialog from one
        // that is merely closed.
        QPointer<Tdlgcalender> p(cal);
        cal->OKBtn->click();
        // The deletion may wait for the event loop, so the check is repeated until it has
        // happened.
        QTRY_VERIFY(p.isNull());
    }

    void folderItemOpensMdiChildEachTime()
    {
        Tfrmmeny w;
        w.show();
        w.menyPost(QStringLiteral("Skvg1"))->trigger();
        w.menyPost(QStringLiteral("Skvg1"))->trigger();
        const QList<QMdiSubWindow *> subs = w.mdiArea()->subWindowList();
        // The second trigger opens another window instead of bringing the first to the front.
        QCOMPARE(subs.size(), 2);
        QVERIFY(qobject_cast<TfrmPath *>(subs[0]->widget()));
        QCOMPARE(subs[1]->windowTitle(), QStringLiteral("Sökvägar"));
        // Part of a title is enough: "vägar" is found in "Sökvägar".
        QVERIFY(w.finnsmdichild(QStringLiteral("vägar")));
        // Without a connection each reports the driver's error, and stays open.
        QCOMPARE(g_errors.size(), 2);
        // Closing one leaves the other.
        subs[0]->close();
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 1);
    }

    void windowMenu()
    {
        Tfrmmeny w;
        w.resize(1000, 800);
        w.show();
        // The widths compared further down come from the laid-out MDI area, so the window has to
        // be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.menyPost(QStringLiteral("Skvg1"))->trigger();
        w.menyPost(QStringLiteral("Skvg1"))->trigger();
        // The list in the menu uses the titles as they are when it opens, so this change must show
        // there.
        w.mdiArea()->subWindowList()[1]->widget()->setWindowTitle(QStringLiteral("Andra"));

        QMenu *f = w.menuBar()->findChild<QMenu *>(QStringLiteral("Fnster1"));
        Q_EMIT f->aboutToShow();
        Q_EMIT f->aboutToShow(); // the list is built anew, not doubled
        QCOMPARE(captions(f->actions()),
                 (QStringList{"&Över/Under", "&Ordna", "&Stäng alla", "&1 Sökvägar", "&2 Andra"}));
        // The last entry is "&2 Andra", which stands for the second window.
        f->actions().last()->trigger();
        QCOMPARE(w.mdiArea()->activeSubWindow(), w.mdiArea()->subWindowList()[1]);

        w.menyPost(QStringLiteral("verUnder1"))->trigger();
        const QList<QMdiSubWindow *> subs = w.mdiArea()->subWindowList();
        const int width = w.mdiArea()->viewport()->width();
        QCOMPARE(subs[0]->geometry().width(), width);
        QCOMPARE(subs[1]->geometry().width(), width);
        QCOMPARE(subs[0]->geometry().top(), 0);
        // bottom() is the last row inside a rectangle, so one more is where the next window starts
        // when the two meet without gap or overlap.
        QCOMPARE(subs[1]->geometry().top(), subs[0]->geometry().bottom() + 1);

        w.menyPost(QStringLiteral("Ordna1"))->trigger();
        // "&Ordna" cascades the windows, so their corners differ and neither fills the width as it
        // did after "&Över/Under".
        QVERIFY(subs[0]->geometry().topLeft() != subs[1]->geometry().topLeft());
        QVERIFY(subs[0]->geometry().width() < width);

        w.menyPost(QStringLiteral("Stngalla1"))->trigger();
        // Checked without waiting: the windows must be gone when the command returns.
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());
        // Building the list again has to remove the entries of the closed windows.
        Q_EMIT f->aboutToShow();
        QCOMPARE(captions(f->actions()), (QStringList{"&Över/Under", "&Ordna", "&Stäng alla"}));
    }

    void openerEnablesItem()
    {
        Tfrmmeny w;
        int opened = 0;
        // Ranking1 starts out disabled, as items_data() shows. Giving it an opener enables it, and
        // the return value tells whether the name was found.
        QVERIFY(w.setOpener(QStringLiteral("Ranking1"), [&opened] { ++opened; }));
        QVERIFY(w.menyPost(QStringLiteral("Ranking1"))->isEnabled());
        w.menyPost(QStringLiteral("Ranking1"))->trigger();
        w.menyPost(QStringLiteral("Ranking1"))->trigger();
        QCOMPARE(opened, 2);
        // An unknown name gives false and nothing else happens.
        QVERIFY(!w.setOpener(QStringLiteral("Finnsinte1"), [] {}));
        // An opener given twice replaces the first.
        QVERIFY(w.setOpener(QStringLiteral("Ranking1"), [&opened] { opened += 10; }));
        w.menyPost(QStringLiteral("Ranking1"))->trigger();
        // 2 from the first opener plus 10 from the second. Had both run on the last trigger, the
        // sum would be 13.
        QCOMPARE(opened, 12);
    }

    void modalDialogFreedOrKept()
    {
        Tfrmmeny w;
        auto *freed = new QDialog(&w);
        QPointer<QDialog> pf(freed);
        // visaModal() does not return until the dialog is closed. The timer is therefore set first
        // and fires inside the dialog's own event loop.
        QTimer::singleShot(0, freed, &QDialog::accept);
        QCOMPARE(w.visaModal(freed, true), int(QDialog::Accepted));
        // With true as second argument the dialog is already deleted when the call returns, so no
        // waiting is needed.
        QVERIFY(pf.isNull());
        auto *kept = new QDialog(&w);
        QPointer<QDialog> pk(kept);
        QTimer::singleShot(0, kept, &QDialog::reject);
        QCOMPARE(w.visaModal(kept, false), int(QDialog::Rejected));
        // With false the dialog is closed but kept, so its contents can still be read. It then
        // lives until its parent window is destroyed.
        QVERIFY(!pk.isNull());
    }

    void openerErrorGoesToErrorBox()
    {
        Tfrmmeny w;
        // The exception must not pass out through trigger(). Its what() text is handed to
        // ErrorBox, and here that leads to recordError().
        w.setOpener(QStringLiteral("Ranksumma1"), [] { throw std::runtime_error("Kan inte öppna"); });
        w.menyPost(QStringLiteral("Ranksumma1"))->trigger();
        QCOMPARE(g_errors, QStringList{QStringLiteral("Kan inte öppna")});
    }
};

// The moc output is included below because both Q_OBJECT classes are declared in this .cpp,
// UrlRecorder even in an unnamed namespace that no other source can reach.
QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
