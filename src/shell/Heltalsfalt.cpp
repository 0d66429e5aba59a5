/*
 * Turns typed text into numbers and refuses what cannot be read. The AvText functions parse and
 * show the error box, the IFalt functions add focus and selection, and beloppIFalt adds a sign
 * check. An empty result means the user has already been told, so a caller needs no box of its
 * own.
 */
#include "Heltalsfalt.h"

#include "ErrorBox.h"
#include "SvenskaTal.h"
#include "Talfel.h"
#include "UnitLib.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>

std::optional<int> heltalAvText(QWidget *fonster, const QString &text, std::optional<int> tomt)
{
    if (tomt && text.trimmed().isEmpty())
        return tomt;
    if (const std::optional<int> v = typatHeltal(text))
        return v;
    ErrorBox::show(fonster, inteheltal(text));
    return std::nullopt;
}

namespace {
void taFokus(QLineEdit *falt)
{
    falt->setFocus();
    falt->selectAll();
}
} // namespace

void avvisaFalt(QLineEdit *falt, const QString &text)
{
    ErrorBox::show(falt, text);
    taFokus(falt);
}

std::optional<int> heltalIFalt(QLineEdit *falt, std::optional<int> tomt)
{
    const std::optional<int> v = heltalAvText(falt, falt->text(), tomt);
    if (!v)
        taFokus(falt);
    return v;
}

std::optional<double> talAvText(QWidget *fonster, const QString &text, std::optional<double> tomt)
{
    if (tomt && text.trimmed().isEmpty())
        return tomt;
    if (const std::optional<double> v = typatTal(text))
        return v;
    ErrorBox::show(fonster, intetal(text));
    return std::nullopt;
}

std::optional<double> talIFalt(QLineEdit *falt, std::optional<double> tomt)
{
    const std::optional<double> v = talAvText(falt, falt->text(), tomt);
    if (!v)
        taFokus(falt);
    return v;
}

bool heltalICell(QWidget *fonster, QTableWidgetItem *cell, int &varde, std::optional<int> tomt)
{
    if (const std::optional<int> v = heltalAvText(fonster, cell->text(), tomt)) {
        // Written only on success, so after a refusal it still holds the earlier value that the
        // cell is reset from.
        varde = *v;
        return true;
    }
    const QSignalBlocker tyst(cell->tableWidget());
    // With tomt 0, an earlier value of 0 comes back as a blank cell and 7 as "7".
    cell->setText(tomt && varde == *tomt ? QString() : QString::number(varde));
    return false;
}

std::optional<double> beloppIFalt(QLineEdit *falt, std::optional<double> tomt)
{
    // A text that is no number has had its box here, so the sign test below runs only on a value
    // and no second box follows.
    const std::optional<double> v = talIFalt(falt, tomt);
    // "-0" is below nothing, but no amount is written with a minus.
    if (v && (*v < 0 || falt->text().trimmed().startsWith(u'-'))) {
        avvisaFalt(falt, negativtbelopp(falt->text()));
        return std::nullopt;
    }
    return v;
}
