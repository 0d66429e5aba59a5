/*
 * Statistics on rank sums for one bet type: stored rows in DBGrid1, and in DBGrid2 a list of games
 * picked by price, rank sum and driver limits, with charts and a printout. A change of bet type or
 * a new computation goes through initiera(), which empties the list and its fields and reloads the
 * stored rows. The chart buttons first check that the stored rows are complete, then lista() fills
 * m_lista, the grid and a chart window. Row r of DBGrid2 is m_lista.at(r), and hiding rows,
 * counting and printing rest on that. Long work runs inside WindowRun::run, and closeEvent refuses
 * to close while m_running is set.
 */
#include "TfrmRsumStat.h"
#include "Verktygsknapp.h"

#include "BarChart.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Heltalsfalt.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "Tabellrapport.h"
#include "Tfrmteechartstaplar.h"
#include "report/ReportOutput.h"
#include "Webbplats.h"
#include "WindowRun.h"
#include "Talfel.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString Datumformat = QStringLiteral("yyyy-MM-dd");

QToolButton *knapp(QToolBar *bar, const char *namn, const QString &text)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(namn));
    b->setText(text);
    b->setToolTip(text);
    bar->addWidget(b);
    return b;
}

// The list starts with an empty item at index 0, which stands for no choice. The range includes
// both ends: 4 to 14 gives 11 numbers after the blank one.
QComboBox *val(QWidget *parent, const char *namn, int fran, int till)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(namn));
    c->addItem(QString());
    for (int i = fran; i <= till; ++i)
        c->addItem(QString::number(i));
    return c;
}

// Format 'f' keeps large amounts from being written with an exponent. Halves go to the even
// neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
QString heltal(double v)
{
    return QString::number(std::nearbyint(v), 'f', 0);
}
} // namespace

TfrmRsumStat::TfrmRsumStat(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmRsumStat"));
    visaVerktygsknapp(ToolBtnBlixt, false);
    ToolBtnEmpty->setToolTip(QStringLiteral("Töm"));
    ToolBtnSearch->setToolTip(QStringLiteral("Skapa tabell "));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));
    ToolButton2 = knapp(ToolBar1, "ToolButton2", QStringLiteral("Spara tidsperiod"));
    ToolBtnGraf = knapp(ToolBar1, "ToolBtnGraf", QStringLiteral("Diagram antal"));
    ToolBtnNetto = knapp(ToolBar1, "ToolBtnNetto", QStringLiteral("Diagram Nettovinst"));
    ToolButton1 = knapp(ToolBar1, "ToolButton1", QStringLiteral("Filter på ranksumma"));
    ToolButton3 = knapp(ToolBar1, "ToolButton3", QStringLiteral("Utskrift på skrivare"));

    auto *period = new QGroupBox(QStringLiteral("Tidsperiod"), this);
    auto *pl = new QHBoxLayout(period);
    DateTimePicker1 = new QDateEdit(period);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(period);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(Datumformat);
        d->setCalendarPopup(true);
        pl->addWidget(d);
    }

    RadioGroup1 = new QGroupBox(QStringLiteral("Tävlingsform"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    typval = new QButtonGroup(this);
    auto *rl = new QGridLayout(RadioGroup1);
    // The button's id is its position in rstyper(), which valdPosition() reads back later. The
    // buttons stand two to a row: number 3 lands in row 1, column 1.
    for (int i = 0; i < rstyper().size(); ++i) {
        auto *r = new QRadioButton(rstyper().at(i).namn, RadioGroup1);
        r->setObjectName(QStringLiteral("RB") + rstyper().at(i).namn);
        typval->addButton(r, i);
        rl->addWidget(r, i / 2, i % 2);
    }
    // One type is chosen from the start, since initiera() needs one. This relies on rstyper() not
    // being empty.
    typval->button(0)->setChecked(true);

    auto *pris = new QGroupBox(QStringLiteral("Pris / Ranksummor"), this);
    auto *fl = new QFormLayout(pris);
    Edit2 = new QLineEdit(pris);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3 = new QLineEdit(pris);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    cbxmaxhastar = val(pris, "cbxmaxhastar", 4, 14);
    cbxspikar = val(pris, "cbxspikar", 1, 2);
    fl->addRow(QStringLiteral("Pris <"), Edit2);
    fl->addRow(QStringLiteral("Ranksumma"), Edit3);
    fl->addRow(QStringLiteral("Rankmax"), cbxmaxhastar);
    fl->addRow(QStringLiteral("Spikar"), cbxspikar);

    auto *kuskar = new QGroupBox(QStringLiteral("Kuskar"), this);
    auto *kl = new QFormLayout(kuskar);
    cbxsegrar = val(kuskar, "cbxsegrar", 1, 20);
    Editprocent = new QLineEdit(kuskar);
    Editprocent->setObjectName(QStringLiteral("Editprocent"));
    cbxv75segrar = val(kuskar, "cbxv75segrar", 1, 20);
    Editv75procent = new QLineEdit(kuskar);
    Editv75procent->setObjectName(QStringLiteral("Editv75procent"));
    kl->addRow(QStringLiteral("Segrar >="), cbxsegrar);
    kl->addRow(QStringLiteral("Procent >="), Editprocent);
    kl->addRow(QStringLiteral("V75 segrar >="), cbxv75segrar);
    kl->addRow(QStringLiteral("V75 % >="), Editv75procent);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    dsrsumstat = new ClientDataSet(m_dm.db(), this);
    dsrsumstat->setObjectName(QStringLiteral("dsrsumstat"));
    // The rows come through a named provider. The bet type is not part of that; initiera() sets it
    // as a filter on typ.
    dsrsumstat->setProviderName(QStringLiteral("ProviderRSumStat"));
    auto *model = new DataSetModel(dsrsumstat, this);
    model->setColumns({QStringLiteral("id"), QStringLiteral("rader"), QStringLiteral("ranksum"), QStringLiteral("pris"),
                       QStringLiteral("vinst")});
    model->setReadOnly(true);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(model);
    DBNavigator1->setDataSet(dsrsumstat);

    DBGrid2 = new QTableWidget(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // The columns must keep the order in which visaLista() lists its cells.
    DBGrid2->setColumnCount(12);
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("Datum"), QStringLiteral("Bana"),
                                        QStringLiteral("Ram"), QStringLiteral("Rätt"), QStringLiteral("Ranksumma"),
                                        QStringLiteral("Pris"), QStringLiteral("Vinst"), QStringLiteral("Netto"),
                                        QStringLiteral("Ack."), QStringLiteral("Utdelning"), QStringLiteral("Spikar")});
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);

    auto *vanster = new QVBoxLayout;
    vanster->addWidget(period);
    vanster->addWidget(RadioGroup1);
    vanster->addWidget(pris);
    vanster->addWidget(kuskar);
    vanster->addStretch(1);
    auto *hoger = new QVBoxLayout;
    hoger->addWidget(Label1);
    hoger->addWidget(DBGrid1, 1);
    hoger->addWidget(DBGrid2, 2);
    // The choices scroll when the window is low.
    auto *valen = new QWidget;
    // The widget has no parent until setWidget() below hands it to the scroll area. Its layout is
    // put in place before that, as Qt wants it for a scrolled widget.
    valen->setLayout(vanster);
    auto *rulla = new QScrollArea(this);
    rulla->setWidget(valen);
    rulla->setWidgetResizable(true);
    rulla->setFrameShape(QFrame::NoFrame);
    rulla->setMinimumWidth(valen->sizeHint().width() + 20);
    auto *kropp = new QHBoxLayout;
    kropp->addWidget(rulla);
    kropp->addLayout(hoger, 1);
    panel2Layout()->addLayout(kropp, 1);
    panel2Layout()->addWidget(ProgressBar1);

    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmRsumStat::ToolBtnSearchClick);
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmRsumStat::ToolButton2Click);
    connect(ToolBtnGraf, &QToolButton::clicked, this, &TfrmRsumStat::ToolBtnGrafClick);
    connect(ToolBtnNetto, &QToolButton::clicked, this, &TfrmRsumStat::ToolBtnNettoClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmRsumStat::ToolButton1Click);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmRsumStat::ToolBtnHelpClick);
    connect(ToolButton3, &QToolButton::clicked, this, &TfrmRsumStat::ToolButton3Click);
    // A replaceable receiver for the finished report. It must be done with the report when it
    // returns, because the report and the table it points to are local to ToolButton3Click().
    forhandsvisa = [this](const BandedReport &r) { ReportOutput::preview(r, this); };
    // Each change of the text arrives here, also the clearing done by initiera().
    connect(Edit3, &QLineEdit::textChanged, this, &TfrmRsumStat::Edit3Change);
    connect(Edit2, &QLineEdit::returnPressed, this, &TfrmRsumStat::ToolBtnNettoClick);
    connect(Edit3, &QLineEdit::returnPressed, this, &TfrmRsumStat::ToolBtnNettoClick);
    // idClicked comes from the user's clicks and not from setChecked(), so the default choice
    // above starts nothing. The label is cleared because its price share belongs to the type
    // chosen before.
    connect(typval, &QButtonGroup::idClicked, this, [this] {
        Label1->clear();
        initiera();
    });

    visaVerktygsknapp(ToolBtnEmpty, false);
    laddaformpos(this, 20, 40, 820, 480, QStringLiteral("Ranksumma för alla rätt"));
    // The period ends yesterday by default. initiera() sets the start date but leaves this one
    // alone, so an end date picked by the user survives a change of type.
    DateTimePicker2->setDate(Clock::instance().today().addDays(-1));
    initiera();
}

// checkedId() is -1 when no button is checked; that falls back to the first type.
int TfrmRsumStat::valdPosition() const { return std::max(0, typval->checkedId()); }

// Gives a reference into the type list. ToolBtnSearchClick() and lista() copy it before a run, so
// a changed choice cannot alter the type halfway through.
const RsTyp &TfrmRsumStat::valdTyp() const { return rstyper().at(valdPosition()); }

// Counts the rows the user can see; those hidden by the rank sum filter are left out.
int TfrmRsumStat::listrader() const
{
    int n = 0;
    for (int r = 0; r < DBGrid2->rowCount(); ++r)
        n += DBGrid2->isRowHidden(r) ? 0 : 1;
    return n;
}

// Puts the window in its starting state for the chosen type. It is used at construction, on a
// change of type and after each computation, so the price and rank sum fields lose their text in
// all three cases.
void TfrmRsumStat::initiera()
{
    const RsTyp &t = valdTyp();
    typ = t.namn;
    // List and grid are emptied together, since they are matched by row number. It also has to
    // happen before Edit3 is cleared: that calls Edit3Change(), which returns at once when the
    // grid has no rows.
    m_lista.clear();
    DBGrid2->setRowCount(0);
    Edit2->clear();
    Edit3->clear();
    try {
        // Must come first, as the count of days below reads this field.
        DateTimePicker1->setDate(rsperiodstart(m_dm.db(), t, Clock::instance().today()));
        StatusBar1->setText(0, QStringLiteral(" Antal: ")
                                   + QString::number(antaldagar(m_dm.db(), t.namn, DateTimePicker1->date().toString(Datumformat))));
        const int nr = t.rsumstattyp;
        // The type number is captured by value, because the filter is still in use after this
        // method ends.
        dsrsumstat->setFilter([nr](const DataSetRow &r) { return r.value(QStringLiteral("typ")).toInt() == nr; });
        // An open data set is read again, so rows stored by a computation just finished show up.
        if (dsrsumstat->isOpen())
            dsrsumstat->refresh();
        else
            dsrsumstat->open();
        dsrsumstat->setIndexFieldNames(QStringLiteral("ranksum"));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmRsumStat::ToolBtnSearchClick()
{
    // A copy, so the run keeps its type.
    const RsTyp t = valdTyp();
    RsResultat r;
    // The result is written into r through the captured reference, so that it can still be read
    // after the run.
    WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &run) {
        StatusBar1->setText(1, QString());
        r = berakna2(m_dm, t, DateTimePicker1->date().toString(Datumformat), DateTimePicker2->date().toString(Datumformat),
                     run.progress());
        StatusBar1->setText(1, QStringLiteral(" Borttagana jackpot ") + QString::number(r.jackpot));
    });
    // Also done after a run that was broken off. It comes before the text below, because
    // initiera() writes its own count of days into the same panel and would overwrite it.
    initiera();
    if (!r.avbruten)
        StatusBar1->setText(0, QStringLiteral(" Antal ") + QString::number(dsrsumstat->recordCount()) + QStringLiteral(" KLART!"));
}

void TfrmRsumStat::ToolButton2Click()
{
    try {
        sparaperiod(m_dm.db(), valdTyp(), DateTimePicker1->date().toString(Datumformat),
                    DateTimePicker2->date().toString(Datumformat));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

// Creates a chart window without showing it; the callers fill it first and then call show().
Tfrmteechartstaplar *TfrmRsumStat::nyGraf()
{
    auto *g = new Tfrmteechartstaplar(this);
    g->setWindowTitle(QStringLiteral("Grafik ") + typ);
    senasteGraf = g;
    // Clears the pointer only if it still means this chart. With chart A opened and then chart B,
    // the end of A must leave senasteGraf on B, while the end of B sets it to null.
    connect(g, &QObject::destroyed, this, [this, g] {
        if (senasteGraf == g)
            senasteGraf = nullptr;
    });
    return g;
}

// The gate in front of lista(): the price must be a whole number, stored rows must exist from the
// start date on, and the table must reach the latest date of the type. netto changes nothing but
// the wording of one message. Database errors pass through to the two button methods, which show
// them.
bool TfrmRsumStat::prisandeltest(bool netto)
{
    const std::optional<int> grans = heltalIFalt(Edit2);
    if (!grans)
        return false;
    const QList<RsRad> rader = rsrader(m_dm.db(), valdTyp(), startid(m_dm.db(), DateTimePicker1->date().toString(Datumformat)));
    if (rader.isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Beräkna tabell rsumstat med blixten"));
        return false;
    }
    const QString d1 = m_dm.getmaxrsumstatdatum(QString::number(valdTyp().rsumstattyp));
    const QString d2 = m_dm.getmaxdatumtyp(typ);
    // The dates are compared as text, which gives the right order for yyyy-MM-dd: 2015-02-01 comes
    // before 2015-11-01. An empty d1, with no date found, sorts before any date and is refused
    // too. Equal dates pass.
    if (d1 < d2) {
        ErrorBox::show(this, netto ? QStringLiteral("Beräkna med blixten. Tabell rsumstat ej komplett. ") + d1 + QStringLiteral("<>") + d2
                                   : QStringLiteral("Beräkna med blixten. Tabell rsumstat ej komplett."));
        return false;
    }
    // Set when the checks have passed; a refused price leaves the earlier text standing.
    Label1->setText(prisandel(rader, *grans, Edit2->text()));
    return true;
}

void TfrmRsumStat::ToolBtnGrafClick()
{
    try {
        // Without a price the chart shows the spread of all stored rows. With one, the games are
        // listed and charted against that price.
        if (Edit2->text().trimmed().isEmpty()) {
            Label1->clear();
            ranksummaallaratt();
        } else if (prisandeltest(false)) {
            lista(false);
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmRsumStat::ToolBtnNettoClick()
{
    try {
        // Also reached with Enter in the price and rank sum fields. Unlike the other chart, this
        // one has no form without a price, so the user is sent back to that field.
        if (Edit2->text().trimmed().isEmpty()) {
            ErrorBox::show(this, QStringLiteral("Pris måste anges"));
            Edit2->setFocus();
        } else if (prisandeltest(true)) {
            lista(true);
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmRsumStat::ranksummaallaratt()
{
    const QList<RsRad> rader = rsrader(m_dm.db(), valdTyp(), startid(m_dm.db(), DateTimePicker1->date().toString(Datumformat)));
    // The leading :: picks the free function. Without it the name would find this method, which
    // takes no arguments.
    const RsFordelning f = ::ranksummaallaratt(rader);
    auto *g = nyGraf();
    g->Chart1->setSeries({QStringLiteral("Totalt"), QStringLiteral("Vinst>0"), QStringLiteral("Vinst>Pris")});
    g->Chart1->setTitle(QStringLiteral("Ranksummor vid alla rätt i ramen") + QStringLiteral(". Antal spel: ")
                        + QString::number(f.rader) + QStringLiteral("."));
    // Sums inside the range that no row has still get a group, without a label, so the axis keeps
    // even steps. With rows at 10 and 12 the groups are labelled 10, blank and 12.
    for (int r = f.minsta; r <= f.storsta; ++r) {
        const auto s = f.perSumma.value(r);
        g->Chart1->addGroup(f.perSumma.contains(r) ? QString::number(r) : QString(), {double(s.totalt), double(s.vinst), double(s.merAnPris)});
    }
    g->show();
}

// Reads the limits from the fields into a. On false some of its fields may already be filled, so
// the caller must drop it. A false result comes from a price or percent that does not read as a
// number, or from a rank sum that does not read as an interval.
bool TfrmRsumStat::lasanalys(RsAnalys &a)
{
    const std::optional<double> pris = talIFalt(Edit2);
    if (!pris)
        return false;
    a.prisgrans = *pris;
    // The blank item converts to 0, so 0 in these two fields means that nothing was chosen.
    a.maxhastar = cbxmaxhastar->currentText().toInt(); // the lists' own items
    a.spikar = cbxspikar->currentText().toInt();
    // Here a blank choice becomes an empty optional, so that no limit can be told from a number.
    // Index 0 is the blank item and -1 is no item at all; the item 5 gives 5.0.
    auto val = [](const QComboBox *c) { return c->currentIndex() > 0 ? std::optional<double>(c->currentText().toInt()) : std::nullopt; };
    a.segrar = val(cbxsegrar);
    a.v75segrar = val(cbxv75segrar);
    // A percent that is no number is refused, not taken as 0 %; empty is no limit.
    for (auto [falt, mal] : {std::pair{Editprocent, &a.procent}, std::pair{Editv75procent, &a.v75procent}}) {
        mal->reset();
        if (falt->text().trimmed().isEmpty())
            continue;
        const std::optional<double> v = talIFalt(falt);
        if (!v)
            return false;
        *mal = v;
    }
    if (!Edit3->text().trimmed().isEmpty()) {
        if (!lasintervall(Edit3->text(), a.t1, a.t2)) {
            ErrorBox::show(this, inteheltal(Edit3->text()));
            return false;
        }
        // Set once both ends have been read. While it is false, t1 and t2 hold no interval from
        // the user.
        a.intervall = true;
    }
    return true;
}

// Lists the games that fit the limits and draws one chart of them, either net result per rank sum
// or number of games per rank sum. Nothing has been changed yet when the limits are refused, so
// the former list stays.
void TfrmRsumStat::lista(bool netto)
{
    RsAnalys a;
    if (!lasanalys(a))
        return;
    // Copied for the same reason as in ToolBtnSearchClick(): the run must keep one type
    // throughout.
    const RsTyp t = valdTyp();
    bool avbruten = false;
    WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &run) {
        m_lista = ranksummaperpris(m_dm, t, DateTimePicker1->date().toString(Datumformat), a, run.progress(), &avbruten);
    });
    // Follows directly on the new m_lista, so that grid and list match again before anything else
    // uses the row numbers.
    visaLista();
    const RsListsumma s = summeralista(m_lista, a);
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    // The test avoids a division by zero for an empty list, which gives 0,0. With 12 winning games
    // out of 80 the text is 15,0.
    const QString andel = sv.toString(s.n > 0 ? s.vinstspel * 100.0 / s.n : 0.0, 'f', 1);
    StatusBar1->setText(1, QStringLiteral(" Antal ") + QString::number(s.n));
    auto *g = nyGraf();
    QString titel = QStringLiteral("Ranksummor vid kostnad ") + (netto ? QStringLiteral("< ") : QStringLiteral("<= ")) + Edit2->text()
                    + QStringLiteral(".") + QStringLiteral(" Antal spel ") + QString::number(s.n) + QStringLiteral(", vinstspel ")
                    + QString::number(s.vinstspel) + QStringLiteral(" (") + andel + QStringLiteral("%).");
    g->Chart1->setTitle(titel);
    if (netto) {
        g->Chart1->setSeries({QStringLiteral("Totalt")});
        // The starting values are crossed on purpose: if no sum has a net result, the drawing loop
        // below goes from 101 to 0 and adds nothing.
        int forsta = 101, sista = 0;
        for (auto it = s.perSumma.cbegin(); it != s.perSumma.cend(); ++it)
            if (it->netto != 0) {
                // Sums with net 0 at either end are cut off, but those in between are kept. With
                // results at 20 and 23 the chart has the bars 20, 21, 22 and 23.
                forsta = std::min(forsta, it.key());
                sista = std::max(sista, it.key());
            }
        for (int r = forsta; r <= sista; ++r)
            g->Chart1->addGroup(QString::number(r), {s.perSumma.value(r).netto});
    } else {
        QStringList serier{QStringLiteral("Totalt"), QStringLiteral("Vinst>0"), QStringLiteral("Vinst>Pris")};
        // The fourth series and the fourth value in each group below hang on the same condition;
        // they must change together so that values and series match in number.
        if (a.intervall)
            serier << QStringLiteral("Vald ranksum");
        g->Chart1->setSeries(serier);
        // firstKey() and lastKey() may not be called on an empty map.
        if (!s.perSumma.isEmpty())
            for (int r = s.perSumma.firstKey(); r <= s.perSumma.lastKey(); ++r) {
                // A sum missing from the map gives a default entry and gets a blank label, as in
                // ranksummaallaratt().
                const auto b = s.perSumma.value(r);
                QList<double> v{double(b.totalt), double(b.vinst), double(b.vinstpris)};
                if (a.intervall)
                    v << double(b.vald);
                g->Chart1->addGroup(s.perSumma.contains(r) ? QString::number(r) : QString(), v);
            }
    }
    // Without any winnings the chart's status bar is left untouched. Otherwise it gets winnings,
    // cost and net, all in whole numbers, and names the chosen interval if there is one.
    if (s.summaVinst > 0) {
        const QString netto2 = heltal(s.ack);
        g->StatusBar1->setText(0, (a.intervall ? QStringLiteral(" Ranksummor ") + Edit3->text() + QStringLiteral(". Vinst= ")
                                               : QStringLiteral(" Summa Vinst för ranksummor. Vinst= "))
                                      + heltal(s.summaVinst) + QStringLiteral(" Kostnad= ") + heltal(s.kostnad)
                                      + QStringLiteral(" Netto= ") + netto2 + QStringLiteral("."));
        g->StatusBar1->show();
    }
    g->show();
}

void TfrmRsumStat::visaLista()
{
    // Rows that remain from an earlier list keep their place and their hidden state; just the
    // surplus ones are removed.
    DBGrid2->setRowCount(int(m_lista.size()));
    for (int i = 0; i < m_lista.size(); ++i) {
        const RsListrad &l = m_lista.at(i);
        // Same order as the column headings set in the constructor.
        const QStringList c{QString::number(l.id), l.datum, l.bana, QString::number(l.ram), QString::number(l.ratt),
                            QString::number(l.rs), heltal(l.pris), heltal(l.vinst), heltal(l.netto), heltal(l.ack),
                            QString::number(l.ut), l.spik};
        for (int k = 0; k < c.size(); ++k)
            DBGrid2->setItem(i, k, new QTableWidgetItem(c.at(k)));
        // Needed because a row hidden by the filter would stay hidden with its new content.
        DBGrid2->setRowHidden(i, false);
    }
}

// Works as a switch: one click hides the rows outside the interval and the next shows them all
// again. A new interval typed while the filter is on therefore takes two clicks, one to lift the
// old filter and one to set the new.
void TfrmRsumStat::ToolButton1Click()
{
    // There is no flag for the filter. A hidden row is the sign that it is on, so an interval that
    // hides nothing counts as no filter.
    bool filtrerad = false;
    for (int r = 0; r < DBGrid2->rowCount(); ++r)
        filtrerad = filtrerad || DBGrid2->isRowHidden(r);
    int a = 0, b = 0;
    const bool tom = Edit3->text().trimmed().isEmpty();
    // The interval is read last, and only when the field has text and no filter is on. Past this
    // block a and b are therefore valid.
    if (tom || filtrerad || !lasintervall(Edit3->text(), a, b)) {
        for (int r = 0; r < DBGrid2->rowCount(); ++r)
            DBGrid2->setRowHidden(r, false);
        if (!tom)
            StatusBar1->setText(1, QStringLiteral(" Antal ") + QString::number(listrader()));
        return;
    }
    if (DBGrid2->rowCount() == 0)
        return;
    // Both ends belong to the interval: with a 20 and b 25, the sums 19 and 26 are hidden while 20
    // and 25 stay. The grid has one row for each entry of m_lista, so the same index serves both.
    for (int r = 0; r < m_lista.size(); ++r)
        DBGrid2->setRowHidden(r, m_lista.at(r).rs < a || m_lista.at(r).rs > b);
    StatusBar1->setText(1, QStringLiteral(" Antal ") + QString::number(listrader()));
}

// Emptying the field lifts the filter at once. Any other edit waits for the filter button, so
// half-typed numbers hide nothing.
void TfrmRsumStat::Edit3Change()
{
    if (DBGrid2->rowCount() == 0 || !Edit3->text().trimmed().isEmpty())
        return;
    for (int r = 0; r < DBGrid2->rowCount(); ++r)
        DBGrid2->setRowHidden(r, false);
    // All rows are visible again here, so this is the full length of the list.
    StatusBar1->setText(1, QStringLiteral(" Antal ") + QString::number(listrader()));
}

void TfrmRsumStat::ToolButton3Click()
{
    if (Edit2->text().trimmed().isEmpty() && Edit3->text().trimmed().isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Finns ingen Lista"));
        return;
    }
    // The names are the link to the report: each column below fetches its value by one of them, so
    // they must be spelled alike in both places. The values in addRow() must follow this order.
    ReportTable t({QStringLiteral("id"), QStringLiteral("datum"), QStringLiteral("bana"), QStringLiteral("ram"), QStringLiteral("ratt"),
                   QStringLiteral("rs"), QStringLiteral("pris"), QStringLiteral("vinst"), QStringLiteral("netto"), QStringLiteral("ack"),
                   QStringLiteral("ut"), QStringLiteral("spik")});
    for (int r = 0; r < m_lista.size(); ++r) {
        // Rows the filter has hidden are left out, so the printout matches what the grid shows.
        if (DBGrid2->isRowHidden(r))
            continue;
        const RsListrad &l = m_lista.at(r);
        t.addRow({QString::number(l.id), l.datum, l.bana, QString::number(l.ram), QString::number(l.ratt), QString::number(l.rs),
                  heltal(l.pris), heltal(l.vinst), heltal(l.netto), heltal(l.ack), QString::number(l.ut), l.spik});
    }
    // The widths in mm add up to 178. With the gap of 2 mm that tabellrapport() puts between
    // columns, 11 times here, the last column ends at 200 mm, so a wider column has to be paid for
    // by another.
    const QList<Rapportkolumn> k{{"id", "Id", 12, true},        {"datum", "Datum", 20},       {"bana", "Bana", 10},
                                 {"ram", "Ram", 9, true},       {"ratt", "Rätt", 9, true},    {"rs", "Ranksumma", 18, true},
                                 {"pris", "Pris", 16, true},    {"vinst", "Vinst", 18, true}, {"netto", "Netto", 18, true},
                                 {"ack", "Ack.", 18, true},     {"ut", "Utdelning", 18, true}, {"spik", "Spikar", 12}};
    const BandedReport r = tabellrapport(QStringLiteral("Ranksumma-Statistik"),
                                         {QStringLiteral("Intervall ") + Edit3->text(), typ}, k, t);
    // r points to t, so both must still exist during this call.
    forhandsvisa(r);
}

void TfrmRsumStat::ToolBtnHelpClick() { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("ranksumma_-_statistik.htm"))); }

void TfrmRsumStat::closeEvent(QCloseEvent *e)
{
    // The run's code refers to this window's fields and to locals of the method that started it,
    // so the window must not go away before it returns.
    if (m_running) {
        e->ignore();
        return;
    }
    TfrmMall2::closeEvent(e);
}
