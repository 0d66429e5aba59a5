#pragma once

#include "OperatorOddsPage.h"

#include <QWidget>

#include <functional>
#include <memory>

class HttpClient;
class OperatorPageFetch;
class PanelStatusBar;
class QMdiArea;
class QPlainTextEdit;
class QToolButton;
class Tdm;

// "Odds Browser": one page of the pool operator's site, fetched into
// "oddstemp.html" of the html folder, shown as text and read for its odds.
// The opener sets the fields, calls initiera and shows the window; a
// daily-double page hands its reading to `ddLast`.
class TfrmOddsBrowser : public QWidget
{
    Q_OBJECT

public:
    using HttpSource = std::function<std::unique_ptr<HttpClient>()>;
    TfrmOddsBrowser(QMdiArea *mdi, Tdm &dm, HttpSource http = {}, QWidget *parent = nullptr);

    QString url;
    QString typ;   // "DD" for a daily-double page
    QString datum; // "yyyy-mm-dd"
    QString bana;
    QString lopp;
    QString filename;
    int tvldagid = 0;
    int dd1ant = 0;
    int dd2ant = 0;
    QString filepath; // the html folder

    // Receives a daily-double page that was read whole.
    std::function<void(const DdOddssida &)> ddLast;

    QToolButton *ToolBtnSearch; // "Spara": fetch and read again
    QToolButton *ToolBtnEmpty;  // "Töm"
    QToolButton *ToolBtnBlixt;  // "Gallra oddsfiler"
    QToolButton *ToolBtnHelp;   // "Hjälp"
    QPlainTextEdit *Memo1;      // the page as fetched
    PanelStatusBar *StatusBar1;

    // Starts fetching `url` into the html folder; the page shows when it has
    // come, and with `spara` it is read (sparaknapp) too. The window stays
    // usable meanwhile; Escape cancels. False (after the message) when no
    // fetch was started: an address that is no web address, or a fetch
    // already running.
    bool initiera(bool spara = false);
    // True while a page is being fetched.
    bool hamtar() const;
    // Reads the fetched page; false (after the message) when it gave nothing.
    bool sparaknapp();
    // A V-game leg's or a single race's page: odds, bet shares or place odds, scratchings.
    bool sparaSpelsida();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    HttpSource m_http;
    OperatorPageFetch *m_hamtning;
    bool m_sparaSedan = false;
    QString m_sida;
    bool m_hamtad = false;
};
