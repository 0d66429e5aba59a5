#pragma once

#include "Spelutskrift.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class BandedReport;
class ReportTable;

// The report forms of the bet-suggestion and random-system windows, laid out
// on the report layer: each fills `tabell` with its rows and `rapport` with
// its bands (preview, print and PDF through ReportOutput).
namespace Spelrapporter {

// The frame, one line per leg (coupon and leg, horses, reserves, price);
// `titel` names the game, date and track, `rader` the rows-and-price text.
void ram(BandedReport &rapport, ReportTable &tabell, const QString &titel, const QString &rader,
         const std::vector<UtskriftSpelRad> &rows, bool kuponger = false);

// The ranking of the legs' starts, grouped by leg ("Avd") or race ("Lopp").
// `division` gives the class name of a placing code (the "V" and "U" codes have none).
void ranking(BandedReport &rapport, ReportTable &tabell, const QString &rubrik, const QString &typ,
             const QString &datum, const QString &bannamn, bool lopp, const std::vector<UtskriftProgRad> &rows,
             const std::function<QString(const QString &)> &division = {});

void kommentarer(BandedReport &rapport, ReportTable &tabell, const QString &datum, const QString &typ,
                 const QString &bannamn, const std::vector<UtskriftKommentarRad> &rows);

// The leg grid with drivers under the leg headings (8, 7 or 6 columns by game).
void grid(BandedReport &rapport, ReportTable &tabell, const QString &typ, const QString &titel,
          const QStringList &rubriker, const std::vector<UtskriftGridRad> &rows, bool tid);

} // namespace Spelrapporter
