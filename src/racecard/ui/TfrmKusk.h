#pragma once

#include "DriverRegister.h"
#include "TfrmMall.h"

#include <functional>
#include <memory>

class HttpClient;
class QTimer;
class Tdlgberakdgr;
class Tdlgkusk;
class Tdm;
class WindowFetch;

// "Kuskar": the driver register with its statistics of the last days, the
// driver search, a driver's starts, the next free number and the look-up on
// the operator's licence pages.
class TfrmKusk : public TfrmMall
{
    Q_OBJECT

public:
    TfrmKusk(QMdiArea *mdi, Tdm &dm);
    ~TfrmKusk() override;

    QToolButton *ToolButton1;    // "Visa kusk hos ATG"
    QToolButton *ToolBtnNew;     // "Nästa kusknr"
    QToolButton *ToolBtnStarter; // "Hjälp"
    QTimer *Timer1;

    void ToolBtnBlixtClick();
    void kuskstatistik2(int dgr);
    void sok(const DriverRegister::Sok &s);
    void ToolBtnSearchClick();
    QWidget *visaStarter();
    void ToolBtnNewClick();
    // "Visa kusk hos ATG": the licence pages are fetched without holding the
    // window (Escape stops the look-up); the stores and the detail page follow
    // as each page comes.
    void ToolButton1Click();
    bool hamtar() const;

    std::function<int(Tdlgberakdgr &)> visaDagar;
    std::function<int(Tdlgkusk &)> visaSok;
    // The client of the licence pages and how a page is handed to the browser.
    std::function<std::unique_ptr<HttpClient>()> http;
    std::function<void(const QUrl &)> oppnaSida;
    QUrl licensBas;

private:
    void nastaSida();
    void uppslagKlart();

    Tdm &m_dm;
    WindowFetch *m_hamtning;
    std::unique_ptr<DriverRegister::Licensuppslag> m_uppslag;
    int m_uppslagNr = 0;
};
