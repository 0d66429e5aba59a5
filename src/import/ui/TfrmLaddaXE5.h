#pragma once

#include <QWidget>

class PanelStatusBar;
class QCheckBox;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QToolBar;
class QToolButton;
class Tdm;

// "Ladda Nya Tävlingar": the coming race days of the week list that are not
// in the database yet; the chosen ones are imported by "Ladda tävlingar".
class TfrmLaddaXE5 : public QWidget
{
    Q_OBJECT

public:
    TfrmLaddaXE5(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnBlixt;   // "Ladda tävlingar"
    QToolButton *ToolButton1;    // "Hjälp"
    QToolButton *ToolBtnSok;     // "Sök tävling"
    QToolButton *ToolBtnSpara;   // "Spara"
    QToolButton *ToolBtnEmpty;   // "Töm bilden", hidden
    QToolButton *ToolBtnKonto;   // "Medlemskonto"
    QLabel *SrcLabel;
    QLabel *DstLabel;
    QListWidget *SrcList;
    QListWidget *DstList;
    QPushButton *IncludeBtn;
    QPushButton *IncAllBtn;
    QPushButton *ExcludeBtn;
    QPushButton *ExAllBtn;
    QCheckBox *CheckBox1;
    QProgressBar *ProgressBar1;
    QProgressBar *ProgressBar2;
    PanelStatusBar *StatusBar1;

    // Rebuilds both lists from the week list.
    void nyatavlingar();

    void FormActivate();
    void ToolBtnBlixtClick();
    void ToolButton1Click();
    void ToolBtnKontoClick();
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExAllBtnClick();

    static int GetFirstSelection(QListWidget *list);
    void MoveSelected(QListWidget *list, QListWidget *target);
    void SetItem(QListWidget *list, int index);
    void SetButtons();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void addSorted(QListWidget *list, const QString &text);
    // Both lists show their longest line whole.
    void helaRader();
    void subWindowActivated(QMdiSubWindow *w);

    Tdm &m_dm;
    QMdiSubWindow *m_lastActive = nullptr;
    bool m_running = false;
};
