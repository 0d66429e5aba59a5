#pragma once

#include "Kelly.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class Tdm;

// The saved Kelly win bets (table kelly) and the bank they are paid from
// (installning.bank, mirrored in Tdm::bank). The bank is a running account:
// saving a bet takes its stake off, grading a winner adds its payout, deleting
// a bet gives its stake back. Each of these is one transaction together with
// the change of the bet, and the bank is changed in the table itself
// (bank = bank ± amount), so two windows that show an older bank cannot
// overwrite each other's changes.
namespace KellyLager {

// The starts of a date as the calculators read them. `bana` empty: every
// track. `maxrank` 0: no rank filter. `fran`..`till` for the back-test (only
// starts with a placing, in date, track, race, rank order).
std::vector<Kelly::Start> starter(const Tdm &dm, const QString &datum, const QString &bana, int maxrank);
std::vector<Kelly::Start> period(const Tdm &dm, const QString &fran, const QString &till, const QString &bana,
                                 int maxrank);
// The operator odds of every start of the start's race (the favourite rule).
Kelly::Loppodds loppodds(const Tdm &dm, const Kelly::Start &s);
// The starts of the limit sweep: rank up to `maxrank`, with a placing; of
// race days of bet type `typ` when it is given.
std::vector<Kelly::SvepStart> svepstarter(const Tdm &dm, const QString &fran, const QString &till, int maxrank,
                                          const QString &typ = QString());

// A saved bet.
struct Spel
{
    QString datum, bana;
    int lopp = 0, spar = 0;
    int rank = 0, avd = 0;
    QString typ, horse, placering;
    int plvodds = 0, atgodds = 0;
    double plv_p = 0, atg_p = 0, stake = 0, kr = 0;
    std::optional<double> utd, kellycalc;
    bool spelad = false;
};

bool finns(const Tdm &dm, const QString &datum, const QString &bana, int lopp, int spar);
// Saved bets of one race.
int raknaLopp(const Tdm &dm, const QString &datum, const QString &bana, int lopp);
// The payout row of the race day of `datum` and `bana` (utd.id = the race
// day's id), made when it is missing; 0 when there is no such race day.
int utdrad(const Tdm &dm, const QString &datum, const QString &bana);
// What a save did.
enum class Sparat {
    Ja,          // saved, and the stake taken off the bank
    RedanSpelad, // the bet was saved before; nothing changed
    AnnanBank,   // the stored bank is not the one the stake was sized on; nothing changed
    OverBanken,  // the stake is more than the stored bank and the user has not agreed; nothing changed
};
// Saves a work row as a bet of `datum` (kr rounded to whole kronor, halves to
// even) and takes it off the bank. `medKellycalc` false for the combined-odds
// window, which leaves it empty. `bank`, when given, is the bank the window
// sized the stake on, less what it has saved since: a stake is a share of
// one bank, and taking it off another (one that another window or program
// changed, or one never stored) would leave a wrong amount of money, so the
// stored bank must be that one to the öre. The data module's bank is the
// stored one afterwards, whatever the answer. A stake that would take the
// stored bank below 0 is saved only with `underNoll` (the user was told and
// agreed). Throws DbError; nothing is changed then.
Sparat spara(Tdm &dm, const Kelly::Rad &rad, const QString &datum, bool medKellycalc = true,
             const std::optional<double> &bank = std::nullopt, bool underNoll = false);
// The stakes in whole kronor of those of `rader` that are not saved yet (with
// a stake above 0), as spara would take them off the bank; `antal` their count.
double osparat(const Tdm &dm, const QList<Kelly::Rad> &rader, const QString &datum, int *antal = nullptr);
// Whether two amounts of money are the same to the öre.
bool sammaBelopp(double a, double b);
// The saved bets of a date in datum, bana, lopp, spar order.
QList<Spel> lista(const Tdm &dm, const QString &datum);
// Deletes every bet of the date; the bank is not changed. Returns the count.
int taBortDatum(Tdm &dm, const QString &datum);
// Deletes one bet. An ungraded bet's stake goes back to the bank; a graded
// bet is settled in the bank already (its stake paid, a win's payout
// credited), so the bank stays. False when there was no such bet.
bool taBort(Tdm &dm, const QString &datum, const QString &bana, int lopp, int spar);

// The columns of a saved bet that the list edits; the key (date, track,
// race, post) is not among them, as the bet file and the grading find the
// bet by it.
enum class SpelFalt { Avd, Horse, Rank, Plvodds, Atgodds, Placering, Spelad, Stake, Kr, Utd };
// A text typed into the list as the column's value, read as every field
// reads numbers: whole numbers for the leg, rank and odds, a decimal for the
// stake percent, whole kronor for the stake and the payout ("12,5" is no
// whole krona: refused), none below zero, "1" or empty for "Spelad",
// at most two characters for the place and 50 for the name. Empty clears a
// column that may be empty; the stake in kronor may not. Nothing when the
// text is refused; `fel` then holds the message.
std::optional<QVariant> tolka(SpelFalt falt, const QString &text, QString *fel = nullptr);
// Stores one edited column of a saved bet, in one transaction with the bank:
// a changed stake (kr) moves the bank by the difference, a changed payout
// (utd) moves it the other way, so the bank stays the running account of
// what was staked and paid. False when there is no such bet, and, without
// `underNoll`, when a raised stake would take the bank below 0 (`overBanken`
// then says so; nothing is changed). Throws DbError; nothing is changed then.
bool andra(Tdm &dm, const QString &datum, const QString &bana, int lopp, int spar, SpelFalt falt, const QVariant &varde,
           bool underNoll = true, bool *overBanken = nullptr);

// Grades the ungraded bets of the date and track (`bana` empty: every
// track of the date) from the starts' placings and final odds; a winner's
// payout round(v25 × kr / 10) is credited once. A bet whose place was
// cleared by hand is graded again; the bank then moves by the difference to
// the payout it already holds.
struct Gradering
{
    int graderade = 0;
    int vinnare = 0;
    double kredit = 0;
    int ograderade = 0; // bets of the date and track still without a place afterwards
};
Gradering gradera(Tdm &dm, const QString &datum, const QString &bana);

// The settings of the bank dialog, checked as the dialog checks them: the
// index of the first field that fails (0 bank, 1 safety, 2 smallest stake,
// 3 factor, 4 limit, 5 lower odds limit, 6 upper), or -1 with `ut` filled.
struct Bankfalt
{
    QString bank, safety, mininsats, plvfaktor, kellygrans, oddslow, oddshigh;
    bool favoritspel = false;
};
int kontrollera(const Bankfalt &f, Kelly::Installning &ut);
// Writes the settings that differ from `visad` (what the dialog showed when
// it opened) in one update and into the data module; a setting the user left
// keeps what the table holds, such as a bank that a graded bet has changed
// since. The data module's bank follows the table.
void sparaInstallning(Tdm &dm, const Kelly::Installning &inst, const Kelly::Installning &visad);
// The data module's settings as the calculators use them.
Kelly::Installning installning(const Tdm &dm);

// Marks bets as written to a bet file, all in one transaction.
void markeraSpelade(Tdm &dm, const QList<Spel> &spel);

} // namespace KellyLager
