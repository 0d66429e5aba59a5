// The daily-double window's choices: horses and single rows one at a time,
// the play dialog, the row count and cost, coupons and the bet file.
#include "TfrmDD.h"

#include "ClientDataSet.h"
#include "PanelStatusBar.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

void TfrmDD::ToolBtnNestaClick() {}

void TfrmDD::ToolBtntaborthastClick() {}

void TfrmDD::ToolBtnDDSpelClick() {}

void TfrmDD::ToolBtnKupClick() {}

void TfrmDD::ToolBtnEnkelraderClick() {}

void TfrmDD::ToolBtnatgClick() {}

void TfrmDD::CheckBoxenkelClick() {}

void TfrmDD::CheckBoxGreenClick() {}

void TfrmDD::TimerkupTimer()
{
    Timerkup->stop();
}

void TfrmDD::sorteraStarter(int) {}

void TfrmDD::rensaval()
{
    val.rensa();
}

void TfrmDD::beraknakostnad()
{
    const int rader = val.beraknarader(enkelradslage());
    Edit9->setText(QString::number(rader));
    Edit10->setText(QString::number(rader * radpris()));
}

void TfrmDD::initspeldlg()
{
    val.raknagard();
    beraknakostnad();
    val.spelplus = true;
    StringGrid3->viewport()->update();
}

void TfrmDD::initgreencolor()
{
    val.spelplus = true;
    StringGrid3->viewport()->update();
}

void TfrmDD::matrisfromdialog()
{
    initspeldlg();
}
