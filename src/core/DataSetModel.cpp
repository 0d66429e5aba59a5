/*
 * Shows a ClientDataSet to Qt's views as a flat table. The model holds no rows itself: reads go to
 * the dataset each time, and the dataset's paired signals before and after a change become the
 * begin and end calls Qt requires. Columns reach fields through fieldOfColumn, which reading,
 * flags and writing share. An edit moves the cursor, sets the field and posts, and an error caught
 * on the way comes out as writeFailed.
 */
#include "DataSetModel.h"
#include "ClientDataSet.h"

#include <QDateTime>

#include <stdexcept>

DataSetModel::DataSetModel(ClientDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_ds(dataSet)
    , m_locale(QLocale::Swedish, QLocale::Sweden)
{
    // Thousands are not grouped: 12345.5 shows as "12345,5".
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // A model without a dataset is allowed and stays empty. The pointer also turns null when the
    // dataset is destroyed, so the methods test it on each call.
    if (!m_ds)
        return;
    // The begin calls must reach the views while the old rows are still in place and the end calls
    // after the change, so each pair of signals has to arrive complete and in order.
    connect(m_ds, &ClientDataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_ds, &ClientDataSet::resetDone, this, [this] { endResetModel(); });
    connect(m_ds, &ClientDataSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(m_ds, &ClientDataSet::rowInserted, this, [this](int) { endInsertRows(); });
    connect(m_ds, &ClientDataSet::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(m_ds, &ClientDataSet::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(m_ds, &ClientDataSet::rowAboutToBeMoved, this, &DataSetModel::onRowAboutToBeMoved);
    connect(m_ds, &ClientDataSet::rowMoved, this, [this](int, int) { endMoveRows(); });
    connect(m_ds, &ClientDataSet::rowChanged, this, [this](int row) {
        // Without this check a dataset with no columns would give index(row, -1), which is no
        // valid corner for dataChanged.
        const int cols = columnCount();
        if (cols > 0 && row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, cols - 1));
    });
    connect(m_ds, &ClientDataSet::currentRowChanged, this, &DataSetModel::currentRowChanged);
}

// The row still counts in its old place when Qt reads the target: a move from 2 to final place 5
// passes 6, a move from 5 to 2 passes 2.
void DataSetModel::onRowAboutToBeMoved(int from, int to)
{
    // The dataset gives the row's final place; the model wants the row it goes before.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    beginResetModel();
    m_columns = fieldNames;
    endResetModel();
}

void DataSetModel::setDisplayLabel(const QString &fieldName, const QString &label)
{
    // Keys are lower-cased here and at lookup, so the spelling of the field name does not matter.
    // A label for a field not shown yet is kept and used once its column appears.
    m_labels.insert(fieldName.toLower(), label);
    const int c = columnOfField(fieldName);
    if (c >= 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
}

void DataSetModel::setDecimals(const QString &fieldName, int decimals)
{
    m_decimals.insert(fieldName.toLower(), decimals);
    const int c = columnOfField(fieldName);
    // An empty model has no last row: rowCount() - 1 would be -1.
    if (c >= 0 && rowCount() > 0)
        Q_EMIT dataChanged(index(0, c), index(rowCount() - 1, c));
}

int DataSetModel::fieldOfColumn(int column) const
{
    if (!m_ds || column < 0)
        return -1;
    // With no chosen columns, column n is simply field n. Otherwise the name is looked up on each
    // call, so chosen columns follow their fields if the dataset's field order changes.
    if (m_columns.isEmpty())
        return column < m_ds->fieldCount() ? column : -1;
    if (column >= m_columns.size())
        return -1;
    return m_ds->fieldIndex(m_columns.at(column));
}

int DataSetModel::columnOfField(const QString &fieldName) const
{
    if (!m_columns.isEmpty()) {
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns.at(i).compare(fieldName, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    return m_ds ? m_ds->fieldIndex(fieldName) : -1;
}

int DataSetModel::currentRow() const
{
    return m_ds ? m_ds->currentRow() : -1;
}

void DataSetModel::setCurrentRow(int row)
{
    // The test against the current row ends the echo between view and dataset: a view that answers
    // currentRowChanged by calling this again stops here.
    if (!m_ds || !m_ds->isOpen() || row < 0 || row >= m_ds->recordCount() || row == m_ds->currentRow())
        return;
    try {
        m_ds->moveTo(row); // posts an edit in progress first
    } catch (const DbError &e) {
        Q_EMIT writeFailed(e.text());
    }
}

QString DataSetModel::displayText(const QVariant &value, int field) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: {
        int decimals = -1;
        if (m_ds && field >= 0 && field < m_ds->fieldCount())
            decimals = m_decimals.value(m_ds->field(field).name.toLower(), -1);
        // With 2 decimals set 2.5 shows as "2,50"; with none set, or -1, as "2,5".
        return m_locale.toString(value.toDouble(), 'f', decimals >= 0 ? decimals : QLocale::FloatingPointShortest);
    }
    default:
        return value.toString();
    }
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds)
        return 0;
    return m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds)
        return 0;
    return m_columns.isEmpty() ? m_ds->fieldCount() : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    // An index kept from before rows went away can point past the end, so the row is checked
    // against the count now.
    if (!m_ds || !index.isValid() || index.row() >= m_ds->recordCount())
        return {};
    const int f = fieldOfColumn(index.column());
    if (f < 0)
        return {};
    const QVariant v = m_ds->value(index.row(), f);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v, f);
    case Qt::EditRole: {
        // Dates, times and decimals are edited as the text the grid shows, so 2.718 in a field
        // with 2 decimals opens as "2,72". Null opens as an empty text.
        const int t = m_ds->field(f).type.id();
        if (v.isNull() || t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime
            || t == QMetaType::Double || t == QMetaType::Float)
            return displayText(v, f);
        // Other values keep their type, from which Qt's standard delegate picks the editor.
        return v;
    }
    case Qt::TextAlignmentRole: {
        // The field's type decides, not the value's, so a null number is aligned like the rest of
        // its column.
        const int t = m_ds->field(f).type.id();
        const bool number = t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::Short || t == QMetaType::UShort
            || t == QMetaType::LongLong || t == QMetaType::ULongLong || t == QMetaType::Double || t == QMetaType::Float;
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    QString name;
    if (!m_columns.isEmpty() && section >= 0 && section < m_columns.size())
        name = m_columns.at(section);
    else if (m_ds && section >= 0 && section < m_ds->fieldCount())
        name = m_ds->field(section).name;
    else
        return {};
    return m_labels.value(name.toLower(), name);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int f = fieldOfColumn(index.column());
    if (!m_readOnly && m_ds && m_ds->isOpen() && f >= 0 && !m_ds->field(f).calculated)
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Asking flags() holds code that calls this directly to the same rules as a view: read-only
    // model, closed dataset and calculated fields are refused.
    if (role != Qt::EditRole || !m_ds || !index.isValid() || (flags(index) & Qt::ItemIsEditable) == 0)
        return false;
    // Cannot be -1 here, since flags() marks a column editable only when it has a field.
    const int f = fieldOfColumn(index.column());
    try {
        // The cursor goes first because the dataset edits its current row. Moving it may post
        // another row's pending edit; if that fails, the new value is never set.
        m_ds->moveTo(index.row());
        m_ds->setFieldValue(f, value);
        m_ds->post();
    } catch (const DbError &e) {
        Q_EMIT writeFailed(e.text());
        return false;
    } catch (const std::invalid_argument &e) {
        // Not a value of the field's kind, or one its column cannot hold.
        m_ds->cancel();
        Q_EMIT writeFailed(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}
