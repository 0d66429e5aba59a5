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

// Stores every field that holds a factor in its row of `omr` (rows are only
// updated). Returns the fields that were not stored because their text, not empty, is not a
// factor, so that the window can say so. A failing update is passed over.
QList<int> sparaomrtider(Tdm &dm, const Omrfalt &falt);

// A computed factor as the window shows it: three decimals, a comma.
QString omrfaltText(double varde);

// Computes the factors afresh from every horse's past races into `falt`
// (fields without samples keep their text; "Volt" and "Auto" always get a
// value) and then stores them as sparaomrtider does. The progress counts
// horses; the run cannot be interrupted. `panel` gets the status texts.
QList<int> TIDPERDIST2(Tdm &dm, Omrfalt &falt, Progress &progress,
                       const std::function<void(const QString &)> &panel = {});
