#include "Connection.h"
#include "CredentialStore.h"
#include "Schema.h"
#include "Tdm.h"
#include "TdmHost.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// A database made before the name columns were widened gets the schema's widths
// when it is opened, by the program and by the set-up, and keeps its rows.
namespace {
class RecordingHost : public TdmHost
{
public:
    void setStatusPanel(int, const QString &) override {}
    void showError(const QString &text) override { errors << text; }
    QStringList errors;
};

using Widths = QMap<QString, int>; // "table.column" -> width

// The widths the columns had before they were widened.
const Widths OldWidths{
    {"horse.namn", 25},      {"kelly.horse", 25}, {"progutskr.horse", 25}, {"inbmoten.horse", 25},
    {"sqlurvegna.namn", 25}, {"kusk.namn", 30},   {"kusk.kortnamn", 25},   {"lopputskr.kusk", 30},
    {"tranare.namn", 45},    {"agare.namn", 45},  {"hingst.namn", 45},     {"tranare2.namn", 45},
};

using Types = QMap<QString, QString>; // "table.column" -> COLUMN_TYPE

// The money and row-count columns of played and data systems, 32-bit before
// they were widened.
const QStringList Integers{"bonghuv.pris", "bonghuv.vinst", "bong.pris", "bong.vinst", "system.maxrader", "systhuv.rad"};
} // namespace

class TestSchemaWiden : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    MemoryCredentialStore m_store;
    QTemporaryDir m_dir;

    const Db &db() const { return m_t->db(); }

    // The widths of the widened columns in the test database, as the server has them.
    Widths widths() const
    {
        Widths w;
        QSqlQuery q = db().exec(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH "
                                               "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"));
        while (q.next()) {
            const QString key = q.value(0).toString() + QLatin1Char('.') + q.value(1).toString();
            if (OldWidths.contains(key))
                w.insert(key, q.value(2).toInt());
        }
        return w;
    }

    static Widths schemaWidths()
    {
        Widths w;
        for (const Schema::WiderColumn &c : Schema::widerColumns())
            if (!c.integer)
                w.insert(c.table + QLatin1Char('.') + c.column, c.width);
        return w;
    }

    // The types of the widened integer columns in the test database.
    Types types() const
    {
        Types t;
        QSqlQuery q = db().exec(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE "
                                               "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"));
        while (q.next()) {
            const QString key = q.value(0).toString() + QLatin1Char('.') + q.value(1).toString();
            if (Integers.contains(key))
                t.insert(key, q.value(2).toString());
        }
        return t;
    }

    void setType(const QString &key, const QString &type) const
    {
        const QStringList tc = key.split(QLatin1Char('.'));
        db().execDirect(QStringLiteral("ALTER TABLE `%1` MODIFY COLUMN `%2` %3").arg(tc[0], tc[1], type));
    }

    // Sets a column to `width` characters, as an older schema made it.
    void setWidth(const QString &key, int width) const
    {
        const QStringList tc = key.split(QLatin1Char('.'));
        db().execDirect(QStringLiteral("ALTER TABLE `%1` MODIFY COLUMN `%2` VARCHAR(%3)").arg(tc[0], tc[1]).arg(width));
    }

    // The ALTER statements run so far on a connection's session.
    static int altersOn(const QString &connection)
    {
        return Db(connection)
            .scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                   "WHERE VARIABLE_NAME = 'COM_ALTER_TABLE'"))
            .toInt();
    }

    void writeFile(const QString &name, const QByteArray &data) const
    {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // Opens the database through the data module or through the set-up; returns the ALTERs it ran.
    int open(const QString &via, RecordingHost *host = nullptr, const QString &user = QString())
    {
        if (via == QLatin1String("dbinit")) {
            const int before = altersOn(m_t->connectionName());
            if (Schema::createIfMissing(db(), m_t->databaseName()))
                return -1;
            return altersOn(m_t->connectionName()) - before;
        }
        writeFile(QStringLiteral("plvhost.txt"), TestDb::hostFile(user));
        writeFile(QStringLiteral("plvdb.txt"), m_t->databaseName().toUtf8() + "\n");
        Tdm dm(host, m_dir.path());
        dm.DataModuleCreate();
        if (!dm.connected() || !dm.dsinstallning->isOpen())
            return -1;
        return altersOn(QString::fromLatin1(Tdm::ConnectionName));
    }

    QStringList names() const
    {
        QStringList out;
        out << db().scalar(QStringLiteral("SELECT namn FROM horse WHERE id = 1")).toString()
            << db().scalar(QStringLiteral("SELECT namn FROM kusk WHERE nr = 1")).toString()
            << db().scalar(QStringLiteral("SELECT kortnamn FROM kusk WHERE nr = 1")).toString()
            << db().scalar(QStringLiteral("SELECT namn FROM tranare2 WHERE id = 1")).toString();
        return out;
    }

    static QStringList storedNames()
    {
        return {QStringLiteral("Åsa Örnfjälls Glädjeämne"), QStringLiteral("Örjan Åkesson-Lindqvist Hä"),
                QStringLiteral("Ö. Åkesson-Lindqvist"), QStringLiteral("Trav & Galopp Ägarföreningen Östra Sverige AB")};
    }

private Q_SLOTS:
    void initTestCase()
    {
        CredentialStore::setInstance(&m_store);
        QVERIFY(m_dir.isValid());
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("schemawiden"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_t.reset();
        CredentialStore::setInstance(nullptr);
    }

    // Every column of the list has its definition in the schema files, and a new
    // database has the width the definition gives.
    void definitionsAreTheSchemas()
    {
        const QList<Schema::WiderColumn> cols = Schema::widerColumns();
        QCOMPARE(cols.size(), OldWidths.size() + Integers.size());
        QStringList integers;
        for (const Schema::WiderColumn &c : cols) {
            if (c.integer) {
                integers << c.table + QLatin1Char('.') + c.column;
                QCOMPARE(c.definition, QStringLiteral("BIGINT"));
                QCOMPARE(c.width, 8);
            } else {
                QVERIFY2(c.definition.startsWith(QStringLiteral("VARCHAR(%1)").arg(c.width)), qPrintable(c.definition));
            }
        }
        QCOMPARE(integers, Integers);
        for (const QString &k : Integers)
            QCOMPARE(types().value(k), QStringLiteral("bigint(20)"));
        const Widths fresh = widths();
        QCOMPARE(fresh, schemaWidths());
        for (auto it = OldWidths.begin(); it != OldWidths.end(); ++it)
            QVERIFY2(fresh.value(it.key()) > it.value(), qPrintable(it.key()));
    }

    void init()
    {
        // Every row starts from the schema's widths with the same rows stored.
        db().exec(QStringLiteral("DELETE FROM horse WHERE id = 1"));
        db().exec(QStringLiteral("DELETE FROM kusk WHERE nr = 1"));
        db().exec(QStringLiteral("DELETE FROM tranare2 WHERE id = 1"));
        const Widths schema = schemaWidths();
        const Widths now = widths();
        for (auto it = schema.begin(); it != schema.end(); ++it)
            if (now.value(it.key()) != it.value())
                setWidth(it.key(), it.value());
        const Types t = types();
        for (const QString &k : Integers)
            if (t.value(k) != u"bigint(20)")
                setType(k, QStringLiteral("BIGINT"));
        db().exec(QStringLiteral("DELETE FROM bonghuv WHERE ramid = 1"));
        db().exec(QStringLiteral("DELETE FROM bong WHERE id = 1"));
        db().exec(QStringLiteral("DELETE FROM systhuv WHERE huvid = 1"));
        db().exec(QStringLiteral("DELETE FROM system WHERE id = 1"));
        const QStringList n = storedNames();
        db().exec(QStringLiteral("INSERT INTO horse (id, namn) VALUES (1, ?)"), {n[0]});
        db().exec(QStringLiteral("INSERT INTO kusk (nr, namn, kortnamn) VALUES (1, ?, ?)"), {n[1], n[2]});
        db().exec(QStringLiteral("INSERT INTO tranare2 (id, namn) VALUES (1, ?)"), {n[3]});
    }

    void widenedOnOpen_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<Widths>("before");
        QTest::addColumn<int>("alters");

        QTest::newRow("program: old widths") << "program" << OldWidths << 11;
        QTest::newRow("set-up: old widths") << "dbinit" << OldWidths << 11;
        QTest::newRow("program: one column") << "program" << Widths{{"horse.namn", 25}} << 1;
        QTest::newRow("program: wider column stays")
            << "program" << Widths{{"kusk.namn", 30}, {"kusk.kortnamn", 120}, {"horse.namn", 200}} << 1;
        QTest::newRow("set-up: wider column stays") << "dbinit" << Widths{{"tranare.namn", 255}, {"agare.namn", 45}} << 1;
        QTest::newRow("program: nothing to do") << "program" << Widths{} << 0;
        QTest::newRow("set-up: nothing to do") << "dbinit" << Widths{} << 0;
    }
    void widenedOnOpen()
    {
        QFETCH(QString, via);
        QFETCH(Widths, before);
        QFETCH(int, alters);
        for (auto it = before.begin(); it != before.end(); ++it)
            setWidth(it.key(), it.value());
        Widths expected = schemaWidths();
        for (auto it = before.begin(); it != before.end(); ++it)
            expected[it.key()] = qMax(expected.value(it.key()), it.value());

        RecordingHost host;
        QCOMPARE(open(via, &host), alters);
        QCOMPARE(host.errors, QStringList());
        QCOMPARE(widths(), expected);
        QCOMPARE(names(), storedNames());

        // Opened again, nothing is left to alter.
        QCOMPARE(open(via, &host), 0);
        QCOMPARE(widths(), expected);
        QCOMPARE(host.errors, QStringList());

        // A name as long as the schema allows now fits.
        db().exec(QStringLiteral("UPDATE horse SET namn = ? WHERE id = 1"), {QString(expected["horse.namn"], QChar(u'Ö'))});
    }

    // A database made before `mtid` kept one machine-time row per race gets the
    // key on (datum, bana, lopp) when it is opened, its races' duplicate rows
    // merged into the one a race's look-up reads: the first (by id) with a
    // latest time, else the first with a 0, else the first. Rows without a
    // track are no race's and stay.
    void machineTimeRowsKeyedOnOpen_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("index"); // the older database's index on the three columns
        QTest::addColumn<int>("alters");
        QTest::newRow("program: plain index") << "program" << "INDEX" << 1;
        QTest::newRow("set-up: plain index") << "dbinit" << "INDEX" << 1;
        QTest::newRow("program: no index") << "program" << "" << 1;
        QTest::newRow("program: key already") << "program" << "UNIQUE KEY" << 0;
    }
    void machineTimeRowsKeyedOnOpen()
    {
        QFETCH(QString, via);
        QFETCH(QString, index);
        QFETCH(int, alters);
        db().execDirect(QStringLiteral("DELETE FROM mtid"));
        db().execDirect(QStringLiteral("ALTER TABLE mtid DROP INDEX ix_datum_bana_lopp"));
        if (!index.isEmpty())
            db().execDirect(QStringLiteral("ALTER TABLE mtid ADD %1 ix_datum_bana_lopp (datum, bana, lopp)").arg(index));
        if (index != u"UNIQUE KEY") {
            db().execDirect(QStringLiteral(
                "INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) VALUES "
                "(1, '2024-03-01', 'S', 1, 0, 0), (2, '2024-03-01', 'S', 1, 150, 140), (3, '2024-03-01', 'S', 1, 140, 130), "
                "(4, '2024-03-01', 'S', 2, NULL, NULL), (5, '2024-03-01', 'S', 2, 0, 0), (9, '2024-03-01', 'S', 2, NULL, 1), "
                "(6, '2024-03-02', 'J', 1, 160, 150), "
                "(7, '2024-03-02', NULL, 1, 160, 150), (8, '2024-03-02', NULL, 1, 161, 150)"));
        } else {
            db().execDirect(QStringLiteral("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) VALUES "
                                           "(2, '2024-03-01', 'S', 1, 150, 140), (5, '2024-03-01', 'S', 2, 0, 0), "
                                           "(6, '2024-03-02', 'J', 1, 160, 150), (7, '2024-03-02', NULL, 1, 160, 150), "
                                           "(8, '2024-03-02', NULL, 1, 161, 150)"));
        }
        RecordingHost host;
        const int gjorda = open(via, &host);
        QVERIFY2(host.errors.isEmpty(), qPrintable(host.errors.join(u'|').replace(u'\n', u' ')));
        QCOMPARE(gjorda, alters);
        QStringList ids;
        QSqlQuery q = db().exec(QStringLiteral("SELECT id FROM mtid ORDER BY id"));
        while (q.next())
            ids << q.value(0).toString();
        QCOMPARE(ids, (QStringList{"2", "5", "6", "7", "8"}));
        QCOMPARE(db().scalar(QStringLiteral("SELECT MIN(NON_UNIQUE) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                                            "DATABASE() AND TABLE_NAME = 'mtid' AND INDEX_NAME = 'ix_datum_bana_lopp'"))
                     .toInt(),
                 0);
        // Opened again, nothing is left to do; the server keeps one row per race.
        QCOMPARE(open(via, &host), 0);
        try {
            db().exec(QStringLiteral("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) VALUES (10, '2024-03-02', 'J', 1, 1, 1)"));
            QFAIL("a second row of a race was stored");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), 1062);
        }
    }

    // A database whose played and data systems kept their sums in 32-bit columns
    // gets 64-bit ones, with its rows, so that a dear system can be stored.
    void moneyColumnsWidenedOnOpen_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<Types>("before");
        QTest::addColumn<int>("alters");

        Types old;
        for (const QString &k : Integers)
            old.insert(k, QStringLiteral("INT"));
        QTest::newRow("program: 32-bit") << "program" << old << 4;
        QTest::newRow("set-up: 32-bit") << "dbinit" << old << 4;
        QTest::newRow("program: one column") << "program" << Types{{"bong.vinst", "INT"}} << 1;
        QTest::newRow("program: unsigned 64-bit stays")
            << "program" << Types{{"bong.pris", "BIGINT UNSIGNED"}, {"bonghuv.vinst", "SMALLINT"}} << 1;
        QTest::newRow("set-up: text stays") << "dbinit" << Types{{"systhuv.rad", "VARCHAR(20)"}} << 0;
    }
    void moneyColumnsWidenedOnOpen()
    {
        QFETCH(QString, via);
        QFETCH(Types, before);
        QFETCH(int, alters);
        for (auto it = before.begin(); it != before.end(); ++it)
            setType(it.key(), it.value());
        db().exec(QStringLiteral("INSERT INTO bonghuv (ramid, pris, vinst) VALUES (1, 3000, 2000)"));
        db().exec(QStringLiteral("INSERT INTO bong (id, bonghuvid, pris, vinst) VALUES (1, 1, 1500, 1000)"));
        db().exec(QStringLiteral("INSERT INTO system (id, maxrader) VALUES (1, 30000)"));
        db().exec(QStringLiteral("INSERT INTO systhuv (huvid, kup, rad) VALUES (1, 1, 20000)"));

        RecordingHost host;
        QCOMPARE(open(via, &host), alters);
        QCOMPARE(host.errors, QStringList());
        const Types after = types();
        for (const QString &k : Integers) {
            const QString was = before.value(k);
            if (was.isEmpty() || was.startsWith(u"INT") || was.startsWith(u"SMALLINT"))
                QCOMPARE(after.value(k), QStringLiteral("bigint(20)"));
            else
                QCOMPARE(after.value(k).section(QLatin1Char('('), 0, 0), was.toLower().section(QLatin1Char(' '), 0, 0)
                                                                              .section(QLatin1Char('('), 0, 0));
        }
        QCOMPARE(db().scalar(QStringLiteral("SELECT pris + vinst FROM bonghuv WHERE ramid = 1")).toLongLong(), 5000);
        QCOMPARE(db().scalar(QStringLiteral("SELECT pris + vinst FROM bong WHERE id = 1")).toLongLong(), 2500);
        QCOMPARE(db().scalar(QStringLiteral("SELECT maxrader FROM system WHERE id = 1")).toLongLong(), 30000);
        QCOMPARE(db().scalar(QStringLiteral("SELECT rad FROM systhuv WHERE huvid = 1")).toLongLong(), 20000);
        QCOMPARE(open(via, &host), 0);

        // Sums past 32 bits now fit where the column was widened.
        const qint64 stort = Q_INT64_C(5000000000);
        db().exec(QStringLiteral("UPDATE bonghuv SET pris = ?, vinst = ? WHERE ramid = 1"), {stort, stort});
        QCOMPARE(db().scalar(QStringLiteral("SELECT vinst FROM bonghuv WHERE ramid = 1")).toLongLong(), stort);
    }

    // An account that may not alter tables gets the server's refusal in the error box,
    // and the program goes on with the database as it is.
    void refusedWideningIsShownAndProgramGoesOn()
    {
        const QString user = QStringLiteral("pelw_%1").arg(QCoreApplication::applicationPid());
        const QString account = QStringLiteral("'%1'@'localhost'").arg(user);
        db().execDirect(QStringLiteral("DROP USER IF EXISTS %1").arg(account));
        db().execDirect(QStringLiteral("CREATE USER %1").arg(account));
        struct DropUser
        {
            const Db &db;
            QString account;
            ~DropUser()
            {
                try {
                    db.execDirect(QStringLiteral("DROP USER IF EXISTS %1").arg(account));
                } catch (const DbError &) {
                }
            }
        } dropUser{db(), account};
        db().execDirect(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE, CREATE TEMPORARY TABLES "
                                       "ON `%1`.* TO %2")
                            .arg(m_t->databaseName(), account));
        setWidth(QStringLiteral("horse.namn"), 25);

        RecordingHost host;
        QVERIFY(open(QStringLiteral("program"), &host, user) >= 0);
        QCOMPARE(host.errors.size(), 1);
        QVERIFY2(host.errors[0].startsWith(QStringLiteral("Databasens kolumner kunde inte göras bredare:\n")),
                 qPrintable(host.errors[0]));
        QVERIFY2(host.errors[0].contains(QStringLiteral("ALTER command denied")), qPrintable(host.errors[0]));
        QCOMPARE(widths().value(QStringLiteral("horse.namn")), 25);
        QCOMPARE(names(), storedNames());
    }

    // The set-up says why, with the server's text, and leaves the database as it was.
    void refusedWideningInSetUpSaysWhy()
    {
        setWidth(QStringLiteral("kusk.namn"), 30);
        // A row too long for the narrower column cannot exist, so refuse through a lock:
        // another session holds the table, and the widening gives up instead of waiting.
        const QString other = QStringLiteral("schemawiden_lock");
        Connection::open(other, TestDb::serverParams(m_t->databaseName()));
        const Db lock(other);
        lock.begin();
        lock.scalar(QStringLiteral("SELECT COUNT(*) FROM kusk"));
        QElapsedTimer t;
        t.start();
        QString text;
        try {
            Schema::createIfMissing(db(), m_t->databaseName());
        } catch (const DbError &e) {
            text = e.text();
        }
        lock.rollback();
        Connection::close(other);
        QVERIFY2(text.contains(QStringLiteral("Lock wait timeout")), qPrintable(text));
        QCOMPARE(widths().value(QStringLiteral("kusk.namn")), 30);
        QCOMPARE(names(), storedNames());
    }
};

QTEST_GUILESS_MAIN(TestSchemaWiden)
#include "tst_schemawiden.moc"
