/*
 * Shows one horse as a card of edit boxes, statistics and computed times, with its past starts in
 * a grid below. visa is the centre: it empties the card, loads the data, fills the boxes and
 * builds a new model and navigator for the starts. Boxes are found by field name through m_box and
 * figures through m_tal, both filled by the constructor. akthorseid holds the horse shown, with 0
 * for none, and the handlers that need a horse check it first. Edits are stored only by
 * toolbtnsaveClick; the other buttons open dialogs, a chart or a web page.
 */
#include "TfrmHorse2.h"
#include "GridTabbing.h"
#include "Clock.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "HorseCard.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "RegisterModel.h"
#include "RegisterNavigation.h"
#include "Tdlgberakdgr.h"
#include "Tdlghorse.h"
#include "TdlgVisaOmraknad.h"
#include "TdlgHorseGraf.h"
#include "TFrmTeeChart.h"
#include "HorseChart.h"
#include <QDateEdit>
#include "ConvertedTimes.h"
#include <QComboBox>
#include "TfrmLopp.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// pa is the state at start. Buttons that need a horse are created disabled and are switched on by
// setHastKnappar, or, for saving, by the first edit.
QToolButton *knapp(QToolBar *tb, const char *namn, const QString &hint, QStyle::StandardPixmap ikon, bool pa)
{
    auto *b = new QToolButton(tb);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(hint);
    b->setIcon(tb->style()->standardIcon(ikon));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(32, 31);
    b->setEnabled(pa);
    tb->addWidget(b);
    return b;
}

// A NULL number must be tested for, since toString on a null integer variant gives 0 and the card
// would show a count that was never stored.
QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}
} // namespace

TfrmHorse2::TfrmHorse2(QMdiArea *mdi, Tdm &dm)
    : QWidget(nullptr), m_dm(dm)
{
    setObjectName(QStringLiteral("frmHorse2"));
    // The dialogs are run through these function members, which by default call exec. A
    // replacement for the search, the days or the chart must return QDialog::Accepted for its
    // handler to go on; the result of visaOmr is not used.
    visaSok = [](Tdlghorse &d) { return d.exec(); };
    visaDagar = [](Tdlgberakdgr &d) { return d.exec(); };
    visaOmr = [](TdlgVisaOmraknad &d) { return d.exec(); };
    visaGraf = [](TdlgHorseGraf &d) { return d.exec(); };

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolbtnEmpty = knapp(ToolBar1, "ToolbtnEmpty", QStringLiteral("Töm bilden"), QStyle::SP_DialogResetButton, false);
    ToolBtnSearch = knapp(ToolBar1, "ToolBtnSearch", QStringLiteral("Sök häst"), QStyle::SP_FileDialogContentsView, true);
    toolbtnsave = knapp(ToolBar1, "toolbtnsave", QStringLiteral("Spara"), QStyle::SP_DialogSaveButton, false);
    ToolBtnGrafik = knapp(ToolBar1, "ToolBtnGrafik", QStringLiteral("Stapeldiagram"), QStyle::SP_FileDialogDetailedView, false);
    ToolBtnNotering = knapp(ToolBar1, "ToolBtnNotering", QStringLiteral("Anmärkning"), QStyle::SP_FileIcon, false);
    toolbtnblixt = knapp(ToolBar1, "toolbtnblixt", QStringLiteral("Beräkningsdagar"), QStyle::SP_MediaPlay, true);
    ToolBtnAtg = knapp(ToolBar1, "ToolBtnAtg", QStringLiteral("ATG visa häst"), QStyle::SP_DriveNetIcon, false);
    ToolBtnOmr = knapp(ToolBar1, "ToolBtnOmr", QStringLiteral("Omräkning av tider"), QStyle::SP_BrowserReload, false);
    ToolBtnHelp = knapp(ToolBar1, "ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_MessageBoxQuestion, true);

    PanelNamn = new QLabel(this);
    PanelNamn->setObjectName(QStringLiteral("PanelNamn"));
    PanelNamn->setAutoFillBackground(true);
    PanelNamn->setStyleSheet(QStringLiteral("background-color: #a6caf0; font-weight: bold; padding: 4px;"));
    PanelNamn->setAlignment(Qt::AlignCenter);

    // falt serves as the key in m_box, as the end of the object name and as the column name that
    // visa looks up in the horse's record. Changing a spelling here therefore breaks loading and
    // saving of that field.
    auto ruta = [this](const QString &falt, int bredd = 60) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("DBEdit") + falt);
        e->setFixedWidth(bredd);
        m_box.insert(falt, e);
        // textEdited comes only from the user's typing, not from setText, so filling the card does
        // not enable saving. Typing on an empty card does not either, as akthorseid is then 0.
        connect(e, &QLineEdit::textEdited, this, [this] { toolbtnsave->setEnabled(akthorseid > 0); });
        return e;
    };
    auto tal = [this](const QString &namn) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("Label") + namn);
        l->setMinimumWidth(36);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        m_tal.insert(namn, l);
        return l;
    };
    // The object name is the title without its spaces: ATG Regnr gives GroupBoxATGRegnr.
    auto grupp = [this](const QString &titel) {
        auto *g = new QGroupBox(titel, this);
        g->setObjectName(QStringLiteral("GroupBox") + QString(titel).remove(QLatin1Char(' ')));
        return g;
    };

    auto *gNamn = grupp(QStringLiteral("Namn"));
    auto *fl = new QGridLayout(gNamn);
    fl->addWidget(new QLabel(QStringLiteral("Namn"), gNamn), 0, 0);
    fl->addWidget(ruta(QStringLiteral("namn"), 200), 0, 1, 1, 3);
    fl->addWidget(new QLabel(QStringLiteral("Kön"), gNamn), 1, 0);
    fl->addWidget(ruta(QStringLiteral("sex"), 30), 1, 1);
    fl->addWidget(new QLabel(QStringLiteral("Född"), gNamn), 1, 2);
    fl->addWidget(ruta(QStringLiteral("fodd"), 50), 1, 3);
    fl->addWidget(new QLabel(QStringLiteral("Hembana"), gNamn), 2, 0);
    fl->addWidget(ruta(QStringLiteral("hemmabana"), 50), 2, 1);
    fl->addWidget(new QLabel(QStringLiteral("Ägare"), gNamn), 3, 0);
    fl->addWidget(ruta(QStringLiteral("agare"), 200), 3, 1, 1, 3);
    fl->addWidget(new QLabel(QStringLiteral("Tränare"), gNamn), 4, 0);
    fl->addWidget(ruta(QStringLiteral("tranare"), 200), 4, 1, 1, 3);
    auto *tr = new QHBoxLayout;
    tr->addWidget(new QLabel(QStringLiteral("Segrar"), gNamn));
    tr->addWidget(tal(QStringLiteral("TranareSegrar")));
    tr->addWidget(new QLabel(QStringLiteral("Starter"), gNamn));
    tr->addWidget(tal(QStringLiteral("TranareStarter")));
    tr->addWidget(new QLabel(QStringLiteral("%"), gNamn));
    tr->addWidget(tal(QStringLiteral("TranareProc")));
    fl->addLayout(tr, 5, 1, 1, 3);

    auto *gStart = grupp(QStringLiteral("Starter"));
    auto *sl = new QGridLayout(gStart);
    // Column 0 holds the row headings, so its entry is empty and the loop starts at 1.
    const char *rubriker[] = {"", "Starter", "1:a", "2:a", "3:a"};
    for (int c = 1; c < 5; ++c)
        sl->addWidget(new QLabel(QString::fromUtf8(rubriker[c]), gStart), 0, c);
    sl->addWidget(new QLabel(QStringLiteral("Starter i år"), gStart), 1, 0);
    sl->addWidget(ruta(QStringLiteral("starteriar"), 40), 1, 1);
    sl->addWidget(ruta(QStringLiteral("pliar1"), 40), 1, 2);
    sl->addWidget(ruta(QStringLiteral("pliar2"), 40), 1, 3);
    sl->addWidget(ruta(QStringLiteral("pliar3"), 40), 1, 4);
    sl->addWidget(new QLabel(QStringLiteral("Föregående år"), gStart), 2, 0);
    sl->addWidget(ruta(QStringLiteral("starterfgar"), 40), 2, 1);
    sl->addWidget(ruta(QStringLiteral("plfgar1"), 40), 2, 2);
    sl->addWidget(ruta(QStringLiteral("plfgar2"), 40), 2, 3);
    sl->addWidget(ruta(QStringLiteral("plfgar3"), 40), 2, 4);
    sl->addWidget(new QLabel(QStringLiteral("V75 starter"), gStart), 3, 0);
    sl->addWidget(ruta(QStringLiteral("v75starter"), 40), 3, 1);
    sl->addWidget(new QLabel(QStringLiteral("V75 segrar"), gStart), 3, 2);
    sl->addWidget(ruta(QStringLiteral("v75segrar"), 40), 3, 3);
    sl->addWidget(new QLabel(QStringLiteral("V75%"), gStart), 4, 2);
    sl->addWidget(ruta(QStringLiteral("v75proc"), 40), 4, 3);

    auto *gAtg = grupp(QStringLiteral("ATG Regnr"));
    auto *al = new QFormLayout(gAtg);
    al->addRow(QStringLiteral("Regnr"), ruta(QStringLiteral("nyckel"), 90));
    al->addRow(QStringLiteral("Aktiverad"), ruta(QStringLiteral("aktiverad"), 90));
    // This date is set by the save itself and is not typed by the user.
    m_box.value(QStringLiteral("aktiverad"))->setReadOnly(true);

    // Builds the same box for the sire and the dam sire. pre starts the keys in m_tal: Morfar
    // gives MorfarSegrar, MorfarStarter and MorfarProc, which visa must spell the same way.
    auto hingstgrupp = [&](const QString &titel, const QString &falt, const QString &pre) {
        auto *g = grupp(titel);
        auto *l = new QGridLayout(g);
        l->addWidget(ruta(falt, 200), 0, 0, 1, 6);
        l->addWidget(new QLabel(QStringLiteral("Segrar"), g), 1, 0);
        l->addWidget(tal(pre + QStringLiteral("Segrar")), 1, 1);
        l->addWidget(new QLabel(QStringLiteral("Starter"), g), 1, 2);
        l->addWidget(tal(pre + QStringLiteral("Starter")), 1, 3);
        l->addWidget(new QLabel(QStringLiteral("%"), g), 1, 4);
        l->addWidget(tal(pre + QStringLiteral("Proc")), 1, 5);
        return g;
    };
    auto *gHingst = hingstgrupp(QStringLiteral("Avelshingst"), QStringLiteral("hingst"), QStringLiteral("Hingst"));
    auto *gMorfar = hingstgrupp(QStringLiteral("Morfar"), QStringLiteral("morfar"), QStringLiteral("Morfar"));

    auto *gIntakt = grupp(QStringLiteral("Intäkt"));
    auto *il = new QFormLayout(gIntakt);
    il->addRow(QStringLiteral("Intäkt"), ruta(QStringLiteral("intakt"), 90));
    il->addRow(QStringLiteral("Intäkt2"), ruta(QStringLiteral("intaktii"), 90));
    il->addRow(QStringLiteral("Perstart"), ruta(QStringLiteral("intaktperstart"), 90));

    auto *gTider = grupp(QStringLiteral("Tider"));
    auto *tl = new QFormLayout(gTider);
    tl->setVerticalSpacing(2);
    // The time boxes show computed values, so they stay out of m_box. That keeps them out of a
    // save, but it also means toemBoxar has to clear them by name.
    auto tidruta = [this](const char *namn) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(namn));
        e->setReadOnly(true);
        e->setFixedWidth(60);
        return e;
    };
    Senastetid = tidruta("Senastetid");
    Bastatid = tidruta("Bastatid");
    Maskintid = tidruta("Maskintid");
    Rekord = tidruta("Rekord");
    MtidBattre = tidruta("MtidBattre");
    Spartid = tidruta("Spartid");
    Spartid2 = tidruta("Spartid2");
    tl->addRow(QStringLiteral("Senastetid"), Senastetid);
    tl->addRow(QStringLiteral("Bästatid"), Bastatid);
    tl->addRow(QStringLiteral("Maskintid"), Maskintid);
    tl->addRow(QStringLiteral("Rekord"), Rekord);
    tl->addRow(QStringLiteral("Maskintid bättre än bästattid"), MtidBattre);
    tl->addRow(QStringLiteral("Spårtid"), Spartid);
    tl->addRow(QString(), Spartid2);

    auto *gLopp = grupp(QStringLiteral("Tidigare starter"));
    DBNavigator1 = new DBNavigator(gLopp);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setFixedSize(240, 26);
    DBGrid1 = new QTableView(gLopp);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    // Double click is left out of the edit triggers because it opens the race. A cell is edited by
    // the edit key, by typing or by clicking a row that is already selected.
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                             | QAbstractItemView::SelectedClicked);
    DBGrid1->setMinimumHeight(100);
    auto *ll = new QVBoxLayout(gLopp);
    ll->addWidget(DBNavigator1);
    ll->addWidget(DBGrid1, 1);
    // Until visa has connected a list of starts there is nothing for the navigator to move in.
    for (int b = 0; b < 10; ++b)
        DBNavigator1->button(DBNavigator::Button(b))->setEnabled(false);

    StatusBar1 = new PanelStatusBar({150, 150, 250}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *vanster = new QVBoxLayout;
    vanster->addWidget(gNamn);
    vanster->addWidget(gStart);
    vanster->addStretch();
    auto *mitt = new QVBoxLayout;
    mitt->addWidget(gHingst);
    mitt->addWidget(gMorfar);
    mitt->addWidget(gAtg);
    mitt->addStretch();
    auto *hoger = new QVBoxLayout;
    hoger->addWidget(gTider);
    hoger->addWidget(gIntakt);
    hoger->addStretch();
    // The horse's boxes scroll where the screen is smaller than they are
    // (800×600): each keeps the room its fields need, and the past starts
    // below keep theirs.
    auto *kort = new QWidget;
    kort->setObjectName(QStringLiteral("PanelKort"));
    auto *rader = new QHBoxLayout(kort);
    rader->setContentsMargins(0, 0, 0, 0);
    rader->addLayout(vanster);
    rader->addLayout(mitt);
    rader->addLayout(hoger);
    auto *rull = new QScrollArea(this);
    rull->setObjectName(QStringLiteral("ScrollKort"));
    rull->setFrameShape(QFrame::NoFrame);
    rull->setWidgetResizable(true);
    rull->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    rull->setWidget(kort);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(ToolBar1);
    lay->addWidget(PanelNamn);
    lay->addWidget(rull);
    lay->addWidget(gLopp, 1);
    lay->addWidget(StatusBar1);

    connect(ToolbtnEmpty, &QToolButton::clicked, this, &TfrmHorse2::ToolbtnEmptyClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmHorse2::ToolBtnSearchClick);
    connect(toolbtnsave, &QToolButton::clicked, this, &TfrmHorse2::toolbtnsaveClick);
    connect(toolbtnblixt, &QToolButton::clicked, this, &TfrmHorse2::toolbtnblixtClick);
    connect(ToolBtnAtg, &QToolButton::clicked, this, &TfrmHorse2::ToolBtnAtgClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("hastar3.htm"))); });
    connect(ToolBtnGrafik, &QToolButton::clicked, this, &TfrmHorse2::ToolBtnGrafikClick);
    // The horse's notes, shown as they stand: the card is no race to tie a new note to.
    connect(ToolBtnNotering, &QToolButton::clicked, this, [this] {
        if (akthorseid <= 0)
            return;
        // The name is taken from the panel, which visa set from the stored record, so a name being
        // typed in the box does not affect the notes window.
        WindowOpeners::Notering n;
        n.horseid = akthorseid;
        n.tvlid = 0;
        n.namn = PanelNamn->text();
        n.lasbar = true;
        WindowOpeners::notering(n);
    });
    connect(ToolBtnOmr, &QToolButton::clicked, this, &TfrmHorse2::ToolBtnOmrClick);
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TfrmHorse2::DBGrid1DblClick);

    resize(950, 655);
    // Inside an MDI area it is the surrounding subwindow that needs the size, so it is set there
    // as well. laddaformpos comes last so that a position it loads is not overwritten by these
    // sizes.
    if (mdi)
        laggTillMdi(mdi, this)->resize(950, 655);
    laddaformpos(this, 30, 13, 950, 655, QStringLiteral("Hästar"));
}

// Saving is not in this group, since it depends on an edit and not just on a horse being shown.
void TfrmHorse2::setHastKnappar(bool on)
{
    for (QToolButton *b : {ToolbtnEmpty, ToolBtnAtg, ToolBtnNotering, ToolBtnGrafik, ToolBtnOmr})
        b->setEnabled(on);
}

// Empties what is displayed and takes down the list of starts, but leaves akthorseid to the
// caller. It can be called on a card that is already empty, since deleting a null pointer does
// nothing.
void TfrmHorse2::toemBoxar()
{
    for (QLineEdit *e : std::as_const(m_box))
        e->clear();
    for (QLabel *l : std::as_const(m_tal))
        l->clear();
    for (QLineEdit *e : {Senastetid, Bastatid, Maskintid, Rekord, MtidBattre, Spartid, Spartid2})
        e->clear();
    PanelNamn->clear();
    StatusBar1->setText(2, QString());
    // The navigation was built on both the grid and the model, so it goes first. The grid then
    // lets go of the model before the model is deleted, and the pointers are set to null because
    // DBGrid1DblClick tests m_lopp.
    delete m_nav;
    m_nav = nullptr;
    DBGrid1->setModel(nullptr);
    delete m_lopp;
    m_lopp = nullptr;
    for (int b = 0; b < 10; ++b)
        DBNavigator1->button(DBNavigator::Button(b))->setEnabled(false);
}

// Loads and shows a horse. datum and bana are passed on to laddaHastkort together with
// uppdateraV75, which asks for the year's V75 counts to be recounted. All card data is read in
// that one call before any box is filled, so a failed read never leaves half a card.
void TfrmHorse2::visa(int horseid, const QString &datum, const QString &bana, bool uppdateraV75)
{
    toemBoxar();
    HastkortData d;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        d = laddaHastkort(m_dm, horseid, datum, bana, uppdateraV75);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        ErrorBox::show(this, e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
    akthorseid = horseid;
    // Each box takes the column of its own name. A box whose name is not in the record stays blank
    // from toemBoxar.
    for (auto it = m_box.cbegin(); it != m_box.cend(); ++it)
        if (d.horse.contains(it.key()))
            it.value()->setText(text(d.horse.value(it.key())));
    // These four names come from their own records. They are written after the loop so that they
    // replace anything a column of the same name in the horse's record put there.
    box(QStringLiteral("hingst"))->setText(text(d.hingst.value("namn")));
    box(QStringLiteral("morfar"))->setText(text(d.morfar.value("namn")));
    box(QStringLiteral("tranare"))->setText(text(d.tranare.value("namn")));
    box(QStringLiteral("agare"))->setText(text(d.agare.value("namn")));
    // Operator [] on a missing key would give a null pointer here, so these keys must match those
    // the constructor inserted.
    m_tal[QStringLiteral("TranareSegrar")]->setText(text(d.tranare.value("segrar")));
    m_tal[QStringLiteral("TranareStarter")]->setText(text(d.tranare.value("starter")));
    m_tal[QStringLiteral("TranareProc")]->setText(text(d.tranare.value("proc")));
    m_tal[QStringLiteral("HingstSegrar")]->setText(text(d.hingst.value("segrar")));
    m_tal[QStringLiteral("HingstStarter")]->setText(text(d.hingst.value("starter")));
    m_tal[QStringLiteral("HingstProc")]->setText(text(d.hingst.value("proc")));
    // The dam sire's figures are read from the columns that begin with m, not from those used for
    // the sire. A stallion can thus show different numbers in the two boxes.
    m_tal[QStringLiteral("MorfarSegrar")]->setText(text(d.morfar.value("msegrar")));
    m_tal[QStringLiteral("MorfarStarter")]->setText(text(d.morfar.value("mstarter")));
    m_tal[QStringLiteral("MorfarProc")]->setText(text(d.morfar.value("mproc")));
    Senastetid->setText(d.senaste);
    Bastatid->setText(d.basta);
    Maskintid->setText(d.maskintid);
    Rekord->setText(d.rekord);
    MtidBattre->setText(d.maskintidBattre);
    Spartid->setText(d.spartid);
    Spartid2->setText(d.spartid2);
    // Kept for ToolBtnOmrClick, which offers it as the result to convert.
    restid = d.restid;
    const QString namn = text(d.horse.value("namn"));
    StatusBar1->setText(2, QStringLiteral(" Starter för ") + namn + QStringLiteral(": ") + QString::number(d.antalLopp));
    PanelNamn->setText(namn);

    // toemBoxar has deleted the former pair, so these take its place without a leak. The card is
    // their parent and frees them if it is closed first.
    m_lopp = new RegisterModel(m_dm.db(), loppRegister(m_dm, horseid), this);
    m_nav = new RegisterNavigation(DBNavigator1, DBGrid1, m_lopp, this);
    // A failure here costs only the list of starts: the card above is already filled and stays
    // usable.
    try {
        m_lopp->open();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    setHastKnappar(true);
    // The card now equals what was loaded, so there is nothing to save until the user types.
    toolbtnsave->setEnabled(false);
    // The card stays with the counts the row holds; the user learns that the recount was not kept.
    if (!d.v75Fel.isEmpty())
        ErrorBox::show(this, QStringLiteral("Hästens V75-starter och segrar i år räknades om men sparades inte: %1\n"
                                            "Kortet visar de siffror som redan fanns sparade.")
                                 .arg(d.v75Fel));
}

// The way in for windows that open the card for a given race. Unlike the search, it asks for the
// V75 recount.
void TfrmHorse2::initialize(int horseid, const QString &datum, const QString &bana)
{
    visa(horseid, datum, bana, true);
}

void TfrmHorse2::ToolBtnSearchClick()
{
    // Whatever stands in the name box becomes the search text, so a name can be typed on the empty
    // card before pressing the button.
    const QString namn = box(QStringLiteral("namn"))->text();
    PanelNamn->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Tdlghorse d(m_dm, this);
    d.Edit1->setText(namn);
    QApplication::restoreOverrideCursor();
    // Cancelling, or accepting with no horse chosen, empties the card, including a horse that was
    // shown before the search.
    if (visaSok(d) != QDialog::Accepted || d.valdHast() == 0) {
        ToolbtnEmptyClick();
        return;
    }
    // The search has no race to start from, so today's date and the fixed track code S are passed
    // instead, and the V75 counts are not recounted.
    visa(d.valdHast(), Clock::instance().today().toString(Qt::ISODate), QStringLiteral("S"), false);
    toolbtnblixt->setEnabled(true);
}

void TfrmHorse2::toolbtnsaveClick()
{
    if (akthorseid <= 0)
        return;
    HastkortAndring a;
    // Every box is sent, changed or not, as text under its field name. The four names below are
    // also set in members of their own, apart from the field list.
    for (auto it = m_box.cbegin(); it != m_box.cend(); ++it)
        a.falt.insert(it.key(), it.value()->text());
    a.hingst = box(QStringLiteral("hingst"))->text();
    a.morfar = box(QStringLiteral("morfar"))->text();
    a.tranare = box(QStringLiteral("tranare"))->text();
    a.agare = box(QStringLiteral("agare"))->text();
    // Read once, so that the date stored and the date shown below are the same even if midnight
    // passes during the save.
    const QDate idag = Clock::instance().today();
    try {
        sparaHastkort(m_dm, akthorseid, a, idag);
    } catch (const DbError &e) {
        // Nothing was saved: the boxes keep what was typed.
        ErrorBox::show(this, e.text());
        return;
    }
    // Reached only when the save succeeded. The names are taken from the change record as it
    // stands after the call.
    box(QStringLiteral("hingst"))->setText(a.hingst);
    box(QStringLiteral("morfar"))->setText(a.morfar);
    box(QStringLiteral("agare"))->setText(a.agare);
    box(QStringLiteral("aktiverad"))->setText(idag.toString(Qt::ISODate));
    toolbtnsave->setEnabled(false);
}

void TfrmHorse2::ToolbtnEmptyClick()
{
    toemBoxar();
    // 0 marks the card as empty: saving, notes, conversion and the chart all return at once on it,
    // and typing no longer enables the save button.
    akthorseid = 0;
    setHastKnappar(false);
    toolbtnsave->setEnabled(false);
}

void TfrmHorse2::toolbtnblixtClick()
{
    Tdlgberakdgr d(m_dm, this);
    d.Label2->setText(QStringLiteral("av häststatistik"));
    // The number of days is a setting held by Tdm and not a property of the horse, which is why
    // this works on an empty card too.
    d.Edit1->setText(QString::number(m_dm.kuskdgr));
    if (visaDagar(d) != QDialog::Accepted)
        return;
    const int n = d.dagar();
    // An unchanged number causes no write. Accepting 30 when 30 is already set does nothing.
    if (n != m_dm.kuskdgr) {
        try {
            sparaKuskdgr(m_dm, n);
        } catch (const DbError &e) {
            ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
        }
    }
}

void TfrmHorse2::ToolBtnAtgClick()
{
    // Read from the box and not from the database, so a number just typed is used even before it
    // is saved.
    const QString nyckel = box(QStringLiteral("nyckel"))->text().trimmed();
    // A stored 0 counts as no number, just like an empty box.
    if (nyckel.isEmpty() || nyckel == QLatin1String("0")) {
        ErrorBox::show(this, QStringLiteral("Hästens identitet saknas"));
        return;
    }
    const QString bas = Webbplats::installning(QStringLiteral("Travsport"), QStringLiteral("https://www.travsport.se/"));
    bool ok = false;
    // The text must be a whole number to become part of the address. 12a is refused with the same
    // message as a missing number, and 0123 is sent as 123.
    const qlonglong id = nyckel.toLongLong(&ok);
    if (!ok) {
        ErrorBox::show(this, QStringLiteral("Hästens identitet saknas"));
        return;
    }
    Webbplats::oppna(QUrl(bas + QStringLiteral("hast/visa/") + QString::number(id)));
}

void TfrmHorse2::DBGrid1DblClick(const QModelIndex &index)
{
    // m_lopp is null while no horse is shown, and a new row has no stored race to open.
    if (!m_lopp || !index.isValid() || m_lopp->isNew(index.row()))
        return;
    const int r = index.row();
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Date, track and race number together identify the race. The date is turned into ISO text,
    // the form used for dates throughout the card.
    TfrmLopp::oppnaLopp(sub ? sub->mdiArea() : nullptr, m_dm,
                        m_lopp->value(r, QStringLiteral("datum")).toDate().toString(Qt::ISODate),
                        m_lopp->value(r, QStringLiteral("bana")).toString(), m_lopp->value(r, QStringLiteral("lopp")).toString());
}

void TfrmHorse2::ToolBtnOmrClick()
{
    if (akthorseid <= 0)
        return;
    TdlgVisaOmraknad d(m_dm, this);
    d.Label1->setText(PanelNamn->text() + QLatin1Char(' ') + aktdatum);
    // The start type stands for the whole set of race conditions: if it is empty, all five are
    // given defaults. They are stored in the members, so the next click finds them filled and
    // skips this block.
    if (aktstarts.isEmpty()) {
        // No race to look at the horse for: an auto start over the middle distance today, post 1.
        aktstarts = QStringLiteral("A");
        aktdist = QStringLiteral("M");
        akttill = QStringLiteral("0");
        aktspar = QStringLiteral("1");
        aktdatum = Clock::instance().today().toString(Qt::ISODate);
        // The label was first written before the date was known, so it is written again.
        d.Label1->setText(PanelNamn->text() + QLatin1Char(' ') + aktdatum);
    }
    // The list knows only A and V, so everything but exactly A is shown as V.
    d.ComboStarts->setCurrentText(aktstarts == u"A" ? QStringLiteral("A") : QStringLiteral("V"));
    if (!aktdist.isEmpty()) {
        // Only the first letter counts, in either case: medel gives M. A text that does not begin
        // with K, M or L is shown as S.
        const QString l = aktdist.left(1).toUpper();
        d.ComboDist->setCurrentText(l == u"K" || l == u"M" || l == u"L" ? l : QStringLiteral("S"));
    }
    d.ComboTillagg->setCurrentText(QStringLiteral("0"));
    // The comparison is between texts, so an empty value sorts before 0 and leaves the 0 set
    // above. A value above 0, such as 20, is chosen only if the list has it.
    if (akttill.compare(QStringLiteral("0")) > 0 && d.ComboTillagg->findText(akttill.trimmed()) >= 0)
        d.ComboTillagg->setCurrentText(akttill.trimmed());
    // A post that is not in the list leaves the dialog's own choice standing.
    if (d.ComboSpar->findText(aktspar.trimmed()) >= 0)
        d.ComboSpar->setCurrentText(aktspar.trimmed());
    if (!restid.isEmpty())
        d.EditResultat->setText(restid);
    // The conditions are read from the dialog and then overwritten with the race's own texts,
    // since the lists may have simplified them. A distance shown as S, for example, keeps its full
    // text for this first lookup.
    ConvertedTimes::Villkor v = d.villkor();
    v.aktdatum = aktdatum;
    v.starts = aktstarts;
    v.dist = aktdist;
    v.spar = aktspar;
    v.tillagg = akttill;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The rows are read and placed before the dialog is run, so it opens filled. If the read
        // fails, the dialog is not shown at all.
        d.visa(ConvertedTimes::lasRader(m_dm, akthorseid, v));
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        ErrorBox::show(this, QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    visaOmr(d);
}

// Asks what to chart and from which date, gathers the points and opens them in a window of their
// own. Returns that window, or null when there is no horse, the dialog is cancelled or the read
// fails.
TFrmTeeChart *TfrmHorse2::ToolBtnGrafikClick()
{
    if (akthorseid <= 0)
        return nullptr;
    TdlgHorseGraf d(this);
    if (visaGraf(d) != QDialog::Accepted)
        return nullptr;
    const HorseChart::Slag slag = d.slag();
    QList<HorseChart::Punkt> p;
    // Only this kind sets the wait cursor, so each restore below must have the same test. An extra
    // restore would remove a cursor set by someone else.
    if (slag == HorseChart::Maskintid)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The machine time is passed as it is shown on the card, so the chart builds on the same
        // value the user sees.
        p = HorseChart::punkter(m_dm, akthorseid, slag, d.DateTimePicker1->date(), Maskintid->text(),
                                Clock::instance().today());
    } catch (const DbError &e) {
        if (slag == HorseChart::Maskintid)
            QApplication::restoreOverrideCursor();
        ErrorBox::show(this, e.text());
        return nullptr;
    }
    if (slag == HorseChart::Maskintid)
        QApplication::restoreOverrideCursor();
    // The parent is the top-level window and not the card, so inside an MDI area the chart does
    // not go away with the card.
    auto *w = new TFrmTeeChart(window());
    w->clearSeries();
    w->setTitle(HorseChart::rubrik(slag, PanelNamn->text()));
    for (const HorseChart::Punkt &x : p)
        w->add(x.varde, x.etikett);
    w->show();
    return w;
}

void TfrmHorse2::closeEvent(QCloseEvent *e)
{
    // The counterpart of laddaformpos in the constructor. It runs while the window still exists
    // and has its position.
    sparaformpos(this);
    e->accept();
}

#include "moc_TfrmHorse2.cpp"
