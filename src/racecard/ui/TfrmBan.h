#pragma once

#include "TfrmMall.h"

class Tdm;
class QToolButton;

// The track register: search on the track's name, order by code or win
// percent, the tracks' statistics run after a confirmation.
class TfrmBan : public TfrmMall
{
    Q_OBJECT

public:
    TfrmBan(QMdiArea *mdi, Tdm &dm);

    QToolButton *ToolBtnStc; // "Travbanor STC"

    void ToolBtnBlixtClick();
    // Asked before the statistics run; tests answer it.
    std::function<bool(QWidget *)> bekrafta;

private:
    Tdm &m_dm;
};
