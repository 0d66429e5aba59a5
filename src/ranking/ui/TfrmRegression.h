#pragma once

#include "EquationEditing.h"
#include "EquationFitter.h"
#include "EquationReportData.h"
#include "TfrmMall2.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class BandedReport;
class Tdm;

// "Regression": the equations of the active group for the current dependent
// variable. The user makes and deletes heads, chooses their terms from the
// variable catalogue, fits one equation or all of them, sees the coefficients
// coloured by significance, removes terms and opens the reports and the
// backup window. The work is done by the ranking library; this window only
// shows it.
class TfrmRegression : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmRegression(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QLabel *Label1; // the active group
    QComboBox *CBStarts;
    QComboBox *CBDistans;
    QComboBox *CBDivision;
    QComboBox *CBBana;
    QLineEdit *DBEantal, *DBEantlopp, *DBEbortfall, *DBEwinproc, *DBEsnittodds, *DBEantplats, *DBEplatsproc,
        *DBEplatsodds;
    QLineEdit *DBEbortdivision;
    QLineEdit *DBEbortutdelning;
    QRadioButton *RBPlacering;
    QRadioButton *RBTid;
    QCheckBox *DBCheckBox1; // "Beräkna vinnare"
    QDateEdit *DateTimePicker1; // "From"
    QDateEdit *DateTimePicker2; // "Tom"
    QCheckBox *DBCheckBox2;     // "Tom idag"
    QLineEdit *DBEdatum;        // "Senast ber."
    QLineEdit *DBEfvarde;
    QToolBar *HuvudNavigator;   // the heads: first, prior, next, last, insert, delete, post, cancel
    QCheckBox *CheckBox1;       // "%-variabel"
    QProgressBar *ProgressBar1;
    QTableWidget *DBGrid1;      // the terms
    QTreeWidget *ListView1;     // the variable catalogue

    QToolButton *Toolbtnvinnreg;
    QToolButton *ToolBtnKopiering;
    QToolButton *ToolBtnExclude;
    QToolButton *ToolbtnOptVal;
    QToolButton *ToolBtnPrint;
    QToolButton *ToolBtneye;
    QToolButton *ToolbtnBeraknaalla;
    QToolButton *ToolBtnWinest; // "Vinstchans per ranktal"

    // Where the win estimate leaves the trace of its rank statement
    // ("vinstchans.txt"); empty: the main window's home folder, else the
    // working folder.
    QString homepath;

    // Boxes a test replaces: the OK/Cancel question, the information box,
    // the choice of "Radera variabler" (0 cancel, 1 "Alla", 2 "Enbart med
    // fel tecken", 3 "Markerad variabel"), the choice of "Utskrift av" (0 cancel, 1 "Aktuell
    // ekvation", 2 "Beräknade ekvationer") and the report's preview.
    std::function<bool(const QString &)> bekrafta;
    std::function<void(const QString &)> information;
    std::function<int()> raderaval;
    std::function<int()> utskriftsval;
    std::function<void(const BandedReport &)> visarapport;
    // The question "Ny beräkning?" of the win estimate: QMessageBox::Yes
    // rebuilds it, No shows the stored one, Cancel does nothing.
    std::function<int(const QString &)> nyberakning;

    // The shown head's id; 0 when none.
    int aktuelltId() const;
    const QList<RegressionHuvud> &huvuden() const { return m_huvuden; }
    const QList<MlrradRad> &termer() const { return m_termer; }
    // The race check window's column list for the shown equation.
    QString kontrollkolumnlista();
    // Shows the head with this id; false when the group holds none.
    bool gatill(int mlrid);

    void FormActivate();
    // The active group's name in Label1, or what is missing.
    void visaGrupp();
    void ToolBtnEmptyClick();
    void ToolBtnSearchClick();
    void ToolBtnBlixtClick();
    void ToolBtnHelpClick();
    void ToolbtnvinnregClick();
    void ToolbtnOptValClick();
    void ToolBtneyeClick();
    void ToolBtnKopieringClick();
    void ToolBtnExcludeClick();
    void ToolBtnPrintClick();
    void ToolbtnBeraknaallaClick();
    void ToolBtnWinestClick();
    void ListView1DblClick();
    void nyttHuvud();
    void sparaHuvud();
    void avbrytHuvud();
    void taBortHuvud();
    void taBortTerm();
    // The row of the term marked in the grid; -1 when none is (or the constant row is).
    int markeradTerm() const;
    void RadioGroup1Click();
    void DBCheckBox1Click();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void laddaHuvuden(int visaId);
    void visaHuvud();
    void visaTermer();
    void ekvationsknappar(bool pa);
    void nyckelrutor(bool redigerbara);
    void felruta(const QString &text);
    EquationSelection urvalet(const RegressionHuvud &h) const;
    QString arbetsmapp() const;

    Tdm &m_dm;
    QMdiArea *m_mdi;
    QList<RegressionHuvud> m_huvuden;
    QList<MlrradRad> m_termer;
    QList<Katalogvariabel> m_katalog;
    int m_rad = -1;
    bool m_ny = false;
    bool m_kor = false;
    bool m_visar = false;
};
