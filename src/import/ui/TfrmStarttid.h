#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class HttpClient;
struct HttpResponse;
class PanelStatusBar;
class QPlainTextEdit;
class QTimer;
class QToolButton;
class Tdm;
class WindowFetch;

// "frmStarttid": keeps the start times of today's races current from the
// operator's track-information page. A top-level window: each time it is
// opened it fetches the page (three seconds later), and again on the user's
// "Hämta starttider" (or F5), and stores what it reads; closing hides it.
// The page is fetched without holding the UI thread (Escape cancels); only
// becoming active again does not fetch, so a slow site is not asked again
// each time the user comes back to the window.
class TfrmStarttid : public QWidget
{
    Q_OBJECT

public:
    using HttpSource = std::function<std::unique_ptr<HttpClient>()>;
    explicit TfrmStarttid(Tdm &dm, HttpSource http = {}, QWidget *parent = nullptr);

    QString url;
    QString filepath; // the html folder
    QString filnamn;  // the saved page, "starttid.txt"

    QTimer *Timer1;
    QToolButton *ToolBtnHamta; // "Hämta starttider": fetch now
    QPlainTextEdit *Memo1; // what the last reading found
    PanelStatusBar *StatusBar1;

    // Opened from a betting window's start-time button: shown and brought
    // forward, and the page read again shortly when the window was open
    // already (the times it shows may be hours old).
    void oppna();
    void Timer1Timer();
    // Starts fetching the page; once it has come it is read and stored, or
    // the window says why nothing was stored. False when no fetch was
    // started: one is already running (a timer tick then does nothing).
    bool spara3();
    // True while the page is being fetched.
    bool hamtar() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void adress();
    bool fel(const QString &text);
    void lasOchSpara(const HttpResponse &svar);

    Tdm &m_dm;
    HttpSource m_http;
    WindowFetch *m_hamtning;
};
