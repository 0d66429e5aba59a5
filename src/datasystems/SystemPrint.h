#pragma once

#include "DsTypes.h"
#include "Groups.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// What the printed data system ("Utskrift av system") and the printed frame
// of the frame view show; the window lays them out.
namespace ds {

// The group limits as the combo boxes hold them (index = number) and the rank-sum bounds.
struct PrintLimits
{
    std::array<int, 4> garmin{0, 0, 0, 0};
    std::array<int, 4> garmax{8, 8, 8, 8};
    int ranksummin = 0, ranksummax = 0;
};

// "Garranti", "Alla rätt om", the limited groups ("A = 2 - 8") and the
// rank-sum line; empty when nothing limits the system.
QStringList garantiRader(const PrintLimits &lim, int loppant);

// One line of the coupon list: a leg of two coupons side by side.
struct SystemPrintRad
{
    int kup1 = 0, kup2 = 0; // the coupons' numbers; kup2 0 when the pair has one coupon
    int avd = 0;
    QString info1, reserv1, info2, reserv2;
};

struct SystemPrint
{
    QStringList garanti;
    QStringList ram;      // "Avd  RAM", then one line per leg
    QStringList reserver; // "Reserver", then one line per leg
    std::vector<SystemPrintRad> rader;
};

// The coupons are paired in list order: a coupon deleted from the list never
// takes its neighbour out of the print with it.
SystemPrint systemPrint(int loppant, const std::vector<GridRow> &ramrader, const std::vector<Coupon> &kuponger,
                        const std::array<std::array<int, kMaxHorses>, kMaxLegs> &systrank, const PrintLimits &lim);

// Coupon pairs per page: a new page begins with every n-th pair; 0 never.
int parPerSida(const QString &typ);

// The frame print: position p of each leg is the leg's p-th filled horse row
// of the frame view and the driver row below it.
struct RamPrintRad
{
    int rank = 0;
    std::array<QString, kMaxLegs> hast, kusk;
};
std::vector<RamPrintRad> ramPrint(const std::array<std::array<QString, 2 * kMaxHorses>, kMaxLegs> &cells, int legs);

} // namespace ds
