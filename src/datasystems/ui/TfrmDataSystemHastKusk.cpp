// "Hästar/Kusk" of the data-system window: the horses per driver of the day,
// with the frame's posts marked, through the opener the program registers.
#include "TfrmDataSystem.h"

#include "HastPerKusk.h"

void TfrmDataSystem::kopplaHastKusk()
{
    kommando("ToolBtnHastKusk", [this] { ToolBtnHastKuskClick(); });
}

void TfrmDataSystem::ToolBtnHastKuskClick() { visaHastPerKusk(false); }

void TfrmDataSystem::visaHastPerKusk(bool modal)
{
    if (datum.isEmpty())
        return;
    HastPerKuskFraga f;
    f.datum = datum;
    f.bana = bana;
    f.typ = typ;
    f.poster = ramPoster(ram);
    f.modal = modal;
    oppnaHastPerKusk(this, m_dm, f);
}
