/*
 * Statistics windows for drivers per track, for post positions per track or class, and for sex and
 * age, with the small dialogs that ask for a number of days or for the choices of a chart. A
 * window reads stored rows through Tdm, lists them in a grid and puts counts in the status bar.
 * Its calculation runs inside WindowRun, after which the window loads its rows again whatever the
 * outcome. WindowRun is given m_running, and closeEvent refuses to close the window while that
 * flag is set. The loading methods catch DbError and show its text, so an error leaves the window
 * open.
 */
#include "TfrmSparStatistik.h"
#include "Verktygsknapp.h"

#include "BarChart.h"
#include "Berakdatum.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Kuskstatistik.h"
#include "PanelStatusBar.h"
#include "PostPositionWalks.h"
#include "SexAgeStatistics.h"
#include "TFrmTeeChart.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "Tfrmteechartstaplar.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The table starts without rows, so the caller sets the row count before filling it. Editing is
// off because the cells are text copies of loaded rows, and a change typed there would reach no
// database. The parent owns the table.
QTableWidget *rutnat(QWidget *parent, const QStringList &rubriker)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(QStringLiteral("DBGrid1"));
    g->setColumnCount(int(rubriker.size()));
    g->setHorizontalHeaderLabels(rubriker);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

// A walk whose count a missing result held back says so in its closing box.
void rapporteraVantan(WindowRun &r, const Resultatgrans &g)
{
    // An empty text means no result held the count back, and then the closing box gets no extra
    // message.
    const QString text = vantarText(g);
    if (!text.isEmpty())
        r.report(text, {QStringLiteral("start"), QStringLiteral("starter")}, false);
}

// Row rad must already exist, as setItem does not add rows. The cells go into the columns from 0
// upwards, so their order must match the headings given to rutnat. The table owns the new items
// and deletes those they replace.
void fyll(QTableWidget *g, int rad, const QStringList &celler)
{
    for (int k = 0; k < celler.size(); ++k)
        g->setItem(rad, k, new QTableWidgetItem(celler.at(k)));
}

// Throws DbError.
int dagarSedanForsta(Tdm &dm)
{
    // Text that is no date in this form, an empty one included, gives 0 days. With 2024-01-01 as
    // the first date and 2024-01-31 as today the result is 30.
    const QDate forsta = QDate::fromString(dm.getmintvldatum(), QStringLiteral("yyyy-MM-dd"));
    return forsta.isValid() ? int(forsta.daysTo(Clock::instance().today())) : 0;
}
} // namespace

// ---- Kuskstatistik per bana ----

TfrmKuskban::TfrmKuskban(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmKuskban"));
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna kuskstatistik"));
    auto *rad = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(kuskbanor());
    // addItems has selected the first track by itself. Clearing the choice makes ComboBox1Change
    // return early until the user picks a track, so opening the window loads no rows.
    ComboBox1->setCurrentIndex(-1);
    RadioGroup1 = new QButtonGroup(this);
    auto *segrar = new QRadioButton(QStringLiteral("Segrar"), this);
    segrar->setObjectName(QStringLiteral("RBSegrar"));
    auto *proc = new QRadioButton(QStringLiteral("%"), this);
    proc->setObjectName(QStringLiteral("RBProc"));
    // The ids carry meaning: ComboBox1Change compares checkedId() with 1 to tell the percentage
    // order from the order by wins.
    RadioGroup1->addButton(segrar, 0);
    RadioGroup1->addButton(proc, 1);
    segrar->setChecked(true);
    rad->addWidget(new QLabel(QStringLiteral("Bana"), this));
    rad->addWidget(ComboBox1);
    rad->addSpacing(20);
    rad->addWidget(new QLabel(QStringLiteral("Sortering"), this));
    rad->addWidget(segrar);
    rad->addWidget(proc);
    rad->addStretch(1);
    DBGrid1 = rutnat(this, {QStringLiteral("Nr"), QStringLiteral("Namn"), QStringLiteral("Segrar"), QStringLiteral("Starter"),
                            QStringLiteral("%")});
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    panel2Layout()->addLayout(rad);
    panel2Layout()->addWidget(DBGrid1, 1);
    panel2Layout()->addWidget(ProgressBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // ToolBtnBlixtClick starts the timer and the calculation begins one second later, once. A new
    // start within that second begins the wait again instead of queueing a second run.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    // The number of days is read when the timer fires, not when it is started, so the user's
    // answer reaches the run only by way of sparakuskdgr. A setting of zero or less counts as 180.
    connect(Timer1, &QTimer::timeout, this, [this] { kuskstatistik(m_dm.kuskdgr > 0 ? m_dm.kuskdgr : 180); });
    // Asks for the number of days. An empty string means that the user cancelled or that the first
    // date could not be read, and ToolBtnBlixtClick stops on both.
    fragadagar = [this](int dagar) {
        int sedan = 0;
        try {
            sedan = dagarSedanForsta(m_dm);
        } catch (const DbError &e) {
            ErrorBox::show(this, e.text());
            return QString();
        }
        TdlgberakdgrKuskban d(dagar, sedan, this);
        return d.exec() == QDialog::Accepted ? d.dagar() : QString();
    };
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TfrmKuskban::ComboBox1Change);
    // idClicked comes from the user's clicks and not from setChecked, so a new sort order reloads
    // the list just when a button is pressed.
    connect(RadioGroup1, &QButtonGroup::idClicked, this, &TfrmKuskban::ComboBox1Change);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmKuskban::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kuskstatistikperbana2.htm"))); });
    laddaformpos(this, 50, 100, 500, 450, QStringLiteral("Kuskstatistik per bana"));
}

// Reloads the grid for the chosen track and order. It serves a change of track, a click on a sort
// button and the end of kuskstatistik.
void TfrmKuskban::ComboBox1Change()
{
    if (ComboBox1->currentText().isEmpty())
        return;
    try {
        // A track without a code shows no empty list: the user is told where to register it.
        const ValdBana b = valdbankod(m_dm, ComboBox1->currentText());
        if (!b.fel.isEmpty()) {
            // The rows of the track chosen before are removed, or they would stand under the name
            // of the new one.
            DBGrid1->setRowCount(0);
            StatusBar1->setText(0, QStringLiteral(" Antal: 0"));
            ErrorBox::show(this, b.fel);
            return;
        }
        const QString kod = b.kod;
        const QList<KuskbanRad> rader = laddakuskban(m_dm.db(), kod, RadioGroup1->checkedId() == 1);
        // The row count comes first because fyll can only write to rows that exist. It also drops
        // surplus rows when the new list is shorter.
        DBGrid1->setRowCount(int(rader.size()));
        for (int i = 0; i < rader.size(); ++i) {
            const KuskbanRad &r = rader.at(i);
            fyll(DBGrid1, i, {QString::number(r.kusk), r.namn, QString::number(r.segrar), QString::number(r.starter),
                              QString::number(r.proc)});
        }
        StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(rader.size()));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

// Asks for the days, stores them and starts the timer, which in turn calls kuskstatistik. The
// calculation is not called from here.
void TfrmKuskban::ToolBtnBlixtClick()
{
    const int nu = m_dm.kuskdgr > 0 ? m_dm.kuskdgr : 180;
    const QString svar = fragadagar(nu);
    if (svar.isEmpty())
        return;
    try {
        // The dialog closes with OK only after kontrolleradagar has accepted the text, which is
        // what toInt relies on: text that is no number would become 0.
        sparakuskdgr(m_dm, svar.toInt());
    } catch (const DbError &e) {
        // A failed save is reported but does not end the method, so the timer is started all the
        // same.
        ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
    }
    Timer1->start();
}

void TfrmKuskban::kuskstatistik(int dagar)
{
    // After its own timeout the timer has already stopped. The call matters when this method is
    // called directly while a start is pending, since a second run would otherwise follow.
    Timer1->stop();
    ProgressBar1->show();
    StatusBar1->setText(0, QStringLiteral(" Beräknar statistik"));
    const WindowRun::Result r = WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &) {
        // The leading :: is needed because the member function of the same name hides the free
        // function that does the calculation.
        const int n = ::kuskstatistik(m_dm, dagar);
        StatusBar1->setText(1, QStringLiteral(" ") + QString::number(n));
    });
    ProgressBar1->hide();
    // The word for finished appears only when the run came to its end; any other result leaves
    // that panel as it was.
    if (r == WindowRun::Done)
        StatusBar1->setText(3, QStringLiteral(" KLART!"));
    // Runs after an unfinished calculation too, so the grid shows what the database now holds. It
    // also replaces the text about calculating in the first panel, provided a track is chosen.
    ComboBox1Change();
}

void TfrmKuskban::closeEvent(QCloseEvent *e)
{
    // The running calculation uses this window and its progress bar, so the close request is
    // dropped and the user must close again afterwards.
    if (m_running) {
        e->ignore();
        return;
    }
    TfrmMall2::closeEvent(e);
}

TdlgberakdgrKuskban::TdlgberakdgrKuskban(int dagar, int sedan, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgberakdgr"));
    setWindowTitle(QStringLiteral("Kuskstatistik"));
    Edit1 = new QLineEdit(QString::number(dagar), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto *knappar = new QDialogButtonBox(this);
    auto *ok = knappar->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    knappar->addButton(QStringLiteral("&Avsluta"), QDialogButtonBox::RejectRole);
    auto *hjalp = knappar->addButton(QStringLiteral("&Hjälp"), QDialogButtonBox::HelpRole);
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Antal dagar för beräkning"), this));
    l->addWidget(new QLabel(QStringLiteral("av kuskstatistik"), this));
    l->addWidget(Edit1);
    l->addWidget(knappar);
    disconnect(knappar, nullptr, this, nullptr);
    // OK is wired to its own click instead of the box's accepted signal, so that the check stands
    // between the click and accept(). A refused value leaves the dialog open with the text still
    // there to correct. sedan is captured by value because it is a constructor parameter, gone
    // when the click comes.
    connect(ok, &QPushButton::clicked, this, [this, sedan] {
        const QString fel = kontrolleradagar(Edit1->text(), sedan);
        if (!fel.isEmpty()) {
            ErrorBox::show(this, fel);
            return;
        }
        accept();
    });
    connect(knappar, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(hjalp, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kuskstatistikperbana2.htm"))); });
}

QString TdlgberakdgrKuskban::dagar() const { return Edit1->text().trimmed(); }

// ---- Spårstatistik ----

TdlgSpargraf::TdlgSpargraf(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSpargraf"));
    setWindowTitle(QStringLiteral("Spårstatistik grafiskt"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("40"), QStringLiteral("60"), QStringLiteral("80"),
                         QStringLiteral("100")});
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("Auto"), QStringLiteral("Volt")});
    // Start method and distance begin without a choice, which lets OKBtnClick demand a deliberate
    // one. The first combo box keeps the item addItems selected, 0, and therefore needs no check.
    ComboBox2->setCurrentIndex(-1);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems({QStringLiteral("Kort"), QStringLiteral("Medel"), QStringLiteral("Lång"), QStringLiteral("Stayer")});
    ComboBox3->setCurrentIndex(-1);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Tillägg"), ComboBox1);
    f->addRow(QStringLiteral("Startsätt"), ComboBox2);
    f->addRow(QStringLiteral("Distans"), ComboBox3);
    auto *knappar = new QDialogButtonBox(this);
    // With ActionRole the button box does not emit accepted for this button, so OKBtnClick alone
    // decides whether the dialog closes.
    auto *ok = knappar->addButton(QStringLiteral("&Visa graf"), QDialogButtonBox::ActionRole);
    auto *stang = knappar->addButton(QStringLiteral("&Stäng"), QDialogButtonBox::RejectRole);
    HelpBtn = knappar->addButton(QStringLiteral("&Hjälp"), QDialogButtonBox::HelpRole);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(ok, &QPushButton::clicked, this, &TdlgSpargraf::OKBtnClick);
    connect(stang, &QPushButton::clicked, this, &QDialog::reject);
    // The chart's choices are those of the post-position statistics, whose page tells them.
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("statistikperstartposition2.htm"))); });
    auto *l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addWidget(knappar);
}

// The values must stand in the order of SparGrafval's members: start method, distance, then the
// addition as a number, for example Auto, Medel and 40. The result is meaningful after OKBtnClick
// has accepted the choices.
SparGrafval TdlgSpargraf::val() const { return {ComboBox2->currentText(), ComboBox3->currentText(), ComboBox1->currentText().toInt()}; }

// Each missing choice is reported on its own, and focus moves to the box that lacks it. The dialog
// stays open until both are made.
void TdlgSpargraf::OKBtnClick()
{
    if (ComboBox2->currentText() != u"Auto" && ComboBox2->currentText() != u"Volt") {
        ErrorBox::show(this, QStringLiteral("Startsätt måste väljas"));
        ComboBox2->setFocus();
        return;
    }
    if (ComboBox3->currentIndex() < 0) {
        ErrorBox::show(this, QStringLiteral("Distans måste väljas"));
        ComboBox3->setFocus();
        return;
    }
    accept();
}

TfrmSpar::TfrmSpar(QMdiArea *mdi, Tdm &dm, bool perKlass, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_perKlass(perKlass)
{
    // One class serves two windows. With perKlass the combo box lists classes and the grid is
    // read-only; without it the box lists tracks and the rows can be edited.
    setObjectName(perKlass ? QStringLiteral("frmSparKlass") : QStringLiteral("frmSpar"));
    auto *rad = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMaxVisibleItems(15);
    ToolBtnStapel = new QToolButton(ToolBar1);
    ToolBtnStapel->setObjectName(QStringLiteral("ToolBtnStapel"));
    ToolBtnStapel->setText(QStringLiteral("Stapeldiagram"));
    ToolBtnStapel->setToolTip(QStringLiteral("Stapeldiagram"));
    ToolBar1->addWidget(ToolBtnStapel);
    visaVerktygsknapp(ToolBtnSearch, false);
    try {
        if (perKlass)
            ComboBox1->addItems(klassnamn(m_dm.db()));
        else
            ComboBox1->addItems(QStringList{QStringLiteral("Alla")} + sparbanor(m_dm));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    if (perKlass) {
        // findText gives -1 when the class is not in the list, and max turns that into the first
        // entry.
        const int g = ComboBox1->findText(QStringLiteral("Gulddivisionen"));
        ComboBox1->setCurrentIndex(std::max(0, g));
    }
    rad->addWidget(new QLabel(perKlass ? QStringLiteral("Klass") : QStringLiteral("Bana"), this));
    rad->addWidget(ComboBox1);
    rad->addStretch(1);
    dsSpar = new ClientDataSet(m_dm.db(), this);
    dsSpar->setObjectName(QStringLiteral("dsSpar"));
    auto *model = new DataSetModel(dsSpar, this);
    const QStringList falt{QStringLiteral("startsatt"), QStringLiteral("distans"), QStringLiteral("tillagg"), QStringLiteral("spar"),
                           QStringLiteral("segrar"), QStringLiteral("starter"), QStringLiteral("proc")};
    const QStringList rubriker{QStringLiteral("Startsätt"), QStringLiteral("Distans"), QStringLiteral("Tillägg"), QStringLiteral("Spår"),
                               QStringLiteral("Segrar"), QStringLiteral("Starter"), QStringLiteral("%")};
    model->setColumns(falt);
    // falt and rubriker are paired by position, so a column added to one needs its heading at the
    // same place in the other.
    for (int i = 0; i < falt.size(); ++i)
        model->setDisplayLabel(falt.at(i), rubriker.at(i));
    // The class window only lists; the track window's rows are edited through its navigator.
    model->setReadOnly(perKlass);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setDataSetModel(model);
    if (perKlass) {
        DBNavigator1->hide();
    } else {
        DBNavigator1->setDataSet(dsSpar);
        // A new row is handed the code of the track chosen at that moment. The lookup goes through
        // m_dm, so its DbError is caught here rather than thrown through the signal.
        connect(dsSpar, &ClientDataSet::newRecord, this, [this] {
            try {
                nyspar(*dsSpar, m_dm, kod());
            } catch (const DbError &e) {
                ErrorBox::show(this, e.text());
            }
        });
        // Sums follow every posted or deleted row.
        connect(dsSpar, &ClientDataSet::afterPost, this, &TfrmSpar::visaSummor);
        connect(dsSpar, &ClientDataSet::afterDelete, this, &TfrmSpar::visaSummor);
        connect(model, &DataSetModel::writeFailed, this, [this](const QString &t) { ErrorBox::show(this, t); });
    }
    panel2Layout()->addLayout(rad);
    panel2Layout()->addWidget(DBGrid1, 1);

    // The per-track window: "Beräkna" in the empty button's place, and the
    // compute button opens the per-class window; the class window computes its own.
    if (perKlass) {
        visaVerktygsknapp(ToolBtnEmpty, false);
        ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna spårstatistik per klass"));
        connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmSpar::berakna);
    } else {
        ToolBtnEmpty->setToolTip(QStringLiteral("Beräkna spårstatistik"));
        ToolBtnBlixt->setToolTip(QStringLiteral("Spår per klass"));
        connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmSpar::berakna);
        connect(ToolBtnBlixt, &QToolButton::clicked, this, [this] {
            // The area is found through the subwindow that holds this window. Without one the new
            // window gets no area and is shown on its own; otherwise the subwindow around it must
            // be shown.
            auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
            auto *w = new TfrmSpar(sub ? sub->mdiArea() : nullptr, m_dm, true);
            if (auto *ws = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                ws->show();
            else
                w->show();
        });
    }
    // v is written only when the dialog is accepted; false tells stapel to give up without a
    // message.
    fragagraf = [this](SparGrafval &v) {
        TdlgSpargraf d(this);
        if (d.exec() != QDialog::Accepted)
            return false;
        v = d.val();
        return true;
    };
    connect(ToolBtnStapel, &QToolButton::clicked, this, [this] {
        if (TFrmTeeChart *g = stapel())
            g->show();
    });
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("statistikperstartposition2.htm"))); });
    // Connected after the list is filled and the start value set, so those changes cannot filter
    // dsSpar before it is open. The direct call at the end of the constructor does the first
    // filtering instead.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TfrmSpar::ComboBox1Change);
    if (perKlass)
        laddaformpos(this, 140, 170, 500, 450, QStringLiteral("Spårstatistik per Klass"));
    else
        laddaformpos(this, 40, 70, 500, 450, QStringLiteral("Spårstatistik"));
    try {
        oppnaspar(*dsSpar, perKlass);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    ComboBox1Change();
}

// The code that filtreraspar and nyspar get for the current choice. The entry for all tracks has
// no track code and is passed as an underscore. Any error text from valdbankod is dropped here,
// which is why ComboBox1Change looks at it first.
QString TfrmSpar::kod() const
{
    if (m_perKlass)
        return m_dm.getklasskod(ComboBox1->currentText());
    return ComboBox1->currentText() == u"Alla" ? QStringLiteral("_") : valdbankod(m_dm, ComboBox1->currentText()).kod;
}

void TfrmSpar::ComboBox1Change()
{
    try {
        if (!m_perKlass && ComboBox1->currentText() != u"Alla") {
            const ValdBana b = valdbankod(m_dm, ComboBox1->currentText());
            if (!b.fel.isEmpty()) {
                ErrorBox::show(this, b.fel);
                // Returning before the filter is touched leaves the rows and sums of the previous
                // choice in place.
                return;
            }
        }
        filtreraspar(*dsSpar, m_perKlass, kod());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    visaSummor();
}

// Adds up the rows dsSpar gives. Two rows with 3 wins in 20 starts and 2 wins in 15 starts show 2
// rows, 5 wins and 35 starts. The class window shows only the number of rows.
void TfrmSpar::visaSummor()
{
    const QList<SparRad> rader = sparrader(*dsSpar);
    int segrar = 0, starter = 0;
    for (const SparRad &s : rader) {
        segrar += s.segrar;
        starter += s.starter;
    }
    StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(rader.size()));
    if (!m_perKlass) {
        StatusBar1->setText(1, QStringLiteral(" Segrar: ") + QString::number(segrar));
        StatusBar1->setText(2, QStringLiteral(" Starter: ") + QString::number(starter));
    }
}

void TfrmSpar::berakna()
{
    WindowRun::run(this, m_running, nullptr, [this](WindowRun &r) {
        if (m_perKlass) {
            sparklassberak(m_dm, r.progress());
            return;
        }
        // g collects what held the count back during sparberak, and must be read after that call.
        // The calculation per class has no such report.
        Resultatgrans g;
        sparberak(m_dm, r.progress(), &g);
        rapporteraVantan(r, g);
    });
    try {
        // dsSpar still holds the rows read before the run, so it is refreshed first;
        // ComboBox1Change then applies the filter and the sums to the new rows.
        dsSpar->refresh();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    ComboBox1Change();
}

// Builds a chart from the rows of dsSpar and the choices in the dialog. The result is a child of
// this window that the caller must show, or null when the user cancelled or no row matched.
TFrmTeeChart *TfrmSpar::stapel()
{
    SparGrafval v;
    if (!fragagraf(v))
        return nullptr;
    QString titel;
    const QList<SparRad> rader = sparstaplar(sparrader(*dsSpar), v, ComboBox1->currentText(), titel);
    if (rader.isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Spårstatistik saknas"));
        return nullptr;
    }
    auto *g = new TFrmTeeChart(this);
    g->Chart1->clear();
    g->Chart1->setTitle(titel);
    // One bar for each row: the height is the percentage and the label the post position.
    for (const SparRad &s : rader)
        g->Chart1->add(s.proc, QString::number(s.spar));
    return g;
}

void TfrmSpar::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        e->ignore();
        return;
    }
    // The class window opens where it opened first each time: its place is never stored.
    if (m_perKlass) {
        e->accept();
        return;
    }
    TfrmMall2::closeEvent(e);
}

// ---- Kön o ålder ----

TfrmAge::TfrmAge(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmAge"));
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna statistik per kön och ålder"));
    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("Stapeldiagram"));
    ToolButton1->setToolTip(QStringLiteral("Stapeldiagram"));
    ToolBar1->addWidget(ToolButton1);
    DBGrid1 = rutnat(this, {QStringLiteral("Kön"), QStringLiteral("Ålder"), QStringLiteral("Segrar"), QStringLiteral("Starter"),
                            QStringLiteral("%")});
    panel2Layout()->addWidget(DBGrid1, 1);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmAge::ToolBtnBlixtClick);
    // ToolButton1Click returns a chart window even when there are no rows, so the result needs no
    // null check, unlike that of stapel.
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click()->show(); });
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("konochfodelsetid2.htm"))); });
    laddaformpos(this, 50, 100, 450, 450, QStringLiteral("Statistik per kön och ålder"));
    visa();
}

void TfrmAge::visa()
{
    try {
        // m_rader is kept because the chart is drawn from it later. If loading throws, the old
        // rows, totals and grid all stay and still agree with each other.
        m_rader = laddaage(m_dm.db());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    // The totals are members and visa runs again after every calculation, so without the reset
    // they would grow each time. antstart also goes into the chart's title.
    antseg = antstart = 0;
    DBGrid1->setRowCount(int(m_rader.size()));
    for (int i = 0; i < m_rader.size(); ++i) {
        const AgeRad &a = m_rader.at(i);
        antseg += a.segrar;
        antstart += a.starter;
        fyll(DBGrid1, i, {a.sex, QString::number(a.alder), QString::number(a.segrar), QString::number(a.starter),
                          QString::number(a.proc)});
    }
    StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(m_rader.size()));
    StatusBar1->setText(1, QStringLiteral(" Segrar: ") + QString::number(antseg));
    StatusBar1->setText(2, QStringLiteral(" Starter: ") + QString::number(antstart));
}

void TfrmAge::ToolBtnBlixtClick()
{
    WindowRun::run(this, m_running, nullptr, [this](WindowRun &r) {
        Resultatgrans g;
        // What held the count back is reported only when konalderberak returns true. visa follows
        // in either case.
        if (konalderberak(m_dm, r.progress(), &g))
            rapporteraVantan(r, g);
    });
    visa();
}

Tfrmteechartstaplar *TfrmAge::ToolButton1Click()
{
    const auto v = agestaplar(m_rader);
    auto *g = new Tfrmteechartstaplar(this);
    g->Button1->hide();
    // The order of the series must match the first index of v, as each group below takes its three
    // values from v[0], v[1] and v[2].
    g->Chart1->setSeries({QStringLiteral("Hingstar"), QStringLiteral("Valacker"), QStringLiteral("Ston")});
    g->Chart1->setTitle(QStringLiteral("Statistik per kön och ålder (beräkning på ") + QString::number(antstart)
                        + QStringLiteral(" starter)"));
    // The second index of v is the age less 2: a = 0 is labelled 2 and a = 13 is labelled 15. Ages
    // without starts keep their place on the axis, since all 14 groups are added.
    for (int a = 0; a < 14; ++a)
        g->Chart1->addGroup(QString::number(a + 2), {double(v[0][a]), double(v[1][a]), double(v[2][a])});
    return g;
}

void TfrmAge::closeEvent(QCloseEvent *e)
{
    // The calculation reports to this window, and ToolBtnBlixtClick calls visa on it afterwards,
    // so it has to stay open until the run has ended.
    if (m_running) {
        e->ignore();
        return;
    }
    TfrmMall2::closeEvent(e);
}
