/*
 * Shows a stored table of winners and odds per rank for one field size at a time. The data set is
 * opened once in the constructor, and after that a new choice in the list only swaps the filter on
 * it, without a new read started from here. Grid, model and filter all work on the same dsvpla.
 */
#include "TdlgVinstchans.h"

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Tdm.h"
#include "Vinstchans.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TdlgVinstchans::TdlgVinstchans(Tdm &dm, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgVinstchans"));
    setWindowTitle(QStringLiteral("Vinstchans per rank"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (int i = 4; i <= 15; ++i)
        ComboBox1->addItem(QString::number(i));
    // Chosen before the signal is connected, because the slot uses dsvpla, which does not exist
    // yet at this point.
    ComboBox1->setCurrentText(QStringLiteral("12"));

    dsvpla = new ClientDataSet(dm.db(), this);
    dsvpla->setObjectName(QStringLiteral("dsvpla"));
    auto *model = new DataSetModel(dsvpla, this);
    model->setColumns({QStringLiteral("id"), QStringLiteral("rank"), QStringLiteral("vinnare"), QStringLiteral("proc"),
                       QStringLiteral("odds")});
    model->setDisplayLabel(QStringLiteral("rank"), QStringLiteral("Rank"));
    model->setDisplayLabel(QStringLiteral("vinnare"), QStringLiteral("Vinnare"));
    model->setDisplayLabel(QStringLiteral("proc"), QStringLiteral("%"));
    model->setDisplayLabel(QStringLiteral("odds"), QStringLiteral("Odds"));
    model->setDecimals(QStringLiteral("proc"), 2);
    model->setReadOnly(true);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(model);
    DBGrid1->verticalHeader()->hide();

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    auto *avsluta = new QPushButton(QStringLiteral("&Avsluta"), this);
    avsluta->setObjectName(QStringLiteral("CancelBtn"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(avsluta, &QPushButton::clicked, this, &QDialog::reject);

    auto *topp = new QHBoxLayout;
    topp->addWidget(new QLabel(QStringLiteral("Ant i lopp"), this));
    topp->addWidget(ComboBox1);
    topp->addStretch(1);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch(1);
    knappar->addWidget(ok);
    knappar->addWidget(avsluta);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topp);
    l->addWidget(DBGrid1, 1);
    l->addLayout(knappar);
    resize(420, 460);

    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TdlgVinstchans::ComboBox1Change);
    // A database error is shown to the user and construction goes on, so the dialog still comes
    // up, then without rows.
    try {
        oppnavpla(*dsvpla);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    // The default choice was made before the connection, so its filter has to be applied by hand.
    ComboBox1Change();
}

void TdlgVinstchans::ComboBox1Change()
{
    // The list holds just the numbers 4 to 15, so the conversion cannot fail.
    const int id = ComboBox1->currentText().toInt();
    // The number is captured by value, so the filter stays valid after this method has returned.
    dsvpla->setFilter([id](const DataSetRow &r) { return r.value(QStringLiteral("id")).toInt() == id; });
}
