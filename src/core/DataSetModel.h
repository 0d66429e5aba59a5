#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QStringList>

class ClientDataSet;

// A grid's view of a ClientDataSet: one row per visible row of the dataset,
// one column per field (or per chosen field). Edits go through the dataset's
// edit and post, so each is written back at once; the view's current row and
// the dataset's cursor follow each other.
//
// Dates show as "yyyy-mm-dd", decimals with the Swedish decimal comma; edits
// take a comma or a point.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(ClientDataSet *dataSet, QObject *parent = nullptr);

    ClientDataSet *dataSet() const { return m_ds; }

    // The fields shown, in order; empty: every field of the dataset.
    void setColumns(const QStringList &fieldNames);
    // The header of a field's column; the field name when none is set.
    void setDisplayLabel(const QString &fieldName, const QString &label);
    // Decimals shown for a field ("##0.00" in the program's grids); -1: as many as needed.
    void setDecimals(const QString &fieldName, int decimals);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // The dataset's field behind a column, or -1.
    int fieldOfColumn(int column) const;
    int columnOfField(const QString &fieldName) const;

    int currentRow() const;
    // Moves the dataset's cursor; a pending edit that cannot be written is reported by writeFailed.
    void setCurrentRow(int row);

    // The text a value shows in the grid.
    QString displayText(const QVariant &value, int field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void currentRowChanged(int row);
    // An edit was refused: its value is not one the field can hold (the
    // dataset's text), or the posted row could not be written back (the server's).
    void writeFailed(const QString &text);

private:
    void onRowAboutToBeMoved(int from, int to);

    QPointer<ClientDataSet> m_ds;
    QStringList m_columns;
    QHash<QString, QString> m_labels;   // lower-case field name -> header
    QHash<QString, int> m_decimals;     // lower-case field name -> decimals
    bool m_readOnly = false;
    QLocale m_locale;
};
