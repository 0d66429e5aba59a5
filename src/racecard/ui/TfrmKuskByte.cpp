#include "TfrmKuskByte.h"

#include "Formpositioner.h"
#include "Kuskbyten.h"
#include "MdiBarn.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmKuskByte::TfrmKuskByte(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmKuskByte"));
    setAttribute(Qt::WA_DeleteOnClose);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Lopp"), QStringLiteral("Spår"), QStringLiteral("Häst"),
                                        QStringLiteral("Ny kusk"), QStringLiteral("Utbytt kusk")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    auto *topp = new QHBoxLayout;
    topp->addWidget(Edit1);
    topp->addWidget(Edit2);
    topp->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(topp);
    lay->addWidget(DBGrid1);
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 35, 50, 700, 400, QStringLiteral("KuskByte"));
}

void TfrmKuskByte::initierakbyte()
{
    const QList<Kuskbyte> l = kuskbyten(m_dm, Edit1->text(), bana);
    DBGrid1->setRowCount(int(l.size()));
    for (int i = 0; i < int(l.size()); ++i) {
        const Kuskbyte &k = l.at(i);
        const QStringList t{QString::number(k.lopp), QString::number(k.spar), k.hast, k.kusk1, k.kusk2};
        for (int c = 0; c < t.size(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(t.at(c)));
    }
}

void TfrmKuskByte::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
