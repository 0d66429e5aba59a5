/*
 * Sizes stakes for the starts of a date and track as shares of a typed bank, and saves rows
 * against the stored bank. ToolBtnBlixtClick reads the fields, fetches the starts and keeps what
 * Kelly::berakna returns in rader; visaRader copies that list to the grid, so a grid row and its
 * rader index must stay equal. Edited odds are recalculated by ToolButton3Click without a new
 * fetch. Saving goes through sparaRad, which relies on m_korBank and m_sparatSedanKorning, so
 * every calculation has to report its bank to nyKorning first.
 */
#include "TfrmKelly.h"

#include "Clock.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Heltalsfalt.h"
#include "KellyLager.h"
#include "KellyRapporter.h"
#include "KellyUi.h"
#include "PanelStatusBar.h"
#include "SvenskaTal.h"
#include "Talfel.h"
#include "Tdlgbank.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "TfrmKellySam.h"
#include "TfrmKellyUtv.h"
#include "Tfrmkellydb.h"
#include "Tfrmkellyoptimering.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "WindowOpeners.h"
#include "report/ReportOutput.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

// Points to the window created last and turns null by itself when that window is destroyed, so
// users must test it.
QPointer<TfrmKelly> frmKelly;

namespace {
// The order must match both the headings given to KellyUi::grid and the texts built in visaRader.
// KPlv is 8 and KOdds is 9, the two columns that can be edited.
enum Kolumn { KDatum, KBana, KTyp, KLopp, KAvd, KSpar, KHorse, KRank, KPlv, KOdds, KPlac, KStake, KKr, KPay };
}

TfrmKelly::TfrmKelly(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmKelly"));
    frmKelly = this;
    ToolBtnEmpty->setToolTip(QStringLiteral("Töm"));
    ToolBtnSearch->setToolTip(QStringLiteral("Sök "));
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna"));
    using KellyUi::knapp;
    ToolButton3 = knapp(ToolBar1, this, QStringLiteral("ToolButton3"), QStringLiteral("Beräkning efter manuell ändring"));
    ToolButton2 = knapp(ToolBar1, this, QStringLiteral("ToolButton2"), QStringLiteral("Sammanvägt odds"));
    ToolButton1 = knapp(ToolBar1, this, QStringLiteral("ToolButton1"), QStringLiteral("Spara i databas"));
    ToolBtnATGInlamning = knapp(ToolBar1, this, QStringLiteral("ToolBtnATGInlamning"), QStringLiteral("Sparade spel"));
    ToolButton5 = knapp(ToolBar1, this, QStringLiteral("ToolButton5"), QStringLiteral("Bank"));
    ToolButton6 = knapp(ToolBar1, this, QStringLiteral("ToolButton6"), QStringLiteral("Utvärdering av Kellyspel"));
    ToolButton7 = knapp(ToolBar1, this, QStringLiteral("ToolButton7"), QStringLiteral("Utskrift"));
    ToolBtnAlla = knapp(ToolBar1, this, QStringLiteral("ToolBtnAlla"), QStringLiteral("Lämna in alla"));
    ToolButton8 = knapp(ToolBar1, this, QStringLiteral("ToolButton8"),
                        QStringLiteral("Ta bort sparade Kelly spel för angivet datum"));
    ToolBtnStarttid = knapp(ToolBar1, this, QStringLiteral("ToolBtnStarttid"), QStringLiteral("Starttid"));
    ToolBtnOpt = knapp(ToolBar1, this, QStringLiteral("ToolBtnOpt"), QStringLiteral("Optimering av Kelly"));

    DateTimePicker1 = new QDateEdit(Clock::instance().today(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    ComboBoxBana = new QComboBox(this);
    ComboBoxBana->setObjectName(QStringLiteral("ComboBoxBana"));
    ComboBoxBana->addItems(KellyUi::banor());
    ComboBoxRank = new QComboBox(this);
    ComboBoxRank->setObjectName(QStringLiteral("ComboBoxRank"));
    // Free text can be typed here, so the value is checked when it is read and not when it is
    // entered.
    ComboBoxRank->setEditable(true);
    for (int i = 1; i <= 6; ++i)
        ComboBoxRank->addItem(QString::number(i));

    auto *typer = new QGroupBox(QStringLiteral("Urval"), this);
    auto *typLayout = new QHBoxLayout(typer);
    const auto box = [&](const QString &namn, const QString &text) {
        auto *c = new QCheckBox(text, typer);
        c->setObjectName(namn);
        typLayout->addWidget(c);
        return c;
    };
    CheckBoxAlla = box(QStringLiteral("CheckBoxAlla"), QStringLiteral("Alla"));
    CheckBoxV86 = box(QStringLiteral("CheckBoxV86"), QStringLiteral("V86"));
    CheckBoxV75 = box(QStringLiteral("CheckBoxV75"), QStringLiteral("V75"));
    CheckBoxV65 = box(QStringLiteral("CheckBoxV65"), QStringLiteral("V65"));
    CheckBoxV64 = box(QStringLiteral("CheckBoxV64"), QStringLiteral("V64"));
    CheckBoxV5 = box(QStringLiteral("CheckBoxV5"), QStringLiteral("V5"));
    CheckBoxV4 = box(QStringLiteral("CheckBoxV4"), QStringLiteral("V4"));
    CheckBoxAlla->setChecked(true);

    const auto edit = [this](const QString &namn, bool readOnly = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(namn);
        e->setReadOnly(readOnly);
        e->setMaximumWidth(120);
        return e;
    };
    EditBank = edit(QStringLiteral("EditBank"));
    EditSafety = edit(QStringLiteral("EditSafety"));
    EditVinst = edit(QStringLiteral("EditVinst"), true);
    EditInsats = edit(QStringLiteral("EditInsats"), true);
    EditNetto = edit(QStringLiteral("EditNetto"), true);
    CheckBoxTomrader = new QCheckBox(QStringLiteral("Ta bort tomrader"), this);
    CheckBoxTomrader->setObjectName(QStringLiteral("CheckBoxTomrader"));
    ButtonVinst = new QPushButton(QStringLiteral("Vinst"), this);
    ButtonVinst->setObjectName(QStringLiteral("ButtonVinst"));
    LabelVinst = new QLabel(QStringLiteral(" = "), this);
    LabelVinst->setObjectName(QStringLiteral("LabelVinst"));

    RadioGroup1 = new QGroupBox(QStringLiteral("Typ av Odds"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *kallor = new QHBoxLayout(RadioGroup1);
    oddsGrupp = new QButtonGroup(this);
    for (Kelly::Kalla k : {Kelly::Kalla::SHRank, Kelly::Kalla::PlvOdds, Kelly::Kalla::Vinstchans, Kelly::Kalla::P2Odds}) {
        auto *rb = new QRadioButton(Kelly::kallnamn(k), RadioGroup1);
        rb->setObjectName(QStringLiteral("RadioOdds") + QString::number(int(k)));
        // The button id is the enum value, which lets kalla() cast the checked id straight back to
        // a source.
        oddsGrupp->addButton(rb, int(k));
        kallor->addWidget(rb);
    }
    // This needs a listed source with the value 0, since button() returns null for an unknown id.
    oddsGrupp->button(0)->setChecked(true);

    auto *val = new QGridLayout;
    val->addWidget(new QLabel(QStringLiteral("Datum"), this), 0, 0);
    val->addWidget(DateTimePicker1, 0, 1);
    val->addWidget(new QLabel(QStringLiteral("Bana"), this), 0, 2);
    val->addWidget(ComboBoxBana, 0, 3);
    val->addWidget(new QLabel(QStringLiteral("Antal rank"), this), 0, 4);
    val->addWidget(ComboBoxRank, 0, 5);
    val->addWidget(new QLabel(QStringLiteral("Bank"), this), 0, 6);
    val->addWidget(EditBank, 0, 7);
    val->addWidget(new QLabel(QStringLiteral("Safety marg"), this), 0, 8);
    val->addWidget(EditSafety, 0, 9);
    val->addWidget(typer, 1, 0, 1, 6);
    val->addWidget(RadioGroup1, 1, 6, 1, 4);
    auto *resultat = new QGroupBox(QStringLiteral("Resultat"), this);
    auto *res = new QHBoxLayout(resultat);
    for (auto [text, e] : {std::pair{"Vinst", EditVinst}, std::pair{"Insats", EditInsats}, std::pair{"Netto", EditNetto}}) {
        res->addWidget(new QLabel(QString::fromUtf8(text), resultat));
        res->addWidget(e);
    }
    res->addWidget(CheckBoxTomrader);
    res->addWidget(ButtonVinst);
    res->addWidget(LabelVinst, 1);
    val->addWidget(resultat, 2, 0, 1, 10);

    DBGrid1 = KellyUi::grid(this, QStringLiteral("DBGrid1"),
                            {QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Typ"), QStringLiteral("Lopp"),
                             QStringLiteral("Avd"), QStringLiteral("Spår"), QStringLiteral("Häst"), QStringLiteral("Rank"),
                             QStringLiteral("SHRank"), QStringLiteral("ATGOdds"), QStringLiteral("Placering"),
                             QStringLiteral("Insats%"), QStringLiteral("Insats Kr"), QStringLiteral("Vinst")});
    // These triggers say how an edit starts; which cells accept one is decided by the item flags
    // in visaRader.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    panel2Layout()->addLayout(val);
    panel2Layout()->addWidget(DBGrid1, 1);
    DBNavigator1->hide();

    visaBank();
    EditSafety->setText(KellyUi::tal(m_dm.safety, 2, false));

    // Questions, modal dialogs and the report preview go through these function members, so they
    // can be replaced without changing the handlers that call them.
    fraga = [this](const QString &text) {
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    fragaUnderNoll = [this](const QString &text) { return KellyUi::fragaUnderNoll(this, text); };
    visaModal = [](QDialog *d) { return d->exec(); };
    visaRapport = [this](const BandedReport &r) { ReportOutput::preview(r, this); };

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmKelly::ToolBtnBlixtClick);
    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmKelly::ToolBtnEmptyClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmKelly::ToolBtnSearchClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kellykalkylator.htm"))); });
    connect(ToolButton3, &QToolButton::clicked, this, &TfrmKelly::ToolButton3Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmKelly::ToolButton2Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmKelly::ToolButton1Click);
    connect(ToolBtnATGInlamning, &QToolButton::clicked, this, &TfrmKelly::ToolBtnATGInlamningClick);
    connect(ToolButton5, &QToolButton::clicked, this, &TfrmKelly::ToolButton5Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TfrmKelly::ToolButton6Click);
    connect(ToolButton7, &QToolButton::clicked, this, &TfrmKelly::ToolButton7Click);
    connect(ToolBtnAlla, &QToolButton::clicked, this, &TfrmKelly::ToolBtnAllaClick);
    connect(ToolButton8, &QToolButton::clicked, this, &TfrmKelly::ToolButton8Click);
    connect(ToolBtnStarttid, &QToolButton::clicked, this, &TfrmKelly::ToolBtnStarttidClick);
    connect(ToolBtnOpt, &QToolButton::clicked, this, &TfrmKelly::ToolBtnOptClick);
    connect(ButtonVinst, &QPushButton::clicked, this, &TfrmKelly::ButtonVinstClick);
    connect(oddsGrupp, &QButtonGroup::idClicked, this, [this](int) { oddsKallaKlick(); });
    connect(ComboBoxRank, &QComboBox::activated, this, [this](int) { ToolBtnBlixtClick(); });
    // Only the first entry starts a calculation at once. After another track has been chosen the
    // user starts it with the calculate button.
    connect(ComboBoxBana, &QComboBox::activated, this, [this](int i) {
        if (i == 0)
            ToolBtnBlixtClick();
    });
    for (QCheckBox *c : {CheckBoxAlla, CheckBoxV86, CheckBoxV75, CheckBoxV65, CheckBoxV64, CheckBoxV5, CheckBoxV4})
        connect(c, &QCheckBox::clicked, this, [this, c](bool) { typKlick(c); });
    // Ticking drops the rows without a stake at once. Unticking brings none back: they are gone
    // from rader until the next full calculation.
    connect(CheckBoxTomrader, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            tomrader();
    });
    // The own odds and the operator odds may be edited before "Beräkning efter manuell ändring".
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        // While visaRader fills the grid m_tyst is set and changes are not edits. The row test
        // protects the indexing below when the grid has more rows than rader.
        if (m_tyst || it->row() >= rader.size())
            return;
        if (it->column() != KPlv && it->column() != KOdds)
            return;
        int &odds = it->column() == KPlv ? rader[it->row()].plvodds : rader[it->row()].odds;
        // Odds are whole tenths ("45" is 4,5); an own odds left empty is none.
        heltalICell(this, it, odds, it->column() == KPlv ? std::optional<int>(0) : std::nullopt);
    });

    laddaformpos(this, 140, 118, 890, 640, QStringLiteral("Kellykalkylator"));
    setWindowTitle(QStringLiteral("Kellykalkylator"));
}

TfrmKelly::~TfrmKelly() = default;

// checkedId() is -1 when no button is checked; qMax turns that into source 0.
Kelly::Kalla TfrmKelly::kalla() const { return Kelly::Kalla(qMax(0, oddsGrupp->checkedId())); }

Kelly::Urval TfrmKelly::urval() const
{
    Kelly::Urval u;
    u.alla = CheckBoxAlla->isChecked();
    u.v86 = CheckBoxV86->isChecked();
    u.v75 = CheckBoxV75->isChecked();
    u.v65 = CheckBoxV65->isChecked();
    u.v64 = CheckBoxV64->isChecked();
    u.v5 = CheckBoxV5->isChecked();
    u.v4 = CheckBoxV4->isChecked();
    return u;
}

QString TfrmKelly::datum() const { return DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")); }

// An empty code stands for all tracks. It is also what a failed lookup may give, so callers ask
// banfel before they trust an empty result.
QString TfrmKelly::bankod() const
{
    if (ComboBoxBana->currentIndex() <= 0 && ComboBoxBana->currentText() == u"Alla")
        return {};
    return valdbankod(m_dm, ComboBoxBana->currentText()).kod;
}

// Makes the same lookup as bankod but returns its error text, empty when the track is usable or
// all tracks are chosen.
QString TfrmKelly::banfel() const
{
    if (ComboBoxBana->currentIndex() <= 0 && ComboBoxBana->currentText() == u"Alla")
        return {};
    return valdbankod(m_dm, ComboBoxBana->currentText()).fel;
}

// The last checked box in this order wins, since each one overwrites t. With V75 and V64 checked
// the result is "V64", with V86 among them it is "V86", and with none it is empty.
QString TfrmKelly::typtext() const
{
    QString t;
    for (QCheckBox *c : {CheckBoxV75, CheckBoxV65, CheckBoxV64, CheckBoxV5, CheckBoxV4, CheckBoxV86})
        if (c->isChecked())
            t = c->text();
    return t;
}

// The pointer goes into rader and is valid only until that list is changed. It is null when no
// grid row is current or the row lies outside the list.
Kelly::Rad *TfrmKelly::aktuellRad()
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < rader.size() ? &rader[r] : nullptr;
}

void TfrmKelly::fel(const QString &text, QWidget *fokus)
{
    ErrorBox::show(this, text);
    if (fokus)
        fokus->setFocus();
    // A refused text is marked, so that what is typed next replaces it.
    if (auto *e = qobject_cast<QLineEdit *>(fokus))
        e->selectAll();
}

// Separates no bank from a bad one: an empty field returns true with no value, while a text that
// beloppIFalt cannot read returns false. Callers that need an amount must test for the empty field
// themselves.
bool TfrmKelly::lasBank(std::optional<double> &bank)
{
    bank.reset();
    if (EditBank->text().trimmed().isEmpty())
        return true;
    bank = beloppIFalt(EditBank);
    return bank.has_value();
}

void TfrmKelly::visaRader()
{
    // Filling the cells emits itemChanged, which would otherwise be taken for odds typed by the
    // user.
    m_tyst = true;
    QList<QStringList> t;
    // An own odds of 0 means none and is shown as an empty cell, the same form in which the user
    // can clear it.
    for (const Kelly::Rad &r : std::as_const(rader))
        t << QStringList{r.datum,
                         r.bana,
                         r.typ,
                         QString::number(r.lopp),
                         QString::number(r.avd),
                         QString::number(r.spar),
                         r.horse,
                         QString::number(r.rank),
                         r.plvodds ? QString::number(r.plvodds) : QString(),
                         QString::number(r.odds),
                         r.placering,
                         KellyUi::tal(r.stake, 2, false),
                         KellyUi::tal(r.kr, 0),
                         KellyUi::tal(r.pay, 0)};
    KellyUi::fyll(DBGrid1, t);
    const Kelly::Installning inst = KellyLager::installning(m_dm);
    // Each row gets one of two colours, chosen by Kelly::farg4 from the row and the stored
    // settings.
    for (int i = 0; i < rader.size(); ++i) {
        const bool klass4 = Kelly::farg4(rader.at(i), inst);
        KellyUi::farga(DBGrid1, i,
                       klass4 ? QColor(m_dm.r4, m_dm.g4, m_dm.b4) : QColor(m_dm.r1, m_dm.g1, m_dm.b1));
        // After each fill all columns except the two odds columns lose their editable flag, as
        // edits elsewhere would not reach rader.
        for (int k = 0; k < DBGrid1->columnCount(); ++k)
            if (QTableWidgetItem *it = DBGrid1->item(i, k); it && k != KPlv && k != KOdds)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    }
    // From here on changes count as edits again. The flag is cleared and not put back to an
    // earlier value.
    m_tyst = false;
}

// The stored bank as it stands, every öre of it: a bank shown rounded would
// not be the bank that a save compares with.
void TfrmKelly::visaBank() { EditBank->setText(SvenskaTal::exakt(m_dm.bank)); }

// The bank and the saved sum are set together, because the sum only has a meaning against the bank
// its stakes were sized on. A sum left from an earlier run would make sparaRad expect too small a
// bank.
void TfrmKelly::nyKorning(const std::optional<double> &bank)
{
    m_korBank = bank;
    m_sparatSedanKorning = 0;
}

void TfrmKelly::ToolBtnBlixtClick()
{
    StatusBar1->setText(0, QString());
    LabelVinst->setText(QStringLiteral(" = "));
    // Both number fields are read before rader is cleared, so a refused margin or bank leaves the
    // rows of the last calculation in place.
    const auto safety = Kelly::kommatal(EditSafety->text());
    if (!safety) {
        avvisaFalt(EditSafety, QStringLiteral("Enbart siffror kan användas"));
        return;
    }
    // A bank that is no number fills no rows: without a word they would only lack their kronor.
    std::optional<double> bank;
    if (!lasBank(bank))
        return;
    rader.clear();
    bool ok = false;
    // Only whole numbers from 1 to 6 pass. "3" gives 3, while "7", "abc" and an empty text all
    // give 0.
    const int rank = ComboBoxRank->currentText().trimmed().toInt(&ok);
    const int maxrank = ok && rank >= 1 && rank <= 6 ? rank : 0;
    std::vector<Kelly::Start> starter;
    try {
        // A track without a code would fill the rows of every track.
        if (const QString b = banfel(); !b.isEmpty()) {
            fel(b);
            return;
        }
        starter = KellyLager::starter(m_dm, datum(), bankod(), maxrank);
    } catch (const DbError &e) {
        fel(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // The grid shows the rows by date, track, race and rank; the running net follows that order.
    std::stable_sort(starter.begin(), starter.end(), [](const Kelly::Start &a, const Kelly::Start &b) {
        // std::tie compares field by field, so the rank only decides within one race: race 2 rank
        // 3 comes before race 3 rank 1. Starts equal in all four keep the order they were fetched
        // in.
        return std::tie(a.datum, a.bana, a.lopp, a.rank) < std::tie(b.datum, b.bana, b.lopp, b.rank);
    });
    // The race odds are supplied as a function, so berakna can ask for them start by start without
    // knowing the database.
    const Kelly::Resultat res = Kelly::berakna(
        starter, kalla(), urval(), KellyLager::installning(m_dm), bank, *safety,
        [this](const Kelly::Start &s) { return KellyLager::loppodds(m_dm, s); });
    rader = res.rader;
    // From now on ToolButton3Click recalculates the rows at hand instead of starting a full
    // calculation.
    m_beraknad = true;
    nyKorning(bank);
    // The sums are this run's, also when it found no bet: figures left from
    // an earlier run would stand beside rows that have no stakes.
    EditVinst->setText(KellyUi::tal(res.utbetalt, 0));
    EditInsats->setText(KellyUi::tal(res.insatt, 0));
    // The net is paid out minus staked and may be negative: 1200 out and 1000 in gives 200,
    // nothing out gives -1000.
    EditNetto->setText(KellyUi::tal(res.utbetalt - res.insatt, 0));
    visaRader();
    if (CheckBoxTomrader->isChecked())
        tomrader();
    // With no bets the status text stays empty, as cleared at the start.
    if (res.spel > 0) {
        QString s = QStringLiteral(" Antal spel ") + QString::number(res.spel);
        // A placing on the current row is taken as the sign that results exist. Without one the
        // number of winners is left out, since it would only read as zero wins.
        if (const Kelly::Rad *r = aktuellRad(); r && !r->placering.isEmpty())
            s += QStringLiteral("  vinster ") + QString::number(res.vinster);
        StatusBar1->setText(0, s);
    }
}

// Recalculates from the odds now in rader, edited ones included, and fetches no starts. Before the
// first calculation there is nothing to redo, so a full one is run instead.
void TfrmKelly::ToolButton3Click()
{
    if (!m_beraknad) {
        ToolBtnBlixtClick();
        return;
    }
    double insatt = 0, utbetalt = 0;
    std::optional<double> bank;
    if (!lasBank(bank))
        return;
    Kelly::manuell(rader, bank, insatt, utbetalt);
    // The stakes now belong to the bank just read, so later saves must be measured from it and the
    // saved sum starts again at 0.
    nyKorning(bank);
    EditVinst->setText(KellyUi::tal(utbetalt, 2));
    EditInsats->setText(KellyUi::tal(insatt, 2));
    EditNetto->setText(KellyUi::tal(utbetalt - insatt, 2));
    // The current row is noted before the grid is refilled and set again afterwards, because
    // saving and the win label act on it.
    const int rad = DBGrid1->currentRow();
    visaRader();
    if (rad >= 0)
        DBGrid1->setCurrentCell(rad, 0);
}

// Removes rows whose stake is missing or exactly 0: stakes of 120, none, 0 and 40 leave 120 and
// 40. The remaining rows move up in rader, so the grid must be refilled at once to keep the
// indexes equal.
void TfrmKelly::tomrader()
{
    rader.erase(std::remove_if(rader.begin(), rader.end(), [](const Kelly::Rad &r) { return !r.kr || *r.kr == 0; }),
                rader.end());
    visaRader();
}

// The KPlv column shows odds from the chosen source, so its heading changes with the source before
// the rows are calculated again.
void TfrmKelly::oddsKallaKlick()
{
    DBGrid1->horizontalHeaderItem(KPlv)->setText(Kelly::kallnamn(kalla()));
    ToolBtnBlixtClick();
}

// Keeps "Alla" and the narrower boxes apart: checking one of those turns "Alla" off. Unchecking
// "Alla", V86 or V75 returns without a new calculation, while unchecking V65, V64, V5 or V4 goes
// on to one.
void TfrmKelly::typKlick(QCheckBox *box)
{
    const bool pa = box->isChecked();
    if (box == CheckBoxAlla) {
        if (!pa)
            return;
        // The rows are dropped before the new calculation, so if that stops at a refused field the
        // grid is empty and not filled from the narrower choice.
        rader.clear();
        visaRader();
        for (QCheckBox *c : {CheckBoxV75, CheckBoxV65, CheckBoxV64, CheckBoxV5, CheckBoxV4})
            c->setChecked(false);
    } else if (box == CheckBoxV86 || box == CheckBoxV75) {
        if (!pa)
            return;
        CheckBoxAlla->setChecked(false);
    } else if (pa) {
        CheckBoxAlla->setChecked(false);
    }
    if (!m_tyst)
        ToolBtnBlixtClick();
}

void TfrmKelly::ButtonVinstClick()
{
    const Kelly::Rad *r = aktuellRad();
    if (!r || !r->kr || *r->kr <= 0) {
        LabelVinst->setText(QStringLiteral(" = "));
        return;
    }
    // Odds are whole tenths, so the product is divided by 10: odds 45 and a stake of 200 give 200
    // * 45 / 10 = 900. The text shows the odds undivided, as " = 45 * 200 = 900".
    LabelVinst->setText(QStringLiteral(" = ") + QString::number(r->odds) + QStringLiteral(" * ") + KellyUi::tal(*r->kr, 0)
                        + QStringLiteral(" = ") + KellyUi::tal(*r->kr * r->odds / 10, 0));
}

// Saves one row and returns the outcome for the caller to act on. Callers first pass underNoll as
// false; on OverBanken they ask the user and, if the answer is yes, call again with true.
KellyLager::Sparat TfrmKelly::sparaRad(const Kelly::Rad &r, bool underNoll)
{
    // The stakes are shares of the bank the run was made with; what this
    // window has saved since is off it already.
    const KellyLager::Sparat s =
        KellyLager::spara(m_dm, r, datum(), true, m_korBank.value_or(0) - m_sparatSedanKorning, underNoll);
    // Only a completed save counts, and by its rounded stake. With a run on 5000 and two saves
    // rounded to 200 and 150, the next row is saved against an expected bank of 4650.
    if (s == KellyLager::Sparat::Ja)
        m_sparatSedanKorning += Kelly::rund(r.kr.value_or(0));
    return s;
}

namespace {
// An amount in a sentence: whole kronor grouped, öre only where there are some.
QString kronor(double v)
{
    return SvenskaTal::tal(v, KellyLager::sammaBelopp(v, std::round(v)) ? 0 : 2, true);
}
} // namespace

// Tells the user why a save was refused. The first amount is the same difference that sparaRad
// passes on, so the two figures shown are the expected bank and the stored one.
void TfrmKelly::annanBank()
{
    fel(QStringLiteral("Inget sparades: insatserna är beräknade på banken %1 kr, men den sparade banken är %2 kr. "
                       "Ändra banken med \"Bank\" och beräkna igen.")
            .arg(kronor(m_korBank.value_or(0) - m_sparatSedanKorning), kronor(m_dm.bank)));
}

void TfrmKelly::ToolButton1Click()
{
    // lasBank accepts an empty field, so it has to be refused here before anything is saved.
    if (EditBank->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Fältet Bank måste innehålla ett belopp"), EditBank);
        return;
    }
    std::optional<double> bank;
    // This only checks that the field can be read. The save is measured against m_korBank, the
    // bank the stakes were calculated with, even if another amount has been typed since.
    if (!lasBank(bank))
        return;
    const Kelly::Rad *r = aktuellRad();
    if (!r || !r->kr || *r->kr <= 0) {
        fel(QStringLiteral("Vald rad är inte spelbar. Insats måste anges."));
        return;
    }
    try {
        KellyLager::Sparat s = sparaRad(*r);
        if (s == KellyLager::Sparat::OverBanken) {
            // The stake is a share of the bank it was sized on, but other
            // stakes of that bank were saved since.
            if (!fragaUnderNoll(KellyUi::underNollText(QStringLiteral("Insatsen"), Kelly::rund(*r->kr), m_dm.bank))) {
                StatusBar1->setText(0, QStringLiteral(" Inget sparades"));
                return;
            }
            // The second attempt gets a new outcome, which is why the tests for an already played
            // row and another bank come after it and cover both attempts.
            s = sparaRad(*r, true);
        }
        if (s == KellyLager::Sparat::RedanSpelad) {
            fel(QStringLiteral("Raden är redan spelad"));
            return;
        }
        if (s == KellyLager::Sparat::AnnanBank) {
            annanBank();
            return;
        }
    } catch (const DbError &e) {
        fel(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // The stored bank is read again after the save, so the field shows what is left. The pointer r
    // is still valid, as saving does not change rader.
    visaBank();
    StatusBar1->setText(0, QStringLiteral(" Sparad i databas ") + r->horse);
}

// Saves each row that has a positive stake, in grid order. Rows saved before a stop stay saved, so
// the bank and the list of saved bets are brought up to date also after a refusal or an error.
void TfrmKelly::ToolBtnAllaClick()
{
    if (EditBank->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Fältet Bank måste innehålla ett belopp"), EditBank);
        return;
    }
    std::optional<double> bank;
    if (!lasBank(bank))
        return;
    double sparat = 0;
    bool annan = false;
    bool underNoll = false;
    try {
        for (qsizetype i = 0; i < rader.size(); ++i) {
            const Kelly::Rad &r = rader.at(i);
            if (!r.kr || *r.kr <= 0)
                continue;
            // underNoll starts as false and stays true once the user has agreed, so the question
            // comes at most once. A row that is already played adds nothing to the sum and is
            // passed over without a message.
            KellyLager::Sparat s = sparaRad(r, underNoll);
            if (s == KellyLager::Sparat::OverBanken) {
                // Each stake is within the bank it was sized on, all of them
                // together are not: asked once, for all that are left.
                int antal = 0;
                // Only the rows from this one on are asked about: with five rows and the stop at i
                // = 2, mid(2) holds the last three. The count comes back in antal and selects the
                // singular or plural word.
                const double kvar = KellyLager::osparat(m_dm, rader.mid(i), datum(), &antal);
                const QString vad = antal > 1 ? QStringLiteral("Insatserna") : QStringLiteral("Insatsen");
                // A no ends the loop but does not undo the rows already saved.
                if (!fragaUnderNoll(KellyUi::underNollText(vad, kvar, m_dm.bank)))
                    break;
                underNoll = true;
                s = sparaRad(r, true);
            }
            if (s == KellyLager::Sparat::Ja)
                sparat += Kelly::rund(*r.kr);
            // The bank does not come back to the run's by itself: the rest are not tried.
            if ((annan = s == KellyLager::Sparat::AnnanBank))
                break;
        }
    } catch (const DbError &e) {
        // The method goes on after the message, because rows before the failing one may have been
        // saved.
        fel(QStringLiteral("Errormessage: ") + e.text());
    }
    // A refused save leaves the bank typed for the user to set with "Bank".
    if (!annan || sparat > 0)
        visaBank();
    if (annan)
        annanBank();
    if (sparat > 0)
        ToolBtnATGInlamningClick();
}

// Deletes by date alone, whatever track is chosen, and only after the user has agreed. The rows on
// screen are cleared last, so a database error leaves them standing.
void TfrmKelly::ToolButton8Click()
{
    if (!fraga(QStringLiteral("OK att ta bort sparade kellyspel för datum ") + datum()))
        return;
    try {
        KellyLager::taBortDatum(m_dm, datum());
    } catch (const DbError &e) {
        fel(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    rader.clear();
    visaRader();
}

void TfrmKelly::ToolBtnSearchClick()
{
    StatusBar1->setText(0, QString());
    std::unique_ptr<Tdlgtvldagar> egen;
    // The shared dialog is used when there is one. Otherwise a dialog is made for this call, and
    // egen keeps it alive until the method returns.
    Tdlgtvldagar *dlg = dlgtvldagar;
    if (!dlg) {
        egen = std::make_unique<Tdlgtvldagar>(this);
        dlg = egen.get();
    }
    if (dlg->dataSet() != m_dm.dstvldag)
        dlg->setDataSet(m_dm.dstvldag);
    // Besides a cancelled dialog, a missing or empty dataset ends the search here, before its
    // current record is read.
    if (visaModal(dlg) != QDialog::Accepted || !m_dm.dstvldag || m_dm.dstvldag->isEmpty())
        return;
    QString d, b, t;
    // The date, track and type come back through the last three arguments; an empty date means
    // there is nothing to show.
    m_dm.getdatumbanatyp(QString::number(m_dm.dstvldag->asInteger(QStringLiteral("id"))), d, b, t);
    if (d.isEmpty())
        return;
    m_tyst = true;
    DateTimePicker1->setDate(isoDatum(d));
    // A known type ends as the only one checked: "V65" leaves V65 on and turns the other five and
    // "Alla" off. An unknown type leaves the boxes as they are.
    for (QCheckBox *c : {CheckBoxV86, CheckBoxV75, CheckBoxV65, CheckBoxV64, CheckBoxV5, CheckBoxV4})
        if (t == c->text()) {
            for (QCheckBox *o : {CheckBoxV86, CheckBoxV75, CheckBoxV65, CheckBoxV64, CheckBoxV5, CheckBoxV4})
                o->setChecked(o == c);
            CheckBoxAlla->setChecked(false);
        }
    const QString namn = bannamnellerkod(m_dm, b);
    int i = 0;
    while (i < ComboBoxBana->count() - 1 && ComboBoxBana->itemText(i) != namn)
        ++i;
    ComboBoxBana->setCurrentIndex(i);
    m_tyst = false;
    // Setting the fields from code does not emit the clicked and activated signals that start a
    // calculation, so it is started here, once, when all of them are in place.
    ToolBtnBlixtClick();
}

// Sets the selection to "Alla", the first rank, the first track and today's date. The bank, the
// safety margin and the odds source keep their values.
void TfrmKelly::ToolBtnEmptyClick()
{
    m_tyst = true;
    rader.clear();
    nyKorning(std::nullopt);
    visaRader();
    CheckBoxAlla->setChecked(true);
    typKlick(CheckBoxAlla);
    ComboBoxRank->setCurrentIndex(0);
    EditVinst->clear();
    EditInsats->clear();
    EditNetto->clear();
    ComboBoxBana->setCurrentIndex(0);
    DateTimePicker1->setDate(Clock::instance().today());
    StatusBar1->setText(0, QString());
    m_tyst = false;
}

void TfrmKelly::ToolButton5Click()
{
    Tdlgbank dlg(m_dm, this);
    if (visaModal(&dlg) != QDialog::Accepted)
        return;
    // The values are read back from m_dm and not from the dialog. The rows are not recalculated,
    // so their stakes still belong to the bank of the last run.
    const QString bank = SvenskaTal::exakt(m_dm.bank);
    const QString safety = KellyUi::tal(m_dm.safety, 2, false);
    // An unchanged text is not set again, since setText would move the cursor and clear the undo
    // history.
    if (EditBank->text() != bank)
        EditBank->setText(bank);
    if (EditSafety->text() != safety)
        EditSafety->setText(safety);
}

void TfrmKelly::ToolBtnATGInlamningClick()
{
    try {
        // The track is checked before bankod() is used, so that no window opens for all tracks
        // because a lookup failed.
        if (const QString b = banfel(); !b.isEmpty()) {
            fel(b);
            return;
        }
    } catch (const DbError &e) {
        fel(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    auto *w = new Tfrmkellydb(m_mdi, m_dm, datum(), bankod(), typtext());
    w->show();
}

// Opens the window for combined odds on the race of the current row. A track error comes first,
// then a race that already has saved bets, then a missing track choice; with no current row it
// ends without a message.
void TfrmKelly::ToolButton2Click()
{
    const Kelly::Rad *r = aktuellRad();
    // The 0 is never looked up, because the count below is made only when there is a row.
    const int lopp = r ? r->lopp : 0;
    try {
        if (const QString b = banfel(); !b.isEmpty()) {
            fel(b);
            return;
        }
        if (r && KellyLager::raknaLopp(m_dm, datum(), bankod(), lopp) > 0) {
            fel(QStringLiteral("Lopp ") + QString::number(lopp) + QStringLiteral(" är redan överfört till databasen"));
            return;
        }
    } catch (const DbError &e) {
        fel(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    if (bankod().isEmpty()) {
        fel(QStringLiteral("Bana måste väljas"));
        return;
    }
    if (!r)
        return;
    // The shares there are of this bank: one that does not read opens nothing.
    std::optional<double> bank;
    if (!lasBank(bank))
        return;
    // An empty bank field is passed on as 0, so a missing bank does not stop this window from
    // opening.
    auto *w = new TfrmKellySam(m_mdi, m_dm, *this, *r, bank.value_or(0));
    w->show();
}

void TfrmKelly::ToolButton6Click()
{
    auto *w = new TfrmKellyUtv(m_mdi, m_dm, kalla());
    // Panel 2 of the new window names the odds source that was chosen when it opened.
    w->StatusBar1->setText(2, QStringLiteral(" Rankmetod ") + Kelly::kallnamn(kalla()));
    w->show();
}

void TfrmKelly::ToolBtnOptClick()
{
    auto *w = new Tfrmkellyoptimering(m_dm);
    // The bank is handed over as typed text, without passing lasBank, so it may be empty or no
    // number.
    w->EditBank->setText(EditBank->text());
    w->show();
}

void TfrmKelly::ToolBtnStarttidClick()
{
    WindowOpeners::starttid();
}

void TfrmKelly::ToolButton7Click()
{
    // The report is built from rader, so it holds edited odds but not rows that tomrader has
    // removed. The track is the text in the box, also when that is "Alla".
    const Tqrkelly1 qr(datum(), ComboBoxBana->currentText(), Kelly::kallnamn(kalla()), rader);
    visaRapport(qr.report());
}
