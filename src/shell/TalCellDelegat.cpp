/*
 * Edits a cell as a number in a line edit and lets only text that las can read reach the model.
 * Enter and the Tab keys are checked in eventFilter before the editor closes; other ways out
 * arrive in setModelData, which refuses the text and opens the cell again from a timer. m_avvisar
 * is set while the error box is up, and m_ater with m_atertext carry the refused text to the new
 * editor.
 */
#include "TalCellDelegat.h"

#include "ErrorBox.h"
#include "SvenskaTal.h"
#include "Talfel.h"
#include "UnitLib.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

TalCellDelegat::TalCellDelegat(Slag slag, QObject *parent, std::optional<double> tomt)
    : QStyledItemDelegate(parent)
    , m_slag(slag)
    , m_tomt(tomt)
{
}

QWidget *TalCellDelegat::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Always a line edit, whatever type the cell holds, because the other methods cast the editor
    // to QLineEdit without checking.
    return new QLineEdit(parent);
}

QString TalCellDelegat::redigeringstext(const QModelIndex &index) const
{
    const QVariant v = index.data(Qt::EditRole);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return SvenskaTal::exakt(v.toDouble());
    return v.toString();
}

void TalCellDelegat::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *ed = static_cast<QLineEdit *>(editor);
    // Matches only during the reopening in setModelData; at other times m_ater is invalid and the
    // text comes from the model.
    if (m_ater.isValid() && index == m_ater) {
        ed->setText(m_atertext);
        ed->selectAll();
        return;
    }
    ed->setText(redigeringstext(index));
}

// An empty result means the text is refused. Blank text gives m_tomt when one was set: with 0 as
// m_tomt, a cell of spaces reads as 0.
std::optional<double> TalCellDelegat::las(const QString &text) const
{
    if (m_tomt && text.trimmed().isEmpty())
        return m_tomt;
    if (m_slag == Heltal) {
        if (const std::optional<int> v = typatHeltal(text))
            return double(*v);
        return std::nullopt;
    }
    return typatTal(text);
}

void TalCellDelegat::avvisa(QLineEdit *ed) const
{
    // The editor can be destroyed while the box is up, so it is touched afterwards only through
    // the guarded pointer.
    const QPointer<QLineEdit> kvar(ed);
    const QString text = ed->text();
    // The box takes the keyboard while it is up; the cell must not be closed for that.
    m_avvisar = true;
    ErrorBox::show(ed, m_slag == Heltal ? inteheltal(text) : intetal(text));
    m_avvisar = false;
    if (kvar) {
        kvar->setFocus();
        kvar->selectAll();
    }
}

bool TalCellDelegat::eventFilter(QObject *o, QEvent *e)
{
    auto *ed = qobject_cast<QLineEdit *>(o);
    if (!ed)
        return QStyledItemDelegate::eventFilter(o, e);
    // The base class would take the lost focus as a reason to commit and close the editor.
    if (e->type() == QEvent::FocusOut && m_avvisar)
        return true;
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        // Text that can be read falls through to the base class, which commits it and closes the
        // editor.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_Backtab)
            && !las(ed->text())) {
            avvisa(ed);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(o, e);
}

void TalCellDelegat::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *ed = static_cast<QLineEdit *>(editor);
    // A commit that arrives while the box is up would otherwise bring up a second box for the same
    // text.
    if (m_avvisar)
        return;
    if (const std::optional<double> v = las(ed->text())) {
        model->setData(index, m_slag == Heltal ? QVariant(int(*v)) : QVariant(*v), Qt::EditRole);
        return;
    }
    // The cell was left another way (a click elsewhere, the window's own
    // commit): refused the same, and opened again once the view has done
    // with the editor it is closing.
    const QString text = ed->text();
    avvisa(ed);
    QAbstractItemView *vy = nullptr;
    for (QWidget *w = editor->parentWidget(); w && !vy; w = w->parentWidget())
        vy = qobject_cast<QAbstractItemView *>(w);
    if (!vy)
        return;
    // The view is the timer's context, so the call is dropped if the view is destroyed first. The
    // delegate and the cell need guards of their own; the persistent index also follows the cell
    // if rows move.
    const QPointer<TalCellDelegat> mig(const_cast<TalCellDelegat *>(this));
    const QPersistentModelIndex cell(index);
    QTimer::singleShot(0, vy, [mig, vy, cell, text] {
        if (!mig || !cell.isValid())
            return;
        // edit fills the new editor through setEditorData before it returns, so the refused text
        // must be in place first. m_ater is reset right after, or a later edit of this cell would
        // show the old text.
        mig->m_ater = cell;
        mig->m_atertext = text;
        vy->setCurrentIndex(cell);
        vy->edit(cell);
        mig->m_ater = QPersistentModelIndex();
    });
}
