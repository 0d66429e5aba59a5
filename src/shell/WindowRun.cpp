/*
 * Runs a window's work synchronously between setting and clearing its busy flag, then shows at
 * most one box, for the error or for the summary. The work reports through the WindowRun it is
 * handed, and run() reads the outcome back from it.
 */
#include "WindowRun.h"

#include "Connection.h"
#include "DbError.h"
#include "DbErrorBox.h"
#include "ErrorBox.h"

#include <QMessageBox>
#include <QProgressBar>

namespace {
// Null means the real message box is shown.
WindowRun::SummaryHandler g_summary = nullptr;

void showSummary(QWidget *window, const QString &text)
{
    if (g_summary) {
        g_summary(window, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, window ? window->windowTitle() : QString(), text, QMessageBox::Ok,
                    window);
    box.exec();
}
} // namespace

// m_progress is built from m_guard, so m_guard must stay declared before it.
WindowRun::WindowRun(QProgressBar *bar, QLabel *text)
    : m_progress(bar, m_guard, text)
{
}

WindowRun::Result WindowRun::run(QWidget *window, bool &busy, QProgressBar *bar,
                                 const std::function<void(WindowRun &)> &work, QLabel *text)
{
    // Leaves the flag alone, since it belongs to the run already going.
    if (busy)
        return Busy;
    // The closing box belongs to the run: a timer's job waits until it is answered.
    JobSlot::Hold job(JobSlot::program(), window ? window->windowTitle() : QString());
    busy = true;
    // Only a difference from this count matters, so reopenings before the run are not reported.
    const quint64 oppnade = Connection::reopens();
    QString error;
    QString closing;
    bool stopped = false;
    {
        // The block destroys `r` and its guard before a box opens, so the results are copied out
        // first.
        WindowRun r(bar, text);
        r.m_guard.watch(window);
        try {
            work(r);
        } catch (const DbError &e) {
            r.m_error = ErrorBox::text(e);
        }
        error = r.m_error;
        stopped = r.m_stopped;
        // Without report() the step word is empty and no box follows. A negative count means the
        // progress's own figure is used.
        if (!r.m_steps.many.isEmpty())
            closing = summary(stopped, r.m_what, r.m_done >= 0 ? r.m_done : r.m_progress.done(),
                              r.m_total >= 0 ? r.m_total : r.m_progress.total(), r.m_steps);
    }
    if (bar)
        bar->setValue(0);
    busy = false;
    // An error wins: the summary is dropped even if report() was called.
    if (!error.isEmpty()) {
        ErrorBox::show(window, error);
        return Failed;
    }
    // What the run wrote went over a connection opened again: the user is told,
    // not only the error box of a run that failed.
    if (!closing.isEmpty() && Connection::reopens() != oppnade)
        closing += QLatin1Char('\n') + reopenedText();
    if (!closing.isEmpty())
        showSummary(window, closing);
    return stopped ? Stopped : Done;
}

QString WindowRun::summary(bool stopped, const QString &what, int done, int total, const CountedWord &steps)
{
    if (!stopped)
        return QStringLiteral("Klart: %1.").arg(what);
    // The two-string arg() fills both places in one pass, so a "%3" inside the counted text stays
    // as it is.
    return QStringLiteral("Körningen avbruten efter %1 av %2: %3.").arg(done).arg(steps.count(total), what);
}

QString WindowRun::reopenedText()
{
    return QStringLiteral("Förbindelsen med databasen bröts och öppnades igen under körningen.");
}

void WindowRun::setSummaryHandler(SummaryHandler h)
{
    g_summary = h;
}

void WindowRun::aside(const std::function<void()> &box)
{
    m_guard.suspend();
    box();
    m_guard.resume();
}
