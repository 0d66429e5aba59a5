/*
 * Shows a bet type's estimates by rank sum and lets the user set a lower and an upper bound from
 * two lists or by clicking in the grid. initcombo has to run first, as it loads m_val, which the
 * other methods read; forval can then preset the bounds. A change in a list filters m_val and
 * hands the remaining row indexes to visa, which keeps them in m_visade so that a clicked grid row
 * can be traced back to its data. The bounds are not stored apart: lag and hog work them out from
 * the lists' current entries.
 */
#include "TdlgRankSUmmaRedu.h"
#include "GridNavigation.h"
#include "GridTabbing.h"

#include "DBNavigator.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TdlgRankSUmmaRedu::TdlgRankSUmmaRedu(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgRankSUmmaRedu"));
    setWindowTitle(QStringLiteral("Reducering med RankSumma"));

    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Ranksumma"), QStringLiteral("Skattning"), QStringLiteral("Utdelning")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    // Mouse presses in a table go to its viewport, so a filter on the table itself would not see
    // them.
    DBGrid1->viewport()->installEventFilter(this);
    // The rows are the model's and are only read here: the navigator moves.
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setFixedHeight(25);
    GridNavigation::koppla(DBNavigator1, DBGrid1);

    auto lista = [this](const char *namn) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(namn));
        c->setMaxVisibleItems(16);
        c->setMinimumWidth(70);
        return c;
    };
    ComboBox1 = lista("ComboBox1");
    ComboBox2 = lista("ComboBox2");
    auto ruta = [this](const char *namn) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(namn));
        e->setReadOnly(true);
        return e;
    };
    Editfrom = ruta("Editfrom");
    Edittom = ruta("Edittom");

    auto *granser = new QGridLayout;
    granser->addWidget(new QLabel(QStringLiteral("Avstår från vinster med"), this), 0, 0, 1, 2);
    granser->addWidget(new QLabel(QStringLiteral("Ranksumma <"), this), 1, 0);
    granser->addWidget(ComboBox1, 1, 1);
    granser->addWidget(new QLabel(QStringLiteral("Vinster fr.o.m"), this), 2, 0);
    granser->addWidget(Editfrom, 2, 1);
    granser->addWidget(new QLabel(QStringLiteral("Avstår från vinster med"), this), 3, 0, 1, 2);
    granser->addWidget(new QLabel(QStringLiteral("Ranksumma >"), this), 4, 0);
    granser->addWidget(ComboBox2, 4, 1);
    granser->addWidget(new QLabel(QStringLiteral("Vinster t.o.m"), this), 5, 0);
    granser->addWidget(Edittom, 5, 1);
    granser->setRowStretch(6, 1);

    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TdlgRankSUmmaRedu::HelpBtnClick);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TdlgRankSUmmaRedu::ComboBox1Change);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TdlgRankSUmmaRedu::ComboBox2Change);
    enterSomDubbelklick(DBGrid1);
    // The column is dropped because a double-click means the whole row.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { DBGrid1DblClick(r); });

    auto *rutnat = new QVBoxLayout;
    rutnat->addWidget(DBGrid1, 1);
    rutnat->addWidget(DBNavigator1);
    auto *overst = new QHBoxLayout;
    overst->addLayout(rutnat, 1);
    overst->addLayout(granser);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch(1);
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(overst, 1);
    lay->addLayout(knappar);
    resize(560, 420);
}

void TdlgRankSUmmaRedu::initcombo(int huvud)
{
    // Kept for forval, which needs the head again to look up estimates.
    m_huvud = huvud;
    m_val = Ranksumma::Val::av(Ranksumma::lasRader(m_dm.db(), huvud));
    // Clearing and filling a list changes its current index. Without the blockers the change
    // handlers would filter the grid while the lists are half filled.
    const QSignalBlocker b1(ComboBox1), b2(ComboBox2);
    ComboBox1->clear();
    ComboBox2->clear();
    ComboBox1->addItems(m_val.poster());
    ComboBox2->addItems(m_val.poster());
    // Bounds of 0 and 0 mean none, so the grid starts unfiltered.
    visa(m_val.visade(0, 0));
}

// Each bound is handled on its own, and one that is 0 or has no list entries to match is skipped.
// valjPost keeps the change handlers silent, which is why no rows are hidden.
void TdlgRankSUmmaRedu::forval(int ranksummin, int ranksummax)
{
    if (ranksummin > 0 && !m_val.varden.empty()) {
        valjPost(ComboBox1, m_val.postFor(ranksummin));
        // lag() reads the list, so the entry must be selected first. The estimate is then looked
        // up for the bound the list really shows, not for the value passed in.
        Editfrom->setText(Ranksumma::grupperat(m_dm.getranksummaskattning(m_huvud, lag()), 0));
    }
    if (ranksummax > 0 && !m_val.varden.empty()) {
        valjPost(ComboBox2, m_val.postFor(ranksummax));
        Edittom->setText(Ranksumma::grupperat(m_dm.getranksummaskattning(m_huvud, hog()), 0));
    }
}

// The position in the list is converted, not its text, so the lists must hold the entries of the
// current m_val.
int TdlgRankSUmmaRedu::lag() const { return m_val.tal(ComboBox1->currentIndex()); }
int TdlgRankSUmmaRedu::hog() const { return m_val.tal(ComboBox2->currentIndex()); }

// Selects an entry without running the change handler, so neither the grid's rows nor the edits
// change. Callers set the matching edit themselves.
void TdlgRankSUmmaRedu::valjPost(QComboBox *c, int post)
{
    const QSignalBlocker b(c);
    c->setCurrentIndex(post);
}

void TdlgRankSUmmaRedu::visa(const std::vector<int> &rader)
{
    // Grid row i shows m_val.rader[rader[i]]: with {4, 5, 6}, row 0 shows entry 4. The click
    // handlers depend on this list matching the grid, so both are replaced together.
    m_visade = rader;
    DBGrid1->setRowCount(int(rader.size()));
    for (int i = 0; i < int(rader.size()); ++i) {
        const Ranksumma::Rad &r = m_val.rader[std::size_t(rader[std::size_t(i)])];
        auto cell = [&](int c, const QString &t) {
            // A new item is made on each pass; setItem takes ownership and deletes the one it
            // replaces.
            auto *it = new QTableWidgetItem(t);
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, it);
        };
        cell(0, QString::number(r.variabel));
        cell(1, QString::number(static_cast<long long>(std::llround(r.skattning))));
        cell(2, QString::number(r.utdelning, 'f', 0));
    }
    // Gives the grid a current row when it has none, but leaves an existing one where it is.
    if (!rader.empty() && DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentCell(0, 0);
    // Comes last, so that the navigator is updated from the finished rows and the current row.
    visaNavigator();
}

void TdlgRankSUmmaRedu::visaNavigator()
{
    GridNavigation::visa(DBNavigator1, DBGrid1);
}

void TdlgRankSUmmaRedu::ComboBox1Change()
{
    // The lower bound hides the rows below it (and above an upper bound) and
    // shows what the first row left would have paid.
    const int l = lag();
    if (l <= 0) {
        visa(m_val.visade(0, 0));
        return;
    }
    visa(m_val.visade(l, hog()));
    // With no rows left there is no first row to read, and front() on an empty vector is
    // undefined.
    if (m_visade.empty()) {
        Editfrom->clear();
        return;
    }
    DBGrid1->selectRow(0);
    Editfrom->setText(Ranksumma::heltal(m_val.rader[std::size_t(m_visade.front())].skattning));
}

void TdlgRankSUmmaRedu::ComboBox2Change()
{
    // Both bounds are applied together, so the upper one narrows what the lower one has left.
    visa(m_val.visade(lag(), hog()));
    if (m_visade.empty()) {
        Edittom->clear();
        return;
    }
    // The last row shown is the one at the upper bound, so its estimate goes into Edittom. With
    // m_visade {2, 3, 4}, grid row 2 is selected and entry 4 is read.
    DBGrid1->selectRow(int(m_visade.size()) - 1);
    Edittom->setText(Ranksumma::heltal(m_val.rader[std::size_t(m_visade.back())].skattning));
}

void TdlgRankSUmmaRedu::DBGrid1DblClick(int rad)
{
    // The row number comes from the caller and is checked against m_visade before it is used as an
    // index.
    if (rad < 0 || rad >= int(m_visade.size()))
        return;
    const Ranksumma::Rad &r = m_val.rader[std::size_t(m_visade[std::size_t(rad)])];
    const int rs = int(std::lround(r.variabel));
    const QString sk = QString::number(static_cast<long long>(std::llround(r.skattning)));
    // The text in Editfrom decides which bound is set. With both edits empty, a double-click on
    // rank sum 40 sets the lower bound and a following one on 55 the upper; later ones move the
    // upper bound. A lower bound preset by forval counts as already set.
    if (!Editfrom->text().isEmpty()) {
        valjPost(ComboBox2, m_val.postFor(rs));
        Edittom->setText(sk);
    } else {
        valjPost(ComboBox1, m_val.postFor(rs));
        Editfrom->setText(sk);
    }
}

void TdlgRankSUmmaRedu::DBGrid1HogerKlick(int rad)
{
    if (rad < 0 || rad >= int(m_visade.size()))
        return;
    const Ranksumma::Rad &r = m_val.rader[std::size_t(m_visade[std::size_t(rad)])];
    // Sets the upper bound whether or not a lower one exists, unlike a double-click. The rank sum
    // is stored as a floating-point number and is rounded to the nearest integer for postFor.
    valjPost(ComboBox2, m_val.postFor(int(std::lround(r.variabel))));
    Edittom->setText(Ranksumma::heltal(r.skattning));
}

bool TdlgRankSUmmaRedu::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(e);
        // A right press with a modifier key held is left to the normal handling, as are the other
        // buttons.
        if (m->button() == Qt::RightButton && m->modifiers() == Qt::NoModifier) {
            // The event was sent to the viewport, so its y is already in the coordinates rowAt
            // expects. Below the last row rowAt gives -1, and no bound is set.
            const int rad = DBGrid1->rowAt(int(m->position().y()));
            if (rad >= 0) {
                DBGrid1->selectRow(rad);
                DBGrid1HogerKlick(rad);
            }
            // Consumes the press even where there is no row, so the grid does not handle it as
            // well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TdlgRankSUmmaRedu::HelpBtnClick() { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("valavranksumma.htm"))); }
