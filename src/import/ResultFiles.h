#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The member files of results: the result list `resultatfil.txt` and the
// day's result file "R<yymmdd>.txt", the month list `resmanad.txt` and the
// month's result file "resm<yymm>.txt". Reading checks every line before
// anything is written: a file that cannot be read whole is not read at all.
// A byte-order mark in front is dropped. A day's file holds one day and a
// month's file one month: the one its name states ("R251215.txt" the day
// 2025-12-15, "resm2512.txt" the month 2025-12), or without a name the one
// of its first record. A file of another day than its name, or a name that
// states no day, is refused whole: it would store one day's results on
// another's races. A
// start, race or pool named twice refuses the file (the second record would
// silently replace the first); a scratching named twice is one scratching.

// ---- the result list and the day's result file ----

struct ResultListRead
{
    QStringList dates; // "yyyy-mm-dd", as listed
    QString error;     // a line that is no date (an error page, a cut answer): what is wrong
};
// One date per non-empty line; a last line without a line break counts.
ResultListRead readResultList(const QString &text);

// "R" + yymmdd + ".txt".
QString resultFileName(const QString &datum);

// A starter's placing, time, odds and bet shares (P).
struct ResultStart
{
    QString datum, bana; // the race's date "yyyy-mm-dd" and track
    int lopp = 0;
    int spar = 0;
    QString plac;
    QString tid;             // empty for "&nbsp"
    QVariant odds;           // v25; null when empty
    bool andelar = false;    // the bet-share fields are there
    QVariant streckrank;     // v39
    QVariant streckproc;     // v40
    QVariant antal;          // v76
    bool harNotering = false; // the note's field is there (it may be empty)
    QString notering;         // the winner's note
};

// A race's track condition (T).
struct ResultRace
{
    QString datum, bana;
    int lopp = 0;
    QString banforh;
};

// The payouts of a race day's pool (U). Each payout is the field's text,
// empty when the field is empty or (for 8 correct) missing.
struct ResultPayout
{
    QString datum, bana, typ;
    QString ratt7, ratt6, ratt5, ratt4, ratt8;
};

struct ResultRecord
{
    enum Kind { Start, Race, Scratched, Payout };
    Kind kind = Start;
    int line = 0; // 1-based line of the file
    ResultStart start;
    ResultRace race;
    int spar = 0; // Scratched: the post of the current race
    ResultPayout payout;
};

struct ResultFileRead
{
    QList<ResultRecord> records;
    QString datum; // the file's date: the one its name states (that of its first line when read without a name)
    // Empty when every line was read; else the line number, the line and what is wrong.
    QString error;
};
// `filnamn` is the name the file was fetched under ("R" + yymmdd + ".txt").
ResultFileRead readResultFile(const QString &text, const QString &filnamn = QString());

// The handicap of a start (v43, metres) as a past race stores it: 20 -> "1",
// 40 -> "2" and so on in steps of 20 up to 120 -> "6"; any other value as it stands.
QString tillaggskod(const QString &v43);

// ---- the month list and the month's result file ----

struct MonthListRead
{
    QStringList months; // "yyyymm", as listed
    QString error;      // the line that ended the list
};
MonthListRead readMonthList(const QString &text);

// "resm" + the entry without its first two characters + ".txt": "201908" -> "resm1908.txt".
QString monthFileName(const QString &entry);

struct MonthStart
{
    int spar = 0;
    QString plac, tid;
    // v25, v40, v39, v28, v76 as the file writes them; v76 is null when the record stops before it.
    QVariant v25, v40, v39, v28, v76;
};

struct MonthRecord
{
    enum Kind { Race, Start, Scratched, Payout };
    Kind kind = Race;
    int line = 0;
    ResultRace race;
    MonthStart start;
    int spar = 0;
    ResultPayout payout; // typ is empty: the race day's own is taken
};

struct MonthFileRead
{
    QList<MonthRecord> records;
    QString forstaDatum; // the first field of the first line
    QString error;
};
// `filnamn` is the name the file was fetched under ("resm" + yymm + ".txt").
MonthFileRead readMonthFile(const QString &text, const QString &filnamn = QString());
