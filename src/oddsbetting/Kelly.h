#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Kelly stakes: how much of the bank to put on a bet whose own odds (the
// program's estimate of the win chance) are shorter than the odds the pool
// operator pays. Odds are whole numbers ten times the odds (35 = 3.5), as
// everywhere in the betting half. Everything here is arithmetic on values;
// the windows read the starts and store the bets.

namespace Kelly {

// Halves to the even neighbour (312.5 gives 312, 1408.5 gives 1408).
double rund(double v);

// The operator odds as the fraction reads them: 10 (1.0) would make its
// denominator 0, so it counts as 11.
double fraktionsodds(int odds);

// The rule every stake of the Kelly tools follows, in two parts.
// 1. Own odds are a win chance of 10 / l, and no start wins more often than
//    always: own odds below 1,0 (typed into a grid, or shares of a race that
//    add up above 1) are no estimate to bet on, and give no stake anywhere.
bool egenChansMojlig(double l);
// 2. A stake is a share of the bank and never more than the whole of it,
//    whatever factor or safety margin below 1 would make of it; never below 0.
double inomBanken(double kr, double bank);

// (O·p − 1) / (O − 1) with O = o / 10 and p = 10 / l, computed in the order
// the stored results were made with: ((o / l − p) − (1 − p)) / (O − 1).
// 0 for own odds that give no win chance (egenChansMojlig), so at most 1.
double fraktion(double o, double l);
// The stake in percent of the bank from odds as a row holds them (edited by
// hand, no 10 → 11 step): 100 × (Odds / PlvOdds − 1) / (Odds / 10 − 1), at
// most 100; nothing when the row is no bet (own odds not below the
// operator's, operator odds not above 1,0, or no possible own chance).
std::optional<double> procentAndel(int plvodds, int odds);

// A decimal the user typed with a comma ("1,5"), read by typatTal, so that
// kronor may have a blank between the thousands ("10 000"); none of the
// Kelly numbers is below zero, so a minus fails it, as do a point, a blank
// that does not part thousands and a text of two commas.
std::optional<double> kommatal(const QString &text);
// An odds limit of the settings in tenths; nothing when the text is empty or
// not a number.
std::optional<double> oddsgrans(const QString &text);

// The settings of the Kelly tools (installning id 1, as the data module
// reads them: a safety, factor or smallest stake of 0 already reads as its
// default there).
struct Installning
{
    double bank = 0;
    double safety = 1.0;
    int mininsats = 5;
    bool favoritspel = false;
    double plvfaktor = 1.0;
    double kellygrans = 0;
    QString oddslow;
    QString oddshigh;
};

// Whether odds `o` (after the 10 → 11 step) lie within the settings' limits.
bool inomGranser(double o, const Installning &inst);

// ---- Daily-double rows ------------------------------------------------------

struct DdRad
{
    int rank = 0;
    int avd1 = 0, avd2 = 0;
    int vodds = 0;  // own odds of the combination
    int ddodds = 0; // operator odds of the combination
    std::optional<double> v_p, atg_p;
    double overodds = 0;
    std::optional<double> stake; // percent of the bank, from the unrounded stake
    std::optional<double> kr;    // rounded stake; empty = no bet
    std::optional<double> pay;
    std::optional<double> kellycalc;
    int vald = 0; // 1 = the operator pays at least the own odds
};

// A daily-double stake in kronor as the operator takes it: below 5 it is 5,
// below 10 it is 10, from 10 up it is cut down to whole tens.
double ddavrundning(double kr);

// One row of the daily-double calculator. `bank` and `safety` are the
// window's boxes. A row without own odds, or a bank or safety of 0 or below,
// gets no stake. A stake needs own odds below the operator's stored odds:
// the 10 → 11 step must not make operator odds 1.0 pay for a combination the
// program itself prices at 1.0.
DdRad ddrad(int rank, int avd1, int avd2, int vodds, int ddodds, double bank, double safety, double plvfaktor,
            double kellygrans);

// The computation of the daily-double calculator over the chosen single
// rows (at most `max` of them, in their order): kellycalc is minus the
// running total of the rounded stakes.
struct DdResultat
{
    QList<DdRad> rader;
    int spel = 0;
    double insats = 0;
    // The rows' stakes together are more than the bank they were sized on.
    bool overBanken = false;
};
struct DdIn
{
    int avd1 = 0, avd2 = 0;
    int odds = 0;   // own
    int ddodds = 0; // operator
};
DdResultat ddberakna(const QList<DdIn> &valda, int max, double bank, double safety, double plvfaktor,
                     double kellygrans);

// ---- Win bets -----------------------------------------------------------------

// Where the own odds of a start come from ("Typ av Odds").
enum class Kalla { SHRank = 0, PlvOdds = 1, Vinstchans = 2, P2Odds = 3 };
QString kallnamn(Kalla k);

// One start as the calculator reads it.
struct Start
{
    QString datum, bana, typ;
    int lopp = 0;
    int v5 = 0, v75 = 0, v86 = 0; // the race's leg numbers per bet type
    int spar = 0;
    int rank = 0;
    QString horse;
    double pv65 = 0, pv85 = 0, pv86 = 0, pv90 = 0; // own odds / shares of the start
    int v25 = 0;                                    // operator win odds; 0 = none
    QString plac;
};

// A work row of the calculators.
struct Rad
{
    QString datum, bana, typ;
    int lopp = 0, avd = 0, spar = 0, rank = 0;
    QString horse;
    int plvodds = 0;
    double plv_p = 0;
    int odds = 0;
    QString placering;
    std::optional<double> stake, kr, pay, atg_p, kellycalc;
    bool bet = false;
};

// Own odds and Plv_P of a start by the chosen source; false when the source
// value is 0 or below (no own odds).
bool egnaOdds(const Start &s, Kalla k, int &plvodds, double &plv_p);
// Avd: the V86 leg for a V86 day, the V75 leg for a V75 day, else the V5 leg.
int avdelning(const Start &s);

// The bet-type boxes of the calculator and the back-test.
struct Urval
{
    bool alla = true;
    bool v86 = false, v75 = false, v65 = false, v64 = false, v5 = false, v4 = false;
};
bool tas(const Start &s, const Urval &u);

// Operator odds of every start of a race, for the favourite rule: post → v25.
using Loppodds = std::vector<std::pair<int, int>>;
// The favourite of a race: the post with the lowest odds under 999. A start
// without odds (0) is no favourite; the first read wins a tie. 0 when none.
int favorit(const Loppodds &odds);

// Which rule variant a window follows where the two windows differ.
struct Regler
{
    // The calculator takes the favourite when its own odds are above the
    // operator's; the back-test also when they are equal.
    bool favoritVidLika = false;
    // The calculator's stake percent comes before the smallest stake is
    // applied; the back-test's after.
    bool procentEfterMinsta = false;
};

// The fraction and whether the start is a bet: f > 0, own odds below the
// operator's (the stored odds, so odds 1.0 are never a bet on own odds 1.0)
// and the operator odds within the limits.
bool arSpel(int plvodds, int odds, const Installning &inst, double &f);
// The stake of a bet in kronor before the smallest stake: bank × f (divided
// by the factor from the limit up), divided by the safety; at most the bank.
double insats(double bank, double f, const Installning &inst);

// The calculator's computation ("Beräkna").
struct Resultat
{
    QList<Rad> rader;
    int spel = 0;
    int vinster = 0;
    double insatt = 0;
    double utbetalt = 0;
    // Bets whose smallest stake is more than the bank: they get no stake.
    int forLitenBank = 0;
};
// `bank`: the bank box, nothing when it is empty. `loppodds` gives the odds of
// the race of a start (for the favourite rule); it may return an empty list.
Resultat berakna(const std::vector<Start> &starter, Kalla kalla, const Urval &urval, const Installning &inst,
                 std::optional<double> bank, double safety,
                 const std::function<Loppodds(const Start &)> &loppodds);

// "Beräkning efter manuell ändring": percent stakes from edited odds, with no
// safety, factor, limit, smallest stake or favourite rule.
void manuell(QList<Rad> &rader, std::optional<double> bank, double &insatt, double &utbetalt);

// Whether a row is painted in colour class 4 (no bet by its odds or limits).
bool farg4(const Rad &r, const Installning &inst);

// ---- Combined odds -------------------------------------------------------------

struct Sammanvagt
{
    double p = 0, a = 0;      // sums of own and operator chances (Plv_P, ATG_P)
    int plvodds = 0, odds = 0; // combined odds, rounded as stored
    double c = 0;             // 10 / a unrounded, for the shares
    std::optional<double> r;  // the combined stake
    bool inomGranser = false;
};
// The marked rows' Plv_P and ATG_P are fractions here (10 / odds).
Sammanvagt sammanvag(const QList<Rad> &markerade, double bank, const Installning &inst);
// Gives every marked row with a stake above 0 its share kr = r × C / Odds.
void fordela(QList<Rad> &markerade, const Sammanvagt &s, double bank);
// The pre-filled stake of a row: procentAndel.
std::optional<double> forifylld(int plvodds, int odds);

// ---- Back-test and limit sweep -------------------------------------------------

// A bank amount as its edit holds it ("######0.00") and reads it back.
double bankbelopp(double v);

struct Utvardering
{
    QList<Rad> rader;
    int spel = 0;
    int vinster = 0;
    double insatt = 0;
    double utbetalt = 0;
    double bank = 0;
    bool bankenForLiten = false; // "Banken för liten för nästa spel"
};
// Starts in date, track, race, rank order, all with a placing; the bank
// carries from bet to bet. `bank` nothing: no stakes are summed.
Utvardering utvardera(const std::vector<Start> &starter, Kalla kalla, const Urval &urval, const Installning &inst,
                      std::optional<double> bank, double safety,
                      const std::function<Loppodds(const Start &)> &loppodds);

// One start of the sweep's period.
struct SvepStart
{
    int rank = 0;
    int plvodds = 0; // v65
    int odds = 0;    // v25
    bool vinnare = false;
};
// Why no start of a sweep's period could be bet on, in a sentence for the
// user (empty when some start has both own and operator odds).
QString ingetSpelbart(const std::vector<SvepStart> &starter);
struct SvepKorning
{
    double minodds = 0, maxodds = 0, faktor = 0, grans = 0;
    int spel = 0, vinster = 0, overGrans = 0;
    double insatt = 0, utbetalt = 0;
    double netto = 0; // rounded; 0 when nothing was paid
};
SvepKorning svepkorning(const std::vector<SvepStart> &starter, double bank, double minodds, double maxodds,
                        double faktor, double grans);

// The sweep's phases from where the user's boxes start it: phase 1 when no
// lower limit is given, 2 when only it is, 3 when both are.
struct Svep
{
    std::optional<SvepKorning> basta[4]; // per phase 1..3 the best run
    int korningar[4] = {0, 0, 0, 0};
    bool hel[4] = {false, false, false, false}; // per phase: all its runs were run
    bool avbruten = false;                      // stopped before the phases were through
};
int forstaFas(const QString &oddsmin, const QString &oddsmax);
// The back-tests phase `fas` runs; phase 2 from the lower limit `oddsmin`.
int fasKorningar(int fas, int oddsmin);
// Runs the phases from `fas` through 3. Phase 2 needs a whole number in
// `oddsmin` (from phase 1 when it ran), phase 3 also in `oddsmax`; a phase
// that has none is not run. `korning` reports each run (for the progress)
// and answers whether to go on: false stops the sweep after that run.
Svep svepa(const std::vector<SvepStart> &starter, double bank, int fas, std::optional<int> oddsmin,
           std::optional<int> oddsmax, const std::function<bool(int fas, const SvepKorning &)> &korning = {});

} // namespace Kelly
