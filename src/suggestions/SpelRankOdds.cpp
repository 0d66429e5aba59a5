/*
 * Reads the starters of a range of races and lays them out as a grid with one column per leg and
 * two rows per starter. The order comes from the query in rankOddsStarter; rankOddsVisa does not
 * sort but fills each column downwards as the starters arrive.
 */
#include "SpelRankOdds.h"

#include "BetLegs.h"
#include "Db.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

// The left join keeps a starter whose horse record is missing; its name is then empty.
std::vector<RankOddsStart> rankOddsStarter(const Db &db, int first, int last)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT p.tvlid, p.spar, h.namn, p.pvalue, p.v25, p.v39, p.v21 "
                                         "FROM prog p LEFT JOIN horse h ON h.id = p.horseid "
                                         "WHERE p.tvlid BETWEEN ? AND ? ORDER BY p.pvalue, p.tvlid, p.spar"),
                          {first, last});
    std::vector<RankOddsStart> v;
    while (q.next())
        v.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toDouble(),
                     q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()});
    return v;
}

QString rankOddsSiffror(const RankOddsStart &s)
{
    // "##.0": no leading zero before the decimal comma.
    QString r = QLocale(QLocale::Swedish, QLocale::Sweden).toString(s.pvalue, 'f', 1);
    // 0.5 becomes ",5" and -0.5 becomes "-,5"; 10.5 does not match and keeps its zero.
    if (r.startsWith(QLatin1String("0,")))
        r.remove(0, 1);
    else if (r.startsWith(QLatin1String("-0,")))
        r.remove(1, 1);
    return QStringLiteral("R:") + r + QStringLiteral(" O:") + QString::number(s.v25) + QStringLiteral(" S:") +
           QString::number(s.v39) + QStringLiteral(" T:") + QString::number(s.v21);
}

RankOddsGrid rankOddsVisa(const std::vector<RankOddsStart> &starter, int first, const QStringList &rubriker)
{
    RankOddsGrid g{};
    for (int c = 0; c < kRankOddsKolumner && c < rubriker.size(); ++c)
        g[0][std::size_t(c)].text = rubriker.at(c);
    std::array<int, kRankOddsKolumner> par{};
    for (const RankOddsStart &s : starter) {
        // The column is the distance between race ids, so the legs must have consecutive ids: with
        // first 1201, race 1203 goes to column 2, the third leg.
        const int c = s.tvlid - first;
        if (c < 0 || c >= kRankOddsKolumner || par[std::size_t(c)] >= 15)
            continue;
        // Pair k takes rows 2k - 1 and 2k, below the headings in row 0; pair 15 ends at row 30,
        // the last one.
        const int k = ++par[std::size_t(c)];
        RankOddsCell &h = g[std::size_t(2 * k - 1)][std::size_t(c)];
        h.text = QStringLiteral("%1").arg(s.spar, 2) + QStringLiteral("  ") + s.hast;
        h.hast = true;
        h.tvlid = s.tvlid;
        h.spar = s.spar;
        h.pvalue = s.pvalue;
        RankOddsCell &f = g[std::size_t(2 * k)][std::size_t(c)];
        f.text = rankOddsSiffror(s);
        f.tvlid = s.tvlid;
        f.spar = s.spar;
    }
    return g;
}

int rankOddsAvdelningar(const QString &typ)
{
    const int n = betLegs(typ);
    return n > 0 ? n : kRankOddsKolumner;
}

// Headings, figure rows and empty cells have hast false and get no colour. A winnerNo of 0 means
// no known winner and must not match a cell with post 0.
RankOddsFarg rankOddsFarg(const RankOddsCell &c, int winnerNo)
{
    if (!c.hast)
        return RankOddsFarg::Ingen;
    return winnerNo > 0 && c.spar == winnerNo ? RankOddsFarg::Vinnare : RankOddsFarg::Band;
}
