#include "KmTid.h"

#include "Tdm.h"
#include "UnitLib.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <exception>

namespace {

// The key of a time, within the time's own text.
QStringView nyckelI(QStringView tid)
{
    const QStringView tre = tid.left(3);
    return tre.contains(QLatin1Char('A'), Qt::CaseInsensitive) ? tid.left(2) : tre;
}

} // namespace

QString timeKey(const QString &tid)
{
    const QStringView nyckel = nyckelI(tid);
    return nyckel.size() == tid.size() ? tid : nyckel.toString();
}

int timeKeyValue(const QString &tid, bool &tal)
{
    // The key is read where it stands in the time: a text over its characters, not a copy.
    const QStringView nyckelText = nyckelI(QStringView(tid).trimmed());
    const QString nyckel = QString::fromRawData(nyckelText.data(), nyckelText.size());
    tal = numerisk(nyckel);
    return texttillheltal(nyckel);
}

int distanceClass(QStringView distans)
{
    if (distans.isEmpty())
        return 0;
    switch (distans.at(0).unicode()) {
    case u'K': return 1;
    case u'M': return 2;
    case u'L': return 3;
    case u'S': return 4;
    default: return 0;
    }
}

namespace {
// "K" or "P" in either case, blanks around it allowed.
bool kEllerP(QStringView text)
{
    const QStringView t = text.trimmed();
    return t.size() == 1 && (t.front() == u'K' || t.front() == u'k' || t.front() == u'P' || t.front() == u'p');
}
} // namespace

bool markedKP(const QString &lopp, const QString &placering)
{
    return kEllerP(lopp) || kEllerP(placering);
}

int roundHalfEven(double value)
{
    const double nedre = std::floor(value);
    const double rest = value - nedre;
    double r = nedre;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(nedre, 2.0) != 0.0))
        r = nedre + 1;
    return int(r);
}

QString kmTimeText(double value)
{
    // The steps of a conversion leave whole tenths: from 100 up those are their
    // own digits, without the formatting of a decimal number.
    if (value >= 100 && value < 1e15 && value == std::floor(value))
        return QString::number(qint64(value));
    return taltilltext(value, 3, 0, 3);
}

namespace {

// "yyyy-mm-dd" without a format string: the date texts of every past line of a race's horses go through here.
QString datumtext(const QDate &d)
{
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    char16_t t[10];
    int y = d.year();
    for (int i = 3; i >= 0; --i, y /= 10)
        t[i] = char16_t(u'0' + y % 10);
    t[4] = t[7] = u'-';
    t[5] = char16_t(u'0' + d.month() / 10);
    t[6] = char16_t(u'0' + d.month() % 10);
    t[8] = char16_t(u'0' + d.day() / 10);
    t[9] = char16_t(u'0' + d.day() % 10);
    return QString(reinterpret_cast<const QChar *>(t), 10);
}

} // namespace

QString sqlDateText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return datumtext(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString();
}

double omrtal(Tdm &dm, const QString &typ, const QString &dist)
{
    return dm.omrfaktorer().value(typ + QLatin1Char('|') + dist, 1.0);
}

namespace {

// A factor of 0 would wipe the time out; it counts as no factor.
double faktor(Tdm &dm, char16_t typ, int klass)
{
    const double f = dm.omrfaktor(typ, klass);
    return f == 0 ? 1.0 : f;
}

// One conversion step: the value is rounded to whole tenths, halves away from
// zero, before the next factor applies, as if written out as a time text.
double dela(double v, double f) { return std::round(v / f); }
double multiplicera(double v, double f) { return std::round(v * f); }

struct Forberedd
{
    bool ok = false;
    QString tid; // upper case
    int klass = 0;
    double varde = 0;
};

// Steps shared by the normal time and the start-method time.
Forberedd forbered(const QString &tid, const QString &distans)
{
    Forberedd f;
    f.tid = versaler(tid);
    const QString d = versaler(distans.trimmed());
    if (d.isEmpty())
        return f;
    f.klass = distanceClass(d);
    if (f.klass == 0)
        return f;
    const QString nyckel = timeKey(f.tid);
    if (!numerisk(nyckel))
        return f;
    f.varde = texttilltal(nyckel);
    f.ok = true;
    return f;
}

// The normal time worked out step by step; empty when it cannot be.
QString raknaNormaltid(Tdm &dm, const QString &tid, const QString &distans)
{
    try {
        const Forberedd f = forbered(tid, distans);
        if (!f.ok)
            return {};
        const QString d = versaler(distans.trimmed());
        double v = f.varde;
        if (d.contains(u'N'))
            v = dela(v, faktor(dm, u'N', f.klass));
        // "V" after the distance letter is a slightly heavy track as well.
        if (d.contains(u'V'))
            v = dela(v, faktor(dm, u'N', f.klass));
        if (d.contains(u'T'))
            v = dela(v, faktor(dm, u'T', f.klass));
        if (f.tid.contains(u'G'))
            v = dela(v, faktor(dm, u'G', f.klass));
        v = dela(v, faktor(dm, f.tid.contains(u'A') ? u'A' : u'V', f.klass));
        return kmTimeText(v);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

namespace {

// A text of up to seven Latin-1 characters as one number: its characters, and
// its length in the top byte. Longer texts or other characters have none.
bool packa(const QString &text, quint64 &tal)
{
    const qsizetype n = text.size();
    if (n > 7)
        return false;
    const char16_t *u = QStringView(text).utf16();
    quint64 v = quint64(n) << 56;
    for (qsizetype i = 0; i < n; ++i) {
        if (u[i] > 0xff)
            return false;
        v |= quint64(u[i]) << (8 * i);
    }
    tal = v;
    return true;
}

} // namespace

QString normaltid(Tdm &dm, const QString &tid, const QString &distans)
{
    // The same time and distance give the same normal time while the factors
    // stand. Factors that cannot be read give no normal time at all.
    Tdm::OmrResultat *kanda = nullptr;
    try {
        kanda = &dm.omrResultat();
    } catch (const std::exception &) {
        return {};
    }
    // Times and distances are a few characters: as two numbers the key costs
    // neither a text nor a text's compare.
    const auto kand = [&](auto &karta, const auto &nyckel) {
        const auto it = karta.constFind(nyckel);
        if (it != karta.cend())
            return *it;
        const QString svar = raknaNormaltid(dm, tid, distans);
        karta.insert(nyckel, svar);
        return svar;
    };
    std::pair<quint64, quint64> kort;
    if (packa(tid, kort.first) && packa(distans, kort.second))
        return kand(kanda->packade, kort);
    // The key is written into one text kept for the next look-up: most look-ups
    // find what is known and then allocate nothing.
    thread_local QString nyckel;
    nyckel.resize(0);
    nyckel += u'n';
    nyckel += QChar(0x1f);
    nyckel += tid;
    nyckel += QChar(0x1f);
    nyckel += distans;
    return kand(kanda->texter, nyckel);
}

bool normaltidsform(const QString &tid, const QString &distans)
{
    return forbered(tid, distans).ok;
}

QString normalMtid(Tdm &dm, const QString &tid, const QString &distans)
{
    try {
        const Forberedd f = forbered(tid, distans);
        if (!f.ok)
            return {};
        return kmTimeText(dela(f.varde, faktor(dm, f.tid.contains(u'A') ? u'A' : u'V', f.klass)));
    } catch (const std::exception &) {
        dm.showError(QStringLiteral("Fel vid beräkning av normaltid"));
        return {};
    }
}

QString distanstid(Tdm &dm, const QString &tid, const QString &distans)
{
    try {
        const QString t = versaler(tid);
        // The medium distance is the normal time's own: only the letter goes.
        if (distans == u"M")
            return t.size() >= 4 ? t.left(3) + t.mid(4) : t;
        const QString d = distans.trimmed();
        if (d.isEmpty())
            return {};
        const int klass = distanceClass(d);
        if (klass == 0)
            return {};
        const QString nyckel = t.left(3);
        if (!numerisk(nyckel))
            return {};
        double v = texttilltal(nyckel);
        if (d.contains(u'N'))
            v = multiplicera(v, faktor(dm, u'N', klass));
        if (d.contains(u'V'))
            v = multiplicera(v, faktor(dm, u'N', klass));
        if (d.contains(u'T'))
            v = multiplicera(v, faktor(dm, u'T', klass));
        if (t.contains(u'G'))
            v = multiplicera(v, faktor(dm, u'G', klass));
        v = multiplicera(v, faktor(dm, t.contains(u'A') ? u'A' : u'V', klass));
        return kmTimeText(v);
    } catch (const std::exception &) {
        return {};
    }
}

bool mtidbana(Tdm &, const QString &bana, const QString &)
{
    return finnsmtidbana(versaler(bana));
}
