/*
 * Lists the driver changes of one race day in a table that can't be edited. The opener fills in
 * the date in Edit1 and the track in bana, then calls initierakbyte(), which reads the changes and
 * rebuilds m_lista; the grid and the navigator buttons work on that model.
 */
#include "TfrmKuskByte.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "DriverChanges.h"
#include "ErrorBox.h"
#include "Formpositioner.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmKuskByte::TfrmKuskByte(QMdiArea *mdi, Tdm &dm)
    : TfrmMall2(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmKuskByte"));
    // A list with nothing to run: no tool bar.
    ToolBar1->hide();
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    // Relies on First, Prior, Next and Last having the values 0 to 3 in that order.
    for (int b = 0; b < 4; ++b) {
        DBNavigator1->button(DBNavigator::Button(b))->setEnabled(true);
        connect(DBNavigator1->button(DBNavigator::Button(b)), &QToolButton::clicked, this, [this, b] {
            const int n = m_lista->rowCount();
            int r = DBGrid1->currentIndex().row();
            // A target outside the list is ignored. With five rows, Next on row 4 gives 5 and
            // nothing moves; in an empty list Last gives -1. With no current row r is -1, so Next
            // goes to row 0.
            r = b == 0 ? 0 : b == 1 ? r - 1 : b == 2 ? r + 1 : n - 1;
            if (r >= 0 && r < n)
                DBGrid1->setCurrentIndex(m_lista->index(r, 0));
        });
    }
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    auto *huvud = new QHBoxLayout;
    huvud->addWidget(new QLabel(QStringLiteral("Datum"), this));
    huvud->addWidget(Edit1);
    huvud->addWidget(new QLabel(QStringLiteral("Bana"), this));
    huvud->addWidget(Edit2);
    m_lista = new QStandardItemModel(0, 5, this);
    m_lista->setHorizontalHeaderLabels({QStringLiteral("Lopp"), QStringLiteral("Spår"), QStringLiteral("Häst"),
                                        QStringLiteral("Ny kusk"), QStringLiteral("Utbytt kusk")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_lista);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    panel2Layout()->addLayout(huvud);
    panel2Layout()->addWidget(DBGrid1, 1);
    laddaformpos(this, 35, 50, 700, 400, QStringLiteral("KuskByte"));
}

// Empties the list before reading, so a database error leaves no rows from an earlier day under
// the new date.
void TfrmKuskByte::initierakbyte()
{
    m_lista->removeRows(0, m_lista->rowCount());
    QList<Kuskbyte> l;
    try {
        // The leading :: is needed to reach the free function, since the plain name would find
        // this method, which takes no arguments. The track is chosen by bana; the name in Edit2 is
        // for display only.
        l = ::initierakbyte(m_dm, Edit1->text(), bana);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    for (const Kuskbyte &k : l) {
        QList<QStandardItem *> rad{new QStandardItem(QString::number(k.lopp)), new QStandardItem(QString::number(k.spar)),
                                   new QStandardItem(k.hast), new QStandardItem(k.kusk1), new QStandardItem(k.kusk2)};
        m_lista->appendRow(rad);
    }
    if (!l.isEmpty())
        DBGrid1->setCurrentIndex(m_lista->index(0, 0));
}

#include "moc_TfrmKuskByte.cpp"
