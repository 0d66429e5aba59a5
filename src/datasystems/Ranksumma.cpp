/*
 * Fits and stores a log-linear model of payout against rank sum, one per head. Data runs one way:
 * lasDagar reads the candidate days, anpassa fits a line through the used ones, spara replaces the
 * head's stored fit, and lasPeriod and lasRader read it back. berakna runs the first three in that
 * order and stores only when ok() holds. The rising rank-sum order set by the day query is carried
 * through the fit into `nr`, and fordelning depends on it when it counts runs of equal sums.
 */
#include "Ranksumma.h"

#include "BetLegs.h"
#include "Db.h"
#include "Progress.h"
#include "UnitLib.h"
#include "tmlr.h"

#include <QSqlQuery>

#include <cmath>

namespace Ranksumma {

namespace {

struct HuvudInfo
{
    const char *typ;
    int lopp;
    const char *utdkolumn;  // the all-correct payout of `utd`
};

// Identifiers of the day query come only from this table.
const HuvudInfo huvudInfo[Huvuden] = {
    {"V75", 7, "ratt7"}, {"V65", 6, "ratt6"}, {"V64", 6, "ratt6"},
    {"V5", 5, "ratt5"},  {"V4", 4, "ratt4"},  {"V86", 8, "ratt8"},
};

// Heads count from 1 while the table counts from 0, so head 6 reads entry 5, V86. The null for
// other numbers is what lets the callers answer with an empty string, 0 or no days.
const HuvudInfo *info(int huvud) { return huvud >= 1 && huvud <= Huvuden ? &huvudInfo[huvud - 1] : nullptr; }

} // namespace

QString huvudTyp(int huvud)
{
    const HuvudInfo *i = info(huvud);
    return i ? QString::fromLatin1(i->typ) : QString();
}

int huvudLopp(int huvud)
{
    const HuvudInfo *i = info(huvud);
    return i ? i->lopp : 0;
}

int huvudFor(const QString &typ)
{
    if (typ == u"GS75")
        return 1;
    return gettypnr2(typ);
}

// Heads 1 and 3 go back 3285 days, nine times 365, so the start falls a few days short of nine
// calendar years.
QDate standardStart(int huvud, const QDate &idag)
{
    switch (huvud) {
    case 1:
    case 3:
        return idag.addDays(-3285);
    case 2:
        return idag.addDays(-800);
    case 4:
        return idag.addDays(-600);
    case 5:
        return idag.addDays(-900);
    case 6:
        return QDate(2011, 11, 30);
    default:
        return QDate(2000, 1, 1);
    }
}

// Differs from standardStart only for heads 1 to 3; a change to the other heads has to be made in
// both functions to keep them equal.
QDate standardStartByte(int huvud, const QDate &idag)
{
    switch (huvud) {
    case 1:
        return QDate(2002, 1, 1);
    case 2:
    case 3:
        return idag.addDays(-1500);
    case 4:
        return idag.addDays(-600);
    case 5:
        return idag.addDays(-900);
    case 6:
        return QDate(2011, 11, 30);
    default:
        return QDate(2000, 1, 1);
    }
}

std::vector<Dag> lasDagar(const Db &db, int huvud, const QString &fran, const QString &till)
{
    std::vector<Dag> dagar;
    const HuvudInfo *i = info(huvud);
    if (!i)
        return dagar;
    // One grouped pass over the leg winners of every day of the type: the
    // rank sum counts the winners with a bet-share rank, the completeness the
    // winners with a bet share; a day is used when every leg has exactly one.
    const QString sql =
        QStringLiteral("SELECT d.id, d.datum, d.bana, u.%1, "
                       "SUM(CASE WHEN p.v39 > 0 THEN p.v39 ELSE 0 END) AS rs, "
                       "SUM(CASE WHEN p.v40 IS NOT NULL THEN 1 ELSE 0 END) AS n "
                       "FROM tvldag d "
                       "JOIN utd u ON u.id = d.id "
                       "JOIN tvl t ON t.datum = d.datum AND t.bana = d.bana AND t.%2 > 0 "
                       "JOIN prog p ON p.tvlid = t.id AND p.plac = '1' "
                       "WHERE d.typ = ? AND d.datum >= ? AND d.datum <= ? AND u.%1 > 0 "
                       "GROUP BY d.id, d.datum, d.bana, u.%1 "
                       "HAVING rs > 0 "
                       "ORDER BY rs, d.datum, d.bana, d.id")
            .arg(QLatin1String(i->utdkolumn), betLegColumn(QLatin1String(i->typ)));
    // Only the column names are put into the text; the type and the dates are bound, in the order
    // of the three question marks.
    QSqlQuery q = db.exec(sql, {QString::fromLatin1(i->typ), fran, till});
    while (q.next()) {
        Dag d;
        d.tvldagid = q.value(0).toInt();
        d.datum = sqldatum(q.value(1));
        d.bana = q.value(2).toString();
        d.utdelning = q.value(3).toLongLong();
        d.ranksumma = q.value(4).toInt();
        d.vinnareMedAndel = q.value(5).toInt();
        // A dead heat shows up as a surplus: a V75 day with eight winners that have a bet share
        // gives 8 against 7 legs and is not used. Such days are still returned with the flag off,
        // and anpassa drops them.
        d.anvands = d.vinnareMedAndel == i->lopp && d.ranksumma > 0 && d.utdelning > 0;
        dagar.push_back(std::move(d));
    }
    return dagar;
}

Anpassning anpassa(const std::vector<Dag> &dagar, Progress *progress)
{
    Anpassning f;
    // Copying in the given order keeps the days by rising rank sum, which the stored `nr` later
    // relies on.
    for (const Dag &d : dagar)
        if (d.anvands)
            f.dagar.push_back(d);
    if (progress)
        progress->start(QString(), f.ant());
    tmlr solver;
    solver.initiera(2, f.ant());
    for (const Dag &d : f.dagar) {
        // The payout goes first as the dependent value, the rank sum second. lasDagar marks a day
        // used only when its payout is above 0, so the logarithm is defined.
        solver.ladda({std::log10(static_cast<long double>(d.utdelning)), static_cast<long double>(d.ranksumma)});
        if (progress)
            progress->advance();
    }
    const vector *res = solver.regression();
    if (progress)
        progress->finish();
    // ok() accepts anything but 0, and NaN or infinity would pass it, so such F values are turned
    // into 0 here. The result then has its days but no estimates.
    if (!res || solver.fvalue == 0 || !std::isfinite(double(solver.fvalue))) {
        f.fvarde = 0;
        return f;
    }
    f.fvarde = double(solver.fvalue);
    // In the result, column 0 belongs to the payout and column 1 to the rank sum; the rows read
    // here are slope, mean, standard error and t value.
    f.bvarde = double((*res)[0][1]);
    f.bmv = double((*res)[1][1]);
    f.startvarde = double((*res)[1][0]);
    f.varians = double((*res)[2][1]);
    f.tvarde = double((*res)[3][1]);
    // The line passes through both means, which gives the intercept. With mean log payout 5, slope
    // 0.1 and mean rank sum 20 it is 5 - 2 = 3, so A is 1000, R about 1.259, and rank sum 20 gives
    // back 100000.
    const double a = f.startvarde - f.bvarde * f.bmv;
    f.a = std::pow(10.0, a);
    f.r = std::pow(10.0, f.bvarde);
    f.skattning.reserve(f.dagar.size());
    for (const Dag &d : f.dagar)
        f.skattning.push_back(potens(d.ranksumma, f.a, f.r));
    return f;
}

std::optional<Period> lasPeriod(const Db &db, int huvud)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT datum1, datum2 FROM rshuv WHERE id = ?"), {huvud});
    if (!q.next())
        return std::nullopt;
    return Period{q.value(0).toString(), q.value(1).toString()};
}

// Needs a fit for which ok() holds: the loop below reads one estimate per day, and a failed fit
// has none.
void spara(const Db &db, int huvud, const Anpassning &f, const QString &datum1, const QString &datum2)
{
    // The period, the terms and the days describe one fit: a store that fails
    // half-way would leave the data-system windows reading days of one fit
    // under the period of another, so all of it goes or none.
    Transaction tx(db);
    const QString rsreg = QStringLiteral("INSERT INTO rsreg (id, vnr, medel, bvarde) VALUES (?, ?, ?, ?) "
                                         "ON DUPLICATE KEY UPDATE medel = VALUES(medel), bvarde = VALUES(bvarde)");
    // Row 0 holds the mean log payout with no slope, row 1 the mean rank sum with the slope. A and
    // R are not stored, but follow from these as medel0 - bvarde1 * medel1 and the slope.
    db.exec(rsreg, {huvud, 0, f.startvarde, 0.0});
    db.exec(rsreg, {huvud, 1, f.bmv, f.bvarde});
    db.exec(QStringLiteral("INSERT INTO rshuv (id, datum1, datum2) VALUES (?, ?, ?) "
                           "ON DUPLICATE KEY UPDATE datum1 = VALUES(datum1), datum2 = VALUES(datum2)"),
            {huvud, datum1.left(10), datum2.left(10)});
    // The new fit may have fewer days than the old one, so overwriting by `nr` would leave old
    // rows at the end.
    db.exec(QStringLiteral("DELETE FROM rssum WHERE id = ?"), {huvud});
    // Rows in blocks: a long period of V75 days is several hundred rows.
    constexpr int Block = 200;
    QVariantList varden;
    int iBlock = 0;
    // Writes the collected rows with one statement and empties the block. The early return covers
    // the last call when the rows came out even: 400 rows are written as two blocks inside the
    // loop and leave nothing, while 450 leave 50.
    auto skriv = [&] {
        if (iBlock == 0)
            return;
        QStringList platser;
        for (int k = 0; k < iBlock; ++k)
            platser << QStringLiteral("(?, ?, ?, ?, ?)");
        db.exec(QStringLiteral("INSERT INTO rssum (id, nr, variabel, skattning, utdelning) VALUES ") + platser.join(u','),
                varden);
        varden.clear();
        iBlock = 0;
    };
    for (int k = 0; k < f.ant(); ++k) {
        const Dag &d = f.dagar[std::size_t(k)];
        const double s = f.skattning[std::size_t(k)];
        // Written as !(s > 0) so that a NaN estimate is skipped too. A skipped day still uses up
        // its number, so `nr` can have gaps.
        if (d.ranksumma <= 0 || !(s > 0))
            continue;
        varden << huvud << k + 1 << double(d.ranksumma) << s << double(d.utdelning);
        if (++iBlock == Block)
            skriv();
    }
    skriv();
    tx.commit();
}

Anpassning berakna(const Db &db, int huvud, const QString &fran, const QString &till, Progress *progress)
{
    Anpassning f = anpassa(lasDagar(db, huvud, fran, till), progress);
    // The guard also keeps the head's earlier stored fit in place when the new one fails.
    if (f.ok())
        spara(db, huvud, f, fran, till);
    return f;
}

std::vector<Rad> lasRader(const Db &db, int huvud)
{
    std::vector<Rad> rader;
    QSqlQuery q = db.exec(QStringLiteral("SELECT nr, variabel, skattning, utdelning FROM rssum WHERE id = ? ORDER BY nr"),
                          {huvud});
    while (q.next())
        rader.push_back({q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
    return rader;
}

// Counts runs, not totals: rows that are not ordered by rank sum would give the same sum in
// several groups.
std::vector<std::pair<int, int>> fordelning(const std::vector<Rad> &rader, int tak)
{
    std::vector<std::pair<int, int>> grupper;
    for (const Rad &r : rader) {
        const int v = int(std::lround(r.variabel));
        if (grupper.empty() || grupper.back().first != v) {
            // Tested only when a new group would open, so the last group still gets all its rows:
            // sums 10, 10, 12 with `tak` 1 give one group, 10 twice.
            if (int(grupper.size()) == tak)
                break;
            grupper.emplace_back(v, 0);
        }
        ++grupper.back().second;
    }
    return grupper;
}

QString grupperat(double v, int decimaler)
{
    // Rounding comes before the grouping, so 999.9 without decimals becomes "1 000". The sign is
    // left off here and put back at the end.
    const QString t = QString::number(std::fabs(v), 'f', decimaler);
    const qsizetype punkt = t.indexOf(u'.');
    const QString hel = punkt < 0 ? t : t.left(punkt);
    QString ut;
    for (qsizetype k = 0; k < hel.size(); ++k) {
        // A blank goes in where the digits left are a multiple of three: in 12345 that is before
        // the 3, giving "12 345".
        if (k > 0 && (hel.size() - k) % 3 == 0)
            ut += u' ';
        ut += hel[k];
    }
    if (punkt >= 0)
        ut += u',' + t.mid(punkt + 1);
    // True when the rounded text has no digit but 0, so that -0.004 with two decimals shows as
    // "0,00" without a minus sign.
    const bool noll = ut.count(u'0') + ut.count(u' ') + ut.count(u',') == ut.size();
    return v < 0 && !noll ? u'-' + ut : ut;
}

} // namespace Ranksumma
