#pragma once

#include <QSize>
#include <QString>

class QWidget;

// The window-position store `formpositioner`: one section per
// window, named after its objectName, in a per-user INI file. Every window
// restores itself with laddaformpos when it is created and saves itself with
// sparaformpos when the user closes it. For an MDI child the geometry and the
// maximised state are those of its QMdiSubWindow.

// Writes Top, Left, Caption, Height, Width and InitMax of the window's
// section. A failure to write is ignored: the window closes all the same.
void sparaformpos(QWidget *form);

// Sets the window's top, left, width, height and caption from its section,
// each with the given default when the key is missing, then makes it
// maximised when InitMax is true and normal otherwise; a place outside what
// the user sees (the MDI frame's area, the screen) is moved and shrunk inside.
void laddaformpos(QWidget *form, int top, int left, int width, int height, const QString &caption);

// Gives the window's frame (its MDI subwindow, or the window itself) `size`,
// as a window that sizes itself to what it shows asks: never less than the
// frame's minimum size, and never more than what the user sees (the MDI
// frame's area, the screen), the frame moved back inside where it would
// stand out at the right or bottom. A maximised or minimised frame keeps the
// state its title bar shows.
void storlekInnanfor(QWidget *form, const QSize &size);

// The height of the window's frame (its MDI subwindow, or the window itself).
int ramhojd(QWidget *form);

// The size of what the user sees where the window opens: the MDI frame's
// area for a child, the screen less the task bar for a window of its own;
// empty when neither is known.
QSize synligYta(QWidget *form);

// The store's file: <per-user config folder>/Pelmoran/formpositioner.ini
// (XDG_CONFIG_HOME is honoured, which is how tests redirect it).
QString formpositionerFil();
