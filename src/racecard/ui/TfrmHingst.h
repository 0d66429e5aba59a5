#pragma once

#include "TfrmMall.h"

class Tdm;
class QToolButton;

// The stallion register: sire and dam-sire statistics, their run, the name
// search, and the horses a stallion is sire or dam sire of.
class TfrmHingst : public TfrmMall
{
    Q_OBJECT

public:
    TfrmHingst(QMdiArea *mdi, Tdm &dm);

    QToolButton *ToolBtnMorfar; // "Morfar för"

    void ToolBtnBlixtClick();
    // The offspring (double click) or the dam-sire offspring of the current stallion.
    QWidget *visaHastar(bool morfar);

private:
    Tdm &m_dm;
};
