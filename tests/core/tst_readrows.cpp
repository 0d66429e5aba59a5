/*
 * Checks that DbRequests::readRows hands over the same rows as stepping through
 * QSqlQuery::value(). initTestCase fills two tables in a database that m_t holds for the whole
 * run. sameAsValue runs each query twice, through byValue for the expected rows and through
 * readRows for the actual ones, and compares them cell by cell. leftToTheQuery takes answers that
 * readRows declines by returning false, after which the caller must be able to read the query
 * itself from the first row.
 */
#include "Db.h"
#include "DbError.h"
#include "DbRequests.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

// Rows read straight from the client library's copy of an answer are the
// rows QSqlQuery::value() gives: the same values of the same types, NULL of
// the column's type; an answer that is not held so is left to the query.
class TestReadRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;

    // Needs m_t, which initTestCase sets; QtTest skips the tests if that fails.
    const Db &db() const { return m_t->db(); }

    // The query must stand before its first row, since next() is called ahead of each read.
    static QList<QVariantList> byValue(QSqlQuery q)
    {
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
            rows << r;
        }
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("readrows"));
            db().execDirect(QStringLiteral(
                "CREATE TABLE radtyper (id INT PRIMARY KEY, liten TINYINT, utan TINYINT UNSIGNED, kort SMALLINT, "
                "kortu SMALLINT UNSIGNED, mellan MEDIUMINT, heltal INT UNSIGNED, stor BIGINT, storu BIGINT UNSIGNED, "
                "ar YEAR, datum DATE, namn VARCHAR(20), lang TEXT, tecken CHAR(3))"));
            // Row 1 holds the limits of the integer types, row 2 zeros and empty strings, and row
            // 3 NULL in every column but the key. Rows 4 and 5 have the first and last YEAR, and
            // names that repeat row 1 or differ from it in the last letter only.
            db().execDirect(QStringLiteral(
                "INSERT INTO radtyper VALUES "
                "(1, -128, 255, -32768, 65535, -8388608, 4294967295, -9223372036854775808, 18446744073709551615, 2024, "
                "'2025-05-02', 'Åkesson', 'Müller \U0001F434 häst', 'ab '),"
                "(2, 0, 0, 0, 0, 0, 0, 0, 0, NULL, '1999-12-31', '', '', ''),"
                "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                "(4, 1, 1, 1, 1, 1, 1, 1, 1, 1901, '2000-02-29', 'Åkesson', 'ab', 'Åk'),"
                "(5, 1, 1, 1, 1, 1, 1, 1, 1, 2155, '2000-02-29', 'Åkessom', 'abc', 'Åk')"));
            db().execDirect(QStringLiteral("CREATE TABLE andra (id INT PRIMARY KEY, belopp DECIMAL(8,2), tal DOUBLE)"));
            db().execDirect(QStringLiteral("INSERT INTO andra VALUES (1, 12.50, 0.25), (2, NULL, NULL)"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }

    void sameAsValue_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("columns");
        QTest::newRow("every kind") << QStringLiteral("SELECT * FROM radtyper ORDER BY id") << 14;
        // Asks for 3 of the answer's 14 columns; the rest must be left out of the rows.
        QTest::newRow("the first columns") << QStringLiteral("SELECT * FROM radtyper ORDER BY id") << 3;
        QTest::newRow("no rows") << QStringLiteral("SELECT * FROM radtyper WHERE id > 9") << 14;
        QTest::newRow("computed") << QStringLiteral("SELECT LOWER(namn), id + 1, MAX(datum) FROM radtyper GROUP BY id ORDER BY id") << 3;
    }
    void sameAsValue()
    {
        QFETCH(QString, sql);
        QFETCH(int, columns);
        QList<QVariantList> expected = byValue(DbRequests::readNow(db(), sql));
        for (QVariantList &r : expected)
            r = r.mid(0, columns);
        QList<QVariantList> rows;
        QSqlQuery q = DbRequests::readNow(db(), sql);
        // The callback moves each row out, so readRows cannot count on the list keeping its cells
        // from one call to the next.
        QVERIFY(DbRequests::readRows(q, columns, [&](QVariantList &r) { rows << std::move(r); }));
        // After a true result the query has no rows left to give.
        QVERIFY(!q.next());
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i).size(), qsizetype(columns));
            for (int c = 0; c < columns; ++c) {
                const QVariant &a = rows.at(i).at(c), &b = expected.at(i).at(c);
                // Row and column counted from 0: "2/11" is namn in the row with id 3, a NULL.
                const QByteArray var = QByteArray::number(i) + '/' + QByteArray::number(c);
                // Types are compared first because QVariant's == converts between number types, so
                // an int 1 equals a 64-bit 1.
                QVERIFY2(a.metaType() == b.metaType(), (var + ": " + a.metaType().name() + " != " + b.metaType().name()).constData());
                QVERIFY2(a.isNull() == b.isNull(), var.constData());
                QVERIFY2(a == b, (var + ": " + a.toString().toUtf8() + " != " + b.toString().toUtf8()).constData());
                // In Qt 6 a QVariant holding a null QString is not itself null, and a null QString
                // equals "", so the two checks above would miss that difference.
                if (b.typeId() == QMetaType::QString)
                    QVERIFY2(a.toString().isNull() == b.toString().isNull(), var.constData());
            }
        }
    }

    // Decimals and a bound statement's answer are read through the query, which is left unread.
    void leftToTheQuery_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<QString>("sql");
        QTest::newRow("decimal column") << false << QStringLiteral("SELECT id, belopp FROM andra ORDER BY id");
        QTest::newRow("double column") << false << QStringLiteral("SELECT id, tal FROM andra ORDER BY id");
        QTest::newRow("bound statement") << true << QStringLiteral("SELECT id FROM andra ORDER BY id");
    }
    void leftToTheQuery()
    {
        QFETCH(bool, bound);
        QFETCH(QString, sql);
        QSqlQuery q = bound ? db().exec(sql) : DbRequests::readNow(db(), sql);
        int handed = 0;
        // The refusal has to come before any row is handed over; a caller that then reads the
        // query would otherwise get those rows twice.
        QVERIFY(!DbRequests::readRows(q, q.record().count(), [&](QVariantList &) { ++handed; }));
        QCOMPARE(handed, 0);
        // Getting id 1 here shows that the refused attempt did not move the query's position.
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QVERIFY(!q.next());
    }
};

QTEST_GUILESS_MAIN(TestReadRows)
#include "tst_readrows.moc"
