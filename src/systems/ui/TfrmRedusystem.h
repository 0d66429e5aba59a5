#pragma once

#include "TfrmMall2.h"
#include "UnansweredInsert.h"

#include <functional>

class BandedReport;
class ClientDataSet;
class DBGrid;
class DBNavigator;
class DataSetModel;
class QCheckBox;
class QDialog;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class Tdm;

// "Reducerade system": the library of reduced-system templates with the
// coupons of the current one. Templates and coupons are edited in place and
// stored at once; copy, chance system, clean-up, guarantee window, selection
// by guarantee and the prints hang on the tool bar.
class TfrmRedusystem : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmRedusystem(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    ClientDataSet *dsRedu;
    ClientDataSet *dsKup;
    DataSetModel *dsrcKup;
    DBGrid *DBGrid1;           // the current template's coupons
    DBNavigator *DBNavigator2; // on the coupons
    // "Nr", "Typ", "Konstr.", "Kuponger", "Garderade", "Antal ej symmetrisk", "A".."F", "% Reducering"
    QLineEdit *EditNr, *EditTyp, *EditKonstr, *EditAntkup, *EditGarderade, *EditOsym;
    QLineEdit *EditAnt[6];
    QLineEdit *EditRf;
    QCheckBox *CheckBox1;  // "Utvärderas"
    QPlainTextEdit *Memo1; // "Garanti"
    QProgressBar *ProgressBar1;
    QToolButton *ToolBtnKontroll;
    QToolButton *ToolBtnGaranti;
    QToolButton *ToolBtnKopiera;
    QToolButton *ToolBtnChans;
    QToolButton *ToolBtnSystemlista;
    QToolButton *ToolBtnUtskrift;

    // The highest coupon number of the current template.
    int lastkupnr = 0;

    // Shows a dialog modally (tests answer it themselves).
    std::function<int(QDialog &)> visaDialog;
    // Shows a print (the preview; tests keep the report).
    std::function<void(const BandedReport &)> forhandsgranska;
    // Asked on closing when coupons have no letter in "Gard 1": whether to delete them.
    std::function<bool(int)> fragaTaBortTomma;

    // Moves the template list to number `nr`; false when there is none.
    bool visaSystem(int nr);
    int aktuelltNr() const;

    void ToolBtnSearchClick();
    void fixakup2();
    void ToolBtnGarantiClick();
    void kopieraSystem();
    void skapaChanssystem();
    void systemurval();
    void utskriftSystem();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    // A new coupon whose commit went unanswered, until the server has said whether it holds it.
    UnansweredInsert m_nyKupongOsvarad;
    void laddaOm(int nr);
    void visaMall();
    void faltAndrat(const QString &falt, const QString &text);
    bool foreMallAtgard(int knapp);
    bool foreKupongAtgard(int knapp);

    Tdm &m_dm;
    QMdiArea *m_mdi;
    bool m_visar = false;
    int m_nr = 0;
};
