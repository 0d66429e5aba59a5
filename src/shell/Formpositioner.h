#pragma once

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

// The store's file: <per-user config folder>/Pelmoran/formpositioner.ini
// (XDG_CONFIG_HOME is honoured, which is how tests redirect it).
QString formpositionerFil();
