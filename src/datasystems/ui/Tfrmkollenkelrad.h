#pragma once

#include "DsTypes.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class PanelStatusBar;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QProgressBar;
class QToolButton;
class TfrmDataSystem;

// "Kontroll enkelrad": the user picks one winner per leg among the frame's
// horses, and the window tells how many of the data system's coupons hold
// that row in each paying number of legs. The coupons are the data-system
// window's own, read as they stand when the check runs.
class Tfrmkollenkelrad : public QWidget
{
    Q_OBJECT

public:
    Tfrmkollenkelrad(QMdiArea *mdi, TfrmDataSystem &ds);

    QString datum, bana, bannamn, typ;
    int antlopp = 0;
    std::array<int, ds::kMaxLegs> gard{};

    QLineEdit *Editdatum, *Editbana, *Edittyp;
    std::array<QListWidget *, ds::kMaxLegs> clist{}; // clist1, Clist2, clist3 .. clist8
    std::array<QLineEdit *, ds::kMaxLegs> Edit{};    // Edit1 .. Edit8
    QLabel *Label4;
    QToolButton *ToolBtnEmpty, *ToolBtnBlixt, *ToolBtnHelp;
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;

    // The layout for the bet type.
    void initiera();
    // Adds a horse ("post name") to a leg's list.
    void laggTill(int leg, const QString &text);
    void clistClick(int leg, QListWidgetItem *item);
    void antalok();
    void ToolBtnEmptyClick();
    void ToolBtnBlixtClick();
    void ToolBtnHelpClick();

    std::function<void(const QString &)> meddela;

private:
    QPointer<TfrmDataSystem> m_ds;
    std::array<QWidget *, ds::kMaxLegs> m_kolumn{};
};
