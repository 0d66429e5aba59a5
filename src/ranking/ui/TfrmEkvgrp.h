#pragma once

#include "TfrmMall2.h"

#include <functional>

class ClientDataSet;
class DBGrid;
class DataSetModel;
class QLineEdit;
class QProgressBar;
class Tdlgekvgrp;
class Tdm;

// "Ekvationsgrupper": the register of equation groups. A double click makes
// a group the active one; the lightning button copies the equations of one
// group into another.
class TfrmEkvgrp : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmEkvgrp(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    ClientDataSet *dsEkvgrp;
    DataSetModel *dsrcEkvgrp;
    DBGrid *DBGrid1;
    QLineEdit *Edit1; // "Aktiv Nr "
    QLineEdit *Edit2; // "Namn"
    QProgressBar *ProgressBar1;

    // Shows the copy dialog modally; tests answer it themselves.
    std::function<int(Tdlgekvgrp &)> visaDialog;
    // How many equations the last copy added.
    int kopierade = 0;

    void FormCreate();
    void DBGrid1DblClick();
    void ToolBtnBlixtClick();
    void ToolBtnHelpClick();

private:
    void visaAktiv();
    // The cursor into the current row's name, its editor open.
    void redigeraNamn();
    // A row being typed whose name is empty.
    bool utanNamn() const;
    void nyttId();
    bool foreAtgard(int knapp);

    Tdm &m_dm;
    int m_raderas = 0;
};
