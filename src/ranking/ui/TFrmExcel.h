#pragma once

#include "RegressionExport.h"
#include "TfrmMall2.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class Tdm;

// "Export till Excel": the starts of a period with their chosen variables as
// a workbook for the spreadsheet program, with the spreadsheet's own fit.
class TFrmExcel : public TfrmMall2
{
    Q_OBJECT

public:
    TFrmExcel(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolButton *ToolBtnNotering; // "Till Excel"
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4; // Bana, Lopp, Starts, Dist
    QListWidget *CList;
    QLineEdit *Edit1;
    QCheckBox *Chkramlopp, *chkprocent, *chkskattning;
    QRadioButton *Placering, *Tid; // "Beroende variabel"
    QPlainTextEdit *Memo1;
    QProgressBar *ProgressBar1;

    QString excelname;
    int antobs = 0;

    // The folder the workbooks go to: the path row's xml entry or "xml/" below the program.
    QString xmlmapp() const;
    void initclist();
    void skapafilnamn();
    void ToolBtnEmptyClick();
    void ToolBtnBlixtClick();
    void ToolBtnNoteringClick();

private:
    RegressionExport::Val val() const;
    void beroende(bool tid);

    Tdm &m_dm;
    RegressionExport::Val m_val;
};
