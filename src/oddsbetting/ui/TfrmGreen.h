#pragma once

#include "DailyDoubleChoices.h"

#include <QWidget>

class ClientDataSet;
class DBGrid;
class DataSetModel;
class QMdiArea;
class QToolButton;
class Tdm;

// "Enkelrader " / "Enkelrader enbart gröna": the chosen single rows of the
// daily-double window, each row on the colour band of its ranking value.
class TfrmGreen : public QWidget
{
    Q_OBJECT

public:
    TfrmGreen(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    // Shows a copy of the chosen single rows.
    void visa(const QList<DdSingleRow> &rader);

    ClientDataSet *dsddgreen;
    DataSetModel *dsrcgreen;
    DBGrid *DBGrid1;
    QToolButton *ToolButton3;

protected:
    void closeEvent(QCloseEvent *e) override;
};
