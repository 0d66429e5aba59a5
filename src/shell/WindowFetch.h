#pragma once

#include "HttpFetch.h"

#include <functional>

class QWidget;

// A page fetched for a window without holding the UI thread. While the
// transfer runs the window shows the busy cursor and stays usable; Escape in
// the window (or in a child that leaves the key alone) cancels it. The
// window is told the answer, or the failure (HttpError::Cancelled after
// Escape or cancel()), on the UI thread, and does its own reading and
// storing there.
class WindowFetch : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const HttpResponse &)>;
    using Failed = std::function<void(const HttpError &)>;
    WindowFetch(QWidget *window, Done done, Failed failed);

    // False (and nothing started) while a transfer runs.
    bool start(std::unique_ptr<HttpClient> client, const HttpRequest &request);
    bool running() const { return m_fetch.running(); }
    void cancel() { m_fetch.cancel(); }
    // Cancels the fetches running for `window` and the widgets in it; true
    // when there was one. For key handling that comes before the window's own.
    static bool cancelRunning(QWidget *window);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ended();

    QWidget *m_window;
    HttpFetch m_fetch;
    Done m_done;
    Failed m_failed;
};
