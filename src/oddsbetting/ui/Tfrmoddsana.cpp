/*
 * Shows a race day's odds analysis one race at a time, with a grid of starters, a bar chart of
 * their odds movement and totals in the status bar. laddaDag reads the day's races and odds from
 * the database into m_tvloas and m_odds, and visaLopp then copies one race from memory to the
 * widgets. The search, reload and settings handlers clear the window with tombilden first, because
 * laddaDag refuses to load while klar is set. The settings dialog stores the start-odds
 * percentage, after which the day is loaded again. The chosen day and race are shared with other
 * windows through the Tdm object.
 */
#include "Tfrmoddsana.h"
#include "BarProgress.h"
#include "GridTabbing.h"
#include "Heltalsfalt.h"
#include "SvenskaTal.h"

#include "ClientDataSet.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "GridColumnFile.h"
#include "MdiBarn.h"
#include "OddsFonster.h"
#include "PanelStatusBar.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "Ttvlstabs.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The order is a contract: visaLopp fills a row by position and laddaKolumner finds a column by
// its place in Falt, so a new column must take the same place in this list, in Falt and in the
// value list of visaLopp.
const QStringList Kolumner{QStringLiteral("Häst"), QStringLiteral("Spår"), QStringLiteral("m"), QStringLiteral("Odds1"),
                           QStringLiteral("Odds"), QStringLiteral("%"), QStringLiteral("Analys"), QStringLiteral("Rank"),
                           QStringLiteral("Plac"), QStringLiteral("Senast"), QStringLiteral("Totalt")};

// "## ### ##0"
QString kronor(qint64 v) { return SvenskaTal::heltal(v, true); }
// Decimal comma and a plain minus, as the program's grids show numbers.
QString decimal1(double v)
{
    return SvenskaTal::tal(v, 1, true);
}
// The grid's fields as the column layout file names them, in column order.
const QStringList Falt{QStringLiteral("horse"), QStringLiteral("spar"),   QStringLiteral("till"),      QStringLiteral("odds1"),
                       QStringLiteral("odds"),  QStringLiteral("proc"),   QStringLiteral("analys"),    QStringLiteral("rank"),
                       QStringLiteral("plac"),  QStringLiteral("spelatnu"), QStringLiteral("spelattot")};

QString tomNoll(int v) { return v == 0 ? QString() : QString::number(v); }

QTableWidgetItem *cell(const QString &t, bool hoger = false)
{
    auto *i = new QTableWidgetItem(t);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (hoger)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}
} // namespace

// ---------------- the bars ----------------

Oddsstaplar::Oddsstaplar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setMinimumWidth(490);
    setAutoFillBackground(true);
}

void Oddsstaplar::setProcchg(const QList<double> &procchg)
{
    m_procchg = procchg;
    update();
}

// Draws the scale first and then one bar per value, top down in list order. The bars start at the
// line at y = 20 and step 18 pixels, the row height the window gives its grid.
void Oddsstaplar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    QFont f(QStringLiteral("courier"));
    f.setPointSize(6);
    p.setFont(f);
    p.setPen(Qt::black);
    const int topp = QFontMetrics(f).ascent();
    p.drawText(7, topp, QStringLiteral("100"));
    p.drawText(450, topp, QStringLiteral("100"));
    p.drawText(120, topp, QStringLiteral("50"));
    p.drawText(334, topp, QStringLiteral("50"));
    p.drawLine(OddsstapelNoll, 20, OddsstapelNoll, height());
    p.drawLine(0, 20, width(), 20);
    for (int x : {5, 117, 352, 477})
        p.drawLine(x, 7, x, 20);
    for (int k = 0; k < m_procchg.size(); ++k) {
        // oddsstapel turns the movement into an x range and a colour. A bar with no width is
        // skipped, yet k still counts it, so the bars below keep to their own rows.
        const Oddsstapel s = oddsstapel(m_procchg[k]);
        if (s.x2 <= s.x1)
            continue;
        const QColor c = s.bla ? QColor(Qt::blue) : QColor(Qt::red);
        // A QRect made from two points includes both corners, hence the -1 on each end: for k = 1
        // the bar covers y 38 to 57, and x from x1 up to but not including x2.
        p.fillRect(QRect(QPoint(s.x1, 20 + 18 * k), QPoint(s.x2 - 1, 40 + 18 * k - 1)), c);
    }
}

// ---------------- the start-odds dialog ----------------

Tdlgstartodds::Tdlgstartodds(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("dlgstartodds"));
    setWindowTitle(QStringLiteral("Inställning startodds"));
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setFixedWidth(60);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Procent av spelet"), this), 0, 0);
    g->addWidget(DBEdit1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("när startodds väljs"), this), 1, 0);
    auto *k = new QHBoxLayout;
    k->addStretch();
    k->addWidget(OKBtn);
    k->addWidget(CancelBtn);
    g->addLayout(k, 2, 0, 1, 2);
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgstartodds::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    try {
        DBEdit1->setText(QString::number(Ttvlstabs::lasparm(m_dm).startproc));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

// Closes the dialog only when the value is both valid and stored. Each failure returns before
// QDialog::accept, so the typed text stays for another try, and the window reloads only after a
// successful save.
void Tdlgstartodds::accept()
{
    const std::optional<int> andel = typatHeltal(DBEdit1->text());
    // The share is a whole percent of the pool.
    if (!andel || *andel < 0 || *andel > 100) {
        avvisaFalt(DBEdit1, QStringLiteral("Enbart heltal 0 - 100 kan anges"));
        return;
    }
    const int v = *andel;
    try {
        sparaStartproc(m_dm, v);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    QDialog::accept();
}

// ---------------- the window ----------------

Tfrmoddsana::Tfrmoddsana(QMdiArea *mdi, Tdm &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmoddsana"));
    setWindowTitle(QStringLiteral("Oddsanalys"));
    using OddsFonster::knapp;
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBtnEmpty = knapp(ToolBar1, "ToolBtnEmpty", QStringLiteral("Töm bilden"), QStyle::SP_DialogResetButton);
    ToolBtnSearch = knapp(ToolBar1, "ToolBtnSearch", QStringLiteral("Sök tävling"), QStyle::SP_FileDialogContentsView);
    ToolBtnChart = knapp(ToolBar1, "ToolBtnChart", QString(), QStyle::SP_FileDialogDetailedView);
    ToolBtnStartodds = knapp(ToolBar1, "ToolBtnStartodds", QStringLiteral("Inställning startodds"), QStyle::SP_FileDialogInfoView);
    ToolBtnNyttOdds = knapp(ToolBar1, "ToolBtnNyttOdds", QStringLiteral("Nytt odds"), QStyle::SP_BrowserReload);
    ToolBtnAuto = knapp(ToolBar1, "ToolBtnAuto", QStringLiteral("Automatisk oddsuppdatering"), QStyle::SP_MediaPlay);
    ToolBtnHelp = knapp(ToolBar1, "ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_MessageBoxQuestion);
    ToolBar1->addSeparator();
    NavForsta = knapp(ToolBar1, "NavForsta", QStringLiteral("Första tävlingen"), QStyle::SP_MediaSkipBackward);
    NavForeg = knapp(ToolBar1, "NavForeg", QStringLiteral("Föregående lopp"), QStyle::SP_MediaSeekBackward);
    NavNasta = knapp(ToolBar1, "NavNasta", QStringLiteral("Nästa lopp"), QStyle::SP_MediaSeekForward);
    NavSista = knapp(ToolBar1, "NavSista", QStringLiteral("Sista tävlingen"), QStyle::SP_MediaSkipForward);

    using OddsFonster::falt;
    EditDatum = falt(this, "EditDatum", 80);
    EditBana = falt(this, "EditBana", 40);
    EditLopp = falt(this, "EditLopp", 30);
    EditV5 = falt(this, "EditV5", 30);
    EditV75 = falt(this, "EditV75", 30);
    EditV86 = falt(this, "EditV86", 30);
    EditTyp = falt(this, "EditTyp", 40);
    EditPris = falt(this, "EditPris", 70);
    LabelV5 = new QLabel(QStringLiteral("V5"), this);
    LabelV5->setObjectName(QStringLiteral("LabelV5"));
    LabelAuto = new QLabel(QStringLiteral("Auto = Av"), this);
    LabelAuto->setObjectName(QStringLiteral("LabelAuto"));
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
    par(new QLabel(QStringLiteral("1:a pris"), this), EditPris);
    huvud->addSpacing(10);
    huvud->addWidget(LabelAuto);
    huvud->addStretch();

    DBGrid1 = new QTableWidget(0, int(Kolumner.size()), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(Kolumner);
    DBGrid1->verticalHeader()->setVisible(false);
    // The 18 pixels match the step between the bars in Oddsstaplar::paintEvent; change both
    // together or the bars drift away from their rows.
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(48);
    DBGrid1->setColumnWidth(0, 130);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PaintBox1 = new Oddsstaplar(this);
    auto *mitt = new QHBoxLayout;
    mitt->addWidget(DBGrid1, 1);
    mitt->addWidget(PaintBox1);

    StatusBar1 = new PanelStatusBar({200, 202, 250}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // 300000 ms is five minutes between reloads. The timer is only set up here; ToolBtnAutoClick
    // starts and stops it.
    Timer1->setInterval(300000);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 0, 2, 0);
    lay->addWidget(ToolBar1);
    lay->addLayout(huvud);
    lay->addLayout(mitt, 1);
    lay->addWidget(StatusBar1);

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &Tfrmoddsana::ToolBtnEmptyClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &Tfrmoddsana::ToolBtnSearchClick);
    connect(ToolBtnChart, &QToolButton::clicked, this, &Tfrmoddsana::ToolBtnChartClick);
    connect(ToolBtnStartodds, &QToolButton::clicked, this, &Tfrmoddsana::ToolBtnStartoddsClick);
    connect(ToolBtnNyttOdds, &QToolButton::clicked, this, &Tfrmoddsana::ToolBtnNyttOddsClick);
    connect(ToolBtnAuto, &QToolButton::clicked, this, &Tfrmoddsana::ToolBtnAutoClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("oddsanalys2.htm"))); });
    // The navigation buttons need no limits of their own, since visaLopp ignores an index outside
    // the list: on the first race NavForeg asks for -1 and nothing happens. NavSista sends -1
    // itself when no day is loaded.
    connect(NavForsta, &QToolButton::clicked, this, [this] { visaLopp(0); });
    connect(NavForeg, &QToolButton::clicked, this, [this] { visaLopp(m_lopp - 1); });
    connect(NavNasta, &QToolButton::clicked, this, [this] { visaLopp(m_lopp + 1); });
    connect(NavSista, &QToolButton::clicked, this, [this] { visaLopp(m_tvloas ? m_tvloas->Count() - 1 : -1); });
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &Tfrmoddsana::DBGrid1DblClick);
    connect(Timer1, &QTimer::timeout, this, &Tfrmoddsana::Timer1Timer);
    sayWhenWaiting(JobSlot::of(m_dm), Timer1, StatusBar1, 0);

    // Uses the shared day dialog if there is one; otherwise egen owns a temporary dialog that is
    // destroyed when the lambda returns. The choice is read afterwards from the current row of
    // m_dm.dstvldag, which is why the dialog must show that very data set.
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
    startoddsDialog = [this] {
        Tdlgstartodds d(m_dm, this);
        return d.exec() == QDialog::Accepted;
    };

    // The area signals the activation of its other subwindows too, and sends null when none is
    // active, so the lambda picks out its own. Without an area, nothing here calls FormActivate.
    if (mdi) {
        laggTillMdi(mdi, this);
        connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            if (sub && sub->widget() == this)
                FormActivate();
        });
    }
    laddaformpos(this, 20, 50, 870, 490, QStringLiteral("Oddsanalys"));
    laddaKolumner(QDir::current().filePath(QStringLiteral("oddsana.txt")));
    tombilden();
}

// Applies the layout entries in file order. The logical index is the column's fixed number in
// Falt, the visual index its place on screen; only the latter changes, so cells can still be
// filled by number. With the entries horse, an unknown name and odds, horse goes to place 0, the
// unknown one takes no place, and odds, logical 4, goes to place 1. Columns the file leaves out
// end up after the named ones.
void Tfrmoddsana::laddaKolumner(const QString &fil)
{
    const QList<GridColumn> kolumner = GridColumnFile::read(fil);
    m_egnaKolumner = !kolumner.isEmpty();
    QHeaderView *h = DBGrid1->horizontalHeader();
    int plats = 0;
    for (const GridColumn &c : kolumner) {
        const int logisk = int(Falt.indexOf(c.field));
        if (logisk < 0)
            continue;
        // moveSection wants visual positions, and earlier moves have shifted them, so the current
        // one is looked up each time.
        h->moveSection(h->visualIndex(logisk), plats++);
        if (c.width > 0)
            h->resizeSection(logisk, c.width);
        h->setSectionHidden(logisk, !c.visible);
        if (!c.title.isEmpty())
            DBGrid1->horizontalHeaderItem(logisk)->setText(c.title);
    }
}

Tfrmoddsana::~Tfrmoddsana() = default;

void Tfrmoddsana::closeEvent(QCloseEvent *e)
{
    // A closed window that is not destroyed at once would otherwise go on reloading odds at each
    // tick.
    Timer1->stop();
    sparaformpos(this);
    e->accept();
}

// Returns the window to the state without a day: klar false, m_lopp -1 and no race list. The other
// handlers test these before they follow m_tvloas. m_datum, m_bana and the timer are left as they
// are.
void Tfrmoddsana::tombilden()
{
    for (QToolButton *b : {ToolBtnEmpty, ToolBtnChart, ToolBtnNyttOdds, ToolBtnAuto})
        b->setEnabled(false);
    m_tvloas.reset();
    m_odds.clear();
    m_lopp = -1;
    klar = false;
    DBGrid1->setRowCount(0);
    for (QLineEdit *e : {EditDatum, EditBana, EditLopp, EditV5, EditV75, EditV86, EditTyp, EditPris})
        e->clear();
    StatusBar1->setText(0, QString());
    StatusBar1->setText(1, QString());
    PaintBox1->tom();
}

// Loads the day into a local list and hands it to m_tvloas only when the database calls have
// succeeded. After a failure klar stays false, so the next attempt is accepted. While a day is
// shown or a load is running, the call does nothing.
void Tfrmoddsana::laddaDag(const QString &datum, const QString &bana, int lopp)
{
    if (klar || m_laddar)
        return;
    m_laddar = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto lista = std::make_unique<Ttvloas>();
    // The error text is carried out of the catch block so that the cursor is restored and m_laddar
    // cleared before the error box opens.
    QString fel;
    try {
        lista->lastvl(m_dm, datum, bana);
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
    if (!lista->fel.isEmpty())
        ErrorBox::show(this, QStringLiteral("Oddsklasserna kunde inte sparas för:\n") + lista->fel.join(u'\n'));
    m_tvloas = std::move(lista);
    m_datum = datum;
    m_bana = bana;
    LabelV5->setText(m_typ == QLatin1String("V65") ? QStringLiteral("V65") : QStringLiteral("V5"));
    if (m_tvloas->Count() > 0)
        m_dm.curtvlid = m_tvloas->GetObject(0)->id;
    // visaLopp returns at once unless klar is set, so this must come before the call below.
    klar = true;
    // Falls back to the first race when the number is not found. With races 1 to 8, lopp 5 gives
    // index 4, while lopp 0, which an empty race field turns into, gives index 0.
    int index = 0;
    for (int i = 0; i < m_tvloas->Count(); ++i)
        if (m_tvloas->GetObject(i)->lopp == lopp)
            index = i;
    for (QToolButton *b : {ToolBtnEmpty, ToolBtnChart, ToolBtnNyttOdds, ToolBtnAuto})
        b->setEnabled(true);
    visaLopp(m_tvloas->Count() > 0 ? index : -1);
}

// Remembers the race in m_lopp for the chart and double-click handlers, then fills the header,
// status bar, grid and bars. The reference t points into m_tvloas and is valid only until
// tombilden frees the list.
void Tfrmoddsana::visaLopp(int index)
{
    if (!klar || !m_tvloas || index < 0 || index >= m_tvloas->Count())
        return;
    m_lopp = index;
    const Ttvloa &t = *m_tvloas->GetObject(index);
    m_dm.curtvlid = t.id;
    EditDatum->setText(t.datum);
    EditBana->setText(t.bana);
    EditLopp->setText(QString::number(t.lopp));
    // One field serves both games: v5 wins when it is set, v65 shows only on a day of type V65,
    // and otherwise the field is blank.
    EditV5->setText(t.v5 > 0 ? QString::number(t.v5) : t.v65 > 0 && m_typ == QLatin1String("V65") ? QString::number(t.v65) : QString());
    EditV75->setText(t.v75 > 0 ? QString::number(t.v75) : QString());
    EditV86->setText(t.v86 > 0 ? QString::number(t.v86) : QString());
    EditTyp->setText(t.typ);
    EditPris->setText(QString::number(t.forstapris));
    StatusBar1->setText(0, QStringLiteral(" Odds kl  ") + t.odds1 + QStringLiteral("  -  ") + t.odds);
    // The first amount is the difference of two totals, the money bet between the two odds times:
    // 1500000 now and 600000 at the earlier time give 900000. The value is widened to 64 bits
    // before the subtraction.
    StatusBar1->setText(1, QStringLiteral(" Spelat kr ") + kronor(qint64(t.spelat) - t.spelat1) + QStringLiteral("  Totalt ")
                               + kronor(t.spelat));
    StatusBar1->setText(2, struknaText(m_strukna, t.id));

    DBGrid1->setRowCount(t.progoas.Count());
    QList<double> staplar;
    for (int r = 0; r < t.progoas.Count(); ++r) {
        const Tprogoa &p = *t.progoas.GetObject(r);
        const Spelatperhast m = spelatperhast(t.spelat, t.spelat1, p.odds, p.odds1);
        // Start odds of 40 and last odds of 50 give 10 * 100 / 40 = 25, a lengthening; 50 to 40
        // gives -20. Without start odds the cell is blank, which also avoids a division by zero.
        const QString proc = p.odds1 > 0 ? decimal1(double(p.odds - p.odds1) * 100 / p.odds1) : QString();
        const QStringList v{p.namn,
                            QString::number(p.spar),
                            tomNoll(p.m),
                            tomNoll(p.odds1),
                            tomNoll(p.odds),
                            proc,
                            p.analys >= 1 ? QString::number(p.analys) : QString(),
                            decimal1(p.pvalue),
                            p.plac,
                            m.nu ? QLocale(QLocale::Swedish, QLocale::Sweden).toString(*m.nu) : QString(),
                            m.totalt ? QLocale(QLocale::Swedish, QLocale::Sweden).toString(*m.totalt) : QString()};
        quint8 rr = 255, gg = 255, bb = 255;
        if (p.plac == QLatin1String("1"))
            m_dm.getWinnerColor(rr, gg, bb);
        else
            m_dm.getrgb(p.pvalue, rr, gg, bb);
        for (int c = 0; c < v.size(); ++c) {
            QTableWidgetItem *i = cell(v[c], c > 0);
            i->setBackground(QColor(rr, gg, bb));
            DBGrid1->setItem(r, c, i);
        }
        // One value per starter, in grid order, also when the odds have not moved; leaving one out
        // would shift the bars below it.
        staplar << p.procchg;
    }
    if (!m_egnaKolumner) {
        DBGrid1->resizeColumnsToContents();
        // The last column (the total played) counts as much as the first: the frame grows to show it.
        vidgaRam(this, saknadBredd(DBGrid1));
    }
    if (t.progoas.Count() > 0)
        DBGrid1->setCurrentCell(0, 0);
    PaintBox1->setProcchg(staplar);
}

// Runs when the window is activated. m_strukna is read afresh, and before the load because
// visaLopp uses it, but a day already shown is kept, so switching between windows does not lose
// the user's race.
void Tfrmoddsana::FormActivate()
{
    if (m_dm.curdagid <= 0 || m_laddar)
        return;
    QString d, b, t;
    try {
        m_dm.getdatumbanatyp(QString::number(m_dm.curdagid), d, b, t);
        if (d.isEmpty())
            return;
        m_strukna = lasStrukna(m_dm, d, b);
        if (!klar)
            laddaDag(d, b, m_dm.getboxdiff(d, b, t));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void Tfrmoddsana::ToolBtnSearchClick()
{
    tombilden();
    // The dialog must have run before the data set is looked at, and null and closed are ruled out
    // before isEmpty. A cancelled choice leaves the window empty, since it has already been
    // cleared.
    if (!valjTavlingsdag || !valjTavlingsdag() || !m_dm.dstvldag || !m_dm.dstvldag->isOpen() || m_dm.dstvldag->isEmpty())
        return;
    const int dagid = m_dm.dstvldag->asInteger(QStringLiteral("id"));
    QString d, b, t;
    try {
        m_dm.getdatumbanatyp(QString::number(dagid), d, b, t);
        m_dm.curdagid = dagid;
        m_strukna = lasStrukna(m_dm, d, b);
        boxdiff = m_dm.getboxdiff(d, b, t);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    laddaDag(d, b, boxdiff);
}

void Tfrmoddsana::ToolBtnChartClick()
{
    if (!klar || m_lopp < 0)
        return;
    const Ttvloa &t = *m_tvloas->GetObject(m_lopp);
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= t.progoas.Count())
        return;
    const Tprogoa &p = *t.progoas.GetObject(r);
    OddsFonster::oddshistorik(this, m_odds, t.id, p.spar, QStringLiteral("Odds för ") + p.namn, 1001);
}

void Tfrmoddsana::ToolBtnStartoddsClick()
{
    if (!startoddsDialog || !startoddsDialog())
        return;
    // The race number must be read before tombilden clears the field. The day comes from the
    // current row of the open day list, or from the last loaded day when there is no such row.
    const int lopp = EditLopp->text().toInt();
    QString d = m_datum, b = m_bana;
    if (m_dm.dstvldag && m_dm.dstvldag->isOpen() && !m_dm.dstvldag->isEmpty()) {
        d = sqldatum(m_dm.dstvldag->fieldByName(QStringLiteral("datum")));
        b = m_dm.dstvldag->asString(QStringLiteral("bana"));
    }
    tombilden();
    if (!d.isEmpty())
        laddaDag(d, b, lopp);
}

// Reloads the day on screen and returns to the same race; the timer runs it too. The tests come
// before tombilden, so a tick during a load, or with no day shown, leaves everything alone.
void Tfrmoddsana::ToolBtnNyttOddsClick()
{
    if (m_laddar)
        return;
    const QString d = EditDatum->text(), b = EditBana->text();
    const int lopp = EditLopp->text().toInt();
    if (d.isEmpty())
        return;
    tombilden();
    laddaDag(d, b, lopp);
}

void Tfrmoddsana::ToolBtnAutoClick()
{
    // The dates are compared as text, which gives the right order only while both are written year
    // first and with fixed width. An empty field sorts before any date and is refused as well.
    if (EditDatum->text() < sqldatum(Clock::instance().today())) {
        ErrorBox::show(this, QStringLiteral("Automatisk oddsuppdatering kan ej utföras för gamla datum"));
        return;
    }
    if (Timer1->isActive()) {
        Timer1->stop();
        LabelAuto->setText(QStringLiteral("Auto = Av"));
        return;
    }
    // Starting also reloads at once, so the user does not wait five minutes for the first new
    // odds.
    Timer1->start();
    ToolBtnNyttOddsClick();
    LabelAuto->setText(QStringLiteral("Auto = På"));
}

// kolumn is the logical number, so 0 is the horse column even where the layout file has moved it.
// That column opens the horse's card, the others the odds history.
void Tfrmoddsana::DBGrid1DblClick(int rad, int kolumn)
{
    if (!klar || m_lopp < 0)
        return;
    const Ttvloa &t = *m_tvloas->GetObject(m_lopp);
    if (rad < 0 || rad >= t.progoas.Count())
        return;
    const Tprogoa &p = *t.progoas.GetObject(rad);
    if (kolumn == 0) {
        WindowOpeners::Hastkort k;
        k.horseid = p.horseid;
        k.datum = t.datum;
        k.bana = t.bana;
        WindowOpeners::hastkort(k);
        return;
    }
    // ToolBtnChartClick takes its starter from the current row, so the clicked row is made current
    // first.
    DBGrid1->setCurrentCell(rad, kolumn);
    ToolBtnChartClick();
}
