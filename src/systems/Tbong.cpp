/*
 * Counts the horses on one leg of a coupon and stores the coupon: one row in bong, then one in
 * bonglopp for each leg that has something on it. The caller must have set the ids beforehand,
 * both the coupon's own and the row ids in horseno[leg][0], because nothing here draws them.
 */
#include "Tbong.h"

#include "Db.h"
#include "Tdm.h"

#include <QStringList>

int Tbong::antal(int leg) const
{
    // The arrays have nine rows, so this keeps a leg such as 9 from reading past them.
    if (leg < 1 || leg > 8)
        return 0;
    int n = 0;
    for (int j = 1; j <= 20; ++j)
        if (horseno[leg][j] > 0)
            ++n;
    return n;
}

void Tbong::savebong(Tdm &dm) const
{
    const Db &db = dm.db();
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO bong (id, bonghuvid, kupnr, pris, vinst, ant8, ant7, ant6, ant5, ant4) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, bonghuvid, kupnr, pris, vinst, ant8, ant7, ant6, ant5, ant4});
    // Indexed by slot, not by start number: horse 7 in slot 3 goes to column n3.
    static const char *const nkol[21] = {nullptr, "n1",  "n2",  "n3",  "n4",  "n5",  "n6",  "n7",  "n8",  "n9", "n10",
                                         "n11",   "n12", "n13", "n14", "n15", "n16", "n17", "n18", "n19", "n20"};
    for (int leg = 1; leg <= 8; ++leg) {
        QStringList kolumner{QStringLiteral("id"), QStringLiteral("bongid"), QStringLiteral("lopp")};
        QVariantList varden{horseno[leg][0], id, leg};
        bool used = false;
        // Each number in the column of its own slot, as the coupon holds it.
        for (int j = 1; j <= 20; ++j)
            if (horseno[leg][j] > 0) {
                kolumner << QLatin1String(nkol[j]);
                varden << horseno[leg][j];
                used = true;
            }
        for (int r = 1; r <= 2; ++r)
            if (reserv[leg][r] > 0) {
                kolumner << (r == 1 ? QStringLiteral("r1") : QStringLiteral("r2"));
                varden << int(reserv[leg][r]);
                used = true;
            }
        if (!used)
            continue;
        db.exec(QStringLiteral("INSERT INTO bonglopp (%1) VALUES (%2)")
                    .arg(kolumner.join(QStringLiteral(", ")), Db::placeholders(kolumner.size())),
                varden);
    }
    tx.commit();
}
