/*
 * Keeps the choice in two separate lists: dsFirst for horses per leg and dsddgreen for single
 * combinations, the latter tied to the candidates in dsdd by id and by the candidate's vald mark.
 * Clicks add through addera or adderagreen and remove through tabortdialog or tabortgreen. The row
 * count of horse mode rests on gard, which the adding and removing methods leave alone, so
 * raknagard has to run before beraknarader.
 */
#include "DdVal.h"

#include "Tdm.h"
#include "UnitLib.h"

#include <algorithm>

void DdVal::rensa()
{
    dsFirst.clear();
    dsdd.clear();
    dsddgreen.clear();
    ddlopnr = 0;
    gard[0] = gard[1] = gard[2] = 0;
    spelplus = false;
}

bool DdVal::harvald(int avd, int spar) const
{
    return std::any_of(dsFirst.cbegin(), dsFirst.cend(), [&](const DdForsta &f) { return f.avd == avd && f.spar == spar; });
}

bool DdVal::finnsidsfirst(int kol, int rad) const
{
    return harvald(1, rad) && harvald(2, kol);
}

bool DdVal::finnsidsddgreen(int kol, int rad) const
{
    return std::any_of(dsddgreen.cbegin(), dsddgreen.cend(),
                       [&](const DdEnkelrad &e) { return e.avd1 == rad && e.avd2 == kol; });
}

void DdVal::skapaFirst(const Tdm &dm, const DdLopp &lopp, int avd, int spar)
{
    QString namn, pv;
    dm.gethorsepvalue(QString::number(lopp.tvlid(avd)), QString::number(spar), namn, pv);
    DdForsta f;
    // Numbers go up from 1 after rensa and are not given back on removal, so the highest id still
    // marks the latest choice.
    f.id = ++ddlopnr;
    f.avd = avd;
    f.spar = spar;
    f.pv = texttilltal(pv);
    f.horse = namn.left(24);
    dsFirst.append(f);
}

int DdVal::tabortdialog(const DdLopp &lopp, int avd, int nr)
{
    // As many tries as the leg has posts: a post chosen twice goes at once.
    int borta = 0;
    for (int i = 0; i < lopp.antal(avd); ++i) {
        const auto it = std::find_if(dsFirst.begin(), dsFirst.end(),
                                     [&](const DdForsta &f) { return f.avd == avd && f.spar == nr; });
        if (it == dsFirst.end())
            break;
        dsFirst.erase(it);
        ++borta;
    }
    return borta;
}

bool DdVal::addera(const Tdm &dm, const DdLopp &lopp, int kol, int rad)
{
    bool ny = false;
    if (!harvald(1, rad)) {
        skapaFirst(dm, lopp, 1, rad);
        ny = true;
    }
    if (!harvald(2, kol)) {
        skapaFirst(dm, lopp, 2, kol);
        ny = true;
    }
    return ny;
}

bool DdVal::adderagreen(const Tdm &dm, const DdLopp &lopp, int kol, int rad, const QString &egen,
                        const QString &operatorodds)
{
    // A candidate with vald 1 already has its row in dsddgreen; a second click on it adds nothing.
    auto kand = std::find_if(dsdd.begin(), dsdd.end(), [&](const DdKandidat &k) { return k.avd1 == rad && k.avd2 == kol; });
    if (kand != dsdd.end() && kand->vald == 1)
        return false;
    DdEnkelrad e;
    e.avd1 = rad;
    e.avd2 = kol;
    QString pv1, pv2, streck1, streck2;
    dm.gethorsepvaluebytvlidspar(lopp.tvlid1, rad, e.horse1, pv1, streck1);
    dm.gethorsepvaluebytvlidspar(lopp.tvlid2, kol, e.horse2, pv2, streck2);
    e.horse1 = e.horse1.left(22);
    e.horse2 = e.horse2.left(22);
    e.pvalue = std::max(texttilltal(pv1), texttilltal(pv2));
    e.odds = int(texttilltal(egen));
    e.ddodds = int(texttilltal(operatorodds));
    if (kand == dsdd.end()) {
        // A row outside the candidates gets a number above both lists, since tabortgreen erases a
        // candidate's row by id and an equal number would go with it. Candidates 1 to 40 and a
        // chosen row 41 give 42.
        int hogst = 0;
        for (const DdKandidat &k : std::as_const(dsdd))
            hogst = std::max(hogst, k.id);
        for (const DdEnkelrad &r : std::as_const(dsddgreen))
            hogst = std::max(hogst, r.id);
        e.id = hogst + 1;
    } else {
        e.id = kand->id;
        e.streck = streck2;
        kand->vald = 1;
    }
    dsddgreen.append(e);
    return true;
}

void DdVal::tabortgreen(int kol, int rad)
{
    auto kand = std::find_if(dsdd.begin(), dsdd.end(), [&](const DdKandidat &k) { return k.avd1 == rad && k.avd2 == kol; });
    if (kand != dsdd.end()) {
        if (kand->vald == 1) {
            const int id = kand->id;
            dsddgreen.erase(std::remove_if(dsddgreen.begin(), dsddgreen.end(), [&](const DdEnkelrad &e) { return e.id == id; }),
                            dsddgreen.end());
        }
        // Clearing the mark lets adderagreen take the candidate again.
        kand->vald = 0;
        return;
    }
    // No candidate has these posts, so the row is looked up by its posts instead of by id.
    const auto it = std::find_if(dsddgreen.begin(), dsddgreen.end(),
                                 [&](const DdEnkelrad &e) { return e.avd1 == rad && e.avd2 == kol; });
    if (it != dsddgreen.end())
        dsddgreen.erase(it);
}

int DdVal::beraknarader(bool enkelrader)
{
    if (enkelrader)
        return int(dsddgreen.size());
    // Three horses in leg 1 and four in leg 2 give 12 rows; a leg without a horse gives 0.
    rader = gard[1] * gard[2];
    return rader;
}

void DdVal::raknagard()
{
    gard[1] = gard[2] = 0;
    // The test on avd keeps the index inside gard, whose element 0 is not used for a leg.
    for (const DdForsta &f : std::as_const(dsFirst))
        if (f.avd == 1 || f.avd == 2)
            ++gard[f.avd];
}
