#pragma once

#include "Spelsida.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class HttpClient;
struct HttpResponse;
class PanelStatusBar;
class QMdiArea;
class QTextBrowser;
class QToolButton;
class Tdm;
class WindowFetch;

// "Spel Browser": the maker's bet-suggestion page of the race day, fetched
// and shown as rich text. "Spara" keeps it as "plvsqlspel.html" in the html
// folder, reads its suggestion table and hands the horses to the
// bet-suggestion window that opened it; then the window closes.
class TfrmSpelBrowser : public QWidget
{
    Q_OBJECT

public:
    using HttpSource = std::function<std::unique_ptr<HttpClient>()>;
    TfrmSpelBrowser(QMdiArea *mdi, Tdm &dm, HttpSource http = {}, QWidget *parent = nullptr);

    QUrl url;
    QString typ;
    int antlopp = 0;
    QString filepath; // the html folder

    QToolButton *ToolBtnEmpty;  // "Töm"
    QToolButton *ToolBtnSearch; // "Spara"
    QToolButton *ToolBtnHelp;   // "Hjälp"
    QTextBrowser *WebBrowser1;
    PanelStatusBar *StatusBar1;

    // The opener's frame: the suggestion's horses in row order (none when the page has no table).
    std::function<void(const std::vector<SpelsidaHast> &)> overfor;

    // Starts fetching `url`, which is shown when it has come; the window
    // stays usable meanwhile and Escape cancels. False when no fetch was
    // started (after the message for an address that is no web address).
    bool initiera();
    bool hamtar() const;
    // "Spara": saves the page, reads it back and hands its horses over.
    void sparaknapp();

private:
    void lank(const QUrl &u);
    void visa(const HttpResponse &svar);
    void fel(const QString &text);

    Tdm &m_dm;
    HttpSource m_http;
    WindowFetch *m_hamtning;
    QString m_sida;
    bool m_hamtad = false;
};
