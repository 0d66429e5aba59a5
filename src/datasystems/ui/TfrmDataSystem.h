#pragma once

#include "Compression.h"
#include "CountLimits.h"
#include "DsTypes.h"
#include "GroupPatterns.h"
#include "Groups.h"
#include "Handover.h"
#include "RankData.h"
#include "Villkor.h"
#include "TfrmMall2.h"
#include "DsLagring.h"
#include "UnansweredInsert.h"
#include "SystemPrint.h"
#include "DsHtml.h"
#include "Evaluation.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class PanelStatusBar;
class QButtonGroup;
class QDialog;
class QComboBox;
class QDialog;
class QGroupBox;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QTableWidget;
class QTimer;
class TdlgDSVizard;
class QToolButton;
class TDlgXML;
class Tdm;
class TdlgRankSUmmaRedu;
class TfrmRanksumma;
class Tfrmpengar;
class Tdlgsokdatasystem;
class Tfrmdsram;
class TfrmBrowserdatasystem;
class TfrmEpost;
class TfrmDsGrafik;

// "DataSystem": one data system of a race day and bet type. The frame's
// horses stand in the group grid A1..DF, one column per leg; the group and
// front/back limits are set in the combo boxes, "Reducera" runs the engine
// of the datasystems library on the frame and shows the coupons with their
// reserves, and the summary shows coupons, rows, cost and reduction. The
// window counts nothing itself.
class TfrmDataSystem : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmDataSystem(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);
    ~TfrmDataSystem() override;

    // A frame handed over from the bet-suggestion window.
    struct Overlamning
    {
        QString datum;   // "yyyy-mm-dd"
        QString bana;    // track code
        QString bannamn; // shown in the head
        QString typ;
        int tvldagid = 0;
        std::vector<ds::HandOverCell> celler; // grid walk order: row by row, leg by leg
        // The bet-suggestion window's payout and remaining-systems bands (0 = not set).
        double slh1 = 0, slh2 = 0, radmin = 0, radmax = 0;
        int slhbel1 = 0, slhbel2 = 0;
    };
    // Builds the rank data, the group grid and the group-pattern system of the frame.
    void taEmotRam(const Overlamning &o);

    // ---- the system ----
    QString datum, bana, typ;
    int typint = -1;
    int tvldagid = 0;
    int loppant = 0;
    std::uint64_t startvalue = 0;
    std::uint64_t maxrader = 0;
    double radpris = 1.0;
    std::array<int, ds::kMaxLegs> gard{}, arra{}, arrb{}, arrc{}, arrd{};
    ds::Limits grans{};
    bool realtid = true;
    ds::RankData rankdata;
    std::vector<ds::GridRow> ramrader; // the group grid
    ds::Frame ram;
    ds::PatternSystem monster;          // the group-pattern system of the frame
    // The coupons shown, saved, graded and written: the group-pattern
    // system of the frame until "Reducera" replaces it.
    std::vector<ds::Coupon> kuponger;
    // A reduction was made or a stored system loaded: the reduced system's
    // rank sums and the horses' occurrences can be shown.
    bool reducerat = false;

    // Sets the legs, pattern count, bet-type index and row price from `typ`;
    // a type outside the bet-type table changes nothing.
    void setstartvalues();
    // Sets the row price and the legs from `typ` (1.0 kr and 6 legs for an unknown type).
    void setradpris();
    // "Reducera".
    void ToolBtnBlixtClick();
    // "Töm": the window as it was created.
    void ToolBtnEmptyClick();
    // Turn on (a system reached the window) or off ("Töm") the commands that
    // need a system.
    void btnopen();
    void btnclose();

    // Where the window's messages go: tests read them instead of a box.
    std::function<void(const QString &)> meddela;

    QLineEdit *Editdatum, *Editbana, *Edittyp;
    QTableWidget *DBGrid1; // the group grid
    QTableWidget *DBGrid2; // the coupons
    // Group limits A..D: minimum ComboBox1/3/5/7, maximum ComboBox2/4/6/8; front
    // minimum/maximum ComboBox9/10, back ComboBox11/12. Item index = number.
    std::array<QComboBox *, 13> ComboBox{};
    QLineEdit *Editkup, *Editrad, *Editkr, *EditRed;
    QLineEdit *Edithast, *Editkusk, *Editranksumma, *Editgrupp, *EditSpar, *EditPoengint, *EditUtdel, *Editkvar;
    QProgressBar *ProgressBar1;
    QToolButton *ToolBtnRam; // "Visa Ramen" and the others the program does not have yet
    QList<QToolButton *> ejIVersion;


    // What a command needs before the user may press it. A command works on
    // the system in the window unless it says otherwise, so that one added
    // later cannot be left on over an empty window by being forgotten.
    enum class Krav {
        System, // off until a system is open (handed over, built, loaded), off again after "Töm"
        Inget,  // works without a system: finding or building one, windows of their own, help
        Eget,   // off until its own feature turns it on ("Spara" by the frame's rows, a chart by the reduction)
    };
    // Gives one of the toolbar's commands (by object name) its handler and
    // marks what it needs. Each feature of the window wires its own commands
    // through this in its own kopplaXxx() function called from the constructor.
    QToolButton *kommando(const char *name, std::function<void()> handler, Krav krav = Krav::System);
    // What the command `b` needs (System for one never given a command).
    static Krav krav(const QToolButton *b);
    void systemknappar(bool pa);

    // ---- grading and the bet file ----
    // "Rättning av system": opens the grading window (one at a time); returns it.
    Tfrmpengar *ToolBtnPengarClick();
    QPointer<Tfrmpengar> frmpengar;
    bool frmpengaropen() const { return !frmpengar.isNull(); }
    // "Skapa XML-fil för ATG": the coupons as the operator's bet file.
    void skapaspelfil();
    // "ATG Inloggning": the operator's login page.
    void ToolBtnATGClick();
    // The bet-file dialog, the question before a file is replaced, and the
    // opening of a file or page; tests answer them.
    std::function<int(TDlgXML &)> korXmlDialog;
    std::function<bool(const QString &)> fraga;
    std::function<bool(const QUrl &)> oppna;
    QString spelfil; // the bet file last written
    // ---- the wizard "Skapa Ram&System" and its automatic frame ----
    double prize = 0;                                        // the stake in kr
    int maxhastar = 0;                                       // most horses per leg, 15 = no limit, 0 = not set
    int spikant = 0, spiktyp = 0, sparloppant = 0;
    std::array<int, ds::kMaxLegs> spikar{};                  // leg 1 at index 0
    std::array<std::array<int, 3>, ds::kMaxLegs> sparlopp{};
    std::uint64_t totrader = 0;
    QTimer *Timer1 = nullptr;                                // 400 ms after the wizard's OK, once
    void ToolBtnVizardClick();
    void Timer1Timer();
    // The wizard's dialog is shown through this; tests answer it.
    std::function<int(TdlgDSVizard &)> visaVizard;

    // ---- payout and remaining-systems bands, the single-row check, the
    // bet-share favourites and the frame's fresh values ----
    double slh1 = 0, slh2 = 0;     // share-sum bounds: upper, lower (0 = none)
    int slhbel1 = 0, slhbel2 = 0;  // the payouts in kronor the bands were asked for
    double radmin = 0, radmax = 0; // remaining-systems bounds (0 = none)
    double maxk = 0, mink = 0;     // the frame's largest and smallest remaining-systems figure
    std::uint64_t shant = 0, kvant = 0;
    QButtonGroup *RadioGroup2 = nullptr;        // "Ranksumma enligt": 0 Streck, 1 Rank
    QButtonGroup *RadioGroupBeroende = nullptr; // "Beroende variabel": 0 Placering, 1 Tid (shown)
    void kopplaGuide();
    void ToolBtnExpClick();     // "Vinstsannolikhet - Utdelning"
    void ToolBtnradkvarClick(); // "Kvarvarande system"
    void ToolBtnrattradClick(); // "Kontroll av enkelrad"
    void toolbtnstreckClick();  // "Streckantal"
    void RadioGroup2Click(int index);
    // The frame's ranking values, bet-share ranks and ranks from the race data as it stands.
    void nyttodds();
    // The count edits of the bands in "Villkor".
    void visaBandantal();
    // No bands, as the window is created.
    void tomBand();
    // How the window shows its modal dialogs; tests read them instead.
    std::function<int(QDialog &)> visaModal;
    Tdm &dm() const { return m_dm; }
    // ---- count limits and the menu's empty window ----
    // Group limits A..D as the reduction last read them from the combo boxes.
    std::array<int, 4> garmin{0, 0, 0, 0}, garmax{8, 8, 8, 8};
    bool abcdkontroll = false, sparkontroll = false;
    // Reads the group and front/back combo boxes into the limits above; a box
    // that does not hold a whole number is named in a message and false returned.
    bool setabcdkontroll();
    // An empty window says in its status bar where a system comes from.
    void visaTomt();
    static QString tomtText();

    // ---- group split ("Gruppfördelning": 0 "Enl Färg", 1 "Jämn", 2 "Egen") ----
    QGroupBox *RadioGroup1;
    QButtonGroup *RadioGroup1Knappar;
    QLineEdit *EditA, *EditB, *EditC, *EditD; // "Egna gränser"
    // The colour bands' upper limits into grans and the edits A..D.
    void initgrans();
    // Sets the limits by the chosen split and sorts the frame's horses into
    // the groups again; an own limit that is no number changes nothing.
    void gruppchange();

    // ---- Rank sums: bounds chosen over the stored estimates, the shown coupon's rank sums ----
    int ranksummin = 0, ranksummax = 0; // 0 = no bound
    PanelStatusBar *StatusBar2 = nullptr; // the coupon on display: its rank sums, its legs' values
    QWidget *KupongNavigator = nullptr;   // first, prior, next, last coupon; new, delete, edit, save, undo, refresh
    void ToolBtnValRanksummaClick();      // "Val av Ranksumma"
    void ToolBtnrsberakClick();           // "Beräkning Ranksumma"
    // The estimate window for bet type `forTyp`, `huvud` its head when none is chosen.
    void oppnaRanksumma(const QString &forTyp, int huvud);
    void visaKupongRanksumma();
    void taBortKupong();                  // "Ta bort kupong"
    // "Ny kupong" and "Ändra kupong" open the legs of a coupon row for typing
    // (posts per leg, as the list shows them); "Spara kupong" takes them as
    // the coupon, with its rows, cost and reserves set anew, "Ångra" drops
    // them, and "Refresh data" shows the window's coupons again. The coupons
    // are the window's until "Spara" stores the whole system.
    void nyKupong();
    void andraKupong();
    bool sparaKupong();
    void angraKupong();
    void uppdateraKuponger();
    bool kupongRedigeras() const { return m_kupongRad >= 0; }
    // Boxes a test replaces: the information box, the rank-sum dialog (true
    // for OK) and the question before a coupon is deleted.
    std::function<void(const QString &)> informera;
    std::function<bool(TdlgRankSUmmaRedu &)> visaRanksummaVal;
    std::function<bool(const QString &)> fragaTaBort;
    TfrmRanksumma *ranksummafonster = nullptr; // the estimate window opened last
    void kopplaRanksumma();
    // ---- horse and driver conditions, points intervals ----
    // The conditions live here as the user made them; their posts are
    // compiled against the frame at every "Reducera", so a frame changed
    // after a condition was made never leaves a condition on old posts.
    ds::VillkorData villkor;
    // "Villkor Häst", "Villkor kusk", "Skapade Villkor", "Poängintervall".
    void ToolBtnVillkorHastClick();
    void ToolBtnVillkorKuskClick();
    void ToolBtnVillkorClick();
    void toolbtnpoengClick();
    // The frame's posts into the conditions and the conditions and points
    // rows into `f`; false (and the user told why) when the day's starts
    // cannot be read.
    bool kompileraVillkor(ds::Filters &f);
    // The item index of the twelve limit boxes.
    ds::SystGar systgar() const;
    // "Häst", "Kusk", "Poäng", "Grupp" and "Spår" of the box "Villkor".
    void visaVillkorAntal();
    // The printout of "Skapade Villkor" over rows put in `tabell`.
    BandedReport villkorRapport(ReportTable &tabell) const;
    // Dialogs opened by the window call this before showing, so tests can answer them.
    std::function<void(QDialog *)> fore;

    // ---- "Hästar/Kusk": the day's horses per driver, the frame's posts marked ----
    void ToolBtnHastKuskClick();
    // Shown modal from the wizard's dialog, as a window of its own from the toolbar.
    void visaHastPerKusk(bool modal);

private:
    void kopplaHastKusk();

private:
    void kopplaVillkor();
    void tomVillkor();
    std::vector<ds::DagStart> dagstarter();

public:
    // ---- stored systems: "Spara", "Sök Datasystem" ----
    int sparatSystemId = 0; // the window's current stored system, 0 before its first save or load
    // A first save whose commit went unanswered, until the server says whether it holds the system.
    UnansweredInsert m_nyttOsvarat;
    void ToolBtnSaveClick();
    void ToolBtnSearchClick();
    // Loads stored system `id` whole or, with `enbartVillkor`, its limits,
    // conditions and points intervals onto the frame the window holds. All is
    // read first: a load that fails leaves the window as it was. False when
    // nothing was loaded.
    bool laddaSystem(int id, bool enbartVillkor);
    // The search dialog is shown through this; tests answer it.
    std::function<int(Tdlgsokdatasystem &)> visaSok;
    // The rank-sum bounds and the payout and remaining-systems bands stored
    // with a system are declared by their own parts of the window.

public:
    // ---- the frame view "Visa Ramen" ----
    Tfrmdsram *ToolBtnRamClick();
    // The frame view's changes: a horse added to or removed from leg `avd`
    // (from 1) of the frame, then the frame regrouped.
    void laggTillHast(int avd, int spar);
    void taBortHast(int avd, int spar);
    // 600 ms after a changed frame view closes: regroup, and reduce again
    // when a rank-sum interval is set.
    QTimer *Timer3 = nullptr;
    void Timer3Timer();

    // A click in the group grid after a reduction: on how many coupons the horse stands.
    void DBGrid1CellClick(int row, int column);
    int ramavd = 0, ramnr = 0;

    // ---- "Hästar i systemet", "Sök kupong", "Starttid", "Hjälp" ----
    void ToolBtnHastarClick();
    QLineEdit *Editsokkup = nullptr;
    QToolButton *Buttonsokkup = nullptr;
    void ButtonsokkupClick();
    void ToolButton1Click(); // "Starttid"
    // A new group grid as the window's frame: counts, frame, pattern system.
    void tillRamen(std::vector<ds::GridRow> rader);

private:
    void kopplaRam();
    void kopplaKnappar();
    void kopplaUtskrift();

public:
    // ---- "Utskrift av system" and the page view ----
    void ToolBtnPrintClick();
    BandedReport systemRapport(ReportTable &tabell) const;
    ds::PrintLimits utskriftsgranser() const;
    std::function<void(const BandedReport &)> forhandsgranska; // tests catch the report
    // A file in a new page view "DataSystem Browser".
    TfrmBrowserdatasystem *visaSida(const QString &url);

    // ---- "HTML-fil" ----
    void ToolBtnhtmlClick();
    // The coupon page to `filnamn`, the frame page beside it and, for a
    // stored system, the coupon legs; false (the user told why) on failure.
    bool skrivHtml(const QString &filnamn);
    ds::HtmlSystem htmlSystem() const;
    // The dialog (false on "Avsluta"; `val` 0 "Spara HTML-fil", 1 "Visa
    // HTML-fil") and the file choice (empty when cancelled); tests answer them.
    std::function<bool(int &val)> valjHtml;
    std::function<QString(bool spara, const QString &mapp, const QString &namn)> valjHtmlFil;

    // ---- "Utvärdering Ranksumma" ----
    // The dialog; on OK the settings are stored and Timer2 armed (true).
    bool ToolBtnUtvarderingClick();
    void startutvardering();
    // The rank-sum choice for a bet type other than the window's.
    void valRanksumma(const QString &forTyp);
    BandedReport utvarderingsRapport(ReportTable &tabell) const;
    QTimer *Timer2 = nullptr; // 1000 ms after the dialog's OK, once
    QString utyp, udat1, udat2, uinsats;
    double uprize = 0;
    int umaxhastar = 15, uspikant = 0, uspiktyp = 0;
    ds::EvalResult utvardering;             // the last run
    ds::EvalSettings utvarderingsinstallning;

    // ---- rank-sum charts of the frame and of the reduced system ----
    TfrmDsGrafik *ToolBtnGraf2Click();
    TfrmDsGrafik *toolbtngrafClick();

    // ---- "Epost": a new send window on the system's day ----
    TfrmEpost *ToolBtnEpostClick();

private:
    void kopplaHtml();
    void kopplaEpost();
    void kopplaUtvardering();
    void kopplaGraf();

public:

private:
    void kopplaLagring();
    ds::StoredSystem lagratSystem() const;

private:
    void kopplaGradering();
    void kopplaWizard();
    void taEmotBand(const Overlamning &o);
    void bandFilters(ds::Filters &f) const;
    void buildFields();
    void visaRamen();
    void visaKuponger();
    // The group-pattern system of the frame as the window's coupons and totals.
    void visaMonster();
    void visaSummering(const ds::Summering &s);
    void limitsChanged();
    ds::Filters filters() const;
    void report(const QString &text);

    void kupongknappar();
    bool lamnaKupong();

    Tdm &m_dm;
    bool m_kor = false;
    int m_kupongRad = -1;   // the coupon row being typed, -1 for none
    bool m_kupongNy = false; // that row is a new coupon
    ds::CountLimits m_antal; // what setabcdkontroll() last read
    QWidget *byggGruppfordelning();
    ds::ColourBands fargband() const;
};
