#pragma once

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Puts a window into the MDI frame as a child that frees itself when closed
// (the subwindow and the window both). Called from the window's constructor,
// so that its creation handler can already place its frame with laddaformpos,
// as an MDI child's FormCreate could. Returns the existing subwindow when the
// window is already a child of `mdi`. The caller shows it. When the window
// goes (closed by itself or by its frame, or destroyed), the frame goes too.
QMdiSubWindow *laggTillMdi(QMdiArea *mdi, QWidget *w);
