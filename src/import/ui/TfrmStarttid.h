#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class HttpClient;
class PanelStatusBar;
class QPlainTextEdit;
class QTimer;
class Tdm;

// "frmStarttid": keeps the start times of today's races current from the
// operator's track-information page. A top-level window: each time it
// becomes active it fetches the page (three seconds later) and stores what it
// reads; closing hides it.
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
    QPlainTextEdit *Memo1; // what the last reading found
    PanelStatusBar *StatusBar1;

    void Timer1Timer();
    // Fetches, reads and stores the page; false (after saying why in the
    // window) when nothing was stored.
    bool spara3();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    HttpSource m_http;
    bool m_busy = false;
};
