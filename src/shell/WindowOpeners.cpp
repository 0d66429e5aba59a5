/*
 * Keeps one callable per window in a single program-wide table, so a caller can open a window
 * without knowing its class. A set function moves a callable into its slot, replacing what was
 * there; the function of the same name without "set" finds the slot, runs it and returns true, or
 * returns false when the slot is empty. That result says only that an opener was there, not how
 * the window fared. Nothing here takes a lock, so registering and opening belong on one thread.
 */
#include "WindowOpeners.h"

namespace WindowOpeners {
namespace {

// An empty std::function converts to false, which is how an unregistered opener is recognised. A
// new window needs a slot here, its pair of functions below and its line in saknade(); the
// compiler does not tie the three together.
struct Register
{
    std::function<void(const Hastkort &)> hastkort;
    std::function<void(const Kuskkort &)> kuskkort;
    std::function<void()> starttid;
    std::function<void(const Resultatsida &)> resultatsida;
    // Gives an answer of its own, as kommentarrubrik does, so it cannot go through kalla(), which
    // drops what the callable returns.
    std::function<bool()> oddsbevakning;
    std::function<void()> oddslarm;
    std::function<void(const Banprogram &)> banprogram;
    std::function<void(const Strukna &)> strukna;
    std::function<void(const Notering &)> notering;
    std::function<bool(const Kommentarrubrik &)> kommentarrubrik;
    std::function<void(const Visakomm &)> visakomm;
    std::function<void(const Kommentaravd &)> kommentaravd;
    std::function<void(const QString &)> rankingkoll;
    std::function<void(const Oddssida &)> oddssida;
    std::function<void(const QString &)> htmlfiler;
    std::function<void(const Lopp &)> lopp;
    std::function<void()> ranking;
    std::function<void(const Kuskbyte &)> kuskbyte;
    std::function<void()> frambakspar;
};

// The table is made at the first call, so registering does not depend on the order in which static
// objects are initialised.
Register &reg()
{
    static Register r;
    return r;
}

// Every opener is registered at start-up; one that is missing is a slip in the
// program, not something a user can be told about: it stops a debug build and
// is named in the log of any other.
bool finns(bool registrerad, const char *namn)
{
    if (!registrerad) {
        qCritical("WindowOpeners: no opener registered for %s", namn);
        Q_ASSERT_X(false, "WindowOpeners", namn);
    }
    // Where asserts are compiled out control gets here, and false makes the caller skip the slot;
    // calling an empty std::function would throw std::bad_function_call.
    return registrerad;
}

// One template serves openers with and without an argument, since the pack may be empty. `f`
// refers to the slot itself, not a copy, so an opener must not replace or clear its own slot while
// it runs.
template<typename F, typename... A>
bool kalla(const char *namn, const F &f, const A &...a)
{
    if (!finns(bool(f), namn))
        return false;
    f(a...);
    return true;
}

} // namespace

// Names come in the order of the lines below: with only hastkort and lopp registered, 17 of the 19
// are returned, kuskkort first.
QStringList saknade()
{
    const Register &r = reg();
    QStringList namn;
    // The parameter hides the function finns(), so asking for the list neither logs nor asserts.
    const auto kolla = [&namn](bool finns, const char *vad) {
        if (!finns)
            namn << QString::fromLatin1(vad);
    };
    kolla(bool(r.hastkort), "hastkort");
    kolla(bool(r.kuskkort), "kuskkort");
    kolla(bool(r.starttid), "starttid");
    kolla(bool(r.resultatsida), "resultatsida");
    kolla(bool(r.oddsbevakning), "oddsbevakning");
    kolla(bool(r.oddslarm), "oddslarm");
    kolla(bool(r.banprogram), "banprogram");
    kolla(bool(r.strukna), "strukna");
    kolla(bool(r.notering), "notering");
    kolla(bool(r.kommentarrubrik), "kommentarrubrik");
    kolla(bool(r.visakomm), "visakomm");
    kolla(bool(r.kommentaravd), "kommentaravd");
    kolla(bool(r.rankingkoll), "rankingkoll");
    kolla(bool(r.oddssida), "oddssida");
    kolla(bool(r.htmlfiler), "htmlfiler");
    kolla(bool(r.lopp), "lopp");
    kolla(bool(r.ranking), "ranking");
    kolla(bool(r.kuskbyte), "kuskbyte");
    kolla(bool(r.frambakspar), "frambakspar");
    return namn;
}

namespace {

} // namespace

// The callable is taken by value and moved on, which spares a second copy. Passing an empty one
// leaves the slot unregistered again.
void setHastkort(std::function<void(const Hastkort &)> oppna) { reg().hastkort = std::move(oppna); }
bool hastkort(const Hastkort &vy) { return kalla("hastkort", reg().hastkort, vy); }

void setKuskkort(std::function<void(const Kuskkort &)> oppna) { reg().kuskkort = std::move(oppna); }
bool kuskkort(const Kuskkort &vy) { return kalla("kuskkort", reg().kuskkort, vy); }

void setStarttid(std::function<void()> oppna) { reg().starttid = std::move(oppna); }
bool starttid() { return kalla("starttid", reg().starttid); }

void setResultatsida(std::function<void(const Resultatsida &)> oppna) { reg().resultatsida = std::move(oppna); }
bool resultatsida(const Resultatsida &vy) { return kalla("resultatsida", reg().resultatsida, vy); }

void setOddsbevakning(std::function<bool()> oppna) { reg().oddsbevakning = std::move(oppna); }
bool oddsbevakning(bool &accepterad)
{
    if (!finns(bool(reg().oddsbevakning), "oddsbevakning"))
        return false;
    // Written only when an opener ran; after a false return `accepterad` still holds the caller's
    // old value.
    accepterad = reg().oddsbevakning();
    return true;
}

void setOddslarm(std::function<void()> oppna) { reg().oddslarm = std::move(oppna); }
bool oddslarm() { return kalla("oddslarm", reg().oddslarm); }

void setNotering(std::function<void(const Notering &)> oppna) { reg().notering = std::move(oppna); }
bool notering(const Notering &vy) { return kalla("notering", reg().notering, vy); }

void setKommentarrubrik(std::function<bool(const Kommentarrubrik &)> oppna) { reg().kommentarrubrik = std::move(oppna); }
bool kommentarrubrik(const Kommentarrubrik &vy, bool &skapade)
{
    if (!finns(bool(reg().kommentarrubrik), "kommentarrubrik"))
        return false;
    // True from this function with `skapade` false means the window was opened but its opener
    // answered no.
    skapade = reg().kommentarrubrik(vy);
    return true;
}

void setVisakomm(std::function<void(const Visakomm &)> oppna) { reg().visakomm = std::move(oppna); }
bool visakomm(const Visakomm &vy) { return kalla("visakomm", reg().visakomm, vy); }

void setKommentaravd(std::function<void(const Kommentaravd &)> oppna) { reg().kommentaravd = std::move(oppna); }
bool kommentaravd(const Kommentaravd &vy) { return kalla("kommentaravd", reg().kommentaravd, vy); }

void setRankingkoll(std::function<void(const QString &)> oppna) { reg().rankingkoll = std::move(oppna); }
bool rankingkoll(const QString &datum) { return kalla("rankingkoll", reg().rankingkoll, datum); }

void setOddssida(std::function<void(const Oddssida &)> oppna) { reg().oddssida = std::move(oppna); }
bool oddssida(const Oddssida &vy) { return kalla("oddssida", reg().oddssida, vy); }

void setBanprogram(std::function<void(const Banprogram &)> oppna) { reg().banprogram = std::move(oppna); }
bool banprogram(const Banprogram &vy) { return kalla("banprogram", reg().banprogram, vy); }

void setStrukna(std::function<void(const Strukna &)> oppna) { reg().strukna = std::move(oppna); }
bool strukna(const Strukna &vy) { return kalla("strukna", reg().strukna, vy); }

void setHtmlfiler(std::function<void(const QString &)> oppna) { reg().htmlfiler = std::move(oppna); }
bool htmlfiler(const QString &folder) { return kalla("htmlfiler", reg().htmlfiler, folder); }

void setLopp(std::function<void(const Lopp &)> oppna) { reg().lopp = std::move(oppna); }
bool lopp(const Lopp &vy) { return kalla("lopp", reg().lopp, vy); }

void setRanking(std::function<void()> oppna) { reg().ranking = std::move(oppna); }
bool ranking() { return kalla("ranking", reg().ranking); }

void setKuskbyte(std::function<void(const Kuskbyte &)> oppna) { reg().kuskbyte = std::move(oppna); }
bool kuskbyte(const Kuskbyte &vy) { return kalla("kuskbyte", reg().kuskbyte, vy); }
// Tests the slot quietly, while kuskbyte() on an empty slot would log and stop a debug build.
bool harKuskbyte() { return bool(reg().kuskbyte); }

void setFrambakspar(std::function<void()> oppna) { reg().frambakspar = std::move(oppna); }
bool frambakspar() { return kalla("frambakspar", reg().frambakspar); }

// Assigning a fresh Register empties every slot, later additions included, and destroys the
// callables with what they captured.
void rensa() { reg() = Register{}; }

} // namespace WindowOpeners
