#pragma once

#include <QDialog>

class QLabel;
class Tdm;

// "Visa kusk": one driver's wins and win percentages that the opener hands
// over, with the driver's code and name. Modal.
class Tdlgvisakusk : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgvisakusk(Tdm &dm, QWidget *parent = nullptr);

    int kusknr = 0;
    int segrar = 0, proc = 0;
    int v75segrar = 0, v75proc = 0;
    QString bana;
    int bansegrar = 0, banproc = 0;

    QLabel *LabelNr, *LabelAtgkod, *LabelNamn;
    QLabel *LabelSegrar, *LabelProc, *LabelV75Segrar, *LabelV75Proc;
    QLabel *LabelBana, *LabelBanSegrar, *LabelBanProc;

    // Throws DbError.
    void initialize();

private:
    Tdm &m_dm;
};
