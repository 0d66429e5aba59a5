#pragma once

#include <QObject>

class QApplication;
class QMainWindow;
class QWidget;

// The keyboard ways out of the windows that stand on their own beside the main
// window (odds fetching, charts, Kelly): Escape closes such a window, the main
// menu's Alt keys open the main menu from it, and when it closes the main
// window takes the keyboard again. Dialogs close on Escape by themselves and
// MDI children live inside the main window, so both are left alone. Without
// this a user without a mouse is locked in the separate window, and after it
// in no window at all when no window manager hands the focus back. Enter on a
// focused button presses it, as Space does, in every window. Installed
// once on the application, it covers every window, those made later included.
// An Alt key combination is never text in any window: what no access key of
// the window took is kept from its fields and grids.
class WindowKeys : public QObject
{
    Q_OBJECT

public:
    static void install(QApplication &app);

    // The separate windows this covers: top-level, neither dialog nor main window.
    static bool isSeparateWindow(const QWidget *w);
    // The visible main window whose menu the Alt keys reach; null when none.
    static QMainWindow *mainWindow();
    // Opens the menu of `main`'s menu bar whose access key is `key`; false when none has it.
    static bool openMenu(QMainWindow *main, int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowKeys(QObject *parent);
};
