#include "OddsFile.h"

#include "RaceDayRecords.h"
#include "UnitLib.h"
#include "WeekList.h"

namespace {
// Thrown by the field readers: the line is not taken, and this says why.
struct BadLine
{
    QString why;
};

int heltal(const QString &s, const char *vad)
{
    int v = 0;
    if (!memberInt(s, v))
        throw BadLine{QStringLiteral("%1 \"%2\" är inget heltal").arg(QString::fromUtf8(vad), s)};
    return v;
}

std::optional<int> valfrittHeltal(const QString &s, const char *vad)
{
    if (s.isEmpty())
        return std::nullopt;
    return heltal(s, vad);
}

std::optional<qint64> valfriOms(const QString &s)
{
    if (s.isEmpty())
        return std::nullopt;
    qint64 v = 0;
    if (!memberInt64(s, v))
        throw BadLine{QStringLiteral("omsättningen \"%1\" är inget heltal").arg(s)};
    return v;
}

QString datum(const QString &s)
{
    int v = 0;
    if ((s.size() != 6 && s.size() != 8) || !memberInt(s, v))
        throw BadLine{QStringLiteral("datumet \"%1\" är inget datum").arg(s)};
    return datumtext(s);
}

void kravFalt(const RecordFields &f, int antal)
{
    if (f.count() < antal)
        throw BadLine{QStringLiteral("raden har %1 fält, minst %2 behövs").arg(f.count()).arg(antal)};
}

OddsRecord lasRad(QChar typ, const QString &rest, OddsSource source)
{
    const RecordFields f(rest);
    OddsRecord r;
    r.typ = typ;
    if (typ == u'D') {
        kravFalt(f, 3);
        r.datum = datum(f.at(0));
        r.bana = versaler(f.at(1));
        r.oms = valfriOms(f.at(2));
        return r;
    }
    kravFalt(f, typ == u'K' ? 6 : 5);
    r.datum = datum(f.at(0));
    r.bana = versaler(f.at(1));
    r.lopp = heltal(f.at(2), "loppnumret");
    if (typ == u'P') {
        r.spar = heltal(f.at(3), "spåret");
        const QString vodds = f.at(4);
        r.streck = valfrittHeltal(f.at(5), "streckandelen");
        // The rank field is there when a ";" still follows the bet share.
        r.harRank = f.count() > 6;
        if (r.harRank) {
            r.streckrank = valfrittHeltal(f.at(6), "streckranken");
            r.platsodds = valfrittHeltal(f.at(7), "platsoddset");
            r.antal = valfrittHeltal(f.at(8), "antalet spel");
        }
        if (source == OddsSource::Ftp && vodds == QLatin1String("EJ")) {
            r.struken = true;
        } else {
            r.odds = valfrittHeltal(vodds, "vinnaroddset");
            if (source == OddsSource::Http && r.odds == 999 && f.at(7) == QLatin1String("999"))
                r.struken = true;
        }
        if (r.struken)
            r.odds.reset();
        return r;
    }
    if (typ == u'O') {
        r.oms = valfriOms(f.at(3));
        if (!f.at(4).isEmpty()) {
            r.tid = oddsTid(f.at(4));
            if (r.tid.isEmpty())
                throw BadLine{QStringLiteral("tiden \"%1\" är ingen tid").arg(f.at(4))};
        }
        const int n = snapshotPosts(source);
        for (int i = 0; i < n; ++i)
            r.oddslista << valfrittHeltal(f.at(5 + i), "oddset");
        return r;
    }
    r.spar = heltal(f.at(3), "spåret");
    r.kusk = heltal(f.at(4), "kusknumret");
    r.atgkod = f.at(5);
    return r;
}

QString citat(const QString &rad)
{
    constexpr int Langst = 60;
    return rad.size() <= Langst ? rad : rad.left(Langst) + QStringLiteral("…");
}

// A last line without its line break is taken only when it holds every field
// its record has; one field fewer is what a cut after a ";" leaves.
bool hel(const OddsRecord &r, const QString &rad, OddsSource source)
{
    if (!rad.endsWith(u';'))
        return false;
    const int n = RecordFields(rad.mid(1)).count();
    switch (r.typ.unicode()) {
    case u'D': return n >= 3;
    case u'P': return n == 6 || n >= 9;
    case u'O': return n >= 5 + snapshotPosts(source);
    default: return n >= 6;
    }
}

bool tvasiffror(const QString &s, int max, int &v)
{
    return (s.size() == 1 || s.size() == 2) && memberInt(s, v) && v <= max;
}
} // namespace

QString oddsTid(const QString &text)
{
    const QStringList delar = trimBlank(text).split(u':');
    int h = 0, m = 0, sek = 0;
    if (delar.size() < 2 || delar.size() > 3 || !tvasiffror(delar.at(0), 23, h) || !tvasiffror(delar.at(1), 59, m)
        || (delar.size() == 3 && (delar.at(2).size() != 2 || !tvasiffror(delar.at(2), 59, sek))))
        return QString();
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

QString utanBom(const QString &text)
{
    if (text.startsWith(QChar(0xFEFF)))
        return text.mid(1);
    if (text.startsWith(QStringLiteral("ï»¿")))
        return text.mid(3);
    return text;
}

int snapshotPosts(OddsSource source)
{
    return source == OddsSource::Http ? 20 : 15;
}

bool memberInt64(const QString &s, qint64 &value)
{
    // 18 digits always fit; longer is no count the files carry.
    if (s.isEmpty() || s.size() > 18)
        return false;
    qint64 v = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    value = v;
    return true;
}

bool memberInt(const QString &s, int &value)
{
    qint64 v = 0;
    if (s.size() > 9 || !memberInt64(s, v))
        return false;
    value = int(v);
    return true;
}

OddsFileContent readOddsFile(const QString &text, OddsSource source)
{
    OddsFileContent c;
    // A byte no odds file holds (a NUL, a stray byte of a UTF-8 file) refuses it whole.
    if (const QString tecken = memberTextFault(text); !tecken.isEmpty()) {
        c.fel = QStringLiteral("Oddsfilen kan inte läsas, %1.").arg(tecken);
        return c;
    }
    const QList<MemberLine> rader = splitMemberLines(text);
    if (rader.isEmpty())
        return c;
    QString huvud = rader.first().text;
    if (source == OddsSource::Http)
        huvud = fixautf8(huvud);
    // A record in the header's place: the header is missing, and with it the
    // line that says how old the odds are.
    if (huvud.contains(u';')) {
        c.fel = QStringLiteral("Oddsfilens första rad är ingen tidsrad: \"%1\".").arg(citat(huvud));
        return c;
    }
    if (source == OddsSource::Http) {
        // Shown only: a header without a time leaves the status bar without one.
        c.tid = huvud.contains(u' ') ? oddsTid(efterblank(huvud)) : QString();
    } else {
        // Every snapshot of the file takes this time: the whole line, or, as
        // the member area's copy of the same file has it, after the first blank.
        c.tid = oddsTid(huvud);
        if (c.tid.isEmpty() && huvud.contains(u' '))
            c.tid = oddsTid(efterblank(huvud));
        if (c.tid.isEmpty()) {
            c.fel = QStringLiteral("Oddsfilens första rad \"%1\" är ingen tid (tt:mm).").arg(citat(huvud));
            return c;
        }
    }

    for (int k = 1; k < rader.size(); ++k) {
        const MemberLine &ml = rader.at(k);
        const QString rad = source == OddsSource::Http ? fixautf8(ml.text) : ml.text;
        // Every line of the file ends with a line break: a last line without
        // one is taken only when it is a whole record, else the file was cut.
        const bool sista = !ml.terminated;
        if (rad.isEmpty())
            continue;
        const QChar typ = rad.at(0);
        const bool kand = typ == u'D' || typ == u'P' || typ == u'O' || (typ == u'K' && source == OddsSource::Http);
        if (!kand) {
            if (sista)
                c.avkortad = true;
            else if (!(typ == u'K' && source == OddsSource::Ftp))
                ++c.okanda;
            continue;
        }
        try {
            OddsRecord r = lasRad(typ, rad.mid(1), source);
            if (sista && !hel(r, rad, source)) {
                c.avkortad = true;
                break;
            }
            r.rad = k + 1;
            c.records.append(std::move(r));
        } catch (const BadLine &b) {
            if (sista) {
                c.avkortad = true;
                break;
            }
            c.felaktiga << QStringLiteral("rad %1: %2 (%3)").arg(k + 1).arg(citat(rad), b.why);
        }
    }
    return c;
}
