#include "ClientDataSet.h"
#include "ExactText.h"
#include "DataSetOrder.h"
#include "SafeSave.h"
#include "Schema.h"
#include "UnansweredInsert.h"
#include "UnitErrors.h"
#include "MysqlHandles.h"
#include "ReleaseLater.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <mysql.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace {

bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isNumericType(int id)
{
    return isIntegerType(id) || isFloatType(id) || id == QMetaType::Bool;
}

bool isTimeType(int id)
{
    return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
}

bool isUnsignedIntegerType(int id)
{
    return id == QMetaType::UChar || id == QMetaType::UShort || id == QMetaType::UInt || id == QMetaType::ULong
        || id == QMetaType::ULongLong;
}

// A whole number of a type that compares by its value as a qlonglong, read in
// place; false for any other type (the unsigned 64-bit ones, chars, booleans).
bool heldWhole(const QVariant &v, int tid, qlonglong &out)
{
    const void *p = v.constData();
    switch (tid) {
    case QMetaType::Int:
        out = *static_cast<const int *>(p);
        return true;
    case QMetaType::LongLong:
        out = *static_cast<const qlonglong *>(p);
        return true;
    case QMetaType::Short:
        out = *static_cast<const short *>(p);
        return true;
    case QMetaType::UShort:
        out = *static_cast<const ushort *>(p);
        return true;
    case QMetaType::UInt:
        out = *static_cast<const uint *>(p);
        return true;
    default:
        return false;
    }
}

// The names a dataset found lately are kept in sets of two, a set chosen by
// the place of the name's text.
constexpr int nameHitWays = 2;
constexpr int nameHitSets = 16;

size_t nameHitSet(const QChar *text)
{
    static_assert(nameHitSets == 16);
    return size_t((quint64(quintptr(text)) * quint64(0x9E3779B97F4A7C15)) >> 60);
}

// A row's value of a data field where the row holds it, as rowValue reads it;
// null for a calculated field (`dataFields`: the number of data fields).
const QVariant *heldValue(const QVariantList &values, int field, int dataFields)
{
    static const QVariant none;
    if (field < 0 || field >= dataFields)
        return nullptr;
    return field < values.size() ? &values.at(field) : &none;
}

// A whole number as a value of one of the types heldWhole reads, when that
// type holds it; else nothing.
std::optional<QVariant> wholeOfType(qlonglong n, int tid)
{
    auto as = [n]<typename T>(T) -> std::optional<QVariant> {
        if (qlonglong(T(n)) != n)
            return std::nullopt;
        return QVariant::fromValue(T(n));
    };
    switch (tid) {
    case QMetaType::Int:
        return as(int());
    case QMetaType::LongLong:
        return QVariant(n);
    case QMetaType::Short:
        return as(short());
    case QMetaType::UShort:
        return as(ushort());
    case QMetaType::UInt:
        return as(uint());
    default:
        return std::nullopt;
    }
}

// Wide enough for every value of a signed or unsigned 64-bit column and for
// what lies beyond either end.
using Wide = __int128;

QString wideText(Wide v)
{
    if (v > Wide(std::numeric_limits<qlonglong>::max()))
        return QString::number(qulonglong(v));
    return QString::number(qlonglong(v));
}

// The smallest and largest value an integer field holds: the column's width
// as the server declares it when known, else the width of the field's type.
std::pair<Wide, Wide> integerRange(const DataSetField &f)
{
    const int id = f.type.id();
    int bytes = f.intBytes;
    if (bytes <= 0 || bytes > 8)
        bytes = std::clamp(int(QMetaType(id).sizeOf()), 1, 8);
    const int bits = bytes * 8;
    if (isUnsignedIntegerType(id))
        return {0, (Wide(1) << bits) - 1};
    return {-(Wide(1) << (bits - 1)), (Wide(1) << (bits - 1)) - 1};
}

// A whole number written out: an optional sign and digits only.
bool isDigits(const QString &s)
{
    qsizetype i = (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s.at(i) < QLatin1Char('0') || s.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

QString quoteIdent(QString name)
{
    return QLatin1Char('`') + name.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

// The driver binds only some types natively; small integers and booleans would
// otherwise travel as text ("true").
QVariant bindable(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Bool:
        return v.toInt();
    case QMetaType::UShort:
    case QMetaType::UChar:
        return v.toUInt();
    case QMetaType::Long:
        return v.toLongLong();
    case QMetaType::ULong:
        return v.toULongLong();
    case QMetaType::Float:
        return v.toDouble();
    default:
        return v;
    }
}

QVariantList bindables(const QVariantList &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (const QVariant &v : values)
        out << bindable(v);
    return out;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

constexpr int letters = 0x10000;

// The Swedish alphabet: A to Z, then Å, Ä, Ö; case and accents ignored, Æ and Ø
// as Ä and Ö, Ü as Y, as the server's utf8mb4_swedish_ci orders them.
int swedishWeightOfAny(QChar c)
{
    const char16_t u = c.toLower().unicode();
    switch (u) {
    case 0x00E5: // å
        return letters + 26;
    case 0x00E4: // ä
    case 0x00E6: // æ
        return letters + 27;
    case 0x00F6: // ö
    case 0x00F8: // ø
        return letters + 28;
    case 0x00FC: // ü
        return letters + ('y' - 'a');
    default:
        break;
    }
    if (u >= 'a' && u <= 'z')
        return letters + (u - 'a');
    if (u >= 0xC0 && QChar(u).isLetter()) {
        const QString d = QChar(u).decomposition();
        if (!d.isEmpty()) {
            const char16_t b = d.at(0).toLower().unicode();
            if (b >= 'a' && b <= 'z')
                return letters + (b - 'a');
        }
        return letters + 100 + u;
    }
    return u;
}

// The same, with the weight of a character of the ASCII range (most of the
// text the program orders) found without the tables of Unicode.
int swedishWeight(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x80)
        return swedishWeightOfAny(c);
    if (u >= 'a' && u <= 'z')
        return letters + (u - 'a');
    if (u >= 'A' && u <= 'Z')
        return letters + (u - 'A');
    return u;
}

struct Origin
{
    QString table;
    QString column;
    int intBytes = 0;
    bool operator==(const Origin &) const = default;
};

// The bytes of an integer column as the server declares it: MEDIUMINT reaches
// the driver's types as a 32-bit number but holds only three bytes.
int integerBytes(enum_field_types type)
{
    switch (type) {
    case MYSQL_TYPE_TINY:
        return 1;
    case MYSQL_TYPE_SHORT:
        return 2;
    case MYSQL_TYPE_INT24:
        return 3;
    case MYSQL_TYPE_LONG:
        return 4;
    case MYSQL_TYPE_LONGLONG:
        return 8;
    default:
        return 0;
    }
}

// The table and column each result column came from, as the server describes
// them (aliases resolved), read from the MySQL result behind the query.
QList<Origin> resultOrigins(const QSqlQuery &q)
{
    QList<Origin> out;
    MYSQL_RES *res = MysqlHandles::answer(q.result());
    if (!res)
        return out;
    const unsigned n = mysql_num_fields(res);
    const MYSQL_FIELD *f = mysql_fetch_fields(res);
    if (!f)
        return out;
    for (unsigned i = 0; i < n; ++i)
        out << Origin{QString::fromUtf8(f[i].org_table), QString::fromUtf8(f[i].org_name), integerBytes(f[i].type)};
    return out;
}

// ---- data packet types ----

QString packetType(QMetaType t)
{
    switch (t.id()) {
    case QMetaType::Bool:
        return QStringLiteral("boolean");
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
        return QStringLiteral("i2");
    case QMetaType::UChar:
    case QMetaType::UShort:
        return QStringLiteral("ui2");
    case QMetaType::Int:
    case QMetaType::Long:
        return QStringLiteral("i4");
    case QMetaType::UInt:
    case QMetaType::ULong:
        return QStringLiteral("ui4");
    case QMetaType::LongLong:
        return QStringLiteral("i8");
    case QMetaType::ULongLong:
        return QStringLiteral("ui8");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("r8");
    case QMetaType::QDate:
        return QStringLiteral("date");
    case QMetaType::QDateTime:
        return QStringLiteral("dateTime");
    case QMetaType::QTime:
        return QStringLiteral("time");
    case QMetaType::QByteArray:
        return QStringLiteral("bin.hex");
    default:
        return QStringLiteral("string");
    }
}

QMetaType typeOfPacket(const QString &t)
{
    const QString s = t.toLower();
    if (s == QLatin1String("boolean"))
        return QMetaType::fromType<bool>();
    if (s == QLatin1String("i1") || s == QLatin1String("i2"))
        return QMetaType::fromType<short>();
    if (s == QLatin1String("ui1") || s == QLatin1String("ui2"))
        return QMetaType::fromType<ushort>();
    if (s == QLatin1String("i4"))
        return QMetaType::fromType<int>();
    if (s == QLatin1String("ui4"))
        return QMetaType::fromType<uint>();
    if (s == QLatin1String("i8"))
        return QMetaType::fromType<qlonglong>();
    if (s == QLatin1String("ui8"))
        return QMetaType::fromType<qulonglong>();
    if (s == QLatin1String("r4") || s == QLatin1String("r8") || s.startsWith(QLatin1String("fixed")))
        return QMetaType::fromType<double>();
    if (s == QLatin1String("date"))
        return QMetaType::fromType<QDate>();
    if (s == QLatin1String("datetime") || s == QLatin1String("sqldatetime"))
        return QMetaType::fromType<QDateTime>();
    if (s == QLatin1String("time"))
        return QMetaType::fromType<QTime>();
    if (s == QLatin1String("bin.hex"))
        return QMetaType::fromType<QByteArray>();
    return QMetaType::fromType<QString>();
}

QString packetText(const QVariant &v, QMetaType t)
{
    switch (t.id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyyMMdd'T'HH:mm:sszzz"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HHmmsszzz"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

QVariant fromPacketText(const QString &s, QMetaType t)
{
    switch (t.id()) {
    case QMetaType::Bool:
        return s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    case QMetaType::QDate: {
        QDate d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case QMetaType::QDateTime: {
        QDateTime d = QDateTime::fromString(s, QStringLiteral("yyyyMMdd'T'HH:mm:sszzz"));
        if (!d.isValid())
            d = QDateTime::fromString(s, QStringLiteral("yyyyMMdd'T'HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case QMetaType::QTime: {
        QTime d = QTime::fromString(s, QStringLiteral("HHmmsszzz"));
        if (!d.isValid())
            d = QTime::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case QMetaType::QByteArray:
        return QByteArray::fromHex(s.toLatin1());
    case QMetaType::QString:
        return s;
    default: {
        QVariant v(s);
        if (v.convert(t))
            return v;
        return QVariant();
    }
    }
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// A field name as an XML attribute name: characters a name may not hold are
// written as _xHHHH_ ("COUNT(*)", "1+1").
QString attributeName(const QString &field)
{
    QString out;
    for (int i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        const bool ok = i == 0 ? isNameStart(c) : isNameChar(c);
        if (ok && !(c == QLatin1Char('_') && field.mid(i + 1, 1) == QLatin1String("x")))
            out += c;
        else
            out += QStringLiteral("_x%1_").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    if (out.isEmpty())
        out = QStringLiteral("_x0020_");
    return out;
}

QString notFoundText(const QString &table)
{
    return QStringLiteral("Posten i %1 hittades inte eller har ändrats av en annan användare").arg(table);
}

} // namespace

// ================= DataSetRow =================

QVariant DataSetRow::value(const QString &fieldName) const
{
    return m_ds->rowValue(static_cast<const ClientDataSet::Row *>(m_row), m_ds->requireField(fieldName));
}

QVariant DataSetRow::value(int field) const
{
    return m_ds->rowValue(static_cast<const ClientDataSet::Row *>(m_row), field);
}

const QVariant *DataSetRow::stored(int field) const
{
    const auto *r = static_cast<const ClientDataSet::Row *>(m_row);
    if (!r || field < 0 || field >= m_ds->m_dataFieldCount || field >= r->values.size())
        return nullptr;
    return &r->values.at(field);
}

// ================= ClientDataSet =================

// The rows whose write went outside a transaction and lost its answer,
// asked about before they are written again so that a new row is never
// stored twice; and how many times the rows were let go or read again
// (open, close), so that a write that asked the server, whose reopened
// connection may read the rows again, knows its row is gone.
struct ClientDataSet::Unanswered
{
    // A write outside a transaction whose answer was lost: what it sent, and the
    // question that finds it in the table.
    struct Osvarad
    {
        UnansweredInsert fraga;
        int status = 0; // the row's status when it was written
        bool keyOnly = false;
        QVariantList sent; // the row's values as written (a new row's, an update's new ones)
        QVariantList old;  // the values the row was found by
        QVariant nyckel;   // the key the server gave a new row, once found
    };

    std::unordered_map<const void *, std::unique_ptr<Osvarad>> rader;
    quint64 lasningar = 0;

    // The rows were let go or read again: nothing is left to ask about.
    void lastaOm()
    {
        rader.clear();
        ++lasningar;
    }

    Osvarad *rad(const void *row) const
    {
        const auto r = rader.find(row);
        return r == rader.end() ? nullptr : r->second.get();
    }
};

using Osvarad = ClientDataSet::Unanswered::Osvarad;

ClientDataSet::ClientDataSet(const Db &db, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_unanswered(std::make_unique<Unanswered>())
{
}

ClientDataSet::~ClientDataSet()
{
    // Many rows take a while to let go (a race day's starts, some fifteen
    // thousand values): the caller goes on meanwhile. Nothing outside the set
    // holds a row.
    if (m_rows.size() * size_t(std::max(1, m_dataFieldCount)) >= 10000)
        releaseLater(std::move(m_rows));
}

void ClientDataSet::setProviderName(const QString &name)
{
    m_providerName = name;
}

void ClientDataSet::setCommandText(const QString &sql)
{
    m_commandText = sql;
}

void ClientDataSet::setParams(const QVariantList &values)
{
    m_params = values;
}

const ProviderDef &ClientDataSet::provider() const
{
    const ProviderDef *p = Providers::find(m_providerName);
    if (!p)
        throw std::invalid_argument(("Providern finns inte: " + m_providerName).toStdString());
    return *p;
}

QString ClientDataSet::statement(const ProviderDef &p) const
{
    if (p.fixed || m_commandText.trimmed().isEmpty())
        return p.baseSql;
    return m_commandText;
}

// ---------------- open and close ----------------

struct ClientDataSet::Result
{
    QSqlRecord rec;
    QList<Origin> origins;
    std::vector<std::unique_ptr<Row>> rows;
};

std::shared_ptr<ClientDataSet::Result> ClientDataSet::readResult(QSqlQuery &q)
{
    auto r = std::make_shared<Result>();
    r->rec = q.record();
    r->origins = resultOrigins(q);
    const int n = r->rec.count();
    while (q.next()) {
        auto row = std::make_unique<Row>();
        row->values.reserve(n);
        for (int i = 0; i < n; ++i) {
            // Most columns of a new start are empty: asked as such, without a value made for them.
            if (q.isNull(i))
                row->values.emplace_back();
            else
                row->values.emplace_back(q.value(i));
        }
        row->old = row->values;
        r->rows.push_back(std::move(row));
    }
    q.finish();
    return r;
}

void ClientDataSet::open()
{
    if (isOpen())
        close();
    const ProviderDef &p = provider();
    const QString sql = statement(p);
    if (sql.trimmed().isEmpty())
        throw std::invalid_argument(("Ingen SQL-sats för " + p.name).toStdString());
    // A fixed provider's base statement takes the client's values only where it has places for them.
    const QVariantList params = (p.fixed && !sql.contains(QLatin1Char('?'))) ? QVariantList() : m_params;
    // The statement is kept for the connection and run again at the next open
    // of the same text; everything is read from it before anything else runs.
    const std::shared_ptr<Result> r = readResult(m_db.execKept(sql, bindables(params)));
    openRead(*r);
}

namespace {
// The fields a read's columns make, with what they are in `table` (empty: none).
QList<DataSetField> madeFields(const QString &table, const TableInfo &info, const QSqlRecord &rec, const QList<Origin> &origins)
{
    // The table's columns by their names in lower case, as the table spells them.
    QHash<QString, QString> tableColumns;
    for (const QString &c : std::as_const(info.columns))
        if (!tableColumns.contains(c.toLower()))
            tableColumns.insert(c.toLower(), c);

    QList<DataSetField> fields;
    QSet<QString> usedNames;    // in lower case
    QSet<QString> writtenColumns; // in lower case
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField sf = rec.field(i);
        DataSetField f;
        QString name = sf.name();
        // Two result columns of one name ("S" and "S"): the second becomes "S_1".
        if (usedNames.contains(name.toLower())) {
            int n = 1;
            while (usedNames.contains((name + QStringLiteral("_%1").arg(n)).toLower()))
                ++n;
            name += QStringLiteral("_%1").arg(n);
        }
        usedNames.insert(name.toLower());
        f.name = name;
        f.type = sf.metaType();
        f.required = sf.requiredStatus() == QSqlField::Required;
        if (f.type.id() == QMetaType::QString && sf.length() > 0)
            f.size = std::max(1, int(sf.length() / 4)); // utf8mb4: the server counts bytes
        if (i < origins.size()) {
            f.originTable = origins.at(i).table;
            f.originColumn = origins.at(i).column;
            if (isIntegerType(f.type.id()))
                f.intBytes = origins.at(i).intBytes;
        } else {
            f.originTable = sf.tableName();
            f.originColumn = sf.name();
        }
        if (!table.isEmpty() && f.originTable.compare(table, Qt::CaseInsensitive) == 0) {
            const auto c = tableColumns.constFind(f.originColumn.toLower());
            if (c != tableColumns.cend() && !writtenColumns.contains(c.key())) {
                f.originColumn = *c;
                writtenColumns.insert(c.key());
                f.inTable = true;
                f.quotedColumn = quoteIdent(f.originColumn);
                f.inKey = info.isKey(f.originColumn);
                f.blob = info.isBlob(f.originColumn);
                f.autoIncrement = !info.autoIncrement.isEmpty()
                    && info.autoIncrement.compare(f.originColumn, Qt::CaseInsensitive) == 0;
            }
        }
        fields << f;
    }
    return fields;
}

} // namespace

void ClientDataSet::openRead(Result &result)
{
    if (isOpen())
        close();
    const ProviderDef &p = provider();
    const QSqlRecord rec = result.rec;
    const QList<Origin> origins = result.origins;
    std::vector<std::unique_ptr<Row>> rows = std::move(result.rows);
    result.rows.clear();

    QString table = p.table;
    if (p.tableFromResult) {
        QString only;
        bool single = true;
        for (const Origin &o : origins) {
            if (o.table.isEmpty())
                continue;
            if (!only.isEmpty() && only.compare(o.table, Qt::CaseInsensitive) != 0)
                single = false;
            only = o.table;
        }
        table.clear();
        if (single && !only.isEmpty()) {
            for (const QString &t : Schema::tableNames())
                if (t.compare(only, Qt::CaseInsensitive) == 0)
                    table = t;
        }
    }
    TableInfo info;
    if (!table.isEmpty())
        info = Providers::tableInfo(m_db, table);
    // The same columns of the same table make the same fields: a run opens the
    // same read day after day, and the names' checks cost more than its rows.
    struct Made
    {
        QString table;
        TableInfo info;
        QSqlRecord rec;
        QList<Origin> origins;
        QList<DataSetField> fields;
        std::optional<QHash<QString, int>> byName; // the fields' by name, once asked for
    };
    thread_local QList<Made> gjorda; // the last few, the latest first
    const auto samma = [&](const Made &m) {
        return m.table == table && m.info == info && m.rec == rec && m.origins == origins;
    };
    const auto gjord = std::find_if(gjorda.begin(), gjorda.end(), samma);
    if (gjord != gjorda.end()) {
        if (gjord != gjorda.begin())
            std::rotate(gjorda.begin(), gjord, gjord + 1);
    } else {
        if (gjorda.size() >= 4)
            gjorda.removeLast();
        gjorda.prepend(Made{table, info, rec, origins, madeFields(table, info, rec, origins), std::nullopt});
    }
    const QList<DataSetField> fields = gjorda.first().fields;

    // Every name of the index must be a field before anything is replaced.
    QList<DataSetField> all = fields;
    all << m_calcFields;
    const auto namnen = [&all] {
        QHash<QString, int> h;
        for (int i = 0; i < all.size(); ++i)
            if (!h.contains(all.at(i).name.toLower()))
                h.insert(all.at(i).name.toLower(), i);
        return h;
    };
    // Without calculated fields the names are the made fields' own.
    if (m_calcFields.isEmpty() && !gjorda.first().byName)
        gjorda.first().byName = namnen();
    const QHash<QString, int> byName = m_calcFields.isEmpty() ? *gjorda.first().byName : namnen();
    ResolvedIndex idx;
    for (const QString &fn : m_indexFields) {
        const auto it = byName.constFind(fn.toLower());
        if (it == byName.constEnd())
            throw std::invalid_argument(("Fältet finns inte: " + fn).toStdString());
        idx.fields << *it;
        idx.desc << m_indexDesc.contains(fn, Qt::CaseInsensitive);
    }

    beginReset();
    m_fields = all;
    m_dataFieldCount = int(fields.size());
    m_fieldByName = byName;
    forgetNameHits();
    m_rows = std::move(rows);
    m_deleted.clear();
    m_pending.clear();
    // What the server holds now is read: nothing is left to ask about.
    m_unanswered->lastaOm();
    m_active = idx;
    m_writeTable = table;
    m_tableInfo = info;
    m_linked = !table.isEmpty();
    m_editRow = nullptr;
    m_cur = 0;
    m_state = Browse;
    rebuildView(nullptr);
    m_bof = true;
    m_eof = m_view.isEmpty();
    endReset();
    if (controlsEnabled()) {
        Q_EMIT stateChanged(m_state);
        Q_EMIT currentRowChanged(currentRow());
    }
}

void ClientDataSet::close()
{
    if (!isOpen())
        return;
    beginReset();
    m_editRow = nullptr;
    m_editBackup.clear();
    m_view.clear();
    m_rows.clear();
    m_deleted.clear();
    m_pending.clear();
    m_unanswered->lastaOm();
    m_fields.clear();
    m_fieldByName.clear();
    forgetNameHits();
    m_dataFieldCount = 0;
    m_active = {};
    m_linked = false;
    m_writeTable.clear();
    m_tableInfo = {};
    m_cur = 0;
    m_bof = m_eof = true;
    m_state = Inactive;
    endReset();
    if (controlsEnabled())
        Q_EMIT stateChanged(m_state);
}

void ClientDataSet::refresh()
{
    if (!isOpen() || !m_linked)
        return;
    checkBrowse();
    // Back to the same row by its key when the key was read, else by position.
    QList<int> keyFields;
    for (int i = 0; i < m_dataFieldCount; ++i)
        if (m_fields.at(i).inKey)
            keyFields << i;
    QVariantList key;
    const Row *cur = currentRowPtr();
    if (cur && !keyFields.isEmpty() && keyFields.size() == m_tableInfo.key.size())
        for (int f : keyFields)
            key << cur->values.at(f);
    const int oldRow = currentRow();

    open();
    if (!key.isEmpty()) {
        for (int i = 0; i < m_view.size(); ++i) {
            bool same = true;
            for (int k = 0; k < keyFields.size() && same; ++k)
                same = sameValue(m_view.at(i)->values.at(keyFields.at(k)), key.at(k));
            if (same) {
                moveTo(i);
                return;
            }
        }
    }
    if (oldRow > 0)
        moveTo(std::min(oldRow, recordCount() - 1));
}

void ClientDataSet::createDataSet(const QList<DataSetField> &fields)
{
    close();
    for (DataSetField f : fields) {
        f.calculated = false;
        f.inTable = f.inKey = f.autoIncrement = false;
        m_fields << f;
    }
    m_dataFieldCount = int(m_fields.size());
    m_fields << m_calcFields;
    rebuildFieldMap();
    ResolvedIndex idx;
    try {
        idx = resolveIndex(m_indexFields, m_indexDesc);
    } catch (...) {
        m_fields.clear();
        m_fieldByName.clear();
        forgetNameHits();
        m_dataFieldCount = 0;
        throw;
    }
    beginReset();
    m_active = idx;
    m_linked = false;
    m_state = Browse;
    m_cur = 0;
    rebuildView(nullptr);
    m_bof = m_eof = true;
    endReset();
    if (controlsEnabled()) {
        Q_EMIT stateChanged(m_state);
        Q_EMIT currentRowChanged(currentRow());
    }
}

// ---------------- fields ----------------

void ClientDataSet::rebuildFieldMap()
{
    m_fieldByName.clear();
    forgetNameHits();
    for (int i = 0; i < m_fields.size(); ++i)
        if (!m_fieldByName.contains(m_fields.at(i).name.toLower()))
            m_fieldByName.insert(m_fields.at(i).name.toLower(), i);
}

QStringList ClientDataSet::fieldNames() const
{
    QStringList out;
    for (const DataSetField &f : m_fields)
        out << f.name;
    return out;
}

QList<int> ClientDataSet::fieldIndexes(const QStringList &names) const
{
    // A remembered answer stands while each place still names its field.
    for (auto &[lista, index] : m_listHits) {
        if (lista != names.constData() || index.size() != names.size())
            continue;
        bool stammer = true;
        for (qsizetype i = 0; i < names.size() && stammer; ++i) {
            const int f = index.at(i);
            stammer = f >= 0 && f < m_fields.size() && m_fields.at(f).name.compare(names.at(i), Qt::CaseInsensitive) == 0;
        }
        if (stammer)
            return index;
    }
    QList<int> index;
    index.reserve(names.size());
    for (const QString &n : names)
        index << fieldIndex(n);
    if (m_listHits.size() >= 8)
        m_listHits.erase(m_listHits.begin());
    m_listHits.emplace_back(names.constData(), std::move(index));
    return m_listHits.back().second;
}

int ClientDataSet::fieldIndex(const QString &name) const
{
    // A hit stands only while the text at that place still names its field;
    // only what the map answered is kept, so the answer is the map's. A place
    // is looked for only among the few hits of its set, found from the place
    // itself, so that a look-up costs the same however many names are in use.
    static_assert(std::tuple_size_v<decltype(m_nameHits)> == nameHitSets * nameHitWays);
    const QChar *text = name.constData();
    NameHit *const set = &m_nameHits[nameHitSet(text) * nameHitWays];
    for (int way = 0; way < nameHitWays; ++way) {
        const NameHit &h = set[way];
        if (h.text != text || h.field >= m_fields.size())
            continue;
        // Spelt as the field is kept (the usual case), a plain compare of the
        // characters says so; only another spelling needs the compare that ignores case.
        const QString &kept = m_fields.at(h.field).name;
        if (sameText(kept, name) || kept.compare(name, Qt::CaseInsensitive) == 0)
            return h.field;
    }
    // The names are kept in lower case, as the code mostly spells them.
    const auto it = m_fieldByName.constFind(name);
    const int field = it != m_fieldByName.cend() ? *it : m_fieldByName.value(name.toLower(), -1);
    if (field >= 0 && text)
        set[m_nextNameHit++ % nameHitWays] = {text, field};
    return field;
}

int ClientDataSet::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw std::invalid_argument(("Fältet finns inte: " + name).toStdString());
    return i;
}

void ClientDataSet::addCalculatedField(const QString &name, QMetaType type, Calculation calc)
{
    DataSetField f;
    f.name = name;
    f.type = type;
    f.calculated = true;
    m_calcFields << f;
    m_calcs << std::move(calc);
    if (isOpen()) {
        beginReset();
        m_fields << f;
        rebuildFieldMap();
        endReset();
    }
}

QVariant ClientDataSet::rowValue(const Row *r, int field) const
{
    if (!r || field < 0 || field >= m_fields.size())
        return QVariant();
    if (field < m_dataFieldCount)
        return field < r->values.size() ? r->values.at(field) : QVariant();
    const Calculation &calc = m_calcs.at(field - m_dataFieldCount);
    return calc ? calc(DataSetRow(this, r)) : QVariant();
}

QVariant ClientDataSet::coerce(const QVariant &v, const DataSetField &f) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int tid = f.type.id();
    if (tid == QMetaType::UnknownType)
        return v;
    auto bad = [&f, &v]() {
        return std::invalid_argument(
            QStringLiteral("'%1' är inget giltigt värde för %2").arg(v.toString(), f.name).toStdString());
    };
    if (isIntegerType(tid)) {
        // A value of the field's own type fits, unless the column is narrower than the type.
        if (v.metaType() == f.type && (f.intBytes == 0 || f.intBytes == int(f.type.sizeOf())))
            return v;
        // A whole number its column holds, read in place, is the field's value
        // as it is, or made one directly when its type holds it too.
        if (qlonglong held = 0; heldWhole(v, v.typeId(), held)) {
            const auto [lo, hi] = integerRange(f);
            if (held >= lo && held <= hi) {
                if (v.metaType() == f.type)
                    return v;
                if (const std::optional<QVariant> out = wholeOfType(held, tid))
                    return *out;
            }
        }
        // A number the column cannot hold is refused: converted to the field's
        // type it would wrap into another number, and that one would be saved.
        Wide n = 0;
        bool whole = true;
        double d = 0;
        switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            s.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            if (const qlonglong i = s.toLongLong(&ok); ok) {
                n = i;
            } else if (const qulonglong u = s.toULongLong(&ok); ok) {
                n = u;
            } else if (isDigits(s)) {
                // Digits beyond 64 bits: too large (or small) for any column; a double would round them into range.
                n = (Wide(1) << 64) + 1;
                if (s.startsWith(QLatin1Char('-')))
                    n = -n;
            } else {
                d = s.toDouble(&ok);
                if (!ok || !std::isfinite(d) || d != std::floor(d))
                    throw bad();
                whole = false;
            }
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            d = std::round(v.toDouble());
            if (!std::isfinite(d))
                throw bad();
            whole = false;
            break;
        case QMetaType::Bool:
            n = v.toBool() ? 1 : 0;
            break;
        default:
            if (isUnsignedIntegerType(v.typeId()))
                n = v.toULongLong();
            else if (isIntegerType(v.typeId()))
                n = v.toLongLong();
            else
                throw bad();
        }
        const auto [lo, hi] = integerRange(f);
        // Beyond 10^30 the exact figure does not matter: it is too large for every column.
        const double limit = 1e30;
        if (!whole)
            n = d > limit ? Wide(limit) + 1 : d < -limit ? -Wide(limit) - 1 : Wide(d);
        if (n < lo || n > hi) {
            const QString text = v.typeId() == QMetaType::QString ? v.toString().trimmed() : wideText(n);
            throw ValueOutOfRange(
                (n > hi ? QStringLiteral("Talet %1 är för stort för fältet %2: högst %3").arg(text, f.name, wideText(hi))
                        : QStringLiteral("Talet %1 är för litet för fältet %2: minst %3").arg(text, f.name, wideText(lo)))
                    .toStdString());
        }
        QVariant out = n > Wide(std::numeric_limits<qlonglong>::max()) ? QVariant(qulonglong(n)) : QVariant(qlonglong(n));
        if (!out.convert(f.type))
            throw bad();
        return out;
    }
    if (v.typeId() == QMetaType::QString && tid != QMetaType::QString) {
        QString s = v.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        bool ok = false;
        if (isFloatType(tid)) {
            s.replace(QLatin1Char(','), QLatin1Char('.'));
            const double d = s.toDouble(&ok);
            if (!ok)
                throw bad();
            QVariant out(d);
            out.convert(f.type);
            return out;
        }
        if (tid == QMetaType::QDate) {
            QDate d = QDate::fromString(s, Qt::ISODate);
            if (!d.isValid())
                d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
            if (!d.isValid())
                d = QDateTime::fromString(s, Qt::ISODate).date();
            if (!d.isValid())
                throw bad();
            return d;
        }
        if (tid == QMetaType::QDateTime) {
            QDateTime d = QDateTime::fromString(s, Qt::ISODate);
            if (!d.isValid())
                d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!d.isValid())
                d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm"));
            if (!d.isValid()) {
                const QDate day = QDate::fromString(s, Qt::ISODate);
                if (day.isValid())
                    d = day.startOfDay();
            }
            if (!d.isValid())
                throw bad();
            return d;
        }
        if (tid == QMetaType::QTime) {
            QTime t = QTime::fromString(s, Qt::ISODate);
            if (!t.isValid())
                t = QTime::fromString(s, QStringLiteral("H:mm"));
            if (!t.isValid())
                throw bad();
            return t;
        }
        if (tid == QMetaType::Bool) {
            const QString l = s.toLower();
            if (l == QLatin1String("true") || l == QLatin1String("1") || l == QLatin1String("ja"))
                return true;
            if (l == QLatin1String("false") || l == QLatin1String("0") || l == QLatin1String("nej"))
                return false;
            throw bad();
        }
    }
    if (v.metaType() == f.type)
        return v;
    if (tid == QMetaType::QString) {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate);
        return v.toString();
    }
    QVariant out = v;
    if (!out.convert(f.type))
        throw bad();
    return out;
}

// ---------------- cursor ----------------

ClientDataSet::Row *ClientDataSet::currentRowPtr() const
{
    if (m_view.isEmpty() || m_cur < 0 || m_cur >= m_view.size())
        return nullptr;
    return m_view.at(m_cur);
}

void ClientDataSet::checkBrowse()
{
    if (m_state == Edit || m_state == Insert)
        post();
}

void ClientDataSet::setCursor(int row, bool notify)
{
    const bool changed = row != m_cur;
    m_cur = row;
    if (notify && changed && controlsEnabled())
        Q_EMIT currentRowChanged(currentRow());
}

void ClientDataSet::first()
{
    if (!isOpen())
        return;
    checkBrowse();
    setCursor(0);
    m_bof = true;
    m_eof = m_view.isEmpty();
}

void ClientDataSet::last()
{
    if (!isOpen())
        return;
    checkBrowse();
    setCursor(std::max(0, int(m_view.size()) - 1));
    m_eof = true;
    m_bof = m_view.isEmpty();
}

void ClientDataSet::next()
{
    if (!isOpen())
        return;
    checkBrowse();
    if (m_cur + 1 < m_view.size()) {
        setCursor(m_cur + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
        m_bof = m_view.isEmpty();
    }
}

void ClientDataSet::prior()
{
    if (!isOpen())
        return;
    checkBrowse();
    if (m_cur > 0 && !m_view.isEmpty()) {
        setCursor(m_cur - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
        m_eof = m_view.isEmpty();
    }
}

void ClientDataSet::moveTo(int row)
{
    if (!isOpen())
        return;
    if (m_view.isEmpty()) {
        m_bof = m_eof = true;
        return;
    }
    row = std::clamp(row, 0, int(m_view.size()) - 1);
    if (row != m_cur)
        checkBrowse();
    setCursor(row);
    m_bof = m_eof = false;
}

// ---------------- values ----------------

QVariant ClientDataSet::fieldByName(const QString &name) const
{
    const int f = requireField(name);
    return rowValue(currentRowPtr(), f);
}

QVariant ClientDataSet::value(int row, int field) const
{
    if (row < 0 || row >= m_view.size())
        return QVariant();
    return rowValue(m_view.at(row), field);
}

const QVariant *ClientDataSet::stored(int row, int field) const
{
    if (row < 0 || row >= m_view.size())
        return nullptr;
    return DataSetRow(this, m_view.at(row)).stored(field);
}

QVariant ClientDataSet::value(int row, const QString &name) const
{
    return value(row, requireField(name));
}

void ClientDataSet::setLoadedValue(int row, const QString &name, const QVariant &value)
{
    if (row < 0 || row >= m_view.size())
        return;
    setLoadedValue(row, requireField(name), value);
}

void ClientDataSet::setLoadedValue(int row, int f, const QVariant &value)
{
    if (row < 0 || row >= m_view.size() || f < 0)
        return;
    Row *r = m_view.at(row);
    if (f >= r->values.size())
        return;
    QVariant ny = coerce(value, m_fields.at(f));
    if (r->old.size() == r->values.size() && r->old.constData() == r->values.constData()) {
        // A row as read holds its values once for both: they are changed in
        // place and shared again, not copied whole for one value.
        r->old = QVariantList();
        r->values[f] = std::move(ny);
        r->old = r->values;
    } else {
        r->values[f] = std::move(ny);
        if (f < r->old.size())
            r->old[f] = r->values.at(f);
    }
    notifyRowChanged(row);
}

// ---------------- indexes and search ----------------

int ClientDataSet::compareSwedish(const QString &a, const QString &b)
{
    const int n = int(std::min(a.size(), b.size()));
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    for (int i = 0; i < n; ++i) {
        // One character weighs the same wherever it stands.
        if (pa[i] == pb[i])
            continue;
        const int wa = swedishWeight(pa[i]);
        const int wb = swedishWeight(pb[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

namespace {

template <typename T>
int ordered(const T &x, const T &y)
{
    return x < y ? -1 : (y < x ? 1 : 0);
}

int compareSwedishByTable(const QString &a, const QString &b)
{
    const int n = int(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        const int wa = swedishWeightOfAny(a.at(i));
        const int wb = swedishWeightOfAny(b.at(i));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

int ClientDataSet::compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // The types the rows mostly hold are read in place, without converting
    // either value; any other pair compares by conversion.
    const int ta = a.typeId();
    const int tb = b.typeId();
    qlonglong ia = 0;
    qlonglong ib = 0;
    if (heldWhole(a, ta, ia)) {
        if (heldWhole(b, tb, ib))
            return ordered(ia, ib);
        if (tb == QMetaType::Double)
            return ordered(double(ia), *static_cast<const double *>(b.constData()));
    } else if (ta == QMetaType::QString) {
        if (tb == QMetaType::QString)
            return compareSwedish(*static_cast<const QString *>(a.constData()), *static_cast<const QString *>(b.constData()));
    } else if (ta == QMetaType::Double) {
        if (tb == QMetaType::Double)
            return ordered(*static_cast<const double *>(a.constData()), *static_cast<const double *>(b.constData()));
        if (heldWhole(b, tb, ib))
            return ordered(*static_cast<const double *>(a.constData()), double(ib));
    } else if (ta == QMetaType::QDate && tb == QMetaType::QDate) {
        return ordered(*static_cast<const QDate *>(a.constData()), *static_cast<const QDate *>(b.constData()));
    }
    return DataSetOrder::compareByConversion(a, b);
}

int DataSetOrder::compareByConversion(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId();
    const int tb = b.typeId();
    auto cmp = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (isNumericType(ta) && isNumericType(tb)) {
        if (isFloatType(ta) || isFloatType(tb))
            return cmp(a.toDouble(), b.toDouble());
        if (ta == QMetaType::ULongLong || tb == QMetaType::ULongLong) {
            const qlonglong sa = a.toLongLong();
            const qlonglong sb = b.toLongLong();
            if (ta != QMetaType::ULongLong && sa < 0)
                return -1;
            if (tb != QMetaType::ULongLong && sb < 0)
                return 1;
            return cmp(a.toULongLong(), b.toULongLong());
        }
        return cmp(a.toLongLong(), b.toLongLong());
    }
    if (isTimeType(ta) && isTimeType(tb)) {
        if (ta == QMetaType::QTime && tb == QMetaType::QTime)
            return cmp(a.toTime(), b.toTime());
        if (ta == QMetaType::QDate && tb == QMetaType::QDate)
            return cmp(a.toDate(), b.toDate());
        return cmp(a.toDateTime(), b.toDateTime());
    }
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray)
        return cmp(a.toByteArray(), b.toByteArray());
    if (ta == QMetaType::QDate && tb == QMetaType::QString)
        return compareSwedishByTable(a.toDate().toString(Qt::ISODate), b.toString());
    if (ta == QMetaType::QString && tb == QMetaType::QDate)
        return compareSwedishByTable(a.toString(), b.toDate().toString(Qt::ISODate));
    return compareSwedishByTable(a.toString(), b.toString());
}

ClientDataSet::ResolvedIndex ClientDataSet::resolveIndex(const QStringList &fields, const QStringList &desc) const
{
    ResolvedIndex idx;
    for (const QString &fn : fields) {
        idx.fields << requireField(fn);
        idx.desc << desc.contains(fn, Qt::CaseInsensitive);
    }
    return idx;
}

namespace {
QStringList splitFieldList(const QString &s)
{
    QStringList out;
    for (const QString &p : s.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}
} // namespace

void ClientDataSet::setIndexFieldNames(const QString &fields, const QString &descFields)
{
    const QStringList f = splitFieldList(fields);
    const QStringList d = splitFieldList(descFields);
    if (isOpen()) {
        checkBrowse();
        const ResolvedIndex idx = resolveIndex(f, d);
        const Row *keep = currentRowPtr();
        beginReset();
        m_indexFields = f;
        m_indexDesc = d;
        m_indexName.clear();
        m_active = idx;
        rebuildView(keep);
        endReset();
        if (controlsEnabled())
            Q_EMIT currentRowChanged(currentRow());
    } else {
        m_indexFields = f;
        m_indexDesc = d;
        m_indexName.clear();
    }
}

void ClientDataSet::addIndex(const QString &name, const QString &fields, const QString &descFields)
{
    for (IndexDef &d : m_indexes) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
            d.fields = splitFieldList(fields);
            d.desc = splitFieldList(descFields);
            return;
        }
    }
    m_indexes << IndexDef{name, splitFieldList(fields), splitFieldList(descFields)};
}

void ClientDataSet::setIndexName(const QString &name)
{
    if (name.isEmpty()) {
        setIndexFieldNames(QString());
        return;
    }
    for (const IndexDef &d : m_indexes) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
            setIndexFieldNames(d.fields.join(QLatin1Char(';')), d.desc.join(QLatin1Char(';')));
            m_indexName = d.name;
            return;
        }
    }
    throw std::invalid_argument(("Indexet finns inte: " + name).toStdString());
}

int ClientDataSet::compareRows(const Row *a, const Row *b) const
{
    for (int k = 0; k < m_active.fields.size(); ++k) {
        const int f = m_active.fields.at(k);
        const QVariant *va = heldValue(a->values, f, m_dataFieldCount);
        const QVariant *vb = heldValue(b->values, f, m_dataFieldCount);
        int c = va && vb ? compareValues(*va, *vb) : compareValues(rowValue(a, f), rowValue(b, f));
        if (m_active.desc.at(k))
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

int ClientDataSet::compareKey(const Row *row, const QVariantList &key, int n) const
{
    for (int k = 0; k < n; ++k) {
        const int f = m_active.fields.at(k);
        const QVariant *v = heldValue(row->values, f, m_dataFieldCount);
        int c = v ? compareValues(*v, key.at(k)) : compareValues(rowValue(row, f), key.at(k));
        if (m_active.desc.at(k))
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

int ClientDataSet::lowerBound(const QVariantList &key, int n) const
{
    int lo = 0;
    int hi = int(m_view.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareKey(m_view.at(mid), key, n) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool ClientDataSet::findKey(const QVariantList &values)
{
    if (!isOpen())
        return false;
    checkBrowse();
    if (m_active.fields.isEmpty())
        throw std::logic_error("findKey utan index");
    const int n = int(std::min(values.size(), m_active.fields.size()));
    QVariantList key;
    key.reserve(n);
    try {
        for (int k = 0; k < n; ++k)
            key.append(coerce(values.at(k), m_fields.at(m_active.fields.at(k))));
    } catch (const ValueOutOfRange &) {
        return false;
    }
    const int pos = lowerBound(key, n);
    if (pos < m_view.size() && compareKey(m_view.at(pos), key, n) == 0) {
        moveTo(pos);
        return true;
    }
    return false;
}

void ClientDataSet::findNearest(const QVariantList &values)
{
    if (!isOpen() || m_view.isEmpty())
        return;
    checkBrowse();
    if (m_active.fields.isEmpty())
        throw std::logic_error("findNearest utan index");
    const int n = int(std::min(values.size(), m_active.fields.size()));
    QVariantList key;
    for (int k = 0; k < n; ++k)
        key << coerce(values.at(k), m_fields.at(m_active.fields.at(k)));
    moveTo(std::min(lowerBound(key, n), int(m_view.size()) - 1));
}

bool ClientDataSet::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    if (!isOpen())
        return false;
    checkBrowse();
    const QStringList names = splitFieldList(fields);
    if (names.size() != values.size())
        throw std::invalid_argument("locate: lika många fält och värden behövs");
    QList<int> idx;
    QVariantList key;
    for (int i = 0; i < names.size(); ++i) {
        const int f = requireField(names.at(i));
        idx << f;
        const bool text = m_fields.at(f).type.id() == QMetaType::QString;
        try {
            key << (text ? (values.at(i).isNull() ? QVariant() : QVariant(values.at(i).toString()))
                         : coerce(values.at(i), m_fields.at(f)));
        } catch (const ValueOutOfRange &) {
            return false; // no row holds it
        }
    }
    auto matches = [&](const Row *r) {
        for (int i = 0; i < idx.size(); ++i) {
            const QVariant v = rowValue(r, idx.at(i));
            const QVariant &k = key.at(i);
            const bool vn = !v.isValid() || v.isNull();
            if (!k.isValid() || k.isNull()) {
                if (!vn)
                    return false;
                continue;
            }
            if (vn)
                return false;
            if (k.typeId() == QMetaType::QString) {
                const Qt::CaseSensitivity cs = options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
                const QString s = v.toString();
                const QString ks = k.toString();
                if (options.testFlag(PartialKey) ? !s.startsWith(ks, cs) : s.compare(ks, cs) != 0)
                    return false;
            } else if (compareValues(v, k) != 0) {
                return false;
            }
        }
        return true;
    };

    // The fields lead the active index: search there, then check the exact match.
    bool onIndex = !options.testFlag(PartialKey) && idx.size() <= m_active.fields.size();
    for (int i = 0; onIndex && i < idx.size(); ++i)
        onIndex = idx.at(i) == m_active.fields.at(i);
    if (onIndex) {
        const int n = int(idx.size());
        for (int pos = lowerBound(key, n); pos < m_view.size() && compareKey(m_view.at(pos), key, n) == 0; ++pos) {
            if (matches(m_view.at(pos))) {
                moveTo(pos);
                return true;
            }
        }
        return false;
    }
    for (int pos = 0; pos < m_view.size(); ++pos) {
        if (matches(m_view.at(pos))) {
            moveTo(pos);
            return true;
        }
    }
    return false;
}

// ---------------- view ----------------

bool ClientDataSet::passes(const Row *r) const
{
    return !m_filter || m_filter(DataSetRow(this, r));
}

void ClientDataSet::rebuildView(const Row *keep)
{
    m_view.clear();
    m_view.reserve(qsizetype(m_rows.size()));
    for (const auto &r : m_rows)
        if (passes(r.get()))
            m_view << r.get();
    if (!m_active.fields.isEmpty())
        std::stable_sort(m_view.begin(), m_view.end(), [this](const Row *a, const Row *b) { return compareRows(a, b) < 0; });
    const int at = keep ? int(m_view.indexOf(const_cast<Row *>(keep))) : -1;
    if (at >= 0)
        m_cur = at;
    else
        m_cur = std::clamp(m_cur, 0, std::max(0, int(m_view.size()) - 1));
    if (m_view.isEmpty())
        m_bof = m_eof = true;
}

void ClientDataSet::setFilter(Filter filter)
{
    if (isOpen())
        checkBrowse();
    m_filter = std::move(filter);
    refilter();
}

void ClientDataSet::refilter()
{
    if (!isOpen())
        return;
    checkBrowse();
    const Row *keep = currentRowPtr();
    beginReset();
    rebuildView(keep);
    if (!m_view.isEmpty() && (!keep || m_view.indexOf(const_cast<Row *>(keep)) < 0))
        m_cur = 0;
    m_bof = m_cur == 0;
    m_eof = m_view.isEmpty();
    endReset();
    if (controlsEnabled())
        Q_EMIT currentRowChanged(currentRow());
}

// The row edited or posted is nearly always the current one: look there first.
int ClientDataSet::viewPos(const Row *r) const
{
    if (m_cur >= 0 && m_cur < m_view.size() && m_view.at(m_cur) == r)
        return m_cur;
    return int(m_view.indexOf(const_cast<Row *>(r)));
}

int ClientDataSet::storageIndex(const Row *r) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == r)
            return int(i);
    return -1;
}

// A posted row takes its place in index order, or leaves the view when the
// filter no longer lets it through.
void ClientDataSet::placeRow(Row *r)
{
    const int from = viewPos(r);
    if (!passes(r)) {
        if (from >= 0) {
            if (controlsEnabled())
                Q_EMIT rowAboutToBeRemoved(from);
            else
                m_dirty = true;
            m_view.removeAt(from);
            if (controlsEnabled())
                Q_EMIT rowRemoved(from);
            m_cur = std::clamp(m_cur, 0, std::max(0, int(m_view.size()) - 1));
            m_bof = m_eof = m_view.isEmpty();
            if (controlsEnabled())
                Q_EMIT currentRowChanged(currentRow());
        }
        return;
    }
    int to;
    if (!m_active.fields.isEmpty()) {
        const int others = int(m_view.size()) - (from >= 0 ? 1 : 0);
        auto at = [this, from](int i) { return (from < 0 || i < from) ? m_view.at(i) : m_view.at(i + 1); };
        int lo = 0;
        int hi = others;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (compareRows(at(mid), r) <= 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        to = lo;
    } else if (from >= 0) {
        to = from;
    } else {
        const int si = storageIndex(r);
        to = 0;
        for (const Row *v : std::as_const(m_view))
            if (storageIndex(v) < si)
                ++to;
    }
    if (from < 0) {
        if (controlsEnabled())
            Q_EMIT rowAboutToBeInserted(to);
        else
            m_dirty = true;
        m_view.insert(to, r);
        if (controlsEnabled())
            Q_EMIT rowInserted(to);
    } else if (from != to) {
        if (controlsEnabled())
            Q_EMIT rowAboutToBeMoved(from, to);
        else
            m_dirty = true;
        m_view.move(from, to);
        if (controlsEnabled())
            Q_EMIT rowMoved(from, to);
    } else {
        notifyRowChanged(to);
    }
    m_cur = to;
    m_bof = m_eof = false;
    if (controlsEnabled())
        Q_EMIT currentRowChanged(to);
}

// ---------------- editing ----------------

void ClientDataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    if (controlsEnabled())
        Q_EMIT stateChanged(s);
}

void ClientDataSet::edit()
{
    if (!isOpen())
        throw std::logic_error("Datasetet är inte öppet");
    if (m_state == Edit || m_state == Insert)
        return;
    if (m_view.isEmpty()) {
        append();
        return;
    }
    m_editRow = m_view.at(m_cur);
    m_editBackup = m_editRow->values;
    setState(Edit);
}

void ClientDataSet::insert()
{
    if (!isOpen())
        throw std::logic_error("Datasetet är inte öppet");
    checkBrowse();
    auto row = std::make_unique<Row>();
    for (int i = 0; i < m_dataFieldCount; ++i)
        row->values << QVariant();
    row->old = row->values;
    Row *r = row.get();
    const Row *before = currentRowPtr();
    const int si = before ? storageIndex(before) : -1;
    if (si >= 0)
        m_rows.insert(m_rows.begin() + si, std::move(row));
    else
        m_rows.push_back(std::move(row));
    const int pos = m_view.isEmpty() ? 0 : m_cur;
    if (controlsEnabled())
        Q_EMIT rowAboutToBeInserted(pos);
    else
        m_dirty = true;
    m_view.insert(pos, r);
    if (controlsEnabled())
        Q_EMIT rowInserted(pos);
    m_editRow = r;
    m_editBackup.clear();
    m_cur = pos;
    m_bof = m_eof = false;
    setState(Insert);
    if (controlsEnabled())
        Q_EMIT currentRowChanged(pos);
    Q_EMIT newRecord();
}

void ClientDataSet::append()
{
    if (!isOpen())
        throw std::logic_error("Datasetet är inte öppet");
    checkBrowse();
    auto row = std::make_unique<Row>();
    for (int i = 0; i < m_dataFieldCount; ++i)
        row->values << QVariant();
    row->old = row->values;
    Row *r = row.get();
    m_rows.push_back(std::move(row));
    const int pos = int(m_view.size());
    if (controlsEnabled())
        Q_EMIT rowAboutToBeInserted(pos);
    else
        m_dirty = true;
    m_view.append(r);
    if (controlsEnabled())
        Q_EMIT rowInserted(pos);
    m_editRow = r;
    m_editBackup.clear();
    m_cur = pos;
    m_bof = m_eof = false;
    setState(Insert);
    if (controlsEnabled())
        Q_EMIT currentRowChanged(pos);
    Q_EMIT newRecord();
}

void ClientDataSet::appendLoaded(const QVariantList &values)
{
    if (!isOpen())
        throw std::logic_error("Datasetet är inte öppet");
    checkBrowse();
    auto row = std::make_unique<Row>();
    row->values.reserve(m_dataFieldCount);
    for (int i = 0; i < m_dataFieldCount; ++i)
        row->values << (i < values.size() ? coerce(values.at(i), m_fields.at(i)) : QVariant());
    row->old = row->values;
    Row *r = row.get();
    m_rows.push_back(std::move(row));
    placeRow(r);
}

void ClientDataSet::setFieldValue(const QString &name, const QVariant &value)
{
    setFieldValue(requireField(name), value);
}

QVariant ClientDataSet::convertValue(int field, const QVariant &value) const
{
    if (field < 0 || field >= m_dataFieldCount)
        throw std::invalid_argument("Fältet finns inte");
    return coerce(value, m_fields.at(field));
}

void ClientDataSet::setFieldValue(int field, const QVariant &value)
{
    if (!isOpen())
        throw std::logic_error("Datasetet är inte öppet");
    if (field < 0 || field >= m_fields.size())
        throw std::invalid_argument("Fältet finns inte");
    if (field >= m_dataFieldCount)
        throw std::invalid_argument(("Beräknat fält kan inte ändras: " + m_fields.at(field).name).toStdString());
    // Converted first, so that a refused value leaves the row as it was, not in edit.
    const QVariant v = coerce(value, m_fields.at(field));
    if (m_state == Browse)
        edit();
    m_editRow->values[field] = v;
    const int pos = viewPos(m_editRow);
    if (pos >= 0)
        notifyRowChanged(pos);
}

void ClientDataSet::markChanged(Row *r, Row::Status status)
{
    if (!m_linked) {
        // Nothing to write to: the change is simply kept.
        r->old = r->values;
        r->status = Row::Unchanged;
        return;
    }
    if (r->status == Row::Unchanged) {
        r->status = status;
        r->changeSeq = ++m_seq;
        m_pending.push_back(r);
    }
}

void ClientDataSet::post()
{
    if (m_state != Edit && m_state != Insert)
        return;
    Row *r = m_editRow;
    const bool inserting = m_state == Insert;
    m_editRow = nullptr;
    m_editBackup.clear();
    setState(Browse);
    if (inserting)
        markChanged(r, Row::Inserted);
    else if (r->status != Row::Unchanged || r->values != r->old)
        markChanged(r, Row::Modified);
    placeRow(r);
    if (m_linked && m_applyOnPost && r->status != Row::Unchanged) {
        const QVariantList before = r->values;
        const quint64 lasta = m_unanswered->lasningar;
        applyRow(r);
        if (m_unanswered->lasningar == lasta && r->values != before) {
            const int pos = viewPos(r);
            if (pos >= 0)
                notifyRowChanged(pos);
        }
    }
    Q_EMIT afterPost();
}

void ClientDataSet::cancel()
{
    if (m_state == Insert) {
        Row *r = m_editRow;
        m_editRow = nullptr;
        const int pos = viewPos(r);
        if (pos >= 0) {
            if (controlsEnabled())
                Q_EMIT rowAboutToBeRemoved(pos);
            else
                m_dirty = true;
            m_view.removeAt(pos);
            if (controlsEnabled())
                Q_EMIT rowRemoved(pos);
        }
        const int si = storageIndex(r);
        std::erase(m_pending, r);
        if (si >= 0)
            m_rows.erase(m_rows.begin() + si);
        m_cur = std::clamp(m_cur, 0, std::max(0, int(m_view.size()) - 1));
        m_bof = m_eof = m_view.isEmpty();
        setState(Browse);
        if (controlsEnabled())
            Q_EMIT currentRowChanged(currentRow());
    } else if (m_state == Edit) {
        Row *r = m_editRow;
        m_editRow = nullptr;
        r->values = m_editBackup;
        m_editBackup.clear();
        setState(Browse);
        const int pos = viewPos(r);
        if (pos >= 0)
            notifyRowChanged(pos);
    } else {
        return;
    }
    Q_EMIT afterCancel();
}

void ClientDataSet::deleteRecord()
{
    if (!isOpen())
        throw std::logic_error("Datasetet är inte öppet");
    if (m_state == Insert) {
        cancel();
        return;
    }
    if (m_state == Edit)
        cancel();
    if (m_view.isEmpty())
        throw std::logic_error("Datasetet är tomt");
    const int pos = m_cur;
    Row *r = m_view.at(pos);
    const bool wasLast = pos == m_view.size() - 1;
    if (controlsEnabled())
        Q_EMIT rowAboutToBeRemoved(pos);
    else
        m_dirty = true;
    m_view.removeAt(pos);
    const int si = storageIndex(r);
    std::unique_ptr<Row> owned = std::move(m_rows[size_t(si)]);
    m_rows.erase(m_rows.begin() + si);
    // From here on a written row's deletion is kept in m_deleted; an unwritten one is gone.
    std::erase(m_pending, r);
    if (controlsEnabled())
        Q_EMIT rowRemoved(pos);
    m_cur = std::clamp(pos, 0, std::max(0, int(m_view.size()) - 1));
    m_bof = m_view.isEmpty();
    m_eof = wasLast || m_view.isEmpty();
    if (controlsEnabled())
        Q_EMIT currentRowChanged(currentRow());

    // A row never written, or a dataset that writes nowhere: gone at once. A
    // new row whose write lost its answer may be stored: it is asked about
    // first, and deleted when it is there.
    const bool mayBeStored = owned->status == Row::Inserted && m_unanswered->rad(r);
    if (m_linked && (owned->status != Row::Inserted || mayBeStored)) {
        if (owned->status == Row::Unchanged)
            owned->changeSeq = ++m_seq;
        owned->status = Row::Deleted;
        m_deleted.push_back(std::move(owned));
        if (m_applyOnPost)
            applyRow(m_deleted.back().get());
    }
    Q_EMIT afterDelete();
}

int ClientDataSet::changeCount() const
{
    int n = int(m_deleted.size());
    for (const Row *r : m_pending)
        if (r->status != Row::Unchanged)
            ++n;
    return n;
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    if (!isOpen())
        return 0;
    checkBrowse();
    std::erase_if(m_pending, [](const Row *r) { return r->status == Row::Unchanged; });
    std::vector<Row *> pending = m_pending;
    for (const auto &r : m_deleted)
        pending.push_back(r.get());
    std::sort(pending.begin(), pending.end(), [](const Row *a, const Row *b) { return a->changeSeq < b->changeSeq; });
    int errors = 0;
    const quint64 lasta = m_unanswered->lasningar;
    for (Row *r : pending) {
        const bool deleted = r->status == Row::Deleted;
        const QVariantList before = deleted ? QVariantList() : r->values;
        try {
            applyRow(r);
        } catch (const DbError &) {
            ++errors;
            if (m_unanswered->lasningar != lasta)
                return errors;
            if (maxErrors >= 0 && errors > maxErrors)
                break;
            continue;
        }
        // The rows were read again from the server meanwhile (a reopened
        // connection): they are what it holds, and nothing is left pending.
        if (m_unanswered->lasningar != lasta)
            return errors;
        if (!deleted && r->values != before) {
            const int pos = viewPos(r);
            if (pos >= 0)
                notifyRowChanged(pos);
        }
    }
    std::erase_if(m_pending, [](const Row *r) { return r->status == Row::Unchanged; });
    return errors;
}

void ClientDataSet::cancelUpdates()
{
    if (!isOpen())
        return;
    if (m_state == Edit || m_state == Insert)
        cancel();
    const Row *keep = currentRowPtr();
    beginReset();
    for (size_t i = 0; i < m_rows.size();) {
        Row *r = m_rows[i].get();
        if (r->status == Row::Inserted) {
            if (r == keep)
                keep = nullptr;
            m_rows.erase(m_rows.begin() + qsizetype(i));
            continue;
        }
        if (r->status == Row::Modified)
            r->values = r->old;
        r->status = Row::Unchanged;
        r->changeSeq = 0;
        ++i;
    }
    for (auto &r : m_deleted) {
        r->values = r->old;
        r->status = Row::Unchanged;
        r->changeSeq = 0;
        m_rows.push_back(std::move(r));
    }
    m_deleted.clear();
    m_pending.clear();
    m_unanswered->rader.clear();
    rebuildView(keep);
    endReset();
    if (controlsEnabled())
        Q_EMIT currentRowChanged(currentRow());
}

// The failed-update rule of the horse, start and comment-rule providers:
// a write that fails while the provider compares every column switches
// it to the key alone for the rest of the run and writes the row once more.
// A lost connection is no such failure: the write may have gone through.
//
// Outside a transaction the server commits each write as it runs it, so a
// write whose answer is lost may be in the table or not: the server is asked
// at once, and when it cannot be, before the row is written again, so that a
// new row is never stored twice and a stored one never told as failed.
// Inside a transaction a lost answer ends the caller's unit, which the
// server rolls back: the caller writes it again or names it failed.
void ClientDataSet::applyRow(Row *r)
{
    const quint64 lasta = m_unanswered->lasningar;
    // Read again from the server while it was asked: the rows are what it holds.
    const auto lastOm = [&] { return m_unanswered->lasningar != lasta; };

    // Whether the table holds what the write sent, matched by the columns it
    // wrote, not by a key alone that another client may have taken since.
    const auto harSkrivet = [this](Osvarad &u) {
        const QString table = quoteIdent(m_writeTable);
        const QList<int> tableFields = this->tableFields();
        QStringList parts;
        QVariantList binds;
        auto compare = [&](int i, const QVariant &v) {
            parts << m_fields.at(i).quotedColumn + QStringLiteral(" <=> ?");
            binds << bindable(v);
        };
        auto exists = [&] {
            return m_db
                .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table, parts.join(QStringLiteral(" AND "))), binds)
                .isValid();
        };
        if (u.status == Row::Inserted) {
            int autoField = -1;
            for (int i : tableFields) {
                if (u.sent.at(i).isNull()) {
                    if (m_fields.at(i).autoIncrement)
                        autoField = i;
                    continue; // the column's default went in
                }
                compare(i, u.sent.at(i));
            }
            if (parts.isEmpty())
                return false;
            if (autoField < 0)
                return exists();
            // The key the server gave was not heard: of the rows that hold
            // what was sent, the newest whose key no row here holds already.
            // Read before the first statement, which may read the rows again.
            QSet<qlonglong> kanda;
            for (const auto &rad : m_rows)
                if (!rad->values.at(autoField).isNull())
                    kanda.insert(rad->values.at(autoField).toLongLong());
            for (const auto &rad : m_deleted)
                if (!rad->values.at(autoField).isNull())
                    kanda.insert(rad->values.at(autoField).toLongLong());
            const QString kolumn = m_fields.at(autoField).quotedColumn;
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1 DESC")
                                        .arg(kolumn, table, parts.join(QStringLiteral(" AND "))),
                                    binds);
            while (q.next())
                if (!kanda.contains(q.value(0).toLongLong())) {
                    u.nyckel = q.value(0);
                    return true;
                }
            return false;
        }
        if (u.status == Row::Modified) {
            // As the update's own check: the columns it found the row by and
            // those it set, with the values it wrote.
            QList<int> fields = whereFields(tableFields, u.keyOnly);
            for (int i : tableFields)
                if (!fields.contains(i) && !m_fields.at(i).blob && !sameValue(u.sent.at(i), u.old.at(i)))
                    fields << i;
            for (int i : std::as_const(fields))
                compare(i, u.sent.at(i));
            return exists();
        }
        // A deletion: the row it found is gone.
        for (int i : whereFields(tableFields, u.keyOnly))
            compare(i, u.old.at(i));
        return !exists();
    };

    // The server holds what the lost write sent: that is the row's stored
    // state now. Whether the row is as written; a change made since is still
    // to be written, as a change of the stored row.
    const auto tagSkrivet = [&](const Osvarad &u) {
        if (u.status == Row::Deleted)
            return true;
        QVariantList written = u.sent;
        if (u.nyckel.isValid())
            for (int i : tableFields())
                if (m_fields.at(i).autoIncrement && written.at(i).isNull()) {
                    written[i] = coerce(u.nyckel, m_fields.at(i));
                    if (r->values.at(i).isNull())
                        r->values[i] = written.at(i);
                }
        r->old = written;
        // Deleted since: the stored row is found by what was written.
        if (r->status == Row::Deleted)
            return false;
        for (int i = 0; i < m_dataFieldCount; ++i)
            if (!sameValue(r->values.at(i), written.at(i))) {
                r->status = Row::Modified;
                return false;
            }
        return true;
    };

    // One write of the row; outside a transaction, asked about when its answer is lost.
    const auto skriv = [&](bool keyOnly) {
        if (m_db.transactionOpen()) {
            writeRow(r, keyOnly);
            return;
        }
        auto u = std::make_unique<Osvarad>();
        u->status = r->status;
        u->keyOnly = keyOnly;
        u->sent = r->values;
        u->old = r->old;
        Osvarad *fraga = u.get();
        try {
            fraga->fraga.write(m_db, [&] { writeRow(r, keyOnly); },
                               [harSkrivet, fraga](const Db &) { return harSkrivet(*fraga); });
        } catch (const DbError &) {
            if (fraga->fraga.pending() && !lastOm())
                m_unanswered->rader[r] = std::move(u);
            throw;
        }
        if (lastOm() || !fraga->nyckel.isValid())
            return;
        // Found after the lost answer: the key the server gave is the row's.
        for (int i : tableFields())
            if (m_fields.at(i).autoIncrement && r->values.at(i).isNull())
                r->values[i] = coerce(fraga->nyckel, m_fields.at(i));
    };

    // A write of the row whose answer was lost is asked about first.
    bool klar = false;
    if (m_unanswered->rad(r)) {
        // Held here while the server is asked: a reopened connection may
        // read the rows again, and the kept questions go with them.
        auto &rader = m_unanswered->rader;
        std::unique_ptr<Osvarad> u = std::move(rader[r]);
        rader.erase(r);
        bool held = false;
        try {
            held = u->fraga.settleWrite(m_db);
        } catch (const DbError &e) {
            if (!lastOm() && u->fraga.pending())
                m_unanswered->rader[r] = std::move(u);
            const DbError fel = UnansweredInsert::notKnown(e);
            m_lastError = fel.text();
            throw fel;
        }
        if (lastOm())
            return;
        // A new row deleted since that is not there is not there to delete.
        klar = held ? tagSkrivet(*u) : r->status == Row::Deleted && u->status == Row::Inserted;
    }
    if (!klar) {
        try {
            skriv(Providers::isKeyOnly(m_providerName));
        } catch (const DbError &e) {
            m_lastError = e.text();
            if (lastOm() || !Providers::hasUpdateErrorRule(m_providerName) || Providers::isKeyOnly(m_providerName)
                || UnitErrors::connectionLost(e))
                throw;
            Providers::setKeyOnly(m_providerName);
            try {
                skriv(true);
            } catch (const DbError &e2) {
                m_lastError = e2.text();
                throw;
            }
        }
        if (lastOm())
            return;
    }
    finishApplied(r);
}

void ClientDataSet::finishApplied(Row *r)
{
    if (r->status == Row::Deleted) {
        for (size_t i = 0; i < m_deleted.size(); ++i) {
            if (m_deleted[i].get() == r) {
                m_deleted.erase(m_deleted.begin() + qsizetype(i));
                break;
            }
        }
        return;
    }
    r->old = r->values;
    r->status = Row::Unchanged;
    r->changeSeq = 0;
    // A row written as it is posted is the newest pending one.
    if (!m_pending.empty() && m_pending.back() == r)
        m_pending.pop_back();
}

// "c1 = 5, c2 = NULL" and "c3 <=> 7 AND ..." with the values written in, each
// column named after `prefix` ("a." for a table of a joined statement); false
// when one of them is not a whole number or empty, and the texts are then of no use.
bool ClientDataSet::wholeNumbersWritten(const QList<int> &setFields, const QList<int> &whereFields, const QVariantList &binds,
                                        QLatin1StringView prefix, QString &sets, QString &where) const
{
    auto text = [](const QVariant &v, QString &out) {
        if (!v.isValid()) {
            out += QLatin1String("NULL");
            return true;
        }
        const int id = v.typeId();
        char buf[24];
        std::to_chars_result r{};
        if (id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::Short)
            r = std::to_chars(buf, buf + sizeof buf, v.toLongLong());
        else if (id == QMetaType::ULongLong || id == QMetaType::UInt || id == QMetaType::UShort)
            r = std::to_chars(buf, buf + sizeof buf, v.toULongLong());
        else
            return false;
        out += QLatin1StringView(buf, r.ptr);
        return true;
    };
    sets.reserve(sets.size() + 24 * setFields.size());
    where.reserve(where.size() + 24 * whereFields.size());
    qsizetype b = 0;
    for (qsizetype k = 0; k < setFields.size(); ++k, ++b) {
        if (!sets.isEmpty())
            sets += QLatin1String(", ");
        sets += prefix;
        sets += m_fields.at(setFields.at(k)).quotedColumn;
        sets += QLatin1String(" = ");
        if (!text(binds.at(b), sets))
            return false;
    }
    for (qsizetype k = 0; k < whereFields.size(); ++k, ++b) {
        if (!where.isEmpty())
            where += QLatin1String(" AND ");
        where += prefix;
        where += m_fields.at(whereFields.at(k)).quotedColumn;
        where += QLatin1String(" <=> ");
        if (!text(binds.at(b), where))
            return false;
    }
    return true;
}

// The data fields that are columns of the provider's table.
QList<int> ClientDataSet::tableFields() const
{
    QList<int> fields;
    for (int i = 0; i < m_dataFieldCount; ++i)
        if (m_fields.at(i).inTable)
            fields << i;
    return fields;
}

// The row is found by every column's old value (NULL-safe), or by its key
// alone once the provider has switched; TEXT and BLOB columns are never compared.
QList<int> ClientDataSet::whereFields(const QList<int> &tableFields, bool keyOnly) const
{
    QList<int> fields;
    if (keyOnly) {
        for (int i : tableFields)
            if (m_fields.at(i).inKey)
                fields << i;
        if (fields.isEmpty() || fields.size() != m_tableInfo.key.size())
            fields.clear();
    }
    if (fields.isEmpty())
        for (int i : tableFields)
            if (!m_fields.at(i).blob)
                fields << i;
    return fields;
}

void ClientDataSet::writeRow(Row *r, bool keyOnly)
{
    const QString table = quoteIdent(m_writeTable);
    const QList<int> tableFields = this->tableFields();
    if (tableFields.isEmpty())
        throw DbError(QStringLiteral("Inga fält att skriva till %1").arg(m_writeTable));
    const QList<int> whereFields = this->whereFields(tableFields, keyOnly);
    auto where = [this](const QList<int> &fields, const QVariantList &values, QVariantList &binds) {
        QStringList parts;
        for (int i : fields) {
            parts << m_fields.at(i).quotedColumn + QStringLiteral(" <=> ?");
            binds << bindable(values.at(i));
        }
        return parts.join(QStringLiteral(" AND "));
    };

    switch (r->status) {
    case Row::Inserted: {
        QStringList cols;
        QStringList marks;
        QVariantList binds;
        for (int i : tableFields) {
            if (r->values.at(i).isNull())
                continue; // the column's default applies
            cols << m_fields.at(i).quotedColumn;
            marks << QStringLiteral("?");
            binds << bindable(r->values.at(i));
        }
        // A row of whole numbers only (the per-race totals) goes in as they are written:
        // a hundred bound values cost more to pass than to read. Anything else is bound.
        const bool heltal = std::all_of(binds.cbegin(), binds.cend(), [](const QVariant &v) {
            // Characters are whole numbers too, but they print as characters.
            const int id = v.typeId();
            return isIntegerType(id) && id != QMetaType::Char && id != QMetaType::SChar && id != QMetaType::UChar;
        });
        const bool utskrivna = heltal && !binds.isEmpty();
        if (utskrivna) {
            marks.clear();
            for (const QVariant &v : std::as_const(binds))
                marks << (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong || v.typeId() == QMetaType::UInt
                              ? QString::number(v.toULongLong())
                              : QString::number(v.toLongLong()));
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        QVariant id;
        const quint64 lasta = m_unanswered->lasningar;
        if (utskrivna) {
            id = m_db.execDirect(sql).lastInsertId();
        } else {
            QSqlQuery &q = m_db.execKept(sql, binds);
            id = q.lastInsertId();
            q.finish();
        }
        // A connection opened again on the way may have read the rows again.
        if (m_unanswered->lasningar != lasta)
            return;
        for (int i : tableFields) {
            if (m_fields.at(i).autoIncrement && r->values.at(i).isNull() && id.isValid())
                r->values[i] = coerce(id, m_fields.at(i));
        }
        return;
    }
    case Row::Modified: {
        QList<int> setFields;
        for (int i : tableFields)
            if (!sameValue(r->values.at(i), r->old.at(i)))
                setFields << i;
        if (setFields.isEmpty())
            return;
        QVariantList binds;
        binds.reserve(setFields.size() + whereFields.size());
        for (int i : setFields)
            binds << bindable(r->values.at(i));
        for (int i : whereFields)
            binds << bindable(r->old.at(i));
        // The server counts changed rows, not found ones: a row that already
        // holds the new values was found all the same. Whether it was is asked
        // when the update changed none.
        // It may be asked after this dataset is gone: it keeps what it needs.
        QList<int> checkFields = whereFields;
        for (int i : setFields)
            if (!checkFields.contains(i) && !m_fields.at(i).blob)
                checkFields << i;
        QStringList checkColumns;
        checkColumns.reserve(checkFields.size());
        for (int i : std::as_const(checkFields))
            checkColumns << m_fields.at(i).quotedColumn;
        const auto found = [db = m_db, table, checkFields, checkColumns, values = r->values,
                            fel = notFoundText(m_writeTable)](qint64 changed) {
            if (changed > 0)
                return;
            QStringList parts;
            QVariantList checkBinds;
            for (qsizetype k = 0; k < checkFields.size(); ++k) {
                parts << checkColumns.at(k) + QStringLiteral(" <=> ?");
                checkBinds << bindable(values.at(checkFields.at(k)));
            }
            const QString check = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, parts.join(QStringLiteral(" AND ")));
            if (db.scalar(check, checkBinds).toLongLong() == 0)
                throw DbError(fel);
        };
        // A row of whole numbers only (the per-race totals, a hundred columns
        // compared and set) goes as it is written, as an insert of one does.
        QString utskrivenSats, utskrivetVillkor;
        if (wholeNumbersWritten(setFields, whereFields, binds, {}, utskrivenSats, utskrivetVillkor)) {
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 LIMIT 1").arg(table, utskrivenSats, utskrivetVillkor);
            if (m_writesMayWait)
                m_db.write(sql, found, true);
            else
                found(m_db.execDirect(sql).numRowsAffected());
            return;
        }
        QStringList sets;
        for (int i : setFields)
            sets << m_fields.at(i).quotedColumn + QStringLiteral(" = ?");
        QVariantList bound;
        const QString whereText = where(whereFields, r->old, bound);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 LIMIT 1").arg(table, sets.join(QStringLiteral(", ")), whereText);
        found(m_db.execAffected(sql, binds));
        return;
    }
    case Row::Deleted: {
        QVariantList binds;
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1").arg(table, where(whereFields, r->old, binds));
        if (m_db.execAffected(sql, binds) == 0)
            throw DbError(notFoundText(m_writeTable));
        return;
    }
    case Row::Unchanged:
        return;
    }
}

// ---------------- data packet ----------------

void ClientDataSet::saveToFile(const QString &path) const
{
    if (!isOpen())
        throw std::logic_error("Datasetet är inte öppet");
    SafeSave file(path);
    if (!file.open())
        throw SaveError(file.errorString());
    QXmlStreamWriter w(file.device());
    w.setAutoFormatting(true);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    QStringList attrs;
    for (int i = 0; i < m_dataFieldCount; ++i) {
        const DataSetField &f = m_fields.at(i);
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), f.name);
        w.writeAttribute(QStringLiteral("fieldtype"), packetType(f.type));
        if (f.type.id() == QMetaType::QString && f.size > 0)
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.size));
        if (f.required)
            w.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        attrs << attributeName(f.name);
    }
    w.writeEndElement(); // FIELDS
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    w.writeEndElement(); // METADATA
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (const auto &r : m_rows) {
        w.writeEmptyElement(QStringLiteral("ROW"));
        for (int i = 0; i < m_dataFieldCount; ++i) {
            const QVariant &v = r->values.at(i);
            if (!v.isValid() || v.isNull())
                continue; // NULL: no attribute
            w.writeAttribute(attrs.at(i), packetText(v, m_fields.at(i).type));
        }
    }
    w.writeEndElement(); // ROWDATA
    w.writeEndElement(); // DATAPACKET
    w.writeEndDocument();
    if (w.hasError())
        file.fail(QStringLiteral("skrivfel"));
    if (!file.commit())
        throw SaveError(file.errorString());
}

void ClientDataSet::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Kan inte läsa filen " + path).toStdString());
    QXmlStreamReader x(&file);
    QList<DataSetField> fields;
    QStringList attrs;
    std::vector<std::unique_ptr<Row>> rows;
    bool packet = false;
    int depthInFields = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QStringView name = x.name();
            if (name == QLatin1String("DATAPACKET")) {
                packet = true;
            } else if (name == QLatin1String("FIELDS")) {
                ++depthInFields;
            } else if (name == QLatin1String("FIELD") && depthInFields == 1) {
                const QXmlStreamAttributes a = x.attributes();
                DataSetField f;
                f.name = a.value(QLatin1String("attrname")).toString();
                f.type = typeOfPacket(a.value(QLatin1String("fieldtype")).toString());
                f.size = a.value(QLatin1String("WIDTH")).toInt();
                f.required = a.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                fields << f;
                attrs << attributeName(f.name);
            } else if (name == QLatin1String("ROW")) {
                const QXmlStreamAttributes a = x.attributes();
                auto r = std::make_unique<Row>();
                for (int i = 0; i < fields.size(); ++i) {
                    if (a.hasAttribute(attrs.at(i)))
                        r->values << fromPacketText(a.value(attrs.at(i)).toString(), fields.at(i).type);
                    else
                        r->values << QVariant();
                }
                r->old = r->values;
                rows.push_back(std::move(r));
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("FIELDS")) {
            --depthInFields;
        }
    }
    if (x.hasError() || !packet)
        throw std::runtime_error(
            ("Filen är inget datapaket: " + path + (x.hasError() ? " (" + x.errorString() + ")" : QString()))
                .toStdString());

    createDataSet(fields);
    beginReset();
    m_rows = std::move(rows);
    m_pending.clear();
    rebuildView(nullptr);
    m_cur = 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    endReset();
    if (controlsEnabled())
        Q_EMIT currentRowChanged(currentRow());
}

// ---------------- signals ----------------

void ClientDataSet::notifyRowChanged(int row)
{
    if (controlsEnabled())
        Q_EMIT rowChanged(row);
    else
        m_dirty = true;
}

void ClientDataSet::beginReset()
{
    if (controlsEnabled())
        Q_EMIT aboutToReset();
    else
        m_dirty = true;
}

void ClientDataSet::endReset()
{
    if (controlsEnabled())
        Q_EMIT resetDone();
}

void ClientDataSet::disableControls()
{
    ++m_disabled;
}

void ClientDataSet::enableControls()
{
    if (m_disabled == 0)
        return;
    if (--m_disabled > 0)
        return;
    if (m_dirty) {
        m_dirty = false;
        Q_EMIT aboutToReset();
        Q_EMIT resetDone();
    }
    Q_EMIT currentRowChanged(currentRow());
}
