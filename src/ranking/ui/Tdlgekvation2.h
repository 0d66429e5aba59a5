#pragma once

#include <QDialog>

class ClientDataSet;
class DBGrid;
class DataSetModel;
class QPushButton;
class Tdm;

// "Val av ekvation": the equations of the active group for the dependent
// variable in use, ordered by their keys. Made once and kept; it goes back to
// the equation last chosen with OK. The caller reads the chosen equation from
// the list's current row (`id` above all).
class Tdlgekvation2 : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgekvation2(Tdm &dm, QWidget *parent = nullptr);

    // The picker of the run: made at its first use and kept with the
    // caller's top window (the main window), so that every later use, from
    // any window, opens on the equation last chosen.
    static Tdlgekvation2 &forRun(Tdm &dm, QWidget *caller);

    ClientDataSet *dsmlr;
    DataSetModel *dsrcmlr;
    DBGrid *DBGrid1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    void FormActivate();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void done(int r) override;

private:
    void lasin();

    Tdm &m_dm;
    QString starts, dist, divi, bana;
};
