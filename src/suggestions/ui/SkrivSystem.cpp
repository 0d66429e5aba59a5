#include "SkrivSystem.h"

#include "Ramlager.h"
#include "Spelram.h"

// Until the played systems take the frame over, "Skriv system" writes the
// frame: into the window's current frame of the day, or a new one.
void skrivSystem(QWidget *parent, Tdm &dm, Spelram &ram)
{
    Q_UNUSED(parent);
    Ramlager(dm).spara(ram, ram.nr);
}
