/*
 * Keeps a list of starts that owns its entries and fills it from `prog`. The race read and the
 * locking read share one column list and one row reader, so the order of the columns must be
 * changed in both together. The driver read makes sparse entries that carry just a driver number.
 * The reads append without clearing, so a list used twice still holds what the first read gave.
 */
#include "Tstartls.h"
#include "Db.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {
// A stored value outside 16 bits is held at the limit instead of wrapping: 40000 becomes 32767,
// where a plain cast would give -25536. NULL gives 0.
qint16 short16(const QVariant &v)
{
    return qint16(std::clamp<qlonglong>(v.toLongLong(), std::numeric_limits<qint16>::min(),
                                        std::numeric_limits<qint16>::max()));
}
} // namespace

Tstartl *Tstartls::GetObject(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    // The list keeps ownership. It stores pointers, so adding entries does not move the starts,
    // and the address holds until its entry is removed or replaced.
    return m_list[size_t(Index)].get();
}

void Tstartls::SetObject(int Index, std::unique_ptr<Tstartl> Obj)
{
    // Outside the list nothing is replaced, and `Obj`, taken by value, is freed on return.
    if (Index < 0 || Index >= Count())
        return;
    m_list[size_t(Index)] = std::move(Obj);
}

int Tstartls::Add(std::unique_ptr<Tstartl> Obj)
{
    m_list.push_back(std::move(Obj));
    return Count() - 1;
}

int Tstartls::IndexOf(const Tstartl *Obj) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_list[size_t(i)].get() == Obj)
            return i;
    return -1;
}

int Tstartls::Remove(const Tstartl *Obj)
{
    const int i = IndexOf(Obj);
    // Erasing frees the start `Obj` points to and moves later entries down one position, so
    // indexes held from before no longer match.
    if (i >= 0)
        m_list.erase(m_list.begin() + i);
    return i;
}

Tstartl *Tstartls::getstartlbyspar(int spar) const
{
    for (const auto &s : m_list)
        if (s->spar == spar)
            return s.get();
    return nullptr;
}

namespace {

// The columns of prog a start is read from, after the horse's name.
QString startColumns()
{
    QStringList vars;
    for (int n = 1; n <= Tstartl::SavedVariables; ++n)
        vars << QStringLiteral("p.v%1").arg(n);
    // The order is bound to the indexes in readStart(): with the name at 0, id is 1, avdv75 is 21
    // and v1 to v91 are 22 to 112. `bana` is not among them and stays empty in an entry read here.
    return QStringLiteral("p.id, p.tvlid, p.horseid, p.spar, p.kusk, p.pvalue, p.tid, p.verklspar, p.plac, "
                          "p.rank, p.atgkod, p.odds1, p.bort, p.pvalue2, p.stid, p.diff, p.tidsrank, p.tidsplac, "
                          "p.tidsrank2, p.ranktid, p.avdv75, ")
        + vars.join(QStringLiteral(", "));
}

// One start from a row of the horse's name (column 0) and startColumns().
std::unique_ptr<Tstartl> readStart(const QSqlQuery &q)
{
    auto s = std::make_unique<Tstartl>();
    s->horse = q.value(0).toString().left(Tstartl::HorseLength);
    s->id = q.value(1).toInt();
    s->tvlid = q.value(2).toInt();
    s->horseid = q.value(3).toInt();
    s->spar = short16(q.value(4));
    s->kusk = q.value(5).toInt();
    s->pvalue = q.value(6).toDouble();
    s->tid = q.value(7).toString().left(Tstartl::TidLength);
    // A stored "0" is taken as no time and held as empty text.
    if (s->tid == QLatin1String("0"))
        s->tid.clear();
    s->verklspar = short16(q.value(8));
    s->plac = q.value(9).toString().left(Tstartl::PlacLength);
    s->rank = short16(q.value(10));
    s->atgkod = q.value(11).toString().left(Tstartl::AtgkodLength);
    s->odds1 = short16(q.value(12));
    s->bort = q.value(13).toString().left(Tstartl::BortLength);
    s->pvalue2 = q.value(14).toDouble();
    s->stid = short16(q.value(15));
    s->diff = short16(q.value(16));
    s->tidsrank = q.value(17).toDouble();
    s->tidsplac = q.value(18).toDouble();
    s->tidsrank2 = q.value(19).toDouble();
    s->ranktid = short16(q.value(20));
    s->avdv75 = short16(q.value(21));
    for (int n = 1; n <= Tstartl::SavedVariables; ++n)
        s->va[size_t(n)] = qint32(q.value(21 + n).toLongLong());
    return s;
}

} // namespace

bool Tstartls::fetchstartl(const Db &db, int tvlid)
{
    // The inner join leaves out a start whose horse has no row in `horse`.
    QSqlQuery q = db.exec(QStringLiteral("SELECT h.namn, ") + startColumns()
                              + QStringLiteral(" FROM prog p JOIN horse h ON h.id = p.horseid WHERE p.tvlid = ? "
                                               "ORDER BY p.tvlid, p.spar"),
                          {tvlid});
    bool any = false;
    while (q.next()) {
        any = true;
        Add(readStart(q));
    }
    return any;
}

// The empty `namn` fills column 0, so that readStart() finds the rest at the same indexes as in
// fetchstartl(). The caller must already have a transaction open, or the locks end with the
// statement.
bool Tstartls::fetchstartsForUpdate(const Db &db, const QList<int> &ids)
{
    if (ids.isEmpty())
        return false;
    // Only prog's rows are locked: the horse's name is not written by a save.
    QSqlQuery q = db.exec(QStringLiteral("SELECT '' AS namn, ") + startColumns()
                              + QStringLiteral(" FROM prog p WHERE p.id IN (%1) ORDER BY p.id FOR UPDATE").arg(Db::placeholders(ids.size())),
                          Db::values(ids));
    bool any = false;
    while (q.next()) {
        any = true;
        Add(readStart(q));
    }
    return any;
}

Tstartl *Tstartls::getstartlbyid(int id) const
{
    for (const auto &s : m_list)
        if (s->id == id)
            return s.get();
    return nullptr;
}

bool Tstartls::fetchkuskar(const Db &db, int first, int last)
{
    // Distinct drivers in order of first appearance; the server is not asked
    // to order a DISTINCT list by columns it does not return.
    QSqlQuery q = db.exec(QStringLiteral("SELECT kusk FROM prog WHERE tvlid BETWEEN ? AND ? AND kusk > 0 ORDER BY tvlid, spar"),
                          {first, last});
    QSet<qint32> seen;
    bool any = false;
    while (q.next()) {
        const qint32 kusk = q.value(0).toInt();
        // Rows with drivers 12, 7, 12 give the entries 12 and 7. `seen` starts empty in a call, so
        // a driver added by an earlier call is added again.
        if (seen.contains(kusk))
            continue;
        seen.insert(kusk);
        auto s = std::make_unique<Tstartl>();
        s->kusk = kusk;
        Add(std::move(s));
        any = true;
    }
    return any;
}
