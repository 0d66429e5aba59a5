#pragma once

#include "TfrmMall.h"

class Tdm;
class QToolButton;

// The trainer register: name search, order by name or win percent, the
// trainers' statistics run, and the horses of a trainer.
class TfrmTranare : public TfrmMall
{
    Q_OBJECT

public:
    TfrmTranare(QMdiArea *mdi, Tdm &dm);

    QToolButton *ToolBtnHastar;
    QToolButton *ToolButton1; // "Aktuell statistik för tränare"

    void ToolBtnBlixtClick();
    // The horses of the trainer on the current row; the window, or nullptr without a row.
    QWidget *ToolBtnHastarClick();
    QWidget *ToolButton1Click();

private:
    Tdm &m_dm;
};
