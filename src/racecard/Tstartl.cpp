#include "Tstartl.h"
#include "KmTimeForm.h"
#include "Db.h"
#include "UnitLib.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>

#include <limits>
#include <vector>
#include <stdexcept>

namespace {

[[noreturn]] void notAWholeNumber(const QString &s)
{
    throw std::invalid_argument(QStringLiteral("'%1' är inget giltigt heltal").arg(s).toStdString());
}

// A number that does not fit the field is refused rather than wrapped into
// another value that would then be saved.
template<typename T>
T whole(const QString &s)
{
    const QString t = s.trimmed();
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // Digits past 64 bits are a whole number all the same, only far too large.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!ok && !digits.match(t).hasMatch())
        notAWholeNumber(s);
    if (!ok || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        throw std::invalid_argument(QStringLiteral("Talet %1 ryms inte: tillåtet är %2 till %3")
                                        .arg(t)
                                        .arg(std::numeric_limits<T>::min())
                                        .arg(std::numeric_limits<T>::max())
                                        .toStdString());
    return T(v);
}

qint32 whole32(const QString &s) { return whole<qint32>(s); }
qint16 whole16(const QString &s) { return whole<qint16>(s); }

// The grid writes decimals with the Swedish comma; a point is taken as well.
double decimal(const QString &s)
{
    bool ok = false;
    const double v = kommatillpunkt(s.trimmed()).toDouble(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' är inget giltigt decimaltal").arg(s).toStdString());
    return v;
}

} // namespace

void Tstartl::andra(int faltnr, const QString &varde)
{
    switch (faltnr) {
    case 4: kusk = whole32(varde); return;
    case 5: pvalue = decimal(varde); return;
    case 6: tid = varde.left(TidLength); return;
    case 7: verklspar = whole16(varde); return;
    case 8: plac = varde.left(PlacLength); return;
    case 9: rank = whole16(varde); return;
    case 10: atgkod = varde.left(AtgkodLength); return;
    case 11: odds1 = whole16(varde); return;
    case 12: bort = varde.left(BortLength); return;
    case 13: pvalue2 = decimal(varde); return;
    case 14: stid = whole16(varde); return;
    case 15: diff = whole16(varde); return;
    case 16: tidsrank = decimal(varde); return;
    case 17: tidsplac = decimal(varde); return;
    case 18: tidsrank2 = decimal(varde); return;
    case 19: ranktid = whole16(varde); return;
    case 20: bana = varde.left(BanaLength); return;
    case 21: avdv75 = whole16(varde); return;
    default: break;
    }
    if (faltnr >= 22 && faltnr <= 85)
        va[size_t(faltnr - 21)] = whole32(varde);
    else if (faltnr == 87)
        va[65] = whole32(varde);
    else if (faltnr >= 90 && faltnr <= 115)
        va[size_t(faltnr - 24)] = whole32(varde);
}

namespace {

// How a column of prog is written from an entry: always as it stands, or
// only while it holds something (a text not blank, a number not 0), so that
// an emptied cell never clears what the table holds.
enum class WhenWritten { Always, NotBlank, NotZero };

struct SavedColumn
{
    QString name;
    WhenWritten when;
    QVariant (*field)(const Tstartl &) = nullptr;
    int variable = 0; // n for the column vn, read from va[n]

    QVariant value(const Tstartl &s) const { return variable > 0 ? QVariant(s.va[size_t(variable)]) : field(s); }
};

const std::vector<SavedColumn> &savedColumns()
{
    static const std::vector<SavedColumn> columns = [] {
        std::vector<SavedColumn> c = {
            {"tvlid", WhenWritten::Always, [](const Tstartl &s) { return QVariant(s.tvlid); }},
            {"horseid", WhenWritten::Always, [](const Tstartl &s) { return QVariant(s.horseid); }},
            {"spar", WhenWritten::Always, [](const Tstartl &s) { return QVariant(int(s.spar)); }},
            {"kusk", WhenWritten::Always, [](const Tstartl &s) { return QVariant(s.kusk); }},
            {"pvalue", WhenWritten::Always, [](const Tstartl &s) { return QVariant(s.pvalue); }},
            {"verklspar", WhenWritten::Always, [](const Tstartl &s) { return QVariant(int(s.verklspar)); }},
            {"rank", WhenWritten::Always, [](const Tstartl &s) { return QVariant(int(s.rank)); }},
            {"stid", WhenWritten::Always, [](const Tstartl &s) { return QVariant(int(s.stid)); }},
            {"diff", WhenWritten::Always, [](const Tstartl &s) { return QVariant(int(s.diff)); }},
            {"tidsplac", WhenWritten::Always, [](const Tstartl &s) { return QVariant(s.tidsplac); }},
            {"avdv75", WhenWritten::Always, [](const Tstartl &s) { return QVariant(int(s.avdv75)); }},
            // A time typed as the papers print it ("14,8") is stored as the imports store it.
            {"tid", WhenWritten::NotBlank, [](const Tstartl &s) { return QVariant(kmTimeStoredForm(s.tid)); }},
            {"plac", WhenWritten::NotBlank, [](const Tstartl &s) { return QVariant(s.plac); }},
            {"atgkod", WhenWritten::NotBlank, [](const Tstartl &s) { return QVariant(s.atgkod); }},
            {"bort", WhenWritten::NotBlank, [](const Tstartl &s) { return QVariant(s.bort); }},
            {"bana", WhenWritten::NotBlank, [](const Tstartl &s) { return QVariant(s.bana); }},
            {"odds1", WhenWritten::NotZero, [](const Tstartl &s) { return QVariant(int(s.odds1)); }},
            {"ranktid", WhenWritten::NotZero, [](const Tstartl &s) { return QVariant(int(s.ranktid)); }},
            {"pvalue2", WhenWritten::NotZero, [](const Tstartl &s) { return QVariant(s.pvalue2); }},
            {"tidsrank", WhenWritten::NotZero, [](const Tstartl &s) { return QVariant(s.tidsrank); }},
            {"tidsrank2", WhenWritten::NotZero, [](const Tstartl &s) { return QVariant(s.tidsrank2); }},
        };
        for (int n = 1; n <= Tstartl::SavedVariables; ++n)
            c.push_back({QStringLiteral("v%1").arg(n), WhenWritten::Always, nullptr, n});
        return c;
    }();
    return columns;
}

bool writable(const SavedColumn &c, const QVariant &v)
{
    switch (c.when) {
    case WhenWritten::Always: return true;
    case WhenWritten::NotBlank: return !v.toString().trimmed().isEmpty();
    case WhenWritten::NotZero: return v.toDouble() != 0;
    }
    return false;
}

} // namespace

QStringList Tstartl::changedColumns(const Tstartl &loaded) const
{
    QStringList out;
    for (const SavedColumn &c : savedColumns()) {
        const QVariant v = c.value(*this);
        if (v != c.value(loaded) && writable(c, v))
            out << c.name;
    }
    return out;
}

QVariant Tstartl::columnValue(const QString &column) const
{
    for (const SavedColumn &c : savedColumns())
        if (column == c.name)
            return c.value(*this);
    return {};
}

bool Tstartl::savestartlista(const Db &db, const Tstartl &loaded) const
{
    const QStringList columns = changedColumns(loaded);
    if (columns.isEmpty())
        return true;
    QStringList sets;
    QVariantList values;
    for (const QString &c : columns) {
        // The names come from the table above, never from outside.
        sets << QLatin1Char('`') + c + QStringLiteral("` = ?");
        values << columnValue(c);
    }
    values << id;
    const QString sql = QStringLiteral("UPDATE prog SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?");
    if (db.execAffected(sql, values) > 0)
        return true;
    // The server counts changed rows: a row that already holds the values was found all the same.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog WHERE id = ?"), {id}).toInt() > 0;
}
