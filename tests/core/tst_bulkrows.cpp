#include "BulkRows.h"
#include "Db.h"
#include "DbError.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

// Rows written many to a statement: every text reaches the table as it was,
// whatever it holds, and never as part of the statement.
class TestBulkRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;

    const Db &db() const { return m_t->db(); }

    static QStringList texter()
    {
        return {QStringLiteral("O'Brien"),
                QStringLiteral("back\\slash\\"),
                QStringLiteral("Åsa Öström på Ärlan"),
                QStringLiteral("? och %1 och %2"),
                QStringLiteral("\"'); DELETE FROM bulk_rad; -- "),
                QStringLiteral("1,5"),
                QStringLiteral("%"),
                QString()};
    }

    // Each row's texts, by key.
    QMap<int, QStringList> rader() const
    {
        QMap<int, QStringList> ut;
        QSqlQuery q = db().exec(QStringLiteral("SELECT id, namn, kod, COALESCE(tal, -1) FROM bulk_rad ORDER BY id"));
        while (q.next())
            ut.insert(q.value(0).toInt(),
                      {q.value(1).isNull() ? QStringLiteral("<NULL>") : q.value(1).toString(), q.value(2).toString(),
                       QString::number(q.value(3).toDouble(), 'g', 17)});
        return ut;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("bulkrows"));
            db().execDirect(QStringLiteral("CREATE TABLE bulk_rad (id INT PRIMARY KEY, namn VARCHAR(80) NULL, "
                                           "kod VARCHAR(20) NOT NULL DEFAULT '', tal DOUBLE NULL) "
                                           "CHARACTER SET utf8mb4"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void init() { db().execDirect(QStringLiteral("DELETE FROM bulk_rad")); }

    // No text of a row is ever part of a statement; the numbers are.
    void textsAreBound()
    {
        BulkRows rows(QStringLiteral("bulk_rad"), {"id", "namn", "kod", "tal"});
        int id = 0;
        for (const QString &t : texter())
            rows.add({++id, t, QStringLiteral("1,5"), 0.1});
        using Bygg = void (BulkRows::*)(int, const BulkRows::Send &, BulkRows::Form) const;
        for (Bygg bygg : {Bygg(&BulkRows::insert), Bygg(&BulkRows::upsert), Bygg(&BulkRows::update)}) {
            int satser = 0;
            (rows.*bygg)(3, [&](const QString &sql, const QVariantList &bound) {
                ++satser;
                QVERIFY2(!sql.contains(QStringLiteral("1,5")) && !sql.contains(u'\''), qPrintable(sql));
                QVERIFY2(sql.contains(QStringLiteral("1e-01")), qPrintable(sql));
                QCOMPARE(sql.count(u'?'), bound.size());
                for (const QVariant &v : bound)
                    QCOMPARE(v.typeId(), QMetaType::QString);
            }, BulkRows::Form::NumbersWritten);
            QCOMPARE(satser, 3);

            // Every value bound: the batches of one size are one statement text.
            QStringList satsTexter;
            (rows.*bygg)(3, [&](const QString &sql, const QVariantList &bound) {
                QVERIFY2(!sql.contains(QStringLiteral("e-01")), qPrintable(sql));
                QCOMPARE(sql.count(u'?'), bound.size());
                satsTexter << sql;
            }, BulkRows::Form::AllBound);
            QCOMPARE(satsTexter.size(), 4); // 3, 3, 1, 1 of 8 rows
            QCOMPARE(satsTexter.at(0), satsTexter.at(1));
            QCOMPARE(satsTexter.at(2), satsTexter.at(3));
        }
    }

    // Written in batches by each form, read back as they were.
    void roundTrip_data()
    {
        QTest::addColumn<int>("perStatement");
        QTest::newRow("one statement") << 500;
        QTest::newRow("batches and a short last one") << 3;
        QTest::newRow("a row to a statement") << 1;
    }
    void roundTrip()
    {
        QFETCH(int, perStatement);
        const QStringList t = texter();
        BulkRows nya(QStringLiteral("bulk_rad"), {"id", "namn", "kod", "tal"});
        QMap<int, QStringList> vantat;
        for (int i = 0; i < t.size(); ++i) {
            const QVariant namn = t.at(i).isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.at(i));
            nya.add({i + 1, namn, QStringLiteral("k%1").arg(i), i == 2 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(i / 3.0)});
            vantat.insert(i + 1, {t.at(i).isNull() ? QStringLiteral("<NULL>") : t.at(i), QStringLiteral("k%1").arg(i),
                                  QString::number(i == 2 ? -1.0 : i / 3.0, 'g', 17)});
        }
        nya.insert(db(), perStatement);
        QCOMPARE(rader(), vantat);

        // The texts move one row on: the key's row takes the next one's text.
        BulkRows andrade(QStringLiteral("bulk_rad"), {"id", "namn"});
        for (int i = 0; i < t.size(); ++i) {
            const QString ny = t.at((i + 1) % t.size());
            andrade.add({i + 1, ny.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(ny)});
            vantat[i + 1][0] = ny.isNull() ? QStringLiteral("<NULL>") : ny;
        }
        andrade.update(db(), perStatement);
        QCOMPARE(rader(), vantat);

        // Only the columns named change; the others stay.
        BulkRows koder(QStringLiteral("bulk_rad"), {"id", "kod"});
        for (int i = 0; i < t.size(); ++i) {
            koder.add({i + 1, t.at(i).isNull() ? QStringLiteral("?") : t.at(i).left(20)});
            vantat[i + 1][1] = t.at(i).isNull() ? QStringLiteral("?") : t.at(i).left(20);
        }
        koder.upsert(db(), perStatement);
        QCOMPARE(rader(), vantat);
    }

    // Every value written into the statement: texts of one, two, three and
    // four UTF-8 bytes a letter, quotes and placeholders among them, reach the
    // table as they were, and nothing is left to bind.
    void everyValueWrittenIn()
    {
        QStringList t = texter();
        t << QStringLiteral("€ 5 – ½") << QStringLiteral("h\U0001F40Est") << QStringLiteral("");
        BulkRows rows(QStringLiteral("bulk_rad"), {"id", "namn", "kod", "tal"});
        QMap<int, QStringList> vantat;
        for (int i = 0; i < t.size(); ++i) {
            const QVariant namn = t.at(i).isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.at(i));
            rows.add({i + 1, namn, t.at(i).isNull() ? QStringLiteral("?") : t.at(i).left(20), i / 3.0});
            vantat.insert(i + 1, {t.at(i).isNull() ? QStringLiteral("<NULL>") : t.at(i),
                                  t.at(i).isNull() ? QStringLiteral("?") : t.at(i).left(20), QString::number(i / 3.0, 'g', 17)});
        }
        int satser = 0;
        rows.insert(4, [&](const QString &sql, const QVariantList &bound) {
            ++satser;
            QVERIFY2(bound.isEmpty(), qPrintable(sql));
            db().execDirect(sql);
        }, BulkRows::Form::AllWritten);
        QCOMPARE(satser, 3);
        QCOMPARE(rader(), vantat);
    }

    // A refused batch reaches the caller.
    void refusalReachesCaller()
    {
        BulkRows rows(QStringLiteral("bulk_rad"), {"id", "namn"});
        rows.add({1, QStringLiteral("a")});
        rows.add({1, QStringLiteral("b")});
        QVERIFY_THROWS_EXCEPTION(DbError, rows.insert(db()));
    }
};

QTEST_GUILESS_MAIN(TestBulkRows)
#include "tst_bulkrows.moc"
