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
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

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
    lay->addLayout(knappar);
    resize(330, 360);

    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &Tdlgtvldagar::DateTimePicker1Change);
}

void Tdlgtvldagar::setDataSet(ClientDataSet *ds)
{
    m_ds = ds;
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
        m_ds->first();
        const QDate idag = Clock::instance().today();
        {
            const QSignalBlocker b(DateTimePicker1); // the program's own setting is no change by the user
            DateTimePicker1->setDate(idag);
        }
        m_ds->locate(QStringLiteral("datum"), {idag});
    }
    // Other windows and the data module switch its index for their key searches.
    m_ds->setIndexFieldNames(QStringLiteral("datum;bana"));
    DBGrid1->setFocus();
}

void Tdlgtvldagar::DateTimePicker1Change()
{
    if (m_ds && m_ds->isOpen())
        m_ds->locate(QStringLiteral("datum"), {DateTimePicker1->date()});
}

void Tdlgtvldagar::DBGrid1DblClick()
{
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
            OKBtn->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

#include "moc_Tdlgtvldagar.cpp"
