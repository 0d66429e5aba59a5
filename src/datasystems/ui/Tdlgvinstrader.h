#pragma once

#include "Grading.h"

#include <QDialog>

#include <functional>
#include <vector>

class BandedReport;
class QPushButton;
class QTableWidget;

// "Vinstrader": the winning single rows of the last grading, one line a row:
// legs right, payout, coupon and the horses of each leg. "Utskrift" prints them.
class Tdlgvinstrader : public QDialog
{
    Q_OBJECT

public:
    // `rubrik` titles the print.
    Tdlgvinstrader(const std::vector<ds::WinningRow> &rader, int loppant, const QString &rubrik,
                   QWidget *parent = nullptr);

    QTableWidget *DBGrid1;
    QPushButton *Button1; // "&Utskrift"
    QPushButton *OKBtn, *CancelBtn;

    // The print preview; tests look at the report instead.
    std::function<void(const BandedReport &)> forhandsgranska;

    void Button1Click();

private:
    std::vector<ds::WinningRow> m_rader;
    int m_loppant;
    QString m_rubrik;
};
