#pragma once

#include "Kelly.h"
#include "TfrmMall2.h"

#include <functional>

class BandedReport;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QTableWidget;
class QToolButton;
class Tdm;

// "Kellykalkylator - Utvärdering": the Kelly rules replayed race by race over
// a period with a bank that shrinks by every stake and grows by every payout.
class TfrmKellyUtv : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmKellyUtv(QMdiArea *mdi, Tdm &dm, Kelly::Kalla kalla, QWidget *parent = nullptr);

    QCheckBox *CheckBoxAlla, *CheckBoxV75, *CheckBoxV65, *CheckBoxV64, *CheckBoxV5, *CheckBoxV4, *CheckBoxV86;
    QDateEdit *DateFran, *DateTill;
    QComboBox *ComboBoxRank, *ComboBoxBana;
    QLineEdit *EditBank, *EditSafety, *EditVinst, *EditInsats, *EditNetto;
    QCheckBox *CheckBoxTomrader;
    QProgressBar *ProgressBar1;
    QTableWidget *DBGrid1;
    QToolButton *ToolBtnprint, *ToolButton1;

    Kelly::Kalla kalla;
    Kelly::Utvardering resultat;

    void ToolBtnBlixtClick();
    void ToolBtnprintClick();
    void ToolButton1Click();

    std::function<void(const BandedReport &)> visaRapport;

private:
    void visa();
    Tdm &m_dm;
};
