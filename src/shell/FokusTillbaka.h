#pragma once

#include <QPointer>
#include <QWidget>

// Held while a box is up: when it ends, the window that showed the box has
// the keyboard again. The window system brings forward whichever window it
// likes when a box closes (another top-level window of the program, such as
// the daily double), and a widget that held the keyboard may be gone by then;
// so the window the box was about becomes the active one again (and the MDI
// child it is in the active child), and the widget that had the keyboard gets
// it back, or, when that is gone, the box's parent.
class FokusTillbaka
{
public:
    explicit FokusTillbaka(QWidget *parent);
    ~FokusTillbaka();
    FokusTillbaka(const FokusTillbaka &) = delete;
    FokusTillbaka &operator=(const FokusTillbaka &) = delete;

    // Gives the keyboard back now (also done when the object ends).
    void aterstall();

private:
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_fokus;
    bool m_klar = false;
};
