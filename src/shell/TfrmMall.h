#pragma once

#include "DBNavigator.h"

#include <QString>

#include <functional>
#include <QWidget>

class PanelStatusBar;
class Progress;
class QButtonGroup;
class QProgressBar;
class QFrame;
class QGroupBox;
class QMdiArea;
class QTableView;
class QToolBar;
class QToolButton;
class RegisterModel;
class RegisterNavigation;

// The register template: a tool bar (Töm, Sök, Beräkna, Hjälp), a record
// navigator on a panel of its own, the grid over a RegisterModel, and a
// status bar of four panels whose first tells how many rows are shown. A
// register says only its model (table, columns, orders, search column, new
// keys) and what its own buttons do:
//
//   auto *m = new RegisterModel(dm.db(), tranareRegister(), this);
//   setRegister(m, QStringLiteral(" Antal: "));
//
// With a search column, "Sök " asks for the beginning of a name and shows the
// rows that begin with it, "Töm" becomes "Återställ" and shows all again; with
// two or more orders, a group of radio buttons chooses among them. A change the
// server refuses is shown in the error box and stays on screen, marked, with
// the reason as the row's tool tip.
class TfrmMall : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMall(QMdiArea *mdi, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnEmpty;
    QToolButton *ToolBtnSearch;
    QToolButton *ToolBtnBlixt;
    QToolButton *ToolBtnHelp;
    QFrame *Panel2;
    DBNavigator *DBNavigator1;
    QGroupBox *RadioGroup1 = nullptr; // the order choices, when the register has them
    QFrame *panel;
    QTableView *DBGrid1;
    PanelStatusBar *StatusBar1;
    QProgressBar *ProgressBar1; // shown while a statistics run goes

    // Binds grid, navigator, search and orders to the register and opens it
    // (DbError is shown in the error box). `antal` starts the count shown at
    // opening in the first status panel.
    void setRegister(RegisterModel *model, const QString &antal = QStringLiteral(" Antal "));
    RegisterModel *registerModel() const { return m_model; }

    // A tool button after the template's own, as the template's are made.
    QToolButton *laggTillKnapp(const char *namn, const QString &hint);

    int currentRow() const;
    void setCurrentRow(int row);

    // The name search and its undoing, as the buttons do them.
    void sok(const QString &prefix);
    void aterstall();
    // The chosen order, by its place in the register's list.
    void valjOrdning(int index);
    // Opens the search dialog; on "&OK" searches for its text.
    void ToolBtnSearchClick();
    // A register's statistics run ("Beräkna") as a window run: busy flag,
    // Escape, the error box; the grid is read again after a run that went
    // through (or was stopped). The text `run` returns, when not empty, is
    // told in the closing box. False when it failed or one was under way.
    bool berakna(const std::function<QString(Progress &)> &run);
    bool isRunning() const { return m_running; }
    // Shows a window this one opened in the MDI frame (its subwindow too) and activates it.
    static void visaBarn(QWidget *w);

Q_SIGNALS:
    // A double click on a stored row.
    void radDubbelklick(int row);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visaAntal(const QString &text);

    RegisterModel *m_model = nullptr;
    QButtonGroup *m_ordning = nullptr;
    RegisterNavigation *m_nav = nullptr;
    bool m_running = false;
};
