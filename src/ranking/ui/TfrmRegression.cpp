/*
 * Builds and runs the window where equation heads are kept, given terms and fitted. The database
 * holds the data; m_huvuden is a read copy of the heads, m_rad the index of the one shown (-1 for
 * none) and m_termer its terms. A handler typically changes the database through a helper function
 * and then calls laddaHuvuden or visaTermer, which read the result back and redraw. m_ny marks a
 * head being entered but not yet stored, and m_kor a computation in progress; several handlers
 * test them before acting. The long computations are handed to EquationFitter, with the progress
 * bar shown meanwhile.
 */
#include "TfrmRegression.h"
#include "GridTabbing.h"
#include "BarProgress.h"
#include "Clock.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "EquationFitter.h"
#include "EquationGroups.h"
#include "RaceRanking.h"
#include "EquationLookups.h"
#include "EquationReportParts.h"
#include "ErrorBox.h"
#include "Heltalsfalt.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "TQRRegression.h"
#include "TQRVinnare.h"
#include "Tqrregekv.h"
#include "report/ReportOutput.h"
#include "Tdlgekvationer.h"
#include "Tdm.h"
#include "TfrmMlrKopia.h"
#include "TfrmOptval.h"
#include "TfrmRegkoll.h"
#include "TfrmWinEst.h"
#include "Tfrmmeny.h"
#include "Webbplats.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

using EquationReportParts::tal;

QToolButton *knapp(QToolBar *bar, const char *namn, const QString &tips, QStyle::StandardPixmap ikon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(tips);
    b->setText(tips);
    b->setIcon(bar->style()->standardIcon(ikon));
    bar->addWidget(b);
    return b;
}

QLineEdit *falt(QWidget *parent, const char *namn, bool lasbar = true)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(namn));
    e->setReadOnly(lasbar);
    return e;
}

// Starts disabled, because the key of a stored equation is only displayed; nyttHuvud opens the
// boxes through nyckelrutor while a new head is entered.
QComboBox *nyckelruta(QWidget *parent, const char *namn, const QStringList &varden)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(namn));
    c->addItems(varden);
    c->setEnabled(false);
    return c;
}

QDateEdit *datumval(QWidget *parent, const char *namn)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(namn));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Selects v in the box and adds it first when the list lacks it. Without that, findText would give
// -1 and the box would go blank for a head whose key is not among the choices, and
// ToolBtneyeClick, which reads the boxes, would pass on an empty key. An added value stays in the
// list.
void sattNyckel(QComboBox *c, const QString &v)
{
    int i = c->findText(v);
    if (i < 0) {
        c->addItem(v);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

QString tidstext(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

TfrmRegression::TfrmRegression(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmRegression"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna regression"));
    ToolBtnHelp->setToolTip(QStringLiteral("Beräkna alla ekvationer"));
    // The template's help icon belongs to "Hjälp" here; this button computes.
    ToolBtnHelp->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    Toolbtnvinnreg = knapp(ToolBar1, "Toolbtnvinnreg", QStringLiteral("Visa vinnare"), QStyle::SP_FileDialogListView);
    ToolBtnKopiering = knapp(ToolBar1, "ToolBtnKopiering", QStringLiteral("Säkerhetskopiering av ekvationer"),
                             QStyle::SP_DriveFDIcon);
    ToolBtnExclude = knapp(ToolBar1, "ToolBtnExclude", QStringLiteral("Ta bort variabler"), QStyle::SP_TrashIcon);
    ToolbtnOptVal = knapp(ToolBar1, "ToolbtnOptVal", QStringLiteral("Optimeringsordning"), QStyle::SP_FileDialogDetailedView);
    ToolBtnPrint = knapp(ToolBar1, "ToolBtnPrint", QStringLiteral("Utskrift"), QStyle::SP_FileIcon);
    ToolBtneye = knapp(ToolBar1, "ToolBtneye", QStringLiteral("Tävlingar för en ekvation"), QStyle::SP_FileDialogInfoView);
    ToolbtnBeraknaalla = knapp(ToolBar1, "ToolbtnBeraknaalla", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    // The win estimate per rank number, which the ranking's own odds read.
    ToolBtnWinest = knapp(ToolBar1, "ToolBtnWinest", QStringLiteral("Vinstchans per ranktal"), QStyle::SP_FileDialogContentsView);
    DBNavigator1->setVisible(false);

    QWidget *ram = Panel2;
    Label1 = new QLabel(ram);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    // What is missing before equations can be computed is a sentence longer
    // than the window is wide at its first size; it wraps rather than lose its end.
    Label1->setWordWrap(true);

    auto *urval = new QGroupBox(QStringLiteral("Urval"), ram);
    // Z is put first by hand, so the division box still offers it when the codes cannot be read.
    QStringList div{QStringLiteral("Z")};
    try {
        div += klasskoder(m_dm);
    } catch (const DbError &e) {
        felruta(e.text());
    }
    CBStarts = nyckelruta(urval, "CBStarts", {"Z", "A", "V"});
    CBDistans = nyckelruta(urval, "CBDistans", {"Z", "K", "M", "L", "S"});
    CBDivision = nyckelruta(urval, "CBDivision", div);
    CBBana = nyckelruta(urval, "CBBana", banakoder());
    auto *uf = new QFormLayout(urval);
    uf->addRow(QStringLiteral("Starts"), CBStarts);
    uf->addRow(QStringLiteral("Distans"), CBDistans);
    uf->addRow(QStringLiteral("Division"), CBDivision);
    uf->addRow(QStringLiteral("Bana"), CBBana);

    auto *data = new QGroupBox(QStringLiteral("Data"), ram);
    DBEantal = falt(data, "DBEantal");
    DBEantlopp = falt(data, "DBEantlopp");
    // This field is labelled Vinnare: bortfall carries the number of winners, and
    // ToolbtnvinnregClick prints the same value as such.
    DBEbortfall = falt(data, "DBEbortfall");
    DBEwinproc = falt(data, "DBEwinproc");
    DBEsnittodds = falt(data, "DBEsnittodds");
    DBEantplats = falt(data, "DBEantplats");
    DBEplatsproc = falt(data, "DBEplatsproc");
    DBEplatsodds = falt(data, "DBEplatsodds");
    auto *dg = new QGridLayout(data);
    dg->addWidget(new QLabel(QStringLiteral("Hästar"), data), 0, 0);
    dg->addWidget(DBEantal, 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("Lopp"), data), 0, 2);
    dg->addWidget(DBEantlopp, 0, 3);
    dg->addWidget(new QLabel(QStringLiteral("Vinnare"), data), 1, 0);
    dg->addWidget(DBEbortfall, 1, 1);
    dg->addWidget(new QLabel(QStringLiteral("%"), data), 1, 2);
    dg->addWidget(DBEwinproc, 1, 3);
    dg->addWidget(new QLabel(QStringLiteral("Snittodds"), data), 1, 4);
    dg->addWidget(DBEsnittodds, 1, 5);
    dg->addWidget(new QLabel(QStringLiteral("Plats"), data), 2, 0);
    dg->addWidget(DBEantplats, 2, 1);
    dg->addWidget(new QLabel(QStringLiteral("%"), data), 2, 2);
    dg->addWidget(DBEplatsproc, 2, 3);
    dg->addWidget(new QLabel(QStringLiteral("Snittodds"), data), 2, 4);
    dg->addWidget(DBEplatsodds, 2, 5);

    auto *borttag = new QGroupBox(QStringLiteral("Borttag"), ram);
    DBEbortdivision = falt(borttag, "DBEbortdivision", false);
    DBEbortutdelning = falt(borttag, "DBEbortutdelning", false);
    auto *bf = new QFormLayout(borttag);
    bf->addRow(QStringLiteral("Division"), DBEbortdivision);
    bf->addRow(QStringLiteral("Utdeln<"), DBEbortutdelning);

    auto *beroende = new QGroupBox(QStringLiteral("Beroende variabel"), ram);
    beroende->setObjectName(QStringLiteral("RadioGroup1"));
    RBPlacering = new QRadioButton(QStringLiteral("Placering"), beroende);
    RBPlacering->setObjectName(QStringLiteral("RBPlacering"));
    RBTid = new QRadioButton(QStringLiteral("Tid"), beroende);
    RBTid->setObjectName(QStringLiteral("RBTid"));
    auto *bl = new QVBoxLayout(beroende);
    bl->addWidget(RBPlacering);
    bl->addWidget(RBTid);
    (m_dm.beroende == 2 ? RBTid : RBPlacering)->setChecked(true);

    DBCheckBox1 = new QCheckBox(QStringLiteral("Beräkna vinnare"), ram);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    try {
        DBCheckBox1->setChecked(lasberaknavinnare(m_dm));
    } catch (const DbError &) {
    }

    auto *period = new QGroupBox(QStringLiteral("Beräkningsdatum"), ram);
    DateTimePicker1 = datumval(period, "DateTimePicker1");
    DateTimePicker2 = datumval(period, "DateTimePicker2");
    DBCheckBox2 = new QCheckBox(QStringLiteral("Tom idag"), period);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    DBEdatum = falt(period, "DBEdatum");
    auto *pf = new QFormLayout(period);
    pf->addRow(QStringLiteral("From"), DateTimePicker1);
    pf->addRow(QStringLiteral("Tom"), DateTimePicker2);
    pf->addRow(QString(), DBCheckBox2);
    pf->addRow(QStringLiteral("Senast ber."), DBEdatum);
    // The same start date stands in for a missing one in visaHuvud and for a new head in
    // nyttHuvud; change all three together.
    DateTimePicker1->setDate(QDate(1994, 1, 1));
    DateTimePicker2->setDate(Clock::instance().today());

    auto *fv = new QGroupBox(QStringLiteral("F-värde"), ram);
    DBEfvarde = falt(fv, "DBEfvarde");
    (new QVBoxLayout(fv))->addWidget(DBEfvarde);

    HuvudNavigator = new QToolBar(ram);
    HuvudNavigator->setObjectName(QStringLiteral("HuvudNavigator"));
    auto nav = [&](const char *namn, const QString &tips, QStyle::StandardPixmap ikon) {
        return knapp(HuvudNavigator, namn, tips, ikon);
    };
    QToolButton *forsta = nav("NavFirst", QStringLiteral("Första"), QStyle::SP_MediaSkipBackward);
    QToolButton *foreg = nav("NavPrior", QStringLiteral("Föregående"), QStyle::SP_MediaSeekBackward);
    QToolButton *nasta = nav("NavNext", QStringLiteral("Nästa"), QStyle::SP_MediaSeekForward);
    QToolButton *sista = nav("NavLast", QStringLiteral("Sista"), QStyle::SP_MediaSkipForward);
    QToolButton *ny = nav("NavInsert", QStringLiteral("Ny ekvation"), QStyle::SP_FileDialogNewFolder);
    QToolButton *bort = nav("NavDelete", QStringLiteral("Ta bort ekvation"), QStyle::SP_DialogDiscardButton);
    QToolButton *spara = nav("NavPost", QStringLiteral("Spara"), QStyle::SP_DialogApplyButton);
    QToolButton *avbryt = nav("NavCancel", QStringLiteral("Ångra"), QStyle::SP_DialogCancelButton);
    auto *valj = new QLabel(QStringLiteral("Välj variabler"), ram);
    CheckBox1 = new QCheckBox(QStringLiteral("%-variabel"), ram);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto *navrad = new QHBoxLayout;
    navrad->addWidget(HuvudNavigator);
    navrad->addStretch();
    navrad->addWidget(valj);
    navrad->addWidget(CheckBox1);

    ProgressBar1 = new QProgressBar(ram);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setVisible(false);

    DBGrid1 = new QTableWidget(0, 8, ram);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({"Variabel", "%", "Medel", "B-värde", "Varians", "T-värde", "Sign", "A/M"});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->installEventFilter(this);

    ListView1 = new QTreeWidget(ram);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({"Variabel", "Id"});
    ListView1->setRootIsDecorated(false);
    ListView1->setToolTip(
        QStringLiteral("Dubbelklicka på en variabel, eller tryck Enter på den, för att lägga den till ekvationen"));
    try {
        m_katalog = variabelkatalog(m_dm);
    } catch (const DbError &e) {
        felruta(e.text());
    }
    // Each catalogue variable gets two rows, the plain one and its square, told apart by 200 added
    // to the id: id 17 gives rows with 17 and 217. ListView1DblClick reads the id back from column
    // 1, and visaTermer takes off the 200 again. The scheme needs plain ids no higher than 200.
    for (const Katalogvariabel &v : std::as_const(m_katalog)) {
        new QTreeWidgetItem(ListView1, {v.namn, QString::number(v.id)});
        new QTreeWidgetItem(ListView1, {v.namn + QLatin1Char('2'), QString::number(v.id + 200)});
    }

    auto *ovre = new QGridLayout;
    ovre->addWidget(Label1, 0, 0, 1, 4);
    ovre->addWidget(urval, 1, 0, 2, 1);
    ovre->addWidget(data, 1, 1, 1, 2);
    ovre->addWidget(borttag, 2, 1);
    ovre->addWidget(beroende, 2, 2);
    ovre->addWidget(period, 1, 3, 2, 1);
    ovre->addWidget(fv, 1, 4);
    ovre->addWidget(DBCheckBox1, 2, 4);
    auto *nedre = new QHBoxLayout;
    nedre->addWidget(DBGrid1, 3);
    nedre->addWidget(ListView1, 1);
    panel2Layout()->addLayout(ovre);
    panel2Layout()->addLayout(navrad);
    panel2Layout()->addWidget(ProgressBar1);
    panel2Layout()->addLayout(nedre, 1);

    bekrafta = [this](const QString &fraga) {
        return QMessageBox::question(this, QStringLiteral("Bekräfta"), fraga, QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Ok)
               == QMessageBox::Ok;
    };
    information = [this](const QString &text) { QMessageBox::information(this, QStringLiteral("Information"), text); };
    nyberakning = [this](const QString &fraga) {
        return int(QMessageBox::question(this, QStringLiteral("Vinstchans per ranktal"), fraga,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes));
    };
    // Returns the index of the choice plus one, with 0 for a cancelled dialog: "Markerad variabel"
    // has index 2 and gives 3. ToolBtnExcludeClick tests these numbers, so the order of val must
    // not change alone.
    raderaval = [this]() {
        bool ok = false;
        const QStringList val{QStringLiteral("Alla"), QStringLiteral("Enbart med fel tecken"),
                              QStringLiteral("Markerad variabel")};
        // A term the user (or a fit that named it) has marked is what is offered first.
        const QString s = QInputDialog::getItem(this, QStringLiteral("Radera variabler"), QStringLiteral("Radera variabler"),
                                                val, markeradTerm() >= 0 ? 2 : 0, false, &ok);
        return ok ? int(val.indexOf(s)) + 1 : 0;
    };
    utskriftsval = [this] { return Tdlgaktekv(this); };
    visarapport = [this](const BandedReport &r) { ReportOutput::preview(r, this); };

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmRegression::ToolBtnEmptyClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmRegression::ToolBtnSearchClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmRegression::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmRegression::ToolBtnHelpClick);
    connect(Toolbtnvinnreg, &QToolButton::clicked, this, &TfrmRegression::ToolbtnvinnregClick);
    connect(ToolBtnKopiering, &QToolButton::clicked, this, &TfrmRegression::ToolBtnKopieringClick);
    connect(ToolbtnOptVal, &QToolButton::clicked, this, &TfrmRegression::ToolbtnOptValClick);
    connect(ToolBtneye, &QToolButton::clicked, this, &TfrmRegression::ToolBtneyeClick);
    connect(ToolBtnExclude, &QToolButton::clicked, this, &TfrmRegression::ToolBtnExcludeClick);
    connect(ToolBtnPrint, &QToolButton::clicked, this, &TfrmRegression::ToolBtnPrintClick);
    connect(ToolbtnBeraknaalla, &QToolButton::clicked, this, &TfrmRegression::ToolbtnBeraknaallaClick);
    connect(ToolBtnWinest, &QToolButton::clicked, this, &TfrmRegression::ToolBtnWinestClick);
    enterSomDubbelklick(ListView1);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TfrmRegression::ListView1DblClick);
    // Both radio buttons toggle at a change, so RBTid alone is connected and the handler runs
    // once. The connection is made after the initial setChecked, which therefore neither stores
    // the setting nor empties the window.
    connect(RBTid, &QRadioButton::toggled, this, &TfrmRegression::RadioGroup1Click);
    connect(DBCheckBox1, &QCheckBox::clicked, this, &TfrmRegression::DBCheckBox1Click);
    // Clamps the wanted index to the list: with three heads, next from index 2 asks for 3 and
    // stays at 2. The empty test must come first, since std::clamp is undefined when the upper
    // bound is -1. While a new head is entered moving is blocked, as visaHuvud would overwrite
    // what has been typed.
    auto flytta = [this](int steg) {
        if (m_huvuden.isEmpty() || m_ny)
            return;
        m_rad = std::clamp(steg, 0, int(m_huvuden.size()) - 1);
        visaHuvud();
    };
    connect(forsta, &QToolButton::clicked, this, [flytta] { flytta(0); });
    connect(foreg, &QToolButton::clicked, this, [this, flytta] { flytta(m_rad - 1); });
    connect(nasta, &QToolButton::clicked, this, [this, flytta] { flytta(m_rad + 1); });
    connect(sista, &QToolButton::clicked, this, [this, flytta] { flytta(int(m_huvuden.size()) - 1); });
    connect(ny, &QToolButton::clicked, this, &TfrmRegression::nyttHuvud);
    connect(bort, &QToolButton::clicked, this, &TfrmRegression::taBortHuvud);
    connect(spara, &QToolButton::clicked, this, &TfrmRegression::sparaHuvud);
    connect(avbryt, &QToolButton::clicked, this, &TfrmRegression::avbrytHuvud);

    visaGrupp();
    // A group made active, or fitted, while this window was open shows when the user comes back to it.
    if (mdi)
        connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (w && w->widget() == this)
                visaGrupp();
        });
    laddaformpos(this, 20, 20, 900, 640, QStringLiteral("Regression"));
    laddaHuvuden(0);
    // laddaHuvuden already shows the first head, but the equation buttons stay off until an
    // equation has been opened by FormActivate or the picker, saved as new, or fitted.
    ekvationsknappar(false);
}

// Gives 0 when no head is shown, which is why callers treat 0 and below as nothing to work on.
// While a new head is entered it still gives the id of the head shown before, so code that must
// not touch that one tests m_ny as well.
int TfrmRegression::aktuelltId() const
{
    return m_rad >= 0 && m_rad < m_huvuden.size() ? m_huvuden[m_rad].id : 0;
}

void TfrmRegression::felruta(const QString &text)
{
    ErrorBox::show(this, text);
}

void TfrmRegression::ekvationsknappar(bool pa)
{
    for (QToolButton *b : {Toolbtnvinnreg, ToolbtnOptVal, ToolBtnPrint, ToolBtneye, ToolBtnWinest})
        b->setEnabled(pa);
}

// nyttHuvud alone passes true. The places that clear m_ny lock the boxes again, since sparaHuvud
// does not write the key of a stored head.
void TfrmRegression::nyckelrutor(bool redigerbara)
{
    for (QComboBox *c : {CBStarts, CBDistans, CBDivision, CBBana})
        c->setEnabled(redigerbara);
}

// Rereads the heads and shows the one with visaId. When the id is not found, as with 0, the first
// head is shown instead, and with no heads m_rad becomes -1. A failed read empties the list, so
// nothing outdated stays selectable. An index into m_huvuden taken before the call may mean
// another head afterwards, so callers keep the id.
void TfrmRegression::laddaHuvuden(int visaId)
{
    try {
        m_huvuden = regressionshuvuden(m_dm);
    } catch (const DbError &e) {
        m_huvuden.clear();
        felruta(QStringLiteral("Errormessage: ") + e.text());
    }
    m_rad = m_huvuden.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_huvuden.size(); ++i)
        if (m_huvuden[i].id == visaId)
            m_rad = i;
    StatusBar1->setText(0, QStringLiteral(" Antal ekvationer ") + QString::number(m_huvuden.size()));
    // The equations just fitted or removed change what the group line says of the group.
    visaGrupp();
    visaHuvud();
}

// laddaHuvuden falls back to the first head, so the shown id has to be compared: with heads 3 and
// 5, gatill(7) shows 3 and returns false. The test on mlrid keeps 0 from counting as found in an
// empty list, where aktuelltId is 0 too.
bool TfrmRegression::gatill(int mlrid)
{
    laddaHuvuden(mlrid);
    return aktuelltId() == mlrid && mlrid > 0;
}

// Fills the fields from the head at m_rad, or clears them from a default RegressionHuvud when
// there is none, and then has visaTermer load the terms. The figures go blank without a head, so
// they cannot be mistaken for zeros. The two date pickers keep their values in that case.
void TfrmRegression::visaHuvud()
{
    m_visar = true;
    const RegressionHuvud h = m_rad >= 0 ? m_huvuden[m_rad] : RegressionHuvud();
    sattNyckel(CBStarts, h.startsatt);
    sattNyckel(CBDistans, h.distans);
    sattNyckel(CBDivision, h.division);
    sattNyckel(CBBana, h.bana);
    const bool finns = m_rad >= 0;
    auto tal0 = [finns](double v, int d) { return finns ? tal(v, d) : QString(); };
    DBEantal->setText(finns ? QString::number(h.antal) : QString());
    DBEantlopp->setText(finns ? QString::number(h.antlopp) : QString());
    DBEbortfall->setText(finns ? QString::number(h.bortfall) : QString());
    DBEwinproc->setText(tal0(h.winproc(), 2));
    DBEsnittodds->setText(tal0(h.snittodds, 2));
    DBEantplats->setText(finns ? QString::number(h.antplats) : QString());
    DBEplatsproc->setText(tal0(h.platsproc(), 2));
    DBEplatsodds->setText(tal0(h.platsodds, 2));
    DBEbortdivision->setText(h.bortdivision == QLatin1String("_") ? QString() : h.bortdivision);
    DBEbortutdelning->setText(finns ? QString::number(h.bortutdelning) : QString());
    DBEfvarde->setText(tal0(h.fvarde, 2));
    DBEdatum->setText(tidstext(h.datum));
    DBCheckBox2->setChecked(h.dagensdatum);
    if (finns) {
        DateTimePicker1->setDate(h.berakfromdatum.isValid() ? h.berakfromdatum : QDate(1994, 1, 1));
        // A head that runs to today shows the current date whatever end date is stored: with
        // 2020-05-01 stored and dagensdatum set, today's date appears.
        DateTimePicker2->setDate(h.dagensdatum || !h.beraktomdatum.isValid() ? Clock::instance().today()
                                                                             : h.beraktomdatum);
    }
    m_visar = false;
    visaTermer();
}

// Reads the terms of the shown head and draws a row for each. m_termer and the grid rows must have
// the same order and length, because taBortTerm, markeradTerm and ToolBtnBlixtClick use a grid row
// as an index into m_termer. Without a head, or after a failed read, both are empty.
void TfrmRegression::visaTermer()
{
    m_termer.clear();
    const int id = aktuelltId();
    if (id > 0) {
        try {
            m_termer = mlrradrader(m_dm, id);
        } catch (const DbError &e) {
            felruta(QStringLiteral("Errormessage: ") + e.text());
        }
    }
    DBGrid1->setRowCount(int(m_termer.size()));
    // tband picks the colour from the t value and its result is used directly as an index, so it
    // must lie between 0 and 4.
    const QColor band[5] = {QColor(), QColor(m_dm.r1, m_dm.g1, m_dm.b1), QColor(m_dm.r2, m_dm.g2, m_dm.b2),
                            QColor(m_dm.r3, m_dm.g3, m_dm.b3), QColor(m_dm.r4, m_dm.g4, m_dm.b4)};
    for (int r = 0; r < m_termer.size(); ++r) {
        const MlrradRad &t = m_termer[r];
        const QStringList celler{t.variabel,
                                 // "_" is how a plain term is stored; only the percent form is marked.
                                 t.proc == QLatin1String("P") ? QStringLiteral("%") : QString(),
                                 EquationReportParts::tal(t.medel, 1),
                                 EquationReportParts::tal(t.bvarde, 4),
                                 EquationReportParts::tal(t.varians, 4),
                                 EquationReportParts::tal(t.tvarde, 4),
                                 t.sign == QLatin1String("_") ? QString() : t.sign,
                                 t.manuell};
        QColor farg = band[tband(t.tvarde.toDouble())];
        const int var = t.varid > 200 ? t.varid - 200 : t.varid;
        // A coefficient with a sign against the one expected of its variable gets a pink row in
        // place of the t value's colour; varid 0 has no variable and skips the test. When a lookup
        // fails the row keeps its band colour.
        if (var > 0) {
            try {
                // A plain and a squared term of one variable may rightly pull opposite ways.
                if (motsagertecken(t.bvarde.toDouble(), m_dm.getvariabeltkn(t.varid)) && !kvadratfinns(m_dm, id, t.varid))
                    farg = QColor(254, 188, 194);
            } catch (const DbError &) {
            }
        }
        for (int c = 0; c < celler.size(); ++c) {
            auto *it = new QTableWidgetItem(celler[c]);
            it->setBackground(farg);
            if (c >= 2 && c <= 5)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, c, it);
        }
    }
    // Row 1 is preselected and one row is left out of the count below, since the terms include one
    // that is not counted as a variable: 6 rows read as 5 variables. With no terms at all,
    // std::max keeps the count at 0 instead of -1.
    if (m_termer.size() > 1)
        DBGrid1->selectRow(1);
    StatusBar1->setText(1, QStringLiteral(" Antal variabler ") + QString::number(std::max<qsizetype>(0, m_termer.size() - 1)));
}

QString TfrmRegression::kontrollkolumnlista()
{
    return kontrollkolumner(m_dm, m_termer);
}

// On a failed read the bare label is shown and the main window's group line keeps its text. No
// error box opens; this also runs each time the window is activated.
void TfrmRegression::visaGrupp()
{
    QString text;
    try {
        text = EquationGroups::statustext(m_dm);
    } catch (const DbError &) {
        Label1->setText(QStringLiteral("Ekvationsgrupp "));
        return;
    }
    Label1->setText(text.trimmed());
    // The main window's group line says the same: a group given its first
    // equation here no longer reads there as a group without equations.
    m_dm.statustext(0, text);
}

// Opens the equation m_dm points to and then sets the status panels. gatill writes the number of
// loaded heads in panel 0, so the group's count has to be written after it. The equation buttons
// are turned on when the wanted id was found, not when the first head was shown in its place.
void TfrmRegression::FormActivate()
{
    if (m_dm.ekvnr == 0)
        m_dm.ekvnr = 1;
    const int visa = m_dm.ekvnr > 0 ? m_dm.ekvnr : m_dm.optnr;
    if (visa > 0 && gatill(visa))
        ekvationsknappar(true);
    try {
        StatusBar1->setText(0, QStringLiteral(" Antal ekvationer ") + QString::number(m_dm.getekvigrupp(m_dm.ekvgrp)));
        StatusBar1->setText(2, QStringLiteral(" Urval: ") + parmmodell(m_dm));
    } catch (const DbError &) {
    }
}

void TfrmRegression::showEvent(QShowEvent *e)
{
    TfrmMall2::showEvent(e);
    FormActivate();
}

// Clears the window's copy; no equation is removed from the database. With m_rad at -1, visaHuvud
// blanks the figures and visaTermer reads nothing. It also ends an unfinished entry of a new head.
// ToolBtnBlixt stays off until a search, a saved new head or a run of all equations turns it on.
void TfrmRegression::ToolBtnEmptyClick()
{
    m_ny = false;
    nyckelrutor(false);
    m_huvuden.clear();
    m_rad = -1;
    visaHuvud();
    ToolBtnEmpty->setEnabled(false);
    ToolBtnBlixt->setEnabled(false);
    ekvationsknappar(false);
}

void TfrmRegression::ToolBtnSearchClick()
{
    // Taken before ToolBtnEmptyClick empties m_huvuden; afterwards there would be no head to read
    // the key from. The four parts are joined with spaces, such as "A K Z Z".
    const QString starturval = m_rad >= 0 ? QStringList{m_huvuden[m_rad].startsatt, m_huvuden[m_rad].distans,
                                                        m_huvuden[m_rad].division, m_huvuden[m_rad].bana}
                                                .join(QLatin1Char(' '))
                                          : QString();
    ToolBtnEmptyClick();
    // The picker reads the equations each time it is shown, so one fitted a
    // moment ago is there at once.
    Tdlgekvationer d(m_dm, this);
    d.starturval = starturval;
    const bool ok = d.exec() == QDialog::Accepted;
    // Turned on for a cancelled search too, since laddaHuvuden(0) then shows the first head and
    // that one can be computed.
    ToolBtnBlixt->setEnabled(true);
    if (!ok) {
        laddaHuvuden(0);
        DateTimePicker2->setDate(Clock::instance().today());
        return;
    }
    if (gatill(d.ekvation)) {
        m_dm.ekvnr = 0;
        m_dm.optnr = d.ekvation;
        ToolBtnEmpty->setEnabled(true);
        ekvationsknappar(true);
    }
}

// Clears the window for a head that does not exist in the database yet; sparaHuvud creates it.
// m_rad is left as it was, so avbrytHuvud can bring the former head back by redrawing it.
void TfrmRegression::nyttHuvud()
{
    m_ny = true;
    nyckelrutor(true);
    for (QComboBox *c : {CBStarts, CBDistans, CBDivision, CBBana})
        sattNyckel(c, QStringLiteral("Z"));
    // The figures of the head shown before do not belong to the new one.
    for (QLineEdit *e : {DBEantal, DBEantlopp, DBEbortfall, DBEwinproc, DBEsnittodds, DBEantplats, DBEplatsproc,
                         DBEplatsodds, DBEbortdivision, DBEbortutdelning, DBEfvarde, DBEdatum})
        e->clear();
    DateTimePicker1->setDate(QDate(1994, 1, 1));
    DateTimePicker2->setDate(Clock::instance().today());
    DBCheckBox2->setChecked(true);
    m_termer.clear();
    DBGrid1->setRowCount(0);
    CBStarts->setFocus();
}

// Stores the head on screen in one of two ways. A new head is first created by nytthuvud, which
// returns a text when it refuses; m_ny then stays true and the boxes stay open, which
// ListView1DblClick relies on to know that nothing was stored. An existing head keeps its key, and
// the removals, dates and run-to-today mark are written. Both ways reload the list, so the window
// shows what the table holds.
void TfrmRegression::sparaHuvud()
{
    // Payouts are whole kronor: "10 000" is a limit, "12,5" or letters are refused before anything is stored.
    const std::optional<int> utdelning = heltalIFalt(DBEbortutdelning, 0);
    if (!utdelning)
        return;
    try {
        if (m_ny) {
            int id = 0;
            const QString fel = nytthuvud(m_dm, CBStarts->currentText(), CBDistans->currentText(),
                                          CBDivision->currentText(), CBBana->currentText(), DBEbortdivision->text(), id);
            if (!fel.isEmpty()) {
                felruta(fel);
                CBStarts->setFocus();
                return;
            }
            m_ny = false;
            nyckelrutor(false);
            // The limits and dates are saved under the id that nytthuvud has filled in, so the
            // head has to be created first.
            sparahuvud(m_dm, id, DBEbortdivision->text(), *utdelning, DateTimePicker1->date(), DateTimePicker2->date(),
                       DBCheckBox2->isChecked());
            laddaHuvuden(id);
            ToolBtnBlixt->setEnabled(true);
            ToolBtnEmpty->setEnabled(true);
            ekvationsknappar(true);
            return;
        }
        const int id = aktuelltId();
        if (id <= 0)
            return;
        // Run to today: the end date is the last fit's, as the table holds it, not the copy shown.
        sparahuvud(m_dm, id, DBEbortdivision->text(), *utdelning, DateTimePicker1->date(),
                   DBCheckBox2->isChecked() ? std::nullopt : std::optional<QDate>(DateTimePicker2->date()),
                   DBCheckBox2->isChecked());
        laddaHuvuden(id);
    } catch (const DbError &e) {
        felruta(QStringLiteral("Errormessage: ") + e.text());
    }
}

void TfrmRegression::avbrytHuvud()
{
    m_ny = false;
    nyckelrutor(false);
    visaHuvud();
}

void TfrmRegression::taBortHuvud()
{
    const int id = aktuelltId();
    // Refused while a new head is entered, because aktuelltId would still name the head shown
    // before and that one would be deleted.
    if (id <= 0 || m_ny || !bekrafta(QStringLiteral("Ta bort post?")))
        return;
    try {
        taborthuvud(m_dm, id);
    } catch (const DbError &e) {
        felruta(QStringLiteral("Errormessage: ") + e.text());
    }
    nyckelrutor(false);
    laddaHuvuden(0);
}

// Adds the selected catalogue row to the shown equation, as a percent term when CheckBox1 is
// checked. The id in column 1 tells plain from squared, so the row with id 217 adds the square of
// variable 17.
void TfrmRegression::ListView1DblClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it)
        return;
    // A term belongs to a stored head: the one being entered is stored first,
    // as "Spara" would, and stays open for correction when refused.
    if (m_ny) {
        sparaHuvud();
        if (m_ny)
            return;
    }
    const int id = aktuelltId();
    if (id <= 0) {
        information(QStringLiteral("Välj eller skapa en ekvation innan du väljer variabler"));
        return;
    }
    try {
        if (laggtillterm(m_dm, id, it->text(1).toInt(), CheckBox1->isChecked()) == TermTillagg::RedanVald) {
            information(QStringLiteral("Variabeln redan vald"));
            return;
        }
    } catch (const DbError &e) {
        felruta(QStringLiteral("Errormessage: ") + e.text());
    }
    visaTermer();
}

// Removes the term in the grid's current row; the row with varid 0 is not a variable and stays.
// The bounds test covers an empty grid, where currentRow is -1. Used both by the Delete key and by
// the third choice of ToolBtnExcludeClick.
void TfrmRegression::taBortTerm()
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= m_termer.size() || m_termer[r].varid == 0)
        return;
    try {
        tabortterm(m_dm, aktuelltId(), m_termer[r].id);
    } catch (const DbError &e) {
        felruta(QStringLiteral("Errormessage: ") + e.text());
    }
    visaTermer();
}

// Returning true stops Delete here, so the table does not handle the key too; other events go on
// to the base class.
bool TfrmRegression::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        taBortTerm();
        return true;
    }
    return TfrmMall2::eventFilter(o, e);
}

// Saves the head and fits it. The payout limit is checked first, so a bad number stops the run
// before anything is written; urvalet does not carry that limit, so saving the head is how it gets
// stored for this run. The m_kor test refuses a second run while one is in progress.
void TfrmRegression::ToolBtnBlixtClick()
{
    if (m_kor || m_ny || aktuelltId() <= 0)
        return;
    const std::optional<int> utdelning = heltalIFalt(DBEbortutdelning, 0);
    if (!utdelning)
        return;
    const RegressionHuvud h = m_huvuden[m_rad];
    EquationSelection sel = urvalet(h);
    m_kor = true;
    FitOutcome o;
    // The error text is kept here until the inner block has ended. The block destroys guard and
    // progress before the list is reloaded and a message shown; inside it, the box would open
    // while the input guard still exists.
    QString fel;
    {
        ProgressBar1->setVisible(true);
        RunInputGuard guard;
        BarProgress progress(ProgressBar1, guard, StatusBar1->panel(3));
        try {
            sparahuvud(m_dm, h.id, sel.bortdivision, *utdelning, DateTimePicker1->date(),
                       sel.tomidag ? std::nullopt : std::optional<QDate>(DateTimePicker2->date()), sel.tomidag);
            o = EquationFitter(m_dm, progress).berakna(sel);
        } catch (const DbError &e) {
            fel = QStringLiteral("Errormessage: ") + e.text();
        }
        ProgressBar1->setVisible(false);
    }
    m_kor = false;
    // Must come before the marking below, since it rebuilds m_termer and the grid. The id from the
    // fit is used when there is one, otherwise that of the head shown before.
    laddaHuvuden(o.mlrid > 0 ? o.mlrid : h.id);
    if (!fel.isEmpty())
        felruta(fel);
    else if (!o.meddelande.isEmpty()) {
        // The term the message names is marked, for "Ta bort variabler" or Delete.
        for (int r = 0; !o.konstantaTermer.isEmpty() && r < m_termer.size(); ++r)
            if (m_termer[r].id == o.konstantaTermer.first()) {
                // taBortTerm goes by the current row, while markeradTerm also wants it selected,
                // so both are set.
                DBGrid1->setCurrentCell(r, 0);
                DBGrid1->selectRow(r);
                break;
            }
        felruta(o.meddelande);
    } else {
        ToolBtnEmpty->setEnabled(true);
        ekvationsknappar(true);
    }
}

// Fits the equations of the model and then rebuilds their win estimates; the help page is opened
// by ToolbtnBeraknaallaClick, in spite of the names. It stops at once when placeringSaknas returns
// a text. The shown id is remembered so that the same equation comes back afterwards, or the first
// one if it is gone.
void TfrmRegression::ToolBtnHelpClick()
{
    if (m_kor)
        return;
    if (const QString saknas = placeringSaknas(m_dm); !saknas.isEmpty()) {
        felruta(saknas);
        return;
    }
    if (!bekrafta(QStringLiteral("OK att starta Beräkning av alla ekvationer?")))
        return;
    const int id = aktuelltId();
    m_kor = true;
    QString fel;
    {
        ProgressBar1->setVisible(true);
        RunInputGuard guard;
        BarProgress progress(ProgressBar1, guard, StatusBar1->panel(3));
        try {
            // The refitted equations' win estimates too, from the ranks the
            // races hold: the own odds of the next ranking read them.
            EquationFitter fitter(m_dm, progress);
            const QString modell = parmmodell(m_dm);
            // Equations that were not saved do not stop the run; their messages are collected and
            // shown together, one on each line. A DbError ends the run, and its text is what the
            // user sees.
            QStringList ejSparade;
            for (const FitOutcome &o : fitter.beraknaalla(modell))
                if (o.status == FitOutcome::SparadesInte)
                    ejSparade << o.meddelande;
            fitter.winestalla(modell, arbetsmapp());
            fel = ejSparade.join(QLatin1Char('\n'));
        } catch (const DbError &e) {
            fel = QStringLiteral("Errormessage: ") + e.text();
        }
        ProgressBar1->setVisible(false);
    }
    m_kor = false;
    laddaHuvuden(id);
    if (!fel.isEmpty()) {
        felruta(fel);
        return;
    }
    ToolBtnEmpty->setEnabled(true);
    ToolBtnBlixt->setEnabled(true);
    ekvationsknappar(aktuelltId() > 0);
}

// Prepares the winners' report of the shown equation, with headings made from the figures stored
// in the head. The wait cursor is restored before a box or the preview opens, so an error is kept
// in fel until then.
void TfrmRegression::ToolbtnvinnregClick()
{
    const int id = aktuelltId();
    if (id <= 0)
        return;
    const RegressionHuvud h = m_huvuden[m_rad];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TQRVinnare r(m_dm);
    r.QRLabel1 = Label1->text();
    r.QRLabel2 = QStringLiteral("Ekvation ") + h.nycklar();
    r.QRLabel12 = QStringLiteral("Antal vinnare ") + QString::number(h.bortfall) + QStringLiteral(", ")
                  + tal(h.winproc(), 2) + QStringLiteral("%");
    r.QRLabel13 = QStringLiteral("Snittodds ") + tal(h.snittodds, 2);
    QString fel;
    try {
        r.oppna(id);
    } catch (const DbError &e) {
        fel = QStringLiteral("Errormessage: ") + e.text();
    }
    QApplication::restoreOverrideCursor();
    if (!fel.isEmpty()) {
        felruta(fel);
        return;
    }
    r.Preview(this);
}

void TfrmRegression::ToolBtnKopieringClick()
{
    auto *w = new TfrmMlrKopia(m_mdi, m_dm);
    w->show();
}

void TfrmRegression::ToolbtnOptValClick()
{
    auto *w = new TfrmOptval(m_mdi, m_dm);
    w->initiera(aktuelltId());
    w->show();
}

// The races of the equation's selection, with the starts' values of its terms.
void TfrmRegression::ToolBtneyeClick()
{
    // The key and dates come from the fields on screen, so a period changed but not yet saved is
    // used as it stands. The columns come from m_termer, the terms last read from the database.
    // initiera is called before show, so the window opens with its races loaded.
    auto *w = new TfrmRegkoll(m_mdi, m_dm);
    w->initiera(CBStarts->currentText(), CBDistans->currentText(), CBDivision->currentText(),
                DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")),
                DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd")), DBEbortdivision->text(),
                kontrollkolumnlista());
    w->show();
}

// Gives the row of the marked variable, or -1. Being the current row is not enough: it must also
// be selected and belong to a variable, which leaves out varid 0. The bounds are tested first
// because m_termer is indexed right after.
int TfrmRegression::markeradTerm() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < m_termer.size() && m_termer[r].varid != 0 && DBGrid1->selectionModel()->isRowSelected(r)
               ? r
               : -1;
}

void TfrmRegression::ToolBtnExcludeClick()
{
    const int val = raderaval();
    const int id = aktuelltId();
    if (val == 0 || id <= 0)
        return;
    // The third choice takes one term; the other two go to tabortvariabler, whose last argument is
    // true for 2, the terms with the wrong sign, and false for 1, all.
    if (val == 3) {
        if (markeradTerm() < 0)
            felruta(QStringLiteral("Markera den variabel som ska tas bort"));
        else
            taBortTerm();
        return;
    }
    try {
        tabortvariabler(m_dm, id, val == 2);
    } catch (const DbError &e) {
        felruta(QStringLiteral("Errormessage: ") + e.text());
    }
    visaTermer();
    if (!m_termer.isEmpty())
        DBGrid1->selectRow(0);
}

// Builds one of two reports: utskriftsval gives 1 for the shown equation and 2 for the list of
// computed ones, and other answers print nothing. A failed read ends with the message and no
// preview.
void TfrmRegression::ToolBtnPrintClick()
{
    const int id = aktuelltId();
    if (id <= 0)
        return;
    const int val = utskriftsval();
    if (val == 1) {
        const RegressionHuvud h = m_huvuden[m_rad];
        TQRRegression r(m_dm);
        r.QRLabel9 = h.nycklar() + QStringLiteral("  ")
                     + (m_dm.beroende == 2 ? QStringLiteral("Tid") : QStringLiteral("Placering"));
        try {
            r.oppna(id);
        } catch (const DbError &e) {
            felruta(QStringLiteral("Errormessage: ") + e.text());
            return;
        }
        visarapport(r.rapport());
    } else if (val == 2) {
        Tqrregekv r;
        if (m_dm.beroende == 2)
            r.QRLabel14 = QStringLiteral("Beroende variabel Tid");
        try {
            r.rader = beraknadeekvationer(m_dm, parmmodell(m_dm));
        } catch (const DbError &e) {
            felruta(QStringLiteral("Errormessage: ") + e.text());
            return;
        }
        for (const BeraknadEkvation &e : std::as_const(r.rader))
            StatusBar1->setText(3, QStringLiteral(" Beräknar: ") + e.huvud.nycklar());
        visarapport(r.rapport());
    }
}

// Gathers what the fitter is to compute on: the key from the stored head, and the removed
// divisions, dates and winner choice from the screen. With run-to-today checked, tom is empty and
// tomidag set, so the picker's date is not passed on.
EquationSelection TfrmRegression::urvalet(const RegressionHuvud &h) const
{
    EquationSelection sel;
    sel.startsatt = h.startsatt;
    sel.distans = h.distans;
    sel.division = h.division;
    sel.bana = h.bana;
    sel.bortdivision = DBEbortdivision->text();
    sel.from = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    sel.tomidag = DBCheckBox2->isChecked();
    sel.tom = sel.tomidag ? QString() : DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
    sel.beraknavinnare = DBCheckBox1->isChecked();
    return sel;
}

// Tries three folders in turn: the one set on this window, the one of the main window it sits in,
// and the program's current directory. The cast gives null when the top window is not a Tfrmmeny,
// which leads to the last choice.
QString TfrmRegression::arbetsmapp() const
{
    if (!homepath.isEmpty())
        return homepath;
    if (const auto *meny = qobject_cast<const Tfrmmeny *>(window()); meny && !meny->homepath.isEmpty())
        return meny->homepath;
    return QDir::currentPath();
}

// The win estimate of the shown equation: rebuilt from the ranks stored on
// its races when the user asks for a new computation, then shown.
void TfrmRegression::ToolBtnWinestClick()
{
    if (m_kor || m_ny || aktuelltId() <= 0)
        return;
    const RegressionHuvud h = m_huvuden[m_rad];
    const int svar = nyberakning(QStringLiteral("Ny beräkning?"));
    // Cancel, or another answer than Yes and No, ends here. No skips the computation and goes
    // straight to the estimate window.
    if (svar != QMessageBox::Yes && svar != QMessageBox::No)
        return;
    if (svar == QMessageBox::Yes) {
        const EquationSelection sel = urvalet(h);
        m_kor = true;
        QString fel;
        {
            ProgressBar1->setVisible(true);
            RunInputGuard guard;
            BarProgress progress(ProgressBar1, guard, StatusBar1->panel(3));
            try {
                EquationFitter(m_dm, progress).winestberak(h.id, sel, arbetsmapp());
            } catch (const DbError &e) {
                fel = QStringLiteral("Errormessage: ") + e.text();
            }
            ProgressBar1->setVisible(false);
            StatusBar1->setText(3, QString());
        }
        m_kor = false;
        // After a failed computation no window is opened, so an old estimate is not taken for a
        // new one.
        if (!fel.isEmpty()) {
            felruta(fel);
            return;
        }
    }
    auto *w = new TfrmWinEst(m_mdi, m_dm);
    w->visa(h.id, QStringLiteral("Ekvation: ") + h.nycklar());
    w->show();
}

void TfrmRegression::ToolbtnBeraknaallaClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("regression2.htm")));
}

// Stores 2 for Tid and 1 for Placering, the same coding the constructor expects in m_dm.beroende.
// The window is then emptied, since the heads on screen were read under the former setting.
void TfrmRegression::RadioGroup1Click()
{
    try {
        sattberoende(m_dm, RBTid->isChecked() ? 2 : 1);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
    }
    ToolBtnEmptyClick();
}

void TfrmRegression::DBCheckBox1Click()
{
    try {
        sattberaknavinnare(m_dm, DBCheckBox1->isChecked());
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
    }
}

// A close request is refused while m_kor is set, because the handler that set it still updates
// this window's progress bar and list when the computation ends.
void TfrmRegression::closeEvent(QCloseEvent *e)
{
    if (m_kor) {
        e->ignore();
        return;
    }
    TfrmMall2::closeEvent(e);
}
