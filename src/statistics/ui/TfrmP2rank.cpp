/*
 * Shows win percent and odds per rank for one bet type, computes that table again for a period,
 * and draws it as a bar chart. The data set dswinp2 is the shared state: grid, navigator and chart
 * all read it, and the methods steer the display by closing and reopening it. Choosing a bet type
 * loads its stored rows, while the compute button replaces them for the dates shown. A close is
 * refused while m_running is set.
 */
#include "TfrmP2rank.h"
#include "Verktygsknapp.h"

#include "BarChart.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "P2Odds.h"
#include "PanelStatusBar.h"
#include "TFrmTeeChart.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {
const QString Datumformat = QStringLiteral("yyyy-MM-dd");

QDateEdit *datumval(QWidget *parent, const char *namn, const QDate &d)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(namn));
    e->setDisplayFormat(Datumformat);
    e->setCalendarPopup(true);
    e->setDate(d);
    return e;
}
} // namespace

TfrmP2rank::TfrmP2rank(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmP2rank"));
    // The template's buttons under the names this window gives them.
    ToolbtnEmpty = ToolBtnEmpty;
    // Only pointers were copied, so this changes the template's own button.
    ToolbtnEmpty->setToolTip(QStringLiteral("Töm bilden"));
    ToolBtnblixt = ToolBtnBlixt;
    ToolBtnblixt->setToolTip(QStringLiteral("Beräkna"));
    ToolButton2 = ToolBtnHelp;
    ToolButton2->setToolTip(QStringLiteral("Hjälp"));
    visaVerktygsknapp(ToolBtnSearch, false);
    ToolBtnstaplar = new QToolButton(ToolBar1);
    ToolBtnstaplar->setObjectName(QStringLiteral("ToolBtnstaplar"));
    ToolBtnstaplar->setToolTip(QStringLiteral("Stapeldiagram"));
    ToolBtnstaplar->setText(QStringLiteral("Stapeldiagram"));
    ToolBar1->addWidget(ToolBtnstaplar);

    auto *topp = new QWidget(this);
    auto *tl = new QHBoxLayout(topp);
    tl->setContentsMargins(0, 0, 0, 0);
    // Both dates are placeholders at first. The second is replaced by the date of the last result,
    // the first by the stored period start of the bet type; where none is stored, 2015-01-01
    // remains.
    DateTimePicker1 = datumval(topp, "DateTimePicker1", QDate(2015, 1, 1));
    DateTimePicker2 = datumval(topp, "DateTimePicker2", QDate(2015, 1, 1));
    ComboBox1 = new QComboBox(topp);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(p2typer());
    ComboBox1->setCurrentText(QStringLiteral("V75"));
    tl->addWidget(new QLabel(QStringLiteral("Tidsperiod"), topp));
    tl->addWidget(DateTimePicker1);
    tl->addWidget(DateTimePicker2);
    tl->addSpacing(20);
    tl->addWidget(new QLabel(QStringLiteral("Spelform"), topp));
    tl->addWidget(ComboBox1);
    tl->addStretch(1);

    dswinp2 = new ClientDataSet(m_dm.db(), this);
    dswinp2->setObjectName(QStringLiteral("dswinp2"));
    auto *model = new DataSetModel(dswinp2, this);
    model->setColumns({QStringLiteral("typ"), QStringLiteral("rank"), QStringLiteral("ant"), QStringLiteral("vinnare"),
                       QStringLiteral("procent"), QStringLiteral("odds")});
    model->setDecimals(QStringLiteral("procent"), 2);
    model->setReadOnly(true);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(model);
    DBNavigator1->setDataSet(dswinp2);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    panel2Layout()->addWidget(topp);
    panel2Layout()->addWidget(DBGrid1, 1);
    panel2Layout()->addWidget(ProgressBar1);

    connect(ToolbtnEmpty, &QToolButton::clicked, this, &TfrmP2rank::ToolbtnEmptyClick);
    connect(ToolBtnblixt, &QToolButton::clicked, this, &TfrmP2rank::winp2berak);
    // visagraf() gives a null pointer when there are no rows, and then nothing is opened.
    connect(ToolBtnstaplar, &QToolButton::clicked, this, [this] {
        if (TFrmTeeChart *g = visagraf())
            g->show();
    });
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmP2rank::ToolButton2Click);

    laddaformpos(this, 20, 50, 700, 460, QStringLiteral("P2 Odds"));
    try {
        const QDate sista = QDate::fromString(m_dm.getlastresultatdatum(), Datumformat);
        // An empty or malformed text parses to an invalid date. Throwing here reuses the handler
        // below and also skips laddatyp(), so the grid starts out closed.
        if (!sista.isValid())
            throw DbError(QStringLiteral("Det finns ingen utdelning i databasen"));
        DateTimePicker2->setDate(sista);
        laddatyp();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    // Connected last, so that filling the list and choosing V75 do not start a load before the
    // data set exists.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TfrmP2rank::ComboBox1Change);
}

// Lets DbError pass through; both callers catch it and show the message.
void TfrmP2rank::laddatyp()
{
    // Closed first, so a bet type without a stored period leaves an empty grid and not the rows of
    // the type before it.
    dswinp2->close();
    const P2Period p = laddawinp2huv(m_dm.db(), ComboBox1->currentText());
    if (!p.finns)
        return;
    // Just the start date is taken from the stored period. The end date stays as it is, and an
    // unreadable start leaves the first field unchanged.
    const QDate d1 = QDate::fromString(p.datum1, Datumformat);
    if (d1.isValid())
        DateTimePicker1->setDate(d1);
    oppnawinp2(*dswinp2, ComboBox1->currentText());
}

void TfrmP2rank::ComboBox1Change()
{
    try {
        laddatyp();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmP2rank::winp2berak()
{
    WindowRun::run(this, m_running, ProgressBar1, [this](WindowRun &) {
        // Read once, so that the computation and the reopening use the same bet type even if the
        // choice should change in between.
        const QString typ = ComboBox1->currentText();
        // The old rows leave the grid before the table behind them is computed anew. Should the
        // computation throw, the data set stays closed and the lines after it are skipped.
        dswinp2->close();
        berakwinp2(m_dm, typ, DateTimePicker1->date().toString(Datumformat), DateTimePicker2->date().toString(Datumformat));
        oppnawinp2(*dswinp2, typ);
        StatusBar1->setText(0, QStringLiteral(" KLART!"));
    });
}

// Empties the grid without touching the stored rows; choosing another bet type or computing opens
// the data set again.
void TfrmP2rank::ToolbtnEmptyClick() { dswinp2->close(); }

// Returns the chart without showing it, which is left to the caller. The window is created with
// this one as its parent and is deleted with it at the latest.
TFrmTeeChart *TfrmP2rank::visagraf()
{
    // Nothing to chart without rows: no empty window.
    if (!dswinp2->isOpen() || dswinp2->recordCount() == 0) {
        StatusBar1->setText(0, QStringLiteral(" Inga rader att visa"));
        return nullptr;
    }
    auto *g = new TFrmTeeChart(this);
    g->Chart1->clear();
    g->Chart1->setTitle(QStringLiteral(" P Rank  för ") + ComboBox1->currentText());
    // The bars show whole percents, though the grid has two decimals. A half goes to the even
    // neighbour in the default rounding mode: 12.5 gives 12 and 13.5 gives 14.
    for (int r = 0; r < dswinp2->recordCount(); ++r)
        g->Chart1->add(std::nearbyint(dswinp2->value(r, QStringLiteral("procent")).toDouble()),
                       dswinp2->value(r, QStringLiteral("rank")).toString());
    return g;
}

void TfrmP2rank::ToolButton2Click() { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("p2odds.htm"))); }

void TfrmP2rank::closeEvent(QCloseEvent *e)
{
    // The run works on dswinp2 and the date fields, which belong to this window.
    if (m_running) {
        e->ignore();
        return;
    }
    TfrmMall2::closeEvent(e);
}
