#pragma once

class QMdiArea;
class QMdiSubWindow;
class QTableView;
class QWidget;

// Puts a window into the MDI frame as a child that frees itself when closed
// (the subwindow and the window both). Called from the window's constructor,
// so that its creation handler can already place its frame with laddaformpos,
// as an MDI child's FormCreate could. Returns the existing subwindow when the
// window is already a child of `mdi`. The caller shows it. When the window
// goes (closed by itself or by its frame, or destroyed), the frame goes too.
QMdiSubWindow *laggTillMdi(QMdiArea *mdi, QWidget *w);

// Widens the window's frame (its MDI subwindow, or the window itself) by
// `extra` pixels, so that what a line or column holds is read whole; never
// wider than the MDI area or the screen. Nothing for `extra` <= 0.
void vidgaRam(QWidget *w, int extra);

// The pixels `grid` lacks to show every visible column whole; 0 while it is not shown.
int saknadBredd(const QTableView *grid);
