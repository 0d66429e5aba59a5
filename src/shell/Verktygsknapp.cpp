#include "Verktygsknapp.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

QToolButton *verktygsknapp(QToolBar *tb, const char *namn, const QString &hint, QStyle::StandardPixmap ikon)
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

void visaVerktygsknapp(QToolButton *knapp, bool synlig)
{
    if (auto *tb = qobject_cast<QToolBar *>(knapp->parentWidget())) {
        for (QAction *a : tb->actions()) {
            if (tb->widgetForAction(a) == knapp) {
                a->setVisible(synlig);
                return;
            }
        }
    }
    knapp->setVisible(synlig);
}
