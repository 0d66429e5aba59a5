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
    // A window that closes itself at the end of its run, or whose creation
    // failed half-way, takes its frame with it; queued, because the frame may be
    // the one destroying it, and a frame already gone is not called.
    QObject::connect(w, &QObject::destroyed, sub, [sub] { sub->close(); }, Qt::QueuedConnection);
    return sub;
}
