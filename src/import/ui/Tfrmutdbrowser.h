#pragma once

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

// The operator's result pages: a V-game day's payout page, stored in the
// day's `utd` row, or one race's result page, stored on its starts, the
// horses' past-race lines and the winner's note. The opener sets the
// fields, calls initiera and shows the window; "Spara" reads the page.
class Tfrmutdbrowser : public QWidget
{
    Q_OBJECT

public:
    using HttpSource = std::function<std::unique_ptr<HttpClient>()>;
    Tfrmutdbrowser(QMdiArea *mdi, Tdm &dm, HttpSource http = {}, QWidget *parent = nullptr);

    QString url;
    QString filename; // the name a payout page is kept under
    QString typ;
    QString datum; // "yyyy-mm-dd" or yymmdd
    QString bana;
    QString id;    // the utd row; empty or "0": the race day's
    int src = 0;   // 2: opened by the grading window
    QString filepath;
    // Told the `utd` row's id after a payout page is stored: the opener's
    // payout rows are read again (the payout register, the grading window).
    std::function<void(int utdid)> utdelningSparad;

    QToolButton *ToolBtnSearch; // "Spara"
    QToolButton *ToolBtnHelp;
    QPlainTextEdit *Memo1;
    PanelStatusBar *StatusBar1;

    // Starts fetching `url` into "RESTemp.html" of the html folder; the page
    // shows when it has come, and with `spara` it is read and stored
    // (sparaknapp) too. The window stays usable meanwhile; Escape cancels.
    // False (after the message) when no fetch was started: an address that
    // is no web address, or a fetch already running.
    bool initiera(bool spara = false);
    // True while a page is being fetched.
    bool hamtar() const;
    // Reads the fetched page and stores it; false (after the message) when nothing was stored.
    bool sparaknapp();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool fel(const QString &text);

    Tdm &m_dm;
    HttpSource m_http;
    OperatorPageFetch *m_hamtning;
    bool m_sparaSedan = false;
    QString m_sida;
    bool m_hamtad = false;
};
