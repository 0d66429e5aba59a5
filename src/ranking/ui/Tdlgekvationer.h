#pragma once

#include <QDialog>

class PanelStatusBar;
class QKeyEvent;
class QPushButton;
class QTableWidget;
class Tdm;

// "Val av ekvation": the equations of the active group and dependent
// variable; on OK `ekvation` holds the chosen equation's id and `urval` its
// keys as listed. The caller sets `starturval` (start method, distance, class
// and track joined by single blanks) to preselect an equation.
class Tdlgekvationer : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgekvationer(Tdm &dm, QWidget *parent = nullptr);

    QString starturval;
    int ekvation = 0;
    QString urval;

    QTableWidget *lwShow;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    PanelStatusBar *StatusBar1;

    // Fills the list again; run at every activation.
    void visa();
    void FormActivate();
    void OKBtnClick();
    // Enter in the list chooses, as OK does; true when the key was used.
    bool lwShowKeyDown(QKeyEvent *e);
    void lwShowDblClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Tdm &m_dm;
};
