#pragma once

#include "Compression.h"
#include "DsTypes.h"
#include "GroupPatterns.h"
#include "Groups.h"
#include "Handover.h"
#include "RankData.h"
#include "TfrmMall2.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QButtonGroup;
class QDialog;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QTableWidget;
class QToolButton;
class Tdm;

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
    std::vector<ds::Coupon> kuponger;   // the last reduction's coupons

    // Sets the legs, pattern count, bet-type index and row price from `typ`.
    void setstartvalues();
    // "Reducera".
    void ToolBtnBlixtClick();
    // "Töm": the window as it was created.
    void ToolBtnEmptyClick();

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

    static QString notYetText();

    // Turns on one of the toolbar's later commands (by object name) and joins
    // it to its handler. Each feature of the window wires its own commands
    // through this in its own kopplaXxx() function called from the constructor.
    QToolButton *kommando(const char *name, std::function<void()> handler);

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

private:
    void taEmotBand(const Overlamning &o);
    void bandFilters(ds::Filters &f) const;
    void buildFields();
    void visaRamen();
    void visaKuponger();
    void visaSummering(const ds::Summering &s);
    void limitsChanged();
    ds::Filters filters() const;
    void report(const QString &text);

    Tdm &m_dm;
    bool m_kor = false;
};
