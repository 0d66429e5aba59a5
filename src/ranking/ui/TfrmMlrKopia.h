#pragma once

#include <QWidget>

#include <functional>

class PanelStatusBar;
class QMdiArea;
class QToolBar;
class QToolButton;
class Tdm;

// "Säkerhetskopiering av ekvationer": writes the equation tables to the
// backup files in the program's xml folder and reads them back.
class TfrmMlrKopia : public QWidget
{
    Q_OBJECT

public:
    TfrmMlrKopia(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolBtnsave;  // "Skriv säkerhetskopia"
    QToolButton *ToolBtnblixt; // "Läs in säkerhetskopia"
    QToolButton *ToolButton2;  // "Hjälp"
    PanelStatusBar *StatusBar1;

    // The OK/Cancel question before each action; true to go on.
    std::function<bool(const QString &)> bekrafta;
    // Tells the user something after a run; tests answer it themselves.
    std::function<void(const QString &)> meddela;

    const QString &filepath() const { return m_filepath; }

    void FormCreate();
    void ToolBtnsaveClick();
    void ToolBtnblixtClick();
    void ToolButton2Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    QString m_filepath;
};
