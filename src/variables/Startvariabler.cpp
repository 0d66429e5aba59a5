/*
 * Holds a fixed table of the start variables, turns their numbers into entries, column names and
 * titles, and writes changed values to a start's row. Each lookup by number passes the same range
 * check, so a number outside 1..99 throws before it can index the table or become part of an SQL
 * text. The table's length and order are proved at compile time, which lets a lookup index it
 * directly. Saving compares the new values with a stored row the caller hands in; nothing is
 * remembered between calls.
 */
#include "Startvariabler.h"

#include "Db.h"

#include <QStringList>
#include <QVariantList>

#include <iterator>
#include <stdexcept>

namespace Startvariabler {

namespace {

using E = Enhet;
using U = Uppdatering;

// The position is the key: variable n must stand at index n - 1. Titles are not unique (52 and 61
// are both "BanfhSeg", one a percentage and the other a count), so a variable has to be found by
// its number.
constexpr Variabel katalog[] = {
    {1, "AgareP", E::Procent, U::Framtida},
    {2, "AgareS", E::Antal, U::Framtida},
    {3, "ArvP", E::Procent, U::Framtida},
    {4, "ArvS", E::Antal, U::Framtida},
    {5, "BanP", E::Procent, U::Framtida},
    {6, "BanS", E::Antal, U::Framtida},
    {7, "Galopp", E::Antal, U::Alla},
    {8, "Inb-", E::Antal, U::Andra},
    {9, "Inb+", E::Antal, U::Andra},
    {10, "Intäkt", E::Pengar, U::Framtida},
    {11, "IntäktII", E::Pengar, U::Framtida},
    {12, "Intäkt/start", E::Pengar, U::Framtida},
    {13, "KönÅlderP", E::Procent, U::Alla},
    {14, "KönÅlderS", E::Antal, U::Alla},
    {15, "KuskbanP", E::Procent, U::Alla},
    {16, "KuskbanS", E::Antal, U::Alla},
    {17, "KuskP", E::Procent, U::Alla},
    {18, "KuskS", E::Antal, U::Alla},
    {19, "KuskV75P", E::Procent, U::Alla},
    {20, "KuskV75S", E::Antal, U::Alla},
    {21, "Maskintid", E::Kmtid, U::Alla},
    {22, "MedelPlac", E::Medelplac, U::Alla},
    {23, "MorfarP", E::Procent, U::Framtida},
    {24, "MorfarS", E::Antal, U::Framtida},
    {25, "Odds", E::Odds, U::Andra},
    {26, "Oddsanalys", E::Klass, U::Alla},
    {27, "PlatsP", E::Procent, U::Alla},
    {28, "PlatsOdds", E::Odds, U::Andra},
    {29, "RakaS", E::Antal, U::Alla},
    {30, "Rekord", E::Klass, U::Alla},
    {31, "Resväg", E::Klass, U::Alla},
    {32, "Runda", E::Antal, U::Andra},
    {33, "SegerP", E::Procent, U::Alla},
    {34, "SenPlac", E::Placering, U::Alla},
    {35, "Spår%", E::Procent, U::Framtida},
    {36, "SpårSeg", E::Antal, U::Framtida},
    {37, "Spårban%", E::Procent, U::Framtida},
    {38, "SpårbanS", E::Antal, U::Framtida},
    {39, "Streck", E::Rank, U::Andra},
    {40, "StreckP", E::Procent, U::Andra},
    {41, "Bästatid", E::Kmtid, U::Alla},
    {42, "Tidsenast", E::Kmtid, U::Alla},
    {43, "Tillägg", E::Meter, U::Andra},
    {44, "Tränare%", E::Procent, U::Framtida},
    {45, "TränareS", E::Antal, U::Framtida},
    {46, "Uppehåll", E::Veckor, U::Alla},
    {47, "V75%", E::Procent, U::Alla},
    {48, "V75Seg", E::Antal, U::Alla},
    {49, "V75starter", E::Antal, U::Alla},
    {50, "BanfhMedel", E::Medelplac, U::Alla},
    {51, "BanfhPlats", E::Procent, U::Alla},
    {52, "BanfhSeg", E::Procent, U::Alla},
    {53, "DistMedel", E::Medelplac, U::Alla},
    {54, "DistPlats", E::Procent, U::Alla},
    {55, "DistSeg", E::Procent, U::Alla},
    {56, "Stabilitet", E::Figur, U::Andra},
    {57, "PrisFgstart", E::Pengar, U::Alla},
    {58, "PrisMedel", E::Pengar, U::Alla},
    {59, "EgenI", E::Fri, U::Andra},
    {60, "EgenII", E::Poang, U::Alla},
    {61, "BanfhSeg", E::Antal, U::Alla},
    {62, "Distseg", E::Antal, U::Alla},
    {63, "Disttid", E::KmtidTecken, U::Alla},
    {64, "Autokort", E::KmtidTecken, U::Alla},
    {65, "PlvOdds", E::Odds, U::Andra},
    {66, "Poäng", E::Poang, U::Alla},
    {67, "AtgPoäng", E::Poang, U::Andra},
    {68, "MtidRank", E::Rank, U::Andra},
    {69, "Raka%", E::Hundradelar, U::Alla},
    {70, "Galopp%", E::Hundradelar, U::Alla},
    {71, "Uppehåll%", E::Hundradelar, U::Alla},
    {72, "Kuskrank", E::Rank, U::Andra},
    {73, "Frambakspår", E::Tiondelar, U::Alla},
    {74, "Mtidmedel", E::Kmtid, U::Alla},
    {75, "Mtidform", E::Klass, U::Alla},
    {76, "Streckant", E::Antal, U::Andra},
    {77, "Streck%", E::Procent, U::Andra},
    {78, "Spårklass", E::Procent, U::Alla},
    {79, "SpårklassSeg", E::Antal, U::Alla},
    {80, "Spårtid", E::Kmtid, U::Alla},
    {81, "Spårtidbästa", E::Kmtid, U::Alla},
    {82, "Spårtidkvot", E::Tiondelar, U::Alla},
    {83, "Spårtid%", E::Procent, U::Alla},
    {84, "Spårtidrank", E::Rank, U::Andra},
    {85, "Vinstchans%", E::Procent, U::Andra},
    {86, "SHRank", E::Figur, U::Andra},
    {87, "SHRanktid", E::Figur, U::Andra},
    {88, "Ranktal", E::Tiondelar, U::Alla},
    {89, "Ranktaltid", E::Tiondelar, U::Alla},
    {90, "P2SH", E::Procent, U::Andra},
    {91, "IntaktRank", E::Rank, U::Andra},
    {92, "VinstchansII", E::Procent, U::Andra},
    {93, "", E::Poang, U::Alla},
    {94, "", E::Rank, U::Andra},
    {95, "", E::Figur, U::Andra},
    {96, "", E::Rank, U::Andra},
    {97, "", E::Figur, U::Andra},
    {98, "", E::Fri, U::Andra},
    {99, "", E::Fri, U::Andra},
};
// The array takes its size from its rows, so a row added or lost without a matching change to
// Antal stops the build here.
static_assert(std::size(katalog) == Antal);

// With rows 7 and 8 swapped, index 6 would hold nr 8 where 7 is expected, and the result would be
// false.
constexpr bool iOrdning()
{
    for (int i = 0; i < Antal; ++i)
        if (katalog[i].nr != i + 1)
            return false;
    return true;
}
static_assert(iOrdning());

// Hands the number back so that a caller can check and use it in one expression; 1 and 99 pass, 0
// and 100 throw.
int kontrollerat(int nr)
{
    if (nr < 1 || nr > Antal)
        throw std::out_of_range("start variable " + std::to_string(nr) + " does not exist");
    return nr;
}

} // namespace

const Variabel &variabel(int nr) { return katalog[kontrollerat(nr) - 1]; }

QString kolumn(int nr) { return QStringLiteral("v%1").arg(kontrollerat(nr)); }

QString summakolumn(int nr) { return QStringLiteral("s%1").arg(kontrollerat(nr)); }

// Titles such as "Intäkt" hold letters outside ASCII, so the bytes are decoded as UTF-8.
QString etikett(int nr) { return QString::fromUtf8(variabel(nr).etikett); }

bool utanTecken(int nr)
{
    // Called for its throw alone: without it 120 would answer true through the last test and 0
    // would answer false.
    kontrollerat(nr);
    return (nr >= 76 && nr <= 84) || nr >= 93;
}

bool fri(int nr) { return variabel(nr).enhet == Enhet::Fri; }

// With v5 stored as 12, v6 as NULL and v7 as 1, the new values {5: 12, 6: 0, 7: 3} set v6 and v7
// and return 2. A number out of range throws while the statement is being built, so nothing has
// been written by then.
int spara(const Db &db, int progid, const QSqlRecord &lagrad, const QMap<int, qint64> &nya)
{
    QStringList satt;
    QVariantList varden;
    // QMap gives its keys in rising order, so the same set of changed columns always yields the
    // same statement text.
    for (auto it = nya.cbegin(); it != nya.cend(); ++it) {
        const QString namn = kolumn(it.key());
        const int falt = lagrad.indexOf(namn);
        // NULL is tested by itself because it converts to 0, and a new 0 would then pass as
        // unchanged. A column absent from the stored row also counts as changed.
        const bool andrad = falt < 0 || lagrad.isNull(falt) || lagrad.value(falt).toLongLong() != it.value();
        if (!andrad)
            continue;
        // Column and value are appended together, since the placeholders are bound by position.
        satt << namn + QStringLiteral(" = ?");
        varden << QVariant::fromValue(it.value());
    }
    if (satt.isEmpty())
        return 0;
    // The id goes last, to match the placeholder in the WHERE clause.
    varden << progid;
    db.exec(QStringLiteral("UPDATE prog SET ") + satt.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?"), varden);
    return int(satt.size());
}

} // namespace Startvariabler
