// The data module's look-ups of race days, races, starts and register names.
// Nothing found reads as 0 or empty text; database errors reach the caller.

#include "Clock.h"
#include "HorseNames.h"
#include "BetLegs.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>

namespace {
// A register row's name matches without regard to case but otherwise
// exactly: this is the identity of a stored name (a driver, a horse of the
// register), where "Kronos Boy (US)" and "Kronos Boy" are two horses. A name
// from outside matched to a start goes through horseNameKey instead. The
// column's index finds the candidates under the Swedish collation, which
// also takes Ü for Y, Ø for Ö and É for E; the binary comparison of the
// lower-cased names keeps Müller and Myller apart. Bound with the name twice.
QString sameName(const char *column)
{
    return QStringLiteral("%1 = ? AND LOWER(%1) COLLATE utf8mb4_bin = LOWER(?)").arg(QLatin1String(column));
}

// A race, leg or start number given as text; false for anything that is not a whole number.
bool wholeNumber(const QString &s, int &n)
{
    bool ok = false;
    n = s.trimmed().toInt(&ok);
    return ok;
}

// Trimmed as the program trims: characters with code 32 or less at either end.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QString numberText(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble());
}
} // namespace

// ---- race days and races ----

int Tdm::gettvldag(const QString &datum, const QString &bana) const
{
    return intOf(QStringLiteral("SELECT id FROM tvldag WHERE datum = ? AND bana = ? ORDER BY id LIMIT 1"), {datum, bana});
}

int Tdm::gettvldagfromdatumbana(const QString &datum, const QString &bana) const
{
    return gettvldag(datum, bana);
}

int Tdm::gettvldagfromdatum(const QString &datum) const
{
    return intOf(QStringLiteral("SELECT MIN(id) FROM tvldag WHERE datum = ?"), {datum});
}

int Tdm::gettvldagfromtvlid(int tvlid) const
{
    return intOf(QStringLiteral("SELECT d.id FROM tvl t JOIN tvldag d ON d.datum = t.datum AND d.bana = t.bana "
                                "WHERE t.id = ? ORDER BY d.id LIMIT 1"),
                 {tvlid});
}

QString Tdm::getdatumfromtvlid(int tvlid) const
{
    return textOf(QStringLiteral("SELECT datum FROM tvl WHERE id = ?"), {tvlid});
}

void Tdm::getdatumbanatyp(const QString &id, QString &datum, QString &bana, QString &typ) const
{
    datum.clear();
    bana.clear();
    typ.clear();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT datum, bana, typ FROM tvldag WHERE id = ?"), {id});
    if (q.next()) {
        datum = dateText(q.value(0));
        bana = q.value(1).toString();
        typ = q.value(2).toString();
    }
}

void Tdm::datumbanafromtvlid(int tvlid, QString &datum, QString &bana, QString &lopp) const
{
    datum.clear();
    bana.clear();
    lopp.clear();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT datum, bana, lopp FROM tvl WHERE id = ?"), {tvlid});
    if (q.next()) {
        datum = dateText(q.value(0));
        bana = q.value(1).toString();
        lopp = q.value(2).toString();
    }
}

QString Tdm::gettvltyp(const QString &datum, const QString &bana) const
{
    return textOf(QStringLiteral("SELECT typ FROM tvldag WHERE datum = ? AND bana = ? ORDER BY id LIMIT 1"), {datum, bana});
}

QString Tdm::gettyp(const QString &datum, const QString &bana) const
{
    return gettvltyp(datum, bana);
}

int Tdm::gettvlidfromdatum(const QString &datum) const
{
    return intOf(QStringLiteral("SELECT MIN(id) FROM tvl WHERE datum >= ?"), {datum});
}

int Tdm::gettvlidfromdatumsista(const QString &datum) const
{
    // The last race of the date: the highest id, as the race-day import counts ids up.
    return intOf(QStringLiteral("SELECT MAX(id) FROM tvl WHERE datum = ?"), {datum});
}

int Tdm::gettvlidfromdatumbanalopp(const QString &datum, const QString &bana, const QString &lopp) const
{
    int nr = 0;
    if (!wholeNumber(lopp, nr) || nr < 1)
        return 0;
    const int id = intOf(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? AND lopp = ? ORDER BY id LIMIT 1"),
                         {datum, bana, nr});
    return id < 1 ? 0 : id;
}

int Tdm::legRaceId(const QString &datum, const QString &bana, const char *legCol, const QString &avd) const
{
    int nr = 0;
    if (!wholeNumber(avd, nr) || nr < 1)
        return 0;
    const int id = intOf(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? AND %1 = ? ORDER BY lopp, id LIMIT 1")
                             .arg(QLatin1String(legCol)),
                         {datum, bana, nr});
    return id < 1 ? 0 : id;
}

int Tdm::gettvlidfromdatumbanav86avd(const QString &datum, const QString &bana, const QString &avd) const
{
    return legRaceId(datum, bana, "v86", avd);
}

int Tdm::gettvlidfromdatumbanav75avd(const QString &datum, const QString &bana, const QString &avd) const
{
    return legRaceId(datum, bana, "v75", avd);
}

int Tdm::gettvlidfromdatumbanav5avd(const QString &datum, const QString &bana, const QString &avd) const
{
    return legRaceId(datum, bana, "v5", avd);
}

int Tdm::getboxdiff(const QString &datum, const QString &bana, const QString &typ) const
{
    return getavd1(datum, bana, typ);
}

int Tdm::getavd1(const QString &datum, const QString &bana, const QString &typ) const
{
    return intOf(QStringLiteral("SELECT lopp FROM tvl WHERE datum = ? AND bana = ? AND %1 = 1 ORDER BY lopp LIMIT 1")
                     .arg(betLegColumn(typ)),
                 {datum, bana});
}

QString Tdm::getloppnrfromavd(const QString &datum, const QString &bana, const QString &typ, const QString &avd) const
{
    int nr = 0;
    if (!wholeNumber(avd, nr) || nr < 1)
        return {};
    return textOf(QStringLiteral("SELECT lopp FROM tvl WHERE datum = ? AND bana = ? AND %1 = ? ORDER BY lopp LIMIT 1")
                      .arg(betLegColumn(typ)),
                  {datum, bana, nr});
}

QString Tdm::gettypavd(const QString &datum, const QString &bana, const QString &lopp) const
{
    int nr = 0;
    if (!wholeNumber(lopp, nr))
        return {};
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT d.typ, t.v5, t.v75 FROM tvl t "
                                           "JOIN tvldag d ON d.datum = t.datum AND d.bana = t.bana "
                                           "WHERE t.datum = ? AND t.bana = ? AND t.lopp = ? ORDER BY d.id, t.id LIMIT 1"),
                            {datum, bana, nr});
    if (!q.next())
        return {};
    const QString typ = q.value(0).toString();
    const QString v5 = q.value(1).toString();
    const QString v75 = q.value(2).toString();
    auto isLeg = [](const QString &leg) { return !leg.isEmpty() && leg != QLatin1String("0"); };
    // A GS75 day keeps its legs where a V75 day does, not in its V5 game's column.
    if (betLegColumn(typ) == u"v75")
        return isLeg(v75) ? typ + QLatin1Char('-') + v75 : QString();
    return isLeg(v5) ? typ + QLatin1Char('-') + v5 : QString();
}

QString Tdm::getstartsdist(const QString &typ, int tvlid) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT startsatt, distans, division FROM tvl WHERE id = ?"), {tvlid});
    if (!q.next())
        return {};
    QString s = q.value(0).toString() + q.value(1).toString();
    if (typ == QLatin1String("V75"))
        s += q.value(2).toString();
    return s;
}

void Tdm::getfirstlasttvlid(const QString &datum, const QString &bana, int &first, int &last) const
{
    // First and last in race order; the server promises no order without ORDER BY.
    first = 0;
    last = 0;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? ORDER BY lopp, id"), {datum, bana});
    while (q.next()) {
        if (first == 0)
            first = q.value(0).toInt();
        last = q.value(0).toInt();
    }
}

void Tdm::getfirstlasttvlidtyp(const QString &datum, const QString &bana, const QString &typ, int &first, int &last) const
{
    const int legs = betLegs(typ);
    if (legs == 0) {
        // "TRI", "Trio" and any type without legs of its own: the whole race day.
        getfirstlasttvlid(datum, bana, first, last);
        return;
    }
    first = 0;
    last = 0;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? AND %1 BETWEEN 1 AND ? "
                                           "ORDER BY lopp, id")
                                .arg(betLegColumn(typ)),
                            {datum, bana, legs});
    while (q.next()) {
        if (first == 0)
            first = q.value(0).toInt();
        last = q.value(0).toInt();
    }
}

QString Tdm::tvldagidv86XPress(const QString &datum) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, bana FROM tvldag WHERE datum = ? AND typ = 'V86' ORDER BY id"), {datum});
    QList<QPair<QString, QString>> days;
    while (q.next())
        days.append({q.value(0).toString(), q.value(1).toString()});
    if (days.size() < 2)
        return {};
    for (const auto &d : std::as_const(days)) {
        if (d.second.size() > 2) // the combined two-track day, such as S/Å
            return d.first;
    }
    return {};
}

void Tdm::getfirstrace(QString &datum, QString &bana) const
{
    datum.clear();
    bana.clear();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT MIN(datum), MIN(bana) FROM tvldag"));
    if (q.next()) {
        datum = dateText(q.value(0));
        bana = q.value(1).toString();
    }
}

QString Tdm::getmaxdatum() const
{
    return textOf(QStringLiteral("SELECT MAX(datum) FROM tvldag"));
}

QString Tdm::getmintvldatum() const
{
    return textOf(QStringLiteral("SELECT MIN(datum) FROM tvl"));
}

int Tdm::gettvlidminus(int dgr) const
{
    QDate from = Clock::instance().today().addDays(-dgr);
    const QDate earliest = QDate::fromString(getmintvldatum(), QStringLiteral("yyyy-MM-dd"));
    if (earliest.isValid() && from < earliest)
        from = earliest;
    return intOf(QStringLiteral("SELECT id FROM tvl WHERE datum BETWEEN ? AND ? ORDER BY datum, id LIMIT 1"),
                 {from.toString(QStringLiteral("yyyy-MM-dd")), from.addDays(2).toString(QStringLiteral("yyyy-MM-dd"))});
}

// ---- starts ----

double Tdm::getpvalue(int tvlid, int spar) const
{
    return doubleOf(QStringLiteral("SELECT pvalue FROM prog WHERE tvlid = ? AND spar = ? ORDER BY id LIMIT 1"), {tvlid, spar});
}

int Tdm::gethorsefromprog(int tvlid, int nr) const
{
    return intOf(QStringLiteral("SELECT horseid FROM prog WHERE tvlid = ? AND spar = ? ORDER BY id LIMIT 1"), {tvlid, nr});
}

void Tdm::gethorseandsparfromprog(int tvlid, int nr, int &horseid, int &tillagg, int &spar) const
{
    horseid = 0;
    tillagg = 0;
    spar = 0;
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT horseid, v43, verklspar FROM prog WHERE tvlid = ? AND spar = ? ORDER BY id LIMIT 1"),
        {tvlid, nr});
    if (q.next()) {
        horseid = q.value(0).toInt();
        tillagg = q.value(1).toInt();
        spar = q.value(2).toInt();
    }
}

void Tdm::gethorsepvalue(const QString &tvlid, const QString &spar, QString &namn, QString &pv) const
{
    namn.clear();
    pv.clear();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT h.namn, p.pvalue FROM prog p LEFT JOIN horse h ON h.id = p.horseid "
                                           "WHERE p.tvlid = ? AND p.spar = ? ORDER BY p.id LIMIT 1"),
                            {tvlid, spar});
    if (q.next()) {
        namn = q.value(0).toString();
        pv = numberText(q.value(1));
    }
}

void Tdm::gethorsepvaluebytvlidspar(int tvlid, int spar, QString &namn, QString &pv, QString &streck) const
{
    namn.clear();
    pv.clear();
    streck.clear();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT h.namn, p.pvalue, p.v39 FROM prog p LEFT JOIN horse h ON h.id = p.horseid "
                                           "WHERE p.tvlid = ? AND p.spar = ? ORDER BY p.id LIMIT 1"),
                            {tvlid, spar});
    if (q.next()) {
        namn = q.value(0).toString();
        pv = numberText(q.value(1));
        streck = q.value(2).toString();
    }
}

QString Tdm::gethorsebytvlidspar(int tvlid, int spar) const
{
    return textOf(QStringLiteral("SELECT h.namn FROM prog p JOIN horse h ON h.id = p.horseid "
                                 "WHERE p.tvlid = ? AND p.spar = ? ORDER BY p.id LIMIT 1"),
                  {tvlid, spar});
}

QString Tdm::gethorsenamebytvlidspar(const QString &tvlid, const QString &spar) const
{
    return textOf(QStringLiteral("SELECT h.namn FROM prog p JOIN horse h ON h.id = p.horseid "
                                 "WHERE p.tvlid = ? AND p.spar = ? ORDER BY p.id LIMIT 1"),
                  {tvlid, spar});
}

QString Tdm::getkuskbytvlidspar(int tvlid, int spar) const
{
    return textOf(QStringLiteral("SELECT k.namn FROM prog p JOIN kusk k ON k.nr = p.kusk "
                                 "WHERE p.tvlid = ? AND p.spar = ? ORDER BY p.id LIMIT 1"),
                  {tvlid, spar});
}

QString Tdm::getkuskensnamn(int spar, int tid) const
{
    return getkuskbytvlidspar(tid, spar);
}

QString Tdm::getkuskar(int tvlid) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT kusk FROM prog WHERE tvlid = ? ORDER BY spar, id"), {tvlid});
    QStringList nrs;
    while (q.next())
        nrs << QString::number(q.value(0).toInt());
    return nrs.join(QLatin1Char(','));
}

QString Tdm::getplacering(int tvlid, int spar) const
{
    return textOf(QStringLiteral("SELECT plac FROM prog WHERE tvlid = ? AND spar = ? ORDER BY id LIMIT 1"), {tvlid, spar});
}

int Tdm::getwinnerstartnr(int tvlid) const
{
    return intOf(QStringLiteral("SELECT spar FROM prog WHERE tvlid = ? AND plac = '1' ORDER BY spar LIMIT 1"), {tvlid});
}

int Tdm::getKusknrbyTvlDatum(const QString &datum, const QString &bana, const QString &lopp, const QString &spar) const
{
    return intOf(QStringLiteral("SELECT p.kusk FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                "WHERE t.datum = ? AND t.bana = ? AND t.lopp = ? AND p.spar = ? ORDER BY p.id LIMIT 1"),
                 {datum, bana, lopp, spar});
}

QString Tdm::getprogid(const QString &datum, const QString &bana, const QString &lopp, const QString &horse) const
{
    // The name comes from outside ("O´Neill Kronos" on a page for the stored
    // "O'Neill Kronos"): the race's starts are compared as the checks before
    // the look-up compare them.
    const QString nyckel = horseNameKey(horse);
    if (nyckel.isEmpty())
        return QString();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT p.id, h.namn FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                           "JOIN horse h ON h.id = p.horseid WHERE t.datum = ? AND t.bana = ? AND t.lopp = ? "
                                           "ORDER BY p.id"),
                            {datum, bana, lopp});
    while (q.next())
        if (horseNameKey(q.value(1).toString()) == nyckel)
            return q.value(0).toString();
    return QString();
}

int Tdm::getstreckrank(const QString &datum, const QString &bana, const QString &typ, int avd, int spar, int progrank) const
{
    const QString column = progrank != 0 ? QStringLiteral("rank") : QStringLiteral("v39");
    return intOf(QStringLiteral("SELECT p.%1 FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                "WHERE t.datum = ? AND t.bana = ? AND t.%2 = ? AND p.spar = ? ORDER BY p.id LIMIT 1")
                     .arg(column, betLegColumn(typ)),
                 {datum, bana, avd, spar});
}

double Tdm::getmaxranktal(const QString &datum, const QString &bana, const QString &typ) const
{
    int first = 0;
    int last = 0;
    getfirstlasttvlidtyp(datum, bana, typ, first, last);
    if (first == 0)
        return 0;
    const QString column = beroende == 1 ? QStringLiteral("pvalue") : QStringLiteral("tidsrank");
    return doubleOf(QStringLiteral("SELECT MAX(%1) FROM prog WHERE tvlid BETWEEN ? AND ?").arg(column), {first, last});
}

// ---- names and codes ----

QString Tdm::gethorsenamn(int id) const
{
    return textOf(QStringLiteral("SELECT namn FROM horse WHERE id = ?"), {id});
}

QString Tdm::getatgkod(int nr) const
{
    const QString own = textOf(QStringLiteral("SELECT atgkod FROM kusk WHERE nr = ?"), {nr});
    if (!own.isEmpty())
        return own;
    return textOf(QStringLiteral("SELECT atgkod FROM prog WHERE kusk = ? AND plac <> '' AND atgkod <> '' "
                                 "ORDER BY id DESC LIMIT 1"),
                  {nr});
}

QString Tdm::getbana(const QString &bankod) const
{
    return textOf(QStringLiteral("SELECT bana FROM ban WHERE bankod = ? ORDER BY id LIMIT 1"), {bankod});
}

QStringList Tdm::trackNames() const
{
    QStringList r;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT bankod, bana FROM ban ORDER BY id"));
    while (q.next()) {
        const QString namn = q.value(1).toString().trimmed();
        if (!namn.isEmpty() && namn.compare(q.value(0).toString().trimmed(), Qt::CaseInsensitive) != 0 && !r.contains(namn))
            r << namn;
    }
    return r;
}

QString Tdm::getbankod(const QString &bana) const
{
    return textOf(QStringLiteral("SELECT bankod FROM ban WHERE bana = ? ORDER BY id LIMIT 1"), {bana});
}

QString Tdm::getkusknamn(int nr) const
{
    return textOf(QStringLiteral("SELECT namn FROM kusk WHERE nr = ?"), {nr});
}

QString Tdm::getkusklicens(int nr) const
{
    return textOf(QStringLiteral("SELECT licens FROM kusk WHERE nr = ?"), {nr});
}

QString Tdm::getkusknamnbyatgkod(const QString &kod) const
{
    return textOf(QStringLiteral("SELECT namn FROM kusk WHERE atgkod = ? ORDER BY nr LIMIT 1"), {kod});
}

int Tdm::getkusknrbynamn(const QString &namn) const
{
    return intOf(QStringLiteral("SELECT nr FROM kusk WHERE %1 ORDER BY nr LIMIT 1").arg(sameName("namn")), {namn, namn});
}

QString Tdm::gethingstnamn(int nr) const
{
    return textOf(QStringLiteral("SELECT namn FROM hingst WHERE id = ?"), {nr});
}

QString Tdm::gethorseowner(int nr) const
{
    return textOf(QStringLiteral("SELECT namn FROM agare WHERE id = ?"), {nr});
}

QString Tdm::gettranarnamn(const QString &id) const
{
    return textOf(QStringLiteral("SELECT namn FROM tranare WHERE id = ?"), {id});
}

QString Tdm::getagarnamn(const QString &id) const
{
    return textOf(QStringLiteral("SELECT namn FROM agare WHERE id = ?"), {id});
}

QString Tdm::getdivision(const QString &kod) const
{
    return textOf(QStringLiteral("SELECT namn FROM klass WHERE kod = ?"), {kod});
}

QString Tdm::getklasskod(const QString &namn) const
{
    return textOf(QStringLiteral("SELECT kod FROM klass WHERE namn = ? ORDER BY kod LIMIT 1"), {namn});
}

QString Tdm::getvariabelnamn(int varid) const
{
    if (varid > 200) {
        // Ids above 200 stand for the square of variable id - 200.
        const QString plain = textOf(QStringLiteral("SELECT namn FROM variab WHERE id = ?"), {varid - 200});
        return plain.isEmpty() ? QString() : plain + QLatin1Char('2');
    }
    return textOf(QStringLiteral("SELECT namn FROM variab WHERE id = ?"), {varid});
}

QString Tdm::getvariabeltkn(int varid) const
{
    return textOf(QStringLiteral("SELECT tkn FROM variab WHERE id = ?"), {varid > 200 ? varid - 200 : varid});
}

int Tdm::getvariabelID(const QString &namn) const
{
    return intOf(QStringLiteral("SELECT id FROM variab WHERE namn = ? ORDER BY id LIMIT 1"), {namn});
}

void Tdm::getvariabelidtkn(const QString &namn, QString &tkn, QString &id) const
{
    tkn.clear();
    id.clear();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT tkn, id FROM variab WHERE namn = ? ORDER BY id LIMIT 1"), {namn});
    if (q.next()) {
        tkn = q.value(0).toString();
        id = q.value(1).toString();
    }
}

QString Tdm::getekvgrpnamn(int nr) const
{
    return textOf(QStringLiteral("SELECT namn FROM ekvgrp WHERE id = ?"), {nr});
}

// ---- register look-ups that add missing names ----

QString Tdm::registerId(const char *table, int (Tdm::*highest)() const, const QString &namn)
{
    // "Örnfjäll" finds "ÖRNFJÄLL", so no second row differing only in case
    // is made; "Myller" does not find "Müller".
    const QVariant found = m_db.scalar(
        QStringLiteral("SELECT id FROM %1 WHERE %2 ORDER BY id LIMIT 1").arg(QLatin1String(table), sameName("namn")),
        {namn, namn});
    if (!found.isNull())
        return found.toString();
    const int id = (this->*highest)() + 1;
    m_db.exec(QStringLiteral("INSERT INTO %1 (id, namn) VALUES (?, ?)").arg(QLatin1String(table)), {id, namn});
    return QString::number(id);
}

QString Tdm::gethorseid(const QString &namn)
{
    if (namn.isEmpty())
        return {};
    return registerId("horse", &Tdm::getlasthorseid, namn);
}

QString Tdm::gethingstid(const QString &namn)
{
    return registerId("hingst", &Tdm::getlasthingstid, versaler(trimBlanks(namn)));
}

QString Tdm::gettranarid(const QString &namn)
{
    // A failed insert reaches the caller: no id is handed out for a row that was not written.
    return registerId("tranare", &Tdm::getlasttranareid, namn);
}

QString Tdm::getagarid(const QString &namn)
{
    return registerId("agare", &Tdm::getlastagareid, namn);
}
