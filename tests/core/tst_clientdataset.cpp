/*
 * Exercises a data set, and the grid model laid over it, against a test database. A test names a
 * provider, often adds a statement, parameters or an index, opens the set, moves or changes rows,
 * and then checks both the copy in memory and what a direct query finds in the tables. The
 * database object is made once before the tests and shared by them, so the helpers empty a table
 * before they fill it. The key-only switch belongs to Providers and not to a data set, so it is
 * reset before each test.
 */
#include "ClientDataSet.h"
#include "Connection.h"
#include "DataSetModel.h"
#include "DataSetOrder.h"
#include "LostAnswerLine.h"
#include "Providers.h"
#include "Schema.h"
#include "TestDb.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The dataset layer every window reads and writes through.
class TestClientDataSet : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Valid only between initTestCase and cleanupTestCase, since it goes through m_t without a
    // check. init() verifies the pointer before each test, and a failure there keeps the test from
    // running.
    const Db &db() const { return m_t->db(); }

    // Four days share a date, so an index on datum alone cannot tell them apart and bana has to
    // decide. The ids follow neither date nor track: by datum and bana the order is 5, 3, 2, 1, 4,
    // 6. Day 4 has no typ, for the search after a NULL. Tests count on these places, so a new row
    // here moves their expected numbers.
    void addRaceDays()
    {
        db().exec(QStringLiteral("DELETE FROM tvldag"));
        db().exec(QStringLiteral("INSERT INTO tvldag (id, datum, bana, typ) VALUES "
                                 "(1, '2014-10-16', 'Å', 'V75'), (2, '2014-10-16', 'S/Å', 'V5'), "
                                 "(3, '2014-10-16', 'S', 'V64'), (4, '2014-10-16', 'Ö', NULL), "
                                 "(5, '2014-10-15', 'Z', 'V4'), (6, '2014-10-17', 'A', 'V86')"));
    }

    // The doubled quote is SQL for a single one, so the stored name is Åsa O'Hara. The NULL in
    // intakt is what the packet test looks for after saving and loading.
    void addHorses()
    {
        db().exec(QStringLiteral("DELETE FROM horse"));
        db().exec(QStringLiteral("INSERT INTO horse (id, namn, intakt, sex, fodd) VALUES "
                                 "(1, 'Zorro', 1000, 'H', 2010), (2, 'Åsa O''Hara', 2000, 'S', 2011), "
                                 "(3, 'Örnfjäll', NULL, 'V', 2012)"));
    }

    // Small distinct numbers, so that a test can change segrar behind an open data set and tell
    // afterwards which of the two writers reached the table.
    void addTrainers()
    {
        db().exec(QStringLiteral("DELETE FROM tranare"));
        db().exec(QStringLiteral("INSERT INTO tranare (id, namn, segrar, starter) VALUES "
                                 "(1, 'Stig H Johansson', 10, 100), (2, 'Åke Svanstedt', 20, 90)"));
    }

    // Also used to read a single number column, not only COUNT(*). A NULL or a missing row comes
    // out as 0, so it cannot tell an empty column from a zero.
    int count(const QString &sql, const QVariantList &values = {}) const { return db().scalar(sql, values).toInt(); }
    // Counts the connections made through a line, so that each case of the lost-answer test opens
    // one under a name of its own: cds_line_1, cds_line_2 and so on.
    int m_lines = 0;

private Q_SLOTS:
    // A set-up that fails is turned into one readable test failure, after which Qt Test runs none
    // of the tests. They would otherwise go through an empty m_t.
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("clientdataset"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase() { m_t.reset(); }
    void init()
    {
        QVERIFY(m_t);
        // A refused update can leave a provider key-only for the data sets that come after.
        // failedUpdateOnOtherProviderIsReported, for one, ends with ProviderTranare switched, and
        // a later test that expects a refusal from it would then see the write go through.
        Providers::resetKeyOnly();
    }

    // A row written outside a transaction is committed by the server as it
    // runs: when the answer is lost the dataset asks the server, at once or,
    // while it stays away, before the next write, and writes what is not
    // there only. A new row is never stored twice, a stored change never told
    // as failed, and a row like the new one already there is not taken for it.
    void lostWriteAnswerIsAskedAbout_data()
    {
        QTest::addColumn<QString>("andring");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<bool>("away");
        // Three kinds of change, the line cut after or before the write is stored, and the server
        // reachable or not afterwards: 3 * 2 * 2 = 12 cases. The kind of change is read as UTF-8
        // because of the ä in "ändrad".
        for (const char *a : {"ny", "ändrad", "borttagen"})
            for (const char *c : {"after", "before"})
                for (bool away : {false, true})
                    QTest::addRow("%s, %s, %s", a, c, away ? "servern borta" : "servern svarar")
                        << QString::fromUtf8(a) << QString::fromLatin1(c) << away;
    }
    void lostWriteAnswerIsAskedAbout()
    {
        QFETCH(QString, andring);
        QFETCH(QString, cut);
        QFETCH(bool, away);
        db().exec(QStringLiteral("DELETE FROM script"));
        // Has the same name as the row the test adds. The final count tells the outcomes apart: 2
        // is right, 1 means this old row was taken for the new one, and 3 means the new one was
        // stored twice.
        db().exec(QStringLiteral("INSERT INTO script (id, namn) VALUES (1, 'Samma')"));
        addTrainers();
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        // Only the data set goes through the line. The checks use db(), which has a connection of
        // its own, so they can read the table while the line is cut or refusing.
        Connection::Params p = TestDb::serverParams(m_t->databaseName());
        p.host = QStringLiteral("localhost");
        p.port = line.port;
        const QString name = QStringLiteral("cds_line_%1").arg(++m_lines);
        Connection::open(name, p);
        // Declared before the Db and the data set, so it runs after both are destroyed and no user
        // of the connection is left when it closes. It also runs when a failed check returns
        // early.
        auto stang = qScopeGuard([&] { Connection::close(name); });
        const Db ldb(name);
        ClientDataSet ds(ldb);
        const bool ny = andring == u"ny";
        if (ny) {
            ds.setProviderName(QStringLiteral("ProviderScript"));
        } else {
            ds.setProviderName(QStringLiteral("ProviderTranare"));
            ds.setCommandText(QStringLiteral("SELECT * FROM tranare ORDER BY id"));
        }
        ds.open();
        // Armed once the set is open, with a text such as "after-write script", so that the cut
        // falls on the write under test and the opening read is left alone.
        QVERIFY(line.arm(cut + QStringLiteral("-write ") + (ny ? QStringLiteral("script") : QStringLiteral("tranare"))));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        QString fel;
        try {
            if (ny) {
                ds.append();
                ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Samma"));
                ds.post();
            } else if (andring == u"ändrad") {
                // No edit() is needed here: setting a field on a row being browsed starts the
                // edit. The write itself goes out in post(), and for the deletion in
                // deleteRecord().
                ds.first();
                ds.setFieldValue(QStringLiteral("segrar"), 11);
                ds.post();
            } else {
                ds.first();
                ds.deleteRecord();
            }
        } catch (const DbError &e) {
            fel = e.text();
        }
        // Without this a line that never cut would let the case pass as an ordinary write.
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        // Only a write that was stored, with a server there to confirm it, ends without an error.
        // The other three combinations throw and leave the change pending.
        const bool stored = cut == u"after";
        if (stored && !away) {
            // Asked at once: the write went through, and says so.
            QVERIFY2(fel.isEmpty(), qPrintable(fel));
        } else {
            QVERIFY(!fel.isEmpty());
            // Two different refusals. When the server answers, the set knows that the row was not
            // stored and reports a plain failure. When it is away the outcome is unknown, and the
            // text has to say that it cannot be determined.
            QCOMPARE(fel.contains(QStringLiteral("går inte att avgöra")), away);
            if (away)
                QVERIFY(line.arm(QStringLiteral("accept")));
            // Pending in both refusals, also when the server did store the write. applyUpdates
            // must then find it there and drop the change without writing it again.
            QCOMPARE(ds.changeCount(), 1);
            // The next save asks first.
            QVERIFY2(ds.applyUpdates() == 0, qPrintable(ds.lastError()));
        }
        QCOMPARE(ds.changeCount(), 0);
        if (ny) {
            // Checked in the table, past the data set, since a set that was wrong about the
            // outcome would be wrong about its own rows too.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM script WHERE namn = 'Samma'")), 2);
            // The new row holds the key the server gave it.
            QVERIFY(ds.locate(QStringLiteral("id"), {count(QStringLiteral("SELECT MAX(id) FROM script"))}));
            QCOMPARE(ds.recordCount(), 2);
        } else if (andring == u"ändrad") {
            QCOMPARE(count(QStringLiteral("SELECT segrar FROM tranare WHERE id = 1")), 11);
        } else {
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tranare WHERE id = 1")), 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tranare")), 1);
        }
    }

    // ---- the provider registry ----

    void registryHoldsEveryProvider()
    {
        // A floor and not an exact number, so a provider can be added without touching the test.
        QVERIFY(Providers::names().size() >= 114);
        // The lookup ignores case, and the entry found gives the name as it is registered.
        const ProviderDef *p = Providers::find(QStringLiteral("providertvldag"));
        QVERIFY(p);
        QCOMPARE(p->name, QStringLiteral("ProviderTvldag"));
        QCOMPARE(p->table, QStringLiteral("tvldag"));
        QVERIFY(!p->fixed);
        // A fixed provider runs its own statement whatever the client sets, as
        // fixedProviderIgnoresClientStatement shows.
        QVERIFY(Providers::find(QStringLiteral("ProviderHorse"))->fixed);
        QVERIFY(Providers::find(QStringLiteral("ProviderProg"))->quotesColumns);
        QVERIFY(!Providers::find(QStringLiteral("ProviderTvl"))->quotesColumns);
        // The table does not have to follow the provider's name, so code that needs it must ask
        // the entry and not cut it out of the name.
        QCOMPARE(Providers::find(QStringLiteral("ProviderKommentar"))->table, QStringLiteral("kommstat"));
        QCOMPARE(Providers::find(QStringLiteral("ProviderStrukna"))->table, QStringLiteral("struken"));
        QVERIFY(!Providers::find(QStringLiteral("ProviderFinnsInte")));
        // These three answer a failed update by switching to key-only and trying again.
        // ProviderTranare has no such rule, and its failed updates reach the caller.
        QVERIFY(Providers::hasUpdateErrorRule(QStringLiteral("ProviderHorse")));
        QVERIFY(Providers::hasUpdateErrorRule(QStringLiteral("ProviderProg")));
        QVERIFY(Providers::hasUpdateErrorRule(QStringLiteral("ProviderKommreg")));
        QVERIFY(!Providers::hasUpdateErrorRule(QStringLiteral("ProviderTranare")));
    }

    // Every table named by a provider exists and every base statement runs.
    void everyBaseStatementRuns()
    {
        const QStringList tables = Schema::tableNames();
        for (const QString &name : Providers::names()) {
            const ProviderDef *p = Providers::find(name);
            if (!p->table.isEmpty())
                QVERIFY2(tables.contains(p->table), qPrintable(name));
            if (p->baseSql.isEmpty())
                continue;
            // One NULL per placeholder: a statement with three question marks gets three. The
            // statement only has to run, not find anything, and the fields come from the result's
            // description even when there are no rows.
            QVariantList nulls;
            for (int i = 0; i < p->baseSql.count(QLatin1Char('?')); ++i)
                nulls << QVariant();
            ClientDataSet ds(db());
            ds.setProviderName(name);
            ds.setParams(nulls);
            try {
                ds.open();
            } catch (const DbError &e) {
                QFAIL(qPrintable(name + QStringLiteral(": ") + e.text()));
            }
            QVERIFY2(ds.fieldCount() > 0, qPrintable(name));
        }
    }

    void tableInfoReadsKeyAndAutoIncrement()
    {
        const TableInfo pris = Providers::tableInfo(db(), QStringLiteral("pris"));
        // The key has two columns, and their order is part of what is checked. A table without a
        // key, such as ek below, gives an empty list and not an error.
        QCOMPARE(pris.key, (QStringList{"tvlid", "typ"}));
        const TableInfo script = Providers::tableInfo(db(), QStringLiteral("script"));
        QCOMPARE(script.autoIncrement, QStringLiteral("id"));
        QVERIFY(script.isBlob(QStringLiteral("vy")));
        QVERIFY(Providers::tableInfo(db(), QStringLiteral("ek")).key.isEmpty());
    }

    // ---- open ----

    void openWithClientStatement()
    {
        addRaceDays();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        ds.setCommandText(QStringLiteral("SELECT id, datum, bana FROM tvldag WHERE datum = ? ORDER BY id"));
        // Fills the placeholders in order and has to come before open(), which runs the statement.
        // The date may be given as text.
        ds.setParams({QStringLiteral("2014-10-16")});
        ds.open();
        QVERIFY(ds.isOpen());
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(ds.fieldNames(), (QStringList{"id", "datum", "bana"}));
        QCOMPARE(ds.field(1).type.id(), int(QMetaType::QDate));
        QCOMPARE(ds.field(2).size, 5);
        QVERIFY(ds.field(0).inKey);
        QCOMPARE(ds.recNo(), 1);
        // Field names are found whatever their case. An unknown name throws, as the line with
        // finnsinte checks, where fieldIndex() gives -1 instead.
        QCOMPARE(ds.fieldByName(QStringLiteral("BANA")).toString(), QStringLiteral("Å"));
        QCOMPARE(ds.fieldByName(QStringLiteral("datum")).toDate(), QDate(2014, 10, 16));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ds.fieldByName(QStringLiteral("finnsinte")));
        ds.close();
        QVERIFY(!ds.isOpen());
        QCOMPARE(ds.recordCount(), 0);
    }

    void fixedProviderIgnoresClientStatement()
    {
        addHorses();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderHorse"));
        ds.setCommandText(QStringLiteral("SELECT * FROM horse WHERE id = 1"));
        ds.open();
        // The client's statement would have given one row. Three rows, and the 25 fields checked
        // next, show that the provider's own statement ran.
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.fieldCount(), 25);

        ClientDataSet rules(db());
        rules.setProviderName(QStringLiteral("ProviderKommreg"));
        rules.setCommandText(QStringLiteral("SELECT nr FROM kommreg WHERE nr = 1"));
        rules.open();
        // Compared with the table's own count, since this test does not fill kommreg itself.
        QCOMPARE(rules.recordCount(), count(QStringLiteral("SELECT COUNT(*) FROM kommreg")));
        QVERIFY(rules.fieldCount() > 1);
    }

    void unknownProviderIsRefused()
    {
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderFinnsInte"));
        // A name that is not registered is the caller's mistake and throws std::invalid_argument.
        // A statement the server refuses throws DbError, as in the next test. Both leave the set
        // closed.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ds.open());
        QVERIFY(!ds.isOpen());
    }

    void refusedStatementThrowsDbError()
    {
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        ds.setCommandText(QStringLiteral("SELECT nosuchcolumn FROM tvldag"));
        // The error comes out of open() itself and not at the first read of a field, so a caller
        // needs to guard only that call.
        QVERIFY_THROWS_EXCEPTION(DbError, ds.open());
        QVERIFY(!ds.isOpen());
    }

    // Aliases resolve to the columns they come from; columns of other tables are not written.
    void resultMetadataNamesTheColumns()
    {
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderSpel"));
        ds.setParams({QStringLiteral("S"), QStringLiteral("2014-10-16")});
        ds.open();
        // No table is filled here. The fields are made from the result's description, so the test
        // holds also when the statement finds no rows.
        QCOMPARE(ds.fieldCount(), 21);
        const DataSetField kusk = ds.field(ds.fieldIndex(QStringLiteral("Kusk")));
        QCOMPARE(kusk.originTable, QStringLiteral("prog"));
        QCOMPARE(kusk.originColumn, QStringLiteral("atgkod"));
        // This decides what is written back: Kusk is an alias, yet it goes to prog.atgkod, while
        // Namn and Bana are for reading only.
        QVERIFY(kusk.inTable);
        QVERIFY(!ds.field(ds.fieldIndex(QStringLiteral("Namn"))).inTable);
        QVERIFY(!ds.field(ds.fieldIndex(QStringLiteral("Bana"))).inTable);
        // The second "S" (the start number) gets a name of its own.
        QCOMPARE(ds.field(5).name, QStringLiteral("S_1"));
        QCOMPARE(ds.field(5).originColumn, QStringLiteral("spar"));
    }

    // A read opened again with the same columns makes the same fields as the
    // first time, also after reads of other columns of the table between; a
    // calculated field of one data set is its own.
    void sameColumnsMakeTheSameFields()
    {
        addRaceDays();
        // Spells out a field's properties as text, so that two sets of fields can be compared
        // whole and a difference shows in the message. The last four figures are inTable, inKey,
        // blob and calculated, which is why a key column such as id has to end in " 1 1 0 0".
        const auto falten = [](const ClientDataSet &ds) {
            QStringList ut;
            for (const DataSetField &f : ds.fields())
                ut << QStringLiteral("%1 %2 %3 %4.%5 %6 %7 %8 %9 %10 %11")
                          .arg(f.name, QString::fromLatin1(f.type.name()))
                          .arg(f.size)
                          .arg(f.originTable, f.originColumn, f.quotedColumn)
                          .arg(f.intBytes)
                          .arg(f.inTable)
                          .arg(f.inKey)
                          .arg(f.blob)
                          .arg(f.calculated);
            return ut;
        };
        // Also used on a set that is already open. open() then reads the new statement and
        // replaces the fields, without a close() between.
        const auto oppna = [this](ClientDataSet &ds, const QString &sql) {
            ds.setProviderName(QStringLiteral("ProviderTvldag"));
            ds.setCommandText(sql);
            ds.open();
        };
        const QString alla = QStringLiteral("SELECT * FROM tvldag ORDER BY id");
        ClientDataSet forsta(db());
        oppna(forsta, alla);
        const QStringList forut = falten(forsta);
        QVERIFY(forut.size() > 3);
        QVERIFY(forut.first().startsWith(QStringLiteral("id ")));
        QVERIFY2(forut.first().endsWith(QStringLiteral(" 1 1 0 0")), qPrintable(forut.first()));

        // The same names on other columns, and a name twice.
        ClientDataSet bytta(db());
        oppna(bytta, QStringLiteral("SELECT datum AS id, id AS datum, bana, bana FROM tvldag ORDER BY id"));
        // If fields were remembered by name alone, the date under the name id would pass for the
        // key, and a later write would look for the row by it.
        QCOMPARE(bytta.field(0).originColumn, QStringLiteral("datum"));
        QVERIFY(!bytta.field(0).inKey);
        QCOMPARE(bytta.field(1).originColumn, QStringLiteral("id"));
        QVERIFY(bytta.field(1).inKey);
        QCOMPARE(bytta.field(3).name, QStringLiteral("bana_1"));
        // The second bana gets a name of its own and is not written, so only the first of the two
        // can carry a change to the column.
        QVERIFY(!bytta.field(3).inTable);

        // The same columns under other names.
        ClientDataSet nr(db());
        oppna(nr, QStringLiteral("SELECT id AS nr, datum FROM tvldag ORDER BY id"));
        oppna(nr, QStringLiteral("SELECT id AS nummer, datum FROM tvldag ORDER BY id"));
        QCOMPARE(nr.field(0).name, QStringLiteral("nummer"));
        // The old alias must be gone from the lookup as well as from the list of fields.
        QCOMPARE(nr.fieldIndex(QStringLiteral("nr")), -1);

        ClientDataSet igen(db());
        oppna(igen, alla);
        QCOMPARE(falten(igen), forut);
        QCOMPARE(igen.fieldIndex(QStringLiteral("datum")), forsta.fieldIndex(QStringLiteral("datum")));

        ClientDataSet raknad(db());
        // Added before open(), which places it after the columns of the statement. Its index is
        // therefore the number of columns read, checked below as forut.size(). The function gets
        // the row and is not told which data set it serves.
        raknad.addCalculatedField(QStringLiteral("dubbelt"), QMetaType(QMetaType::Int),
                                  [](const DataSetRow &r) { return r.value(0).toInt() * 2; });
        oppna(raknad, alla);
        QCOMPARE(raknad.fieldIndex(QStringLiteral("dubbelt")), int(forut.size()));
        QCOMPARE(raknad.fieldByName(QStringLiteral("dubbelt")).toInt(), raknad.fieldByName(QStringLiteral("id")).toInt() * 2);
        // Opened again after the other set added its field. Were the two to share a list of
        // fields, dubbelt would turn up here.
        oppna(igen, alla);
        QCOMPARE(igen.fieldIndex(QStringLiteral("dubbelt")), -1);
        QCOMPARE(falten(igen), forut);
    }

    // ---- cursor ----

    void cursorWalksTheRows()
    {
        addRaceDays();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        ds.setCommandText(QStringLiteral("SELECT * FROM tvldag ORDER BY id"));
        ds.open();
        QVERIFY(ds.bof());
        QVERIFY(!ds.eof());
        QList<int> ids;
        // next() on the last row sets eof() but does not move, so the loop sees six rows and
        // recNo() is still 6 afterwards. There is no place past the end, and prior() goes straight
        // to row 5.
        while (!ds.eof()) {
            ids << ds.asInteger(QStringLiteral("id"));
            ds.next();
        }
        QCOMPARE(ids, (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(ds.recNo(), 6);
        ds.prior();
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 5);
        ds.first();
        QVERIFY(ds.bof());
        // At the first row prior() stays where it is, without an error, and bof() remains true.
        ds.prior();
        QVERIFY(ds.bof());
        QCOMPARE(ds.recNo(), 1);
        ds.last();
        // last() sets eof() at once, so a loop on !eof() that starts after it does not visit the
        // last row.
        QVERIFY(ds.eof());
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 6);
        // moveTo() and value() count rows from 0, recNo() from 1: moving to 2 gives recNo() 3.
        ds.moveTo(2);
        QCOMPARE(ds.recNo(), 3);
        QCOMPARE(ds.value(3, QStringLiteral("bana")).toString(), QStringLiteral("Ö"));
        QVERIFY(ds.value(3, QStringLiteral("typ")).isNull());
        // A place past the rows gives an invalid value. A NULL from the table is null too, as on
        // the line above, so isValid() is what tells a missing row from an empty column.
        QVERIFY(!ds.value(99, 0).isValid());
    }

    // ---- indexes ----

    void swedishOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("Z before Å") << "Zorro" << "Åsa" << -1;
        QTest::newRow("Å before Ä") << "Åsa" << "Ärla" << -1;
        QTest::newRow("Ä before Ö") << "Ärla" << "Örn" << -1;
        QTest::newRow("case ignored") << "ÅSA" << "åsa" << 0;
        // The slash sorts before the letters: S is the shorter text, and S/Å comes before Sk at
        // the second character. The order of the tracks in the race day tests rests on this.
        QTest::newRow("S before S/Å") << "S" << "S/Å" << -1;
        QTest::newRow("S/Å before Sk") << "S/Å" << "Sk" << -1;
        // É counts as E, so the next letter decides: m comes before r. In the same way Über is
        // read as Yber and goes before Yxa, b before x.
        QTest::newRow("é as e") << "Émile" << "Erik" << -1;
        QTest::newRow("Ü as Y") << "Über" << "Yxa" << -1;
        QTest::newRow("Æ as Ä") << "Æble" << "Äble" << 0;
    }
    void swedishOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(ClientDataSet::compareSwedish(a, b), expected);
        // Swapping the texts must turn the sign exactly, otherwise a sort by this order would be
        // inconsistent. The results are -1, 0 and 1, not merely below or above zero.
        QCOMPARE(ClientDataSet::compareSwedish(b, a), -expected);
    }

    // Values of the types the rows hold, and of others, compare in place as
    // they compare converted: every pair of characters of the ASCII range and
    // of Swedish and other letters, then random pairs from a fixed seed.
    void compareInPlaceAsConverted()
    {
        // Prints the two values and both answers when they differ, since the QVERIFY around the
        // call would only show the expression and not which pair failed.
        auto lika = [](const QVariant &a, const QVariant &b) {
            const int i = ClientDataSet::compareValues(a, b);
            const int k = DataSetOrder::compareByConversion(a, b);
            if (i != k)
                qWarning() << a << b << i << k;
            return i == k;
        };
        // Seventeen letters and signs outside ASCII, then the codes 1 to 127: 144 characters,
        // which makes 20736 pairs below.
        QString tecken = QStringLiteral("åÅäÄöÖéÉüÜæÆøØßÀ€");
        for (char16_t c = 1; c < 0x80; ++c)
            tecken += QChar(c);
        // Each character has an x after it, so one that a comparison skipped or took as two
        // letters would change what the x is set against.
        for (const QChar a : std::as_const(tecken))
            for (const QChar b : std::as_const(tecken))
                QVERIFY(lika(QString(a) + QLatin1Char('x'), QString(b) + QLatin1Char('x')));

        // A fixed seed, so that a pair that fails fails again in the next run.
        QRandomGenerator slump(19);
        auto text = [&] {
            // Texts of 0 to 3 characters. The short length makes empty texts and equal beginnings
            // common.
            QString s;
            for (int i = int(slump.bounded(4)); i > 0; --i)
                s += tecken.at(slump.bounded(int(tecken.size())));
            return s;
        };
        auto varde = [&]() -> QVariant {
            // A range of -3 to 3, so that equal numbers of different types meet often. The cases
            // below stretch some of them, such as a long long times 4000000000, to reach past 32
            // bits.
            const qint64 tal = slump.bounded(7) - 3;
            // Eighteen outcomes for fifteen cases: 15, 16 and 17 fall through to default, so one
            // value in six is a text.
            switch (slump.bounded(18)) {
            case 0: return QVariant();
            // One of three kinds of emptiness: a value without a type in case 0, an empty int here
            // and an empty text in case 14. They are told apart by type but must be ordered alike
            // by both comparisons.
            case 1: return QVariant(QMetaType::fromType<int>());
            case 2: return int(tal);
            case 3: return qlonglong(tal) * (slump.bounded(2) ? 1 : 4000000000LL);
            case 4: return QVariant::fromValue(short(tal * (slump.bounded(2) ? 1 : 10000)));
            case 5: return QVariant::fromValue(ushort((tal + 3) * (slump.bounded(2) ? 1 : 10000)));
            case 6: return QVariant::fromValue(uint(tal + 3) * (slump.bounded(2) ? 1u : 1000000000u));
            case 7: return QVariant::fromValue(qulonglong(tal + 3));
            case 8: return double(tal) + (slump.bounded(2) ? 0.5 : 0.0);
            case 9: return double(tal) * 1e18;
            case 10: return bool(slump.bounded(2));
            case 11: return QDate(2014, 10, 14 + int(tal));
            // The same days as in case 11 but as text, so that dates are also compared with their
            // written form.
            case 12: return QDate(2014, 10, 14 + int(tal)).toString(Qt::ISODate);
            case 13: return QString::number(tal);
            case 14: return QVariant(QMetaType::fromType<QString>());
            default: return text();
            }
        };
        for (int i = 0; i < 20000; ++i)
            QVERIFY(lika(varde(), varde()));
    }

    void indexAndFindKey()
    {
        addRaceDays();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        // Set before open(), so the rows are in index order from the start. findKey() below takes
        // its values in the order of these fields.
        ds.setIndexFieldNames(QStringLiteral("datum;bana"));
        ds.open();
        QList<int> order;
        for (int r = 0; r < ds.recordCount(); ++r)
            order << ds.value(r, QStringLiteral("id")).toInt();
        // 15th Z; 16th S, S/Å, Å, Ö; 17th A.
        QCOMPARE(order, (QList<int>{5, 3, 2, 1, 4, 6}));

        QVERIFY(ds.findKey({QStringLiteral("2014-10-16"), QStringLiteral("Å")}));
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 1);
        // The date may be a QDate or a text, as on either side of this line, since both are
        // compared as the field's date.
        QVERIFY(ds.findKey({QDate(2014, 10, 16), QStringLiteral("S/Å")}));
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 2);
        // The index compares text without regard to case, so a small ö finds Ö. locate() is
        // stricter and wants exact text unless told otherwise.
        QVERIFY(ds.findKey({QStringLiteral("2014-10-16"), QStringLiteral("ö")}));
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 4);
        // A partial key stands on the first row of the date.
        QVERIFY(ds.findKey({QStringLiteral("2014-10-16")}));
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 3);
        // Not found: the cursor stays.
        QVERIFY(!ds.findKey({QStringLiteral("2014-10-16"), QStringLiteral("B")}));
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 3);
        // No track T exists. The cursor goes to the first row that is not before the key: after S
        // and S/Å that is Å, id 1.
        ds.findNearest({QStringLiteral("2014-10-16"), QStringLiteral("T")});
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 1);

        // Another index, and one running downwards.
        ds.setIndexFieldNames(QStringLiteral("id"));
        QCOMPARE(ds.value(0, QStringLiteral("id")).toInt(), 1);
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 1); // the cursor kept its row
        // The second argument gives the fields, the third those that run downwards: datum falls
        // while id rises. The 17th, id 6, comes first and the 15th, id 5, last.
        ds.addIndex(QStringLiteral("nyast"), QStringLiteral("datum;id"), QStringLiteral("datum"));
        ds.setIndexName(QStringLiteral("nyast"));
        QCOMPARE(ds.value(0, QStringLiteral("id")).toInt(), 6);
        QCOMPARE(ds.value(5, QStringLiteral("id")).toInt(), 5);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ds.setIndexFieldNames(QStringLiteral("finnsinte")));
    }

    // A row the caller wrote by other means joins the copy in index order, in
    // the fields' types, without a change to write.
    void rowAddedAsLoaded()
    {
        addRaceDays();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        ds.setIndexFieldNames(QStringLiteral("id"));
        ds.open();
        const int antal = ds.recordCount();
        // One place per field. Those not filled in stay empty and are read as NULL, as bana is
        // below.
        QVariantList rad(ds.fieldCount());
        rad[ds.fieldIndex(QStringLiteral("id"))] = QStringLiteral("0"); // text, as a caller may hand it
        rad[ds.fieldIndex(QStringLiteral("datum"))] = QStringLiteral("2014-10-18");
        ds.appendLoaded(rad);
        QCOMPARE(ds.recordCount(), antal + 1);
        QCOMPARE(ds.changeCount(), 0);
        // The text "0" has become the type the loaded rows have. Left as text it would make the id
        // column hold two types.
        QCOMPARE(ds.value(0, QStringLiteral("id")).typeId(), ds.value(1, QStringLiteral("id")).typeId());
        QCOMPARE(ds.value(0, QStringLiteral("id")).toInt(), 0);
        // The new row sorts first, since 0 comes before 1, and the cursor has moved to it: the
        // date read on the next line is the new row's.
        QCOMPARE(ds.currentRow(), 0);
        QCOMPARE(ds.fieldByName(QStringLiteral("datum")).toDate(), QDate(2014, 10, 18));
        QVERIFY(ds.fieldByName(QStringLiteral("bana")).isNull());
        // Nothing was written: the table does not have it.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvldag WHERE id = 0").toInt(), 0);
    }

    void locateOnAndOffTheIndex()
    {
        addRaceDays();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        ds.setIndexFieldNames(QStringLiteral("datum;bana"));
        ds.open();
        QVERIFY(ds.locate(QStringLiteral("datum;bana"), {QStringLiteral("2014-10-16"), QStringLiteral("S/Å")}));
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 2);
        // Exact text unless told otherwise.
        QVERIFY(!ds.locate(QStringLiteral("bana"), {QStringLiteral("s/å")}));
        QVERIFY(ds.locate(QStringLiteral("bana"), {QStringLiteral("s/å")}, ClientDataSet::CaseInsensitive));
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 2);
        // A beginning is enough with this option: V6 finds V64.
        QVERIFY(ds.locate(QStringLiteral("typ"), {QStringLiteral("V6")}, ClientDataSet::PartialKey));
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 3);
        // An empty value finds the row where the column is NULL. In SQL a comparison with = would
        // find none.
        QVERIFY(ds.locate(QStringLiteral("typ"), {QVariant()}));
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 4);
        // id is not part of the index datum;bana, so this search cannot use the index order and
        // still has to find the row.
        QVERIFY(ds.locate(QStringLiteral("id"), {6}));
        QCOMPARE(ds.fieldByName(QStringLiteral("bana")).toString(), QStringLiteral("A"));
        QVERIFY(!ds.locate(QStringLiteral("id"), {99}));
        // A search that finds nothing leaves the cursor on the row it had.
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 6);
    }

    // ---- filter ----

    void filterHidesRows()
    {
        addRaceDays();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        ds.setIndexFieldNames(QStringLiteral("datum;bana"));
        ds.open();
        QString track = QStringLiteral("S");
        // Captures track by reference, so the variable must live as long as the filter is in use.
        // A new value in it goes unseen until refilter() is called, as happens below.
        ds.setFilter([&track](const DataSetRow &r) { return r.value(QStringLiteral("bana")).toString().startsWith(track); });
        QVERIFY(ds.isFiltered());
        QCOMPARE(ds.recordCount(), 2);
        // The cursor stood on id 5, which the filter hides, and has moved to the first row still
        // shown.
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 3);
        ds.next();
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 2);
        ds.next();
        QVERIFY(ds.eof());
        // A hidden row is not found.
        QVERIFY(!ds.findKey({QStringLiteral("2014-10-16"), QStringLiteral("Å")}));
        track = QStringLiteral("Ö");
        ds.refilter();
        QCOMPARE(ds.recordCount(), 1);
        // An empty function takes the filter off, and all six rows are back without a new read.
        ds.setFilter({});
        QVERIFY(!ds.isFiltered());
        QCOMPARE(ds.recordCount(), 6);
    }

    // ---- calculated fields ----

    void calculatedField()
    {
        addRaceDays();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        // Added before open(), so it comes last, as field 3 after the three columns of the
        // statement. It is worked out from the row's other fields, which is why setting it is
        // refused below.
        ds.addCalculatedField(QStringLiteral("ddldnamn"), QMetaType::fromType<QString>(), [](const DataSetRow &r) {
            return QVariant(r.value(QStringLiteral("bana")).toString() + QStringLiteral("-") + r.value(QStringLiteral("typ")).toString());
        });
        ds.setCommandText(QStringLiteral("SELECT id, bana, typ FROM tvldag ORDER BY id"));
        ds.open();
        QCOMPARE(ds.fieldCount(), 4);
        QVERIFY(ds.field(3).calculated);
        QCOMPARE(ds.asString(QStringLiteral("ddldnamn")), QStringLiteral("Å-V75"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ds.setFieldValue(QStringLiteral("ddldnamn"), QStringLiteral("x")));
    }

    // A stored value read in place is the value itself, and a calculated field
    // or a place past the rows has none. A loaded value set on a row as read
    // changes the row as the table has it: a later change of another column
    // still finds the row, and the set before it stays as it was.
    void storedAndLoadedValues()
    {
        addTrainers();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTranare"));
        ds.addCalculatedField(QStringLiteral("andel"), QMetaType::fromType<int>(),
                              [](const DataSetRow &r) { return QVariant(r.value(QStringLiteral("segrar")).toInt() * 2); });
        ds.setCommandText(QStringLiteral("SELECT * FROM tranare ORDER BY id"));
        ds.open();
        const int namn = ds.fieldIndex(QStringLiteral("namn"));
        const int segrar = ds.fieldIndex(QStringLiteral("segrar"));
        const int andel = ds.fieldIndex(QStringLiteral("andel"));
        // Gives a pointer to the value held in the row, and null where there is none: a calculated
        // field, row 2 of a set with two rows, or field -1. A caller must check it before reading
        // through it.
        QVERIFY(ds.stored(0, namn));
        QCOMPARE(*ds.stored(0, namn), ds.value(0, namn));
        QCOMPARE(ds.stored(1, segrar)->toInt(), 20);
        QVERIFY(!ds.stored(0, andel));
        QCOMPARE(ds.value(0, andel).toInt(), 20);
        QVERIFY(!ds.stored(2, namn));
        QVERIFY(!ds.stored(0, -1));

        const ClientDataSet &las = ds;
        const QVariant fore = las.value(0, segrar);
        // The table is changed first and the copy is told after. This provider finds a row by the
        // values it read, so with segrar still 10 in the copy the post below would find no row and
        // throw.
        db().exec(QStringLiteral("UPDATE tranare SET segrar = 11 WHERE id = 1"));
        ds.setLoadedValue(0, segrar, 11);
        QCOMPARE(ds.value(0, segrar).toInt(), 11);
        // The calculated field follows the loaded value: 11 * 2 = 22.
        QCOMPARE(ds.value(0, andel).toInt(), 22);
        QCOMPARE(fore.toInt(), 10);
        QCOMPARE(ds.changeCount(), 0);
        ds.moveTo(0);
        ds.edit();
        ds.setFieldValue(QStringLiteral("starter"), 101);
        ds.post();
        // Shows that the later post found the row by segrar = 11 and wrote starter alone.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tranare WHERE id = 1 AND segrar = 11 AND starter = 101")), 1);
        QCOMPARE(ds.value(1, segrar).toInt(), 20);
    }

    // ---- write-back ----

    void insertEditDeleteWrittenAtOnce()
    {
        addTrainers();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTranare"));
        ds.setCommandText(QStringLiteral("SELECT * FROM tranare ORDER BY id"));
        // Decides the order of the rows in the set, over the ORDER BY of the statement. The places
        // checked after each post are places by name.
        ds.setIndexFieldNames(QStringLiteral("namn"));
        ds.open();
        QCOMPARE(ds.recordCount(), 2);

        QSignalSpy newRecord(&ds, &ClientDataSet::newRecord);
        ds.append();
        QCOMPARE(newRecord.count(), 1);
        QCOMPARE(ds.state(), ClientDataSet::Insert);
        // The new row counts from append() on, before it is posted.
        QCOMPARE(ds.recordCount(), 3);
        // Text is converted to the field's type when it is set, so the caller need not know the
        // type.
        ds.setFieldValue(QStringLiteral("id"), QStringLiteral("3"));
        ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Åsa O'Hara"));
        ds.setFieldValue(QStringLiteral("segrar"), 5);
        ds.post();
        QCOMPARE(ds.state(), ClientDataSet::Browse);
        QCOMPARE(ds.changeCount(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT namn FROM tranare WHERE id = 3")).toString(), QStringLiteral("Åsa O'Hara"));
        // A column that was never set is stored as NULL.
        QVERIFY(db().scalar(QStringLiteral("SELECT starter FROM tranare WHERE id = 3")).isNull());
        // The posted row took its place in name order and the cursor followed it.
        QCOMPARE(ds.recNo(), 3);
        QCOMPARE(ds.value(1, QStringLiteral("namn")).toString(), QStringLiteral("Åke Svanstedt"));

        QVERIFY(ds.locate(QStringLiteral("id"), {1}));
        ds.edit();
        ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Örjan Kihlström"));
        // An empty QVariant sets the column to NULL, also when it held a value before.
        ds.setFieldValue(QStringLiteral("starter"), QVariant());
        ds.post();
        QCOMPARE(db().scalar(QStringLiteral("SELECT namn FROM tranare WHERE id = 1")).toString(), QStringLiteral("Örjan Kihlström"));
        QVERIFY(db().scalar(QStringLiteral("SELECT starter FROM tranare WHERE id = 1")).isNull());
        QCOMPARE(ds.recNo(), 3); // Ö sorts last

        // Cancel leaves the database alone.
        ds.edit();
        ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Ångrad"));
        ds.cancel();
        QCOMPARE(ds.asString(QStringLiteral("namn")), QStringLiteral("Örjan Kihlström"));
        // A row inserted and then cancelled is gone from the set, so the count is back at 3.
        ds.insert();
        ds.cancel();
        QCOMPARE(ds.recordCount(), 3);

        QVERIFY(ds.locate(QStringLiteral("id"), {2}));
        ds.deleteRecord();
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tranare WHERE id = 2")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tranare")), 2);
        QCOMPARE(ds.changeCount(), 0);
    }

    void badValueIsRefused()
    {
        addTrainers();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTranare"));
        ds.open();
        ds.edit();
        // A text that is no number throws std::invalid_argument, and the edit goes on: the next
        // line sets the same field. Blanks around a number are accepted, so " 12 " becomes 12.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ds.setFieldValue(QStringLiteral("segrar"), QStringLiteral("tio")));
        ds.setFieldValue(QStringLiteral("segrar"), QStringLiteral(" 12 "));
        QCOMPARE(ds.fieldByName(QStringLiteral("segrar")).toInt(), 12);
        ds.cancel();
    }

    // Every integer width the schema uses, signed and unsigned, at and past
    // both ends: a number the column cannot hold is refused with its limit,
    // never wrapped into another number (70000 became 4464 in a SMALLINT).
    void integerWidthsRefuseWhatTheyCannotHold_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        // Kept as text, since no single integer type holds both -128 and the largest unsigned
        // 64-bit number.
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addColumn<QString>("limit");  // what the refusal names

        // The value goes in as it is given, as text or as a number, because the two take different
        // ways to the field's type. The limit is read as UTF-8 for the ö in "högst", at most, the
        // counterpart of "minst", at least.
        auto row = [](const char *name, const char *column, const QVariant &value, const char *stored, const char *limit = "") {
            QTest::newRow(name) << QString::fromLatin1(column) << value << QString::fromLatin1(stored) << QString::fromUtf8(limit);
        };
        row("tinyint top", "t", "127", "127");
        row("tinyint past top", "t", "128", "", "högst 127");
        row("tinyint bottom", "t", "-128", "-128");
        row("tinyint past bottom", "t", "-129", "", "minst -128");
        row("tinyint unsigned top", "tu", "255", "255");
        row("tinyint unsigned past top", "tu", "256", "", "högst 255");
        row("tinyint unsigned negative", "tu", "-1", "", "minst 0");
        row("smallint top", "s", "32767", "32767");
        row("smallint race number 70000", "s", "70000", "", "högst 32767");
        row("smallint 70000 as a number", "s", 70000, "", "högst 32767");
        row("smallint eleven digits", "s", "99999999999", "", "högst 32767");
        row("smallint past bottom", "s", "-32769", "", "minst -32768");
        // A half is rounded away from zero here: 2.5 is stored as 3, not 2.
        row("smallint decimal rounds", "s", 2.5, "3");
        row("smallint unsigned top", "su", "65535", "65535");
        row("smallint unsigned past top", "su", "65536", "", "högst 65535");
        row("mediumint top", "m", "8388607", "8388607");
        row("mediumint past top", "m", "8388608", "", "högst 8388607");
        row("mediumint past bottom", "m", -8388609, "", "minst -8388608");
        row("mediumint unsigned top", "mu", "16777215", "16777215");
        row("mediumint unsigned past top", "mu", "16777216", "", "högst 16777215");
        row("int top", "i", "2147483647", "2147483647");
        row("int past top", "i", "2147483648", "", "högst 2147483647");
        row("int eleven digits as a number", "i", qlonglong(99999999999), "", "högst 2147483647");
        row("int past top as a decimal", "i", 1e10, "", "högst 2147483647");
        row("int bottom", "i", "-2147483648", "-2147483648");
        row("int unsigned top", "iu", "4294967295", "4294967295");
        row("int unsigned past top", "iu", "4294967296", "", "högst 4294967295");
        row("int unsigned negative", "iu", -1, "", "minst 0");
        row("bigint top", "b", "9223372036854775807", "9223372036854775807");
        row("bigint past top", "b", "9223372036854775808", "", "högst 9223372036854775807");
        row("bigint past bottom", "b", "-9223372036854775809", "", "minst -9223372036854775808");
        // Too long for any 64-bit type, so the check cannot depend on turning the text into an
        // integer first.
        row("bigint twenty-five digits", "b", "1234567890123456789012345", "", "högst 9223372036854775807");
        row("bigint unsigned top", "bu", "18446744073709551615", "18446744073709551615");
        // Has to stay unsigned all the way. Read as a signed 64-bit number the same bits are -1,
        // and the column would refuse it.
        row("bigint unsigned top as a number", "bu", qulonglong(18446744073709551615ULL), "18446744073709551615");
        row("bigint unsigned past top", "bu", "18446744073709551616", "", "högst 18446744073709551615");
        row("bigint unsigned negative", "bu", "-1", "", "minst 0");
    }

    void integerWidthsRefuseWhatTheyCannotHold()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        QFETCH(QString, limit);

        // A case that fails returns before the DROP at the end, so the next one must be able to
        // start over from a table left behind.
        db().execDirect(QStringLiteral("DROP TABLE IF EXISTS bredder"));
        db().execDirect(QStringLiteral(
            "CREATE TABLE bredder (id INT NOT NULL PRIMARY KEY, t TINYINT, tu TINYINT UNSIGNED, s SMALLINT, "
            "su SMALLINT UNSIGNED, m MEDIUMINT, mu MEDIUMINT UNSIGNED, i INT, iu INT UNSIGNED, b BIGINT, bu BIGINT UNSIGNED)"));
        db().exec(QStringLiteral("INSERT INTO bredder (id, t, tu, s, su, m, mu, i, iu, b, bu) VALUES (1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)"));
        ClientDataSet ds(db());
        // Used because it takes the client's statement. Its own table is tvldag and not bredder,
        // which does no harm here since no row is posted.
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        ds.setCommandText(QStringLiteral("SELECT * FROM bredder"));
        ds.open();
        const int f = ds.fieldIndex(column);
        QVERIFY(f >= 0);
        // Picks the signed or unsigned reading by the value's type. With the signed one alone the
        // largest BIGINT UNSIGNED would be shown as -1.
        const auto asText = [](const QVariant &v) {
            const int id = v.typeId();
            const bool unsignedType = id == QMetaType::UChar || id == QMetaType::UShort || id == QMetaType::UInt
                || id == QMetaType::ULong || id == QMetaType::ULongLong;
            return unsignedType ? QString::number(v.toULongLong()) : QString::number(v.toLongLong());
        };

        if (stored.isEmpty()) {
            try {
                ds.setFieldValue(f, value);
                QFAIL(qPrintable(QStringLiteral("taken as ") + asText(ds.value(0, f))));
            } catch (const ValueOutOfRange &e) {
                const QString text = QString::fromUtf8(e.what());
                // The text must name both the limit and the column, so that the user can tell
                // which value to change and to what.
                QVERIFY2(text.contains(limit) && text.contains(column), qPrintable(text));
            }
            // The row is as it was and not even in edit.
            QCOMPARE(ds.state(), ClientDataSet::Browse);
            QCOMPARE(asText(ds.value(0, f)), QStringLiteral("1"));
            // The same check for a value written by other means.
            QVERIFY_THROWS_EXCEPTION(ValueOutOfRange, ds.convertValue(f, value));
        } else {
            ds.setFieldValue(f, value);
            QCOMPARE(asText(ds.value(0, f)), stored);
            // The accepted value has only been set in memory. Cancelling ends the edit before the
            // table is dropped.
            ds.cancel();
        }
        db().execDirect(QStringLiteral("DROP TABLE bredder"));
    }

    // A refused number reaches neither the row nor the table, and a search for
    // it finds nothing instead of the number it would have wrapped into.
    void outOfRangeNumberIsNeverWritten()
    {
        db().exec(QStringLiteral("DELETE FROM tvl"));
        // Race 4464 is there on purpose: 70000 - 65536 = 4464, the number 70000 would wrap into in
        // 16 bits. A search that wrapped would find row 2.
        db().exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp) VALUES (1, '2024-03-09', 'S', 3), "
                                 "(2, '2024-03-09', 'S', 4464)"));
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvl"));
        ds.setCommandText(QStringLiteral("SELECT id, datum, bana, lopp FROM tvl ORDER BY id"));
        ds.open();
        QVERIFY_THROWS_EXCEPTION(ValueOutOfRange, ds.setFieldValue(QStringLiteral("lopp"), QStringLiteral("70000")));
        QCOMPARE(ds.state(), ClientDataSet::Browse);
        QCOMPARE(ds.changeCount(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT lopp FROM tvl WHERE id = 1")).toInt(), 3);
        QVERIFY(!ds.locate(QStringLiteral("lopp"), {70000}));
        ds.setIndexFieldNames(QStringLiteral("lopp"));
        // Tried on the index as well as with locate() above, since the two convert the sought
        // value on separate calls. Neither may throw or find a row.
        QVERIFY(!ds.findKey({70000}));
        QVERIFY(ds.locate(QStringLiteral("lopp"), {4464}));

        // A grid's edit is refused with the reason.
        DataSetModel model(&ds);
        QSignalSpy refused(&model, &DataSetModel::writeFailed);
        // The model does not let the exception through to the view: setData() returns false, and
        // the reason goes out as the first argument of writeFailed.
        QVERIFY(!model.setData(model.index(0, ds.fieldIndex(QStringLiteral("lopp"))), QStringLiteral("99999999999")));
        QCOMPARE(refused.count(), 1);
        QVERIFY2(refused.at(0).at(0).toString().contains(QStringLiteral("högst 32767")), qPrintable(refused.at(0).at(0).toString()));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tvl WHERE lopp NOT IN (3, 4464)")).toInt(), 0);
    }

    void serverNumbersTheKey()
    {
        db().exec(QStringLiteral("DELETE FROM script"));
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderScript"));
        ds.open();
        ds.append();
        ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Mina lopp"));
        ds.post();
        // The caller never set id. After post() the row in memory holds the number the server gave
        // it, and the later edits depend on it to find the row.
        const int id = ds.asInteger(QStringLiteral("id"));
        QVERIFY(id > 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT namn FROM script WHERE id = ?"), {id}).toString(), QStringLiteral("Mina lopp"));
        // The row is found again by its values to be edited.
        ds.setFieldValue(QStringLiteral("vy"), QByteArray("select 1"));
        ds.post();
        QCOMPARE(db().scalar(QStringLiteral("SELECT vy FROM script WHERE id = ?"), {id}).toByteArray(), QByteArray("select 1"));
        // The row now holds a blob as well. Finding it by its earlier values must still work with
        // that column filled.
        ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Mina lopp 2"));
        ds.post();
        QCOMPARE(db().scalar(QStringLiteral("SELECT namn FROM script WHERE id = ?"), {id}).toString(), QStringLiteral("Mina lopp 2"));
    }

    // A row of whole numbers only goes in written out; the server still numbers
    // its key, and large and negative numbers arrive as they are.
    void wholeNumberRowWrittenOut()
    {
        db().exec(QStringLiteral("DELETE FROM system"));
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderSystem"));
        ds.setCommandText(QStringLiteral("SELECT id, tvldagid, maxrader, kuponger, progrank FROM system"));
        ds.open();
        ds.append();
        ds.setFieldValue(QStringLiteral("tvldagid"), 2147483647);
        ds.setFieldValue(QStringLiteral("maxrader"), -12);
        ds.setFieldValue(QStringLiteral("progrank"), 3);
        ds.post();
        const int id = ds.asInteger(QStringLiteral("id"));
        QVERIFY(id > 0);
        // Puts the four columns into one text. kuponger is asked about with IS NULL, giving 1,
        // because CONCAT with a NULL among its arguments gives NULL for the whole.
        QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(tvldagid, ' ', maxrader, ' ', progrank, ' ', kuponger IS NULL) FROM system "
                                            "WHERE id = ?"),
                             {id})
                     .toString(),
                 QStringLiteral("2147483647 -12 3 1"));
    }

    // The horse's stored earnings changed meanwhile.
    void failedUpdateRuleSwitchesHorseToKeyOnly()
    {
        addHorses();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderHorse"));
        ds.setIndexFieldNames(QStringLiteral("id"));
        ds.open();
        QVERIFY(!Providers::isKeyOnly(QStringLiteral("ProviderHorse")));

        // Written past the data set, whose copy still says 1000. A search for the row by all the
        // values read therefore finds nothing.
        db().exec(QStringLiteral("UPDATE horse SET intakt = 1500 WHERE id = 1"));
        QVERIFY(ds.findKey({1}));
        ds.edit();
        ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Zorro II"));
        ds.post(); // all columns: not found; then by key: written
        QVERIFY(Providers::isKeyOnly(QStringLiteral("ProviderHorse")));
        QCOMPARE(ds.changeCount(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT namn FROM horse WHERE id = 1")).toString(), QStringLiteral("Zorro II"));
        // Only the changed column was set: the earnings written meanwhile stay.
        QCOMPARE(db().scalar(QStringLiteral("SELECT intakt FROM horse WHERE id = 1")).toInt(), 1500);

        // From now on a horse is located by its key alone, at the first attempt.
        db().exec(QStringLiteral("UPDATE horse SET intakt = 2500, sex = 'V' WHERE id = 2"));
        QVERIFY(ds.findKey({2}));
        ds.setFieldValue(QStringLiteral("fodd"), 2009);
        ds.post();
        QCOMPARE(db().scalar(QStringLiteral("SELECT fodd FROM horse WHERE id = 2")).toInt(), 2009);
        // The copy still has S for this horse. The V stands because the update sets only fodd.
        QCOMPARE(db().scalar(QStringLiteral("SELECT sex FROM horse WHERE id = 2")).toString(), QStringLiteral("V"));

        // Another dataset on the same provider follows the switch.
        ClientDataSet other(db());
        // The switch belongs to the provider, so a set made after it starts out key-only. The
        // changed name below would otherwise have made the post fail.
        other.setProviderName(QStringLiteral("ProviderHorse"));
        other.open();
        db().exec(QStringLiteral("UPDATE horse SET namn = 'Bytt' WHERE id = 3"));
        QVERIFY(other.locate(QStringLiteral("id"), {3}));
        other.setFieldValue(QStringLiteral("intakt"), 300);
        other.post();
        QCOMPARE(db().scalar(QStringLiteral("SELECT intakt FROM horse WHERE id = 3")).toInt(), 300);

        // Already key-only: a row that is gone stays among the unapplied changes.
        db().exec(QStringLiteral("DELETE FROM horse WHERE id = 3"));
        QVERIFY(ds.findKey({3}));
        ds.setFieldValue(QStringLiteral("intakt"), 400);
        // Searching by key alone is the last attempt. When that finds no row either, post()
        // throws, but the new value stays in the copy as a pending change.
        QVERIFY_THROWS_EXCEPTION(DbError, ds.post());
        QCOMPARE(ds.changeCount(), 1);
        QCOMPARE(ds.asInteger(QStringLiteral("intakt")), 400);
        // The number returned is that of the changes that failed, so 0 means everything was
        // written.
        QCOMPARE(ds.applyUpdates(), 1);
        QCOMPARE(ds.changeCount(), 1);
        // Once the row is back, the pending change goes through.
        db().exec(QStringLiteral("INSERT INTO horse (id, namn) VALUES (3, 'Örnfjäll')"));
        QCOMPARE(ds.applyUpdates(), 0);
        QCOMPARE(ds.changeCount(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT intakt FROM horse WHERE id = 3")).toInt(), 400);
    }

    void failedUpdateRuleForStartsAndCommentRules()
    {
        db().exec(QStringLiteral("DELETE FROM prog"));
        // rank is a reserved word on newer MySQL servers and needs the backquotes. ProviderProg is
        // registered with quotesColumns, so the data set can write the same column below.
        db().exec(QStringLiteral("INSERT INTO prog (id, tvlid, horseid, spar, `rank`) VALUES (10, 1, 1, 1, 2)"));
        ClientDataSet prog(db());
        prog.setProviderName(QStringLiteral("ProviderProg"));
        prog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = ?"));
        prog.setParams({1});
        prog.open();
        db().exec(QStringLiteral("UPDATE prog SET v1 = 7 WHERE id = 10"));
        prog.setFieldValue(QStringLiteral("rank"), 1);
        prog.post();
        QVERIFY(Providers::isKeyOnly(QStringLiteral("ProviderProg")));
        QCOMPARE(db().scalar(QStringLiteral("SELECT `rank` FROM prog WHERE id = 10")).toInt(), 1);
        // The 7 written meanwhile stays, since the retry by key sets only the changed column.
        QCOMPARE(db().scalar(QStringLiteral("SELECT v1 FROM prog WHERE id = 10")).toInt(), 7);

        ClientDataSet rules(db());
        rules.setProviderName(QStringLiteral("ProviderKommreg"));
        rules.setIndexFieldNames(QStringLiteral("nr"));
        rules.open();
        QVERIFY(rules.findKey({1}));
        db().exec(QStringLiteral("UPDATE kommreg SET antal = 77 WHERE nr = 1"));
        // A decimal comma is accepted in a text for a number field, and 12.5 is what reaches the
        // table.
        rules.setFieldValue(QStringLiteral("proc"), QStringLiteral("12,5"));
        rules.post();
        QVERIFY(Providers::isKeyOnly(QStringLiteral("ProviderKommreg")));
        QCOMPARE(db().scalar(QStringLiteral("SELECT proc FROM kommreg WHERE nr = 1")).toDouble(), 12.5);
        // Two providers were switched in this test. A third with the same rule is untouched, so
        // the switch is kept per provider.
        QVERIFY(!Providers::isKeyOnly(QStringLiteral("ProviderHorse")));
    }

    void failedUpdateOnOtherProviderIsReported()
    {
        addTrainers();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTranare"));
        ds.open();
        QVERIFY(ds.locate(QStringLiteral("id"), {1}));
        // Makes the copy's segrar, 10, out of date, so the row is not found by its values. Without
        // an update rule there is no second attempt by key.
        db().exec(QStringLiteral("UPDATE tranare SET segrar = 11 WHERE id = 1"));
        ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Ändrad"));
        QVERIFY_THROWS_EXCEPTION(DbError, ds.post());
        QVERIFY(!ds.lastError().isEmpty());
        QVERIFY(!Providers::isKeyOnly(QStringLiteral("ProviderTranare")));
        QCOMPARE(db().scalar(QStringLiteral("SELECT namn FROM tranare WHERE id = 1")).toString(), QStringLiteral("Stig H Johansson"));
        // Posted in memory, unapplied.
        QCOMPARE(ds.asString(QStringLiteral("namn")), QStringLiteral("Ändrad"));
        QCOMPARE(ds.changeCount(), 1);
        // Trying again does not help while the copy holds the old values: the change fails once
        // more and stays. cancelUpdates() drops it and brings back the values read.
        QCOMPARE(ds.applyUpdates(), 1);
        ds.cancelUpdates();
        QCOMPARE(ds.changeCount(), 0);
        QCOMPARE(ds.asString(QStringLiteral("namn")), QStringLiteral("Stig H Johansson"));

        // A deletion of a row changed meanwhile fails the same way.
        db().exec(QStringLiteral("UPDATE tranare SET segrar = 21 WHERE id = 2"));
        QVERIFY(ds.locate(QStringLiteral("id"), {2}));
        QVERIFY_THROWS_EXCEPTION(DbError, ds.deleteRecord());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tranare WHERE id = 2")), 1);
        QCOMPARE(ds.changeCount(), 1);
        // The row is gone from the set though the server still has it, and the deletion is
        // pending. cancelUpdates() puts it back, which makes two rows again.
        QCOMPARE(ds.recordCount(), 1);
        ds.cancelUpdates();
        QCOMPARE(ds.recordCount(), 2);

        // A key-only provider finds it by key.
        Providers::setKeyOnly(QStringLiteral("ProviderTranare"));
        QVERIFY(ds.locate(QStringLiteral("id"), {2}));
        ds.deleteRecord();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tranare WHERE id = 2")), 0);
    }

    void serverErrorLeavesRowPending()
    {
        db().exec(QStringLiteral("DELETE FROM klass WHERE kod = 'Q'"));
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderKlass"));
        ds.open();
        QSignalSpy posted(&ds, &ClientDataSet::afterPost);
        QSignalSpy deleted(&ds, &ClientDataSet::afterDelete);
        // klass is not emptied by this test, so the counts are taken relative to what is already
        // there.
        const int before = ds.recordCount();
        ds.append();
        ds.setFieldValue(QStringLiteral("kod"), QStringLiteral("QQ")); // too long: strict mode refuses
        QVERIFY_THROWS_EXCEPTION(DbError, ds.post());
        // The refused row stays in the set for the user to correct.
        QCOMPARE(ds.recordCount(), before + 1);
        QCOMPARE(ds.changeCount(), 1);
        // Corrects the row that was never stored. The next post has to send it as an insert again,
        // since an update would find no row.
        ds.setFieldValue(QStringLiteral("kod"), QStringLiteral("Q"));
        ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Kvallopp"));
        ds.post();
        QCOMPARE(ds.changeCount(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT namn FROM klass WHERE kod = 'Q'")).toString(), QStringLiteral("Kvallopp"));
        QCOMPARE(posted.count(), 1); // not after the failed write
        QVERIFY(ds.locate(QStringLiteral("kod"), {QStringLiteral("Q")}));
        ds.deleteRecord();
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM klass WHERE kod = 'Q'")), 0);
    }

    // The backup provider writes to the one schema table its statement reads.
    void backupProviderTakesTableFromResult()
    {
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderBkup"));
        ds.setCommandText(QStringLiteral("SELECT * FROM ekvgrp"));
        ds.open();
        QVERIFY(ds.field(0).inTable);
        ds.append();
        ds.setFieldValue(QStringLiteral("id"), 901);
        ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Återläst"));
        ds.post();
        QCOMPARE(db().scalar(QStringLiteral("SELECT namn FROM ekvgrp WHERE id = 901")).toString(), QStringLiteral("Återläst"));

        ClientDataSet script(db());
        script.setProviderName(QStringLiteral("ProviderVisaScript"));
        // A count comes from no column of a table, so the field cannot be written, although this
        // provider too takes its statement from the client.
        script.setCommandText(QStringLiteral("SELECT COUNT(*) AS antal FROM ekvgrp"));
        script.open();
        QVERIFY(!script.field(0).inTable);
        QVERIFY(script.asInteger(QStringLiteral("antal")) >= 1);
    }

    void pendingChangesApplyTogether()
    {
        addTrainers();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTranare"));
        // post() and deleteRecord() now only note the change. The table still has its two rows, 1
        // and 2, until applyUpdates() is called.
        ds.setApplyOnPost(false);
        ds.open();
        ds.append();
        ds.setFieldValue(QStringLiteral("id"), 5);
        ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Ny"));
        ds.post();
        QVERIFY(ds.locate(QStringLiteral("id"), {1}));
        ds.deleteRecord();
        QCOMPARE(ds.changeCount(), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tranare")), 2);
        QCOMPARE(ds.applyUpdates(), 0);
        QCOMPARE(ds.changeCount(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tranare WHERE id = 5")), 1);
        // The insert and the deletion went out in the same call, and a return of 0 above means
        // that neither failed.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tranare WHERE id = 1")), 0);
    }

    // Only what is still to be written counts and goes out: rows inserted and
    // dropped before writing, rows written as they were posted, and rows
    // deleted after a change are each counted once.
    void pendingChangesFollowEveryStep()
    {
        addTrainers();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTranare"));
        ds.setApplyOnPost(false);
        ds.open();
        ds.append();
        ds.setFieldValue(QStringLiteral("id"), 7);
        ds.setFieldValue(QStringLiteral("namn"), QStringLiteral("Borta"));
        ds.post();
        ds.deleteRecord(); // never written: gone at once
        QCOMPARE(ds.changeCount(), 0);
        QVERIFY(ds.locate(QStringLiteral("id"), {2}));
        ds.setFieldValue(QStringLiteral("segrar"), 3);
        ds.post();
        ds.setFieldValue(QStringLiteral("segrar"), 4);
        ds.post();
        // Two posts on the same row make one change. The last value, 4, is the one that is
        // written, as the query further down shows.
        QCOMPARE(ds.changeCount(), 1);
        QVERIFY(ds.locate(QStringLiteral("id"), {1}));
        ds.setFieldValue(QStringLiteral("segrar"), 9);
        ds.post();
        ds.deleteRecord(); // a changed row deleted: one deletion
        QCOMPARE(ds.changeCount(), 2);
        QCOMPARE(ds.applyUpdates(), 0);
        QCOMPARE(ds.changeCount(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tranare")), 1);
        QCOMPARE(count(QStringLiteral("SELECT segrar FROM tranare WHERE id = 2")), 4);

        // Written as posted, nothing stays pending; a change undone is gone.
        ds.setApplyOnPost(true);
        // The cursor is on trainer 2, the only row left. Each round writes at once, and each has
        // to find the row by the value the round before stored.
        for (int v = 10; v < 13; ++v) {
            ds.setFieldValue(QStringLiteral("segrar"), v);
            ds.post();
            QCOMPARE(ds.changeCount(), 0);
        }
        ds.setApplyOnPost(false);
        ds.setFieldValue(QStringLiteral("segrar"), 20);
        ds.post();
        QCOMPARE(ds.changeCount(), 1);
        ds.cancelUpdates();
        QCOMPARE(ds.changeCount(), 0);
        QCOMPARE(ds.applyUpdates(), 0);
        // 12 is the last value written in the loop. The 20 was only pending and went with
        // cancelUpdates().
        QCOMPARE(count(QStringLiteral("SELECT segrar FROM tranare WHERE id = 2")), 12);
    }

    // A row of whole numbers is found and changed with its numbers written
    // out, an empty column among them; a row changed meanwhile is still not
    // found, and the change stays pending.
    void wholeNumberRowUpdatedWrittenOut()
    {
        db().exec(QStringLiteral("DELETE FROM tvlsum"));
        // Row 1 has NULL in s2. A comparison with = never matches NULL in SQL, so finding this row
        // by its values takes a test for NULL.
        db().exec(QStringLiteral("INSERT INTO tvlsum (id, s1, s2) VALUES (1, 5, NULL), (2, 6, 7)"));
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvlSum"));
        ds.setApplyOnPost(false);
        ds.open();
        QVERIFY(ds.locate(QStringLiteral("id"), {1}));
        ds.setFieldValue(QStringLiteral("s1"), -2000000000);
        ds.post();
        QVERIFY(ds.locate(QStringLiteral("id"), {2}));
        ds.setFieldValue(QStringLiteral("s2"), 8);
        ds.post();
        // Comes after both posts but before anything is written, so the copy of row 2 is out of
        // date only when applyUpdates() looks for it.
        db().exec(QStringLiteral("UPDATE tvlsum SET s3 = 1 WHERE id = 2"));
        QCOMPARE(ds.applyUpdates(-1), 1);
        // IS NULL gives 1 and keeps the text from becoming NULL as a whole. Row 1 went through
        // although row 2 failed in the same call.
        QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(s1, ' ', s2 IS NULL) FROM tvlsum WHERE id = 1")).toString(),
                 QStringLiteral("-2000000000 1"));
        QCOMPARE(count(QStringLiteral("SELECT s2 FROM tvlsum WHERE id = 2")), 7);
        QCOMPARE(ds.changeCount(), 1);
    }

    void refreshKeepsTheRow()
    {
        addRaceDays();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        ds.setIndexFieldNames(QStringLiteral("datum;bana"));
        ds.open();
        QVERIFY(ds.findKey({QStringLiteral("2014-10-16"), QStringLiteral("Ö")}));
        // Track B sorts before the row the cursor is on and pushes it from the fifth place to the
        // sixth. The refresh must follow the row and not the place.
        db().exec(QStringLiteral("INSERT INTO tvldag (id, datum, bana) VALUES (7, '2014-10-16', 'B')"));
        ds.refresh();
        QCOMPARE(ds.recordCount(), 7);
        QCOMPARE(ds.asInteger(QStringLiteral("id")), 4);
    }

    // ---- data packet ----

    void xmlPacketRoundTrip()
    {
        addHorses();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("horse.xml"));
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderHorse"));
        ds.open();
        ds.saveToFile(path);

        ClientDataSet back(db());
        // No provider is named: the file holds the fields as well as the rows, and loading it
        // opens the set.
        back.loadFromFile(path);
        QVERIFY(back.isOpen());
        QCOMPARE(back.fieldNames(), ds.fieldNames());
        QCOMPARE(back.recordCount(), 3);
        for (int f = 0; f < ds.fieldCount(); ++f) {
            QCOMPARE(back.field(f).type, ds.field(f).type);
            for (int r = 0; r < ds.recordCount(); ++r) {
                // Checked apart from the value, so that a NULL that came back as 0 or as an empty
                // text is caught even where the two would compare as equal.
                QCOMPARE(back.value(r, f).isNull(), ds.value(r, f).isNull());
                QCOMPARE(back.value(r, f), ds.value(r, f));
            }
        }
        QVERIFY(back.locate(QStringLiteral("id"), {2}));
        QCOMPARE(back.asString(QStringLiteral("namn")), QStringLiteral("Åsa O'Hara"));
        QVERIFY(back.locate(QStringLiteral("id"), {3}));
        QVERIFY(back.fieldByName(QStringLiteral("intakt")).isNull());
        QCOMPARE(back.asString(QStringLiteral("namn")), QStringLiteral("Örnfjäll"));
        // A loaded packet is written nowhere.
        back.setFieldValue(QStringLiteral("namn"), QStringLiteral("Bara i minnet"));
        back.post();
        // Without a provider there is nowhere to write, so the post does not leave a pending
        // change behind either.
        QCOMPARE(back.changeCount(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT namn FROM horse WHERE id = 3")).toString(), QStringLiteral("Örnfjäll"));
    }

    void xmlPacketKeepsTypes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trdatum.xml"));
        ClientDataSet ds(db());
        DataSetField id{QStringLiteral("id"), QMetaType::fromType<short>()};
        DataSetField d{QStringLiteral("datum1"), QMetaType::fromType<QDate>()};
        DataSetField x{QStringLiteral("proc"), QMetaType::fromType<double>()};
        DataSetField t{QStringLiteral("text"), QMetaType::fromType<QString>(), 40};
        // Not a name XML would allow for an element or attribute, so the packet has to carry it in
        // some other way and give it back unchanged.
        DataSetField odd{QStringLiteral("COUNT(*)"), QMetaType::fromType<qlonglong>()};
        ds.createDataSet({id, d, x, t, odd});
        ds.append();
        ds.setFieldValue(QStringLiteral("id"), 1);
        ds.setFieldValue(QStringLiteral("datum1"), QStringLiteral("2014-10-16"));
        ds.setFieldValue(QStringLiteral("proc"), 0.1);
        // The signs that XML has to escape, both kinds of non-ASCII letters in use and a line
        // break, in one value.
        ds.setFieldValue(QStringLiteral("text"), QStringLiteral("<Å & \"Ö\">\nrad två"));
        ds.setFieldValue(QStringLiteral("COUNT(*)"), 123456789012LL);
        ds.post();
        ds.append();
        ds.setFieldValue(QStringLiteral("id"), 2);
        // Made with QString("") since that is empty but not null. QString() would be null, and the
        // difference is what is tested below.
        ds.setFieldValue(QStringLiteral("text"), QString(""));
        ds.post();
        ds.saveToFile(path);

        ClientDataSet back(db());
        back.loadFromFile(path);
        QCOMPARE(back.recordCount(), 2);
        QCOMPARE(back.field(0).type.id(), int(QMetaType::Short));
        QCOMPARE(back.field(3).size, 40);
        QCOMPARE(back.value(0, 1).toDate(), QDate(2014, 10, 16));
        QCOMPARE(back.value(0, 2).toDouble(), 0.1);
        QCOMPARE(back.value(0, 3).toString(), QStringLiteral("<Å & \"Ö\">\nrad två"));
        QCOMPARE(back.value(0, 4).toLongLong(), 123456789012LL);
        // datum1 was not set on the second row and must come back as NULL, not as some default
        // date.
        QVERIFY(back.value(1, 1).isNull());
        // An empty text is not a NULL.
        QVERIFY(!back.value(1, 3).isNull());
        // QString treats null and empty as equal, so this line alone would pass for a NULL. The
        // check above it makes the difference.
        QCOMPARE(back.value(1, 3).toString(), QString());

        QFile bad(dir.filePath(QStringLiteral("bad.xml")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Breaks off with its elements still open. Loading must throw and not return a set with
        // half the content.
        bad.write("<DATAPACKET><METADATA>");
        bad.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, back.loadFromFile(bad.fileName()));
    }

    // ---- the grid model ----

    void modelSmoke()
    {
        addRaceDays();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        ds.setCommandText(QStringLiteral("SELECT id, datum, bana, typ, sh FROM tvldag ORDER BY id"));
        ds.setIndexFieldNames(QStringLiteral("datum;bana"));
        DataSetModel model(&ds);
        // Watches the model through all the steps that follow, and reports a broken rule, such as
        // rows changed without the proper signals, as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        db().exec(QStringLiteral("UPDATE tvldag SET sh = 2.5 WHERE id = 1"));
        ds.open();
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("bana"));
        model.setDisplayLabel(QStringLiteral("bana"), QStringLiteral("Bana"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Bana"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("2014-10-15"));
        QCOMPARE(model.data(model.index(3, 2)).toString(), QStringLiteral("Å"));
        // Numbers are shown with a decimal comma. Row 3 is id 1, fourth by date and track, after
        // 5, 3 and 2.
        QCOMPARE(model.data(model.index(3, 4)).toString(), QStringLiteral("2,5"));
        model.setDecimals(QStringLiteral("sh"), 2);
        QCOMPARE(model.data(model.index(3, 4)).toString(), QStringLiteral("2,50"));
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

        // The view's row and the dataset's cursor follow each other.
        QSignalSpy moved(&model, &DataSetModel::currentRowChanged);
        // Model rows count from 0 and recNo() from 1, so row 2 is record 3. The cursor moves with
        // it, and last() below moves the model's row in return.
        model.setCurrentRow(2);
        QCOMPARE(ds.recNo(), 3);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), 2);
        ds.last();
        QCOMPARE(model.currentRow(), 5);

        // An edit is written at once; a decimal comma or point is accepted.
        QVERIFY(model.setData(model.index(3, 4), QStringLiteral("3,75")));
        QCOMPARE(db().scalar(QStringLiteral("SELECT sh FROM tvldag WHERE id = 1")).toDouble(), 3.75);
        QVERIFY(model.setData(model.index(3, 4), QStringLiteral("4.25")));
        QCOMPARE(db().scalar(QStringLiteral("SELECT sh FROM tvldag WHERE id = 1")).toDouble(), 4.25);
        QCOMPARE(model.data(model.index(3, 4), Qt::EditRole).toString(), QStringLiteral("4,25"));
        // A text that is no number is turned down with false, without an exception.
        QVERIFY(!model.setData(model.index(3, 4), QStringLiteral("fyra")));
        // An edit that moves the row in index order.
        QVERIFY(model.setData(model.index(0, 2), QStringLiteral("Ö")));
        QCOMPARE(db().scalar(QStringLiteral("SELECT bana FROM tvldag WHERE id = 5")).toString(), QStringLiteral("Ö"));
        // The date moves id 5 from the first place to the last, after the 17th, so from here on it
        // is found at row 5 and the others are one row up.
        QVERIFY(model.setData(model.index(0, 1), QStringLiteral("2014-10-18")));
        QCOMPARE(model.data(model.index(5, 0)).toString(), QStringLiteral("5"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT datum FROM tvldag WHERE id = 5")).toDate(), QDate(2014, 10, 18));

        // A failed write is reported, not thrown.
        QSignalSpy failed(&model, &DataSetModel::writeFailed);
        // Changed past the data set, so the row is no longer found by the values read and the edit
        // below cannot be written.
        db().exec(QStringLiteral("UPDATE tvldag SET typ = 'GS75' WHERE id = 6"));
        // Takes the row number from a search, since the edits above have moved rows about.
        const int row6 = [&] { ds.locate(QStringLiteral("id"), {6}); return ds.currentRow(); }();
        QVERIFY(!model.setData(model.index(row6, 3), QStringLiteral("V75")));
        QCOMPARE(failed.count(), 1);

        // Rows inserted, deleted and filtered reach the model.
        ds.cancelUpdates();
        ds.append();
        ds.setFieldValue(QStringLiteral("id"), 8);
        ds.setFieldValue(QStringLiteral("datum"), QStringLiteral("2014-10-14"));
        ds.setFieldValue(QStringLiteral("bana"), QStringLiteral("J"));
        // The model has the new row already before it is posted. After the post it moves to the
        // front, as the 14th is the earliest date.
        QCOMPARE(model.rowCount(), 7);
        ds.post();
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("J"));
        ds.first();
        ds.deleteRecord();
        QCOMPARE(model.rowCount(), 6);
        ds.setFilter([](const DataSetRow &r) { return r.value(QStringLiteral("id")).toInt() < 3; });
        QCOMPARE(model.rowCount(), 2);
        ds.close();
        QCOMPARE(model.rowCount(), 0);
    }

    void modelChosenColumns()
    {
        addTrainers();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTranare"));
        DataSetModel model(&ds);
        // Columns and headings are chosen by name before the set is open, when there are no fields
        // yet, and take effect when it opens.
        model.setColumns({QStringLiteral("namn"), QStringLiteral("segrar")});
        model.setDisplayLabel(QStringLiteral("namn"), QStringLiteral("Tränare"));
        ds.open();
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Tränare"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("10"));
        QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
        model.setReadOnly(true);
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        // Read-only holds in two places: the view is told through flags(), and a direct call to
        // setData() is refused as well.
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x")));
    }

    void disabledControlsSendOneReset()
    {
        addRaceDays();
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvldag"));
        ds.open();
        // Set up after open(), so the signals sent while opening are not counted.
        QSignalSpy moves(&ds, &ClientDataSet::currentRowChanged);
        QSignalSpy resets(&ds, &ClientDataSet::resetDone);
        // From here the loop and the change of index send no signals. enableControls() makes up
        // for them with one reset and one move, so a grid draws once and not for each row passed.
        ds.disableControls();
        ds.first();
        while (!ds.eof())
            ds.next();
        ds.setIndexFieldNames(QStringLiteral("bana"));
        QCOMPARE(moves.count(), 0);
        ds.enableControls();
        QCOMPARE(moves.count(), 1);
        QCOMPARE(resets.count(), 1);
    }

    // A field found once by a name's text is found again by it; when the text
    // at that place changes, or the fields do, the answer follows.
    void fieldByNameTextAtOnePlace()
    {
        ClientDataSet ds(db());
        ds.createDataSet({{QStringLiteral("id"), QMetaType::fromType<int>()}, {QStringLiteral("Kusk"), QMetaType::fromType<int>()},
                          {QStringLiteral("v1"), QMetaType::fromType<int>()}});
        // A buffer of the test's own, so that the text can be changed while its address stays the
        // same.
        char16_t text[] = u"id";
        // fromRawData does not copy: the QString reads the buffer directly, and only its first 2
        // characters, without the ending zero. The buffer has to outlive it.
        const QString namn = QString::fromRawData(reinterpret_cast<const QChar *>(text), 2);
        QCOMPARE(ds.fieldIndex(namn), 0);
        QCOMPARE(ds.fieldIndex(namn), 0);
        text[0] = u'v';
        text[1] = u'1';
        // Same address and length as before but now v1. A lookup that remembered only where the
        // name lay would still answer 0.
        QCOMPARE(ds.fieldIndex(namn), 2);
        text[0] = u'K';
        text[1] = u'U';
        // KU is only the beginning of Kusk. Case is ignored but the whole name must match.
        QCOMPARE(ds.fieldIndex(namn), -1);
        QCOMPARE(ds.fieldIndex(QStringLiteral("kusk")), 1);
        ds.close();
        // The same names in other places: id goes from 0 to 1 and v1 from 2 to 0, so answers
        // remembered from the earlier fields would be wrong.
        ds.createDataSet({{QStringLiteral("v1"), QMetaType::fromType<int>()}, {QStringLiteral("id"), QMetaType::fromType<int>()}});
        text[0] = u'i';
        text[1] = u'd';
        QCOMPARE(ds.fieldIndex(namn), 1);
        QCOMPARE(ds.fieldIndex(QStringLiteral("v1")), 0);
    }
};

// Runs without a GUI application object: the grid model is tested through its own methods, with no
// view on the screen.
QTEST_GUILESS_MAIN(TestClientDataSet)
#include "tst_clientdataset.moc"
