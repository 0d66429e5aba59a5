#pragma once

#include "AskingBox.h"
#include "JobSlot.h"
#include "Progress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class PanelStatusBar;
class QLabel;
class QProgressBar;
class QTimer;
class QWidget;

// While a run holds the one UI thread: other input to the program's windows
// is held back, Escape asks the run to stop, and the windows are repainted
// at most every few hundred milliseconds. The run holds the data module's job
// slot meanwhile, so that a timer's tick in the repaint starts nothing: it
// waits for the run to end. A box or dialog opened while the guard lives (an
// error, a question, the run's closing words) takes keys, clicks and its
// close box as usual, with the normal cursor: the guard steps aside until it
// is closed, and Escape in it closes it without stopping the run.
class RunInputGuard : public QObject
{
    Q_OBJECT

public:
    explicit RunInputGuard(QObject *parent = nullptr);
    ~RunInputGuard() override;

    // The run going on now, the innermost when runs nest; null between runs.
    static RunInputGuard *current();

    bool cancelled() const { return m_cancelled; }
    // Lets input through again while the run shows a modal box, and holds it back after.
    void suspend();
    void resume();
    // Lets the event loop paint, when the last time is long enough ago.
    void pump(bool now = false);
    // Closing this window stops the run as Escape does, instead of being
    // swallowed unnoticed: by its close box (the frame's buttons and system
    // menu take the mouse while the run goes on), by the window manager, or
    // by Ctrl+F4. Without a call the run belongs to the window the user
    // started it from: the one that holds the focus when the guard is made.
    void watch(QWidget *window) { m_window = window; }
    QWidget *watched() const { return m_window; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool closesTheWindow(QObject *o, QEvent *e) const;
    bool onTheFrame(QObject *o, QEvent *e);

    QElapsedTimer m_sincePump;
    QPointer<QWidget> m_window;
    JobSlot::Hold m_job;
    RunInputGuard *m_outer;
    AskingBox m_box;
    bool m_cancelled = false;
    bool m_installed = false;
    // The guard's hourglass is on (off while a box asks).
    bool m_cursor = false;
    // A press on the frame went through: its release follows it there.
    bool m_framePress = false;
};

// Progress shown in one of a window's own progress bars; its text, when a
// label is given, in that label (a status-bar panel).
class BarProgress : public Progress
{
public:
    BarProgress(QProgressBar *bar, RunInputGuard &guard, QLabel *text = nullptr);

    void start(const QString &text, int total) override;
    bool advance(int steps = 1) override;
    void setText(const QString &text) override;
    void finish() override;

    // How far the run got: the steps done and the steps announced.
    int done() const { return m_value; }
    int total() const { return m_total; }

private:
    QProgressBar *m_bar;
    RunInputGuard &m_guard;
    QLabel *m_text;
    int m_value = 0;
    int m_total = 0;
};

// A window's timer whose tick waits for another job (JobSlot) says so in
// panel `panel` of the window's status bar; the tick's own texts follow
// when it runs.
void sayWhenWaiting(JobSlot &slot, QTimer *timer, PanelStatusBar *bar, int panel);
