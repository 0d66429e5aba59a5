/*
 * Shows the horses and drivers leg by leg, either those in the system's frame or all of them, and
 * lets the user add or remove horses and print the view. RadioGroup1Click builds m_grid from the
 * data-system window and visa copies it to the table with colours from farg. The row count and the
 * printout read m_grid, not the table, so a change to one must be made in the other. Winners
 * should be read by initiera before the grid is drawn, since farg looks them up while drawing.
 * Edits go straight to the data-system window, and closeEvent starts its Timer3 if there were any.
 */
#include "Tfrmdsram.h"
#include "GridTabbing.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "SystemPrint.h"
#include "Tdm.h"
#include "TfrmDataSystem.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "report/ReportOutput.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tfrmdsram::Tfrmdsram(Tdm &dm, TfrmDataSystem &system, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_system(&system)
{
    setObjectName(QStringLiteral("frmdsram"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Table row 0 holds the leg headings, so row r of m_grid is table row r + 1. Horses stand on
    // the odd table rows and their drivers on the even rows below.
    StringGrid1 = new QTableWidget(1 + ds::kViewRows, ds::kMaxLegs, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->setVisible(false);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(110);
    StringGrid1->verticalHeader()->setDefaultSectionSize(15);
    StringGrid1->verticalHeader()->setMinimumSectionSize(15);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The horse positions beside the horse rows.
    QStringList pos{QString()};
    for (int i = 1; i <= ds::kMaxHorses; ++i)
        pos << QString::number(i) << QString();
    StringGrid1->setVerticalHeaderLabels(pos);

    RadioGroup1 = new QGroupBox(QStringLiteral("Urval"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1Knappar = new QButtonGroup(this);
    auto *urval = new QHBoxLayout(RadioGroup1);
    int i = 0;
    for (const char *t : {"Ramen", "Alla hästar"}) {
        auto *b = new QRadioButton(QString::fromUtf8(t), RadioGroup1);
        // The button ids follow the order of the texts: 0 is the frame and 1 all horses, which
        // layout() relies on.
        RadioGroup1Knappar->addButton(b, i++);
        urval->addWidget(b);
    }
    RadioGroup1Knappar->button(0)->setChecked(true);
    connect(RadioGroup1Knappar, &QButtonGroup::idClicked, this, &Tfrmdsram::RadioGroup1Click);

    StatusBar1 = new PanelStatusBar({200, 300, 200}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *hjalp = new QPushButton(QStringLiteral("&Hjälp"), this);
    hjalp->setObjectName(QStringLiteral("Button1"));
    connect(hjalp, &QPushButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("ramen.htm"))); });
    enterSomDubbelklick(StringGrid1);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid1DblClick(); });
    // The horse text comes last because it ends the question; anything but OK counts as a refusal.
    bekrafta = [this](const QString &rubrik, const QString &fraga, const QString &hast) {
        return QMessageBox::question(this, rubrik, fraga + QLatin1Char(' ') + hast, QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
    };
    meddela = [this](const QString &t) { ErrorBox::show(this, t); };

    auto *top = new QHBoxLayout;
    top->addWidget(RadioGroup1);
    top->addStretch(1);
    top->addWidget(hjalp);
    auto *utskrift = new QPushButton(QStringLiteral("&Utskrift"), this);
    utskrift->setObjectName(QStringLiteral("Button2"));
    connect(utskrift, &QPushButton::clicked, this, &Tfrmdsram::Button2Click);
    forhandsgranska = [this](const BandedReport &r) { ReportOutput::preview(r, this); };
    top->addWidget(utskrift);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(StringGrid1, 1);
    v->addWidget(StatusBar1);
}

void Tfrmdsram::initiera()
{
    // A winner in the first leg means the winners are already read. Until there is one, each call
    // reads again.
    if (winnerno[0] != 0 || !m_system)
        return;
    try {
        winnerno = ds::readWinners(m_dm.db(), m_system->datum, m_system->bana, antlopp);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
}

ds::ViewLayout Tfrmdsram::layout() const
{
    return RadioGroup1Knappar->checkedId() == 1 ? ds::ViewLayout::AllaHastar : ds::ViewLayout::Ramen;
}

// Redraws the grid for the given choice, 0 or 1. It serves both a user's click and a direct call;
// in the latter case the button is checked first, as layout() goes by the button and not by index.
// setChecked does not emit idClicked, so the method is not entered twice.
void Tfrmdsram::RadioGroup1Click(int index)
{
    if (RadioGroup1Knappar->checkedId() != index)
        RadioGroup1Knappar->button(index)->setChecked(true);
    if (!m_system)
        return;
    TfrmDataSystem &s = *m_system;
    const QString datum = s.datum, bana = s.bana, dagtyp = s.typ;
    Tdm &dm = m_dm;
    QWidget *self = this;
    // A post the rank data has no start for is a horse scratched after the frame was made.
    const ds::MissingName struken = [&dm, self, datum, bana, dagtyp](int leg, int post) {
        try {
            return ds::readStrukenNamn(dm.db(), datum, bana, dagtyp, leg, post);
        } catch (const DbError &e) {
            // The error is shown and an empty name returned, so that one failed lookup does not
            // stop the grid from being built.
            ErrorBox::show(self, QStringLiteral("Errormessage: ") + e.text());
            return QString();
        }
    };
    const ds::ViewLayout l = layout();
    if (l == ds::ViewLayout::Ramen) {
        StatusBar1->setText(1, ds::kostnadText(s.Editkr->text(), s.Editrad->text()));
        StatusBar1->setText(2, ds::reduceringText(s.EditRed->text()));
    }
    // Must come before beraknaram below, which counts from m_grid. The panels are rewritten in the
    // frame view only, so in the view of all horses they keep their last texts.
    m_grid = ds::frameViewGrid(l, antlopp, s.ram, s.rankdata, rub, struken);
    visa(m_grid);
    if (l == ds::ViewLayout::Ramen)
        StatusBar1->setText(0, ds::ramText(beraknaram()));
}

std::uint64_t Tfrmdsram::beraknaram() const { return ds::beraknaram(m_grid, antlopp, layout()); }

// Picks a cell's background in order of precedence: winner, horse outside the frame's number, then
// the colour for its pvalue. Legs count from 1 here while the arrays start at 0. An invalid colour
// means that no start matches, and visa then leaves the background alone.
QColor Tfrmdsram::farg(int leg, int post) const
{
    quint8 r = 0, g = 0, b = 0;
    // An unknown winner is 0, so without the test on post a cell with no horse number would be
    // coloured as a winner.
    if (post > 0 && winnerno[std::size_t(leg - 1)] == post) {
        m_dm.getWinnerColor(r, g, b);
        return QColor(r, g, b);
    }
    if (!m_system)
        return {};
    // If gard is 4 for the leg, the horse ranked 5 gets the common colour r6, g6, b6, while the
    // one ranked 4 is coloured by its pvalue.
    for (const ds::RankStart &st : m_system->rankdata.starts)
        if (st.leg == leg && st.post == post) {
            // A horse ranked below the number the frame holds in its leg takes the colour of all horses.
            if (st.rank > m_system->ram.gard[std::size_t(leg - 1)])
                return QColor(m_dm.r6, m_dm.g6, m_dm.b6);
            m_dm.getbrushcolor(st.pvalue, r, g, b);
            return QColor(r, g, b);
        }
    return {};
}

void Tfrmdsram::visa(const ds::FrameViewGrid &g)
{
    StringGrid1->clearContents();
    for (int l = 0; l < ds::kMaxLegs; ++l) {
        if (l >= antlopp)
            continue;
        StringGrid1->setItem(0, l, new QTableWidgetItem(g.heading[std::size_t(l)]));
        for (int r = 0; r < ds::kViewRows; ++r) {
            const QString &t = g.cells[std::size_t(l)][std::size_t(r)];
            // A blank cell gets no table item, so it never turns up among the selected items in
            // StringGrid1DblClick.
            if (t.trimmed().isEmpty())
                continue;
            auto *it = new QTableWidgetItem(t);
            it->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            // A driver row takes the colour of its horse row above.
            const QString &hast = g.cells[std::size_t(l)][std::size_t(r - r % 2)];
            const QColor c = farg(l + 1, ds::postOfCell(hast));
            if (c.isValid())
                it->setBackground(c);
            StringGrid1->setItem(1 + r, l, it);
        }
    }
}

// Adds or removes the selected horses, depending on the view, after asking about each one. A
// refusal moves on to the next horse, while a cell without a horse number ends the whole run;
// changes already confirmed remain.
void Tfrmdsram::StringGrid1DblClick()
{
    if (!realtid) {
        meddela(QStringLiteral("Ramen hämtad från databas. Ändringar kan ej göras\nefter spelstopp."));
        return;
    }
    if (!m_system)
        return;
    const bool alla = layout() == ds::ViewLayout::AllaHastar;
    // Cells in grid order, so that a selection is handled leg by leg from the top.
    QList<QTableWidgetItem *> valda = StringGrid1->selectedItems();
    std::sort(valda.begin(), valda.end(), [](QTableWidgetItem *a, QTableWidgetItem *b) {
        return a->column() != b->column() ? a->column() < b->column() : a->row() < b->row();
    });
    for (QTableWidgetItem *it : std::as_const(valda)) {
        const int avd = it->column() + 1;
        const int rad = it->row();
        // Passes over the heading row, columns beyond the last leg and blank cells.
        if (avd > antlopp || rad < 1 || rad > ds::kViewRows || it->text().trimmed().isEmpty())
            continue;
        // The horse number is taken from the first two characters: "7 " gives 7 and "12" gives 12.
        // A driver's name is not a number and leads to the message below.
        const QString nr = it->text().left(2).trimmed();
        if (!numerisk(nr) || nr.toInt() <= 0) {
            meddela(QStringLiteral("Hästnamn saknas på raden"));
            return;
        }
        const int spar = nr.toInt();
        const QString hast = QStringLiteral("häst nr %1 i avdelning %2?").arg(spar).arg(avd);
        if (alla) {
            if (!bekrafta(QStringLiteral("Lägg till häst"), QStringLiteral("OK att komplettera ramen med"), hast))
                continue;
            andrad = true;
            m_system->laggTillHast(avd, spar);
        } else {
            if (!bekrafta(QStringLiteral("Ta bort häst från ramen"), QStringLiteral("OK att ta bort "), hast))
                continue;
            andrad = true;
            // The horse's two rows stay empty where it stood.
            const int hastrad = rad - (rad - 1) % 2;
            for (int r : {hastrad, hastrad + 1}) {
                // The heading row makes table row r the cell r - 1. The cell is cleared in m_grid
                // too, because beraknaram below and ramRapport read it there.
                m_grid.cells[std::size_t(avd - 1)][std::size_t(r - 1)].clear();
                delete StringGrid1->takeItem(r, avd - 1);
            }
            m_system->taBortHast(avd, spar);
            StatusBar1->setText(0, ds::ramText(beraknaram()));
        }
    }
}

void Tfrmdsram::closeEvent(QCloseEvent *e)
{
    // Timer3 is started once on closing, however many horses were changed, and not at all if none
    // were.
    if (andrad && m_system && m_system->Timer3)
        m_system->Timer3->start();
    sparaformpos(this);
    QWidget::closeEvent(e);
}

// Lays out the current view as a report, one detail band per rank with a column for each leg. The
// report keeps a pointer to tabell, so the caller must keep the table alive for as long as the
// report is used.
BandedReport Tfrmdsram::ramRapport(ReportTable &tabell) const
{
    // Seven legs fill a V75 or GS75 page, eight a V86; every leg shown gets its heading.
    const int legs = std::min(antlopp, int(ds::kMaxLegs));
    QStringList falt{QStringLiteral("rank")};
    // Two legs give the fields rank, hast1, kusk1, hast2, kusk2. The values added to each row
    // below must follow the same order.
    for (int l = 1; l <= legs; ++l)
        falt << QStringLiteral("hast%1").arg(l) << QStringLiteral("kusk%1").arg(l);
    tabell.setFields(falt);
    tabell.clear();
    for (const ds::RamPrintRad &r : ds::ramPrint(m_grid.cells, legs)) {
        QStringList v{QString::number(r.rank)};
        for (int l = 0; l < legs; ++l)
            v << r.hast[std::size_t(l)] << r.kusk[std::size_t(l)];
        tabell.addRow(v);
    }
    BandedReport rapport;
    rapport.title = windowTitle();
    rapport.source = &tabell;
    if (legs > 6)
        rapport.pageLayout.setOrientation(QPageLayout::Landscape);
    // More than six legs share the landscape width, so seven get about 37.9 each; five share the
    // portrait width and get 36. The floor of 1 avoids dividing by zero when there are no legs.
    const double kol = legs > 6 ? 265.0 / legs : 180.0 / std::max(legs, 1);
    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 10;
    ReportItem t;
    t.text = windowTitle();
    t.pointSize = 13;
    t.bold = true;
    titel.items << t;
    ReportBand rubrik;
    rubrik.kind = ReportBand::PageHeader;
    rubrik.height = 6;
    rubrik.lineBelow = true;
    ReportBand rad;
    rad.kind = ReportBand::Detail;
    rad.height = 8;
    rad.lineBelow = true;
    for (int l = 0; l < legs; ++l) {
        ReportItem h;
        // The first 6 units belong to the rank number, so with five legs the third column starts
        // at 6 + 2 * 36 = 78.
        h.x = 6 + l * kol;
        h.width = kol;
        h.text = m_grid.heading[std::size_t(l)];
        h.bold = true;
        rubrik.items << h;
        ReportItem hast;
        hast.x = h.x;
        hast.width = kol;
        hast.field = QStringLiteral("hast%1").arg(l + 1);
        hast.align = Qt::AlignLeft | Qt::AlignTop;
        hast.pointSize = 8;
        // Copied from the horse item to share its place, width and type size; only the field and
        // the alignment differ. Bottom alignment puts the driver under the horse within the same
        // band.
        ReportItem kusk = hast;
        kusk.field = QStringLiteral("kusk%1").arg(l + 1);
        kusk.align = Qt::AlignLeft | Qt::AlignBottom;
        rad.items << hast << kusk;
    }
    ReportItem nr;
    nr.width = 6;
    nr.field = QStringLiteral("rank");
    nr.bold = true;
    rad.items.prepend(nr);
    rapport.bands << titel << rubrik << rad;
    return rapport;
}

void Tfrmdsram::Button2Click()
{
    // The table lives on this stack frame, so whatever forhandsgranska is set to must be done with
    // the report when it returns.
    ReportTable tabell;
    forhandsgranska(ramRapport(tabell));
}
