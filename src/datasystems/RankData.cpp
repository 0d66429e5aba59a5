/*
 * Loads the race day's starters with their ranking data and combines them with a group grid into
 * the frame that the systems are built from. readRankData comes first: it lists the starters in
 * order of the chosen ranking value and separately stores the order by pvalue. buildFrame then
 * takes horses and groups from the grid and looks up shares and categories among those starters.
 * The order of the starters matters, since it becomes the frame's rankorder.
 */
#include "RankData.h"

#include "Db.h"
#include "UnitLib.h"

#include <QSqlQuery>
#include <QVariant>

#include <map>

namespace ds {

bool framsparSaknas(const Db &db)
{
    return !db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM framspar)")).toBool();
}

RankData readRankData(const Db &db, const QString &datum, const QString &bana, const QString &typ, int beroende)
{
    RankData out;
    const QString col = betLegColumn(typ); // one of three fixed names
    std::map<int, QString> framspar;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, spar FROM framspar"));
        while (q.next())
            framspar[q.value(0).toInt()] = q.value(1).toString();
    }
    // Under the time model both the value and the rank switch column, and the sort follows the
    // value.
    const bool tid = beroende == 2;
    const QString value = tid ? QStringLiteral("p.tidsrank") : QStringLiteral("p.pvalue");
    const QString rank = tid ? QStringLiteral("p.ranktid") : QStringLiteral("p.`rank`");
    // Horse and driver are left joins, so a starter missing from either table is still listed,
    // with an empty name.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT t.%1, p.spar, %2, %3, p.v39, p.v40, t.startsatt, p.v43, p.v76, h.namn, k.namn "
                       "FROM prog p JOIN tvl t ON t.id = p.tvlid "
                       "LEFT JOIN horse h ON h.id = p.horseid LEFT JOIN kusk k ON k.nr = p.kusk "
                       "WHERE t.datum = ? AND t.bana = ? AND t.%1 >= 1 "
                       "ORDER BY %2, t.%1, p.spar")
            .arg(col, value, rank),
        {datum, bana});
    int id = 0;
    while (q.next()) {
        RankStart s;
        s.id = ++id;
        s.leg = q.value(0).toInt();
        s.post = q.value(1).toInt();
        s.ranktal = s.pvalue = q.value(2).toDouble();
        s.rank = q.value(3).toInt();
        s.streck = q.value(4).toInt();
        // The column holds hundredths: 1250 becomes 12.5.
        s.sh = q.value(5).toDouble() / 100.0;
        // A bet type without front/back categories (GS75) leaves the letter empty.
        const int cat = bakframindex(typ, q.value(6).toString(), q.value(7).toInt(), s.post);
        const auto found = framspar.find(cat);
        if (cat > 0 && found != framspar.end())
            s.bf = found->second;
        s.v76 = q.value(8).toLongLong();
        s.horse = q.value(9).toString();
        s.kusk = q.value(10).toString();
        out.starts.push_back(s);
    }
    // This order uses pvalue whatever beroende says, so under the time model systrank can differ
    // from the order of the starters.
    QSqlQuery r = db.exec(QStringLiteral("SELECT t.%1, p.spar FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                         "WHERE t.datum = ? AND t.bana = ? AND t.%1 >= 1 "
                                         "ORDER BY t.%1, p.pvalue, p.spar")
                              .arg(col),
                          {datum, bana});
    std::array<int, kMaxLegs> n{};
    while (r.next()) {
        const int leg = r.value(0).toInt();
        // Starters beyond the fixed array sizes are skipped rather than written past the end.
        if (leg < 1 || leg > kMaxLegs || n[leg - 1] >= kMaxHorses)
            continue;
        out.systrank[leg - 1][n[leg - 1]++] = r.value(1).toInt();
    }
    return out;
}

Frame buildFrame(const std::vector<GridRow> &grid, const RankData &rank, const QString &typ, int progrank)
{
    Frame f;
    f.legs = legsFor(typ.toStdString());
    f.radpris = radprisFor(typ.toStdString());
    f.systrank = rank.systrank;
    std::array<int, kMaxLegs> n{};
    // Filling leg by leg from the one sorted list keeps the ranking order within a leg.
    for (const RankStart &s : rank.starts)
        if (s.leg >= 1 && s.leg <= kMaxLegs && n[s.leg - 1] < kMaxHorses)
            f.rankorder[s.leg - 1][n[s.leg - 1]++] = s.post;
    for (const GridRow &row : grid) {
        // A key such as "B3" gives group 2.
        const int group = row.key.empty() ? 0 : row.key[0] - 'A' + 1;
        for (int l = 0; l < f.legs; ++l) {
            if (row.post[l] == 0 || f.gard[l] >= kMaxHorses)
                continue;
            // Horses are added in row order, so with the grid in key order a leg's horses run from
            // group A to D.
            FrameHorse &h = f.horse[l][f.gard[l]++];
            h.post = row.post[l];
            h.group = group;
            h.streck = progrank == 1 ? row.r[l] : row.s[l];
            // The match is on leg and post, with the grid's leg counted from 0 and the starter's
            // from 1. A horse without a match keeps the defaults for spar, sh and kvar.
            for (const RankStart &s : rank.starts)
                if (s.leg == l + 1 && s.post == h.post) {
                    h.spar = s.bf.isEmpty() ? 0 : s.bf.at(0).toLatin1();
                    h.sh = s.sh;
                    // The first leg carries the v76 count and the later legs the share, so kvar
                    // has different units by leg; bandDataMissing only asks whether it is above 0.
                    h.kvar = l == 0 ? static_cast<double>(s.v76) : s.sh;
                    break;
                }
        }
    }
    return f;
}

} // namespace ds
