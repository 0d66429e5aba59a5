/*
 * Looks up fixed code tables for tracks, divisions and bet types, and works out small values from
 * codes and limits. Table lookups compare the whole code, case included, so "ax" does not find
 * "AX". An unmatched code raises no error: it gives false, 0, an empty text or, for a distance,
 * 100. The track distance takes the most steps: the two codes are put in order, each is turned
 * into a position in a sorted list, and the positions index a matrix, so list and matrix must
 * change together.
 */
#include "UnitLib.h"

#include <algorithm>
#include <iterator>

namespace {

// The array is taken by reference so that its length N is deduced; a table can grow without a
// count being kept anywhere.
template<std::size_t N>
bool isMember(const char16_t *const (&codes)[N], const QString &code)
{
    return std::any_of(std::begin(codes), std::end(codes), [&](const char16_t *c) { return code == QStringView(c); });
}

// Gives the position of the code, which getbanavstand uses directly as a row or column number. The
// -1 for an unknown code must be caught before indexing.
template<std::size_t N>
int indexOf(const char16_t *const (&codes)[N], QStringView code)
{
    for (std::size_t i = 0; i < N; ++i)
        if (code == QStringView(codes[i]))
            return int(i);
    return -1;
}

const char16_t *const mtidbanor[] = {
    u"AX", u"AR", u"B",  u"BO", u"BS", u"BL", u"D",  u"E",  u"F",  u"G",  u"H",  u"HD", u"J",  u"KR",
    u"HG", u"OV", u"LY", u"L",  u"MP", u"RO", u"RÄ", u"S",  u"SK", u"SÄ", u"TI", u"U",  u"VI", u"VG",
    u"Å",  u"ÅR", u"ÅM", u"ÖS", u"Ö",  u"KH", u"CH", u"BJ", u"FS", u"MO", u"VE", u"N",  u"DK", u"LE",
    u"BT", u"AA", u"JA", u"OD", u"DR", u"KL", u"ÅL", u"OP", u"BI", u"S/Å", u"HA",
};

// Not a plain subset of mtidbanor: "L" is absent here and "BD" is found only here, so a new track
// has to be considered for each list separately.
const char16_t *const gradbanor[] = {
    u"AX", u"AR", u"B",  u"BO", u"BS", u"BL", u"D",  u"E",  u"F",  u"G",  u"H",  u"HD",
    u"J",  u"KR", u"HG", u"OV", u"LY", u"MP", u"RO", u"RÄ", u"S",  u"SK", u"SÄ", u"TI",
    u"U",  u"VI", u"VG", u"Å",  u"ÅR", u"ÅM", u"ÖS", u"Ö",  u"KH", u"BD",
};

// Every code here is also in mtidbanor, which has eleven more, among them "CH", "DK" and "LE".
const char16_t *const mtidbanor2[] = {
    u"AX", u"AR", u"B",  u"BO", u"BS", u"BL", u"D",  u"E",  u"F",  u"G",  u"H",  u"HD", u"J",  u"KR",
    u"HG", u"OV", u"LY", u"L",  u"MP", u"RO", u"RÄ", u"S",  u"SK", u"SÄ", u"TI", u"U",  u"VI", u"VG",
    u"Å",  u"ÅR", u"ÅM", u"ÖS", u"Ö",  u"KH", u"BJ", u"MO", u"FS", u"N",  u"VE", u"BI", u"S/Å", u"HA",
};

// Rows and columns in character-code order, so that the smaller of two codes
// is always the row.
const char16_t *const avstandsbanor[] = {
    u"AR", u"AX", u"B",  u"BL", u"BO", u"BS", u"D", u"E",  u"F",  u"G", u"H",  u"HD", u"J",  u"KH", u"KR",
    u"L",  u"LY", u"MP", u"RO", u"RÄ", u"S",  u"SK", u"SÄ", u"TI", u"U", u"Å",  u"ÅM", u"ÅR", u"Ö",  u"ÖS",
};

// Tracks that may stand in for an unknown code in getbanavstand. Each must also be in
// avstandsbanor, because the position found there is used as a column without a further test.
const char16_t *const enbokstavsbanor[] = {
    u"B", u"D", u"E", u"F", u"G", u"H", u"J", u"L", u"S", u"U", u"Å", u"Ö",
};

// Row and column n belong to entry n of avstandsbanor, so a new track needs a row, a column and a
// list entry at the same place. As getbanavstand puts the smaller code first and answers equal
// codes itself, only the figures above the diagonal are read; the lower half mirrors them for the
// reader.
constexpr int avstand[30][30] = {
    {  0,  23,  53,  32, 116,  40,  75,  20,   4,  32,  45,  46, 160,  55,  55,  13, 116,  32,  29,  32,  31, 101,  77,  44,  80,  25,   8,   5,  11,  53}, // AR
    { 23,   0,  59,   8, 115,  38,  75,  24,  16,  38,  50,  22, 160,  31,  30,  17, 115,  19,  30,  30,  34,  99,  75,  20,  85,  16,   8,  12,  15,  66}, // AX
    { 53,  59,   0,  64,  71,  21,   9,  31,  53,  21,   8,  66,  93,  83,  74,  17,  34,  56,  32,  32,  38,  41,  17,  76,  27,  73,  61,  63,  44,  19}, // B
    { 32,   8,  64,   0, 131,  43,  73,  28,  24,  43,  55,  16,  29,  23,  22,  22, 116,  11,  36,  39,  33, 104,  18,  12,  91,  15,  24,  29,  20,  83}, // BL
    {116, 115,  71, 131,   0,  82,  49, 110, 116,  82,  70, 148, 160, 150, 138, 103,  23, 120,  92,  92,  98,  16,  40, 143,  30, 133, 124, 126, 105,  60}, // BO
    { 40,  38,  21,  43,  82,   0,  50,  19,  35,   4,  15,  61,  79,  69,  58,  22,  77,  38,  11,  11,  17,  66,  41,  62,  52,  52,  43,  45,  24,  40}, // BS
    { 75,  75,   9,  73,  49,  50,   0,  59,  62,  31,  17,  96, 108,  96,  87,  51,  45,  69,  41,  41,  47,  33,   9,  91,  20,  81,  70,  72,  53,  19}, // D
    { 20,  24,  31,  28, 110,  19,  59,   0,  20,  19,  42,  45,  57,  47,  35,  11,  96,  16,  21,  24,  12,  84,  60,  40,  70,  37,  20,  25,   9,  58}, // E
    {  4,  16,  53,  24, 116,  35,  62,  20,   0,  23,  45,  38,  52,  47,  47,  13, 105,  24,  19,  21,  31,  93,  69,  36,  80,  25,   8,  10,  11,  56}, // F
    { 32,  38,  21,  43,  82,   4,  31,  19,  23,   0,  13,  61,  79,  69,  58,  22,  77,  40,  11,  11,  17,  66,  41,  62,  52,  52,  43,  45,  24,  40}, // G
    { 45,  50,   8,  55,  70,  15,  17,  42,  45,  13,   0,  80,  85,  75,  66,  34,  60,  48,  24,  24,  30,  49,  24,  68,  35,  65,  55,  57,  36,  26}, // H
    { 46,  22,  66,  16, 148,  61,  96,  45,  38,  61,  80,   0,  13,  21,  26,  38, 132,  27,  52,  55,  48, 120,  96,  13, 107,  14,  30,  35,  36,  89}, // HD
    {160, 160,  93,  29, 160,  79, 108,  57,  52,  79,  85,  13,   0,  20,  29,  51, 145,  40,  65,  68,  62, 134, 109,  20, 120,  28,  44,  49,  49, 102}, // J
    { 55,  31,  83,  23, 150,  69,  96,  47,  47,  69,  75,  21,  20,   0,   9,  41, 135,  30,  58,  61,  49, 123,  99,  10, 110,  33,  39,  44,  39, 101}, // KH
    { 55,  30,  74,  22, 138,  58,  87,  35,  47,  58,  66,  26,  29,   9,   0,  38, 126,  21,  49,  52,  41, 114,  90,  11, 101,  34,  39,  44,  36,  92}, // KR
    { 13,  17,  17,  22, 103,  22,  51,  11,  13,  22,  34,  38,  51,  41,  38,   0,  96,  11,  16,  19,  22,  84,  60,  32,  68,  28,  19,  21,   2,  55}, // L
    {116, 115,  34, 116,  23,  77,  45,  96, 105,  77,  60, 132, 145, 135, 126,  96,   0,  89,  66,  63,  72,  15,  19, 110,  13, 106,  95,  97,  78,  31}, // LY
    { 32,  19,  56,  11, 120,  38,  69,  16,  24,  40,  48,  27,  40,  30,  21,  11,  89,   0,  27,  30,  20,  94,  70,  25,  80,  28,  15,  17,  13,  67}, // MP
    { 29,  30,  32,  36,  92,  11,  41,  21,  19,  11,  24,  52,  65,  58,  49,  16,  66,  27,   0,   3,  21,  73,  48,  49,  63,  45,  31,  33,  16,  40}, // RO
    { 32,  30,  32,  39,  92,  11,  41,  24,  21,  11,  24,  55,  68,  61,  52,  19,  63,  30,   3,   0,  24,  71,  46,  52,  61,  48,  25,  34,  19,  36}, // RÄ
    { 31,  34,  38,  33,  98,  17,  47,  12,  31,  17,  30,  48,  62,  49,  41,  22,  72,  20,  21,  24,   0,  78,  54,  45,  65,  48,  39,  41,  20,  56}, // S
    {101,  99,  41, 104,  16,  66,  33,  84,  93,  66,  49, 120, 134, 123, 114,  84,  15,  94,  73,  71,  78,   0,  24, 116,  14, 113, 101, 103,  84,  46}, // SK
    { 77,  75,  17,  18,  40,  41,   9,  60,  69,  41,  24,  96, 109,  99,  90,  60,  19,  70,  48,  46,  54,  24,   0,  92,  10,  89,  77,  79,  60,  26}, // SÄ
    { 44,  20,  76,  12, 143,  62,  91,  40,  36,  62,  68,  13,  20,  10,  11,  32, 110,  25,  49,  52,  45, 116,  92,   0, 103,  23,  29,  31,  32,  87}, // TI
    { 80,  85,  27,  91,  30,  52,  20,  70,  80,  52,  35, 107, 120, 110, 101,  68,  13,  80,  63,  61,  65,  14,  10, 103,   0,  99,  88,  90,  71,  37}, // U
    { 25,  16,  73,  15, 133,  52,  81,  37,  25,  52,  65,  14,  28,  33,  34,  28, 106,  28,  45,  48,  48, 113,  89,  23,  99,   0,  11,  11,  28,  55}, // Å
    {  8,   8,  61,  24, 124,  43,  70,  20,   8,  43,  55,  30,  44,  39,  39,  19,  95,  15,  31,  25,  39, 101,  77,  29,  88,  11,   0,   5,  11,  56}, // ÅM
    {  5,  12,  63,  29, 126,  45,  72,  25,  10,  45,  57,  35,  49,  44,  44,  21,  97,  17,  33,  34,  41, 103,  79,  31,  90,  11,   5,   0,  11,  56}, // ÅR
    { 11,  15,  44,  20, 105,  24,  53,   9,  11,  24,  36,  36,  49,  39,  36,   2,  78,  13,  16,  19,  20,  84,  60,  32,  71,  28,  11,  11,   0,  56}, // Ö
    { 53,  66,  19,  83,  60,  40,  19,  58,  56,  40,  26,  89, 102, 101,  92,  55,  31,  67,  40,  36,  56,  46,  26,  87,  37,  55,  56,  56,  56,   0}, // ÖS
};

struct Bannr
{
    const char16_t *kod;
    // Kept as text because the leading zero is part of the number, as in "05".
    const char *nr;
};

// The operator reuses 54 and 77 for several small tracks.
const Bannr bannummer[] = {
    {u"S", "05"},  {u"Å", "06"},  {u"J", "07"},  {u"AX", "08"}, {u"B", "09"},  {u"BO", "11"}, {u"BS", "12"},
    {u"CH", "55"}, {u"D", "13"},  {u"E", "14"},  {u"F", "15"},  {u"G", "16"},  {u"H", "17"},  {u"HD", "18"},
    {u"KR", "19"}, {u"L", "21"},  {u"MP", "22"}, {u"RO", "23"}, {u"RÄ", "24"}, {u"SK", "25"}, {u"SÄ", "26"},
    {u"U", "27"},  {u"VI", "28"}, {u"ÅM", "29"}, {u"ÅR", "31"}, {u"Ö", "32"},  {u"ÖS", "33"}, {u"AR", "36"},
    {u"HG", "37"}, {u"LY", "38"}, {u"OV", "39"}, {u"BL", "42"}, {u"VG", "43"}, {u"KH", "44"}, {u"TI", "46"},
    {u"BJ", "78"}, {u"MO", "80"}, {u"N", "77"},  {u"FS", "81"}, {u"ÅL", "54"}, {u"KL", "77"}, {u"LE", "77"},
    {u"SE", "54"}, {u"DR", "77"}, {u"NY", "54"}, {u"AA", "54"},
};

// The same letter can mean something else in another table: "K" is a division here but a distance
// in distanstext.
struct Division
{
    char16_t kod;
    const char16_t *text;
};

const Division divisioner[] = {
    {u'1', u"Klass I"},         {u'2', u"Klass II"},         {u'3', u"Klass III"},
    {u'B', u"Bronsdivisionen"}, {u'S', u"Silverdivisionen"}, {u'G', u"Gulddivisionen"},
    {u'Q', u"Stolopp"},         {u'X', u"Stoeliten"},        {u'K', u"Kallblod"},
    {u'D', u"Dubbelklasslopp"}, {u'F', u"Flerklasslopp"},    {u'V', u"V5 lopp"},
    {u'U', u"Lopp utom V75/V64/V5"}, {u'L', u"Lärlingslopp"}, {u'E', u"Elit"},
};

} // namespace

// The numbering differs from that of gettypnr2: V86 is 2 here and 6 there, V65 is 4 here and 2
// there. A number from one must not be used where the other's is expected. 0 means no known bet
// type.
int gettypnr(const QString &typ)
{
    if (typ == u"V75") return 1;
    if (typ == u"V86") return 2;
    if (typ == u"V64") return 3;
    if (typ == u"V65") return 4;
    if (typ == u"V5") return 5;
    if (typ == u"V4") return 6;
    return 0;
}

// Numbers the types in the same order as the blocks of bakframindex, whose addition is four times
// this number less one: V64 gives 3 here and 8 there.
int gettypnr2(const QString &typ)
{
    if (typ == u"V75") return 1;
    if (typ == u"V65") return 2;
    if (typ == u"V64") return 3;
    if (typ == u"V5") return 4;
    if (typ == u"V4") return 5;
    if (typ == u"V86") return 6;
    return 0;
}

bool finnsmtidbana(const QString &bana) { return isMember(mtidbanor, bana); }
bool finnsgradbana(const QString &bana) { return isMember(gradbanor, bana); }
bool finnsmtidbana2(const QString &bana) { return isMember(mtidbanor2, bana); }

// The order of the arguments does not matter for two codes in the list: "S" and "AX" become row 1
// and column 20, which holds 34. The answer 100 stands for a distance that cannot be looked up.
int getbanavstand(const QString &bana1, const QString &bana2)
{
    // Charlottenlund has no row of its own; Jägersro's figures stand in for it.
    QStringView a = bana1;
    QStringView b = bana2 == u"CH" ? QStringView(u"J") : QStringView(bana2);
    if (a.compare(b) > 0)
        std::swap(a, b);
    // Equality is tested before the list is searched, so a code without a row still has distance 0
    // to itself.
    if (a == b)
        return 0;
    // Only the larger code has a fallback. If the smaller one is not in the list the answer is
    // 100, even when the larger one is: "BJ" and "S" give 100.
    const int row = indexOf(avstandsbanor, a);
    if (row < 0)
        return 100;
    const int col = indexOf(avstandsbanor, b);
    if (col >= 0)
        return avstand[row][col];
    // An unknown track counts as the one-letter track of its first letter,
    // when that track lies after the first code.
    if (!b.isEmpty()) {
        // With "AX" and "HG", "HG" has no column, "H" comes after "AX", and row 1, column 10 gives
        // 50. With "HD" and "HG" the letter "H" comes before "HD", so the answer is 100. The order
        // test keeps the lookup above the diagonal.
        const QStringView letter = b.left(1);
        if (indexOf(enbokstavsbanor, letter) >= 0 && letter.compare(a) > 0)
            return avstand[row][indexOf(avstandsbanor, letter)];
    }
    return 100;
}

QString getbannr(const QString &bana)
{
    // Any code with a slash, such as "S/Å", gets this number before the table is searched, so a
    // table entry containing a slash would never be reached.
    if (bana.contains(u'/'))
        return QStringLiteral("40");
    for (const Bannr &b : bannummer)
        if (bana == QStringView(b.kod))
            return QString::fromLatin1(b.nr);
    return {};
}

QString divisionstext(const QString &kod)
{
    // The length is tested first, so at(0) is never called on an empty text, and a longer code
    // gives an empty answer instead of matching on its first letter.
    if (kod.size() == 1)
        for (const Division &d : divisioner)
            if (kod.at(0) == QChar(d.kod))
                return QString::fromUtf16(d.text);
    return {};
}

// The distance and the start method are looked up independently and joined with nothing between
// them: "K" and "A" give "1640 m.Autostart". An unknown value leaves out its own part only, and
// two unknown values give an empty text.
QString distanstext(const QString &distans, const QString &startmetod, const QString &bana)
{
    // Åmål runs its own set of standard distances.
    const bool amal = bana == u"ÅM";
    QString r;
    if (distans == u"K")
        r = amal ? QStringLiteral("1680 m.") : QStringLiteral("1640 m.");
    else if (distans == u"M")
        r = amal ? QStringLiteral("2080 m.") : QStringLiteral("2140 m.");
    else if (distans == u"L")
        r = amal ? QStringLiteral("2480 m.") : QStringLiteral("2640 m.");
    else if (distans == u"S")
        r = amal ? QStringLiteral("2980 m.") : QStringLiteral("3140 m.");
    if (startmetod == u"A")
        r += QStringLiteral("Autostart");
    else if (startmetod == u"V")
        r += QStringLiteral("Voltstart");
    return r;
}

// Returns 1 to 24, or 0 for an unknown bet type. Each type has a block of four: back and front row
// with autostart, then back and front row otherwise. V64 with "A" and post 9 gives 1 + 8 = 9; V86
// with "V", handicap 20 and post 3 gives 3 + 20 = 23.
int bakframindex(const QString &typ, const QString &startmetod, int handicap, int spar)
{
    int tillagg = 0;
    if (typ == u"V75")
        tillagg = 0;
    else if (typ == u"V65")
        tillagg = 4;
    else if (typ == u"V64")
        tillagg = 8;
    else if (typ == u"V5")
        tillagg = 12;
    else if (typ == u"V4")
        tillagg = 16;
    else if (typ == u"V86")
        tillagg = 20;
    else
        return 0;

    // Any start method other than "A", an empty one included, is handled as voltstart. Post 8 is
    // still the front row with "A", while without it post 7 is the last one there.
    const bool auto_ = startmetod == u"A";
    // Behind the car the handicap does not decide the row, only the post.
    const bool bak = auto_ ? spar > 8 : (handicap != 0 || spar > 7);
    const int bas = auto_ ? (bak ? 1 : 2) : (bak ? 3 : 4);
    return bas + tillagg;
}

// The limits are tested from the highest down, since a value above 3.09 also passes the lower
// ones. They are exclusive, so 1.645 itself gives "_", and the sign counts: -4 gives "_" as well.
QString signifikans(double t)
{
    if (t > 3.09)
        return QStringLiteral("***");
    if (t > 2.326)
        return QStringLiteral("**");
    if (t > 1.645)
        return QStringLiteral("*");
    return QStringLiteral("_");
}
