/*
 * Turns figures about a betting frame into the Swedish texts and chart bars that its windows show.
 * Nothing is kept between calls: a caller picks the turnover and the pool share, passes both to
 * the remaining-systems estimate, and can hand the pool that comes out to the bar chart. Figures
 * that cannot be computed are left as empty texts instead of being shown as zero.
 */
#include "Ramuppskattning.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ramrader {

QString text2(double v) { return ds::format00(v); }
QString heltal(double v) { return ds::formatGrouped0(v); }
QString kronor(double v) { return ds::formatGrouped2(v); }

QString reduceratText(qint64 antal, qint64 rader)
{
    if (rader <= 0)
        return heltal(double(antal));
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    sv.setNumberOptions(QLocale::OmitGroupSeparator);
    // With 25 rows counted of 200 the share left out is 175 / 200 * 100, so the text reads "25
    // 87,5%".
    const double bort = double(rader - antal) / double(rader) * 100.0;
    return heltal(double(antal)) + QStringLiteral("  ") + sv.toString(bort, 'f', 1) + QLatin1Char('%');
}

Utdelningar utdelningar(const std::optional<ds::PayoutModel> &m, double minst, double storst)
{
    Utdelningar u;
    u.storstS = text2(storst);
    u.minstS = text2(minst);
    if (m) {
        u.storstUtd = heltal(m->payout(storst));
        u.minstUtd = heltal(m->payout(minst));
    }
    return u;
}

std::optional<double> sharegrans(const ds::PayoutModel &m, double utdelning) { return ds::shareBound(m, utdelning); }

double vinstandel(Kvarkommando k, const QString &typ)
{
    if (k == Kvarkommando::Berakning && typ == u"V65")
        return 0.429;
    return ds::vinstandel(typ.toStdString());
}

qint64 omsattning(const ds::Turnovers &t, bool resultatfinns)
{
    // The || binds tighter than the ?:, so either condition alone selects the day's own turnover.
    return t.aktoms > t.avgoms || resultatfinns ? t.aktoms : t.avgoms;
}

Kvarvarande kvarvarande(double mink, double maxk, qint64 T, double vinstandel)
{
    Kvarvarande r;
    r.beroms = qint64(std::nearbyint(double(T) * vinstandel));
    r.mest = text2(maxk);
    r.minst = text2(mink);
    if (maxk > 0)
        r.mestUtd = heltal(double(r.beroms) / maxk);
    // Below one remaining system the division would exceed the pool: with a pool of 390000 and
    // mink 0.5 it gives 780000, which is cut to 390000.
    if (mink > 0)
        r.minstUtd = heltal(std::min(double(T) * vinstandel / mink, double(r.beroms)));
    return r;
}

Jackpot jackpot(const std::vector<double> &k)
{
    Jackpot j;
    for (double x : k)
        if (x < 1.0) {
            ++j.antal;
            j.storsta = std::max(j.storsta, x);
        }
    return j;
}

QString jackpotText(double storsta)
{
    QString t = kronor(storsta);
    // Figures just under 1 round up in the text: 0.997 becomes "1,00" and is then replaced.
    if (t.trimmed() == u"1,00")
        t = QStringLiteral("0,99");
    return t;
}

std::vector<Medelstapel> medelutdelning(const std::vector<double> &k, double mink, double maxk, qint64 beroms)
{
    auto utd = [beroms](double x) { return x > 0 ? double(beroms) / x : 0.0; };
    // A bar's sum counts only the rows that pay, so "pays above 0" is a sum above 0.
    const auto s = staplar(k, mink, maxk, utd);
    int hogsta = 0;
    for (int i = 0; i < kStaplar; ++i)
        if (s[std::size_t(i)].summa > 0)
            hogsta = i;
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    sv.setNumberOptions(QLocale::OmitGroupSeparator);
    std::vector<Medelstapel> v;
    for (int i = 0; i <= hogsta; ++i) {
        const Stapel &b = s[std::size_t(i)];
        Medelstapel m;
        // The test prevents a division by zero; a bar without rows keeps an empty label too, but
        // still takes its place so that later bars don't shift.
        if (b.rader > 0) {
            m.etikett = sv.toString(b.nedre, 'f', 0);
            m.varde = std::nearbyint(b.summa / double(b.rader));
        }
        v.push_back(m);
    }
    return v;
}

} // namespace ramrader
