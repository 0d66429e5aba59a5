/*
 * Lets the user pick a reduced template from a list that can be narrowed, sorted, priced, marked
 * and printed. ladda() reads the rows that match the criteria into m_alla, and visa() derives
 * m_visade and the grid from them; whatever changes the rows, the order or the filter has to end
 * in visa() to be seen. Pricing works on a copy and is merged into m_alla when it has run to its
 * end. The choice itself is the grid's current row, read by dsredunr(). Database errors are caught
 * in the method that meets them and shown, so the dialog stays usable.
 */
#include "TdlgSystemval.h"
#include "BarProgress.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "TQRSystemval.h"
#include "Tdlgmarkera.h"
#include "Tdm.h"
#include "TemplateStore.h"
#include "Tfrmsystem2.h"
#include "Webbplats.h"
#include "report/ReportOutput.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The button is a child of the toolbar, which therefore deletes it. The name becomes the object
// name by which the button can be found.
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

// Created without a parent; the layout it is later put in gives it one.
QRadioButton *radio(const char *namn, const QString &text)
{
    auto *r = new QRadioButton(text);
    r->setObjectName(QLatin1String(namn));
    return r;
}

// Shows a database error over the given widget. Local variables and parameters named fel hide this
// function in nyttUrval(), urvalLases() and OKBtnClick(), so it cannot be called by its bare name
// there.
void fel(QWidget *w, const DbError &e)
{
    ErrorBox::show(w, QStringLiteral("Errormessage: ") + e.text());
}
} // namespace

// Builds the widgets and connects them but reads no templates: the list stays empty until ladda()
// and visa() have run. Most widgets start without a parent and get the dialog or a group box as
// parent through the layouts.
TdlgSystemval::TdlgSystemval(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , EditSystemnr(new QLineEdit)
    , EditTyp(new QLineEdit)
    , EditPris(new QLineEdit)
    , ComboBox1(new QComboBox)
    , RadioNr(radio("RadioNr", QStringLiteral("Nr")))
    , RadioPris(radio("RadioPris", QStringLiteral("Pris")))
    , RadioVinst(radio("RadioVinst", QStringLiteral("Vinst")))
    , RadioAlla(radio("RadioAlla", QStringLiteral("Alla")))
    , RadioMarkerade(radio("RadioMarkerade", QStringLiteral("Markerade")))
    , DBGrid1(new QTreeWidget)
    , LabelTom(new QLabel)
    , ProgressBar1(new QProgressBar)
    , OKBtn(new QPushButton(QStringLiteral("OK")))
    , CancelBtn(new QPushButton(QStringLiteral("Avbryt")))
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgSystemval"));
    setWindowTitle(QStringLiteral("Val av System"));
    EditSystemnr->setObjectName(QStringLiteral("EditSystemnr"));
    EditTyp->setObjectName(QStringLiteral("EditTyp"));
    EditPris->setObjectName(QStringLiteral("EditPris"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // The blank first entry lets the field be cleared from the list as well as by typing.
    ComboBox1->addItem(QString());
    for (int g = 3; g <= 7; ++g)
        ComboBox1->addItem(QString::number(g));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Typ"), QStringLiteral("Garderade"),
        QStringLiteral("Effekt"), QStringLiteral("Antkup"), QStringLiteral("Pris"), QStringLiteral("Vinst")});
    DBGrid1->setRootIsDecorated(false);
    DBGrid1->setAllColumnsShowFocus(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    LabelTom->setObjectName(QStringLiteral("LabelTom"));
    LabelTom->setWordWrap(true);
    LabelTom->setVisible(false);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    RadioNr->setChecked(true);
    RadioAlla->setChecked(true);
    // Two separate groups keep order and filter independent: choosing "Pris" unchecks "Nr" but
    // leaves "Markerade" as it is.
    auto *sortering = new QButtonGroup(this);
    sortering->addButton(RadioNr);
    sortering->addButton(RadioPris);
    sortering->addButton(RadioVinst);
    auto *filter = new QButtonGroup(this);
    filter->addButton(RadioAlla);
    filter->addButton(RadioMarkerade);

    auto *tb = new QToolBar(this);
    ToolBtnBerakna = knapp(tb, "ToolBtnBerakna", QStringLiteral("Beräkna pris"), QStyle::SP_MediaPlay);
    ToolBtnUrval = knapp(tb, "ToolBtnUrval", QStringLiteral("Nytt Urval"), QStyle::SP_FileDialogContentsView);
    ToolBtnInfo = knapp(tb, "ToolBtnInfo", QStringLiteral("System Info"), QStyle::SP_MessageBoxInformation);
    ToolBtnUtskrift = knapp(tb, "ToolBtnUtskrift", QStringLiteral("Utskrift av listan"), QStyle::SP_FileDialogListView);
    ToolBtnMarkera
        = knapp(tb, "ToolBtnMarkera", QStringLiteral("Markera för utvärdering"), QStyle::SP_DialogApplyButton);
    ToolBtnHjalp = knapp(tb, "ToolBtnHjalp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    tb->addSeparator();
    // The navigator of the list.
    const std::pair<const char *, QStyle::StandardPixmap> nav[] = {{"NavFirst", QStyle::SP_MediaSkipBackward},
        {"NavPrior", QStyle::SP_MediaSeekBackward}, {"NavNext", QStyle::SP_MediaSeekForward},
        {"NavLast", QStyle::SP_MediaSkipForward}};
    // The index i follows the table above: 0 first, 1 previous, 2 next, 3 last.
    for (int i = 0; i < 4; ++i) {
        QToolButton *b = knapp(tb, nav[i].first, QString(), nav[i].second);
        connect(b, &QToolButton::clicked, this, [this, i] {
            const int n = DBGrid1->topLevelItemCount();
            if (!n)
                return;
            // Without a current row the index is -1, so "next" gives 0 and "previous" gives -2,
            // which is clamped to 0. In a list of 10 rows, "next" on row 9 stays on row 9.
            int rad = DBGrid1->indexOfTopLevelItem(DBGrid1->currentItem());
            rad = i == 0 ? 0 : i == 3 ? n - 1 : std::clamp(rad + (i == 1 ? -1 : 1), 0, n - 1);
            DBGrid1->setCurrentItem(DBGrid1->topLevelItem(rad));
        });
    }

    auto *urval = new QGroupBox(QStringLiteral("Urval"));
    auto *lu = new QGridLayout(urval);
    lu->addWidget(new QLabel(QStringLiteral("Systemnr")), 0, 0);
    lu->addWidget(EditSystemnr, 1, 0);
    lu->addWidget(new QLabel(QStringLiteral("Typ")), 0, 1);
    lu->addWidget(EditTyp, 1, 1);
    lu->addWidget(new QLabel(QStringLiteral("Pris <")), 0, 2);
    lu->addWidget(EditPris, 1, 2);
    lu->addWidget(new QLabel(QStringLiteral("Garderade")), 0, 3);
    lu->addWidget(ComboBox1, 1, 3);
    auto *sort = new QGroupBox(QStringLiteral("Sortering"));
    auto *ls = new QHBoxLayout(sort);
    ls->addWidget(RadioNr);
    ls->addWidget(RadioPris);
    ls->addWidget(RadioVinst);
    auto *urval2 = new QGroupBox(QStringLiteral("Urval"));
    auto *lf = new QHBoxLayout(urval2);
    lf->addWidget(RadioAlla);
    lf->addWidget(RadioMarkerade);
    auto *topp = new QHBoxLayout;
    topp->addWidget(urval, 1);
    topp->addWidget(sort);
    topp->addWidget(urval2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(tb);
    lay->addLayout(topp);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(LabelTom);
    lay->addWidget(ProgressBar1);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    lay->addLayout(knappar);
    resize(620, 480);

    // markera(), utskrift() and systemInfo() go through these three members instead of opening
    // windows themselves, so what they open can be replaced without changing them.
    visaDialog = [](QDialog &d) { return d.exec(); };
    forhandsgranska = [this](const BandedReport &r) { ReportOutput::preview(r, this); };
    visaInfo = [this](const QString &t) { QMessageBox::information(this, QStringLiteral("System Info"), t); };

    connect(ToolBtnBerakna, &QToolButton::clicked, this, &TdlgSystemval::beraknaPris);
    connect(ToolBtnUrval, &QToolButton::clicked, this, &TdlgSystemval::nyttUrval);
    connect(ToolBtnInfo, &QToolButton::clicked, this, &TdlgSystemval::systemInfo);
    connect(ToolBtnUtskrift, &QToolButton::clicked, this, &TdlgSystemval::utskrift);
    connect(ToolBtnMarkera, &QToolButton::clicked, this, &TdlgSystemval::markera);
    connect(ToolBtnHjalp, &QToolButton::clicked, this,
        [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("val.htm"))); });
    // The signal is clicked, which setChecked() does not send. Code that checks a radio button
    // itself must therefore call visa() afterwards, as beraknaPris(), nyttUrval() and OKBtnClick()
    // do.
    for (QRadioButton *r : {RadioNr, RadioPris, RadioVinst})
        connect(r, &QRadioButton::clicked, this, [this] { visa(); });
    for (QRadioButton *r : {RadioAlla, RadioMarkerade})
        connect(r, &QRadioButton::clicked, this, [this] { visa(); });
    // A double click runs the same checks as the OK button, including the one on a typed system
    // number.
    connect(DBGrid1, &QTreeWidget::itemDoubleClicked, this, &TdlgSystemval::OKBtnClick);
    // OK hands over the highlighted template: without one there is nothing to hand over.
    connect(DBGrid1, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem *it) { OKBtn->setEnabled(it != nullptr); });
    // The grid has no rows yet, so there is nothing to hand over.
    OKBtn->setEnabled(false);
    connect(OKBtn, &QPushButton::clicked, this, &TdlgSystemval::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

SystemChoice::Ordning TdlgSystemval::ordning() const
{
    if (RadioPris->isChecked())
        return SystemChoice::Ordning::Pris;
    if (RadioVinst->isChecked())
        return SystemChoice::Ordning::Vinst;
    return SystemChoice::Ordning::Nr;
}

// Replaces m_alla with the rows that match v. The grid is not touched, so the caller must follow
// up with visa().
void TdlgSystemval::ladda(const SystemChoice::Villkor &v)
{
    // Kept so that visa() can word its message for an empty list after the criteria that gave it.
    m_villkor = v;
    try {
        m_alla = SystemChoice::lasLista(m_dm, v);
    } catch (const DbError &e) {
        // After a failed read the rows of the earlier criteria must not stay behind under the new
        // ones.
        m_alla.clear();
        fel(this, e);
    }
}

// Fills the list for a given number of guarded legs. The number is also put in the combo box, so
// that a later new selection starts from the criterion the list was made with.
void TdlgSystemval::laddaGarderade(int garderade)
{
    ComboBox1->setCurrentText(QString::number(garderade));
    SystemChoice::Villkor v;
    v.garderade = garderade;
    ladda(v);
    visa();
}

// Rebuilds the grid from m_alla without reading the database. With nr 0, or an nr that is not
// among the shown rows, the first row becomes current.
void TdlgSystemval::visa(int nr)
{
    // Rows are listed in the chosen order, the first current, or the template `nr`.
    m_visade.clear();
    for (const SystemChoice::Rad &r : std::as_const(m_alla))
        if (!RadioMarkerade->isChecked() || r.utv == 1)
            m_visade << r;
    // Sorted before the grid is filled, because "first row" below means first in the chosen order.
    SystemChoice::sortera(m_visade, ordning());
    DBGrid1->clear();
    QTreeWidgetItem *aktuell = nullptr;
    for (const SystemChoice::Rad &r : std::as_const(m_visade)) {
        auto *it = new QTreeWidgetItem({QString::number(r.nr), r.typ, QString::number(r.garderade),
            QString::number(r.osym), QString::number(r.antkup), QString::number(r.pris), QString::number(r.vinst)});
        // Column 1, the type, is left out because it is text; the figures are aligned to the
        // right.
        for (int c : {0, 2, 3, 4, 5, 6})
            it->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->addTopLevelItem(it);
        // The first row is taken as a fallback and replaced if the wanted template turns up. With
        // rows 12, 15, 20 and nr 15, the row for 12 is taken first and then the one for 15.
        if (!aktuell || (nr && r.nr == nr))
            aktuell = it;
    }
    // Columns as wide as their figures and headings, so "Vinst" is in sight beside "Pris".
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        DBGrid1->resizeColumnToContents(c);
    if (aktuell)
        DBGrid1->setCurrentItem(aktuell);
    // Set here as well, so that the button agrees with the rebuilt list even when no row was made
    // current.
    OKBtn->setEnabled(aktuell != nullptr);
    // An empty list is no dead end: the user is told why and where templates are made.
    if (!m_visade.isEmpty())
        LabelTom->clear();
    else if (!m_alla.isEmpty())
        LabelTom->setText(QStringLiteral("Inga system motsvarar urvalet."));
    else if (m_villkor.garderade > 0)
        LabelTom->setText(QStringLiteral("Det finns inga reducerade system med %1 garderade avdelningar. "
                                         "Reducerade system skapas under System → Reducerade system.")
                              .arg(*m_villkor.garderade));
    else
        LabelTom->setText(QStringLiteral("Det finns inga reducerade system som motsvarar urvalet. "
                                         "Reducerade system skapas under System → Reducerade system."));
    LabelTom->setVisible(!LabelTom->text().isEmpty());
}

// The number is read back from the first column, so that column must hold the bare template
// number. 0 means that no row is current.
int TdlgSystemval::dsredunr() const
{
    QTreeWidgetItem *it = DBGrid1->currentItem();
    return it ? it->text(0).toInt() : 0;
}

// Prices the templates now shown against the frame ramid and then lists them by the new figures.
// It ends without changing the list if there are no rows, if the frame cannot be used, on a
// database error, or if the pricing does not run to its end.
void TdlgSystemval::beraknaPris()
{
    if (m_visade.isEmpty())
        return;
    // Created for its reading methods lasram() and lasmallar(); the form is not shown here.
    Tfrmsystem2 system2(m_dm);
    Systemram ram;
    int nr = 0;
    bool vinst = false;
    // Pricing fills this copy, so a run that is broken off leaves the rows on screen as they were.
    QList<SystemChoice::Rad> rader = m_visade;
    bool klar = false;
    ProgressBar1->setVisible(true);
    try {
        if (!system2.lasram(ramid, ram, nr)) {
            ProgressBar1->setVisible(false);
            ErrorBox::show(this, QStringLiteral("Ramen saknar tävlingsdag"));
            return;
        }
        // The library is read once a dialog; pricing it again costs a few milliseconds.
        if (!m_libraryRead) {
            // The flag is set after the read, so a read that throws is tried again the next time.
            m_mallar = system2.lasmallar();
            m_libraryRead = true;
        }
        // The guard is declared first because progress refers to it and must be destroyed before
        // it. Both are gone before the handler below shows its error.
        RunInputGuard guard;
        BarProgress progress(ProgressBar1, guard);
        klar = SystemChoice::prissatt(m_dm, ram, m_mallar, rader, progress, vinst);
    } catch (const DbError &e) {
        ProgressBar1->setVisible(false);
        fel(this, e);
        return;
    }
    ProgressBar1->setVisible(false);
    if (!klar)
        return;
    // The pointers lead into rader, which must not be changed or resized while they are in use.
    QHash<int, const SystemChoice::Rad *> pris;
    for (const SystemChoice::Rad &r : std::as_const(rader))
        pris.insert(r.nr, &r);
    // Rows that were not priced are missing from the hash, give a null pointer and keep their old
    // figures. If 2 of 5 rows were shown, 2 are updated and 3 are left alone.
    for (SystemChoice::Rad &r : m_alla)
        if (const SystemChoice::Rad *p = pris.value(r.nr)) {
            r.pris = p->pris;
            r.vinst = p->vinst;
        }
    (vinst ? RadioVinst : RadioPris)->setChecked(true);
    // The price order, or the win order when prissatt() set vinst, has just been checked, so the
    // list is rebuilt in it and its first row becomes current.
    visa();
}

// Tells whether the criteria could be read. If not, it shows the message, moves to the field at
// fault and selects its text, so that typing replaces it; the caller must then stop.
bool TdlgSystemval::urvalLases(const std::optional<SystemChoice::Urvalsfel> &fel)
{
    if (!fel)
        return true;
    // The casts give all three branches one common type, which the conditional operator needs.
    QWidget *falt = fel->falt == SystemChoice::Urvalsfel::Systemnr    ? static_cast<QWidget *>(EditSystemnr)
                    : fel->falt == SystemChoice::Urvalsfel::Garderade ? static_cast<QWidget *>(ComboBox1)
                                                                      : static_cast<QWidget *>(EditPris);
    ErrorBox::show(this, fel->text);
    falt->setFocus();
    // A combo box is no QLineEdit, so the cast gives null for it and the text is selected in its
    // inner line edit instead.
    if (auto *e = qobject_cast<QLineEdit *>(falt))
        e->selectAll();
    else if (ComboBox1->lineEdit())
        ComboBox1->lineEdit()->selectAll();
    return false;
}

// Reads the four criteria fields and lists the matching templates.
void TdlgSystemval::nyttUrval()
{
    std::optional<SystemChoice::Urvalsfel> fel;
    const SystemChoice::Villkor v = SystemChoice::villkor(
        EditSystemnr->text(), ComboBox1->currentText(), EditPris->text(), EditTyp->text(), &fel);
    // A field that holds no number is said, and the list stays as it is.
    if (!urvalLases(fel))
        return;
    // Without criteria the rows already loaded are kept, and what follows just lifts the filter.
    if (!v.tomt())
        ladda(v);
    // Otherwise a filter left on "Markerade" would hide unmarked rows of the new selection.
    RadioAlla->setChecked(true);
    visa();
}

void TdlgSystemval::systemInfo()
{
    const int nr = dsredunr();
    if (!nr)
        return;
    try {
        visaInfo(TemplateStore::garantitext(m_dm, nr));
    } catch (const DbError &e) {
        fel(this, e);
    }
}

// Prints m_alla and not m_visade, so the "Markerade" filter has no effect on the paper, while the
// chosen order has.
void TdlgSystemval::utskrift()
{
    try {
        // A copy is sorted, which leaves the loaded rows in their own order.
        QList<SystemChoice::Rad> rader = m_alla;
        SystemChoice::sortera(rader, ordning());
        // The report reads from the table inside qr, so qr must live until the preview call has
        // returned.
        TQRSystemval qr(SystemChoice::listrubrik(m_dm, tvldag), rader);
        forhandsgranska(qr.rapport());
    } catch (const DbError &e) {
        fel(this, e);
    }
}

// Hands the shown rows, with the limit and the check box from the small dialog, on for marking.
// Cancelling changes nothing.
void TdlgSystemval::markera()
{
    Tdlgmarkera d(this);
    if (visaDialog(d) != QDialog::Accepted)
        return;
    try {
        // The dialog is a local object, so its fields can still be read after it has closed.
        SystemChoice::markera(m_dm, m_visade, d.grans(), d.CheckBox1->isChecked());
    } catch (const DbError &e) {
        fel(this, e);
    }
    if (DBGrid1->topLevelItemCount())
        DBGrid1->setCurrentItem(DBGrid1->topLevelItem(0));
}

// A system number typed in the field goes before the highlighted row: if template 15 is current
// and 20 is typed, 20 is looked up and handed over.
void TdlgSystemval::OKBtnClick()
{
    std::optional<SystemChoice::Urvalsfel> fel;
    // The other criteria are passed empty, so what stands in those fields does not hold back a
    // template asked for by number.
    const SystemChoice::Villkor v = SystemChoice::villkor(EditSystemnr->text(), QString(), QString(), QString(), &fel);
    if (!urvalLases(fel))
        return;
    if (v.nr) {
        ladda(v);
        // The typed template need not be marked, so the filter is lifted before it is listed.
        RadioAlla->setChecked(true);
        visa();
    }
    // If the number matched no template the list is now empty, and the dialog stays open with the
    // explanation from visa().
    if (dsredunr() <= 0)
        return;
    accept();
}
