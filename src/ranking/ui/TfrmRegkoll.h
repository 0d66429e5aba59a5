#pragma once

#include "EquationSideData.h"
#include "TfrmMall2.h"

#include <functional>

class ClientDataSet;
class QLineEdit;
class QTableWidget;
class Tdlgregkollopp;
class Tdm;

// "Kontroll Regression": the races of a regression's selection, one at a
// time, with the starts and the values of the chosen variables.
class TfrmRegkoll : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmRegkoll(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *EditDatum;
    QLineEdit *EditBana;
    QLineEdit *EditLopp;
    QLineEdit *EditStarts;
    QLineEdit *EditDist;
    QLineEdit *EditDiv;
    ClientDataSet *dsTvl;
    QTableWidget *DBGrid1; // the starts of the current race
    Tdlgregkollopp *dlgregkollopp;

    // Shows the race list modally; tests answer it themselves.
    std::function<int(Tdlgregkollopp &)> visaLopplista;

    void initiera(const QString &p_starts, const QString &p_dist, const QString &p_divi, const QString &p_dat1,
                  const QString &p_dat2, const QString &p_bort, const QString &p_var);
    void ToolBtnSearchClick();
    void ToolBtnHelpClick();

private:
    void visaLopp();

    Tdm &m_dm;
    QString starts, dist, divi, dat1, dat2, bort, sqlv;
    QList<EquationSideData::Kolumn> m_kolumner;
    bool m_lopplistaFylld = false;
    QString datum, bana, lopp;
};
