#pragma once

#include <QString>
#include <QStyle>

class QToolBar;
class QToolButton;

// A tool-bar button as the windows have them: 32 by 31 pixels, a standard
// icon of 24, the hint as its tool tip; added to the end of `tb`.
QToolButton *verktygsknapp(QToolBar *tb, const char *namn, const QString &hint, QStyle::StandardPixmap ikon);
