/*
 * Makes the tool buttons and read-only race fields of the odds-movement windows, and opens a
 * starter's odds history in a window of its own.
 */
#include "OddsFonster.h"
#include "Verktygsknapp.h"

#include "TfrmOddshistorik.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>

namespace OddsFonster {

QToolButton *knapp(QToolBar *tb, const char *namn, const QString &hint, QStyle::StandardPixmap ikon)
{
    return verktygsknapp(tb, namn, hint, ikon);
}

QLineEdit *falt(QWidget *parent, const char *namn, int bredd)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(namn));
    e->setReadOnly(true);
    e->setFixedWidth(bredd);
    return e;
}

QWidget *oddshistorik(QWidget *fran, const Toddsoas &odds, int tvlid, int spar, const QString &titel, int maxPunkter)
{
    QMdiArea *mdi = nullptr;
    // The search starts at `fran` itself and stops at the nearest MDI area. Without one, the
    // history becomes a separate window with the window of `fran` as parent.
    for (QWidget *w = fran; w && !mdi; w = w->parentWidget())
        mdi = qobject_cast<QMdiArea *>(w);
    auto *f = new TfrmOddshistorik(mdi, mdi ? nullptr : fran->window());
    if (!mdi)
        f->setWindowFlag(Qt::Window);
    f->visa(titel, oddshistorik(odds, tvlid, spar, maxPunkter));
    f->show();
    return f;
}

} // namespace OddsFonster
