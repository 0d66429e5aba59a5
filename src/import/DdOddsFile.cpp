#include "DdOddsFile.h"

#include "OddsFile.h"
#include "RaceDayRecords.h"
#include "TableLayout.h"
#include "UnitLib.h"
#include "WeekList.h"

#include <QRegularExpression>

namespace {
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

// A track code as race days store it: one or two letters, or two such codes
// joined by "/" for a combined two-track day ("S/Å").
bool arBankod(const QString &s)
{
    static const QRegularExpression kod(QStringLiteral("^\\p{L}{1,2}(/\\p{L}{1,2})?$"));
    return s.size() <= 5 && kod.match(s).hasMatch();
}

QString citat(const QString &rad)
{
    return rad.size() <= 60 ? rad : rad.left(60) + QStringLiteral("…");
}
} // namespace

DdOddsFileContent readDdOddsFile(const QString &text)
{
    DdOddsFileContent c;
    if (const QString tecken = memberTextFault(text); !tecken.isEmpty()) {
        c.fel = tecken;
        return c;
    }
    const QList<MemberLine> rader = splitMemberLines(text);
    if (rader.isEmpty())
        return c;
    // Every head is stored under this time; a file that does not begin with
    // one (a head in its place) is not stored.
    c.tid = oddsTid(rader.first().text);
    if (c.tid.isEmpty()) {
        c.fel = QStringLiteral("rad 1: %1 (ingen tid, tt:mm)").arg(citat(rader.first().text));
        return c;
    }

    int typ = 0;
    // The line of each head, to name a head that is short of its rows.
    QList<int> huvudrader;
    for (int k = 1; k < rader.size(); ++k) {
        const MemberLine &ml = rader.at(k);
        if (ml.text.isEmpty())
            continue;
        const QChar bokstav = ml.text.at(0);
        try {
            if (!ml.terminated && !ml.text.endsWith(u';'))
                throw BadLine{QStringLiteral("sista raden är avbruten")};
            const RecordFields f(ml.text.mid(1));
            if (bokstav == u'D') {
                if (f.count() < 6)
                    throw BadLine{QStringLiteral("raden har %1 fält, 6 behövs").arg(f.count())};
                DdOddsHead h;
                int d = 0;
                if ((f.at(0).size() != 6 && f.at(0).size() != 8) || !memberInt(f.at(0), d))
                    throw BadLine{QStringLiteral("datumet \"%1\" är inget datum").arg(f.at(0))};
                h.datum = datumtext(f.at(0));
                h.bana = f.at(1);
                if (!arBankod(h.bana))
                    throw BadLine{QStringLiteral("bankoden \"%1\" är ingen bankod").arg(h.bana)};
                if (!f.at(2).isEmpty())
                    typ = heltal(f.at(2), "spelformen");
                // The type keys the stored odds: only the two doubles exist.
                if (typ != 1 && typ != 2)
                    throw BadLine{QStringLiteral("spelformen \"%1\" är varken 1 (DD) eller 2 (LD)").arg(f.at(2))};
                h.typ = typ;
                if (!memberInt64(f.at(3), h.oms))
                    throw BadLine{QStringLiteral("omsättningen \"%1\" är inget heltal").arg(f.at(3))};
                h.dd1ant = heltal(f.at(4), "antalet hästar i avdelning 1");
                h.dd2ant = heltal(f.at(5), "antalet hästar i avdelning 2");
                c.heads.append(h);
                huvudrader.append(k);
            } else if (bokstav == u'O') {
                // Odds under no head would belong to no double.
                if (c.heads.isEmpty())
                    throw BadLine{QStringLiteral("oddsrad före första D-raden")};
                DdOddsHead &h = c.heads.last();
                // A cut after a ";" leaves a last row short of its odds.
                if (!ml.terminated && f.count() < 1 + qMin(h.dd2ant, DdOddsColumns))
                    throw BadLine{QStringLiteral("sista raden är avbruten")};
                DdOddsRow r;
                r.rad = heltal(f.at(0), "raden");
                // Fields beyond the leg-2 starters are not odds of this double.
                const int n = qMin(h.dd2ant, DdOddsColumns);
                for (int i = 0; i < n; ++i) {
                    const QString v = f.at(1 + i);
                    r.odds << (v.isEmpty() ? std::optional<int>() : std::optional<int>(heltal(v, "oddset")));
                }
                h.rader.append(r);
            } else {
                ++c.okanda;
            }
        } catch (const BadLine &b) {
            c.fel = QStringLiteral("rad %1: %2 (%3)").arg(k + 1).arg(citat(ml.text), b.why);
            c.heads.clear();
            return c;
        }
    }
    // Each head gives its leg-1 starters, one odds row each: fewer rows mean
    // the file was cut, perhaps exactly at a line end, which leaves no other
    // trace. A double with rows missing would be stored as if whole.
    for (qsizetype i = 0; i < c.heads.size(); ++i) {
        const DdOddsHead &h = c.heads.at(i);
        if (h.rader.size() < h.dd1ant) {
            const int k = huvudrader.at(i);
            c.fel = QStringLiteral("rad %1: %2 (dubbeln har %3 av %4 rader, filen är avbruten)")
                        .arg(k + 1)
                        .arg(citat(rader.at(k).text))
                        .arg(h.rader.size())
                        .arg(h.dd1ant);
            c.heads.clear();
            return c;
        }
    }
    return c;
}
