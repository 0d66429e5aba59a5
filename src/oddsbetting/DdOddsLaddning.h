#pragma once

#include <QString>
#include <QTime>

class Clock;
class MemberFiles;
class Progress;
class Tdm;

// What the daily-double window's load of the member file "ddoddsfil.txt" gave.
struct DdOddsLaddning
{
    // The file was fetched, is dated today or later, and every double in it
    // was stored (false also when a later double was dated before today and
    // passed over).
    bool funnen = false;
    QString ddtid;  // time of the odds, "hh:mm"
    // Turnover of the chosen race day's double (its date, track and double
    // type); empty when the file holds no line of it. A file lists several
    // tracks' doubles, and another track's pool is no figure of this one.
    QString ddoms;
    // An error box to show: a file that could not be read or stored. A
    // missing file or a file of an earlier day says nothing; a refused account,
    // a server error, a redirect or an error page says why.
    QString message;
    int heads = 0; // doubles stored
};

// The time of the odds: the file's "h:m" with two digits each side, or the
// clock's time when that is later (the odds are as new as the fetch).
QString ddoddstid(const QString &filtid, const QTime &nu);

// The double a window shows: the race day's date ("yyyy-mm-dd"), its track
// and the double type (1 daily double, 2 lunch double). An empty track: no
// race day chosen yet.
struct DdVald
{
    QString datum, bana;
    int typ = 1;
};

// Fetches the file through the member area and stores its doubles in
// `ddaishuv` and `ddais` under the time above. A file whose first double is
// dated before today stores nothing; a later double dated before today is
// passed over. The file is read whole first: a line that cannot be read
// stores nothing of it. The turnover reported is that of `vald`'s double.
DdOddsLaddning laddaddodds(Tdm &dm, MemberFiles &files, const Clock &clock, Progress &progress,
                           const DdVald &vald = {});
