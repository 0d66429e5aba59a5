#pragma once

#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWindow>
#include <QtTest>

// A click on the close box of an MDI child's title bar, as a user's click
// arrives: through the window system at the top-level window, so that it passes
// every application event filter on its way to the frame. The box is where the
// style draws it on the frame Qt paints (a border of 4 pixels around a title
// bar of the style's height).
inline QPoint closeBoxOf(QMdiSubWindow *sub)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    const int border = 4;
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub) + border;
    opt.rect = QRect(border, border, sub->width() - 2 * border, height - border);
    const QRect box = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub);
    return box.center();
}

inline void clickCloseBox(QMdiSubWindow *sub)
{
    QWidget *top = sub->window();
    const QPoint at = sub->mapTo(top, closeBoxOf(sub));
    // The frame answers a press on the button the pointer is over; a pointer
    // already standing there from an earlier click has told nothing to this frame.
    QTest::mouseMove(top->windowHandle(), at - QPoint(1, 1));
    QTest::mouseMove(top->windowHandle(), at);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}
