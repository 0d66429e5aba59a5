#pragma once

#include "TfrmMall.h"

class Tdm;
class QToolButton;

// The owner register: name search, order by name or win percent, the owners'
// statistics run, and the horses of an owner.
class TfrmAgare : public TfrmMall
{
    Q_OBJECT

public:
    TfrmAgare(QMdiArea *mdi, Tdm &dm);

    QToolButton *ToolBtnHastar; // "Visa hästar"

    void ToolBtnBlixtClick();
    QWidget *ToolBtnHastarClick();

private:
    Tdm &m_dm;
};
