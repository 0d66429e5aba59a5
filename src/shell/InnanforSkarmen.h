#pragma once

class QWidget;

// A window of its own that keeps no place in the window-position store (a
// dialog, a grid shown beside its window) is brought inside the screen when
// it is shown, as laddaformpos brings the others: its frame moved inside, and
// the window shrunk, never below what it needs, where it is larger than the
// screen. Kept with the store in Formpositioner.cpp, which does the same for
// the windows it places.
void innanforSkarmen(QWidget *window);
