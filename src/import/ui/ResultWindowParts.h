#pragma once

#include "ImportStatus.h"

#include <QStyle>

class PanelStatusBar;
class QListWidget;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;
class RunInputGuard;

// What the two result windows share: their buttons, the two lists and the
// way a run reports on the window.

// A tool-bar button of the import windows: icon of 24 at its natural size,
// the hint as its tool tip and as its text.
QToolButton *textknapp(QToolBar *tb, const char *namn, const QString &hint, QStyle::StandardPixmap ikon);
QPushButton *pilknapp(QWidget *parent, const char *namn, const char *text);

// The selected entries of `from` go to `to`, at the end or, with `sorted`, in
// their place among the texts there; afterwards the entry now at the first
// moved one's place in `from` is selected.
void flyttaValda(QListWidget *from, QListWidget *to, bool sorted);

// A run's status texts in the window's panels, its boxes over the window
// (input let through while one is open), and the entry being fetched
// selected in the list of chosen entries.
class FonsterStatus : public ImportStatus
{
public:
    FonsterStatus(QWidget *window, PanelStatusBar *bar, QListWidget *chosen, RunInputGuard &guard)
        : m_window(window), m_bar(bar), m_chosen(chosen), m_guard(guard)
    {
    }
    void setStatusText(int panel, const QString &text) override;
    void showError(const QString &text) override;
    void currentEntry(int index) override;

private:
    QWidget *m_window;
    PanelStatusBar *m_bar;
    QListWidget *m_chosen;
    RunInputGuard &m_guard;
};
