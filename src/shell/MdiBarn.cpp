#include "MdiBarn.h"

#include <QMdiArea>
#include <QMdiSubWindow>

QMdiSubWindow *laggTillMdi(QMdiArea *mdi, QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()); sub && sub->mdiArea() == mdi)
        return sub;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}
