#pragma once

#include <QString>

#include <array>
#include <optional>

class Tdm;

// What the four settings dialogs ("Variabelinställning", "Urval", "Färger",
// "Startdatum") read and write, apart from their windows. Every edit is
// checked before anything is set or written: a dialog either stores all it
// shows or nothing, and a failing write is reported, never passed over.
namespace SettingsEdits {

// A number as the user types it, read by typatTal: "1,5" is 1.5, "1 234,5"
// has its thousands apart. Nothing when it is no number.
std::optional<double> tal(const QString &text);

// "Tidstillägg" in seconds as whole tenths, halves to the even neighbour:
// "1,5" gives 15, "1,25" gives 12. Nothing when it is no number.
std::optional<int> tidstillaggTiondelar(const QString &sek);
// Tenths of a second as the dialog shows them: 15 gives "1,5".
QString tidstillaggText(int tiondelar);

// "Variabelinställning": the edits as texts, the choices as flags.
struct Beroende
{
    bool tid = false;       // "Tid" chosen as the dependent variable
    QString plac;           // "Placering oplacerad häst", placing
    QString tidplac;        // the same for the time model
    QString tidstillagg;    // seconds
    QString placvinnare;
    QString bestatidantal;
    QString ekvgrp;
    bool maskintid = false; // "Maskintid", else "Bästa tid"
    QString mtidant;
    QString mtidfors;
    QString overlagsen;
    bool utvardering = false;
};

// The dialog's contents from row 1 of `installning` and the data module.
Beroende lasBeroende(Tdm &dm);

// The edit that stops a save and why; `falt` names the edit (its objectName).
struct Fel
{
    QString falt;
    QString text;
};

// The first edit that stops a save: an empty required edit ("Placering
// måste anges" ...), or a number edit that holds no whole number (read as
// every field reads one: "10 000" is a whole number, "2,5" is not).
std::optional<Fel> kontrollera(const Beroende &b);

// Sets the data module's fields and writes row 1 of `installning` (updated,
// or inserted when missing). "Antal tider" of the machine time left empty
// becomes 5; a "försämring" left empty keeps the field's value (kontrollera
// refuses either typed as no whole number). Ticking "Utvärdering" the first time in the run empties `mtidchg`.
// Call only when kontrollera found nothing. Throws DbError when the row
// cannot be written; the fields are then left as they were. Of a row that
// exists only the settings that differ from `lasta` (what the dialog showed
// when it opened) are written, so that a setting another window or program
// copy changed since keeps its value.
void sparaBeroende(Tdm &dm, Beroende &b, const Beroende &lasta);

// "Urval": the mask of `parm`.`modell`, "X" for a ticked box, "Z" for one
// that is not, in the order Startsätt, Distans, Division, Bana.
QString urvalMask(const std::array<bool, 4> &rutor);
// The boxes a stored mask ticks: the first three on "X", "Bana" unless its
// fourth character is "Z" (so a short mask ticks it).
std::array<bool, 4> urvalRutor(const QString &modell);
// The stored mask of row 1 of `parm`; nothing when the row is missing.
// Throws DbError.
std::optional<QString> lasUrval(Tdm &dm);
// Stores the mask in row 1 of `parm` and `bortdivision` (in upper case) in
// row 1 of `installning`, the data module's cache with them, in one
// transaction. Throws DbError.
void sparaUrval(Tdm &dm, const QString &mask, const QString &bortdivision);

// "Färger": the seven colour rows 0..6 and the band bounds as texts.
struct Farg
{
    int r = 0, g = 0, b = 0;
};
struct Farger
{
    std::array<Farg, 7> farg;
    QString aTill, bFran, bTill, cFran, cTill, dFran;
};
Farger lasFarger(Tdm &dm);
// The first bound that stops a save: A to, B from and B to must be
// numbers; C and D bounds may be blank but must otherwise be numbers.
std::optional<Fel> kontrollera(const Farger &f);
// Writes rows 0..6 of `color` in one transaction (after kontrollera found
// nothing). Throws DbError; nothing is then written.
void sparaFarger(Tdm &dm, const Farger &f);

// "Startdatum": the days back shown in the start list; "365" when none is stored.
QString lasStartdagar(Tdm &dm);
// Nothing wrong, or why the text is not a number of days.
std::optional<Fel> kontrolleraStartdagar(const QString &dagar);
// Stores the days in row 1 of `installning` and the data module. Throws DbError.
void sparaStartdagar(Tdm &dm, const QString &dagar);

} // namespace SettingsEdits
