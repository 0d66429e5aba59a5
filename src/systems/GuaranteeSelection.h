#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class Tdm;

// The templates whose guarantee text gives stated ranges: the criteria of
// the dialog "Urval av system", their checks, the textual filter
// `garantiurval`, and the run that fills `redurv` for the print.
namespace GuaranteeSelection {

// The fields of the dialog: from and to of A, C, D, E and F (index 0 A ..
// 4 F), the number of guarded legs (0: any) and the two check boxes.
struct Kriterier
{
    std::array<QString, 5> fran;
    std::array<QString, 5> till;
    int garderade = 0;
    bool chanssystem = false;
    bool reducerade = true;
};

// Which field a failed check points at: 2 x group + 0 for "from", + 1 for
// "to"; `Reducerade` for the check box.
inline constexpr int Reducerade = 10;
struct Kontroll
{
    QString fel; // empty: the criteria pass
    int falt = -1;
};

// The checks of OK in their order; clears the fields that follow an empty
// C or D "from", as the dialog does.
Kontroll kontrollera(Kriterier &k);

// Whether a template with these guarantee lines and guarded legs passes.
bool garantiurval(const QStringList &rader, int garderade, const Kriterier &k);

// The p of the first line containing "Chans" ("Chanssystem <p> %"); empty
// when there is none.
QString chans(const QStringList &rader);

// The heading's range texts: "A = <from> - <to>" first, then those of C, D,
// E and F whose two fields hold text (empty where not).
std::array<QString, 5> rubriker(const Kriterier &k);

struct Rad
{
    int nr = 0;
    QString typ;
    int garderade = 0;
    int antkup = 0;
    QString chans;
};

// Empties `redurv` and fills it with the templates that pass, in one
// transaction; returns them in template-number order.
QList<Rad> systemurval(Tdm &dm, const Kriterier &k);

} // namespace GuaranteeSelection
