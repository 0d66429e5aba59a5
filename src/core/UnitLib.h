#pragma once

// The program's utility unit: free functions without state that cut fields
// out of member-file lines and saved pages, turn texts into numbers and back,
// write dates, and hold the fixed code tables and betting computations.
//
// The member-file and page readers are built on the exact edge behaviour of
// these routines (missing separator, blank text, lengths), so the edges are
// part of the contract. "Blank" and "trimmed" always mean: characters with
// code 32 or less at either end, not Unicode white space.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

#include <span>

// --- Text before a separator: empty when the text is blank or the separator
// is missing. The blank test is made on the trimmed text, the cut on the text
// as given.
QString foresemikolon(const QString &s);
QString forekomma(const QString &s);
QString foreblank(const QString &s);
QString forestreck(const QString &s);
QString foreparentes(const QString &s);
QString foreamp(const QString &s);
QString foretagg(const QString &s);
QString foretext(const QString &separator, const QString &s);
QString foretab(const QString &s);
// Text in front of the first CR or LF; empty when there is no line break.
QString forstarad(const QString &s);

// --- Text after a separator: the whole text when the separator is missing.
QString eftersemikolon(const QString &s);
QString efterkomma(const QString &s);
QString efterblank(const QString &s);
QString efterstreck(const QString &s);
QString efterlika(const QString &s);
QString eftertab(const QString &s);
// Drops the text in front of the separator and only the separator's first
// character: with "kl" in 'abc kl 12' the result is 'l 12'. Callers rely on it.
QString eftertext(const QString &separator, const QString &s);

// --- Lines
bool finnsradbrytning(const QString &s);
// Drops the first line with its CR or LF, and one LF right after that.
QString tabortforstarad(const QString &s);

// --- Removing and replacing
QString tabortcitat(const QString &s);
QString tabortblanka(const QString &s);
QString dubblabackslash(const QString &s);
QString ersattnbsp(const QString &s);
QString tabortnbsp(const QString &s);
QString punkttillkomma(const QString &s);
QString kommatillpunkt(const QString &s);
// Skips n tags of a page: n times drops everything up to and including ">".
QString hoppataggar(const QString &s, int n);
QString barasiffror(const QString &s);
QString siffrorkomma(const QString &s);
// 'a-b' to 'a,a+1,...,b'; empty for any other form or when b < a. Throws
// std::invalid_argument when a bound is not a whole number ('1,5-3', '3-x',
// '3-'); the caller shows the message and ends the action.
QString intervallista(const QString &s);

// --- Case of Swedish texts
// One character as versaler raises it.
QChar upperSwedish(QChar c);
QString versaler(const QString &s);
QString gemener(const QString &s);
QString forstaversal(const QString &word);
QString namnversaler(const QString &name);
QString vandnamn(const QString &name);

// --- Swedish letters in web addresses and UTF-8 read as Windows-1252
QString urlkoda(const QString &s);
QString urlavkoda(const QString &s);
QString fixautf8(const QString &s);
QString tillutf8(const QString &s);

// --- Numbers. Parsing gives 0 on anything that is not a number as a whole.
bool numerisk(const QString &s);
// A whole number as a Swede types it into a field: an optional minus and ASCII
// digits, the thousands set apart by single blanks if at all ("10 000"; the
// no-break and narrow no-break spaces of copied Swedish text count as
// blanks), blanks around it allowed, and within 32 bits. Nothing else reads:
// "12,5", "10.000", "1 00", "1e3", "abc", an empty text.
std::optional<int> typatHeltal(const QString &s);
bool numerisk2(const QString &s);
double texttilltal(const QString &s);
// A number written in plain ASCII ("-1.5", "2e3", "5."; a leading '+' allowed), the
// whole text read as a C program would, to the nearest double: false for
// anything else (blanks, commas, a letter, out of range).
bool asciiTal(QStringView t, double &v);

// --- Dates as the tables write them.
// "yyyy-MM-dd" read as QDate::fromString reads it with that format (invalid otherwise).
QDate isoDatum(const QString &s);
// The date as QDate::toString writes it with "yyyy-MM-dd".
QString isoText(QDate d);
// The same ten characters written into `text`, for a date of a four-digit
// year; false (nothing written) for any other.
bool isoChars(QDate d, char16_t (&text)[10]);
int texttillheltal(const QString &s);
QString taltilltext(double value, int width, int decimals, int fillWidth);
QString heltaltilltext(int value, int width, int fillWidth);
QString fyllhoger(int width, const QString &s);
// Never puts more than 53 spaces in front.
QString fyllvanster(int width, const QString &s);

// --- Dates ("yyyy-mm-dd" text)
QString datumtext(const QString &s);
// A date as the database takes and compares it: "yyyy-mm-dd". A value read from a
// DATE column and a stored date text give the same.
QString sqldatum(const QDate &d);
QString sqldatum(const QVariant &v);
QString kortdatum(const QString &s);
QString dagmanad(const QString &s);

// --- Error pages returned by a download: the message to show, or empty.
QString webbfeltext(const QString &answer);
// `webHost` is the maker's web site, named in the message.
QString webbfeltext2(const QString &answer, const QString &webHost);

// --- Bet-type, track and code tables
int gettypnr(const QString &typ);
int gettypnr2(const QString &typ);
bool finnsmtidbana(const QString &bana);
bool finnsgradbana(const QString &bana);
bool finnsmtidbana2(const QString &bana);
int getbanavstand(const QString &bana1, const QString &bana2);
QString getbannr(const QString &bana);
QString divisionstext(const QString &kod);
QString distanstext(const QString &distans, const QString &startmetod, const QString &bana);
int bakframindex(const QString &typ, const QString &startmetod, int handicap, int spar);
QString signifikans(double t);

// --- Winning rows, system prices, fees and handicap time.
// Rows are 64-bit: 15 horses in each of 8 legs is 2 562 890 625 rows.
// The per-leg arrays start at leg 1; only the bet type's legs are read, and a
// leg beyond the end of an array counts as 0 horses and not hit.
void beraknavinstrader(const QString &typ, int ratt, std::span<const int> antal,
                       std::span<const int> vinnare, qint64 &ratt8, qint64 &ratt7,
                       qint64 &ratt6, qint64 &ratt5, qint64 &ratt4);
double systempris(const QString &typ, std::span<const int> antal);
double getinlavg(double pris);
QString tillaggstid(const QString &tid, const QString &handicap, const QString &distans);
double potens(double x, double a, double r);
