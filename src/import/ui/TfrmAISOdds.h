#pragma once

#include "OddsSchedule.h"

#include <QDate>
#include <QWidget>

#include <functional>

class MemberFiles;
class Oddsbevakning;
class PanelStatusBar;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class Tdm;
struct OddsImportResult;

// "Hämta Odds": odds, bet shares and scratchings of the member area's odds
// file, by hand or every few minutes during the racing day, the ranking of
// the races they touch, the daily-double odds file, and the bet-stop ranking
// of the V-game race days shortly before their first leg.
class TfrmAISOdds : public QWidget
{
    Q_OBJECT

public:
    TfrmAISOdds(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);
    ~TfrmAISOdds() override;

    QPushButton *Button1;       // "&Ladda Odds"
    QPushButton *Button2;       // "&Avsluta"
    QCheckBox *CheckBox1;       // "Hämta automatiskt"
    QLineEdit *Edit1;           // interval, minutes
    QLineEdit *Edit2;           // earliest time of a timed fetch
    QLineEdit *Edit3;           // latest time of a timed fetch
    QLineEdit *Editoddsbevak;   // "X" while the odds watch is on
    QListWidget *ListBox1;      // race days met
    QToolButton *ToolBtnSearch; // "Oddsbevakning"
    QToolButton *ToolBtnHelp;   // "Hjälp"
    QToolButton *ToolbtnEmpty;  // "Töm bilden", no action
    PanelStatusBar *StatusBar1;
    QProgressBar *ProgressBar1;
    QTimer *Timer1;

    int tidcnt = 0; // fetches since the timer was switched on

    void Button1Click();
    void CheckBox1Click();
    void Timer1Timer();
    void ToolBtnHelpClick();
    void ToolBtnSearchClick();

    // Where the member files come from; the member area of the settings when not set.
    void setMemberFiles(std::function<std::unique_ptr<MemberFiles>()> source) { m_files = std::move(source); }
    bool loadRunning() const { return m_guard.busy(); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    // Each load returns the text of its error box, empty when there is none:
    // the caller shows one box for what one click or tick did.
    QString hamtaodds(bool *utanDatabas = nullptr);
    QString laddaddodds();
    void visaResultat(const OddsImportResult &r);

    Tdm &m_dm;
    RunGuard m_guard;
    std::function<std::unique_ptr<MemberFiles>()> m_files;
    // The odds watch: kept while the window lives, so a day's watch starts once.
    std::unique_ptr<Oddsbevakning> m_bevakning;
};
