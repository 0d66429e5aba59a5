#pragma once

#include "Inbmotesutskrift.h"

#include <QDialog>

class QRadioButton;

// The rank list's options: which races ("Urval") and the order of the starts ("Sortering").
class Tdlgv75v5 : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgv75v5(QWidget *parent = nullptr);

    QRadioButton *RBAvd, *RBAlla;
    QList<QRadioButton *> Sortering; // "Spår", "Rank", "Streck", "Odds", "PlvOdds", "M-Tid"

    bool baraAvd() const;
    Inbmotesutskrift::Sortering sortering() const;
};
