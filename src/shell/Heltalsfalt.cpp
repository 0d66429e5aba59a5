#include "Heltalsfalt.h"

#include "ErrorBox.h"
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

std::optional<int> heltalIFalt(QLineEdit *falt, std::optional<int> tomt)
{
    const std::optional<int> v = heltalAvText(falt, falt->text(), tomt);
    if (!v) {
        falt->setFocus();
        falt->selectAll();
    }
    return v;
}

bool heltalICell(QWidget *fonster, QTableWidgetItem *cell, int &varde, std::optional<int> tomt)
{
    if (const std::optional<int> v = heltalAvText(fonster, cell->text(), tomt)) {
        varde = *v;
        return true;
    }
    const QSignalBlocker tyst(cell->tableWidget());
    cell->setText(tomt && varde == *tomt ? QString() : QString::number(varde));
    return false;
}
