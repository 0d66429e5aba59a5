#pragma once

#include "PlayedSystems.h"

#include <QDialog>

class QDateEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class Tdm;

// "System": the played systems of a race date; OK hands the chosen one in
// `ramid`, `systemnr` and `ramnr`.
class Tdlgbong : public QDialog
{
    Q_OBJECT

public:
    Tdlgbong(Tdm &dm, const QString &datum, QWidget *parent = nullptr);

    QDateEdit *DateEdit1;
    QTreeWidget *ListView1;
    QStatusBar *StatusBar1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

    int ramid = 0;
    int systemnr = 0;
    int ramnr = 0;

    void fyll();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Tdm &m_dm;
};
