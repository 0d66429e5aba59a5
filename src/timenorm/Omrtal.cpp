/*
 * Loads, checks, stores and recomputes the 32 conversion factors of `omr`, which are held as texts
 * in an array whose index encodes group and distance class. The recomputation turns each horse's
 * past times into ratios to its own reference time, averages them over horses and puts the results
 * in the same texts a user would edit. It then stores them by the same route as typed values:
 * parsed by omrfaltVarde and written in one transaction by sparaomrtider. The tables the data
 * module holds are dropped after the commit.
 */
#include "Omrtal.h"
#include "KmTimeForm.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"

#include "Db.h"
#include "DbError.h"
#include "KmTid.h"
#include "Progress.h"
#include "Schema.h"
#include "SvenskaTal.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

namespace {
// The position is the group number in a field index. The captions in omrfaltNamn and the group
// numbers given to `satt` follow the same order.
const char16_t Typer[8] = {u'V', u'A', u'N', u'T', u'G', u'1', u'2', u'3'};

// Categories of the per-horse sums.
enum Kat { AutoPlain, VoltPlain, AutoBreak, VoltBreak, AutoHeavy, VoltHeavy, AutoNgt, VoltNgt, H1, H2, H3, AntalKat };

bool harNagon(const QString &s, const char *tecken)
{
    for (const char *c = tecken; *c; ++c)
        if (s.contains(QLatin1Char(*c), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

// Field 14 is typ "T", as 14 / 4 = 3, and dist "3", as 14 % 4 + 1 = 3.
QString omrfaltTyp(int i) { return QString(QChar(Typer[i / 4])); }
QString omrfaltDist(int i) { return QString::number(i % 4 + 1); }

Omrfalt laddaomr(Tdm &dm)
{
    Omrfalt falt;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT typ, dist, varde FROM omr ORDER BY id"));
    while (q.next()) {
        const QString typ = q.value(0).toString();
        bool ok = false;
        const int dist = q.value(1).toString().toInt(&ok);
        // Rows outside the window's codes are passed over; the limits on `dist` also keep the
        // index below within 0 to 31.
        if (typ.size() != 1 || !ok || dist < 1 || dist > 4)
            continue;
        for (int g = 0; g < 8; ++g) {
            if (typ.at(0) == QChar(Typer[g])) {
                // NULL becomes an empty text, which sparaomrtider leaves unstored. If two rows
                // share typ and dist, the one with the higher id wins.
                falt[g * 4 + dist - 1] =
                    q.value(2).isNull() ? QString() : SvenskaTal::varsiffror(q.value(2).toDouble(), 15);
                break;
            }
        }
    }
    return falt;
}

bool omrfaltVarde(const QString &text, double &varde)
{
    QString t = text.trimmed();
    // A decimal point is read as the comma it stands for: a factor typed "1.05"
    // is meant as 1,05, and dropping it without a word loses the user's edit.
    t.replace(u'.', u',');
    if (t.isEmpty() || !numerisk(t) || t.count(u',') > 1)
        return false;
    t.replace(u',', u'.');
    if (t == u".")
        return false;
    bool ok = false;
    varde = t.toDouble(&ok);
    return ok;
}

QString omrfaltNamn(int i)
{
    static const char *const grupper[8] = {"Volt", "Auto", "Något", "Tung", "Galopp", "20 m", "40 m", "60 m"};
    static const char *const distanser[4] = {"1640", "2140", "2640", "3140"};
    return QString::fromUtf8(grupper[i / 4]) + u' ' + QString::fromLatin1(distanser[i % 4]);
}

int omrraderFinns(Tdm &dm)
{
    return Schema::fillConversionFactors(dm.db());
}

QList<int> sparaomrtider(Tdm &dm, const Omrfalt &falt)
{
    QList<int> ejSparade;
    QStringList utanRad;
    {
        // All fields or none: a window that says the factors are saved must not
        // leave half of them behind.
        Transaction tx(dm.db());
        for (int i = 0; i < 32; ++i) {
            double v = 0;
            if (!omrfaltVarde(falt[i], v)) {
                // An empty field is simply not stored; text the user typed is reported.
                if (!falt[i].trimmed().isEmpty())
                    ejSparade << i;
                continue;
            }
            dm.db().exec(QStringLiteral("UPDATE omr SET varde = ? WHERE typ = ? AND dist = ?"),
                         {v, omrfaltTyp(i), omrfaltDist(i)});
            // An update that finds the value already there changes no row; only a
            // missing row means the factor was not stored.
            if (dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM omr WHERE typ = ? AND dist = ?"),
                               {omrfaltTyp(i), omrfaltDist(i)})
                    .toInt()
                == 0)
                utanRad << omrfaltNamn(i);
        }
        // Thrown after the loop so that the text names all missing rows, and before the commit so
        // that no update is kept.
        if (!utanRad.isEmpty())
            throw DbError(QStringLiteral("Omräkningstalen sparades inte: tabellen omr saknar raden för ")
                          + utanRad.join(QStringLiteral(", ")));
        tx.commit();
    }
    // Conversions read the new factors from now on.
    dm.glomomrtabeller();
    return ejSparade;
}

// Rounds to three decimals, so 1.0456 becomes "1,046" and 1 becomes "1,000". Computed factors are
// stored with this rounding, since they are saved from their texts.
QString omrfaltText(double varde)
{
    return QStringLiteral("%1").arg(varde, 5, 'f', 3).replace(u'.', u',');
}

namespace {
// Averages ratios per horse, not times, so a horse with many starts weighs no more than one with
// few. If two horses have volt means of 153 and 156 against reference times of 150, their ratios
// 1.02 and 1.04 give the factor 1,030.
QList<int> TIDPERDIST2Enhet(Tdm &dm, Omrfalt &falt, Progress &progress, const std::function<void(const QString &)> &panel)
{
    const DatabaseJob jobb(dm, QStringLiteral("omräkningen av tider per distans"));
    auto visa = [&](const QString &t) {
        if (panel)
            panel(t);
    };
    std::vector<int> hastar;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id FROM horse"));
        while (q.next())
            hastar.push_back(q.value(0).toInt());
    }
    ProgressScope scope(progress);
    progress.start(QString(), int(hastar.size()));

    // Ratio sums and counts across horses, per distance class 1..4 (index 0 unused).
    double autoSum[5] = {}, voltSum[5] = {}, brkSum[5] = {}, tungSum[5] = {}, ngtSum[5] = {}, hSum[3][5] = {};
    int autoAnt[5] = {}, voltAnt[5] = {}, brkAnt[5] = {}, tungAnt[5] = {}, ngtAnt[5] = {}, hAnt[3][5] = {};
    qint64 rader = 0;

    for (int horseid : hastar) {
        double sum[AntalKat][5] = {};
        int ant[AntalKat][5] = {};
        QSqlQuery &q = dm.db().execKept(
            QStringLiteral("SELECT distans, tid, tillagg, placering FROM lopp WHERE horseid = ?"), {horseid});
        while (q.next()) {
            const QString distans = q.value(0).toString();
            if (distans.isEmpty())
                continue;
            const QString tid = kmTimeStoredForm(q.value(1).toString()).trimmed();
            const QString tillagg = q.value(2).toString();
            const QString plac = q.value(3).toString();
            const bool villkor = harNagon(distans, "TNV");
            const bool handicap = harNagon(tillagg, "123");
            const bool galopp = tid.contains(u'G', Qt::CaseInsensitive);
            const bool placerad = plac >= u"1" && plac <= u"6";
            // A plain start must pass the placing test to count; one with a track, handicap or
            // break mark goes on whatever its placing.
            if (!(placerad || villkor || handicap || galopp))
                continue;
            if (++rader % 1000 == 0)
                visa(QStringLiteral(" Antal: ") + QString::number(rader));
            const int klass = distanceClass(distans);
            const bool autostart = tid.contains(u'A', Qt::CaseInsensitive);
            bool ok = false;
            // The leading three characters are the time: "152a" gives 152. Text that is not a
            // number there becomes 0 and is dropped by the limit below.
            int varde = tid.left(3).toInt(&ok);
            if (!ok)
                varde = 0;
            if (varde <= 50 || klass == 0)
                continue;
            auto lagg = [&](int k) {
                sum[k][klass] += varde;
                ant[k][klass] += 1;
            };
            // Starts are sorted so that a category differs from plain ones in a single respect. A
            // start with both a break and a handicap, for example, enters no sum.
            if (!villkor && !handicap && !galopp) {
                lagg(autostart ? AutoPlain : VoltPlain);
                continue;
            }
            if (galopp && !villkor && !handicap)
                lagg(autostart ? AutoBreak : VoltBreak);
            if (distans.contains(u'T', Qt::CaseInsensitive) && !handicap && !galopp)
                lagg(autostart ? AutoHeavy : VoltHeavy);
            // Not an alternative to the test above: a distance text with both T and N counts in
            // both categories.
            if (harNagon(distans, "NV") && !handicap && !galopp)
                lagg(autostart ? AutoNgt : VoltNgt);
            if ((tillagg == u"1" || tillagg == u"2" || tillagg == u"3") && !villkor && !galopp)
                lagg(H1 + tillagg.toInt() - 1);
        }
        auto medel = [&](int k, int d) { return ant[k][d] > 0 ? sum[k][d] / ant[k][d] : 0.0; };
        // The horse's reference time is its mean in plain auto starts at distance class 2. Without
        // one there is nothing to divide by, and the horse adds nothing.
        const double r = medel(AutoPlain, 2);
        for (int d = 1; d <= 4; ++d) {
            if (r <= 0)
                break;
            if (ant[AutoPlain][d] > 0 && medel(AutoPlain, d) > 50) {
                autoSum[d] += medel(AutoPlain, d) / r;
                ++autoAnt[d];
                // The three arrays run in parallel by `j`. Auto and volt starts feed the same
                // break, heavy and slightly heavy sums, so one horse can add two ratios to a
                // factor.
                const int kat[3] = {AutoBreak, AutoHeavy, AutoNgt};
                double *s[3] = {brkSum, tungSum, ngtSum};
                int *a[3] = {brkAnt, tungAnt, ngtAnt};
                for (int j = 0; j < 3; ++j)
                    if (ant[kat[j]][d] > 0 && medel(kat[j], d) > 100) {
                        s[j][d] += medel(kat[j], d) / r;
                        ++a[j][d];
                    }
            }
            if (ant[VoltPlain][d] > 0 && medel(VoltPlain, d) > 50) {
                voltSum[d] += medel(VoltPlain, d) / r;
                ++voltAnt[d];
                const int kat[3] = {VoltBreak, VoltHeavy, VoltNgt};
                double *s[3] = {brkSum, tungSum, ngtSum};
                int *a[3] = {brkAnt, tungAnt, ngtAnt};
                for (int j = 0; j < 3; ++j)
                    if (ant[kat[j]][d] > 0 && medel(kat[j], d) > 50) {
                        s[j][d] += medel(kat[j], d) / r;
                        ++a[j][d];
                    }
                for (int h = 0; h < 3; ++h)
                    if (ant[H1 + h][d] > 0 && medel(H1 + h, d) > 50) {
                        hSum[h][d] += medel(H1 + h, d) / r;
                        ++hAnt[h][d];
                    }
            }
        }
        progress.advance();
    }
    visa(QStringLiteral(" Beräkning av ") + QString::number(rader) + QStringLiteral(" starter för hästar"));

    // Field groups: 0 Volt, 1 Auto, 2 Något, 3 Tung, 4 Galopp, 5..7 handicap.
    auto satt = [&](int grupp, int d, double v) { falt[grupp * 4 + d - 1] = omrfaltText(v); };
    for (int d = 1; d <= 4; ++d) {
        if (ngtAnt[d] > 0)
            satt(2, d, ngtSum[d] / ngtAnt[d]);
        if (tungAnt[d] > 0)
            satt(3, d, tungSum[d] / tungAnt[d]);
        if (brkAnt[d] > 0)
            satt(4, d, brkSum[d] / brkAnt[d]);
        for (int h = 0; h < 3; ++h)
            if (hAnt[h][d] > 0)
                satt(5 + h, d, hSum[h][d] / hAnt[h][d]);
    }
    // The volt factor at class 2, or 1 without samples, stands in for volt and auto classes that
    // have none.
    double f = voltAnt[2] > 0 ? voltSum[2] / voltAnt[2] : 0.0;
    if (f == 0)
        f = 1.0;
    for (int d = 1; d <= 4; ++d) {
        satt(0, d, voltAnt[d] > 0 ? voltSum[d] / voltAnt[d] : f);
        satt(1, d, autoAnt[d] > 0 ? autoSum[d] / autoAnt[d] : f);
    }
    // Fields without samples are stored too, with the text they had on entry, if it is a factor.
    return sparaomrtider(dm, falt);
}
} // namespace

QList<int> TIDPERDIST2(Tdm &dm, Omrfalt &falt, Progress &progress, const std::function<void(const QString &)> &panel)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return TIDPERDIST2Enhet(dm, falt, progress, panel); });
}
