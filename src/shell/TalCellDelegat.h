#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <optional>

class QLineEdit;

// A grid cell the user types a number into, read by the program's own readers
// (typatHeltal for whole numbers, typatTal for decimals) like every field. A
// text that is no number is refused as a field refuses it: the error box says
// "'abc' är inget tal" (or "heltal"), the cell goes on being edited with its
// text marked, and the model is not touched. Enter, Tab and Shift+Tab stay in
// the cell; a click elsewhere shows the box and opens the cell again.
class TalCellDelegat : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Slag { Heltal, Decimal };
    // `tomt`, when given, is what an empty cell means; without it an empty
    // cell is refused too.
    TalCellDelegat(Slag slag, QObject *parent, std::optional<double> tomt = std::nullopt);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    // The text the cell opens with: a decimal with a comma and all its digits,
    // whatever else the cell holds as it stands.
    virtual QString redigeringstext(const QModelIndex &index) const;

private:
    std::optional<double> las(const QString &text) const;
    void avvisa(QLineEdit *ed) const;

    Slag m_slag;
    std::optional<double> m_tomt;
    mutable bool m_avvisar = false;
    // A cell opened again after a refusal gets back the text that was refused.
    mutable QPersistentModelIndex m_ater;
    mutable QString m_atertext;
};
