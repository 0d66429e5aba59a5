#pragma once

#include <QWidget>

#include <functional>

class PanelStatusBar;
class QMdiArea;
class QProgressBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class Tdm;

// "Omräkning av tider per spår": the post-position conversion table in ten
// grids, edited by hand or rebuilt from the races.
class TfrmOmrSpar : public QWidget
{
    Q_OBJECT

public:
    TfrmOmrSpar(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnEmpty;    // "Töm"
    QToolButton *ToolBtnSave;     // "Spara"
    QToolButton *ToolBtnBlixt;    // "Beräkna Snittid och kvot"
    QToolButton *ToolBtntest;     // "Test av Tidsomräkning per spår"
    QToolButton *ToolBtnVerkligt; // "Verkligt Spår"
    QToolButton *ToolBtnHelp;     // "Hjälp"
    QTabWidget *TabbedNotebook1;
    QList<QTableWidget *> gridar; // one per tab, in tab order
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;

    // The close question; tests replace it.
    std::function<bool(const QString &)> bekrafta;

    void Fyllomrspar();
    void ToolBtnBlixtClick();
    void toolbtnSaveClick();
    void ToolBtntestClick();
    void ToolBtnVerkligtClick();
    void ToolBtnHelpClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    QMdiArea *m_mdi;
    bool m_filling = false;
    bool m_running = false;
};
