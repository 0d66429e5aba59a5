#pragma once

#include "Db.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QMdiArea;
class QToolButton;
class PanelStatusBar;

// "Sökvägar": the folders of the settings row `path`. An MDI
// child when given an MDI area, else a window of its own (tests).
class TfrmPath : public QWidget
{
    Q_OBJECT

public:
    TfrmPath(QMdiArea *mdi, const Db &db, QWidget *parent = nullptr);

    // The folder picker; replaceable so that tests need no file dialog.
    // Gets the edit's text, returns the chosen folder or empty on cancel.
    std::function<QString(QWidget *parent, const QString &start)> valjMapp;
    // Called after a save, so the data module can take the new folders at once.
    std::function<void()> sparad;

    QLineEdit *Edit1; // data
    QLineEdit *Edit2; // spel
    QLineEdit *Edit3; // script
    QLineEdit *Edit4; // html
    QLineEdit *Edit5; // xml
    QLineEdit *Edit6; // backup
    QToolButton *ToolBtnSpara;
    QToolButton *ToolBtnHelp;
    PanelStatusBar *StatusBar1;

    void ToolBtnSparaClick();
    void ToolBtnHelpClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void FormCreate();
    void valj(QLineEdit *edit);
    QLineEdit *rad(class QGridLayout *grid, int row, const QString &label, const QString &name);

    Db m_db;
};
