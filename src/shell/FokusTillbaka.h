#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// Held while a box is up: when it ends, the window that showed the box has
// the keyboard again. The window system brings forward whichever window it
// likes when a box closes (another top-level window of the program, such as
// the daily double), and a widget that held the keyboard may be gone by then;
// so the window the box was about becomes the active one again (and the MDI
// child it is in the active child), and the widget that had the keyboard gets
// it back, or, when that is gone, the box's parent.
class QAbstractItemView;

// Runs `box` (a box about a cell the user typed into) once the grid's cell
// editor is closed, with the keyboard in the grid, when an editor is open;
// at once otherwise. A box shown while the editor is being closed leaves the
// window with no widget to give the keyboard back to.
void efterCellen(QAbstractItemView *grid, const std::function<void()> &box);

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
    // Where the keyboard goes when the widget that had it is gone by then (a
    // grid's cell editor closes after the box): its nearest ancestor that takes it.
    QPointer<QWidget> m_ersatt;
    bool m_klar = false;
};
