/*
 * Sizes bets from two odds, the own and the operator's, and replays such bets over past starts. At
 * the bottom lie fraktion, which gives the share of the bank, and inomBanken, which caps the
 * amount; the daily-double rows, the calculator, the combined odds, the back-test and the sweep
 * build on them. A win bet runs from tas through fyll, favoritregel and arSpel to insats. berakna
 * sizes each bet on the same bank, while utvardera carries the bank on from bet to bet. svepa
 * repeats svepkorning with different limits, and each phase hands its best limit to the next.
 */
#include "Kelly.h"
#include "BetLegs.h"

#include "SvenskaTal.h"
#include "UnitLib.h"

#include <cfenv>
#include <cmath>

namespace Kelly {

double rund(double v)
{
    // The default rounding mode of the floating-point environment sends a
    // half to the even neighbour.
    return std::nearbyint(v);
}

double bankbelopp(double v)
{
    // Through the text the edit shows: nearest hundredth of the exact value,
    // an exact half away from zero.
    double x = 0;
    return asciiTal(QString::number(v, 'f', 2), x) ? x : v;
}

double fraktionsodds(int odds) { return odds == 10 ? 11.0 : double(odds); }

bool egenChansMojlig(double l) { return l >= 10; }

double inomBanken(double kr, double bank)
{
    // Written as a negated "greater than" so that an amount or a bank that is not a number also
    // ends as 0.
    if (!(kr > 0) || !(bank > 0))
        return 0;
    return kr > bank ? bank : kr;
}

double fraktion(double o, double l)
{
    if (!egenChansMojlig(l))
        return 0;
    const double p = 10.0 / l;
    const double O = o / 10.0;
    // Operator odds of exactly 10 would divide by zero below; callers avoid the case by passing
    // the odds through fraktionsodds.
    if (O == 1.0)
        return 0;
    // Own odds 40 (chance 0.25) against operator odds 50 give ((1.25 − 0.25) − 0.75) / 4 = 0.0625
    // of the bank. Operator odds under 10 make both numerator and denominator negative, and 0
    // gives a fraction of 1, so a caller must also test that the own odds are below the
    // operator's.
    return ((o / l - p) - (1 - p)) / (O - 1);
}

std::optional<double> kommatal(const QString &text)
{
    const std::optional<double> v = typatTal(text);
    // A negative zero is not below 0, so the value test alone would not stop a text such as "-0";
    // hence the search for the sign.
    if (!v || *v < 0 || text.contains(u'-'))
        return std::nullopt;
    return v;
}

std::optional<double> oddsgrans(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return kommatal(text);
}

bool inomGranser(double o, const Installning &inst)
{
    // Both limits are inclusive, and a limit that is empty or cannot be read does not restrict
    // anything.
    if (const auto low = oddsgrans(inst.oddslow); low && o < *low)
        return false;
    if (const auto high = oddsgrans(inst.oddshigh); high && o > *high)
        return false;
    return true;
}

// ---- Daily-double rows ------------------------------------------------------

double ddavrundning(double kr)
{
    // An amount of 0 or less would become 5 as well, which is why ddrad tests for a stake above 0
    // before it uses the result. 3 gives 5, 7 gives 10 and 47 gives 40.
    if (kr < 5)
        return 5;
    if (kr < 10)
        return 10;
    return std::floor(kr / 10) * 10;
}

DdRad ddrad(int rank, int avd1, int avd2, int vodds, int ddodds, double bank, double safety, double plvfaktor,
            double kellygrans)
{
    // The row is filled in steps, and each early return leaves the later optional fields empty;
    // ddberakna takes an empty kr to mean no bet.
    DdRad r;
    r.rank = rank;
    r.avd1 = avd1;
    r.avd2 = avd2;
    r.vodds = vodds;
    r.ddodds = ddodds;
    if (ddodds > 0)
        r.atg_p = 10.0 / ddodds;
    if (vodds <= 0)
        return r; // a row chosen by a click carries no own odds: no stake
    r.v_p = 10.0 / vodds;
    const double D = fraktionsodds(ddodds);
    const double V = vodds;
    // The operator's surplus in percent of the own odds: 60 against 50 gives 20. Without operator
    // odds it is −100, so the row is not marked.
    r.overodds = (D - V) * 100 / V;
    if (r.overodds >= 0 && egenChansMojlig(vodds))
        r.vald = 1;
    if (bank <= 0 || safety <= 0 || plvfaktor <= 0)
        return r;
    const double f = fraktion(D, V);
    // With bank 1000, fraction 0.0625, limit 0.05, factor 2 and safety 1 the amount is 31.25 kr. A
    // fraction under the limit is not divided by the factor.
    double kr = f >= kellygrans ? bank * f / plvfaktor : bank * f;
    kr = inomBanken(kr / safety, bank);
    // The operator's rounding may go up (to 5 or 10 kr): a bank too small for
    // that gets no stake rather than one above it.
    if (kr > 0 && V <= D && vodds < ddodds && ddavrundning(kr) <= bank) {
        // The percentage comes from the amount before rounding: 31.25 of 1000 is 3.125 percent,
        // although the row's kr becomes 30.
        r.stake = kr / bank * 100;
        r.kr = ddavrundning(kr);
        r.pay = *r.kr * vodds / 10.0;
    }
    return r;
}

DdResultat ddberakna(const QList<DdIn> &valda, int max, double bank, double safety, double plvfaktor,
                     double kellygrans)
{
    DdResultat res;
    int i = 0;
    for (const DdIn &in : valda) {
        // The maximum counts rows looked at, with or without a stake; the same counter gives each
        // row its rank, from 1.
        if (i >= max)
            break;
        ++i;
        DdRad r = ddrad(i, in.avd1, in.avd2, in.odds, in.ddodds, bank, safety, plvfaktor, kellygrans);
        if (r.kr) {
            res.insats += *r.kr;
            r.kellycalc = -res.insats;
            ++res.spel;
        }
        res.rader.append(r);
    }
    // Each stake is within the bank; the rows together may not be.
    res.overBanken = bank > 0 && res.insats > bank;
    return res;
}

// ---- Win bets -----------------------------------------------------------------

QString kallnamn(Kalla k)
{
    switch (k) {
    case Kalla::SHRank: return QStringLiteral("SHRank");
    case Kalla::PlvOdds: return QStringLiteral("PlvOdds");
    case Kalla::Vinstchans: return QStringLiteral("Vinstchans");
    case Kalla::P2Odds: return QStringLiteral("P2Odds");
    }
    return {};
}

bool egnaOdds(const Start &s, Kalla k, int &plvodds, double &plv_p)
{
    const auto fromShare = [&](double share) {
        if (share <= 0)
            return false;
        // The share is in percent: 25 gives 10 / 0.25 = 40.
        const double o = rund(10 / (share / 100));
        // A minute share gives odds too large for an int, and converting them would be undefined;
        // such a start counts as having no own odds.
        if (!std::isfinite(o) || o > 2e9)
            return false;
        plvodds = int(o);
        // Here plv_p is a percentage (25), while the PlvOdds source below sets a fraction (0.25
        // for odds 40). sammanvag reads fractions.
        plv_p = share;
        return true;
    };
    switch (k) {
    case Kalla::SHRank: return fromShare(s.pv86);
    case Kalla::Vinstchans: return fromShare(s.pv85);
    case Kalla::P2Odds: return fromShare(s.pv90);
    case Kalla::PlvOdds:
        if (s.pv65 <= 0)
            return false;
        // The decimals are cut from the odds but kept in the chance: 45.7 is stored as 45, with
        // plv_p 10 / 45.7.
        plvodds = int(s.pv65);
        plv_p = 10 / s.pv65;
        return true;
    }
    return false;
}

int avdelning(const Start &s)
{
    // A GS75 day keeps its legs where a V75 day does.
    const QString ben = betLegColumn(s.typ);
    if (ben == u"v86")
        return s.v86;
    if (ben == u"v75")
        return s.v75;
    return s.v5;
}

bool tas(const Start &s, const Urval &u)
{
    if (u.alla)
        return true;
    // For V86 and V75 the leg number alone decides, whatever the start's type. The types below
    // share the v5 leg number, so there the type has to match too.
    if (u.v86 && s.v86 > 0)
        return true;
    if (u.v75 && s.v75 > 0)
        return true;
    const std::pair<bool, const char16_t *> typer[] = {{u.v65, u"V65"}, {u.v64, u"V64"}, {u.v5, u"V5"}, {u.v4, u"V4"}};
    for (const auto &[vald, namn] : typer)
        if (vald && s.typ == QStringView(namn) && s.v5 > 0)
            return true;
    return false;
}

int favorit(const Loppodds &odds)
{
    int spar = 0;
    int basta = 999;
    for (const auto &[p, v25] : odds) {
        if (v25 <= 0)
            continue; // no odds yet: nothing says it is the favourite
        if (v25 < basta) {
            basta = v25;
            spar = p;
        }
    }
    return spar;
}

bool arSpel(int plvodds, int odds, const Installning &inst, double &f)
{
    const double o = fraktionsodds(odds);
    f = fraktion(o, plvodds);
    // The fraction alone does not settle it: operator odds 0 make it 1, and it is the comparison
    // of the stored odds that turns them down. f is set even when the answer is false.
    return f > 0 && plvodds < odds && inomGranser(o, inst);
}

double insats(double bank, double f, const Installning &inst)
{
    // Bank 1000, fraction 0.3, limit 0.24, factor 2 and safety 1.5 give 150 / 1.5 = 100 kr. The
    // factor and the safety are divisors and are not tested here, so the caller must make sure
    // both are above 0.
    const double kr = f >= inst.kellygrans ? bank * (f / inst.plvfaktor) : bank * f;
    return inomBanken(kr / inst.safety, bank);
}

namespace {

// Fills a work row from a start; false when the start has no own odds by the
// source (the row keeps what was filled, as a row that failed midway).
bool fyll(const Start &s, Kalla kalla, Rad &r)
{
    r.datum = s.datum;
    r.bana = s.bana;
    r.typ = s.typ;
    r.lopp = s.lopp;
    r.spar = s.spar;
    r.horse = s.horse;
    r.rank = s.rank;
    r.odds = s.v25;
    r.placering = s.plac;
    r.avd = avdelning(s);
    if (!egnaOdds(s, kalla, r.plvodds, r.plv_p))
        return false;
    // Without operator odds atg_p stays empty, which also avoids a division by zero.
    if (r.odds > 0)
        r.atg_p = 10.0 / r.odds;
    return true;
}

void favoritregel(const Start &s, Rad &r, const Installning &inst, const Regler &regler,
                  const std::function<Loppodds(const Start &)> &loppodds)
{
    // The rule touches rank 1 only. The race's odds are asked for last, after the row's own odds
    // have shown that the rule could apply.
    if (!inst.favoritspel || r.rank != 1 || !loppodds)
        return;
    const bool over = regler.favoritVidLika ? r.plvodds >= r.odds : r.plvodds > r.odds;
    if (!over || r.odds <= 0)
        return;
    // One step below the operator's odds is enough for the strict comparison in arSpel: own odds
    // 42 against 35 become 34. Operator odds 10 would give 9, which fraktion refuses. plv_p keeps
    // the chance from the source.
    if (favorit(loppodds(s)) == s.spar)
        r.plvodds = r.odds - 1;
}

bool stakesPossible(std::optional<double> bank, double safety, const Installning &inst)
{
    return bank && *bank > 0 && safety > 0 && inst.plvfaktor > 0;
}

} // namespace

Resultat berakna(const std::vector<Start> &starter, Kalla kalla, const Urval &urval, const Installning &inst,
                 std::optional<double> bank, double safety,
                 const std::function<Loppodds(const Start &)> &loppodds)
{
    Resultat res;
    // insats takes the safety from the settings, so a copy carries the caller's value in place of
    // the stored one.
    Installning in = inst;
    in.safety = safety;
    const Regler regler{};
    for (const Start &s : starter) {
        if (!tas(s, urval))
            continue;
        Rad r;
        if (!fyll(s, kalla, r)) {
            // A start without own odds still gets its row, but no running result.
            res.rader.append(r);
            continue;
        }
        favoritregel(s, r, in, regler, loppodds);
        double f = 0;
        r.bet = arSpel(r.plvodds, r.odds, in, f);
        if (r.bet && stakesPossible(bank, safety, in)) {
            double kr = insats(*bank, f, in);
            // Taken before the smallest stake is applied: 3 kr of a bank of 1000 shows 0.3 percent
            // even when the smallest stake lifts kr to 5.
            const double stake = kr / *bank * 100;
            if (kr < in.mininsats)
                kr = in.mininsats;
            if (kr > *bank) {
                // The smallest stake the operator takes is more than the bank.
                ++res.forLitenBank;
                // The row keeps its bet mark and shows the running result unchanged. The loop goes
                // on, since a later bet may be large enough by itself to fit the same bank.
                r.kellycalc = res.utbetalt - res.insatt;
                res.rader.append(r);
                continue;
            }
            r.stake = stake;
            r.kr = kr;
            ++res.spel;
            res.insatt += kr;
            if (r.placering == u"1") {
                ++res.vinster;
                // The payout includes the stake: 50 kr at odds 35 pays 175. For a start that did
                // not win pay stays empty.
                r.pay = kr * r.odds / 10.0;
                res.utbetalt += *r.pay;
            }
        } else if (r.bet && !bank) {
            res.rader.append(r); // an unreadable bank ends the row here
            continue;
        }
        // Rows that are no bet come here too and repeat the result so far, as do bets for which
        // the bank or a divisor is 0 or below.
        r.kellycalc = res.utbetalt - res.insatt;
        res.rader.append(r);
    }
    return res;
}

void manuell(QList<Rad> &rader, std::optional<double> bank, double &insatt, double &utbetalt)
{
    // The totals are counted afresh from the rows and overwrite what the caller passed in. Without
    // a bank the rows get percentages only and both stay 0.
    insatt = 0;
    utbetalt = 0;
    for (Rad &r : rader) {
        const std::optional<double> f = procentAndel(r.plvodds, r.odds);
        if (!f) {
            // Odds edited into no bet leave no stake of the odds they had.
            if (r.plvodds > 0 && r.odds > 0 && !egenChansMojlig(r.plvodds)) {
                r.stake.reset();
                r.kr.reset();
                r.pay.reset();
            }
            continue;
        }
        r.stake = *f;
        if (bank) {
            r.kr = inomBanken(*bank * *f / 100, *bank);
            insatt += *r.kr;
            if (r.placering == u"1") {
                r.pay = *r.kr * r.odds / 10.0;
                utbetalt += *r.pay;
            }
        }
    }
}

bool farg4(const Rad &r, const Installning &inst)
{
    // Equal odds are no bet either. A row without own odds (0) is not caught here as long as it
    // has operator odds.
    if (r.plvodds >= r.odds || (r.plvodds > 0 && !egenChansMojlig(r.plvodds)))
        return true;
    // The limits meet the odds as the row holds them, while arSpel applies fraktionsodds first;
    // the two can differ only at odds 10.
    if (const auto low = oddsgrans(inst.oddslow); low && r.odds < *low)
        return true;
    if (const auto high = oddsgrans(inst.oddshigh); high && r.odds > *high)
        return true;
    return false;
}

// ---- Combined odds -------------------------------------------------------------

Sammanvagt sammanvag(const QList<Rad> &markerade, double bank, const Installning &inst)
{
    Sammanvagt s;
    for (const Rad &r : markerade) {
        // Chances add up, odds do not: own chances 0.25 and 0.2 make 0.45, so odds 22, and
        // operator chances 0.2 and 0.1 make 0.3, so odds 33. A row without operator odds adds
        // nothing to the second sum.
        s.p += r.plv_p;
        s.a += r.atg_p.value_or(0);
    }
    s.plvodds = s.p > 0 ? int(rund(10 / s.p)) : 0;
    s.odds = s.a > 0 ? int(rund(10 / s.a)) : 0;
    s.c = s.a > 0 ? 10 / s.a : 0;
    // Shares that add up above 1 give combined own odds below 1,0: fraktion
    // gives such odds no stake.
    if (s.plvodds > s.odds || s.plvodds <= 0 || inst.safety <= 0 || inst.plvfaktor <= 0)
        return s;
    const double o = fraktionsodds(s.odds);
    double f = fraktion(o, s.plvodds);
    if (f >= inst.kellygrans)
        f /= inst.plvfaktor;
    const double r = inomBanken(bank * f / inst.safety, bank);
    // Equal combined odds are no bet, also when operator odds 1.0 count as 1.1.
    if (r > 0 && s.plvodds < s.odds)
        s.r = r;
    // The combined stake is kept even when the odds fall outside the limits; this flag is what
    // stops fordela from sharing it out.
    s.inomGranser = inomGranser(o, inst);
    return s;
}

void fordela(QList<Rad> &markerade, const Sammanvagt &s, double bank)
{
    if (!s.r || *s.r <= 0 || !s.inomGranser)
        return;
    for (Rad &r : markerade) {
        if (!r.stake || *r.stake <= 0 || r.odds <= 0)
            continue;
        // Shares inversely proportional to the odds make each row pay the same. A stake of 300 on
        // odds 50 and 100 has c = 33.33, so the rows get 200 and 100 kr, and either winner pays
        // 1000. With the rounded combined odds in place of c the shares would not add up to the
        // stake.
        r.kr = *s.r * s.c / r.odds;
        r.stake = bank > 0 ? *r.kr / bank * 100 : 0;
        if (r.placering == u"1")
            r.pay = *r.kr * r.odds / 10.0;
    }
}

std::optional<double> procentAndel(int plvodds, int odds)
{
    if (!egenChansMojlig(plvodds) || odds <= plvodds || odds <= 10)
        return std::nullopt;
    // Own odds 40 against 50 give 100 × 0.25 / 4 = 6.25 percent, the same share that fraktion
    // gives as 0.0625.
    const double a = double(odds) / plvodds - 1;
    const double b = odds / 10.0 - 1;
    if (!(a > 0) || !(b > 0))
        return std::nullopt;
    return 100 * a / b;
}

std::optional<double> forifylld(int plvodds, int odds) { return procentAndel(plvodds, odds); }

// ---- Back-test and limit sweep -------------------------------------------------

Utvardering utvardera(const std::vector<Start> &starter, Kalla kalla, const Urval &urval, const Installning &inst,
                      std::optional<double> bank, double safety,
                      const std::function<Loppodds(const Start &)> &loppodds)
{
    Utvardering res;
    Installning in = inst;
    in.safety = safety;
    // The first flag lets the favourite rule act on equal odds as well, which it does not do in
    // berakna.
    const Regler regler{true, true};
    res.bank = bank.value_or(0);
    for (const Start &s : starter) {
        if (!tas(s, urval))
            continue;
        Rad r;
        if (!fyll(s, kalla, r)) {
            res.rader.append(r);
            continue;
        }
        favoritregel(s, r, in, regler, loppodds);
        double f = 0;
        r.bet = arSpel(r.plvodds, r.odds, in, f);
        if (!r.bet || !bank || safety <= 0 || in.plvfaktor <= 0) {
            res.rader.append(r);
            continue;
        }
        // Counted before the bank is tested, so a bet that the bank cannot cover is included;
        // berakna counts a bet only once it has a stake.
        ++res.spel;
        double kr = insats(res.bank, f, in);
        if (kr < in.mininsats)
            kr = in.mininsats;
        if (kr > res.bank) {
            res.bankenForLiten = true;
            res.rader.append(r);
            // The bank would carry over to the next bet, so the whole back-test ends here and
            // later starts get no row.
            break;
        }
        // Here the smallest stake is already applied: 5 kr of a bank of 200 is 2.5 percent.
        r.stake = kr / res.bank * 100;
        r.kr = kr;
        // The bank lives in its edit as text with two decimals and is read
        // back for the next bet, so it is rounded there after the stake and
        // after the payout, both counted from the bank the bet was sized on.
        const double fore = res.bank;
        res.bank = bankbelopp(fore - kr);
        res.insatt += kr;
        if (r.placering == u"1") {
            ++res.vinster;
            r.pay = kr * r.odds / 10.0;
            // Counted again from the bank before the bet, so a winning bet is rounded once: 1000
            // less 50 plus a payout of 175 gives 1125.
            res.bank = bankbelopp(fore - kr + *r.pay);
            res.utbetalt += *r.pay;
        }
        r.kellycalc = res.utbetalt - res.insatt;
        res.rader.append(r);
    }
    return res;
}

SvepKorning svepkorning(const std::vector<SvepStart> &starter, double bank, double minodds, double maxodds,
                        double faktor, double grans)
{
    SvepKorning k{minodds, maxodds, faktor, grans};
    // A limit or a factor of 0 switches the division off; phases 1 and 2 of svepa run that way.
    const bool medGrans = grans > 0 && faktor > 0;
    for (const SvepStart &s : starter) {
        const double o = fraktionsodds(s.odds);
        const double f = fraktion(o, s.plvodds);
        // An upper limit of 0 or below means no upper limit.
        if (!(f > 0 && o > s.plvodds && s.plvodds < s.odds && o >= minodds && (o <= maxodds || maxodds <= 0)))
            continue;
        double stake = bank * f;
        if (medGrans && f >= grans) {
            // Only this branch needs the cap: the fraction is at most 1, but a factor below 1
            // could lift the stake above the bank.
            stake = inomBanken(bank * f / faktor, bank);
            ++k.overGrans;
        }
        ++k.spel;
        k.insatt += stake;
        if (s.vinnare) {
            ++k.vinster;
            k.utbetalt += o * stake / 10;
        }
    }
    k.netto = k.utbetalt > 0 ? rund(k.utbetalt - k.insatt) : 0;
    return k;
}

QString ingetSpelbart(const std::vector<SvepStart> &starter)
{
    if (starter.empty())
        return QStringLiteral("perioden har inga starter med placering");
    int egna = 0;
    for (const SvepStart &s : starter) {
        // The first start with both kinds of odds ends the search with an empty text, whether or
        // not those odds would make a bet.
        if (!egenChansMojlig(s.plvodds))
            continue;
        ++egna;
        if (s.odds > 0)
            return {};
    }
    if (egna == 0)
        return QStringLiteral("ingen av periodens %1 starter har egna odds (PlvOdds); de sätts när starterna rankas "
                              "efter att \"Vinster per rank\" är byggd")
            .arg(starter.size());
    return QStringLiteral("ingen av periodens starter med egna odds har vinnarodds från ATG");
}

int forstaFas(const QString &oddsmin, const QString &oddsmax)
{
    // The lower limit is looked at first, so an upper limit given alone still starts at phase 1.
    if (oddsmin.trimmed().isEmpty())
        return 1;
    return oddsmax.trimmed().isEmpty() ? 2 : 3;
}

namespace {
// Phase 2's first upper limit: the first multiple of 5 from ten above the lower limit.
int forstaMax(int oddsmin) { return (oddsmin + 10 + 4) / 5 * 5; }
} // namespace

int fasKorningar(int fas, int oddsmin)
{
    // The counts have to follow the loops in svepa. Phase 1 goes from 10 to 300 by fives, 59 runs.
    // Phase 2 from lower limit 42 starts at 55 and makes 60 runs; from 341 it would start at 355,
    // past the end, and makes none.
    if (fas == 1)
        return (300 - 10) / 5 + 1;
    if (fas == 2)
        return forstaMax(oddsmin) > 350 ? 0 : (350 - forstaMax(oddsmin)) / 5 + 1;
    return 1;
}

Svep svepa(const std::vector<SvepStart> &starter, double bank, int fas, std::optional<int> oddsmin,
           std::optional<int> oddsmax, const std::function<bool(int, const SvepKorning &)> &korning)
{
    Svep svep;
    bool stopp = false;
    const auto kor = [&](int f, double mi, double ma, double fa, double gr) {
        const SvepKorning k = svepkorning(starter, bank, mi, ma, fa, gr);
        ++svep.korningar[f];
        // In phases 1 and 2 a run must end above 0 and beat the best so far, so a tie keeps the
        // earlier limits and a phase without profit has no best run. The single run of phase 3 is
        // kept whatever it gave.
        if (f == 3 || k.netto > (svep.basta[f] ? svep.basta[f]->netto : 0))
            svep.basta[f] = k;
        if (korning && !korning(f, k))
            stopp = true;
    };
    // A stop after a phase's last run leaves out only the phases that would have followed.
    if (fas <= 1) {
        for (int mi = 10; mi <= 300 && !stopp; mi += 5) {
            kor(1, mi, 500, 0, 0);
            svep.hel[1] = mi + 5 > 300;
        }
        // Without a profitable run there is no lower limit, and phase 2 then returns at once
        // without counting as interrupted.
        oddsmin = svep.basta[1] ? std::optional<int>(int(svep.basta[1]->minodds)) : std::nullopt;
        if (stopp) {
            svep.avbruten = !svep.hel[1] || oddsmin.has_value();
            return svep;
        }
    }
    if (fas <= 2) {
        if (!oddsmin)
            return svep;
        const int forsta = forstaMax(*oddsmin);
        // With no upper limit left to try the phase counts as complete, but it has no best run, so
        // phase 3 is not reached.
        svep.hel[2] = forsta > 350;
        for (int ma = forsta; ma <= 350 && !stopp; ma += 5) {
            kor(2, *oddsmin, ma, 0, 0);
            svep.hel[2] = ma + 5 > 350;
        }
        oddsmax = svep.basta[2] ? std::optional<int>(int(svep.basta[2]->maxodds)) : std::nullopt;
        if (stopp) {
            svep.avbruten = !svep.hel[2] || oddsmax.has_value();
            return svep;
        }
    }
    if (!oddsmin || !oddsmax)
        return svep;
    kor(3, *oddsmin, *oddsmax, 2, 0.24);
    // Nothing follows this run, so a stop asked for during it does not set avbruten.
    svep.hel[3] = true;
    return svep;
}

} // namespace Kelly
