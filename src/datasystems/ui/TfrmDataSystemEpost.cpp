// "Epost": the send window on the data system's day.
#include "TfrmDataSystem.h"

#include "TfrmEpost.h"

void TfrmDataSystem::kopplaEpost()
{
    kommando("ToolBtnEpost", [this] { ToolBtnEpostClick(); });
}

TfrmEpost *TfrmDataSystem::ToolBtnEpostClick()
{
    auto *w = new TfrmEpost(m_dm);
    w->datum = datum;
    w->bana = bana;
    w->typ = typ;
    w->show();
    return w;
}
