#include "Clock.h"
#include "Connection.h"
#include "Db.h"
#include "UnitErrors.h"
#include "CredentialStore.h"
#include "DateEntry.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "LocalDbServer.h"
#include "Menyfonster.h"
#include "ServerFaults.h"
#include "TFrmGauge.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmUppdatering.h"
#include "Tfrmmeny.h"
#include "WindowRun.h"
#include "WindowTestMain.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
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
        try {
            m_t = testDbOn(m_server, QStringLiteral("lostconnection"), fel);
        } catch (const DbError &e) {
            fel = e.text();
        }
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
};

PEL_WINDOW_TEST_MAIN(TestLostConnection)
#include "tst_lostconnection.moc"
