#pragma once

#include <QDialog>
#include <QDate>

class QLabel;
class QLineEdit;
class QPushButton;
class Tdm;

// The number of days the driver and horse statistics look back: at most as
// many as the database holds race days for. The opener sets Label2 and the
// text and reads the text after "&OK".
class Tdlgberakdgr : public QDialog
{
    Q_OBJECT

public:
    Tdlgberakdgr(Tdm &dm, QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *Edit1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    void OKBtnClick();
    // The days accepted by OK, read as the check read them.
    int dagar() const;
    // Whether the number is held to the age of the database in days.
    bool begransa = true;

private:
    Tdm &m_dm;
};
