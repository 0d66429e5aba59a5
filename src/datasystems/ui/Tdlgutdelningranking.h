#pragma once

#include "Ranksumma.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;

// "Ranksumma - Utdelning": the stored days of one bet type's rank-sum fit,
// by rising rank sum, with the estimate and the actual payout.
class Tdlgutdelningranking : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgutdelningranking(QWidget *parent = nullptr);

    void visa(const std::vector<Ranksumma::Rad> &rader);

    QTableWidget *DBGrid1; // "Ranksumma", "Skattning", "Utdelning"
    QPushButton *OKBtn, *CancelBtn;
};
