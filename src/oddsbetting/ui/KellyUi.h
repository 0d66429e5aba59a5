#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QColor;
class QTableWidget;
class QToolBar;
class QToolButton;
class QWidget;

// What the Kelly windows share: numbers as the user reads them, the track
// list and the grids.
namespace KellyUi {

// A number with `decimals` decimals and the decimal comma; `grupperat` puts
// blanks between the thousands ("# ### ##0").
QString tal(double v, int decimals, bool grupperat = true);
QString tal(const std::optional<double> &v, int decimals, bool grupperat = true);

// "Alla" and the 38 track names of the track boxes.
const QStringList &banor();

// A read-only grid with these column titles; `objektnamn` as its objectName.
QTableWidget *grid(QWidget *parent, const QString &objektnamn, const QStringList &rubriker);
// Replaces the grid's rows; each row's texts in column order.
void fyll(QTableWidget *g, const QList<QStringList> &rader);
// Paints a whole row.
void farga(QTableWidget *g, int rad, const QColor &farg);

QToolButton *knapp(QToolBar *bar, QWidget *parent, const QString &namn, const QString &hint);

// What the user is asked before stakes that are more than the bank are
// saved: `vad` ("Insatsen", "Insatserna"), its amount, the bank and what
// the bank becomes.
QString underNollText(const QString &vad, double belopp, double bank);
// The question itself: Ja and Nej, Nej by default (Enter keeps the bank).
bool fragaUnderNoll(QWidget *parent, const QString &text);

} // namespace KellyUi
