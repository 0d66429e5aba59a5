/*
 * Fills a two-column tree in an MDI child window with a race day's comments. initiera() only
 * stores the key values and reads nothing, so it has to come before visa(), which queries the
 * database with them and builds the rows. The window position is loaded at the end of construction
 * and stored again on close.
 */
#include "TfrmVisaKomm.h"

#include "Formpositioner.h"
#include "Kommentarer.h"
#include "MdiBarn.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmVisaKomm::TfrmVisaKomm(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmVisaKomm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kommentarer"));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Lopp"), QStringLiteral("Kommentar")});
    ListView1->setColumnWidth(0, 40);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(ListView1);
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 0, 550, 425, 500, windowTitle());
}

void TfrmVisaKomm::initiera(const QString &datum, const QString &bana, const QString &typ, int first, int last)
{
    p_datum = datum;
    p_bana = bana;
    p_typ = typ;
    p_first = first;
    p_last = last;
}

void TfrmVisaKomm::visa()
{
    // Emptied before the query, so a repeated call does not double the rows, and a DbError leaves
    // an empty list.
    ListView1->clear();
    // The whole day, whatever range the opener had in hand.
    for (const Kommentarer::Rad &r : Kommentarer::visakomm(m_dm, p_datum, p_bana, p_first, p_last))
        new QTreeWidgetItem(ListView1, {r.avd, r.kommentar});
}

void TfrmVisaKomm::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    QWidget::closeEvent(e);
}
