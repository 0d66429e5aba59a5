#pragma once

#include <QWidget>

#include <functional>

class PanelStatusBar;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QToolBar;
class QToolButton;
class Tdm;

// "Omräkningstal tider": the 32 time-conversion factors of `omr`, edited by
// hand or computed afresh from every horse's past races.
class TFrmOmr : public QWidget
{
    Q_OBJECT

public:
    TFrmOmr(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnSearch;   // "Beräkna omräkningstider"
    QToolButton *ToolBtnstaplar;  // "Spara"
    QToolButton *ToolButton2;     // "Hjälp"
    QLineEdit *Edit[32];          // Edit1 .. Edit32
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;

    // Tells the user which fields were not stored; tests replace it.
    std::function<void(const QString &)> meddela;

    void ToolBtnSearchClick();
    void ToolBtnstaplarClick();
    void ToolButton2Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visaEjSparade(const QList<int> &falt);

    Tdm &m_dm;
    bool m_running = false;
};
