/*
 * Shows one regression equation at a time, recalculates it and tries test variables on it. The
 * equation heads lie in m_huvuden, and dsMlr holds one row per head, so its current row is the
 * index by which aktuelltId, visaHuvud and sparaBortdivision find the equation. Moving that row
 * refills the fields and rereads the terms. Terms, test variables and available variables are each
 * kept twice, as a list from OptimeringListor and as a data set filled from it in the same order,
 * and a grid's row number is used directly as an index into the list. A run takes its input from
 * the controls through korning(), and afterwards the heads and the test list are read again.
 */
#include "TFrmOptimering.h"
#include "GridTabbing.h"
#include "BarProgress.h"
#include "Clock.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "EquationMultiOptimizer.h"
#include "EquationOptimizer.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "TQRRegression.h"
#include "TQRVinnare.h"
#include "Tdlgekvationer.h"
#include "report/ReportOutput.h"
#include "Tdm.h"
#include "TfrmOptres.h"
#include "TfrmOptval.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTime>
#include <QToolBar>

#include <algorithm>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pink background for the term rows that termFeltecken points out.
const QColor Feltecken(254, 188, 194);

// Adds row colouring and editing rules to the plain data set model. The sign mark is not a field
// of the data set, so the model asks the window for it by row number, and the window answers from
// m_termer.
class TermModell : public DataSetModel
{
public:
    TermModell(ClientDataSet *ds, const TFrmOptimering *w, QObject *parent)
        : DataSetModel(ds, parent)
        , m_w(w)
    {
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Just the row is looked at, not the column, so a marked term is coloured across its whole
        // width.
        if (role == Qt::BackgroundRole && m_w->termFeltecken(index.row()))
            return Feltecken;
        return DataSetModel::data(index, role);
    }
    // The coefficient and the automatic/manual mark are the user's to set;
    // the rest are the fit's figures.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The base class's flags are narrowed but not widened: a column that DataSetModel itself
        // locks stays locked here.
        Qt::ItemFlags f = DataSetModel::flags(index);
        const QString namn = faltnamn(index);
        if (namn != QLatin1String("bvarde") && namn != QLatin1String("manuell"))
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // The mark is normalised before it is stored: " m " becomes "M". Anything but A or M, an
        // emptied cell included, is refused with false and the field keeps its old value.
        if (role == Qt::EditRole && faltnamn(index) == QLatin1String("manuell")) {
            const QString am = value.toString().trimmed().toUpper();
            if (am != QLatin1String("A") && am != QLatin1String("M"))
                return false;
            return DataSetModel::setData(index, am, role);
        }
        return DataSetModel::setData(index, value, role);
    }

private:
    QString faltnamn(const QModelIndex &index) const
    {
        // A column without a field gives an empty name, which matches neither of the two editable
        // fields, so such a column falls under the locked ones.
        const int f = fieldOfColumn(index.column());
        return f >= 0 ? dataSet()->field(f).name : QString();
    }

private:
    // Borrowed, not owned; the constructor of the window passes itself.
    const TFrmOptimering *m_w;
};

QLineEdit *falt(QWidget *parent, const char *namn)
{
    // The object name is set from the same text as the member's name, and the parent owns the
    // field. The maximum width suits the narrow selection fields; those in "Data" get a minimum
    // from helaVardet as well.
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(namn));
    e->setReadOnly(true);
    e->setMaximumWidth(90);
    return e;
}

// The width a read-only field needs to show `prov`, its widest value, whole:
// the text, the frame and the margins the style draws inside it.
int helaVardet(const QLineEdit *e, const QString &prov)
{
    // The style is asked how much of a trial frame 100 pixels wide is left for the contents, and
    // the difference is the cost of the frame. If 96 are left, the frame takes 4, and with no text
    // margins the field needs the width of the text plus 4 plus 6. The trial height does not enter
    // the result.
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = QRect(0, 0, 100, 20);
    opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
    const QRect inne = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    // Two pixels beside the text are the line edit's own, on either side.
    return e->fontMetrics().horizontalAdvance(prov) + (100 - inne.width()) + m.left() + m.right() + 2 * 2 + 2;
}

QString tal(const QVariant &v, int decimaler)
{
    // A null gives an empty text instead of "0,00", so a figure that has not been calculated can
    // be told from a zero. With two decimals 24.154 becomes "24,15".
    return v.isNull() ? QString() : QLocale(QLocale::Swedish).toString(v.toDouble(), 'f', decimaler);
}

// "Välj testvariabler".
bool valjDialog(QWidget *parent, int &typ)
{
    // typ is written only when the dialog is accepted; on cancel the function returns false and
    // the caller's value is untouched. The button ids are the values ToolBtnValjClick acts on, so
    // a new choice needs an id that is handled there too.
    QDialog d(parent);
    d.setObjectName(QStringLiteral("dlghemtatestvar"));
    d.setWindowTitle(QStringLiteral("Välj testvariabler"));
    auto *lay = new QVBoxLayout(&d);
    auto *grupp = new QGroupBox(QStringLiteral("Testvariabler"), &d);
    auto *gl = new QVBoxLayout(grupp);
    auto *knappar = new QButtonGroup(&d);
    const QList<QPair<QString, int>> val{{QStringLiteral("Alla variabler"), 0},
                                         {QStringLiteral("Alla utom odds,streck"), 1},
                                         {QStringLiteral("Egna variabler"), 2},
                                         {QStringLiteral("Säkra variabler"), 3}};
    for (const auto &[text, id] : val) {
        auto *r = new QRadioButton(text, grupp);
        knappar->addButton(r, id);
        gl->addWidget(r);
    }
    // One button is checked from the start and the group is exclusive, so checkedId() has a real
    // id to return when OK is pressed.
    knappar->button(0)->setChecked(true);
    lay->addWidget(grupp);
    auto *bb = new QDialogButtonBox(&d);
    bb->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    bb->addButton(QStringLiteral("&Avsluta"), QDialogButtonBox::RejectRole);
    bb->addButton(QStringLiteral("&Hjälp"), QDialogButtonBox::HelpRole)->setObjectName(QStringLiteral("HelpBtn"));
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(bb, &QDialogButtonBox::helpRequested, &d,
                     [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("valavtestvariabler2.htm"))); });
    lay->addWidget(bb);
    if (d.exec() != QDialog::Accepted)
        return false;
    typ = knappar->checkedId();
    return true;
}

// "Multioptimering".
bool multiDialog(QWidget *parent, int &metod, int &steg, bool &taBort)
{
    // Follows the same contract as valjDialog: the three output parameters are set together on OK,
    // and on cancel none of them is touched.
    QDialog d(parent);
    d.setObjectName(QStringLiteral("dlgmultioptimering"));
    d.setWindowTitle(QStringLiteral("Multioptimering"));
    auto *lay = new QVBoxLayout(&d);
    auto *grupp = new QGroupBox(QStringLiteral("Metod"), &d);
    grupp->setObjectName(QStringLiteral("RadioGroup1"));
    auto *gl = new QVBoxLayout(grupp);
    auto *knappar = new QButtonGroup(&d);
    int id = 0;
    for (const char *t : {"F-värde", "Snittranking", "Snittranktal", "Vinnare", "Plats"}) {
        auto *r = new QRadioButton(QString::fromUtf8(t), grupp);
        // The counter is raised before use, so the methods are numbered from 1: "F-värde" is 1 and
        // "Plats" is 5. The order of the texts therefore decides the number that is passed on to
        // the optimizer.
        knappar->addButton(r, ++id);
        gl->addWidget(r);
    }
    knappar->button(1)->setChecked(true);
    lay->addWidget(grupp);
    auto *form = new QFormLayout;
    auto *antal = new QComboBox(&d);
    antal->setObjectName(QStringLiteral("ComboBox1"));
    for (int i = 1; i <= 40; ++i)
        antal->addItem(QString::number(i));
    // The items begin at 1, so index 1 is the choice "2", the same default that ToolBtnWizardClick
    // starts from.
    antal->setCurrentIndex(1);
    form->addRow(QStringLiteral("Antal variabler att optimera"), antal);
    auto *chk = new QCheckBox(QStringLiteral("Ta bort testvariabler"), &d);
    chk->setObjectName(QStringLiteral("ChkDelete"));
    form->addRow(chk, new QLabel(QStringLiteral("med feltecken"), &d));
    lay->addLayout(form);
    auto *bb = new QDialogButtonBox(&d);
    bb->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    bb->addButton(QStringLiteral("&Avsluta"), QDialogButtonBox::RejectRole);
    bb->addButton(QStringLiteral("&Hjälp"), QDialogButtonBox::HelpRole)->setObjectName(QStringLiteral("Button1"));
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Help is the page of the maker's help site that describes this dialog.
    QObject::connect(bb, &QDialogButtonBox::helpRequested, &d,
                     [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("multioptimering.htm"))); });
    lay->addWidget(bb);
    if (d.exec() != QDialog::Accepted)
        return false;
    metod = knappar->checkedId();
    // The text is read, not the index, which would be one too low.
    steg = antal->currentText().toInt();
    taBort = chk->isChecked();
    return true;
}

} // namespace

// The controls are built first, then the data sets with their models and grids, then the signals
// are connected, and the database is read last. The reading methods fill fields, grids and labels
// directly, so they need all of these to exist.
TFrmOptimering::TFrmOptimering(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("FrmOptimering"));
    ToolBtnEmpty->setToolTip(QStringLiteral("Töm testvariabler"));
    ToolBtnSearch->setToolTip(QStringLiteral("Sök "));
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna"));
    auto knapp = [this](const char *namn, const char *tips) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(namn));
        b->setToolTip(QString::fromUtf8(tips));
        b->setText(QString::fromUtf8(tips));
        // Each button goes in before the toolbar's last action, so that action stays last and the
        // new buttons stand in the order of the calls below. With an empty toolbar the null
        // position means that the button is appended.
        ToolBar1->insertWidget(ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().last(), b);
        return b;
    };
    ToolBtnWizard = knapp("ToolBtnWizard", "Multioptimering");
    ToolBtnResultat = knapp("ToolBtnResultat", "Resultat av Optimering");
    ToolBtnVinnare = knapp("ToolBtnVinnare", "Visa vinnare");
    ToolBtnSpara = knapp("ToolBtnSpara", "Spara testvariabler");
    ToolBtnValj = knapp("ToolBtnValj", "Välj testvariabler");
    ToolBtnOrdning = knapp("ToolBtnOrdning", "Optimeringsordning");
    ToolBtnUtskrift = knapp("ToolBtnUtskrift", "Utskrift");

    auto *topp = new QHBoxLayout;
    auto *urval = new QGroupBox(QStringLiteral("Urval"), this);
    auto *uf = new QFormLayout(urval);
    EditStartsatt = falt(urval, "EditStartsatt");
    EditDistans = falt(urval, "EditDistans");
    EditDivision = falt(urval, "EditDivision");
    EditBana = falt(urval, "EditBana");
    uf->addRow(QStringLiteral("Startsätt"), EditStartsatt);
    uf->addRow(QStringLiteral("Distans"), EditDistans);
    uf->addRow(QStringLiteral("Division"), EditDivision);
    uf->addRow(QStringLiteral("Bana"), EditBana);
    LabelEkvgrp = new QLabel(urval);
    LabelEkvgrp->setObjectName(QStringLiteral("LabelEkvgrp"));
    uf->addRow(LabelEkvgrp);
    topp->addWidget(urval);

    // Two columns, the period beside the exclusion and the calculation, so
    // that the grids below keep their rows on a screen of 600 pixels.
    auto *mitt = new QGridLayout;
    auto *bort = new QGroupBox(QStringLiteral("Borttag"), this);
    auto *bf = new QFormLayout(bort);
    EditBortdivision = new QLineEdit(bort);
    EditBortdivision->setObjectName(QStringLiteral("EditBortdivision"));
    EditBortdivision->setMaxLength(10);
    bf->addRow(QStringLiteral("Division"), EditBortdivision);
    mitt->addWidget(bort, 0, 0);
    auto *datum = new QGroupBox(QStringLiteral("Beräkningsdatum"), this);
    auto *df = new QFormLayout(datum);
    DateFrom = new QDateEdit(datum);
    DateFrom->setObjectName(QStringLiteral("DateFrom"));
    DateTom = new QDateEdit(datum);
    DateTom->setObjectName(QStringLiteral("DateTom"));
    for (QDateEdit *d : {DateFrom, DateTom}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    ChkTomidag = new QCheckBox(QStringLiteral("Tom idag"), datum);
    ChkTomidag->setObjectName(QStringLiteral("ChkTomidag"));
    df->addRow(QStringLiteral("Från"), DateFrom);
    df->addRow(QStringLiteral("Till"), DateTom);
    df->addRow(ChkTomidag);
    mitt->addWidget(datum, 0, 1, 2, 1);
    auto *berakning = new QGroupBox(QStringLiteral("Beräkning"), this);
    auto *bl = new QVBoxLayout(berakning);
    ChkSnitt = new QCheckBox(QStringLiteral("Snittvärden"), berakning);
    ChkSnitt->setObjectName(QStringLiteral("ChkSnitt"));
    ChkSnitt->setChecked(true);
    ChkEnbart = new QCheckBox(QStringLiteral("Enbart ekvation"), berakning);
    ChkEnbart->setObjectName(QStringLiteral("ChkEnbart"));
    bl->addWidget(ChkSnitt);
    bl->addWidget(ChkEnbart);
    mitt->addWidget(berakning, 1, 0);
    topp->addLayout(mitt);

    auto *data = new QGroupBox(QStringLiteral("Data"), this);
    auto *dl = new QGridLayout(data);
    EditAntal = falt(data, "EditAntal");
    EditLopp = falt(data, "EditLopp");
    EditFvarde = falt(data, "EditFvarde");
    EditVinnare = falt(data, "EditVinnare");
    EditWinproc = falt(data, "EditWinproc");
    EditSnittodds = falt(data, "EditSnittodds");
    EditPlats = falt(data, "EditPlats");
    EditPlatsproc = falt(data, "EditPlatsproc");
    EditPlatsodds = falt(data, "EditPlatsodds");
    // Each field shows its whole value ("24,15", a count of "123 456"),
    // however narrow the window: the group takes the room it needs.
    for (QLineEdit *e : {EditAntal, EditLopp, EditFvarde, EditVinnare, EditWinproc, EditSnittodds, EditPlats,
                         EditPlatsproc, EditPlatsodds})
        e->setMinimumWidth(helaVardet(e, QStringLiteral("999 999")));
    dl->addWidget(new QLabel(QStringLiteral("Hästar"), data), 0, 0);
    dl->addWidget(EditAntal, 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("Lopp"), data), 1, 0);
    dl->addWidget(EditLopp, 1, 1);
    dl->addWidget(new QLabel(QStringLiteral("F-värde"), data), 2, 0);
    dl->addWidget(EditFvarde, 2, 1);
    dl->addWidget(new QLabel(QStringLiteral("Vinnare"), data), 3, 0);
    dl->addWidget(EditVinnare, 3, 1);
    dl->addWidget(new QLabel(QStringLiteral("%"), data), 3, 2);
    dl->addWidget(EditWinproc, 3, 3);
    dl->addWidget(new QLabel(QStringLiteral("Odds"), data), 3, 4);
    dl->addWidget(EditSnittodds, 3, 5);
    dl->addWidget(new QLabel(QStringLiteral("Plats"), data), 4, 0);
    dl->addWidget(EditPlats, 4, 1);
    dl->addWidget(new QLabel(QStringLiteral("%"), data), 4, 2);
    dl->addWidget(EditPlatsproc, 4, 3);
    dl->addWidget(new QLabel(QStringLiteral("Odds"), data), 4, 4);
    dl->addWidget(EditPlatsodds, 4, 5);
    topp->addWidget(data, 1);
    panel2Layout()->addLayout(topp);

    auto *val = new QHBoxLayout;
    ChkProcent = new QCheckBox(QStringLiteral("% - variabel"), this);
    ChkProcent->setObjectName(QStringLiteral("ChkProcent"));
    ChkKvadrat = new QCheckBox(QStringLiteral("Kvadratvariabler"), this);
    ChkKvadrat->setObjectName(QStringLiteral("ChkKvadrat"));
    LabelTest = new QLabel(QStringLiteral("Variabler för test"), this);
    LabelTest->setObjectName(QStringLiteral("LabelTest"));
    val->addWidget(ChkProcent);
    val->addWidget(ChkKvadrat);
    val->addWidget(LabelTest, 1);
    panel2Layout()->addLayout(val);

    const QMetaType heltal(QMetaType::Int), text(QMetaType::QString), flyt(QMetaType::Double);
    dsMlr = new ClientDataSet(dm.db(), this);
    dsMlr->setObjectName(QStringLiteral("dsMlr"));
    // This data set carries nothing but the id. It gives the navigator a current row to move,
    // while the rest of the head is read from m_huvuden at the same index.
    dsMlr->createDataSet({{QStringLiteral("id"), heltal}});
    dsMlrRad = new ClientDataSet(dm.db(), this);
    dsMlrRad->setObjectName(QStringLiteral("dsMlrRad"));
    dsoptvar = new ClientDataSet(dm.db(), this);
    dsoptvar->setObjectName(QStringLiteral("dsoptvar"));
    dsvar = new ClientDataSet(dm.db(), this);
    dsvar->setObjectName(QStringLiteral("dsvar"));
    // The order of these fields is relied on in two more places: the headings in termRubr are
    // assigned by position, and lasTermer creates the data set anew and appends its values in this
    // order. The three have to be changed together.
    dsMlrRad->createDataSet({{QStringLiteral("variabel"), text, 22}, {QStringLiteral("proc"), text, 1},
                             {QStringLiteral("medel"), flyt}, {QStringLiteral("bvarde"), flyt},
                             {QStringLiteral("varians"), flyt}, {QStringLiteral("tvarde"), flyt},
                             {QStringLiteral("sign"), text, 3}, {QStringLiteral("manuell"), text, 1}});
    dsoptvar->createDataSet({{QStringLiteral("id"), heltal}, {QStringLiteral("variabel"), text, 22},
                             {QStringLiteral("proc"), text, 1}});
    dsvar->createDataSet({{QStringLiteral("variabel"), text, 20}, {QStringLiteral("id"), heltal}});
    // The window is passed twice, first as the one to ask about signs and then as the parent that
    // owns the model.
    dsrcMlrRad = new TermModell(dsMlrRad, this, this);
    dsrcoptvar = new DataSetModel(dsoptvar, this);
    dsrcvar = new DataSetModel(dsvar, this);
    const QStringList termRubr{"Variabel", "%", "Medel", "B-värde", "Varians", "T-värde", "Sign", "A/M"};
    // Headings are matched by position: termRubr[3], "B-värde", lands on field 3, bvarde.
    for (int i = 0; i < termRubr.size(); ++i)
        dsrcMlrRad->setDisplayLabel(dsMlrRad->field(i).name, termRubr[i]);
    for (const char *f : {"medel", "bvarde", "varians", "tvarde"})
        dsrcMlrRad->setDecimals(QString::fromLatin1(f), 4);
    dsrcoptvar->setDisplayLabel(QStringLiteral("id"), QStringLiteral("Id"));
    dsrcoptvar->setDisplayLabel(QStringLiteral("variabel"), QStringLiteral("Variabel"));
    dsrcoptvar->setDisplayLabel(QStringLiteral("proc"), QStringLiteral("%"));
    dsrcvar->setDisplayLabel(QStringLiteral("variabel"), QStringLiteral("Alla Variabler"));
    dsrcvar->setDisplayLabel(QStringLiteral("id"), QStringLiteral("Id"));
    // These two lists change through double-clicks and buttons, not by typing. The term model is
    // left out because its coefficient and A/M columns are edited in the grid.
    for (DataSetModel *m : {dsrcoptvar, dsrcvar})
        m->setReadOnly(true);
    auto *grids = new QHBoxLayout;
    DBGridTermer = new DBGrid(this);
    DBGridTermer->setObjectName(QStringLiteral("DBGridTermer"));
    DBGridTermer->setDataSetModel(dsrcMlrRad);
    DBGridTest = new DBGrid(this);
    DBGridTest->setObjectName(QStringLiteral("DBGridTest"));
    DBGridTest->setDataSetModel(dsrcoptvar);
    DBGridVar = new DBGrid(this);
    DBGridVar->setObjectName(QStringLiteral("DBGridVar"));
    DBGridVar->setDataSetModel(dsrcvar);
    // The grids are what the window is for: ten rows show whatever the fields above them take.
    for (DBGrid *g : {DBGridTermer, DBGridTest, DBGridVar})
        g->setMinimumHeight(g->horizontalHeader()->sizeHint().height() + 10 * g->verticalHeader()->defaultSectionSize()
                            + 2 * g->frameWidth());
    // Has to come after the models are attached, since column widths can be set only for columns
    // that exist.
    smalaId();
    grids->addWidget(DBGridTermer, 3);
    grids->addWidget(DBGridTest, 1);
    grids->addWidget(DBGridVar, 1);
    panel2Layout()->addLayout(grids, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    panel2Layout()->addWidget(ProgressBar1);

    // Five panels: equations or a warning, the dependent variable, the
    // candidate or run time, the best candidate, the run's step.
    PanelStatusBar *mall = StatusBar1;
    // The base class's status bar is swapped for one with five panels. The old pointer was put
    // aside above because the member is overwritten here; the old bar can be deleted once the
    // layout has let go of it.
    StatusBar1 = new PanelStatusBar({160, 130, 260, 260, 200}, Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Panel2->layout()->replaceWidget(mall, StatusBar1);
    delete mall;

    // The navigator is given just the four moves, as the rows of dsMlr are made by lasHuvuden and
    // not by the user.
    DBNavigator1->setDataSet(dsMlr);
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    // This connection is what makes the navigator work: a change of row in dsMlr refills the
    // fields and the term grid.
    connect(dsMlr, &ClientDataSet::currentRowChanged, this, [this] { visaHuvud(); });

    // Questions, dialogs and the report preview are reached through function members, so another
    // answer can be put in their place without a window being opened. The code that uses them must
    // therefore go through the members and not call the dialogs directly.
    bekrafta = [this](const QString &fraga) {
        return QMessageBox::information(this, QStringLiteral("Information"), fraga, QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
    };
    valjTestvariabler = [this](int &typ) { return valjDialog(this, typ); };
    multival = [this](int &m, int &s, bool &t) { return multiDialog(this, m, s, t); };
    visarapport = [this](const BandedReport &r) { ReportOutput::preview(r, this); };
    connect(ToolBtnUtskrift, &QToolButton::clicked, this, &TFrmOptimering::ToolBtnUtskriftClick);

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TFrmOptimering::ToolBtnEmptyClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TFrmOptimering::ToolBtnSearchClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TFrmOptimering::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TFrmOptimering::ToolBtnHelpClick);
    connect(ToolBtnWizard, &QToolButton::clicked, this, &TFrmOptimering::ToolBtnWizardClick);
    connect(ToolBtnResultat, &QToolButton::clicked, this, &TFrmOptimering::ToolBtnResultatClick);
    connect(ToolBtnVinnare, &QToolButton::clicked, this, &TFrmOptimering::ToolBtnVinnareClick);
    connect(ToolBtnSpara, &QToolButton::clicked, this, &TFrmOptimering::ToolBtnSparaClick);
    connect(ToolBtnValj, &QToolButton::clicked, this, &TFrmOptimering::ToolBtnValjClick);
    connect(ToolBtnOrdning, &QToolButton::clicked, this, &TFrmOptimering::ToolBtnOrdningClick);
    connect(ChkKvadrat, &QCheckBox::toggled, this, [this] { skapavariabler(); });
    enterSomDubbelklick(DBGridVar);
    // The view's row is used as an index into m_variabler, and below into m_test. This holds as
    // long as the grids show the rows in the order they were loaded; sorting in between would pick
    // the wrong variable.
    connect(DBGridVar, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { laggTillTest(i.row()); });
    enterSomDubbelklick(DBGridTest);
    connect(DBGridTest, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { flyttaTest(i.row()); });
    // The period and "Tom idag" belong to the equation: each change is stored at once.
    auto sparaPeriod = [this] {
        // Without a current equation the id is 0 and the change is not stored.
        if (const int id = aktuelltId())
            OptimeringListor::sparaDatum(m_dm, id, DateFrom->date().toString(QStringLiteral("yyyy-MM-dd")),
                                         DateTom->date().toString(QStringLiteral("yyyy-MM-dd")), ChkTomidag->isChecked());
    };
    // An edited term row and the excluded divisions are the equation's: stored as they are left.
    connect(dsMlrRad, &ClientDataSet::afterPost, this, &TFrmOptimering::sparaTermrad);
    connect(dsrcMlrRad, &DataSetModel::writeFailed, this, [this](const QString &text) { ErrorBox::show(this, text); });
    // editingFinished comes both on Enter and when the field loses focus, so sparaBortdivision has
    // to stand being called with an unchanged text.
    connect(EditBortdivision, &QLineEdit::editingFinished, this, &TFrmOptimering::sparaBortdivision);
    connect(DateFrom, &QDateEdit::dateChanged, this, sparaPeriod);
    connect(DateTom, &QDateEdit::dateChanged, this, sparaPeriod);
    // clicked is sent for the user's own clicks but not for setChecked, so ticking the box from
    // code, as korrigeraDatum does, does not store the period a second time.
    connect(ChkTomidag, &QCheckBox::clicked, this, sparaPeriod);

    // Emptying the shared test list and running wait until an equation is picked.
    ToolBtnEmpty->setEnabled(false);
    // Both are turned on in ToolBtnSearchClick once the picked equation has been found.
    ToolBtnBlixt->setEnabled(false);
    // The change signal already leads to sparaPeriod, but m_huvuden is still empty here, so
    // aktuelltId gives 0 and nothing is written. Moved below lasHuvuden, this line could store
    // today's date as the end of the first equation's period.
    DateTom->setDate(Clock::instance().today());
    try {
        LabelEkvgrp->setText(QStringLiteral("Ekvationsgrupp ") + dm.getekvgrpnamn(dm.ekvgrp));
        // Looks at one variable, the one with the lowest positive id. COALESCE turns a null sign
        // into an empty text, so null and empty both lead to the warning.
        if (dm.db().scalar(QStringLiteral("SELECT COALESCE(tkn, '') FROM variab WHERE id > 0 ORDER BY id LIMIT 1"))
                .toString()
                .isEmpty())
            ErrorBox::show(this, QStringLiteral("Tecken saknas i variabellistan. Kontrollera Variabler"));
        // The heads come first because gaTill searches among them. Until then the first equation
        // is shown; a remembered optnr above 0 takes its place if it is still in the list.
        lasHuvuden();
        if (dm.optnr > 0)
            gaTill(dm.optnr);
        skapavariabler();
        lasTest();
    } catch (const DbError &e) {
        // An error skips the remaining readings, but the window is still finished and opened with
        // what had been loaded.
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    // Placering is chosen by the value 1 alone; any other value reads as Tid.
    StatusBar1->setText(1, dm.beroende == 1 ? QStringLiteral(" Beroende Placering") : QStringLiteral(" Beroende Tid"));
    laddaformpos(this, 10, 20, 850, 700, QStringLiteral("Optimering av Regressionsekvationer"));
}

void TFrmOptimering::showEvent(QShowEvent *e)
{
    // Each show event returns to the equation in the shared m_dm.optnr. Stepping with the
    // navigator does not change optnr, so a row reached that way gives way to the picked equation
    // when the window is shown again.
    TfrmMall2::showEvent(e);
    StatusBar1->setText(0, QStringLiteral(" Antal ekvationer %1").arg(m_huvuden.size()));
    if (m_dm.optnr > 0)
        gaTill(m_dm.optnr);
}

int TFrmOptimering::aktuelltId() const
{
    // 0 stands for "no equation", and the callers test for it. The range is checked against
    // m_huvuden because row and list can differ, as before the first load, when there is no head
    // to index.
    const int rad = dsMlr->currentRow();
    return rad >= 0 && rad < m_huvuden.size() ? m_huvuden[rad].id : 0;
}

// Goes to the equation with the given id and tells whether it was found. A missing id leaves the
// current row and the fields as they were.
bool TFrmOptimering::gaTill(int mlrid)
{
    for (int i = 0; i < m_huvuden.size(); ++i)
        if (m_huvuden[i].id == mlrid) {
            // The row is reached by stepping: for index 3, first() and then three next(). That is
            // right only because dsMlr has its rows in the order of m_huvuden.
            dsMlr->first();
            for (int j = 0; j < i; ++j)
                dsMlr->next();
            // Called outright as well, so that the fields are filled even when the wanted row was
            // already the current one.
            visaHuvud();
            return true;
        }
    return false;
}

void TFrmOptimering::lasHuvuden()
{
    // The id must be taken before m_huvuden is replaced; afterwards the old row number could point
    // at another equation in the new list.
    const int id = aktuelltId();
    m_huvuden = OptimeringListor::huvuden(m_dm);
    dsMlr->disableControls();
    dsMlr->createDataSet({{QStringLiteral("id"), QMetaType(QMetaType::Int)}});
    for (const OptimeringListor::Huvud &h : m_huvuden)
        dsMlr->appendLoaded({h.id});
    dsMlr->first();
    dsMlr->enableControls();
    // Returns to the equation that was shown before the reload, now with its new figures. If there
    // was none, or it is no longer in the list, the row that first() settled on is shown instead.
    if (!id || !gaTill(id))
        visaHuvud();
}

void TFrmOptimering::visaHuvud()
{
    const int rad = dsMlr->currentRow();
    // With no valid row the fields keep what they show and no terms are read.
    if (rad < 0 || rad >= m_huvuden.size())
        return;
    const OptimeringListor::Huvud &h = m_huvuden[rad];
    EditStartsatt->setText(h.startsatt);
    EditDistans->setText(h.distans);
    EditDivision->setText(h.division);
    EditBana->setText(h.bana);
    EditBortdivision->setText(h.bortdivision);
    EditAntal->setText(h.antal.toString());
    EditLopp->setText(h.antlopp.toString());
    EditFvarde->setText(tal(h.fvarde, 2));
    EditVinnare->setText(h.bortfall.toString());
    EditWinproc->setText(tal(h.winproc, 2));
    EditSnittodds->setText(tal(h.snittodds, 2));
    EditPlats->setText(h.antplats.toString());
    EditPlatsproc->setText(tal(h.platsproc, 2));
    EditPlatsodds->setText(tal(h.platsodds, 2));
    // Without the blockers each setDate would run sparaPeriod. The first would then store the new
    // equation's start date together with the end date still left from the previous equation.
    const QSignalBlocker b1(DateFrom), b2(DateTom);
    // A missing start date is shown as the beginning of 1994. On the next line a stored end date
    // counts only while dagensdatum is off; with it on, or with no end date, the period runs to
    // today.
    DateFrom->setDate(h.from.isEmpty() ? QDate(1994, 1, 1) : QDate::fromString(h.from, Qt::ISODate));
    DateTom->setDate(h.dagensdatum || h.tom.isEmpty() ? Clock::instance().today() : QDate::fromString(h.tom, Qt::ISODate));
    {
        const QSignalBlocker b3(ChkTomidag);
        ChkTomidag->setChecked(h.dagensdatum);
    }
    // Comes last and reads the terms by aktuelltId, which is the same row as the head just shown.
    lasTermer();
}

void TFrmOptimering::lasTermer()
{
    // m_termer is replaced before the grid's rows, as TermModell looks up the colour of a row in
    // it and sparaTermrad takes the term's id from it. List and data set must keep the same rows
    // in the same order.
    m_termer = OptimeringListor::termrader(m_dm, aktuelltId());
    dsMlrRad->disableControls();
    const QList<DataSetField> f{{QStringLiteral("variabel"), QMetaType(QMetaType::QString), 22},
                                {QStringLiteral("proc"), QMetaType(QMetaType::QString), 1},
                                {QStringLiteral("medel"), QMetaType(QMetaType::Double)},
                                {QStringLiteral("bvarde"), QMetaType(QMetaType::Double)},
                                {QStringLiteral("varians"), QMetaType(QMetaType::Double)},
                                {QStringLiteral("tvarde"), QMetaType(QMetaType::Double)},
                                {QStringLiteral("sign"), QMetaType(QMetaType::QString), 3},
                                {QStringLiteral("manuell"), QMetaType(QMetaType::QString), 1}};
    dsMlrRad->createDataSet(f);
    for (const OptimeringListor::Term &t : m_termer)
        dsMlrRad->appendLoaded({t.variabel, t.proc, t.medel, t.bvarde, t.varians, t.tvarde, t.sign, t.manuell});
    dsMlrRad->first();
    dsMlrRad->enableControls();
}

// The model asks this for cells being drawn, so a row outside m_termer has to be answered with
// false instead of being indexed.
bool TFrmOptimering::termFeltecken(int rad) const { return rad >= 0 && rad < m_termer.size() && m_termer[rad].feltecken; }

void TFrmOptimering::lasTest()
{
    // Rereads the test list that the methods above and below change in the database. m_test is
    // also what flyttaTest indexes, and when it is empty ToolBtnBlixtClick calculates the equation
    // alone.
    m_test = OptimeringListor::testrader(m_dm);
    dsoptvar->disableControls();
    dsoptvar->createDataSet({{QStringLiteral("id"), QMetaType(QMetaType::Int)},
                             {QStringLiteral("variabel"), QMetaType(QMetaType::QString), 22},
                             {QStringLiteral("proc"), QMetaType(QMetaType::QString), 1}});
    for (const OptimeringListor::Test &t : m_test)
        dsoptvar->appendLoaded({t.id, t.variabel, t.proc});
    dsoptvar->first();
    dsoptvar->enableControls();
    // The data set has been created anew, so the width of the id column is set again.
    smalaId();
    LabelTest->setText(QStringLiteral("Variabler för test %1").arg(m_test.size()));
}

void TFrmOptimering::skapavariabler()
{
    // The list does more than fill the grid: ToolBtnValjClick hands it to hemtaalla, so the
    // "Kvadratvariabler" box also affects which variables that choice is given.
    m_variabler = OptimeringListor::skapavariabler(m_dm, ChkKvadrat->isChecked());
    dsvar->disableControls();
    dsvar->createDataSet({{QStringLiteral("variabel"), QMetaType(QMetaType::QString), 20},
                          {QStringLiteral("id"), QMetaType(QMetaType::Int)}});
    for (const OptimeringListor::Variabel &v : m_variabler)
        dsvar->appendLoaded({v.variabel, v.id});
    dsvar->first();
    dsvar->enableControls();
    smalaId();
}

// An id is a number of at most three digits: its column takes no more room
// than that from the narrow lists, whose names need it.
void TFrmOptimering::smalaId()
{
    // Four zeros leave room for one digit more than the longest id, and the 12 pixels are for the
    // space around the text.
    const int bredd = DBGridVar->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12;
    // The id is column 1 in this list but column 0 in the test list. The name column can only
    // shrink: a width of 140 becomes 90, while 70 stays 70.
    if (DBGridVar->model() && DBGridVar->model()->columnCount() > 1) {
        DBGridVar->setColumnWidth(1, bredd);
        // The names' column gives way so that the id stays in sight in a narrow window.
        DBGridVar->setColumnWidth(0, std::min(DBGridVar->columnWidth(0), 90));
    }
    if (DBGridTest->model() && DBGridTest->model()->columnCount() > 0)
        DBGridTest->setColumnWidth(0, bredd);
}

void TFrmOptimering::ToolBtnEmptyClick()
{
    try {
        OptimeringListor::tomtestvariabler(m_dm);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    // Stands after the catch so that the grid is read again even when the emptying failed, and
    // shows what the database holds.
    lasTest();
}

void TFrmOptimering::ToolBtnSearchClick()
{
    const int id = aktuelltId();
    Tdlgekvationer d(m_dm, this);
    // The dialog is offered the current equation's four fields, joined with spaces, as a starting
    // selection. This is done only when the equation has at least two terms; otherwise the
    // selection starts empty.
    d.starturval = m_termer.size() >= 2 ? QStringList{EditStartsatt->text(), EditDistans->text(), EditDivision->text(),
                                                      EditBana->text()}
                                              .join(QLatin1Char(' '))
                                        : QString();
    Q_UNUSED(id);
    // A chooser put in valjEkvation takes the dialog's place and is given the same starting text.
    // Cancelling gives 0, which leaves everything unchanged.
    const int ekvation = valjEkvation ? valjEkvation(d.starturval) : (d.exec() == QDialog::Accepted ? d.ekvation : 0);
    if (ekvation <= 0)
        return;
    try {
        // The heads are read again before the search, so that an equation not yet in m_huvuden can
        // be found. If it is still missing, optnr and the buttons are left alone.
        lasHuvuden();
        if (!gaTill(ekvation))
            return;
        // Set only once the equation has been found. showEvent returns to this number the next
        // time the window is shown.
        m_dm.optnr = ekvation;
        ToolBtnEmpty->setEnabled(true);
        ToolBtnBlixt->setEnabled(true);
        // Goes before lasTest, which then shows the test list as it stands after this call.
        OptimeringListor::hamtaoptres(m_dm, ekvation);
        lasTest();
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
}

void TFrmOptimering::korrigeraDatum()
{
    // Acts only on a reversed period; a start and an end on the same day are accepted.
    if (DateFrom->date() <= DateTom->date())
        return;
    // Keeps sparaPeriod from storing the new date while "Tom idag" still has its old value. Date
    // and mark are instead stored together once, further down.
    const QSignalBlocker b(DateTom);
    DateTom->setDate(Clock::instance().today());
    ChkTomidag->setChecked(true);
    if (const int id = aktuelltId())
        OptimeringListor::sparaDatum(m_dm, id, DateFrom->date().toString(QStringLiteral("yyyy-MM-dd")),
                                     DateTom->date().toString(QStringLiteral("yyyy-MM-dd")), true);
}

OptKorning TFrmOptimering::korning() const
{
    // Everything is taken from the controls and not from the stored head, so the run uses what the
    // user sees, even an excluded division that has not been saved yet. Callers run korrigeraDatum
    // first, as no dates are checked here.
    OptKorning k;
    k.mlrid = aktuelltId();
    k.from = DateFrom->date().toString(QStringLiteral("yyyy-MM-dd"));
    k.tom = DateTom->date().toString(QStringLiteral("yyyy-MM-dd"));
    k.bortdivision = EditBortdivision->text();
    k.enbartEkvation = ChkEnbart->isChecked();
    k.snittvarden = ChkSnitt->isChecked();
    return k;
}

void TFrmOptimering::ToolBtnBlixtClick()
{
    if (!aktuelltId())
        return;
    if (!bekrafta(ChkEnbart->isChecked() ? QStringLiteral("OK att starta Beräkning av Ekvation?")
                                         : QStringLiteral("OK att starta Beräkning av Testvariabler?")))
        return;
    // Taken after the question has been answered, so the time spent on it is not counted as run
    // time.
    const QTime tid1 = Clock::instance().now().time();
    wizardantal = 0;
    korrigeraDatum();
    // With no test variables there is only the equation to calculate. The box must be ticked
    // before korning() reads it, and it stays ticked after the run.
    if (m_test.isEmpty())
        ChkEnbart->setChecked(true);
    RunInputGuard guard;
    guard.watch(this);
    BarProgress progress(ProgressBar1, guard, StatusBar1->panel(4));
    ProgressBar1->setVisible(true);
    try {
        EquationOptimizer opt(m_dm, progress);
        // metod is the choice last stored by ToolBtnWizardClick, so a multi-optimization affects
        // later ordinary runs as well.
        opt.setStatus(metod, [this](int panel, const QString &text) { StatusBar1->setText(panel, text); });
        const OptResultat r = opt.berakna(korning());
        // Too few values is said in the first panel, a failed fit where the run's steps are.
        if (!r.meddelanden.isEmpty())
            StatusBar1->setText(r.meddelanden.last().startsWith(QLatin1String("Fel vid")) ? 4 : 0, r.meddelanden.last());
        // Shows the new figures: lasHuvuden returns to the same equation by its id, which also
        // makes that id the one ToolBtnResultatClick opens below.
        lasHuvuden();
        lasTest();
        // The result's own flag decides, not the check box. There are variants to show only when
        // test variables were tried.
        if (!r.enbartEkvation)
            ToolBtnResultatClick();
    } catch (const DbError &e) {
        // The guard is still in scope here, and the message needs the user's input to be closed.
        guard.suspend();
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    ProgressBar1->setVisible(false);
    // Only the time of day is compared, so a run that passes midnight gives a negative number:
    // from 23:59:50 to 00:00:10 it is -86 380 000 ms, which is shown as 00:00:00. A run of 75 000
    // ms is shown as 00:01:15.
    const int ms = tid1.msecsTo(Clock::instance().now().time());
    StatusBar1->setText(2, QStringLiteral(" Körtid ") + QTime(0, 0).addMSecs(std::max(0, ms)).toString(QStringLiteral("hh:mm:ss")));
}

void TFrmOptimering::ToolBtnWizardClick()
{
    if (!aktuelltId())
        return;
    // Done before the dialog opens, so a reversed period is corrected and stored even if the user
    // then cancels.
    korrigeraDatum();
    // The same starting values as the dialog's own. They apply if a function put in multival
    // accepts without setting them.
    int m = 1, steg = 2;
    bool taBort = false;
    if (!multival(m, steg, taBort) || !bekrafta(QStringLiteral("OK att starta MultiOptimering?")))
        return;
    // Stored only when both the dialog and the question have been accepted, so a cancelled attempt
    // leaves the earlier method in force for the ordinary calculation.
    wizardantal = steg;
    metod = m;
    ProgressBar1->setVisible(true);
    // The run ends with a box that says how many terms joined the equation and why it stopped.
    const WindowRun::Result utfall = WindowRun::run(
        this, m_multiKor, ProgressBar1,
        [&](WindowRun &run) {
            // The error is caught inside the work function and handed to run.fail, so that it is
            // reported as the outcome of the run and does not pass out through WindowRun.
            try {
                EquationMultiOptimizer multi(m_dm, run.progress());
                multi.status = [this](int panel, const QString &text) { StatusBar1->setText(panel, text); };
                const MultiResultat r = multi.kor(korning(), MultiVal{m, steg, taBort});
                // Each finished step has added a term to the equation, so the heads with their
                // terms and the test list are both out of date. This is done before the report so
                // that the window behind the box shows the new state.
                lasHuvuden();
                lasTest();
                QString gjort = CountedWord{QStringLiteral("term tillagd i ekvationen"),
                                            QStringLiteral("termer tillagda i ekvationen")}
                                    .count(int(r.steg.size()));
                // At most one reason is added, and a worse value goes before a lack of candidates.
                // With neither flag set the message gives the count alone.
                if (r.samre)
                    gjort += QStringLiteral("; nästa steg gav ett sämre värde");
                else if (r.slutPaKandidater)
                    gjort += QStringLiteral("; inga fler testvariabler att pröva");
                StatusBar1->setText(4, r.avbruten ? QStringLiteral(" Multioptimering avbruten")
                                                  : QStringLiteral(" Multioptimering klar"));
                // The steps are what the run set out to do; a stopped step added nothing.
                run.report(gjort, {QStringLiteral("steg"), QStringLiteral("steg")}, r.avbruten, int(r.steg.size()), steg);
            } catch (const DbError &e) {
                run.fail(QStringLiteral("Errormessage: ") + e.text());
            }
        },
        StatusBar1->panel(4));
    ProgressBar1->setVisible(false);
    StatusBar1->setText(4, utfall == WindowRun::Stopped ? QStringLiteral(" Multioptimering avbruten")
                                                         : QStringLiteral(" Multioptimering klar"));
}

void TFrmOptimering::ToolBtnResultatClick()
{
    // A new result window is made for each call. It is given the equation before it is shown, so
    // it does not appear without its contents.
    auto *w = new TfrmOptres(m_mdi, m_dm);
    w->StatusBar1->setText(0, m_dm.beroende == 1 ? QStringLiteral(" Beroende = Placering")
                                                 : QStringLiteral(" Beroende = Tid"));
    w->oppna(aktuelltId());
    w->show();
}

QString nycklar(const TFrmOptimering &w)
{
    // The four keys are put together without separators, unlike the starting text in
    // ToolBtnSearchClick. They come from the fields, so they describe the equation on screen.
    return w.EditStartsatt->text() + w.EditDistans->text() + w.EditDivision->text() + w.EditBana->text();
}

void TFrmOptimering::ToolBtnVinnareClick()
{
    const int id = aktuelltId();
    if (!id)
        return;
    // The races won by the equation's last evaluated variant.
    TQRVinnare r(m_dm);
    r.QRLabel1 = LabelEkvgrp->text();
    r.QRLabel2 = QStringLiteral("Ekvation ") + nycklar(*this);
    r.QRLabel13 = QStringLiteral("Snittodds ") + EditSnittodds->text();
    try {
        // The report is opened inside the try, and an error ends the method before any preview is
        // shown.
        r.oppna(id);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // The count can be set only after oppna has fetched the winners, and before rapport() builds
    // the report from the labels.
    r.QRLabel12 = QStringLiteral("Antal vinnare %1").arg(r.dsvinnare().size());
    visarapport(r.rapport());
}

void TFrmOptimering::ToolBtnUtskriftClick()
{
    const int id = aktuelltId();
    if (!id)
        return;
    // Follows the same order as the winners' report: heading, oppna with the id, and the preview
    // only if that succeeded.
    TQRRegression r(m_dm);
    r.QRLabel9 = nycklar(*this);
    try {
        r.oppna(id);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    visarapport(r.rapport());
}

void TFrmOptimering::ToolBtnSparaClick()
{
    try {
        // Gets nothing but the data module, so it works on the shared test list in the database
        // and not on m_test.
        OptimeringListor::sparatestvariabler(m_dm);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
}

void TFrmOptimering::ToolBtnValjClick()
{
    int typ = 0;
    if (!valjTestvariabler(typ))
        return;
    try {
        // Choice 2 has a source of its own. 0, 1 and 3 share one call, which is told apart by typ
        // and is also given the list of variables and the equation's start method.
        if (typ == 2)
            OptimeringListor::hemtaegna(m_dm);
        else
            OptimeringListor::hemtaalla(m_dm, m_variabler, typ, EditStartsatt->text());
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    lasTest();
}

void TFrmOptimering::ToolBtnOrdningClick()
{
    auto *w = new TfrmOptval(m_mdi, m_dm);
    // The window is told which equation it concerns before it is shown.
    w->initiera(aktuelltId());
    w->show();
}

void TFrmOptimering::ToolBtnHelpClick() { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("optimering3.htm"))); }

void TFrmOptimering::laggTillTest(int rad)
{
    // A row without a name is passed over in silence, like one outside the list.
    if (rad < 0 || rad >= m_variabler.size() || m_variabler[rad].variabel.isEmpty())
        return;
    // The percent mark is a text of one character: "P" when "% - variabel" is ticked, otherwise
    // "_". It is never left empty here.
    const QString proc = ChkProcent->isChecked() ? QStringLiteral("P") : QStringLiteral("_");
    // A refusal means that the variable is already there; the message is shown and the list is not
    // read again, as nothing was added.
    if (!OptimeringListor::laggtill(m_dm, m_variabler[rad].id, proc)) {
        ErrorBox::show(this, QStringLiteral("Variabeln finns redan i ekvationen"));
        return;
    }
    lasTest();
}

void TFrmOptimering::flyttaTest(int rad)
{
    if (rad < 0 || rad >= m_test.size())
        return;
    // Both lists are reread only if the move took place: the variable has then left the test list
    // and become a term of the equation. m_test is replaced by lasTest, so rad must not be used
    // after that.
    if (OptimeringListor::flyttatillekvation(m_dm, aktuelltId(), m_test[rad].id)) {
        lasTermer();
        lasTest();
    }
}

void TFrmOptimering::sparaTermrad()
{
    // Runs after a post in dsMlrRad, when the new values can be read from the data set. The
    // current row is the edited one, and its index leads to the term in m_termer.
    const int rad = dsMlrRad->currentRow();
    if (rad < 0 || rad >= m_termer.size())
        return;
    try {
        // The data set has no id column, so the id comes from m_termer. Just the coefficient and
        // the A/M mark are saved, the two fields that TermModell lets the user edit.
        OptimeringListor::sparaTerm(m_dm, m_termer[rad].id, dsMlrRad->value(rad, QStringLiteral("bvarde")),
                                    dsMlrRad->value(rad, QStringLiteral("manuell")).toString());
        // A new coefficient may now contradict, or agree with, the variable's sign.
        m_termer = OptimeringListor::termrader(m_dm, aktuelltId());
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    // Replacing m_termer sends no signal to the model, so the grid is asked to repaint for the row
    // colours to follow. Calling lasTermer here instead would recreate dsMlrRad inside its own
    // signal and move the user to the first row.
    DBGridTermer->viewport()->update();
}

void TFrmOptimering::sparaBortdivision()
{
    // An unchanged text is not written, which matters because leaving the field without editing
    // also ends up here.
    const int rad = dsMlr->currentRow();
    if (rad < 0 || rad >= m_huvuden.size() || m_huvuden[rad].bortdivision == EditBortdivision->text())
        return;
    try {
        OptimeringListor::sparaBortdivision(m_dm, m_huvuden[rad].id, EditBortdivision->text());
        // The copy in m_huvuden is updated only after the database has accepted the text. Without
        // it visaHuvud would bring back the old text; after an error the two still differ, so the
        // next time the field is left the save is tried again.
        m_huvuden[rad].bortdivision = EditBortdivision->text();
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
}
