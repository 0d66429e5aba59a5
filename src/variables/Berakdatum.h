#pragma once

#include <QString>

class Tdm;

// The computed-up-to dates of the walk-forward statistics (`berakdatum`, one
// row per statistic number).

// The stored date and track code of statistic `id`; both empty when the row is missing.
void getberak(Tdm &dm, int id, QString &datum, QString &bana);

// Stamps statistic `id` as computed up to the day before today. `datum` and
// `bana` are what the caller counted last; they are not stored.
void updberakdatum(Tdm &dm, int id, const QString &datum, const QString &bana);
