#pragma once

class DBNavigator;
class QTableWidget;

// A record navigator over a grid that holds its own rows rather than a
// dataset (rows only read, as a list of results): first, prior, next and last
// move the grid's current row, and each is enabled only where it can move.
namespace GridNavigation {

// Shows the four moving buttons and connects them to `grid`; the buttons
// follow the grid's current row and its row count from then on.
void koppla(DBNavigator *nav, QTableWidget *grid);

// Enables the buttons by where the grid's current row stands.
void visa(DBNavigator *nav, const QTableWidget *grid);

} // namespace GridNavigation
