#pragma once

#include "ConvertedTimes.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class Tdm;

// "Omräknad tid": a horse's last usable past times converted to the start
// method, distance, handicap and post chosen in the four lists.
class TdlgVisaOmraknad : public QDialog
{
    Q_OBJECT

public:
    TdlgVisaOmraknad(Tdm &dm, QWidget *parent = nullptr);

    QLabel *Label1; // the horse and the date
    QComboBox *ComboStarts;
    QComboBox *ComboDist;
    QComboBox *ComboTillagg;
    QComboBox *ComboSpar;
    QLineEdit *EditResultat;
    QLineEdit *EditOmraknad;
    QTableView *DBGrid1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    void visa(const QList<ConvertedTimes::Rad> &rader);
    // "&Beräkna": every row again under the chosen conditions.
    void OKBtnClick();
    QStandardItemModel *dsOmr() const { return m_rader; }
    ConvertedTimes::Villkor villkor() const;

private:
    Tdm &m_dm;
    QList<ConvertedTimes::Rad> m_lista;
    QStandardItemModel *m_rader;
};
