/*
 * Shows one database table as an editable grid, reading the keys first and the rows a page at a
 * time as they are asked for. open fills m_keys, rowValues brings a missing page into m_cache, and
 * data formats what it finds there. Rows not yet stored stand after the stored ones, in m_new,
 * until post inserts them, while setData sends a stored row's change at once. Cached values and
 * refusals are found by the key's text, not by row number, so both must follow when a key changes.
 * A refused write leaves the typed value on screen with its reason.
 */
#include "RegisterModel.h"
#include "Taltyper.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// Whether the register's table holds the row under `key` with these columns'
// values, as a save wrote it: "<=>" so that an empty value is found as well.
bool harRaden(const Db &db, const QString &table, const QString &keyColumn, const QVariant &key, const QStringList &columns,
              const QVariantList &values)
{
    // With no columns given, the key alone is asked for; remove uses it that way to see whether
    // the row is gone.
    QString sql = QLatin1String("SELECT 1 FROM ") + table + QLatin1String(" WHERE ") + keyColumn + QLatin1String(" = ?");
    QVariantList binds{key};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        sql += QLatin1String(" AND ") + columns.at(i) + QLatin1String(" <=> ?");
        binds << values.at(i);
    }
    return db.scalar(sql + QLatin1String(" LIMIT 1"), binds).isValid();
}

// The form under which m_cache and m_refused file a row. As text, a key of 12 is the same whether
// it came as an int, a long or a string.
QString nyckeltext(const QVariant &v)
{
    return v.toString();
}

// "%" and "_" in a name are letters, not wildcards.
QString likePrefix(const QString &text)
{
    // The backslash is doubled first; done later, it would double the ones put before "%" and "_".
    // "a_b" becomes "a\_b%", which finds names beginning with exactly "a_b".
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s + QLatin1Char('%');
}
} // namespace

RegisterModel::RegisterModel(const Db &db, RegisterDef regdef, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_regdef(std::move(regdef)), m_locale(QLocale::Swedish, QLocale::Sweden)
{
    // Field names are compared without case, as SQL column names are. A register need not show its
    // key, so the other methods test m_keyColumn >= 0 before they use it.
    for (int c = 0; c < m_regdef.columns.size(); ++c)
        if (m_regdef.columns[c].field.compare(m_regdef.key, Qt::CaseInsensitive) == 0)
            m_keyColumn = c;
}

QString RegisterModel::selectList() const
{
    // The key comes first, so column c of the register is field c + 1 of the answer; open and
    // fetchPage count on that. A computed column is asked for as NULL, only to hold its place.
    QStringList f;
    f << m_regdef.key;
    for (const auto &c : m_regdef.columns)
        f << (c.compute ? QStringLiteral("NULL") : c.field);
    return f.join(QLatin1String(", "));
}

QString RegisterModel::whereClause(QVariantList &values) const
{
    QStringList villkor;
    // The restriction is put in parentheses so that an OR inside it doesn't swallow the filter
    // joined on with AND. Its values go in before the filter's, in the order of the question
    // marks.
    if (!m_regdef.where.isEmpty()) {
        villkor << QLatin1Char('(') + m_regdef.where + QLatin1Char(')');
        values += m_regdef.whereValues;
    }
    if (!m_filter.isEmpty() && !m_regdef.searchField.isEmpty()) {
        villkor << m_regdef.searchField + QLatin1String(" LIKE ?");
        values << likePrefix(m_filter);
    }
    return villkor.isEmpty() ? QString() : QLatin1String(" WHERE ") + villkor.join(QLatin1String(" AND "));
}

void RegisterModel::open()
{
    // A query that can match no row still describes its columns, so the types are known even for
    // an empty table. They are read at the first open only and kept after that.
    if (m_types.isEmpty()) {
        QSqlQuery q = m_db.exec(QLatin1String("SELECT ") + selectList() + QLatin1String(" FROM ") + m_regdef.table
                                + QLatin1String(" WHERE 1 = 0"));
        const QSqlRecord r = q.record();
        for (int c = 0; c < m_regdef.columns.size(); ++c)
            m_types << r.field(c + 1).metaType();
    }
    QVariantList values;
    QString sql = QLatin1String("SELECT ") + m_regdef.key + QLatin1String(" FROM ") + m_regdef.table + whereClause(values);
    // An order out of range falls back to the key. With a chosen order the key is added last, so
    // that rows with equal values come in the same sequence at each refresh.
    const QString orderBy = m_order >= 0 && m_order < m_regdef.orders.size() ? m_regdef.orders[m_order].orderBy : QString();
    sql += QLatin1String(" ORDER BY ") + (orderBy.isEmpty() ? m_regdef.key : orderBy + QLatin1String(", ") + m_regdef.key);
    QSqlQuery q = m_db.exec(sql, values);
    QVariantList keys;
    while (q.next())
        keys << q.value(0);
    // The keys are all read before the reset begins, so a query that throws leaves the old rows
    // standing. From here the cached values, the refusals and the new rows not yet posted are all
    // forgotten.
    beginResetModel();
    m_keys = std::move(keys);
    m_cache.clear();
    m_refused.clear();
    m_new.clear();
    endResetModel();
    Q_EMIT reloaded();
}

void RegisterModel::setFilter(const QString &prefix)
{
    m_filter = prefix;
    open();
}

void RegisterModel::setRestriction(const QString &where, const QVariantList &values)
{
    // Replaces the restriction the register was defined with; it doesn't add to it. The values
    // must match the question marks in `where`, in order.
    m_regdef.where = where;
    m_regdef.whereValues = values;
    open();
}

void RegisterModel::setOrder(int index)
{
    m_order = index;
    open();
}

QVariant RegisterModel::key(int row) const
{
    // A stored row answers with its key in the table, a new one with what has been typed in its
    // key column so far, which may be empty.
    if (row >= 0 && row < m_keys.size())
        return m_keys[row];
    if (isNew(row) && m_keyColumn >= 0)
        return m_new[row - m_keys.size()].values.value(m_keyColumn);
    return {};
}

int RegisterModel::rowOfKey(const QVariant &k) const
{
    // Looks among the stored rows only, one by one, and compares as text so that the caller's
    // number type doesn't matter.
    const QString t = nyckeltext(k);
    for (int i = 0; i < m_keys.size(); ++i)
        if (nyckeltext(m_keys[i]) == t)
            return i;
    return -1;
}

int RegisterModel::columnOfField(const QString &field) const
{
    for (int c = 0; c < m_regdef.columns.size(); ++c)
        if (m_regdef.columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant RegisterModel::value(int row, const QString &field) const
{
    const int c = columnOfField(field);
    // Reading a value may fetch the row's page from the server. An unknown field, a row out of
    // range and a row that can't be read all give an empty value.
    const QVariantList *v = rowValues(row);
    return v && c >= 0 ? v->value(c) : QVariant();
}

bool RegisterModel::isNew(int row) const
{
    // New rows are numbered on from the stored ones: with 5 stored and 2 new, rows 5 and 6 are
    // new, and row 6 is m_new[1].
    return row >= m_keys.size() && row < m_keys.size() + m_new.size();
}

const QVariantList *RegisterModel::rowValues(int row) const
{
    // The pointer goes into m_cache or m_new, so it should be used at once and not held over a
    // later read or change of the model.
    if (row < 0)
        return nullptr;
    if (row < m_keys.size()) {
        auto it = m_cache.constFind(nyckeltext(m_keys[row]));
        if (it == m_cache.cend()) {
            // Asked for while the grid paints: with the server away the row
            // shows empty, and is read when it is shown again.
            try {
                fetchPage(row);
            } catch (const DbError &) {
                return nullptr;
            }
            // fetchPage files something for each key of the page, an empty list for a row that is
            // gone, so this second look finds the row.
            it = m_cache.constFind(nyckeltext(m_keys[row]));
        }
        return it == m_cache.cend() ? nullptr : &*it;
    }
    if (isNew(row))
        return &m_new[row - m_keys.size()].values;
    return nullptr;
}

// The page around the row, in one statement by key. A row deleted by someone
// else meanwhile simply shows empty until the next refresh.
void RegisterModel::fetchPage(int row) const
{
    // Whole division finds the start of the page: were PageSize 100, row 250 would give 200, and
    // rows 200 to 299 would be read, or fewer at the end of the list.
    const int forsta = row / PageSize * PageSize;
    const int sista = std::min<int>(forsta + PageSize, m_keys.size());
    QVariantList keys;
    // Rows already cached are passed over, which saves reading them and also keeps a refused value
    // that setData left there from being overwritten.
    for (int i = forsta; i < sista; ++i)
        if (!m_cache.contains(nyckeltext(m_keys[i])))
            keys << m_keys[i];
    if (keys.isEmpty())
        return;
    QSqlQuery q = m_db.exec(QLatin1String("SELECT ") + selectList() + QLatin1String(" FROM ") + m_regdef.table
                                + QLatin1String(" WHERE ") + m_regdef.key + QLatin1String(" IN (")
                                + Db::placeholders(keys.size()) + QLatin1Char(')'),
                            keys);
    // The server may answer in another order than the keys were given, so each row is filed under
    // the key it carries.
    while (q.next()) {
        QVariantList v;
        v.reserve(m_regdef.columns.size());
        for (int c = 0; c < m_regdef.columns.size(); ++c)
            v << q.value(c + 1);
        // Computed columns wait until the row's read values are all in place, since each is given
        // the whole row. One that uses another computed column must stand after it; before, it
        // would see an empty value.
        for (int c = 0; c < m_regdef.columns.size(); ++c)
            if (m_regdef.columns[c].compute)
                v[c] = m_regdef.columns[c].compute(v);
        m_cache.insert(nyckeltext(q.value(0)), v);
    }
    // Rows gone meanwhile: empty rather than asked for again at every paint.
    for (const QVariant &k : keys)
        if (!m_cache.contains(nyckeltext(k)))
            m_cache.insert(nyckeltext(k), QVariantList(m_regdef.columns.size()));
}

int RegisterModel::rowCount(const QModelIndex &parent) const
{
    // A table has no rows under its cells, so a valid parent gets 0, as Qt asks of a flat model.
    return parent.isValid() ? 0 : int(m_keys.size() + m_new.size());
}

int RegisterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_regdef.columns.size());
}

QString RegisterModel::refusalText(int row) const
{
    // A new row carries its refusal itself, as it has no sure key to file it under; a stored row's
    // is found by key.
    if (isNew(row))
        return m_new[row - m_keys.size()].refusal;
    if (row >= 0 && row < m_keys.size())
        return m_refused.value(nyckeltext(m_keys[row]));
    return {};
}

QVariant RegisterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QVariantList *v = rowValues(index.row());
        if (!v)
            return {};
        const QVariant x = v->value(index.column());
        // An empty value opens in the editor as an empty text, but is shown as nothing at all.
        if (x.isNull())
            return role == Qt::EditRole ? QVariant(QString()) : QVariant();
        // Dates as the program writes them everywhere.
        if (x.metaType().id() == QMetaType::QDate)
            return x.toDate().toString(Qt::ISODate);
        // A date and time at exactly midnight is shown as the date alone; with any other time it
        // goes on below and is returned as it is.
        if (x.metaType().id() == QMetaType::QDateTime && x.toDateTime().time() == QTime(0, 0))
            return x.toDateTime().date().toString(Qt::ISODate);
        const int dec = m_regdef.columns[index.column()].decimals;
        // The column's type is asked as well as the value's, because a number typed into a new row
        // is still kept as text. With 2 decimals "2.5" shows as "2,50"; a negative count gives the
        // shortest form.
        if (arDecimaltyp(x.metaType()) || (index.column() < m_types.size() && arDecimaltyp(m_types[index.column()])))
            return m_locale.toString(x.toDouble(), 'f', dec < 0 ? QLocale::FloatingPointShortest : dec);
        return x;
    }
    case Qt::ToolTipRole: {
        const QString r = refusalText(index.row());
        return r.isEmpty() ? QVariant() : QVariant(r);
    }
    case Qt::TextAlignmentRole:
        if (index.column() < m_types.size()
            && (arHeltalstyp(m_types[index.column()]) || arDecimaltyp(m_types[index.column()])))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_regdef.columns.size() ? QVariant(m_regdef.columns[section].title) : QVariant();
    return {};
}

Qt::ItemFlags RegisterModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // data's tooltip and setData work on what is decided here: setData turns down a cell that
    // isn't editable, whoever calls it.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const auto &col = m_regdef.columns[index.column()];
    bool skrivbar = !m_regdef.readOnly && !col.readOnly && !col.compute;
    // A stored row's key is what its changes are written against.
    if (index.column() == m_keyColumn && !isNew(index.row()))
        skrivbar = false;
    if (skrivbar)
        f |= Qt::ItemIsEditable;
    return f;
}

// The typed text as the column's type holds it: empty is no value, a decimal
// comma is a point; text columns keep what was typed (commas in names too).
QVariant RegisterModel::convert(const QVariant &typed, int column) const
{
    // Only text needs converting; a value the caller already holds in a type goes through
    // untouched.
    if (typed.metaType().id() != QMetaType::QString)
        return typed;
    const QString t = typed.toString().trimmed();
    const QMetaType typ = column < m_types.size() ? m_types[column] : QMetaType();
    if (arHeltalstyp(typ) || arDecimaltyp(typ)) {
        // An emptied number becomes 0 where the column asks for it, otherwise a null of the
        // column's own type, which is stored as NULL.
        if (t.isEmpty())
            return column < m_regdef.columns.size() && m_regdef.columns[column].zeroWhenEmpty ? QVariant(0) : QVariant(typ);
        // "12,5" becomes "12.5" and stays text. Whether it is a number at all is left to the
        // server, whose refusal then reaches the row.
        QString p = t;
        p.replace(QLatin1Char(','), QLatin1Char('.'));
        return p;
    }
    // Text columns get the text as typed, outer spaces included, as the trimmed copy is used for
    // numbers only.
    if (column < m_regdef.columns.size() && m_regdef.columns[column].storedForm)
        return m_regdef.columns[column].storedForm(typed.toString());
    return typed.toString();
}

// `row` must be a stored or a new row. The whole row is repainted because the reason shows as
// tooltip on each of its cells, and writeFailed tells whoever listens.
void RegisterModel::refuse(int row, const QString &reason)
{
    if (isNew(row))
        m_new[row - m_keys.size()].refusal = reason;
    else
        m_refused.insert(nyckeltext(m_keys[row]), reason);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    Q_EMIT writeFailed(row, reason);
}

// True means that the edit was taken care of, not that it was stored: a refused value also gives
// true, and refusalText tells the two apart.
bool RegisterModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    const int col = index.column();
    const QVariant v = convert(value, col);
    // A new row is only changed in memory; nothing reaches the server before post.
    if (isNew(row)) {
        m_new[row - m_keys.size()].values[col] = v;
        Q_EMIT dataChanged(index, index);
        return true;
    }
    // Emptying the column a row can't do without deletes the stored row, as post drops a new one
    // that lacks it.
    if (m_regdef.columns[col].field == m_regdef.dropNewWithout && (v.isNull() || v.toString().trimmed().isEmpty())) {
        remove(row); // a refusal stays on the row with its reason
        return true;
    }
    // The row is in the cache from here on; unread, the server is away.
    if (!rowValues(row)) {
        refuse(row, DbError::noConnectionText());
        return true;
    }
    // The value goes into the cache before the server is asked, so that it is still there to see
    // and correct if the write is refused.
    m_cache[nyckeltext(m_keys[row])][col] = v;
    try {
        Transaction t(m_db);
        QVariant nyckel = m_keys[row];
        // Here each edit moves the row to a new highest key: with 41 as the largest, the row gets
        // 42. FOR UPDATE keeps the rows read locked until the commit, and value and key change in
        // one statement.
        if (m_regdef.newKeyOnEdit) {
            nyckel = m_db.scalar(QLatin1String("SELECT COALESCE(MAX(") + m_regdef.key + QLatin1String("), 0) + 1 FROM ")
                                 + m_regdef.table + QLatin1String(" FOR UPDATE"))
                         .toInt();
            m_db.exec(QLatin1String("UPDATE ") + m_regdef.table + QLatin1String(" SET ") + m_regdef.columns[col].field
                          + QLatin1String(" = ?, ") + m_regdef.key + QLatin1String(" = ? WHERE ") + m_regdef.key
                          + QLatin1String(" = ?"),
                      {v, nyckel, m_keys[row]});
        } else {
            m_db.exec(QLatin1String("UPDATE ") + m_regdef.table + QLatin1String(" SET ") + m_regdef.columns[col].field
                          + QLatin1String(" = ? WHERE ") + m_regdef.key + QLatin1String(" = ?"),
                      {v, m_keys[row]});
        }
        // A lost commit answer: the server is asked whether it holds the
        // value, or the reason says it is not known.
        UnansweredInsert osvarad;
        osvarad.commit(t, m_db, nyckel.toInt(),
                       [tabell = m_regdef.table, kolumn = m_regdef.key, falt = m_regdef.columns[col].field, v](const Db &db, int key) {
                           return harRaden(db, tabell, kolumn, key, {falt}, {v});
                       });
        // The key changed, so the cached row moves to the new key's text and the old refusal goes.
        // m_keys[row] is replaced last, because the lines before still need the old key to find
        // them.
        if (nyckel != m_keys[row]) {
            QVariantList flyttad = m_cache.take(nyckeltext(m_keys[row]));
            if (m_keyColumn >= 0)
                flyttad[m_keyColumn] = nyckel;
            m_cache.insert(nyckeltext(nyckel), flyttad);
            m_refused.remove(nyckeltext(m_keys[row]));
            m_keys[row] = nyckel;
        }
    } catch (const DbError &e) {
        refuse(row, e.text());
        return true; // the typed value stays on screen, refused
    }
    // What the server stored (a number it rounded, a text it cut).
    QSqlQuery q = m_db.exec(QLatin1String("SELECT ") + m_regdef.columns[col].field + QLatin1String(" FROM ")
                                + m_regdef.table + QLatin1String(" WHERE ") + m_regdef.key + QLatin1String(" = ?"),
                            {m_keys[row]});
    // If the row can't be found again, the typed value stays in the cache.
    if (q.next())
        m_cache[nyckeltext(m_keys[row])][col] = q.value(0);
    m_refused.remove(nyckeltext(m_keys[row]));
    Q_EMIT dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return true;
}

int RegisterModel::appendRow()
{
    // -1 tells the caller that the register takes no new rows. Otherwise the row is added last,
    // with empty values, and lives in memory until post stores it or cancel drops it.
    if (m_regdef.readOnly || m_regdef.newKey == RegisterDef::NewKey::None)
        return -1;
    const int row = int(m_keys.size() + m_new.size());
    beginInsertRows({}, row, row);
    NewRow n;
    n.values = QVariantList(m_regdef.columns.size());
    m_new << n;
    endInsertRows();
    return row;
}

bool RegisterModel::post(int row)
{
    // A stored row has nothing waiting, since setData has already sent its changes. False comes
    // only from a refusal, and then the new row stays where it is.
    if (!isNew(row))
        return true;
    NewRow &n = m_new[row - m_keys.size()];
    if (!m_regdef.dropNewWithout.isEmpty()) {
        const int c = columnOfField(m_regdef.dropNewWithout);
        // cancel removes the element that `n` refers to, so `n` must not be touched after it.
        if (c >= 0 && (n.values[c].isNull() || n.values[c].toString().trimmed().isEmpty())) {
            cancel(row);
            return true;
        }
    }
    QVariant nyckel = m_keyColumn >= 0 ? n.values.value(m_keyColumn) : QVariant();
    try {
        const bool typed = !nyckel.isNull() && !nyckel.toString().trimmed().isEmpty();
        // Thrown to the catch below, so that a missing key is shown on the row like a refusal from
        // the server.
        if (!typed && m_regdef.newKey == RegisterDef::NewKey::Typed)
            throw DbError(QStringLiteral("Fältet '%1' måste ha ett värde").arg(m_regdef.key));
        QStringList kolumner;
        QVariantList values;
        // Columns and values are filled side by side and must keep the same length and order, both
        // for the insert and for the question whether it went in.
        for (const auto &[f, v] : m_regdef.newRowValues) {
            kolumner << f;
            values << v;
        }
        for (int c = 0; c < m_regdef.columns.size(); ++c) {
            if (m_regdef.columns[c].zeroWhenEmpty && n.values[c].isNull())
                n.values[c] = 0;
            // Empty values are left out, so the table's own defaults apply to them. The key is put
            // first in the insert itself, and a computed column has nothing to store.
            if (c == m_keyColumn || n.values[c].isNull() || m_regdef.columns[c].compute)
                continue;
            kolumner << m_regdef.columns[c].field;
            values << n.values[c];
        }
        // An insert whose commit answer was lost is asked about first: when
        // the server holds it, it is the row (under the key it went in with).
        const int ny = n.osvarad.insert(
            m_db,
            [&] {
                if (typed)
                    return nyckel.toInt();
                // Read inside the transaction, just before the insert: two
                // windows adding rows never hand out the same key.
                return m_db
                    .scalar(QLatin1String("SELECT COALESCE(MAX(") + m_regdef.key + QLatin1String("), 0) + 1 FROM ")
                            + m_regdef.table + QLatin1String(" FOR UPDATE"))
                    .toInt();
            },
            [&](int key) {
                // The key stands first among both the columns and the values, hence one
                // placeholder more than there are values.
                m_db.exec(QLatin1String("INSERT INTO ") + m_regdef.table + QLatin1String(" (")
                              + (QStringList{m_regdef.key} + kolumner).join(QLatin1String(", ")) + QLatin1String(") VALUES (")
                              + Db::placeholders(values.size() + 1) + QLatin1Char(')'),
                          QVariantList{key} + values);
            },
            [tabell = m_regdef.table, kolumn = m_regdef.key, kolumner, values](const Db &db, int key) {
                return harRaden(db, tabell, kolumn, key, kolumner, values);
            });
        nyckel = ny;
    } catch (const DbError &e) {
        refuse(row, e.text());
        return false;
    }
    // The row is stored: it joins the stored rows where it stands on screen
    // (the order is applied again at the next refresh).
    beginRemoveRows({}, row, row);
    m_new.removeAt(row - m_keys.size());
    endRemoveRows();
    // The row lands right after the stored ones and before the other new rows. With 5 stored and
    // new rows 5 and 6, posting row 6 makes it row 5 and the remaining one row 6, so row numbers
    // held from before must be looked up again.
    const int ny = int(m_keys.size());
    beginInsertRows({}, ny, ny);
    // Nothing is cached for the key, so the next look reads the row from the server, with its
    // defaults and computed columns filled in.
    m_keys << nyckel;
    endInsertRows();
    return true;
}

void RegisterModel::cancel(int row)
{
    // A new row disappears altogether. For a stored row only the typed value and the refusal are
    // forgotten, and the repaint reads it afresh from the server.
    if (isNew(row)) {
        beginRemoveRows({}, row, row);
        m_new.removeAt(row - m_keys.size());
        endRemoveRows();
        return;
    }
    if (row < 0 || row >= m_keys.size())
        return;
    const QString k = nyckeltext(m_keys[row]);
    m_refused.remove(k);
    m_cache.remove(k);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool RegisterModel::remove(int row)
{
    // A new row was never sent, so there is nothing to delete in the table.
    if (isNew(row)) {
        cancel(row);
        return true;
    }
    if (row < 0 || row >= m_keys.size() || m_regdef.readOnly)
        return false;
    try {
        Transaction t(m_db);
        m_db.exec(QLatin1String("DELETE FROM ") + m_regdef.table + QLatin1String(" WHERE ") + m_regdef.key
                      + QLatin1String(" = ?"),
                  {m_keys[row]});
        // A lost commit answer: the row gone is the delete done.
        UnansweredInsert osvarad;
        osvarad.commit(t, m_db, m_keys[row].toInt(), [tabell = m_regdef.table, kolumn = m_regdef.key](const Db &db, int key) {
            return !harRaden(db, tabell, kolumn, key, {}, {});
        });
    } catch (const DbError &e) {
        // The row stays in the list with the reason, for instance when other tables still refer to
        // it.
        refuse(row, e.text());
        return false;
    }
    beginRemoveRows({}, row, row);
    // The cache and the refusals are cleared while m_keys still holds the key they are filed
    // under.
    m_cache.remove(nyckeltext(m_keys[row]));
    m_refused.remove(nyckeltext(m_keys[row]));
    m_keys.removeAt(row);
    endRemoveRows();
    return true;
}

#include "moc_RegisterModel.cpp"
