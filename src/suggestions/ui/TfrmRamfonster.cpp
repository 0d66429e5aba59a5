/*
 * Common ground for windows where horses are ticked leg by leg and the rows of the frame are
 * counted and valued. Loading fills the lists; ticking updates the counts and, once the frame has
 * rows, runs the calculation. That multiplies out the legs using factors from the derived class,
 * which then shows its own figures. A finished frame can be sent to the bet-suggestion window. A
 * flag silences the tick handler while code changes many ticks at once, and the per-leg arrays are
 * used from index 1 to 8.
 */
#include "TfrmRamfonster.h"
#include "Verktygsknapp.h"

#include "TFrmTeeChart.h"
#include "TfrmSpelObj.h"

#include "BetTypes.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "Ramuppskattning.h"
#include "Tdm.h"
#include "SvenskaTal.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "Talfel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace ramrader;

namespace {

QLineEdit *falt(QWidget *p, const char *name, bool lasbar = false)
{
    auto *e = new QLineEdit(p);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(lasbar);
    return e;
}

// Labels nobody needs to look up are made with a null name and get no object name.
QLabel *etikett(QWidget *p, const char *name, const QString &text = QString())
{
    auto *l = new QLabel(text, p);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Holds the wait cursor for as long as the object lives, so it is given back on every way out of
// the block, exceptions included.
class Vantmarkor
{
public:
    Vantmarkor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Vantmarkor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Builds the controls shared by the derived windows. The result and limit groups are left without
// layout, since each derived class arranges their fields itself.
TfrmRamfonster::TfrmRamfonster(QMdiArea *mdi, Tdm &dm, const char *namn, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QString::fromLatin1(namn));
    setAttribute(Qt::WA_DeleteOnClose);
    visaVerktygsknapp(ToolBtnSearch, false);
    Panel3->setVisible(false);
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna"));
    ToolButton1 = verktygsknapp(ToolBar1, "ToolButton1", QStringLiteral("Flytta ram till Spelförslag"), QStyle::SP_ArrowBack);
    ToolButton2 = verktygsknapp(ToolBar1, "ToolButton2", QStringLiteral("Diagram"), QStyle::SP_FileDialogInfoView);

    // The template's status bar is swapped for one with three panels. The new one takes the old
    // one's place in the layout before the old one is deleted.
    PanelStatusBar *mall = StatusBar1;
    StatusBar1 = new PanelStatusBar({300, 300, 50}, Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Panel2->layout()->replaceWidget(mall, StatusBar1);
    delete mall;

    QWidget *yta = new QWidget(this);
    auto *top = new QGridLayout;
    EditDatum = falt(yta, "EditDatum", true);
    // A date is read whole, its century included, whatever room the grid leaves.
    EditDatum->setMinimumWidth(EditDatum->fontMetrics().horizontalAdvance(QStringLiteral("8888-88-88")) + 16);
    EditBana = falt(yta, "EditBana", true);
    Edittyp = falt(yta, "Edittyp");
    Edit5 = falt(yta, "Edit5");
    top->addWidget(etikett(yta, nullptr, QStringLiteral("Datum")), 0, 0);
    top->addWidget(EditDatum, 0, 1);
    top->addWidget(etikett(yta, nullptr, QStringLiteral("Bana")), 1, 0);
    top->addWidget(EditBana, 1, 1);
    top->addWidget(etikett(yta, nullptr, QStringLiteral("Typ")), 2, 0);
    top->addWidget(Edittyp, 2, 1);
    top->addWidget(etikett(yta, nullptr, QStringLiteral("Insats")), 3, 0);
    top->addWidget(Edit5, 3, 1);

    Label13 = etikett(yta, "Label13", QStringLiteral("0"));
    Label18 = etikett(yta, "Label18", QStringLiteral("0"));
    Label21 = etikett(yta, "Label21", QStringLiteral("0"));
    Label9 = etikett(yta, "Label9");
    Label10 = etikett(yta, "Label10");
    LabelReducerat = etikett(yta, "LabelReducerat", QStringLiteral("Reducerat"));
    LabelReduceratPris = etikett(yta, "LabelReduceratPris", QStringLiteral("Pris"));
    top->addWidget(etikett(yta, nullptr, QStringLiteral("Totalt antal enkelrader")), 0, 2);
    top->addWidget(Label13, 0, 3);
    top->addWidget(etikett(yta, nullptr, QStringLiteral("Enkelrader i Ramen")), 1, 2);
    top->addWidget(Label18, 1, 3);
    top->addWidget(etikett(yta, nullptr, QStringLiteral("Pris")), 2, 2);
    top->addWidget(Label21, 2, 3);
    top->addWidget(LabelReducerat, 3, 2);
    top->addWidget(Label9, 3, 3);
    top->addWidget(LabelReduceratPris, 4, 2);
    top->addWidget(Label10, 4, 3);
    // Hidden until visaReducerat() has a count to show.
    for (QLabel *l : {Label9, Label10, LabelReducerat, LabelReduceratPris})
        l->setVisible(false);

    GroupResultat = new QGroupBox(yta);
    GroupResultat->setObjectName(QStringLiteral("GroupResultat"));
    Edit1 = falt(GroupResultat, "Edit1", true);
    Edit2 = falt(GroupResultat, "Edit2", true);
    Edit3 = falt(GroupResultat, "Edit3", true);
    Edit4 = falt(GroupResultat, "Edit4", true);
    GroupBand = new QGroupBox(yta);
    GroupBand->setObjectName(QStringLiteral("GroupBand"));
    Editmin = falt(GroupBand, "Editmin");
    editmax = falt(GroupBand, "editmax");
    top->addWidget(GroupResultat, 0, 4, 5, 1);
    top->addWidget(GroupBand, 0, 5, 5, 1);
    top->setColumnStretch(6, 1);

    Button1 = new QPushButton(yta);
    Button2 = new QPushButton(yta);
    Button3 = new QPushButton(yta);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    // The buttons carry click handlers but are not shown; Return in the stake field runs the same
    // handler as the third.
    for (QPushButton *b : {Button1, Button2, Button3})
        b->setVisible(false);

    auto *ben = new QHBoxLayout;
    for (int l = 1; l <= 8; ++l) {
        auto *kol = new QVBoxLayout;
        Rubrik[std::size_t(l)] = etikett(yta, nullptr, QStringLiteral("AVD %1").arg(l));
        Rubrik[std::size_t(l)]->setObjectName(QStringLiteral("Panel%1").arg(l));
        Rubrik[std::size_t(l)]->setAlignment(Qt::AlignCenter);
        auto *lista = new QListWidget(yta);
        lista->setObjectName(QStringLiteral("CheckListBox%1").arg(l));
        Lista[std::size_t(l)] = lista;
        auto *stopp = new QCheckBox(QStringLiteral("Stopp %1").arg(l), yta);
        stopp->setObjectName(QStringLiteral("CheckBox%1").arg(l));
        Stopp[std::size_t(l)] = stopp;
        kol->addWidget(Rubrik[std::size_t(l)]);
        kol->addWidget(lista, 1);
        kol->addWidget(stopp);
        ben->addLayout(kol);
        // Fires for ticks set by code as well as by the user. Without the flag, filling or
        // emptying the lists would start a recount for each changed item.
        connect(lista, &QListWidget::itemChanged, this, [this] {
            if (m_fyller)
                return;
            counttotrader();
            countspeladerader();
        });
        // clicked() comes from the user's action and not from setChecked(). A derived class
        // decides through stoppRaknar() whether a changed stop leads to a recount.
        connect(stopp, &QCheckBox::clicked, this, [this] {
            if (stoppRaknar())
                counttotrader();
        });
    }
    ProgressBar1 = new QProgressBar(yta);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto *lay = new QVBoxLayout(yta);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addLayout(top);
    lay->addLayout(ben, 1);
    lay->addWidget(ProgressBar1);
    panel2Layout()->addWidget(yta);

    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    Timer3 = new QTimer(this);
    // Each timer runs once, a second after it is started: the first moves the focus to the stake,
    // the second clears the progress bar and the third closes the window.
    for (QTimer *t : {Timer1, Timer2, Timer3}) {
        t->setSingleShot(true);
        t->setInterval(1000);
    }
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer3->setObjectName(QStringLiteral("Timer3"));
    connect(Timer1, &QTimer::timeout, this, [this] { Edit5->setFocus(); });
    connect(Timer2, &QTimer::timeout, this, [this] { ProgressBar1->setValue(0); });
    // In an MDI area it is the frame window that gets closed; otherwise the window closes itself.
    connect(Timer3, &QTimer::timeout, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmRamfonster::ToolBtnEmptyClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmRamfonster::ToolBtnBlixtClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmRamfonster::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmRamfonster::ToolButton2Click);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [this] { Webbplats::oppna(Webbplats::hjalpsida(m_hjalpsida)); });
    connect(Button3, &QPushButton::clicked, this, &TfrmRamfonster::Button3Click);
    connect(Edit5, &QLineEdit::returnPressed, this, &TfrmRamfonster::Button3Click);

    StatusBar1->setText(1, m_dm.beroende == 1 ? QStringLiteral(" Beroende = Placering") : QStringLiteral(" Beroende = Tid"));
    Timer1->start();
}

TfrmRamfonster::~TfrmRamfonster() = default;

// Fills the window for a new race day. Date, track, game and number of legs must be set first,
// since the texts, counts and layout use them.
void TfrmRamfonster::ladda(const QList<Starter> &starter)
{
    EditDatum->setText(datum);
    EditBana->setText(bannamn);
    Edittyp->setText(typ);
    m_fyller = true;
    for (int l = 1; l <= 8; ++l)
        Lista[std::size_t(l)]->clear();
    m_starter = starter;
    for (const Starter &s : starter) {
        // The lists exist for legs 1 to 8 only; a starter with another leg number gets no item.
        if (s.avd < 1 || s.avd > 8)
            continue;
        // The item text starts with the start number and a blank, as in "7 Namn". Other methods
        // read the number back from the text before the blank, so the format must be kept.
        auto *it = new QListWidgetItem(QString::number(s.spar) + QLatin1Char(' ') + s.namn, Lista[std::size_t(s.avd)]);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        it->setCheckState(Qt::Unchecked);
    }
    m_fyller = false;
    // Results of the former frame are dropped, so that neither the diagram nor the move to
    // Spelförslag can use them with the new starters.
    m_rader = {};
    m_maxrader = 0;
    for (auto &v : m_valda)
        v.clear();
    counttotrader();
    layout();
}

// Hides QWidget::layout() for this class, so an unqualified call reaches this method and not the
// widget's layout.
void TfrmRamfonster::layout()
{
    // The game decides the number of legs shown. A game without a known number uses `antlopp`,
    // kept within 4 to 8: a value of 3 shows four lists.
    const int visa = betLegs(typ) > 0 ? betLegs(typ) : std::clamp(antlopp, 4, 8);
    int bredd = 151;
    if (typ == u"V75" || typ == u"GS75")
        bredd = 173;
    else if (visa <= 6)
        bredd = 195;
    for (int l = 1; l <= 8; ++l) {
        const bool syns = l <= visa;
        Rubrik[std::size_t(l)]->setVisible(syns);
        Lista[std::size_t(l)]->setVisible(syns);
        Stopp[std::size_t(l)]->setVisible(syns);
        Lista[std::size_t(l)]->setFixedWidth(bredd);
    }
}

// Gives the number of ticked horses per leg; each comparison adds 0 or 1, and index 0 stays 0.
PerAvd TfrmRamfonster::bockade() const
{
    PerAvd b{};
    for (int l = 1; l <= 8; ++l) {
        const QListWidget *lista = Lista[std::size_t(l)];
        for (int i = 0; i < lista->count(); ++i)
            b[std::size_t(l)] += lista->item(i)->checkState() == Qt::Checked;
    }
    return b;
}

std::array<bool, 9> TfrmRamfonster::stoppade() const
{
    std::array<bool, 9> s{};
    for (int l = 1; l <= 8; ++l)
        s[std::size_t(l)] = Stopp[std::size_t(l)]->isChecked();
    return s;
}

double TfrmRamfonster::radpris(const QString &t) const { return getradpris(t); }

// Works from the full length of each list together with the ticks and stops, so it must be called
// again when any of these change.
void TfrmRamfonster::counttotrader()
{
    PerAvd langd{};
    for (int l = 1; l <= 8; ++l)
        langd[std::size_t(l)] = Lista[std::size_t(l)]->count();
    Label13->setText(heltal(double(totrader(langd, bockade(), stoppade(), antlopp))));
}

// Runs after each tick. While the count is zero the calculation is not started, so its message
// about an empty leg does not interrupt the user.
void TfrmRamfonster::countspeladerader()
{
    const qint64 rader = ramensRader(bockade(), antlopp);
    Label18->setText(heltal(double(rader)));
    Label21->setText(kronor(double(rader) * radpris(typ)));
    if (rader > 0)
        ToolBtnBlixtClick();
}

// Collects the ticks, checks the frame, multiplies out the rows and lets the derived class present
// them. The checks come before any stored result is replaced.
void TfrmRamfonster::ToolBtnBlixtClick()
{
    // Steps 1 and 2: the ticked start numbers of every leg and their factors.
    std::array<std::vector<int>, 9> valda;
    // Leg 1 lies at index 0 here, while the arrays beside it start at index 1.
    std::vector<std::vector<double>> faktorer;
    PerAvd antal{};
    for (int l = 1; l <= std::min(antlopp, 8); ++l) {
        std::vector<double> f;
        const QListWidget *lista = Lista[std::size_t(l)];
        for (int i = 0; i < lista->count(); ++i) {
            if (lista->item(i)->checkState() != Qt::Checked)
                continue;
            const int spar = foreblank(lista->item(i)->text()).toInt();
            valda[std::size_t(l)].push_back(spar);
            ++antal[std::size_t(l)];
            // Stays 0 if the ticked number has no matching starter in that leg.
            double x = 0;
            for (const Starter &s : std::as_const(m_starter))
                if (s.avd == l && s.spar == spar) {
                    x = faktor(s);
                    break;
                }
            f.push_back(x);
        }
        faktorer.push_back(f);
    }
    const qint64 rader = ramensRader(antal, antlopp);
    // Shown ahead of the checks, so the user sees the size of a frame even when it is refused.
    Label18->setText(heltal(double(rader)));
    if (const int tom = forstaTommaAvd(typ, antal)) {
        fel(QStringLiteral("Inga hästar valda i avd ") + QString::number(tom), tom == 2 ? static_cast<QWidget *>(Lista[2]) : Edit5);
        return;
    }
    // Each row gets a stored value, so the limit is tested before the counting starts and keeps
    // time and memory bounded.
    if (rader > kMaxRader) {
        fel(QStringLiteral("Ramen har %1 rader. Beräkningen tar högst %2 rader.")
                .arg(heltal(double(rader)), heltal(double(kMaxRader))));
        return;
    }
    m_valda = valda;
    // The upper end is at least 1, because a range of 0 to 0 turns the bar into a busy indicator.
    ProgressBar1->setRange(0, int(std::max<qint64>(rader, 1)));
    ProgressBar1->setValue(0);
    {
        // The block ends the wait cursor before the derived class shows its figures.
        Vantmarkor v;
        // The derived class chooses how factors are combined into a row value and where the search
        // for the smallest value starts.
        m_rader = raknaUpp(faktorer, radtal(), minstStart(), [this](qint64 n) { ProgressBar1->setValue(int(n)); });
        m_maxrader = qint64(m_rader.tal.size());
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    Timer2->start();
    // Comes after the rows and their number are stored, since the derived class reads them.
    modell();
    Label18->setText(heltal(double(rader)));
    const double pris = double(rader) * radpris(Edittyp->text());
    Label21->setText(kronor(pris));
    // The stake field is overwritten with the price of the frame in whole kronor. With the default
    // rounding, halves go to the even number: 25 rows at 0.50 cost 12.50 and give "12".
    Edit5->setText(QString::number(qint64(std::nearbyint(pris))));
}

// Builds a frame from a stake: it works out how many horses each leg can have for the money, ticks
// them and runs the calculation.
void TfrmRamfonster::Button3Click()
{
    const double pris = radpris(typ);
    if (Edit5->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Insats måste anges"), Edit5);
        return;
    }
    // Kronor as typed, "10 000" too.
    const std::optional<int> insats = typatHeltal(Edit5->text());
    if (!insats) {
        fel(inteheltal(Edit5->text()), Edit5);
        Edit5->selectAll();
        return;
    }
    const Insatsram r = insatsram(m_starter, stoppade(), bockade(), antlopp, pris, *insats);
    // A value other than zero is the number of a stopped leg without a ticked horse.
    if (r.stoppUtanHast) {
        fel(QStringLiteral("Stopp i lopp %1 kräver minst en vald häst").arg(r.stoppUtanHast), Edit5);
        return;
    }
    // The ticks are set silently, so one calculation follows at the end instead of one per horse.
    m_fyller = true;
    for (int l = 1; l <= 8; ++l) {
        // A stopped leg keeps the user's own choice.
        if (Stopp[std::size_t(l)]->isChecked())
            continue;
        QListWidget *lista = Lista[std::size_t(l)];
        // Ticks from the top of the list, so the order in which starters were loaded decides who
        // is chosen: a count of 3 takes the first three. Ticks further down are not removed.
        for (int i = 0; i < std::min(r.antal[std::size_t(l)], lista->count()); ++i)
            lista->item(i)->setCheckState(Qt::Checked);
    }
    m_fyller = false;
    Label18->setText(heltal(double(r.rader)));
    Label21->setText(heltal(r.kostnad));
    Edit5->setText(QString::number(qint64(std::nearbyint(r.kostnad))));
    // Has to be called here, as the tick handler was silenced.
    counttotrader();
    if (r.rader > 0)
        ToolBtnBlixtClick();
    Editmin->setFocus();
}

// Clears ticks and fields but leaves stopped legs as they are. The derived class clears its own
// fields through tomt().
void TfrmRamfonster::ToolBtnEmptyClick()
{
    m_fyller = true;
    for (int l = 1; l <= 8; ++l) {
        if (Stopp[std::size_t(l)]->isChecked())
            continue;
        QListWidget *lista = Lista[std::size_t(l)];
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setCheckState(Qt::Unchecked);
    }
    m_fyller = false;
    Label18->setText(QStringLiteral("0"));
    Label21->setText(QStringLiteral("0"));
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Editmin, editmax})
        e->clear();
    for (QLabel *l : {Label9, Label10, LabelReducerat, LabelReduceratPris})
        l->setVisible(false);
    tomt();
    StatusBar1->setText(1, QString());
    // Brings the focus back to the stake field, or runs whatever a derived class has connected to
    // this timer instead.
    Timer1->start();
}

// Sends the ticked horses and the payout limits to the bet-suggestion window, then closes this
// one.
void TfrmRamfonster::ToolButton1Click()
{
    const PerAvd b = bockade();
    // Leg 1 must have a tick now and must have had one in the latest calculation, so a frame that
    // was never calculated is refused.
    if (b[1] == 0 || m_valda[1].empty()) {
        fel(QStringLiteral("Inga hästar valda"), Edit5);
        return;
    }
    if (!spelforslag) {
        fel(QStringLiteral("Spelförslag är stängt: ramen kan inte flyttas."));
        return;
    }
    // Starts from a copy of the receiving window's band, so fields left empty here keep the values
    // it had. If a field cannot be read, the copy is dropped and nothing is moved.
    Spelforslag::Band band = spelforslag->view().band;
    if (!bandvarden(band))
        return;
    std::array<QStringList, 9> texter;
    int antal = 0;
    for (int l = 1; l <= std::min(antlopp, 8); ++l) {
        const QListWidget *lista = Lista[std::size_t(l)];
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->checkState() == Qt::Checked) {
                // The whole item text is sent, start number and name together.
                texter[std::size_t(l)] << lista->item(i)->text();
                ++antal;
            }
    }
    spelforslag->taEmotRam(texter, antlopp, band);
    StatusBar1->setText(1, QStringLiteral(" Antal flyttade ") + QString::number(antal));
    // The delay leaves time to read the number of moved horses before the window closes.
    Timer3->start();
}

void TfrmRamfonster::ToolButton2Click()
{
    // The diagram needs calculated rows; ticks alone are not enough.
    if (m_maxrader == 0) {
        fel(QStringLiteral("Inga hästar valda"));
        return;
    }
    diagram();
    ProgressBar1->setValue(0);
}

// Ticks or clears a horse by its start number and tells whether it was found. A changed tick
// reaches the same handler as a user's click, so counts and calculation follow.
bool TfrmRamfonster::bocka(int leg, int spar, bool pa)
{
    if (leg < 1 || leg > 8)
        return false;
    QListWidget *lista = Lista[std::size_t(leg)];
    for (int i = 0; i < lista->count(); ++i)
        if (foreblank(lista->item(i)->text()).toInt() == spar) {
            lista->item(i)->setCheckState(pa ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    return false;
}

// Shows how many of the calculated rows remain within the limits and what they cost, and brings
// out the labels hidden until then.
void TfrmRamfonster::visaReducerat(qint64 antal)
{
    Label9->setText(reduceratText(antal, m_maxrader));
    Label10->setText(kronor(double(antal) * radpris(typ)));
    for (QLabel *l : {Label9, Label10, LabelReducerat, LabelReduceratPris})
        l->setVisible(true);
}

void TfrmRamfonster::fel(const QString &text, QWidget *fokus)
{
    ErrorBox::show(this, text);
    if (fokus)
        fokus->setFocus();
}

// Read as typed, "1 234,5" too; a stray letter or minus is refused, not dropped.
bool TfrmRamfonster::tal(QLineEdit *e, double &v)
{
    // On failure `v` is untouched and the text is left selected, so that typing replaces it.
    const std::optional<double> x = typatTal(e->text());
    if (!x) {
        fel(intetal(e->text()), e);
        e->selectAll();
        return false;
    }
    v = *x;
    return true;
}

bool TfrmRamfonster::heltalFalt(QLineEdit *e, int &v)
{
    // Follows the same rule as tal(), but accepts whole numbers only.
    const std::optional<int> x = typatHeltal(e->text());
    if (!x) {
        fel(inteheltal(e->text()), e);
        e->selectAll();
        return false;
    }
    v = *x;
    return true;
}

void TfrmRamfonster::visaDiagram(const QString &rubrik, const std::vector<std::pair<QString, double>> &staplar)
{
    // The chart opens in the same MDI area as this window, or on its own when there is none.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    TFrmTeeChart::oppna(sub ? sub->mdiArea() : nullptr,
                        rubrik + bannamn + QLatin1Char(' ') + kortdatum(datum) + QLatin1Char(' ') + typ, staplar);
}
