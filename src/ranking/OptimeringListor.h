#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class Tdm;

// The optimiser window's lists: the catalogue as offered for test, the one
// test list (optvar), the own saved set (opttest), and the results of an
// equation's last test run (optres).
namespace OptimeringListor {

struct Variabel
{
    int lopnr = 0;
    QString variabel;
    int id = 0; // 200 + n for the square of n
};

// The catalogue from id 1 on, without 59 and 60; with `kvadrat` each
// variable is followed by its square ("namn2", id + 200).
QList<Variabel> skapavariabler(const Tdm &dm, bool kvadrat);

// Which variables a choice of "Välj testvariabler" lets through: 0 all,
// 1 "Alla utom odds,streck", 3 "Säkra variabler".
bool tillatenvariabel(int typ, int id);

// "Töm testvariabler".
void tomtestvariabler(const Tdm &dm);
// Fills the test list from `variabler` by the choice `typ`, each variable raw
// and in percent; for an auto-start equation (`startsatt` "A") not 43 and 243.
// Returns the number of test variables. The list is replaced in one
// transaction: on DbError it stays as it was.
int hemtaalla(const Tdm &dm, const QList<Variabel> &variabler, int typ, const QString &startsatt);
// "Egna variabler": the test list becomes the saved own set, in one
// transaction (on DbError the list stays as it was).
int hemtaegna(const Tdm &dm);
// "Spara testvariabler": the test list becomes the saved own set, in one
// transaction: on DbError the old set stays.
void sparatestvariabler(const Tdm &dm);
// A double click on the catalogue: false when the list holds it already.
bool laggtill(const Tdm &dm, int varid, const QString &proc);
// A double click on the test list: the test variable becomes an automatic term
// of the equation. False, and nothing changes, when the equation holds it.
bool flyttatillekvation(const Tdm &dm, int mlrid, int optvarid);
// Picking an equation: the test list becomes the variables of its last test
// run, in one transaction (on DbError the list stays as it was).
int hamtaoptres(const Tdm &dm, int mlrid);

// The name shown for a term or test variable: the catalogue name, "2" after a
// square, "Placering" or "Tid" for the constant row.
QString visatnamn(const Tdm &dm, int varid, int beroende);

struct Optres
{
    int id = 0;
    int varid = 0;
    QString proc;
    QString sign;
    QString variabel;
    QString tkn; // the variable's sign character
    QVariant fvarde, rank, ranktal, vinnare, antvinnare, antlopp, snittodds, antplats, platsodds, platsproc;
    // The row is drawn in the wrong-sign colour.
    bool feltecken() const { return !tkn.isEmpty() && tkn != sign; }
};
QList<Optres> optresrader(const Tdm &dm, int mlrid);

// The seven orders of "Sortering": the field and whether it falls.
struct Ordning
{
    QString falt;
    bool fallande;
};
Ordning sortering(int val); // 0 "F-värde" .. 6 "Snittodds plats "
void sortera(QList<Optres> &rader, int val);

// The heads of the active group and dependent variable, in id order.
struct Huvud
{
    int id = 0;
    QString startsatt, distans, division, bana, bortdivision;
    QVariant antal, antlopp, fvarde, bortfall, snittodds, antplats, platsodds, winproc, platsproc;
    QString from, tom; // "yyyy-mm-dd"
    bool dagensdatum = false;
};
QList<Huvud> huvuden(const Tdm &dm);
// The from-date, to-date and "Tom idag" of a head.
void sparaDatum(const Tdm &dm, int mlrid, const QString &from, const QString &tom, bool dagensdatum);

struct Term
{
    int id = 0;
    int varid = 0;
    QString proc, variabel, sign, manuell;
    QVariant medel, bvarde, varians, tvarde;
    bool feltecken = false; // the coefficient contradicts the sign character and no twin term explains it
};
QList<Term> termrader(Tdm &dm, int mlrid);
// A term row edited in the grid: its coefficient and "A" automatic or "M" manual.
void sparaTerm(const Tdm &dm, int id, const QVariant &bvarde, const QString &manuell);
// The excluded divisions of a head, as typed.
void sparaBortdivision(const Tdm &dm, int mlrid, const QString &bortdivision);

struct Test
{
    int id = 0;
    int varid = 0;
    QString proc, variabel;
};
QList<Test> testrader(const Tdm &dm);

} // namespace OptimeringListor
