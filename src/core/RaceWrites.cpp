#include "RaceWrites.h"

#include "ClientDataSet.h"
#include "ExactText.h"
#include "RefusedRows.h"
#include "SqlLiteral.h"
#include "Tdm.h"
#include "UnitErrors.h"

#include <array>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A value the steps computed, written into the statement and appended to
// `out`; false for a value that must be bound, and `out` is left as it was.
// Whole numbers, most of the values, are written here as sqlLiteral writes
// them (their decimal digits), without its general look at the value.
bool literal(const QVariant &v, std::string &out)
{
    if (!v.data_ptr().is_null) {
        char buf[24];
        std::to_chars_result r{};
        switch (v.typeId()) {
        case QMetaType::Int:
            r = std::to_chars(buf, buf + sizeof buf, *static_cast<const int *>(v.constData()));
            out.append(buf, size_t(r.ptr - buf));
            return true;
        case QMetaType::LongLong:
            r = std::to_chars(buf, buf + sizeof buf, *static_cast<const qlonglong *>(v.constData()));
            out.append(buf, size_t(r.ptr - buf));
            return true;
        default:
            break;
        }
    }
    std::array<char, 40> buf;
    const std::string_view text = sqlLiteral(v, buf);
    if (text.empty())
        return false;
    out += text;
    return true;
}

// A value's text in the statement: where it lies among the texts, and its
// first eight characters as a number, so that two short texts compare at once.
struct Text
{
    uint32_t from = 0;
    uint32_t size = 0;
    uint64_t head = 0;
};

// Whether a value's text is a whole number's digits (a sign before them) or NULL.
bool wholeOrNull(std::string_view t)
{
    if (t == "NULL")
        return true;
    if (!t.empty() && t.front() == '-')
        t.remove_prefix(1);
    return !t.empty() && t.size() <= 18 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Text textAt(const std::string &texts, size_t from)
{
    Text t{uint32_t(from), uint32_t(texts.size() - from), 0};
    std::memcpy(&t.head, texts.data() + from, std::min<size_t>(t.size, sizeof t.head));
    return t;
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
// hashed again. A name no write had used is known not to be one only while no
// name has been added since.
int numberOf(const QString &column, bool add)
{
    Columns &c = columns();
    struct Hit
    {
        const QChar *place = nullptr;
        QString text;     // its own copy, compared with the name at the place
        int number = -1;
        size_t names = 0; // how many names there were when it was looked up
    };
    // Four places for each text, by its address: a look-up reads a few.
    static std::array<Hit, 1024> hits{};
    static unsigned next = 0;
    const QChar *text = column.constData();
    const size_t forsta = size_t((quint64(quintptr(text)) * 0x9E3779B97F4A7C15ull) >> 54) & ~size_t(3);
    for (size_t i = forsta; i < forsta + 4 && text; ++i) {
        const Hit &h = hits[i];
        if (h.place != text || !sameText(h.text, column))
            continue;
        if (h.number >= 0 || (h.names == c.names.size() && !add))
            return h.number;
        break;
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
    if (text)
        hits[forsta + (next++ & 3)] = {text, QString(column.constData(), column.size()), n, c.names.size()};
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

void RaceWrites::KeptRow::keep(int column, const QVariant &value)
{
    if (size_t(column) >= places.size())
        places.resize(std::max(size_t(column) + 1, columns().names.size()), -1);
    int &place = places[size_t(column)];
    if (place < 0) {
        place = int(row.columns.size());
        row.columns << column;
        row.values << value;
    } else {
        row.values[place] = value;
    }
}

qsizetype RaceWrites::keptAt(int progid) const
{
    // The steps go through a race's starts in turn, most often in one order.
    const qsizetype n = qsizetype(m_kept.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype k = (m_lastKept + i) % n;
        if (m_kept[size_t(k)].row.id == progid) {
            m_lastKept = k;
            return k;
        }
    }
    return -1;
}

RaceWrites::KeptRow &RaceWrites::keptFor(int progid)
{
    const qsizetype k = keptAt(progid);
    if (k >= 0)
        return m_kept[size_t(k)];
    KeptRow &ny = m_kept.emplace_back();
    ny.row.id = progid;
    // Room for the start's own columns and a few that later steps add.
    ny.row.columns.reserve(96);
    ny.row.values.reserve(96);
    m_lastKept = qsizetype(m_kept.size()) - 1;
    return ny;
}

bool RaceWrites::holds(int progid) const
{
    return keptAt(progid) >= 0;
}

qsizetype RaceWrites::rowsHeld() const
{
    return qsizetype(m_kept.size());
}

void RaceWrites::add(int progid, const QList<int> &n, const QVariantList &values)
{
    if (m_steps.isEmpty() || !m_steps.last().starts) {
        Step s;
        s.starts = true;
        m_steps.append(s);
    }
    m_steps.last().rows.append({progid, n, values});
    KeptRow &k = keptFor(progid);
    for (qsizetype i = 0; i < n.size(); ++i)
        k.keep(n.at(i), values.at(i));
}

void RaceWrites::addStep(const QStringList &columns, const QList<int> &ids, const QList<QVariantList> &values, bool passOverRefused)
{
    if (ids.isEmpty())
        return;
    const QList<int> n = numbered(columns);
    Step &s = m_steps.emplaceBack();
    s.passOverRefused = passOverRefused;
    s.rows.reserve(ids.size());
    for (qsizetype r = 0; r < ids.size(); ++r) {
        const QVariantList &rad = values.at(r);
        s.rows.append({ids.at(r), n, rad});
        KeptRow &k = keptFor(ids.at(r));
        for (qsizetype c = 0; c < n.size(); ++c)
            k.keep(n.at(c), rad.at(c));
    }
}

const QVariant *RaceWrites::pending(int progid, const QString &column) const
{
    const qsizetype k = keptAt(progid);
    if (k < 0)
        return nullptr;
    const int n = numberOf(column, false);
    return n < 0 ? nullptr : m_kept[size_t(k)].value(n);
}

const QVariant *RaceWrites::pending(int progid, int column) const
{
    const qsizetype k = keptAt(progid);
    return k < 0 ? nullptr : m_kept[size_t(k)].value(column);
}

const RaceWrites::KeptRow *RaceWrites::pendingRow(int progid) const
{
    const qsizetype k = keptAt(progid);
    return k < 0 ? nullptr : &m_kept[size_t(k)];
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
    std::vector<int> order;
    std::vector<char> seen(antal, 0);
    std::vector<int> at(rows.size() * antal, -1);
    qsizetype platser = 0;
    for (const Row &row : rows)
        platser += row.columns.size();
    // Numbers the steps computed are written as they are: a statement with a
    // thousand bound values costs more to prepare than to run. When any value
    // is something else (a text), every value is bound.
    bool literals = true;
    std::string texts;                                 // every value's text, one after the other
    texts.reserve(size_t(platser) * 4 + 16);
    std::vector<Text> spans;                           // per row and place: its text
    spans.reserve(size_t(platser));
    std::vector<size_t> firstSpan(rows.size() + 1, 0); // per row: its first place's index in `spans`
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const Row &row = rows.at(r);
        firstSpan[r] = spans.size();
        for (qsizetype i = 0; i < row.columns.size(); ++i) {
            const int c = row.columns.at(i);
            if (!seen[c]) {
                seen[c] = 1;
                order.push_back(c);
            }
            at[r * antal + c] = int(i);
            const size_t from = texts.size();
            if (literals)
                literals = literal(row.values.at(i), texts);
            spans.push_back(textAt(texts, from));
        }
    }
    firstSpan[rows.size()] = spans.size();
    auto span = [&](qsizetype r, qsizetype i) -> const Text & { return spans[firstSpan[r] + i]; };
    auto text = [&](const Text &t) { return std::string_view(texts.data() + t.from, t.size); };
    auto same = [&](const Text &a, const Text &b) {
        return a.size == b.size && a.head == b.head
               && (a.size <= sizeof a.head || std::memcmp(texts.data() + a.from, texts.data() + b.from, a.size) == 0);
    };
    // Each row's id as the statement writes it.
    struct Id
    {
        char text[12];
        uint8_t size;
    };
    std::vector<Id> ids(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const auto e = std::to_chars(ids[r].text, ids[r].text + sizeof ids[r].text, rows.at(r).id);
        ids[r].size = uint8_t(e.ptr - ids[r].text);
    }
    // The ids' places from the lowest: a race's starts mostly have ids one
    // after the other. Each place's row (-1: none); no places when the ids
    // lie wider apart than twice their number, or the values are bound.
    qsizetype idSpan = 0;
    Id idBase{};
    std::vector<qsizetype> rowAtPlace;
    if (literals && rows.size() > 1) {
        const auto [lagst, hogst] = std::minmax_element(rows.cbegin(), rows.cend(),
                                                        [](const Row &a, const Row &b) { return a.id < b.id; });
        const qint64 bredd = qint64(hogst->id) - qint64(lagst->id) + 1;
        if (lagst->id > 0 && bredd <= 2 * rows.size()) {
            idSpan = qsizetype(bredd);
            rowAtPlace.assign(size_t(idSpan), -1);
            for (qsizetype r = 0; r < rows.size() && idSpan > 0; ++r) {
                qsizetype &plats = rowAtPlace[size_t(rows.at(r).id - lagst->id)];
                // A start written twice keeps the CASE, which gives it its first row's value.
                if (plats >= 0)
                    idSpan = 0;
                plats = r;
            }
            const auto e = std::to_chars(idBase.text, idBase.text + sizeof idBase.text, lagst->id - 1);
            idBase.size = uint8_t(e.ptr - idBase.text);
        }
    }
    std::vector<std::string> tillagg; // the assignments as the statement takes them
    size_t tillaggStorlek = 0;
    for (const QString &a : assignments) {
        tillagg.push_back(a.toStdString());
        tillaggStorlek += tillagg.back().size() + 2;
    }
    // The statement is written into room enough for it: each column's name,
    // its words and its ELSE (a name or a value's text, at most 40), each
    // place's text with an id and its words, and each id once more.
    size_t ram = 64 + texts.size() + tillaggStorlek + size_t(platser) * (sizeof " WHEN " + sizeof " THEN " + sizeof(Id::text))
                 + size_t(rows.size()) * (sizeof(Id::text) + 2);
    for (int k : order)
        ram += names[size_t(k)].size() + std::max<size_t>(names[size_t(k)].size(), 40) + sizeof " = CASE id" + sizeof " ELSE "
               + sizeof " END" + 2;
    // An ELT's words, and a NULL for each place between the ids.
    ram += order.size() * (sizeof " = ELT(id - " + sizeof(Id::text) + size_t(idSpan) * sizeof ", NULL");
    // Written over from its start: no need to clear it first.
    const std::unique_ptr<char[]> sql(new char[ram]);
    char *p = sql.get();
    auto put = [&p](std::string_view t) {
        std::memcpy(p, t.data(), t.size());
        p += t.size();
    };
    QVariantList values;
    auto place = [&](const QVariant &v, const Text &t) {
        if (literals) {
            put(text(t));
        } else {
            values << v;
            *p++ = '?';
        }
    };
    auto id = [&](qsizetype r) {
        if (!literals) {
            values << rows.at(r).id;
            *p++ = '?';
            return;
        }
        put(std::string_view(ids[r].text, ids[r].size));
    };
    put("UPDATE prog SET ");
    std::vector<std::pair<const Text *, qsizetype>> antalPer;
    bool forsta = true;
    for (int k : order) {
        const std::string &namn = names.at(k);
        if (!forsta)
            put(", ");
        forsta = false;
        // A column every row takes with one value needs no CASE: always so for one
        // row, and for many when the value is the same number for each.
        const int forstaPlats = at[k];
        bool alla = true;
        for (qsizetype r = 0; r < rows.size() && alla; ++r) {
            const int i = at[r * antal + k];
            alla = i >= 0 && (r == 0 || (literals && same(span(r, i), span(0, forstaPlats))));
        }
        if (alla) {
            put(namn);
            put(" = ");
            place(rows.first().values.at(forstaPlats), span(0, forstaPlats));
            continue;
        }
        // A column every row takes, with numbers written in, takes its most
        // common value in the ELSE and lists only the other rows: the server
        // reads and checks every listed value, and the many rows of a race
        // that share a value (a zero, a flag) cost it nothing then. Only the
        // statement's own rows (its WHERE) come to the ELSE, so each still gets
        // its own value, stored as the column takes a number either way.
        const Text *vanligast = nullptr;
        if (literals) {
            bool varje = true;
            for (qsizetype r = 0; r < rows.size() && varje; ++r)
                varje = at[r * antal + k] >= 0;
            // Each value the column takes, with how many rows take it: a race
            // has few of both.
            antalPer.clear();
            qsizetype bast = 0;
            for (qsizetype r = 0; r < rows.size() && varje; ++r) {
                const Text &t = span(r, at[r * antal + k]);
                auto it = std::find_if(antalPer.begin(), antalPer.end(), [&](const auto &v) { return same(*v.first, t); });
                if (it == antalPer.end())
                    it = antalPer.insert(antalPer.end(), {&t, 0});
                if (++it->second > bast) {
                    bast = it->second;
                    vanligast = it->first;
                }
            }
            // An empty text (none is) would leave the ELSE to the stored value.
            if (vanligast && vanligast->size == 0)
                vanligast = nullptr;
        }
        // A column of whole numbers that most rows take apart, written for
        // every row, picks each row's value by its place among the ids
        // (ELT(id - base, ...)): two words a row instead of the WHEN's four,
        // the words being what the server's reading of a statement costs.
        // The server hands ELT's pick over as the number's digits, which the
        // column reads back as the same whole number; a fraction keeps the
        // CASE, which hands the server the number itself.
        if (vanligast && idSpan > 0) {
            qsizetype andra = 0; // the rows listed in the CASE
            bool hela = true;
            for (qsizetype r = 0; r < rows.size() && hela; ++r) {
                const Text &t = span(r, at[r * antal + k]);
                hela = wholeOrNull(text(t));
                andra += same(t, *vanligast) ? 0 : 1;
            }
            if (hela && 1 + 2 * idSpan < 4 * andra) {
                put(namn);
                put(" = ELT(id - ");
                put(std::string_view(idBase.text, idBase.size));
                for (qsizetype j = 0; j < idSpan; ++j) {
                    put(", ");
                    const qsizetype r = rowAtPlace[size_t(j)];
                    if (r < 0)
                        put("NULL");
                    else
                        put(text(span(r, at[r * antal + k])));
                }
                *p++ = ')';
                continue;
            }
        }
        put(namn);
        put(" = CASE id");
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const int i = at[r * antal + k];
            if (i < 0)
                continue;
            if (vanligast && same(span(r, i), *vanligast))
                continue;
            // One after the other: bound values go in the order of their places.
            put(" WHEN ");
            id(r);
            put(" THEN ");
            place(rows.at(r).values.at(i), span(r, i));
        }
        put(" ELSE ");
        if (vanligast)
            put(text(*vanligast));
        else
            put(namn);
        put(" END");
    }
    for (const std::string &a : tillagg) {
        put(", ");
        put(a);
    }
    put(" WHERE id IN (");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            put(", ");
        id(i);
    }
    *p++ = ')';
    Q_ASSERT(size_t(p - sql.get()) <= ram);
    const QString statement = QString::fromUtf8(sql.get(), qsizetype(p - sql.get()));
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
    for (const KeptRow &k : m_kept) {
        Row r{k.row.id, {}, {}};
        for (int c : n) {
            const QVariant *v = k.value(c);
            if (!v)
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
    // Each start once, with the last value of each of its columns: as kept.
    QList<Row> merged;
    merged.reserve(qsizetype(m_kept.size()));
    for (KeptRow &k : m_kept)
        merged.append(std::move(k.row));
    m_kept.clear();
    m_lastKept = 0;
    bool passOver = false;
    for (const Step &s : steps)
        passOver = passOver || s.passOverRefused;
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
    // Each start's written values by column, in the order kept.
    QHash<int, QList<std::pair<int, QVariant>>> written;
    written.reserve(qsizetype(m_kept.size()));
    for (const KeptRow &k : m_kept) {
        QList<std::pair<int, QVariant>> &w = written[k.row.id];
        w.reserve(k.row.columns.size());
        for (qsizetype i = 0; i < k.row.columns.size(); ++i)
            w.append({k.row.columns.at(i), k.row.values.at(i)});
    }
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
        for (const auto &[kolumn, v] : *rad) {
            const int f = faltet(kolumn);
            if (f < 0 || !passar(v, loaded.field(f)))
                return false;
        }
    QList<std::pair<int, QHash<int, QList<std::pair<int, QVariant>>>::const_iterator>> rader;
    for (int r = 0; r < loaded.recordCount(); ++r) {
        const auto rad = written.constFind(loaded.value(r, idfalt).toInt());
        if (rad != written.cend())
            rader.append({r, rad});
    }
    if (rader.size() != written.size())
        return false;
    for (const auto &[r, rad] : std::as_const(rader))
        for (const auto &[kolumn, v] : *rad)
            loaded.setLoadedValue(r, faltet(kolumn), v);
    return true;
}

QVariant keptOrLoaded(const RaceWrites *kept, const ClientDataSet &dsprog, int row, int progid, const QString &column)
{
    const QVariant *v = kept ? kept->pending(progid, column) : nullptr;
    return v ? *v : dsprog.value(row, column);
}
