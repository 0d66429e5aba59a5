/*
 * Lets the user edit the points list of one race and see the earlier races of the start that is
 * selected. The rows live in dsstart, an in-memory data set; the opener sets tvlid and calls
 * initiera(), which merges them with the race's starts through Poengsnitt and loads the result
 * back. visa() then sorts the list, and visaTidigare() follows the current row into the second
 * grid. m_vy holds what the last load gave: the starts, their earlier races, the sum, and the
 * lagrat value that spara() hands on. Nothing reaches the database until spara() runs.
 */
#include "Tfrmpoengsnitt.h"

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Tfrmpoengsnitt::Tfrmpoengsnitt(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmpoengsnitt"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *bar = new QToolBar(this);
    auto knapp = [&](const char *namn, const QString &hint) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(namn));
        b->setText(hint);
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    ToolBtnSave = knapp("ToolBtnSave", QStringLiteral("Spara"));
    ToolBtnBerakna = knapp("ToolBtnBerakna", QStringLiteral("Beräkna"));
    ToolBtnId = knapp("ToolBtnId", QStringLiteral("Id"));
    ToolBtnId->setToolTip(QString());
    ToolBtnHelp = knapp("ToolBtnHelp", QStringLiteral("Hjälp"));
    // Read-only boxes for the race's head. EditSumma is the only one given text in this class; the
    // other five are public and filled from outside.
    auto falt = [this](const char *namn) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(namn));
        e->setReadOnly(true);
        return e;
    };
    EditDatum = falt("EditDatum");
    EditBana = falt("EditBana");
    EditTyp = falt("EditTyp");
    EditLopp = falt("EditLopp");
    EditAvd = falt("EditAvd");
    EditSumma = falt("EditSumma");
    // Measured in the box's own font, so a full date fits whatever font is in use; the 16 pixels
    // leave room for frame and margins.
    EditDatum->setMinimumWidth(EditDatum->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")) + 16);
    for (QLineEdit *e : {EditLopp, EditAvd})
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    LabelLopp = new QLabel(QStringLiteral("Lopp"), this);
    LabelLopp->setObjectName(QStringLiteral("LabelLopp"));
    auto *huvud = new QHBoxLayout;
    const std::pair<QString, QWidget *> delar[] = {{QStringLiteral("Datum"), EditDatum}, {QStringLiteral("Bana"), EditBana},
                                                   {QStringLiteral("Typ"), EditTyp},     {QString(), EditLopp},
                                                   {QStringLiteral("Avd"), EditAvd},     {QStringLiteral("Poängsumma"), EditSumma}};
    for (const auto &[t, w] : delar) {
        // The one empty title stands for LabelLopp, a member rather than a passing label because
        // ToolBtnId changes its text.
        huvud->addWidget(t.isEmpty() ? static_cast<QWidget *>(LabelLopp) : new QLabel(t, this));
        huvud->addWidget(w);
    }
    auto *index = new QGroupBox(QStringLiteral("Index"), this);
    RBStartnr = new QRadioButton(QStringLiteral("Startnr"), index);
    RBStartnr->setObjectName(QStringLiteral("RBStartnr"));
    RBRank = new QRadioButton(QStringLiteral("Rank"), index);
    RBRank->setObjectName(QStringLiteral("RBRank"));
    RBRank->setChecked(true);
    auto *il = new QHBoxLayout(index);
    il->addWidget(RBStartnr);
    il->addWidget(RBRank);
    huvud->addWidget(index);

    dsstart = new ClientDataSet(dm.db(), this);
    dsstart->setObjectName(QStringLiteral("dsstart"));
    dsstart->addIndex(QStringLiteral("ix_1"), QStringLiteral("startnr"));
    dsstart->addIndex(QStringLiteral("ix_2"), QStringLiteral("hardhet"));
    // Creates the fields before the model below names them as columns.
    fyll();
    dsrcstart = new DataSetModel(dsstart, this);
    // Names and headings are paired by position, so both lists need the same length and order.
    // horseid is left out of the grid; it stays in the data set so that starter() can hand it
    // back.
    const QStringList falten{QStringLiteral("startnr"), QStringLiteral("namn"),     QStringLiteral("poeng"), QStringLiteral("hardhet"),
                             QStringLiteral("hardhet2"), QStringLiteral("rank"), QStringLiteral("betyg")};
    const QStringList rubriker{QStringLiteral("Startnr"), QStringLiteral("Namn"), QStringLiteral("Poäng"), QStringLiteral("Hårdhet"),
                               QStringLiteral("Hårdhet2"), QStringLiteral("Rank"), QStringLiteral("Betyg")};
    dsrcstart->setColumns(falten);
    for (int i = 0; i < falten.size(); ++i)
        dsrcstart->setDisplayLabel(falten.at(i), rubriker.at(i));
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcstart);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(70);
    DBGrid1->setColumnWidth(1, 150);
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSet(dsstart);
    DBNavigator1->button(DBNavigator::Refresh)->setToolTip(QStringLiteral("Refresh"));
    // The list lives in this window only: "Refresh" reads the race again.
    DBNavigator1->beforeAction = [this](DBNavigator::Button b) {
        if (b != DBNavigator::Refresh)
            return true;
        try {
            initiera();
        } catch (const DbError &e) {
            ErrorBox::show(this, e.text());
        }
        return false;
    };
    // The eight columns follow the order of the string list in visaTidigare().
    DBGrid2 = new QTableWidget(0, 8, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Lopp"),
                                        QStringLiteral("Startnr"), QStringLiteral("Placering"), QStringLiteral("Poäng"),
                                        QStringLiteral("Hårdhet"), QStringLiteral("Id")});
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setVisible(false);
    DBGrid2->horizontalHeader()->setDefaultSectionSize(60);
    DBGrid2->setColumnWidth(0, 85);
    LabelNamn = new QLabel(this);
    LabelNamn->setObjectName(QStringLiteral("LabelNamn"));
    auto *vanster = new QVBoxLayout;
    vanster->addWidget(DBNavigator1);
    vanster->addWidget(DBGrid1, 1);
    vanster->addWidget(LabelNamn);
    auto *grids = new QHBoxLayout;
    grids->addLayout(vanster, 3);
    grids->addWidget(DBGrid2, 2);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(bar);
    lay->addLayout(huvud);
    lay->addLayout(grids, 1);

    connect(ToolBtnSave, &QToolButton::clicked, this, [this] {
        try {
            spara();
        } catch (const DbError &e) {
            ErrorBox::show(this, e.text());
        }
    });
    connect(ToolBtnBerakna, &QToolButton::clicked, this, &Tfrmpoengsnitt::ToolBtnBeraknaClick);
    // Shows the race id in place of the word "Lopp" for five seconds. With the window as the
    // timer's context, closing it earlier drops the pending call.
    connect(ToolBtnId, &QToolButton::clicked, this, [this] {
        LabelLopp->setText(QString::number(tvlid));
        QTimer::singleShot(5000, this, [this] { LabelLopp->setText(QStringLiteral("Lopp")); });
    });
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("poaengsnitt.htm"))); });
    // clicked comes from the user only, not from setChecked(), so initiera() has to call visa()
    // itself after it checks RBRank.
    connect(RBStartnr, &QRadioButton::clicked, this, &Tfrmpoengsnitt::visa);
    connect(RBRank, &QRadioButton::clicked, this, &Tfrmpoengsnitt::visa);
    // The earlier races depend on the current row, which changes both when the user moves and when
    // the whole list is reset; hence the two connections.
    connect(dsstart, &ClientDataSet::currentRowChanged, this, &Tfrmpoengsnitt::visaTidigare);
    connect(dsstart, &ClientDataSet::resetDone, this, &Tfrmpoengsnitt::visaTidigare);
    connect(dsrcstart, &DataSetModel::writeFailed, this, [this](const QString &t) { ErrorBox::show(this, t); });
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 20, 50, 870, 490, QStringLiteral("PoängSnitt"));
}

// An empty list of the start list's fields.
void Tfrmpoengsnitt::fyll()
{
    const QMetaType heltal(QMetaType::Int);
    // Also the way initiera() empties the list before it is refilled. The order of the fields is
    // the order of the values passed to appendLoaded().
    dsstart->createDataSet({{QStringLiteral("startnr"), heltal},
                            {QStringLiteral("namn"), QMetaType(QMetaType::QString), 25},
                            {QStringLiteral("poeng"), heltal},
                            {QStringLiteral("hardhet"), heltal},
                            {QStringLiteral("hardhet2"), heltal},
                            {QStringLiteral("rank"), heltal},
                            {QStringLiteral("betyg"), heltal},
                            {QStringLiteral("horseid"), heltal}});
}

// Copies the posted rows out of dsstart by index, in the order now shown. The figures are passed
// as text, so a null field becomes an empty string and stays apart from a typed 0; startnr and
// horseid are numbers, and there null becomes 0. The values have to follow the member order of
// Poengsnitt::Start.
QList<Poengsnitt::Start> Tfrmpoengsnitt::starter() const
{
    QList<Poengsnitt::Start> r;
    for (int i = 0; i < dsstart->recordCount(); ++i) {
        auto text = [&](const char *f) { return dsstart->value(i, QLatin1String(f)).toString(); };
        r.append({dsstart->value(i, QStringLiteral("startnr")).toInt(), text("namn"), text("poeng"), text("hardhet"),
                  text("hardhet2"), text("rank"), text("betyg"), dsstart->value(i, QStringLiteral("horseid")).toInt()});
    }
    return r;
}

void Tfrmpoengsnitt::initiera()
{
    // The rows of the list stay, changed or added by the user: the race's starts update them by start number.
    if (dsstart->state() != ClientDataSet::Browse)
        dsstart->post();
    // The list goes in as the user left it and comes back updated in the same m_vy.starter.
    // dsstart is not refilled until the call has succeeded, so a DbError leaves the user's rows in
    // the grid.
    m_vy.starter = starter();
    Poengsnitt::initiera(m_dm, tvlid, m_vy);
    EditSumma->setText(QString::number(m_vy.summa));
    // Keeps the grid from following each appended row; enableControls() below has to match it.
    dsstart->disableControls();
    fyll();
    for (const Poengsnitt::Start &s : std::as_const(m_vy.starter)) {
        // The reverse of starter(): blank text becomes a null value instead of 0, and other text
        // is trimmed. " 12 " is stored as "12", and "  " as null.
        auto tal = [](const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); };
        dsstart->appendLoaded({s.startnr, s.namn, tal(s.poeng), tal(s.hardhet), tal(s.hardhet2), tal(s.rank), tal(s.betyg),
                               s.horseid});
    }
    dsstart->enableControls();
    // Each load goes back to the "Rank" order, whatever the user had chosen before.
    RBRank->setChecked(true);
    visa();
}

void Tfrmpoengsnitt::visa()
{
    // "Rank" sorts by hardhet, not by the rank field.
    dsstart->setIndexName(RBStartnr->isChecked() ? QStringLiteral("ix_1") : QStringLiteral("ix_2"));
    dsstart->first();
    // Called directly, so the second grid is right even if first() finds the list already on its
    // first row and reports no change.
    visaTidigare();
}

// Rebuilds the second grid for the current row by picking its races out of m_vy.tidigare, without
// asking the database. The rows keep the order they have there.
void Tfrmpoengsnitt::visaTidigare()
{
    // Cleared before the test, so a closed or empty list shows no races left over from another
    // start.
    DBGrid2->setRowCount(0);
    LabelNamn->clear();
    if (!dsstart->isOpen() || dsstart->isEmpty())
        return;
    // The match is on start number, not on horse: a row whose startnr is edited shows the races
    // loaded for the new number.
    const int nr = dsstart->asInteger(QStringLiteral("startnr"));
    LabelNamn->setText(dsstart->asString(QStringLiteral("namn")));
    for (const Poengsnitt::Tidigare &t : std::as_const(m_vy.tidigare)) {
        if (t.nr != nr)
            continue;
        const int r = DBGrid2->rowCount();
        DBGrid2->insertRow(r);
        // hardhet2 is shown without decimals, rounded: 12.6 appears as 13.
        const QStringList v{t.datum, t.bana, QString::number(t.lopp), QString::number(t.startnr), t.plac,
                            QString::number(t.p2), QString::number(t.hardhet2, 'f', 0), QString::number(t.tvlid)};
        for (int c = 0; c < v.size(); ++c)
            DBGrid2->setItem(r, c, new QTableWidgetItem(v.at(c)));
    }
}

void Tfrmpoengsnitt::spara()
{
    // A change still being made is part of what is saved.
    if (dsstart->state() != ClientDataSet::Browse)
        dsstart->post();
    // starter() reads by the current index, so the choice between "Startnr" and "Rank" also
    // decides the order in which the rows are handed over.
    Poengsnitt::spara(m_dm, tvlid, starter(), m_vy.lagrat);
}

void Tfrmpoengsnitt::ToolBtnBeraknaClick()
{
    // The empty test has to come first, because calling an empty std::function throws. Once the
    // update has run, initiera() reads its result into the list.
    if (!berakna || !berakna()) {
        ErrorBox::show(this, QStringLiteral("StartListan är stängd: inget lopp att beräkna."));
        return;
    }
    try {
        initiera();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void Tfrmpoengsnitt::closeEvent(QCloseEvent *e)
{
    // Only the window's position is stored on close; edits not yet saved with "Spara" go with the
    // window.
    sparaformpos(this);
    e->accept();
}
