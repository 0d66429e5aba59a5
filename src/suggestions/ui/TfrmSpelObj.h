#pragma once

#include "OddsSchedule.h"
#include "Spelforslag.h"
#include "TfrmMall2.h"

#include <QList>

#include <vector>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QDialog;
class QUrl;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QTimer;
class QRadioButton;
class QTableWidget;
class Tdm;
class TdlgRam;
class TfrmDataSystem;
class TfrmRaderKvar;
class TfrmSvarighetsgrad;
class TfrmSqlUrval;
class TfrmUtdRam;
class TdlgHastperKusk;
class Tdlgautomatspel;
class BandedReport;
class ReportTable;
class Tdlgrankutskrift;
class TfrmOddsfordelning;
class TfrmSpelBrowser;
class HttpClient;
struct SpelsidaHast;

// "Spelförslag": the workbench of one race day's pool bet. The leg grid shows
// the frame, one column per leg and one row per horse, built from the day's
// ranking one horse at a time, all at once or by typing start numbers; the
// status bar shows rows, price and, after the races, correct legs and payout.
// Frames are saved, fetched and deleted here and handed on by "Skriv system".
class TfrmSpelObj : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmSpelObj(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);
    ~TfrmSpelObj() override;

    Spelforslag &view() const { return *m_view; }

    QToolButton *ToolBtnSave;      // "Spara ram"
    QToolButton *ToolBtnFetch;     // "Hämta ram"
    QToolButton *ToolBtnAlla;      // "Alla hästar"
    QToolButton *ToolBtnNext;      // "Nästa häst"
    QToolButton *ToolBtnPrior;     // "Ta bort häst"
    QToolButton *ToolBtnrank1;     // "Töm bilden behåll 1:a rankade"
    QToolButton *ToolBtnHemta;     // "Hämta hästnamn"
    QToolButton *ToolBtnBong;      // "Skriv system"
    QToolButton *ToolBtndatasystem; // "Skapa Datasystem"
    QToolButton *ToolBtnKusk;      // "Hästar per kusk"
    QToolButton *ToolBtnStarttid;  // "Starttid"
    QToolButton *ToolBtnHjalp;     // "Hjälp"
    QList<QToolButton *> ejIVersion; // the buttons whose windows the program does not have yet

    QLineEdit *DBEdit1; // date
    QLineEdit *DBEdit2; // track name
    QLineEdit *Edittyp;
    QGroupBox *DBRadioGroup1; // "Beroende variabel"
    QRadioButton *RBPlacering, *RBTid;
    QLabel *Label4;  // equation group
    QLabel *Label21; // time of the latest odds
    std::array<QCheckBox *, 9> CheckBox{}; // "Stopp Avd 1".."8"
    std::array<QPushButton *, 9> AvdKnapp{}; // "1".."8"
    QTableWidget *StringGrid3;

    // Where the frame dialogs come from: tests answer them without showing them.
    std::function<int(TdlgRam &)> visaRamdialog;
    // The OK/Cancel question before a large frame goes to a data system; true = OK.
    std::function<bool(const QString &)> fraga;
    std::function<int(TdlgHastperKusk &)> visaKuskdialog;
    std::function<int(Tdlgautomatspel &)> visaAutomatdialog;

    // Re-ranks every five minutes once "Ny ranking" or the model switch has
    // run, while the loaded day is today; a tick that finds a ranking under
    // way is skipped; it stops with the window.
    QTimer *TimerOdds;
    QProgressBar *ProgressBar1; // shown while the legs are ranked
    void ToolBtnBlixtClick();   // "Ny ranking", then the odds timer runs
    void TimerOddsTimer();
    // The dependent variable chosen: 1 placing, 2 time; the legs are ranked anew under it.
    void DBRadioGroup1Change(int beroende);
    void ToolBtnBortClick();    // "Borttag med stabilitetsvärde"
    void ToolBtntrollClick();   // "Skapa ram"
    bool rankningPagar() const { return m_guard.busy(); }

    void FormActivate();
    void ToolButton2Click(); // "Sök tävling"
    // Loads the day as the picker's OK does.
    void valjDag(int dagid);
    // "Odds": the time of the latest odds of the current race.
    void visaOddstid();
    void ToolBtnEmptyClick();
    void ToolBtnrank1Click();
    void ToolBtnNextClick();
    void ToolBtnPriorClick();
    void ToolBtnAllaClick();
    void ToolBtnHemtaClick();
    // "Hästar per kusk": the starts marked there join the frame at the first free row of their leg.
    void ToolBtnhastperKuskClick();
    // Whether the frame grid holds the post in the leg.
    bool finnsnr(int post, int leg) const;
    void ToolBtnSaveClick();
    void ToolBtnFetchClick();
    void skrivSystem();
    // Opens a data system on the frame; the new window, or none when nothing was handed over.
    TfrmDataSystem *ToolBtndatasystemClick();
    void ToolBtnHjalpClick();

    // "Utdelning i ramen" and "Kvarvarande system": the frame windows on the loaded day.
    TfrmUtdRam *ToolBtnAlternativClick();
    TfrmRaderKvar *ToolBtnRankClick();
    // "Svårighetsgrad": the difficulty window on the loaded day; it computes a second after it opens.
    TfrmSvarighetsgrad *ToolBtnSvarighetClick();
    // "SQL Urval & Ranking" on the loaded day: its first saved selection, or a new one.
    TfrmSqlUrval *ToolBtnSqlClick();
    // ---- picks, scratchings and the bet-stop ranking ----
    // How the small dialogs of these commands are shown; tests answer them.
    std::function<int(QDialog &)> visaModal;
    void ToolBtnRanktalClick();   // "Välj ranktal"
    void ToolBtnpilarClick();     // "Ta med maskintidsrank"
    void ToolBtnStrukenClick();   // "Strukna hästar"
    void ToolBtnspelstoppClick(); // "Spara Ranking"
    // Reloads the day from the ranking saved at bet stop at `tid`.
    void lasspelstopp(const QString &tid);
    // The race-program chooser of leg `avd` (the buttons above the grid).
    void valjhastar(int avd);

    // ---- satellites ----
    void ToolBtnAtgClick();   // "ATG - Smygen": the operator's live results
    void ToolButton3Click();  // "Starttid"
    void ToolBtnKommClick();  // "Kommentarer": the legs' comments, worked out first when the day has none
    // The horse card of the horse in one cell (the double click itself opens a card for each selected cell).
    void StringGrid3DblClick(int rad, int leg);
    // The driver card of the horse in the cell (right click).
    void StringGrid3Hoger(int rad, int leg);
    // Where an opened web address goes; tests read it.
    std::function<bool(const QUrl &)> oppnaSida;

    // A frame handed back by a frame window: the texts of each leg's ticked
    // starters go into the leg's column from row 1 down, and the band it set.
    void taEmotRam(const std::array<QStringList, 9> &texter, int antlopp, const Spelforslag::Band &band);
    // ---- prints and the odds distribution ----
    // The print choice and the preview: tests answer them without showing them.
    std::function<int(Tdlgrankutskrift &)> visaUtskriftval;
    std::function<void(const BandedReport &)> visaRapport;
    void ToolBtnPrintClick();   // "Utskrifter"
    void ToolBtnStaplarClick(); // "Oddsfördelning i systemet"
    // The report of print choice `val` (Tdlgrankutskrift's items); false when
    // that choice prints nothing. Throws DbError.
    bool utskrift(int val, BandedReport &rapport, ReportTable &tabell);
    // Each odds chart made, before it is shown.
    std::function<void(TfrmOddsfordelning &)> nyttOddsdiagram;

    // ---- the maker's bet-suggestion page ----
    // "Spelförslag från webben": the page of the loaded day in "Spel Browser";
    // its "Spara" puts the suggested horses into the frame.
    void ToolbtnpelmoranClick();
    // Where the browser fetches from (tests: a local server); empty: libcurl.
    std::function<std::unique_ptr<HttpClient>()> spelsidaHttp;
    // Each browser made, before it fetches.
    std::function<void(TfrmSpelBrowser &)> nyBrowser;
    // The suggested horses into the frame, row by row at the first free row of their leg.
    void spelsidaTillRam(const std::vector<SpelsidaHast> &hastar);

    // The grid's cell texts of leg 1..8, rows 1..15.
    QString cell(int leg, int rad) const;
    void setCell(int leg, int rad, const QString &text);


protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildFields();
    void forstarankade(int dagid);
    void visaRam();
    void raknaratt();
    void setDagKnappar(bool on);
    void cellAndrad(int row, int col);
    void report(const QString &text);
    void fargaCeller();
    void NyRanking(bool franTimer);
    // Turns a tool-bar command that was shown as not yet in the program on,
    // as one of the buttons a loaded day enables, and joins it to its handler.
    QToolButton *kommando(const char *name, std::function<void()> handler);

    Tdm &m_dm;
    std::unique_ptr<Spelforslag> m_view;
    QMdiArea *m_mdi = nullptr;
    QList<QToolButton *> m_dagKnappar;
    bool m_fyller = false;
    bool m_spelstoppat = false;
    RunGuard m_guard;
};
