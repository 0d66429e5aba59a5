#pragma once

#include <QString>
#include <QStyle>

class QToolBar;
class QToolButton;

// A tool-bar button as the windows have them: 32 by 31 pixels, a standard
// icon of 24, the hint as its tool tip; added to the end of `tb`.
QToolButton *verktygsknapp(QToolBar *tb, const char *namn, const QString &hint, QStyle::StandardPixmap ikon);

// Shows or hides a button that a tool bar holds. The tool bar shows its
// buttons again each time it lays them out, so hide() on the button itself
// does not last; the tool bar's own entry for it does.
void visaVerktygsknapp(QToolButton *knapp, bool synlig);
