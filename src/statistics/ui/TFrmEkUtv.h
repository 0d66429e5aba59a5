#pragma once

#include "TfrmMall2.h"

#include "EkUtvardering.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

#include <functional>

class BandedReport;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTableWidget;
class Tdm;

// "Ekonomisk utvärdering": the back-test of full systems within a stake.
class TFrmEkUtv : public TfrmMall2
{
    Q_OBJECT

public:
    TFrmEkUtv(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QRadioButton *RadioButton3, *RadioButton2, *RadioButton1, *RadioButton4; // V75, V65/V64, V5, V4
    QLineEdit *Edit1;     // stake
    QComboBox *ComboBox1; // track
    QDateEdit *DateTimePicker1;
    QComboBox *ComboBox2; // bankers
    QRadioButton *RadioButton5, *RadioButton6, *RadioButton7; // Ranktal, Odds, Streck
    QComboBox *ComboBox3; // most horses per leg
    QTableWidget *DBGrid1; // the rows of the run
    QProgressBar *ProgressBar1;
    int maxhastar = 0;
    // The print preview of the rows ("TQREkUtskr"); tests look at the report instead.
    std::function<void(const BandedReport &)> forhandsvisa;

    void ToolBtnBlixtClick();

protected:
    void closeEvent(QCloseEvent *e) override;

    BandedReport rapport(const QString &typ);

private:
    bool visa();

    Tdm &m_dm;
    bool m_running = false;
    ReportTable m_tabell;
};
