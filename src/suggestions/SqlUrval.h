#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class Db;
class Tdm;
class UnansweredInsert;

// "SQL Urval & Ranking": starters chosen per leg by a template of conditions
// on the start variables and the ranking, a saved selection tying a race day
// to its template and the user's own picks, and the limits a template takes
// from the winners of recent days.
//
// No text the user types becomes SQL: a variable condition names a variable
// of the catalogue, whose number picks one of the start's columns v1..v99; a
// ranking condition names one of four fixed columns; the operator is one of
// "<=" and ">="; every limit is a bound value.
namespace sqlurval {

struct Villkor
{
    int vnr = 0;     // 1..99 a start variable; 200 and above a ranking condition
    QString namn;
    QString op;      // "<=" or ">="
    double varde = 0; // a limit of 0 or below is not applied
};

struct Mall
{
    int nr = 0;
    QString namn;
    int beroende = 1;
    int antvar = 1;
    int anttvl = 1;
    QList<Villkor> variabler; // vnr below 200
    QList<Villkor> rank;      // vnr 200 and above
};

// The operator of a variable: "<=" when its sign is "+", else ">=".
QString opForTecken(const QString &tkn);
// A variable condition as posted: the name looked up in the catalogue gives
// the number and, from the sign, the operator; whatever operator was typed
// gives way. nullopt for a name the catalogue does not hold.
std::optional<Villkor> postaVariabel(const Tdm &dm, const QString &namn, double varde);
// The catalogue's variable names, in name order (the grid's pick list).
QStringList variabelnamn(const Db &db);

struct Urval
{
    int id = 0;
    QString datum, bana, typ;
    int mallnr = 0;
};
std::optional<Urval> forstaUrval(const Db &db, const QString &datum, const QString &bana);
QList<Urval> urvalen(const Db &db, const QString &datum, const QString &bana);
Urval lasUrval(const Db &db, int id);
int nyttUrval(const Db &db, const QString &datum, const QString &bana, const QString &typ, int mallnr = 0);
void sattMall(const Db &db, int urvid, int mallnr);
// The first selection of a race day that has none: with the bet type's first
// template, or a new one named as the type, in one unit. A lost commit answer
// is asked about at once; a selection stored so is the day's first at the
// next opening. Throws DbError.
Urval skapaForstaUrval(const Db &db, const QString &datum, const QString &bana, const QString &typ, int beroende);
// "Nytt urval": a selection of the day with a new template of its own, named
// "<typ>-<n>" for the day's n-th selection, in one unit. A selection whose
// commit went unanswered stays in `osvarad` until the server has said whether
// it holds it; when it does, that is the new selection and nothing is added.
Urval nyttUrval(const Db &db, UnansweredInsert &osvarad, const QString &datum, const QString &bana, const QString &typ,
                int beroende);
// "Spara": the template with the selection that shows it, in one unit. The
// shown selection (`urvid` above 0) takes the template; without one, a
// template no selection names yet gets a new selection of the day, whose id
// is returned (else 0). A lost commit answer is asked about at once. Throws DbError.
int sparaUrval(const Db &db, int urvid, const QString &datum, const QString &bana, const QString &typ, const Mall &m);

int nyMall(const Db &db, const QString &namn, int beroende);
// "Skapa Ny" template: as nyMall, kept in `osvarad` as nyttUrval keeps a selection.
int nyMall(const Db &db, UnansweredInsert &osvarad, const QString &namn, int beroende);
// The first template whose name begins with the bet type, or 0.
int forstaMall(const Db &db, const QString &typ);
QList<Mall> mallar(const Db &db, int beroende); // heads only
// Reads a template with its rows; variable rows pass the posting rule.
Mall lasMall(const Tdm &dm, int nr);
// Stores the head (when it differs) and replaces the rows, in one transaction.
void sparaMall(const Db &db, const Mall &m);

struct Egen
{
    int avd = 0;
    int spar = 0;
    QString namn;
};
QList<Egen> egna(const Db &db, int urvid);
// Replaces the own picks of one leg.
void sparaEgna(const Db &db, int urvid, int avd, const QList<Egen> &picks);

// The run "Skapa System".
struct Rad
{
    std::array<QString, 9> avd; // "post name" per leg 1..8
    double ranktal = 0;         // smallest positive ranking value of the row's horses
};
struct Korning
{
    std::vector<Rad> rader;
    std::array<int, 9> antal{};
    qint64 antalRader = 0;
    double pris = 0;
    int raderade = 0;
};
Korning skapaSystem(const Db &db, const QString &datum, const QString &bana, const QString &typ, int antlopp,
                    int beroende, const Mall &m, const QList<Egen> &egnaHastar, const std::array<bool, 9> &endastEgna);
// The row price of the selection: V86 0.25, V75 0.5, V4 2.0, any other 1.0 (GS75 too).
double radpris(const QString &typ);

// ---- limits from the winners of recent days ----

struct Grans
{
    int vnr = 0;
    QString variabel;
    QString op; // the variable's sign
    qint64 grans = 0;
    qint64 bort = 0;
};
// One row per catalogue variable but the ranking (id 0) and 56, 59 and 60.
QList<Grans> gransTabell(const Db &db);

struct Dag
{
    int id = 0;
    QString datum, bana;
};
// The race days of the list "Datum": the day and the N - 1 days of its type
// before it (the day alone for N < 2).
QList<Dag> perioddagar(const Db &db, const QString &typ, const QString &datum, const QString &bana, int N);
// The period the limits look at: from the (N - 1)-th latest earlier day of the type to the day.
struct Period
{
    QString fran, till;
};
Period period(const Db &db, const QString &typ, const QString &datum, int N);

// The limit computation: the winners' worst values become the limits and
// the ranking conditions; the variables removing the most starters of the
// period become the template's variable conditions, `antvar` of them (at least one).
void optimera(const Tdm &dm, const QString &typ, const QString &datum, int N, int antvar, const QList<int> &strukna,
              QList<Grans> &granser, Mall &m);
// Days of the period whose top-tier payout is above the amount (or both 0).
QList<Dag> dagarOverUtdelning(const Db &db, const QString &typ, const QString &fran, const QString &till, qint64 belopp);

} // namespace sqlurval
