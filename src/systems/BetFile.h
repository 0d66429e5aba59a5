#pragma once

#include <QDateTime>
#include "SafeSave.h"
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// The pool operator's file-betting XML, written line by line as the operator's
// upload expects it: the declaration, the issuer tag on one line, the
// "betcoupons" element with one element per coupon, CR LF after every line,
// no byte-order mark, nothing but ASCII. Every value goes through escape(), so
// a text with quotes, ampersands or letters beyond ASCII still gives a file
// that reads back as the same text.
//
// Every writer of a bet file uses this: the played systems (V games), and the
// daily and lunch doubles and win bets with coupon elements of their own
// (issuerAttributes, then startTag/emptyTag/endTag or coupon with the element's
// own attributes).

// A tag's attributes in the order they are written: fixed names, any values.
using BetFileAttributes = std::vector<std::pair<QString, QString>>;

// A bet file that cannot be made: a folder that is missing or not writable, a
// full disk, a value that cannot be carried, or a coupon the format cannot
// express. The file's final name has not been touched when it is thrown.
class BetFileError : public std::runtime_error
{
public:
    explicit BetFileError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// What the issuer tag says about the program and the moment of writing.
struct BetFileIssuer
{
    // The operator's web-service host, e.g. "http://www.atg.se"; the schema
    // path follows it.
    QString schemaHost;
    QString version;   // the program's version text
    QDateTime created; // from the injected clock
};

namespace BetFile {

inline constexpr const char *SchemaPath = "/schemas/atg_filebetting.xsd";
inline constexpr const char *XsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char *SchemaVersion = "ATG File Betting XSD ver 1.8";

// The bet multiplier ("Kuponger X") a coupon may carry: the dialog's own list
// runs from 1 to 100, and every row's stake is multiplied by it, so a mistyped
// 1000 would bet ten times the dearest choice offered without anyone noticing.
inline constexpr int MinBetMultiplier = 1;
inline constexpr int MaxBetMultiplier = 100;
// The multiplier of a typed text: digits only (blanks around allowed), in the
// range above; nothing otherwise.
std::optional<int> parseBetMultiplier(const QString &text);

// "Skicka kuponger from nr" of a system of `coupons` coupons, as typed: empty
// for every coupon (1), else a whole number from 1 to `coupons`, so that the
// file always holds at least one coupon. Nothing when the text is refused, or
// when there is no coupon to send; `fel` then says why.
std::optional<int> parseFirstCoupon(const QString &text, int coupons, QString *fel = nullptr);
// What a bet file with no coupon is refused with: an empty `<betcoupons>` is
// no bet, whatever the operator's site makes of it.
QString noCoupons();

// `value` as attribute text: & < > " ' as entities, tab, line feed and
// carriage return and every character beyond ASCII as numeric references.
// Throws BetFileError for a character XML cannot carry at all (other control
// characters, unpaired surrogates, U+FFFE, U+FFFF).
QString escape(const QString &value);

// The issuer's attributes in the order of the file: xmlns:xsi,
// xsi:noNamespaceSchemaLocation, company, product, version, createddate
// (yyyy-mm-dd), createdtime (hh:mm:ss), schemaversion.
BetFileAttributes issuerAttributes(const BetFileIssuer &issuer);

// The coupon element of a V game: "v86Coupon", "v75Coupon", "gs75Coupon",
// "v65Coupon", "v64Coupon", "v5Coupon", "v4Coupon"; empty for any other type.
QString couponElement(const QString &typ);
// Its attributes in the order of the bet type: betmultiplier, then trackcode
// (V86, V5, V4), the zero flag v8 (V86), v7 (V75) or v6 (V65, V64), then date
// and couponid. Empty for a type without a coupon element.
BetFileAttributes couponAttributes(const QString &typ, int betmultiplier, const QString &trackcode,
                                   const QString &date, int couponid);

// Characters of a leg's marks: 20 for V4, 15 for the other types.
int marksLength(const QString &typ);
// `length` characters, "1" at every played post p (counted from 1), "0"
// elsewhere. 0 and below are free slots. Posts above `length` are not marked;
// the first of them is put in `outside` (0 when there is none), for the
// writers that refuse them.
QString marks(const std::vector<int> &posts, int length, int *outside = nullptr);
// A leg with reserves: r1, legno, r2, marks (an empty text for a reserve of 0);
// without: legno, marks.
BetFileAttributes legAttributes(int legno, const QString &marks, bool reserves, int r1, int r2);

// "<typ> - <yyyy.mm.dd> - <track name> (<MMDD>-<HHMMSS>).xml" with today's
// month and day and the time of `now`. A slash, backslash or colon in the
// track name would make a folder or a drive of the name, so each becomes a
// blank (" / " as one blank); ".." becomes "." so the name never leads out of
// its folder.
QString fileName(const QString &typ, const QString &datum, const QString &bannamn, const QDateTime &now);

// A name the program opens as a bet file: an existing file (not a folder)
// whose name ends with ".xml" in any case, other than the pattern "*.xml".
bool isXmlFileName(const QString &path);

} // namespace BetFile

// Writes one bet file under a temporary name beside its final one; finish()
// closes the document and renames it into place, replacing a file of that
// name. Destroyed before finish() (an error, an exception on the way), it
// removes the temporary file: a broken bet file never lies where the user
// uploads from, and an earlier file of the same name stays as it was.
class BetFileWriter
{
public:
    // Throws BetFileError when the folder does not take a new file.
    explicit BetFileWriter(const QString &path);
    // Writes nothing to disk: the document is kept in memory, for a window
    // that shows the file before it is saved (text()).
    BetFileWriter();
    BetFileWriter(const BetFileWriter &) = delete;
    BetFileWriter &operator=(const BetFileWriter &) = delete;

    // The declaration, the issuer start tag and "  <betcoupons>".
    void begin(const BetFileAttributes &issuer);
    // `indent` blanks, "<name", each attribute as blank name="value", then ">".
    void startTag(int indent, const QString &name, const BetFileAttributes &attributes);
    // The same ending in "/>".
    void emptyTag(int indent, const QString &name, const BetFileAttributes &attributes);
    // A self-closing element whose spacing the format fixes: `blanks[i]`
    // blanks before attribute i (one where the list is short), " />" at the end.
    void emptyTagSpaced(int indent, const QString &name, const BetFileAttributes &attributes,
                        const std::vector<int> &blanks);
    void endTag(int indent, const QString &name);
    // A coupon element: start tag indented by five blanks, one "leg" element
    // per entry of `legs` indented by seven, end tag indented by five.
    void coupon(const QString &element, const BetFileAttributes &attributes, const std::vector<BetFileAttributes> &legs);
    // "  </betcoupons>", "</issuer>", then the rename. Throws BetFileError
    // when the file could not be written completely.
    void finish();

    const QString &path() const { return m_path; }
    // In memory: the lines written so far, CR LF after each; the whole document once finished.
    QString text() const { return QString::fromLatin1(m_text); }

private:
    void line(const QString &text);
    static QString tag(int indent, const QString &name, const BetFileAttributes &attributes, const char *close,
                       const std::vector<int> &blanks = {});

    QString m_path;
    std::unique_ptr<SafeSave> m_file; // none when the document stays in memory
    QByteArray m_text;
    bool m_begun = false;
};
