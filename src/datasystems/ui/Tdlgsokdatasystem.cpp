/*
 * Shows the stored data systems in a grid where one can be chosen, added, redated or deleted, each
 * change going to the database at once. The rows are read into m_rader by lasLista and drawn by
 * visa, and selections are turned back into ids through listrad. At most one row is edited at a
 * time: m_redigerad holds its grid row, and m_ny tells that it is an unsaved row at the top, which
 * shifts the stored rows down by one. Moving with the navigator buttons or pressing OK saves an
 * open edit first, and a failed save keeps the user on the row.
 */
#include "Tdlgsokdatasystem.h"

#include "Clock.h"
#include "DbError.h"
#include "KupongRedigering.h"
#include "ErrorBox.h"
#include "Webbplats.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Enter in the grid chooses the row as "&OK" does.
class EnterFilter : public QObject
{
public:
    // The dialog is also the filter's parent, so it deletes the filter and m_d stays valid as long
    // as the filter lives.
    explicit EnterFilter(QDialog *d) : QObject(d), m_d(d) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                // accept is virtual, so this reaches Tdlgsokdatasystem::accept and an open edit is
                // saved first. Returning true keeps the key from the grid's own handling.
                m_d->accept();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QDialog *m_d;
};

} // namespace

// Widgets and the fraga callback are set up before the list is read, since lasLista ends by
// selecting a row and enabling buttons, and so needs the grid and the navigator in place.
Tdlgsokdatasystem::Tdlgsokdatasystem(const Db &db, bool harRam, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("dlgsokdatasystem"));
    setWindowTitle(QStringLiteral("Sök Datasystem"));
    resize(520, 420);

    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Typ"),
                                        QStringLiteral("Sparad"), QStringLiteral("Id")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->installEventFilter(new EnterFilter(this));
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    auto *nav = new QHBoxLayout;
    auto navKnapp = [&](const char *name, const char *hint, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(style()->standardIcon(icon));
        nav->addWidget(b);
        return b;
    };
    NavForsta = navKnapp("NavForsta", "Första posten", QStyle::SP_MediaSkipBackward);
    NavForeg = navKnapp("NavForeg", "Föregående post", QStyle::SP_MediaSeekBackward);
    NavNasta = navKnapp("NavNasta", "Nästa post", QStyle::SP_MediaSeekForward);
    NavSista = navKnapp("NavSista", "Sista posten", QStyle::SP_MediaSkipForward);
    NavNy = navKnapp("NavNy", "Ny post", QStyle::SP_FileIcon);
    NavTaBort = navKnapp("NavTaBort", "Ta bort", QStyle::SP_TrashIcon);
    NavAndra = navKnapp("NavAndra", "Ändra", QStyle::SP_FileDialogDetailedView);
    NavSpara = navKnapp("NavSpara", "Spara", QStyle::SP_DialogApplyButton);
    NavAngra = navKnapp("NavAngra", "Ångra", QStyle::SP_DialogCancelButton);
    NavUppdatera = navKnapp("NavUppdatera", "Refresh data", QStyle::SP_BrowserReload);
    nav->addStretch(1);
    // In these four handlers lamna runs first because saving redraws the list and selects the
    // saved row. The current row is read only after that, so "next" and "previous" count from
    // where the saved row ended up.
    connect(NavForsta, &QToolButton::clicked, this, [this] { if (lamna()) valj(0); });
    connect(NavForeg, &QToolButton::clicked, this, [this] { if (lamna()) valj(DBGrid1->currentRow() - 1); });
    connect(NavNasta, &QToolButton::clicked, this, [this] { if (lamna()) valj(DBGrid1->currentRow() + 1); });
    connect(NavSista, &QToolButton::clicked, this, [this] { if (lamna()) valj(DBGrid1->rowCount() - 1); });
    connect(NavTaBort, &QToolButton::clicked, this, &Tdlgsokdatasystem::taBort);
    connect(NavNy, &QToolButton::clicked, this, &Tdlgsokdatasystem::nyPost);
    connect(NavAndra, &QToolButton::clicked, this, &Tdlgsokdatasystem::andraPost);
    connect(NavSpara, &QToolButton::clicked, this, &Tdlgsokdatasystem::sparaPost);
    connect(NavAngra, &QToolButton::clicked, this, &Tdlgsokdatasystem::angraPost);
    connect(NavUppdatera, &QToolButton::clicked, this, &Tdlgsokdatasystem::uppdatera);

    auto *urvalBox = new QGroupBox(QStringLiteral("Urval"), this);
    urvalBox->setObjectName(QStringLiteral("Urval"));
    auto *ul = new QHBoxLayout(urvalBox);
    Allt = new QRadioButton(QStringLiteral("Allt"), urvalBox);
    Allt->setObjectName(QStringLiteral("Allt"));
    EnbartVillkor = new QRadioButton(QStringLiteral("Enbart villkor"), urvalBox);
    EnbartVillkor->setObjectName(QStringLiteral("EnbartVillkor"));
    Allt->setChecked(true);
    ul->addWidget(Allt);
    ul->addWidget(EnbartVillkor);
    // Conditions alone need a frame to stand on.
    urvalBox->setEnabled(harRam);

    auto *knappar = new QDialogButtonBox(this);
    QPushButton *ok = knappar->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    ok->setDefault(true);
    QPushButton *avsluta = knappar->addButton(QStringLiteral("&Avsluta"), QDialogButtonBox::RejectRole);
    avsluta->setObjectName(QStringLiteral("BitBtnAvsluta"));
    QPushButton *hjalp = knappar->addButton(QStringLiteral("&Hjälp"), QDialogButtonBox::HelpRole);
    hjalp->setObjectName(QStringLiteral("BitBtnHjalp"));
    connect(hjalp, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("sokdatasystem.htm"))); });
    // Although the connection names QDialog::accept, the call is virtual and lands in the override
    // below, which saves an open edit.
    connect(knappar, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knappar, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGrid1, 1);
    l->addLayout(nav);
    l->addWidget(urvalBox);
    l->addWidget(knappar);

    // Kept as a replaceable function so that taBort can be answered without a message box. Only OK
    // counts as yes; closing the box counts as no.
    fraga = [this](const QString &text) {
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    lasLista();
}

// When the read throws, m_rader is not assigned and the grid is not redrawn, so the earlier list
// stays on screen.
bool Tdlgsokdatasystem::lasLista()
{
    try {
        m_rader = ds::listSystems(m_db);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return false;
    }
    visa();
    return true;
}

// Redraws the grid from m_rader and ends any edit. Fresh items replace the old ones, which drops
// typed text and the editable flags set by nyPost and andraPost.
void Tdlgsokdatasystem::visa()
{
    // Read before the row count changes, to keep the user's place. With an unsaved row on top,
    // grid row 3 is stored row 2, so 2 is selected after the redraw. After deleting the last of
    // five rows the old index 4 is clamped to 3 by valj.
    const int rad = DBGrid1->currentRow() - (m_ny && DBGrid1->currentRow() > 0 ? 1 : 0);
    m_redigerad = -1;
    m_ny = false;
    DBGrid1->setRowCount(int(m_rader.size()));
    for (int i = 0; i < int(m_rader.size()); ++i) {
        const ds::StoredListRow &r = m_rader[std::size_t(i)];
        const QStringList t{r.tvldatum, r.bana, r.typ, r.sparad.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QString::number(r.id)};
        for (int c = 0; c < t.size(); ++c) {
            auto *it = new QTableWidgetItem(t[c]);
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(i, c, it);
        }
    }
    valj(rad < 0 ? 0 : rad);
    knapplagen();
}

// Adding, editing and deleting are closed while a row is being edited, and saving and undoing are
// open only then. Must be called after each change of m_redigerad or of the list for the buttons
// to agree with it.
void Tdlgsokdatasystem::knapplagen()
{
    const bool red = redigerar();
    NavNy->setEnabled(!red);
    NavAndra->setEnabled(!red && !m_rader.empty());
    NavTaBort->setEnabled(!red && !m_rader.empty());
    NavSpara->setEnabled(red);
    NavAngra->setEnabled(red);
}

// Turns a grid row into an index in m_rader, or -1 when no stored system stands there. With a new
// row on top, grid row 0 gives -1 and grid row 3 gives 2; without one the numbers are the same.
int Tdlgsokdatasystem::listrad(int gridrad) const
{
    // A new row stands first, above the stored ones.
    const int i = gridrad - (m_ny ? 1 : 0);
    return i >= 0 && i < int(m_rader.size()) && !(m_ny && gridrad == 0) ? i : -1;
}

bool Tdlgsokdatasystem::lamna() { return !redigerar() || sparaPost(); }

// Nothing is written to the database here; the row exists only in the grid until sparaPost.
// "Sparad" is filled in with the current time, which the user may change.
void Tdlgsokdatasystem::nyPost()
{
    if (redigerar())
        return;
    DBGrid1->insertRow(0);
    const QString nu = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QStringList t{QString(), QString(), QString(), nu, QString()};
    for (int c = 0; c < t.size(); ++c) {
        auto *it = new QTableWidgetItem(t[c]);
        // The race day is typed as date and track; the type follows from it, the id from the others.
        if (c == 2 || c == 4)
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        else
            it->setFlags(it->flags() | Qt::ItemIsEditable);
        DBGrid1->setItem(0, c, it);
    }
    // From here on listrad counts the stored rows one lower, which matches the row just inserted
    // at the top.
    m_ny = true;
    m_redigerad = 0;
    // The triggers apply to the whole grid; the item flags are what limit typing to the cells
    // meant for it.
    DBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGrid1->setCurrentCell(0, 0);
    DBGrid1->selectRow(0);
    knapplagen();
    // An editor is opened only in a visible dialog; the edit state is set either way, so the
    // methods also work without a window on screen.
    if (isVisible())
        DBGrid1->editItem(DBGrid1->item(0, 0));
}

// Does nothing when another edit is open or no stored row is current, as in an empty list.
void Tdlgsokdatasystem::andraPost()
{
    const int rad = DBGrid1->currentRow();
    if (redigerar() || listrad(rad) < 0)
        return;
    // Only when it was saved can be changed: the race day carries the stored frame.
    if (QTableWidgetItem *it = DBGrid1->item(rad, 3))
        it->setFlags(it->flags() | Qt::ItemIsEditable);
    m_redigerad = rad;
    DBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGrid1->setCurrentCell(rad, 3);
    knapplagen();
    if (isVisible())
        DBGrid1->editItem(DBGrid1->item(rad, 3));
}

// Returns true when nothing is left unsaved, also when no edit was open. On false the edit state
// is untouched, so the row stays open with what was typed.
bool Tdlgsokdatasystem::sparaPost()
{
    if (!redigerar())
        return true;
    const int rad = m_redigerad;
    // A cell still open in its editor is taken as typed.
    if (QWidget *e = DBGrid1->focusWidget(); e && e != DBGrid1 && DBGrid1->isAncestorOf(e))
        DBGrid1->setFocus();
    // Moving the focus above makes the open editor commit its text to the item, so the cells must
    // not be read before that.
    const auto text = [this, rad](int c) {
        const QTableWidgetItem *it = DBGrid1->item(rad, c);
        return it ? it->text().trimmed() : QString();
    };
    // Checked before any database call, for new and edited rows alike.
    const QDateTime sparad = ds::sparadFranText(text(3));
    if (!sparad.isValid()) {
        ErrorBox::show(this, QStringLiteral("Sparad måste anges som åååå-mm-dd tt:mm"));
        return false;
    }
    int id = 0;
    try {
        if (m_ny) {
            // The typed date and track must match a known race day; 0 means none was found, and
            // then nothing is inserted.
            const int dag = ds::raceDayOf(m_db, text(0), text(1));
            if (dag == 0) {
                ErrorBox::show(this, QStringLiteral("Tävlingen finns inte"));
                return false;
            }
            // m_nyttOsvarat is a member so that it outlasts a failed attempt and is there again
            // when the user presses save once more.
            id = ds::insertEmptySystem(m_db, m_nyttOsvarat, dag, beroende, sparad);
        } else {
            // m_redigerad is a grid row, so it goes through listrad before indexing m_rader.
            id = m_rader[std::size_t(listrad(rad))].id;
            ds::setSavedAt(m_db, id, sparad);
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return false;
    }
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The edit is closed before the list is read again, so visa does not take the saved row for an
    // unsaved one and shift the position.
    m_redigerad = -1;
    m_ny = false;
    lasLista();
    // The saved system may stand in another place after the reload, so it is found by id, not by
    // its old row.
    for (int i = 0; i < int(m_rader.size()); ++i)
        if (m_rader[std::size_t(i)].id == id)
            valj(i);
    return true;
}

// Needs no database: visa draws the rows again from m_rader, which an unsaved edit never changes.
void Tdlgsokdatasystem::angraPost()
{
    if (!redigerar())
        return;
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    visa();
}

// The id is taken before the edit flags are cleared, because valtId needs m_ny to map the grid
// row. The same system is then selected again even if its row has moved; if it is gone, the
// selection visa made stands.
void Tdlgsokdatasystem::uppdatera()
{
    // Read again as stored: what was being typed is dropped.
    const int id = valtId();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_redigerad = -1;
    m_ny = false;
    if (!lasLista())
        return;
    for (int i = 0; i < int(m_rader.size()); ++i)
        if (m_rader[std::size_t(i)].id == id)
            valj(i);
}

// Out-of-range rows go to the nearest end, so stepping back from row 0 stays on 0. The empty grid
// is left out first, since std::clamp requires the lower bound not to exceed the upper.
void Tdlgsokdatasystem::valj(int rad)
{
    if (DBGrid1->rowCount() == 0)
        return;
    rad = std::clamp(rad, 0, DBGrid1->rowCount() - 1);
    DBGrid1->setCurrentCell(rad, 0);
    DBGrid1->selectRow(rad);
}

// Gives 0 also when the current row is a new one that has not been saved.
int Tdlgsokdatasystem::valtId() const
{
    const int i = listrad(DBGrid1->currentRow());
    return i >= 0 ? m_rader[std::size_t(i)].id : 0;
}

void Tdlgsokdatasystem::accept()
{
    // "&OK" on a row being typed keeps what was typed, or stays when it cannot.
    if (redigerar() && !sparaPost())
        return;
    QDialog::accept();
}

// Disabling the group box disables its buttons too, so without a frame the answer is 0 whatever is
// checked.
int Tdlgsokdatasystem::urval() const { return EnbartVillkor->isChecked() && EnbartVillkor->isEnabled() ? 1 : 0; }

// The question is asked only when there is a stored system to delete.
void Tdlgsokdatasystem::taBort()
{
    if (redigerar())
        return;
    const int id = valtId();
    if (id == 0 || !fraga(QStringLiteral("Ta bort post?")))
        return;
    try {
        ds::deleteSystem(m_db, id);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    // Read again after a failed delete as well, so that the grid shows what the database holds.
    lasLista();
}
