/*
 * Turns a stored played system into the operator's bet file. read loads the coupons and legs into
 * plain structs, and write checks them and sends them through a BetFileWriter, so the database is
 * not touched while the file is made. The remaining functions settle where the file goes: a
 * configured folder or a default below the program folder, and the folder typed in the dialog,
 * which is kept both in Tdm and in the database.
 */
#include "PlayedSystemBetFile.h"

#include "Db.h"
#include "Sokvagar.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QDir>
#include <QSqlQuery>

namespace PlayedSystemBetFile {

PlayedSystem read(const Tdm &dm, int ramid)
{
    PlayedSystem s;
    s.ramid = ramid;
    // Fills the four texts by reference. With an empty type the result has no coupons, and write
    // refuses it because that type has no coupon element.
    dm.datumbanafromramid(ramid, s.datum, s.bana, s.typ, s.bannamn);
    if (s.typ.isEmpty())
        return s;
    // A coupon without legs is still a coupon of the system: the left join keeps it.
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT b.id, b.kupnr, l.id, l.lopp, l.r1, l.r2, l.n1, l.n2, l.n3, l.n4, l.n5, l.n6, l.n7, l.n8, "
                       "l.n9, l.n10, l.n11, l.n12, l.n13, l.n14, l.n15, l.n16, l.n17, l.n18, l.n19, l.n20 "
                       "FROM bong b LEFT JOIN bonglopp l ON l.bongid = b.id WHERE b.bonghuvid = ? ORDER BY b.id, l.id"),
        {ramid});
    while (q.next()) {
        const int bongid = q.value(0).toInt();
        // A new coupon starts when the id changes, which works only because the query sorts by
        // b.id first; legs then always go to the last coupon.
        if (s.coupons.empty() || s.coupons.back().id != bongid) {
            PlayedSystemCoupon c;
            c.id = bongid;
            c.kupnr = q.value(1).toInt();
            s.coupons.push_back(std::move(c));
        }
        // The left join gives a coupon without legs one row of null leg columns; the coupon is
        // kept and no leg is added.
        if (q.value(2).isNull())
            continue;
        PlayedSystemLeg leg;
        leg.lopp = q.value(3).toInt();
        leg.r1 = q.value(4).toInt();
        leg.r2 = q.value(5).toInt();
        for (int j = 0; j < 20; ++j) {
            const QVariant v = q.value(6 + j);
            // An unset slot is null; a 0 is a free slot as on the coupon.
            if (!v.isNull() && v.toInt() != 0)
                leg.posts.push_back(v.toInt());
        }
        s.coupons.back().legs.push_back(std::move(leg));
    }
    return s;
}

int write(const PlayedSystem &system, const BetFileChoice &choice, const BetFileIssuer &issuer, const QString &path)
{
    const QString element = BetFile::couponElement(system.typ);
    if (element.isEmpty())
        throw BetFileError(QStringLiteral("Spelformen ") + system.typ + QStringLiteral(" kan inte skrivas till en XML-fil"));
    if (choice.betmultiplier < BetFile::MinBetMultiplier || choice.betmultiplier > BetFile::MaxBetMultiplier)
        throw BetFileError(QStringLiteral("Kuponger X måste vara ett heltal från %1 till %2")
                               .arg(BetFile::MinBetMultiplier)
                               .arg(BetFile::MaxBetMultiplier));
    const int langd = BetFile::marksLength(system.typ);
    const QString trackcode = getbannr(system.bana);

    // A file without a coupon is no bet: nothing is written for it.
    if (system.coupons.empty())
        throw BetFileError(BetFile::noCoupons());
    // The checks that need no leg come before this line, so a refusal there does not even create
    // the temporary file.
    BetFileWriter w(path);
    w.begin(BetFile::issuerAttributes(issuer));
    int couponid = 0;
    for (const PlayedSystemCoupon &c : system.coupons) {
        ++couponid;
        std::vector<BetFileAttributes> legs;
        int legno = 0;
        for (const PlayedSystemLeg &l : c.legs) {
            // legno is the position in the list, not lopp, so the two agree only when the leg rows
            // were stored in leg order, as sparaKupong does.
            ++legno;
            int utanfor = 0;
            const QString m = BetFile::marks(l.posts, langd, &utanfor);
            // Throwing here destroys the writer before finish(), which removes the half-written
            // file. The message names kupnr and lopp, the numbers the system is stored under, not
            // the file's own counters.
            if (utanfor != 0)
                throw BetFileError(QStringLiteral("Kupong %1, avdelning %2: startnummer %3 ryms inte i XML-filen (1 - %4)")
                                       .arg(c.kupnr)
                                       .arg(l.lopp)
                                       .arg(utanfor)
                                       .arg(langd));
            legs.push_back(BetFile::legAttributes(legno, m, choice.reserves, l.r1, l.r2));
        }
        w.coupon(element, BetFile::couponAttributes(system.typ, choice.betmultiplier, trackcode, system.datum, couponid),
                 legs);
    }
    w.finish();
    return couponid;
}

QString folder(const Tdm &dm)
{
    const QString spel = Sokvagar::load(dm.db()).spel.trimmed();
    if (!spel.isEmpty())
        return Sokvagar::withTrailingSeparator(spel);
    return Sokvagar::withTrailingSeparator(dm.programDir()) + QStringLiteral("spel/");
}

QString readyFolder(const Tdm &dm)
{
    const QString f = folder(dm);
    // mkpath also succeeds when the folder already exists, so only a real failure throws.
    if (Sokvagar::load(dm.db()).spel.trimmed().isEmpty() && !QDir().mkpath(f))
        throw BetFileError(QStringLiteral("Kan inte skapa katalog ") + f);
    return f;
}

bool sparaatgpath(Tdm &dm, const QString &folder)
{
    // The comparison is on the exact text: the same folder with and without a closing slash counts
    // as a change.
    if (folder == dm.atgpath)
        return false;
    dm.atgpath = folder;
    dm.db().exec(QStringLiteral("UPDATE installning SET atgpath = ? WHERE id = 1"), {folder});
    return true;
}

} // namespace PlayedSystemBetFile
