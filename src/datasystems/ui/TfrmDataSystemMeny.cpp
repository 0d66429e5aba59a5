/*
 * Turns the texts of the twelve count boxes into limits for the window, and supplies the status
 * text shown without a frame. Limits change as a set: if the check fails, the reason is shown and
 * the old ones stay.
 */
#include "TfrmDataSystem.h"

#include "PanelStatusBar.h"

#include <QComboBox>

bool TfrmDataSystem::setabcdkontroll()
{
    QStringList texts;
    for (int n = 1; n <= 12; ++n)
        texts << ComboBox[std::size_t(n)]->currentText();
    const ds::CountLimits c = ds::setabcdkontroll(texts, loppant);
    if (!c.ok()) {
        meddela(c.fel);
        return false;
    }
    m_antal = c;
    garmin = c.garmin;
    garmax = c.garmax;
    abcdkontroll = c.abcdkontroll;
    sparkontroll = c.sparkontroll;
    return true;
}

QString TfrmDataSystem::tomtText()
{
    return QStringLiteral("Inget system öppet. Lämna över en ram från Spelförslag (knappen \"Skapa Datasystem\").");
}

void TfrmDataSystem::visaTomt()
{
    if (ram.rows() == 0)
        StatusBar1->setText(0, tomtText());
}
