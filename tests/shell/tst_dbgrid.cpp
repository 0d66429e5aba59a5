#include "DBGrid.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QtTest>

// The grid every register and list window shows its rows in.
class TestDbGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Row numbers past 9 are read whole, not cut to their first digit.
    void rowNumbersShowWhole()
    {
        QStandardItemModel model(15, 2);
        DBGrid grid;
        grid.setModel(&model);
        grid.resize(300, 500);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView *h = grid.verticalHeader();
        QCOMPARE(model.headerData(14, Qt::Vertical).toString(), QStringLiteral("15"));
        QVERIFY2(h->width() >= h->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(h->width()).arg(h->sizeHint().width())));
        QVERIFY(h->width() > h->fontMetrics().horizontalAdvance(QStringLiteral("15")));
    }
};

QTEST_MAIN(TestDbGrid)
#include "tst_dbgrid.moc"
