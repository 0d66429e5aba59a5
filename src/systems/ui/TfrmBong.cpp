/*
 * Shows one played system with its prices, winnings and coupons, and lets the coupons be changed.
 * visaSystem loads a system by ramid into m_huvud and two datasets: dsBong with the coupons and
 * dsBonglopp with their legs, of which visaKupong shows those of the current coupon. A nonzero
 * m_huvud.ramid means that a system is loaded. Coupon edits come from the navigator:
 * redigeraKupong unlocks the grid, sparaKupong stores and reloads, avbrytKupong drops the changes.
 * Each load passes through tom, which empties and locks the form.
 */
#include "TfrmBong.h"
#include "Verktygsknapp.h"
#include "BetFileCommands.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "TQRkupeti.h"
#include "Tdlgbong.h"
#include "Tdm.h"
#include "Tfrmsystem2.h"
#include "TfrmRedusystem.h"
#include "Clock.h"
#include "Webbplats.h"
#include "report/ReportOutput.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {
QToolButton *knapp(QToolBar *tb, const char *namn, const QString &tips, QStyle::StandardPixmap ikon)
{
    auto *b = new QToolButton(tb);
    b->setObjectName(QLatin1String(namn));
    b->setToolTip(tips);
    b->setIcon(tb->style()->standardIcon(ikon));
    b->setAutoRaise(true);
    tb->addWidget(b);
    return b;
}

void fel(QWidget *w, const DbError &e)
{
    ErrorBox::show(w, QStringLiteral("Errormessage: ") + e.text());
}

// Formats an amount with one decimal and a Swedish comma: 12.5 becomes "12,5" and 12 becomes
// "12,0".
QString tal(double v)
{
    return QLocale(QLocale::Swedish, QLocale::Sweden).toString(v, 'f', 1);
}
} // namespace

TfrmBong::TfrmBong(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmBong"));
    // Closing the form also destroys it. skrivsystem closes it on failure, so a caller that gets
    // false back must not go on using the pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    dsBong = new ClientDataSet(dm.db(), this);
    dsBong->setObjectName(QStringLiteral("dsBong"));
    dsBonglopp = new ClientDataSet(dm.db(), this);
    dsBonglopp->setObjectName(QStringLiteral("dsBonglopp"));
    dsrcBonglopp = new DataSetModel(dsBonglopp, this);
    // The grid shows the leg number, fifteen positions and two reserves. The names must match the
    // fields of dsBonglopp, which nyKupong and sparaKupong read by the same names.
    QStringList kol{QStringLiteral("lopp")};
    for (int n = 1; n <= 15; ++n)
        kol << QStringLiteral("n%1").arg(n);
    kol << QStringLiteral("r1") << QStringLiteral("r2");
    dsrcBonglopp->setColumns(kol);
    dsrcBonglopp->setDisplayLabel(QStringLiteral("lopp"), QStringLiteral("Avd"));
    for (int n = 1; n <= 15; ++n)
        dsrcBonglopp->setDisplayLabel(QStringLiteral("n%1").arg(n), QStringLiteral("%1").arg(n, 2));
    dsrcBonglopp->setDisplayLabel(QStringLiteral("r1"), QStringLiteral("Res.1"));
    dsrcBonglopp->setDisplayLabel(QStringLiteral("r2"), QStringLiteral("Res.2"));
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcBonglopp);
    DBNavigator1->setDataSet(dsBong);
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last,
        DBNavigator::Insert, DBNavigator::Edit, DBNavigator::Post, DBNavigator::Cancel, DBNavigator::Refresh});
    // A coupon is stored whole with the system's sums: the typed legs wait in
    // memory until Post, and the navigator's own edits of the coupon row are not used.
    dsBonglopp->setApplyOnPost(false);
    dsrcBonglopp->setReadOnly(true);
    // Each navigator button passes through here first. Returning false keeps the navigator from
    // acting on dsBong itself, since editing, adding and saving are done by this form's own
    // methods; returning true lets moves and refresh go ahead.
    DBNavigator1->beforeAction = [this](DBNavigator::Button b) {
        switch (b) {
        case DBNavigator::Edit:
            redigeraKupong();
            return false;
        case DBNavigator::Insert:
            nyKupong();
            return false;
        case DBNavigator::Post:
            sparaKupong();
            return false;
        case DBNavigator::Cancel:
            avbrytKupong();
            return false;
        case DBNavigator::Delete:
            return false;
        default:
            // Moving on drops what was typed in the coupon left.
            if (m_redigerar)
                avbrytKupong();
            return true;
        }
    };

    // Fields are made as read-only children of the form. That parentage is also what lets tom find
    // and clear them.
    auto falt = [this](const QString &namn) {
        auto *e = new QLineEdit(this);
        e->setObjectName(namn);
        e->setReadOnly(true);
        return e;
    };
    EditNr = falt(QStringLiteral("EditNr"));
    EditKupong = falt(QStringLiteral("EditKupong"));
    EditTyp = falt(QStringLiteral("EditTyp"));
    EditRam = falt(QStringLiteral("EditRam"));
    EditDatum = falt(QStringLiteral("EditDatum"));
    EditBana = falt(QStringLiteral("EditBana"));
    CheckStatistik = new QCheckBox(QStringLiteral("Statistik"), this);
    CheckStatistik->setObjectName(QStringLiteral("CheckStatistik"));
    EditKupongpris = falt(QStringLiteral("EditKupongpris"));
    EditKupInlavg = falt(QStringLiteral("EditKupInlavg"));
    EditTotalt = falt(QStringLiteral("EditTotalt"));
    EditTotInlavg = falt(QStringLiteral("EditTotInlavg"));
    EditKupVinst = falt(QStringLiteral("EditKupVinst"));
    EditSysVinst = falt(QStringLiteral("EditSysVinst"));
    // Index 0 stands for 7 right and index 3 for 4 right, so the names run from EditKupAnt7 down
    // to EditKupAnt4. The labels below and the arrays in visaSystem and visaKupong follow the same
    // order and must change together.
    for (int i = 0; i < 4; ++i) {
        EditKupAnt[i] = falt(QStringLiteral("EditKupAnt%1").arg(7 - i));
        EditSysAnt[i] = falt(QStringLiteral("EditSysAnt%1").arg(7 - i));
    }

    auto *system = new QGroupBox(QStringLiteral("System"), this);
    auto *l1 = new QGridLayout(system);
    const std::pair<const char *, QWidget *> sys[] = {{"Nr", EditNr}, {"Kupong", EditKupong}, {"Typ", EditTyp},
        {"Ram", EditRam}, {"Datum", EditDatum}, {"Bana", EditBana}};
    int c = 0;
    // Each pair takes one column, label above field. After the six pairs c is 6, the free column
    // where CheckStatistik goes.
    for (const auto &[t, w] : sys) {
        l1->addWidget(new QLabel(QString::fromUtf8(t)), 0, c);
        l1->addWidget(w, 1, c++);
    }
    l1->addWidget(CheckStatistik, 1, c);
    auto *pris = new QGroupBox(QStringLiteral("Pris"), this);
    auto *l2 = new QGridLayout(pris);
    l2->addWidget(new QLabel(QStringLiteral("Kupongpris")), 0, 0);
    l2->addWidget(EditKupongpris, 1, 0);
    l2->addWidget(new QLabel(QStringLiteral("Inl.avg")), 0, 1);
    l2->addWidget(EditKupInlavg, 1, 1);
    l2->addWidget(new QLabel(QStringLiteral("Totalt")), 0, 2);
    l2->addWidget(EditTotalt, 1, 2);
    l2->addWidget(new QLabel(QStringLiteral("Inl.avg")), 0, 3);
    l2->addWidget(EditTotInlavg, 1, 3);
    auto *vinst = new QGroupBox(QStringLiteral("Vinst"), this);
    auto *l3 = new QGridLayout(vinst);
    l3->addWidget(new QLabel(QStringLiteral("Kupong")), 1, 0);
    l3->addWidget(new QLabel(QStringLiteral("System")), 2, 0);
    l3->addWidget(EditKupVinst, 1, 1);
    l3->addWidget(EditSysVinst, 2, 1);
    l3->addWidget(new QLabel(QStringLiteral("Antal rätt")), 0, 2);
    for (int i = 0; i < 4; ++i) {
        l3->addWidget(new QLabel(QString::number(7 - i)), 0, 3 + i);
        l3->addWidget(EditKupAnt[i], 1, 3 + i);
        l3->addWidget(EditSysAnt[i], 2, 3 + i);
    }
    panel2Layout()->addWidget(system);
    auto *rad = new QHBoxLayout;
    rad->addWidget(pris);
    rad->addWidget(vinst, 1);
    panel2Layout()->addLayout(rad);
    panel2Layout()->addWidget(DBGrid1, 1);

    ToolBtnEmpty->setToolTip(QStringLiteral("Töm"));
    ToolBtnSearch->setToolTip(QStringLiteral("Sök "));
    visaVerktygsknapp(ToolBtnBlixt, false);
    ToolBtnSpara = knapp(ToolBar1, "ToolBtnSpara", QStringLiteral("Spara"), QStyle::SP_DialogSaveButton);
    ToolBtnUtskrift = knapp(ToolBar1, "ToolBtnUtskrift", QStringLiteral("Utskrift av System"),
        QStyle::SP_FileDialogDetailedView);
    ToolBtnTaBort = knapp(ToolBar1, "ToolBtnTaBort", QStringLiteral("Ta bort systemet"), QStyle::SP_TrashIcon);
    ToolBtnVisa = knapp(ToolBar1, "ToolBtnVisa", QStringLiteral("Visa systemet"), QStyle::SP_FileDialogInfoView);
    ToolBtnXML = knapp(ToolBar1, "ToolBtnXML", QStringLiteral("Skapa XML-fil till ATG"), QStyle::SP_FileIcon);
    ToolBtnOppnaXML = knapp(ToolBar1, "ToolBtnOppnaXML", QStringLiteral("Öppna XML-fil"), QStyle::SP_DirOpenIcon);
    ToolBtnLogin = knapp(ToolBar1, "ToolBtnLogin", QStringLiteral("Inloggning ATG"), QStyle::SP_DriveNetIcon);
    ToolBtnSpara->setEnabled(false);

    // The dialog, the question and the preview are called through replaceable functions, so they
    // can be answered without a modal window. These are the interactive defaults.
    visaDialog = [](QDialog &d) { return d.exec(); };
    fraga = [this](const QString &t) {
        return QMessageBox::question(this, QStringLiteral("System"), t, QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok;
    };
    forhandsgranska = [this](const BandedReport &r) { ReportOutput::preview(r, this); };

    // Both signals are needed: one follows moves between coupons, the other a reload of the whole
    // set, where the row position may not change.
    connect(dsBong, &ClientDataSet::currentRowChanged, this, &TfrmBong::visaKupong);
    connect(dsBong, &ClientDataSet::resetDone, this, &TfrmBong::visaKupong);
    // Uses clicked, not toggled: setChecked in visaSystem and tom does not emit clicked, so
    // loading a system never enables Save. Only the user's own click does, and only with a system
    // loaded.
    connect(CheckStatistik, &QCheckBox::clicked, this, [this] { ToolBtnSpara->setEnabled(m_huvud.ramid != 0); });
    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmBong::tom);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmBong::sok);
    connect(ToolBtnSpara, &QToolButton::clicked, this, &TfrmBong::spara);
    connect(ToolBtnUtskrift, &QToolButton::clicked, this, &TfrmBong::utskrift);
    connect(ToolBtnTaBort, &QToolButton::clicked, this, &TfrmBong::taBort);
    connect(ToolBtnVisa, &QToolButton::clicked, this, &TfrmBong::visaMallen);
    connect(ToolBtnXML, &QToolButton::clicked, this, &TfrmBong::skapaXml);
    connect(ToolBtnOppnaXML, &QToolButton::clicked, this, &TfrmBong::oppnaXml);
    connect(ToolBtnLogin, &QToolButton::clicked, this, [] {
        const QString vard = Webbplats::installning(QStringLiteral("AtgInloggning"), QStringLiteral("https://www.atg.se"));
        Webbplats::oppna(QUrl(vard + QStringLiteral("/kundweb/jsp/login/login.jsp")));
    });
    connect(ToolBtnHelp, &QToolButton::clicked, this,
        [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("speladesystem2.htm"))); });

    laddaformpos(this, 50, 50, 700, 450, QStringLiteral("System"));
    tom();
}

// Has PlayedSystems write the system for this frame, with a Tfrmsystem2 that lives only for the
// call, then shows the result. A refusal, which carries its own text, and a database error both
// end with a message, a closed form and false.
bool TfrmBong::skrivsystem(int ramid)
{
    try {
        Tfrmsystem2 system2(m_dm);
        const PlayedSystems::Skrivet s = PlayedSystems::skrivsystem(m_dm, system2, ramid);
        if (!s.ok) {
            ErrorBox::show(this, s.fel);
            close();
            return false;
        }
    } catch (const DbError &e) {
        fel(this, e);
        close();
        return false;
    }
    visaSystem(ramid);
    ToolBtnSpara->setEnabled(false);
    show();
    return true;
}

// Loads the head and coupons of a system and fills the form. False means that the head was not
// found or that reading failed; what was shown before is already gone by then, because the form is
// emptied first.
bool TfrmBong::visaSystem(int ramid)
{
    // A coupon left unanswered belongs to the system it was added to.
    if (ramid != m_huvud.ramid)
        m_nyOsvarad = {};
    // Must come after the comparison above, since it replaces m_huvud and with it the ramid of the
    // system shown so far. Callers may pass m_huvud.ramid itself, because the parameter is a copy.
    tom();
    try {
        if (!PlayedSystems::lasHuvud(m_dm, ramid, m_huvud))
            return false;
        PlayedSystems::oppnaKuponger(*dsBong, *dsBonglopp, ramid);
    } catch (const DbError &e) {
        fel(this, e);
        return false;
    }
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    EditNr->setText(QString::number(m_huvud.systemnr));
    EditTyp->setText(m_huvud.typ);
    EditRam->setText(QString::number(m_huvud.ramnr));
    EditDatum->setText(m_huvud.datum);
    EditBana->setText(m_huvud.bannamn);
    CheckStatistik->setChecked(m_huvud.statistik == 1);
    EditTotalt->setText(QString::number(m_huvud.pris));
    EditTotInlavg->setText(tal(m_huvud.inlavg));
    EditSysVinst->setText(QString::number(m_huvud.vinst));
    const int ant[4] = {m_huvud.ant7, m_huvud.ant6, m_huvud.ant5, m_huvud.ant4};
    for (int i = 0; i < 4; ++i)
        EditSysAnt[i]->setText(QString::number(ant[i]));
    dsBong->first();
    // Called directly so that the coupon fields are filled even if first() finds the set already
    // on its first row and signals no change.
    visaKupong();
    return true;
}

// Ties the legs to the current coupon by hand. dsBonglopp is opened once for the system, and a
// filter on bongid picks the rows: with coupon id 12 current, only legs with bongid 12 are shown.
// nyKupong and sparaKupong rely on this filter when they walk the legs.
void TfrmBong::visaKupong()
{
    if (!dsBong->isOpen() || dsBong->isEmpty()) {
        for (QLineEdit *e : {EditKupong, EditKupongpris, EditKupInlavg, EditKupVinst})
            e->clear();
        for (QLineEdit *e : EditKupAnt)
            e->clear();
        // With no coupon to match, a filter that refuses every row keeps legs of an earlier coupon
        // from staying in the grid.
        if (dsBonglopp->isOpen())
            dsBonglopp->setFilter([](const DataSetRow &) { return false; });
        return;
    }
    const int bongid = dsBong->fieldByName(QStringLiteral("id")).toInt();
    EditKupong->setText(dsBong->fieldByName(QStringLiteral("kupnr")).toString());
    EditKupongpris->setText(dsBong->fieldByName(QStringLiteral("pris")).toString());
    const QVariant avg = dsBong->fieldByName(QStringLiteral("inlavg"));
    // A missing fee stays blank, so it can be told from a fee of zero, which shows as "0,0".
    EditKupInlavg->setText(avg.isNull() ? QString() : tal(avg.toDouble()));
    EditKupVinst->setText(dsBong->fieldByName(QStringLiteral("vinst")).toString());
    const char *ant[4] = {"ant7", "ant6", "ant5", "ant4"};
    for (int i = 0; i < 4; ++i)
        EditKupAnt[i]->setText(dsBong->fieldByName(QLatin1String(ant[i])).toString());
    dsBonglopp->setFilter(
        [bongid](const DataSetRow &r) { return r.value(QStringLiteral("bongid")).toInt() == bongid; });
    dsBonglopp->first();
}

// Ends any edit, forgets the system and closes both datasets. m_nyOsvarad is deliberately not
// touched: visaSystem comes through here when it reloads the same system, and the value must
// survive that.
void TfrmBong::tom()
{
    m_redigerar = false;
    dsrcBonglopp->setReadOnly(true);
    m_huvud = PlayedSystems::Huvud();
    dsBong->close();
    dsBonglopp->close();
    // Reaches every line edit below the form, so a field added later is cleared as well, including
    // one that was meant to keep its text.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    CheckStatistik->setChecked(false);
    ToolBtnSpara->setEnabled(false);
}

void TfrmBong::sok()
{
    // The start date is worked out before tom runs, because tom clears EditDatum, which it is
    // based on. If this fails, the system shown stays as it was.
    QString datum;
    try {
        datum = PlayedSystems::startdatum(
            m_dm, EditDatum->text(), Clock::instance().now().date().toString(Qt::ISODate));
    } catch (const DbError &e) {
        fel(this, e);
        return;
    }
    Tdlgbong d(m_dm, datum, this);
    // The form is emptied before the dialog opens, so cancelling the search leaves an empty form
    // and not the former system.
    tom();
    if (visaDialog(d) != QDialog::Accepted)
        return;
    visaSystem(d.ramid);
}

// Stores only the statistics flag; coupons are saved by sparaKupong. m_huvud is updated after the
// write succeeds, and on an error the button stays enabled so that the user can try again.
void TfrmBong::spara()
{
    if (!m_huvud.ramid)
        return;
    try {
        PlayedSystems::sparaStatistik(m_dm, m_huvud.ramid, CheckStatistik->isChecked() ? 1 : 0);
        m_huvud.statistik = CheckStatistik->isChecked() ? 1 : 0;
    } catch (const DbError &e) {
        fel(this, e);
        return;
    }
    ToolBtnSpara->setEnabled(false);
}

void TfrmBong::utskrift()
{
    if (!m_huvud.ramid) {
        ErrorBox::show(this, QStringLiteral("Inget system valt"));
        return;
    }
    try {
        const QList<PlayedSystems::Etikettrad> rader = PlayedSystems::etiketter(m_dm, m_huvud.ramid);
        // The report object has to live until forhandsgranska returns, as the preview gets the
        // report by reference.
        TQRkupeti qr(m_huvud, rader);
        forhandsgranska(qr.rapport());
    } catch (const DbError &e) {
        fel(this, e);
    }
}

void TfrmBong::taBort()
{
    if (!m_huvud.ramid)
        return;
    if (!fraga(QStringLiteral("OK att ta bort systemet")))
        return;
    try {
        PlayedSystems::taBort(m_dm, m_huvud.ramid);
    } catch (const DbError &e) {
        fel(this, e);
        return;
    }
    // Reached only after a successful delete; on an error or a declined question the system
    // remains on screen.
    tom();
}

// Opens the template behind the system in a form of its own. With an MDI area the form is wrapped
// in a subwindow and brought to the front; without one it is simply shown. The template is
// selected last, once the form is up.
void TfrmBong::visaMallen()
{
    auto *w = new TfrmRedusystem(m_mdi, m_dm);
    if (m_mdi) {
        QMdiSubWindow *sub = laggTillMdi(m_mdi, w);
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    }
    w->show();
    w->visaSystem(m_huvud.systemnr);
}

void TfrmBong::skapaXml()
{
    const QString status = BetFileCommands::skapaXmlFil(this, m_dm, m_huvud.ramid);
    // An empty status leaves the text already in the status bar.
    if (!status.isEmpty())
        StatusBar1->setText(0, status);
}

void TfrmBong::oppnaXml()
{
    BetFileCommands::oppnaXmlFil(this, m_dm.programDir());
}

// Only unlocks the grid and sets m_redigerar, without which sparaKupong and avbrytKupong do
// nothing. Nothing is written until Post.
void TfrmBong::redigeraKupong()
{
    if (!m_huvud.ramid || !dsBong->isOpen() || dsBong->isEmpty())
        return;
    m_redigerar = true;
    dsrcBonglopp->setReadOnly(false);
    StatusBar1->setText(0, QStringLiteral(" Ändra kupong ") + EditKupong->text());
}

// Stores the copy at once and then opens it for editing. The coupon therefore exists before the
// user has changed anything, and Cancel afterwards drops the typed changes but not the new coupon.
void TfrmBong::nyKupong()
{
    if (!m_huvud.ramid || !dsBong->isOpen() || dsBong->isEmpty())
        return;
    // The new coupon begins as a copy of the one shown, to be changed and posted.
    PlayedSystems::Kupong k;
    // The filter set by visaKupong limits the walk to the coupon shown. Positions are packed and
    // zeros skipped: n1=4, n2=0, n3=7 gives poster {4, 7}. The loop asks for up to 20 positions
    // although the grid shows 15, and a field the dataset lacks counts as 0.
    for (dsBonglopp->first(); !dsBonglopp->eof(); dsBonglopp->next()) {
        PlayedSystems::Kupongben b;
        b.lopp = dsBonglopp->fieldByName(QStringLiteral("lopp")).toInt();
        for (int n = 1; n <= 20; ++n) {
            const int p = dsBonglopp->fieldIndex(QStringLiteral("n%1").arg(n)) >= 0
                ? dsBonglopp->fieldByName(QStringLiteral("n%1").arg(n)).toInt()
                : 0;
            if (p > 0)
                b.poster.push_back(p);
        }
        b.r1 = dsBonglopp->fieldByName(QStringLiteral("r1")).toInt();
        b.r2 = dsBonglopp->fieldByName(QStringLiteral("r2")).toInt();
        k.ben.push_back(b);
    }
    int nytt = 0;
    try {
        // k has no id of its own here, unlike in sparaKupong; the id returned is what finds the
        // new coupon after the reload.
        nytt = PlayedSystems::sparaKupong(m_dm, m_huvud.ramid, k, m_nyOsvarad);
    } catch (const DbError &e) {
        fel(this, e);
        return;
    } catch (const std::invalid_argument &e) {
        ErrorBox::show(this, QString::fromUtf8(e.what()));
        return;
    }
    visaSystem(m_huvud.ramid);
    dsBong->locate(QStringLiteral("id"), {nytt});
    // Must follow visaSystem, which locks the grid again through tom, and locate, which makes the
    // new coupon the current one.
    redigeraKupong();
}

// Gathers the legs in the grid into one coupon and stores it whole. True means stored and
// reloaded; after a failed store the form stays in edit mode with the grid open.
bool TfrmBong::sparaKupong()
{
    if (!m_redigerar)
        return false;
    PlayedSystems::Kupong k;
    // The id and number are taken from the current coupon row, so the store concerns that coupon
    // and not a new one.
    k.id = dsBong->fieldByName(QStringLiteral("id")).toInt();
    k.kupnr = dsBong->fieldByName(QStringLiteral("kupnr")).toInt();
    for (dsBonglopp->first(); !dsBonglopp->eof(); dsBonglopp->next()) {
        PlayedSystems::Kupongben b;
        b.lopp = dsBonglopp->fieldByName(QStringLiteral("lopp")).toInt();
        for (int n = 1; n <= 20; ++n) {
            if (dsBonglopp->fieldIndex(QStringLiteral("n%1").arg(n)) < 0)
                continue;
            const int p = dsBonglopp->fieldByName(QStringLiteral("n%1").arg(n)).toInt();
            if (p > 0)
                b.poster.push_back(p);
        }
        b.r1 = dsBonglopp->fieldByName(QStringLiteral("r1")).toInt();
        b.r2 = dsBonglopp->fieldByName(QStringLiteral("r2")).toInt();
        k.ben.push_back(b);
    }
    try {
        PlayedSystems::sparaKupong(m_dm, m_huvud.ramid, k);
    } catch (const DbError &e) {
        fel(this, e);
        return false;
    } catch (const std::invalid_argument &e) {
        // The typed legs stay for the user to put right.
        ErrorBox::show(this, QString::fromUtf8(e.what()));
        return false;
    }
    // Reloading ends the edit through tom and brings in the system's sums as stored. It also goes
    // back to the first coupon, hence the locate that follows.
    visaSystem(m_huvud.ramid);
    dsBong->locate(QStringLiteral("id"), {k.id});
    StatusBar1->setText(0, QStringLiteral(" Kupong ") + QString::number(k.kupnr) + QStringLiteral(" sparad"));
    return true;
}

// Throws away the legs typed since redigeraKupong; they exist only in memory because dsBonglopp
// does not apply on Post. The navigator also calls this before a move or refresh, so it must end
// on the same coupon for the move to start from there.
void TfrmBong::avbrytKupong()
{
    if (!m_redigerar)
        return;
    // The id is read before anything is undone, so that the coupon can be found again at the end.
    const int id = dsBong->fieldByName(QStringLiteral("id")).toInt();
    m_redigerar = false;
    dsrcBonglopp->setReadOnly(true);
    dsBonglopp->cancelUpdates();
    // Sets the leg filter and the fields again from the restored rows.
    visaKupong();
    dsBong->locate(QStringLiteral("id"), {id});
    StatusBar1->setText(0, QString());
}
