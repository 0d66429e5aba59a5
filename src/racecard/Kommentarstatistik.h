#pragma once

#include <QList>
#include <QString>

class Progress;
class Tdm;

// How each comment rule has paid: the placings of its hits are brought in
// from the starts, then every rule's counts are taken afresh from `kommstat`,
// so a rerun on the same data gives the same table.
namespace Kommentarstatistik {

struct Regel
{
    int nr = 0;
    QString kommentar, kommentar1, kommentar2;
    int antal = 0, vinster = 0, plats = 0, ackvinstodds = 0, plac = 0;
    int totantal = 0, totvinster = 0, totproc = 0;
    double proc = 0, snittodds = 0, vinstkr = 0;
    int sort = 0, vinstkrsort = 0;
    // Shown, not stored; only with antal at least 1.
    QString medel() const;
    QString platsproc() const;
};

enum class Ordning { Nr, Proc, Vinstkr, Totproc };
// The rules in the chosen order (descending for the figures, then by number). Throws DbError.
QList<Regel> regler(Tdm &dm, Ordning ordning);

// "Lägg till kommentarstatistik", in one transaction; the progress counts its
// stages. Throws DbError (nothing is then changed).
void berakna(Tdm &dm, Progress &progress);

// The bar chart's values: rule 1..20's win share as a whole number, 0 for a rule without a row.
QList<double> vinstandelar(const QList<Regel> &regler);

// The rules' names and templates, together. Throws DbError.
void sparaTexter(Tdm &dm, const QList<Regel> &regler);

// "Spara placering": the placing of every comment text of a start still
// without one (plac NULL or empty), taken from its start. Escape stops after
// the current row. Throws DbError at the first refusal; the rows filled before it stay.
struct Placeringar
{
    int sparade = 0; // comment texts given a placing
    bool avbruten = false;
};
Placeringar sparaPlaceringar(Tdm &dm, Progress &progress);

} // namespace Kommentarstatistik
