#include "UnitErrors.h"

#include <QtTest>

// Which server errors end a unit of work, which are a row the table refused,
// which are a lost connection a unit is run again after, and which say that
// the server takes no writes at all, so that a run cannot go on.
class TestUnitErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kinds_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("endsUnit");
        QTest::addColumn<bool>("lost");
        QTest::addColumn<bool>("retried");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("duplicate key") << 1062 << false << false << false << false;
        QTest::newRow("trigger SIGNAL") << 1644 << false << false << false << false;
        QTest::newRow("value out of range") << 1264 << false << false << false << false;
        QTest::newRow("deadlock") << 1213 << true << false << true << false;
        QTest::newRow("lock wait timeout") << 1205 << true << false << true << false;
        QTest::newRow("server gone") << 2006 << true << true << true << false;
        QTest::newRow("connection lost") << 2013 << true << true << true << false;
        QTest::newRow("disk full") << 1021 << true << false << false << false;
        QTest::newRow("server read-only") << 1290 << true << false << false << true;
        QTest::newRow("table read only") << 1036 << true << false << false << true;
        QTest::newRow("read-only transaction") << 1792 << true << false << false << true;
    }
    void kinds()
    {
        QFETCH(int, code);
        QFETCH(bool, endsUnit);
        QFETCH(bool, lost);
        QFETCH(bool, retried);
        QFETCH(bool, readOnly);
        const DbError e(QStringLiteral("fel"), code);
        QCOMPARE(UnitErrors::endsUnit(e), endsUnit);
        QCOMPARE(UnitErrors::refusedRow(e), !endsUnit);
        QCOMPARE(UnitErrors::connectionLost(e), lost);
        QCOMPARE(UnitErrors::worthRetrying(e), retried);
        QCOMPARE(UnitErrors::serverReadOnly(e), readOnly);
    }
};

QTEST_APPLESS_MAIN(TestUnitErrors)
#include "tst_uniterrors.moc"
