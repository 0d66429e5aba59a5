#include "RaceWrites.h"

#include "ClientDataSet.h"
#include "RefusedRows.h"
#include "SqlLiteral.h"
#include "Tdm.h"
#include "UnitErrors.h"

#include <array>
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A value the steps computed, written into the statement and appended to
// `out`; false for a value that must be bound, and `out` is left as it was.
bool literal(const QVariant &v, std::string &out)
{
    std::array<char, 40> buf;
    const std::string_view text = sqlLiteral(v, buf);
    if (text.empty())
        return false;
    out += text;
    return true;
}

// The column names the writes have used, numbered in the order first met.
struct Columns
{
    QHash<QString, int> numbers;
    std::vector<std::string> names; // as the statement text takes them
};

Columns &columns()
{
    static Columns c;
    return c;
}

QList<int> numbered(const QStringList &names)
{
    QList<int> n;
    n.reserve(names.size());
    for (const QString &c : names)
        n << RaceWrites::columnNumber(c);
    return n;
}

} // namespace

namespace {

// The number of a column name, or -1 when no write has used it and `add` is
// false. The steps name their columns with literals, whose text keeps its
// place: a name met lately at the same place, and still the same, is not
// hashed again.
int numberOf(const QString &column, bool add)
{
    Columns &c = columns();
    struct Hit
    {
        const QChar *text = nullptr;
        int number = -1;
    };
    static std::array<Hit, 32> hits{};
    static unsigned next = 0;
    const QChar *text = column.constData();
    for (const Hit &h : hits) {
        if (h.text != text)
            continue;
        const std::string &namn = c.names.at(size_t(h.number));
        if (QLatin1String(namn.data(), qsizetype(namn.size())) == column)
            return h.number;
    }
    int n = -1;
    const auto it = c.numbers.constFind(column);
    if (it != c.numbers.cend()) {
        n = *it;
    } else if (add) {
        n = int(c.names.size());
        c.names.push_back(column.toStdString());
        c.numbers.insert(column, n);
    }
    if (n >= 0 && text) {
        hits[next] = {text, n};
        next = (next + 1) % hits.size();
    }
    return n;
}

} // namespace

int RaceWrites::columnNumber(const QString &column)
{
    return numberOf(column, true);
}

RaceWrites::RaceWrites(Tdm &dm)
    : m_dm(dm)
    , m_scope(dm.raceWrites, this)
{
}

RaceWrites::~RaceWrites() = default;

void RaceWrites::add(int progid, const QStringList &columns, const QVariantList &values)
{
    add(progid, numbered(columns), values);
}

void RaceWrites::add(int progid, const QList<int> &n, const QVariantList &values)
{
    if (m_steps.isEmpty() || !m_steps.last().starts) {
        Step s;
        s.starts = true;
        m_steps.append(s);
    }
    m_steps.last().rows.append({progid, n, values});
    QHash<int, QVariant> &p = m_pending[progid];
    for (qsizetype i = 0; i < n.size(); ++i)
        p.insert(n.at(i), values.at(i));
}

void RaceWrites::addStep(const QStringList &columns, const QList<int> &ids, const QList<QVariantList> &values, bool passOverRefused)
{
    if (ids.isEmpty())
        return;
    const QList<int> n = numbered(columns);
    Step s;
    s.passOverRefused = passOverRefused;
    for (qsizetype r = 0; r < ids.size(); ++r) {
        s.rows.append({ids.at(r), n, values.at(r)});
        QHash<int, QVariant> &p = m_pending[ids.at(r)];
        for (qsizetype c = 0; c < n.size(); ++c)
            p.insert(n.at(c), values.at(r).at(c));
    }
    m_steps.append(s);
}

const QVariant *RaceWrites::pending(int progid, const QString &column) const
{
    if (!m_pending.contains(progid))
        return nullptr;
    const int n = numberOf(column, false);
    return n < 0 ? nullptr : pending(progid, n);
}

const QVariant *RaceWrites::pending(int progid, int column) const
{
    const auto row = m_pending.constFind(progid);
    if (row == m_pending.cend())
        return nullptr;
    const auto v = row->constFind(column);
    return v == row->cend() ? nullptr : &*v;
}

const QHash<int, QVariant> *RaceWrites::pendingRow(int progid) const
{
    const auto row = m_pending.constFind(progid);
    return row == m_pending.cend() ? nullptr : &*row;
}

void RaceWrites::addAssignment(const QString &column, const QString &expression)
{
    m_assignments << column + QStringLiteral(" = ") + expression;
}

void RaceWrites::send(Tdm &dm, const QList<Row> &rows, const QStringList &assignments, bool mayWait)
{
    if (rows.isEmpty())
        return;
    const std::vector<std::string> &names = columns().names;
    const qsizetype antal = qsizetype(names.size());
    // Every column any row changes, in the order they first appear; a row that
    // keeps a column is left out of its CASE and keeps the stored value. Each
    // row's place of each column (-1: not written), its last when written twice.
    QList<int> order;
    std::vector<char> seen(antal, 0);
    std::vector<qsizetype> at(rows.size() * antal, -1);
    // Numbers the steps computed are written as they are: a statement with a
    // thousand bound values costs more to prepare than to run. When any value
    // is something else (a text), every value is bound.
    bool literals = true;
    std::string texts;                               // every value's text, one after the other
    std::vector<std::pair<size_t, size_t>> spans;    // per row and place: start and length in `texts`
    std::vector<size_t> firstSpan(rows.size() + 1, 0); // per row: its first place's index in `spans`
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const Row &row = rows.at(r);
        firstSpan[r] = spans.size();
        for (qsizetype i = 0; i < row.columns.size(); ++i) {
            const int c = row.columns.at(i);
            if (!seen[c]) {
                seen[c] = 1;
                order << c;
            }
            at[r * antal + c] = i;
            const size_t from = texts.size();
            if (literals)
                literals = literal(row.values.at(i), texts);
            spans.emplace_back(from, texts.size() - from);
        }
    }
    firstSpan[rows.size()] = spans.size();
    auto text = [&](qsizetype r, qsizetype i) { return std::string_view(texts).substr(spans[firstSpan[r] + i].first, spans[firstSpan[r] + i].second); };
    QVariantList values;
    std::string sql;
    sql.reserve(64 + texts.size() + rows.size() * order.size() * 24);
    auto place = [&](const QVariant &v, std::string_view t) {
        if (literals) {
            sql += t;
        } else {
            values << v;
            sql += '?';
        }
    };
    auto id = [&](int n) {
        if (!literals) {
            values << n;
            sql += '?';
            return;
        }
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof buf, n);
        sql.append(buf, r.ptr);
    };
    sql += "UPDATE prog SET ";
    std::vector<std::pair<std::string_view, qsizetype>> antalPer;
    bool forsta = true;
    for (int k : std::as_const(order)) {
        const std::string &namn = names.at(k);
        if (!forsta)
            sql += ", ";
        forsta = false;
        // A column every row takes with one value needs no CASE: always so for one
        // row, and for many when the value is the same number for each.
        bool alla = true;
        for (qsizetype r = 0; r < rows.size() && alla; ++r) {
            const qsizetype i = at[r * antal + k];
            alla = i >= 0 && (r == 0 || (literals && text(r, i) == text(0, at[k])));
        }
        if (alla) {
            sql += namn;
            sql += " = ";
            place(rows.first().values.at(at[k]), literals ? text(0, at[k]) : std::string_view());
            continue;
        }
        // A column every row takes, with numbers written in, takes its most
        // common value in the ELSE and lists only the other rows: the server
        // reads and checks every listed value, and the many rows of a race
        // that share a value (a zero, a flag) cost it nothing then. Only the
        // statement's own rows (its WHERE) come to the ELSE, so each still gets
        // its own value, stored as the column takes a number either way.
        std::string_view vanligast;
        if (literals) {
            bool varje = true;
            for (qsizetype r = 0; r < rows.size() && varje; ++r)
                varje = at[r * antal + k] >= 0;
            // Each value the column takes, with how many rows take it: a race
            // has few of both.
            antalPer.clear();
            qsizetype bast = 0;
            for (qsizetype r = 0; r < rows.size() && varje; ++r) {
                const std::string_view t = text(r, at[r * antal + k]);
                auto it = std::find_if(antalPer.begin(), antalPer.end(), [&](const auto &v) { return v.first == t; });
                if (it == antalPer.end())
                    it = antalPer.insert(antalPer.end(), {t, 0});
                if (++it->second > bast) {
                    bast = it->second;
                    vanligast = t;
                }
            }
        }
        sql += namn;
        sql += " = CASE id";
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const qsizetype i = at[r * antal + k];
            if (i < 0)
                continue;
            if (!vanligast.empty() && text(r, i) == vanligast)
                continue;
            // One after the other: bound values go in the order of their places.
            const Row &row = rows.at(r);
            sql += " WHEN ";
            id(row.id);
            sql += " THEN ";
            place(row.values.at(i), literals ? text(r, i) : std::string_view());
        }
        sql += " ELSE ";
        if (vanligast.empty())
            sql += namn;
        else
            sql += vanligast;
        sql += " END";
    }
    for (const QString &a : assignments) {
        sql += ", ";
        sql += a.toStdString();
    }
    sql += " WHERE id IN (";
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            sql += ", ";
        id(rows.at(i).id);
    }
    sql += ')';
    const QString statement = QString::fromUtf8(sql.data(), qsizetype(sql.size()));
    if (literals && mayWait)
        dm.db().write(statement);
    else if (literals)
        dm.db().writeNow(statement);
    else
        dm.db().exec(statement, values);
}

bool RaceWrites::sendWritten(Tdm &dm, const QStringList &columns, const QList<int> &ids, const QList<QVariantList> &values,
                             bool mayWait)
{
    std::array<char, 40> buf;
    for (const QVariantList &rad : values)
        for (const QVariant &v : rad)
            if (sqlLiteral(v, buf).empty())
                return false;
    const QList<int> n = numbered(columns);
    QList<Row> rows;
    rows.reserve(ids.size());
    for (qsizetype r = 0; r < ids.size(); ++r)
        rows.append({ids.at(r), n, values.at(r)});
    send(dm, rows, {}, mayWait);
    return true;
}

void RaceWrites::sendPending(const QStringList &columns) const
{
    m_writtenPast = true;
    const QList<int> n = numbered(columns);
    QList<Row> rows;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        Row r{it.key(), {}, {}};
        for (int c : n) {
            const auto v = it->constFind(c);
            if (v == it->cend())
                continue;
            r.columns << c;
            r.values << *v;
        }
        if (!r.columns.isEmpty())
            rows << r;
    }
    send(m_dm, rows);
}

bool RaceWrites::write()
{
    m_assignmentsWritten = false;
    const QStringList assignments = std::move(m_assignments);
    m_assignments.clear();
    if (m_steps.isEmpty())
        return true;
    const QList<Step> steps = std::move(m_steps);
    m_steps.clear();
    m_pending.clear();

    // Each start once, with the last value of each of its columns.
    const qsizetype antal = qsizetype(columns().names.size());
    QList<Row> merged;
    QList<std::vector<qsizetype>> places; // per merged row: each column's place, -1 when not written
    QHash<int, qsizetype> at;
    bool passOver = false;
    for (const Step &s : steps) {
        passOver = passOver || s.passOverRefused;
        for (const Row &r : s.rows) {
            auto it = at.constFind(r.id);
            if (it == at.cend()) {
                it = at.insert(r.id, merged.size());
                merged.append({r.id, {}, {}});
                // Room for the start's own columns and a few that later steps add.
                merged.last().columns.reserve(r.columns.size() + 8);
                merged.last().values.reserve(r.columns.size() + 8);
                places.append(std::vector<qsizetype>(antal, -1));
            }
            Row &m = merged[*it];
            std::vector<qsizetype> &plats = places[*it];
            for (qsizetype c = 0; c < r.columns.size(); ++c) {
                const int k = r.columns.at(c);
                if (plats[k] < 0) {
                    plats[k] = m.columns.size();
                    m.columns << k;
                    m.values << r.values.at(c);
                } else {
                    m.values[plats[k]] = r.values.at(c);
                }
            }
        }
    }
    if (!assignments.isEmpty()) {
        try {
            // Under a pipeline it waits for the commit: a refusal there fails the
            // unit of work, which is run again with its writes at once.
            send(m_dm, merged, assignments, true);
            m_assignmentsWritten = true;
            return true;
        } catch (const DbError &e) {
            // A refused statement changed nothing: again without the assignments.
            // After a deadlock, a lock wait or a lost connection the unit is over.
            if (!UnitErrors::refusedRow(e))
                throw;
        }
    }
    try {
        send(m_dm, merged, {}, true);
        return true;
    } catch (const DbError &e) {
        // A refused statement changed nothing. Without a step whose refused rows are
        // passed over, the refusal is the caller's; so is an error that ends the
        // unit, after which the steps would go outside its transaction.
        if (!passOver || !UnitErrors::refusedRow(e))
            throw;
    }
    // Step by step, as they would have been written at once.
    for (const Step &s : steps) {
        if (!s.passOverRefused) {
            send(m_dm, s.rows);
            continue;
        }
        try {
            send(m_dm, s.rows);
        } catch (const DbError &e) {
            if (!UnitErrors::refusedRow(e))
                throw;
            for (const Row &r : s.rows) {
                try {
                    send(m_dm, {r});
                } catch (const DbError &e) {
                    if (!UnitErrors::refusedRow(e))
                        throw;
                    RefusedRows::note(m_dm, QStringLiteral("prog"), r.id, e);
                }
            }
        }
    }
    return false;
}

bool RaceWrites::writeInto(ClientDataSet &loaded)
{
    // Shared, not copied: write() lets its own go.
    const QHash<int, QHash<int, QVariant>> written = m_pending;
    const bool assignments = !m_assignments.isEmpty();
    if (!write() || assignments || m_writtenPast)
        return false;
    if (written.isEmpty())
        return true;
    const std::vector<std::string> &names = columns().names;
    const int idfalt = loaded.fieldIndex(QStringLiteral("id"));
    if (idfalt < 0)
        return false;
    // Each written column's field, and whether a value of its kind fits it as stored.
    QHash<int, int> falt;
    auto faltet = [&](int kolumn) {
        auto it = falt.constFind(kolumn);
        if (it == falt.cend()) {
            const std::string &namn = names.at(size_t(kolumn));
            it = falt.insert(kolumn, loaded.fieldIndex(QString::fromLatin1(namn.data(), qsizetype(namn.size()))));
        }
        return *it;
    };
    auto passar = [](const QVariant &v, const DataSetField &f) {
        if (v.isNull())
            return true;
        const int typ = f.type.id();
        const bool heltal = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
        if (typ == QMetaType::Int || typ == QMetaType::LongLong || typ == QMetaType::Short || typ == QMetaType::UInt)
            return heltal;
        if (typ == QMetaType::Double)
            return heltal || v.typeId() == QMetaType::Double;
        return false;
    };
    // First whether every value fits, so that the rows take all or nothing.
    for (auto rad = written.cbegin(); rad != written.cend(); ++rad)
        for (auto v = rad->cbegin(); v != rad->cend(); ++v) {
            const int f = faltet(v.key());
            if (f < 0 || !passar(*v, loaded.field(f)))
                return false;
        }
    QList<std::pair<int, QHash<int, QHash<int, QVariant>>::const_iterator>> rader;
    for (int r = 0; r < loaded.recordCount(); ++r) {
        const auto rad = written.constFind(loaded.value(r, idfalt).toInt());
        if (rad != written.cend())
            rader.append({r, rad});
    }
    if (rader.size() != written.size())
        return false;
    for (const auto &[r, rad] : std::as_const(rader))
        for (auto v = rad->cbegin(); v != rad->cend(); ++v)
            loaded.setLoadedValue(r, faltet(v.key()), *v);
    return true;
}

QVariant keptOrLoaded(const RaceWrites *kept, const ClientDataSet &dsprog, int row, int progid, const QString &column)
{
    const QVariant *v = kept ? kept->pending(progid, column) : nullptr;
    return v ? *v : dsprog.value(row, column);
}
