/*
 * Builds a small editing window on the data module's class dataset: the constructor opens the
 * dataset when needed and puts a model with code and name between it and the grid. Failed writes
 * come back from the model as a signal and end in an error box. The recalculation button starts a
 * run guarded by m_running, the same flag that closeEvent checks.
 */
#include "TfrmKlass.h"
#include "Verktygsknapp.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "PostPositionWalks.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmKlass::TfrmKlass(QMdiArea *mdi, Tdm &dm)
    : TfrmMall2(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmKlass"));
    // Rows are typed in the grid with their code; the navigator is not bound.
    DBNavigator1->hide();
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    panel2Layout()->addWidget(DBGrid1);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedWidth(120);
    ProgressBar1->setTextVisible(false);
    StatusBar1->addPermanentWidget(ProgressBar1);
    // The dataset belongs to the data module and may already be open, so it is opened only when
    // closed. An error is shown but does not stop the construction.
    try {
        if (m_dm.dsklass && !m_dm.dsklass->isOpen())
            m_dm.dsklass->open();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    // Without a dataset m_model stays null and the grid gets no model.
    if (m_dm.dsklass) {
        m_model = new DataSetModel(m_dm.dsklass, this);
        m_model->setColumns({QStringLiteral("kod"), QStringLiteral("namn")});
        m_model->setDisplayLabel(QStringLiteral("kod"), QStringLiteral("Kod"));
        m_model->setDisplayLabel(QStringLiteral("namn"), QStringLiteral("Namn"));
        DBGrid1->setDataSetModel(m_model);
        connect(m_model, &DataSetModel::writeFailed, this, [this](const QString &t) { ErrorBox::show(this, t); });
    }
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmKlass::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("klasser2.htm"))); });
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    laddaformpos(this, 20, 30, 350, 480, QStringLiteral("Klasser"));
}

void TfrmKlass::ToolBtnBlixtClick()
{
    WindowRun::run(this, m_running, ProgressBar1, [this](WindowRun &r) { sparklassberak(m_dm, r.progress()); });
}

void TfrmKlass::closeEvent(QCloseEvent *e)
{
    // The run works with this window and its progress bar, so closing is refused until the flag is
    // cleared.
    if (m_running) {
        e->ignore();
        return;
    }
    TfrmMall2::closeEvent(e);
}

#include "moc_TfrmKlass.cpp"
