/*
 * Shows and edits the stored reduced-system templates, one at a time, with their coupons in a
 * grid. dsRedu holds the templates and dsKup the coupons, filtered on m_nr; visaMall is the one
 * place that brings fields, filter, guarantee text and lastkupnr in line with the current
 * template. Typing goes the other way, through faltAndrat into dsRedu. Deleting a template and
 * adding a coupon bypass the navigators and go through TemplateStore, as do copying, checking and
 * making a chance system; afterwards the data sets are read again and visaMall redraws.
 */
#include "TfrmRedusystem.h"
#include "Verktygsknapp.h"
#include "BarProgress.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "GuaranteeSelection.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "Random.h"
#include "TDlgRedUrv.h"
#include "TDlgRedu.h"
#include "TDlgReduKopia.h"
#include "TQRRedurv.h"
#include "TQRRedusystem.h"
#include "Tdm.h"
#include "TdlgChansSystem.h"
#include "TemplateStore.h"
#include "TfrmGaranti.h"
#include "Webbplats.h"
#include "report/ReportOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// Field names in the order of EditAnt[0] to EditAnt[5]. Both visaMall and the typing connections
// use the index, so the two orders must agree.
const char *const AntFalt[6] = {"anta", "antb", "antc", "antd", "ante", "antf"};

// The button is created with the toolbar as its parent, which therefore deletes it.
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
} // namespace

TfrmRedusystem::TfrmRedusystem(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmRedusystem"));
    setAttribute(Qt::WA_DeleteOnClose);
    dsRedu = new ClientDataSet(dm.db(), this);
    dsRedu->setObjectName(QStringLiteral("dsRedu"));
    dsKup = new ClientDataSet(dm.db(), this);
    dsKup->setObjectName(QStringLiteral("dsKup"));
    dsrcKup = new DataSetModel(dsKup, this);
    dsrcKup->setColumns(
        {QStringLiteral("kupnr"), QStringLiteral("gard1"), QStringLiteral("gard2"), QStringLiteral("gard3"),
            QStringLiteral("gard4"), QStringLiteral("gard5"), QStringLiteral("gard6"), QStringLiteral("gard7")});
    dsrcKup->setDisplayLabel(QStringLiteral("kupnr"), QStringLiteral("Kup nr"));
    for (int g = 1; g <= 7; ++g)
        dsrcKup->setDisplayLabel(
            QStringLiteral("gard%1").arg(g), g == 5 ? QStringLiteral("Gard 5 ") : QStringLiteral("Gard %1").arg(g));
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcKup);
    DBNavigator2 = new DBNavigator(this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setDataSet(dsKup);

    auto falt = [this](const char *namn) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(namn));
        return e;
    };
    EditNr = falt("EditNr");
    EditTyp = falt("EditTyp");
    EditKonstr = falt("EditKonstr");
    EditAntkup = falt("EditAntkup");
    EditGarderade = falt("EditGarderade");
    EditOsym = falt("EditOsym");
    // The temporary byte array lives until the end of the whole statement, so its pointer is still
    // valid while falt sets the object name.
    for (int g = 0; g < 6; ++g)
        EditAnt[g] = falt(QStringLiteral("EditAnt%1").arg(QChar(u'A' + g)).toLatin1().constData());
    EditRf = falt("EditRf");
    // A template's letters and its maker's name are read whole, never cut to their tail.
    for (QLineEdit *e : {EditNr, EditAntkup, EditGarderade, EditOsym})
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    EditTyp->setMinimumWidth(EditTyp->fontMetrics().horizontalAdvance(QStringLiteral("ABCDEF")) + 16);
    EditKonstr->setMinimumWidth(EditKonstr->fontMetrics().averageCharWidth() * 15 + 16);
    CheckBox1 = new QCheckBox(QStringLiteral("Utvärderas"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);

    auto *idTyp = new QGroupBox(QStringLiteral("Id & typ"), this);
    auto *l1 = new QGridLayout(idTyp);
    l1->addWidget(new QLabel(QStringLiteral("Nr")), 0, 0);
    l1->addWidget(EditNr, 0, 1);
    l1->addWidget(new QLabel(QStringLiteral("Typ")), 1, 0);
    l1->addWidget(EditTyp, 1, 1);
    l1->addWidget(new QLabel(QStringLiteral("Konstr.")), 2, 0);
    l1->addWidget(EditKonstr, 2, 1);
    auto *antal = new QGroupBox(QStringLiteral("Antal"), this);
    auto *l2 = new QGridLayout(antal);
    l2->addWidget(new QLabel(QStringLiteral("Kuponger")), 0, 0);
    l2->addWidget(EditAntkup, 1, 0);
    l2->addWidget(new QLabel(QStringLiteral("Garderade")), 0, 1);
    l2->addWidget(EditGarderade, 1, 1);
    l2->addWidget(new QLabel(QStringLiteral("Antal ej\nsymmetrisk")), 0, 2);
    l2->addWidget(EditOsym, 1, 2);
    for (int g = 0; g < 6; ++g) {
        l2->addWidget(new QLabel(QString(QChar(u'A' + g))), 0, 3 + g);
        l2->addWidget(EditAnt[g], 1, 3 + g);
        EditAnt[g]->setMaximumWidth(36);
    }
    auto *garanti = new QGroupBox(QStringLiteral("Garanti"), this);
    auto *l3 = new QVBoxLayout(garanti);
    l3->addWidget(Memo1);
    auto *topp = new QHBoxLayout;
    topp->addWidget(idTyp);
    topp->addWidget(antal);
    topp->addWidget(garanti, 1);
    // The spare width goes to the guarantee text, not to the number fields.
    for (QGroupBox *g : {idTyp, antal})
        g->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    panel2Layout()->addLayout(topp);
    panel2Layout()->addWidget(DBNavigator2);
    panel2Layout()->addWidget(DBGrid1, 1);
    auto *botten = new QHBoxLayout;
    botten->addWidget(CheckBox1);
    botten->addWidget(new QLabel(QStringLiteral("% Reducering")));
    botten->addWidget(EditRf);
    botten->addWidget(ProgressBar1, 1);
    panel2Layout()->addLayout(botten);

    // "Töm" does nothing here; the lightning button has no use either.
    visaVerktygsknapp(ToolBtnBlixt, false);
    ToolBtnKontroll = knapp(
        ToolBar1, "ToolBtnKontroll", QStringLiteral("Kontroll av kuponger/Garanti"), QStyle::SP_DialogApplyButton);
    ToolBtnGaranti = knapp(ToolBar1, "ToolBtnGaranti", QStringLiteral("Garanti"), QStyle::SP_FileDialogInfoView);
    ToolBtnKopiera = knapp(ToolBar1, "ToolBtnKopiera", QStringLiteral("Kopiera system"), QStyle::SP_FileLinkIcon);
    ToolBtnChans = knapp(ToolBar1, "ToolBtnChans", QStringLiteral("Skapa Chanssystem"), QStyle::SP_BrowserReload);
    ToolBtnSystemlista = knapp(
        ToolBar1, "ToolBtnSystemlista", QStringLiteral("Utskrift av Systemlista"), QStyle::SP_FileDialogListView);
    ToolBtnUtskrift
        = knapp(ToolBar1, "ToolBtnUtskrift", QStringLiteral("Utskrift av systemet"), QStyle::SP_FileDialogDetailedView);
    DBNavigator1->setDataSet(dsRedu);
    // The hooks return true to let the navigator carry on, and false when the action has been done
    // or refused here.
    DBNavigator1->beforeAction = [this](DBNavigator::Button b) { return foreMallAtgard(b); };
    DBNavigator2->beforeAction = [this](DBNavigator::Button b) { return foreKupongAtgard(b); };

    visaDialog = [](QDialog &d) { return d.exec(); };
    forhandsgranska = [this](const BandedReport &r) { ReportOutput::preview(r, this); };
    // No is the default button, so pressing Enter by habit keeps the coupons.
    fragaTaBortTomma = [this](int antal) {
        return QMessageBox::question(this, QStringLiteral("Reducerade system"),
                   QStringLiteral("%1 kuponger saknar bokstav i Gard 1. Ska de tas bort?").arg(antal),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };

    const std::pair<QLineEdit *, const char *> bundna[] = {{EditNr, "nr"}, {EditTyp, "typ"}, {EditKonstr, "konstr"},
        {EditAntkup, "antkup"}, {EditGarderade, "garderade"}, {EditOsym, "osym"}, {EditRf, "rf"}};
    // textEdited fires only for the user's typing, not for setText. visaMall can therefore fill
    // the fields without writing the same values back into dsRedu.
    for (const auto &[e, f] : bundna) {
        const QString namn = QLatin1String(f);
        connect(e, &QLineEdit::textEdited, this, [this, namn](const QString &t) { faltAndrat(namn, t); });
    }
    for (int g = 0; g < 6; ++g) {
        const QString namn = QLatin1String(AntFalt[g]);
        connect(EditAnt[g], &QLineEdit::textEdited, this, [this, namn](const QString &t) { faltAndrat(namn, t); });
    }
    // Likewise clicked is not emitted by setChecked. The field holds the text 1 or 0, and visaMall
    // compares with "1".
    connect(CheckBox1, &QCheckBox::clicked, this,
        [this](bool pa) { faltAndrat(QStringLiteral("utv"), pa ? QStringLiteral("1") : QStringLiteral("0")); });
    // Moving, reopening, posting and cancelling can each leave the fields out of step with the
    // record, so all four redraw. Calls that arrive during a redraw are dropped by m_visar.
    connect(dsRedu, &ClientDataSet::currentRowChanged, this, &TfrmRedusystem::visaMall);
    connect(dsRedu, &ClientDataSet::resetDone, this, &TfrmRedusystem::visaMall);
    connect(dsRedu, &ClientDataSet::afterPost, this, &TfrmRedusystem::visaMall);
    connect(dsRedu, &ClientDataSet::afterCancel, this, &TfrmRedusystem::visaMall);
    // Only the change to Insert redraws, so that the fields show the record being added instead of
    // the previous template. Other state changes leave what stands in the fields.
    connect(dsRedu, &ClientDataSet::stateChanged, this, [this](ClientDataSet::State s) {
        if (s == ClientDataSet::Insert)
            visaMall();
    });
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmRedusystem::ToolBtnSearchClick);
    connect(ToolBtnKontroll, &QToolButton::clicked, this, &TfrmRedusystem::fixakup2);
    connect(ToolBtnGaranti, &QToolButton::clicked, this, &TfrmRedusystem::ToolBtnGarantiClick);
    connect(ToolBtnKopiera, &QToolButton::clicked, this, &TfrmRedusystem::kopieraSystem);
    connect(ToolBtnChans, &QToolButton::clicked, this, &TfrmRedusystem::skapaChanssystem);
    connect(ToolBtnSystemlista, &QToolButton::clicked, this, &TfrmRedusystem::systemurval);
    connect(ToolBtnUtskrift, &QToolButton::clicked, this, &TfrmRedusystem::utskriftSystem);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
        [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("reduceradesystem2.htm"))); });

    // The filter reads m_nr each time it runs. To show another template's coupons it is enough to
    // set m_nr and filter again; the function need not be replaced.
    dsKup->setFilter([this](const DataSetRow &r) { return r.value(QStringLiteral("nr")).toInt() == m_nr; });
    visaVerktygsknapp(ToolBtnEmpty, false);
    laddaformpos(this, 20, 30, 765, 480, QStringLiteral("Reducerade system"));
    // A failed opening is reported and the window stays. The redraw below copes with that, as it
    // filters the coupons only when dsKup is open.
    try {
        TemplateStore::oppnaMallar(*dsRedu, *dsKup);
        StatusBar1->setText(0, QStringLiteral(" Antal ") + QString::number(TemplateStore::antalMallar(dm)));
        StatusBar1->setText(1, QStringLiteral(" Markerade ") + QString::number(TemplateStore::antalMarkerade(dm)));
    } catch (const DbError &e) {
        fel(this, e);
    }
    visaMall();
}

// Returns 0 when there is no stored template to work on: an empty set, or a record still being
// inserted. The actions that need a template test for 0 and stop.
int TfrmRedusystem::aktuelltNr() const
{
    if (dsRedu->isEmpty() || dsRedu->state() == ClientDataSet::Insert)
        return 0;
    return dsRedu->fieldByName(QStringLiteral("nr")).toInt();
}

// Redraws even when the search fails or the template was already current, since then no change of
// row need have triggered it. laddaOm depends on this after a refresh.
bool TfrmRedusystem::visaSystem(int nr)
{
    const bool hittad = dsRedu->locate(QStringLiteral("nr"), {nr});
    visaMall();
    return hittad;
}

void TfrmRedusystem::visaMall()
{
    // Refiltering and moving in the data sets can raise signals that lead back here; the flag
    // turns such nested calls into nothing.
    if (m_visar)
        return;
    m_visar = true;
    // An insert into an empty set still has a record to read, so it does not count as empty.
    const bool tom = dsRedu->isEmpty() && dsRedu->state() != ClientDataSet::Insert;
    auto varde
        = [this, tom](const char *f) { return tom ? QString() : dsRedu->fieldByName(QLatin1String(f)).toString(); };
    EditNr->setText(varde("nr"));
    EditTyp->setText(varde("typ"));
    EditKonstr->setText(varde("konstr"));
    EditAntkup->setText(varde("antkup"));
    EditGarderade->setText(varde("garderade"));
    EditOsym->setText(varde("osym"));
    for (int g = 0; g < 6; ++g)
        EditAnt[g]->setText(varde(AntFalt[g]));
    EditRf->setText(varde("rf"));
    CheckBox1->setChecked(varde("utv") == u"1");
    const int nr = aktuelltNr();
    // Must be set before refilter, which asks the filter about m_nr; in the other order the grid
    // would keep the previous template's coupons.
    m_nr = nr;
    if (dsKup->isOpen()) {
        dsKup->refilter();
        dsKup->first();
    }
    try {
        // A long line wraps between its expressions, never inside "A = 0 - 3":
        // their blanks do not break (the text read back has plain blanks).
        QString garanti = nr ? TemplateStore::garantitext(m_dm, nr) : QString();
        // Matches one expression at a time: in "A = 0 - 3 B = 1 - 2" each half is joined
        // separately, and the blank before B stays a place where the line may break.
        static const QRegularExpression uttryck(QStringLiteral("(\\S+) = (\\S+) - (\\S+)"));
        garanti.replace(uttryck, QStringLiteral("\\1\u00A0=\u00A0\\2\u00A0-\u00A0\\3"));
        Memo1->setPlainText(garanti);
        lastkupnr = nr ? m_dm.getlastkupnr(nr) : 0;
    } catch (const DbError &e) {
        fel(this, e);
    }
    // Reached after a DbError as well. If the flag stayed set, later redraws would return at once
    // and the window would stop following the data.
    m_visar = false;
}

// Carries one typed value into the current record. Without an open set and a record there is
// nowhere to put it, and the call does nothing.
void TfrmRedusystem::faltAndrat(const QString &falt, const QString &text)
{
    if (!dsRedu->isOpen() || (dsRedu->isEmpty() && dsRedu->state() != ClientDataSet::Insert))
        return;
    try {
        dsRedu->setFieldValue(falt, text);
    } catch (const std::invalid_argument &e) {
        ErrorBox::show(this, QString::fromUtf8(e.what()));
    }
}

// Takes over Delete and leaves the other buttons to the navigator. The template is removed in the
// database by its number, then both sets are read again.
bool TfrmRedusystem::foreMallAtgard(int knapp)
{
    if (knapp != DBNavigator::Delete)
        return true;
    const int nr = aktuelltNr();
    // An unsaved insert has no number, so there is nothing to delete and the navigator is stopped
    // too.
    if (!nr)
        return false;
    try {
        TemplateStore::taBort(m_dm, nr);
        dsRedu->refresh();
        dsKup->refresh();
    } catch (const DbError &e) {
        fel(this, e);
    }
    visaMall();
    // False after success and failure alike: the navigator must not delete a second row, nor try
    // by itself what has just failed.
    return false;
}

// Takes over Insert, because a coupon needs a template to belong to. The other buttons go on as
// usual.
bool TfrmRedusystem::foreKupongAtgard(int knapp)
{
    if (knapp != DBNavigator::Insert)
        return true;
    const int nr = aktuelltNr();
    if (!nr) {
        ErrorBox::show(this, QStringLiteral("Inget system är valt!"));
        return false;
    }
    // The row is stored at once, before its letters are typed.
    try {
        // m_nyKupongOsvarad belongs to the window and not to this call, so what is noted in it is
        // still there at the next press.
        const int id = TemplateStore::laggTillKupong(m_dm, m_nyKupongOsvarad, nr);
        dsKup->refresh();
        // After the refresh the new row is looked up by its id, so the user can type its letters
        // straight away.
        dsKup->locate(QStringLiteral("id"), {id});
        lastkupnr = m_dm.getlastkupnr(nr);
    } catch (const DbError &e) {
        fel(this, e);
    }
    return false;
}

// Reads both sets again and goes to template nr, since a refresh need not leave the cursor on it.
// The move is made even if the refresh fails.
void TfrmRedusystem::laddaOm(int nr)
{
    try {
        dsRedu->refresh();
        dsKup->refresh();
    } catch (const DbError &e) {
        fel(this, e);
    }
    visaSystem(nr);
}

void TfrmRedusystem::ToolBtnSearchClick()
{
    TDlgRedu d(m_dm, this);
    // Accepting the dialog without a choice leaves nr at 0, and the current template stays.
    if (visaDialog(d) == QDialog::Accepted && d.nr)
        visaSystem(d.nr);
}

// Checks the coupons through TemplateStore and reads them again only when the call reports true.
// The redraw follows in either case and fetches the guarantee text anew.
void TfrmRedusystem::fixakup2()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (TemplateStore::fixakup2(m_dm))
            dsKup->refresh();
        visaMall();
    } catch (const DbError &e) {
        // Override cursors stack, so each path must restore exactly once. Here it is done before
        // the message, which would otherwise stand under the wait cursor.
        QApplication::restoreOverrideCursor();
        fel(this, e);
        return;
    }
    QApplication::restoreOverrideCursor();
}

// The guarantee window gets the number as it is now and keeps it, even if another template is
// chosen here later.
void TfrmRedusystem::ToolBtnGarantiClick()
{
    const int nr = aktuelltNr();
    if (!nr) {
        ErrorBox::show(this, QStringLiteral("Inget system är valt!"));
        return;
    }
    auto *w = new TfrmGaranti(m_mdi, m_dm, nr);
    if (m_mdi) {
        QMdiSubWindow *sub = laggTillMdi(m_mdi, w);
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    }
    w->show();
}

void TfrmRedusystem::kopieraSystem()
{
    const int nr = aktuelltNr();
    if (!nr) {
        ErrorBox::show(this, QStringLiteral("Inget system är valt!"));
        return;
    }
    try {
        // Built inside the try block because the proposed number, the first free one, is itself
        // read from the database.
        TDlgReduKopia d(nr, m_dm.firstfreeredu(), this);
        if (visaDialog(d) != QDialog::Accepted)
            return;
        const int till = d.till();
        // The answer is empty on success, otherwise the reason for the refusal. On refusal nothing
        // is reloaded and the current template stays.
        const QString nej = TemplateStore::kopiera(m_dm, nr, till);
        if (!nej.isEmpty()) {
            ErrorBox::show(this, nej);
            return;
        }
        // Moves to the copy, not back to the template it was made from.
        laddaOm(till);
    } catch (const DbError &e) {
        fel(this, e);
    }
}

// Makes the chance system from the current template with the percentage from the dialog, and shows
// progress while it runs. Each way out has to hide the bar again.
void TfrmRedusystem::skapaChanssystem()
{
    const int nr = aktuelltNr();
    if (!nr) {
        ErrorBox::show(this, QStringLiteral("Inget system är valt!"));
        return;
    }
    TdlgChansSystem d(nr, this);
    if (visaDialog(d) != QDialog::Accepted)
        return;
    ProgressBar1->setVisible(true);
    try {
        RunInputGuard guard;
        BarProgress progress(ProgressBar1, guard);
        const TemplateStore::Chansutfall u
            = TemplateStore::skapaChanssystem(m_dm, nr, d.procent(), Random::instance(), progress);
        ProgressBar1->setVisible(false);
        if (!u.fel.isEmpty()) {
            // The guard is still alive in this block, so it is suspended before a message that the
            // user must answer.
            guard.suspend();
            ErrorBox::show(this, u.fel);
            return;
        }
    } catch (const DbError &e) {
        // By now the exception has destroyed the progress object and the guard, but the bar is
        // still visible and has to be hidden by hand.
        ProgressBar1->setVisible(false);
        fel(this, e);
        return;
    }
    // Done after the try block, when the guard is gone. The number is the same as before, but its
    // rows may have changed.
    laddaOm(nr);
}

// Prints a list of templates that meet the chosen criteria, so unlike its neighbours it needs no
// current template.
void TfrmRedusystem::systemurval()
{
    TDlgRedUrv d(this);
    if (visaDialog(d) != QDialog::Accepted)
        return;
    const GuaranteeSelection::Kriterier k = d.kriterier();
    try {
        const QList<GuaranteeSelection::Rad> rader = GuaranteeSelection::systemurval(m_dm, k);
        // The report object gets the criteria along with the rows found, and stays alive until the
        // preview call returns.
        TQRRedurv qr(k, rader);
        forhandsgranska(qr.rapport());
    } catch (const DbError &e) {
        fel(this, e);
    }
}

void TfrmRedusystem::utskriftSystem()
{
    const int nr = aktuelltNr();
    if (!nr) {
        ErrorBox::show(this, QStringLiteral("Inget system är valt!"));
        return;
    }
    try {
        // Reads the template from the database by its number and not from dsRedu, so typing that
        // has not been posted does not reach the print.
        TQRRedusystem qr(TemplateStore::lasMall(m_dm, nr));
        forhandsgranska(qr.rapport());
    } catch (const DbError &e) {
        fel(this, e);
    }
}

// A database error here is only reported; the event still goes to the base class, so a lost
// connection cannot keep the window open.
void TfrmRedusystem::closeEvent(QCloseEvent *e)
{
    // Coupon rows appended and left without a letter: the user says whether
    // they go, since they may belong to a template still being typed.
    try {
        // The count is not tied to the template shown, as no number is passed. With none empty the
        // question is skipped, and a No leaves the rows in place.
        const int tomma = TemplateStore::tommaKuponger(m_dm);
        if (tomma > 0 && fragaTaBortTomma(tomma))
            TemplateStore::taBortTommaKuponger(m_dm);
    } catch (const DbError &e) {
        fel(this, e);
    }
    TfrmMall2::closeEvent(e);
}
