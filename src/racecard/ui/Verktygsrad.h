#pragma once

#include <QAction>
#include <QToolBar>

// A button the template put on its tool bar is hidden through its action:
// the tool bar shows its widgets by their actions.
inline void doljKnapp(QToolBar *tb, QWidget *knapp)
{
    for (QAction *a : tb->actions())
        if (tb->widgetForAction(a) == knapp)
            a->setVisible(false);
}
