#pragma once

class QWidget;
class Spelram;
class Tdm;

// "Skriv system" of the bet-suggestion window: writes the frame and turns it
// into a played system with a reduced-system template chosen for it.
//
// `ram` is the window's frame on its loaded race day: its tvldag is that day,
// and its id and nr name the window's current stored frame of that day (0
// when there is none: a new frame is written). A frame of another day never
// arrives here. On return id, nr and systemnr name the frame written, which
// stays the window's current frame. `parent` owns the dialogs and windows
// opened. Database errors throw DbError.
void skrivSystem(QWidget *parent, Tdm &dm, Spelram &ram);
