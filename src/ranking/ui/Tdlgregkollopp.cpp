/*
 * Shows races in a sorted, read-only grid and lets the user accept one of them. The data set lives
 * in memory and is empty when the dialog is made; filling dstvl and reading its current record
 * afterwards is left to the code that uses the dialog. The navigator and the grid work on the same
 * data set. OK, a double-click and Enter in the grid all accept without copying the choice
 * anywhere.
 */
#include "Tdlgregkollopp.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "Formpositioner.h"
#include "Tdm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tdlgregkollopp::Tdlgregkollopp(Tdm &dm, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgregkollopp"));
    setModal(true);
    Label1 = new QLabel(QStringLiteral("Urval"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    dstvl = new ClientDataSet(dm.db(), this);
    dstvl->setObjectName(QStringLiteral("dstvl"));
    const QMetaType text(QMetaType::QString);
    // The fields are defined here, with no provider name and no open(), unlike the data set of
    // TfrmEkvgrp, which reads its rows from the database.
    dstvl->createDataSet({{QStringLiteral("datum"), text, 70}, {QStringLiteral("bana"), text, 40},
                          {QStringLiteral("lopp"), text, 40}});
    // Races are ordered by date, then by track within the date, then by race within the track.
    dstvl->setIndexFieldNames(QStringLiteral("datum;bana;lopp"));
    dsrctvl = new DataSetModel(dstvl, this);
    dsrctvl->setReadOnly(true);
    dsrctvl->setDisplayLabel(QStringLiteral("datum"), QStringLiteral("Datum"));
    dsrctvl->setDisplayLabel(QStringLiteral("bana"), QStringLiteral("Bana"));
    dsrctvl->setDisplayLabel(QStringLiteral("lopp"), QStringLiteral("Lopp"));
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSet(dstvl);
    // Only the buttons that move between rows are shown, in keeping with the read-only model.
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrctvl);
    DBGrid1->installEventFilter(this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *rubrik = new QHBoxLayout;
    rubrik->addWidget(Label1);
    rubrik->addWidget(Label2, 1);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(rubrik);
    lay->addWidget(DBNavigator1);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(knappar);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The view sends this signal for a valid cell only, so a double-click on the empty area below
    // the rows does not accept. OK and Enter make no such test and also accept an empty list.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    laddaformpos(this, 150, 250, 300, 400, QStringLiteral("Tävlingar"));
}

bool Tdlgregkollopp::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            accept();
            // The key stops here, so neither the grid nor the default button handles it after the
            // dialog has been accepted.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tdlgregkollopp::done(int r)
{
    // Runs for accept and reject alike, so the position is kept in both cases.
    sparaformpos(this);
    QDialog::done(r);
}
