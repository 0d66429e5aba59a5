/*
 * A modal picker for one of the active group's equations, kept and reused between calls through
 * forRun. Each time it is shown, showEvent runs FormActivate, which reloads the list, filters it
 * on the dependent variable and goes back to the equation with the remembered keys. OK, double
 * click and Enter all end in OKBtnClick, which stores the current row's keys in starts, dist, divi
 * and bana before accepting.
 */
#include "Tdlgekvation2.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "EquationLookups.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Tdm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Tdlgekvation2::Tdlgekvation2(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgekvation2"));
    setModal(true);
    dsmlr = new ClientDataSet(dm.db(), this);
    dsmlr->setObjectName(QStringLiteral("dsmlr"));
    const QMetaType heltal(QMetaType::Int);
    const QMetaType text(QMetaType::QString);
    // The field order matters in two places: lasin appends its values by position, and the
    // headings below are paired with the first six fields by index. typ comes last since it serves
    // only the filter and has no column.
    dsmlr->createDataSet({{QStringLiteral("id"), heltal},
                          {QStringLiteral("startsatt"), text, 1},
                          {QStringLiteral("distans"), text, 1},
                          {QStringLiteral("division"), text, 1},
                          {QStringLiteral("bana"), text, 5},
                          {QStringLiteral("bortdivision"), text, 10},
                          {QStringLiteral("typ"), heltal}});
    dsmlr->setIndexFieldNames(QStringLiteral("startsatt;distans;division;bana"));
    dsrcmlr = new DataSetModel(dsmlr, this);
    dsrcmlr->setReadOnly(true);
    dsrcmlr->setColumns({QStringLiteral("id"), QStringLiteral("startsatt"), QStringLiteral("distans"),
                         QStringLiteral("division"), QStringLiteral("bana"), QStringLiteral("bortdivision")});
    const QStringList rubriker{QStringLiteral("Id"),       QStringLiteral("Startsätt"), QStringLiteral("Distans"),
                               QStringLiteral("Division"), QStringLiteral("Bana"),      QStringLiteral("Bortdivision")};
    for (int i = 0; i < rubriker.size(); ++i)
        dsrcmlr->setDisplayLabel(dsmlr->field(i).name, rubriker.at(i));
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcmlr);
    // Lets eventFilter take Enter while the grid has the focus.
    DBGrid1->installEventFilter(this);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(knappar);

    connect(OKBtn, &QPushButton::clicked, this, &Tdlgekvation2::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &Tdlgekvation2::OKBtnClick);
    laddaformpos(this, 150, 250, 480, 360, QStringLiteral("Val av ekvation"));
    lasin();
}

Tdlgekvation2 &Tdlgekvation2::forRun(Tdm &dm, QWidget *caller)
{
    // A QPointer turns null when the picker is deleted along with its parent window, so the next
    // call makes a new one instead of using a dead pointer.
    static QPointer<Tdlgekvation2> picker;
    QWidget *top = caller ? caller->window() : nullptr;
    // The picker is bound to one Tdm and one top window. If either differs it is replaced, and the
    // remembered keys are lost with it.
    if (picker && (&picker->m_dm != &dm || picker->parentWidget() != top)) {
        delete picker;
        picker = nullptr;
    }
    if (!picker)
        picker = new Tdlgekvation2(dm, top);
    return *picker;
}

// Read again at every activation, so that an equation fitted or copied
// during the run is there at once.
void Tdlgekvation2::lasin()
{
    QList<EquationHead> huvuden;
    // When the read fails huvuden stays empty, so after the message the list is emptied too and no
    // old rows remain to choose from.
    try {
        huvuden = gruppekvationer(m_dm);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    dsmlr->disableControls();
    // The filter has to go before the emptying loop; with it on, rows of the other typ could be
    // hidden from the loop, survive it and appear twice after the reload.
    dsmlr->setFilter({});
    while (!dsmlr->isEmpty()) {
        dsmlr->first();
        dsmlr->deleteRecord();
    }
    for (const EquationHead &h : huvuden)
        dsmlr->appendLoaded({h.id, h.startsatt, h.distans, h.division, h.bana, h.bortdivision, h.typ});
    dsmlr->enableControls();
}

void Tdlgekvation2::FormActivate()
{
    // Reloading clears the filter, so the filter and the position must be set after it.
    lasin();
    // Only 1 means Placering; any other value of beroende selects typ 2, the Tid equations, as in
    // the message of OKBtnClick.
    const int typ = m_dm.beroende == 1 ? 1 : 2;
    dsmlr->setFilter([typ](const DataSetRow &r) { return r.value(QStringLiteral("typ")).toInt() == typ; });
    dsmlr->first();
    // Looks for the remembered keys when there are any. If that equation is gone, or belongs to
    // the other typ, the first row is chosen instead.
    if (!starts.isEmpty() && !dsmlr->locate(QStringLiteral("startsatt;distans;division;bana"), {starts, dist, divi, bana}))
        dsmlr->first();
}

void Tdlgekvation2::OKBtnClick()
{
    // An empty list is the group's state, not a slip: say where equations come from.
    if (dsmlr->isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Ekvationsgruppen har inga ekvationer för %1 att välja: beräkna dem under "
                                            "Program → Regression")
                                 .arg(m_dm.beroende == 1 ? QStringLiteral("Placering") : QStringLiteral("Tid")));
        // The dialog stays open, with the remembered keys unchanged.
        return;
    }
    // The keys are copied out because the rows themselves are deleted and read again at the next
    // activation.
    starts = dsmlr->asString(QStringLiteral("startsatt"));
    dist = dsmlr->asString(QStringLiteral("distans"));
    divi = dsmlr->asString(QStringLiteral("division"));
    bana = dsmlr->asString(QStringLiteral("bana"));
    accept();
}

void Tdlgekvation2::showEvent(QShowEvent *e)
{
    // Filled before the base class handles the event, so the list is current when the dialog
    // appears.
    FormActivate();
    QDialog::showEvent(e);
}

bool Tdlgekvation2::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            OKBtnClick();
            // The key stops here; passed on, it could also reach the default OK button and run
            // OKBtnClick again.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tdlgekvation2::done(int r)
{
    // accept and reject both pass through done, so the window's place is saved after Cancel as
    // well as after OK.
    sparaformpos(this);
    QDialog::done(r);
}
