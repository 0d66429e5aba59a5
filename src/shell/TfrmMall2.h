#pragma once

#include <QWidget>

class DBNavigator;
class PanelStatusBar;
class QFrame;
class QMdiArea;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// The MDI-child template: a tool bar with the buttons Töm, Sök,
// Beräkna and Hjälp, a record navigator, the window's own content, and a
// status bar of four panels. It binds no dataset and no button: each derived
// window connects the navigator to its dataset and gives the buttons their
// meaning (ToolBtnBlixtClick runs its main computation).
//
// A derived window calls laddaformpos(this, top, left, width, height,
// caption) at the end of its constructor; the template saves the position
// with sparaformpos when the user closes the window (not when the main
// window releases it with stangalla). A derived window that may refuse to
// close (unsaved changes) overrides closeEvent, asks, and calls
// TfrmMall2::closeEvent when it goes on closing.
class TfrmMall2 : public QWidget
{
    Q_OBJECT

public:
    // With an MDI area the window becomes its child at once (so the derived
    // constructor can place the child's frame); without one it is a window
    // of its own.
    explicit TfrmMall2(QMdiArea *mdi, QWidget *parent = nullptr);

    QFrame *Panel1;
    QToolBar *ToolBar1;
    QToolButton *ToolBtnEmpty;
    QToolButton *ToolBtnSearch;
    QToolButton *ToolBtnBlixt;
    QToolButton *ToolBtnHelp;
    QFrame *Panel3;
    DBNavigator *DBNavigator1;
    QFrame *Panel2;
    PanelStatusBar *StatusBar1;

    // Where a derived window puts its content: inside Panel2, above the status bar.
    QVBoxLayout *panel2Layout() const { return m_innehall; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QVBoxLayout *m_innehall;
    bool m_verktygPlacerat = false;
};
