/*
 * Keeps the choices made in a daily-double window: horses in dsFirst, candidate single rows in
 * dsdd, chosen single rows in dsddgreen and coupons in dsKup. In single-row mode skapagreenarr
 * builds the candidates, nestahastEnkel moves them one by one to the chosen rows and skapakuponger
 * groups those into coupons. In horse mode nestahastHast walks through the sorted starts with
 * m_nastaStart as its position. Running ids tie the lists together and tell foregaendehast what
 * was chosen last. The look-ups accept unset grids and starters pointers.
 */
#include "DailyDoubleChoices.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// The matrix is indexed with the leg-2 post first, and index 0 is unused, so posts outside
// 1..DdMaxPost give 0 instead of reading outside it. Under the default rounding mode a half goes
// to the even number: 12.5 gives 12 and 13.5 gives 14.
int DdGrids::ownOdds(int avd1, int avd2) const
{
    if (avd1 < 1 || avd1 > DdMaxPost || avd2 < 1 || avd2 > DdMaxPost)
        return 0;
    return int(std::nearbyint(sharr[avd2][avd1]));
}

// An empty or non-numeric text gives 0 here, the same as a written "0"; the green test in ddGreen
// reads the text itself and can tell them apart.
int DdGrids::operatorOdds(int avd1, int avd2) const
{
    if (avd1 < 1 || avd1 > DdMaxPost || avd2 < 1 || avd2 > DdMaxPost)
        return 0;
    return operatorText[avd2][avd1].trimmed().toInt();
}

// ---- candidate single rows and coupons ----

void DailyDoubleChoices::skapagreenarr(bool enbartGrona, int rankIndex1, int rankIndex2)
{
    dsdd.clear();
    if (!grids)
        return;
    // Only a valid interval filters. With the first box empty, or the second empty or below the
    // first, the rank test is left out. Indexes 3 and 9 stand for 4 and 10, so ranks 3 and 6 pass
    // with sum 9 while 5 and 6 fail with 11.
    const bool interval = ddRankInterval(rankIndex1, rankIndex2) == DdRankInterval::Ok;
    const int from = ddRankValue(rankIndex1);
    const int to = ddRankValue(rankIndex2);
    const auto passes = [&](const DdCell &c) {
        if (enbartGrona && !ddGreen(grids->ownOdds(c.avd1, c.avd2), grids->operatorText[c.avd2][c.avd1]))
            return false;
        if (!interval)
            return true;
        // A missing start counts as rank 0. With no starts at all the sum is 0, below the lowest
        // possible bound of 2, so an interval then refuses every cell.
        const int sum = starters ? starters->v39(1, c.avd1) + starters->v39(2, c.avd2) : 0;
        return from <= sum && sum <= to;
    };
    // The ids follow the list order from 1, and foregaendehast relies on that to find the latest
    // one taken.
    int id = 0;
    for (const DdCell &c : ddCandidateOrder(grids->sharr, grids->ant1, grids->ant2, passes))
        dsdd.append({++id, c.avd1, c.avd2, 0});
}

void DailyDoubleChoices::skapakuponger(bool lunch)
{
    dsKup.clear();
    if (!grids)
        return;
    QList<DdCell> chosen;
    for (const DdSingleRow &r : dsddgreen)
        chosen.append({r.avd1, r.avd2});
    int id = 0;
    for (const DdCoupon &c : ddCoupons(chosen, grids->ant1, grids->ant2, lunch)) {
        DdKupRow k;
        k.id = ++id;
        // Posts and names are appended in pairs, so the same index in n and a, or in m and b, is
        // the same horse. An unknown horse gets an empty name to keep them in step.
        for (int p : c.posts1()) {
            k.n.append(p);
            k.a.append(horseName(1, p));
        }
        for (int p : c.posts2()) {
            k.m.append(p);
            k.b.append(horseName(2, p));
        }
        dsKup.append(k);
    }
}

// ---- choosing ----

QString DailyDoubleChoices::nestahastEnkel(bool rankInterval)
{
    auto it = std::find_if(dsdd.begin(), dsdd.end(), [](const DdCandidate &c) { return c.vald == 0; });
    if (it == dsdd.end())
        return rankInterval ? QStringLiteral("Inga fler kan väljas med valt rankintervall") : QString();
    it->vald = 1;
    // The chosen row carries the candidate's id, the link foregaendehast uses to remove the row
    // and free the candidate again.
    dsddgreen.append(singleRow(it->id, it->avd1, it->avd2));
    return {};
}

// Sorts a copy, so the held starts keep their order. The key is sorted ascending, and a minus sign
// puts the highest value first: for method 1, v87 values 3 and 5 become -3 and -5, and the start
// with 5 leads. The stable sort keeps equal keys in the order they were loaded.
QList<DdRunner> DailyDoubleChoices::startordning(int rankmetod) const
{
    QList<DdRunner> order = starters ? starters->starts : QList<DdRunner>{};
    const auto key = [rankmetod](const DdRunner &s) {
        switch (rankmetod) {
        case 1: return -s.v87;
        case 2: return s.v65;
        case 4: return -s.v85;
        case 5: return s.v90;
        default: return -s.v86; // "SHRank" and "Pvalue" both follow v86
        }
    };
    std::stable_sort(order.begin(), order.end(), [&](const DdRunner &x, const DdRunner &y) { return key(x) < key(y); });
    return order;
}

void DailyDoubleChoices::nestahastHast(int rankmetod)
{
    const QList<DdRunner> order = startordning(rankmetod);
    if (order.isEmpty())
        return;
    // The first press adds place 0 and then goes on to the step below, which adds place 1. A
    // double with a single start gets just that one.
    if (m_nastaStart < 0) {
        m_nastaStart = 0;
        valjHast(order.at(0).leg, order.at(0).spar);
    }
    // The position is a place in the order now chosen: a change of rank method
    // between presses goes on from the same place, as the sorted starts did.
    if (m_nastaStart + 1 < order.size()) {
        ++m_nastaStart;
        valjHast(order.at(m_nastaStart).leg, order.at(m_nastaStart).spar);
    }
}

void DailyDoubleChoices::foregaendehast(bool singleRowMode)
{
    if (!singleRowMode) {
        // The highest id is the latest horse, since valjHast numbers them upwards. The position
        // m_nastaStart does not move back, so the next press goes on with the start after it.
        auto last = std::max_element(dsFirst.begin(), dsFirst.end(),
                                     [](const DdHorse &x, const DdHorse &y) { return x.id < y.id; });
        if (last != dsFirst.end())
            dsFirst.erase(last);
        return;
    }
    // Candidates are taken from the top, so the one just before the first free id is the latest:
    // with 1 to 3 taken and 4 free, 3 is released. When all are taken the search stops at the end
    // and the last candidate is released. An empty list returns at the test below.
    QList<DdCandidate> byId = dsdd;
    std::sort(byId.begin(), byId.end(), [](const DdCandidate &x, const DdCandidate &y) { return x.id < y.id; });
    auto firstFree = std::find_if(byId.begin(), byId.end(), [](const DdCandidate &c) { return c.vald == 0; });
    if (firstFree == byId.begin())
        return; // nothing was taken by "Ny häst till DD"
    const int id = std::prev(firstFree)->id;
    dsddgreen.removeIf([id](const DdSingleRow &r) { return r.id == id; });
    for (DdCandidate &c : dsdd)
        if (c.id == id)
            c.vald = 0;
}

// ---- the play dialog ----

QStringList DailyDoubleChoices::speldialogkolumn(int leg) const
{
    QStringList col;
    for (const DdHorse &h : dsFirst)
        if (h.avd == leg)
            col.append(QString::number(h.spar) + QStringLiteral("  ") + h.horse);
    return col;
}

// Walks dsFirst with the same test as speldialogkolumn, so the values line up row by row with the
// names.
QList<double> DailyDoubleChoices::speldialogpv(int leg) const
{
    QList<double> pv;
    for (const DdHorse &h : dsFirst)
        if (h.avd == leg)
            pv.append(h.pv);
    return pv;
}

void DailyDoubleChoices::fromSpeldialog(const QStringList &leg1, const QStringList &leg2)
{
    dsFirst.clear();
    // Numbering starts again at 1 for the horses read back from the dialog.
    ddlopnr = 0;
    // Trimming first keeps a leading blank from giving an empty first part. "7  Stella" is cut to
    // "7", while a short cell such as " 12" is converted whole.
    const auto post = [](const QString &cell) {
        QString t = cell.trimmed();
        if (cell.size() > 5)
            t = t.section(QLatin1Char(' '), 0, 0);
        bool ok = false;
        const int p = t.toInt(&ok);
        if (!ok)
            throw std::invalid_argument(QStringLiteral("'%1' är inte ett giltigt heltal").arg(t).toStdString());
        return p;
    };
    // Legs are read in turn, row by row, and that becomes the choice order. A column shorter than
    // DdMaxPost yields empty cells, which are skipped.
    for (int row = 0; row < DdMaxPost; ++row) {
        const QString c1 = leg1.value(row);
        if (!c1.trimmed().isEmpty())
            valjHast(1, post(c1));
        const QString c2 = leg2.value(row);
        if (!c2.trimmed().isEmpty())
            valjHast(2, post(c2));
    }
}

void DailyDoubleChoices::tombilden()
{
    rensa();
    dsKup.clear();
    rader = 0;
    // With the position at -1 the next press in horse mode again adds the two best starts.
    m_nastaStart = -1;
}

void DailyDoubleChoices::valjHast(int avd, int spar)
{
    DdHorse h;
    // The id only counts up between resets, which lets foregaendehast find the latest horse by its
    // highest id.
    h.id = ++ddlopnr;
    h.avd = avd;
    h.spar = spar;
    h.pv = horsePv(avd, spar);
    h.horse = horseName(avd, spar).left(24);
    dsFirst.append(h);
}

// ---- helpers ----

QString DailyDoubleChoices::horseName(int leg, int spar) const
{
    const DdRunner *s = starters ? starters->find(leg, spar) : nullptr;
    return s ? s->horse : QString();
}

double DailyDoubleChoices::horsePv(int leg, int spar) const
{
    const DdRunner *s = starters ? starters->find(leg, spar) : nullptr;
    return s ? s->pvalue : 0;
}

DdSingleRow DailyDoubleChoices::singleRow(int id, int avd1, int avd2) const
{
    DdSingleRow r;
    r.id = id;
    r.avd1 = avd1;
    r.avd2 = avd2;
    r.horse1 = horseName(1, avd1).left(22);
    r.horse2 = horseName(2, avd2).left(22);
    // The row takes the higher ranking value of its two horses: 12.5 and 8 give 12.5. A horse
    // without a start counts as 0.
    r.pvalue = std::max(horsePv(1, avd1), horsePv(2, avd2));
    if (grids) {
        r.odds = grids->ownOdds(avd1, avd2);
        r.ddodds = grids->operatorOdds(avd1, avd2);
    }
    const DdRunner *s1 = starters ? starters->find(1, avd1) : nullptr;
    const DdRunner *s2 = starters ? starters->find(2, avd2) : nullptr;
    // The comma is always there, so ranks 3 and 7 give "3,7" and a missing leg-1 start gives ",7".
    r.streck = (s1 ? s1->streck : QString()) + QLatin1Char(',') + (s2 ? s2->streck : QString());
    return r;
}
