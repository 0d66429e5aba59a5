#pragma once

#include "Slumpdragning.h"
#include "TfrmMall2.h"

#include <QList>

#include <functional>
#include <memory>

class BandedReport;
class QLineEdit;
class QMdiArea;
class QTableWidget;
class ReportTable;
class Slumpspel;
class TDlgSpikar;
class Tdm;
class TdlgRam;
class TdlgSlump;
class Tdlgrankutskrift;
class TfrmSpelRankOdds;

// "Slumpspel": a system for one race day drawn at random from the winner
// distributions of past pool bets, within a price. The grid shows one leg
// per column; the user fixes bankers and chosen horses, draws anew, types
// start numbers and fetches their names, saves and fetches frames, hands the
// frame to the played systems, prints, and opens the ranking and odds view.
class TfrmSlump : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmSlump(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);
    ~TfrmSlump() override;

    Slumpspel &view() const { return *m_view; }

    QToolButton *toolbtnsave;     // "Spara ram"
    QToolButton *ToolBtnFetch;    // "Hämta ram"
    QToolButton *ToolBtnSpik;     // "Spikar"
    QToolButton *ToolBtnDlg;      // "Inställningar"
    QToolButton *ToolBtnHemta;    // "Hämta hästnamn"
    QToolButton *ToolBtnrank;     // "Ranktal+Odds"
    QToolButton *ToolBtnBong;     // "Skriv system"
    QToolButton *ToolBtnPrint;    // "Utskrift av ram"
    QToolButton *ToolBtnRakna;    // "Slumptal"
    QToolButton *ToolBtnkomm;     // comments
    QLineEdit *DBEdit1;           // "Datum"
    QLineEdit *DBEdit2;           // "Bana"
    QLineEdit *Edittyp;           // "Typ"
    QTableWidget *StringGrid1;

    // Dialogs and previews: tests answer them without showing them.
    std::function<int(TdlgRam &)> visaRamdialog;
    std::function<int(TDlgSpikar &)> visaSpikdialog;
    std::function<int(TdlgSlump &)> visaInstallningar;
    std::function<int(Tdlgrankutskrift &)> visaUtskriftval;
    std::function<void(const BandedReport &)> visaRapport;
    // Each ranking-and-odds view made, before it is shown.
    std::function<void(TfrmSpelRankOdds &)> nyRankOdds;

    void FormActivate();
    void ToolBtnSearchClick();
    // Loads the day as the picker's OK does, then draws.
    void valjDag(int dagid);
    void ToolbtnEmptyClick();
    void ToolBtnBlixtClick(); // "Ny ranking"
    void ToolBtnSpikClick();
    void ToolBtnDlgClick();
    void ToolBtnHemtaClick();
    void toolbtnsaveClick();
    void ToolBtnFetchClick();
    void ToolBtnBongClick();
    void ToolBtnrankClick();
    void ToolBtnPrintClick();
    void ToolBtnRaknaClick();
    void ToolBtnkommClick();
    void StringGrid1DblClick();

    // The grid's horse cells, leg by leg.
    SlumpCeller celler() const;
    QString cell(int leg, int rad) const;

    // The reports of "Utskrift av ram" (item of the print choice: 0 frame,
    // 1 ranking by post, 2 ranking by value, 3 suggestions, 4 comments);
    // none for the others. Throws DbError.
    bool rapport(int val, BandedReport &rapport, ReportTable &tabell);

private:
    void buildFields();
    void visaCeller(const SlumpCeller &c);
    void visaRubriker();
    void fargaCeller();
    void setDagKnappar(bool on);
    void report(const QString &text);
    void raknaratt();
    void visaDragning();
    void settspikar(const TDlgSpikar &d);

    Tdm &m_dm;
    std::unique_ptr<Slumpspel> m_view;
    QMdiArea *m_mdi = nullptr;
    QList<QToolButton *> m_dagKnappar;
    int m_ramid = 0, m_ramnr = 0; // the frame the grid was saved as or fetched from
};
