/*
 * Moves the selected rows between two list widgets by text: new items are made in the target, so
 * only the text follows.
 */
#include "ListMoves.h"

#include <QListWidget>

#include <memory>

void flyttaValda(QListWidget *from, QListWidget *to, bool sorted)
{
    int forsta = -1;
    QStringList texter;
    for (int i = 0; i < from->count(); ++i) {
        if (!from->item(i)->isSelected())
            continue;
        if (forsta < 0)
            forsta = i;
        texter << from->item(i)->text();
    }
    // Runs backwards because each removal shifts the rows after it. takeItem gives up ownership,
    // and the temporary pointer deletes the item.
    for (int i = from->count() - 1; i >= 0; --i)
        if (from->item(i)->isSelected())
            std::unique_ptr<QListWidgetItem>(from->takeItem(i));
    for (const QString &t : texter) {
        int plats = to->count();
        if (sorted) {
            plats = 0;
            // Stops at the first text not less than the new one, so an equal text lands before its
            // twin.
            while (plats < to->count() && to->item(plats)->text() < t)
                ++plats;
        }
        to->insertItem(plats, t);
    }
    from->clearSelection();
    if (forsta >= 0 && from->count() > 0) {
        const int i = qMin(forsta, from->count() - 1);
        from->item(i)->setSelected(true);
        from->setCurrentRow(i, QItemSelectionModel::Select);
    }
}
