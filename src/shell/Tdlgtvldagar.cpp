#include "Tdlgtvldagar.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>

Tdlgtvldagar *dlgtvldagar = nullptr;

Tdlgtvldagar::Tdlgtvldagar(QWidget *parent)
    : QDialog(parent)
    , DateTimePicker1(new QDateEdit)
    , DBNavigator1(new DBNavigator)
    , DBGrid1(new DBGrid)
    , OKBtn(new QPushButton(QStringLiteral("&OK")))
    , CancelBtn(new QPushButton(QStringLiteral("&Avsluta")))
    , StatusLabel(new QLabel)
{
    setObjectName(QStringLiteral("dlgtvldagar"));
    setWindowTitle(QStringLiteral("Tävlingar"));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    DBNavigator1->setFixedSize(100, 25);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Four short columns: they share the width, so the id is never scrolled out of sight.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));

    auto *datum = new QLabel(QStringLiteral("Datum"));
    datum->setBuddy(DateTimePicker1);
    auto *topp = new QHBoxLayout;
    topp->addWidget(datum);
    topp->addWidget(DateTimePicker1);
    topp->addStretch();
    topp->addWidget(DBNavigator1);

    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(topp);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(StatusLabel);
    lay->addLayout(knappar);
    resize(400, 380); // the four columns side by side

    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &Tdlgtvldagar::DateTimePicker1Change);
}

ClientDataSet *Tdlgtvldagar::dataSet() const
{
    return m_ds;
}

void Tdlgtvldagar::setDataSet(ClientDataSet *ds)
{
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    m_varTom = ds && ds->isOpen() && ds->isEmpty();
    if (ds)
        connect(ds, &ClientDataSet::currentRowChanged, this, &Tdlgtvldagar::rowMoved);
    delete m_model;
    m_model = nullptr;
    if (ds) {
        m_model = new DataSetModel(ds, this);
        m_model->setReadOnly(true);
        m_model->setColumns({QStringLiteral("datum"), QStringLiteral("bana"), QStringLiteral("typ"), QStringLiteral("id")});
        m_model->setDisplayLabel(QStringLiteral("datum"), QStringLiteral("Datum"));
        m_model->setDisplayLabel(QStringLiteral("bana"), QStringLiteral("Bana"));
        m_model->setDisplayLabel(QStringLiteral("typ"), QStringLiteral("Typ"));
        m_model->setDisplayLabel(QStringLiteral("id"), QStringLiteral("Id"));
    }
    DBGrid1->setDataSetModel(m_model);
    DBNavigator1->setDataSet(ds);
}

void Tdlgtvldagar::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    try {
        FormActivate();
    } catch (const DbError &ex) {
        ErrorBox::show(this, ex.text());
    } catch (const std::exception &ex) {
        ErrorBox::show(this, QString::fromUtf8(ex.what()));
    }
}

void Tdlgtvldagar::FormActivate()
{
    if (!m_ds)
        return;
    if (!m_ds->isOpen()) {
        m_ds->open();
        m_ds->setIndexFieldNames(QStringLiteral("datum;bana"));
        // Today's first race day; without one the latest, the day the start
        // lists were last read for, rather than the oldest of the history.
        if (!m_ds->locate(QStringLiteral("datum"), {Clock::instance().today()}))
            m_ds->last();
    } else {
        // The list is the data module's cache: race days imported since it was
        // read must be found too. The row chosen last stays chosen.
        m_ds->refresh();
        // A list that was empty (a new database at start) stands on the first
        // row of what an import brought: today is looked up again, as a new
        // start would.
        if (m_varTom && !m_ds->isEmpty()) {
            m_ds->setIndexFieldNames(QStringLiteral("datum;bana"));
            if (!m_ds->locate(QStringLiteral("datum"), {Clock::instance().today()}))
                m_ds->last();
        }
    }
    m_varTom = m_ds->isEmpty();
    // Other windows and the data module switch its index for their key searches.
    m_ds->setIndexFieldNames(QStringLiteral("datum;bana"));
    showRowDate();
    DBGrid1->setFocus();
}

QDate Tdlgtvldagar::rowDate() const
{
    if (!m_ds || !m_ds->isOpen() || m_ds->isEmpty())
        return {};
    return m_ds->fieldByName(QStringLiteral("datum")).toDate();
}

void Tdlgtvldagar::showRowDate()
{
    const QDate d = rowDate();
    {
        const QSignalBlocker b(DateTimePicker1); // the program's own setting is no change by the user
        DateTimePicker1->setDate(d.isValid() ? d : Clock::instance().today());
    }
    StatusLabel->clear();
}

void Tdlgtvldagar::rowMoved()
{
    // A row chosen in the grid or by the navigator brings its date along; a
    // move made by the date field leaves the field as the user is typing it.
    if (!m_locating && isVisible())
        showRowDate();
}

void Tdlgtvldagar::DateTimePicker1Change()
{
    if (!m_ds || !m_ds->isOpen())
        return;
    const QDate d = DateTimePicker1->date();
    m_locating = true;
    const bool funnen = m_ds->locate(QStringLiteral("datum"), {d});
    m_locating = false;
    StatusLabel->setText(funnen ? QString() : QStringLiteral("Inga tävlingar ") + d.toString(QStringLiteral("yyyy-MM-dd")));
}

void Tdlgtvldagar::accept()
{
    if (m_ds && m_ds->isOpen() && !m_ds->isEmpty() && rowDate() != DateTimePicker1->date()) {
        StatusLabel->setText(QStringLiteral("Inga tävlingar ") + DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")));
        return;
    }
    QDialog::accept();
}

void Tdlgtvldagar::DBGrid1DblClick()
{
    // The grid's own choice is the highlighted row, whatever the date field says.
    showRowDate();
    OKBtn->click();
}

bool Tdlgtvldagar::eventFilter(QObject *o, QEvent *e)
{
    // DBGrid1DblClick: a double click anywhere in the grid is OK, on the row
    // its first click moved to.
    if (o == DBGrid1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        DBGrid1DblClick();
        return true;
    }
    // DBGrid1KeyDown: Enter in the grid is OK.
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGrid1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

#include "moc_Tdlgtvldagar.cpp"
