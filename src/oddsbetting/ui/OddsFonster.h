#pragma once

// Pieces the odds-movement windows share: their tool buttons, the odds
// history of a starter, and the race header above their starter grids.

#include <QString>
#include <QStyle>

class QLineEdit;
class QToolBar;
class QToolButton;
class QWidget;
class Toddsoas;

namespace OddsFonster {
QToolButton *knapp(QToolBar *tb, const char *namn, const QString &hint, QStyle::StandardPixmap ikon);
// A read-only field of the race header.
QLineEdit *falt(QWidget *parent, const char *namn, int bredd);
// Opens the odds history of a start as a window beside `fran` (in its MDI
// area when it has one): the points of `odds` for the race and post, at most `maxPunkter`.
QWidget *oddshistorik(QWidget *fran, const Toddsoas &odds, int tvlid, int spar, const QString &titel, int maxPunkter);
} // namespace OddsFonster
