/*
 * Turns text typed by the user into a coupon or a saving time. A coupon is read leg by leg into a
 * new object, with the first fault returned as a message, and is copied over the caller's only
 * when all legs have passed. A saving time is matched against a short list of formats.
 */
#include "KupongRedigering.h"

#include "Compression.h"

#include <QRegularExpression>

namespace ds {

QString kupongFranText(const QStringList &avdelningar, const Frame &f, bool reducerat, Coupon &c)
{
    // Only the number and modell carry over from the old coupon; the rest is set again or left at
    // its default.
    Coupon ny;
    ny.kup = c.kup;
    ny.modell = c.modell;
    std::uint64_t rader = 1;
    for (int l = 0; l < f.legs; ++l) {
        // A leg without a text counts as empty and gives the message about a missing horse.
        QString t = l < avdelningar.size() ? avdelningar[l] : QString();
        // The reserves shown after the horses are not the user's to set.
        if (const int p = t.indexOf(u'('); p >= 0)
            t.truncate(p);
        const QStringList delar = t.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        if (delar.isEmpty())
            return QStringLiteral("Avdelning %1 saknar häst").arg(l + 1);
        for (const QString &d : delar) {
            bool ok = false;
            const int spar = d.toInt(&ok);
            if (!ok || spar < 1 || spar > kMaxHorses)
                return QStringLiteral("Avdelning %1: %2 är inget startnummer (1-15)").arg(l + 1).arg(d);
            int &n = ny.count[std::size_t(l)];
            // Refusing duplicates also bounds the list: with numbers from 1 to kMaxHorses, no more
            // than kMaxHorses can be stored for a leg.
            for (int i = 0; i < n; ++i)
                if (ny.post[std::size_t(l)][std::size_t(i)] == spar)
                    return QStringLiteral("Avdelning %1: %2 står två gånger").arg(l + 1).arg(spar);
            ny.post[std::size_t(l)][std::size_t(n++)] = spar;
        }
        rader *= std::uint64_t(ny.count[std::size_t(l)]);
    }
    ny.rows = rader;
    ny.kr = double(rader) * f.radpris;
    // Reserves as the coupons around it got them: a reduction's from the rank
    // data, a group-pattern system's from the ranking values.
    setReserves(ny, f.legs, reducerat ? f.rankorder : f.systrank);
    c = ny;
    return QString();
}

QDateTime sparadFranText(const QString &text)
{
    const QString t = text.trimmed();
    // The whole text must fit a format. The last one takes an hour without a leading zero, such as
    // 9:30.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd H:mm"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    // A date alone means midnight that day.
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

} // namespace ds
