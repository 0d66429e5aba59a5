#pragma once

#include <QList>
#include <QString>

class Tdm;

// The rule hits of `kommstat` turned into the sentences the comment windows
// and the printed list "Alla kommentarer" show.
namespace Kommentarer {

// A template with up to three markers, each replaced at its first place only:
// "#" by the post, "@@" by the value, "@" by the subject. A template without
// "@" gets the subject and a blank in front.
QString mening(const QString &mall, const QString &spar, const QString &varde, const QString &subjekt);

// One hit with what its sentence is built from.
struct Traff
{
    int tvlid = 0;
    int spar = 0;
    int kommid = 0;
    int typ = 0;
    int varde = 0;
    int horseid = 0;
    QString subjekt;  // the horse, for rules 10 and 11 the driver (turned round), re-capitalised
    QString kommentar1, kommentar2;
    QString plac;     // the start's placing, empty before the race
    bool medStart = false; // the start and its horse are stored
};

// The hits of races first..last ordered by race and post. `avenUtanStart`:
// keep hits whose start or horse is missing (the printed list does; the
// windows drop them). Throws DbError.
QList<Traff> traffar(Tdm &dm, int first, int last, bool avenUtanStart);

// The value a window shows and the template it uses: rule 5 counts the
// horse's straight wins as of `datum` and says `femEtt` for a single one;
// rule 19 gets a comma after its first digit.
QString fonstermening(Tdm &dm, const Traff &t, const QString &mall, const QString &datum, const QString &femEtt);

struct Rad
{
    QString avd;       // race id minus first plus one
    QString kommentar;
    QString plac;      // "* 1 *" for a winner
};

// "Kommentarer" of a bet type's legs: the first comment of each leg (typ 1
// or 2), a separator, then every statistics-only hit (typ 0). `first` and
// `last` come back as the legs' race ids.
QList<Rad> kommavd(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, int &first, int &last);

// Every hit of the race day, each its own line (`plac` stays empty).
QList<Rad> visakomm(Tdm &dm, const QString &datum, const QString &bana, int &first, int &last);

// The printed list: race number and sentence per hit of races first..last;
// a hit without its start prints with an empty subject.
QList<Rad> rapport(Tdm &dm, int first, int last);

// The race's heading for the race program: the `anm` of its first
// `kommentar` row; `finns` false when it has none.
QString rubrik(Tdm &dm, int tvlid, bool &finns);
// Changes the race's first `kommentar` row, or adds one with the next id.
void sparaRubrik(Tdm &dm, int tvlid, const QString &anm);

} // namespace Kommentarer
