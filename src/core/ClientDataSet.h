#pragma once

#include "Db.h"
#include "Providers.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class ClientDataSet;
class QSqlQuery;

// A number refused because its field's column cannot hold it (a race number of
// 70000 for a SMALLINT). The text says which number, which field and the limit.
class ValueOutOfRange : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// One field of a client dataset: from the result's metadata, a data packet, or
// a definition the window gives (createDataSet, addCalculatedField).
struct DataSetField
{
    DataSetField() = default;
    DataSetField(const QString &fieldName, QMetaType fieldType, int width = 0)
        : name(fieldName), type(fieldType), size(width)
    {
    }

    QString name;
    QMetaType type;
    int size = 0;          // text width in characters; 0 when unknown or not text
    // Bytes of an integer column as the server declares it (1, 2, 3, 4 or 8);
    // 0: the width of `type`. A MEDIUMINT arrives as a 32-bit type but holds 3.
    int intBytes = 0;
    bool required = false;
    bool calculated = false;
    // Where the value came from, as the server reports it; empty for expressions.
    QString originTable;
    QString originColumn;
    // A column of the provider's table: written back, and compared when locating the row.
    bool inTable = false;
    QString quotedColumn; // the column as a statement names it, for a column of the table
    bool inKey = false;
    bool blob = false;
    bool autoIncrement = false;
};

// Read access to one row, for filters and calculated fields.
class DataSetRow
{
public:
    QVariant value(const QString &fieldName) const;
    QVariant value(int field) const;
    // A data field's value as the row holds it, without a copy (see ClientDataSet::stored).
    const QVariant *stored(int field) const;

private:
    friend class ClientDataSet;
    DataSetRow(const ClientDataSet *ds, const void *row) : m_ds(ds), m_row(row) {}
    const ClientDataSet *m_ds;
    const void *m_row;
};

// An in-memory dataset fed through one of the data module's providers:
// the whole result is fetched at open; the rows can be ordered by an
// index of field names, searched by key, filtered, edited, and every posted
// change is written back at once as one INSERT, UPDATE or DELETE on the
// provider's table. Saved and loaded as an XML data packet.
//
// Write-back uses the table and column names the server reports for each
// result column (aliases resolved); columns of other tables and expressions
// are never written. An UPDATE sets only the changed columns; UPDATE and DELETE
// find the row by every column's old value (NULL-safe "<=>"), or by the key
// alone once the provider has switched (Providers::isKeyOnly).
//
// Row numbers are 0-based positions among the visible rows (index order,
// filter applied); recNo() is the 1-based number the program's code used.
class ClientDataSet : public QObject
{
    Q_OBJECT

public:
    enum State { Inactive, Browse, Edit, Insert };
    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    Q_ENUM(State)

    using Filter = std::function<bool(const DataSetRow &)>;
    using Calculation = std::function<QVariant(const DataSetRow &)>;

    explicit ClientDataSet(const Db &db, QObject *parent = nullptr);
    // Moves a closed dataset to another connection.
    void setDb(const Db &db) { m_db = db; }
    const Db &db() const { return m_db; }
    ~ClientDataSet() override;
    struct Unanswered;

    // ---- provider and statement ----
    void setProviderName(const QString &name);
    const QString &providerName() const { return m_providerName; }
    // The client's SELECT; ignored when the provider is fixed.
    void setCommandText(const QString &sql);
    const QString &commandText() const { return m_commandText; }
    // Bound values of the statement's "?" placeholders, in order.
    void setParams(const QVariantList &values);
    const QVariantList &params() const { return m_params; }
    // Off: posted changes stay pending until applyUpdates().
    void setApplyOnPost(bool on) { m_applyOnPost = on; }
    // Whether a changed row of whole numbers may wait for the commit of the
    // transaction it is written in (Db::write): for a caller whose unit of
    // work fails whole on a refused row, so that a refusal, or a row another
    // user changed, comes out of the commit.
    void setWritesMayWait(bool on) { m_writesMayWait = on; }
    bool applyOnPost() const { return m_applyOnPost; }

    // ---- open and close ----
    // Runs the statement and fetches every row. Throws DbError.
    void open();
    // The rows of the dataset's statement run on another connection, in any
    // thread (its own query, bound and run): taken whole by readResult, so that
    // openRead opens the dataset on them as open() would on rows it read itself,
    // in the thread the dataset lives in. The caller answers for the statement
    // and its values being the dataset's own.
    struct Result;
    static std::shared_ptr<Result> readResult(QSqlQuery &q);
    void openRead(Result &result);
    void close();
    bool isOpen() const { return m_state != Inactive; }
    State state() const { return m_state; }
    // Runs the statement again; the cursor goes back to the same key when it
    // is still there. Pending changes are dropped.
    void refresh();
    // An empty in-memory dataset of the given fields, linked to no provider.
    void createDataSet(const QList<DataSetField> &fields);

    // ---- fields ----
    int fieldCount() const { return int(m_fields.size()); }
    const DataSetField &field(int i) const { return m_fields.at(i); }
    const QList<DataSetField> &fields() const { return m_fields; }
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const; // -1 when missing; ignores case
    // The indexes of many names at once, -1 for a missing one; the answer for
    // a list that stays in place (a list the code keeps) is remembered, so a
    // loop over a hundred columns per row looks each up once.
    QList<int> fieldIndexes(const QStringList &names) const;
    // A field computed from the row whenever it is read; never written or saved.
    // Kept across close and open.
    void addCalculatedField(const QString &name, QMetaType type, Calculation calc);

    // ---- cursor ----
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.isEmpty(); }
    int currentRow() const { return m_view.isEmpty() ? -1 : m_cur; }
    int recNo() const { return currentRow() + 1; }
    void setRecNo(int recNo) { moveTo(recNo - 1); }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // ---- values ----
    // The current row's value; throws std::invalid_argument for an unknown field.
    QVariant fieldByName(const QString &name) const;
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &name) const;
    // A data field's value as row `row` holds it, without a copy, valid until the
    // row changes; null for a calculated field and out of range (value() has them).
    const QVariant *stored(int row, int field) const;
    // Sets a loaded row's value as if it had been read so, when the caller has
    // written it to the table by other means: nothing is written, no change is
    // logged, and the row keeps its place even when an index orders by the field.
    void setLoadedValue(int row, const QString &name, const QVariant &value);
    void setLoadedValue(int row, int field, const QVariant &value);
    // Adds a row as if it had been read so, when the caller has written it to the
    // table by other means: `values` in field order (data fields; those left out
    // are empty), converted to the fields' types; nothing is written and no change
    // is logged. The row takes its place in the index and becomes the current one.
    void appendLoaded(const QVariantList &values);
    QString asString(const QString &name) const { return fieldByName(name).toString(); }
    int asInteger(const QString &name) const { return fieldByName(name).toInt(); }
    double asFloat(const QString &name) const { return fieldByName(name).toDouble(); }

    // ---- indexes and search ----
    // "datum;bana": orders the rows by these fields (text in Swedish order,
    // numbers and dates by value). `descFields` lists those that run downwards.
    // Empty: the order the rows arrived in.
    void setIndexFieldNames(const QString &fields, const QString &descFields = {});
    QString indexFieldNames() const { return m_indexFields.join(QLatin1Char(';')); }
    // Named indexes that a window switches between.
    void addIndex(const QString &name, const QString &fields, const QString &descFields = {});
    void setIndexName(const QString &name);
    const QString &indexName() const { return m_indexName; }
    // Moves to the first row whose leading index fields equal `values`; false
    // also for a number no row's field can hold.
    bool findKey(const QVariantList &values);
    // Moves to the first row at or after `values` in index order.
    void findNearest(const QVariantList &values);
    // "a;b" and one value per field; a binary search when the fields lead the
    // active index, else a scan. Text compares exactly unless CaseInsensitive.
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    // Compares two values of a field's type as the indexes do.
    static int compareValues(const QVariant &a, const QVariant &b);
    // Text in Swedish order: case ignored, Å Ä Ö after Z.
    static int compareSwedish(const QString &a, const QString &b);

    // ---- filter ----
    void setFilter(Filter filter);
    bool isFiltered() const { return bool(m_filter); }
    // Applies the filter again after the values it reads have changed.
    void refilter();

    // ---- editing ----
    void edit();
    void insert();
    void append();
    // Converts to the field's type: text is accepted for numbers (with a
    // decimal comma or point) and dates ("yyyy-mm-dd"); empty text is NULL.
    // Starts editing when the dataset is browsing. Throws std::invalid_argument
    // for a value that is not one of the field's kind, and ValueOutOfRange for a
    // whole number its column cannot hold; the row keeps its value then.
    void setFieldValue(const QString &name, const QVariant &value);
    void setFieldValue(int field, const QVariant &value);
    // The value as setFieldValue would store it in `field`, without storing it:
    // for a value written by other means that must fit the same column. Throws
    // as setFieldValue does.
    QVariant convertValue(int field, const QVariant &value) const;
    // Throws DbError when the write-back fails; the row stays posted in memory
    // and among the unapplied changes.
    void post();
    void cancel();
    void deleteRecord();
    // Writes every pending change in the order made. Returns the number that
    // failed (they stay pending); stops after more than `maxErrors` (-1: never).
    int applyUpdates(int maxErrors = -1);
    // Undoes every pending change in memory.
    void cancelUpdates();
    int changeCount() const;
    const QString &lastError() const { return m_lastError; }

    // ---- data packet ----
    // Throws std::runtime_error when the file cannot be written or read.
    void saveToFile(const QString &path) const;
    // Replaces fields and rows with the packet's; the rows are in memory only
    // and written nowhere.
    void loadFromFile(const QString &path);

    // ---- signals to views ----
    // While disabled no signal is sent; enabling sends one reset and the cursor.
    void disableControls();
    void enableControls();

Q_SIGNALS:
    void aboutToReset();
    void resetDone();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowAboutToBeMoved(int from, int to);
    void rowMoved(int from, int to);
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged(ClientDataSet::State state);
    // A row was inserted or appended: the place to set its first values.
    void newRecord();
    // A change was posted or a row deleted (and, when applied on post, written).
    void afterPost();
    void afterDelete();
    // An edit or insert was undone (cancel) and the row is as it was, or gone.
    void afterCancel();

private:
    struct Row
    {
        enum Status { Unchanged, Inserted, Modified, Deleted };
        QVariantList values;
        QVariantList old; // the values last read or written, for locating the row
        Status status = Unchanged;
        quint64 changeSeq = 0;
    };
    struct IndexDef
    {
        QString name;
        QStringList fields;
        QStringList desc;
    };
    struct ResolvedIndex
    {
        QList<int> fields;
        QList<bool> desc;
    };
    friend class DataSetRow;

    const ProviderDef &provider() const;
    QString statement(const ProviderDef &p) const;
    void rebuildFieldMap();
    void rebuildView(const Row *keep);
    ResolvedIndex resolveIndex(const QStringList &fields, const QStringList &desc) const;
    int compareRows(const Row *a, const Row *b) const;
    int compareKey(const Row *row, const QVariantList &key, int n) const;
    int lowerBound(const QVariantList &key, int n) const;
    bool passes(const Row *r) const;
    QVariant rowValue(const Row *r, int field) const;
    QVariant coerce(const QVariant &v, const DataSetField &f) const;
    int requireField(const QString &name) const;
    Row *currentRowPtr() const;
    void checkBrowse();
    void setCursor(int row, bool notify = true);
    void setState(State s);
    void placeRow(Row *r);
    void markChanged(Row *r, Row::Status status);
    void applyRow(Row *r);
    void writeRow(Row *r, bool keyOnly);
    bool wholeNumbersWritten(const QList<int> &setFields, const QList<int> &whereFields, const QVariantList &binds,
                             QLatin1StringView prefix, QString &sets, QString &where) const;
    QList<int> tableFields() const;
    QList<int> whereFields(const QList<int> &tableFields, bool keyOnly) const;
    void finishApplied(Row *r);
    int storageIndex(const Row *r) const;
    int viewPos(const Row *r) const;
    bool controlsEnabled() const { return m_disabled == 0; }
    void notifyRowChanged(int row);
    void beginReset();
    void endReset();

    Db m_db;
    QString m_providerName;
    QString m_commandText;
    QVariantList m_params;
    bool m_applyOnPost = true;
    bool m_writesMayWait = false;
    bool m_linked = false;         // rows came through a provider that writes back
    QString m_writeTable;          // the provider's table, once opened
    TableInfo m_tableInfo;

    State m_state = Inactive;
    QList<DataSetField> m_fields;   // the row's values, then the calculated fields
    int m_dataFieldCount = 0;
    QList<DataSetField> m_calcFields;
    QList<Calculation> m_calcs;     // parallel to m_calcFields
    QHash<QString, int> m_fieldByName; // lower-case name -> field
    // Fields found lately by the place of the name's text: a name given as a
    // literal keeps its place, and a look-up then needs no hash of it. Emptied
    // whenever the fields change.
    struct NameHit
    {
        const QChar *text = nullptr;
        int field = -1;
    };
    mutable std::array<NameHit, 32> m_nameHits{};
    mutable unsigned m_nextNameHit = 0;
    mutable std::vector<std::pair<const QString *, QList<int>>> m_listHits;
    void forgetNameHits()
    {
        m_nameHits.fill(NameHit{});
        m_listHits.clear();
    }

    std::vector<std::unique_ptr<Row>> m_rows;    // arrival order
    std::vector<std::unique_ptr<Row>> m_deleted; // deletions not yet written
    QList<Row *> m_view;                         // visible rows in index order
    int m_cur = 0;
    bool m_eof = true;
    bool m_bof = true;

    QStringList m_indexFields;
    QStringList m_indexDesc;
    QString m_indexName;
    QList<IndexDef> m_indexes;
    ResolvedIndex m_active;
    Filter m_filter;

    Row *m_editRow = nullptr;       // the row being edited or inserted
    QVariantList m_editBackup;      // its values before edit()
    quint64 m_seq = 0;
    // The rows of m_rows changed since last written, in change order, so that a
    // large cached table is asked for its changes without walking every row.
    // Entries already written are dropped at the next applyUpdates.
    std::vector<Row *> m_pending;
    QString m_lastError;

    int m_disabled = 0;
    bool m_dirty = false;
    // Writes made outside a transaction whose answer was lost.
    std::unique_ptr<Unanswered> m_unanswered;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ClientDataSet::LocateOptions)
