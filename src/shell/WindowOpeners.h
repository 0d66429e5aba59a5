#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Windows that many others open (the horse card, the driver card, the start
// times, the operator's result reader) belong to one subsystem each, while
// the windows that open them belong to others. Each such window registers its
// one opener here at start-up (src/app/Menyfonster.cpp); a caller asks here
// and never includes the window's header, so no library links another
// subsystem's windows.
//
// Every opener is registered at start-up, so a call that finds none is a
// slip in the program: it is logged, stops a debug build, and returns false.
// A window test that builds one window alone registers the openers its
// buttons use.
namespace WindowOpeners {

// The horse card for one horse. `datum` is the date the last, best and
// machine times are worked out as of ("yyyy-mm-dd"), `bana` the track code
// handed to the time routine. The akt* fields describe the race the horse is
// looked at for; they may stay empty.
struct Hastkort
{
    int horseid = 0;
    QString datum;
    QString bana;
    QString aktdatum;
    QString aktstarts;
    QString aktdist;
    QString akttill;
    QString aktspar;
};

// The driver card: the opener decides the figures from its start's driver
// variables.
struct Kuskkort
{
    int kusknr = 0;
    int segrar = 0;
    int proc = 0;
    int v75segrar = 0;
    int v75proc = 0;
    QString bana;
    int bansegrar = 0;
    int banproc = 0;
};

// The operator's result reader, opened on a payout page or a race's result
// page. `src` is 2 when the grading window opens it.
struct Resultatsida
{
    QString url;
    QString filename;
    QString typ;
    QString datum;
    QString bana;
    QString id;
    int src = 0;
    // Called after the reader has stored a payout page, with the id of the
    // `utd` row it wrote, so that the opener shows the new payouts. The
    // reader may outlive its opener: the opener guards what it captures.
    std::function<void(int utdid)> utdelningSparad = {};
};

// The race program of one race day, printed for one race (`lopp`) and, when
// `sparlista` is not empty, only for those start numbers ("3,7,9").
struct Banprogram
{
    QString datum;
    QString bana;
    QString typ;
    int lopp = 0;
    QString sparlista;
};

// The list of scratched horses of a race day; `baraavd`: only the races that
// are legs of the bet type.
struct Strukna
{
    QString datum;
    QString bana;
    QString typ;
    bool baraavd = false;
};

// The notes of one horse, new notes tied to race `tvlid`; the horse card
// opens them read-only with race 0.
struct Notering
{
    int horseid = 0;
    int tvlid = 0;
    QString namn;
    bool lasbar = false;
};

// The heading of one race for the race program ("Rubrik i banprogram"), and
// when the user asks for them the day's automatic comments with the comments
// of the bet type's legs. `first`, `last`: the race ids of the day.
struct Kommentarrubrik
{
    QString datum;
    QString bana;
    QString lopp;
    QString typ;
    int tvlid = 0;
    int antal = 0;
    int first = 0;
    int last = 0;
    int maxlopp = 0; // races that may get a comment
};

// Every comment of a race day.
struct Visakomm
{
    QString datum;
    QString bana;
    QString typ;
    int first = 0;
    int last = 0;
};

// The comments of a bet type's legs ("Kommentarer"), races `first` to
// `last`. With `skapa`, a race day at `bana` that has no automatic comments
// yet gets them first, worked out for the day's bet type `dagtyp` with at
// most `maxlopp` races commented.
struct Kommentaravd
{
    QString datum;
    QString bana;
    QString typ;
    int first = 0;
    int last = 0;
    bool skapa = false;
    QString dagtyp;
    int maxlopp = 0;
};

// The operator's page of a race in the odds browser.
struct Oddssida
{
    QString url;
    QString filename;
    QString typ;
    QString datum;
    QString bana;
    QString lopp;
};

// The starts of one race, by its date, track code and race number: the race
// list "Lopp" when the race is stored, else the past-race lines of that race
// ("Utländskt lopp").
struct Lopp
{
    QString datum;
    QString bana;
    QString lopp;
};

void setHastkort(std::function<void(const Hastkort &)> oppna);
bool hastkort(const Hastkort &vy);

void setKuskkort(std::function<void(const Kuskkort &)> oppna);
bool kuskkort(const Kuskkort &vy);

// The start-time window: openers only create (or raise) and show it.
void setStarttid(std::function<void()> oppna);
bool starttid();

void setResultatsida(std::function<void(const Resultatsida &)> oppna);
bool resultatsida(const Resultatsida &vy);

// The odds-watch dialog "Oddsbevakning", shown modally; `accepterad` is
// true when it ended with OK (the odds window then watches the odds).
void setOddsbevakning(std::function<bool()> oppna);
bool oddsbevakning(bool &accepterad);

// The odds-alarm window "OddsLarm": opened, or its alarms read again when it is open.
void setOddslarm(std::function<void()> oppna);
bool oddslarm();

void setBanprogram(std::function<void(const Banprogram &)> oppna);
bool banprogram(const Banprogram &vy);

void setStrukna(std::function<void(const Strukna &)> oppna);
bool strukna(const Strukna &vy);

void setNotering(std::function<void(const Notering &)> oppna);
bool notering(const Notering &vy);

// `skapade` is true when the user asked for the automatic comments and they
// were run (the caller then builds its comment texts).
void setKommentarrubrik(std::function<bool(const Kommentarrubrik &)> oppna);
bool kommentarrubrik(const Kommentarrubrik &vy, bool &skapade);

void setVisakomm(std::function<void(const Visakomm &)> oppna);
bool visakomm(const Visakomm &vy);

void setKommentaravd(std::function<void(const Kommentaravd &)> oppna);
bool kommentaravd(const Kommentaravd &vy);

// "Ranking kontroll": the short-priced and heavily backed starts of a date's bet legs.
void setRankingkoll(std::function<void(const QString &datum)> oppna);
bool rankingkoll(const QString &datum);

void setOddssida(std::function<void(const Oddssida &)> oppna);
bool oddssida(const Oddssida &vy);

// The saved-pages window "HTML-filer" on the folder `folder`, where the
// odds pages are kept.
void setHtmlfiler(std::function<void(const QString &folder)> oppna);
bool htmlfiler(const QString &folder);

void setLopp(std::function<void(const Lopp &)> oppna);
bool lopp(const Lopp &vy);

// The driver changes of one race day: its date, the track's name and code.
struct Kuskbyte
{
    QString datum;
    QString bannamn;
    QString bana;
};
void setKuskbyte(std::function<void(const Kuskbyte &)> oppna);
bool kuskbyte(const Kuskbyte &vy);
bool harKuskbyte();

// The ranking window on the data module's current race day and race.
void setRanking(std::function<void()> oppna);
bool ranking();

// The front/back post statistics "Statistik Fram/Bakspår", shown with its
// computation starting by itself (the data-system window asks for it when
// front/back limits are set and the statistics have never been computed).
void setFrambakspar(std::function<void()> oppna);
bool frambakspar();

// Forgets every opener (tests that build their own windows).
void rensa();

// The openers nobody has registered; empty once the program has started.
QStringList saknade();

} // namespace WindowOpeners
