/*
 * Edits chart groups and the variables in each, writing every change to the database as it is
 * made. m_grupper caches the groups and m_index points at the shown one, or is -1 when there is
 * none. The navigation buttons move the index and visa redraws from it; the editing methods call
 * Grafikgrupper first and refresh the window only when that succeeds. oppna must run before the
 * window has anything to show. Database errors in oppna go to the caller, while the other actions
 * report them in an ErrorBox.
 */
#include "TfrmGrafikGrupp.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Tdlggrafgrupp.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmGrafikGrupp::TfrmGrafikGrupp(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmGrafikGrupp"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *bar = new QToolBar(this);
    // Serves both toolbars. The button's text doubles as its tooltip, which the navigation buttons
    // replace further down because their text is only a symbol.
    auto knapp = [this](QToolBar *b, const char *namn, const QString &text) {
        auto *k = new QToolButton(this);
        k->setObjectName(QLatin1String(namn));
        k->setText(text);
        k->setToolTip(text);
        b->addWidget(k);
        return k;
    };
    ToolBtnSearch = knapp(bar, "ToolBtnSearch", QStringLiteral("Sök "));
    ToolBtnHelp = knapp(bar, "ToolBtnHelp", QStringLiteral("Hjälp"));
    auto *grupp = new QGroupBox(QStringLiteral("Grafikgrupp"), this);
    EditNr = new QLineEdit(grupp);
    EditNr->setObjectName(QStringLiteral("EditNr"));
    EditNr->setReadOnly(true);
    EditNr->setMaximumWidth(50);
    EditGrupp = new QLineEdit(grupp);
    EditGrupp->setObjectName(QStringLiteral("EditGrupp"));
    EditGrupp->setMaxLength(30);
    auto *nav = new QToolBar(grupp);
    NavForsta = knapp(nav, "NavForsta", QStringLiteral("|<"));
    NavForega = knapp(nav, "NavForega", QStringLiteral("<"));
    NavNasta = knapp(nav, "NavNasta", QStringLiteral(">"));
    NavSista = knapp(nav, "NavSista", QStringLiteral(">|"));
    NavNy = knapp(nav, "NavNy", QStringLiteral("+"));
    NavTaBort = knapp(nav, "NavTaBort", QStringLiteral("-"));
    NavForsta->setToolTip(QStringLiteral("Första"));
    NavForega->setToolTip(QStringLiteral("Föregående"));
    NavNasta->setToolTip(QStringLiteral("Nästa"));
    NavSista->setToolTip(QStringLiteral("Sista"));
    NavNy->setToolTip(QStringLiteral("Ny grupp"));
    NavTaBort->setToolTip(QStringLiteral("Ta bort gruppen"));
    auto *gl = new QGridLayout(grupp);
    gl->addWidget(new QLabel(QStringLiteral("Nr"), grupp), 0, 0);
    gl->addWidget(EditNr, 0, 1);
    gl->addWidget(EditGrupp, 0, 2);
    gl->addWidget(nav, 1, 0, 1, 3);
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Rad"), QStringLiteral("Variabel")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 40);
    DBGrid2 = new QListWidget(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    auto *alla = new QVBoxLayout;
    alla->addWidget(new QLabel(QStringLiteral("Alla Variabler"), this));
    alla->addWidget(DBGrid2);
    auto *listor = new QHBoxLayout;
    listor->addWidget(DBGrid1);
    listor->addLayout(alla);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(bar);
    lay->addWidget(grupp);
    lay->addLayout(listor, 1);

    // The four navigation handlers keep m_index inside the list and at -1 when it is empty. Last,
    // for example, gives 0 - 1 = -1 for no groups, and Next then stays put because 0 < 0 is false.
    connect(NavForsta, &QToolButton::clicked, this, [this] { m_index = m_grupper.isEmpty() ? -1 : 0; visa(); });
    connect(NavForega, &QToolButton::clicked, this, [this] { if (m_index > 0) --m_index; visa(); });
    connect(NavNasta, &QToolButton::clicked, this, [this] { if (m_index + 1 < m_grupper.size()) ++m_index; visa(); });
    connect(NavSista, &QToolButton::clicked, this, [this] { m_index = int(m_grupper.size()) - 1; visa(); });
    connect(NavNy, &QToolButton::clicked, this, &TfrmGrafikGrupp::nyGrupp);
    connect(NavTaBort, &QToolButton::clicked, this, &TfrmGrafikGrupp::taBortGrupp);
    // editingFinished comes on Enter and when the field loses focus, not on setText, so redrawing
    // in visa does not trigger a rename.
    connect(EditGrupp, &QLineEdit::editingFinished, this, &TfrmGrafikGrupp::namnAndrat);
    connect(DBGrid2, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *it) { laggTill(it->text()); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TfrmGrafikGrupp::taBortVariabel);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmGrafikGrupp::ToolBtnSearchClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("grafikgrupper2.htm"))); });
    visaVal = [](Tdlggrafgrupp &d) { return d.exec() == QDialog::Accepted; };
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 118, 203, 380, 376, QStringLiteral("GrafikGrupper"));
}

// Reloads both lists but keeps the shown group. Its id is remembered rather than its index,
// because the group may stand elsewhere in the new list.
void TfrmGrafikGrupp::oppna()
{
    const int id = aktuellGrupp();
    m_grupper = Grafikgrupper::grupper(m_dm);
    DBGrid2->clear();
    DBGrid2->addItems(Grafikgrupper::allaVariabler(m_dm));
    // Starting at the first group gives gaTill something to fall back on when the remembered group
    // no longer exists.
    m_index = m_grupper.isEmpty() ? -1 : 0;
    if (id > 0)
        gaTill(id);
    else
        visa();
}

// Returns 0 when no group is shown. The other methods take any id above 0 as proof that m_index is
// valid, and index m_grupper without a further check.
int TfrmGrafikGrupp::aktuellGrupp() const
{
    return m_index >= 0 && m_index < m_grupper.size() ? m_grupper.at(m_index).id : 0;
}

// An id that is not in m_grupper leaves m_index as it was, and the current group is simply
// redrawn.
void TfrmGrafikGrupp::gaTill(int id)
{
    for (int i = 0; i < m_grupper.size(); ++i)
        if (m_grupper.at(i).id == id)
            m_index = i;
    visa();
}

// Redraws the fields from the cache but reads the variables from the database each time, which is
// why the methods that add or remove one only need to call it.
void TfrmGrafikGrupp::visa()
{
    const int id = aktuellGrupp();
    EditNr->setText(id > 0 ? QString::number(id) : QString());
    EditGrupp->setText(id > 0 ? m_grupper.at(m_index).grupp : QString());
    EditGrupp->setEnabled(id > 0);
    // Emptied before the read, so that a failed read leaves an empty grid and not the previous
    // group's variables.
    DBGrid1->setRowCount(0);
    if (id <= 0)
        return;
    try {
        const QList<Grafikgrupper::Rad> r = Grafikgrupper::rader(m_dm, id);
        DBGrid1->setRowCount(int(r.size()));
        for (int i = 0; i < int(r.size()); ++i) {
            DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(r.at(i).rad)));
            DBGrid1->setItem(i, 1, new QTableWidgetItem(r.at(i).variabel));
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmGrafikGrupp::namnAndrat()
{
    // Leaving the field untouched also ends up here; comparing with the cached name avoids a
    // needless write.
    const int id = aktuellGrupp();
    if (id <= 0 || EditGrupp->text() == m_grupper.at(m_index).grupp)
        return;
    try {
        Grafikgrupper::bytNamn(m_dm, id, EditGrupp->text());
        // The cache changes only after the write succeeds. After an error the typed text still
        // differs from it, so the next editingFinished tries again.
        m_grupper[m_index].grupp = EditGrupp->text();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmGrafikGrupp::nyGrupp()
{
    try {
        // The group is created with an empty name, which the user then types in the focused field
        // and namnAndrat saves. m_nyOsvarad is a member so that its state lasts from one attempt
        // to the next.
        const int id = Grafikgrupper::nyGrupp(m_dm, m_nyOsvarad, QString());
        // The list must be reread first, or gaTill would not find the new id.
        m_grupper = Grafikgrupper::grupper(m_dm);
        gaTill(id);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    EditGrupp->setFocus();
}

void TfrmGrafikGrupp::taBortGrupp()
{
    const int id = aktuellGrupp();
    if (id <= 0)
        return;
    try {
        Grafikgrupper::taBortGrupp(m_dm, id);
        m_grupper = Grafikgrupper::grupper(m_dm);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    // Removing the last of five groups gives min(4, 3) = 3, the new last one; removing the only
    // group gives min(0, -1) = -1, so nothing is shown. Elsewhere the index stays and shows the
    // group now standing there.
    m_index = std::min(m_index, int(m_grupper.size()) - 1);
    visa();
}

void TfrmGrafikGrupp::laggTill(const QString &variabel)
{
    const int id = aktuellGrupp();
    if (id <= 0)
        return;
    try {
        // Only Ok reaches the redraw below. The two refusals tell the user why, while Tomt ends
        // without a message.
        switch (Grafikgrupper::laggTill(m_dm, id, variabel)) {
        case Grafikgrupper::Tillagg::RedanVald:
            ErrorBox::show(this, QStringLiteral("Variabeln redan vald"));
            return;
        case Grafikgrupper::Tillagg::Full:
            ErrorBox::show(this, QStringLiteral("Max 15 variabler samtidigt i diagrammet"));
            return;
        case Grafikgrupper::Tillagg::Tomt:
            return;
        case Grafikgrupper::Tillagg::Ok:
            break;
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    visa();
}

void TfrmGrafikGrupp::taBortVariabel()
{
    const int id = aktuellGrupp();
    const int rad = DBGrid1->currentRow();
    if (id <= 0 || rad < 0)
        return;
    try {
        // The row is identified by the number in its "Rad" column, not by its place in the grid:
        // if the grid shows 2 and 5, a double click on the second row passes 5.
        Grafikgrupper::taBort(m_dm, id, DBGrid1->item(rad, 0)->text().toInt());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    visa();
}

void TfrmGrafikGrupp::ToolBtnSearchClick()
{
    Tdlggrafgrupp d(m_dm, this);
    try {
        // Filled before it is shown, so a failed read gives an error message and no dialog. The
        // dialog reads its own list, which may hold a group that m_grupper lacks; gaTill then
        // stays where it is.
        d.oppna();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    if (visaVal(d))
        gaTill(d.id);
}

void TfrmGrafikGrupp::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
