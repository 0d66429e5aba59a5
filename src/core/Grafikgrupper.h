#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Tdm;
class UnansweredInsert;

// Chart groups: named sets of up to 15 per-start variables that the ranking
// window draws side by side for the starters of a race.
namespace Grafikgrupper {

constexpr int MaxVariabler = 15;

struct Grupp
{
    int id = 0;
    QString grupp;
};
struct Rad
{
    int rad = 0;
    QString variabel;
};

// Every group by number. Throws DbError.
QList<Grupp> grupper(Tdm &dm);
// The group's variables by position. Throws DbError.
QList<Rad> rader(Tdm &dm, int id);
// The names of every variable, by id. Throws DbError.
QStringList allaVariabler(Tdm &dm);

// A new group with the next number; returns it. A group whose commit went
// unanswered waits in `osvarad` until the server says whether it holds it;
// when it does, that group is the new one. Throws DbError.
int nyGrupp(Tdm &dm, UnansweredInsert &osvarad, const QString &grupp);
void bytNamn(Tdm &dm, int id, const QString &grupp);
// The group and its variables, in one transaction. Throws DbError.
void taBortGrupp(Tdm &dm, int id);

enum class Tillagg { Ok, Tomt, RedanVald, Full };
// Adds a variable last in the group; nothing when the name is empty, the
// group holds it already or holds 15. Throws DbError.
Tillagg laggTill(Tdm &dm, int id, const QString &variabel);
// Takes a variable out and closes the gap in the positions. Throws DbError.
void taBort(Tdm &dm, int id, int rad);

// One bar series of a group drawn for a race: the variable's values per start.
struct Serie
{
    QString titel;
    QList<double> varden;
};
struct Stapeldiagram
{
    QStringList etiketter; // the starts' posts, in the race's rank order
    QList<Serie> serier;
    bool forMangaVariabler = false; // "Högst 15 variabler kan väljas"
};
// The catalogue variable a group row names: its id (-1 when the catalogue
// holds no such name) and the name found. The row's text is looked up as it
// stands; a text made of a number, blanks and a name ("19 KuskV75P") is looked
// up by the name. Throws DbError.
struct Variabel
{
    int id = -1;
    QString namn;
};
Variabel variabel(const Tdm &dm, const QString &variabel);

// The group's variables for the starts of race `tvlid`, ordered by rank
// (`beroende` 1) or time rank, each looked up by variabel(); a name that is no
// per-start variable gives a series of zeros. Throws DbError.
Stapeldiagram stapeldiagram(Tdm &dm, int id, int tvlid, int beroende);

} // namespace Grafikgrupper
