#include "OddsFonster.h"

#include "TfrmOddshistorik.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>

namespace OddsFonster {

QToolButton *knapp(QToolBar *tb, const char *namn, const QString &hint, QStyle::StandardPixmap ikon)
{
    auto *b = new QToolButton(tb);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(hint);
    b->setIcon(tb->style()->standardIcon(ikon));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(32, 31);
    tb->addWidget(b);
    return b;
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
