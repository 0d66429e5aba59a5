#include "ApplicationSetup.h"
#include "DBGrid.h"
#include "GridTabbing.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

// Tab and Shift+Tab leave every kind of grid the windows use, from the grid
// and from a cell being edited; Ctrl+Tab still steps between the windows.
class TestGridTabbing : public QObject
{
    Q_OBJECT

    // A window of the MDI frame holding: a line edit, the grid, a line edit.
    struct Window
    {
        QMdiArea mdi;
        QWidget *w = new QWidget;
        QLineEdit *before = new QLineEdit;
        QLineEdit *after = new QLineEdit;
        QMdiSubWindow *sub = nullptr;

        explicit Window(QAbstractItemView *grid)
        {
            auto *lay = new QVBoxLayout(w);
            lay->addWidget(before);
            lay->addWidget(grid);
            lay->addWidget(after);
            sub = mdi.addSubWindow(w);
            mdi.resize(500, 400);
            mdi.show();
            sub->show();
            QApplication::setActiveWindow(&mdi);
        }
    };

    static QAbstractItemView *makeGrid(const QString &kind)
    {
        if (kind == QLatin1String("DBGrid")) {
            // The grid's keys do not depend on where its rows come from.
            auto *g = new DBGrid;
            g->setModel(new QStandardItemModel(3, 3, g));
            return g;
        }
        // The string grid of Spelförslag: editable cells.
        auto *t = new QTableWidget(3, 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t->setItem(r, c, new QTableWidgetItem);
        return t;
    }

private Q_SLOTS:
    void initTestCase() { GridTabbing::install(*qApp); }

    void tabLeavesGrid_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("editing");
        QTest::newRow("DBGrid") << QStringLiteral("DBGrid") << false;
        QTest::newRow("QTableWidget") << QStringLiteral("QTableWidget") << false;
        QTest::newRow("QTableWidget, cell being edited") << QStringLiteral("QTableWidget") << true;
    }
    void tabLeavesGrid()
    {
        QFETCH(QString, kind);
        QFETCH(bool, editing);
        QAbstractItemView *grid = makeGrid(kind);
        Window win(grid);
        const auto focusGrid = [&] {
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(1, 1));
            QTRY_VERIFY(grid->hasFocus());
            if (editing) {
                QTest::keyClicks(grid, QStringLiteral("7"));
                QTRY_VERIFY(QApplication::focusWidget() != grid && grid->isAncestorOf(QApplication::focusWidget()));
            }
        };

        focusGrid();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), win.after);
        if (editing)
            QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("7"));

        focusGrid();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), win.before);
    }

    // Ctrl+Tab from a grid goes to the next window of the frame.
    void ctrlTabChangesWindow()
    {
        QAbstractItemView *grid = makeGrid(QStringLiteral("DBGrid"));
        Window win(grid);
        auto *other = new QLineEdit;
        QMdiSubWindow *sub2 = win.mdi.addSubWindow(other);
        sub2->show();
        win.mdi.setActiveSubWindow(win.sub);
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(grid, Qt::Key_Control);
        QTRY_COMPARE(win.mdi.activeSubWindow(), sub2);
    }

    // Enter on the grid that has the keyboard, as it always has when no cell
    // is edited, does what a double-click on its current row does; while a
    // cell is edited Enter only ends the edit, keeping what was typed.
    void enterDoesWhatDoubleClickDoes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("DBGrid") << QStringLiteral("DBGrid");
        QTest::newRow("QTableWidget") << QStringLiteral("QTableWidget");
    }
    void enterDoesWhatDoubleClickDoes()
    {
        QFETCH(QString, kind);
        QAbstractItemView *grid = makeGrid(kind);
        enterSomDubbelklick(grid);
        Window win(grid);
        QList<QModelIndex> dubbelklick;
        connect(grid, &QAbstractItemView::doubleClicked, grid, [&](const QModelIndex &i) { dubbelklick << i; });
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(2, 1));
        QTRY_COMPARE(QApplication::focusWidget(), grid);

        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(dubbelklick.size(), 1);
        QCOMPARE(dubbelklick.at(0), grid->model()->index(2, 1));

        QTest::keyClicks(grid, QStringLiteral("5"));
        QTRY_VERIFY(QApplication::focusWidget() != grid && grid->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->model()->index(2, 1).data().toString(), QStringLiteral("5"));
        QCOMPARE(dubbelklick.size(), 1);

        QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(dubbelklick.size(), 2);
    }

    // Escape ends an edit without keeping it and leaves the focus on the grid.
    void escapeEndsEdit()
    {
        QAbstractItemView *grid = makeGrid(QStringLiteral("QTableWidget"));
        Window win(grid);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClicks(grid, QStringLiteral("9"));
        QTRY_VERIFY(QApplication::focusWidget() != grid);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString());
    }
};

QTEST_MAIN(TestGridTabbing)
#include "tst_gridtabbing.moc"
