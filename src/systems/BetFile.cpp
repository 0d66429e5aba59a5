/*
 * Produces the XML bet file and checks the values that go into it. The BetFile functions parse
 * what the user typed and turn issuer, coupon and leg data into ordered attribute lists, which
 * BetFileWriter writes as lines of pure ASCII. The calls must come in the order begin, coupons,
 * finish, as finish refuses a file without its head and is the step that commits it. Names are
 * checked and values escaped in tag; errors along the way are thrown as BetFileError.
 */
#include "BetFile.h"

#include "Talfel.h"
#include "UnitLib.h"

#include <algorithm>
#include <QFileInfo>

namespace {

// Element and attribute names are the format's own, never outside text; one
// that is not a plain ASCII name is a mistake of the caller, and stops the file.
bool plainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Digits, dot, hyphen and colon are accepted from the second character on, so "v8" and
    // "xmlns:xsi" pass while "8v" does not.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool further = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u':';
        if (!letter && !(i > 0 && further))
            return false;
    }
    return true;
}

QString twoDigits(int n)
{
    // Pads with a zero to two places: 7 gives "07". A longer number is not cut.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace BetFile {

// Gives nothing both for text that is not a whole number and for a number outside MinBetMultiplier
// to MaxBetMultiplier; the limits themselves are allowed.
std::optional<int> parseBetMultiplier(const QString &text)
{
    const std::optional<int> n = typatHeltal(text);
    if (!n || *n < MinBetMultiplier || *n > MaxBetMultiplier)
        return std::nullopt;
    return n;
}

QString noCoupons() { return QStringLiteral("Inga kuponger har skapats"); }

// Finds the coupon number to start sending from. With 3 coupons, "2" gives 2, an empty field gives
// 1 and "4" is refused. On refusal the reason is put in fel, which may be null; on success fel is
// left untouched.
std::optional<int> parseFirstCoupon(const QString &text, int coupons, QString *fel)
{
    const auto nej = [fel](const QString &m) -> std::optional<int> {
        if (fel)
            *fel = m;
        return std::nullopt;
    };
    // Tested before the text, so that an empty field does not yield coupon 1 when there are no
    // coupons.
    if (coupons < 1)
        return nej(noCoupons());
    if (text.trimmed().isEmpty())
        return 1;
    const std::optional<int> n = typatHeltal(text);
    if (!n)
        return nej(inteheltal(text));
    if (*n < 1 || *n > coupons)
        return nej(QStringLiteral("Skicka kuponger from nr måste vara ett heltal från 1 till %1").arg(coupons));
    return n;
}

// Makes a value fit for a quoted attribute in pure ASCII. Markup characters become named entities
// and everything outside printable ASCII a decimal reference, so "ä" becomes "&#228;". A character
// that XML cannot hold throws BetFileError.
QString escape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        switch (c) {
        case u'&':
            out += QLatin1String("&amp;");
            continue;
        case u'<':
            out += QLatin1String("&lt;");
            continue;
        case u'>':
            out += QLatin1String("&gt;");
            continue;
        case u'"':
            out += QLatin1String("&quot;");
            continue;
        case u'\'':
            out += QLatin1String("&apos;");
            continue;
        case u'\t':
        case u'\n':
        case u'\r':
            // As references: a reader turns a literal one into a blank.
            out += QStringLiteral("&#%1;").arg(int(c));
            continue;
        default:
            break;
        }
        if (c >= 0x20 && c < 0x7f) {
            out += QChar(c);
            continue;
        }
        char32_t code = c;
        // Characters above U+FFFF take two units in a QString and must become one reference: D83D
        // followed by DC0E gives "&#128014;". The extra step of i skips the second half, which
        // would otherwise be met alone and throw.
        if (QChar::isHighSurrogate(c) && i + 1 < value.size() && QChar::isLowSurrogate(value.at(i + 1).unicode())) {
            code = QChar::surrogateToUcs4(c, value.at(i + 1).unicode());
            ++i;
        } else if (c < 0x20 || QChar::isSurrogate(c) || c == 0xfffe || c == 0xffff) {
            // Control characters other than tab and line breaks, half surrogate pairs, U+FFFE and
            // U+FFFF are not allowed in XML 1.0 even as references, so the file is stopped here.
            throw BetFileError(QStringLiteral("Tecknet %1 kan inte skrivas i en XML-fil")
                                   .arg(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper()));
        }
        out += QStringLiteral("&#%1;").arg(uint(code));
    }
    return out;
}

BetFileAttributes issuerAttributes(const BetFileIssuer &issuer)
{
    QString host = issuer.schemaHost.trimmed();
    // Takes away every trailing slash, so that a host entered with or without them gives the same
    // schema address.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    // tag writes attributes in list order, so the order here is the order in the file.
    return {
        {QStringLiteral("xmlns:xsi"), QString::fromLatin1(XsiNamespace)},
        {QStringLiteral("xsi:noNamespaceSchemaLocation"), host + QLatin1String(SchemaPath)},
        {QStringLiteral("company"), QStringLiteral("Mavrin Data")},
        {QStringLiteral("product"), QStringLiteral("Pelmoran")},
        {QStringLiteral("version"), issuer.version},
        {QStringLiteral("createddate"), issuer.created.date().toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("createdtime"), issuer.created.time().toString(QStringLiteral("HH:mm:ss"))},
        {QStringLiteral("schemaversion"), QString::fromLatin1(SchemaVersion)},
    };
}

// The match is exact and case-sensitive. An unknown type gives an empty string, which
// couponAttributes uses as its test for a known type and which the writer refuses as an element
// name.
QString couponElement(const QString &typ)
{
    static const char *const typer[][2] = {{"V86", "v86Coupon"}, {"V75", "v75Coupon"}, {"GS75", "gs75Coupon"},
                                           {"V65", "v65Coupon"}, {"V64", "v64Coupon"}, {"V5", "v5Coupon"},
                                           {"V4", "v4Coupon"}};
    for (const auto &t : typer)
        if (typ == QLatin1String(t[0]))
            return QString::fromLatin1(t[1]);
    return {};
}

// The attributes differ by bet type: V86, V5 and V4 carry a track code, and V86, V75, V65 and V64
// a v8, v7 or v6 set to "0". GS75 gets neither, only betmultiplier, date and couponid. An unknown
// type gives an empty list.
BetFileAttributes couponAttributes(const QString &typ, int betmultiplier, const QString &trackcode,
                                   const QString &date, int couponid)
{
    if (couponElement(typ).isEmpty())
        return {};
    BetFileAttributes a{{QStringLiteral("betmultiplier"), QString::number(betmultiplier)}};
    if (typ == u"V86" || typ == u"V5" || typ == u"V4")
        a.emplace_back(QStringLiteral("trackcode"), trackcode);
    if (typ == u"V86")
        a.emplace_back(QStringLiteral("v8"), QStringLiteral("0"));
    else if (typ == u"V75")
        a.emplace_back(QStringLiteral("v7"), QStringLiteral("0"));
    else if (typ == u"V65" || typ == u"V64")
        a.emplace_back(QStringLiteral("v6"), QStringLiteral("0"));
    a.emplace_back(QStringLiteral("date"), date);
    a.emplace_back(QStringLiteral("couponid"), QString::number(couponid));
    return a;
}

int marksLength(const QString &typ)
{
    return typ == u"V4" ? 20 : 15;
}

// Builds a string with one character per start number, where number p sits at index p - 1. Posts
// 1, 3 and 16 with length 15 give "101000000000000", and outside becomes 16. Order and duplicates
// do not matter.
QString marks(const std::vector<int> &posts, int length, int *outside)
{
    QString m(length, QLatin1Char('0'));
    if (outside)
        *outside = 0;
    for (int p : posts) {
        // Only the first number above the length is reported, and 0 in outside means there was
        // none. Numbers below 1 are passed over without a report.
        if (p >= 1 && p <= length)
            m[p - 1] = QLatin1Char('1');
        else if (p > length && outside && *outside == 0)
            *outside = p;
    }
    return m;
}

// With reserves, r1 and r2 are both written even when missing: a number of 0 or less becomes an
// empty value, not a left-out attribute. The order r1, legno, r2, marks is kept in the file.
BetFileAttributes legAttributes(int legno, const QString &marks, bool reserves, int r1, int r2)
{
    const auto reserv = [](int r) { return r > 0 ? QString::number(r) : QString(); };
    if (reserves)
        return {{QStringLiteral("r1"), reserv(r1)},
                {QStringLiteral("legno"), QString::number(legno)},
                {QStringLiteral("r2"), reserv(r2)},
                {QStringLiteral("marks"), marks}};
    return {{QStringLiteral("legno"), QString::number(legno)}, {QStringLiteral("marks"), marks}};
}

QString fileName(const QString &typ, const QString &datum, const QString &bannamn, const QDateTime &now)
{
    QString punkter = datum;
    // Replaces the separators of a yyyy-MM-dd date by dots. The size test keeps the two indexes
    // inside the string; a shorter text is used as it is.
    if (punkter.size() >= 8) {
        punkter[4] = QLatin1Char('.');
        punkter[7] = QLatin1Char('.');
    }
    // The track name is the only outside text in the name: a separator of
    // either kind or a drive colon would make a folder of it, and ".." a way
    // out of the bet-file folder. Each separator becomes a blank (" / " one
    // blank) and a run of dots one dot.
    QString bana = bannamn;
    // Backslash and colon are turned into slashes first, so the two replacements after them cover
    // all three: "A : B" and "A/B" both become "A B".
    bana.replace(QLatin1Char('\\'), QLatin1Char('/'));
    bana.replace(QLatin1Char(':'), QLatin1Char('/'));
    bana.replace(QStringLiteral(" / "), QStringLiteral(" "));
    bana.replace(QLatin1Char('/'), QLatin1Char(' '));
    // Repeated because one pass can leave a new pair: "..." becomes ".." and only then ".".
    while (bana.contains(QStringLiteral("..")))
        bana.replace(QStringLiteral(".."), QStringLiteral("."));
    const QDate d = now.date();
    const QTime t = now.time();
    return typ + QStringLiteral(" - ") + punkter + QStringLiteral(" - ") + bana + QStringLiteral(" (")
           + twoDigits(d.month()) + twoDigits(d.day()) + QLatin1Char('-') + twoDigits(t.hour()) + twoDigits(t.minute())
           + twoDigits(t.second()) + QStringLiteral(").xml");
}

// True only for an existing file whose name ends in .xml in upper or lower case. The bare pattern
// "*.xml" is turned away before the disk is asked.
bool isXmlFileName(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.fileName() == u"*.xml")
        return false;
    return fi.fileName().endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) && fi.isFile();
}

} // namespace BetFile

// Opens the target at once, so a path that cannot be written throws here rather than at the first
// line.
BetFileWriter::BetFileWriter(const QString &path) : m_path(path), m_file(std::make_unique<SafeSave>(path))
{
    if (!m_file->open())
        throw BetFileError(m_file->errorString());
}

// Without a file, line collects the output in m_text instead, and finish has nothing to commit.
BetFileWriter::BetFileWriter() = default;

// Builds one tag for the start and empty tag methods, which differ only in the closing text.
// blanks holds the number of spaces before each attribute by position; a missing entry or one
// below 1 counts as 1. With {3} and two attributes, the first gets three spaces and the second
// one.
QString BetFileWriter::tag(int indent, const QString &name, const BetFileAttributes &attributes, const char *close,
                           const std::vector<int> &blanks)
{
    if (!plainName(name))
        throw BetFileError(QStringLiteral("Ogiltigt elementnamn i spelfilen: ") + name);
    QString t(indent, QLatin1Char(' '));
    t += QLatin1Char('<') + name;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const auto &[namn, varde] = attributes[i];
        if (!plainName(namn))
            throw BetFileError(QStringLiteral("Ogiltigt attributnamn i spelfilen: ") + namn);
        t += QString(i < blanks.size() ? std::max(blanks[i], 1) : 1, QLatin1Char(' ')) + namn + QStringLiteral("=\"") + BetFile::escape(varde) + QLatin1Char('"');
    }
    t += QLatin1String(close);
    return t;
}

void BetFileWriter::line(const QString &text)
{
    QByteArray b;
    // Room for the text and the two characters of the line ending.
    b.reserve(text.size() + 2);
    for (const QChar c : text) {
        // escape() and the name check keep everything below 128; this is the last guard.
        if (c.unicode() >= 0x80)
            throw BetFileError(QStringLiteral("Spelfilen får bara innehålla ASCII-tecken"));
        b += char(c.unicode());
    }
    b += "\r\n";
    // The file-less writer ends here; everything after this concerns the open file.
    if (!m_file) {
        m_text += b;
        return;
    }
    if (!m_file->write(b))
        throw BetFileError(m_file->errorString());
}

void BetFileWriter::begin(const BetFileAttributes &issuer)
{
    line(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    line(tag(0, QStringLiteral("issuer"), issuer, ">"));
    line(QStringLiteral("  <betcoupons>"));
    // Set only after the head has been written, so a begin that throws does not let finish
    // through.
    m_begun = true;
}

void BetFileWriter::startTag(int indent, const QString &name, const BetFileAttributes &attributes)
{
    line(tag(indent, name, attributes, ">"));
}

void BetFileWriter::emptyTag(int indent, const QString &name, const BetFileAttributes &attributes)
{
    line(tag(indent, name, attributes, "/>"));
}

void BetFileWriter::emptyTagSpaced(int indent, const QString &name, const BetFileAttributes &attributes,
                                   const std::vector<int> &blanks)
{
    line(tag(indent, name, attributes, " />", blanks));
}

void BetFileWriter::endTag(int indent, const QString &name)
{
    if (!plainName(name))
        throw BetFileError(QStringLiteral("Ogiltigt elementnamn i spelfilen: ") + name);
    line(QString(indent, QLatin1Char(' ')) + QStringLiteral("</") + name + QLatin1Char('>'));
}

// Legs are written in the order given and the legno is not checked. Nothing is held back until the
// end, so an exception halfway leaves the element unclosed and the writer should not be used
// further.
void BetFileWriter::coupon(const QString &element, const BetFileAttributes &attributes,
                           const std::vector<BetFileAttributes> &legs)
{
    startTag(5, element, attributes);
    for (const BetFileAttributes &leg : legs)
        emptyTag(7, QStringLiteral("leg"), leg);
    endTag(5, element);
}

// The commit comes after both closing tags, and a failed write throws before it is reached, so a
// file cut short is not committed.
void BetFileWriter::finish()
{
    if (!m_begun)
        throw BetFileError(QStringLiteral("Spelfilen saknar sitt huvud"));
    line(QStringLiteral("  </betcoupons>"));
    line(QStringLiteral("</issuer>"));
    if (m_file && !m_file->commit())
        throw BetFileError(m_file->errorString());
}
