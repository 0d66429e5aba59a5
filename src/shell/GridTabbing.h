#pragma once

#include <QObject>

class QAbstractItemView;
class QApplication;

// Tab and Shift+Tab leave a grid for the next or previous control of its
// window, also while a cell is being edited (the edit is kept, as when the
// user clicks elsewhere). Without this a table passes Tab from cell to cell
// and a user without a mouse cannot get out of it; the arrow keys move
// between cells. Installed once on the application, it covers every grid of
// every window, those made later included.
class GridTabbing : public QObject
{
    Q_OBJECT

public:
    static void install(QApplication &app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GridTabbing(QObject *parent);

    bool m_forwarding = false;
};

// Enter on the current row of `view` does what a double-click on it does
// (every handler of the view's double-click signals runs), so that what a
// user reaches with the mouse has a key too. While a cell is being edited,
// Enter ends the edit as usual.
void enterSomDubbelklick(QAbstractItemView *view);
