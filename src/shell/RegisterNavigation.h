#pragma once

#include "DBNavigator.h"

#include <QObject>
#include <functional>

class QTableView;
class RegisterModel;

// A record navigator and a grid over one RegisterModel: the buttons move the
// grid's current row, add a row (written when it is posted or the cursor
// leaves it), delete (after "Ta bort post?"), edit, cancel and refresh, and
// are enabled by where the cursor stands. A refused change goes to the error
// box after the grid's editor has closed; the row stays as typed.
class RegisterNavigation : public QObject
{
    Q_OBJECT

public:
    RegisterNavigation(DBNavigator *nav, QTableView *grid, RegisterModel *model, QObject *parent = nullptr);

    int currentRow() const;
    void setCurrentRow(int row);
    void click(DBNavigator::Button b);
    void update();
    // Writes a new row under the cursor (closing the window); false when refused.
    bool postCurrent();

Q_SIGNALS:
    // The number of stored rows changed (a row written or deleted).
    void countChanged(int count);

private:
    bool post(int row);

    DBNavigator *m_nav;
    QTableView *m_grid;
    RegisterModel *m_model;
    int m_lastRow = -1;
};
