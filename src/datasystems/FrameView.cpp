/*
 * Builds the text grid of a race day's legs, reads figures back out of that text and formats the
 * status lines around it. Notes and winners are fetched from the database by separate reads, so
 * the grid is built from plain values plus a name lookup the caller may hand in. The cell text
 * also carries data: the row count and the post number are both taken from what the builder wrote,
 * so its format and its pairing of rows must change together with their readers.
 */
#include "FrameView.h"

#include "BetLegs.h"

#include <QLocale>

#include "Db.h"
#include "UnitLib.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace ds {

// The cut comes after the joining, so with an empty start method the distance fills both places:
// "" and "2140" give "21".
QString legNote(const QString &startsatt, const QString &distans) { return (startsatt + distans).left(2); }

QString headingText(int leg, const QString &note)
{
    return QStringLiteral(" Avd ") + QString::number(leg) + QLatin1Char(' ') + note;
}

// The padding keeps the post within the first two characters, where postOfCell looks for it: post
// 5 opens the cell with " 5", post 12 with "12".
QString horseText(int post, const QString &name)
{
    return fyllvanster(2, QString::number(post)) + QLatin1Char(' ') + name;
}

FrameViewGrid frameViewGrid(ViewLayout layout, int legs, const Frame &ram, const RankData &rank,
                            const std::array<QString, kMaxLegs> &notes, const MissingName &missing)
{
    FrameViewGrid g;
    legs = std::clamp(legs, 0, kMaxLegs);
    for (int l = 0; l < legs; ++l) {
        const auto li = std::size_t(l);
        g.heading[li] = headingText(l + 1, notes[li]);
        // Position 3 writes post and name to row 6 and the driver to row 7. The post is written
        // even when no name is found, so a placed horse still counts in beraknaram.
        auto put = [&](int position, int post) {
            const RankStart *s = nullptr;
            for (const RankStart &r : rank.starts)
                if (r.leg == l + 1 && r.post == post) {
                    s = &r;
                    break;
                }
            const QString name = s ? s->horse : (missing ? missing(l + 1, post) : QString());
            g.cells[li][std::size_t(2 * position)] = horseText(post, name);
            g.cells[li][std::size_t(2 * position + 1)] = s ? s->kusk : QString();
        };
        if (layout == ViewLayout::Ramen) {
            // The clamp keeps row 2 * i + 1 inside the column. A place without a post is skipped
            // but not closed up, so the places after it keep their positions.
            const int n = std::clamp(ram.gard[li], 0, kMaxHorses);
            for (int i = 0; i < n; ++i)
                if (ram.horse[li][std::size_t(i)].post > 0)
                    put(i, ram.horse[li][std::size_t(i)].post);
        } else {
            // The frame's list of all starters, or the rank data's when the frame has none yet.
            bool tom = true;
            for (int p : ram.systrank[li])
                tom = tom && p <= 0;
            // One positive entry is enough to use the frame's own list; the two lists are not
            // mixed.
            const auto &lista = tom ? rank.systrank[li] : ram.systrank[li];
            for (int i = 0; i < kMaxHorses; ++i)
                if (lista[std::size_t(i)] > 0)
                    put(i, lista[std::size_t(i)]);
        }
    }
    return g;
}

// Columns with 2, 3 and 1 filled horse rows give 6. A leg without a horse makes the whole product
// 0.
std::uint64_t beraknaram(const FrameViewGrid &g, int legs, ViewLayout layout)
{
    if (layout == ViewLayout::AllaHastar || legs <= 0)
        return 0;
    std::uint64_t rows = 1;
    for (int l = 0; l < std::min(legs, kMaxLegs); ++l) {
        std::uint64_t n = 0;
        // Steps by two because the odd rows hold drivers, which would count each horse twice.
        for (int r = 0; r < kViewRows; r += 2)
            if (!g.cells[std::size_t(l)][std::size_t(r)].trimmed().isEmpty())
                ++n;
        rows *= n;
    }
    return rows;
}

QString ramText(std::uint64_t rows) { return QStringLiteral(" Ram %1 rader").arg(rows); }

QString kostnadText(const QString &kr, const QString &rader)
{
    return QStringLiteral(" Kostnad ") + kr + QStringLiteral("  ") + rader + QStringLiteral(" rader");
}

QString reduceringText(const QString &red) { return QStringLiteral(" Reducering ") + red; }

int postOfCell(const QString &cell)
{
    bool ok = false;
    // Both characters must form a number once trimmed: " 5" gives 5, while the "Ka" of a driver
    // row fails and gives 0.
    const int p = cell.left(2).trimmed().toInt(&ok);
    return ok ? p : 0;
}

std::array<QString, kMaxLegs> readLegNotes(const Db &db, const QString &datum, const QString &bana,
                                           const QString &typ)
{
    // A column name cannot be a bound parameter, so it goes into the SQL text while date and track
    // are bound.
    const QString col = betLegColumn(typ); // from a fixed list
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, startsatt, distans FROM tvl "
                                         "WHERE datum = ? AND bana = ? AND %1 > 0 ORDER BY %1")
                              .arg(col),
                          {datum, bana});
    std::array<QString, kMaxLegs> notes;
    while (q.next()) {
        const int leg = q.value(0).toInt();
        if (leg >= 1 && leg <= kMaxLegs)
            notes[std::size_t(leg - 1)] = legNote(q.value(1).toString(), q.value(2).toString());
    }
    return notes;
}

std::array<int, kMaxLegs> readWinners(const Db &db, const QString &datum, const QString &bana, int legs)
{
    // Zeroed first, so a missing payout row, a null column and the legs past `legs` all read as
    // not known.
    std::array<int, kMaxLegs> w{};
    QSqlQuery q = db.exec(QStringLiteral("SELECT vinnare1, vinnare2, vinnare3, vinnare4, vinnare5, vinnare6, "
                                         "vinnare7, vinnare8 FROM utd WHERE datum = ? AND bana = ? ORDER BY id LIMIT 1"),
                          {datum, bana});
    if (q.next())
        for (int l = 0; l < std::min(legs, kMaxLegs); ++l)
            if (!q.value(l).isNull())
                w[std::size_t(l)] = q.value(l).toInt();
    return w;
}

QString readStrukenNamn(const Db &db, const QString &datum, const QString &bana, const QString &typ, int leg,
                        int post)
{
    // Only the leg's own race: the same post is scratched in other races of the day too.
    const QString col = betLegColumn(typ); // from a fixed list
    // The left join keeps a scratching whose horse has no row in `horse`; its name is then null
    // and comes back empty.
    QSqlQuery q = db.exec(QStringLiteral("SELECT h.namn FROM struken s JOIN tvl t ON t.id = s.tvlid "
                                         "LEFT JOIN horse h ON h.id = s.horseid "
                                         "WHERE t.datum = ? AND t.bana = ? AND t.%1 = ? AND s.spar = ? "
                                         "ORDER BY s.progid LIMIT 1")
                              .arg(col),
                          {datum, bana, leg, post});
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace ds

namespace ds {

QString forekomstText(const std::vector<Coupon> &kuponger, int avd, int nr)
{
    std::uint64_t n = 0, h = 0;
    for (const Coupon &c : kuponger) {
        ++n;
        if (avd < 1 || avd > kMaxLegs)
            continue;
        const std::size_t l = std::size_t(avd - 1);
        for (int i = 0; i < c.count[l] && i < kMaxHorses; ++i)
            if (c.post[l][std::size_t(i)] == nr) {
                // One hit settles the coupon, so it counts once even if the post stood there
                // twice.
                ++h;
                break;
            }
    }
    // With 8 coupons and the post on 3 of them: 100 - 3 / 8 * 100 = 62,5. A leg out of range is
    // found on none and gives 100,0.
    const double red = n > 0 ? 100.0 - double(h) / double(n) * 100.0 : 100.0;
    return QStringLiteral(" Avd %1 Nr %2  Reducering %3% Finns på %4 kuponger")
        .arg(avd)
        .arg(nr)
        .arg(QLocale(QLocale::Swedish, QLocale::Sweden).toString(red, 'f', 1))
        .arg(h);
}

} // namespace ds
