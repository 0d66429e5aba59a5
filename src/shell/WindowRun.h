#pragma once

#include "BarProgress.h"
#include "CountedWord.h"

#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

// The frame around a run window's long run on the one UI thread. While it
// runs: the window's busy flag is set (a second click does nothing, and the
// window's closeEvent refuses while it is set), input other than Escape is
// held back and the cursor is the hourglass (RunInputGuard), and progress
// goes to the window's bar. Afterwards the bar is back at 0, the flag is
// cleared, and a database error that ended the run is shown in the error box.
// Closing the window during the run stops it as Escape does. A run that
// reports what it did (report()) ends with a box that says so, or, when it
// was stopped, that it was "avbruten" and after how many of its steps.
// A window says only what its run does:
//
//   WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &r) {
//       const auto n = berakna(m_dm, r.progress());
//       r.report(CountedWord{"lopp beräknat", "lopp beräknade"}.count(n.lopp), {"tävlingsdag", "tävlingsdagar"},
//                n.avbruten);
//   });
class WindowRun
{
public:
    enum Result { Busy, Done, Stopped, Failed };

    // `text`, when given, is where the progress text goes (a status-bar panel).
    static Result run(QWidget *window, bool &busy, QProgressBar *bar, const std::function<void(WindowRun &)> &work,
                      QLabel *text = nullptr);

    BarProgress &progress() { return m_progress; }
    RunInputGuard &guard() { return m_guard; }
    // A box in the middle of the run: the user's input and the normal cursor
    // come back while it is open.
    void aside(const std::function<void()> &box);
    // Ends the run as failed with this text in the error box, for an error
    // the run finds itself.
    void fail(const QString &text) { m_error = text; }
    // What the run has done, what its progress steps count, and whether it
    // stopped early at the user's word; told at the end in the closing box.
    // A run that cannot stop halfway reports `stopped` false and finishes.
    // `done`, when given, is the steps that count as done where the progress
    // has passed a step the run then undid; `total`, when given, the steps the
    // run set out to do where its progress counts something else.
    void report(const QString &what, const CountedWord &steps, bool stopped, int done = -1, int total = -1)
    {
        m_what = what;
        m_steps = steps;
        m_stopped = stopped;
        m_done = done;
        m_total = total;
    }

    // The closing box: information icon, the text, one OK button. Tests
    // replace it with a recorder so that nothing waits for a click.
    using SummaryHandler = void (*)(QWidget *parent, const QString &text);
    static void setSummaryHandler(SummaryHandler h);
    // The closing text of a run that did `what` over `done` of `total` `steps`.
    static QString summary(bool stopped, const QString &what, int done, int total, const CountedWord &steps);
    // The line the closing text gets when the connection was lost and opened
    // again while the run went on.
    static QString reopenedText();

private:
    WindowRun(QProgressBar *bar, QLabel *text);

    RunInputGuard m_guard;
    BarProgress m_progress;
    QString m_error;
    QString m_what;
    CountedWord m_steps;
    bool m_stopped = false;
    int m_done = -1;
    int m_total = -1;
};
