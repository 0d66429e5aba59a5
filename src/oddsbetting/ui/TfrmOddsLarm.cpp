/*
 * Lists the stored odds alarms, lets the user edit, delete and print them, and opens the odds
 * history of a horse. ladda reads the alarms into m_rader by period and track and fills the grid
 * from it, so a grid row number is also the index into m_rader. Edits and deletions go to the
 * store under the alarm's race id and post, after which the list is read again. While code fills
 * cells, m_fyller is set so that the grid's change signal is not taken for typing.
 */
#include "TfrmOddsLarm.h"
#include "GridTabbing.h"
#include "SvenskaTal.h"

#include "report/BandedReport.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "FokusTillbaka.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "OddsFonster.h"
#include "PanelStatusBar.h"
#include "report/ReportOutput.h"
#include "report/ReportTable.h"
#include "Tdm.h"
#include "Toddsoas.h"
#include "UnitLib.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The order is shared by Kolumner, by the texts from texter and by the field and width lists in
// Tqroddslarm. A column that is moved or added has to change in all of them, and in the places
// that use bare column numbers such as 4, 5 and 9.
enum { KolDag, KolBana, KolLopp, KolAvd, KolNamn, KolSpar, KolOdds1, KolOdds, KolProcent, KolTid, KolAntal };
const QStringList Kolumner{QStringLiteral("Dag"),   QStringLiteral("Bana"),  QStringLiteral("Lopp"),    QStringLiteral("Avd"),
                           QStringLiteral("Namn"),  QStringLiteral("Spår"),  QStringLiteral("Odds1"),   QStringLiteral("Odds"),
                           QStringLiteral(" %"),    QStringLiteral("Tidpunkt"), QStringLiteral("Antal")};

// Gives one alarm as display texts in column order. Grid, report and the restoring of a refused
// cell all use it, so they show the same format. A null avd becomes an empty text instead of 0.
QStringList texter(const Oddslarmrad &r)
{
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    return {r.dag,
            r.bana,
            QString::number(r.lopp),
            r.avd.isNull() ? QString() : QString::number(r.avd.toInt()),
            r.namn,
            QString::number(r.spar),
            QString::number(r.odds1),
            QString::number(r.odds),
            SvenskaTal::tal(r.procent, 2, true),
            r.tid.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
            QString::number(r.ant)};
}
} // namespace

// Builds the window, connects it and loads the list once. The radio button is checked before its
// signal is connected, so ladda does not run while the grid is still missing.
TfrmOddsLarm::TfrmOddsLarm(QMdiArea *mdi, Tdm &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmOddsLarm"));
    setWindowTitle(QStringLiteral("OddsLarm"));
    auto *tb = new QToolBar(this);
    ToolBtnTabort = OddsFonster::knapp(tb, "ToolBtnTabort", QStringLiteral("Tabort stigande Odds"), QStyle::SP_TrashIcon);
    ToolBtnPrint = OddsFonster::knapp(tb, "ToolBtnPrint", QStringLiteral("Utskrift"), QStyle::SP_FileDialogDetailedView);
    ToolBtnHelp = OddsFonster::knapp(tb, "ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_MessageBoxQuestion);
    tb->addSeparator();
    NavDelete = OddsFonster::knapp(tb, "NavDelete", QStringLiteral("Ta bort"), QStyle::SP_DialogDiscardButton);
    RadioAktuella = new QRadioButton(QStringLiteral("Aktuella"), this);
    RadioAktuella->setObjectName(QStringLiteral("RadioAktuella"));
    RadioAktuella->setChecked(true);
    RadioAlla = new QRadioButton(QStringLiteral("Alla"), this);
    RadioAlla->setObjectName(QStringLiteral("RadioAlla"));
    ComboBana = new QComboBox(this);
    ComboBana->setObjectName(QStringLiteral("ComboBana"));
    ComboBana->addItem(QStringLiteral("Alla"));
    auto *val = new QHBoxLayout;
    val->addWidget(tb);
    val->addWidget(RadioAktuella);
    val->addWidget(RadioAlla);
    val->addSpacing(12);
    val->addWidget(new QLabel(QStringLiteral("Bana"), this));
    val->addWidget(ComboBana);
    val->addStretch();
    DBGrid1 = new QTableWidget(0, int(Kolumner.size()), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(Kolumner);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(44);
    DBGrid1->setColumnWidth(4, 120);
    DBGrid1->setColumnWidth(9, 110);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Double click opens the odds history; a key or F2 edits the cell.
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    StatusBar1 = new PanelStatusBar({200, 200}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 0, 2, 0);
    lay->addLayout(val);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(StatusBar1);

    // Choosing either radio button toggles this one, on or off, so a single connection covers both
    // choices.
    connect(RadioAktuella, &QRadioButton::toggled, this, [this] { ladda(); });
    // textActivated comes from the user's choice and not from changes made in code, so refilling
    // the box in FormActivate does not trigger extra loads.
    connect(ComboBana, &QComboBox::textActivated, this, [this] { ladda(); });
    connect(ToolBtnTabort, &QToolButton::clicked, this, &TfrmOddsLarm::ToolBtnTabortClick);
    connect(ToolBtnPrint, &QToolButton::clicked, this, &TfrmOddsLarm::ToolBtnPrintClick);
    // Deletes the alarm on the current row, found by race id and post. The list is read again also
    // after an error, so that the grid shows what is really stored.
    connect(NavDelete, &QToolButton::clicked, this, [this] {
        const int r = DBGrid1->currentRow();
        if (r < 0 || r >= m_rader.size())
            return;
        try {
            OddsbevakningLager::taBortLarm(m_dm, m_rader[r].tvlid, m_rader[r].spar);
        } catch (const DbError &e) {
            ErrorBox::show(this, e.text());
        }
        ladda();
    });
    connect(ToolBtnHelp, &QToolButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("oddslarm.htm"))); });
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { DBGrid1DblClick(r); });
    connect(DBGrid1, &QTableWidget::cellChanged, this, &TfrmOddsLarm::DBGrid1CellChanged);
    forhandsgranska = [this](const BandedReport &r) { ReportOutput::preview(r, this); };

    // Without an MDI area the window stands alone and gets no activation calls. The signal reports
    // every subwindow, and null when none is active, hence both tests.
    if (mdi) {
        laggTillMdi(mdi, this);
        connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            if (sub && sub->widget() == this)
                FormActivate();
        });
    }
    laddaformpos(this, 50, 250, 630, 300, QStringLiteral("OddsLarm"));
    // Fills tracks and alarms for the first time, also when there is no MDI area to send an
    // activation.
    FormActivate();
}

// The position is saved at closing, while the widget still has its geometry.
void TfrmOddsLarm::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}

// Gives the race id the list starts from: 0, meaning no lower limit, for "Alla", otherwise the id
// looked up for today's date. That lookup can also give 0, which ladda has to tell apart from
// "Alla".
int TfrmOddsLarm::franTvlid() const
{
    return RadioAktuella->isChecked() ? m_dm.gettvlidfromdatum(sqldatum(Clock::instance().today())) : 0;
}

void TfrmOddsLarm::FormActivate()
{
    // The tracks of the watches, refilled at every activation.
    const QString vald = ComboBana->currentText();
    ComboBana->clear();
    ComboBana->addItem(QStringLiteral("Alla"));
    try {
        for (const Oddsbevak &w : OddsbevakningLager::lasBevakningar(m_dm, 0))
            ComboBana->addItem(w.bana);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    const int i = ComboBana->findText(vald);
    ComboBana->setCurrentIndex(i >= 0 ? i : 0);
    ladda();
}

// Reads the alarms for the chosen period and track and rebuilds the grid. If the reading fails,
// the earlier rows stay in both m_rader and the grid, so the two still match.
void TfrmOddsLarm::ladda()
{
    const QString bana = ComboBana->currentIndex() > 0 ? ComboBana->currentText() : QString();
    try {
        // Today's first race when there is one today; every alarm otherwise would be "Alla".
        int fran = franTvlid();
        // One past the highest race id lies above every stored race, so the list comes out empty:
        // with 5120 as the highest it starts at 5121, and with no races at 1.
        if (RadioAktuella->isChecked() && fran == 0)
            fran = m_dm.db().scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM tvl")).toInt();
        m_rader = OddsbevakningLager::lasLarm(m_dm, fran, bana);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    quint8 r5 = 0, g5 = 0, b5 = 0, r1 = 0, g1 = 0, b1 = 0;
    m_dm.getWinnerColor(r5, g5, b5);
    m_dm.getColor(QStringLiteral("A"), r1, g1, b1);
    // Row and column are noted before the refill so that the user can go on from the same place.
    const int aktuell = DBGrid1->currentRow(), kolumn = DBGrid1->currentColumn();
    // setItem makes the grid emit cellChanged. Without this flag each filled cell would be handled
    // as an edit and written back to the store.
    m_fyller = true;
    DBGrid1->setRowCount(int(m_rader.size()));
    for (int r = 0; r < m_rader.size(); ++r) {
        const QStringList v = texter(m_rader[r]);
        // An unchanged percentage counts with the rising ones: 0 and 12.5 get the winner colour,
        // -3 gets colour A.
        const QColor farg = m_rader[r].procent >= 0 ? QColor(r5, g5, b5) : QColor(r1, g1, b1);
        for (int c = 0; c < v.size(); ++c) {
            auto *i = new QTableWidgetItem(v[c]);
            i->setBackground(farg);
            // Columns from the post onwards hold numbers and are right-aligned, except 9, the
            // time.
            if (c >= 5 && c != 9)
                i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The name is the horse's; race id and post are the alarm's key.
            if (c == KolNamn || c == KolSpar)
                i->setFlags(i->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(r, c, i);
        }
    }
    m_fyller = false;
    // The place is restored by row number, not by alarm: after a deletion the next alarm has moved
    // up into it. If the last row was the one deleted, the number is out of range and nothing is
    // set.
    if (aktuell >= 0 && aktuell < DBGrid1->rowCount())
        DBGrid1->setCurrentCell(aktuell, qMax(0, kolumn));
    DBGrid1->resizeColumnsToContents();
    StatusBar1->setText(0, QStringLiteral(" Antal Larm ") + QString::number(m_rader.size()));
}

// Takes an edited cell to the store: the column picks the field, tolkaLarm turns the text into a
// value, and sattLarmFalt writes it under the alarm's key. A refused text or a failed write puts
// the old text back in the cell.
void TfrmOddsLarm::DBGrid1CellChanged(int rad, int kolumn)
{
    using OddsbevakningLager::LarmFalt;
    if (m_fyller || rad < 0 || rad >= m_rader.size())
        return;
    // Name and post are left out because they are not editable; a change in a column that is not
    // listed here is ignored.
    static const QHash<int, LarmFalt> Falt{{KolDag, LarmFalt::Dag},     {KolBana, LarmFalt::Bana},   {KolLopp, LarmFalt::Lopp},
                                            {KolAvd, LarmFalt::Avd},     {KolOdds1, LarmFalt::Odds1}, {KolOdds, LarmFalt::Odds},
                                            {KolProcent, LarmFalt::Procent}, {KolTid, LarmFalt::Tid}, {KolAntal, LarmFalt::Antal}};
    const auto f = Falt.constFind(kolumn);
    if (f == Falt.constEnd())
        return;
    const QTableWidgetItem *it = DBGrid1->item(rad, kolumn);
    QString meddelande;
    const std::optional<QVariant> v = OddsbevakningLager::tolkaLarm(*f, it ? it->text() : QString(), &meddelande);
    // A copy of the row as it was before the edit: it supplies both the key for the write and the
    // text to put back.
    const Oddslarmrad larm = m_rader.at(rad);
    // Only the cell shows the stored value again before a box: the list is
    // not rebuilt under the cell's editor, which holds the keyboard and gets
    // it back when the box closes.
    const auto cellTillbaka = [&] {
        if (QTableWidgetItem *cell = DBGrid1->item(rad, kolumn)) {
            // Setting the text emits cellChanged again; the flag keeps this method from handling
            // its own correction as a new edit.
            m_fyller = true;
            cell->setText(texter(larm).value(kolumn));
            m_fyller = false;
        }
    };
    if (!v) {
        cellTillbaka();
        // The message is captured by value because the box is shown later, when this method and
        // its local variables may be gone.
        efterCellen(DBGrid1, [this, meddelande] { ErrorBox::show(this, meddelande); });
        return;
    }
    try {
        OddsbevakningLager::sattLarmFalt(m_dm, larm.tvlid, larm.spar, *f, *v);
    } catch (const DbError &e) {
        cellTillbaka();
        // The alarms as stored, once the cell's editor is closed.
        efterCellen(DBGrid1, [this, text = e.text()] {
            ErrorBox::show(this, text);
            ladda();
        });
        return;
    }
    // The whole list is read again after a write, as a new percentage can change the colour of the
    // row and not just one cell.
    ladda();
}

// Removes alarms with rising odds and is refused while "Alla" is chosen. A track chosen in the box
// is passed on as a filter; index 0 gives an empty name, as in ladda. The list is reloaded also
// after an error.
void TfrmOddsLarm::ToolBtnTabortClick()
{
    if (!RadioAktuella->isChecked()) {
        ErrorBox::show(this, QStringLiteral("Borttag av stigande odds kan göras för aktuella tävlingar"));
        return;
    }
    const QString bana = ComboBana->currentIndex() > 0 ? ComboBana->currentText() : QString();
    try {
        OddsbevakningLager::taBortStigande(m_dm, franTvlid(), bana);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    ladda();
}

// Fills t with the alarms and lays out r as title, column heads, one detail line per alarm and a
// page footer. r keeps a pointer to t, so t has to live as long as r is used.
void TfrmOddsLarm::Tqroddslarm(const QList<Oddslarmrad> &rader, BandedReport &r, ReportTable &t)
{
    const QStringList falt{QStringLiteral("dag"),  QStringLiteral("bana"),   QStringLiteral("lopp"),    QStringLiteral("avd"),
                           QStringLiteral("namn"), QStringLiteral("spar"),   QStringLiteral("odds1"),   QStringLiteral("odds"),
                           QStringLiteral("procent"), QStringLiteral("tid"), QStringLiteral("ant")};
    // One width per entry in falt, in the same order; the loop below indexes both lists with the
    // same number.
    const double bredd[] = {12, 12, 10, 10, 40, 10, 14, 14, 16, 32, 12};
    t.setFields(falt);
    t.clear();
    for (const Oddslarmrad &l : rader)
        t.addRow(texter(l));
    r.title = QStringLiteral("Oddslarm");
    r.source = &t;
    r.bands.clear();
    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 10;
    titel.items << ReportItem{0, 0, QStringLiteral("Oddslarm"), QString(), Qt::AlignLeft | Qt::AlignVCenter, 14, true};
    ReportBand huvud;
    huvud.kind = ReportBand::PageHeader;
    huvud.lineBelow = true;
    ReportBand rad;
    rad.kind = ReportBand::Detail;
    double x = 0;
    for (int i = 0; i < falt.size(); ++i) {
        const Qt::Alignment just = (i >= 5 && i != 9) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        // Head and detail share position and width so that they line up. One unit is left as a
        // gap: Bana starts at 12 and is 11 wide, ending at 23, and Lopp starts at 24.
        huvud.items << ReportItem{x, bredd[i] - 1, Kolumner[i].trimmed(), QString(), just, 9, true};
        rad.items << ReportItem{x, bredd[i] - 1, QString(), falt[i], just, 9, false};
        x += bredd[i];
    }
    ReportBand sida;
    sida.kind = ReportBand::PageFooter;
    sida.items << ReportItem{0, 0, QString(), QStringLiteral("#page"), Qt::AlignRight | Qt::AlignVCenter, 8, false};
    r.bands << titel << huvud << rad << sida;
}

// Prints the rows as last loaded, with the period and track then chosen. Report and table are
// local, so the receiver must be finished with them before it returns.
void TfrmOddsLarm::ToolBtnPrintClick()
{
    BandedReport r;
    ReportTable t;
    Tqroddslarm(m_rader, r, t);
    if (forhandsgranska)
        forhandsgranska(r);
}

// Opens the odds history for the alarm's horse. The odds are fetched by date and track, and the
// race id and post then select the horse; if the fetch fails, no history is opened.
void TfrmOddsLarm::DBGrid1DblClick(int rad)
{
    if (rad < 0 || rad >= m_rader.size())
        return;
    const Oddslarmrad &l = m_rader[rad];
    // The year is not stored with the alarm: the current year's date.
    const QString datum = QStringLiteral("%1-%2-%3").arg(Clock::instance().today().year()).arg(l.dag.left(2), l.dag.mid(2, 2));
    Toddsoas odds;
    try {
        odds.fetchodds(m_dm, datum, l.bana);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    OddsFonster::oddshistorik(this, odds, l.tvlid, l.spar, QStringLiteral("Odds för ") + l.namn, 101);
}
