/*
 * Writes host and database name files into a temporary directory, starts the main window and data
 * module on them, and then drives the menu as a user would. Each enabled menu item becomes one
 * data row, and triggering it may open windows or modal dialogs that a polling timer answers.
 * Texts from the error handler and from message boxes meet in g_messages, which the checks read.
 * Handlers, environment variables and name files must be in place before the main window and data
 * module are created, and teardown releases these objects in the opposite direction.
 */
#include "Connection.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Menyfonster.h"
#include "TFrmGauge.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tfrmmeny.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
// Filled from two places: recordError, and ModalAnswerer for message boxes shown directly. It
// keeps growing until a test clears it, so a test that judges the messages empties it first.
QStringList g_messages;
void recordError(QWidget *, const QString &text)
{
    g_messages << text;
}

void writeFile(const QString &path, const QByteArray &data)
{
    // The file is closed when f goes out of scope, so the content is on disk before the data
    // module is created.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

// Takes the addresses a browser would have been given, so that no browser starts.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Must remain a slot taking one QUrl: setUrlHandler is given its name as the string "open" and
    // the call is made through the meta-object system.
    void open(const QUrl &url) { urls << url; }
};

// Answers every modal window while it is shown: a message box is read and
// answered yes (so that a run goes on to the database), the race-day picker
// and the program's dialogs are confirmed once, then cancelled.
class ModalAnswerer : public QObject
{
public:
    ModalAnswerer()
    {
        // A modal dialog blocks its caller but runs an event loop of its own, and that loop still
        // delivers timer events. Polling every 10 ms therefore reaches dialogs opened deep inside
        // a trigger() or click() that has not returned yet.
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::answer);
        m_timer.start();
    }
    // Titles of the dialogs met, one entry per dialog object. The caller copies the list before
    // the answerer goes out of scope.
    QStringList dialogs;

private:
    void answer()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        // Tested before QDialog, because a QMessageBox is a QDialog too and would otherwise be
        // confirmed through OKBtn without its text being recorded.
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            g_messages << box->text();
            // Yes is preferred, then Ok; a box with neither, such as one with only Cancel, is
            // rejected so that it cannot block the run.
            QAbstractButton *yes = box->button(QMessageBox::Yes);
            if (!yes)
                yes = box->button(QMessageBox::Ok);
            if (yes)
                yes->click();
            else
                box->reject();
            return;
        }
        auto *d = qobject_cast<QDialog *>(w);
        if (!d)
            return;
        if (!m_confirmed.contains(d)) {
            // Noted before the click, so a dialog that stays open after its OK is not clicked
            // forever: one tick confirms it, the next finds it in the list and rejects it. A
            // dialog without an enabled OKBtn is rejected at once.
            m_confirmed << d;
            dialogs << d->windowTitle();
            auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("OKBtn"));
            if (ok && ok->isEnabled()) {
                ok->click();
                return;
            }
        }
        d->reject();
    }
    QTimer m_timer;
    // QPointer entries turn null when their dialog is destroyed, so a later dialog allocated at
    // the same address is not mistaken for one already confirmed.
    QList<QPointer<QDialog>> m_confirmed;
};
} // namespace

// The program started on a database that does not exist: every window of the
// main menu opens or says why not in words, and the program keeps running.
class TestNotConnected : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    UrlRecorder m_browser;
    std::unique_ptr<Tfrmmeny> m_meny;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<Tdlgtvldagar> m_picker;
    std::unique_ptr<TFrmGauge> m_gauge;
    // The text reported at start, kept because a menu item may answer with the same words;
    // everyItemOpensOrSaysWhyInWords accepts it as a valid explanation.
    QString m_startError;

    // Object names of the items a user could choose now. Entries that open a submenu are followed
    // instead of listed, and items without an object name are left out because the tests look
    // items up by name.
    QStringList enabledItems() const
    {
        QStringList items;
        QList<QMenu *> menus;
        for (QAction *a : m_meny->menuBar()->actions()) {
            if (a->menu())
                menus << a->menu();
            else if (a->isVisible() && a->isEnabled() && !a->objectName().isEmpty())
                items << a->objectName();
        }
        // Breadth first: a submenu found on the way goes to the end of the queue, so nesting of
        // any depth is covered without recursion.
        while (!menus.isEmpty()) {
            QMenu *m = menus.takeFirst();
            for (QAction *a : m->actions()) {
                if (a->menu())
                    menus << a->menu();
                else if (!a->isSeparator() && a->isVisible() && a->isEnabled() && !a->objectName().isEmpty())
                    items << a->objectName();
            }
        }
        return items;
    }

    QList<QMdiSubWindow *> children() const { return m_meny->mdiArea()->subWindowList(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before anything is created, so that an error during start lands in g_messages
        // and no stored credentials outside m_store are consulted through CredentialStore.
        ErrorBox::setHandler(recordError);
        CredentialStore::setInstance(&m_store);
        // A socket path given from outside wins; the private one is only the fallback.
        if (qgetenv("PEL_DB_SOCKET").isEmpty())
            qputenv("PEL_DB_SOCKET", Connection::privateSocketPath().toLocal8Bit());
        // Keeps data and settings located through the XDG variables inside the temporary
        // directory, apart from those of the user running the test.
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_browser, "open");

        writeFile(m_dir.filePath("plvhost.txt"), TestDb::hostFile());
        // The process id keeps the name apart between runs at the same time: process 4711 asks for
        // pel_finns_inte_4711.
        writeFile(m_dir.filePath("plvdb.txt"),
                  QStringLiteral("pel_finns_inte_%1\n").arg(QCoreApplication::applicationPid()).toUtf8());

        m_meny = std::make_unique<Tfrmmeny>();
        QCOMPARE(m_meny->FormCreate(), QString());
        m_dm = std::make_unique<Tdm>(m_meny.get(), m_dir.path());
        m_meny->setDm(m_dm.get());
        m_dm->DataModuleCreate();
        // One box at start: the database is missing, and how it is made.
        QCOMPARE(g_messages.size(), 1);
        m_startError = g_messages.first();
        QVERIFY2(m_startError.startsWith(QStringLiteral("Databasen \"pel_finns_inte_")), qPrintable(m_startError));
        QVERIFY(m_startError.contains(QStringLiteral("pelmoran-dbinit")));
        QVERIFY(!m_dm->connected());
        // The start message has been checked and saved; left here it would count as an answer from
        // whatever is tested next.
        g_messages.clear();

        m_picker = std::make_unique<Tdlgtvldagar>(m_meny.get());
        m_picker->setDataSet(m_dm->dstvldag);
        // The global only borrows the dialog, which m_picker owns; the same holds for FrmGauge and
        // m_gauge. Both globals are set to null in cleanupTestCase before their objects are
        // destroyed.
        dlgtvldagar = m_picker.get();
        m_gauge = std::make_unique<TFrmGauge>(m_meny.get());
        FrmGauge = m_gauge.get();
        kopplaMenyfonster(*m_meny, *m_dm);
        m_meny->resize(1200, 900);
        m_meny->show();
    }
    void cleanupTestCase()
    {
        // Qt Test calls this even when initTestCase stopped at a failed check, so the main window
        // may not exist yet. Resetting an empty unique_ptr is harmless.
        if (m_meny)
            m_meny->stangalla();
        FrmGauge = nullptr;
        m_gauge.reset();
        dlgtvldagar = nullptr;
        m_picker.reset();
        // The main window outlives the data module by a moment, so it must let go of the pointer
        // first. The picker, gauge and data module were all constructed with the main window and
        // go before it.
        if (m_meny)
            m_meny->setDm(nullptr);
        m_dm.reset();
        m_meny.reset();
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        CredentialStore::setInstance(nullptr);
        ErrorBox::setHandler(nullptr);
    }

    // The menu offers exactly the windows this program has so far (each one of them
    // is reached below) and the shell's own items; every other item stays grey.
    void menuOffersItsWindows()
    {
        QStringList items = enabledItems();
        // Both lists are sorted, so menu order does not matter, but a missing, extra or doubled
        // name fails the comparison.
        items.sort();
        QStringList expected{// windows of the subsystems
                             "Startlista2", "Nyatvlingar1", "N1", "Uppdatering1", "otalstatistik1", "Dubletterilopp1",
                             "Antalhstarilopp1", "Regression1", "Ekvationsgrupper1", "Rankingvinnare1",
                             "Omrkningtider1", "Omrkningtiderperspr1", "Maskintid1", "Reduceradesystem1",
                             "Generator1", "Resultat1", "Mnadsresultat1", "extTVOdds1", "Odds1", "Ranking1",
                             "Rankingallatvlingar1", "Spelfrslag1", "Speladesystem1", "DagensDubbel1", "Datasystem1",
                             "P2Odds1", "Kellykalkylator1", "Oddsanalys1", "Stabilitetsvrde1",
                             // chart groups, head-to-head meetings, comment rules
                             "Grafikgrupper1", "Inbrdesmten1", "Kommentarer1",
                             "Urval1", "Frger1", "Startdatum1", "Variabelinstllning1", "Database1",
                             "Berkningsdatum1", "ExtraSpelform1", "Gallring1", "V86XPress1",
                             "Kopierainstllningar1", "Slumpspel1",
                             "Hstar1", "Avelshingstar1", "Kusk1", "Utdelning1", "Odds2", "Banor1", "Variabler1", "rnare1",
                             "gare1", "Klass1",
                             "Vinstchansperranktal1", "Ranksumma1", "FramBakspr1", "Uppehll1", "Galopp1",
                             "Rakasegrar1", "Kuskstatistikperbana1", "Sprstatistik1", "Knlder1", "Egnascript1",
                             "StatistikperABCD1", "Ekonomiskutvrdering1",
                             "Optimering1", "ExporttillExcel1", "Variabelstatistik1",
                             // the shell's own
                             "Skvg1", "OmPelmoran1", "Kalender1", "verUnder1", "Ordna1", "Stngalla1", "Webbplats1",
                             "Innehll1", "ManuelPDF1", "Databaslosenord1"};
        expected.sort();
        QCOMPARE(items, expected);
    }

    void everyItemOpensOrSaysWhyInWords_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("readsDatabase");
        // Items that never read the database: the window tools, the web pages,
        // the about box, the calendar and the password dialog; the generator
        // reads it only once its boxes make a template, the economic
        // evaluation only once a stake is given.
        const QStringList withoutDatabase = {"Generator1", "Ekonomiskutvrdering1", "verUnder1", "Ordna1", "Stngalla1",
                                             "Webbplats1", "Innehll1", "ManuelPDF1", "OmPelmoran1", "Kalender1",
                                             "Databaslosenord1", "Kopierainstllningar1"};
        // Rows come from the live menu, and an item counts as reading the database unless it is
        // listed above. Kusk1 gets true and must report the missing connection; Kalender1 gets
        // false and may stay silent.
        for (const QString &item : enabledItems())
            QTest::newRow(qPrintable(item)) << item << !withoutDatabase.contains(item);
    }
    void everyItemOpensOrSaysWhyInWords()
    {
        QFETCH(QString, item);
        QFETCH(bool, readsDatabase);
        g_messages.clear();
        // Each row starts with an empty frame, so the windows examined below belong to this item.
        m_meny->stangalla();
        QStringList dialogs;
        {
            // Must exist before trigger(), which may not return until a modal dialog is answered.
            // The block ends its life, and with it the timer, before the results are judged.
            ModalAnswerer answerer;
            m_meny->menyPost(item)->trigger();
            QCoreApplication::processEvents();
            // The window's own work: fetch, search, compute.
            for (QMdiSubWindow *sub : children()) {
                if (!sub->widget())
                    continue;
                for (const char *button : {"ToolBtnSearch", "ToolBtnSok", "ToolBtnBlixt"}) {
                    // Few windows have all three buttons; a name that is not found gives a null
                    // pointer and is passed over.
                    QPointer<QToolButton> b = sub->widget()->findChild<QToolButton *>(QLatin1String(button));
                    if (b && b->isEnabled())
                        b->click();
                    QCoreApplication::processEvents();
                    if (!sub)
                        break;
                }
            }
            dialogs = answerer.dialogs;
        }
        QCoreApplication::processEvents();
        qInfo().noquote() << item << "windows:" << [this] {
            QStringList t;
            for (QMdiSubWindow *s : children())
                t << (s->widget() ? s->widget()->windowTitle() : QStringLiteral("<tom ram>"));
            return t.join(QStringLiteral(", "));
        }() << "dialogs:" << dialogs.join(QStringLiteral(", ")) << "messages:" << g_messages.join(QStringLiteral(" | "));

        for (const QString &m : std::as_const(g_messages))
            QVERIFY2(!m.trimmed().isEmpty(), "a message without a text");
        if (readsDatabase) {
            QVERIFY2(!g_messages.isEmpty(), "the window worked without a database and said nothing");
            // One message naming the missing connection is enough; others may stand beside it.
            const bool says = std::any_of(g_messages.cbegin(), g_messages.cend(), [this](const QString &m) {
                return m.contains(DbError::noConnectionText()) || m.contains(m_startError);
            });
            QVERIFY2(says, qPrintable(g_messages.join(QStringLiteral(" | "))));
        }
        // Whatever opened is whole: no frame without its window.
        for (QMdiSubWindow *sub : children())
            QVERIFY2(sub->widget(), "an empty frame");
        QVERIFY(m_meny->isVisible());
        m_meny->stangalla();
        // Closing must really empty the frame, also after a window that failed to fetch its data.
        QCOMPARE(children().size(), 0);
    }

    // "&Odds FTP" shows its one window again; closing hides it and stops its timer.
    void oddsFtpIsOneWindow()
    {
        // Looks among the direct children of the main window, not in the MDI area, and searches
        // anew at each call, so a second window made by the second trigger would give a count of
        // 2.
        auto fonster = [this] {
            QList<QWidget *> w;
            for (QWidget *c : m_meny->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (c->objectName() == QLatin1String("frmplodds"))
                    w << c;
            return w;
        };
        m_meny->menyPost(QStringLiteral("Odds1"))->trigger();
        QCOMPARE(fonster().size(), 1);
        QWidget *w = fonster().first();
        QVERIFY(w->isVisible());
        auto *box = w->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
        auto *timer = w->findChild<QTimer *>(QStringLiteral("Timerauto"));
        QVERIFY(box && timer);
        box->click();
        QVERIFY(timer->isActive());
        w->close();
        QVERIFY(!w->isVisible());
        QVERIFY(!timer->isActive());
        m_meny->menyPost(QStringLiteral("Odds1"))->trigger();
        QCOMPARE(fonster().size(), 1);
        // The same object is shown again, not a replacement that happens to have the same name.
        QCOMPARE(fonster().first(), w);
        QVERIFY(w->isVisible());
        w->close();
    }

    // Still running: the menu works after all of that.
    void programKeepsRunning()
    {
        // Qt Test runs the slots in the order they are declared, so this one must stay last to say
        // anything about the state the others leave behind.
        g_messages.clear();
        m_meny->menyPost(QStringLiteral("Kalender1"))->trigger();
        QCOMPARE(g_messages, QStringList());
        // The panel shows the configured name even though no connection was made; the leading
        // space is part of the text.
        QCOMPARE(m_meny->statusPanel(3), QStringLiteral(" Databas = pel_finns_inte_%1").arg(QCoreApplication::applicationPid()));
    }
};

QTEST_MAIN(TestNotConnected)
#include "tst_notconnected.moc"
