#pragma once

#include "RegressionExport.h"
#include "TfrmMall2.h"
#include "TrackRegister.h"

#include <functional>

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
    QToolButton *ToolButton2;     // "Hämta regressionsekvation"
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
    void ToolButton2Click();
    void ToolBtnSearchClick();
    // The picker of "Hämta regressionsekvation" and the file dialog of
    // "Hämta sparad XML-fil", replaceable by a test: 0 / empty when cancelled.
    std::function<int()> valjEkvation;
    std::function<QString(const QString &mapp)> valjFil;
    // Shows a choice in the controls.
    void visaVal(const RegressionExport::Val &v);

private:
    RegressionExport::Val val() const;
    // The track chosen in "Bana": its code, or why it has none.
    ValdBana valdBana() const;
    void beroende(bool tid);

    Tdm &m_dm;
    RegressionExport::Val m_val;
};
