/*
 * Holds the window for one data system: a frame of horses comes in, is turned into a group-pattern
 * system, and can then be reduced by the engine to coupons with totals. taEmotRam() fills
 * ramrader, rankdata and ram and derives monster from them; kuponger then holds the pattern
 * coupons until ToolBtnBlixtClick() replaces them with compressed rows. The drawing methods read
 * these members, so the data has to be set before they are called. Tool buttons carry a property
 * saying what they need, and btnopen() and btnclose() switch the ones that need a system. The
 * constructor creates buttons and fields first, because the features wire their commands by object
 * name afterwards.
 */
#include "TfrmDataSystem.h"
#include "Verktygsknapp.h"

#include "BarProgress.h"
#include "CountLimits.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "RankData.h"
#include "Reduction.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "WindowOpeners.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Ties the hourglass to a scope: the destructor takes it away on early returns and exceptions too.
// Qt stacks override cursors, so one of these inside another is undone in the right order.
class Vantmarkor
{
public:
    Vantmarkor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Vantmarkor() { QApplication::restoreOverrideCursor(); }
};

QString q(const std::string &s) { return QString::fromStdString(s); }

// The coupon's horses of a leg, then its two reserves: "1 4 7 (2 3)".
QString kupongAvd(const ds::Coupon &c, int l)
{
    // The leg l counts from 0, and count tells how many entries of post are in use. A reserve of 0
    // means none: with r1 = 0 and r2 = 3 the text ends in "(3)", and with both 0 there are no
    // brackets.
    QStringList p;
    for (int i = 0; i < c.count[std::size_t(l)]; ++i)
        p << QString::number(c.post[std::size_t(l)][std::size_t(i)]);
    QString t = p.join(u' ');
    if (c.r1[std::size_t(l)] || c.r2[std::size_t(l)]) {
        QStringList r;
        for (int v : {c.r1[std::size_t(l)], c.r2[std::size_t(l)]})
            if (v)
                r << QString::number(v);
        t += QStringLiteral(" (") + r.join(u' ') + u')';
    }
    return t;
}

} // namespace

TfrmDataSystem::TfrmDataSystem(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmDataSystem"));
    setWindowTitle(QStringLiteral("DataSystem"));
    // Closing the window deletes it, so a pointer kept elsewhere must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    ToolBtnEmpty->setToolTip(QStringLiteral("Töm"));
    ToolBtnSearch->setToolTip(QStringLiteral("Sök Datasystem"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Reducera"));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));
    Panel3->setVisible(false);

    // The commands whose windows and stores the program does not have yet:
    // shown, off, and saying so where the user looks for their hint.
    const struct { const char *name; const char *hint; QStyle::StandardPixmap icon; } later[] = {
        {"ToolBtnVizard", "Skapa Ram&System", QStyle::SP_FileDialogNewFolder},
        {"ToolBtnRam", "Visa Ramen", QStyle::SP_FileDialogContentsView},
        {"ToolBtnSpara", "Spara", QStyle::SP_DialogSaveButton},
        {"ToolBtnPrint", "Utskrift av system", QStyle::SP_ComputerIcon},
        {"ToolBtnhtml", "HTML-fil", QStyle::SP_FileIcon},
        {"ToolBtnVillkorHast", "Villkor Häst", QStyle::SP_DirIcon},
        {"ToolBtnHastar", "Hästar i systemet", QStyle::SP_FileDialogListView},
        {"ToolBtnVillkorKusk", "Villkor kusk", QStyle::SP_DirOpenIcon},
        {"ToolBtnHastKusk", "Hästar/Kusk", QStyle::SP_FileDialogDetailedView},
        {"ToolBtnVillkor", "Skapade Villkor", QStyle::SP_FileDialogInfoView},
        {"ToolBtnradkvar", "Kvarvarande system", QStyle::SP_FileDialogBack},
        {"ToolBtnExp", "Vinstsannolikhet - Utdelning", QStyle::SP_DialogYesButton},
        {"toolbtnpoeng", "Poängintervall", QStyle::SP_ArrowUp},
        {"ToolBtnValRanksumma", "Val av Ranksumma", QStyle::SP_ArrowDown},
        {"ToolBtnrsberak", "Beräkning Ranksumma", QStyle::SP_BrowserReload},
        {"ToolBtnUtvardering", "Utvärdering Ranksumma", QStyle::SP_MediaSeekForward},
        {"ToolBtnGrafRam", "Graf Ranksummor i ramen", QStyle::SP_DesktopIcon},
        {"ToolBtnGrafSystem", "Graf Ranksummor i reducerat system", QStyle::SP_DriveHDIcon},
        {"ToolBtnXml", "Skapa XML-fil för ATG", QStyle::SP_DriveFDIcon},
        {"ToolBtnAtg", "ATG Inloggning", QStyle::SP_DriveNetIcon},
        {"ToolBtnRattning", "Rättning av system", QStyle::SP_DialogApplyButton},
        {"ToolBtnrattrad", "Kontroll av enkelrad", QStyle::SP_DialogNoButton},
        {"ToolBtnEpost", "Epost", QStyle::SP_MessageBoxInformation},
        {"ToolBtnStreck", "Streckantal", QStyle::SP_MediaPlay},
        {"ToolBtnStarttid", "Starttid", QStyle::SP_BrowserStop},
    };
    // The hints hold Swedish letters and are therefore read as UTF-8. ToolBtnRam gets its value
    // here by matching the object name, so a renamed table entry would leave that member unset.
    for (const auto &l : later) {
        QToolButton *b = verktygsknapp(ToolBar1, l.name, QString::fromUtf8(l.hint), l.icon);
        if (qstrcmp(l.name, "ToolBtnRam") == 0)
            ToolBtnRam = b;
        // Being on this list keeps a button off even when a system is open; kommando() takes it
        // off the list again.
        ejIVersion << b;
    }
    // Every one of these, finding a stored system and the help page too, stays
    // off until kommando() gives it its command.
    ejIVersion << ToolBtnSearch << ToolBtnHelp;
    for (QToolButton *b : std::as_const(ejIVersion))
        b->setEnabled(false);

    // The base class's status bar is swapped for one with three panels, the indexes 0 to 2 written
    // to later. The old pointer is kept because replaceWidget() takes the widget out of the layout
    // without deleting it.
    PanelStatusBar *mall = StatusBar1;
    StatusBar1 = new PanelStatusBar({384, 185, 50}, Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Panel2->layout()->replaceWidget(mall, StatusBar1);
    delete mall;

    buildFields();
    // "Töm" is always there; "Reducera" follows the frame's size.
    ToolBtnEmpty->setProperty("krav", int(Krav::Inget));
    // Marked as having its own rule, so btnopen() and btnclose() pass it by; taEmotRam() turns it
    // on when the frame has rows and "Töm" turns it off.
    ToolBtnBlixt->setProperty("krav", int(Krav::Eget));
    ToolBtnBlixt->setEnabled(false);

    // The default shows a box. It is a member so that it can be replaced after construction;
    // report() does not go through it.
    meddela = [this](const QString &text) { ErrorBox::show(this, text); };

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmDataSystem::ToolBtnBlixtClick);
    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmDataSystem::ToolBtnEmptyClick);

    // Group limits start at the colour bands; the bands are read once per run.
    try {
        // An upper limit of 0 in the fourth band stands for bands not read yet. A database error
        // is reported and the window still opens.
        if (m_dm.ub4 == 0)
            m_dm.colorinit();
    } catch (const DbError &e) {
        report(e.text());
    }
    // Comes after colorinit(), since the group limits are taken from the colour bands it reads.
    initgrans();
    visaTomt();
    // The features' own commands.
    kopplaGuide();
    kopplaVillkor();
    kopplaRanksumma();
    kopplaGradering();
    kopplaWizard();
    kopplaLagring();
    kopplaHastKusk();
    kopplaRam();
    kopplaKnappar();
    kopplaUtskrift();
    kopplaHtml();
    kopplaEpost();
    kopplaUtvardering();
    kopplaGraf();
    // Runs after the features have marked their commands, so that the ones needing a system are
    // known and start switched off.
    btnclose();

    laddaformpos(this, 50, 50, 1130, 620, windowTitle());
}

// Turns a placeholder button into a working command. An unknown name returns nullptr and connects
// nothing, so a misspelt name gives no error. Calling it twice for one button would connect both
// handlers, and both would run on a click.
QToolButton *TfrmDataSystem::kommando(const char *name, std::function<void()> handler, Krav krav)
{
    QToolButton *b = findChild<QToolButton *>(QString::fromLatin1(name));
    if (!b)
        return nullptr;
    // Without this systemknappar() would go on holding the button off.
    ejIVersion.removeAll(b);
    b->setProperty("krav", int(krav));
    // Commands that need no system go on at once. System waits for btnopen(), and Eget for the
    // feature that owns the button.
    b->setEnabled(krav == Krav::Inget);
    const QString tip = b->toolTip();
    // The hint is cut at its first line break and the status tip cleared, so text added below the
    // hint for a command that is off disappears. A hint of one line is kept whole.
    const qsizetype nl = tip.indexOf(QLatin1Char('\n'));
    b->setToolTip(nl < 0 ? tip : tip.left(nl));
    b->setStatusTip(QString());
    connect(b, &QToolButton::clicked, this, [handler = std::move(handler)] { handler(); });
    return b;
}

TfrmDataSystem::Krav TfrmDataSystem::krav(const QToolButton *b)
{
    // A button without the property counts as needing a system, the cautious answer.
    // systemknappar() tests for the property first and so never acts on this default.
    const QVariant k = b->property("krav");
    return k.isValid() ? Krav(k.toInt()) : Krav::System;
}

void TfrmDataSystem::btnopen() { systemknappar(true); }

void TfrmDataSystem::btnclose() { systemknappar(false); }

// Every command of the tool bar that works on the system follows it; those
// that need none, and those with a rule of their own, are left as they are.
void TfrmDataSystem::systemknappar(bool pa)
{
    // Three conditions meet here: the button has been marked, it needs a system, and it is no
    // longer on the list of commands held off. Unmarked buttons in the tool bar are left
    // untouched.
    for (QToolButton *b : ToolBar1->findChildren<QToolButton *>())
        if (b->property("krav").isValid() && krav(b) == Krav::System)
            b->setEnabled(pa && !ejIVersion.contains(b));
}

TfrmDataSystem::~TfrmDataSystem() = default;


// Creates the fields and lays them out: head and the two grids to the left, the boxes in a scroll
// area to the right, the progress bar below. It also sets the pointer members the rest of the
// class uses, so it has to run before the features are wired.
void TfrmDataSystem::buildFields()
{
    auto edit = [this](const char *name, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFixedWidth(width);
        return e;
    };
    Editdatum = edit("Editdatum", 90);
    Editbana = edit("Editbana", 140);
    Edittyp = edit("Edittyp", 50);
    auto *head = new QHBoxLayout;
    head->addWidget(Editdatum);
    head->addWidget(Editbana);
    head->addWidget(Edittyp);
    head->addStretch(1);

    // Group and front/back limits.
    auto *limits = new QGroupBox(QStringLiteral("Villkor grupper och spår"), this);
    limits->setObjectName(QStringLiteral("GroupBoxGrupper"));
    auto *lg = new QGridLayout(limits);
    lg->addWidget(new QLabel(QStringLiteral("Min"), limits), 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("Max"), limits), 0, 2);
    const char *rader[] = {"A", "B", "C", "D", "Framspår", "Bakspår"};
    for (int i = 0; i < 6; ++i) {
        lg->addWidget(new QLabel(QString::fromUtf8(rader[i]), limits), i + 1, 0);
        for (int mm = 0; mm < 2; ++mm) {
            // Numbers the boxes from 1, minimum odd and maximum even: row 4 (Framspår) with mm = 1
            // gives 2 * 4 + 1 + 1 = 10, the front maximum. Slot 0 of the array stays empty.
            const int n = 2 * i + mm + 1;
            auto *c = new QComboBox(limits);
            c->setObjectName(QStringLiteral("ComboBox%1").arg(n));
            // Minimum runs from 0 to 7 and maximum from 0 to 8, starting at 0 so that item index
            // and number are the same. Code that reads the index as the limit depends on this.
            for (int v = 0; v <= (mm == 0 ? 7 : 8); ++v)
                c->addItem(QString::number(v));
            // The start values 0 and 8 exclude nothing in a system of up to eight legs. They are
            // set before the signal is connected, so building the boxes does not call
            // limitsChanged().
            c->setCurrentIndex(mm == 0 ? 0 : 8);
            connect(c, &QComboBox::currentIndexChanged, this, &TfrmDataSystem::limitsChanged);
            ComboBox[std::size_t(n)] = c;
            lg->addWidget(c, i + 1, mm + 1);
        }
    }

    auto *sum = new QGroupBox(QStringLiteral("Summering"), this);
    auto *sl = new QGridLayout(sum);
    // The table holds the addresses of the pointer members, and the loop below creates each field
    // and stores it through that address.
    const struct { const char *label; QLineEdit **e; const char *name; } summor[] = {
        {"Kuponger", &Editkup, "Editkup"}, {"Rader", &Editrad, "Editrad"},
        {"Kostnad", &Editkr, "Editkr"}, {"Reducering %", &EditRed, "EditRed"},
    };
    int r = 0;
    for (const auto &s : summor) {
        *s.e = edit(s.name, 100);
        sl->addWidget(new QLabel(QString::fromUtf8(s.label), sum), r, 0);
        sl->addWidget(*s.e, r++, 1);
    }

    auto *villkor = new QGroupBox(QStringLiteral("Villkor"), this);
    auto *vl = new QGridLayout(villkor);
    const struct { const char *label; QLineEdit **e; const char *name; } antal[] = {
        {"Häst", &Edithast, "Edithast"}, {"Kusk", &Editkusk, "Editkusk"},
        {"Ranksumma", &Editranksumma, "Editranksumma"}, {"Grupp", &Editgrupp, "Editgrupp"},
        {"Spår", &EditSpar, "EditSpar"}, {"Poäng", &EditPoengint, "EditPoengint"},
        {"Utdelning", &EditUtdel, "EditUtdel"}, {"Kvar", &Editkvar, "Editkvar"},
    };
    r = 0;
    for (const auto &a : antal) {
        *a.e = edit(a.name, 40);
        // Two pairs of label and field share a grid row. For the fourth entry r is 3, which gives
        // row 1, label in column 2 and field in column 3.
        vl->addWidget(new QLabel(QString::fromUtf8(a.label), villkor), r / 2, (r % 2) * 2);
        vl->addWidget(*a.e, r / 2, (r % 2) * 2 + 1);
        ++r;
    }

    // Column 0 is the group, columns 1 to 8 the legs and column 9 the ranking value. Column number
    // equals leg number, which setstartvalues() uses when it hides legs.
    DBGrid1 = new QTableWidget(0, 10, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QStringList rub{QStringLiteral("Typ")};
    for (int l = 1; l <= 8; ++l)
        rub << QStringLiteral("Avd%1").arg(l);
    rub << QStringLiteral("Rmax");
    DBGrid1->setHorizontalHeaderLabels(rub);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(52);

    // Three columns stand before the legs here, so leg 1 is column 3. setstartvalues() and
    // visaKuponger() both count on that offset.
    DBGrid2 = new QTableWidget(0, 11, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    QStringList krub{QStringLiteral("Kupong"), QStringLiteral("Rader"), QStringLiteral("Kostnad")};
    for (int l = 1; l <= 8; ++l)
        krub << QStringLiteral("Avd %1").arg(l);
    DBGrid2->setHorizontalHeaderLabels(krub);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setVisible(false);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);

    auto *left = new QVBoxLayout;
    left->addLayout(head);
    left->addWidget(DBGrid1, 1);
    left->addWidget(DBGrid2, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(limits);
    right->addWidget(byggGruppfordelning());
    right->addWidget(sum);
    right->addWidget(villkor);
    right->addStretch(1);
    // The boxes on the right need more height than the window has at its
    // usual size; they scroll rather than squeeze their rows together.
    auto *hoger = new QWidget;
    hoger->setObjectName(QStringLiteral("PanelHoger"));
    hoger->setLayout(right);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollHoger"));
    // The scroll area takes over ownership of the panel. The layout is already in place, as Qt
    // requires before setWidget().
    scroll->setWidget(hoger);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(scroll);
    panel2Layout()->addLayout(body, 1);
    panel2Layout()->addWidget(ProgressBar1);
}

void TfrmDataSystem::setstartvalues()
{
    // The present values go in and the result comes back, so a type that the library leaves alone
    // keeps what the window had. typ must be set before the call.
    ds::StartValues v{loppant, startvalue, typint, radpris};
    ds::setstartvalues(typ.toStdString(), v);
    loppant = v.loppant;
    startvalue = v.startvalue;
    typint = v.typint;
    radpris = v.radpris;
    // Hides the legs the bet type lacks. With five legs, columns 6 to 8 go in the group grid and
    // columns 8 to 10 in the coupon grid.
    for (int l = 1; l <= 8; ++l)
        DBGrid1->setColumnHidden(l, l > loppant);
    for (int l = 1; l <= 8; ++l)
        DBGrid2->setColumnHidden(2 + l, l > loppant);
}

void TfrmDataSystem::setradpris()
{
    // Takes back just the price and the number of legs. Pattern count and type index stay as they
    // were, and the grid columns are not adjusted here.
    ds::StartValues v{loppant, startvalue, typint, radpris};
    ds::setradpris(typ.toStdString(), v);
    radpris = v.radpris;
    loppant = v.loppant;
}

void TfrmDataSystem::taEmotRam(const Overlamning &o)
{
    Vantmarkor vanta;
    datum = o.datum;
    bana = o.bana;
    typ = o.typ;
    tvldagid = o.tvldagid;
    Editdatum->setText(o.datum);
    Editbana->setText(o.bannamn);
    Edittyp->setText(o.typ);
    // Needs typ, set above, and gives loppant, which visaKuponger() later uses to decide how many
    // legs to fill.
    setstartvalues();
    try {
        rankdata = ds::readRankData(m_dm.db(), datum, bana, typ, m_dm.beroende);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    const ds::HandOverGrid g = ds::handOverGrid(o.celler, grans);
    taEmotBand(o);
    // ramrader and rankdata are both inputs to buildFrame(), so they must be in place before the
    // frame is built.
    ramrader = g.rows;
    arra = g.arra;
    arrb = g.arrb;
    arrc = g.arrc;
    arrd = g.arrd;
    ram = ds::buildFrame(ramrader, rankdata, typ, m_dm.progrank);
    // The pattern system of the whole frame gives the rows the reduction is measured against.
    maxrader = 0;
    ds::GroupLimits all;
    monster = ds::patternSystem(ram, all, maxrader);
    maxrader = monster.maxrader;
    gard = g.gard;
    // The grid is drawn from ramrader and grans. visaMonster() then makes the pattern coupons the
    // current ones and drops the mark of an earlier reduction.
    visaRamen();
    visaMonster();
    StatusBar1->setText(1, QStringLiteral("Ram %1 rader, %2 gruppmönster")
                               .arg(q(ds::formatGrouped(maxrader)))
                               .arg(monster.coupons.size()));
    StatusBar1->setText(0, QString());
    StatusBar1->setText(2, QString());
    ToolBtnBlixt->setEnabled(maxrader > 0);
    btnopen();
    limitsChanged();
}

void TfrmDataSystem::visaMonster()
{
    // A reduction made on the old groups would otherwise be saved or written
    // beside the new ones.
    reducerat = false;
    // An empty frame gives no coupons, whatever monster holds, and the totals are then blanked.
    kuponger = ram.rows() == 0 ? std::vector<ds::Coupon>{} : monster.coupons;
    visaKuponger();
    if (kuponger.empty()) {
        visaSummering({});
        return;
    }
    ds::Summering s = ds::summering(kuponger, maxrader);
    // The pattern system shows its reduction in whole percent.
    std::string red = monster.reduction;
    // visaSummering() adds its own percent sign, so the one from the engine is removed: "37%"
    // becomes "37" and is shown as "37 %". The test for empty comes first because back() on an
    // empty string is undefined.
    if (!red.empty() && red.back() == '%')
        red.pop_back();
    s.reduction = red;
    visaSummering(s);
}

void TfrmDataSystem::visaRamen()
{
    // An empty ramrader sets zero rows, which is how "Töm" clears the grid.
    DBGrid1->setRowCount(int(ramrader.size()));
    const std::array<QColor, 4> band{QColor(m_dm.r1, m_dm.g1, m_dm.b1), QColor(m_dm.r2, m_dm.g2, m_dm.b2),
                                     QColor(m_dm.r3, m_dm.g3, m_dm.b3), QColor(m_dm.r4, m_dm.g4, m_dm.b4)};
    for (int i = 0; i < int(ramrader.size()); ++i) {
        // The group number counts from 1 and the colours from 0, so group 1 takes band[0]. The
        // number has to lie between 1 and 4 for the lookup to stay inside the array.
        const ds::GridRow &row = ramrader[std::size_t(i)];
        // A row is coloured by its own ranking value against the group limits.
        const QBrush brush(band[std::size_t(ds::getgrp(grans, row.ranktal) - 1)]);
        auto put = [&](int col, const QString &t) {
            auto *it = new QTableWidgetItem(t);
            it->setBackground(brush);
            DBGrid1->setItem(i, col, it);
        };
        put(0, q(row.key));
        // A post of 0 means no horse in that leg and is shown as an empty cell.
        for (int l = 0; l < 8; ++l)
            put(l + 1, row.post[std::size_t(l)] ? QString::number(row.post[std::size_t(l)]) : QString());
        put(9, punkttillkomma(QString::number(row.ranktal, 'f', 1)));
    }
}

// Redraws the coupon grid from kuponger and ends any typing in progress without saving it.
// reducerat and loppant must be right before the call, as they decide the chart button and the
// number of leg cells.
void TfrmDataSystem::visaKuponger()
{
    // The reduced system's chart has rows to show only after a reduction or a load.
    if (QToolButton *g = findChild<QToolButton *>(QStringLiteral("ToolBtnGrafSystem")))
        g->setEnabled(reducerat && ejIVersion.indexOf(g) < 0);
    // Whatever coupon was being typed gives way to the coupons as they are.
    m_kupongRad = -1;
    m_kupongNy = false;
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setRowCount(int(kuponger.size()));
    // Cells are made read-only one by one as well as through the grid's edit triggers, so turning
    // the triggers on does not by itself open a coupon for typing.
    const auto cell = [](const QString &t) {
        auto *it = new QTableWidgetItem(t);
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        return it;
    };
    for (int i = 0; i < int(kuponger.size()); ++i) {
        const ds::Coupon &c = kuponger[std::size_t(i)];
        DBGrid2->setItem(i, 0, cell(QString::number(c.kup)));
        DBGrid2->setItem(i, 1, cell(q(ds::formatGrouped(c.rows))));
        DBGrid2->setItem(i, 2, cell(punkttillkomma(q(ds::format2(c.kr)))));
        for (int l = 0; l < loppant; ++l)
            DBGrid2->setItem(i, 3 + l, cell(kupongAvd(c, l)));
    }
    // Comes last, when the typing state has been reset and the rows are in place.
    kupongknappar();
}

void TfrmDataSystem::visaSummering(const ds::Summering &s)
{
    // A reduction that kept nothing still has totals: 0 coupons, 0 rows and
    // 100,00 %. Only a window without a measured system shows none. The
    // engine writes its figures with a point; the window with a decimal comma
    // like every other.
    const bool tom = s.kuponger == 0 && s.reduction.empty();
    // Blank fields need both no coupons and an empty reduction text. Zero coupons with a reduction
    // of "100.00" is a real result and shows zeros, while coupons without a reduction text show
    // totals and an empty percentage.
    Editkup->setText(tom ? QString() : q(ds::formatGrouped(s.kuponger)));
    Editrad->setText(tom ? QString() : q(ds::formatGrouped(s.rader)));
    Editkr->setText(tom ? QString() : punkttillkomma(q(ds::format2(s.kr))));
    EditRed->setText(s.reduction.empty() ? QString() : punkttillkomma(q(s.reduction)) + QStringLiteral(" %"));
}

// Gathers the count limits, rank-sum bounds and bands. It relies on setabcdkontroll() having been
// run, since it does not read the combo boxes itself. Horse and driver conditions and points
// intervals are added afterwards by kompileraVillkor(), which can fail.
ds::Filters TfrmDataSystem::filters() const
{
    ds::Filters f;
    // The count limits as the last setabcdkontroll() read them.
    ds::putCountLimits(m_antal, f);
    f.ranksummin = ranksummin;
    f.ranksummax = ranksummax;
    bandFilters(f);
    return f;
}

// Changing a limit refreshes the counts shown but leaves the coupons alone; the new limit takes
// effect at the next "Reducera".
void TfrmDataSystem::limitsChanged() { visaVillkorAntal(); }

// Checks everything that can refuse the run, then reduces, compresses and shows the result. The
// refusals come before any coupon is touched, so a refused run leaves the system on display as it
// was.
void TfrmDataSystem::ToolBtnBlixtClick()
{
    // m_kor keeps a second start out while a run is going on, and an empty frame has nothing to
    // reduce.
    if (m_kor || ram.rows() == 0)
        return;
    if (!realtid) {
        meddela(QStringLiteral("Lagrat Sytem kan ej förändras efter spelstopp"));
        return;
    }
    // Has to come first: it sets sparkontroll, tested just below, and the count limits that
    // filters() copies. It tells the user itself when a box cannot be read.
    if (!setabcdkontroll())
        return;
    // Without the front/back statistics every start lacks its letter and the
    // limits would throw away rows on nothing: compute them first, then the
    // user presses "Reducera" again.
    try {
        if (sparkontroll && ds::framsparSaknas(m_dm.db())) {
            meddela(QStringLiteral("Statistik Fram/Bakspår saknas. Denna kommer att beräknas först"));
            WindowOpeners::frambakspar();
            return;
        }
    } catch (const DbError &e) {
        meddela(e.text());
        return;
    }
    ds::Filters flt = filters();
    if (!kompileraVillkor(flt))
        return;
    // Set after the last refusal, so none of the early returns has to clear it.
    m_kor = true;
    // Refreshes the ranking values and ranks from the race data, so the reduction works on current
    // figures.
    nyttodds();
    ds::ReductionResult red;
    ds::Status status;
    std::uint64_t jamforelser = 0;
    // The run holds the input back and shows the hourglass; both end with it,
    // before the window shows or says anything about what it got.
    {
        // These objects are destroyed in reverse order: the progress bar before the guard it
        // refers to, and the hourglass last. Keep the declarations in this order.
        Vantmarkor vanta;
        RunInputGuard guard;
        BarProgress bar(ProgressBar1, guard, StatusBar1->panel(0));
        StatusBar1->setText(2, QStringLiteral("Reducerar"));
        ds::ReductionOptions opt;
        opt.progress = &bar;
        // Kept rows are held until compressed; beyond this the user is asked to narrow the system.
        opt.maxKept = 10000000;
        red = ds::reduce(ram, flt, opt);
        // The old coupons go before compression, so a run that is stopped or keeps no row cannot
        // leave them standing as its result.
        kuponger.clear();
        status = red.status;
        if (status == ds::Status::Ok) {
            StatusBar1->setText(2, QStringLiteral("Komprimerar"));
            ds::CompressionResult comp = ds::compress(ram, red.rows, &bar);
            // Compression can end differently from the reduction, so its status takes over and
            // decides the totals and the message below.
            status = comp.status;
            jamforelser = comp.comparisons;
            if (status == ds::Status::Ok)
                kuponger = std::move(comp.coupons);
        }
        bar.finish();
    }
    m_kor = false;
    // Set whatever the status, as the pattern coupons are gone by now. It must come before
    // visaKuponger(), which reads it for the chart button.
    reducerat = true;
    visaKuponger();
    // A run that was stopped has no totals; one that kept no row has.
    const bool klar = status == ds::Status::Ok || status == ds::Status::NoRowsKept;
    // No rows kept gives real totals of zero from an empty coupon list. Other failures pass an
    // empty summary, which blanks the fields.
    visaSummering(klar ? ds::summering(kuponger, red.maxrader) : ds::Summering{});
    StatusBar1->setText(0, QStringLiteral("%1 rader kvar av %2")
                               .arg(q(ds::formatGrouped(red.kept)), q(ds::formatGrouped(red.maxrader))));
    StatusBar1->setText(1, klar ? QStringLiteral(" Raderade rader %1").arg(red.rejected) : QString());
    StatusBar1->setText(2, klar ? QStringLiteral(" Antal kupongjämförelser ") + q(ds::formatGrouped(jamforelser))
                                : QString());
    // Comes last, so the grid, totals and status bar already show the outcome when the user is
    // told of it.
    if (status != ds::Status::Ok)
        meddela(q(ds::statusText(status)));
}

// Empties the members first and redraws afterwards, since the drawing methods take what they show
// from the members.
void TfrmDataSystem::ToolBtnEmptyClick()
{
    datum.clear();
    bana.clear();
    typ.clear();
    typint = -1;
    tvldagid = 0;
    loppant = 0;
    startvalue = 0;
    maxrader = 0;
    gard = arra = arrb = arrc = arrd = {};
    rankdata = {};
    ramrader.clear();
    ram = {};
    monster = {};
    kuponger.clear();
    // Cleared before visaKuponger() below, which would otherwise leave the reduced system's chart
    // button on.
    reducerat = false;
    tomBand();
    tomVillkor();
    // The rank-sum bounds belong to the system emptied: a new one starts unbounded.
    ranksummin = ranksummax = 0;
    Editranksumma->clear();
    for (int i = 0; i < 2; ++i)
        StatusBar2->setText(i, QString());
    Editdatum->clear();
    Editbana->clear();
    Edittyp->clear();
    visaRamen();
    visaKuponger();
    visaSummering({});
    for (int i = 0; i < 3; ++i)
        StatusBar1->setText(i, QString());
    // Done by hand because btnclose() passes over buttons that have their own rule.
    ToolBtnBlixt->setEnabled(false);
    btnclose();
    // Writes its text in the status bar, so it must follow the loop that clears the panels.
    visaTomt();
}

// Used for database errors. It opens the box directly, so replacing meddela does not catch these
// messages.
void TfrmDataSystem::report(const QString &text) { ErrorBox::show(this, QStringLiteral("Errormessage: ") + text); }
