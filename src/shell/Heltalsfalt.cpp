#include "Heltalsfalt.h"

#include "ErrorBox.h"
#include "Talfel.h"
#include "UnitLib.h"

#include <QLineEdit>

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
