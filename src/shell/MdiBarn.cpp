#include "MdiBarn.h"

#include <algorithm>

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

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

void vidgaRam(QWidget *w, int extra)
{
    if (!w || extra <= 0)
        return;
    QWidget *ram = w;
    QMdiSubWindow *sub = nullptr;
    for (QWidget *p = w; p; p = p->parentWidget())
        if ((sub = qobject_cast<QMdiSubWindow *>(p)))
            break;
    if (sub)
        ram = sub;
    int grans = 0;
    if (sub && sub->mdiArea() && sub->mdiArea()->viewport()->width() > 0)
        grans = sub->mdiArea()->viewport()->width() - std::max(0, sub->x());
    else if (QScreen *s = ram->screen())
        grans = s->availableGeometry().width();
    int bredd = ram->width() + extra;
    if (grans > 0)
        bredd = std::min(bredd, std::max(grans, ram->width()));
    ram->resize(bredd, ram->height());
}

int saknadBredd(const QTableView *grid)
{
    // A grid not shown yet has no width of its own to measure against.
    if (!grid || !grid->model() || !grid->isVisible())
        return 0;
    int behov = 2 * grid->frameWidth();
    if (grid->verticalHeader()->isVisible())
        behov += grid->verticalHeader()->width();
    const QHeaderView *h = grid->horizontalHeader();
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c))
            behov += h->sectionSize(c);
    if (grid->verticalScrollBar()->isVisible())
        behov += grid->verticalScrollBar()->width();
    return std::max(0, behov - grid->width());
}
