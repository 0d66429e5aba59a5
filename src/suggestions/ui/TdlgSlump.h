#pragma once

#include "Slumptabell.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Slumpspel Inställningar": the criterion of the drawing, "Favoritspel" and
// the price limit, kept in the settings row.
class TdlgSlump : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgSlump(const Db &db, QWidget *parent = nullptr);

    QGroupBox *RadioGroup1;
    QButtonGroup *Kriterier; // ids 1..6 as stored
    QCheckBox *CheckBox1;    // "Favoritspel"
    QLineEdit *Edit1;        // "Pris"
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // Stores the settings and closes with OK; a database error is shown and the dialog stays.
    void OKBtnClick();

private:
    const Db &m_db;
};
