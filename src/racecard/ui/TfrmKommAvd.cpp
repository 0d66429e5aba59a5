/*
 * Lists comments for the bet type and leg range that the caller stores in the public fields. The
 * constructor only builds the empty list; visa() fills it, called directly or by event() on
 * activation, so the fields must be set first.
 */
#include "TfrmKommAvd.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Kommentarer.h"
#include "MdiBarn.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmKommAvd::TfrmKommAvd(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmKommAvd"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kommentarer"));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Avd"), QStringLiteral("Kommentar"), QStringLiteral("Plac.")});
    ListView1->setColumnWidth(0, 40);
    ListView1->setColumnWidth(1, 400);
    ListView1->setColumnWidth(2, 40);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(ListView1);
    // Without an MDI area the widget stays an ordinary one under its parent.
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 50, 100, 520, 310, windowTitle());
}

void TfrmKommAvd::visa()
{
    // Cleared before the query, so a DbError leaves an empty list, not the rows of an earlier
    // choice.
    ListView1->clear();
    for (const Kommentarer::Rad &r : Kommentarer::kommavd(m_dm, datum, bana, typ, first, last))
        new QTreeWidgetItem(ListView1, {r.avd, r.kommentar, r.plac});
}

bool TfrmKommAvd::event(QEvent *e)
{
    // An empty datum means the caller has not set the fields yet, so activation reads nothing.
    if (e->type() == QEvent::WindowActivate && !datum.isEmpty()) {
        try {
            visa();
        } catch (const DbError &fel) {
            ErrorBox::show(this, fel.text());
        }
    }
    return QWidget::event(e);
}

void TfrmKommAvd::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    QWidget::closeEvent(e);
}
