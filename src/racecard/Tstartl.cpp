#include "Tstartl.h"
#include "Db.h"
#include "UnitLib.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>

#include <limits>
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

void Tstartl::savestartlista(const Db &db) const
{
    QStringList sets;
    QVariantList values;
    auto set = [&](const char *column, const QVariant &value) {
        sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
        values << value;
    };
    set("tvlid", tvlid);
    set("horseid", horseid);
    set("spar", int(spar));
    set("kusk", kusk);
    set("pvalue", pvalue);
    set("verklspar", int(verklspar));
    set("rank", int(rank));
    set("stid", int(stid));
    set("diff", int(diff));
    set("tidsplac", tidsplac);
    set("avdv75", int(avdv75));
    for (int n = 1; n <= SavedVariables; ++n) {
        sets << QStringLiteral("v%1 = ?").arg(n);
        values << va[size_t(n)];
    }
    auto hasText = [](const QString &s) { return !s.trimmed().isEmpty(); };
    if (hasText(tid))
        set("tid", tid);
    if (hasText(plac))
        set("plac", plac);
    if (hasText(atgkod))
        set("atgkod", atgkod);
    if (hasText(bort))
        set("bort", bort);
    if (hasText(bana))
        set("bana", bana);
    if (odds1 != 0)
        set("odds1", int(odds1));
    if (ranktid != 0)
        set("ranktid", int(ranktid));
    if (pvalue2 != 0)
        set("pvalue2", pvalue2);
    if (tidsrank != 0)
        set("tidsrank", tidsrank);
    if (tidsrank2 != 0)
        set("tidsrank2", tidsrank2);
    values << id;
    db.exec(QStringLiteral("UPDATE prog SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?"), values);
}
