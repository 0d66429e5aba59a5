/*
 * Lets the user pick one horse from the register by typing the start of a name or by choosing a
 * row. The constructor opens a read-only model over the horse table, and each change of the text
 * makes Edit1Change move the current row. That row is the only record of the choice: valdHast()
 * and valtNamn() both read it when called, so the opener can ask after the dialog is accepted.
 */
#include "Tdlghorse.h"
#include "GridTabbing.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "HorseCard.h"
#include "PanelStatusBar.h"
#include "RegisterModel.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tdlghorse::Tdlghorse(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("dlghorse"));
    setWindowTitle(QStringLiteral("Sök häst"));
    setModal(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // Fixed heights keep the view from sizing rows by their contents.
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avbryt"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    StatusBar1 = new PanelStatusBar({200}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Edit1);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(knappar);
    lay->addWidget(StatusBar1);
    resize(320, 420);

    RegisterDef s;
    s.table = QStringLiteral("horse");
    s.key = QStringLiteral("id");
    s.columns = {RegisterDef::Column{QStringLiteral("namn"), QStringLiteral("Namn")}};
    // The order must be by name, since Edit1Change uses a position among the names as a row number
    // in this list.
    s.orders = {RegisterDef::Order{QStringLiteral("Namn"), QStringLiteral("namn")}};
    s.readOnly = true;
    m_model = new RegisterModel(dm.db(), s, this);
    DBGrid1->setModel(m_model);
    // A failed read is reported but does not stop the dialog from being built. The status bar then
    // gets no count.
    try {
        m_model->open();
        StatusBar1->setText(0, QStringLiteral(" Antal hästar ") + QString::number(m_model->count()));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    // Connected after the model exists, because Edit1Change uses m_model without testing it.
    connect(Edit1, &QLineEdit::textChanged, this, &Tdlghorse::Edit1Change);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
}

void Tdlghorse::Edit1Change(const QString &text)
{
    // Clearing the field leaves the last row chosen, so valdHast() still returns that horse.
    if (text.isEmpty())
        return;
    try {
        const int rad = forstaHastFran(m_dm, versaler(text));
        // A position past the end is held to the last row: with 100 rows, 120 becomes 99. An empty
        // list gives -1, and the test below then leaves the grid alone.
        const int r = std::min(rad, m_model->rowCount() - 1);
        if (r >= 0) {
            DBGrid1->setCurrentIndex(m_model->index(r, 0));
            DBGrid1->scrollTo(m_model->index(r, 0), QAbstractItemView::PositionAtTop);
        }
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

// The key is the id column named in the model's definition. The current row counts whether it was
// reached by typing or by a click.
int Tdlghorse::valdHast() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? m_model->key(i.row()).toInt() : 0;
}

// Without a current row the name is an empty string, matching the 0 from valdHast().
QString Tdlghorse::valtNamn() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? m_model->value(i.row(), QStringLiteral("namn")).toString() : QString();
}

#include "moc_Tdlghorse.cpp"
