/*
 * Draws a random betting frame for one racing day and shows it in a grid with a column per leg,
 * where it can be saved, fetched, priced, printed or written out as a system. Slumpspel, held in
 * m_view, owns the loaded day and the draw, while the grid holds the frame itself: pricing, saving
 * and the count of hits read the cell texts back through celler(). A day comes in through valjDag
 * or FormActivate, and ToolBtnBlixtClick then draws and shows the result. m_ramid and m_ramnr tie
 * the grid to a stored frame and are 0 when it has none. Most handlers return at once unless a day
 * is loaded.
 */
#include "TfrmSlump.h"
#include "GridTabbing.h"
#include "Verktygsknapp.h"

#include "report/BandedReport.h"
#include "DbError.h"
#include "Dialoger.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "Random.h"
#include "report/ReportOutput.h"
#include "report/ReportTable.h"
#include "SkrivSystem.h"
#include "Spelrapporter.h"
#include "Slumpspel.h"
#include "SpelRankOdds.h"
#include "Spelforslag.h"
#include "TDlgSpikar.h"
#include "Tdlgrankutskrift.h"
#include "Tdlgtvldagar.h"
#include "TdlgSlump.h"
#include "Tdm.h"
#include "TfrmSlumptal.h"
#include "TfrmSpelRankOdds.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include "ClientDataSet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds the wait cursor for a scope. Qt stacks override cursors, so each set needs its restore;
// the destructor gives it on early returns and exceptions too. Declared inside a try block, it is
// gone before the catch handler shows its error box.
class Vantmarkor
{
public:
    Vantmarkor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Vantmarkor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Order matters here: the buttons must exist before m_dagKnappar collects them, and buildFields
// must have made StringGrid1 before its signals are connected.
TfrmSlump::TfrmSlump(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_view(std::make_unique<Slumpspel>(dm))
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmSlump"));
    setWindowTitle(QStringLiteral("Slumpspel"));
    // Closing deletes the object, so the window has to be created with new and no owner may delete
    // it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    ToolBtnEmpty->setToolTip(QStringLiteral("Töm bilden"));
    ToolBtnSearch->setToolTip(QStringLiteral("Sök tävling"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Ny ranking"));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));
    Panel3->setVisible(false);
    toolbtnsave = verktygsknapp(ToolBar1, "toolbtnsave", QStringLiteral("Spara ram"), QStyle::SP_DialogSaveButton);
    ToolBtnFetch = verktygsknapp(ToolBar1, "ToolBtnFetch", QStringLiteral("Hämta ram"), QStyle::SP_DialogOpenButton);
    ToolBtnSpik = verktygsknapp(ToolBar1, "ToolBtnSpik", QStringLiteral("Spikar"), QStyle::SP_DialogApplyButton);
    ToolBtnDlg = verktygsknapp(ToolBar1, "ToolBtnDlg", QStringLiteral("Inställningar"), QStyle::SP_FileDialogDetailedView);
    ToolBtnHemta = verktygsknapp(ToolBar1, "ToolBtnHemta", QStringLiteral("Hämta hästnamn"), QStyle::SP_FileDialogContentsView);
    ToolBtnrank = verktygsknapp(ToolBar1, "ToolBtnrank", QStringLiteral("Ranktal+Odds"), QStyle::SP_FileDialogListView);
    ToolBtnBong = verktygsknapp(ToolBar1, "ToolBtnBong", QStringLiteral("Skriv system"), QStyle::SP_FileIcon);
    ToolBtnPrint = verktygsknapp(ToolBar1, "ToolBtnPrint", QStringLiteral("Utskrift av ram"), QStyle::SP_ComputerIcon);
    ToolBtnRakna = verktygsknapp(ToolBar1, "ToolBtnRakna", QStringLiteral("Slumptal"), QStyle::SP_DriveHDIcon);
    ToolBtnkomm = verktygsknapp(ToolBar1, "ToolBtnkomm", QStringLiteral("Kommentarer"), QStyle::SP_FileDialogInfoView);

    // Buttons that need a loaded day; setDagKnappar switches them together. Search, settings,
    // Slumptal and help are left out because they work without one.
    m_dagKnappar = {ToolBtnEmpty, toolbtnsave, ToolBtnFetch, ToolBtnBlixt, ToolBtnSpik, ToolBtnHemta,
                    ToolBtnrank,  ToolBtnBong, ToolBtnPrint, ToolBtnkomm};

    // The base class's status bar is swapped for one with six panels. The new bar takes the old
    // one's place in the layout before the old one is deleted, and StatusBar1 must point to the
    // new bar since the handlers write to it by panel number.
    PanelStatusBar *mall = StatusBar1;
    StatusBar1 = new PanelStatusBar({90, 111, 111, 200, 150, 50}, Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Panel2->layout()->replaceWidget(mall, StatusBar1);
    delete mall;

    buildFields();
    setDagKnappar(false);

    // The handlers run their dialogs and the report preview through these members and look only at
    // the result, so another function can be put in to answer without opening a window.
    visaRamdialog = [](TdlgRam &d) { return d.exec(); };
    visaSpikdialog = [](TDlgSpikar &d) { return d.exec(); };
    visaInstallningar = [](TdlgSlump &d) { return d.exec(); };
    visaUtskriftval = [](Tdlgrankutskrift &d) { return d.exec(); };
    visaRapport = [this](const BandedReport &r) { ReportOutput::preview(r, this); };

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmSlump::ToolbtnEmptyClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmSlump::ToolBtnSearchClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmSlump::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("slumpspel2.htm"))); });
    connect(toolbtnsave, &QToolButton::clicked, this, &TfrmSlump::toolbtnsaveClick);
    connect(ToolBtnFetch, &QToolButton::clicked, this, &TfrmSlump::ToolBtnFetchClick);
    connect(ToolBtnSpik, &QToolButton::clicked, this, &TfrmSlump::ToolBtnSpikClick);
    connect(ToolBtnDlg, &QToolButton::clicked, this, &TfrmSlump::ToolBtnDlgClick);
    connect(ToolBtnHemta, &QToolButton::clicked, this, &TfrmSlump::ToolBtnHemtaClick);
    connect(ToolBtnrank, &QToolButton::clicked, this, &TfrmSlump::ToolBtnrankClick);
    connect(ToolBtnBong, &QToolButton::clicked, this, &TfrmSlump::ToolBtnBongClick);
    connect(ToolBtnPrint, &QToolButton::clicked, this, &TfrmSlump::ToolBtnPrintClick);
    connect(ToolBtnRakna, &QToolButton::clicked, this, &TfrmSlump::ToolBtnRaknaClick);
    connect(ToolBtnkomm, &QToolButton::clicked, this, &TfrmSlump::ToolBtnkommClick);
    enterSomDubbelklick(StringGrid1);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid1DblClick(); });

    // The signal fires for whichever subwindow becomes active, and with null when none is, hence
    // both tests. Without an MDI area FormActivate is not connected here.
    if (mdi)
        connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            if (sub && sub->widget() == this)
                FormActivate();
        });
    laddaformpos(this, 10, 10, 850, 590, windowTitle());
}

// Defaulted here, where Slumpspel is a complete type, which the smart pointer needs in order to
// delete m_view.
TfrmSlump::~TfrmSlump() = default;

void TfrmSlump::buildFields()
{
    // Read-only because the fields only mirror the loaded day: ToolBtnBlixtClick fills them and
    // ToolbtnEmptyClick clears them.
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
    auto *rad = new QHBoxLayout;
    rad->setContentsMargins(4, 2, 4, 2);
    for (auto [text, w] : {std::pair<const char *, QLineEdit *>{"Datum", DBEdit1}, {"Bana", DBEdit2}, {"Typ", Edittyp}}) {
        auto *c = new QVBoxLayout;
        c->addWidget(new QLabel(QString::fromUtf8(text), this));
        c->addWidget(w);
        rad->addLayout(c);
    }
    rad->addStretch();

    // Row 0 carries the leg headings and rows 1 to 15 the horses; leg n sits in column n - 1.
    StringGrid1 = new QTableWidget(16, 8, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setVisible(false);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    // One line a cell: a horse's number and as much of its name as the column holds,
    // never the number alone with the name wrapped out of the row's sight.
    StringGrid1->setWordWrap(false);
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // QTableWidget::item() gives null for a cell that was never set. Filling all 128 cells here is
    // what lets visaCeller, visaRubriker, fargaCeller and ToolbtnEmptyClick use the items without
    // a null test.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) {
            auto *it = new QTableWidgetItem;
            // Enabled alone: a heading can be neither selected nor edited.
            if (r == 0)
                it->setFlags(Qt::ItemIsEnabled);
            StringGrid1->setItem(r, c, it);
        }
    panel2Layout()->addLayout(rad);
    panel2Layout()->addWidget(StringGrid1, 1);
}

// leg counts from 1, while rad is the grid row itself, so rad 0 would give the heading.
QString TfrmSlump::cell(int leg, int rad) const
{
    const QTableWidgetItem *it = StringGrid1->item(rad, leg - 1);
    return it ? it->text() : QString();
}

// Reads the frame as it stands in the grid. Index 0 of the result is left unfilled so that legs
// can be used as indexes directly. Blank cells are included, so entry r - 1 of a leg is always
// grid row r.
SlumpCeller TfrmSlump::celler() const
{
    SlumpCeller c;
    for (int leg = 1; leg <= 8; ++leg)
        for (int r = 1; r <= 15; ++r)
            c[std::size_t(leg)] << cell(leg, r);
    return c;
}

// Inverse of celler(). value() gives an empty string past the end of a list, so a leg with fewer
// than 15 entries has its remaining rows blanked instead of keeping old horses. Colours depend on
// the texts and are therefore set last.
void TfrmSlump::visaCeller(const SlumpCeller &c)
{
    for (int leg = 1; leg <= 8; ++leg)
        for (int r = 1; r <= 15; ++r)
            StringGrid1->item(r, leg - 1)->setText(c[std::size_t(leg)].value(r - 1));
    fargaCeller();
}

void TfrmSlump::visaRubriker()
{
    for (int leg = 1; leg <= 8; ++leg)
        StringGrid1->item(0, leg - 1)->setText(m_view->rubrik(leg));
}

// Colours each cell from the start number parsed out of its text: the leg's winner gets the winner
// colour, other horses a colour chosen from their pvalue. It has to run again whenever the texts
// or the winners change.
void TfrmSlump::fargaCeller()
{
    quint8 wr = 0, wg = 0, wb = 0;
    m_dm.getWinnerColor(wr, wg, wb);
    for (int leg = 1; leg <= 8; ++leg)
        for (int r = 1; r <= 15; ++r) {
            QTableWidgetItem *it = StringGrid1->item(r, leg - 1);
            const int spar = Spelforslag::cellspar(it->text());
            // The day is consulted only when it is loaded and the cell gave a positive number;
            // otherwise s is null and the cell counts as empty.
            const SlumpStart *s = m_view->dagLaddad() && spar > 0 ? m_view->dag().start(leg, spar) : nullptr;
            if (!s) {
                // An invalid QVariant removes the brush, so the cell falls back to the table's
                // normal background.
                it->setData(Qt::BackgroundRole, QVariant());
                continue;
            }
            quint8 cr = 255, cg = 255, cb = 255;
            if (spar == m_view->winnerNo(leg))
                cr = wr, cg = wg, cb = wb;
            else
                m_dm.getbrushcolor(s->pvalue, cr, cg, cb);
            it->setBackground(QColor(cr, cg, cb));
        }
}

void TfrmSlump::setDagKnappar(bool on)
{
    // as_const keeps the range loop from detaching the Qt container.
    for (QToolButton *b : std::as_const(m_dagKnappar))
        b->setEnabled(on);
}

void TfrmSlump::report(const QString &text) { ErrorBox::show(this, text); }

// Runs on every activation of the window and replaces the grid with a new draw, so a frame that
// was shown but not saved is lost. A day that cannot be loaded only turns the day buttons off,
// without the message valjDag gives for a wrong type.
void TfrmSlump::FormActivate()
{
    if (m_dm.curdagid <= 0)
        return;
    try {
        // Another window may have chosen another day: each visit draws anew on the current one.
        m_view->val.spikar = {};
        // Only val.spikar is reset above; val.sparlopp is left as it was, unlike in valjDag, which
        // starts from an empty SlumpVal.
        const auto l = m_view->laddaDag(m_dm.curdagid);
        if (l != Slumpspel::Laddning::Ok) {
            setDagKnappar(false);
            return;
        }
        setDagKnappar(true);
        // r1 at 0 is taken to mean that the colours are not set up yet. This must come before the
        // draw, since fargaCeller asks m_dm for them.
        if (m_dm.r1 == 0)
            m_dm.colorinit();
        ToolBtnBlixtClick();
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmSlump::ToolBtnSearchClick()
{
    // A shared dlgtvldagar is used when there is one. Otherwise own holds a temporary dialog and
    // destroys it on return.
    std::unique_ptr<Tdlgtvldagar> own;
    Tdlgtvldagar *dlg = dlgtvldagar;
    if (!dlg) {
        own = std::make_unique<Tdlgtvldagar>(this);
        dlg = own.get();
    }
    if (dlg->dataSet() != m_dm.dstvldag)
        dlg->setDataSet(m_dm.dstvldag);
    // An accepted dialog is not enough: with the data set closed or empty there is no row to take
    // the id from.
    if (dlg->exec() == QDialog::Accepted && m_dm.dstvldag->isOpen() && !m_dm.dstvldag->isEmpty())
        valjDag(m_dm.dstvldag->asInteger(QStringLiteral("id")));
}

// Empties the window before loading, so every failing path leaves a blank grid with the day
// buttons off. Saknas returns silently, while FelTyp and database errors are reported.
void TfrmSlump::valjDag(int dagid)
{
    ToolbtnEmptyClick();
    m_view->val = SlumpVal{};
    try {
        Vantmarkor v;
        if (m_dm.r1 == 0)
            m_dm.colorinit();
        const auto l = m_view->laddaDag(dagid);
        if (l == Slumpspel::Laddning::Saknas)
            return;
        if (l == Slumpspel::Laddning::FelTyp) {
            report(QStringLiteral("Enbart V86, V75,V65,V64,V5 och V4 kan väljas"));
            return;
        }
        setDagKnappar(true);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // Kept outside the try block because the draw sets its own wait cursor and reports its own
    // database errors.
    ToolBtnBlixtClick();
}

// Clears the day in m_view as well as the window, and forgets the stored frame, so the grid and
// m_ramid never point to different things.
void TfrmSlump::ToolbtnEmptyClick()
{
    m_view->tom();
    setDagKnappar(false);
    m_ramid = m_ramnr = 0;
    DBEdit1->clear();
    DBEdit2->clear();
    Edittyp->clear();
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) {
            StringGrid1->item(r, c)->setText(QString());
            StringGrid1->item(r, c)->setData(Qt::BackgroundRole, QVariant());
        }
    for (int p = 1; p <= 5; ++p)
        StatusBar1->setText(p, QString());
}

// Makes a new draw on the loaded day. If it fails, the function returns before visaDragning, so
// the earlier cells and their frame id stay together.
void TfrmSlump::ToolBtnBlixtClick()
{
    if (!m_view->dagLaddad())
        return;
    DBEdit1->setText(m_view->datum());
    DBEdit2->setText(m_view->bannamn());
    Edittyp->setText(m_view->typ());
    StringGrid1->clearSelection();
    try {
        Vantmarkor v;
        m_view->nyRanking(Random::instance());
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // A fresh draw is not a stored frame, so the link to the previous one is cut.
    m_ramid = m_ramnr = 0;
    visaDragning();
}

// The cells must be written before raknapris, because celler() reads the grid and would otherwise
// price the previous frame. An error text from the draw is shown last, when the window is already
// complete.
void TfrmSlump::visaDragning()
{
    const SlumpSystem &s = m_view->system();
    visaRubriker();
    visaCeller(m_view->systemceller());
    const SlumpRakning r = raknapris(celler(), m_view->typ());
    StatusBar1->setText(1, r.panel1);
    StatusBar1->setText(2, r.panel2);
    StatusBar1->setText(3, slumpStatus(s.typ, s.ratt, m_view->vinst()));
    StatusBar1->setText(4, slumptypText(slumpkriterium(m_view->installning().slumptyp)));
    StatusBar1->setText(5, m_view->installning().favoritspel ? QStringLiteral(" Favoritspel") : QString());
    if (!s.fel.isEmpty())
        report(s.fel);
}

// Recounts the frame in the grid against the outcome. The :: is needed, since the member of the
// same name hides the free function. Panel 3 keeps its text when the count has nothing to put
// there.
void TfrmSlump::raknaratt()
{
    const SlumpRakning r = ::raknaratt(celler(), m_view->typ(), m_view->utfall());
    StatusBar1->setText(1, r.panel1);
    StatusBar1->setText(2, r.panel2);
    if (!r.panel3.isEmpty())
        StatusBar1->setText(3, r.panel3);
}

// Builds the choices anew from the dialog, three fields per leg. With 4 in the first field alone,
// spikar is 4; with 4 and 7, sparlopp is {4, 7, 0}. An empty first field skips the leg whatever
// the others hold, and a third field is ignored when the second is empty.
void TfrmSlump::settspikar(const TDlgSpikar &d)
{
    SlumpVal val;
    const auto f = d.falt();
    for (int leg = 1; leg <= 8; ++leg) {
        const auto &k = f[std::size_t(leg)];
        const QString a = k[0].trimmed(), b = k[1].trimmed(), c = k[2].trimmed();
        if (a.isEmpty())
            continue;
        // The dialog passed only whole numbers; an empty third field is no horse.
        const auto post = [](const QString &t) { return typatHeltal(t).value_or(0); };
        if (!b.isEmpty()) {
            // A post 0 cannot be drawn: the restricted leg is left out.
            val.sparlopp[std::size_t(leg)] = {post(a), post(b), post(c)};
            if (val.sparlopp[std::size_t(leg)][0] <= 0)
                val.sparlopp[std::size_t(leg)] = {};
        } else {
            val.spikar[std::size_t(leg)] = post(a);
        }
    }
    // Replaces the earlier choices as a whole, so a leg left blank in the dialog loses its old
    // one. The grid is not redrawn here.
    m_view->val = val;
}

void TfrmSlump::ToolBtnSpikClick()
{
    TDlgSpikar d(this);
    // Shows all eight legs when the number of legs is not known.
    d.visaAvdelningar(m_view->antlopp() > 0 ? m_view->antlopp() : 8);
    if (visaSpikdialog(d) != QDialog::Accepted)
        return;
    settspikar(d);
}

void TfrmSlump::ToolBtnDlgClick()
{
    TdlgSlump d(m_dm.db(), this);
    if (visaInstallningar(d) != QDialog::Accepted)
        return;
    // Runs only after an accepted dialog. The frame in the grid is left alone; a new draw has to
    // be asked for.
    m_view->vikterInaktuella();
    if (m_dm.dsparm && m_dm.dsparm->isOpen())
        m_dm.dsparm->refresh();
}

// Rewrites the cells from the texts already in the grid, then recounts. kollavinnare comes first
// because both the winner colour and the count of hits depend on the winners. max is filled by
// hemtanamn and replaces the text in panel 5.
void TfrmSlump::ToolBtnHemtaClick()
{
    if (DBEdit1->text().isEmpty() || !m_view->dagLaddad()) {
        report(QStringLiteral("Ingen tävling vald"));
        return;
    }
    double max = 0;
    try {
        Vantmarkor v;
        m_view->kollavinnare();
        StringGrid1->clearSelection();
        visaCeller(m_view->hemtanamn(celler(), max));
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    StatusBar1->setText(5, QStringLiteral(" Ranktal:  ") + QString::number(max));
    raknaratt();
    DBEdit1->setFocus();
}

// The first frame of a day is saved as number 1 without asking. Once the day has frames, the
// dialog decides the number, or that a frame is to be deleted, in which case nothing is saved.
void TfrmSlump::toolbtnsaveClick()
{
    if (!m_view->dagLaddad())
        return;
    try {
        Ramlager &lager = m_view->lager();
        const int dag = m_view->dagid();
        int nr = 1;
        if (lager.antal(dag) > 0) {
            TdlgRam dlg(m_dm, lager, this);
            dlg.tvldag = dag;
            if (visaRamdialog(dlg) != QDialog::Accepted)
                return;
            if (dlg.val() == TdlgRam::Val::TaBort) {
                lager.taBort(dlg.ramid(), true);
                // If the deleted frame was the one in the grid, the horses stay but the link goes,
                // so ToolBtnBongClick does not pass on an id that no longer exists.
                if (dlg.ramid() == m_ramid)
                    m_ramid = m_ramnr = 0;
                StatusBar1->setText(4, QStringLiteral(" Ram: ") + QString::number(dlg.ramnr) + QStringLiteral(" borttagen"));
                return;
            }
            nr = dlg.ramnr;
        }
        const Spelram r = m_view->sparaRam(celler(), nr);
        m_ramid = r.id;
        m_ramnr = r.nr;
        StatusBar1->setText(4, QStringLiteral(" Ram: ") + QString::number(r.nr));
    } catch (const DbError &e) {
        report(e.text());
    }
}

// Shows a stored frame, or deletes one, as chosen in the dialog. A day without frames opens no
// dialog, and a frame that cannot be fetched leaves the grid and m_ramid untouched.
void TfrmSlump::ToolBtnFetchClick()
{
    if (!m_view->dagLaddad())
        return;
    try {
        Ramlager &lager = m_view->lager();
        if (lager.antal(m_view->dagid()) == 0)
            return;
        TdlgRam dlg(m_dm, lager, this);
        dlg.tvldag = m_view->dagid();
        dlg.utanNyRam();
        if (visaRamdialog(dlg) != QDialog::Accepted)
            return;
        if (dlg.val() == TdlgRam::Val::TaBort) {
            lager.taBort(dlg.ramid(), true);
            if (dlg.ramid() == m_ramid)
                m_ramid = m_ramnr = 0;
            StatusBar1->setText(4, QStringLiteral(" Ram ") + QString::number(dlg.ramnr) + QStringLiteral(" är borttagen"));
            return;
        }
        Spelram ram;
        if (!lager.hamta(dlg.ramid(), ram))
            return;
        double max = 0;
        // The winners are brought in before the cells are shown, since visaCeller colours them at
        // once and raknaratt counts afterwards.
        m_view->kollavinnare();
        visaCeller(m_view->celler(ram, max));
        m_ramid = ram.id;
        m_ramnr = ram.nr;
        StatusBar1->setText(4, QStringLiteral(" Ram: ") + QString::number(ram.nr));
        StatusBar1->setText(5, QStringLiteral(" Ranktal: ") + QString::number(max));
        raknaratt();
    } catch (const DbError &e) {
        report(e.text());
    }
}

// Takes the horses from the grid and the identity from m_ramid and m_ramnr, both 0 for a frame
// that was never saved.
void TfrmSlump::ToolBtnBongClick()
{
    if (!m_view->dagLaddad())
        return;
    Spelram ram = m_view->ram(celler());
    ram.id = m_ramid;
    ram.nr = m_ramnr;
    // One leg without a horse is enough to make the row count 0, and then there is no system to
    // write.
    if (ram.rader() == 0) {
        report(QStringLiteral("Ramen saknar hästar i någon avdelning"));
        return;
    }
    try {
        ::skrivSystem(this, m_dm, ram);
        // id and number are read back from ram, so whatever it holds after the call becomes the
        // identity of the frame in the grid.
        m_ramid = ram.id;
        m_ramnr = ram.nr;
        StatusBar1->setText(4, QStringLiteral(" Ram: ") + QString::number(ram.nr));
    } catch (const DbError &e) {
        report(e.text());
    }
}

// Opens the rank and odds window for the loaded day. Its fields are plain members, so all of them
// must be set before visa() is called.
void TfrmSlump::ToolBtnrankClick()
{
    if (!m_view->dagLaddad())
        return;
    // Inside an MDI area the window gets no parent here. Without one it becomes a child of this
    // window and needs the Window flag to be a window of its own.
    auto *w = new TfrmSpelRankOdds(m_mdi, m_dm, m_mdi ? nullptr : this);
    if (!m_mdi)
        w->setWindowFlag(Qt::Window);
    try {
        w->dsprog = rankOddsStarter(m_dm.db(), m_view->first(), m_view->last());
    } catch (const DbError &e) {
        report(e.text());
        w->close();
        return;
    }
    // Legs count from 1 but the array from 0.
    for (int k = 1; k <= kRankOddsKolumner; ++k)
        w->winnerNo[std::size_t(k - 1)] = m_view->winnerNo(k);
    for (int leg = 1; leg <= 8; ++leg)
        w->rubriker << m_view->rubrik(leg);
    w->datum = m_view->datum();
    w->typ = m_view->typ();
    w->bannamn = m_view->bannamn();
    w->bankod = m_view->bana();
    w->first = m_view->first();
    // Database errors are caught inside the callback because it is called from the other window,
    // outside the handlers here.
    w->hastkort = [this](int tvlid, int spar, const QString &datum, const QString &bankod) {
        WindowOpeners::Hastkort h;
        try {
            h.horseid = m_dm.gethorsefromprog(tvlid, spar);
        } catch (const DbError &e) {
            report(e.text());
            return;
        }
        h.datum = datum;
        h.bana = bankod;
        WindowOpeners::hastkort(h);
    };
    // Optional hook, called when the window is filled but not yet shown.
    if (nyRankOdds)
        nyRankOdds(*w);
    w->visa();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    } else {
        w->show();
    }
}

// Opens a horse card for each selected cell that holds a horse. The first database error, or a
// false from hastkort, ends the whole run so that a large selection does not repeat the same
// failure.
void TfrmSlump::StringGrid1DblClick()
{
    if (!m_view->dagLaddad())
        return;
    for (const QTableWidgetSelectionRange &s : StringGrid1->selectedRanges())
        for (int r = std::max(1, s.topRow()); r <= std::min(15, s.bottomRow()); ++r)
            for (int c = s.leftColumn(); c <= s.rightColumn(); ++c) {
                const int spar = Spelforslag::cellspar(cell(c + 1, r));
                const int tvlid = m_view->tvlid(c + 1);
                if (spar <= 0 || tvlid <= 0)
                    continue;
                WindowOpeners::Hastkort h;
                try {
                    h.horseid = m_dm.gethorsefromprog(tvlid, spar);
                } catch (const DbError &e) {
                    report(e.text());
                    return;
                }
                h.datum = m_view->datum();
                h.bana = m_view->bana();
                if (!WindowOpeners::hastkort(h))
                    return;
            }
}

// Fills r and t for the choice in the print dialog, 0 to 4. Any other value gives false, and the
// caller then shows nothing. Database errors pass through to ToolBtnPrintClick.
bool TfrmSlump::rapport(int val, BandedReport &r, ReportTable &t)
{
    const Slumpspel &v = *m_view;
    const QString titel = v.typ() + QLatin1Char(' ') + v.datum() + QStringLiteral("  ") + v.bannamn();
    std::vector<int> tvlid;
    for (int leg = 1; leg <= v.antlopp(); ++leg)
        tvlid.push_back(v.tvlid(leg));
    switch (val) {
    case 0: {
        // One list per leg, kept even when empty, so that poster and tvlid stay in step. Cells
        // whose first two characters are blank are passed over.
        std::vector<std::vector<int>> poster;
        const SlumpCeller c = celler();
        for (int leg = 1; leg <= v.antlopp(); ++leg) {
            std::vector<int> p;
            for (const QString &cell : c[std::size_t(leg)])
                if (!cell.left(2).trimmed().isEmpty())
                    p.push_back(Spelforslag::cellspar(cell));
            poster.push_back(p);
        }
        // Reserves among the starts with a ranking value: those without one are not ranked.
        Spelrapporter::ram(r, t, titel, StatusBar1->text(1).trimmed(),
                           ramRader(poster, rankordning(m_dm, tvlid, false, true), siffrorkomma(StatusBar1->text(2))));
        return true;
    }
    // Both rankings share one report; only the order and the heading differ.
    case 1:
    case 2: {
        RankVal rv;
        rv.ordning = val == 1 ? RankOrdning::Nr : RankOrdning::Ranking;
        rv.slump = true;
        rv.typ = v.typ();
        Spelrapporter::ranking(r, t,
                               val == 1 ? QStringLiteral("Ranking i nrordning")
                                        : QStringLiteral("Ranking i ordning efter ranking"),
                               v.typ(), v.datum(), v.bannamn(), false, rankRader(m_dm, v.first(), v.last(), rv));
        return true;
    }
    // Same layout as the frame report, but the rows come from forslagRader and not from the grid.
    case 3:
        Spelrapporter::ram(r, t, titel, QString(), forslagRader(m_dm, v.datum(), v.bana(), v.typ(), v.antlopp()), true);
        return true;
    case 4:
        Spelrapporter::kommentarer(r, t, v.datum(), v.typ(), v.bannamn(), kommentarRader(m_dm, v.first(), v.last()));
        return true;
    default:
        return false;
    }
}

void TfrmSlump::ToolBtnPrintClick()
{
    if (!m_view->dagLaddad())
        return;
    Tdlgrankutskrift d(this);
    if (visaUtskriftval(d) != QDialog::Accepted)
        return;
    BandedReport r;
    ReportTable t;
    try {
        // The inner scope ends before the preview opens, so the wait cursor does not stay on while
        // the user reads the report.
        Vantmarkor v;
        if (!rapport(d.itemIndex(), r, t))
            return;
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    visaRapport(r);
}

// Needs no loaded day, and so has no such test. The window is shown as a subwindow if the MDI area
// took it in, otherwise as a window of its own.
void TfrmSlump::ToolBtnRaknaClick()
{
    auto *w = new TfrmSlumptal(m_mdi, m_dm, m_mdi ? nullptr : this);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    } else {
        w->setWindowFlag(Qt::Window);
        w->show();
    }
}

void TfrmSlump::ToolBtnkommClick()
{
    const Slumpspel &v = *m_view;
    if (!v.dagLaddad())
        return;
    WindowOpeners::kommentaravd({v.datum(), v.bana(), Edittyp->text(), v.first(), v.last()});
}
