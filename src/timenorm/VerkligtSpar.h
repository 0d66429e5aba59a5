#pragma once

#include <QString>

#include <functional>

class Progress;
class Tdm;

// The conversion test window's reading of a typed time: the first comma goes
// ("15,2" is 152 tenths above one minute), and the text must then start with
// two digits or commas when it holds the auto-start letter (either case),
// three otherwise.
QString provtidUtanKomma(const QString &tid);
bool provtidGiltig(const QString &tid);

// The handicap class of a past-race line for a handicap in metres: 20, 40, 60,
// 80 and 100 m are 1 to 5, anything else 0.
int tillaggsklass(int meter);

struct VerkligtSparResultat
{
    int starter = 0;   // volt starts of the period
    int andrade = 0;   // past-race lines given the start's actual post
    QString sista;     // date, track and race number of the last start
};

// Brings the actual post (`verklspar`), the drawn post and the handicap class
// of the period's volt starts into the horse's matching past-race line
// (`lopp`, same horse, date, track and race number), where the line's actual
// post differs; starts without an actual post are passed over. The past-race
// lines are read once and matched in memory; the changes are stored together
// at the end in one transaction. Throws DbError when they are refused: every
// line is then as it was and the run does not say " KLART!". `panel` gets the
// status texts of panels 1 to 3. The run cannot be interrupted.
VerkligtSparResultat verkligtspar(Tdm &dm, const QString &from, const QString &tom, Progress &progress,
                                  const std::function<void(int, const QString &)> &panel = {});
