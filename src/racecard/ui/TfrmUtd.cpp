/*
 * Shows the payout register, one row per race day, and runs the jobs that fill, fetch, chart and
 * print it. Jobs that change stored rows end in lasOm, which reads the model again and finds the
 * row by its key, since row numbers may shift. Each move through setCurrentRow also fits the
 * visible leg columns to the row's bet type. Database errors caught here are shown in a box, and
 * the window stays open.
 */
#include "TfrmUtd.h"
#include "ClientDataSet.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Verktygsknapp.h"
#include "PanelStatusBar.h"
#include "Payouts.h"
#include "RegisterModel.h"
#include "RegisterNavigation.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "TfrmBestaspel.h"
#include "Tdlgvinnarrank.h"
#include "TFrmTeeChart.h"
#include <QVBoxLayout>
#include <QDateEdit>
#include "Webbplats.h"
#include "WindowOpeners.h"
#include "WindowRun.h"

#include <QDate>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmUtd::TfrmUtd(QMdiArea *mdi, Tdm &dm)
    : TfrmMall2(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmUtd"));
    // The picker is a replaceable function, and 0 stands for no choice: no dialog or data set, a
    // failed open, or a cancelled dialog. The dialog is looked up at the click, so it need not
    // exist when this window is built.
    valjTvldag = [this]() -> int {
        if (!dlgtvldagar || !m_dm.dstvldag)
            return 0;
        try {
            if (!m_dm.dstvldag->isOpen())
                m_dm.dstvldag->open();
        } catch (const DbError &e) {
            ErrorBox::show(this, e.text());
            return 0;
        }
        if (dlgtvldagar->exec() != QDialog::Accepted)
            return 0;
        // The picker leaves the data module's race days on the chosen one.
        return m_dm.dstvldag->asInteger(QStringLiteral("id"));
    };
    visaVerktygsknapp(ToolBtnEmpty, false);
    // The button names mislead here: ToolBtnHelp updates the winners of all race days, while
    // ToolBtnUpdate further down opens the help page.
    ToolBtnHelp->setToolTip(QStringLiteral("Uppdatera vinnare alla tävlingar"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Uppdatera vinnare"));
    auto knapp = [this](const char *namn, const QString &hint) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(namn));
        b->setToolTip(hint);
        // The first two letters of the hint serve as the button's label, so "Hjälp" shows as "Hj".
        b->setText(hint.left(2));
        b->setFixedSize(32, 31);
        ToolBar1->addWidget(b);
        return b;
    };
    ToolBtnAtg = knapp("ToolBtnAtg", QStringLiteral("Hämta utdelning från ATG"));
    ToolBtnPrint = knapp("ToolBtnPrint", QStringLiteral("Utskrift vinnarrank"));
    ToolBtngraf = knapp("ToolBtngraf", QStringLiteral("Fördelning utdelning"));
    ToolButton1 = knapp("ToolButton1", QStringLiteral("Bästa spel"));
    ToolBtnUpdate = knapp("ToolBtnUpdate", QStringLiteral("Hjälp"));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                             | QAbstractItemView::SelectedClicked);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    panel2Layout()->addWidget(DBGrid1, 1);
    panel2Layout()->addWidget(ProgressBar1);

    m_model = new RegisterModel(dm.db(), Payouts::utdRegister(dm), this);
    m_nav = new RegisterNavigation(DBNavigator1, DBGrid1, m_model, this);
    // A view has no selection model before it is given a model, so this connection must come after
    // the navigation has been set up with the grid.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmUtd::visaAvdelningar);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmUtd::ToolBtnSearchClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmUtd::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmUtd::ToolBtnHelpClick);
    connect(ToolBtnAtg, &QToolButton::clicked, this, &TfrmUtd::ToolBtnAtgClick);
    connect(ToolBtnPrint, &QToolButton::clicked, this, &TfrmUtd::ToolBtnPrintClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmUtd::ToolButton1Click);
    connect(ToolBtngraf, &QToolButton::clicked, this, &TfrmUtd::ToolBtngrafClick);
    connect(ToolBtnUpdate, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("utdelning2.htm"))); });
    laddaformpos(this, 50, 50, 550, 450, QStringLiteral("Utdelning"));
    try {
        m_model->open();
        // Nearest the latest result date.
        const QString senast = m_dm.getlastresultatdatum();
        // Starts on the last row, which stays the choice when no row is as late as senast; an
        // empty register gives -1. The comparison is on text, which follows the calendar for dates
        // written year first. With rows 2004-05-01 and 2004-05-08 and senast 2004-05-05, row 1 is
        // chosen.
        int rad = m_model->rowCount() - 1;
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (m_model->data(m_model->index(r, 0)).toString() >= senast) {
                rad = r;
                break;
            }
        setCurrentRow(rad);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(m_model->count()));
    visaAvdelningar();
}

int TfrmUtd::currentRow() const
{
    return m_nav->currentRow();
}

void TfrmUtd::setCurrentRow(int row)
{
    m_nav->setCurrentRow(row);
    // Called directly because the selection model is silent when the row number stays the same,
    // though a reload may have put another bet type on it.
    visaAvdelningar();
}

void TfrmUtd::visaAvdelningar()
{
    const int rad = currentRow();
    if (rad < 0)
        return;
    // A type without known legs leaves the columns as they were. With n = 5, legs 1 to 5 are shown
    // and every field of legs 6 to 8 is hidden.
    const int n = Payouts::avdelningar(m_model->value(rad, QStringLiteral("typ")).toString());
    if (n == 0)
        return;
    for (int avd = 1; avd <= 8; ++avd)
        for (int f = 0; f < Payouts::FaltPerAvd; ++f)
            DBGrid1->setColumnHidden(Payouts::forstaKolumn(avd) + f, avd > n);
}

void TfrmUtd::lasOm(const QVariant &nyckel)
{
    try {
        m_model->refresh();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    // A key that is not found falls back to the first row. This also runs after a failed refresh,
    // on the rows the model then has.
    setCurrentRow(std::max(0, m_model->rowOfKey(nyckel)));
    StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(m_model->count()));
}

void TfrmUtd::ToolBtnSearchClick()
{
    const int dag = valjTvldag();
    if (dag > 0)
        valjDag(dag);
}

void TfrmUtd::valjDag(int tvldagid)
{
    int id = 0;
    try {
        id = Payouts::valjDag(m_dm, tvldagid);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text() + QLatin1Char(' ') + QString::number(e.code()));
        return;
    }
    // An id of 0 means there is no row to go to, so the grid is left alone.
    if (id > 0)
        lasOm(id);
}

void TfrmUtd::ToolBtnBlixtClick()
{
    const int rad = currentRow();
    if (rad < 0 || m_model->isNew(rad))
        return;
    // The key is taken before the update, because lasOm needs it to find the row again. The reload
    // also follows a failed update, so the grid shows what the database holds.
    const QVariant id = m_model->key(rad);
    try {
        Payouts::uppdaterautd(m_dm, id.toInt());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    lasOm(id);
}

void TfrmUtd::ToolBtnHelpClick()
{
    const QVariant id = m_model->key(currentRow());
    int klara = 0;
    QStringList misslyckade;
    // The run counts the updated days in klara and collects the failed ones in misslyckade; both
    // outlive the lambda, so they can be reported afterwards.
    WindowRun::run(this, m_running, ProgressBar1,
                   [&](WindowRun &r) { klara = Payouts::uppdateraAlla(m_dm, r.progress(), &misslyckade); });
    StatusBar1->setText(2, QStringLiteral("Antal ") + QString::number(klara));
    if (!misslyckade.isEmpty())
        ErrorBox::show(this, QStringLiteral("%1 tävlingsdagar uppdaterades inte:\n").arg(misslyckade.size())
                                 + misslyckade.join(QLatin1Char('\n')));
    ProgressBar1->hide();
    lasOm(id);
}

void TfrmUtd::ToolBtnAtgClick()
{
    const int rad = currentRow();
    if (rad < 0)
        return;
    const QString datum = m_model->data(m_model->index(rad, 0)).toString();
    QString bana = m_model->value(rad, QStringLiteral("bana")).toString();
    const QString typ = m_model->value(rad, QStringLiteral("typ")).toString();
    if (datum.isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Datum måste anges"));
        return;
    }
    if (bana.isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Bankod måste anges"));
        return;
    }
    if (typ.isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Typ av tävling måste anges"));
        return;
    }
    // Only two-letter codes change, and only in their second letter: "AX" becomes "Ax". The file
    // name and v.bana below keep the code as the register has it.
    if (bana.size() == 2)
        bana = bana.left(1) + bana.mid(1).toLower();
    WindowOpeners::Resultatsida v;
    QString datumUtan = datum;
    datumUtan.remove(QLatin1Char('-'));
    v.url = Webbplats::installning(QStringLiteral("AtgResultat"), QStringLiteral("https://www.atg.se/servlet/"))
        + QStringLiteral("ResultServlet?datum=") + datumUtan + QStringLiteral("&bankod=") + bana
        + QStringLiteral("&action=ratt_rad&betType=") + typ;
    // The date loses its dashes and century here: 2004-05-08 with track S gives Res_040508_S.html.
    v.filename = QStringLiteral("Res_") + datumUtan.mid(2) + QLatin1Char('_') + m_model->value(rad, QStringLiteral("bana")).toString()
        + QStringLiteral(".html");
    v.typ = typ;
    v.datum = datum;
    v.bana = m_model->value(rad, QStringLiteral("bana")).toString();
    v.id = m_model->key(rad).toString();
    // The callback may come after this window is gone; the QPointer is then null and nothing is
    // reloaded.
    v.utdelningSparad = [self = QPointer<TfrmUtd>(this)](int utdid) {
        if (self)
            self->lasOm(utdid);
    };
    WindowOpeners::resultatsida(v);
}

QWidget *TfrmUtd::ToolButton1Click()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto *w = new TfrmBestaspel(sub ? sub->mdiArea() : nullptr, m_dm);
    // Inside an MDI area the new window sits in a subwindow of its own, which has to be shown as
    // well.
    if (auto *s = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        s->show();
    w->show();
    return w;
}

QWidget *TfrmUtd::ToolBtngrafClick()
{
    const QString rubrik = QStringLiteral("Fördelning Utdelning");
    Tdlgvinnarrank d(this);
    d.setWindowTitle(rubrik);
    if (Tqrvinnarrank::visaDialog(d) != QDialog::Accepted)
        return nullptr;
    // Only the first chosen type is charted; value(0) gives an empty text if none was chosen.
    const QString typ = d.valdaTyper().value(0);
    const QDate fran = d.DateTimePicker1->date();
    const QDate till = d.DateTimePicker2->date();
    QList<Payouts::Klass> k;
    try {
        k = Payouts::fordelning(m_dm, typ, fran, till);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return nullptr;
    }
    auto *w = new TFrmTeeChart(window());
    w->clearSeries();
    w->setTitle(rubrik + QLatin1Char(' ') + typ + QStringLiteral("  ") + fran.toString(Qt::ISODate)
                + QStringLiteral(" - ") + till.toString(Qt::ISODate));
    for (const Payouts::Klass &c : k)
        w->add(c.antal, c.etikett);
    w->show();
    return w;
}

void TfrmUtd::ToolBtnPrintClick()
{
    Tqrvinnarrank::skrivUt(m_dm, this);
}

#include "moc_TfrmUtd.cpp"
