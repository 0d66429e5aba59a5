#pragma once

#include "Groups.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QTableWidget;
class QPushButton;

// "Hästar i systemet": the frame's horses with their groups, where the user
// moves a horse to another group. A horse moved up gets a ranking value just
// inside the new group's upper limit, one moved down the new group's lower
// limit, so that the rebuilt group grid puts it where the user chose.
class TdlgHorsesDS : public QDialog
{
    Q_OBJECT

public:
    // `namn(avd, spar)` gives the horse's name for the column "Namn".
    TdlgHorsesDS(const std::vector<ds::HorseABC> &horses, const ds::ColourBands &band,
                 const std::function<QString(int, int)> &namn, QWidget *parent = nullptr);

    QString datum, bana;
    bool andrad = false; // a horse changed group

    QTableWidget *DBGrid1; // Typ, Avd, Spår, Ranktal, Namn
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // The rows as they stand, in the dialog's order (group, leg, ranking value).
    const std::vector<ds::HorseABC> &horses() const { return m_rows; }
    // Sets row `rad`'s group letter as a choice in the grid does.
    void andraTyp(int rad, char typ);

private:
    void visaRad(int rad);

    std::vector<ds::HorseABC> m_rows;
    ds::ColourBands m_band;
};
