/*
 * Prices each combination of the two legs and compares the result with the operator's grid.
 * ddfigur gives a start's figure, initddarr combines the figures of both legs through egnaodds,
 * and the filled matrix then feeds the cell texts, the green count and the cell colours. The count
 * and the own-odds colours read operator cells through the same operatortal, so they agree on what
 * is a number. No state is kept here; the caller owns the matrix and supplies the operator cells
 * through a callback.
 */
#include "DdMatris.h"

#include "UnitLib.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

QString rankmetodnamn(int metod)
{
    // The order must follow the values of Rankmetod, since the method number is the index.
    static const char *const namn[] = {"SHRank", "SHRankTid", "PlvOdds", "Pvalue", "Vinst%", "P2Odds"};
    return metod >= 0 && metod < 6 ? QString::fromLatin1(namn[metod]) : QString();
}

int ddfigur(const DdStart &s, int metod)
{
    double v = 0;
    switch (Rankmetod(metod)) {
    case Rankmetod::SHRank: v = s.v86; break;
    case Rankmetod::SHRankTid: v = s.v87; break;
    case Rankmetod::PlvOdds: v = s.v65; break;
    case Rankmetod::Pvalue:
    case Rankmetod::Vinst: v = s.v85; break;
    case Rankmetod::P2Odds: v = s.v90; break;
    }
    // The columns are whole numbers; a start without a figure still has a chance.
    const int figur = int(avrundajamn(v));
    // Never below 1, so egnaodds cannot divide by zero and 0 stays free to mark a post without a
    // start. A figure of 0.4 rounds to 0 and becomes 1.
    return figur <= 0 ? 1 : figur;
}

double avrundajamn(double x)
{
    // The default rounding mode of the floating-point environment is to
    // nearest with ties to even; set it for this call whatever a library left.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // nearbyint follows the mode just set: 2.5 gives 2 and 3.5 gives 4. The caller's mode is put
    // back afterwards.
    const double r = std::nearbyint(x);
    std::fesetround(mode);
    return r;
}

double egnaodds(int a, int b, int metod)
{
    double odds = 0;
    // Both branches give tenths. Odds 35 and 20 make 35 * 20 / 10 = 70, that is 7.0; win shares of
    // 25 and 20 percent make 10 / (0.20 * 0.25) = 200, that is 20.0.
    if (Rankmetod(metod) == Rankmetod::PlvOdds)
        odds = avrundajamn(double(a) * double(b) / 10.0);
    else
        odds = avrundajamn(10.0 / ((double(b) / 100.0) * (double(a) / 100.0)));
    // Two shares of 1 percent would give 100000, which is cut to 9999.
    if (odds > DdIngaOdds)
        return DdIngaOdds;
    return odds < 0 ? 0 : odds;
}

void initddarr(const DdArr &dd1arr, const DdArr &dd2arr, int ant1, int ant2, int metod, DdMatris &sharr)
{
    // Cleared in full first, so a race with fewer posts leaves no odds from the one before.
    for (auto &kol : sharr)
        kol.fill(0);
    ant1 = qBound(0, ant1, DdPoster);
    ant2 = qBound(0, ant2, DdPoster);
    for (int c = 1; c <= ant2; ++c) {
        for (int r = 1; r <= ant1; ++r) {
            const int a = dd1arr[r];
            const int b = dd2arr[c];
            if (a > 0 && b > 0)
                sharr[c][r] = egnaodds(a, b, metod);
        }
    }
}

QString egencelltext(const DdArr &dd1arr, const DdArr &dd2arr, const DdMatris &sharr, int c, int r)
{
    // The figures decide, not the matrix, because a priced combination can round to 0: PlvOdds 1
    // and 5 give 0.5, shown as "0" and not as a dash. The range tests must come before the array
    // reads.
    if (c < 1 || c > DdPoster || r < 1 || r > DdPoster || dd1arr[r] == 0 || dd2arr[c] == 0)
        return QStringLiteral(" -");
    return QString::number(qint64(sharr[c][r]));
}

QString DdGrona::statustext() const
{
    QString t = QStringLiteral(" Gröna ") + QString::number(grona) + QStringLiteral("   ");
    // Skipping the share at 0 avoids a division by zero. The Swedish locale writes the decimal
    // comma: 5 of 20 gives "25,00%".
    if (prissatta > 0)
        t += QLocale(QLocale::Swedish, QLocale::Sweden).toString(double(grona) / prissatta * 100.0, 'f', 2) + u'%';
    return t;
}

namespace {
// The operator cell's whole number: only digits (and commas), as a whole number.
bool operatortal(const QString &text, int &v)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !numerisk(t))
        return false;
    // Text with a comma, such as "3,5", fails in toInt and counts as no number.
    bool ok = false;
    v = t.toInt(&ok);
    return ok;
}
} // namespace

DdGrona greencount(const DdMatris &sharr, int ant1, int ant2, const std::function<QString(int c, int r)> &operatorcell)
{
    DdGrona g;
    ant1 = qBound(0, ant1, DdPoster);
    ant2 = qBound(0, ant2, DdPoster);
    for (int r = 1; r <= ant1; ++r) {
        for (int c = 1; c <= ant2; ++c) {
            const double a = avrundajamn(sharr[c][r]);
            // A combination at 0 enters neither count, so it does not lower the share.
            if (a <= 0)
                continue;
            ++g.prissatta;
            int op = 0;
            // Equal odds count as green: own 200 against operator 200 does, 199 does not.
            if (operatortal(operatorcell(c, r), op) && op >= a)
                ++g.grona;
        }
    }
    return g;
}

QString oddsberak(int tal)
{
    if (tal == 0)
        return QStringLiteral("9999");
    // A win percentage of 25 gives 10 / 0.25 = 40, odds 4.0 in tenths.
    return QString::number(qint64(avrundajamn(10.0 / (double(tal) / 100.0))));
}

int getsgwidth(int ant)
{
    static const int bredd[] = {0, 270, 270, 270, 270, 270, 270, 270, 304, 336, 368, 400, 424, 456, 488, 527};
    return ant >= 1 && ant <= DdPoster ? bredd[ant] : 0;
}

int getfrmddheight(int ant)
{
    if (ant >= 1 && ant <= 9)
        return 430;
    if (ant >= 10 && ant <= DdPoster)
        return 455 + (ant - 10) * 25;
    return 0;
}

DdFarg egencellfarg(const QString &egentext, double sharr, const QString &operatortext, int c, int r, int dd1win,
                    int dd2win)
{
    const QString t = egentext.trimmed();
    if (t.isEmpty() || t == u'-')
        return DdFarg::Ingen;
    // Tested before the operator cell, so the winning combination is blue even when the operator
    // has no odds for it.
    if (c == dd2win && r == dd1win)
        return DdFarg::Bla;
    int op = 0;
    if (!operatortal(operatortext, op))
        return DdFarg::Ingen;
    return op < avrundajamn(sharr) ? DdFarg::Rod : DdFarg::Gron;
}

DdFarg oddsrankfarg(int kol, int rad, const QString &text, const QString &partnertext, int dd1win, int dd2win)
{
    const bool ben1 = kol == 1 || kol == 3;
    if ((ben1 && rad == dd1win) || (!ben1 && rad == dd2win))
        return DdFarg::Bla;
    const QString a = text.trimmed();
    const QString b = partnertext.trimmed();
    // Both texts are cut to whole numbers before the comparison. With "35" and partner "30" the
    // first cell is red and the partner's, seen from its side, green.
    if (!a.isEmpty() && !b.isEmpty() && int(texttilltal(b)) < int(texttilltal(a)))
        return DdFarg::Rod;
    return DdFarg::Gron;
}

QList<QStringList> ddoddsutskrift(int rader, int kolumner, const std::function<QString(int c, int r)> &operatorcell)
{
    QList<QStringList> l;
    for (int r = 1; r <= rader; ++r) {
        // Starts as 16 empty texts, so the row keeps its full width when there are fewer columns
        // or a cell holds no number.
        QStringList rad(DdPoster + 1);
        rad[0] = QString::number(r);
        for (int c = 1; c <= qMin(kolumner, DdPoster); ++c) {
            const QString t = operatorcell(c, r).trimmed();
            if (!t.isEmpty() && numerisk(t) && texttilltal(t) > 0)
                rad[c] = t;
        }
        l.append(rad);
    }
    return l;
}
