#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` on the next modal window once it is up (a message box, a
// dialog), looking for it every 10 ms, `tries` times at most.
inline void whenModal(std::function<void(QWidget *)> act, int tries = 200)
{
    QTimer::singleShot(10, [act, tries] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            act(w);
            return;
        }
        if (tries > 0)
            whenModal(act, tries - 1);
    });
}
