#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QMdiArea;
class QToolButton;
class Tdlgtvldagar;
class Tdm;

// "ExtraSpelform": a V4 or V5 bet type added to a race day already imported.
class TfrmExtraSpelform : public QWidget
{
    Q_OBJECT

public:
    TfrmExtraSpelform(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1;
    QLineEdit *EditBankod;
    QComboBox *ComboTyp;
    QLineEdit *EditLoppnr;
    QToolButton *ToolBtnEmpty;
    QToolButton *ToolBtnSearch;
    QToolButton *ToolBtnSave;
    QToolButton *ToolBtnHelp;

    // Runs the race-day picker; tests answer it themselves.
    std::function<int(Tdlgtvldagar &)> visaDagar;

    void ToolBtnEmptyClick();
    void ToolBtnSearchClick();
    bool ToolBtnSaveClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
};
