#pragma once

#include "TfrmMall2.h"
#include "Variabelstatistik.h"

class ClientDataSet;
class DBGrid;
class DataSetModel;
class QBarSet;
class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class Tdm;

// "Variabelstatistik": the winners of a period over the classes of one
// variable's range, and the limit that catches a wanted share of them.
class TfrmVariabelstatistik : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmVariabelstatistik(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QComboBox *ComboBox1;
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QRadioButton *RadioGroup1[7]; // race choice
    QRadioButton *RadioGroup2[2]; // winners, starts
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QChartView *Chart1;
    QBarSet *Series1, *Series2;
    ClientDataSet *dsgrans;
    DataSetModel *dsrcgrans;
    DBGrid *DBGrid1;

    void ToolBtnBlixtClick();
    void ToolBtnHelpClick();
    void exekvera();

private:
    Tdm &m_dm;
    QList<Variabelstatistik::Post> m_poster;
};
