/*
 * Replays a system setup over past race days and totals what it would have cost and won. For each
 * day with a stored result, a frame is built from that day's rank data, reduced by the filters and
 * graded row by row against the winners. The day's figures then go into running totals, the table
 * ek and the returned list, in date order, because the accumulated columns depend on the days
 * before. The other functions load and store the settings row and turn the totals into text.
 */
#include "Evaluation.h"

#include "AutoFrame.h"
#include "Db.h"
#include "DbError.h"
#include "Progress.h"
#include "RankData.h"
#include "Reduction.h"
#include "StartValues.h"
#include "Tdm.h"
#include "Tutd.h"
#include "Wizard.h"

#include <QDate>
#include <QSqlQuery>

#include <cmath>

namespace ds {

std::optional<EvalRow> readEvalRow(const Db &db, int id)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT datum1, ranksummin, ranksummax, insats, maxhastar, spikant, spiktyp "
                                         "FROM utvardering WHERE id = ?"),
                          {id});
    if (!q.next())
        return std::nullopt;
    return EvalRow{q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                   q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()};
}

// Inserts or overwrites in a single statement, so the caller need not know whether a row with this
// key exists already.
void saveEvalRow(const Db &db, int id, const EvalRow &r)
{
    db.exec(QStringLiteral("INSERT INTO utvardering (id, datum1, ranksummin, ranksummax, insats, maxhastar, spikant, spiktyp) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON DUPLICATE KEY UPDATE datum1 = VALUES(datum1), "
                           "ranksummin = VALUES(ranksummin), ranksummax = VALUES(ranksummax), insats = VALUES(insats), "
                           "maxhastar = VALUES(maxhastar), spikant = VALUES(spikant), spiktyp = VALUES(spiktyp)"),
            {id, r.datum1, r.ranksummin, r.ranksummax, r.insats, r.maxhastar, r.spikant, r.spiktyp});
}

namespace {

// The tiers a type counts, and the legs its rows are graded over.
std::vector<int> tiers(const std::string &typ)
{
    // Tiers are listed highest first, because topputdelning takes the front element as the top
    // one. An unknown type gets an empty list, so no row of it is counted as winning.
    if (typ == "V86")
        return {8, 7, 6};
    if (typ == "V75" || typ == "GS75")
        return {7, 6, 5};
    if (typ == "V65")
        return {6, 5};
    if (typ == "V64")
        return {6, 5, 4};
    if (typ == "V5")
        return {5};
    if (typ == "V4")
        return {4};
    return {};
}

} // namespace

int topputdelning(const std::string &typ, const std::array<int, 9> &ratt)
{
    const std::vector<int> t = tiers(typ);
    return t.empty() ? 0 : ratt[std::size_t(t.front())];
}

// Marks the winners per leg and frame position once, so that grading a row is just a lookup per
// leg. The best number right and the most winning bankers are maxima taken separately over the
// rows, so they may come from different rows.
DagBetyg betygsatt(const Frame &f, const std::vector<std::uint64_t> &rows, const std::array<int, 9> &vinnare,
                   const std::array<int, kMaxLegs> &spikar, const std::string &typ, const std::array<int, 9> &ratt)
{
    DagBetyg b;
    const int legs = std::min(f.legs, typ == "V86" ? 8 : 7);
    std::array<bool, 9> paying{};
    for (int t : tiers(typ))
        paying[std::size_t(t)] = true;
    // Per leg and frame position: whether the horse won, and whether it is the leg's banker too.
    std::array<std::array<bool, kMaxHorses>, kMaxLegs> vann{}, spikvann{};
    for (int l = 0; l < legs; ++l)
        for (int k = 0; k < f.gard[std::size_t(l)]; ++k) {
            const int post = f.horse[std::size_t(l)][std::size_t(k)].post;
            // Legs count from 0 here but winners from 1, hence the l + 1. The post > 0 test keeps
            // an empty post from matching a missing winner stored as 0.
            vann[std::size_t(l)][std::size_t(k)] = post > 0 && post == vinnare[std::size_t(l + 1)];
            spikvann[std::size_t(l)][std::size_t(k)] = vann[std::size_t(l)][std::size_t(k)] && post == spikar[std::size_t(l)];
        }
    std::array<int, kMaxLegs> pos{};
    for (std::uint64_t row : rows) {
        rowPositions(f, row, pos);
        int r = 0, s = 0;
        for (int l = 0; l < legs; ++l) {
            r += vann[std::size_t(l)][std::size_t(pos[std::size_t(l)])];
            s += spikvann[std::size_t(l)][std::size_t(pos[std::size_t(l)])];
        }
        ++b.kept;
        b.ratt = std::max(b.ratt, r);
        b.spikwinner = std::max(b.spikwinner, s);
        // Only tiers the type pays are counted: a V75 row with 4 right raises the best result but
        // adds nothing to the counts.
        if (r >= 4 && paying[std::size_t(r)])
            ++b.antal[std::size_t(r)];
    }
    // Two rows with 6 right at 500 and one with 7 right at 10000 give 2 * 500 + 10000 = 11000.
    for (int t = 4; t <= 8; ++t)
        b.vinst += b.antal[std::size_t(t)] * ratt[std::size_t(t)];
    return b;
}

EvalResult utvardera(Tdm &dm, const EvalSettings &s, Progress *progress)
{
    EvalResult out;
    const Db &db = dm.db();
    StartValues v;
    setstartvalues(s.typ.toStdString(), v);
    const int loppant = v.loppant;
    const std::string typ = s.typ.toStdString();
    // Empties the table before the run, so it ends up holding this run's days alone.
    db.exec(QStringLiteral("DELETE FROM ek"));

    struct Dag
    {
        QString datum, bana;
        int id;
    };
    std::vector<Dag> dagar;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT datum, bana, id FROM tvldag WHERE typ = ? AND datum BETWEEN ? AND ? "
                                             "ORDER BY datum, bana, id"),
                              {s.typ, s.datum1, s.datum2});
        while (q.next())
            dagar.push_back({q.value(0).toDate().toString(Qt::ISODate), q.value(1).toString(), q.value(2).toInt()});
    }
    Tutds utds;
    utds.fetchtutds(dm, s.datum1, s.datum2, loppant);

    // Stands in when the caller passes no progress object, so the loop can report without null
    // checks.
    NullProgress ingen;
    Progress &p = progress ? *progress : ingen;
    ProgressScope scope(p);
    p.start(QString(), int(dagar.size()));
    EvalSummering &sum = out.summa;
    for (const Dag &d : dagar) {
        // A cancelled run stops between days and keeps the days already graded, both in the result
        // and in the table.
        if (!p.advance()) {
            out.avbruten = true;
            break;
        }
        p.setText(d.datum + u' ' + d.bana);
        const Tutd *u = utds.getutd(d.id);
        if (!u) {
            // A day without a stored result is counted here and otherwise left out of the totals,
            // the table and the list.
            ++sum.utanResultat;
            continue;
        }
        // Both arrays are indexed by their natural number, winners by leg from 1 and payouts by
        // number right, so slot 0 stays unused.
        std::array<int, 9> vinnare{}, ratt{};
        for (int l = 1; l <= 8; ++l)
            vinnare[std::size_t(l)] = u->vinnare[l];
        ratt[4] = u->ratt4;
        ratt[5] = u->ratt5;
        ratt[6] = u->ratt6;
        ratt[7] = u->ratt7;
        ratt[8] = u->ratt8;

        const RankData rank = readRankData(db, d.datum, d.bana, s.typ, s.beroende);
        WizardSettings w;
        w.loppant = loppant;
        w.radpris = v.radpris;
        w.prize = s.prize;
        w.maxhastar = s.maxhastar > 0 ? s.maxhastar : 15;
        // With no bankers asked for, the array is all zeros, which matches no winner in betygsatt.
        w.spikar = s.spikant > 0 ? valjSpikar(db, d.datum, d.bana, s.typ, s.spiktyp, s.spikant) : std::array<int, kMaxLegs>{};
        w.grans = s.grans;
        w.progrank = s.progrank;
        w.walkPastNoRows = true;
        // The step tries out frames without collecting their rows. The frame finally chosen is
        // therefore reduced once more below, to get the rows for grading.
        const ReduceStep step = [&s](const Frame &f) {
            ReductionOptions o;
            o.keepRows = false;
            return reduce(f, s.filters, o);
        };
        const AutoFrameResult af = autoFrame(rank, w, step);
        DagBetyg b;
        int ramhits = 0;
        // These four ends leave no frame to grade. Such a day is still recorded, with zero rows
        // and zero stake, and its payout and rank sum still count in the totals.
        const bool byggd = af.end != AutoFrameEnd::LegWithoutStarts && af.end != AutoFrameEnd::PostNotStarting
                           && af.end != AutoFrameEnd::StakeTooSmall && af.end != AutoFrameEnd::Cancelled;
        if (byggd) {
            // The system the day would have played: the frame built, reduced by the conditions.
            const ReductionResult red = reduce(af.frame, s.filters);
            if (red.status == Status::Ok)
                b = betygsatt(af.frame, red.rows, vinnare, w.spikar, typ, ratt);
            // Counts the legs whose winner is in the frame, whether or not the reduction kept a
            // row with it. The break ends the search at a leg's first match.
            for (int l = 0; l < loppant; ++l)
                for (int k = 0; k < af.frame.gard[std::size_t(l)]; ++k)
                    if (af.frame.horse[std::size_t(l)][std::size_t(k)].post == vinnare[std::size_t(l + 1)]
                        && vinnare[std::size_t(l + 1)] > 0) {
                        ++ramhits;
                        break;
                    }
        }
        EkRad r;
        r.datum = d.datum;
        r.bana = d.bana;
        r.insats = double(b.kept) * v.radpris;
        r.ratt = b.ratt;
        r.antal = b.antal;
        r.vinst = b.vinst;
        // This is the day's top-tier payout, whether or not the system hit it; what the system
        // itself won is in vinst.
        r.utdelning = topputdelning(typ, ratt);
        r.spikwinner = b.spikwinner;
        r.ramratt = std::max(ramhits, b.ratt);
        r.rs = u->ranksumma;
        ++sum.dagar;
        sum.utdelning += r.utdelning;
        sum.spikwinner += r.spikwinner;
        sum.vinst += r.vinst;
        sum.insats += r.insats;
        // The day's stake and winnings must already be in the totals here, since both figures are
        // running ones. Stakes of 100 and 50 with winnings of 0 and 400 give results of -100 and
        // then 250.
        r.ackinsats = sum.insats;
        r.resultat = std::llround(double(sum.vinst) - sum.insats);
        sum.insatsmin = std::min(sum.insatsmin, r.insats);
        sum.insatsmax = std::max(sum.insatsmax, r.insats);
        sum.ranksumma += r.rs;
        sum.rsmin = std::min(sum.rsmin, r.rs);
        sum.rsmax = std::max(sum.rsmax, r.rs);
        // This second rank-sum range covers just the days when the frame held the winner of every
        // leg.
        if (r.ramratt == loppant) {
            sum.rsminAlla = std::min(sum.rsminAlla, r.rs);
            sum.rsmaxAlla = std::max(sum.rsmaxAlla, r.rs);
        }
        for (int t = 4; t <= 8; ++t)
            sum.antal[std::size_t(t)] += r.antal[std::size_t(t)];

        // A count of zero is stored as NULL, so tiers without a hit are empty in the table.
        auto ellerNull = [](std::int64_t n) { return n > 0 ? QVariant(qlonglong(n)) : QVariant(); };
        // Each day is committed on its own, so a failure on a later day leaves the earlier ones
        // stored.
        Transaction tr(db);
        db.exec(QStringLiteral("INSERT INTO ek (datum, bana, insats, ackinsats, ratt, a7, a6, a5, a4, vinst, resultat, "
                               "utdelning, spikwinner, rs, ramratt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.datum, r.bana, r.insats, r.ackinsats, r.ratt, ellerNull(r.antal[7]), ellerNull(r.antal[6]),
                 ellerNull(r.antal[5]), ellerNull(r.antal[4]), qlonglong(r.vinst), qlonglong(r.resultat), r.utdelning,
                 r.spikwinner, r.rs, r.ramratt});
        tr.commit();
        out.rader.push_back(r);
    }
    return out;
}

QString intervallText(const EvalSettings &s)
{
    return QStringLiteral("Intervall %1 - %2  Max insats %3")
        .arg(s.filters.ranksummin)
        .arg(s.filters.ranksummax)
        .arg(QString::number(s.prize, 'f', 0));
}

// The percentage is taken of all bankers played: 5 winners with 2 bankers a day over 10 days is
// 500 / 20 = 25. The early return for no bankers or no days also keeps that divisor from being
// zero.
QString spikText(const EvalSettings &s, const EvalSummering &sum)
{
    if (s.spikant <= 0 || sum.dagar == 0)
        return {};
    return QStringLiteral("%1 av %2  %3%").arg(sum.spikwinner).arg(sum.dagar).arg(sum.spikwinner * 100 / (s.spikant * sum.dagar));
}

// Lists the tiers from the highest down and skips those without hits: one row with 7 right and
// twelve with 5 give "1x7, 12x5". No hits at all give an empty string.
QString antalRattText(const EvalSummering &sum)
{
    QStringList t;
    for (int n = 8; n >= 4; --n)
        if (sum.antal[std::size_t(n)] > 0)
            t << QStringLiteral("%1x%2").arg(sum.antal[std::size_t(n)]).arg(n);
    return t.join(QStringLiteral(", "));
}

} // namespace ds
