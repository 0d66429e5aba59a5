#include "RefusedRows.h"

#include "CountedWord.h"

#include <QHash>

namespace {
// The collector in force for each data module.
QHash<const Tdm *, RefusedRows *> &samlare()
{
    static auto *s = new QHash<const Tdm *, RefusedRows *>;
    return *s;
}
} // namespace

RefusedRows::RefusedRows(Tdm &dm)
    : m_dm(&dm)
    , m_before(samlare().value(&dm))
{
    samlare().insert(m_dm, this);
}

RefusedRows::~RefusedRows()
{
    if (m_before)
        samlare().insert(m_dm, m_before);
    else
        samlare().remove(m_dm);
}

void RefusedRows::note(const Tdm &dm, const QString &table, const QString &row, const DbError &e)
{
    RefusedRows *r = samlare().value(&dm);
    if (!r)
        return;
    // A step run twice in one unit (a race ranked under both dependent
    // variables) meets the same refusal twice: it is one row passed over.
    const QString namn = table + u' ' + row + QStringLiteral(": ") + e.text();
    if (!r->rows.contains(namn))
        r->rows << namn;
}

void RefusedRows::note(const Tdm &dm, const QString &table, int id, const DbError &e)
{
    note(dm, table, QStringLiteral("id ") + QString::number(id), e);
}

QString avvisadeText(const QStringList &rows)
{
    if (rows.isEmpty())
        return {};
    return CountedWord{QStringLiteral("rad avvisades"), QStringLiteral("rader avvisades")}.count(rows.size())
           + QStringLiteral(" av databasen:") + listedLines(rows);
}
