#pragma once

#include <QWidget>

#include <QStringList>

#include <functional>

class PanelStatusBar;
class Progress;
class QDateEdit;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QToolBar;
class QToolButton;
class Tdm;

// "Uppdatering variabler": recomputes every start's variables, ranks, sums and
// win-chance values of a period, optionally of one track.
class TfrmUppdatering : public QWidget
{
    Q_OBJECT

public:
    TfrmUppdatering(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnBlixt; // "Uppdatering av Alla variabler"
    QToolButton *ToolBtnHelp;  // "Hjälp"
    QToolButton *ToolBtntroll; // bet-count percent and the winners' bet share
    QToolButton *ToolButton1;  // difficulty grade of race days
    QToolButton *ToolButton3;  // points view
    QToolButton *ToolButton5;  // earnings rank
    QDateEdit *DateTimePicker1; // "Datum from"
    QDateEdit *DateTimePicker2; // "Datum tom"
    QLineEdit *Edit1;           // "Bana": a track code, or blank for all tracks
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;

    // Asks Yes/No before a run over more than one day; tests answer it themselves.
    std::function<bool(const QString &)> bekrafta;

    void ToolBtnBlixtClick();
    void ToolBtnHelpClick();
    void ToolBtntrollClick();
    void ToolButton1Click();
    void ToolButton3Click();
    void ToolButton5Click();
    void DateTimePicker1Change();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    // Fills the stallion-and-gelding count of races still without it, after a run or without one.
    void runUpdkonhv(bool runFailed = false);
    // Runs one of the single updates with the progress bar and the repaint guard,
    // then shows its collected errors (or the error that stopped it) in one box.
    // One of the single runs: its database messages in one box at the end;
    // Escape stops it after the unit it is on, and the status bar says so.
    struct Enskilt
    {
        QStringList fel;
        bool avbruten = false;
        QStringList avvisade; // rows passed over, named
    };
    void enskild(const std::function<Enskilt(Progress &)> &kor);

    Tdm &m_dm;
    bool m_running = false;
};
