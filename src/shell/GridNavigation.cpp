/*
 * Ties a navigator's four buttons to a table's current row in both directions. A click only moves
 * the current cell; the grid's own signals then run visa, which sets the enabled states.
 */
#include "GridNavigation.h"

#include "DBNavigator.h"

#include <QAbstractItemModel>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace GridNavigation {

void koppla(DBNavigator *nav, QTableWidget *grid)
{
    nav->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    const auto flytta = [nav, grid](DBNavigator::Button b, auto rad) {
        QObject::connect(nav->button(b), &QToolButton::clicked, grid, [grid, rad] {
            const int n = grid->rowCount();
            // With no current row (-1), Prior asks for -2 and is clamped to row 0. An empty grid
            // is skipped, since clamp needs an upper bound not below 0.
            if (n > 0)
                grid->setCurrentCell(std::clamp(rad(grid->currentRow(), n), 0, n - 1), std::max(0, grid->currentColumn()));
        });
    };
    flytta(DBNavigator::First, [](int, int) { return 0; });
    flytta(DBNavigator::Prior, [](int r, int) { return r - 1; });
    flytta(DBNavigator::Next, [](int r, int) { return r + 1; });
    flytta(DBNavigator::Last, [](int, int n) { return n - 1; });
    const auto folj = [nav, grid] { visa(nav, grid); };
    QObject::connect(grid, &QTableWidget::currentCellChanged, nav, folj);
    QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, nav, folj);
    QObject::connect(grid->model(), &QAbstractItemModel::rowsRemoved, nav, folj);
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, nav, folj);
    // The signals tell only of later changes, so the buttons are set once for the rows already
    // there.
    visa(nav, grid);
}

void visa(DBNavigator *nav, const QTableWidget *grid)
{
    const int r = grid->currentRow();
    const int n = grid->rowCount();
    // In a one-row grid with row 0 current, all four are disabled.
    nav->button(DBNavigator::First)->setEnabled(n > 0 && r > 0);
    nav->button(DBNavigator::Prior)->setEnabled(n > 0 && r > 0);
    nav->button(DBNavigator::Next)->setEnabled(n > 0 && r < n - 1);
    nav->button(DBNavigator::Last)->setEnabled(n > 0 && r < n - 1);
}

} // namespace GridNavigation
