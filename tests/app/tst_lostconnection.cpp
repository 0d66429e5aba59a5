#include "Clock.h"
#include "Connection.h"
#include "Db.h"
#include "UnitErrors.h"
#include "CredentialStore.h"
#include "DateEntry.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "LocalDbServer.h"
#include "LocalHttpServer.h"
#include "../../bench/RaceDayFileGenerator.h"
#include "MemberFiles.h"
#include "Menyfonster.h"
#include "ServerFaults.h"
#include "TFrmGauge.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmAISOdds.h"
#include "TfrmLaddaXE5.h"
#include "TfrmUppdatering.h"
#include "UrlCatcher.h"
#include "WeekList.h"
#include "Tfrmmeny.h"
#include "WindowRun.h"
#include "WindowTestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
QStringList g_summaries;
void recordSummary(QWidget *, const QString &text) { g_summaries << text; }

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}
} // namespace

// The program on a server of the test's own that is stopped and started
// again between the user's steps: the windows opened after it still work,
// a lost connection is told in the program's own words with the server's
// text under them, and the program goes on; the next job opens the
// connection again.
class TestLostConnection : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};
    LocalDbServer m_server;
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tfrmmeny> m_meny;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<Tdlgtvldagar> m_picker;
    std::unique_ptr<TFrmGauge> m_gauge;

    TfrmUppdatering *oppnaUppdatering()
    {
        QAction *a = m_meny->menyPost(QStringLiteral("Uppdatering1"));
        if (!a)
            return nullptr;
        a->trigger();
        QMdiSubWindow *sub = m_meny->mdiArea()->activeSubWindow();
        return sub ? qobject_cast<TfrmUppdatering *>(sub->widget()) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ErrorBox::setHandler(recordBox);
        WindowRun::setSummaryHandler(recordSummary);
        CredentialStore::setInstance(&m_store);
        Clock::setInstance(&m_clock);
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        QString fel;
        m_t = testDbOn(m_server, QStringLiteral("lostconnection"), fel);
        QVERIFY2(m_t, qPrintable(fel));
        m_t->db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-06-07', 'S', 'V75')");
        m_t->db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v75) VALUES "
                       "(1, '2025-06-07', 'S', 1, 'A', 'M', 'B', 1)");
        m_t->db().exec("INSERT INTO horse (id, namn, sex, fodd) VALUES (1, 'Ett', 'H', 2019), (2, 'Två', 'V', 2020)");
        m_t->db().exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, plac, tid) VALUES "
                       "(1, 1, 1, 1, 7, '1', '141a'), (2, 1, 2, 2, 8, '2', '143a')");

        // The program's own configuration files name the server and the database.
        writeFile(m_dir.filePath("plvhost.txt"), QStringLiteral("127.0.0.1:%1\npel\n").arg(m_server.port()).toUtf8());
        writeFile(m_dir.filePath("plvdb.txt"), m_t->databaseName().toUtf8() + '\n');
        m_store.write(CredentialStore::databaseKey(QStringLiteral("127.0.0.1"), QStringLiteral("pel"), m_server.port()),
                      QStringLiteral("omstart"));

        m_meny = std::make_unique<Tfrmmeny>();
        QCOMPARE(m_meny->FormCreate(), QString());
        m_dm = std::make_unique<Tdm>(m_meny.get(), m_dir.path());
        m_meny->setDm(m_dm.get());
        m_dm->DataModuleCreate();
        QVERIFY2(m_dm->connected(), qPrintable(g_boxes.join('\n')));
        m_picker = std::make_unique<Tdlgtvldagar>(m_meny.get());
        m_picker->setDataSet(m_dm->dstvldag);
        dlgtvldagar = m_picker.get();
        m_gauge = std::make_unique<TFrmGauge>(m_meny.get());
        FrmGauge = m_gauge.get();
        DateEntry::install(*qApp);
        kopplaMenyfonster(*m_meny, *m_dm);
        m_meny->resize(1200, 900);
        m_meny->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_meny.get()));
        g_boxes.clear();
    }
    void init()
    {
        // A lost connection's statements are let go without asking the server that is gone.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("unable to free statement handle")));
    }
    void cleanupTestCase()
    {
        if (m_meny)
            m_meny->stangalla();
        FrmGauge = nullptr;
        m_gauge.reset();
        dlgtvldagar = nullptr;
        m_picker.reset();
        if (m_meny)
            m_meny->setDm(nullptr);
        m_dm.reset();
        m_meny.reset();
        m_t.reset();
        CredentialStore::setInstance(nullptr);
        Clock::setInstance(nullptr);
        ErrorBox::setHandler(nullptr);
        WindowRun::setSummaryHandler(nullptr);
    }

    // The walk of the report: the server restarted while the program is
    // idle, then with "Uppdatering" open, then the user clicks in "Datum
    // from" of a window opened after. Whatever the click meets, the program
    // is still there afterwards and says it in Swedish, and the next job
    // gets a connection of its own again.
    void serverRestartedBetweenSteps()
    {
        QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
        QTest::qWait(50);
        TfrmUppdatering *forsta = oppnaUppdatering();
        QVERIFY(forsta);
        QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
        QTest::qWait(50);

        // A second window, opened after, and a click in its "Datum from":
        // the frame makes it the active window as it takes the click.
        m_meny->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(forsta->parentWidget()));
        QPointer<TfrmUppdatering> w = oppnaUppdatering();
        QVERIFY(w);
        m_meny->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(forsta->parentWidget()));
        QLineEdit *falt = w->DateTimePicker1->findChild<QLineEdit *>();
        QVERIFY(falt);
        QTest::mouseClick(falt, Qt::LeftButton, {}, QPoint(10, falt->height() / 2));
        QTest::qWait(50);
        for (const QString &box : std::as_const(g_boxes))
            QVERIFY2(!box.contains(QLatin1String("gone away")) || box.startsWith(DbError::noConnectionText() + '\n'),
                     qPrintable(box));

        // The next job: a day's update, on a connection opened again.
        g_boxes.clear();
        g_summaries.clear();
        QVERIFY(w);
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(g_summaries, QStringList{QStringLiteral("Klart: 1 lopp uppdaterat med 2 starter på 1 tävlingsdag.")});
    }

    // The server stopped while windows are open, and still down at the
    // user's click and at the next job: each says there is no connection, in
    // Swedish, and the program goes on; with the server back a window the
    // menu opens works again.
    void serverDownAtTheClick()
    {
        QPointer<TfrmUppdatering> forsta = oppnaUppdatering();
        QVERIFY(forsta);
        QPointer<TfrmUppdatering> w = oppnaUppdatering();
        QVERIFY(w);
        m_meny->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(forsta->parentWidget()));
        g_boxes.clear();
        m_server.stop();
        QLineEdit *falt = w->DateTimePicker1->findChild<QLineEdit *>();
        QTest::mouseClick(falt, Qt::LeftButton, {}, QPoint(10, falt->height() / 2));
        QTest::qWait(50);
        for (const QString &box : std::as_const(g_boxes))
            QVERIFY2(box.startsWith(DbError::noConnectionText() + QStringLiteral("\n\n")), qPrintable(box));

        g_boxes.clear();
        g_summaries.clear();
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        // Told in the program's words, with why under them; the same again at the next click.
        QVERIFY2(g_boxes.size() == 1, qPrintable(g_boxes.join("\n----\n")));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_boxes.size(), 2);
        for (const QString &box : std::as_const(g_boxes)) {
            QVERIFY2(box.startsWith(DbError::noConnectionText() + QStringLiteral("\n\n")), qPrintable(box));
            QVERIFY2(box.size() > DbError::noConnectionText().size() + 2, qPrintable(box));
        }
        QVERIFY(g_summaries.isEmpty());

        // With the server back, the same window's button works again: its
        // first statement opens the connection again.
        QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
        g_boxes.clear();
        QVERIFY(w);
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // Its closing box says the connection was opened again.
        QCOMPARE(g_summaries, QStringList{QStringLiteral("Klart: 1 lopp uppdaterat med 2 starter på 1 tävlingsdag.\n"
                                                         "Förbindelsen med databasen bröts och öppnades igen under körningen.")});

        // And so does the next window the menu opens.
        g_summaries.clear();
        w = oppnaUppdatering();
        QVERIFY(w);
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(g_summaries, QStringList{QStringLiteral("Klart: 1 lopp uppdaterat med 2 starter på 1 tävlingsdag.")});
    }

    // Reads after the server let the connection go while the program stood
    // idle (a restart, a kill, a cut line): the read opens the connection
    // again, without a unit of work or a new window to do it.
    void aReadAfterARestartOpensTheConnectionAgain()
    {
        const Db &db = m_dm->db();
        QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog")).toInt(), 2);
        QCOMPARE(db.exec(QStringLiteral("SELECT COUNT(*) FROM horse")).next(), true);

        // Killed from another session while idle.
        const qint64 id = db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        QVERIFY2(m_server.sql("KILL CONNECTION " + QByteArray::number(id)), qPrintable(m_server.error()));
        QTest::qWait(50);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog")).toInt(), 2);
        QVERIFY(db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong() != id);

        // A line cut as a broken network cuts it.
        const qint64 id2 = db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        QVERIFY(cutConnection(db));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog")).toInt(), 2);
        QVERIFY(db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong() != id2);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog")).toInt(), 2);
        QVERIFY(!Connection::isLost(db.connectionName()));
    }

    // A lost connection is told once for a click; the connection opened
    // again and lost anew is told again, also without a click between.
    void aLostConnectionIsToldAgainOnceItWasOpenedAgain()
    {
        QPointer<TfrmUppdatering> w = oppnaUppdatering();
        QVERIFY(w);
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        m_server.stop();
        auto igen = qScopeGuard([this] { QVERIFY2(m_server.restart(), qPrintable(m_server.error())); });
        g_boxes.clear();
        g_summaries.clear();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_boxes.size(), 1);
        // Without a click, and the server as it was: nothing new to tell.
        w->ToolBtnBlixtClick();
        QCOMPARE(g_boxes.size(), 1);
        // Back, a statement opens the connection again, and gone once more.
        QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
        QCOMPARE(m_dm->db().scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag WHERE id = 1")).toInt(), 1);
        m_server.stop();
        w->ToolBtnBlixtClick();
        QCOMPARE(g_boxes.size(), 2);
        QVERIFY2(g_boxes.last().startsWith(DbError::noConnectionText()), qPrintable(g_boxes.last()));
        QVERIFY(w);
        w->close();
    }

    // "Uppdatering" over two race days, the server stopped after the first
    // race and not back: the box says the run stopped, what it left, and the
    // server's text once, not again for the race it failed on.
    void updateRunStoppedByALostServerSaysTheServerTextOnce()
    {
        const Db &db = m_dm->db();
        db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (2, '2025-06-08', 'S', 'V64')");
        db.exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES "
                "(2, '2025-06-08', 'S', 1, 'A', 'M', 'B'), (3, '2025-06-08', 'S', 2, 'A', 'M', 'B')");
        db.exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk) VALUES (3, 2, 1, 1, 7), (4, 3, 2, 1, 8)");
        auto bort = qScopeGuard([this] {
            QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
            m_dm->db().exec("DELETE FROM prog WHERE tvlid IN (2, 3)");
            m_dm->db().exec("DELETE FROM tvl WHERE id IN (2, 3)");
            m_dm->db().exec("DELETE FROM tvldag WHERE id = 2");
        });
        QPointer<TfrmUppdatering> w = oppnaUppdatering();
        QVERIFY(w);
        w->bekrafta = [](const QString &) { return true; };
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        w->DateTimePicker2->setDate(QDate(2025, 6, 8));
        // The server goes when the first race is done: its commit, sent
        // without waiting, answered first, so that the race is known saved and
        // the run fails on the day's end.
        bool nere = false;
        const auto stopp = connect(w->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) {
            if (v == 1 && !nere) {
                nere = true;
                m_dm->db().settle();
                m_server.stop();
            }
        });
        g_boxes.clear();
        g_summaries.clear();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        disconnect(stopp);
        QVERIFY(nere);
        QCOMPARE(g_boxes.size(), 1);
        const QString box = g_boxes.first();
        QVERIFY2(box.startsWith(QStringLiteral("Körningen avbröts: förbindelsen med databasen kunde inte öppnas igen (")),
                 qPrintable(box));
        // The server's text, as the program's words lead it.
        const qsizetype at = box.indexOf(DbError::noConnectionText() + QStringLiteral("\n\n"));
        QVERIFY2(at > 0, qPrintable(box));
        const qsizetype fran = at + DbError::noConnectionText().size() + 2;
        const QString servern = box.mid(fran, box.indexOf(u'\n', fran) - fran).chopped(2); // less ")."
        QVERIFY2(servern.size() > 5, qPrintable(box));
        QVERIFY2(box.count(servern) == 1, qPrintable(servern + QStringLiteral("\n----\n") + box));
        QVERIFY2(box.count(DbError::noConnectionText()) == 1, qPrintable(box));
        // What was left is still named: the first day's end it failed on, and the races not taken up.
        QVERIFY2(box.contains(QStringLiteral("2 lopp togs inte upp")), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("\n2025-06-07 S dagens avslutning: samma fel som ovan")), qPrintable(box));
        QVERIFY(g_summaries.isEmpty());
        QVERIFY(w);
        w->close();
    }

    // "Hämta Odds" with the database server or the member area down: one
    // click, one box, in the program's words with the server's text under
    // them, once.
    void oddsLoadWithTheServerDownGivesOneBox_data()
    {
        QTest::addColumn<bool>("databasen");
        QTest::newRow("database server down") << true;
        QTest::newRow("member area down") << false;
    }
    void oddsLoadWithTheServerDownGivesOneBox()
    {
        QFETCH(bool, databasen);
        QAction *a = m_meny->menyPost(QStringLiteral("extTVOdds1"));
        QVERIFY(a);
        a->trigger();
        QMdiSubWindow *sub = m_meny->mdiArea()->activeSubWindow();
        QPointer<TfrmAISOdds> w = sub ? qobject_cast<TfrmAISOdds *>(sub->widget()) : nullptr;
        QVERIFY(w);
        auto http = std::make_unique<LocalHttpServer>(QStringLiteral("medlem"), QStringLiteral("hemligt"));
        QVERIFY2(http->error().isEmpty(), qPrintable(http->error()));
        http->put(QStringLiteral("medlem/oddsfil3.txt"), QByteArray("Oddsfil 14:35\r\nP250607;S;1;1;200;10;\r\n"));
        http->put(QStringLiteral("medlem/ddoddsfil.txt"), QByteArray("14:3\r\nD250607;S;1;1000;1;2;\r\nO1;400;99;\r\n"));
        const MemberAccount konto{http->baseUrl(), QStringLiteral("medlem"), QStringLiteral("hemligt")};
        w->setMemberFiles([konto] { return std::unique_ptr<MemberFiles>(new MemberArea(konto)); });
        if (databasen)
            m_server.stop();
        else
            http->stop();
        auto igen = qScopeGuard([this] { QVERIFY2(m_server.restart(), qPrintable(m_server.error())); });
        g_boxes.clear();
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QVERIFY2(g_boxes.size() == 1, qPrintable(g_boxes.join(QStringLiteral("\n----\n"))));
        const QString box = g_boxes.first();
        if (databasen) {
            // Whichever statement meets the gone server first (the job's hold on
            // the database, or the import's unit), the box says it once.
            QVERIFY2(box.count(DbError::noConnectionText() + QStringLiteral("\n\n")) == 1, qPrintable(box));
        } else {
            QVERIFY2(box.startsWith(QStringLiteral("Ingen kontakt med 127.0.0.1:")), qPrintable(box));
            QVERIFY2(box.count(QStringLiteral("Ingen kontakt med")) == 1, qPrintable(box));
        }
        QVERIFY(w);
        w->close();
    }

    // Every window of the menu opened, then the server stopped and each of
    // the window's enabled buttons clicked once: no click gives more than one
    // box (error boxes, closing boxes and questions together).
    void everyClickWithTheServerDownGivesOneBoxAtMost()
    {
        UrlCatcher sidor;
        QList<QAction *> poster;
        QList<QMenu *> menyer;
        for (QAction *a : m_meny->menuBar()->actions())
            if (a->menu())
                menyer << a->menu();
        while (!menyer.isEmpty()) {
            QMenu *m = menyer.takeFirst();
            for (QAction *a : m->actions()) {
                if (a->menu())
                    menyer << a->menu();
                else if (!a->isSeparator() && a->isVisible() && a->isEnabled() && !a->objectName().isEmpty())
                    poster << a;
            }
        }
        QVERIFY(poster.size() > 50);
        // Modal windows a click opens: counted when they are boxes, then closed.
        int modalaBoxar = 0;
        QTimer svarare;
        svarare.setInterval(10);
        connect(&svarare, &QTimer::timeout, this, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                ++modalaBoxar;
                box->reject();
            } else if (auto *d = qobject_cast<QDialog *>(w)) {
                d->reject();
            } else {
                w->close();
            }
        });
        svarare.start();
        auto igen = qScopeGuard([this] { QVERIFY2(m_server.restart(), qPrintable(m_server.error())); });
        QStringList fel;
        int klick = 0;
        QSet<QString> fonster;
        for (QAction *post : std::as_const(poster)) {
            // Windows of their own and those that end the program are left out.
            if (post->objectName() == QLatin1String("Stngalla1") || post->objectName() == QLatin1String("Avsluta1"))
                continue;
            m_meny->stangalla();
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t != m_meny.get() && t->isVisible() && !t->inherits("QMenu"))
                    t->close();
            QCoreApplication::processEvents();
            // Opened while the server answers; it goes before the first click.
            QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
            post->trigger();
            QCoreApplication::processEvents();
            const QList<QMdiSubWindow *> subs = m_meny->mdiArea()->subWindowList(QMdiArea::CreationOrder);
            QMdiSubWindow *sub = subs.isEmpty() ? nullptr : subs.last();
            if (!sub || !sub->widget())
                continue;
            m_server.stop();
            QPointer<QWidget> w = sub->widget();
            const QList<QAbstractButton *> knappar = w->findChildren<QAbstractButton *>();
            QStringList namn;
            for (QAbstractButton *k : knappar)
                namn << k->objectName();
            for (int i = 0; i < knappar.size() && w; ++i) {
                // The buttons may go with a window a click closed: each is looked up again.
                QAbstractButton *k = nullptr;
                for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                    if (b->objectName() == namn.at(i) && !namn.at(i).isEmpty())
                        k = b;
                if (!k || !k->isVisibleTo(w) || !k->isEnabled() || qobject_cast<QCheckBox *>(k)
                    || qobject_cast<QRadioButton *>(k) || k->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                g_boxes.clear();
                g_summaries.clear();
                modalaBoxar = 0;
                ++klick;
                fonster.insert(post->objectName());
                // Clicked as the user clicks, through the program's application object.
                QTest::mouseClick(k, Qt::LeftButton);
                QCoreApplication::processEvents();
                QTest::qWait(30);
                const int boxar = int(g_boxes.size() + g_summaries.size()) + modalaBoxar;
                if (boxar > 1)
                    fel << QStringLiteral("%1 %2: %3 boxes:\n%4")
                               .arg(post->objectName(), k->objectName())
                               .arg(boxar)
                               .arg((g_boxes + g_summaries).join(QStringLiteral("\n--\n")));
            }
        }
        m_meny->stangalla();
        QCoreApplication::processEvents();
        for (const QString &f : std::as_const(fel))
            qInfo().noquote() << f;
        qInfo("%d clicks in %d windows", klick, int(fonster.size()));
        QVERIFY(fonster.size() > 40);
        QVERIFY2(fel.isEmpty(), qPrintable(fel.join(QStringLiteral("\n"))));
    }

    // "Nya tävlingar" imports five race days from the member area; the
    // server goes as the third begins. The box says the day it stopped at,
    // that two of the five were saved and that the two after it were not
    // tried; the two saved are there once the server is back.
    void raceDayImportStoppedByALostServerSaysWhatItSaved()
    {
        LocalHttpServer http(QStringLiteral("medlem"), QStringLiteral("hemligt"));
        QVERIFY2(http.error().isEmpty(), qPrintable(http.error()));
        RaceDayFileGenerator::Size size;
        size.days = 5;
        size.horses = 30;
        size.pastLines = 2;
        size.seed = 76;
        const RaceDayFileGenerator::Season season = RaceDayFileGenerator::generate(size);
        for (const auto &fil : season.files)
            http.put(QStringLiteral("medlem/") + fil.name, fil.bytes);
        http.put(QStringLiteral("medlem/veckan.txt"), (season.entries().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        const MemberAccountSaved sparat = saveMemberAccount({http.baseUrl(), QStringLiteral("medlem"), QStringLiteral("hemligt")});
        QVERIFY2(sparat.settings, qPrintable(sparat.settingsError));

        g_boxes.clear();
        g_summaries.clear();
        QAction *a = m_meny->menyPost(QStringLiteral("Nyatvlingar1"));
        QVERIFY(a);
        a->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow *sub = m_meny->mdiArea()->activeSubWindow();
        QPointer<TfrmLaddaXE5> w = sub ? qobject_cast<TfrmLaddaXE5 *>(sub->widget()) : nullptr;
        QVERIFY(w);
        QTRY_COMPARE(w->SrcList->count(), 5);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QTest::mouseClick(w->IncAllBtn, Qt::LeftButton);
        QCOMPARE(w->DstList->count(), 5);
        QStringList dagar;
        for (int i = 0; i < w->DstList->count(); ++i)
            dagar << w->DstList->item(i)->text();
        const auto dag = [](const QString &entry) { return (entryDatum(entry) + u' ' + entryBana(entry)).trimmed(); };

        bool nere = false;
        const auto stopp = connect(w->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) {
            if (v == 3 && !nere) {
                nere = true;
                m_server.stop();
            }
        });
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        disconnect(stopp);
        QVERIFY(nere);
        QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
        QCOMPARE(g_boxes.size(), 1);
        const QString box = g_boxes.first();
        QVERIFY2(box.contains(QStringLiteral("2 av 5 tävlingsdagar sparades. Körningen stannade vid %1, som inte sparades; "
                                             "de 2 tävlingsdagar efter den (%2 till %3) försöktes inte.")
                                  .arg(dag(dagar[2]), dag(dagar[3]), dag(dagar[4]))),
                 qPrintable(box));
        QVERIFY(g_summaries.isEmpty());
        // The two days before the stop are kept whole, the rest not at all.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(m_dm->db().scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag WHERE datum = ? AND bana = ?"),
                                       {entryDatum(dagar[i]), entryBana(dagar[i])}).toInt(),
                     i < 2 ? 1 : 0);
        QVERIFY(w);
        w->close();
    }
};

PEL_WINDOW_TEST_MAIN(TestLostConnection)
#include "tst_lostconnection.moc"
