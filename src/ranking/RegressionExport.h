#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Progress;
class Tdm;

// "Export till Excel": the starts of a period with their placing or time and
// the chosen variables as an XML Spreadsheet 2003 workbook, with the
// spreadsheet's own LINEST over them below the data, and a text file of the
// choices beside it.
namespace RegressionExport {

// The fixed items of the check list, in order, before the variables.
enum Fast { Datum, Bana, Lopp, Spar, Ranktal, Tid, Plac, TidsPlac, AntalFasta };

struct Val
{
    QStringList poster; // the check list's items
    QList<bool> bock;   // ticked
    QList<int> varid;   // per item: the variable (0 for the fixed items)
    QList<bool> procentpost; // per item: the percent form "_P"
    bool procent = false;    // "%-variabler"
    bool ingaRamlopp = false;
    bool skattning = true;
    bool tid = false;        // "Beroende variabel" is "Tid"
    QDate from, tom;
    QString bana;            // track code, empty for any
    QString lopp, startsatt, distans; // empty for any
    int comboIndex[4] = {0, 0, 0, 0}; // "Bana", "Lopp", "Starts", "Dist" as the list file keeps them

    bool ar(int post) const { return post >= 0 && post < bock.size() && bock[post]; }
};

// The check list with its defaults: the fixed items, then each catalogue
// variable (raw, and with "%-variabler" also "_P"); ticked the first five and
// "Plac" or "TidsPlac" by the dependent variable.
void initclist(const Tdm &dm, Val &v);
// The file name without extension, e.g. "190811_AK_Z_L_N_P".
QString skapafilnamn(const Val &v);
// 0 neither form ticked, 1 the plain one, 2 the percent one, 3 both.
int getptyp(const Val &v, int varid);
// False when no variable is ticked; otherwise completes the fixed ticks and
// "Inga ramlopp" for the bet-share variables 39 and 40.
bool finnsvariabler(Val &v);

struct Export
{
    int antobs = 0;
    QString xmlfil;
    QString txtfil;
};
// Writes `mapp`/`namn`.xml (under a temporary name, renamed when complete)
// and its list file. Throws DbError; a file that cannot be written throws
// std::runtime_error with the system's text.
Export skapaxmlexcel(const Tdm &dm, const Val &v, const QString &mapp, const QString &namn, Progress &progress);
// The list file of the choices: eleven lines, CR LF.
QByteArray clist(const Val &v, int antobs);

// Takes over equation `mlrid` of the active group and dependent variable as
// the choice: percent forms on, its period, start method, distance, "Inga
// ramlopp" when its excluded classes hold "U", and a tick on each term's
// variable in the term's form. False when there is no such equation.
bool taover(const Tdm &dm, int mlrid, Val &v);

// A saved list file applied to a choice (rebuilt from the catalogue as its
// line 8 says); `antobs` from line 11. False when the text is no list file.
bool loadclist(const Tdm &dm, const QByteArray &text, Val &v, int &antobs);

} // namespace RegressionExport
