/*
 * Builds the small buttons of the result windows, moves selected entries between two lists and
 * passes a run's reports on to the window. FonsterStatus keeps bare pointers and a reference and
 * owns nothing, so the window, bar, list and guard must outlive it.
 */
#include "ResultWindowParts.h"

#include "BarProgress.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <memory>

QToolButton *textknapp(QToolBar *tb, const char *namn, const QString &hint, QStyle::StandardPixmap ikon)
{
    auto *b = new QToolButton(tb);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(hint);
    b->setText(hint);
    b->setIcon(tb->style()->standardIcon(ikon));
    b->setIconSize(QSize(24, 24));
    tb->addWidget(b);
    return b;
}

QPushButton *pilknapp(QWidget *parent, const char *namn, const char *text)
{
    auto *b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(namn));
    b->setFixedWidth(32);
    return b;
}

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
    // The texts are saved above because this loop destroys the items: takeItem hands the item to
    // the caller, and the temporary unique_ptr deletes it at once. It runs backwards since taking
    // a row shifts the later ones.
    for (int i = from->count() - 1; i >= 0; --i)
        if (from->item(i)->isSelected())
            std::unique_ptr<QListWidgetItem>(from->takeItem(i));
    for (const QString &t : texter) {
        int plats = to->count();
        if (sorted) {
            plats = 0;
            // With A, C and D in the list, B stops at row 1, before C.
            while (plats < to->count() && to->item(plats)->text() < t)
                ++plats;
        }
        to->insertItem(plats, t);
    }
    from->clearSelection();
    if (forsta >= 0 && from->count() > 0) {
        // If rows 3 and 4 of five were moved, three are left and min(3, 2) selects the last.
        const int i = qMin(forsta, from->count() - 1);
        from->item(i)->setSelected(true);
        from->setCurrentRow(i, QItemSelectionModel::Select);
    }
}

void FonsterStatus::setStatusText(int panel, const QString &text)
{
    if (QLabel *l = m_bar->panel(panel))
        l->setText(text);
}

void FonsterStatus::showError(const QString &text)
{
    m_guard.suspend();
    ErrorBox::show(m_window, text);
    m_guard.resume();
}

void FonsterStatus::currentEntry(int index)
{
    m_chosen->clearSelection();
    // An index outside the list gives null, and nothing stays selected.
    if (QListWidgetItem *it = m_chosen->item(index)) {
        it->setSelected(true);
        m_chosen->setCurrentItem(it);
    }
}
