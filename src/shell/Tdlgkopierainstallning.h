#pragma once

#include <QDialog>

class PanelStatusBar;
class QProgressBar;
class QPushButton;
class QRadioButton;
class Tdm;

// "Lokala kopior": settings copies written and read back, and tables
// re-imported from semicolon files.
class Tdlgkopierainstallning : public QDialog
{
    Q_OBJECT

public:
    Tdlgkopierainstallning(Tdm &dm, QWidget *parent = nullptr);

    QRadioButton *RadioSkriv;
    QRadioButton *RadioLas;
    QRadioButton *RadioTvl;
    QRadioButton *RadioEkvationer;
    QPushButton *KopieraBtn;
    QPushButton *AvslutaBtn;
    QPushButton *HjalpBtn;
    QProgressBar *ProgressBar1;
    PanelStatusBar *StatusBar1;

    // Runs the chosen action; false (after the message) when it did nothing.
    bool KopieraBtnClick();

private:
    Tdm &m_dm;
};
