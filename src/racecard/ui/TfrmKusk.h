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
    void ToolButton1Click();

    std::function<int(Tdlgberakdgr &)> visaDagar;
    std::function<int(Tdlgkusk &)> visaSok;
    // The client of the licence pages and how a page is handed to the browser.
    std::function<std::unique_ptr<HttpClient>()> http;
    std::function<void(const QUrl &)> oppnaSida;
    QUrl licensBas;

private:
    Tdm &m_dm;
};
