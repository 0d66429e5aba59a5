#pragma once

#include <QDialog>

class QButtonGroup;
class QPushButton;

// "Utskrift ": which print of the random-system window to make.
class Tdlgrankutskrift : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlgrankutskrift(QWidget *parent = nullptr);
    // Item index 0..6: "Ram", "Ranking i nrordning", "Ranking i ordning efter
    // ranking", "Spelförslag", "Kommentarer", "Ranking alla lopp", "Spelförslag II".
    QButtonGroup *RadioGroup1;
    QPushButton *OKBtn, *CancelBtn;
    int itemIndex() const;
    void setItemIndex(int i);
};
