#pragma once

#include <QString>

class Progress;
class Tdm;

// The register of equation groups: which group is active, copying the
// equations of one group into another, and what goes with a deleted group.
namespace EquationGroups {

// The group number of a list line "<nr>   <namn>": the text before the first
// blank; 0 when there is no blank or no number before it.
int gruppnummer(const QString &rad);
// "<nr>   <namn>", as the copy dialog lists a group.
QString gruppnrad(int id, const QString &namn);

// Why a copy between the chosen lines cannot run, and which list to go back
// to (1 the source, 2 the target); an empty text when it can.
struct Kontroll
{
    QString fel;
    int falt = 0;
};
Kontroll kontrollera(Tdm &dm, const QString &franRad, const QString &tillRad);

// The highest group number stored; 0 when there is none. Throws DbError.
int hogstaId(Tdm &dm);

// Makes `id` the active group on the data module and in the settings row.
// Throws DbError when the row refuses it (the data module keeps it).
void aktivera(Tdm &dm, int id);

// " Ekvationsgrupp " and the active group's name, as the status bar shows it;
// without a group, or with one that has no equations, what is missing.
QString statustext(Tdm &dm);

// What a new user must do before ranking, own odds and bet suggestions mean
// anything: make an equation group, make it active and fit its equations.
// Empty when the active group exists and holds equations. Throws DbError.
QString saknas(Tdm &dm);

// Why no race can be ranked yet: saknas, else the placing settings not set
// (placeringSaknas); empty when neither stands in the way. A database error
// counts as nothing known to be missing.
QString rankningHindras(Tdm &dm);

// Whether the group may be deleted: the active group may not, since every
// ranking would then look for its equations in a group that is gone.
bool kanTasBort(const Tdm &dm, int id);

// Deletes the equations and their terms of a deleted group, all or none.
// Throws DbError.
void raderaEkvationer(Tdm &dm, int id);

// Copies every equation of group `fran` that group `till` does not already
// hold (same dependent variable, keys and excluded classes) with its terms,
// in one transaction: all of them or, on an error, none. Returns the number
// of equations added. Throws DbError.
int kopiera(Tdm &dm, int fran, int till, Progress &progress);

} // namespace EquationGroups
