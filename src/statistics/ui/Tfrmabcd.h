/*
 * Declares the window for winners per band A to D, where one loaded list of rows feeds the grid,
 * the chart and the summary.
 */
#pragma once

#include "TfrmMall2.h"

#include "Abcd.h"

class QCheckBox;
class QDateEdit;
class QProgressBar;
class QRadioButton;
class QTableWidget;
class QToolButton;
class Tdm;
class Tfrmteechartstaplar;

// "Statistik per ABCD".
class Tfrmabcd : public TfrmMall2
{
    Q_OBJECT

public:
    Tfrmabcd(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4; // V75, V65, V5, Alla
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3; // Division, Avdelning, Ekvation
    QRadioButton *RadioButton4, *RadioButton5;                // Placering, Tid
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QToolButton *ToolButton1, *ToolButton2;
    QTableWidget *DBGrid1;
    QProgressBar *ProgressBar1;

    void ToolBtnBlixtClick();
    void ToolBtnSearchClick();
    // The caller shows the chart; null means that there were no rows.
    Tfrmteechartstaplar *ToolBtnHelpClick();
    QWidget *ToolButton2Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QChar grupp() const;
    QString gruppnamn() const;

    Tdm &m_dm;
    bool m_running = false;
    // Set by the first successful load and not reset; the summary stays closed until then.
    bool m_oppen = false;
    QList<AbcdRad> m_rader;
};
