#pragma once

#include "Db.h"
#include "UnansweredInsert.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

// What a register shows: one table, its key, the columns of its grid, the
// orders the user may choose, the column the name search looks at, and how a
// new row gets its key. Every name here is the program's own (a register
// says it in code), never text from outside.
struct RegisterDef
{
    struct Column
    {
        Column(QString f, QString t, bool ro = false) : field(std::move(f)), title(std::move(t)), readOnly(ro) {}
        QString field;
        QString title;
        bool readOnly = false;
        int decimals = -1; // decimals shown for a decimal column; -1: as stored
        bool zeroWhenEmpty = false; // an emptied number is stored as 0, not as no value
        // The form a typed text is stored in, where the column has one form of
        // its own (a km time without its comma); empty: as typed.
        std::function<QString(const QString &)> storedForm;
        // A column worked out from the row's stored values (by column) when the
        // row is read; never written.
        std::function<QVariant(const QVariantList &)> compute;
    };
    struct Order
    {
        QString name;    // the choice as the window offers it ("Namn", "Seger%")
        QString orderBy; // e.g. "proc DESC, namn"
    };
    enum class NewKey {
        None,    // the register takes no new rows
        Next,    // the table's highest key + 1, read in the insert's transaction
        Typed,   // the user types the key (a code)
        TypedOrNext, // a typed key is kept, a row posted without one gets the next
    };

    QString table;
    QString key;
    QList<Column> columns;
    QList<Order> orders; // the first is the order at opening; none: by key
    QString searchField;
    // A fixed restriction with bound values (the horses of one stallion).
    QString where;
    QVariantList whereValues;
    NewKey newKey = NewKey::None;
    // Values every new row is stored with beside what was typed (the horse
    // whose past races they are).
    QList<QPair<QString, QVariant>> newRowValues;
    // A row with this column empty is never stored: a new row posted without
    // it is dropped, a stored row whose value is emptied is deleted.
    QString dropNewWithout;
    // A stored row takes the next key (highest + 1) with each change written,
    // so the line changed last is the newest (the past-race lines of one date
    // are read newest key first).
    bool newKeyOnEdit = false;
    bool readOnly = false;
};

// A register's rows for a grid, fetched as they are shown: opening reads only
// the keys in their order (a register of 30 000 horses is 30 000 numbers);
// the rows themselves are read a page at a time when the grid first asks for
// one of them, so the grid holds no more than its screen and what was
// scrolled past.
//
// Every change is one transaction at once: a changed cell an UPDATE of that
// cell, a new row an INSERT when it is posted, a removal a DELETE. A change
// the server refuses stays on screen as the user typed it, with the server's
// reason (tool tip of the row, refusalText, writeFailed) until the user
// changes it again, cancels it or refreshes.
class RegisterModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    RegisterModel(const Db &db, RegisterDef regdef, QObject *parent = nullptr);

    const RegisterDef &regdef() const { return m_regdef; }

    // Reads the keys in the current order and filter. Throws DbError.
    void open();
    void refresh() { open(); }

    // The rows whose search column begins with `prefix`, taken literally
    // (quotes, "%" and "_" included); an empty prefix is no filter.
    void setFilter(const QString &prefix);
    QString filter() const { return m_filter; }
    // Replaces the fixed restriction (regdef().where) and reads the keys again.
    void setRestriction(const QString &where, const QVariantList &values);
    // Index into regdef().orders.
    void setOrder(int index);
    int order() const { return m_order; }

    // Rows stored in the table that the current filter shows.
    int count() const { return int(m_keys.size()); }

    QVariant key(int row) const;
    int rowOfKey(const QVariant &key) const;
    QVariant value(int row, const QString &field) const;
    int columnOfField(const QString &field) const;

    // A new, not yet stored row at the end; its key is given when it is posted
    // (Next) or typed (Typed). Returns the row, or -1 when the register takes none.
    int appendRow();
    bool isNew(int row) const;
    // Writes a new row. False when the server refused (the row stays, with the reason).
    bool post(int row);
    // Drops a new row not yet written, or puts a refused row back as stored.
    void cancel(int row);
    // Deletes the row in the table. False when refused (the row stays).
    bool remove(int row);

    QString refusalText(int row) const;
    // Rows read from the server so far (for tests of the paging).
    int rowsFetched() const { return int(m_cache.size()); }
    static constexpr int PageSize = 128;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void writeFailed(int row, const QString &reason);
    // The keys were read again (open, filter, order, refresh).
    void reloaded();

private:
    struct NewRow
    {
        QVariantList values; // per column
        QString refusal;
        // Its insert whose commit answer was lost: asked about before it is
        // inserted again.
        UnansweredInsert osvarad;
    };
    const QVariantList *rowValues(int row) const;
    void fetchPage(int row) const;
    QVariant convert(const QVariant &typed, int column) const;
    QString selectList() const;
    QString whereClause(QVariantList &values) const;
    void refuse(int row, const QString &reason);

    Db m_db;
    RegisterDef m_regdef;
    int m_order = 0;
    QString m_filter;
    QVariantList m_keys;
    int m_keyColumn = -1; // the key's column in the grid, or -1
    mutable QHash<QString, QVariantList> m_cache; // key as text -> values per column
    QHash<QString, QString> m_refused;           // key as text -> server's reason
    QList<NewRow> m_new;
    QList<QMetaType> m_types; // per column, from the table's first read
    QLocale m_locale;
};
