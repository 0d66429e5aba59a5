/*
 * Writes the unplayed win bets of a list to coupon files, one file per run of bets on the same
 * race, and marks them as played. Each file is finished before its bets are marked, and the
 * outcome is collected in a result that `rapport` turns into a message. The clock supplies the
 * time used in both the file name and the issuer data.
 */
#include "VpBetFile.h"

#include "Clock.h"
#include "UnitLib.h"

#include <QLocale>

namespace VpBetFile {

// 1250.5 becomes "1250,5": decimal comma, no thousands separator. Fifteen significant digits keep
// ordinary amounts out of exponent form.
QString stakeText(double kr)
{
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    sv.setNumberOptions(QLocale::OmitGroupSeparator);
    return sv.toString(kr, 'g', 15).trimmed();
}

// The order is binding: `Mellanrum` gives the blanks before each attribute by position, so the two
// must change together.
BetFileAttributes couponAttributes(const KellyLager::Spel &s, const QString &trackcode, int couponid)
{
    return {{QStringLiteral("raceno"), QString::number(s.lopp)},
            {QStringLiteral("stake"), stakeText(s.kr)},
            {QStringLiteral("trackcode"), trackcode},
            {QStringLiteral("showbet"), QStringLiteral("false")},
            {QStringLiteral("marks"), BetFile::marks({s.spar}, 15)},
            {QStringLiteral("date"), s.datum},
            {QStringLiteral("winbet"), QStringLiteral("true")},
            {QStringLiteral("couponid"), QString::number(couponid)}};
}

namespace {
// Two blanks before raceno, showbet and winbet, one before the others.
const std::vector<int> Mellanrum{2, 1, 1, 2, 1, 1, 2, 1};

bool sammaLopp(const KellyLager::Spel &a, const KellyLager::Spel &b)
{
    return a.datum == b.datum && a.bana == b.bana && a.lopp == b.lopp;
}
} // namespace

// Only neighbouring bets are grouped, so the list should come sorted by race; a race that returns
// later gets another file.
Resultat skriv(Tdm &dm, const QList<KellyLager::Spel> &lista, const QString &folder, const QString &schemaHost,
               const std::function<QString(const QString &)> &bannamn)
{
    Resultat res;
    QList<KellyLager::Spel> ospelade;
    for (const KellyLager::Spel &s : lista)
        if (!s.spelad)
            ospelade.append(s);
    if (lista.isEmpty())
        return res;
    // Separates "everything already played" from an empty list, which returns without the flag.
    if (ospelade.isEmpty()) {
        res.redanInlamnat = true;
        return res;
    }
    QDateTime forra;
    QString forraBana;
    for (qsizetype i = 0; i < ospelade.size();) {
        qsizetype slut = i;
        while (slut < ospelade.size() && sammaLopp(ospelade.at(slut), ospelade.at(i)))
            ++slut;
        const KellyLager::Spel &forsta = ospelade.at(i);
        QDateTime nu = Clock::instance().now();
        // Keeps consecutive files for one track at least a second apart, so their names can
        // differ. Three files made at 12:00:00 get 12:00:00, 12:00:01 and 12:00:02.
        if (forraBana == forsta.bana && forra.isValid() && nu < forra.addSecs(1))
            nu = forra.addSecs(1);
        const QString namn = folder + BetFile::fileName(QStringLiteral("VP"), forsta.datum, bannamn(forsta.bana), nu);
        BetFileWriter w(namn);
        w.begin(BetFile::issuerAttributes({schemaHost, QString::fromLatin1(Version), nu}));
        const QString trackcode = getbannr(forsta.bana);
        QList<KellyLager::Spel> fil;
        for (qsizetype k = i; k < slut; ++k) {
            // Coupon numbers restart at 1 in each file.
            w.emptyTagSpaced(5, QStringLiteral("VPCoupon"), couponAttributes(ospelade.at(k), trackcode, int(k - i + 1)),
                             Mellanrum);
            fil.append(ospelade.at(k));
        }
        w.finish();
        // Comes after `finish`, so an exception while writing leaves these bets unplayed; races
        // completed earlier stay marked.
        KellyLager::markeraSpelade(dm, fil);
        res.filer << namn;
        // Overwritten for each file, while `spel` adds up across all of them.
        res.spelSistaFil = int(fil.size());
        res.spel += int(fil.size());
        forra = nu;
        forraBana = forsta.bana;
        i = slut;
    }
    return res;
}

// Three files with two bets in the last give "3 kuponger skapade", then a line with 2 and the last
// file's name. The bet count covers that file only.
QString rapport(const Resultat &r)
{
    QString t;
    if (r.filer.size() > 1)
        t = QString::number(r.filer.size()) + QStringLiteral(" kuponger skapade\n");
    const QString sista = r.filer.isEmpty() ? QString() : r.filer.last();
    t += QString::number(r.spelSistaFil)
         + (r.spelSistaFil == 1 ? QStringLiteral(" spel skapat i filen ") : QStringLiteral(" spel skapade i filen ")) + sista;
    return t;
}

} // namespace VpBetFile
