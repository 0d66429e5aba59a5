/*
 * Turns the text of `veckan.txt` into the race days a window can offer, and holds the splitting
 * and character check for member file text. loadWeekList gathers the stored days first, then
 * downloads the list and lets it through two checks before readWeekList cuts it into entries. Date
 * and track code as entryDatum and entryBana read them form the key that is looked up among the
 * stored days, so a change in either changes which days count as stored.
 */
#include "WeekList.h"

#include "HttpClient.h"
#include "MemberFiles.h"
#include "OddsFile.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace {
// Every code up to U+0020 is a blank here, tabs and control characters included, but a no-break
// space (U+00A0) is not. An empty string counts as blank.
bool arBlank(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 32)
            return false;
    return true;
}

// Cuts by the same limit as arBlank. QString::trimmed would also take Unicode spaces such as
// U+00A0.
QString trimma(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

// Sort key of a list entry: upper case, Å Ä Ö after Z in that order.
QString sorteringsnyckel(const QString &s)
{
    QString k = versaler(s);
    for (QChar &c : k) {
        // Z is 0x5A, so 0x5B, 0x5C and 0x5D place the three letters straight after it. By their
        // own code points Ä (U+00C4) would come before Å (U+00C5).
        switch (c.unicode()) {
        case u'Å': c = QChar(0x5B); break;
        case u'Ä': c = QChar(0x5C); break;
        case u'Ö': c = QChar(0x5D); break;
        default: break;
        }
    }
    return k;
}
} // namespace

QList<MemberLine> splitMemberLines(const QString &raw)
{
    // Every member file may begin with a byte-order mark (an editor that saved
    // it as UTF-8); it is no part of the first line, whichever file it is.
    return splitTextLines(utanBom(raw));
}

QString memberTextFault(const QString &raw)
{
    // Nearly every file holds only printable letters and line breaks: then
    // there is nothing to name, and no line need be cut out to find it.
    const bool vanligText = std::all_of(raw.cbegin(), raw.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        // The quick pass stops below the surrogates, so text with an emoji or a byte-order mark
        // goes on to the slow loop, which may still find nothing wrong.
        return (u >= 0x20 && u < 0x7F) || u == u'\t' || u == u'\r' || u == u'\n' || (u >= 0xA0 && u < 0xD800);
    });
    if (vanligText)
        return {};
    // Line numbers as every reader counts them: through the one splitter.
    const QList<MemberLine> lines = splitMemberLines(raw);
    for (qsizetype r = 0; r < lines.size(); ++r) {
        const QString &text = lines.at(r).text;
        const int rad = int(r) + 1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const char16_t u = c.unicode();
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                const char32_t kod = QChar::surrogateToUcs4(c, text.at(i + 1));
                // The last two code points of each plane are noncharacters: U+1FFFE and U+1FFFF
                // both give 0xFFFE under this mask.
                if ((kod & 0xFFFE) == 0xFFFE)
                    return QStringLiteral("rad %1: tecknet U+%2 hör inte hemma i en medlemsfil")
                        .arg(rad)
                        .arg(QString::number(kod, 16).toUpper());
                // Steps over the low half of the pair, which would otherwise be reported as a lone
                // surrogate on the next turn.
                ++i;
                continue;
            }
            const bool styrtecken = (u < 0x20 && u != u'\t') || (u >= 0x7F && u < 0xA0);
            // A surrogate that reaches this test has no partner. U+FEFF is a fault here because
            // the split has already taken away the one allowed in front.
            if (styrtecken || c.isSurrogate() || u == 0xFFFD || u == 0xFFFE || u == 0xFFFF || u == 0xFEFF
                || (u >= 0xFDD0 && u <= 0xFDEF)) {
                const QString vad = u == 0xFFFD ? QStringLiteral("en byte som inte är UTF-8 i en fil skriven som UTF-8")
                                                : QStringLiteral("tecknet U+") + QString::number(u, 16).toUpper().rightJustified(4, u'0');
                return QStringLiteral("rad %1: %2 hör inte hemma i en medlemsfil").arg(rad).arg(vad);
            }
        }
    }
    return {};
}

QList<WeekListLine> readWeekList(const QString &text)
{
    QList<WeekListLine> result;
    for (const MemberLine &line : splitMemberLines(text)) {
        if (line.text.isEmpty() || !line.terminated)
            break;
        // A line of spaces is not empty, so it does not end the list as an empty line does.
        if (arBlank(line.text))
            continue;
        WeekListLine w;
        w.text = line.text;
        // The listing and the import read the entry through the same two routines.
        w.datum = entryDatum(line.text);
        w.bana = entryBana(line.text);
        result.append(w);
    }
    return result;
}

QString entryDatum(const QString &entry)
{
    return entry.left(10);
}

QString entryBana(const QString &entry)
{
    // A line shorter than ten characters leaves nothing after the date, and the code is then cut
    // from an empty string.
    return foreblank(trimma(entry.mid(10)));
}

QString entryBannamn(const QString &entry)
{
    const QString efter = trimma(entry.mid(10));
    const qsizetype blank = efter.indexOf(u' ');
    if (blank < 0)
        return {};
    // For "2025-06-05 BO Bollnäs V64" this holds "Bollnäs V64", and the loop below cuts it to
    // "Bollnäs".
    QString ord = trimma(efter.mid(blank + 1));
    for (qsizetype i = 0; i < ord.size(); ++i)
        if (ord.at(i).unicode() <= 32) {
            ord.truncate(i);
            break;
        }
    if (ord.size() < 3 || !ord.at(0).isUpper())
        return {};
    // Keeps a bet type from passing as a name: "V64" is long enough and starts with a capital, but
    // fails at the 6.
    for (const QChar c : std::as_const(ord))
        if (!c.isLetter())
            return {};
    return ord;
}

// The whole lines are compared. They open with a year-first date, so text order is date order, and
// the track code decides within a day.
bool entryLessThan(const QString &a, const QString &b)
{
    return sorteringsnyckel(a) < sorteringsnyckel(b);
}

WeekListResult loadWeekList(Tdm &dm, MemberFiles &files, bool alla)
{
    WeekListResult r;
    QSet<QString> finns;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT datum, bana FROM tvldag"));
        // The stored date is written in the form the list uses, so that both sides build the same
        // key, such as "2025-06-05", a tab and "BO".
        while (q.next())
            finns.insert(q.value(0).toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\t')
                         + q.value(1).toString());
    }
    QString svar;
    try {
        svar = files.download(QStringLiteral("veckan.txt"));
    } catch (const HttpError &e) {
        r.error = e.text();
        return r;
    }
    if (svar.isEmpty()) {
        r.error = QStringLiteral("Ingen kontakt med ") + files.host() + QStringLiteral(" över Internet");
        return r;
    }
    // Tested before the characters, so that an error page is reported with its own message and not
    // as a list with a bad character.
    const QString fel = webbfeltext(svar);
    if (!fel.isEmpty()) {
        r.error = fel;
        return r;
    }
    if (const QString tecken = memberTextFault(svar); !tecken.isEmpty()) {
        r.error = QStringLiteral("Veckolistan veckan.txt kan inte läsas, %1.").arg(tecken);
        return r;
    }
    for (const WeekListLine &w : readWeekList(svar)) {
        const bool lagrad = finns.contains(w.datum + QLatin1Char('\t') + w.bana);
        if (alla)
            r.entries.append({w.text, !lagrad});
        else if (!lagrad)
            r.entries.append({w.text, true});
    }
    return r;
}
