#pragma once

#include <QString>

// A word counted in a text the user reads, in both numbers: "1 tävlingsdag",
// "3 tävlingsdagar". A participle that goes with it belongs in both forms
// ("lopp rankat", "lopp rankade").
struct CountedWord
{
    QString one;
    QString many;

    QString count(qint64 n) const { return QString::number(n) + u' ' + (n == 1 ? one : many); }
};
