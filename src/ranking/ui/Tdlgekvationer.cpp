/*
 * Fills a table with the equations that ekvationshuvuden returns and turns the chosen row into an
 * id and a short key text. Each show event runs visa through FormActivate, so the list is read
 * again every time and starturval has to be set before the dialog is shown. The OK button, a
 * double-click and Enter in the list all end in OKBtnClick, which writes ekvation and urval just
 * before it accepts. After a cancel both keep their earlier values, so the caller must look at the
 * dialog's result first.
 */
#include "Tdlgekvationer.h"
#include "DbError.h"
#include "EquationLookups.h"
#include "ErrorBox.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tdlgekvationer::Tdlgekvationer(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , lwShow(new QTableWidget(0, 3))
    , OKBtn(new QPushButton(QStringLiteral("&OK")))
    , CancelBtn(new QPushButton(QStringLiteral("&Avbryt")))
    , StatusBar1(new PanelStatusBar({250}))
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgekvationer"));
    setWindowTitle(QStringLiteral("Val av ekvation"));
    lwShow->setObjectName(QStringLiteral("lwShow"));
    lwShow->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Ekvation"), QStringLiteral("Borttag divisioner")});
    lwShow->verticalHeader()->hide();
    lwShow->setSelectionBehavior(QAbstractItemView::SelectRows);
    lwShow->setSelectionMode(QAbstractItemView::SingleSelection);
    lwShow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lwShow->setShowGrid(true);
    lwShow->setColumnWidth(1, 100);
    lwShow->setColumnWidth(2, 100);
    lwShow->installEventFilter(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(lwShow, 1);
    lay->addLayout(knappar);
    lay->addWidget(StatusBar1);
    resize(330, 300);

    connect(OKBtn, &QPushButton::clicked, this, &Tdlgekvationer::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(lwShow, &QTableWidget::cellDoubleClicked, this, [this] { lwShowDblClick(); });
}

void Tdlgekvationer::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void Tdlgekvationer::FormActivate()
{
    visa();
}

void Tdlgekvationer::visa()
{
    // The old rows go before the read, so after a database error the list is empty and OK can only
    // answer that nothing is chosen.
    lwShow->clearSelection();
    lwShow->setRowCount(0);
    QList<EquationHead> huvuden;
    try {
        huvuden = ekvationshuvuden(m_dm);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    // -1 stands for no match. Should two equations have the same four keys, the later row wins.
    int vald = -1;
    for (const EquationHead &h : huvuden) {
        const int rad = lwShow->rowCount();
        lwShow->insertRow(rad);
        // Only the first letter of each key is listed: the keys Abc, Def, Ghi and Jkl are shown as
        // "A D G J".
        const QString ekv = h.startsatt.left(1) + QLatin1Char(' ') + h.distans.left(1) + QLatin1Char(' ')
                            + h.division.left(1) + QLatin1Char(' ') + h.bana.left(1);
        lwShow->setItem(rad, 0, new QTableWidgetItem(QString::number(h.id)));
        lwShow->setItem(rad, 1, new QTableWidgetItem(ekv));
        lwShow->setItem(rad, 2, new QTableWidgetItem(h.bortdivision));
        // The comparison uses the whole keys, here "Abc Def Ghi Jkl", and is exact in case and
        // blanks, so starturval must be built in the same way.
        const QString nyckel = h.startsatt + QLatin1Char(' ') + h.distans + QLatin1Char(' ') + h.division
                               + QLatin1Char(' ') + h.bana;
        if (!starturval.isEmpty() && nyckel == starturval)
            vald = rad;
    }
    if (huvuden.isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Finns inga ekvationer"));
        return;
    }
    StatusBar1->setText(0, QStringLiteral("  Antal ekvationer %1").arg(huvuden.size()));
    // Columns as wide as their headings and keys, and the dialog as wide as the columns.
    lwShow->resizeColumnsToContents();
    vidgaRam(this, saknadBredd(lwShow));
    // A starturval that matches no equation falls back to the first row. An empty one selects
    // nothing, and the user has to choose before OK is accepted.
    if (vald < 0 && !starturval.isEmpty())
        vald = 0;
    if (vald >= 0) {
        lwShow->selectRow(vald);
        lwShow->setCurrentCell(vald, 0);
        lwShow->scrollToItem(lwShow->item(vald, 0));
    }
}

void Tdlgekvationer::OKBtnClick()
{
    // The table selects one whole row at a time, so the first selected item is enough to tell the
    // row.
    const QList<QTableWidgetItem *> valda = lwShow->selectedItems();
    if (valda.isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Inget är valt."));
        lwShow->setFocus();
        return;
    }
    const int rad = valda.first()->row();
    bool ok = false;
    const int id = lwShow->item(rad, 0) ? lwShow->item(rad, 0)->text().toInt(&ok) : 0;
    if (!ok) {
        ErrorBox::show(this, QStringLiteral("Ingen är valt."));
        return;
    }
    ekvation = id;
    // This is the shortened text of the second column, not the whole keys, so it is not in the
    // form that starturval needs.
    urval = lwShow->item(rad, 1)->text();
    accept();
}

void Tdlgekvationer::lwShowDblClick()
{
    OKBtnClick();
}

bool Tdlgekvationer::lwShowKeyDown(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    // The key counts as used even when OKBtnClick only showed a message. Passed on, it could reach
    // the default OK button and run the same check a second time.
    OKBtnClick();
    return true;
}

bool Tdlgekvationer::eventFilter(QObject *o, QEvent *e)
{
    // The type is tested before the cast, which is valid for key events only. Other events, and
    // other keys in the list, take the usual way through QDialog.
    if (o == lwShow && e->type() == QEvent::KeyPress && lwShowKeyDown(static_cast<QKeyEvent *>(e)))
        return true;
    return QDialog::eventFilter(o, e);
}
