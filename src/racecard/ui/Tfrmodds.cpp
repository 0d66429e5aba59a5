/*
 * Shows the stored odds of one race day, a race at a time. oppnaDag() loads the day into m_dag,
 * and visaLopp() picks a race from it, fills the head boxes and builds a new register model and
 * navigation for the grid. The current day and race are shared with the rest of the program
 * through curdagid and curtvlid in m_dm: activation reads them, and opening a day or changing race
 * writes them. ToolBtnEmptyClick() takes the display back to its empty state.
 */
#include "Tfrmodds.h"
#include "ClientDataSet.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Verktygsknapp.h"
#include "PanelStatusBar.h"
#include "RegisterModel.h"
#include "RegisterNavigation.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

Tfrmodds::Tfrmodds(QMdiArea *mdi, Tdm &dm)
    : TfrmMall2(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmodds"));
    visaVerktygsknapp(ToolBtnBlixt, false);
    // Kept in a std::function, so the picker can be exchanged. A missing dialog or data set, a
    // failed open and a cancel all give 0, which ToolBtnSearchClick() takes as no choice.
    valjTvldag = [this]() -> int {
        if (!dlgtvldagar || !m_dm.dstvldag)
            return 0;
        try {
            if (!m_dm.dstvldag->isOpen())
                m_dm.dstvldag->open();
        } catch (const DbError &e) {
            ErrorBox::show(this, e.text());
            return 0;
        }
        if (dlgtvldagar->exec() != QDialog::Accepted)
            return 0;
        // The chosen day is the row the data set stands on once the dialog is accepted.
        return m_dm.dstvldag->asInteger(QStringLiteral("id"));
    };
    auto *huvud = new QGridLayout;
    const char *const rubriker[][2] = {{"datum", "Datum"},      {"bannamn", "Bana"},      {"lopp", "Lopp"},
                                       {"startsatt", "Startsätt"}, {"distans", "Distans"}, {"division", "Division"},
                                       {"banforh", "Banförh"},  {"v5", "V5"},            {"v75", "V75"},
                                       {"forstapris", "1:a Pris"}};
    int i = 0;
    for (const auto &r : rubriker) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("DBEdit") + QLatin1String(r[0]));
        // The race's facts are shown, not changed here.
        e->setReadOnly(true);
        // The keys here are the ones oppnaDag() and visaLopp() look up. A key that is not in the
        // hash would give a null pointer there.
        falt.insert(QLatin1String(r[0]), e);
        // Five fields to a row, each label above its box. For i = 7 (v5) the label lands in row 7
        // / 5 * 2 = 2, column 7 % 5 = 2, and the box in row 3. The ten fields fill rows 0 to 3,
        // which leaves row 4 for the navigator.
        huvud->addWidget(new QLabel(QString::fromUtf8(r[1]), this), i / 5 * 2, i % 5);
        huvud->addWidget(e, i / 5 * 2 + 1, i % 5);
        ++i;
    }
    DBNavigator2 = new DBNavigator(this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    DBNavigator2->setFixedSize(120, 26);
    for (int b = 0; b < 4; ++b) {
        DBNavigator2->button(DBNavigator::Button(b))->setEnabled(true);
        connect(DBNavigator2->button(DBNavigator::Button(b)), &QToolButton::clicked, this, [this, b] {
            const int n = int(m_dag.lopp.size());
            // b follows the button order First, Prior, Next, Last. With 8 races, Next from index 7
            // gives 8 and is ignored, as is Prior from 0, which gives -1. With no day loaded n is
            // 0 and no target passes the test.
            const int r = b == 0 ? 0 : b == 1 ? m_lopp - 1 : b == 2 ? m_lopp + 1 : n - 1;
            if (r >= 0 && r < n)
                visaLopp(r);
        });
    }
    huvud->addWidget(DBNavigator2, 4, 0, 1, 2);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setDefaultSectionSize(36);
    panel2Layout()->addLayout(huvud);
    panel2Layout()->addWidget(DBGrid1, 1);
    for (int b = 0; b < DBNavigator::ButtonCount; ++b)
        DBNavigator1->button(DBNavigator::Button(b))->setEnabled(false);
    ToolBtnEmpty->setEnabled(false);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &Tfrmodds::ToolBtnSearchClick);
    connect(ToolBtnEmpty, &QToolButton::clicked, this, &Tfrmodds::ToolBtnEmptyClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("odds3.htm"))); });
    laddaformpos(this, 25, 30, 770, 480, QStringLiteral("Odds"));
}

bool Tfrmodds::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TfrmMall2::event(e);
}

void Tfrmodds::FormActivate()
{
    if (m_dm.curtvlid <= 0)
        return;
    // The day is already loaded, so only a change of race redraws anything. Returning to the
    // window on the same race therefore does not rebuild the grid.
    if (m_dag.id == m_dm.curdagid && m_dag.id > 0) {
        for (int i = 0; i < m_dag.lopp.size(); ++i)
            if (m_dag.lopp[i].id == m_dm.curtvlid && i != m_lopp)
                visaLopp(i);
        return;
    }
    oppnaDag(m_dm.curdagid, m_dm.curtvlid);
}

void Tfrmodds::oppnaDag(int dagid, int tvlid)
{
    try {
        // m_dag is assigned only after a successful read, so a DbError leaves the former day in
        // place.
        m_dag = OddsSnapshots::lasDag(m_dm, dagid);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    if (m_dag.id == 0 || m_dag.lopp.isEmpty())
        return;
    ToolBtnEmpty->setEnabled(true);
    m_dm.curdagid = m_dag.id;
    falt[QStringLiteral("datum")]->setText(m_dag.datum);
    falt[QStringLiteral("bannamn")]->setText(m_dag.bannamn);
    // Falls back to the first race when tvlid is not among the day's races, which is also how the
    // 0 from ToolBtnSearchClick() works.
    int index = 0;
    for (int i = 0; i < m_dag.lopp.size(); ++i)
        if (m_dag.lopp[i].id == tvlid)
            index = i;
    visaLopp(index);
}

void Tfrmodds::visaLopp(int index)
{
    if (index < 0 || index >= m_dag.lopp.size())
        return;
    m_lopp = index;
    const OddsSnapshots::Lopp &l = m_dag.lopp[index];
    m_dm.curtvlid = l.id;
    falt[QStringLiteral("lopp")]->setText(l.lopp);
    falt[QStringLiteral("startsatt")]->setText(l.startsatt);
    falt[QStringLiteral("distans")]->setText(l.distans);
    falt[QStringLiteral("division")]->setText(l.division);
    falt[QStringLiteral("banforh")]->setText(l.banforh);
    falt[QStringLiteral("v5")]->setText(l.v5);
    falt[QStringLiteral("v75")]->setText(l.v75);
    falt[QStringLiteral("forstapris")]->setText(l.forstapris);
    // The navigation goes before the model it was built on. Both are made anew for each race
    // because the register is tied to one race id; on the first call the pointers are null and
    // delete does nothing.
    delete m_nav;
    delete m_model;
    m_model = new RegisterModel(m_dm.db(), OddsSnapshots::oddsRegister(l.id), this);
    m_nav = new RegisterNavigation(DBNavigator1, DBGrid1, m_model, this);
    DBGrid1->setColumnWidth(0, 70);
    DBGrid1->setColumnWidth(1, 50);
    try {
        m_model->open();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(m_model->count()));
}

void Tfrmodds::ToolBtnSearchClick()
{
    // The old day is cleared before the picker is shown, and nothing here brings it back on a
    // cancel.
    ToolBtnEmptyClick();
    const int dag = valjTvldag();
    if (dag <= 0)
        return;
    oppnaDag(dag, 0);
}

void Tfrmodds::ToolBtnEmptyClick()
{
    // The order matters: first the navigation that uses the model, then the grid's link to it,
    // then the model itself. The pointers are set to null because visaLopp() deletes them again.
    delete m_nav;
    m_nav = nullptr;
    DBGrid1->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    // Only the window's own copy is reset. curdagid and curtvlid in m_dm stay, so a later
    // activation can open that day again.
    m_dag = {};
    m_lopp = -1;
    for (QLineEdit *e : std::as_const(falt))
        e->clear();
    for (int b = 0; b < DBNavigator::ButtonCount; ++b)
        DBNavigator1->button(DBNavigator::Button(b))->setEnabled(false);
    ToolBtnEmpty->setEnabled(false);
}

#include "moc_Tfrmodds.cpp"
