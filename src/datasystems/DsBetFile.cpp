/*
 * Writes a data system's coupons to an XML bet file. writeBetFile checks the bet type, the
 * multiplier and the first coupon before it creates the writer, then passes it the issuer's
 * attributes, each coupon with its legs, and the final call that completes the file. The other
 * functions build the attribute lists, whose order is part of the output and depends on whether
 * the type is V4. Refusals are thrown as BetFileError.
 */
#include "DsBetFile.h"

#include "UnitLib.h"

#include <QUrl>

#include <algorithm>

namespace ds {

QString schemaLocation(const QString &webserviceHost)
{
    QString host = webserviceHost.trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    // Takes a host typed with or without a scheme. The calls below then replace scheme, path,
    // query and fragment, so only the host part of the setting, with a port if it has one, shapes
    // the result.
    QUrl u = QUrl::fromUserInput(host);
    u.setScheme(QStringLiteral("https"));
    u.setPath(QString::fromLatin1(SchemaPath));
    u.setQuery(QString());
    u.setFragment(QString());
    return u.toString();
}

BetFileAttributes issuerAttributes(const QString &typ, const BetFileIssuer &issuer, const QString &location)
{
    const QString xsi = QString::fromLatin1(BetFile::XsiNamespace);
    const QString schemaversion = QString::fromLatin1(BetFile::SchemaVersion);
    // Date and time both come from the one created value, so they describe the same moment.
    const QString datum = issuer.created.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString tid = issuer.created.time().toString(QStringLiteral("HH:mm:ss"));
    // V4 does not use the location argument; its schema name is fixed.
    if (typ == u"V4")
        return {
            {QStringLiteral("createdtime"), tid},
            {QStringLiteral("product"), QStringLiteral("Pelmoran")},
            {QStringLiteral("schemaversion"), schemaversion},
            {QStringLiteral("createddate"), datum},
            {QStringLiteral("version"), issuer.version},
            {QStringLiteral("company"), QStringLiteral("Mavrin Data")},
            {QStringLiteral("xsi:noNamespaceSchemaLocation"), QString::fromLatin1(V4SchemaLocation)},
            {QStringLiteral("xmlns:xsi"), xsi},
        };
    return {
        {QStringLiteral("schemaversion"), schemaversion},
        {QStringLiteral("createdtime"), tid},
        {QStringLiteral("createddate"), datum},
        {QStringLiteral("version"), issuer.version},
        {QStringLiteral("product"), QStringLiteral("Pelmoran")},
        {QStringLiteral("company"), QStringLiteral("Mavrin Data")},
        {QStringLiteral("xsi:noNamespaceSchemaLocation"), location},
        {QStringLiteral("xmlns:xsi"), xsi},
    };
}

BetFileAttributes couponAttributes(const QString &typ, int betmultiplier, const QString &trackcode,
                                   const QString &date, int couponid)
{
    BetFileAttributes a = BetFile::couponAttributes(typ, betmultiplier, trackcode, date, couponid);
    // The shared order for V4 is betmultiplier, trackcode, date, couponid.
    if (typ == u"V4")
        std::reverse(a.begin(), a.end());
    return a;
}

BetFileAttributes legAttributes(int legno, const QString &marks, bool reserves, int r1, int r2)
{
    // A reserve number of 0 means none. With r1 = 4 and r2 = 0 the flag stays true, so the lone
    // reserve is written; with both 0 it turns false even when reserves were chosen.
    return BetFile::legAttributes(legno, marks, reserves && (r1 > 0 || r2 > 0), r1, r2);
}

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
    // The coupon's per-leg arrays are indexed up to this number, so it must not exceed kMaxLegs.
    legs = std::min(legs, kMaxLegs);
    const QString location =
        choice.schemaLocation.trimmed().isEmpty() ? schemaLocation(issuer.schemaHost) : choice.schemaLocation.trimmed();

    // A file without a coupon is no bet: refused before anything is written,
    // whether the list is empty or "from" lies beyond its end.
    const int fran = std::max(choice.from, 1);
    if (legs < 1 || coupons.empty())
        throw BetFileError(BetFile::noCoupons());
    QString fel;
    // A start of 0 or less has become 1 by now and passes for a list that is not empty. A start
    // beyond the last coupon fails here, with the text to show in fel.
    if (!BetFile::parseFirstCoupon(QString::number(fran), int(coupons.size()), &fel))
        throw BetFileError(fel);

    // Created only after the checks above, so those refusals never get as far as a writer.
    BetFileWriter w(path);
    w.begin(issuerAttributes(typ, issuer, location));
    int couponid = 0;
    int skrivna = 0;
    for (const Coupon &c : coupons) {
        // Counted before the skip, so numbering follows the list: with five coupons and a start of
        // 3, the ids written are 3, 4 and 5 and the function returns 3.
        ++couponid;
        if (couponid < fran)
            continue;
        std::vector<BetFileAttributes> ben;
        for (int l = 0; l < legs; ++l) {
            const auto ls = std::size_t(l);
            // The clamp keeps the end of the copied range inside the post array even if the stored
            // count is negative or too large.
            std::vector<int> posts(c.post[ls].begin(), c.post[ls].begin() + std::clamp(c.count[ls], 0, kMaxHorses));
            int utanfor = 0;
            const QString m = BetFile::marks(posts, langd, &utanfor);
            // A start number that does not fit in the marks stops the whole file. The exception
            // leaves the loop before finish is called, even if earlier coupons have already gone
            // to the writer.
            if (utanfor != 0)
                throw BetFileError(QStringLiteral("Kupong %1, avdelning %2: startnummer %3 ryms inte i XML-filen (1 - %4)")
                                       .arg(couponid)
                                       .arg(l + 1)
                                       .arg(utanfor)
                                       .arg(langd));
            ben.push_back(legAttributes(l + 1, m, choice.reserves, c.r1[ls], c.r2[ls]));
        }
        if (ben.empty())
            continue;
        ++skrivna;
        w.coupon(element, couponAttributes(typ, choice.betmultiplier, trackcode, datum, couponid), ben);
    }
    // Must come after the last coupon; every error path above leaves without reaching it.
    w.finish();
    return skrivna;
}

} // namespace ds
