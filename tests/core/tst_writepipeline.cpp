#include "ClientDataSet.h"
#include "Connection.h"
#include "Db.h"
#include "DbError.h"
#include "DbRequests.h"
#include "SqlLiteral.h"
#include "TestDb.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest>
#include <memory>
#include <optional>

// Writes that wait for their transaction's commit and go with it in one
// request: the transaction reads what waits, a refusal fails the commit and
// nothing of the transaction stays, a savepoint's writes go at once.
class TestWritePipeline : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;

    const Db &db() const { return m_t->db(); }

    QList<int> idn() const
    {
        QList<int> ut;
        QSqlQuery q = db().exec(QStringLiteral("SELECT id FROM vantrad ORDER BY id"));
        while (q.next())
            ut << q.value(0).toInt();
        return ut;
    }
    qlonglong status(const char *namn) const
    {
        QSqlQuery q = db().execDirect(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(namn)));
        return q.next() ? q.value(1).toLongLong() : -1;
    }
    static QString infoga(int id) { return QStringLiteral("INSERT INTO vantrad (id, tal) VALUES (%1, %1)").arg(id); }

    // Another client holding row 5 of vantrad for update in a transaction of
    // its own (`db()`, to end as the test wants), while this session waits
    // `sekunder` for a lock; both end with the object.
    class AnnanHaller
    {
    public:
        AnnanHaller(const TestWritePipeline &t, int sekunder)
            : m_namn(t.m_t->connectionName() + QStringLiteral("_las"))
            , m_egen(t.db())
        {
            Connection::open(m_namn, TestDb::serverParams(t.m_t->databaseName()));
            m_annan.emplace(m_namn);
            m_annan->begin();
            m_annan->exec(QStringLiteral("SELECT id FROM vantrad WHERE id = 5 FOR UPDATE"));
            m_egen.execDirect(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(sekunder));
        }
        ~AnnanHaller()
        {
            m_egen.execDirect(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 50"));
            m_annan.reset();
            Connection::close(m_namn);
        }
        const Db &db() const { return *m_annan; }

    private:
        QString m_namn;
        const Db &m_egen;
        std::optional<Db> m_annan;
    };

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("writepipeline"));
            db().execDirect(QStringLiteral("CREATE TABLE vantrad (id INT PRIMARY KEY, tal SMALLINT NOT NULL)"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void init()
    {
        db().execDirect(QStringLiteral("DELETE FROM vantrad"));
        db().execDirect(QStringLiteral("DELETE FROM tvlkva"));
    }

    // A lock waited for in vain ends the transaction, even where the step
    // that met it passes its own errors over: every later statement of the
    // unit, and its commit, fail with the same error instead of writing on
    // outside it, whether the writes wait for the commit or go at once; once
    // rolled back, the connection goes on.
    void anErrorThatEndsTheUnitStopsEveryLaterWrite_data()
    {
        QTest::addColumn<bool>("pipeline");
        QTest::newRow("writes at once") << false;
        QTest::newRow("writes with the commit") << true;
    }
    void anErrorThatEndsTheUnitStopsEveryLaterWrite()
    {
        QFETCH(bool, pipeline);
        db().execDirect(infoga(5));
        const AnnanHaller haller(*this, 1);
        const Db &h = haller.db();
        std::optional<WritePipeline> p;
        if (pipeline)
            p.emplace(db());
        int fel = 0;
        {
            Transaction t(db());
            db().write(infoga(1));
            try {
                db().execAffected(QStringLiteral("UPDATE vantrad SET tal = 9 WHERE id = 5"));
            } catch (const DbError &e) {
                // A step that passes its errors over.
                fel = e.code();
            }
            QCOMPARE(fel, 1205);
            for (const QString &sql : {infoga(2), QStringLiteral("UPDATE vantrad SET tal = 3 WHERE id = 1")}) {
                try {
                    db().execDirect(sql);
                    QFAIL("a statement after the end of the unit ran");
                } catch (const DbError &e) {
                    QCOMPARE(e.code(), 1205);
                }
            }
            try {
                t.commit();
                QFAIL("the commit of an ended unit went");
            } catch (const DbError &e) {
                QCOMPARE(e.code(), 1205);
            }
        }
        h.rollback();
        QCOMPARE(idn(), QList<int>{5});
        {
            Transaction t(db());
            db().write(infoga(3));
            t.commit();
        }
        QCOMPARE(idn(), (QList<int>{3, 5}));
    }

    // What waits is sent before any other statement, in order; each write's
    // `after` hears the rows it changed.
    void theTransactionReadsWhatWaits()
    {
        const WritePipeline p(db());
        QList<qint64> andrade;
        {
            Transaction t(db());
            QVERIFY(db().inTransaction());
            db().write(infoga(1), [&](qint64 n) { andrade << n; });
            db().write(QStringLiteral("UPDATE vantrad SET tal = 7 WHERE id IN (1, 2)"), [&](qint64 n) { andrade << n; });
            QVERIFY(andrade.isEmpty());
            QCOMPARE(db().scalar(QStringLiteral("SELECT tal FROM vantrad WHERE id = 1")).toInt(), 7);
            QCOMPARE(andrade, (QList<qint64>{1, 1}));
            db().write(infoga(2), [&](qint64 n) { andrade << n; });
            t.commit();
        }
        QCOMPARE(andrade, (QList<qint64>{1, 1, 1}));
        QCOMPARE(idn(), (QList<int>{1, 2}));
        QVERIFY(!db().inTransaction());
    }

    // A refused write fails the commit, not the statement that happened to
    // send it, and the transaction is undone whole: the writes before it in
    // the same request, those sent earlier, and those after it.
    void aRefusalFailsTheCommitAndUndoesTheTransaction_data()
    {
        QTest::addColumn<QString>("fel");
        QTest::addColumn<QString>("text");
        QTest::newRow("duplicate key") << infoga(1) << QStringLiteral("Duplicate entry");
        QTest::newRow("out of range") << QStringLiteral("UPDATE vantrad SET tal = 100000 WHERE id = 1")
                                      << QStringLiteral("Out of range");
        QTest::newRow("no such table") << QStringLiteral("DELETE FROM finnsinte") << QStringLiteral("finnsinte");
    }
    void aRefusalFailsTheCommitAndUndoesTheTransaction()
    {
        QFETCH(QString, fel);
        QFETCH(QString, text);
        const WritePipeline p(db());
        bool efterFel = false;
        try {
            Transaction t(db());
            db().write(infoga(5));
            QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM vantrad")).toInt(), 1);
            db().write(infoga(1));
            db().write(fel);
            db().write(infoga(3), [&](qint64) { efterFel = true; });
            // Sends the refused one; its refusal is not this statement's.
            QCOMPARE(db().scalar(QStringLiteral("SELECT 2")).toInt(), 2);
            db().write(infoga(4), [&](qint64) { efterFel = true; });
            t.commit();
            QFAIL("the commit took a refused write");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(text), qPrintable(e.text()));
            QVERIFY(e.code() > 0);
        }
        QVERIFY(!efterFel);
        QVERIFY(!db().inTransaction());
        QCOMPARE(idn(), QList<int>());
        // The connection goes on as before.
        {
            Transaction t(db());
            db().write(infoga(8));
            t.commit();
        }
        QCOMPARE(idn(), QList<int>{8});
    }

    // Writes sent ahead run while the caller goes on, up to the first the
    // server refuses; the refusal is never lost, whoever reads the answer:
    // the next writes sent ahead throw it before they go, readAhead throws
    // it, and when another statement read the answer first, readAhead or else
    // the commit throws it. The transaction's rollback leaves nothing of it.
    void aWriteSentAheadIsNeverLost_data()
    {
        QTest::addColumn<QString>("laser");
        QTest::newRow("the next write sent ahead") << "ahead";
        QTest::newRow("readAhead") << "readAhead";
        QTest::newRow("a read, then readAhead") << "read";
        QTest::newRow("a read, then the commit") << "commit";
        QTest::newRow("a read, then the commit sent without waiting") << "sent";
    }
    void aWriteSentAheadIsNeverLost()
    {
        QFETCH(QString, laser);
        db().execDirect(infoga(1));
        std::optional<DbError> fel;
        std::optional<WritePipeline> p;
        if (laser == u"sent")
            p.emplace(db());
        try {
            Transaction t(db());
            DbRequests::sendAhead(db(), {infoga(2)});
            // In one request, run up to the refused one (the key is there).
            DbRequests::sendAhead(db(), {infoga(6), infoga(1), infoga(7)});
            if (laser == u"ahead") {
                DbRequests::sendAhead(db(), {infoga(3)});
            } else if (laser == u"readAhead") {
                DbRequests::readAhead(db());
            } else {
                QCOMPARE(idn(), (QList<int>{1, 2, 6}));
                if (laser == u"read")
                    DbRequests::readAhead(db());
            }
            if (laser == u"sent") {
                db().write(infoga(9));
                t.sendCommit();
                if (std::optional<DbError> e = db().takeLateRefusal())
                    throw *e;
            } else {
                t.commit();
            }
        } catch (const DbError &e) {
            fel = e;
        }
        p.reset();
        QVERIFY(fel);
        QCOMPARE(fel->code(), 1062);
        QCOMPARE(idn(), QList<int>{1});
        // The connection goes on, with nothing of the failure left.
        DbRequests::readAhead(db());
        Transaction t(db());
        DbRequests::sendAhead(db(), {infoga(4)});
        DbRequests::sendAhead(db(), {infoga(5), infoga(8)});
        DbRequests::readAhead(db());
        t.commit();
        QCOMPARE(idn(), (QList<int>{1, 4, 5, 8}));
    }

    // A write that must be answered at once takes what waits with it: its own
    // refusal is thrown there and the transaction goes on; a refusal of one
    // that waited is the commit's.
    void aWriteAnsweredAtOnce()
    {
        const WritePipeline p(db());
        {
            Transaction t(db());
            db().write(infoga(1));
            QCOMPARE(db().writeNow(infoga(2)), 1);
            QVERIFY_THROWS_EXCEPTION(DbError, db().writeNow(infoga(1)));
            db().write(infoga(3));
            QVERIFY_THROWS_EXCEPTION(DbError, db().writeNow(infoga(3)));
            QCOMPARE(db().writeNow(QStringLiteral("UPDATE vantrad SET tal = 9")), 3);
            t.commit();
        }
        QCOMPARE(idn(), (QList<int>{1, 2, 3}));
        try {
            Transaction t(db());
            db().write(infoga(1));
            QCOMPARE(db().writeNow(infoga(4)), 0);
            t.commit();
            QFAIL("the commit took a refused write");
        } catch (const DbError &e) {
            QVERIFY(e.text().contains(QStringLiteral("Duplicate entry")));
        }
        QCOMPARE(idn(), (QList<int>{1, 2, 3}));
    }

    // A read written out whole is answered at once, with or without writes
    // that wait: the rows it returned, the begin going with it where it waits.
    void aReadAnsweredAtOnce_data()
    {
        QTest::addColumn<bool>("pipeline");
        QTest::addColumn<int>("skrivna");
        QTest::addColumn<QString>("las");
        QTest::addColumn<int>("rader");
        QTest::newRow("no row, at the begin") << true << 0 << QStringLiteral("SELECT id FROM vantrad WHERE id = 7") << 0;
        QTest::newRow("one row, at the begin, locked")
            << true << 0 << QStringLiteral("SELECT id FROM vantrad WHERE id = 5 LOCK IN SHARE MODE") << 1;
        QTest::newRow("after writes that wait") << true << 2 << QStringLiteral("SELECT id FROM vantrad") << 3;
        QTest::newRow("without pipeline") << false << 2 << QStringLiteral("SELECT id FROM vantrad WHERE id >= 2") << 2;
    }
    void aReadAnsweredAtOnce()
    {
        QFETCH(bool, pipeline);
        QFETCH(int, skrivna);
        QFETCH(QString, las);
        QFETCH(int, rader);
        db().execDirect(infoga(5));
        std::optional<WritePipeline> p;
        if (pipeline)
            p.emplace(db());
        {
            Transaction t(db());
            for (int i = 1; i <= skrivna; ++i)
                db().write(infoga(i));
            QCOMPARE(db().rowsNow(las), qint64(rader));
            db().write(infoga(9));
            t.commit();
        }
        QCOMPARE(idn().size(), skrivna + 2);
    }

    // A read through DbRequests::readNow gives its rows at once: at the
    // start of a unit the begin goes with it (the read sees the unit open and
    // its lock lasts until the commit), after writes that wait they go first.
    void aReadWithItsRows_data()
    {
        QTest::addColumn<bool>("pipeline");
        QTest::addColumn<int>("skrivna");
        QTest::newRow("at the begin") << true << 0;
        QTest::newRow("after writes that wait") << true << 2;
        QTest::newRow("without pipeline") << false << 1;
    }
    void aReadWithItsRows()
    {
        QFETCH(bool, pipeline);
        QFETCH(int, skrivna);
        db().execDirect(infoga(5));
        std::optional<WritePipeline> p;
        if (pipeline)
            p.emplace(db());
        {
            Transaction t(db());
            for (int i = 1; i <= skrivna; ++i)
                db().write(infoga(i));
            QSqlQuery q = DbRequests::readNow(db(), QStringLiteral("SELECT @@in_transaction, COUNT(*), SUM(tal) FROM vantrad "
                                                                   "LOCK IN SHARE MODE"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QCOMPARE(q.value(1).toInt(), skrivna + 1);
            QVERIFY(!q.next());
            // Another session cannot change the rows the unit read until its commit.
            const QString annan = m_t->connectionName() + QStringLiteral("_skriv");
            Connection::open(annan, TestDb::serverParams(m_t->databaseName()));
            const auto stang = qScopeGuard([&] { Connection::close(annan); });
            const Db h(annan);
            h.execDirect(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
            QVERIFY_THROWS_EXCEPTION(DbError, h.execDirect(QStringLiteral("UPDATE vantrad SET tal = 1 WHERE id = 5")));
            db().write(infoga(9));
            t.commit();
        }
        QCOMPARE(idn().size(), skrivna + 2);
    }

    // A written-out read whose statement fails is thrown where it is read,
    // and a read at the begin that fails leaves nothing open on the server.
    void aReadNowRefused()
    {
        const WritePipeline p(db());
        {
            Transaction t(db());
            QVERIFY_THROWS_EXCEPTION(DbError, DbRequests::readNow(db(), QStringLiteral("SELECT id FROM finnsinte")));
            db().write(infoga(1));
            t.commit();
        }
        QCOMPARE(idn(), (QList<int>{1}));
        QVERIFY(!db().inTransaction());
    }

    // Values written into a statement's text go only where a value is bound:
    // a question mark inside quotes stays, and a value that must be bound, or
    // places and values that differ in number, leave nothing written.
    void valuesWrittenIn_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("varden");
        QTest::addColumn<QString>("text");
        QTest::newRow("numbers") << QStringLiteral("SELECT ? + ?") << QVariantList{2, 0.5} << QStringLiteral("SELECT 2 + 5e-01");
        QTest::newRow("quoted marks stay") << QStringLiteral("SELECT '?', \"?\", `?` FROM t WHERE a = ? AND b = 'x\\'?'")
                                           << QVariantList{7}
                                           << QStringLiteral("SELECT '?', \"?\", `?` FROM t WHERE a = 7 AND b = 'x\\'?'");
        QTest::newRow("a text") << QStringLiteral("SELECT ?") << QVariantList{QStringLiteral("Å'")}
                                << QStringLiteral("SELECT _utf8mb4 X'c38527'");
        QTest::newRow("empty value") << QStringLiteral("SELECT ?") << QVariantList{QVariant()} << QStringLiteral("SELECT NULL");
        QTest::newRow("a date is bound") << QStringLiteral("SELECT ?") << QVariantList{QDate(2024, 1, 1)} << QString();
        QTest::newRow("too few values") << QStringLiteral("SELECT ?, ?") << QVariantList{1} << QString();
        QTest::newRow("too many values") << QStringLiteral("SELECT ?") << QVariantList{1, 2} << QString();
    }
    void valuesWrittenIn()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, varden);
        QFETCH(QString, text);
        QCOMPARE(DbRequests::written(sql, varden), text);
    }

    // The read's own refusal is thrown there and the transaction goes on; a
    // waiting write's refusal is the commit's, and the read still answers;
    // a lock waited for in vain by the read ends the unit.
    void aReadsRefusals()
    {
        const WritePipeline p(db());
        db().execDirect(infoga(5));
        {
            Transaction t(db());
            QVERIFY_THROWS_EXCEPTION(DbError, db().rowsNow(QStringLiteral("SELECT id FROM finnsinte")));
            db().write(infoga(1));
            t.commit();
        }
        QCOMPARE(idn(), (QList<int>{1, 5}));
        try {
            Transaction t(db());
            db().write(infoga(5));
            QCOMPARE(db().rowsNow(QStringLiteral("SELECT id FROM vantrad")), qint64(2));
            t.commit();
            QFAIL("the commit took a refused write");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("Duplicate entry")), qPrintable(e.text()));
        }
        QCOMPARE(idn(), (QList<int>{1, 5}));
        const AnnanHaller haller(*this, 1);
        const Db &h = haller.db();
        try {
            Transaction t(db());
            try {
                db().rowsNow(QStringLiteral("SELECT id FROM vantrad WHERE id = 5 LOCK IN SHARE MODE"));
                QFAIL("a lock waited for in vain was answered");
            } catch (const DbError &e) {
                QCOMPARE(e.code(), 1205);
            }
            db().write(infoga(2));
            t.commit();
            QFAIL("the commit of an ended unit went");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), 1205);
        }
        h.rollback();
        QCOMPARE(idn(), (QList<int>{1, 5}));
    }

    // A value written into a statement's text reaches the server as the same
    // value bound would: texts that hold quotes, backslashes, a NUL, a
    // statement's end or letters beyond ASCII whole, an empty text as empty
    // and a null one as NULL, numbers as they are.
    void aValueWrittenInIsTheBoundValue_data()
    {
        QTest::addColumn<QVariant>("varde");
        QTest::newRow("track code") << QVariant(QStringLiteral("ÖS"));
        QTest::newRow("quotes and backslash") << QVariant(QStringLiteral("a'b\\'; DROP TABLE vantrad; -- \""));
        QTest::newRow("NUL and line end") << QVariant(QString(QStringLiteral("x\ny")) + QChar(0) + QStringLiteral("z"));
        QTest::newRow("beyond the basic plane") << QVariant(QStringLiteral("h\U0001F40Est"));
        QTest::newRow("three bytes a letter") << QVariant(QStringLiteral("€ 5 – ½"));
        QTest::newRow("empty") << QVariant(QStringLiteral(""));
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("whole number") << QVariant(-42);
        QTest::newRow("fraction") << QVariant(0.1 + 0.2);
        // Written in the fewest digits that give the same double back.
        QTest::newRow("one digit") << QVariant(0.1);
        QTest::newRow("whole as a fraction") << QVariant(1.0);
        QTest::newRow("third") << QVariant(1.0 / 3);
        QTest::newRow("smallest") << QVariant(4.9406564584124654e-324);
        QTest::newRow("largest") << QVariant(1.7976931348623157e308);
        QTest::newRow("negative") << QVariant(-146.33333333333334);
    }
    void aValueWrittenInIsTheBoundValue()
    {
        QFETCH(QVariant, varde);
        const QString text = sqlValueText(varde);
        QVERIFY(!text.isEmpty());
        const QVariant lika = db().scalar(QStringLiteral("SELECT CAST(%1 AS BINARY) <=> CAST(? AS BINARY)").arg(text), {varde});
        QCOMPARE(lika.toInt(), 1);
        const bool tomt = varde.typeId() == QMetaType::QString && varde.toString().isNull();
        QCOMPARE(db().scalar(QStringLiteral("SELECT %1 IS NULL").arg(text)).toInt(), tomt ? 1 : 0);
    }

    // An `after` that checks the write may refuse it: the commit then fails
    // and nothing of the transaction stays.
    void aCheckRefusesTheCommit()
    {
        const WritePipeline p(db());
        try {
            Transaction t(db());
            db().write(infoga(1));
            db().write(
                QStringLiteral("UPDATE vantrad SET tal = 2 WHERE id = 99"),
                [](qint64 n) {
                    if (n == 0)
                        throw DbError(QStringLiteral("raden fanns inte"));
                },
                true);
            t.commit();
            QFAIL("the commit went past the check");
        } catch (const DbError &e) {
            QCOMPARE(e.text(), QStringLiteral("raden fanns inte"));
        }
        QCOMPARE(idn(), QList<int>());
    }

    // The race's sums written where-all: a row another user changed since it
    // was read fails the race's commit, and the race's other writes go with it.
    void aSumsRowChangedByAnotherFailsTheCommit()
    {
        db().execDirect(QStringLiteral("INSERT INTO tvlkva (id, s1, s2) VALUES (1, 10, 20)"));
        ClientDataSet ds(db());
        ds.setProviderName(QStringLiteral("ProviderTvlKva"));
        ds.setCommandText(QStringLiteral("SELECT * FROM tvlkva WHERE id = 1"));
        ds.open();
        ds.setApplyOnPost(false);
        ds.setWritesMayWait(true);

        const QString annan = QStringLiteral("pipeline_annan");
        Connection::open(annan, TestDb::serverParams(m_t->databaseName()));
        Db(annan).execDirect(QStringLiteral("UPDATE tvlkva SET s2 = 21 WHERE id = 1"));
        Connection::close(annan);

        const WritePipeline p(db());
        try {
            Transaction t(db());
            db().write(infoga(1));
            ds.edit();
            ds.setFieldValue(QStringLiteral("s1"), 11);
            ds.post();
            QCOMPARE(ds.applyUpdates(0), 0);
            t.commit();
            QFAIL("the commit took a row another user had changed");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("har ändrats av en annan användare")), qPrintable(e.text()));
        }
        QCOMPARE(idn(), QList<int>());
        QCOMPARE(db().scalar(QStringLiteral("SELECT s1 FROM tvlkva WHERE id = 1")).toInt(), 10);

        // A row that already holds the new values was found all the same.
        ds.close();
        ds.open();
        ds.setApplyOnPost(false);
        Db(db()).execDirect(QStringLiteral("UPDATE tvlkva SET s1 = 12 WHERE id = 1"));
        {
            Transaction t(db());
            ds.edit();
            ds.setFieldValue(QStringLiteral("s1"), 12);
            ds.post();
            ds.applyUpdates(0);
            db().write(infoga(2));
            t.commit();
        }
        QCOMPARE(idn(), QList<int>{2});
    }

    // Inside a savepoint the writes go at once: its rollback undoes them and
    // the outer transaction's stay.
    void aSavepointsWritesGoAtOnce()
    {
        const WritePipeline p(db());
        {
            Transaction t(db());
            db().write(infoga(1));
            try {
                Transaction inre(db());
                QVERIFY(inre.nested());
                db().write(infoga(2));
                db().write(infoga(1));
                QFAIL("the savepoint's refused write waited");
            } catch (const DbError &e) {
                QVERIFY(e.text().contains(QStringLiteral("Duplicate entry")));
            }
            db().write(infoga(3));
            t.commit();
        }
        QCOMPARE(idn(), (QList<int>{1, 3}));
    }

    // Without a pipeline, or outside a transaction, a write runs at once.
    void withoutPipelineAWriteRunsAtOnce()
    {
        db().write(infoga(1));
        QCOMPARE(idn(), QList<int>{1});
        Transaction t(db());
        QVERIFY_THROWS_EXCEPTION(DbError, db().write(infoga(1)));
        qint64 andrade = -1;
        db().write(QStringLiteral("UPDATE vantrad SET tal = 3"), [&](qint64 n) { andrade = n; });
        QCOMPARE(andrade, 1);
        t.commit();
        const WritePipeline p(db());
        db().write(infoga(2));
        QCOMPARE(idn(), (QList<int>{1, 2}));
    }

    // A transaction that wrote nothing sends nothing: no begin, no commit.
    void anUnusedTransactionCostsNothing()
    {
        const WritePipeline p(db());
        const qlonglong fore = status("Com_commit");
        const qlonglong forebegin = status("Com_begin");
        for (int i = 0; i < 3; ++i) {
            Transaction t(db());
            QVERIFY(db().inTransaction());
            t.commit();
        }
        {
            Transaction t(db());
        }
        QCOMPARE(status("Com_commit"), fore);
        QCOMPARE(status("Com_begin"), forebegin);
        QVERIFY(!db().inTransaction());
    }

    // A commit sent without waiting for its answer: the next transaction begins
    // meanwhile, and the connection's next statement reads the answer first. A
    // refusal then undoes the transaction it was sent in and is kept until it
    // is taken; the next transaction's commit throws it until then, and a
    // transaction after that commits as usual.
    void aCommitSentWithoutWaiting()
    {
        const WritePipeline p(db());
        {
            Transaction t(db());
            db().write(infoga(1));
            QVERIFY(t.sendCommit());
        }
        {
            Transaction t(db());
            QVERIFY(db().inTransaction());
            db().write(infoga(2));
            QCOMPARE(idn(), (QList<int>{1, 2}));
            t.commit();
        }
        QVERIFY(!db().takeLateRefusal());

        // Refused: the rows of its transaction are gone, and the one begun after it must not commit.
        {
            Transaction t(db());
            db().write(infoga(3));
            db().write(infoga(1));
            QVERIFY(t.sendCommit());
        }
        {
            Transaction t(db());
            db().write(infoga(4));
            QCOMPARE(idn(), (QList<int>{1, 2, 4}));
            QVERIFY_THROWS_EXCEPTION(DbError, t.commit());
        }
        const std::optional<DbError> fel = db().takeLateRefusal();
        QVERIFY(fel);
        QVERIFY2(fel->text().contains(QStringLiteral("Duplicate")), qPrintable(fel->text()));
        QVERIFY(!db().takeLateRefusal());
        QCOMPARE(idn(), (QList<int>{1, 2}));
        {
            Transaction t(db());
            db().write(infoga(5));
            t.commit();
        }
        QCOMPARE(idn(), (QList<int>{1, 2, 5}));

        // What cannot go in one request with the commit is committed at once.
        {
            Transaction t(db());
            QVERIFY(!t.sendCommit());
        }
        {
            const WritesAtOnce genast(db());
            Transaction t(db());
            db().write(infoga(6));
            QVERIFY(!t.sendCommit());
        }
        QCOMPARE(idn(), (QList<int>{1, 2, 5, 6}));
    }

    // Two commits go unanswered at a time; a third reads the first's answer
    // before it goes. A commit sent behind a refused one goes no further on
    // the server: the refused transaction is still open there with what it
    // wrote before the refusal, and the begin of the one behind it must not
    // commit that. Both are undone, the refusal is the first's, and the
    // connection goes on.
    void twoCommitsWithoutWaiting()
    {
        const WritePipeline p(db(), 2);
        auto skicka = [this](const QList<int> &ids) {
            Transaction t(db());
            for (int id : ids)
                db().write(infoga(id));
            return t.sendCommit();
        };
        QVERIFY(skicka({1}));
        QVERIFY(skicka({2}));
        QVERIFY(skicka({3}));
        QCOMPARE(idn(), (QList<int>{1, 2, 3}));
        QVERIFY(!db().takeLateRefusal());

        QVERIFY(skicka({4, 1}));
        QVERIFY(skicka({5}));
        {
            Transaction t(db());
            db().write(infoga(6));
            QVERIFY_THROWS_EXCEPTION(DbError, t.sendCommit());
        }
        const std::optional<DbError> fel = db().takeLateRefusal();
        QVERIFY(fel);
        QVERIFY2(fel->text().contains(QStringLiteral("Duplicate")), qPrintable(fel->text()));
        QCOMPARE(idn(), (QList<int>{1, 2, 3}));
        QVERIFY(!db().inTransaction());

        QVERIFY(skicka({7}));
        QVERIFY(skicka({8}));
        QCOMPARE(idn(), (QList<int>{1, 2, 3, 7, 8}));
    }

    // The session's database is told while commits sent before are still
    // being written (here one waits for another client's lock): none of them
    // can have changed it. A commit that may have (a USE among its writes)
    // is answered first, and the database is the one it chose.
    void theDatabaseIsToldWithoutWaitingForCommits()
    {
        const QString egen = db().currentSchema();
        db().execDirect(infoga(5));
        const AnnanHaller haller(*this, 3);
        const Db &h = haller.db();
        {
            const WritePipeline p(db(), 2);
            {
                Transaction t(db());
                db().write(QStringLiteral("UPDATE vantrad SET tal = 7 WHERE id = 5"));
                QVERIFY(t.sendCommit());
            }
            // Read here, the answer would be the lock's wait given up.
            QCOMPARE(db().currentSchema(), egen);
            h.commit();
            QVERIFY(!db().takeLateRefusal());
            QCOMPARE(db().scalar(QStringLiteral("SELECT tal FROM vantrad WHERE id = 5")).toInt(), 7);

            auto tillbaka = qScopeGuard([&] { db().execDirect(QStringLiteral("USE `%1`").arg(egen)); });
            {
                Transaction t(db());
                db().write(QStringLiteral("UPDATE vantrad SET tal = 8 WHERE id = 5"));
                db().write(QStringLiteral("USE information_schema"));
                QVERIFY(t.sendCommit());
            }
            QCOMPARE(db().currentSchema(), QStringLiteral("information_schema"));
        }
        QCOMPARE(db().currentSchema(), egen);
        QCOMPARE(db().scalar(QStringLiteral("SELECT tal FROM vantrad WHERE id = 5")).toInt(), 8);
    }

    // The pipeline's end reads an answer still waiting.
    void theAnswerIsReadAtThePipelinesEnd()
    {
        {
            const WritePipeline p(db());
            Transaction t(db());
            db().write(infoga(1));
            QVERIFY(t.sendCommit());
        }
        QCOMPARE(idn(), (QList<int>{1}));
        QVERIFY(!db().inTransaction());
    }
};

QTEST_GUILESS_MAIN(TestWritePipeline)
#include "tst_writepipeline.moc"
