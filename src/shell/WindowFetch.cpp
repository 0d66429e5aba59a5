/*
 * Ties one HttpFetch to a window: start() sets the busy cursor, and the fetch's finished or failed
 * signal restores it and runs the matching callback. The object is a child of its window, which
 * lets cancelRunning() find it, and filters the window's events to catch Escape.
 */
#include "WindowFetch.h"

#include <QKeyEvent>
#include <QWidget>

WindowFetch::WindowFetch(QWidget *window, Done done, Failed failed)
    : QObject(window)
    , m_window(window)
    , m_done(std::move(done))
    , m_failed(std::move(failed))
{
    connect(&m_fetch, &HttpFetch::finished, this, [this](const HttpResponse &r) {
        // The cursor is restored before the callback runs; the other way round, a callback that
        // starts the next fetch would lose its busy cursor.
        ended();
        m_done(r);
    });
    connect(&m_fetch, &HttpFetch::failed, this, [this](const HttpError &e) {
        ended();
        m_failed(e);
    });
    m_window->installEventFilter(this);
}

bool WindowFetch::start(std::unique_ptr<HttpClient> client, const HttpRequest &request)
{
    if (!m_fetch.start(std::move(client), request))
        return false;
    // The busy cursor, not the hourglass: the window can still be used.
    m_window->setCursor(Qt::BusyCursor);
    return true;
}

void WindowFetch::ended() { m_window->unsetCursor(); }

bool WindowFetch::cancelRunning(QWidget *window)
{
    bool fanns = false;
    const QList<WindowFetch *> alla = window->findChildren<WindowFetch *>();
    for (WindowFetch *f : alla)
        if (f->running()) {
            f->cancel();
            fanns = true;
        }
    return fanns;
}

bool WindowFetch::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_window && m_fetch.running()
        && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        // An Escape shortcut elsewhere (a dialog's, the main window's) does
        // not take the key from a running fetch.
        e->accept();
        // One press can come twice, as ShortcutOverride and then as KeyPress. Accepting the first
        // makes Qt deliver the second, and only that one cancels.
        if (e->type() == QEvent::KeyPress)
            m_fetch.cancel();
        return true;
    }
    return QObject::eventFilter(o, e);
}

#include "moc_WindowFetch.cpp"
