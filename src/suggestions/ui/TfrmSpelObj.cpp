/*
 * Runs the bet-suggestion window: loads a race day, shows the frame's horses leg by leg, and lets
 * the user change, save, fetch, rank and pass on that frame. The frame, the ranking and the loaded
 * day live in m_view; most handlers change the view, call visaRam() to redraw the grid from it,
 * and then set status panels. Edits go the other way, from the grid through ToolBtnHemtaClick()
 * into the view. m_fyller marks cell changes made by the code, so that cellAndrad() reacts to the
 * user's only. Re-ranking, by button or timer, runs inside m_guard, and closeEvent() refuses to
 * close meanwhile.
 */
#include "TfrmSpelObj.h"
#include "DatabaseJob.h"
#include "BarProgress.h"
#include "EquationGroups.h"
#include "Verktygsknapp.h"

#include "TfrmDataSystem.h"
#include "TfrmRaderKvar.h"
#include "TfrmSqlUrval.h"
#include "TDlgRedu.h"
#include "TfrmSvarighetsgrad.h"
#include "TfrmUtdRam.h"

#include "DbError.h"
#include "Dialoger.h"
#include "Dialogregler.h"
#include "ErrorBox.h"
#include "Heltalsfalt.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "RefusedRows.h"
#include "SkrivSystem.h"
#include "Spelforslag.h"
#include "SvenskaTal.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "TspelF.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include "Automatram.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "OddsNotifier.h"
#include "Progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QUrl>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QFontMetrics>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The hidden bar under the grid, one step per leg race. The ranking runs
// to its end without letting other work of the window in, so the bar is
// painted at once rather than through the event loop.
class Stapelsteg : public Progress
{
public:
    explicit Stapelsteg(QProgressBar *bar) : m_bar(bar) {}
    void start(const QString &, int total) override
    {
        // The upper end is at least 1, since QProgressBar shows a range of 0 to 0 as a busy
        // indicator rather than as an empty bar.
        m_bar->setRange(0, std::max(total, 1));
        m_bar->setValue(0);
        m_bar->setVisible(true);
        m_bar->repaint();
    }
    bool advance(int steps) override
    {
        m_bar->setValue(m_bar->value() + steps);
        m_bar->repaint();
        return true;
    }
    void setText(const QString &) override {}
    void finish() override { m_bar->setVisible(false); }

private:
    QProgressBar *m_bar;
};

// Shows the wait cursor for as long as the object lives, so that it is restored also when a
// DbError leaves the scope. Qt keeps override cursors on a stack, and pairing constructor with
// destructor keeps nested markers balanced.
class Vantmarkor
{
public:
    Vantmarkor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Vantmarkor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The order of the steps matters. The toolbar buttons must exist before m_dagKnappar and
// ejIVersion list them, and both lists must be filled before kommando() moves a button between
// them. buildFields() must run before the grid, the leg buttons and Label4 are connected or
// written to.
TfrmSpelObj::TfrmSpelObj(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_view(std::make_unique<Spelforslag>(dm))
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmSpelObj"));
    setWindowTitle(QStringLiteral("Spelförslag"));
    setAttribute(Qt::WA_DeleteOnClose);

    ToolBtnEmpty->setToolTip(QStringLiteral("Töm bilden"));
    ToolBtnSearch->setToolTip(QStringLiteral("Sök tävling"));
    visaVerktygsknapp(ToolBtnBlixt, false);
    visaVerktygsknapp(ToolBtnHelp, false);
    Panel3->setVisible(false);

    ToolBtnSave = verktygsknapp(ToolBar1, "ToolBtnSave", QStringLiteral("Spara ram"), QStyle::SP_DialogSaveButton);
    ToolBtnFetch = verktygsknapp(ToolBar1, "ToolBtnFetch", QStringLiteral("Hämta ram"), QStyle::SP_DialogOpenButton);
    ToolBtnAlla = verktygsknapp(ToolBar1, "ToolBtnAlla", QStringLiteral("Alla hästar"), QStyle::SP_MediaSeekForward);
    ToolBtnNext = verktygsknapp(ToolBar1, "ToolBtnNext", QStringLiteral("Nästa häst"), QStyle::SP_ArrowRight);
    ToolBtnPrior = verktygsknapp(ToolBar1, "ToolBtnPrior", QStringLiteral("Ta bort häst"), QStyle::SP_ArrowLeft);
    ToolBtnrank1 = verktygsknapp(ToolBar1, "ToolBtnrank1", QStringLiteral("Töm bilden behåll 1:a rankade"), QStyle::SP_BrowserReload);
    ToolBtnHemta = verktygsknapp(ToolBar1, "ToolBtnHemta", QStringLiteral("Hämta hästnamn"), QStyle::SP_FileDialogContentsView);
    auto *valjRanktal = verktygsknapp(ToolBar1, "ToolBtnRanktal", QStringLiteral("Välj ranktal"), QStyle::SP_FileDialogDetailedView);
    auto *kvar = verktygsknapp(ToolBar1, "ToolBtnKvar", QStringLiteral("Kvarvarande system"), QStyle::SP_FileDialogListView);
    auto *utdRam = verktygsknapp(ToolBar1, "ToolBtnUtdRam", QStringLiteral("Utdelning i ramen"), QStyle::SP_DialogYesButton);
    auto *nyRank = verktygsknapp(ToolBar1, "ToolBtnNyRank", QStringLiteral("Ny ranking"), QStyle::SP_MediaPlay);
    ToolBtnBong = verktygsknapp(ToolBar1, "ToolBtnBong", QStringLiteral("Skriv system"), QStyle::SP_FileIcon);
    auto *utskr = verktygsknapp(ToolBar1, "ToolBtnPrint", QStringLiteral("Utskrifter"), QStyle::SP_ComputerIcon);
    auto *stab = verktygsknapp(ToolBar1, "ToolBtnStab", QStringLiteral("Borttag med stabilitetsvärde"), QStyle::SP_TrashIcon);
    auto *komm = verktygsknapp(ToolBar1, "ToolBtnKomm", QStringLiteral("Kommentarer"), QStyle::SP_FileDialogInfoView);
    auto *oddsf = verktygsknapp(ToolBar1, "ToolBtnOddsf", QStringLiteral("Oddsfördelning i systemet"), QStyle::SP_DesktopIcon);
    auto *smygen = verktygsknapp(ToolBar1, "ToolBtnSmygen", QStringLiteral("ATG - Smygen"), QStyle::SP_DriveNetIcon);
    auto *skapaRam = verktygsknapp(ToolBar1, "ToolBtnSkapaRam", QStringLiteral("Skapa ram"), QStyle::SP_FileDialogNewFolder);
    auto *sida = verktygsknapp(ToolBar1, "ToolBtnSida", QStringLiteral("Spelförslag från webben"), QStyle::SP_DirHomeIcon);
    ToolBtnKusk = verktygsknapp(ToolBar1, "ToolBtnKusk", QStringLiteral("Hästar per kusk"), QStyle::SP_DirIcon);
    ToolBtndatasystem = verktygsknapp(ToolBar1, "ToolBtndatasystem", QStringLiteral("Skapa Datasystem"), QStyle::SP_DirOpenIcon);
    auto *strukna = verktygsknapp(ToolBar1, "ToolBtnStrukna", QStringLiteral("Strukna hästar"), QStyle::SP_DialogCancelButton);
    auto *mtid = verktygsknapp(ToolBar1, "ToolBtnMtid", QStringLiteral("Ta med maskintidsrank"), QStyle::SP_MediaSeekBackward);
    auto *sparaRank = verktygsknapp(ToolBar1, "ToolBtnSparaRank", QStringLiteral("Spara Ranking"), QStyle::SP_DriveFDIcon);
    auto *sql = verktygsknapp(ToolBar1, "ToolBtnSql", QStringLiteral("SQL Urval & Ranking"), QStyle::SP_FileDialogStart);
    auto *svar = verktygsknapp(ToolBar1, "ToolBtnSvarighet", QStringLiteral("Svårighetsgrad"), QStyle::SP_MessageBoxWarning);
    ToolBtnStarttid = verktygsknapp(ToolBar1, "ToolBtnStarttid", QStringLiteral("Starttid"), QStyle::SP_BrowserStop);
    ToolBtnHjalp = verktygsknapp(ToolBar1, "ToolBtnHjalp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);

    // The buttons that setDagKnappar() switches together; kommando() adds more of them later. "Sök
    // tävling" and "Hjälp" are kept out, so that a day can be looked up while none is loaded.
    m_dagKnappar = {ToolBtnEmpty, ToolBtnSave, ToolBtnFetch, ToolBtnAlla, ToolBtnNext, ToolBtnPrior, ToolBtnrank1,
                    ToolBtnHemta, ToolBtnBong, ToolBtndatasystem, ToolBtnKusk};
    // These buttons stay off until kommando() gives them their command.
    ejIVersion = {valjRanktal, kvar, utdRam, nyRank, utskr, stab, komm, oddsf, smygen, skapaRam, sida,
                  strukna, mtid, sparaRank, sql, svar};
    for (QToolButton *b : std::as_const(ejIVersion)) {
        b->setEnabled(false);
    }

    // The base window's status bar is exchanged for one with six panels. The old pointer is kept
    // because replaceWidget() needs it to find the place in the layout, and the old bar is deleted
    // afterwards since the layout no longer holds it.
    PanelStatusBar *mall = StatusBar1;
    StatusBar1 = new PanelStatusBar({90, 111, 111, 200, 150, 50}, Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Panel2->layout()->replaceWidget(mall, StatusBar1);
    delete mall;

    buildFields();
    setDagKnappar(false);

    visaRamdialog = [](TdlgRam &d) { return d.exec(); };
    // Cancel is the default button, so pressing Enter by reflex does not go ahead. Like the dialog
    // calls, the question goes through a replaceable function, so it can be answered without a
    // box.
    fraga = [this](const QString &text) {
        return QMessageBox::question(this, QStringLiteral("Bekräfta"), text, QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Cancel)
               == QMessageBox::Ok;
    };

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmSpelObj::ToolBtnEmptyClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmSpelObj::ToolButton2Click);
    connect(ToolBtnSave, &QToolButton::clicked, this, &TfrmSpelObj::ToolBtnSaveClick);
    connect(ToolBtnFetch, &QToolButton::clicked, this, &TfrmSpelObj::ToolBtnFetchClick);
    connect(ToolBtnAlla, &QToolButton::clicked, this, &TfrmSpelObj::ToolBtnAllaClick);
    connect(ToolBtnNext, &QToolButton::clicked, this, &TfrmSpelObj::ToolBtnNextClick);
    connect(ToolBtnPrior, &QToolButton::clicked, this, &TfrmSpelObj::ToolBtnPriorClick);
    connect(ToolBtnrank1, &QToolButton::clicked, this, &TfrmSpelObj::ToolBtnrank1Click);
    connect(ToolBtnHemta, &QToolButton::clicked, this, &TfrmSpelObj::ToolBtnHemtaClick);
    connect(ToolBtnKusk, &QToolButton::clicked, this, &TfrmSpelObj::ToolBtnhastperKuskClick);
    connect(ToolBtnBong, &QToolButton::clicked, this, &TfrmSpelObj::skrivSystem);
    connect(ToolBtndatasystem, &QToolButton::clicked, this, &TfrmSpelObj::ToolBtndatasystemClick);
    connect(ToolBtnHjalp, &QToolButton::clicked, this, &TfrmSpelObj::ToolBtnHjalpClick);
    connect(StringGrid3, &QTableWidget::cellChanged, this, &TfrmSpelObj::cellAndrad);
    // A horse card for each horse in the selected cells, looked at for its leg.
    connect(StringGrid3, &QTableWidget::cellDoubleClicked, this, [this] {
        // Row 0 holds the headings, so the walk starts at row 1 at the earliest. Empty cells are
        // skipped, while a database error ends the whole walk instead of bringing up one box per
        // cell.
        for (const QTableWidgetSelectionRange &s : StringGrid3->selectedRanges())
            for (int r = std::max(1, s.topRow()); r <= std::min(15, s.bottomRow()); ++r)
                for (int c = s.leftColumn(); c <= std::min(7, s.rightColumn()); ++c) {
                    const QString text = cell(c + 1, r);
                    if (text.trimmed().isEmpty() || m_view->first() <= 0)
                        continue;
                    // "AVD 1 AK  [division]": the distance is the second letter after
                    // "AVD n ", the start method the rest without it.
                    QString rest = m_view->rubrik(c + 1).mid(6);
                    WindowOpeners::Hastkort v;
                    // Must be read before the next line removes the letter from rest: "AK" gives
                    // "K" here and then leaves "A" as the start method.
                    v.aktdist = rest.mid(1, 1);
                    v.aktstarts = rest.remove(1, 1);
                    const int nr = text.left(2).trimmed().toInt();
                    int horseid = 0, tillagg = 0, spar = 0;
                    try {
                        // The legs of a day have consecutive race ids, counted from first(). With
                        // first() at 500, grid column 2, which is leg 3, asks for race 502.
                        m_dm.gethorseandsparfromprog(m_view->first() + c, nr, horseid, tillagg, spar);
                    } catch (const DbError &e) {
                        report(e.text());
                        return;
                    }
                    if (horseid <= 0)
                        continue;
                    v.horseid = horseid;
                    v.datum = m_view->datum();
                    v.bana = m_view->bana();
                    v.aktdatum = m_view->datum();
                    // The post found in the programme is used when it is 1 or more; otherwise the
                    // start number shown in the cell stands in for it.
                    v.aktspar = QString::number(spar >= 1 ? spar : nr);
                    v.akttill = QString::number(tillagg);
                    // When a card is refused, the remaining selected cells are not tried.
                    if (!WindowOpeners::hastkort(v))
                        return;
                }
    });

    TimerOdds = new QTimer(this);
    TimerOdds->setObjectName(QStringLiteral("TimerOdds"));
    TimerOdds->setInterval(300000);
    connect(TimerOdds, &QTimer::timeout, this, &TfrmSpelObj::TimerOddsTimer);
    sayWhenWaiting(JobSlot::of(m_dm), TimerOdds, StatusBar1, 4);
    visaAutomatdialog = [](Tdlgautomatspel &d) { return d.exec(); };
    // Fresh odds from an import switch the timer on; one already running
    // keeps its pace, or imports every few minutes would put its tick off for ever.
    connect(&OddsNotifier::instance(), &OddsNotifier::oddsImported, this, [this] {
        if (m_view->dagLaddad() && !TimerOdds->isActive())
            TimerOdds->start();
    });
    kommando("ToolBtnNyRank", [this] { ToolBtnBlixtClick(); });
    kommando("ToolBtnStab", [this] { ToolBtnBortClick(); });
    kommando("ToolBtnSkapaRam", [this] { ToolBtntrollClick(); });
    kommando("ToolBtnUtdRam", [this] { ToolBtnAlternativClick(); });
    kommando("ToolBtnKvar", [this] { ToolBtnRankClick(); });
    kommando("ToolBtnSvarighet", [this] { ToolBtnSvarighetClick(); });
    kommando("ToolBtnSql", [this] { ToolBtnSqlClick(); });
    kommando("ToolBtnRanktal", [this] { ToolBtnRanktalClick(); });
    kommando("ToolBtnMtid", [this] { ToolBtnpilarClick(); });
    kommando("ToolBtnStrukna", [this] { ToolBtnStrukenClick(); });
    kommando("ToolBtnSparaRank", [this] { ToolBtnspelstoppClick(); });
    kommando("ToolBtnSmygen", [this] { ToolBtnAtgClick(); });
    // "Starttid" is always on: the start-time window needs no loaded day.
    if (QToolButton *b = kommando("ToolBtnStarttid", [this] { ToolButton3Click(); })) {
        // kommando() has just placed the button in the day group and set it by whether a day is
        // loaded. Both are undone here, so that setDagKnappar(false) does not switch it off later.
        m_dagKnappar.removeAll(b);
        b->setEnabled(true);
    }
    visaModal = [](QDialog &d) { return d.exec(); };
    oppnaSida = [](const QUrl &u) { return Webbplats::oppna(u); };
    // buildFields() creates the leg buttons disabled; here they get their action and are switched
    // on for good. That needs no loaded day, since valjhastar() itself refuses when none is
    // chosen. The leg is captured by value because the loop variable is gone when the click comes.
    for (int leg = 1; leg <= 8; ++leg) {
        QPushButton *b = AvdKnapp[std::size_t(leg)];
        b->setEnabled(true);
        b->setToolTip(QString());
        connect(b, &QPushButton::clicked, this, [this, leg] { valjhastar(leg); });
    }
    StringGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid3, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // Only a plain right click: with Shift, Ctrl or Alt held nothing opens.
        if (QApplication::keyboardModifiers() != Qt::NoModifier)
            return;
        // indexAt() gives an invalid index for a click outside the cells. A column counts from 0
        // and a leg from 1, hence the addition below.
        const QModelIndex i = StringGrid3->indexAt(p);
        if (i.isValid())
            StringGrid3Hoger(i.row(), i.column() + 1);
    });
    kommando("ToolBtnPrint", [this] { ToolBtnPrintClick(); });
    kommando("ToolBtnKomm", [this] { ToolBtnKommClick(); });
    kommando("ToolBtnOddsf", [this] { ToolBtnStaplarClick(); });
    kommando("ToolBtnSida", [this] { ToolbtnpelmoranClick(); });

    if (mdi)
        connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            // The area reports activation of its other windows as well, and a null pointer when
            // none is active, so both are sorted out before FormActivate() runs.
            if (sub && sub->widget() == this)
                FormActivate();
        });

    try {
        // Without a group with equations the suggestions mean nothing: the box says what is missing.
        const QString saknas = EquationGroups::saknas(m_dm);
        Label4->setText(saknas.isEmpty() ? m_dm.getekvgrpnamn(m_dm.ekvgrp) : QStringLiteral("saknas"));
        Label4->setToolTip(saknas);
        if (!saknas.isEmpty())
            StatusBar1->setText(4, QLatin1Char(' ') + saknas);
    } catch (const DbError &e) {
        report(e.text());
    }
    laddaformpos(this, 20, 30, 1000, 590, windowTitle());
}

TfrmSpelObj::~TfrmSpelObj() = default;


// Creates the widgets the rest of the class indexes by leg. CheckBox and AvdKnapp are used from
// index 1 to 8, so that the index is the leg number, while grid columns run from 0 to 7. The
// function runs once, before the grid's signals are connected.
void TfrmSpelObj::buildFields()
{
    auto edit = [this](const char *name, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFixedWidth(width);
        return e;
    };
    DBEdit1 = edit("DBEdit1", 90);
    DBEdit2 = edit("DBEdit2", 120);
    Edittyp = edit("Edittyp", 50);
    DBRadioGroup1 = new QGroupBox(QStringLiteral("Beroende variabel"), this);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    RBPlacering = new QRadioButton(QStringLiteral("Placering"), DBRadioGroup1);
    RBPlacering->setObjectName(QStringLiteral("RBPlacering"));
    RBTid = new QRadioButton(QStringLiteral("Tid"), DBRadioGroup1);
    RBTid->setObjectName(QStringLiteral("RBTid"));
    (m_dm.beroende == 2 ? RBTid : RBPlacering)->setChecked(true);
    auto *rl = new QHBoxLayout(DBRadioGroup1);
    rl->setContentsMargins(4, 0, 4, 2);
    rl->addWidget(RBPlacering);
    rl->addWidget(RBTid);
    // clicked comes from the user and not from setChecked(), so the preset choice above does not
    // set off a new ranking.
    connect(RBPlacering, &QRadioButton::clicked, this, [this] { DBRadioGroup1Change(1); });
    connect(RBTid, &QRadioButton::clicked, this, [this] { DBRadioGroup1Change(2); });
    auto box = [this](const char *title, QLabel *&label, const char *name) {
        auto *g = new QGroupBox(QString::fromUtf8(title), this);
        label = new QLabel(g);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(60);
        auto *l = new QHBoxLayout(g);
        l->setContentsMargins(4, 0, 4, 2);
        l->addWidget(label);
        return g;
    };
    QGroupBox *ekv = box("Ekvation", Label4, "Label4");
    QGroupBox *odds = box("Odds", Label21, "Label21");

    auto *rad1 = new QHBoxLayout;
    rad1->setContentsMargins(4, 2, 4, 2);
    auto falt = [&](const char *text, QWidget *w) {
        auto *c = new QVBoxLayout;
        c->addWidget(new QLabel(QString::fromUtf8(text), this));
        c->addWidget(w);
        rad1->addLayout(c);
    };
    falt("Datum", DBEdit1);
    falt("Bana", DBEdit2);
    falt("Typ", Edittyp);
    rad1->addWidget(ekv);
    rad1->addWidget(odds);
    rad1->addWidget(DBRadioGroup1);
    rad1->addStretch();

    auto *stopp = new QGridLayout;
    // Eight legs side by side within a window maximised on a screen of 800 pixels.
    stopp->setContentsMargins(2, 0, 2, 0);
    stopp->setHorizontalSpacing(0);
    for (int leg = 1; leg <= 8; ++leg) {
        auto *c = new QCheckBox(QStringLiteral("Stopp Avd %1").arg(leg), this);
        c->setObjectName(QStringLiteral("CheckBox%1").arg(leg));
        // toggled fires for changes made in code too. ToolBtnEmptyClick() and ToolBtntrollClick()
        // therefore only have to set the box, and the view's stop mark follows.
        connect(c, &QCheckBox::toggled, this, [this, leg](bool on) { m_view->setStopp(leg, on); });
        CheckBox[std::size_t(leg)] = c;
        auto *b = new QPushButton(QString::number(leg), this);
        b->setObjectName(QStringLiteral("AvdKnapp%1").arg(leg));
        b->setEnabled(false); // on once a day is shown
        b->setMinimumWidth(24); // the leg's number needs no more than that
        AvdKnapp[std::size_t(leg)] = b;
        stopp->addWidget(c, 0, leg - 1);
        stopp->addWidget(b, 1, leg - 1);
    }

    // Row 0 is the heading and rows 1 to 15 hold horses, which gives 16 rows. Each column is a
    // leg, with leg 1 in column 0.
    StringGrid3 = new QTableWidget(16, 8, this);
    StringGrid3->setObjectName(QStringLiteral("StringGrid3"));
    StringGrid3->horizontalHeader()->setVisible(false);
    QStringList rader{QString()};
    for (int r = 1; r <= 15; ++r)
        rader << QString::number(r);
    StringGrid3->setVerticalHeaderLabels(rader);
    StringGrid3->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid3->verticalHeader()->setDefaultSectionSize(20);
    m_fyller = true;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) {
            // Each cell gets its item here, once. visaRam() and fargaCeller() use the items
            // without a null test, so none may be left out or taken away.
            auto *it = new QTableWidgetItem;
            // With ItemIsEnabled as its only flag, a heading can be neither edited nor selected.
            if (r == 0)
                it->setFlags(Qt::ItemIsEnabled);
            StringGrid3->setItem(r, c, it);
        }
    m_fyller = false;

    panel2Layout()->addLayout(rad1);
    panel2Layout()->addLayout(stopp);
    panel2Layout()->addWidget(StringGrid3, 1);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    panel2Layout()->addWidget(ProgressBar1);
}

// The leg comes first and counts from 1, whereas the grid wants the row first and a column from 0:
// cell(3, 5) reads item(5, 2). A missing item reads as empty text.
QString TfrmSpelObj::cell(int leg, int rad) const
{
    const QTableWidgetItem *it = StringGrid3->item(rad, leg - 1);
    return it ? it->text() : QString();
}

// Changing the text sends cellChanged. Callers hold m_fyller meanwhile, or cellAndrad() would read
// the half-filled grid back into the view.
void TfrmSpelObj::setCell(int leg, int rad, const QString &text)
{
    if (QTableWidgetItem *it = StringGrid3->item(rad, leg - 1))
        it->setText(text);
}

void TfrmSpelObj::report(const QString &text) { ErrorBox::show(this, text); }

void TfrmSpelObj::setDagKnappar(bool on)
{
    for (QToolButton *b : std::as_const(m_dagKnappar))
        b->setEnabled(on);
}

// Runs each time the window becomes the active one in the MDI area. The current day is loaded only
// when the view has none, so that coming back from another window does not throw away a frame
// being worked on. The last visaRam() also redraws after an error.
void TfrmSpelObj::FormActivate()
{
    try {
        if (m_dm.dsparm && !m_dm.dsparm->isOpen())
            m_dm.dsparm->open();
        if (m_dm.curdagid > 0 && !m_view->dagLaddad())
            forstarankade(m_dm.curdagid);
        else if (m_view->dagLaddad())
            setDagKnappar(true);
        if (m_dm.dsparm && m_dm.dsparm->isOpen() && !m_dm.dsparm->isEmpty())
            StatusBar1->setText(0, QStringLiteral(" Urval: ") + m_dm.dsparm->asString(QStringLiteral("modell")));
    } catch (const DbError &e) {
        report(e.text());
    }
    visaRam();
}

// Loads the day with the bet type the view already has and, when m_spelstoppat is set, with the
// saved ranking. valjDag() differs in passing an empty type and no saved ranking. A DbError is not
// caught here but left to the callers, and Vantmarkor restores the cursor on the way out.
void TfrmSpelObj::forstarankade(int dagid)
{
    Vantmarkor v;
    setDagKnappar(true);
    // r1 at 0 is taken to mean that the colours have not been set up. It is done before the frame
    // is drawn, as fargaCeller() asks m_dm for colours.
    if (m_dm.r1 == 0)
        m_dm.colorinit();
    const Spelforslag::Laddning l = m_view->laddaDag(dagid, m_view->typ(), RBTid->isChecked() ? 1 : 0, m_spelstoppat);
    switch (l) {
    case Spelforslag::Laddning::Saknas:
        setDagKnappar(false);
        return;
    case Spelforslag::Laddning::FelTyp:
        setDagKnappar(false);
        visaRam();
        report(QStringLiteral("Enbart V75,GS75,V86,V65,V64,V5 och V4 kan väljas"));
        return;
    // The day counts as loaded although it has no ranking, so the day buttons stay on, unlike in
    // the two cases above.
    case Spelforslag::Laddning::TomRanking:
        visaRam();
        report(QStringLiteral("Uppgifter saknas i startlistan"));
        return;
    case Spelforslag::Laddning::Ok:
        break;
    }
    StatusBar1->setText(4, QString());
    visaRam();
    visaOddstid();
}

// The odds time is extra information. A read error only blanks the label, so a day that has
// otherwise loaded is shown without an error box.
void TfrmSpelObj::visaOddstid()
{
    try {
        Label21->setText(m_dm.getodds());
    } catch (const DbError &) {
        Label21->clear();
    }
}

// Handles its own database errors, so that a caller need only pass the id. Clearing m_spelstoppat
// first matters: a later reload through forstarankade() would otherwise ask for a saved ranking on
// the new day.
void TfrmSpelObj::valjDag(int dagid)
{
    m_spelstoppat = false;
    ToolBtnEmptyClick();
    try {
        // A day picked anew is played as its own bet type.
        m_view->tom();
        // Set before loading, because ToolBtnrank1Click(), ToolBtnRanktalClick() and
        // lasspelstopp() reload whatever day stands in curdagid.
        m_dm.curdagid = dagid;
        Vantmarkor v;
        if (m_dm.r1 == 0)
            m_dm.colorinit();
        const auto l = m_view->laddaDag(dagid, QString(), RBTid->isChecked() ? 1 : 0, false);
        // The window has already been emptied and its buttons switched off, so a missing day needs
        // nothing more.
        if (l == Spelforslag::Laddning::Saknas)
            return;
        if (l == Spelforslag::Laddning::FelTyp) {
            visaRam();
            report(QStringLiteral("Enbart V75,GS75,V86,V65,V64,V5 och V4 kan väljas"));
            return;
        }
        setDagKnappar(true);
        visaRam();
        // The day's latest odds time, as when the window opened on it.
        visaOddstid();
        if (l == Spelforslag::Laddning::TomRanking)
            report(QStringLiteral("Uppgifter saknas i startlistan"));
    } catch (const DbError &e) {
        report(e.text());
    }
}

// Empties the window before the picker opens, so cancelling leaves it empty. A dialog supplied in
// dlgtvldagar is used as it is; otherwise one is made and destroyed with this call. The chosen day
// is read from the current record of dstvldag, which the dialog is set to work on, rather than
// from the dialog itself.
void TfrmSpelObj::ToolButton2Click()
{
    m_spelstoppat = false;
    ToolBtnEmptyClick();
    std::unique_ptr<Tdlgtvldagar> own;
    Tdlgtvldagar *dlg = dlgtvldagar;
    if (!dlg) {
        own = std::make_unique<Tdlgtvldagar>(this);
        dlg = own.get();
    }
    if (dlg->dataSet() != m_dm.dstvldag)
        dlg->setDataSet(m_dm.dstvldag);
    if (dlg->exec() == QDialog::Accepted && m_dm.dstvldag->isOpen() && !m_dm.dstvldag->isEmpty())
        valjDag(m_dm.dstvldag->asInteger(QStringLiteral("id")));
}

// Clears the view, the stop boxes, the odds label and status panels 1 to 5; panel 0 keeps the name
// of the selection. curdagid is left alone, which is what lets ToolBtnrank1Click() empty the
// window and then load the same day again.
void TfrmSpelObj::ToolBtnEmptyClick()
{
    m_view->tom();
    setDagKnappar(false);
    m_fyller = true;
    for (QCheckBox *c : CheckBox)
        if (c)
            c->setChecked(false);
    m_fyller = false;
    for (int p = 1; p <= 5; ++p)
        StatusBar1->setText(p, QString());
    Label21->clear();
    visaRam();
}

// Starts the frame over: after the emptying, forstarankade() loads the current day again. The load
// may throw and has to be caught here, since an exception must not escape into Qt's event
// handling.
void TfrmSpelObj::ToolBtnrank1Click()
{
    ToolBtnEmptyClick();
    try {
        forstarankade(m_dm.curdagid);
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmSpelObj::ToolBtnNextClick()
{
    // Three outcomes are told apart. With no horse left, or with the leg in turn already holding
    // 15, only a message is shown and neither the grid nor the rank panel is touched. Otherwise
    // the rank value of the horse just added goes to panel 5.
    const Spelforslag::Steg s = m_view->nestahast();
    if (s.utfall == Spelforslag::Steg::Slut) {
        report(QStringLiteral("Det finns inga fler hästar"));
        return;
    }
    if (s.utfall == Spelforslag::Steg::Full) {
        report(QStringLiteral("Avd %1 har redan 15 hästar. Stoppa avdelningen för att gå vidare.").arg(s.leg));
        return;
    }
    StatusBar1->setText(5, Spelforslag::ranktalText(s.pvalue));
    visaRam();
}

void TfrmSpelObj::ToolBtnAllaClick()
{
    double pv = 0;
    // The returned legs are those that were full at 15 horses while more remained. They are named
    // after the redraw, in one message: legs 2 and 5 give "Avd 2, 5 har redan 15 hästar".
    const QList<int> fulla = m_view->allaHastar(pv);
    StatusBar1->setText(5, Spelforslag::ranktalText(pv));
    visaRam();
    if (!fulla.isEmpty()) {
        QStringList l;
        for (int leg : fulla)
            l << QString::number(leg);
        report(QStringLiteral("Avd %1 har redan 15 hästar; fler hästar togs inte med där.").arg(l.join(QStringLiteral(", "))));
    }
}

void TfrmSpelObj::ToolBtnPriorClick()
{
    double pv = 0;
    // The rank panel changes only when a horse was in fact removed; otherwise the earlier value
    // stands.
    if (m_view->taBortHast(pv))
        StatusBar1->setText(5, QStringLiteral(" Ranktal: ") + QString::number(pv));
    visaRam();
}

// Reads the whole grid back into the view and redraws it from there. Typed numbers, horses chosen
// by driver and frames from other windows all enter this way, so the view's reading of the cells
// is the one that counts.
void TfrmSpelObj::ToolBtnHemtaClick()
{
    // Nine lists, so that the leg number can be the index; list 0 stays empty. Within a list, row
    // 1 has index 0, and empty cells are included to keep the positions.
    std::array<QStringList, 9> celler;
    for (int leg = 1; leg <= 8; ++leg)
        for (int r = 1; r <= 15; ++r)
            celler[std::size_t(leg)] << cell(leg, r);
    const double hogsta = m_view->lasCeller(celler);
    StatusBar1->setText(5, Spelforslag::ranktalText(hogsta));
    visaRam();
}

// Tells whether a start number stands in the leg's cells as they are shown now. The first word is
// compared as a whole number, so "12  Namn" matches 12 but not 1, and a cell with only "12" typed
// matches as well. A leg outside 1 to 8 gives false.
bool TfrmSpelObj::finnsnr(int post, int leg) const
{
    if (leg < 1 || leg > 8)
        return false;
    for (int r = 1; r <= 15; ++r) {
        // A cell reads "post  name" or only the post typed.
        const QString t = cell(leg, r).trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        if (t.section(QLatin1Char(' '), 0, 0).toInt(&ok) == post && ok)
            return true;
    }
    return false;
}

// Offers the day's horses by driver and places the marked ones in the grid. The dialog gets
// finnsnr() as a function, so it can ask what the frame holds without knowing the grid.
void TfrmSpelObj::ToolBtnhastperKuskClick()
{
    if (!m_view->dagLaddad())
        return;
    TdlgHastperKusk dlg(m_dm, [this](int post, int leg) { return finnsnr(post, leg); }, this);
    dlg.datum = m_view->datum();
    dlg.bana = m_view->bana();
    dlg.typ = m_view->typ();
    const int svar = visaKuskdialog ? visaKuskdialog(dlg) : dlg.exec();
    if (svar != QDialog::Accepted)
        return;
    // Held through the loop: without it, the first number placed would make cellAndrad() read and
    // redraw the grid while the rest are still to come. The numbers are read in together by the
    // call at the end.
    m_fyller = true;
    for (const KuskStart &s : dlg.visade()) {
        // Only starts marked "X" are taken. One whose number is already in its leg is passed over,
        // which prevents duplicates also between two marks in the same list, since finnsnr() sees
        // the cells filled so far.
        if (s.vald != QLatin1String("X") || s.avd < 1 || s.avd > 8 || finnsnr(s.spar, s.avd))
            continue;
        // The number goes into the first empty row of the leg, and the break keeps it from being
        // repeated in the next one.
        for (int r = 1; r <= 15; ++r)
            if (cell(s.avd, r).trimmed().isEmpty()) {
                setCell(s.avd, r, QString::number(s.spar));
                break;
            }
    }
    m_fyller = false;
    ToolBtnHemtaClick();
}

// Answers an edit by the user. Changes made by the code are filtered out by m_fyller, and row 0 is
// the heading. "7" and "7  Namn" both pass on the strength of their first word, "x7" is refused,
// and an emptied cell passes too, which is how a horse is deleted.
void TfrmSpelObj::cellAndrad(int row, int col)
{
    if (m_fyller || row < 1)
        return;
    // A cell holds a start number, typed alone or shown before the horse's
    // name. Text that begins with no whole number is refused as a field
    // refuses it, and the cell is opened again with that text, rather than
    // the horse leaving the frame without a word.
    const QString typat = StringGrid3->item(row, col)->text();
    const QString nr = typat.trimmed().section(QLatin1Char(' '), 0, 0);
    if (!nr.isEmpty() && !typatHeltal(nr)) {
        // The box comes while the cell's editor still holds the keyboard;
        // the frame is shown again once the editor is closed, not rebuilt
        // under it.
        heltalAvText(this, nr);
        // A delay of 0 runs this on the next turn of the event loop, after the editor has closed.
        // visaRam() first puts the frame's own text back, and the reopened editor then gets the
        // refused text, selected so that typing replaces it.
        QTimer::singleShot(0, StringGrid3, [this, row, col, typat] {
            visaRam();
            StringGrid3->setCurrentCell(row, col);
            StringGrid3->editItem(StringGrid3->item(row, col));
            if (auto *ed = qobject_cast<QLineEdit *>(StringGrid3->indexWidget(StringGrid3->model()->index(row, col)))) {
                ed->setText(typat);
                ed->selectAll();
            }
        });
        return;
    }
    // A start number typed into the grid becomes a horse of the frame at once.
    ToolBtnHemtaClick();
}

// Redraws the window from the view: fields, headings, cells, visible legs, colours and column
// width. It sets m_fyller and clears it again, so a caller that still needs the flag afterwards
// must set it anew. For a loaded day it ends by rewriting panels 1 to 3, so a text meant for one
// of those has to be set after this call.
void TfrmSpelObj::visaRam()
{
    const Spelforslag &v = *m_view;
    m_fyller = true;
    const bool laddad = v.dagLaddad();
    DBEdit1->setText(laddad ? v.datum() : QString());
    DBEdit2->setText(laddad ? v.bannamn() : QString());
    Edittyp->setText(v.typ());
    for (int leg = 1; leg <= 8; ++leg) {
        setCell(leg, 0, v.rubrik(leg));
        for (int r = 1; r <= 15; ++r)
            setCell(leg, r, laddad ? v.celltext(leg, r) : QString());
        // A bet type of fewer legs shows no column, and no stop box, for the legs it lacks.
        const bool finns = !laddad || v.antlopp() <= 0 || leg <= v.antlopp();
        // With antlopp at 5, legs 6 to 8 lose their column, stop box and button. Without a loaded
        // day, or with no leg count, the eight legs are shown.
        StringGrid3->setColumnHidden(leg - 1, !finns);
        CheckBox[std::size_t(leg)]->setVisible(finns);
        AvdKnapp[std::size_t(leg)]->setVisible(finns);
    }
    fargaCeller();
    m_fyller = false;
    // The columns share the width, but never so narrow that a horse's name is
    // cut: past that the grid scrolls sideways.
    int bredast = 0;
    const QFontMetrics fm(StringGrid3->font());
    for (int leg = 1; leg <= 8; ++leg)
        for (int r = 0; r <= 15; ++r)
            if (!StringGrid3->isColumnHidden(leg - 1))
                bredast = std::max(bredast, fm.horizontalAdvance(StringGrid3->item(r, leg - 1)->text()));
    // The 12 pixels leave room around the text: a widest text of 140 gives 152. An empty grid
    // falls back to 20. Measuring comes after the columns are hidden, so the legs the bet type
    // lacks do not widen the others.
    StringGrid3->horizontalHeader()->setMinimumSectionSize(std::max(20, bredast + 12));
    if (laddad)
        raknaratt();
}

// Colours each horse by its rank value, except that the winner of the leg gets the winner colour
// instead. Setting a background sends cellChanged just as a new text does, so this must run while
// m_fyller is set, as it does from visaRam().
void TfrmSpelObj::fargaCeller()
{
    quint8 wr = 0, wg = 0, wb = 0;
    m_dm.getWinnerColor(wr, wg, wb);
    for (int leg = 1; leg <= 8; ++leg)
        for (int r = 1; r <= 15; ++r) {
            QTableWidgetItem *it = StringGrid3->item(r, leg - 1);
            const int spar = Spelforslag::cellspar(it->text());
            if (!m_view->dagLaddad() || spar <= 0) {
                // A null value removes the item's own colour and lets the grid's normal background
                // show again; without it, an emptied cell would keep the colour of its former
                // horse.
                it->setData(Qt::BackgroundRole, QVariant());
                continue;
            }
            // White is the starting value handed to getbrushcolor().
            quint8 cr = 255, cg = 255, cb = 255;
            if (spar == m_view->winnerNo(leg))
                cr = wr, cg = wg, cb = wb;
            else
                m_dm.getbrushcolor(m_view->pvalue(leg, spar), cr, cg, cb);
            it->setBackground(QColor(cr, cg, cb));
        }
}

void TfrmSpelObj::raknaratt()
{
    const Spelforslag::Status s = m_view->status();
    StatusBar1->setText(1, s.rader);
    StatusBar1->setText(2, s.pris);
    StatusBar1->setText(3, s.omsattning);
}

// The first frame of a day is stored as number 1 without asking. Once the day has frames, the
// dialog decides the number, and it can also be used to delete a frame, in which case nothing is
// saved.
void TfrmSpelObj::ToolBtnSaveClick()
{
    try {
        Ramlager &lager = m_view->lager();
        const int dag = m_view->dagid();
        if (lager.antal(dag) == 0) {
            m_view->sparaRam(1);
        } else {
            TdlgRam dlg(m_dm, lager, this);
            dlg.tvldag = dag;
            if (visaRamdialog(dlg) != QDialog::Accepted)
                return;
            QString p4 = QStringLiteral(" Ram: ") + QString::number(dlg.ramnr);
            if (dlg.val() == TdlgRam::Val::TaBort) {
                // Its settings rows go too: a later frame may get its id.
                m_view->taBortRam(dlg.ramid(), true);
                StatusBar1->setText(4, p4 + QStringLiteral(" borttagen"));
                return;
            }
            m_view->sparaRam(dlg.ramnr);
        }
        // Read after saving, so that the text describes the frame as it is now stored.
        StatusBar1->setText(4, m_view->ramText());
    } catch (const DbError &e) {
        report(e.text());
    }
}

// Does nothing for a day without stored frames. The dialog is opened without its choice of a new
// frame, since there must be something to fetch, but it can still delete one, and then nothing is
// fetched.
void TfrmSpelObj::ToolBtnFetchClick()
{
    try {
        Ramlager &lager = m_view->lager();
        if (lager.antal(m_view->dagid()) == 0)
            return;
        TdlgRam dlg(m_dm, lager, this);
        dlg.tvldag = m_view->dagid();
        dlg.utanNyRam();
        m_view->ram().tom();
        visaRam();
        if (visaRamdialog(dlg) != QDialog::Accepted)
            return;
        if (dlg.val() == TdlgRam::Val::TaBort) {
            m_view->taBortRam(dlg.ramid(), true);
            StatusBar1->setText(4, QStringLiteral(" Ram ") + QString::number(dlg.ramnr) + QStringLiteral(" är borttagen"));
            return;
        }
        double maxpvalue = 0;
        {
            // The inner braces end the wait cursor as soon as the frame has been read, before the
            // redraw and before a possible error box.
            Vantmarkor v;
            m_view->hamtaRam(dlg.ramid(), maxpvalue);
        }
        StatusBar1->setText(5, Spelforslag::ranktalText(maxpvalue, m_dm.beroende != 1));
        visaRam();
        // Comes after visaRam() and hamtaRam(), when the view holds the fetched frame.
        StatusBar1->setText(4, m_view->ramText());
    } catch (const DbError &e) {
        report(e.text());
    }
}

// Hands the frame to a new data system window and returns that window, or null when no day is
// loaded or the user declines. The values are copied into one structure, so the new window gets
// the frame as it was at this moment.
TfrmDataSystem *TfrmSpelObj::ToolBtndatasystemClick()
{
    const Spelforslag &v = *m_view;
    if (!v.dagLaddad())
        return nullptr;
    // Counted in 64 bits, as the number of rows is a product over the legs: eight legs of 15
    // horses give 2 562 890 625, more than a 32-bit int holds. The question comes before anything
    // is built.
    const qint64 rader = v.ram().rader();
    if (rader > qint64(ds::kHandOverAsk)
        && !fraga(QStringLiteral("Denna ram ger över 1 miljon rader! Vill du ändå fortsätta?")))
        return nullptr;
    TfrmDataSystem::Overlamning o;
    o.datum = v.datum();
    o.bana = v.bana();
    o.bannamn = DBEdit2->text();
    o.typ = v.typ();
    o.tvldagid = v.dagid();
    o.slh1 = v.band.slh1;
    o.slh2 = v.band.slh2;
    o.slhbel1 = v.band.slhbel1;
    o.slhbel2 = v.band.slhbel2;
    o.radmin = v.band.radmin;
    o.radmax = v.band.radmax;
    // The grid's walk: row by row, and leg by leg within a row.
    const TspelFs *rank = v.ranking();
    // With horses 5 and 2 in leg 1 and horse 7 in leg 2, the order becomes leg 1 horse 5, leg 2
    // horse 7, leg 1 horse 2. A leg with fewer horses than the current row is skipped.
    for (int rad = 0; rad < Spelram::maxHastar; ++rad)
        for (int leg = 1; leg <= v.antlopp(); ++leg) {
            const std::vector<int> &h = v.ram().hastar(leg);
            if (rad >= int(h.size()))
                continue;
            ds::HandOverCell c;
            c.leg = leg;
            c.post = h[std::size_t(rad)];
            // Without a ranking the values become 0, and the horses are still handed over.
            c.pvalue = rank ? rank->getpvalue(leg, c.post) : 0;
            c.rank = rank ? rank->getrank(leg, c.post) : 0;
            const int streck = rank ? rank->getstreckrank(leg, c.post) : 0;
            // A horse without a rank by bets gets its ordinary rank instead: rank 4 and streck 0
            // give 4.
            c.streck = streck != 0 ? streck : c.rank;
            o.celler.push_back(c);
        }
    auto *w = new TfrmDataSystem(m_mdi, m_dm);
    w->taEmotRam(o);
    // Inside the MDI area the parent is a subwindow with its own visibility, so it is shown as
    // well. Without an area the cast gives null and the window is shown alone.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    w->show();
    return w;
}

// Shared opener for windows that take the same description of the day and a pointer back to this
// one. The fields are filled before the member function ladda runs, because that is where the
// window reads them. If ladda throws, the error box belongs to spel, the new window is closed and
// the caller gets null.
template <class W>
static W *oppnaRamfonster(QMdiArea *mdi, Tdm &dm, TfrmSpelObj *spel, const Spelforslag &v, const QString &bannamn,
                          void (W::*ladda)())
{
    auto *w = new W(mdi, dm);
    w->datum = v.datum();
    w->bana = v.bana();
    w->bannamn = bannamn;
    w->typ = v.typ();
    w->antlopp = v.antlopp();
    w->spelforslag = spel;
    try {
        (w->*ladda)();
    } catch (const DbError &e) {
        ErrorBox::show(spel, e.text());
        w->close();
        return nullptr;
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    w->show();
    return w;
}

TfrmUtdRam *TfrmSpelObj::ToolBtnAlternativClick()
{
    if (!m_view->dagLaddad())
        return nullptr;
    return oppnaRamfonster<TfrmUtdRam>(m_mdi, m_dm, this, *m_view, DBEdit2->text(), &TfrmUtdRam::initb);
}

TfrmRaderKvar *TfrmSpelObj::ToolBtnRankClick()
{
    if (!m_view->dagLaddad())
        return nullptr;
    return oppnaRamfonster<TfrmRaderKvar>(m_mdi, m_dm, this, *m_view, DBEdit2->text(), &TfrmRaderKvar::initiera);
}

TfrmSvarighetsgrad *TfrmSpelObj::ToolBtnSvarighetClick()
{
    if (!m_view->dagLaddad())
        return nullptr;
    auto *w = new TfrmSvarighetsgrad(m_mdi, m_dm);
    w->datum = m_view->datum();
    w->bana = m_view->bana();
    w->bannamn = DBEdit2->text();
    w->typ = m_view->typ();
    w->antlopp = m_view->antlopp();
    w->visaoms = m_view->oms();
    // The Swedish locale may group thousands with a no-break space, which is changed to an
    // ordinary one: 1234567 is shown as "1 234 567".
    w->StatusBar1->setText(1, QStringLiteral(" Omsättning: ") + QLocale(QLocale::Swedish, QLocale::Sweden)
                                                                     .toString(w->visaoms, 'f', 0)
                                                                     .replace(QChar(0x00a0), u' '));
    w->Timer1->start();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    w->show();
    return w;
}

// Opens the selection window for the loaded day. Unlike oppnaRamfonster(), a database error in
// oppna() is reported but the window is still shown and returned.
TfrmSqlUrval *TfrmSpelObj::ToolBtnSqlClick()
{
    if (!m_view->dagLaddad() || DBEdit1->text().isEmpty()) {
        report(QStringLiteral("Ingen tävling vald"));
        return nullptr;
    }
    auto *w = new TfrmSqlUrval(m_mdi, m_dm);
    w->datum = m_view->datum();
    w->bana = m_view->bana();
    w->bannamn = DBEdit2->text();
    w->typ = m_view->typ();
    w->tvldagid = m_view->dagid();
    w->antlopp = m_view->antlopp();
    w->spelforslag = this;
    try {
        w->oppna();
    } catch (const DbError &e) {
        report(e.text());
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    w->show();
    return w;
}

// Takes over a frame from another window. Each leg up to antlopp is rewritten in full: a list of
// two texts fills rows 1 and 2 and clears 3 to 15. Legs beyond antlopp are not touched. With
// m_fyller held, the cells are read into the view once, by the last call, instead of once per
// cell.
void TfrmSpelObj::taEmotRam(const std::array<QStringList, 9> &texter, int antlopp, const Spelforslag::Band &band)
{
    m_fyller = true;
    for (int leg = 1; leg <= std::min(antlopp, 8); ++leg)
        for (int r = 1; r <= 15; ++r) {
            const QStringList &t = texter[std::size_t(leg)];
            setCell(leg, r, r <= t.size() ? t[r - 1] : QString());
        }
    m_fyller = false;
    m_view->band = band;
    ToolBtnHemtaClick();
}

// Fills the frame by a limit on the rank value. The day is reloaded before the dialog opens, so
// the choice starts from a fresh frame, and cancelling leaves that fresh frame in the window.
void TfrmSpelObj::ToolBtnRanktalClick()
{
    if (!m_view->dagLaddad())
        return;
    ToolBtnEmptyClick();
    try {
        forstarankade(m_dm.curdagid);
        Tdlgranktal dlg(m_dm.ub2, m_dm.ub3, this);
        if (visaModal(dlg) != QDialog::Accepted)
            return;
        const double grans = typatTal(dlg.Edit1->text()).value_or(0); // the dialog passed only a number
        // The upper end is looked up for this day, track and bet type, while the lower end is the
        // user's number.
        const double ovre = m_dm.getmaxranktal(m_view->datum(), m_view->bana(), m_view->typ());
        const Spelforslag::Ranktalsval r = m_view->valjRanktal(grans, ovre);
        visaRam();
        if (r.slut)
            report(QStringLiteral("Det finns inga fler hästar"));
        StatusBar1->setText(5, QStringLiteral(" Ranktal: ") + punkttillkomma(QString::number(r.sista)));
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmSpelObj::ToolBtnpilarClick()
{
    if (!m_view->dagLaddad())
        return;
    TdlgMtidRank dlg(this);
    if (visaModal(dlg) != QDialog::Accepted)
        return;
    try {
        m_view->maskintidsrank(dlg.valda());
    } catch (const DbError &e) {
        report(e.text());
    }
    // Redraws after a failure too, so that the grid agrees with what the view then holds.
    visaRam();
}

void TfrmSpelObj::ToolBtnStrukenClick()
{
    if (!m_view->dagLaddad())
        return;
    WindowOpeners::Strukna s;
    s.datum = m_view->datum();
    s.bana = m_view->bana();
    s.typ = m_view->typ();
    s.baraavd = true;
    WindowOpeners::strukna(s);
}

// Saves the present ranking or brings back a saved one. A time from spelstoppTid() means that one
// is saved, and the dialog then opens with fetching preset and the time in its title. Saving is
// handled first, as it needs no earlier time; fetching without one is refused with a message.
void TfrmSpelObj::ToolBtnspelstoppClick()
{
    if (!m_view->dagLaddad())
        return;
    try {
        Tdlgspelstopp dlg(this);
        const QString tid = m_view->spelstoppTid();
        if (!tid.isEmpty()) {
            dlg.setWindowTitle(QStringLiteral("Ranking sparad kl ") + tid);
            dlg.RBAterlas->setChecked(true);
        }
        if (visaModal(dlg) != QDialog::Accepted)
            return;
        if (dlg.RBSpara->isChecked()) {
            m_view->sparaSpelstopp();
            return;
        }
        if (tid.isEmpty()) {
            report(QStringLiteral("Finns ingen sparad ranking att visa"));
            return;
        }
        lasspelstopp(tid);
    } catch (const DbError &e) {
        report(e.text());
    }
}

// m_spelstoppat stays set after this call, so later reloads through forstarankade() keep asking
// for the saved ranking. valjDag() and ToolButton2Click() clear it.
void TfrmSpelObj::lasspelstopp(const QString &tid)
{
    m_spelstoppat = true;
    ToolBtnEmptyClick();
    try {
        forstarankade(m_dm.curdagid);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // Written last, since both ToolBtnEmptyClick() and a successful forstarankade() blank panel 4.
    StatusBar1->setText(4, QStringLiteral(" Ranking från kl ") + tid);
}

// Lets the user choose starts in one leg and passes them to the race programme. The leg needs a
// horse in row 1, which is the first row filled; without one there is nothing to start from.
void TfrmSpelObj::valjhastar(int avd)
{
    if (!m_view->dagLaddad() || DBEdit1->text().isEmpty()) {
        report(QStringLiteral("Ingen tävling vald."));
        return;
    }
    if (cell(avd, 1).trimmed().isEmpty()) {
        report(QStringLiteral("Hästar saknas i avdelning ") + QString::number(avd));
        return;
    }
    try {
        Tdlgvaljbanprog dlg(this);
        dlg.datum = m_view->datum();
        dlg.bana = m_view->bana();
        dlg.typ = Edittyp->text();
        const QList<Spelforslag::Loppstart> starter = m_view->avdelningsstarter(avd, dlg.lopp);
        dlg.setWindowTitle(QStringLiteral("Avdelning ") + QString::number(avd));
        for (const Spelforslag::Loppstart &s : starter) {
            bool vald = false;
            // A start is marked beforehand when its number stands in one of the leg's cells. The
            // rows read are limited by the number of starters and by the grid: 9 starters mean
            // rows 1 to 9, and 17 mean rows 1 to 15.
            for (int r = 1; r <= int(starter.size()) && r <= 15; ++r)
                vald |= Spelforslag::cellspar(cell(avd, r)) == s.spar;
            dlg.laggTill(s.rank, s.spar, s.namn, vald);
        }
        if (visaModal(dlg) != QDialog::Accepted)
            return;
        WindowOpeners::Banprogram b{dlg.datum, dlg.bana, dlg.typ, dlg.lopp, dlg.sparlista()};
        WindowOpeners::banprogram(b);
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmSpelObj::ToolBtnAtgClick()
{
    if (!m_view->dagLaddad())
        return;
    QString adress = Webbplats::installning(QStringLiteral("AtgResultat"), QStringLiteral("https://www.atg.se/servlet/"));
    // The page is appended directly to the address, so a setting written without its last slash
    // gets one here.
    if (!adress.endsWith(QLatin1Char('/')))
        adress += QLatin1Char('/');
    oppnaSida(QUrl(adress + Spelforslag::smygensida(Edittyp->text(), DBEdit1->text(), m_view->bana())));
}

void TfrmSpelObj::ToolButton3Click()
{
    WindowOpeners::starttid();
}

// Passes the day and its first and last race ids to the comment window. The bet type is taken from
// the field on screen, which visaRam() keeps equal to the view's.
void TfrmSpelObj::ToolBtnKommClick()
{
    if (!m_view->dagLaddad())
        return;
    WindowOpeners::Kommentaravd k;
    k.datum = m_view->datum();
    k.bana = m_view->bana();
    k.typ = Edittyp->text();
    k.first = m_view->first();
    k.last = m_view->last();
    k.skapa = true;
    k.dagtyp = m_view->dagtyp();
    k.maxlopp = m_view->antlopp();
    WindowOpeners::kommentaravd(k);
}

// Opens the card of a single horse. rad and leg are grid row and leg number, not column index, and
// the heading row, empty cells and positions outside the grid are ignored.
void TfrmSpelObj::StringGrid3DblClick(int rad, int leg)
{
    if (!m_view->dagLaddad() || rad < 1 || rad > 15 || leg < 1 || leg > 8)
        return;
    const int spar = Spelforslag::cellspar(cell(leg, rad));
    if (spar <= 0)
        return;
    try {
        int horseid = 0, tillagg = 0, verklig = 0;
        // Leg 1 is first() itself, so with first() at 500, leg 3 is race 502.
        const int tvlid = m_view->first() + leg - 1;
        m_dm.gethorseandsparfromprog(tvlid, spar, horseid, tillagg, verklig);
        // The column heading: "AVD n " and then the start method with the distance code second.
        const QString rubrik = m_view->rubrik(leg).mid(6);
        WindowOpeners::Hastkort h;
        h.horseid = horseid;
        h.datum = m_view->datum();
        h.bana = m_view->bana();
        h.aktdatum = m_view->datum();
        // From "AVD 1 AK", the first six characters are cut away and "AK" remains: the second
        // letter "K" is the distance, and the first letter plus whatever follows the second is the
        // start method.
        h.aktdist = rubrik.mid(1, 1);
        h.aktstarts = rubrik.left(1) + rubrik.mid(2);
        h.aktspar = QString::number(verklig >= 1 ? verklig : spar);
        h.akttill = QString::number(tillagg);
        WindowOpeners::hastkort(h);
    } catch (const DbError &e) {
        report(e.text());
    }
}

// Opens the card of the driver behind the horse in the cell. The position is checked as for a
// horse card. When kusksiffror() has nothing for that start, no card opens and no message is
// shown.
void TfrmSpelObj::StringGrid3Hoger(int rad, int leg)
{
    if (!m_view->dagLaddad() || rad < 1 || rad > 15 || leg < 1 || leg > 8)
        return;
    const int spar = Spelforslag::cellspar(cell(leg, rad));
    if (spar <= 0)
        return;
    try {
        const std::optional<Spelforslag::Kusksiffror> s = m_view->kusksiffror(m_view->first() + leg - 1, spar);
        if (!s)
            return;
        WindowOpeners::Kuskkort k;
        k.kusknr = s->kusknr;
        k.proc = s->proc;
        k.segrar = s->segrar;
        k.v75proc = s->v75proc;
        k.v75segrar = s->v75segrar;
        k.banproc = s->banproc;
        k.bansegrar = s->bansegrar;
        k.bana = DBEdit2->text();
        WindowOpeners::kuskkort(k);
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmSpelObj::skrivSystem()
{
    if (!m_view->dagLaddad())
        return;
    // A reference and not a copy: the resets below apply to the view's own frame, which is the one
    // ramText() describes afterwards.
    Spelram &ram = m_view->ram();
    // The frame is the loaded day's: a frame number of a day loaded earlier
    // never names a frame here.
    if (ram.tvldag != m_view->dagid()) {
        ram.tvldag = m_view->dagid();
        ram.id = 0;
        ram.nr = 0;
    }
    try {
        ::skrivSystem(this, m_dm, ram);
        StatusBar1->setText(4, m_view->ramText());
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmSpelObj::ToolBtnHjalpClick() { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("spelforslag.htm"))); }

// The window is deleted when it closes, so closing it while a ranking runs inside m_guard would
// remove it from under the running code; the request is ignored until the guard is free. The timer
// is stopped so that no tick starts a ranking on a window that is going away.
void TfrmSpelObj::closeEvent(QCloseEvent *e)
{
    if (m_guard.busy()) {
        e->ignore();
        return;
    }
    TimerOdds->stop();
    TfrmMall2::closeEvent(e);
}

// Gives a toolbar button, found by object name, its action and moves it from ejIVersion to the day
// group, from where setDagKnappar() switches it. An unknown name gives null and changes nothing.
// Each call adds a connection, so a second call for the same button would make a click run both
// handlers.
QToolButton *TfrmSpelObj::kommando(const char *name, std::function<void()> handler)
{
    QToolButton *b = findChild<QToolButton *>(QString::fromLatin1(name));
    if (!b)
        return nullptr;
    ejIVersion.removeAll(b);
    if (!m_dagKnappar.contains(b))
        m_dagKnappar << b;
    b->setEnabled(m_view->dagLaddad());
    const QString tip = b->toolTip();
    // Only the first line of the tooltip is kept; a tip without a line break stays whole.
    const qsizetype nl = tip.indexOf(QLatin1Char('\n'));
    b->setToolTip(nl < 0 ? tip : tip.left(nl));
    b->setStatusTip(QString());
    connect(b, &QToolButton::clicked, this, [handler = std::move(handler)] { handler(); });
    return b;
}

// ---- the live betting day ----

void TfrmSpelObj::ToolBtnBlixtClick()
{
    if (!m_view->dagLaddad())
        return;
    m_guard.run([this] { NyRanking(false); });
    // Restarting the timer counts the five minutes (300000 ms) from now, so an automatic ranking
    // does not follow close upon one made by hand.
    TimerOdds->start();
}

void TfrmSpelObj::TimerOddsTimer()
{
    if (!m_view->dagLaddad())
        return;
    // Only the day being played is ranked by the clock: a window left open
    // on another day would otherwise rewrite that day's stored ranking with
    // whatever equations hold now, every five minutes.
    if (QDate::fromString(m_view->datum(), QStringLiteral("yyyy-MM-dd")) != Clock::instance().today()) {
        TimerOdds->stop();
        return;
    }
    // Runs inside the same guard as the button, and true makes NyRanking() report in the status
    // bar rather than in a box that would wait for an answer.
    m_guard.run([this] { NyRanking(true); });
}

// Ranks the day anew and shows the result. The two kinds of failure differ: a busy database
// passes, so the timer goes on and the next tick tries again, whereas another DbError stops the
// timer. franTimer decides only where messages go, to the status bar for a tick and to a box for
// the button.
void TfrmSpelObj::NyRanking(bool franTimer)
{
    Spelforslag::Omrankning o;
    try {
        Vantmarkor v;
        if (!m_dm.dstvlsum->isOpen())
            StatusBar1->setText(3, QStringLiteral(" Öppnar summaregister"));
        Stapelsteg steg(ProgressBar1);
        // RBTid decides the dependent variable, as it also does when a day is loaded, so the
        // ranking follows the button that is marked.
        o = m_view->nyRanking(RBTid->isChecked() ? 1 : 0, steg);
    } catch (const DatabaseBusy &e) {
        // Another job holds the database: a tick says so and the clock tries again at the next.
        if (franTimer)
            StatusBar1->setText(3, QLatin1Char(' ') + e.text());
        else
            report(e.text());
        return;
    } catch (const DbError &e) {
        // The list could not be read: the frame stays as it was, and the
        // clock does not try again every five minutes on its own.
        TimerOdds->stop();
        visaRam();
        report(e.text());
        return;
    }
    // Drawn before the messages below, because visaRam() writes the turnover to panel 3, the panel
    // a tick then uses for its text.
    visaRam();
    StatusBar1->setText(5, Spelforslag::ranktalText(o.hogsta));
    visaOddstid();
    if (o.felfri() && o.saknas.isEmpty())
        return;
    // The order of the lines matters: a tick shows only the first in the panel and the whole list
    // in the tooltip. A missing equation group is therefore put ahead of the legs that failed
    // because of it.
    QStringList rader;
    if (!o.utanEkvation.isEmpty()) {
        // A new database: the legs failed for want of a group or of settings, not of one race's equation.
        const QString saknas = EquationGroups::rankningHindras(m_dm);
        if (!saknas.isEmpty())
            rader << saknas;
    }
    for (int leg : std::as_const(o.utanEkvation))
        rader << QStringLiteral("Avd %1 kunde inte rankas: ingen ekvation passar loppet.").arg(leg);
    rader << o.fel;
    if (!o.avvisade.isEmpty())
        rader << avvisadeText(o.avvisade);
    for (const auto &[leg, spar] : std::as_const(o.saknas))
        rader << QStringLiteral("Avd %1: nr %2 finns inte i den nya rankingen och står kvar sist.").arg(leg).arg(spar);
    if (!franTimer) {
        report(rader.join(QLatin1Char('\n')));
        return;
    }
    // A tick asks nothing of the user: what went wrong stands in the status
    // bar until the next ranking.
    StatusBar1->setText(3, QLatin1Char(' ') + rader.first());
    StatusBar1->setToolTip(rader.join(QLatin1Char('\n')));
}

// A setting that cannot be saved is reported but does not stop the new ranking, since NyRanking()
// goes by the radio button and not by the stored value.
void TfrmSpelObj::DBRadioGroup1Change(int beroende)
{
    try {
        m_view->setBeroende(beroende);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
    }
    if (m_view->dagLaddad())
        ToolBtnBlixtClick();
}

// Removes horses by their stability value. A failure to look up the winners is reported, but the
// removal still goes ahead with what the view has.
void TfrmSpelObj::ToolBtnBortClick()
{
    if (!m_view->dagLaddad() || DBEdit1->text().isEmpty()) {
        report(QStringLiteral("Ingen tävling vald"));
        return;
    }
    try {
        m_view->kollavinnare();
    } catch (const DbError &e) {
        report(e.text());
    }
    double hogsta = 0;
    {
        Vantmarkor v;
        hogsta = m_view->stabilitetborttag();
    }
    visaRam();
    StatusBar1->setText(5, Spelforslag::ranktalText(hogsta));
}

// Builds a frame automatically from a cost, a system number and limits on bankers and horses. The
// dialog is filled from the view's earlier values, its answers are gathered in an Automatval, and
// skapaRam() does the work before the grid is redrawn.
void TfrmSpelObj::ToolBtntrollClick()
{
    if (!m_view->dagLaddad())
        return;
    Tdlgautomatspel dlg(this);
    dlg.antlopp = m_view->antlopp();
    // Called from within the dialog to pick a reduced system. The capture of dlg by reference
    // holds because both live until this function returns. A number not found in the list falls
    // back to the first entry, and 0 means that no system was chosen.
    dlg.valjSystem = [this, &dlg](int garderade) {
        TDlgRedu d(m_dm, &dlg);
        d.ComboBox1->setCurrentIndex(std::max(d.ComboBox1->findText(QString::number(garderade)), 0));
        return visaModal(d) == QDialog::Accepted ? d.nr : 0;
    };
    const Spelforslag::Automatval &u = m_view->utv;
    // A cost above 0 is the sign that earlier values exist. Of the others, those at 0 are passed
    // over, so the dialog keeps its own presets for them.
    if (u.kostnad > 0) {
        dlg.Edit1->setText(QString::number(u.kostnad));
        if (u.systemnr > 0)
            dlg.Edit2->setText(QString::number(u.systemnr));
        if (u.maxhastar > 0)
            dlg.ComboBox5->setCurrentIndex(u.maxhastar);
        if (u.spikant > 0)
            dlg.ComboBox3->setCurrentIndex(u.spikant);
        if (u.spiktyp > 0)
            dlg.ComboBox6->setCurrentIndex(u.spiktyp);
    }
    if (visaAutomatdialog(dlg) != QDialog::Accepted)
        return;
    Spelforslag::Automatval val;
    // A combo box without a choice has index -1, which is turned into 0 here and on the next line.
    val.spikant = std::max(dlg.ComboBox3->currentIndex(), 0);
    val.spiktyp = std::max(dlg.ComboBox6->currentIndex(), 0);
    // No choice, or the first entry, means no tighter limit than the 15 rows of the grid; entry 4
    // means at most 4 horses.
    val.maxhastar = dlg.ComboBox5->currentIndex() > 0 ? dlg.ComboBox5->currentIndex() : 15;
    val.kostnad = automatTal(dlg.Edit1->text());
    val.systemnr = automatTal(dlg.Edit2->text());
    if (dlg.egna)
        val.spikar = dlg.spikar;
    val.sparlopp = dlg.sparlopp;
    try {
        Spelforslag::Automatresultat r;
        {
            Vantmarkor v;
            r = m_view->skapaRam(val);
        }
        // An unknown system number ends the matter before the redraw, so the grid stays as it was.
        if (r.okantSystem) {
            report(QStringLiteral("Det finns inget reducerat system med nummer %1.").arg(val.systemnr));
            return;
        }
        if (r.berakningsfel)
            report(DBEdit1->text() + QStringLiteral("  kan ej beräknas."));
        // Ticking the box also sets the stop mark in the view, through the toggled connection made
        // in buildFields().
        for (int leg : std::as_const(r.stoppade))
            CheckBox[std::size_t(leg)]->setChecked(true);
        visaRam();
        StatusBar1->setText(5, Spelforslag::ranktalText(r.hogsta));
        // Only a frame that was also stored has its text shown in panel 4.
        if (r.sparad)
            StatusBar1->setText(4, m_view->ramText());
    } catch (const DbError &e) {
        report(e.text());
    }
}
