#pragma once

#include <QWidget>

class ClientDataSet;
class DBGrid;
class DBNavigator;
class DataSetModel;
class QLabel;
class QMdiArea;
class QToolBar;
class QToolButton;
class Tdm;

// "Vinstchans per ranktal": per rank number of an equation the starts,
// winners, win chance and fair odds of its last win estimate.
class TfrmWinEst : public QWidget
{
    Q_OBJECT

public:
    TfrmWinEst(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolbtnEmpty;
    QToolButton *ToolBtnprint;
    QToolButton *ToolBtnHelp;
    QLabel *Label1;
    ClientDataSet *dswinest;
    DataSetModel *dsrcwinest;
    DBGrid *DBGrid1;
    DBNavigator *DBNavigator1;

    // Shows the estimate of equation `mlrid` under the heading `ekvation`
    // ("Ekvation: " and its keys).
    void visa(int mlrid, const QString &ekvation);
    void ToolBtnprintClick();
    void ToolBtnHelpClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    int m_mlrid = 0;
};
