/*
 * Builds a modal-style list of placings and prizes with an OK button; the constructor adds no
 * rows, so they have to be put in through the public ListView1.
 */
#include "TdlgPrispengar.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TdlgPrispengar::TdlgPrispengar(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPrispengar"));
    setWindowTitle(QStringLiteral("Prispengar"));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // The list is flat, so no room is needed for expand arrows.
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Placering"), QStringLiteral("Pris")});
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(ListView1);
    lay->addWidget(ok, 0, Qt::AlignRight);
    resize(240, 280);
}
