#include "ErrorBox.h"
#include "Tfrmmeny.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {
int g_closeHandlerRuns = 0;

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

    void statusBarPanels()
    {
        Tfrmmeny w;
        w.setStatusPanel(3, QStringLiteral(" Databas = plv"));
        QCOMPARE(w.statusPanel(3), QStringLiteral(" Databas = plv"));
        auto *p3 = w.findChild<QLabel *>(QStringLiteral("StatusPanel3"));
        QVERIFY(p3);
        QCOMPARE(p3->text(), QStringLiteral(" Databas = plv"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusPanel0"))->width(), 250);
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
