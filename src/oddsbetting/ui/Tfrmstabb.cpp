/*
 * Shows the stability values of a race day one race at a time, as a grid and a bar chart, and lets
 * the user mark starters as removed or bring them back. laddaDag reads the odds analysis and then
 * the stability values into two lists, and visaLopp moves one race to the widgets. starter() gives
 * the grid, the chart and the mark buttons one common order, so a row number means the same horse
 * in each. Marks are written to the database before memory and grid follow. A new search or a
 * changed setting passes through tombilden, without which laddaDag refuses a second load.
 */
#include "Tfrmstabb.h"
#include "GridTabbing.h"
#include "SvenskaTal.h"

#include "ClientDataSet.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Heltalsfalt.h"
#include "MdiBarn.h"
#include "OddsFonster.h"
#include "PanelStatusBar.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {
// visaStarter fills a row by position, so a column added here needs its value at the same place
// there, and the other way round.
const QStringList Kolumner{QStringLiteral("Häst"),  QStringLiteral("Spår"),       QStringLiteral("Rank"),
                           QStringLiteral("Odds1"), QStringLiteral("Odds"),       QStringLiteral("%"),
                           QStringLiteral("Stabilitet"), QStringLiteral("B-värde"), QStringLiteral("Bort"),
                           QStringLiteral("Plac")};
enum { KolBort = 8 };

// "## ### ##0"
QString kronor(qint64 v) { return SvenskaTal::heltal(v, true); }
// Decimal comma and a plain minus, as the program's grids show numbers.
QString tal(double v, int dec)
{
    return SvenskaTal::tal(v, dec, true);
}
QString tomNoll(int v) { return v == 0 ? QString() : QString::number(v); }
// Text that is no number gives 0 with *ok false. That 0 looks the same as a typed 0, so the caller
// must test ok before using the value.
double svensktTal(const QString &t, bool *ok)
{
    const std::optional<double> v = typatTal(t);
    *ok = v.has_value();
    return v.value_or(0);
}
int svensktHeltal(const QString &t, bool *ok)
{
    const std::optional<int> v = typatHeltal(t);
    *ok = v.has_value();
    return v.value_or(0);
}
} // namespace

// ---------------- the settings dialog ----------------

TdlgStabilitet::TdlgStabilitet(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("dlgStabilitet"));
    setWindowTitle(QStringLiteral("Inställning stabilitetsvärden"));
    auto edit = [this](const char *namn) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(namn));
        e->setFixedWidth(70);
        return e;
    };
    EditStartproc = edit("EditStartproc");
    EditStab = edit("EditStab");
    EditNegodds = edit("EditNegodds");
    EditPosodds = edit("EditPosodds");
    EditStabmaxodds = edit("EditStabmaxodds");
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *g = new QGridLayout(this);
    // A null field gives a row with text only, for the sentences that run over more than one row.
    auto rad = [&](int r, const QString &text, QLineEdit *e) {
        g->addWidget(new QLabel(text, this), r, 0);
        if (e)
            g->addWidget(e, r, 1);
    };
    rad(0, QStringLiteral("Procent av spelet"), EditStartproc);
    rad(1, QStringLiteral("när startodds väljs"), nullptr);
    rad(2, QStringLiteral("Behåll om stabilitets-"), EditStab);
    rad(3, QStringLiteral("värdet mindre än"), nullptr);
    rad(4, QStringLiteral("Sänk stabilitetsvärdet"), nullptr);
    rad(5, QStringLiteral("vid negativt B-värde"), nullptr);
    rad(6, QStringLiteral("med  %"), EditNegodds);
    rad(7, QStringLiteral("Behåll om oddset"), nullptr);
    rad(8, QStringLiteral("minskar mer än %"), EditPosodds);
    rad(9, QStringLiteral("och är mindre än"), EditStabmaxodds);
    auto *k = new QHBoxLayout;
    k->addStretch();
    k->addWidget(OKBtn);
    k->addWidget(CancelBtn);
    g->addLayout(k, 10, 0, 1, 2);
    connect(OKBtn, &QPushButton::clicked, this, &TdlgStabilitet::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    try {
        // The dialog opens with the stored settings. The stability limit is kept at ten times the
        // shown value, so a stored 30 appears as 3,0. After a failed read the dialog still opens,
        // with the fields empty.
        const Stabparm p = Ttvlstabs::lasparm(m_dm);
        EditStartproc->setText(QString::number(p.startproc));
        EditStab->setText(tal(p.stabilitet / 10, 1));
        EditNegodds->setText(SvenskaTal::exakt(p.negodds));
        EditPosodds->setText(SvenskaTal::exakt(p.posodds));
        EditStabmaxodds->setText(QString::number(p.stabmaxodds));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

// Reads all five fields before judging any of them, then saves them together or not at all. A
// wrong field or a failed save returns before QDialog::accept, so the dialog stays open with the
// typed text, and the window reloads only after a successful save.
void TdlgStabilitet::accept()
{
    const std::optional<int> grans = tolkaStabilitetsgrans(EditStab->text());
    Stabparm p;
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    p.startproc = svensktHeltal(EditStartproc->text(), &ok1);
    p.negodds = svensktTal(EditNegodds->text(), &ok2);
    p.posodds = svensktTal(EditPosodds->text(), &ok3);
    p.stabmaxodds = svensktHeltal(EditStabmaxodds->text(), &ok4);
    if (!grans || !ok1 || !ok2 || !ok3 || !ok4) {
        // The keyboard goes to the first field that is no number.
        QLineEdit *fel = !grans ? EditStab : !ok1 ? EditStartproc : !ok2 ? EditNegodds : !ok3 ? EditPosodds : EditStabmaxodds;
        avvisaFalt(fel, QStringLiteral("Enbart tal kan anges"));
        return;
    }
    p.stabilitet = *grans;
    try {
        sparaStabparm(m_dm, p);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    QDialog::accept();
}

// ---------------- the window ----------------

Tfrmstabb::Tfrmstabb(QMdiArea *mdi, Tdm &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmstabb"));
    setWindowTitle(QStringLiteral("Stabilitetsvärden"));
    using OddsFonster::knapp;
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBtnEmpty = knapp(ToolBar1, "ToolBtnEmpty", QStringLiteral("Töm bilden"), QStyle::SP_DialogResetButton);
    ToolBtnSearch = knapp(ToolBar1, "ToolBtnSearch", QStringLiteral("Sök tävling"), QStyle::SP_FileDialogContentsView);
    ToolBtnLaggTill = knapp(ToolBar1, "ToolBtnLaggTill", QStringLiteral("Lägg till häst"), QStyle::SP_ArrowUp);
    ToolBtnTaBort = knapp(ToolBar1, "ToolBtnTaBort", QStringLiteral("Ta bort häst"), QStyle::SP_ArrowDown);
    ToolBtnInst = knapp(ToolBar1, "ToolBtnInst", QStringLiteral("Inställning av stabilitetsvärden"), QStyle::SP_FileDialogInfoView);
    ToolBtnHelp = knapp(ToolBar1, "ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_MessageBoxQuestion);
    ToolBar1->addSeparator();
    NavForsta = knapp(ToolBar1, "NavForsta", QStringLiteral("Första tävlingen"), QStyle::SP_MediaSkipBackward);
    NavForeg = knapp(ToolBar1, "NavForeg", QStringLiteral("Föregående lopp"), QStyle::SP_MediaSeekBackward);
    NavNasta = knapp(ToolBar1, "NavNasta", QStringLiteral("Nästa lopp"), QStyle::SP_MediaSeekForward);
    NavSista = knapp(ToolBar1, "NavSista", QStringLiteral("Sista tävlingen"), QStyle::SP_MediaSkipForward);
    NavUppdatera = knapp(ToolBar1, "NavUppdatera", QStringLiteral("Uppdatera"), QStyle::SP_BrowserReload);

    using OddsFonster::falt;
    EditDatum = falt(this, "EditDatum", 80);
    EditBana = falt(this, "EditBana", 40);
    EditLopp = falt(this, "EditLopp", 30);
    EditV5 = falt(this, "EditV5", 30);
    EditV75 = falt(this, "EditV75", 30);
    EditV86 = falt(this, "EditV86", 30);
    EditTyp = falt(this, "EditTyp", 40);
    LabelV5 = new QLabel(QStringLiteral("V5"), this);
    LabelV5->setObjectName(QStringLiteral("LabelV5"));
    auto *huvud = new QHBoxLayout;
    auto par = [&](QWidget *etikett, QLineEdit *e) {
        huvud->addWidget(etikett);
        huvud->addWidget(e);
    };
    par(new QLabel(QStringLiteral("Datum"), this), EditDatum);
    par(new QLabel(QStringLiteral("Bana"), this), EditBana);
    par(new QLabel(QStringLiteral("Lopp"), this), EditLopp);
    par(LabelV5, EditV5);
    par(new QLabel(QStringLiteral("V75"), this), EditV75);
    par(new QLabel(QStringLiteral("V86"), this), EditV86);
    par(new QLabel(QStringLiteral("Typ"), this), EditTyp);
    huvud->addStretch();

    DBGrid1 = new QTableWidget(0, int(Kolumner.size()), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(Kolumner);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(52);
    DBGrid1->setColumnWidth(0, 130);

    // The view takes over the chart and the chart takes over the series, so neither is deleted by
    // hand. Series1 lives as long as the window's chart; ritaDiagram only changes its contents and
    // axes.
    auto *chart = new QChart;
    chart->legend()->hide();
    Series1 = new QBarSeries(chart);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setLabelsVisible(true);
    Series1->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    Series1->setLabelsFormat(QStringLiteral("@value"));
    Series1->setLabelsPrecision(4);
    chart->addSeries(Series1);
    DBChart1 = new QChartView(chart, this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setMinimumHeight(180);

    StatusBar1 = new PanelStatusBar({200, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 0, 2, 0);
    lay->addWidget(ToolBar1);
    lay->addLayout(huvud);
    lay->addWidget(DBGrid1, 3);
    lay->addWidget(DBChart1, 2);
    lay->addWidget(StatusBar1);

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &Tfrmstabb::tombilden);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &Tfrmstabb::ToolBtnSearchClick);
    connect(ToolBtnLaggTill, &QToolButton::clicked, this, &Tfrmstabb::ToolBtnLaggTillClick);
    connect(ToolBtnTaBort, &QToolButton::clicked, this, &Tfrmstabb::ToolBtnTaBortClick);
    connect(ToolBtnInst, &QToolButton::clicked, this, &Tfrmstabb::ToolBtnInstClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("stabilitetsvarde.htm"))); });
    connect(NavForsta, &QToolButton::clicked, this, [this] { visaLopp(0); });
    connect(NavForeg, &QToolButton::clicked, this, [this] { visaLopp(m_lopp - 1); });
    connect(NavNasta, &QToolButton::clicked, this, [this] { visaLopp(m_lopp + 1); });
    connect(NavSista, &QToolButton::clicked, this, [this] { visaLopp(m_tvlstabs ? m_tvlstabs->Count() - 1 : -1); });
    // Draws the race again from the lists in memory; new odds are not fetched.
    connect(NavUppdatera, &QToolButton::clicked, this, [this] { visaLopp(m_lopp); });
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &Tfrmstabb::DBGrid1DblClick);

    // Runs the shared day dialog, or a temporary one owned by egen when there is none. It answers
    // only yes or no; the caller reads the chosen day from the current row of m_dm.dstvldag, so
    // the dialog must be tied to that data set.
    valjTavlingsdag = [this] {
        std::unique_ptr<Tdlgtvldagar> egen;
        Tdlgtvldagar *dlg = dlgtvldagar;
        if (!dlg) {
            egen = std::make_unique<Tdlgtvldagar>(this);
            dlg = egen.get();
        }
        if (dlg->dataSet() != m_dm.dstvldag)
            dlg->setDataSet(m_dm.dstvldag);
        return dlg->exec() == QDialog::Accepted;
    };
    installningDialog = [this] {
        TdlgStabilitet d(m_dm, this);
        return d.exec() == QDialog::Accepted;
    };

    if (mdi) {
        laggTillMdi(mdi, this);
        connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            if (sub && sub->widget() == this)
                FormActivate();
        });
    }
    laddaformpos(this, 30, 50, 815, 530, QStringLiteral("Stabilitetsvärden"));
    tombilden();
}

Tfrmstabb::~Tfrmstabb() = default;

void Tfrmstabb::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}

// Frees the race lists, which makes pointers from starter() invalid, and resets klar and m_lopp so
// that starter() and visaLopp return early. laddaDag requires this before it takes in another day,
// or the same day again.
void Tfrmstabb::tombilden()
{
    for (QToolButton *b : {ToolBtnEmpty, ToolBtnLaggTill, ToolBtnTaBort})
        b->setEnabled(false);
    m_tvloas.reset();
    m_tvlstabs.reset();
    m_odds.clear();
    m_lopp = -1;
    klar = false;
    DBGrid1->setRowCount(0);
    for (QLineEdit *e : {EditDatum, EditBana, EditLopp, EditV5, EditV75, EditV86, EditTyp})
        e->clear();
    Series1->clear();
    StatusBar1->setText(0, QString());
    StatusBar1->setText(1, QString());
}

// Works on local lists and moves them to the members only when the database calls have succeeded,
// so the window does not end up with an analysis without its stability values. Returns at once if
// a day is already shown or a load is running. A lopp that no race has gives the first race.
void Tfrmstabb::laddaDag(const QString &datum, const QString &bana, int lopp)
{
    if (klar || m_laddar)
        return;
    m_laddar = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto analys = std::make_unique<Ttvloas>();
    auto stabs = std::make_unique<Ttvlstabs>();
    QString fel;
    try {
        // The stability values read the start odds the analysis writes.
        analys->lastvl(m_dm, datum, bana);
        stabs->lastvl(m_dm, datum, bana);
        m_odds.clear();
        m_odds.fetchodds(m_dm, datum, bana);
        m_typ = m_dm.gettvltyp(datum, bana);
    } catch (const DbError &e) {
        fel = e.text();
    }
    QGuiApplication::restoreOverrideCursor();
    m_laddar = false;
    if (!fel.isEmpty()) {
        ErrorBox::show(this, fel);
        return;
    }
    // These are single values that could not be saved, collected from both lists. They do not stop
    // the load: the day is shown after the message.
    const QStringList ejSparade = analys->fel + stabs->fel;
    if (!ejSparade.isEmpty())
        ErrorBox::show(this, QStringLiteral("Detta kunde inte sparas:\n") + ejSparade.join(u'\n'));
    m_tvloas = std::move(analys);
    m_tvlstabs = std::move(stabs);
    LabelV5->setText(m_typ == QLatin1String("V65") ? QStringLiteral("V65") : QStringLiteral("V5"));
    if (m_tvlstabs->Count() > 0)
        m_dm.curtvlid = m_tvlstabs->GetObject(0)->id;
    klar = true;
    int index = 0;
    for (int i = 0; i < m_tvlstabs->Count(); ++i)
        if (m_tvlstabs->GetObject(i)->lopp == lopp)
            index = i;
    for (QToolButton *b : {ToolBtnEmpty, ToolBtnLaggTill, ToolBtnTaBort})
        b->setEnabled(true);
    visaLopp(m_tvlstabs->Count() > 0 ? index : -1);
}

// Returns the shown race's starters by spar, lowest first, or an empty list when nothing is
// loaded. The pointers are borrowed from m_tvlstabs and die with it. Equal spar values keep their
// loaded order, so repeated calls agree on which starter an index means.
QList<Tprogoa *> Tfrmstabb::starter() const
{
    QList<Tprogoa *> l;
    if (!klar || m_lopp < 0)
        return l;
    const Ttvlstab &t = *m_tvlstabs->GetObject(m_lopp);
    for (int i = 0; i < t.progoas.Count(); ++i)
        l << t.progoas.GetObject(i);
    std::stable_sort(l.begin(), l.end(), [](const Tprogoa *a, const Tprogoa *b) { return a->spar < b->spar; });
    return l;
}

// Sets m_lopp before visaStarter and ritaDiagram, which find their race through it. An index out
// of range, as the navigation buttons send at either end, leaves the shown race as it is.
void Tfrmstabb::visaLopp(int index)
{
    if (!klar || !m_tvlstabs || index < 0 || index >= m_tvlstabs->Count())
        return;
    m_lopp = index;
    const Ttvlstab &t = *m_tvlstabs->GetObject(index);
    m_dm.curtvlid = t.id;
    EditDatum->setText(t.datum);
    EditBana->setText(t.bana);
    EditLopp->setText(QString::number(t.lopp));
    EditV5->setText(t.v5 > 0 ? QString::number(t.v5) : QString());
    EditV75->setText(t.v75 > 0 ? QString::number(t.v75) : QString());
    EditV86->setText(t.v86 > 0 ? QString::number(t.v86) : QString());
    EditTyp->setText(t.typ);
    StatusBar1->setText(0, QStringLiteral(" Odds kl  ") + t.odds1 + QStringLiteral("  -  ") + t.odds);
    StatusBar1->setText(1, QStringLiteral(" Spelat kr ") + kronor(t.spelatMellan()) + QStringLiteral("   Totalt ")
                               + kronor(t.spelatTotalt()));
    visaStarter();
    ritaDiagram();
}

// Rebuilds the whole grid from memory. It is called for a new race and after a changed mark, so
// the current row is noted before the rebuild and restored at the end.
void Tfrmstabb::visaStarter()
{
    const QList<Tprogoa *> l = starter();
    const int aktuell = DBGrid1->currentRow();
    DBGrid1->setRowCount(int(l.size()));
    for (int r = 0; r < l.size(); ++r) {
        const Tprogoa &p = *l[r];
        // m_dm.beroende selects which of the two ranks applies. The one value feeds both the cell
        // and the row colour, so they cannot disagree.
        const double rank = m_dm.beroende == 1 ? p.pvalue : p.tidsrank;
        // The order is that of Kolumner. The percentage is blank without start odds, which also
        // avoids dividing by zero; from 40 to 50 it is 10 * 100 / 40 = 25.
        const QStringList v{p.namn,
                            QString::number(p.spar),
                            tal(rank, 1),
                            tomNoll(p.odds1),
                            tomNoll(p.odds),
                            p.odds1 > 0 ? QString::number((p.odds - p.odds1) * 100 / p.odds1) : QString(),
                            tal(p.stabilitet, 1),
                            tal(p.stabb, 3),
                            p.bort,
                            p.plac};
        quint8 rr = 255, gg = 255, bb = 255;
        if (p.plac == QLatin1String("1"))
            m_dm.getWinnerColor(rr, gg, bb);
        else
            m_dm.getrgb(rank, rr, gg, bb);
        for (int c = 0; c < v.size(); ++c) {
            auto *i = new QTableWidgetItem(v[c]);
            i->setFlags(i->flags() & ~Qt::ItemIsEditable);
            if (c > 0)
                i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            i->setBackground(QColor(rr, gg, bb));
            DBGrid1->setItem(r, c, i);
        }
    }
    DBGrid1->resizeColumnsToContents();
    // Row -1, no current row, becomes 0, and row 11 in a race with 8 starters becomes 7.
    // std::clamp needs a lower bound that is not above the upper one, so an empty race must be
    // kept out.
    if (!l.isEmpty())
        DBGrid1->setCurrentCell(std::clamp(aktuell, 0, int(l.size()) - 1), 0);
}

// Builds the chart anew from starter(). The axes are made for one race, with its spar numbers and
// height, so the old ones are taken away first; otherwise they would pile up with each redraw. An
// empty race stops there, with neither bars nor axes.
void Tfrmstabb::ritaDiagram()
{
    Series1->clear();
    QChart *c = DBChart1->chart();
    for (QAbstractAxis *a : c->axes())
        c->removeAxis(a);
    const QList<Tprogoa *> l = starter();
    if (l.isEmpty())
        return;
    auto *set = new QBarSet(QStringLiteral("Stabilitet"));
    // The values stand above the bars, on the chart's background.
    set->setLabelColor(Qt::black);
    QStringList spar;
    double hogst = 0;
    for (const Tprogoa *p : l) {
        *set << p->stabilitet;
        spar << QString::number(p->spar);
        hogst = std::max(hogst, p->stabilitet);
    }
    Series1->append(set);
    auto *x = new QBarCategoryAxis(c);
    x->append(spar);
    c->addAxis(x, Qt::AlignBottom);
    Series1->attachAxis(x);
    // The values stand on the bars: no left axis.
    auto *y = new QValueAxis(c);
    // A quarter is added above the highest bar to leave room for its label: a top value of 8 gives
    // the range 0 to 10. The floor of 1 keeps a usable range when all values are zero or very
    // small.
    y->setRange(0, std::max(1.0, hogst * 1.25));
    // Hidden but still needed, since the bars get their scale from this axis.
    y->setVisible(false);
    c->addAxis(y, Qt::AlignLeft);
    Series1->attachAxis(y);
}

// Takes its day and starting race from the race id in m_dm.curtvlid, which another window, such as
// Tfrmoddsana, may have set. That holds only while no day is shown; a loaded window keeps its own
// race and writes that race's id back at the end.
void Tfrmstabb::FormActivate()
{
    if (m_dm.curtvlid <= 0 || m_laddar)
        return;
    QString d, b, lopp;
    try {
        m_dm.datumbanafromtvlid(m_dm.curtvlid, d, b, lopp);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    if (d.isEmpty())
        return;
    if (!klar)
        laddaDag(d, b, lopp.toInt());
    ritaDiagram();
    if (klar && m_lopp >= 0)
        m_dm.curtvlid = m_tvlstabs->GetObject(m_lopp)->id;
}

void Tfrmstabb::ToolBtnSearchClick()
{
    tombilden();
    try {
        m_dm.colorinit();
    } catch (const DbError &) {
        // The grid is then shown without the rank colours.
    }
    // The window is already cleared, so a cancelled dialog leaves it empty. The dialog has to run
    // first, as it is where the current row is chosen; null and closed are ruled out before
    // isEmpty.
    if (!valjTavlingsdag || !valjTavlingsdag() || !m_dm.dstvldag || !m_dm.dstvldag->isOpen() || m_dm.dstvldag->isEmpty())
        return;
    const int dagid = m_dm.dstvldag->asInteger(QStringLiteral("id"));
    QString d, b, t;
    try {
        m_dm.getdatumbanatyp(QString::number(dagid), d, b, t);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    laddaDag(d, b, 1);
    m_dm.curdagid = dagid;
}

void Tfrmstabb::ToolBtnInstClick()
{
    if (!installningDialog || !installningDialog())
        return;
    // Race, date and track are taken before tombilden clears the fields. A row in the open day
    // list replaces the date and track, and only then does dagid leave 0 and curdagid get a new
    // value.
    const int lopp = EditLopp->text().toInt();
    QString d = EditDatum->text(), b = EditBana->text();
    int dagid = 0;
    if (m_dm.dstvldag && m_dm.dstvldag->isOpen() && !m_dm.dstvldag->isEmpty()) {
        d = sqldatum(m_dm.dstvldag->fieldByName(QStringLiteral("datum")));
        b = m_dm.dstvldag->asString(QStringLiteral("bana"));
        dagid = m_dm.dstvldag->asInteger(QStringLiteral("id"));
    }
    tombilden();
    if (d.isEmpty())
        return;
    laddaDag(d, b, lopp);
    if (dagid > 0)
        m_dm.curdagid = dagid;
}

// Stores the mark and tells the caller whether it went well, after showing any database error
// itself. Callers change p->bort only on true, so the grid does not show a mark that was not
// saved.
bool Tfrmstabb::sparaMarkering(int progid, const QString &bort)
{
    try {
        sattBort(m_dm, progid, bort);
        return true;
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Markeringen sparades inte:\n") + e.text());
        return false;
    }
}

// rader is built in the order of l, so the index from laggTillHast points at the same starter in
// both. A negative index means there is no starter to bring back, and nothing changes.
void Tfrmstabb::ToolBtnLaggTillClick()
{
    const QList<Tprogoa *> l = starter();
    std::vector<Stabrad> rader;
    for (const Tprogoa *p : l)
        rader.push_back({p->odds, p->stabilitet, p->bort});
    const int val = laggTillHast(rader);
    if (val < 0)
        return;
    Tprogoa *p = l[val];
    if (!sparaMarkering(p->id, QString()))
        return;
    // An empty bort is the unmarked state. Only the grid is redrawn, because the bars show the
    // stability values, which a mark does not alter.
    p->bort.clear();
    visaStarter();
}

void Tfrmstabb::ToolBtnTaBortClick()
{
    const QList<Tprogoa *> l = starter();
    std::vector<Stabrad> rader;
    for (const Tprogoa *p : l)
        rader.push_back({p->odds, p->stabilitet, p->bort});
    int fav = -1;
    const int val = taBortHast(rader, &fav);
    // Set before the early return, so it is updated even if no starter is to be removed. It holds
    // the spar number, not the index, and 0 when taBortHast reports no favourite.
    favorit = fav >= 0 ? l[fav]->spar : 0;
    if (val < 0)
        return;
    Tprogoa *p = l[val];
    if (!sparaMarkering(p->id, QStringLiteral("X")))
        return;
    p->bort = QStringLiteral("X");
    visaStarter();
}

// starter() is empty when no day is loaded, so the row test also guards the use of m_tvlstabs and
// m_lopp below. Column 0 opens the horse's card, the others the odds history of the same starter.
void Tfrmstabb::DBGrid1DblClick(int rad, int kolumn)
{
    const QList<Tprogoa *> l = starter();
    if (rad < 0 || rad >= l.size())
        return;
    const Tprogoa &p = *l[rad];
    const Ttvlstab &t = *m_tvlstabs->GetObject(m_lopp);
    if (kolumn == 0) {
        WindowOpeners::Hastkort k;
        k.horseid = p.horseid;
        k.datum = t.datum;
        k.bana = t.bana;
        WindowOpeners::hastkort(k);
        return;
    }
    OddsFonster::oddshistorik(this, m_odds, t.id, p.spar, QStringLiteral("Odds för ") + p.namn, 101);
}
