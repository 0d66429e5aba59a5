#include "Connection.h"
#include "CredentialStore.h"
#include "Schema.h"
#include "Tdm.h"
#include "TdmHost.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <memory>

// Two copies of the program opening one database at the same moment: each is
// a process of its own (this program started again with "--kopia DIR"), as
// two copies on two computers are. A third connection holds a lock that one
// of the opening's writes needs, so that a copy stands at that write while
// the other is inside its opening too; then it lets go, and both must open
// without an error and leave each settings row once.
namespace {

// One copy: opens the database named in DIR's plvdb.txt through the data module's own opening,
// prints each error box's text on a line "fel: ..." and ends with 0 when it
// opened without one.
int oppnaKopia(const QString &dir)
{
    struct Fonster : TdmHost
    {
        QStringList fel;
        void setStatusPanel(int, const QString &) override {}
        void showError(const QString &text) override { fel << text; }
    } fonster;
    MemoryCredentialStore nycklar;
    CredentialStore::setInstance(&nycklar);
    TestDb::hostFile(); // the test account's password, held for this run
    QTextStream ut(stdout);
    bool oppen = false;
    {
        Tdm dm(&fonster, dir);
        dm.DataModuleCreate();
        oppen = dm.connected();
    }
    CredentialStore::setInstance(nullptr);
    for (QString f : std::as_const(fonster.fel))
        ut << "fel: " << f.replace(u'\n', u' ') << '\n';
    ut << (oppen ? "öppen" : "inte öppen") << '\n';
    ut.flush();
    return oppen && fonster.fel.isEmpty() ? 0 : 1;
}

} // namespace

class TestTwoCopiesOpen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    QTemporaryDir m_dir;
    Schema::WiderColumn m_smal;

    const Db &db() const { return m_t->db(); }

    // The database as a copy of an older program left it: without colour row
    // 6, the conversion factors, the machine-time key and one column's width.
    void somFore()
    {
        db().exec(QStringLiteral("DELETE FROM color WHERE id = 6"));
        db().exec(QStringLiteral("DELETE FROM omr"));
        db().execDirect(QStringLiteral("ALTER TABLE mtid DROP INDEX ix_datum_bana_lopp, ADD INDEX ix_datum_bana_lopp (datum, bana, lopp)"));
        db().execDirect(QStringLiteral("ALTER TABLE `%1` MODIFY COLUMN `%2` VARCHAR(%3)")
                            .arg(m_smal.table, m_smal.column)
                            .arg(m_smal.width / 2));
    }

    QString kolumnbredd() const
    {
        return db()
            .scalar(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                    {m_smal.table, m_smal.column})
            .toString();
    }

    // The statements of sessions other than the test's own now running on
    // the database that read `monster` (LIKE).
    int vantar(const QString &monster) const
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = ? "
                                   "AND ID <> CONNECTION_ID() AND INFO LIKE ?"),
                    {m_t->databaseName(), monster})
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tvakopior"));
            QVERIFY(m_dir.isValid());
            QFile h(m_dir.filePath(QStringLiteral("plvhost.txt")));
            QFile d(m_dir.filePath(QStringLiteral("plvdb.txt")));
            QVERIFY(h.open(QIODevice::WriteOnly) && d.open(QIODevice::WriteOnly));
            h.write(TestDb::hostFile());
            d.write(m_t->databaseName().toUtf8() + '\n');
            bool funnen = false;
            for (const Schema::WiderColumn &c : Schema::widerColumns())
                if (!c.integer && c.width >= 10 && !funnen) {
                    m_smal = c;
                    funnen = true;
                }
            QVERIFY2(funnen, "no text column the opening widens");
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_t.reset();
    }

    void bothCopiesOpen_data()
    {
        QTest::addColumn<QString>("las");       // what the third connection holds
        QTest::addColumn<QString>("sedan");     // how it lets go
        QTest::addColumn<QString>("statement"); // where both copies then stand (LIKE)
        QTest::newRow("kolumnbredd") << QStringLiteral("LOCK TABLES `%1` READ") << QStringLiteral("UNLOCK TABLES")
                                     << QStringLiteral("ALTER TABLE `%1`%");
        QTest::newRow("maskintidsnyckel") << QStringLiteral("LOCK TABLES mtid READ") << QStringLiteral("UNLOCK TABLES")
                                          << QStringLiteral("DELETE m FROM mtid%");
        QTest::newRow("omräkningstal") << QStringLiteral("INSERT INTO omr (id, typ, dist, varde) VALUES (1, 'V', '1', 1)")
                                       << QStringLiteral("ROLLBACK") << QStringLiteral("INSERT INTO omr %");
        // Another copy has added the row and not yet committed: both stand
        // at their own insert of it, and meet it when it is committed.
        QTest::newRow("färgrad 6") << QStringLiteral("INSERT INTO color (id, r, g, b) VALUES (6, 251, 253, 200)")
                                   << QStringLiteral("COMMIT") << QStringLiteral("%INTO color %");
        // The other copy's unit is rolled back: the two that waited for it
        // both go on to add the row.
        QTest::newRow("färgrad 6, ångrad") << QStringLiteral("INSERT INTO color (id, r, g, b) VALUES (6, 251, 253, 200)")
                                           << QStringLiteral("ROLLBACK") << QStringLiteral("%INTO color %");
    }
    void bothCopiesOpen()
    {
        QFETCH(QString, las);
        QFETCH(QString, sedan);
        QFETCH(QString, statement);
        las.replace(QLatin1String("%1"), m_smal.table);
        statement.replace(QLatin1String("%1"), m_smal.table);
        somFore();

        const QString tredje = QStringLiteral("tvakopior_las");
        Connection::open(tredje, TestDb::serverParams(m_t->databaseName()));
        const auto stang = qScopeGuard([&] { Connection::close(tredje); });
        const Db c(tredje);
        if (!las.startsWith(QLatin1String("LOCK")))
            c.execDirect(QStringLiteral("START TRANSACTION"));
        c.execDirect(las);

        QProcess a, b;
        for (QProcess *p : {&a, &b}) {
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--kopia"), m_dir.path()});
        }
        const auto stoppa = qScopeGuard([&] {
            for (QProcess *p : {&a, &b})
                if (p->state() != QProcess::NotRunning) {
                    p->kill();
                    p->waitForFinished(5000);
                }
        });
        // Both copies are inside their opening at once: one stands at the
        // write the lock holds back, the other there too or waiting for the
        // first to finish its set-up.
        QElapsedTimer vakt;
        vakt.start();
        while (vantar(statement) < 1 || vantar(statement) + vantar(QStringLiteral("%GET_LOCK(%pelmoran.oppning.%")) < 2) {
            QVERIFY2(a.state() != QProcess::NotRunning && b.state() != QProcess::NotRunning,
                     qPrintable(QStringLiteral("a copy ended before the lock let go:\n") + QString::fromUtf8(a.readAll())
                                + QString::fromUtf8(b.readAll())));
            QVERIFY2(vakt.elapsed() < 60000, qPrintable(QStringLiteral("the copies never stood at ") + statement));
            QThread::msleep(10);
        }
        c.execDirect(sedan);

        for (QProcess *p : {&a, &b}) {
            QVERIFY2(p->waitForFinished(60000), "a copy did not end");
            const QString ut = QString::fromUtf8(p->readAll());
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(ut));
        }

        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM color WHERE id = 6")).toInt(), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(r, ',', g, ',', b) FROM color WHERE id = 6")).toString(),
                 QStringLiteral("251,253,200"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM omr")).toInt(), 32);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT typ, dist) FROM omr")).toInt(), 32);
        QCOMPARE(db().scalar(QStringLiteral("SELECT MIN(NON_UNIQUE) FROM information_schema.STATISTICS WHERE "
                                            "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'mtid' AND "
                                            "INDEX_NAME = 'ix_datum_bana_lopp'"))
                     .toInt(),
                 0);
        QCOMPARE(kolumnbredd(), QString::number(m_smal.width));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--kopia") == 0)
        return oppnaKopia(QString::fromLocal8Bit(argv[2]));
    TestTwoCopiesOpen t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_twocopiesopen.moc"
