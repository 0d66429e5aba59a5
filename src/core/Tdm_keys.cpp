// The data module's small queries: highest keys, counts and existence tests,
// and the value rules every query family shares.

#include "Clock.h"
#include "BetLegs.h"
#include "Tdm.h"
#include "UnitEnds.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

void Tdm::useConnection(const QString &connectionName)
{
    closeCached();
    const QString forra = m_db.connectionName();
    m_db = Db(connectionName);
    TdmCopies::follow(*this, forra);
    for (auto &ds : m_cached)
        ds->setDb(m_db);
    m_connected = true;
}

// ---- shared value rules ----

int Tdm::intOf(const QString &sql, const QVariantList &values) const
{
    return m_db.scalar(sql, values).toInt();
}

double Tdm::doubleOf(const QString &sql, const QVariantList &values) const
{
    return m_db.scalar(sql, values).toDouble();
}

QString Tdm::textOf(const QString &sql, const QVariantList &values) const
{
    const QVariant v = m_db.scalar(sql, values);
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return dateText(v);
    return v.toString();
}

QString Tdm::dateText(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString().left(10);
}

// ---- highest keys ----

int Tdm::highestKey(const char *table, const char *column) const
{
    return intOf(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(column), QLatin1String(table)));
}

int Tdm::getlastepostid() const { return highestKey("epost"); }
int Tdm::getlastvariabid() const { return highestKey("variab"); }
int Tdm::getlasthingstid() const { return highestKey("hingst"); }
int Tdm::getlasttvldagid() const { return highestKey("tvldag"); }
int Tdm::getlasttvlid() const { return highestKey("tvl"); }
int Tdm::getlastsystemid() const { return highestKey("system"); }
int Tdm::getlasttvlsumid() const { return highestKey("tvlsum"); }
int Tdm::getlastprogid() const { return highestKey("prog"); }
int Tdm::getlastmlrid() const { return highestKey("mlr"); }
int Tdm::getlastmlrradid() const { return highestKey("mlrrad"); }
int Tdm::getlasthorseid() const { return highestKey("horse"); }
int Tdm::getlastloppid() const { return highestKey("lopp"); }
int Tdm::getlastoddsid() const { return highestKey("odds"); }
int Tdm::getlasttranareid() const { return highestKey("tranare"); }
int Tdm::getlastagareid() const { return highestKey("agare"); }
int Tdm::getlastbanid() const { return highestKey("ban"); }
int Tdm::getlastsparid() const { return highestKey("spar"); }
int Tdm::getlastsparklassid() const { return highestKey("sparklass"); }
int Tdm::getlastkuskbanid() const { return highestKey("kuskban"); }
int Tdm::getlastnoteringid() const { return highestKey("notering"); }
int Tdm::getlastbongid() const { return highestKey("bong"); }
int Tdm::getlastbongloppid() const { return highestKey("bonglopp"); }
int Tdm::getlastramhid() const { return highestKey("ramh"); }
int Tdm::getlastramid() const { return highestKey("ram"); }
int Tdm::getlastkupid() const { return highestKey("kup"); }
int Tdm::getlastatghuv() const { return highestKey("atghuv"); }
int Tdm::getlastgarantiid() const { return highestKey("garanti"); }
int Tdm::getlastkommentarid() const { return highestKey("kommentar"); }
int Tdm::getlastabcdid() const { return highestKey("abcd"); }
int Tdm::getlastoptvarid() const { return highestKey("optvar"); }
int Tdm::getlastoptresid() const { return highestKey("optres"); }
int Tdm::getlastkommstatid() const { return highestKey("kommstat"); }
int Tdm::getlastgrafgrpid() const { return highestKey("grafgrp"); }

// ---- highest value within a part of a table ----

int Tdm::getlastkupnr(int systemnr) const
{
    return intOf(QStringLiteral("SELECT MAX(kupnr) FROM kup WHERE nr = ?"), {systemnr});
}

int Tdm::maxramnr(int tvldag) const
{
    return intOf(QStringLiteral("SELECT MAX(nr) FROM ramh WHERE tvldag = ?"), {tvldag});
}

int Tdm::getantalbyid(int tvlid) const
{
    return intOf(QStringLiteral("SELECT MAX(spar) FROM prog WHERE tvlid = ?"), {tvlid});
}

// ---- free numbers ----

int Tdm::getfirstfreekusknr() const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT nr FROM kusk ORDER BY nr"));
    int expected = 1;
    bool first = true;
    while (q.next()) {
        const int nr = q.value(0).toInt();
        if (first && nr == 0) {
            first = false;
            continue;
        }
        first = false;
        if (nr != expected)
            return expected;
        ++expected;
    }
    return expected;
}

int Tdm::firstfreeredu() const
{
    // The walk needs the numbers in rising order, which only ORDER BY promises.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT nr FROM redu ORDER BY nr"));
    if (!q.next())
        return 1;
    int expected = q.value(0).toInt() + 1;
    while (q.next()) {
        const int nr = q.value(0).toInt();
        if (nr != expected)
            return expected;
        expected = nr + 1;
    }
    return expected;
}

// ---- counts ----

int Tdm::getprogant(const QString &dat1, const QString &dat2) const
{
    // The lowest race id of the first day and the highest of the last. A date
    // without races falls back to the nearest race inside the period, so the
    // count still covers the starts of the period.
    auto firstId = [this](const QString &datum) {
        int id = intOf(QStringLiteral("SELECT MIN(id) FROM tvl WHERE datum = ?"), {datum});
        if (id == 0)
            id = intOf(QStringLiteral("SELECT id FROM tvl WHERE datum >= ? ORDER BY datum, id LIMIT 1"), {datum});
        return id;
    };
    if (dat2.isEmpty()) {
        QString from = dat1;
        if (from.isEmpty()) {
            const int days = kuskdgr > 0 ? kuskdgr : 180;
            from = Clock::instance().today().addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
        }
        const int first = firstId(from);
        if (first == 0)
            return 0;
        return intOf(QStringLiteral("SELECT COUNT(*) FROM prog WHERE tvlid >= ?"), {first});
    }
    const int first = firstId(dat1);
    int last = intOf(QStringLiteral("SELECT MAX(id) FROM tvl WHERE datum = ?"), {dat2});
    if (last == 0)
        last = intOf(QStringLiteral("SELECT id FROM tvl WHERE datum <= ? ORDER BY datum DESC, id DESC LIMIT 1"), {dat2});
    if (first == 0 || last == 0)
        return 0;
    return intOf(QStringLiteral("SELECT COUNT(*) FROM prog WHERE tvlid BETWEEN ? AND ?"), {first, last});
}

int Tdm::ramantal(int tvldag) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM ramh WHERE tvldag = ?"), {tvldag});
}

int Tdm::kupantal(int systemnr) const
{
    return intOf(QStringLiteral("SELECT antkup FROM redu WHERE nr = ?"), {systemnr});
}

int Tdm::getekvigrupp(int nr) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM mlr WHERE ekvgrp = ?"), {nr});
}

int Tdm::getkommentarantal() const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM kommstat"));
}

int Tdm::getkommstatcount(int first, int last) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM kommstat WHERE tvlid BETWEEN ? AND ?"), {first, last});
}

int Tdm::antalnot(int horseid) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM notering WHERE horseid = ?"), {horseid});
}

int Tdm::getmallant(const QString &typ) const
{
    // The text is a prefix, not a pattern: its own % and _ match only themselves.
    QString prefix = typ;
    prefix.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    prefix.replace(QLatin1Char('%'), QLatin1String("\\%"));
    prefix.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return intOf(QStringLiteral("SELECT COUNT(*) FROM mallhuv WHERE namn LIKE CONCAT(?, '%')"), {prefix});
}

// ---- existence tests ----

bool Tdm::starttidexists(const QString &datum, const QString &bana) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM tvldag WHERE datum = ? AND bana = ? AND starttid <> ''"),
                 {datum, bana})
           > 0;
}

bool Tdm::finnsutd(const QString &id) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM utd WHERE id = ?"), {id}) > 0;
}

bool Tdm::finnsnotering(int horseid, int tvlid) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM notering WHERE horseid = ? AND tvlid = ?"), {horseid, tvlid}) > 0;
}

bool Tdm::finnskommentar(const QString &nr) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM kommentar WHERE tvlid = ?"), {nr}) > 0;
}

bool Tdm::kommexists(const QString &tvlid, const QString &spar, const QString &anm) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM kommentar WHERE tvlid = ? AND spar = ? AND anm = ?"),
                 {tvlid, spar, anm})
           > 0;
}

bool Tdm::finnsodds(const QString &tvlid, const QString &kr) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM odds WHERE tvlid = ? AND kr = ?"), {tvlid, kr}) > 0;
}

bool Tdm::finnsrshuv(const QString &id) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM rshuv WHERE id = ?"), {id}) > 0;
}

bool Tdm::finnsstreck(const QString &datum, const QString &bana, const QString &typ) const
{
    return intOf(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                "WHERE t.datum = ? AND t.bana = ? AND t.%1 = 1 AND p.rank = 1 AND p.v40 > 0")
                     .arg(betLegColumn(typ)),
                 {datum, bana})
           > 0;
}

bool Tdm::finnskuskbyte(const QString &datum, const QString &bana) const
{
    int first = 0;
    int last = 0;
    getfirstlasttvlid(datum, bana, first, last);
    if (first == 0)
        return false;
    return intOf(QStringLiteral("SELECT COUNT(*) FROM kuskbyte WHERE tvlid BETWEEN ? AND ?"), {first, last}) > 0;
}

bool Tdm::getresultatfinns(const QString &datum, const QString &bana, const QString &typ) const
{
    QStringList classes;
    if (typ == QLatin1String("V75") || typ == QLatin1String("GS75"))
        classes = {QStringLiteral("ratt7"), QStringLiteral("ratt6"), QStringLiteral("ratt5")};
    else if (typ == QLatin1String("V86"))
        classes = {QStringLiteral("ratt8"), QStringLiteral("ratt7"), QStringLiteral("ratt6")};
    else if (typ == QLatin1String("V65"))
        classes = {QStringLiteral("ratt6"), QStringLiteral("ratt5")};
    else if (typ == QLatin1String("V64"))
        classes = {QStringLiteral("ratt6"), QStringLiteral("ratt5"), QStringLiteral("ratt4")};
    else if (typ == QLatin1String("V5"))
        classes = {QStringLiteral("ratt5"), QStringLiteral("ratt4")};
    else if (typ == QLatin1String("V4"))
        classes = {QStringLiteral("ratt4")};
    else
        return false; // no payout class is defined for other bet types
    QStringList tests;
    for (const QString &c : std::as_const(classes))
        tests << c + QStringLiteral(" > 0");
    return intOf(QStringLiteral("SELECT COUNT(*) FROM utd WHERE DATE(datum) = ? AND bana = ? AND (%1)")
                     .arg(tests.join(QStringLiteral(" OR "))),
                 {datum, bana})
           > 0;
}
