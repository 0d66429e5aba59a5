#pragma once

#include "Sidhamtning.h"

#include <QObject>

#include <functional>
#include <memory>

class PanelStatusBar;
class QWidget;
class WindowFetch;

// The fetch of one operator page for a browser window, the UI thread kept
// free: the status bar's first panel says what is fetched (and that Escape
// cancels), then where the page was saved or why it was not; a failure other
// than the user's Escape is told in the error box. The window is handed the
// page text once it is saved, and reads it there.
class OperatorPageFetch : public QObject
{
public:
    OperatorPageFetch(QWidget *window, Sidhamtning slag, PanelStatusBar *status,
                      std::function<void(const QString &sida)> klar);

    // False (after the message) when no fetch was started: an address that is
    // no web address, or a fetch already running.
    bool starta(std::unique_ptr<HttpClient> klient, const QString &url, const QString &folder);
    bool running() const;

private:
    void fel(const QString &text);

    QWidget *m_window;
    Sidhamtning m_slag;
    PanelStatusBar *m_status;
    std::function<void(const QString &)> m_klar;
    WindowFetch *m_fetch;
    QString m_folder;
};
