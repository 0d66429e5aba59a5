/*
 * Builds a set of modal dialogs in code and turns what the user picks into values that the opener
 * reads back. Each constructor creates the widgets, lays them out and wires the buttons, using two
 * shared helpers for push buttons and button rows. The frame dialog and the driver dialog read
 * their data when they are shown, so the opener must set the race day fields after construction
 * and before showing them. Dialogs that check their input do so in their own OK handler, which
 * reports an error and stays open instead of accepting. The results are left in public members and
 * widgets or computed on request from the rows.
 */
#include "Dialoger.h"

#include <algorithm>

#include "DbError.h"
#include "Dialogregler.h"
#include "ErrorBox.h"
#include "Ramlager.h"
#include "SvenskaTal.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QBrush>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QLocale>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QDate>
#include <QLocale>

#include <stdexcept>

namespace {

// Enter in a dialog is its OK (the default button), wherever the focus is:
// no other button takes it by holding the focus.
QPushButton *knapp(const char *namn, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(namn));
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *knapprad(std::initializer_list<QPushButton *> knappar)
{
    auto *l = new QHBoxLayout;
    // The stretch comes first and takes up the spare width, so the buttons sit at the right edge
    // in the order they are listed.
    l->addStretch();
    for (QPushButton *b : knappar)
        l->addWidget(b);
    return l;
}

} // namespace

// ---------------------------------------------------------------- TdlgRam

TdlgRam::TdlgRam(Tdm &dm, Ramlager &lager, QWidget *parent) : QDialog(parent), m_dm(dm), m_lager(lager)
{
    setObjectName(QStringLiteral("dlgRam"));
    setWindowTitle(QStringLiteral("Välj en Ram eller Ny Ram"));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({"Ram Nr", "Datum", "Bana", "Typ", "Systemnr"});
    auto *val = new QGroupBox(QStringLiteral("Val"), this);
    // The three radio buttons share the group box as parent, and that is what makes Qt treat them
    // as one exclusive choice. A button with another parent would not switch these off.
    RadioButton1 = new QRadioButton(QStringLiteral("Välj ram"), val);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Ta bort ram"), val);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("Ny ram"), val);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton1->setChecked(true);
    auto *vl = new QHBoxLayout(val);
    vl->addWidget(RadioButton1);
    vl->addWidget(RadioButton2);
    vl->addWidget(RadioButton3);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    OKBtn = knapp("OKBtn", QStringLiteral("&OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = knapp("CancelBtn", QStringLiteral("&Avbryt"), this);
    HelpBtn = knapp("HelpBtn", QStringLiteral("&Hjälp"), this);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ListView1);
    l->addWidget(val);
    l->addLayout(knapprad({OKBtn, CancelBtn, HelpBtn}));
    l->addWidget(StatusBar1);
    connect(OKBtn, &QPushButton::clicked, this, &TdlgRam::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("sparaochhamtaram.htm"))); });
    // A double click takes the same path as OK, so the radio button in force decides what it means
    // for the row.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TdlgRam::OKBtnClick);
    resize(420, 300);
}

void TdlgRam::utanNyRam()
{
    setWindowTitle(QStringLiteral("Välj ram"));
    // Hiding the button also changes what val() can answer, since it counts "Ny ram" only while
    // the button is not hidden.
    RadioButton3->setVisible(false);
    // A hidden button must not stay checked, or the group would show no choice at all. Any other
    // choice already made is left alone.
    if (RadioButton3->isChecked())
        RadioButton1->setChecked(true);
}

TdlgRam::Val TdlgRam::val() const
{
    // isVisibleTo(this) asks whether the button would show when the dialog does. Unlike
    // isVisible(), it gives the same answer before the dialog opens and after it has closed, which
    // is when the opener asks.
    if (RadioButton3->isChecked() && RadioButton3->isVisibleTo(this))
        return Val::Ny;
    return RadioButton2->isChecked() ? Val::TaBort : Val::Valj;
}

int TdlgRam::ramid() const
{
    // This is tested first because a row can still be current in the list while "Ny ram" is
    // checked, and its id must not be returned then.
    if (val() == Val::Ny)
        return 0;
    const QTreeWidgetItem *i = ListView1->currentItem();
    return i ? i->data(0, Qt::UserRole).toInt() : 0;
}

void TdlgRam::showEvent(QShowEvent *e)
{
    // The rows are read here and not in the constructor because tvldag is set by the opener after
    // construction. Each show event reads them afresh.
    lasRamar();
    QDialog::showEvent(e);
}

// Refills the list from the store. Both reads come before the first row is added, so a DbError
// from either leaves the list empty and ramnr as it was.
void TdlgRam::lasRamar()
{
    ListView1->clear();
    try {
        const auto ramar = m_lager.ramar(tvldag);
        QString datum, bana, typ;
        // The date, track and type are fetched once, for the current day in m_dm, and repeated on
        // every row. The frames themselves are chosen by tvldag.
        m_lager.dag(m_dm.curdagid, datum, bana, typ);
        // Until OK is pressed, ramnr holds the highest frame number in the list: frames 1, 2 and 5
        // give 5, and an empty list gives 0.
        ramnr = 0;
        for (const auto &h : ramar) {
            // Passing the tree as parent both appends the row and hands over its ownership, so
            // clear() frees it. A frame without a system number gets a blank last column.
            auto *it = new QTreeWidgetItem(ListView1, {QString::number(h.nr), datum, bana, typ,
                                                      h.systemnr > 0 ? QString::number(h.systemnr) : QString()});
            // Two different numbers are stored with the row: the frame's id under column 0, read
            // by ramid(), and its frame number under column 1, read by OKBtnClick(). Swapping the
            // columns would mix them up without any error.
            it->setData(0, Qt::UserRole, h.id);
            it->setData(1, Qt::UserRole, h.nr);
            ramnr = std::max(ramnr, h.nr);
        }
        StatusBar1->setText(QStringLiteral("  Antal ramar ") + QString::number(ramar.size()));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

// Collects the frame numbers in list order together with the position of the current row, -1 when
// there is none. With rows 1, 2 and 5 and the last one current, nummer is {1, 2, 5} and vald is 2.
void TdlgRam::OKBtnClick()
{
    std::vector<int> nummer;
    int vald = -1;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        nummer.push_back(ListView1->topLevelItem(i)->data(1, Qt::UserRole).toInt());
        if (ListView1->topLevelItem(i) == ListView1->currentItem())
            vald = i;
    }
    // An empty result means that no number could be settled, so the dialog stays open and the
    // focus goes back to the list.
    const std::optional<int> nr = ramdialogNr(nummer, val() == Val::Ny, vald);
    if (!nr) {
        ErrorBox::show(this, QStringLiteral("Inget är valt."));
        ListView1->setFocus();
        return;
    }
    // ramnr now changes from the highest number in the list to the result. It must be set before
    // accept(), since the opener reads it once the dialog has closed.
    ramnr = *nr;
    accept();
}

// ---------------------------------------------------------------- Tdlgranktal

Tdlgranktal::Tdlgranktal(double ub2, double ub3, QWidget *parent) : QDialog(parent), m_ub2(ub2), m_ub3(ub3)
{
    setObjectName(QStringLiteral("dlgranktal"));
    setWindowTitle(QStringLiteral("Välj ranktal"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto *rank = new QGroupBox(QStringLiteral("Rank"), this);
    RBab = new QRadioButton(QStringLiteral("AB-hästar"), rank);
    RBab->setObjectName(QStringLiteral("RBab"));
    RBabc = new QRadioButton(QStringLiteral("ABC-hästar"), rank);
    RBabc->setObjectName(QStringLiteral("RBabc"));
    RBab->setChecked(true);
    auto *rl = new QVBoxLayout(rank);
    rl->addWidget(RBab);
    rl->addWidget(RBabc);
    OKBtn = knapp("OKBtn", QStringLiteral("&OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = knapp("CancelBtn", QStringLiteral("&Avbryt"), this);
    auto *l = new QVBoxLayout(this);
    auto *f = new QHBoxLayout;
    f->addWidget(new QLabel(QStringLiteral("Ange tal"), this));
    f->addWidget(Edit1);
    l->addLayout(f);
    l->addWidget(rank);
    l->addLayout(knapprad({OKBtn, CancelBtn}));
    auto band = [](double v) { return SvenskaTal::exakt(v); };
    // The clicked signal fires for user clicks but not for setChecked(), and it fires even when
    // the button is already checked. Clicking the same choice again therefore puts its limit back
    // over a typed value.
    connect(RBab, &QRadioButton::clicked, this, [this, band] { Edit1->setText(band(m_ub2)); });
    connect(RBabc, &QRadioButton::clicked, this, [this, band] { Edit1->setText(band(m_ub3)); });
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgranktal::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The setChecked() call above sends no clicked signal, so the starting value for "AB-hästar"
    // has to be filled in here.
    Edit1->setText(band(m_ub2));
}

void Tdlgranktal::OKBtnClick()
{
    // An empty text means the input is accepted. The number is not converted or stored here; it
    // stays as text in Edit1 for the opener.
    const QString fel = ranktalFel(Edit1->text());
    if (!fel.isEmpty()) {
        ErrorBox::show(this, fel);
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    accept();
}

// ---------------------------------------------------------------- Tdlgspelstopp

Tdlgspelstopp::Tdlgspelstopp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgspelstopp"));
    setWindowTitle(QStringLiteral("Spara ranking"));
    auto *g = new QGroupBox(QStringLiteral("Välj funktion"), this);
    RBAterlas = new QRadioButton(QStringLiteral("Återläs sparad ranking"), g);
    RBAterlas->setObjectName(QStringLiteral("RBAterlas"));
    RBSpara = new QRadioButton(QStringLiteral("Spara Ranking"), g);
    RBSpara->setObjectName(QStringLiteral("RBSpara"));
    RBSpara->setChecked(true);
    auto *gl = new QVBoxLayout(g);
    gl->addWidget(RBAterlas);
    gl->addWidget(RBSpara);
    OKBtn = knapp("OKBtn", QStringLiteral("&OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = knapp("CancelBtn", QStringLiteral("&Avslua"), this);
    HelpBtn = knapp("HelpBtn", QStringLiteral("&Hjälp"), this);
    auto *l = new QVBoxLayout(this);
    l->addWidget(g);
    l->addLayout(knapprad({OKBtn, CancelBtn, HelpBtn}));
    // OK only closes the dialog. Nothing is saved or recalled here; the opener finds the choice in
    // RBSpara and RBAterlas.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("spararanking.htm"))); });
}

// ---------------------------------------------------------------- Tdlgautomatspel

Tdlgautomatspel::Tdlgautomatspel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgautomatspel"));
    setWindowTitle(QStringLiteral("Skapa System"));
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // The blank first entry makes the list index equal to the number of bankers: blank is 0 and
    // "2" is index 2. Button1Click(), OKBtnClick() and egnaLasta() use the index as that number,
    // so entries must not be reordered.
    ComboBox3->addItems({QString(), "1", "2", "3"});
    ComboBox6 = new QComboBox(this);
    ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
    ComboBox6->addItems({QString(), "Ranktal", "Odds", "Streck", "Unibet"});
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ComboBox5 = new QComboBox(this);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    // Here too the blank entry comes first, so that the index equals the limit, from 1 to 15, with
    // 0 for no choice.
    ComboBox5->addItem(QString());
    for (int i = 1; i <= 15; ++i)
        ComboBox5->addItem(QString::number(i));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Button1 = knapp("Button1", QStringLiteral(" . . . ."), this);
    Button3 = knapp("Button3", QStringLiteral("Egna"), this);
    Button2 = knapp("Button2", QStringLiteral("Hjälp"), this);
    OKBtn = knapp("OKBtn", QStringLiteral("&OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = knapp("CancelBtn", QStringLiteral("&Avbryt"), this);
    auto *g = new QGridLayout;
    int r = 0;
    // Adds one labelled row to the grid and moves the shared row counter r on, so the order of the
    // calls below is the order on screen. The optional third widget is a button beside the field.
    auto rad = [&](const QString &text, QWidget *w, QWidget *extra = nullptr) {
        g->addWidget(new QLabel(text, this), r, 0);
        g->addWidget(w, r, 1);
        if (extra)
            g->addWidget(extra, r, 2);
        ++r;
    };
    rad(QStringLiteral("Antal spikar"), ComboBox3, Button3);
    rad(QStringLiteral("Spiktyp "), ComboBox6);
    rad(QStringLiteral("Insats"), Edit1);
    rad(QStringLiteral("Max antal hästar"), ComboBox5);
    rad(QStringLiteral("Systemnr"), Edit2, Button1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(knapprad({OKBtn, CancelBtn, Button2}));
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgautomatspel::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &Tdlgautomatspel::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &Tdlgautomatspel::Button1Click);
    connect(Button2, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("skapasystem3.htm"))); });
}

void Tdlgautomatspel::Button1Click()
{
    if (!valjSystem)
        return;
    // The index is -1 when the list shows no entry, which happens after own bankers above 3, and
    // is counted as 0 here.
    const int spikarValda = std::max(ComboBox3->currentIndex(), 0);
    // With 7 legs and 2 bankers the picker is asked for 5 guarded legs. The outer limit keeps the
    // number from going negative, for instance when antlopp is still 0.
    const int nr = valjSystem(std::max(antlopp - spikarValda, 0));
    // A result of 0 means nothing was picked, and the number already in the field is then kept.
    if (nr > 0)
        Edit2->setText(QString::number(nr));
}

void Tdlgautomatspel::OKBtnClick()
{
    // An index of -1 is passed on as 0, the same as the blank entry. The flag egna goes along so
    // that the check knows whether own bankers are loaded.
    const Automatfel f = automatspelFel(ComboBox3->currentIndex() < 0 ? 0 : ComboBox3->currentIndex(),
                                        ComboBox6->currentIndex() < 0 ? 0 : ComboBox6->currentIndex(), egna,
                                        Edit1->text(), Edit2->text());
    if (f.falt == Automatfel::Ingen) {
        accept();
        return;
    }
    ErrorBox::show(this, f.text);
    // A list has no typed text to mark, so it only gets the focus.
    if (f.falt == Automatfel::Spiktyp) {
        ComboBox6->setFocus();
        return;
    }
    // The refused text is marked, so that what is typed next replaces it.
    QLineEdit *e = f.falt == Automatfel::Insats ? Edit1 : Edit2;
    e->setFocus();
    e->selectAll();
}

void Tdlgautomatspel::egnaLasta(const std::array<std::array<QString, 3>, 9> &falt)
{
    // The earlier own bankers are dropped before the new ones are read, so refused input leaves
    // none at all and not the previous set.
    spikar = {};
    sparlopp = {};
    spikant = 0;
    egna = false;
    EgnaSpikar e;
    try {
        // The result goes into a local first. When lasEgna throws, the members keep their cleared
        // values and are never half filled.
        e = lasEgna(falt);
    } catch (const std::invalid_argument &x) {
        ErrorBox::show(this, QString::fromStdString(x.what()));
        return;
    }
    spikar = e.spikar;
    sparlopp = e.sparlopp;
    spikant = e.spikant;
    egna = e.egna;
    // The list only goes up to 3. With 2 own bankers it shows "2"; with 5 it shows nothing, while
    // spikant still holds 5.
    ComboBox3->setCurrentIndex(spikant <= 3 ? spikant : -1);
    ComboBox6->setCurrentIndex(0);
    Edit1->setFocus();
}

void Tdlgautomatspel::Button3Click()
{
    TDlgSpikar dlg(this);
    // The fields are read while dlg still exists. A cancelled dialog skips egnaLasta() altogether,
    // so own bankers loaded earlier stay in force.
    if (dlg.exec() == QDialog::Accepted)
        egnaLasta(dlg.falt());
}

// ---------------------------------------------------------------- TdlgHastperKusk

TdlgHastperKusk::TdlgHastperKusk(Tdm &dm, std::function<bool(int, int)> finnsnr, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_finnsnr(std::move(finnsnr))
{
    setObjectName(QStringLiteral("dlgHastperKusk"));
    setWindowTitle(QStringLiteral("Hästar per kusk"));
    resize(594, 346);
    auto *kl = new QLabel(QStringLiteral("Kusk"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    DBGrid1 = new QTableWidget(0, 10, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Avd"), QStringLiteral("Spår"), QStringLiteral("Häst"),
                                        QStringLiteral("Odds"), QStringLiteral("Streck%"), QStringLiteral("Ranktal"),
                                        QStringLiteral("Rank"), QStringLiteral("Mtidrank"), QStringLiteral("M-tid"),
                                        QStringLiteral("Vald")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    OKBtn = knapp("OKBtn", QStringLiteral("&OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = knapp("CancelBtn", QStringLiteral("&Avbryt"), this);
    HelpBtn = knapp("HelpBtn", QStringLiteral("&Hjälp"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(kl);
    top->addWidget(ComboBox1, 1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(DBGrid1, 1);
    l->addLayout(knapprad({OKBtn, CancelBtn, HelpBtn}));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("hastarperkusk.htm"))); });
    // Choosing another driver refills the grid. initform() blocks this signal while it fills the
    // list and makes the call itself.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { visahastar(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { vaxla(r); });
}

void TdlgHastperKusk::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first show loads the drivers. Later shows keep the list and the marks already made.
    if (!m_init)
        initform();
}

void TdlgHastperKusk::initform()
{
    // Set before any reading, so that a failed read is reported once and not started again by the
    // next show event.
    m_init = true;
    // The rows are coloured by the bands; they are read once per run.
    try {
        if (m_dm.ub4 == 0)
            m_dm.colorinit();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    std::vector<KuskPaDagen> kuskar;
    try {
        // first and last must be in place before visahastar() runs, since it uses them together
        // with typ to read a driver's starts.
        m_dm.getfirstlasttvlidtyp(datum, bana, typ, first, last);
        kuskar = kuskarPaDagen(m_dm.db(), datum, bana, typ);
    } catch (const DbError &e) {
        // The dialog stays open without drivers, so that it can be closed as usual.
        first = last = 0;
        ErrorBox::show(this, QStringLiteral("Dagens kuskar kunde inte läsas: ") + e.text());
    }
    kusknr.clear();
    // Adding the first item to an empty combo box makes it current and sends currentIndexChanged.
    // Without the blocker visahastar() would run in the middle of the filling, and the direct call
    // at the end would come on top of it.
    const QSignalBlocker b(ComboBox1);
    ComboBox1->clear();
    for (const KuskPaDagen &k : kuskar) {
        // kusknr grows in step with the list, so a list index leads straight to the driver number.
        // Its size after the push is the driver's position counted from 1.
        kusknr.push_back(k.nr);
        ComboBox1->addItem(kuskText(k, int(kusknr.size())));
    }
    ComboBox1->setCurrentIndex(kuskar.empty() ? -1 : 0);
    visahastar();
}

// Works in two steps: it reads the chosen driver's starts if m_dsprog has none of them, then
// rebuilds the grid from m_dsprog alone. Starts of drivers shown earlier stay in memory, and so do
// their marks.
void TdlgHastperKusk::visahastar()
{
    const int i = ComboBox1->currentIndex();
    if (i >= 0 && i < int(kusknr.size())) {
        const int d = kusknr[size_t(i)];
        const bool har = std::any_of(m_dsprog.begin(), m_dsprog.end(), [d](const KuskStart &s) { return s.kusk == d; });
        if (!har) {
            try {
                std::vector<KuskStart> nya = kuskensStarter(m_dm.db(), d, typ, first, last);
                for (KuskStart &s : nya) {
                    // The opener's frame is consulted only when a start is first read. After that
                    // the mark belongs to the dialog, so a mark the user has removed does not come
                    // back on returning to the driver.
                    if (m_finnsnr && m_finnsnr(s.spar, s.avd))
                        s.vald = QStringLiteral("X");
                    m_dsprog.push_back(s);
                }
            } catch (const DbError &e) {
                // What was read before stays; this driver is tried again next time.
                ErrorBox::show(this, e.text());
            }
        }
    }
    // Rows are kept as indexes, since pointers into m_dsprog would break when it grows. If the
    // first driver read had three starts and the second two, showing the second gives {3, 4}, and
    // grid row 1 is m_dsprog[4].
    m_visade.clear();
    const int d = i >= 0 && i < int(kusknr.size()) ? kusknr[size_t(i)] : -1;
    for (size_t k = 0; k < m_dsprog.size(); ++k)
        if (m_dsprog[k].kusk == d)
            m_visade.push_back(int(k));
    DBGrid1->setRowCount(int(m_visade.size()));
    // The ranking value is written the Swedish way with two decimals, so 12.5 shows as "12,50".
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    for (int r = 0; r < int(m_visade.size()); ++r) {
        const KuskStart &s = m_dsprog[size_t(m_visade[size_t(r)])];
        const QStringList t{QString::number(s.avd), QString::number(s.spar), s.hast, QString::number(s.odds),
                            QString::number(s.streck), sv.toString(s.ranktal, 'f', 2), QString::number(s.rank),
                            QString::number(s.mtidrank), QString::number(s.mtid), s.vald};
        const QBrush farg(radfarg(s));
        for (int c = 0; c < t.size(); ++c) {
            auto *it = new QTableWidgetItem(t[c]);
            it->setBackground(farg);
            // The table owns its items, and setItem() deletes the one that was in the cell before.
            DBGrid1->setItem(r, c, it);
        }
    }
}

void TdlgHastperKusk::vaxla(int rad)
{
    // vaxla() is public and takes a plain row number, so a row outside the grid is ignored.
    if (rad < 0 || rad >= int(m_visade.size()))
        return;
    // This is a reference into m_dsprog, not a copy, so the mark is still there after switching to
    // another driver and back.
    KuskStart &s = m_dsprog[size_t(m_visade[size_t(rad)])];
    s.vald = s.vald.isEmpty() ? QStringLiteral("X") : QString();
    // The new item replaces the one in the "Vald" column and starts without a background, so the
    // row colour has to be set again.
    auto *it = new QTableWidgetItem(s.vald);
    it->setBackground(radfarg(s));
    DBGrid1->setItem(rad, 9, it);
}

QColor TdlgHastperKusk::radfarg(const KuskStart &s) const
{
    // kuskRadFarg() makes the decision; this method only fetches the matching colour from m_dm,
    // which fills in the three parts by reference.
    const KuskRadFarg f = kuskRadFarg(s, m_dm.beroende);
    quint8 r = 0, g = 0, b = 0;
    if (f.vinnare)
        m_dm.getWinnerColor(r, g, b);
    else
        m_dm.getbrushcolor(f.varde, r, g, b);
    return QColor(r, g, b);
}

// Returns copies in grid order. Marked and unmarked starts are both included, so the caller has to
// look at vald; marks made under other drivers are not part of the answer.
std::vector<KuskStart> TdlgHastperKusk::visade() const
{
    std::vector<KuskStart> v;
    for (int k : m_visade)
        v.push_back(m_dsprog[size_t(k)]);
    return v;
}

// ---------------------------------------------------------------- TdlgMtidRank

TdlgMtidRank::TdlgMtidRank(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgMtidRank"));
    setWindowTitle(QStringLiteral("Maskintidsrank"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Ta med hästar med maskintidsrank"), this));
    auto *rad = new QHBoxLayout;
    // Box i stands for rank i + 1, a link that valda() depends on when it turns ticks back into
    // ranks.
    for (int i = 0; i < 3; ++i) {
        CheckBox[std::size_t(i)] = new QCheckBox(QString::number(i + 1), this);
        CheckBox[std::size_t(i)]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        rad->addWidget(CheckBox[std::size_t(i)]);
    }
    CheckBox[0]->setChecked(true);
    l->addLayout(rad);
    OKBtn = knapp("OKBtn", QStringLiteral("&OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = knapp("CancelBtn", QStringLiteral("&Avsluta"), this);
    l->addLayout(knapprad({OKBtn, CancelBtn}));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Ticking the first and third box gives {1, 3}. The list is empty when nothing is ticked, and OK
// accepts that too.
QList<int> TdlgMtidRank::valda() const
{
    QList<int> v;
    for (int i = 0; i < 3; ++i)
        if (CheckBox[std::size_t(i)]->isChecked())
            v << i + 1;
    return v;
}

// ---------------------------------------------------------------- Tdlgvaljbanprog

Tdlgvaljbanprog::Tdlgvaljbanprog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgvaljbanprog"));
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Rank"), QStringLiteral("Spår"), QStringLiteral("Häst"), QStringLiteral("Vald")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    OKBtn = knapp("OKBtn", QStringLiteral("&OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = knapp("CancelBtn", QStringLiteral("&Avsluta"), this);
    BtnAlla = knapp("BtnAlla", QStringLiteral("Välj alla"), this);
    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGrid1);
    l->addLayout(knapprad({OKBtn, CancelBtn, BtnAlla}));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Writes straight into the cells of column 3, which works because laggTill() gives every row
    // an item there, also when the start is unmarked.
    connect(BtnAlla, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < DBGrid1->rowCount(); ++r)
            DBGrid1->item(r, 3)->setText(QStringLiteral("X"));
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        QTableWidgetItem *it = DBGrid1->item(r, 3);
        it->setText(it->text() == u"X" ? QString() : QStringLiteral("X"));
    });
    resize(360, 420);
}

// Appends one row at the end, so the order of the calls becomes the order of the list. The column
// order matters: sparlista() takes the start number from column 1 and the mark from column 3.
void Tdlgvaljbanprog::laggTill(int rank, int spar, const QString &horse, bool vald)
{
    const int r = DBGrid1->rowCount();
    DBGrid1->insertRow(r);
    const QStringList t{QString::number(rank), QString::number(spar), horse, vald ? QStringLiteral("X") : QString()};
    for (int c = 0; c < 4; ++c)
        DBGrid1->setItem(r, c, new QTableWidgetItem(t[c]));
}

// The grid itself is the only store of the marks. Numbers come in row order, not sorted: if the
// rows hold 7, 3 and 11 and the first two are marked, the result is "7,3". With no marks it is an
// empty string.
QString Tdlgvaljbanprog::sparlista() const
{
    QStringList l;
    for (int r = 0; r < DBGrid1->rowCount(); ++r)
        if (DBGrid1->item(r, 3)->text() == u"X")
            l << DBGrid1->item(r, 1)->text();
    return l.join(QLatin1Char(','));
}
