#include "WindowRun.h"

#include "DbError.h"
#include "ErrorBox.h"

#include <QProgressBar>

WindowRun::WindowRun(QProgressBar *bar, QLabel *text)
    : m_progress(bar, m_guard, text)
{
}

WindowRun::Result WindowRun::run(QWidget *window, bool &busy, QProgressBar *bar,
                                 const std::function<void(WindowRun &)> &work, QLabel *text)
{
    if (busy)
        return Busy;
    busy = true;
    QString error;
    {
        WindowRun r(bar, text);
        try {
            work(r);
        } catch (const DbError &e) {
            r.m_error = e.text();
        }
        error = r.m_error;
    }
    if (bar)
        bar->setValue(0);
    busy = false;
    if (error.isEmpty())
        return Done;
    ErrorBox::show(window, error);
    return Failed;
}

void WindowRun::aside(const std::function<void()> &box)
{
    m_guard.suspend();
    box();
    m_guard.resume();
}
