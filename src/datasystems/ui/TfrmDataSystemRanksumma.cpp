// The data-system window's rank sums: the bounds chosen over the stored
// estimates of the bet type, the estimate window, and the rank sums the
// coupon on display can give, with the coupon navigator that moves and
// deletes coupons.

#include "TfrmDataSystem.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Handover.h"
#include "KupongRedigering.h"
#include "PanelStatusBar.h"
#include "RanksummaVal.h"
#include "Tdm.h"
#include "TdlgRankSUmmaRedu.h"
#include "TfrmRanksumma.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Builds the coupon navigator and StatusBar2 below the coupon grid and sets the default dialogs.
// DBGrid2 and the panel layout must exist first, as they are used directly.
void TfrmDataSystem::kopplaRanksumma()
{
    kommando("ToolBtnValRanksumma", [this] { ToolBtnValRanksummaClick(); });
    kommando("ToolBtnrsberak", [this] { ToolBtnrsberakClick(); }, Krav::Inget);

    // The questions and messages are callable members, so the code that asks does not depend on a
    // particular dialog and gets a plain yes or no back.
    informera = [this](const QString &t) { QMessageBox::information(this, QStringLiteral("Information"), t); };
    visaRanksummaVal = [](TdlgRankSUmmaRedu &d) { return d.exec() == QDialog::Accepted; };
    fragaTaBort = [this](const QString &t) {
        return QMessageBox::question(this, QStringLiteral("Bekräfta"), t, QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
    };

    KupongNavigator = new QWidget(this);
    KupongNavigator->setObjectName(QStringLiteral("KupongNavigator"));
    auto *nl = new QHBoxLayout(KupongNavigator);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->setSpacing(1);
    // The order here is both the order on screen and the index used in the connections below, b[0]
    // to b[9]; a row put in between shifts every connection after it. The object names are what
    // kupongknappar looks up.
    const struct { const char *namn; const char *hint; QStyle::StandardPixmap ikon; } knappar[] = {
        {"KupongForsta", "Första kupongen", QStyle::SP_MediaSkipBackward},
        {"KupongForegaende", "Föregående kupong", QStyle::SP_MediaSeekBackward},
        {"KupongNasta", "Nästa Kupong", QStyle::SP_MediaSeekForward},
        {"KupongSista", "Sista kupongen", QStyle::SP_MediaSkipForward},
        {"KupongNy", "Ny kupong", QStyle::SP_FileIcon},
        {"KupongTaBort", "Ta bort kupong", QStyle::SP_DialogDiscardButton},
        {"KupongAndra", "Ändra kupong", QStyle::SP_FileDialogDetailedView},
        {"KupongSpara", "Spara kupong", QStyle::SP_DialogApplyButton},
        {"KupongAngra", "Ångra", QStyle::SP_DialogCancelButton},
        {"KupongUppdatera", "Refresh data", QStyle::SP_BrowserReload},
    };
    QList<QToolButton *> b;
    for (const auto &k : knappar) {
        auto *t = new QToolButton(KupongNavigator);
        t->setObjectName(QString::fromLatin1(k.namn));
        t->setToolTip(QString::fromUtf8(k.hint));
        t->setIcon(style()->standardIcon(k.ikon));
        nl->addWidget(t);
        b << t;
    }
    nl->addStretch(1);
    // Clamping lets the callers pass a row just outside the grid: -1 becomes 0, and 5 in a grid of
    // five rows becomes 4. The test for rows comes first because std::clamp needs an upper bound
    // no lower than the lower one.
    auto ga = [this](int rad) {
        if (DBGrid2->rowCount() > 0)
            DBGrid2->setCurrentCell(std::clamp(rad, 0, DBGrid2->rowCount() - 1), 0);
    };
    // A move leaves a typed coupon as a data grid does: taken, or kept open when it cannot be.
    connect(b[0], &QToolButton::clicked, this, [this, ga] { if (lamnaKupong()) ga(0); });
    // currentRow() is read after lamnaKupong(), because saving redraws the grid and selects the
    // saved coupon; the step counts from there.
    connect(b[1], &QToolButton::clicked, this, [this, ga] { if (lamnaKupong()) ga(DBGrid2->currentRow() - 1); });
    connect(b[2], &QToolButton::clicked, this, [this, ga] { if (lamnaKupong()) ga(DBGrid2->currentRow() + 1); });
    connect(b[3], &QToolButton::clicked, this, [this, ga] { if (lamnaKupong()) ga(DBGrid2->rowCount() - 1); });
    connect(b[4], &QToolButton::clicked, this, &TfrmDataSystem::nyKupong);
    connect(b[5], &QToolButton::clicked, this, &TfrmDataSystem::taBortKupong);
    connect(b[6], &QToolButton::clicked, this, &TfrmDataSystem::andraKupong);
    connect(b[7], &QToolButton::clicked, this, &TfrmDataSystem::sparaKupong);
    connect(b[8], &QToolButton::clicked, this, &TfrmDataSystem::angraKupong);
    connect(b[9], &QToolButton::clicked, this, &TfrmDataSystem::uppdateraKuponger);

    StatusBar2 = new PanelStatusBar({200, 600}, this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    panel2Layout()->addWidget(KupongNavigator);
    panel2Layout()->addWidget(StatusBar2);

    // Moves made in code arrive here just like clicks. Qt sends no signal when the current cell
    // stays the same, so methods that redraw the grid also call visaKupongRanksumma themselves.
    connect(DBGrid2, &QTableWidget::currentCellChanged, this, [this] {
        visaKupongRanksumma();
        kupongknappar();
    });
    // Sets the buttons for the state before the first cell change.
    kupongknappar();
}

void TfrmDataSystem::ToolBtnValRanksummaClick() { valRanksumma(typ); }

// The parameter hides the member of the same name: everything below concerns the type asked about,
// while the bounds it changes are the window's own.
void TfrmDataSystem::valRanksumma(const QString &typ)
{
    // Nothing to bound before the window holds a system.
    if (typ.isEmpty())
        return;
    const int n = Ranksumma::huvudFor(typ);
    try {
        // Without stored estimates there is nothing to choose from, so the estimate window is
        // opened instead and the bounds stay as they are.
        if (!m_dm.finnsrshuv(QString::number(n))) {
            informera(QStringLiteral("Ranksummor saknas för ") + typ + QStringLiteral(". Dessa kommer att skapas"));
            m_dm.valdrs = QString::number(n);
            // The estimates are made for the type asked about, which the
            // evaluation dialog may have chosen apart from the window's own.
            oppnaRanksumma(typ, n);
            return;
        }
        TdlgRankSUmmaRedu dlg(m_dm, this);
        dlg.typ = typ;
        dlg.initcombo(n);
        // The dialog starts from the bounds in force, so opening it again shows the earlier
        // choice.
        dlg.forval(ranksummin, ranksummax);
        const bool ok = visaRanksummaVal(dlg);
        // The old bounds go in together with the answer and the ok flag, so efterDialog decides
        // what holds after a cancel too. Its result is stored in either case.
        const Ranksumma::Granser g = Ranksumma::efterDialog(dlg.val(), ok, dlg.lag(), dlg.hog(), {ranksummin, ranksummax});
        ranksummin = g.ranksummin;
        ranksummax = g.ranksummax;
        Editranksumma->setText(QString::number(g.antal()));
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmDataSystem::ToolBtnrsberakClick() { oppnaRanksumma(typ, typint); }

// Opens a new estimate window inside the same MDI area as this one. When this window is not an MDI
// child, mdi is null and the window is created with that.
void TfrmDataSystem::oppnaRanksumma(const QString &forTyp, int huvud)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *mdi = sub ? sub->mdiArea() : nullptr;
    auto *w = new TfrmRanksumma(mdi, m_dm);
    w->typ = forTyp;
    w->typint = huvud;
    w->initieraranksumma();
    // If the new window has been given a parent, that is shown first, since a child widget stays
    // hidden while its parent is.
    if (w->parentWidget())
        w->parentWidget()->show();
    w->show();
    // Remembers only the latest estimate window; an earlier one is not closed here.
    ranksummafonster = w;
}

void TfrmDataSystem::visaKupongRanksumma()
{
    const int rad = DBGrid2->currentRow();
    // A row outside kuponger clears both panels. This covers an empty grid and a new coupon still
    // being typed, whose row has no entry in the list yet.
    if (rad < 0 || rad >= int(kuponger.size())) {
        StatusBar2->setText(0, QString());
        StatusBar2->setText(1, QString());
        return;
    }
    const Ranksumma::KupongSumma k =
        Ranksumma::kupongSumma(kuponger[std::size_t(rad)], loppant, rankdata, m_dm.progrank == 0);
    if (k.avdelningar.isEmpty())
        return;
    StatusBar2->setText(0, k.panel0());
    StatusBar2->setText(1, k.panel1());
}

void TfrmDataSystem::taBortKupong()
{
    // A coupon being typed is dropped rather than deleted.
    if (kupongRedigeras()) {
        angraKupong();
        return;
    }
    const int rad = DBGrid2->currentRow();
    // The question comes last in the condition, so the user is asked only when the row holds a
    // coupon.
    if (rad < 0 || rad >= int(kuponger.size()) || !fragaTaBort(QStringLiteral("Ta bort post?")))
        return;
    // A coupon holds its legs: they go with it. The others keep their numbers.
    kuponger.erase(kuponger.begin() + rad);
    // The grid is redrawn from the shortened list at once, because rows and list entries are
    // matched by index.
    visaKuponger();
    visaSummering(ds::summering(kuponger, maxrader));
    StatusBar1->setText(1, QStringLiteral("%1 kuponger").arg(kuponger.size()));
    // The coupon that moved up into the place is selected, or the new last one: deleting row 4 of
    // five leaves four rows and selects row 3.
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(std::min(rad, DBGrid2->rowCount() - 1), 0);
    visaKupongRanksumma();
}

void TfrmDataSystem::kupongknappar()
{
    // Does nothing until kopplaRanksumma has created the navigator.
    if (!KupongNavigator)
        return;
    const bool red = kupongRedigeras();
    // Buttons are found by object name, and a name without a button is skipped silently, so a
    // rename must be made in both places.
    const auto satt = [this](const char *namn, bool pa) {
        if (auto *t = KupongNavigator->findChild<QToolButton *>(QString::fromLatin1(namn)))
            t->setEnabled(pa);
    };
    // A button is on only when it has something to act on, as the program's
    // record navigators are: the moves by the current coupon's place, "Ta bort"
    // on a coupon (or the one being typed), "Refresh data" with a system open.
    const int rader = DBGrid2->rowCount();
    const int rad = DBGrid2->currentRow();
    const bool paKupong = rad >= 0 && rad < int(kuponger.size());
    // In a grid of five rows, row 0 turns off the two backward moves and row 4 the two forward
    // ones. With rows but no current cell, rad is -1 and all four are on.
    satt("KupongForsta", rader > 0 && rad != 0);
    satt("KupongForegaende", rader > 0 && rad != 0);
    satt("KupongNasta", rader > 0 && rad != rader - 1);
    satt("KupongSista", rader > 0 && rad != rader - 1);
    satt("KupongNy", !red && loppant > 0);
    satt("KupongTaBort", red || paKupong);
    satt("KupongAndra", !red && paKupong);
    satt("KupongSpara", red);
    satt("KupongAngra", red);
    satt("KupongUppdatera", loppant > 0);
}

// Gives true when no coupon is being typed or when the typed one could be saved. On false the
// caller must stay where it is.
bool TfrmDataSystem::lamnaKupong() { return !kupongRedigeras() || sparaKupong(); }

// Adds a row to the grid only; kuponger is not changed until sparaKupong accepts the text, so
// angraKupong can drop the row by redrawing.
void TfrmDataSystem::nyKupong()
{
    if (kupongRedigeras() || loppant <= 0)
        return;
    int kup = 0;
    // The new number is one above the highest in use: 1, 2 and 5 give 6, so gaps are not filled,
    // and an empty list gives 1.
    for (const ds::Coupon &c : kuponger)
        kup = std::max(kup, c.kup);
    const int rad = DBGrid2->rowCount();
    DBGrid2->insertRow(rad);
    for (int c = 0; c < DBGrid2->columnCount(); ++c) {
        auto *it = new QTableWidgetItem(c == 0 ? QString::number(kup + 1) : QString());
        // Columns 0 to 2 are locked and the legs start at column 3, an offset that andraKupong and
        // sparaKupong share.
        it->setFlags(c >= 3 ? it->flags() | Qt::ItemIsEditable : it->flags() & ~Qt::ItemIsEditable);
        DBGrid2->setItem(rad, c, it);
    }
    // The row and the new-coupon mark are set before setCurrentCell, because its signal runs
    // kupongknappar, which asks whether a coupon is being edited.
    m_kupongRad = rad;
    m_kupongNy = true;
    DBGrid2->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGrid2->setCurrentCell(rad, 3);
    kupongknappar();
    // The cell editor is opened only in a visible window; the row is in edit state either way.
    if (isVisible())
        DBGrid2->editItem(DBGrid2->item(rad, 3));
}

void TfrmDataSystem::andraKupong()
{
    const int rad = DBGrid2->currentRow();
    if (kupongRedigeras() || rad < 0 || rad >= int(kuponger.size()))
        return;
    // Only the leg cells of this one row become editable, so the edit triggers set below do not
    // open the number or the other locked columns.
    for (int l = 0; l < loppant; ++l)
        if (QTableWidgetItem *it = DBGrid2->item(rad, 3 + l))
            it->setFlags(it->flags() | Qt::ItemIsEditable);
    m_kupongRad = rad;
    m_kupongNy = false;
    DBGrid2->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGrid2->setCurrentCell(rad, 3);
    kupongknappar();
    if (isVisible())
        DBGrid2->editItem(DBGrid2->item(rad, 3));
}

// True means that no typed coupon is left open, also when there was none. False leaves the row as
// typed, for the user to correct or undo.
bool TfrmDataSystem::sparaKupong()
{
    if (!kupongRedigeras())
        return true;
    const int rad = m_kupongRad;
    // A leg still open in its editor is taken as typed.
    if (QWidget *e = DBGrid2->focusWidget(); e && e != DBGrid2 && DBGrid2->isAncestorOf(e))
        DBGrid2->setFocus();
    // Leg l is read from column 3 + l, and a cell without an item counts as empty text.
    QStringList avd;
    for (int l = 0; l < loppant; ++l) {
        const QTableWidgetItem *it = DBGrid2->item(rad, 3 + l);
        avd << (it ? it->text() : QString());
    }
    // A new coupon takes its number from column 0. A changed one starts as a copy of the stored
    // coupon, so whatever kupongFranText does not set is kept.
    ds::Coupon c;
    if (m_kupongNy)
        c.kup = DBGrid2->item(rad, 0)->text().toInt();
    else
        c = kuponger[std::size_t(rad)];
    // The check works on a copy of the frame with the window's leg count and row price filled in;
    // ram itself is not altered.
    ds::Frame f = ram;
    f.legs = loppant;
    f.radpris = radpris;
    // An empty text means that the coupon was accepted. Otherwise the method returns before
    // kuponger is touched, so a rejected coupon never gets into the list.
    const QString fel = ds::kupongFranText(avd, f, reducerat, c);
    if (!fel.isEmpty()) {
        meddela(fel);
        return false;
    }
    // A new coupon goes last, which matches the grid row that nyKupong added at the end, so rad
    // points at it after the redraw as well.
    if (m_kupongNy)
        kuponger.push_back(c);
    else
        kuponger[std::size_t(rad)] = c;
    visaKuponger();
    visaSummering(ds::summering(kuponger, maxrader));
    StatusBar1->setText(1, QStringLiteral("%1 kuponger").arg(kuponger.size()));
    DBGrid2->setCurrentCell(rad, 0);
    visaKupongRanksumma();
    return true;
}

void TfrmDataSystem::angraKupong()
{
    if (!kupongRedigeras())
        return;
    const int rad = m_kupongRad;
    // Redrawing from kuponger is the whole undo, as typed text is kept only in the grid until it
    // is saved.
    visaKuponger();
    // An abandoned new row disappears with the redraw: with five coupons it was row 5, and the
    // selection falls back to row 4.
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(std::min(rad, DBGrid2->rowCount() - 1), 0);
    visaKupongRanksumma();
}

// Redraws the grid and works out the summary again from the coupons in memory; nothing is fetched
// from the database.
void TfrmDataSystem::uppdateraKuponger()
{
    const int rad = DBGrid2->currentRow();
    visaKuponger();
    visaSummering(ds::summering(kuponger, maxrader));
    // The selection is kept across the redraw; with no current row before, -1 is clamped to the
    // first one.
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(std::clamp(rad, 0, DBGrid2->rowCount() - 1), 0);
    visaKupongRanksumma();
}
