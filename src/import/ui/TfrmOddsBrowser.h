#pragma once

#include "OperatorOddsPage.h"

#include <QWidget>

#include <functional>
#include <memory>

class HttpClient;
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

    // Fetches `url` into the html folder and shows it; false (after the
    // message) when nothing could be fetched.
    bool initiera();
    // Reads the fetched page; false (after the message) when it gave nothing.
    bool sparaknapp();
    // A V-game leg's or a single race's page: odds, bet shares or place odds, scratchings.
    bool sparaSpelsida();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    HttpSource m_http;
    QString m_sida;
    bool m_hamtad = false;
};
