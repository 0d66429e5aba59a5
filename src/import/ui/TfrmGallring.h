#pragma once

#include <QWidget>

#include <array>
#include <functional>

class PanelStatusBar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QMdiArea;
class QProgressBar;
class QToolButton;
class Tdlggallraodds;
class Tdm;

// "Gallring": deletes the race days of a period, by bet type or by track,
// and thins out the odds snapshots of a period ("Gallra Odds"). Both ask
// first, naming what they delete, and end with what they deleted.
class TfrmGallring : public QWidget
{
    Q_OBJECT

public:
    TfrmGallring(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1; // "From"
    QDateEdit *DateTimePicker2; // "Tom"
    QComboBox *ComboBana;
    std::array<QCheckBox *, 6> CheckBoxTyp; // V75, V65, V5, V86, V64, V4
    QCheckBox *CheckBox1;                   // "Alla"
    QToolButton *ToolbtnEmpty;
    QToolButton *ToolBtnBlixt;
    QToolButton *ToolButton2;
    QToolButton *ToolBtnHelp;
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;

    // The confirmation (OK/Cancel) and the odds dialog; tests answer them themselves.
    std::function<bool(const QString &)> fraga;
    std::function<int(Tdlggallraodds &)> visaOddsdialog;

    void ToolbtnEmptyClick();
    // False when nothing was deleted (refused, cancelled or failed).
    bool ToolBtnBlixtClick();
    bool ToolButton2Click();
    void CheckBox1Click();
    void DateTimePicker1Exit();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    bool m_busy = false;
};
