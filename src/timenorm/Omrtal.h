#pragma once

#include <QString>

#include <array>
#include <functional>

class Progress;
class Tdm;

// The 32 factors of `omr` as the conversion-factor window edits them: field i
// (Edit1 is 0) is the group i / 4 in the order "V" (volt), "A" (auto), "N"
// (slightly heavy), "T" (heavy), "G" (break), "1", "2", "3" (handicap 20, 40,
// 60 m), at distance class i % 4 + 1.
using Omrfalt = std::array<QString, 32>;

// The `typ` and `dist` codes of field i.
QString omrfaltTyp(int i);
QString omrfaltDist(int i);

// The stored factors as texts with a decimal comma; fields without a row stay empty.
Omrfalt laddaomr(Tdm &dm);

// A field's text as the factor it holds. Digits with one decimal comma or
// point are a factor; anything else (empty included) is not.
bool omrfaltVarde(const QString &text, double &varde);

// Field i's caption as the window shows it: group and distance, "Volt 1640".
QString omrfaltNamn(int i);

// Adds the rows of `omr` that a database made before they were seeded lacks
// (factor 1, as a conversion reads a missing row), so that every field has its
// row to be saved in. Returns the rows added. Throws DbError.
int omrraderFinns(Tdm &dm);

// Stores every field that holds a factor in its row of `omr` (rows are only
// updated), all in one transaction. Returns the fields that were not stored
// because their text, not empty, is not a factor, so that the window can say
// so. Throws DbError, and stores nothing, when an update is refused or a
// field's row is missing (the text names those fields).
QList<int> sparaomrtider(Tdm &dm, const Omrfalt &falt);

// A computed factor as the window shows it: three decimals, a comma.
QString omrfaltText(double varde);

// Computes the factors afresh from every horse's past races into `falt`
// (fields without samples keep their text; "Volt" and "Auto" always get a
// value) and then stores them as sparaomrtider does (a DbError of the save
// leaves `falt` computed but nothing stored). The progress counts
// horses; the run cannot be interrupted. `panel` gets the status texts.
QList<int> TIDPERDIST2(Tdm &dm, Omrfalt &falt, Progress &progress,
                       const std::function<void(const QString &)> &panel = {});
