/*
 * Lets the user pick one chart group from a list read from the database. The caller runs oppna
 * before showing the dialog, then reads id once it is accepted. The row's text carries the choice:
 * oppna writes the group's number into the first column and BitBtnOKClick parses it back.
 */
#include "Tdlggrafgrupp.h"

#include "ErrorBox.h"
#include "Grafikgrupper.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

Tdlggrafgrupp::Tdlggrafgrupp(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlggrafgrupp"));
    setWindowTitle(QStringLiteral("Grafik grupper"));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Grupp")});
    ListView1->setColumnWidth(0, 50);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    BitBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setDefault(true);
    BitBtnAvsluta = new QPushButton(QStringLiteral("&Avsluta"), this);
    BitBtnAvsluta->setObjectName(QStringLiteral("BitBtnAvsluta"));
    auto *k = new QHBoxLayout;
    k->addWidget(Label1);
    k->addStretch();
    k->addWidget(BitBtnOK);
    k->addWidget(BitBtnAvsluta);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(ListView1);
    lay->addLayout(k);
    connect(BitBtnOK, &QPushButton::clicked, this, &Tdlggrafgrupp::BitBtnOKClick);
    connect(BitBtnAvsluta, &QPushButton::clicked, this, &QDialog::reject);
    // A double click takes the same path as OK; the signal's item and column are dropped, since
    // the slot reads the current item.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Tdlggrafgrupp::BitBtnOKClick);
    resize(300, 340);
}

void Tdlggrafgrupp::oppna()
{
    ListView1->clear();
    // The old rows are already gone here, so if the read throws, the list stays empty and the
    // exception goes on to the caller.
    const QList<Grafikgrupper::Grupp> g = Grafikgrupper::grupper(m_dm);
    for (const Grafikgrupper::Grupp &x : g)
        new QTreeWidgetItem(ListView1, {QString::number(x.id), x.grupp});
    Label1->setText(QStringLiteral("  Antal ") + QString::number(g.size()));
    if (ListView1->topLevelItemCount() > 0) {
        // A current row lets the user accept at once with Enter, OK being the default button.
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
        ListView1->setFocus();
    }
}

void Tdlggrafgrupp::BitBtnOKClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it) {
        ErrorBox::show(this, QStringLiteral("Inget är valt."));
        ListView1->setFocus();
        return;
    }
    bool ok = false;
    const int nr = it->text(0).toInt(&ok);
    if (!ok) {
        ErrorBox::show(this, QStringLiteral("Ingen är valt."));
        return;
    }
    // id is set just before accept, so a cancelled dialog leaves it at its earlier value, 0 in a
    // new dialog.
    id = nr;
    accept();
}
