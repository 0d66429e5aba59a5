#include "CredentialStore.h"
#include "ErrorBox.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "TdlgLosenord.h"
#include "Tfrmmeny.h"
#include "Webbplats.h"
#include "WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

namespace {
int g_closeHandlerRuns = 0;
QStringList g_boxes;
void recordBox(QWidget *, const QString &text)
{
    g_boxes << text;
}

// A keyring that refuses every password, as when none runs or it is locked.
class RefusingStore : public CredentialStore
{
public:
    explicit RefusingStore(Failure why)
        : m_why(why)
    {
    }
    std::optional<QString> read(const QString &) override { return std::nullopt; }
    bool write(const QString &, const QString &) override
    {
        setFailure(m_why, QStringLiteral("org.freedesktop.secrets saknas"));
        return false;
    }
    bool remove(const QString &) override { return false; }

private:
    Failure m_why;
};

// A window that ends its own run the way the maintenance windows do.
class SelfClosingWindow : public QWidget
{
public:
    explicit SelfClosingWindow(QMdiArea *mdi)
    {
        setWindowTitle(QStringLiteral("Körning"));
        laggTillMdi(mdi, this);
    }
    void runToTheEnd() { close(); }
};

// A window whose creation fails after it joined the frame.
class FailingWindow : public QWidget
{
public:
    explicit FailingWindow(QMdiArea *mdi)
    {
        setWindowTitle(QStringLiteral("Misslyckas"));
        laggTillMdi(mdi, this)->show();
        throw std::runtime_error("Ingen förbindelse med databasen");
    }
};

// Takes the addresses a browser would have been given.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

class ProbeWindow : public QWidget
{
public:
    explicit ProbeWindow(const QString &caption) { setWindowTitle(caption); }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        ++g_closeHandlerRuns;
        e->accept();
    }
};
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void homeFolderIsCreated()
    {
        QTemporaryDir dir;
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        Tfrmmeny w;
        QCOMPARE(w.FormCreate(), QString());
        QCOMPARE(w.homepath, dir.path() + QStringLiteral("/Pelmoran/"));
        QVERIFY(QDir(w.homepath).exists());
        // A second start finds it there and says nothing.
        Tfrmmeny again;
        QCOMPARE(again.FormCreate(), QString());
        qunsetenv("XDG_DATA_HOME");
    }

    void homeFolderThatCannotBeCreated()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A plain file where a folder must go: even root cannot create below it.
        qputenv("XDG_DATA_HOME", dir.filePath("blocker").toUtf8());
        Tfrmmeny w;
        const QString fel = w.FormCreate();
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(fel, QStringLiteral("Kan inte skapa katalog") + dir.filePath("blocker") + QStringLiteral("/Pelmoran/"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Pelmoran"));
    }

    // The designed widths where the window has room for them; on a narrow
    // screen the panels give way (the 800-pixel window test).
    void statusBarPanels()
    {
        Tfrmmeny w;
        w.resize(1200, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setStatusPanel(3, QStringLiteral(" Databas = plv"));
        QCOMPARE(w.statusPanel(3), QStringLiteral(" Databas = plv"));
        auto *p3 = w.findChild<QLabel *>(QStringLiteral("StatusPanel3"));
        QVERIFY(p3);
        QCOMPARE(p3->text(), QStringLiteral(" Databas = plv"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusPanel0"))->width(), 250);
    }

    // A panel keeps its designed width for short texts and grows for a long one,
    // at once, without a return to the event loop.
    void statusPanelGrowsWithItsText()
    {
        QWidget host;
        auto *bar = new PanelStatusBar({150, 150, 50}, &host);
        host.resize(1200, 40);
        bar->resize(1200, 30);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        bar->setText(0, QStringLiteral(" Klar"));
        QCOMPARE(bar->panel(0)->width(), 150);
        const QString lang = QStringLiteral(" Beräkningen avbryts av användaren!");
        bar->setText(0, lang);
        QLabel *p = bar->panel(0);
        const int behov = p->fontMetrics().horizontalAdvance(lang) + 2 * p->frameWidth() + p->margin() * 2;
        QVERIFY2(p->width() >= behov, qPrintable(QStringLiteral("%1 < %2").arg(p->width()).arg(behov)));
        QVERIFY(p->contentsRect().width() >= p->fontMetrics().horizontalAdvance(lang));
        // The panels after it move over; a short text gives the designed width back.
        QVERIFY(bar->panel(1)->x() >= p->x() + p->width());
        bar->setText(0, QString());
        QCOMPARE(bar->panel(0)->width(), 150);
    }

    // The window list shows a caption as it stands: its "&" is no access key.
    void windowListShowsCaptionsWithTheirAmpersand()
    {
        Tfrmmeny w;
        w.show();
        w.addChild(new ProbeWindow(QStringLiteral("Summor & kvadrater")))->show();
        w.addChild(new ProbeWindow(QStringLiteral("Ranking")))->show();
        QMenu *fonster = w.menuBar()->findChild<QMenu *>(QStringLiteral("Fnster1"));
        QVERIFY(fonster);
        Q_EMIT fonster->aboutToShow();
        QStringList poster;
        for (QAction *a : fonster->actions())
            if (!a->isSeparator() && a->objectName().isEmpty())
                poster << a->text();
        QCOMPARE(poster, (QStringList{QStringLiteral("&1 Summor && kvadrater"), QStringLiteral("&2 Ranking")}));
        // What the menu draws: the doubled "&" is one character, the number the access key.
        QStringList visat;
        for (QAction *a : fonster->actions())
            if (!a->isSeparator() && a->objectName().isEmpty())
                visat << a->iconText();
        QCOMPARE(visat.first(), QStringLiteral("1 Summor & kvadrater"));
        w.stangalla();
    }

    // A window that closes itself at the end of its run takes its frame along.
    void selfClosingWindowLeavesNoFrame()
    {
        Tfrmmeny w;
        w.show();
        auto *child = new SelfClosingWindow(w.mdiArea());
        w.visaMdi(child);
        w.addChild(new ProbeWindow(QStringLiteral("Kvar")))->show();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        child->runToTheEnd();
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(w.mdiArea()->subWindowList().first()->windowTitle(), QStringLiteral("Kvar"));
        QVERIFY(!w.finnsmdichild(QStringLiteral("Körning")));
        // Closed by its frame as usual: one close, no trouble.
        w.mdiArea()->subWindowList().first()->close();
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);
    }

    void windowFailingToOpenLeavesNoFrame()
    {
        g_boxes.clear();
        ErrorBox::setHandler(recordBox);
        Tfrmmeny w;
        w.show();
        QAction *post = w.menyPost(QStringLiteral("Ranking1"));
        QVERIFY(w.setOpener(QStringLiteral("Ranking1"), [&w] { w.visaMdi(new FailingWindow(w.mdiArea())); }));
        post->trigger();
        QCOMPARE(g_boxes, QStringList{QStringLiteral("Ingen förbindelse med databasen")});
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);
        ErrorBox::setHandler(nullptr);
    }

    // Without a browser to take them, the web items say so, with the address.
    void webItemsWithoutABrowserSaySo_data()
    {
        QTest::addColumn<QString>("post");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("webbplats") << QStringLiteral("Webbplats1") << Webbplats::adress();
        QTest::newRow("hjälp") << QStringLiteral("Innehll1") << Webbplats::hjalpindex();
        QTest::newRow("manual") << QStringLiteral("ManuelPDF1") << Webbplats::manual();
    }
    void webItemsWithoutABrowserSaySo()
    {
        QFETCH(QString, post);
        QFETCH(QUrl, url);
        g_boxes.clear();
        ErrorBox::setHandler(recordBox);
        // No desktop browser can be found.
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir tom;
        qputenv("PATH", tom.path().toLocal8Bit());
        qunsetenv("BROWSER");
        Tfrmmeny w;
        w.menyPost(post)->trigger();
        qputenv("PATH", path);
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes.first().contains(QStringLiteral("ingen webbläsare")), qPrintable(g_boxes.first()));
        QVERIFY(g_boxes.first().contains(url.toString()));

        // With one, the page goes to it and nothing is said.
        g_boxes.clear();
        UrlRecorder browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        w.menyPost(post)->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(g_boxes, QStringList());
        QCOMPARE(browser.urls, QList<QUrl>{url});
        ErrorBox::setHandler(nullptr);
    }

    // A password the keyring does not take is held in memory for the run: the
    // dialog closes, a notice says why it will not be remembered, and the data
    // module finds it.
    void passwordNotSavedIsHeldForTheRun_data()
    {
        QTest::addColumn<int>("why");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no keyring") << int(CredentialStore::Failure::NoKeyring) << QStringLiteral("Ingen nyckelring körs");
        QTest::newRow("refused") << int(CredentialStore::Failure::Denied) << QStringLiteral("Nyckelringen nekade");
    }
    void passwordNotSavedIsHeldForTheRun()
    {
        QFETCH(int, why);
        QFETCH(QString, reason);
        RefusingStore store{CredentialStore::Failure(why)};
        CredentialStore::setInstance(&store);
        g_boxes.clear();
        ErrorBox::setHandler(recordBox);
        const QString key = CredentialStore::databaseKey(QStringLiteral("db.example"), QStringLiteral("root"), 3307);
        TdlgLosenord dlg(QStringLiteral("db.example"), QStringLiteral("root"), nullptr, 3307);
        QVERIFY(dlg.findChild<QLabel *>() != nullptr);
        QStringList labels;
        for (const QLabel *l : dlg.findChildren<QLabel *>())
            labels << l->text();
        QVERIFY2(labels.contains(QStringLiteral("db.example:3307")), qPrintable(labels.join(u'|')));
        dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("hemligt"));
        QString notice;
        auto *poll = new QTimer(&dlg);
        connect(poll, &QTimer::timeout, poll, [poll, &notice] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QLatin1String("LosenordIMinnet"))
                return;
            poll->stop();
            notice = box->text();
            box->accept();
        });
        poll->start(20);
        dlg.accept();
        ErrorBox::setHandler(nullptr);
        CredentialStore::setInstance(nullptr);
        const std::optional<QString> held = CredentialStore::readKept(key);
        CredentialStore::heldInMemory().remove(key);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(g_boxes, QStringList());
        QVERIFY2(notice.startsWith(reason), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("hålls i minnet tills programmet avslutas")), qPrintable(notice));
        QVERIFY(notice.endsWith(QStringLiteral("org.freedesktop.secrets saknas")));
        QVERIFY(!notice.contains(QStringLiteral("hemligt")));
        QCOMPARE(held, std::optional<QString>(QStringLiteral("hemligt")));
    }

    // The windows inside the main window answer the desktop's keys: a window
    // opened from the menu by its keys takes the keyboard, Ctrl+F6 goes to
    // the next window, Ctrl+F10 maximises and gives the size back, Ctrl+F4
    // closes, and Escape closes a window that has no other use for it (one
    // with a progress bar keeps it for stopping its run).
    void childWindowsFromTheKeyboard()
    {
        // As the program's start-up installs it.
        WindowKeys::install(*qApp);
        Tfrmmeny w;
        w.resize(1000, 800);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto barn = [](const QString &namn, bool korning) {
            auto *b = new QWidget;
            b->setWindowTitle(namn);
            auto *lay = new QVBoxLayout(b);
            auto *falt = new QLineEdit(b);
            falt->setObjectName(namn);
            lay->addWidget(falt);
            if (korning)
                lay->addWidget(new QProgressBar(b));
            return b;
        };
        QMdiSubWindow *korning = w.visaMdi(barn(QStringLiteral("Körning"), true));
        QVERIFY(w.setOpener(QStringLiteral("Ranking1"), [&] { w.visaMdi(barn(QStringLiteral("Ranking"), false)); }));
        QTest::keyClick(&w, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_R);
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 2);
        QMdiSubWindow *ranking = w.mdiArea()->activeSubWindow();
        QCOMPARE(ranking->windowTitle(), QStringLiteral("Ranking"));
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                     QStringLiteral("Ranking"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(w.mdiArea()->activeSubWindow(), korning);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.mdiArea()->activeSubWindow(), ranking);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ControlModifier);
        QVERIFY(ranking->isMaximized());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ControlModifier);
        QVERIFY(!ranking->isMaximized());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 1);

        // Escape stops the run of a window with a progress bar; it does not close it.
        w.mdiArea()->setActiveSubWindow(korning);
        QTRY_VERIFY(QApplication::focusWidget() && korning->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QMdiSubWindow *annan = w.visaMdi(barn(QStringLiteral("Annan"), false));
        QTRY_VERIFY(QApplication::focusWidget() && annan->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(w.mdiArea()->subWindowList().first(), korning);
    }

    void finnsmdichild()
    {
        Tfrmmeny w;
        QVERIFY(!w.finnsmdichild(QStringLiteral("Kuponger")));
        w.addChild(new ProbeWindow(QStringLiteral("DD-Kuponger")))->show();
        QVERIFY(w.finnsmdichild(QStringLiteral("Kuponger")));
        QVERIFY(!w.finnsmdichild(QStringLiteral("kuponger")));
        QVERIFY(!w.finnsmdichild(QStringLiteral("Enkelrader")));
    }

    void stangallaReleasesEveryChildWithoutCloseHandlers()
    {
        Tfrmmeny w;
        w.show();
        for (const char *c : {"Ranking", "Ranking", "DagensDubbel"})
            w.addChild(new ProbeWindow(QString::fromLatin1(c)))->show();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 3);
        g_closeHandlerRuns = 0;
        w.stangalla();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
        QCOMPARE(g_closeHandlerRuns, 0);
        QVERIFY(w.menuBar()->findChild<QMenu *>(QStringLiteral("Fnster1")));
    }

    // "Stäng alla" wakes none of the windows it closes: a window activated on
    // the way runs what it does on activation (a fetch, an error box) while it
    // is being closed.
    void stangallaActivatesNoChild_data()
    {
        QTest::addColumn<int>("aktiv"); // the child active when the item is chosen
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last") << 2;
    }
    void stangallaActivatesNoChild()
    {
        QFETCH(int, aktiv);
        Tfrmmeny w;
        w.show();
        QList<QMdiSubWindow *> barn;
        for (const char *c : {"Ranking", "Hämta resultat", "DagensDubbel"})
            barn << w.addChild(new ProbeWindow(QString::fromUtf8(c)));
        for (QMdiSubWindow *b : barn)
            b->show();
        w.mdiArea()->setActiveSubWindow(barn.at(aktiv));
        QCOMPARE(w.mdiArea()->activeSubWindow(), barn.at(aktiv));
        QStringList vackta;
        connect(w.mdiArea(), &QMdiArea::subWindowActivated, &w, [&](QMdiSubWindow *s) {
            if (s)
                vackta << s->windowTitle();
        });
        w.menyPost(QStringLiteral("Stngalla1"))->trigger();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
        QCOMPARE(vackta, QStringList());
    }

    void closingMainWindowReleasesChildren()
    {
        Tfrmmeny w;
        w.show();
        w.addChild(new ProbeWindow(QStringLiteral("A")))->show();
        w.addChild(new ProbeWindow(QStringLiteral("B")))->show();
        g_closeHandlerRuns = 0;
        w.close();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
        QCOMPARE(g_closeHandlerRuns, 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
