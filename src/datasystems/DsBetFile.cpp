#include "DsBetFile.h"

#include "UnitLib.h"

namespace ds {

int writeBetFile(const std::vector<Coupon> &coupons, const QString &typ, int legs, const QString &bana,
                 const QString &datum, const DsBetFileChoice &choice, const BetFileIssuer &issuer,
                 const QString &path)
{
    const QString element = BetFile::couponElement(typ);
    if (element.isEmpty())
        throw BetFileError(QStringLiteral("Spelformen ") + typ + QStringLiteral(" kan inte skrivas till en XML-fil"));
    if (choice.betmultiplier < BetFile::MinBetMultiplier || choice.betmultiplier > BetFile::MaxBetMultiplier)
        throw BetFileError(QStringLiteral("Kuponger X måste vara ett heltal från %1 till %2")
                               .arg(BetFile::MinBetMultiplier)
                               .arg(BetFile::MaxBetMultiplier));
    const int langd = BetFile::marksLength(typ);
    const QString trackcode = getbannr(bana);
    legs = std::min(legs, kMaxLegs);

    BetFileWriter w(path);
    w.begin(BetFile::issuerAttributes(issuer));
    int couponid = 0;
    int skrivna = 0;
    for (const Coupon &c : coupons) {
        ++couponid;
        if (couponid < choice.from)
            continue;
        std::vector<BetFileAttributes> ben;
        for (int l = 0; l < legs; ++l) {
            const auto ls = std::size_t(l);
            std::vector<int> posts(c.post[ls].begin(), c.post[ls].begin() + std::clamp(c.count[ls], 0, kMaxHorses));
            int utanfor = 0;
            const QString m = BetFile::marks(posts, langd, &utanfor);
            if (utanfor != 0)
                throw BetFileError(QStringLiteral("Kupong %1, avdelning %2: startnummer %3 ryms inte i XML-filen (1 - %4)")
                                       .arg(couponid)
                                       .arg(l + 1)
                                       .arg(utanfor)
                                       .arg(langd));
            ben.push_back(BetFile::legAttributes(l + 1, m, choice.reserves, c.r1[ls], c.r2[ls]));
        }
        if (ben.empty())
            continue;
        ++skrivna;
        w.coupon(element, BetFile::couponAttributes(typ, choice.betmultiplier, trackcode, datum, couponid), ben);
    }
    w.finish();
    return skrivna;
}

} // namespace ds
