#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QListWidget;
class QMdiArea;
class QToolButton;
class Tdlgdatabaser;
class Tdm;

// "Databaser": the program's databases on its server, and the switch to
// another one without a restart.
class Tfrmdatabaser : public QWidget
{
    Q_OBJECT

public:
    Tfrmdatabaser(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *Edit1;       // "Aktiv databas"
    QListWidget *ListBox1;  // "Databaser"
    QToolButton *ToolBtnSpara;
    QToolButton *ToolBtnMina;
    QToolButton *ToolBtnHelp;

    // Runs the "Mina databaser" dialog; tests answer it themselves.
    std::function<void(Tdlgdatabaser &)> visaMina;

    void ListBox1DblClick();
    // Switches; false (after saying why) when the program stays on its database.
    bool ToolBtnSparaClick();
    void ToolBtnMinaClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
};
