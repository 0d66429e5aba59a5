#pragma once

#include "DdDag.h"
#include "DdMatris.h"
#include "DailyDoubleChoices.h"
#include "DailyDoubleStarters.h"
#include "DdVal.h"
#include "OddsSchedule.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class BandedReport;
class HttpClient;
class TfrmOddsBrowser;
class MemberFiles;
class PanelStatusBar;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QRadioButton;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class Tdlgddoddsrank;
class Tdm;

// "DagensDubbel" / "LunchDubbel": one race day's daily or lunch double. The
// left grid holds the program's own odds of every combination of a leg-1
// post (row) with a leg-2 post (column), the right grid the pool operator's;
// an own cell is green when the operator pays at least the own odds. The
// user picks horses or single combinations on the operator grid; the rows,
// their cost, coupons and the bet file are made from those choices.
class TfrmDD : public QWidget
{
    Q_OBJECT

public:
    using MemberSource = std::function<std::unique_ptr<MemberFiles>()>;
    // `files`: where the member files come from; the member area of the
    // settings when empty.
    TfrmDD(QMdiArea *mdi, Tdm &dm, MemberSource files = {}, QWidget *parent = nullptr);
    ~TfrmDD() override;

    // ---- tool bar ----
    QToolBar *ToolBar1;
    QToolButton *ToolButton1;           // "Töm bilden"
    QToolButton *ToolBtnSok;            // "Sök Dagens Dubbel"
    QToolButton *ToolBtnsave;           // "Spara"
    QToolButton *ToolBtnDDLagrad;       // "Hämta sparad DD"
    QToolButton *ToolBtnblixt;          // "DDOdds från ATG"
    QToolButton *ToolBtndlgDDOddsRank;  // "DDOddsRank dialog"
    QToolButton *ToolBtnDDSpel;         // "DDSpel dialog"
    QToolButton *ToolBtnNesta;          // "Ny häst till DD"
    QToolButton *ToolBtntaborthast;     // "Ta bort senast valda"
    QToolButton *ToolBtnKup;            // "DD Kuponger"
    QToolButton *ToolBtnEnkelrader;     // "Enkelrader"
    QToolButton *ToolBtnatg;            // "Inlämning DD till ATG"
    QToolButton *ToolBtnkelly;          // "Kelly kalkylator"
    QToolButton *ToolBtnATGinlogg;      // "ATG inloggning"
    QToolButton *ToolBtnStarttid;       // "Starttid"
    QToolButton *ToolButton2;           // "Utskrift DD"
    QToolButton *ToolButton3;           // "Hjälp"

    // ---- race day, legs, odds ----
    QDateEdit *DateTimePicker1;
    QLineEdit *Edit1;  // track code
    QLineEdit *Edit2;  // bet type
    QLineEdit *Edit3;  // race number of leg 1
    QLineEdit *Edit4;  // race number of leg 2
    QLineEdit *Edit5;  // posts of leg 1
    QLineEdit *Edit6;  // posts of leg 2
    QLineEdit *Edit7;  // "Tid" of the operator odds
    QLineEdit *Edit8;  // "Omsättning"
    QLineEdit *Edit9;  // "Rader"
    QLineEdit *Edit10; // "Kostnad"
    QLineEdit *Edit11; // winner of leg 1
    QLineEdit *Edit12; // winner of leg 2
    QComboBox *ComboBox1; // "Radpris"
    QGroupBox *RadioGroup1; // "Rankmetod"
    QButtonGroup *rankmetodGrupp;
    QComboBox *cboRank1;
    QComboBox *cboRank2;
    QCheckBox *CheckBoxenkel; // "Enkelrader"
    QCheckBox *CheckBoxGreen; // "Enbart gröna"
    QCheckBox *CheckBoxLD;    // "LunchDubbel"
    QLabel *Label14;          // "DD-1" / "LD-1"
    QLabel *Label15;          // "DD-2" / "LD-2"
    QTableWidget *StringGrid1; // own odds
    QTableWidget *StringGrid3; // operator odds
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;
    QTimer *Timer1;
    QTimer *TimerDD;
    QTimer *Timerkup;

    // ---- state read and written by the other windows of the double ----
    QString ddtyp = QStringLiteral("1"); // "1" daily double, "2" lunch double
    QString datum, bana, typ;
    int tvldagid = 0;
    int dd1 = 0, dd2 = 0, ld1 = 0, ld2 = 0;
    int dd1tvlid = 0, dd2tvlid = 0, ld1tvlid = 0, ld2tvlid = 0;
    int dd1ant = 0, dd2ant = 0, ld1ant = 0, ld2ant = 0;
    int dd1win = 0, dd2win = 0;
    QString oddstid, oms;
    QString ddtid, ddoms;
    DdArr dd1arr{}, dd2arr{};
    DdMatris sharr{};
    int matris1[3][DdPoster + 1] = {};
    DailyDoubleChoices val; // chosen horses, candidates, chosen single rows and coupons

    // The double shown: its legs' races and post counts.
    bool lunch() const { return ddtyp == QLatin1String("2"); }
    DdLopp lopp() const;
    int rankmetod() const;
    // Single-row mode: either single-row box checked.
    bool enkelradslage() const;
    int radpris() const;

    // Cell (column c, row r) of a grid; row 0 and column 0 hold the posts.
    static QString cell(const QTableWidget *g, int c, int r);
    static void setCell(QTableWidget *g, int c, int r, const QString &text);

    // ---- set-up and the own odds ----
    void FormCreate();
    void ToolBtnSokClick();
    void initfrmdd();
    void getddwinners();
    void preparera();
    void Timer1Timer();
    void initddarr();
    void greencount();
    void RadioGroup1Click();
    void CheckBoxLDClick();
    void tombilden();
    void TimerDDTimer();
    // The member file's odds; true when odds of today or later were found.
    bool laddaddodds();
    // The stored operator odds of the race day into the right grid.
    void skapaaisdd();
    void skapaddodds();

    // ---- grids, dialog, printout ----
    DdFarg StringGrid1Farg(int c, int r) const;
    DdFarg StringGrid3Farg(int c, int r) const;
    void StringGrid3Click();
    void skapaFirst(int avd, int spar);
    void tabortdialog(int avd, int nr);
    void ToolBtndlgDDOddsRankClick();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolBtnATGinloggClick();
    Tdlgddoddsrank *dlgddoddsrank() const { return m_oddsrank; }

    // ---- the choices, rows, coupons and bet file (TfrmDD_spel.cpp) ----
    void ToolBtnNestaClick();
    void ToolBtntaborthastClick();
    void ToolBtnDDSpelClick();
    void ToolBtnKupClick();
    void ToolBtnEnkelraderClick();
    void ToolBtnatgClick();
    void CheckBoxenkelClick();
    void CheckBoxGreenClick();
    void TimerkupTimer();
    // The order of the starters when horses are added one at a time.
    void sorteraStarter(int metod);
    // Empties the choices with the window (clearing, the lunch-double switch).
    void rensaval();
    void beraknakostnad();
    void initspeldlg();
    void initgreencolor();
    void matrisfromdialog();
    // The grids and starts of the double shown, handed to the choices.
    void valkalla();
    // Open single-row windows show the chosen single rows again.
    void visaEnkelrader();
    DdGrids valGrids;
    DailyDoubleStarters valStarter;
    // Shows the play dialog; modal unless a test takes it. True for "&Inför i DD bilden".
    std::function<bool(class TdlgDDSpel *)> visaSpeldialog;

    // Windows opened from this one (coupons, single rows, bet file): closed with it.
    QList<QPointer<QWidget>> satelliter;

    // Pages the buttons open (help, the operator's pages): tests take them instead of a browser.
    std::function<void(const QUrl &)> oppnaSida;
    // The client the odds browser fetches the operator's page with; libcurl
    // with the system's certificate store unless a test sets another.
    std::function<std::unique_ptr<HttpClient>()> oddssidaHttp;
    // The odds browser last opened by "DDOdds från ATG"; it closes itself a
    // second after a page was read.
    QPointer<TfrmOddsBrowser> oddsBrowser;
    // The odds printout: the preview unless a test takes it.
    std::function<void(const BandedReport &)> visaRapport;
    // Shows the odds-rank dialog; modal unless a test takes it.
    std::function<void(Tdlgddoddsrank *)> visaOddsrank;


    // ---- saved odds, the Kelly calculator, start times (TfrmDD_lagrad.cpp) ----
    void ToolBtnSaveClick();
    void ToolBtnDDLagradClick();
    // Shows the saved set of (race day, type) in the window.
    void laddaSparad(int tvldagid, int ddtypnr, const QString &datum, const QString &bana);
    void ToolBtnkellyClick();
    void ToolBtnStarttidClick();
    // Shows the list of saved sets; modal unless a test takes it. True for OK.
    std::function<bool(class TdlgDDOdds *)> visaDDOdds;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildUi();
    void setCaption();
    void toomGrids(int kolumner, int rader);
    void storlek(int bredd, int hojd);
    void gridsFor(int gridbredd, int bredd, int hojd);
    void repaintGrids();
    void visaFel(const QString &text);

    Tdm &m_dm;
    QMdiArea *m_mdi;
    MemberSource m_files;
    RunGuard m_guard;
    DdDag m_dag;
    Tdlgddoddsrank *m_oddsrank = nullptr;
};

// The latest daily-double window, while it is open.
extern QPointer<TfrmDD> frmDD;
