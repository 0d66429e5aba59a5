#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The odds member file "oddsfil3.txt": a header line with the file's time,
// then records by letter, each field ended by ";":
//   D date; track; turnover
//   P date; track; race; post; win odds; bet share[; share rank; place odds; bet count]
//   O date; track; race; turnover; time; win odds of post 1..
//   K date; track; race; post; new driver's number; new driver's code
// Odds are tenths (35 = 3.5), shares whole percentages, dates yymmdd or yyyymmdd.
//
// It comes two ways: from the member area over HTTP, and over FTP into a local
// file. The two readings differ in a few points (OddsSource).
enum class OddsSource {
    Http, // header "text hh:mm"; "999"/"999" marks a scratching; K read; 20 snapshot posts
    Ftp,  // header is the time; "EJ" marks a scratching; K ignored; 15 snapshot posts
};

// The snapshot posts an O record carries.
int snapshotPosts(OddsSource source);

struct OddsRecord
{
    QChar typ;        // 'D', 'P', 'O' or 'K'
    int rad = 0;      // line number in the file, 1 for the header
    QString datum;    // "yyyy-mm-dd"
    QString bana;     // upper case
    int lopp = 0;     // P, O, K
    int spar = 0;     // P, K
    // D: the day's turnover; O: the race's turnover. Empty field: none.
    std::optional<qint64> oms;

    // P
    bool struken = false;          // the scratching mark
    std::optional<int> odds;       // win odds in tenths; none when the field is empty or a scratching
    std::optional<int> streck;     // bet share in percent
    bool harRank = false;          // the line carries the share-rank field
    std::optional<int> streckrank;
    std::optional<int> platsodds;
    std::optional<int> antal;      // bet count

    // O
    QString tid;                         // the record's time
    QList<std::optional<int>> oddslista; // win odds of posts 1..n

    // K
    int kusk = 0;
    QString atgkod;
};

struct OddsFileContent
{
    QString tid; // the file's time as its header gives it
    QList<OddsRecord> records;
    // Lines not taken, each "rad N: <line> (<why>)": a field that is no whole
    // number where one is wanted, a record short of its fields.
    QStringList felaktiga;
    int okanda = 0; // lines with another letter
    // The last line ends without a line break and is not a whole record: the
    // transfer was cut short. Nothing of such a file is applied.
    bool avkortad = false;
    // Why the file as a whole is no odds file (its first line is a record, or
    // gives no time where the snapshots need one); nothing of it is applied.
    QString fel;
};

OddsFileContent readOddsFile(const QString &text, OddsSource source);

// A clock time as the member files give it ("9:5", "14:32", "14:32:05"),
// made "hh:mm"; an empty text when it is no time of day. Seconds are dropped:
// the snapshots keep hours and minutes.
QString oddsTid(const QString &text);

// The text without a byte-order mark in front, as an editor on the maker's
// side may leave it (read as Windows-1252 it is three letters, "ï»¿").
QString utanBom(const QString &text);

// A whole number written in digits alone (no sign, no blank): what the member
// files put in their number fields.
bool memberInt(const QString &s, int &value);
bool memberInt64(const QString &s, qint64 &value);
