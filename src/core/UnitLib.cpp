/*
 * Stateless helpers that cut, recase, convert and lay out texts, numbers and dates. Blanks are in
 * general characters up to code 32 and digits are ASCII, tested by the small functions at the top,
 * so the result does not hang on locale or Unicode classes. Whole numbers pass through
 * parseWhole() and decimals through asciiTal(); the callers differ in how they report a bad text:
 * no value, 0 or an exception. The date functions work by fixed positions in the yyyy-MM-dd form.
 */
#include "UnitLib.h"

#include "SvenskaTal.h"
#include "Talfel.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <utility>

namespace {

bool isControlOrSpace(QChar c) { return c.unicode() <= 32; }

// Where the part of `s` between its leading and trailing blanks and control
// characters begins, and where it ends.
std::pair<qsizetype, qsizetype> inner32(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    // On a text of blanks alone this runs to the end, so both positions equal the size and the
    // inner part is empty.
    while (b < e && isControlOrSpace(s.at(b)))
        ++b;
    while (e > b && isControlOrSpace(s.at(e - 1)))
        --e;
    return {b, e};
}

QString trimmed32(const QString &s)
{
    const auto [b, e] = inner32(s);
    return s.mid(b, e - b);
}

// True for an empty text as well.
bool isBlank(const QString &s) { return std::all_of(s.cbegin(), s.cend(), isControlOrSpace); }

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A text without the separator gives an empty result, so the caller can't tell that from a
// separator standing first.
QString before(const QString &s, QStringView separator)
{
    if (isBlank(s))
        return {};
    const qsizetype i = s.indexOf(separator);
    return i < 0 ? QString() : s.left(i);
}

// Without the separator the whole text comes back, the opposite of before(): for "abc" and a
// comma, before() gives "" and this gives "abc".
QString after(const QString &s, QStringView separator)
{
    const qsizetype i = s.indexOf(separator);
    return i < 0 ? s : s.mid(i + 1);
}

qsizetype firstLineBreak(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s.at(i) == u'\r' || s.at(i) == u'\n')
            return i;
    return -1;
}

// A whole number in 32 bits: optional sign and ASCII digits, blanks around
// allowed. Platform parsers are avoided because they take Unicode digits and
// Unicode white space.
bool parseWhole(const QString &s, int &value)
{
    // Read in place: the times and placings of every past line come through here.
    auto [b, e] = inner32(s);
    // Only one sign is stepped over; a second one fails the digit test below, and a sign alone
    // leaves nothing to read and is refused.
    const bool minus = b < e && s.at(b) == u'-';
    if (b < e && (minus || s.at(b) == u'+'))
        ++b;
    if (b == e)
        return false;
    // Beyond 2^31 no text of digits is a whole number in 32 bits any more.
    constexpr qint64 grans = qint64(std::numeric_limits<int>::max()) + 1;
    // Checking after each digit keeps the 64-bit sum from overflowing however long the text is.
    // The limit is one above the largest int so that "-2147483648" gets through; "2147483648"
    // without the minus is stopped by the range test after the loop. `value` is set only on
    // success.
    qint64 v = 0;
    for (qsizetype k = b; k < e; ++k) {
        const QChar c = s.at(k);
        if (!isAsciiDigit(c))
            return false;
        v = v * 10 + (c.unicode() - u'0');
        if (v > grans)
            return false;
    }
    if (minus)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = int(v);
    return true;
}

// For callers that have no answer to give for a bad text: throws std::invalid_argument where
// texttillheltal() would give 0.
int wholeOrThrow(const QString &s)
{
    int v = 0;
    if (!parseWhole(s, v))
        throw std::invalid_argument(inteheltal(s).toStdString());
    return v;
}

// Optional sign, digits with an optional decimal point, optional exponent.
bool looksLikeDecimal(const QString &t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t.at(i) == u'+' || t.at(i) == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(t.at(i))) {
        ++i;
        ++digits;
    }
    if (i < n && t.at(i) == u'.') {
        ++i;
        while (i < n && isAsciiDigit(t.at(i))) {
            ++i;
            ++digits;
        }
    }
    // Digits on either side of the point will do: "5." and ".5" pass, "." does not.
    if (digits == 0)
        return false;
    if (i < n && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        if (i < n && (t.at(i) == u'+' || t.at(i) == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && isAsciiDigit(t.at(i))) {
            ++i;
            ++expDigits;
        }
        // An exponent sign must be followed by digits, so "1e" and "1e+" are refused.
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

// The pairs are applied in order, each on the result of the one before, so a replacement must not
// contain something a later pair looks for.
QString replaceAll(QString s, std::initializer_list<std::pair<QStringView, QStringView>> table)
{
    for (const auto &[from, to] : table)
        s.replace(from.data(), from.size(), to.data(), to.size());
    return s;
}

bool onlyChars(const QString &s, QStringView allowed)
{
    const QString t = trimmed32(s);
    // Blank text is refused, but a digit is not required: "," alone passes when the comma is
    // allowed. Passing this test therefore doesn't mean that the text can be read as a number.
    if (t.isEmpty())
        return false;
    return std::all_of(t.cbegin(), t.cend(), [&](QChar c) { return isAsciiDigit(c) || allowed.contains(c); });
}


namespace {
// The letters beyond A-Z that the program's texts change case of: capital, small.
constexpr std::pair<char16_t, char16_t> SwedishLetters[] = {{u'Å', u'å'}, {u'Ä', u'ä'}, {u'Ö', u'ö'}, {u'É', u'é'}, {u'Ü', u'ü'}};
} // namespace

QChar lowerSwedish(QChar c)
{
    if (c >= u'A' && c <= u'Z')
        return QChar(c.unicode() + 32);
    for (const auto &[stor, liten] : SwedishLetters)
        if (c == stor)
            return liten;
    return c;
}

// Takes away one zero at most: "07" gives "7" and "00" gives "0".
QString withoutLeadingZero(const QString &s) { return s.startsWith(u'0') ? s.mid(1) : s; }

} // namespace

QString foresemikolon(const QString &s) { return before(s, u";"); }
QString forekomma(const QString &s) { return before(s, u","); }
QString foreblank(const QString &s) { return before(s, u" "); }
QString forestreck(const QString &s) { return before(s, u"-"); }
QString foreparentes(const QString &s) { return before(s, u"("); }
QString foreamp(const QString &s) { return before(s, u"&"); }
QString foretagg(const QString &s) { return before(s, u"<"); }

QString foretext(const QString &separator, const QString &s)
{
    // An empty separator is never found.
    if (separator.isEmpty())
        return {};
    return before(s, separator);
}

// Searches blank texts too, unlike before(): a blank followed by a tab gives the blank.
QString foretab(const QString &s)
{
    const qsizetype i = s.indexOf(u'\t');
    return i < 0 ? QString() : s.left(i);
}

QString forstarad(const QString &s)
{
    const qsizetype i = firstLineBreak(s);
    return i < 0 ? QString() : s.left(i);
}

QString eftersemikolon(const QString &s) { return after(s, u";"); }
QString efterkomma(const QString &s) { return after(s, u","); }
QString efterblank(const QString &s) { return after(s, u" "); }
QString efterstreck(const QString &s) { return after(s, u"-"); }
QString efterlika(const QString &s) { return after(s, u"="); }
QString eftertab(const QString &s) { return after(s, u"\t"); }

QString eftertext(const QString &separator, const QString &s)
{
    if (separator.isEmpty())
        return s;
    return after(s, separator);
}

bool finnsradbrytning(const QString &s) { return firstLineBreak(s) >= 0; }

// A text without a line break comes back whole, whereas forstarad() gives an empty one for it.
QString tabortforstarad(const QString &s)
{
    const qsizetype i = firstLineBreak(s);
    if (i < 0)
        return s;
    QString rest = s.mid(i + 1);
    // Takes the second half of a \r\n pair: "a\r\nb" gives "b". A \n following a lone \n goes the
    // same way, so "a\n\nb" also gives "b".
    if (rest.startsWith(u'\n'))
        rest.remove(0, 1);
    return rest;
}

QString tabortcitat(const QString &s) { return QString(s).remove(u'"'); }
QString tabortblanka(const QString &s) { return QString(s).remove(u' '); }
QString dubblabackslash(const QString &s) { return QString(s).replace(u'\\', QStringLiteral("\\\\")); }

QString ersattnbsp(const QString &s)
{
    if (isBlank(s))
        return s;
    const qsizetype i = s.indexOf(u"&nbsp;");
    // Only the first occurrence is replaced; 6 is the length of "&nbsp;".
    return i < 0 ? s : QString(s).replace(i, 6, u' ');
}

QString tabortnbsp(const QString &s)
{
    if (isBlank(s))
        return s;
    const qsizetype i = s.indexOf(u"&nbsp;");
    return i < 0 ? s : QString(s).remove(i, 6);
}

QString punkttillkomma(const QString &s) { return QString(s).replace(u'.', u','); }
QString kommatillpunkt(const QString &s) { return QString(s).replace(u',', u'.'); }

// Cuts through the next '>' up to `n` times: "<b><i>x" with 2 gives "x". With fewer '>' than asked
// for, what follows the last one is returned.
QString hoppataggar(const QString &s, int n)
{
    QString r = s;
    for (int k = 0; k < n; ++k) {
        const qsizetype i = r.indexOf(u'>');
        if (i < 0)
            break;
        r.remove(0, i + 1);
    }
    return r;
}

QString barasiffror(const QString &s)
{
    QString r;
    for (QChar c : s)
        if (isAsciiDigit(c))
            r += c;
    return r;
}

QString siffrorkomma(const QString &s)
{
    const auto behalls = [](QChar c) { return isAsciiDigit(c) || c == u','; };
    if (s.isEmpty())
        return {};
    // A text with nothing to drop is returned as it is, without building a new one.
    if (std::all_of(s.cbegin(), s.cend(), behalls))
        return s;
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (behalls(c))
            r += c;
    return r.isEmpty() ? QString() : r;
}

// Writes out a range as a list: "3-6" gives "3,4,5,6". No dash, or a left side that is not
// numeric, gives an empty text, and so does a range that runs backwards, as in "6-3".
QString intervallista(const QString &s)
{
    const qsizetype dash = s.indexOf(u'-');
    const QString left = dash < 0 ? QString() : s.left(dash);
    if (!numerisk(left))
        return {};
    // numerisk() lets commas through, so a left side like "1,2" gets here and throws
    // std::invalid_argument; an empty right side, as in "3-", throws below.
    const int from = wholeOrThrow(left);
    const QString right = s.mid(dash + 1);
    // Two characters at most keep the upper end at 99 or less, which also bounds the length of the
    // list.
    if (right.size() > 2)
        return {};
    const int to = wholeOrThrow(right);
    QStringList items;
    for (int k = from; k <= to; ++k)
        items << QString::number(k);
    return items.join(u',');
}

QChar upperSwedish(QChar c)
{
    if (c >= u'a' && c <= u'z')
        return QChar(c.unicode() - 32);
    for (const auto &[stor, liten] : SwedishLetters)
        if (c == liten)
            return stor;
    return c;
}

QString versaler(const QString &s)
{
    // Most texts are in capitals already: then the text itself, without a copy.
    qsizetype i = 0;
    while (i < s.size() && upperSwedish(s.at(i)) == s.at(i))
        ++i;
    if (i == s.size())
        return s;
    QString r = s;
    // Starts at the first character that changes; all before it are known to be in capitals.
    // data() detaches `r`, so `s` is left alone.
    for (QChar *c = r.data() + i, *end = r.data() + r.size(); c != end; ++c)
        *c = upperSwedish(*c);
    return r;
}

QString gemener(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = lowerSwedish(c);
    return r;
}

// The word is put in small letters first, so the three words kept in capitals are recognised
// however they were typed.
QString forstaversal(const QString &word)
{
    QString r = gemener(word);
    if (r == u"ab" || r == u"ek" || r == u"kb")
        return r.toUpper();
    if (r.isEmpty())
        return r;
    // Only the letters of Swedish names are raised here; é and ü stay low.
    const QChar c = r.at(0);
    if ((c >= u'a' && c <= u'z') || c == u'ä' || c == u'å' || c == u'ö')
        r[0] = upperSwedish(c);
    return r;
}

// Each part between blanks and dashes is recased by itself and the separators are kept: "anna-lisa
// ek" gives "Anna-Lisa EK".
QString namnversaler(const QString &name)
{
    if (name.isEmpty())
        return {};
    QString r;
    QString rest = name;
    for (;;) {
        const qsizetype space = rest.indexOf(u' ');
        const qsizetype dash = rest.indexOf(u'-');
        if (space < 0 && dash < 0)
            break;
        // The nearer of the two separators; a position below 0 means that one is absent and must
        // not win the min().
        const qsizetype i = space < 0 ? dash : dash < 0 ? space : std::min(space, dash);
        r += forstaversal(rest.left(i));
        r += rest.at(i);
        rest = rest.mid(i + 1);
    }
    r += forstaversal(rest);
    r = trimmed32(r);
    // forstaversal() sees "a.b." as one word and raises only its first letter, so letters after a
    // full stop are raised here: "a.b. svensson" becomes "A.B. Svensson".
    for (qsizetype i = 0; i + 2 < r.size(); ++i)
        if (r.at(i) == u'.')
            r[i + 1] = upperSwedish(r.at(i + 1));
    return r;
}

// Swaps the two halves of a name with exactly one blank: "svensson anna" gives "Anna Svensson".
// With none, or with more than one, it can't tell where to divide and leaves the order. Outer
// blanks are cut first so that they don't count.
QString vandnamn(const QString &name)
{
    const QString r = namnversaler(trimmed32(name));
    if (r.count(u' ') != 1)
        return r;
    const qsizetype i = r.indexOf(u' ');
    return trimmed32(r.mid(i + 1)) + u' ' + trimmed32(r.left(i));
}

// The codes are the letters' Latin-1 values, one byte each, not the two-byte UTF-8 form.
QString urlkoda(const QString &s)
{
    return replaceAll(s, {{u"ä", u"%e4"}, {u"ö", u"%f6"}, {u"å", u"%e5"}, {u"Å", u"%C5"}, {u"Ö", u"%D6"}});
}

QString urlavkoda(const QString &s)
{
    return replaceAll(s, {{u"%e4", u"ä"}, {u"%E4", u"ä"}, {u"%f6", u"ö"}, {u"%e5", u"å"}, {u"%C5", u"Å"},
                          {u"%D6", u"Ö"}});
}

// Mends letters whose two UTF-8 bytes were read as Windows-1252 characters: "ä" is the bytes C3
// A4, which then show as U+00C3 and U+00A4.
QString fixautf8(const QString &s)
{
    return replaceAll(s, {{u"\u00C3\u00A4", u"ä"}, {u"\u00C3\u00A5", u"å"}, {u"\u00C3\u2013", u"Ö"},
                          {u"\u00C3\u2026", u"Å"}, {u"%C5", u"Å"}, {u"%D6", u"Ö"}});
}

QString tillutf8(const QString &s)
{
    return replaceAll(s, {{u"Å", u"\u00C3\u2026"}, {u"Ä", u"\u00C3\u201E"}, {u"ö", u"\u00C3\u00B6"},
                          {u"Ö", u"\u00C3\u2013"}, {u"ä", u"\u00C3\u00A4"}, {u"å", u"\u00C3\u00A5"}});
}

bool numerisk(const QString &s) { return onlyChars(s, u","); }

namespace {
// The typed whole part of a number: an optional minus and ASCII digits, the
// thousands set apart by single blanks if at all; the digits with the minus,
// or empty when the text is none. Blanks around it are cut first, the
// no-break and narrow no-break spaces of copied Swedish text counting as blanks.
QString typadeSiffror(const QString &s)
{
    QString t = trimmed32(s);
    for (QChar &c : t)
        if (c == QChar(0x00a0) || c == QChar(0x202f))
            c = u' ';
    // A second trim is needed: no-break spaces at the ends have only now become ordinary blanks.
    t = t.trimmed();
    qsizetype i = 0;
    if (i < t.size() && t.at(i) == u'-')
        ++i;
    QString siffror = t.left(i);
    // Digits in groups: the first of one to three when blanks follow, each later one of three.
    const QStringList grupper = t.mid(i).split(u' ');
    for (qsizetype g = 0; g < grupper.size(); ++g) {
        const QString &grupp = grupper.at(g);
        // "1 234" passes and "1234" passes as a single group of any length, but "12 34" is refused
        // for its short second group. Two blanks in a row make an empty group and are refused too.
        if (grupp.isEmpty() || (grupper.size() > 1 && (g == 0 ? grupp.size() > 3 : grupp.size() != 3)))
            return {};
        for (QChar c : grupp)
            if (!isAsciiDigit(c))
                return {};
        siffror += grupp;
    }
    return siffror;
}
} // namespace

// No value for a text that isn't a whole number or doesn't fit in an int, so a typed 0 can be told
// from a mistake.
std::optional<int> typatHeltal(const QString &s)
{
    const QString siffror = typadeSiffror(s);
    int v = 0;
    if (siffror.isEmpty() || !parseWhole(siffror, v))
        return std::nullopt;
    return v;
}

// Reads a number typed with a decimal comma: "1 234,5" becomes "1234.5" and then 1234.5. A point
// is refused, and so is a comma lacking digits on either side.
std::optional<double> typatTal(const QString &s)
{
    const QString t = trimmed32(s);
    const qsizetype komma = t.indexOf(u',');
    const QString hel = typadeSiffror(komma < 0 ? t : t.left(komma));
    if (hel.isEmpty() || hel == QLatin1String("-"))
        return std::nullopt;
    QString text = hel;
    // The parts are joined as text rather than added as numbers, so the minus in "-0,5" is not
    // lost with the zero.
    if (komma >= 0) {
        const QString del = t.mid(komma + 1);
        if (del.isEmpty() || !std::all_of(del.cbegin(), del.cend(), isAsciiDigit))
            return std::nullopt;
        text += u'.' + del;
    }
    double v = 0;
    if (!asciiTal(text, v) || !std::isfinite(v))
        return std::nullopt;
    return v;
}
bool numerisk2(const QString &s) { return onlyChars(s, u",-"); }

// Expects a decimal point: "1,5" gives 0, as does any text of another form or beyond the range of
// a double.
double texttilltal(const QString &s)
{
    const QString t = trimmed32(s);
    if (!looksLikeDecimal(t))
        return 0;
    // The form is checked: plain ASCII, read without the round trip through a locale.
    double v = 0;
    return asciiTal(t, v) && std::isfinite(v) ? v : 0;
}

// Reads the whole text or fails, leaving `v` untouched. std::from_chars also accepts words such as
// "inf" and "nan", so callers check the form first and that the result is finite.
bool asciiTal(QStringView t, double &v)
{
    // std::from_chars takes no leading plus, so it is cut here; "+-5" must then be refused by
    // hand, or it would be read as -5.
    if (t.startsWith(u'+')) {
        t = t.mid(1);
        if (t.startsWith(u'-'))
            return false;
    }
    if (t.isEmpty())
        return false;
    // A time's digits fit on the stack; a longer text goes to the heap.
    char kort[64];
    // Declared outside the branch because `buf` may point into it until the number is read.
    std::string lang;
    char *buf = kort;
    if (t.size() > qsizetype(sizeof kort)) {
        lang.resize(size_t(t.size()));
        buf = lang.data();
    }
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c > 127)
            return false;
        buf[i] = char(c);
    }
    const char *end = buf + t.size();
    double x = 0;
    const auto r = std::from_chars(buf, end, x);
    // Stopping before the end means trailing characters, as in "12a".
    if (r.ec != std::errc() || r.ptr != end)
        return false;
    v = x;
    return true;
}

int texttillheltal(const QString &s)
{
    int v = 0;
    return parseWhole(s, v) ? v : 0;
}

// With `fillWidth` 0 the padding from `width` is trimmed off again, so 12.5 with one decimal gives
// "12.5" whatever the width. Otherwise the text is filled to the wider of the two widths. Negative
// `decimals` count as 0.
QString taltilltext(double value, int width, int decimals, int fillWidth)
{
    // Qt rounds an exact half away from zero, as the stored km times expect.
    const QString s = QString::number(value, 'f', std::max(decimals, 0)).rightJustified(width, u' ');
    return fillWidth != 0 ? fyllvanster(fillWidth, s) : trimmed32(s);
}

// Never trims, unlike taltilltext(): 7 with width 3 and `fillWidth` 0 keeps its two leading
// blanks.
QString heltaltilltext(int value, int width, int fillWidth)
{
    return fyllvanster(fillWidth, QString::number(value).rightJustified(width, u' '));
}

QString fyllhoger(int width, const QString &s) { return s.leftJustified(width, u' '); }

QString fyllvanster(int width, const QString &s)
{
    const qsizetype missing = qsizetype(width) - s.size();
    if (missing <= 0)
        return s;
    // At most 53 blanks are added, so a very large width is not reached. A text already wide
    // enough is returned uncut.
    return QString(std::min<qsizetype>(missing, 53), u' ') + s;
}

QString datumtext(const QString &s)
{
    QString d = s;
    // A six-digit date gets its century from the first two digits: "810312" gives "1981-03-12",
    // while "80" and below count as 20xx. Other lengths are cut at the same positions unchecked,
    // so an empty text gives "--".
    if (d.size() == 6)
        d.prepend(QStringView(d).left(2).compare(u"80") > 0 ? u"19" : u"20");
    return d.mid(0, 4) + u'-' + d.mid(4, 2) + u'-' + d.mid(6, 2);
}

// "2024-05-17" gives "240517". When there are not exactly eight digits, all those found are
// returned.
QString kortdatum(const QString &s)
{
    const QString d = barasiffror(s);
    return d.size() == 8 ? d.mid(2) : d;
}

// Day and month from a yyyy-MM-dd text, which may have more after it: "2024-05-07" gives "7/5".
// Anything shorter than ten characters gives an empty text.
QString dagmanad(const QString &s)
{
    if (s.size() <= 9)
        return {};
    return withoutLeadingZero(s.mid(8, 2)) + u'/' + withoutLeadingZero(s.mid(5, 2));
}

// An empty result means only that neither phrase was found in the answer, not that the answer is
// usable.
QString webbfeltext(const QString &answer)
{
    if (answer.contains(u"Request Failed"))
        return QStringLiteral("Inget svar från efterfrågad Internetsida");
    if (answer.contains(u"Authorization Required"))
        return QStringLiteral("Behörighet för rutinen saknas");
    return {};
}

QString webbfeltext2(const QString &answer, const QString &webHost)
{
    if (answer.contains(u"The requested URL was not found"))
        return QStringLiteral("Filen saknas på ") + webHost;
    return {};
}

QString sqldatum(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString sqldatum(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return sqldatum(v.toDate());
    // The first ten characters drop the time from a value that begins with a yyyy-MM-dd date; a
    // null value gives an empty text.
    return v.toString().left(10);
}

QDate isoDatum(const QString &s)
{
    // The plain form at once; anything else as Qt's own reading of the format.
    auto siffra = [&s](qsizetype i) { return isAsciiDigit(s.at(i)) ? s.at(i).unicode() - u'0' : -1; };
    if (s.size() == 10 && s.at(4) == u'-' && s.at(7) == u'-') {
        int v[8];
        // The positions of the eight digits, passing over the dashes at 4 and 7. The loop stops at
        // the first character that isn't a digit, and `v` is used only when all eight were read.
        const qsizetype plats[8] = {0, 1, 2, 3, 5, 6, 8, 9};
        bool ok = true;
        for (int i = 0; i < 8 && ok; ++i)
            ok = (v[i] = siffra(plats[i])) >= 0;
        // QDate checks the calendar itself: "2024-02-30" gives an invalid date.
        if (ok)
            return QDate(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    }
    return QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
}

// Fills `text` with exactly ten characters and no terminator. On false it is untouched and the
// caller has to format the date some other way.
bool isoChars(QDate d, char16_t (&text)[10])
{
    // The date's parts found once: each of year(), month() and day() works them out anew.
    int y = 0, m = 0, dag = 0;
    d.getDate(&y, &m, &dag);
    // The digit arithmetic below has room for four year digits; year 10000 would put a ':' first.
    if (!d.isValid() || y < 1000 || y > 9999)
        return false;
    const char16_t t[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                            char16_t(u'0' + y % 10),   u'-',
                            char16_t(u'0' + m / 10),   char16_t(u'0' + m % 10),
                            u'-',                      char16_t(u'0' + dag / 10),
                            char16_t(u'0' + dag % 10)};
    std::copy(t, t + 10, text);
    return true;
}

QString isoText(QDate d)
{
    char16_t text[10];
    if (!isoChars(d, text))
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    // The length is passed because the buffer has no terminator; QChar is a 16-bit unit like
    // char16_t, which the cast relies on.
    return QString(reinterpret_cast<const QChar *>(text), 10);
}
