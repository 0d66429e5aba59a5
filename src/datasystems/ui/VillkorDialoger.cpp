/*
 * Lets the user edit conditions on horses and drivers, browse them in a read-only list, and set
 * point intervals and the group-1 size. The condition and interval editors change their own copy
 * of ds::VillkorData, so rejecting one leaves the caller's data as it was; the list dialog points
 * into the caller's data, and the group-1 dialog writes through the shared Tdm. In both editors
 * the handlers change the data first and then call visa, which rebuilds the grid from it. In the
 * condition editor m_pos picks the current condition, and a move runs in a fixed order: posta for
 * the old one, the new m_pos, minnas for the undo copy, then visa.
 */
#include "VillkorDialoger.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Heltalsfalt.h"
#include "InnanforSkarmen.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Webbplats.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Builds a tool button, adds it to the given layout and returns it for the caller to connect. The
// name is plain ASCII, while the hint can hold Swedish letters and is therefore read as UTF-8.
QToolButton *navKnapp(QWidget *parent, QHBoxLayout *l, const char *name, const char *hint, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setIcon(parent->style()->standardIcon(icon));
    l->addWidget(b);
    return b;
}

// Enter in a dialog is its OK (the default button), wherever the focus is:
// no other button takes it by holding the focus.
QPushButton *knapp(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // A QPushButton inside a QDialog is auto-default from the start, so this has to be turned off
    // for each button. The dialogs then call setDefault on OKBtn alone.
    b->setAutoDefault(false);
    return b;
}

// Makes a cell that can be selected but not typed in. It is needed where other cells of the same
// grid must stay editable, as in the interval grid with its two bound columns.
QTableWidgetItem *lastItem(const QString &t)
{
    auto *it = new QTableWidgetItem(t);
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    return it;
}

} // namespace

// ---------------------------------------------------------------------------
// "Villkor Häst" / "Villkor Kusk"

TdlgVillkor::TdlgVillkor(char typ_, const ds::VillkorData &data_, int loppant_, QWidget *parent)
    : QDialog(parent)
    , data(data_)
    , typ(typ_)
    , loppant(loppant_)
{
    const bool hast = typ == ds::kHast;
    setModal(true);
    // Messages go through this member rather than straight to ErrorBox, so the owner of the dialog
    // can put another receiver in its place after construction.
    meddela = [this](const QString &t) { ErrorBox::show(this, t); };

    auto *nav = new QHBoxLayout;
    NavFirst = navKnapp(this, nav, "NavFirst", "1:a villkoret", QStyle::SP_MediaSkipBackward);
    NavPrior = navKnapp(this, nav, "NavPrior", "Föregående villkor", QStyle::SP_MediaSeekBackward);
    NavNext = navKnapp(this, nav, "NavNext", "Nästa villkor", QStyle::SP_MediaSeekForward);
    NavLast = navKnapp(this, nav, "NavLast", "Sista villkoret", QStyle::SP_MediaSkipForward);
    NavInsert = navKnapp(this, nav, "NavInsert", "Nytt villkor", QStyle::SP_FileDialogNewFolder);
    NavDelete = navKnapp(this, nav, "NavDelete", "Ta bort", QStyle::SP_TrashIcon);
    NavEdit = navKnapp(this, nav, "NavEdit", "Ändra", QStyle::SP_FileDialogDetailedView);
    NavPost = navKnapp(this, nav, "NavPost", "Spara villkor", QStyle::SP_DialogApplyButton);
    NavCancel = navKnapp(this, nav, "NavCancel", "Ångrat", QStyle::SP_DialogCancelButton);
    NavRefresh = navKnapp(this, nav, "NavRefresh", "Refresh data", QStyle::SP_BrowserReload);
    NavRefresh->setShortcut(QKeySequence(Qt::Key_F6));
    nav->addStretch(1);

    EditNr = new QLineEdit(this);
    EditNr->setObjectName(QStringLiteral("EditNr"));
    EditNr->setReadOnly(true);
    EditNr->setFixedWidth(50);
    ComboMin = new QComboBox(this);
    ComboMin->setObjectName(QStringLiteral("ComboMin"));
    ComboMax = new QComboBox(this);
    ComboMax->setObjectName(QStringLiteral("ComboMax"));
    for (int v = 0; v <= 7; ++v)
        ComboMin->addItem(QString::number(v));
    // The max list starts at 1 for horses and at 0 for drivers, so an index in this box is not the
    // same as its value. That is why the code below reads the item text and looks values up with
    // findText.
    for (int v = hast ? 1 : 0; v <= 7; ++v)
        ComboMax->addItem(QString::number(v));

    auto *antal = new QGroupBox(hast ? QStringLiteral("Antal vinster för Häst/Hästar")
                                     : QStringLiteral("Antal vinster för Kusk/Kuskar i villkoret"),
                                this);
    auto *al = new QHBoxLayout(antal);
    al->addWidget(new QLabel(QStringLiteral("Min"), antal));
    al->addWidget(ComboMin);
    al->addWidget(new QLabel(QStringLiteral("Max"), antal));
    al->addWidget(ComboMax);
    al->addStretch(1);

    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Villkor nr"), this));
    head->addWidget(EditNr);
    head->addWidget(antal, 1);

    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Namn"), QStringLiteral("Subid")});
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGrid1->verticalHeader()->setVisible(false);
    // Lets eventFilter see the grid's key presses before the grid handles them.
    DBGrid1->installEventFilter(this);

    auto *body = new QHBoxLayout;
    body->addWidget(DBGrid1, 1);
    if (hast) {
        auto *box = new QGroupBox(QStringLiteral("Avdelning"), this);
        box->setObjectName(QStringLiteral("RadioGroup1"));
        auto *bl = new QVBoxLayout(box);
        RadioGroup1 = new QButtonGroup(this);
        // The button ids carry the choice to valjAvdelning: ids 0 to 7 stand for legs 1 to 8, and
        // id 8 is "Alla". Only the horse dialog has this group.
        for (int i = 0; i <= 8; ++i) {
            auto *r = new QRadioButton(i < 8 ? QString::number(i + 1) : QStringLiteral("Alla"), box);
            RadioGroup1->addButton(r, i);
            bl->addWidget(r);
        }
        RadioGroup1->button(8)->setChecked(true);
        connect(RadioGroup1, &QButtonGroup::idClicked, this, &TdlgVillkor::valjAvdelning);
        body->addWidget(box);
    }

    OKBtn = knapp(this, "OKBtn", "&OK");
    OKBtn->setDefault(true);
    CancelBtn = knapp(this, "CancelBtn", "&Avsluta");
    HelpBtn = knapp(this, "HelpBtn", "&Hjälp");
    auto *btns = new QHBoxLayout;
    btns->addStretch(1);
    btns->addWidget(OKBtn);
    btns->addWidget(CancelBtn);
    btns->addWidget(HelpBtn);

    auto *v = new QVBoxLayout(this);
    v->addLayout(nav);
    v->addLayout(head);
    v->addLayout(body, 1);
    v->addLayout(btns);
    resize(480, 420);

    connect(NavFirst, &QToolButton::clicked, this, [this] { gaTill(0); });
    connect(NavPrior, &QToolButton::clicked, this, [this] { gaTill(m_pos - 1); });
    connect(NavNext, &QToolButton::clicked, this, [this] { gaTill(m_pos + 1); });
    // The count is taken at the click, since conditions can be added or removed while the dialog
    // is open. With none left this asks for position -1, which gaTill ignores.
    connect(NavLast, &QToolButton::clicked, this, [this] { gaTill(ds::antalHuvuden(data, typ) - 1); });
    connect(NavInsert, &QToolButton::clicked, this, &TdlgVillkor::nyttVillkor);
    connect(NavDelete, &QToolButton::clicked, this, &TdlgVillkor::taBortVillkor);
    connect(NavEdit, &QToolButton::clicked, this, &TdlgVillkor::andra);
    connect(NavPost, &QToolButton::clicked, this, &TdlgVillkor::sparaVillkor);
    connect(NavCancel, &QToolButton::clicked, this, &TdlgVillkor::angra);
    connect(NavRefresh, &QToolButton::clicked, this, &TdlgVillkor::visa);
    connect(HelpBtn, &QPushButton::clicked, this, [hast] {
        Webbplats::oppna(Webbplats::hjalpsida(hast ? QStringLiteral("reduceringmedhast.htm")
                                                   : QStringLiteral("reduceringmedkusk.htm")));
    });
    // activated comes only from a choice by the user, not from setCurrentIndex in visa, so
    // redrawing cannot write back into the condition. The undo button is updated here because visa
    // isn't called.
    connect(ComboMin, &QComboBox::activated, this, [this](int i) {
        if (ds::Villkor *h = huvud()) {
            h->min = ComboMin->itemText(i).toInt();
            NavCancel->setEnabled(m_sparat && *m_sparat != *h);
        }
    });
    connect(ComboMax, &QComboBox::activated, this, [this](int i) {
        if (ds::Villkor *h = huvud()) {
            h->max = ComboMax->itemText(i).toInt();
            NavCancel->setEnabled(m_sparat && *m_sparat != *h);
        }
    });
    connect(OKBtn, &QPushButton::clicked, this, &TdlgVillkor::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // m_pos counts only conditions of this dialog's typ, from 0, and is -1 when there are none.
    // minnas must run before visa, which compares the condition with the remembered copy.
    m_pos = ds::antalHuvuden(data, typ) > 0 ? 0 : -1;
    minnas();
    visa();
}

// Takes the copy that angra restores, or clears it when no condition is current. It has to be
// called again whenever m_pos comes to mean another condition.
void TdlgVillkor::minnas()
{
    const ds::Villkor *h = huvud();
    m_sparat = h ? std::optional<ds::Villkor>(*h) : std::nullopt;
}

// Changes no data: it only moves the focus to the name box of the current row, or of the first row
// if none is current. A condition on show has at least the blank last row, so row 0 exists.
void TdlgVillkor::andra()
{
    if (!huvud())
        return;
    // Into the names of the condition, where a change is made.
    const int rad = std::max(0, DBGrid1->currentRow());
    DBGrid1->setCurrentCell(rad, 0);
    if (QWidget *w = DBGrid1->cellWidget(rad, 0))
        w->setFocus();
}

// Posts the condition and makes the result the new undo point, so angra can no longer go back past
// it. visa then finds condition and copy equal and disables NavCancel. The change still lives only
// in the dialog's own data.
void TdlgVillkor::sparaVillkor()
{
    posta();
    minnas();
    visa();
}

// Puts back the whole condition, rows included, as it was at the last minnas. The id check keeps a
// copy of one condition from being written over another.
void TdlgVillkor::angra()
{
    ds::Villkor *h = huvud();
    if (!h || !m_sparat || m_sparat->id != h->id)
        return;
    *h = *m_sparat;
    visa();
}

// The horse variant: it fixes typ, which decides the group box title, the max list, the leg
// filter, the help page and the wording of messages in the base class.
TdlgHvillkor::TdlgHvillkor(const ds::VillkorData &data, int loppant, QWidget *parent)
    : TdlgVillkor(ds::kHast, data, loppant, parent)
{
    setObjectName(QStringLiteral("dlgHvillkor"));
    setWindowTitle(QStringLiteral("Villkor Häst"));
}

Tdlgvillkorkusk::Tdlgvillkorkusk(const ds::VillkorData &data, int loppant, QWidget *parent)
    : TdlgVillkor(ds::kKusk, data, loppant, parent)
{
    setObjectName(QStringLiteral("dlgvillkorkusk"));
    setWindowTitle(QStringLiteral("Villkor Kusk"));
}

// Takes over the names to choose from and shows all of them in the order given. m_lista stays
// complete for lookups, while m_synliga is the part that the name boxes offer.
void TdlgVillkor::initpicklist(std::vector<ds::Val> lista)
{
    m_lista = std::move(lista);
    m_synliga = m_lista;
    visa();
}

// Filters the offered names by leg. The button marked "3" has id 2 and keeps the entries with avd
// 3; id 8 keeps them all. Only the drop-down lists are affected, as valjNamn still searches the
// whole of m_lista.
void TdlgVillkor::valjAvdelning(int id)
{
    m_synliga.clear();
    for (const ds::Val &v : m_lista)
        if (id >= 8 || v.avd == id + 1)
            m_synliga.push_back(v);
    // Sorts by leg and then by spar; entries equal in both keep the order they had in m_lista.
    std::stable_sort(m_synliga.begin(), m_synliga.end(),
                     [](const ds::Val &a, const ds::Val &b) { return a.avd != b.avd ? a.avd < b.avd : a.spar < b.spar; });
    visa();
}

QStringList TdlgVillkor::namnlista() const
{
    QStringList l;
    for (const ds::Val &v : m_synliga)
        l << v.namn;
    return l;
}

// Finds the current condition by counting those of this typ. If the types are horse, driver,
// horse, then m_pos 1 in the horse dialog gives the third element. The pointer goes into
// data.villkor, so it must not be kept across an insertion or removal there. Returns null when
// nothing is current.
ds::Villkor *TdlgVillkor::huvud()
{
    if (m_pos < 0)
        return nullptr;
    int n = 0;
    for (ds::Villkor &h : data.villkor)
        if (h.typ == typ && n++ == m_pos)
            return &h;
    return nullptr;
}

// Hands the current condition and the number of legs to ds::postaHuvud; does nothing when there is
// no condition.
void TdlgVillkor::posta()
{
    if (ds::Villkor *h = huvud())
        ds::postaHuvud(*h, loppant);
}

// Moves to another condition of this typ. A position outside the range is ignored altogether, so
// the current condition isn't posted then either.
void TdlgVillkor::gaTill(int pos)
{
    const int n = ds::antalHuvuden(data, typ);
    if (n == 0 || pos < 0 || pos >= n)
        return;
    // Must come before m_pos changes, because posta finds its condition through m_pos.
    posta();
    m_pos = pos;
    minnas();
    visa();
}

// Posts the current condition, adds a new one and makes it current. The old one must be posted
// first, while m_pos still points at it.
void TdlgVillkor::nyttVillkor()
{
    posta();
    const ds::Villkor &ny = ds::nyttHuvud(data, typ);
    int n = 0;
    // Works out the new condition's position by counting those of the same typ before it,
    // recognised by address. This holds wherever in the vector ds::nyttHuvud placed it.
    for (const ds::Villkor &h : data.villkor) {
        if (h.typ != typ)
            continue;
        if (&h == &ny)
            break;
        ++n;
    }
    m_pos = n;
    minnas();
    visa();
}

// Removes the current condition at once from the dialog's copy, with no question asked. The undo
// copy is replaced as well, so angra can't bring it back; only rejecting the dialog does.
void TdlgVillkor::taBortVillkor()
{
    ds::Villkor *h = huvud();
    if (!h)
        return;
    // The pointer minus the start of the vector gives the index among conditions of both kinds,
    // which m_pos is not. After the erase h must not be used.
    data.villkor.erase(data.villkor.begin() + (h - data.villkor.data()));
    const int n = ds::antalHuvuden(data, typ);
    // Keeps the position where the next condition has moved in, or steps back at the end: removing
    // position 2 of three leaves n = 2 and m_pos 1. Removing the last one left gives -1, meaning
    // none.
    m_pos = std::min(m_pos, n - 1);
    minnas();
    visa();
}

// Puts a name in a row of the current condition and returns true only if a row was written. The
// number comes from m_lista or, failing that, from slaUpp if one is set; nr 0 means not found. An
// empty name is ignored and leaves the row as it is.
bool TdlgVillkor::valjNamn(int rad, const QString &namn)
{
    ds::Villkor *h = huvud();
    const QString n = namn.trimmed();
    if (!h || n.isEmpty())
        return false;
    int nr = 0;
    QString visat = n;
    // The search covers the full list, so a name typed in by hand is found even when the leg
    // filter hides it. Case doesn't matter, and on a match the spelling in the list replaces what
    // was typed.
    for (const ds::Val &v : m_lista)
        if (v.namn.compare(n, Qt::CaseInsensitive) == 0) {
            nr = v.nr;
            visat = v.namn;
            break;
        }
    if (nr == 0 && slaUpp)
        nr = slaUpp(n);
    if (nr == 0) {
        // A name that is not registered is refused: a condition on a horse
        // (driver) that does not exist would match nothing.
        meddela(typ == ds::kKusk ? QStringLiteral("Kusken \"%1\" finns inte i kuskregistret").arg(n)
                                 : QStringLiteral("Hästen \"%1\" finns inte i hästregistret").arg(n));
        // Redraws so that the refused text in the box gives way to the name the row really has.
        visa();
        return false;
    }
    // A row number past the stored rows is the grid's blank last row: with two stored rows, rad 2
    // makes ds::nyRad add a third. A lower number overwrites the row in place and leaves its subid
    // alone.
    ds::VillkorRad *r = rad >= 0 && rad < int(h->rader.size()) ? &h->rader[std::size_t(rad)] : &ds::nyRad(*h);
    r->nr = nr;
    r->namn = visat.left(typ == ds::kKusk ? 30 : 20);
    // The figures per leg belonged to the name that stood here before, so they are cleared.
    r->avd = {};
    visa();
    return true;
}

// Removes a stored row. The blank last row of the grid has no row behind it and fails the range
// check, so nothing happens there.
void TdlgVillkor::taBortRad(int rad)
{
    ds::Villkor *h = huvud();
    if (!h || rad < 0 || rad >= int(h->rader.size()))
        return;
    h->rader.erase(h->rader.begin() + rad);
    visa();
}

// Ctrl+Delete in the grid removes the current row. The key press is used up even when taBortRad
// finds nothing to remove; other events go on to QDialog.
bool TdlgVillkor::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            taBortRad(DBGrid1->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Rebuilds buttons, fields and grid from data; with no condition the fields are emptied and
// disabled. m_visar turns away a nested call that arrives while the grid is being rebuilt, and
// must be cleared at the end or later calls would do nothing.
void TdlgVillkor::visa()
{
    if (m_visar)
        return;
    m_visar = true;
    const int n = ds::antalHuvuden(data, typ);
    ds::Villkor *h = huvud();
    NavFirst->setEnabled(m_pos > 0);
    NavPrior->setEnabled(m_pos > 0);
    NavNext->setEnabled(h && m_pos < n - 1);
    NavLast->setEnabled(h && m_pos < n - 1);
    NavDelete->setEnabled(h != nullptr);
    NavEdit->setEnabled(h != nullptr);
    NavPost->setEnabled(h != nullptr);
    NavCancel->setEnabled(h != nullptr && m_sparat && *m_sparat != *h);
    ComboMin->setEnabled(h != nullptr);
    ComboMax->setEnabled(h != nullptr);
    DBGrid1->setEnabled(h != nullptr);
    EditNr->setText(h ? QString::number(h->id) : QString());
    ComboMin->setCurrentIndex(h ? ComboMin->findText(QString::number(h->min)) : -1);
    // A stored max above 7 gets its own entry, so that a 9 shows as 9 and not as an empty box. A
    // max of 0 isn't added: the driver list already has it, and the horse list then shows no
    // choice.
    if (h && ComboMax->findText(QString::number(h->max)) < 0 && h->max > 0)
        ComboMax->addItem(QString::number(h->max));
    ComboMax->setCurrentIndex(h ? ComboMax->findText(QString::number(h->max)) : -1);

    const QStringList namn = namnlista();
    const int rader = h ? int(h->rader.size()) : 0;
    DBGrid1->clearContents();
    // One row more than is stored, so that there is a blank one for a new name. In the loop i ==
    // rader is that row, and h->rader must not be indexed with it.
    DBGrid1->setRowCount(h ? rader + 1 : 0);
    for (int i = 0; h && i <= rader; ++i) {
        auto *c = new QComboBox(DBGrid1);
        c->setObjectName(QStringLiteral("Namn%1").arg(i));
        c->setEditable(true);
        c->setMaxVisibleItems(15);
        c->addItems(namn);
        // Adding items to an empty box selects the first of them. The selection is cleared and the
        // text set by hand, since the row's name may be missing from the filtered list.
        c->setCurrentIndex(-1);
        c->setEditText(i < rader ? h->rader[std::size_t(i)].namn : QString());
        // valjNamn calls visa, which replaces this very box while it is still sending its signal.
        // The work therefore waits for the event loop, and the text is read now, before the box
        // can go away.
        connect(c, &QComboBox::activated, this, [this, c, i](int) {
            QTimer::singleShot(0, this, [this, t = c->currentText(), i] { valjNamn(i, t); });
        });
        DBGrid1->setCellWidget(i, 0, c);
        DBGrid1->setItem(i, 1, lastItem(i < rader ? QString::number(h->rader[std::size_t(i)].subid) : QString()));
    }
    m_visar = false;
}

// Accepts at once if there are no conditions of this typ. Otherwise the condition on show must
// have at least one row and a chosen min; if not, the message is given and the dialog stays open.
void TdlgVillkor::OKBtnClick()
{
    ds::Villkor *h = huvud();
    if (!h) {
        accept();
        return;
    }
    if (h->rader.empty()) {
        meddela(typ == ds::kKusk ? QStringLiteral("Ingen kusk vald") : QStringLiteral("Ingen Häst vald"));
        return;
    }
    // The box has no current entry when the stored min isn't among 0 to 7, because findText in
    // visa then gave -1.
    if (ComboMin->currentIndex() < 0) {
        meddela(QStringLiteral("Antal måste anges"));
        ComboMin->setFocus();
        return;
    }
    // Posts each condition of this typ, not just the one on show. Conditions of other types stay
    // in data as they were.
    for (ds::Villkor &v : data.villkor)
        if (v.typ == typ)
            ds::postaHuvud(v, loppant);
    accept();
}

// ---------------------------------------------------------------------------
// "Villkor"

Tdlgkeep::Tdlgkeep(const ds::VillkorData &data, int loppant, QWidget *parent)
    : QDialog(parent)
{
    Q_UNUSED(loppant);
    setObjectName(QStringLiteral("dlgkeep"));
    setWindowTitle(QStringLiteral("Villkor"));
    setModal(true);
    // Gathers pointers rather than copies: horses first, then drivers. The caller's data must
    // therefore outlive the dialog, and its condition vector must not change while the dialog is
    // open.
    for (const char t : {ds::kHast, ds::kKusk})
        for (const ds::Villkor *h : ds::huvuden(data, t))
            m_huvuden.push_back(h);
    // Conditions of any other typ come last, so the count in the status bar covers the whole
    // vector.
    for (const ds::Villkor &h : data.villkor)
        if (h.typ != ds::kHast && h.typ != ds::kKusk)
            m_huvuden.push_back(&h);

    auto *nav = new QHBoxLayout;
    NavFirst = navKnapp(this, nav, "NavFirst", "1:a villkoret", QStyle::SP_MediaSkipBackward);
    NavPrior = navKnapp(this, nav, "NavPrior", "Föregående villkor", QStyle::SP_MediaSeekBackward);
    NavNext = navKnapp(this, nav, "NavNext", "Nästa villkor", QStyle::SP_MediaSeekForward);
    NavLast = navKnapp(this, nav, "NavLast", "Sista villkoret", QStyle::SP_MediaSkipForward);
    // The list is made from the horse and driver conditions when they are
    // closed with OK: it is read here, and changed only there.
    NavRefresh = navKnapp(this, nav, "NavRefresh", "Refresh data", QStyle::SP_BrowserReload);
    NavRefresh->setShortcut(QKeySequence(Qt::Key_F6));
    nav->addStretch(1);
    EditNr = new QLineEdit(this);
    EditNr->setObjectName(QStringLiteral("EditNr"));
    EditNr->setReadOnly(true);
    EditNr->setFixedWidth(50);
    nav->addWidget(new QLabel(QStringLiteral("Villkor nr"), this));
    nav->addWidget(EditNr);

    DBGrid1 = new QTableWidget(0, 14, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QStringList rub{QStringLiteral("Typ"), QStringLiteral("Namn"), QStringLiteral("Id"), QStringLiteral("SubId"),
                    QStringLiteral("Min"), QStringLiteral("Max")};
    for (int l = 1; l <= 7; ++l)
        rub << QStringLiteral("Avd%1").arg(l);
    rub << QStringLiteral("avd8");
    DBGrid1->setHorizontalHeaderLabels(rub);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(44);
    DBGrid1->setColumnWidth(1, 160);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(QStringLiteral(" Antal villkor %1").arg(m_huvuden.size()));

    OKBtn = knapp(this, "OKBtn", "&OK");
    OKBtn->setDefault(true);
    CancelBtn = knapp(this, "CancelBtn", "&Avsluta");
    HelpBtn = knapp(this, "HelpBtn", "&Hjälp");
    UtskriftBtn = knapp(this, "UtskriftBtn", "&Utskrift");
    auto *btns = new QHBoxLayout;
    btns->addWidget(UtskriftBtn);
    btns->addStretch(1);
    btns->addWidget(OKBtn);
    btns->addWidget(CancelBtn);
    btns->addWidget(HelpBtn);

    auto *v = new QVBoxLayout(this);
    v->addLayout(nav);
    v->addWidget(DBGrid1, 1);
    v->addLayout(btns);
    v->addWidget(StatusBar1);
    resize(860, 380);
    // The legs' columns want the width; a smaller screen keeps the whole dialog in sight.
    innanforSkarmen(this);

    connect(NavFirst, &QToolButton::clicked, this, [this] { gaTill(0); });
    connect(NavPrior, &QToolButton::clicked, this, [this] { gaTill(m_pos - 1); });
    connect(NavNext, &QToolButton::clicked, this, [this] { gaTill(m_pos + 1); });
    connect(NavLast, &QToolButton::clicked, this, [this] { gaTill(int(m_huvuden.size()) - 1); });
    // Draws the same position again, reading the condition afresh through its pointer.
    connect(NavRefresh, &QToolButton::clicked, this, [this] { gaTill(m_pos); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("skapadevillkor.htm"))); });
    connect(UtskriftBtn, &QPushButton::clicked, this, [this] {
        if (utskrift)
            utskrift();
    });
    m_pos = -1;
    gaTill(0);
    // With an empty list gaTill(0) returns before it sets any button, so they are disabled here.
    if (m_huvuden.empty()) {
        for (QToolButton *b : {NavFirst, NavPrior, NavNext, NavLast, NavRefresh})
            b->setEnabled(false);
    }
}

// Shows one condition, with a grid line for each of its rows; id, min and max belong to the
// condition and are repeated on each line. A position outside the list is ignored and leaves the
// view as it was.
void Tdlgkeep::gaTill(int pos)
{
    if (pos < 0 || pos >= int(m_huvuden.size()))
        return;
    m_pos = pos;
    const ds::Villkor &h = *m_huvuden[std::size_t(pos)];
    EditNr->setText(QString::number(h.id));
    DBGrid1->setRowCount(int(h.rader.size()));
    for (int i = 0; i < int(h.rader.size()); ++i) {
        const ds::VillkorRad &r = h.rader[std::size_t(i)];
        const QStringList t{ds::typText(h.typ), r.namn, QString::number(h.id), QString::number(r.subid),
                            QString::number(h.min), QString::number(h.max)};
        for (int c = 0; c < t.size(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(t[c]));
        // The legs follow the six fixed columns, so leg 3 (l = 2) lands in column 8, under "Avd3".
        // A zero is shown as an empty cell.
        for (int l = 0; l < ds::kMaxLegs; ++l)
            DBGrid1->setItem(i, 6 + l,
                             new QTableWidgetItem(r.avd[std::size_t(l)] ? QString::number(r.avd[std::size_t(l)]) : QString()));
    }
    NavFirst->setEnabled(pos > 0);
    NavPrior->setEnabled(pos > 0);
    NavNext->setEnabled(pos < int(m_huvuden.size()) - 1);
    NavLast->setEnabled(pos < int(m_huvuden.size()) - 1);
}

// ---------------------------------------------------------------------------
// "Poäng intervall"

Tdlgpoengint::Tdlgpoengint(Tdm &dm, const ds::VillkorData &data_, int loppant_, QWidget *parent)
    : QDialog(parent)
    , data(data_)
    , loppant(loppant_)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgpoengint"));
    setWindowTitle(QStringLiteral("Poäng intervall"));
    setModal(true);
    meddela = [this](const QString &t) { ErrorBox::show(this, t); };

    auto *tb = new QToolBar(this);
    const auto verktyg = [&](const char *name, const char *hint, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(tb);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(style()->standardIcon(icon));
        tb->addWidget(b);
        return b;
    };
    ToolBtnTom = verktyg("ToolBtnTom", "Töm", QStyle::SP_DialogResetButton);
    ToolBtnNy = verktyg("ToolBtnNy", "Ny beräkning", QStyle::SP_BrowserReload);
    ToolBtnSpara = verktyg("ToolBtnSpara", "Spara", QStyle::SP_DialogSaveButton);
    ToolBtnSparlopp = verktyg("ToolBtnSparlopp", "Antal hästar i grupp 1 (sparlopp).", QStyle::SP_FileDialogDetailedView);
    ToolBtnHelp = verktyg("ToolBtnHelp", "Hjälp", QStyle::SP_DialogHelpButton);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    auto *box = new QGroupBox(QStringLiteral("Avdelning för spikar och matematiskt"), this);
    auto *bl = new QHBoxLayout(box);
    for (int l = 0; l < ds::kMaxLegs; ++l) {
        auto *c = new QCheckBox(QString::number(l + 1), box);
        c->setObjectName(QStringLiteral("CheckBox%1").arg(l + 1));
        // Legs past the number of races can't be ticked by the user. OKBtnClick also tests against
        // loppant when it stores the ticks.
        c->setEnabled(l < loppant);
        CheckBox[std::size_t(l)] = c;
        bl->addWidget(c);
    }

    DBGrid1 = new QTableWidget(0, 12, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QStringList rub{QStringLiteral("Id"), QStringLiteral("Subid")};
    for (int l = 1; l <= 8; ++l)
        rub << QString::number(l);
    rub << QStringLiteral("Poängmin") << QStringLiteral("Poängmax");
    DBGrid1->setHorizontalHeaderLabels(rub);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(40);
    DBGrid1->setColumnWidth(10, 70);
    DBGrid1->setColumnWidth(11, 70);
    // Hides the columns of legs that have no race: with loppant 5, columns 7 to 9, which are legs
    // 6 to 8. The columns still exist, so the bounds stay in columns 10 and 11 whatever the number
    // of races.
    for (int l = loppant; l < ds::kMaxLegs; ++l)
        DBGrid1->setColumnHidden(2 + l, true);

    auto *nav = new QHBoxLayout;
    NavInsert = navKnapp(this, nav, "NavInsert", "Nytt villkor", QStyle::SP_FileDialogNewFolder);
    NavDelete = navKnapp(this, nav, "NavDelete", "Radera villkor", QStyle::SP_TrashIcon);
    nav->addStretch(1);

    OKBtn = knapp(this, "OKBtn", "&OK");
    OKBtn->setDefault(true);
    CancelBtn = knapp(this, "CancelBtn", "&Avsluta");
    auto *btns = new QHBoxLayout;
    btns->addStretch(1);
    btns->addWidget(OKBtn);
    btns->addWidget(CancelBtn);

    auto *v = new QVBoxLayout(this);
    v->addWidget(tb);
    v->addWidget(Label1);
    v->addWidget(box);
    v->addLayout(nav);
    v->addWidget(DBGrid1, 1);
    v->addLayout(btns);
    resize(640, 360);

    connect(ToolBtnNy, &QToolButton::clicked, this, &Tdlgpoengint::NyBerakningClick);
    connect(ToolBtnSparlopp, &QToolButton::clicked, this, &Tdlgpoengint::SparloppClick);
    connect(ToolBtnSpara, &QToolButton::clicked, this, &Tdlgpoengint::SparaClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("reduceringmedpoangintervall.htm"))); });
    connect(NavInsert, &QToolButton::clicked, this, &Tdlgpoengint::nyRad);
    // Grid row and index in data.poeng are the same number, which holds because visa rebuilds the
    // grid after each insertion or removal.
    connect(NavDelete, &QToolButton::clicked, this, [this] {
        const int r = DBGrid1->currentRow();
        if (r >= 0 && r < int(data.poeng.size())) {
            data.poeng.erase(data.poeng.begin() + r);
            visa();
        }
    });
    // Columns 2 to 9 are legs 1 to 8, hence c - 1: a double click in column 4 toggles leg 3.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        if (c >= 2 && c <= 9)
            toggla(r, c - 1);
    });
    // This signal also comes when visa fills the grid. Without the m_visar test the drawing itself
    // would be handled as typing.
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (m_visar || it->row() >= int(data.poeng.size()))
            return;
        ds::PoengRad &p = data.poeng[std::size_t(it->row())];
        if (it->column() != 10 && it->column() != 11)
            return;
        // An empty cell is no bound (0); other text must be a whole number, or
        // the cell takes back the bound it had.
        heltalICell(this, it, it->column() == 10 ? p.pmin : p.pmax, 0);
    });
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgpoengint::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    visaSparlopp();
    visa();
}

// Collects the ticks, with index 0 for leg 1. The array covers all kMaxLegs boxes, disabled ones
// included.
std::array<bool, ds::kMaxLegs> Tdlgpoengint::tickade() const
{
    std::array<bool, ds::kMaxLegs> t{};
    for (int l = 0; l < ds::kMaxLegs; ++l)
        t[std::size_t(l)] = CheckBox[std::size_t(l)]->isChecked();
    return t;
}

void Tdlgpoengint::setTickade(const std::array<bool, ds::kMaxLegs> &t)
{
    for (int l = 0; l < ds::kMaxLegs; ++l)
        CheckBox[std::size_t(l)]->setChecked(t[std::size_t(l)]);
}

void Tdlgpoengint::visaSparlopp() { Label1->setText(QStringLiteral("Antal hästar grupp 1: %1").arg(m_dm.sparlopp)); }

// Draws the grid from data.poeng with m_visar set, so that the itemChanged handler stays quiet.
// Only the two bound columns can be typed in, and a bound of 0 is drawn as an empty cell, matching
// how an empty cell is read.
void Tdlgpoengint::visa()
{
    m_visar = true;
    DBGrid1->setRowCount(int(data.poeng.size()));
    for (int i = 0; i < int(data.poeng.size()); ++i) {
        const ds::PoengRad &p = data.poeng[std::size_t(i)];
        DBGrid1->setItem(i, 0, lastItem(QString::number(p.id)));
        DBGrid1->setItem(i, 1, lastItem(QString::number(p.subid)));
        for (int l = 0; l < ds::kMaxLegs; ++l)
            DBGrid1->setItem(i, 2 + l, lastItem(p.avd[std::size_t(l)] ? QStringLiteral("X") : QString()));
        DBGrid1->setItem(i, 10, new QTableWidgetItem(p.pmin ? QString::number(p.pmin) : QString()));
        DBGrid1->setItem(i, 11, new QTableWidgetItem(p.pmax ? QString::number(p.pmax) : QString()));
    }
    m_visar = false;
}

// Adds an interval row to the end and puts the cursor in its "Poängmin" cell. The subid is asked
// for before the row goes into data, so the unfinished row takes no part in choosing it.
void Tdlgpoengint::nyRad()
{
    ds::PoengRad r;
    r.id = systemid;
    r.subid = ds::nyttPoengSubid(data);
    data.poeng.push_back(r);
    visa();
    DBGrid1->setCurrentCell(int(data.poeng.size()) - 1, 10);
}

// Makes a new calculation from the ticked legs and the group-1 size. The result is kept in org,
// because poengKontroll needs it when the dialog is closed with OK; visa then shows the rows as
// they now stand.
void Tdlgpoengint::NyBerakningClick()
{
    org = ds::nyBerakning(data, pgard, tickade(), loppant, m_dm.sparlopp);
    visa();
}

void Tdlgpoengint::SparaClick()
{
    // The figure being typed in the grid is the row's, as leaving the cell would make it.
    const QModelIndex i = DBGrid1->currentIndex();
    if (QWidget *ed = i.isValid() ? DBGrid1->indexWidget(i) : nullptr) {
        // Both slots are protected in the view, so they are called by name. The commit must come
        // before the close, or the typed text would be lost; it sets off itemChanged, whose
        // handler takes the figure into data.poeng.
        QMetaObject::invokeMethod(DBGrid1, "commitData", Q_ARG(QWidget *, ed));
        QMetaObject::invokeMethod(DBGrid1, "closeEditor", Q_ARG(QWidget *, ed),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

// Opens the group-1 dialog with the same message receiver. fore, if set, gets the dialog before
// exec, as exec doesn't return until it is closed. The label is redrawn whatever the outcome,
// since the dialog stores a new size in m_dm itself.
void Tdlgpoengint::SparloppClick()
{
    TdlgSParlopp2 d(m_dm, this);
    d.meddela = meddela;
    if (fore)
        fore(&d);
    d.exec();
    visaSparlopp();
}

// Sets or clears the X of a leg in one interval row. leg counts from 1 while the arrays count from
// 0. Row or leg outside the range is ignored, which also covers a click below the last row.
void Tdlgpoengint::toggla(int rad, int leg)
{
    if (rad < 0 || rad >= int(data.poeng.size()) || leg < 1 || leg > ds::kMaxLegs)
        return;
    bool &x = data.poeng[std::size_t(rad)].avd[std::size_t(leg - 1)];
    if (!x) {
        // A leg with an X belongs to an interval, so its tick and its mark in poengintervall,
        // which say that it stands outside, are taken away. Clearing an X doesn't put the tick
        // back.
        x = true;
        CheckBox[std::size_t(leg - 1)]->setChecked(false);
        data.poengintervall[std::size_t(leg - 1)] = 0;
    } else {
        x = false;
    }
    visa();
}

// Shows all messages from the check before deciding, and accepts only if there were none.
void Tdlgpoengint::OKBtnClick()
{
    const ds::PoengFel fel = ds::poengKontroll(data, tickade(), loppant, org);
    for (const QString &m : fel.meddelanden)
        meddela(m);
    if (fel.leg > 0) {
        // fel.leg counts from 1, and leg 1 is in column 2, hence 1 + leg: a fault on leg 3 moves
        // to column 4. The cursor goes to the first row.
        DBGrid1->setCurrentCell(0, 1 + fel.leg);
        DBGrid1->setFocus();
    }
    if (!fel.meddelanden.isEmpty())
        return;
    // The ticked legs, and only they, stand outside every interval: a leg
    // unticked here must count again in the next reduction.
    const auto t = tickade();
    // With loppant 5 and legs 2 and 5 ticked, the marks become 0 1 0 0 1 and then zeros. Every leg
    // is written, so an old mark doesn't linger.
    for (int l = 0; l < ds::kMaxLegs; ++l)
        data.poengintervall[std::size_t(l)] = l < loppant && t[std::size_t(l)] ? 1 : 0;
    accept();
}

// ---------------------------------------------------------------------------
// Group-1 size

TdlgSParlopp2::TdlgSParlopp2(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgSParlopp2"));
    setWindowTitle(QStringLiteral("Dialog"));
    setModal(true);
    meddela = [this](const QString &t) { ErrorBox::show(this, t); };
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    OKBtn = knapp(this, "OKBtn", "&OK");
    OKBtn->setDefault(true);
    CancelBtn = knapp(this, "CancelBtn", "&Avsluta");
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Max antal hästar i grupp 1 där du går kort."), this));
    v->addWidget(new QLabel(QStringLiteral("Används när automatiskt förslag skapas."), this));
    auto *rad = new QHBoxLayout;
    rad->addWidget(new QLabel(QStringLiteral("Antal hästar"), this));
    rad->addWidget(Edit1);
    v->addLayout(rad);
    auto *btns = new QHBoxLayout;
    btns->addStretch(1);
    btns->addWidget(OKBtn);
    btns->addWidget(CancelBtn);
    v->addLayout(btns);
    v->addWidget(StatusBar1);
    connect(OKBtn, &QPushButton::clicked, this, &TdlgSParlopp2::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setText(QString::number(m_dm.sparlopp));
    Edit1->setFocus();
}

// Checks the number and stores it through Tdm, with different messages for an empty field and for
// text that isn't a whole number. Zero is accepted, a negative number is not. After a message the
// dialog stays open so the entry can be corrected.
void TdlgSParlopp2::OKBtnClick()
{
    const QString t = Edit1->text().trimmed();
    if (t.isEmpty()) {
        meddela(QStringLiteral("Antal måste anges"));
        Edit1->setFocus();
        return;
    }
    // Whole numbers only: a comma would pass a digit check but is no number of horses.
    const std::optional<int> antal = typatHeltal(t);
    if (!antal || *antal < 0) {
        meddela(QStringLiteral("Enbart siffror kan användas"));
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    const int n = *antal;
    // An unchanged number causes no write; the dialog just closes.
    if (n != m_dm.sparlopp) {
        try {
            m_dm.updsparlopp(QString::number(n));
        } catch (const DbError &e) {
            meddela(QStringLiteral("Errormessage: ") + e.text());
            return;
        }
        // Set only after updsparlopp has returned. If it throws DbError, this line isn't reached
        // and the dialog stays open with the typed text.
        m_dm.sparlopp = qint16(n);
        StatusBar1->setText(QStringLiteral(" Antal %1 sparat").arg(n));
    }
    accept();
}
