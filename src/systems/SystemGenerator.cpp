#include "SystemGenerator.h"
#include "Progress.h"

#include <QSet>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace SystemGenerator {

namespace {
// A row packs one cell per byte (leg 1 lowest), a cell being a set of group
// letters: bit 0 A, bit 1 B, ... bit 5 F. Letters in a cell are then in
// alphabetical order by construction, and two cells are the same text
// exactly when their bytes are equal.
using Rad = std::uint64_t;
constexpr char Bokstaver[] = "ABCDEF";
constexpr int GruppBokstav[5] = {0, 2, 3, 4, 5}; // A, C, D, E, F as letter numbers

int cell(Rad r, int ben)
{
    return int((r >> (8 * ben)) & 0xFF);
}

QString celltext(int mask)
{
    QString t;
    for (int b = 0; b < 6; ++b)
        if (mask & (1 << b))
            t += QLatin1Char(Bokstaver[b]);
    return t;
}

qint64 fakultet(int n)
{
    qint64 f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

// Every arrangement of the letters over the legs in the order the window
// lists them: the leg of the first letter is the outermost loop, and a
// letter equal to the one before it only takes legs after that one's leg.
void ordna(
    const std::vector<int> &bokst, int i, std::array<int, 8> &ben, unsigned upptagna, int n, std::vector<Rad> &ut)
{
    if (i == n) {
        Rad r = 0;
        for (int j = 0; j < n; ++j)
            r |= Rad(1u << bokst[j]) << (8 * ben[j]);
        ut.push_back(r);
        return;
    }
    const int forsta = (i > 0 && bokst[i] == bokst[i - 1]) ? ben[i - 1] + 1 : 0;
    for (int l = forsta; l < n; ++l) {
        if (upptagna & (1u << l))
            continue;
        ben[i] = l;
        ordna(bokst, i + 1, ben, upptagna | (1u << l), n, ut);
    }
}
} // namespace

QString sorteratkn(const QString &t)
{
    QString s = t;
    for (qsizetype i = 0; i < s.size(); ++i)
        for (qsizetype j = i + 1; j < s.size(); ++j)
            if (s.at(j).unicode() < s.at(i).unicode()) {
                const QChar c = s.at(i);
                s[i] = s.at(j);
                s[j] = c;
            }
    return s;
}

int gruppAntal(const Villkor &v)
{
    if (!v.grupper[0].ifylld())
        return 0;
    int g = 1;
    while (g < 5 && v.grupper[g].ifylld())
        ++g;
    return g;
}

QString typ(const Villkor &v)
{
    const int g = std::max(1, gruppAntal(v));
    return QStringLiteral("AB") + QStringLiteral("CDEF").left(g - 1);
}

QString intervalltext(QChar bokstav, int min, int max)
{
    QString t = QString(bokstav) + QStringLiteral(" = ") + QString::number(min);
    if (min != max)
        t += QStringLiteral(" - ") + QString::number(max);
    return t;
}

Resultat generera(const Villkor &v, Progress *progress)
{
    Resultat res;
    const int n = v.n;
    const int g = gruppAntal(v);
    res.anvanda = g;
    res.typ = typ(v);
    static const int storlekar[5][6]
        = {{1, 14, 0, 0, 0, 0}, {1, 2, 12, 0, 0, 0}, {1, 2, 2, 10, 0, 0}, {1, 2, 2, 2, 8, 0}, {1, 2, 2, 2, 2, 6}};
    for (int i = 0; i < 6; ++i)
        res.antal[i] = storlekar[std::max(g, 1) - 1][i];
    if (g == 0 || n < 1 || n > 7) {
        res.fel = QStringLiteral("Antal A-hästar måste anges");
        return res;
    }

    int summaMin = 0, summaMax = 0;
    qint64 kombinationer = 1;
    for (int i = 0; i < g; ++i) {
        summaMin += v.grupper[i].min;
        summaMax += v.grupper[i].max;
        kombinationer *= v.grupper[i].max - v.grupper[i].min + 1;
    }
    res.minB = std::max(0, n - summaMax);
    res.maxB = n - summaMin;
    if (kombinationer > MaxMonster) {
        res.fel = QStringLiteral("Villkoren ger %1 mönster, fler än de %2 som får plats. "
                                 "Minska antalet grupper eller deras intervall.")
                      .arg(kombinationer)
                      .arg(MaxMonster);
        return res;
    }

    // Patterns: the counts of each combination as letters in leg order, cut
    // at n legs, filled with B and sorted; repeats (from the cut) kept once.
    struct Monster
    {
        std::array<int, 6> antal{};
    };
    std::vector<Monster> monster;
    QSet<QString> sedda;
    // The guarantee holds for the combinations the cut leaves whole; their
    // ranges are what the text may promise.
    std::array<int, 6> garMin{}, garMax{};
    garMin.fill(8);
    garMax.fill(-1);
    std::array<int, 5> k{};
    for (int i = 0; i < g; ++i)
        k[i] = v.grupper[i].min;
    for (;;) {
        Monster m;
        int pos = 0;
        for (int i = 0; i < g; ++i) {
            const int tas = std::clamp(n - pos, 0, k[i]);
            m.antal[GruppBokstav[i]] = tas;
            pos += tas;
        }
        m.antal[1] = n - pos;
        QString text;
        for (int b = 0; b < 6; ++b)
            text += QString(m.antal[b], QLatin1Char(Bokstaver[b]));
        if (!sedda.contains(text)) {
            sedda.insert(text);
            monster.push_back(m);
            res.monster << text;
        }
        int summa = 0;
        for (int i = 0; i < g; ++i)
            summa += k[i];
        if (summa <= n) {
            for (int i = 0; i < g; ++i) {
                garMin[GruppBokstav[i]] = std::min(garMin[GruppBokstav[i]], k[i]);
                garMax[GruppBokstav[i]] = std::max(garMax[GruppBokstav[i]], k[i]);
            }
            garMin[1] = std::min(garMin[1], n - summa);
            garMax[1] = std::max(garMax[1], n - summa);
        }
        int i = g - 1;
        while (i >= 0 && k[i] == v.grupper[i].max) {
            k[i] = v.grupper[i].min;
            --i;
        }
        if (i < 0)
            break;
        ++k[i];
    }

    // A guarantee no combination meets is refused, but the rows and coupons
    // are still listed so that the window can show what the cut made.
    QString garantiFel;
    if (garMax[1] < 0) {
        garantiFel = QStringLiteral("Garantin kan inte uppfyllas: minsta antalen "
                                    "för grupperna är tillsammans %1, "
                                    "fler än de %2 garderade loppen.")
                         .arg(summaMin)
                         .arg(n);
    } else {
        res.garanti << Garantirad{1, QStringLiteral(" Alla rätt om")};
        res.garanti << Garantirad{5, QStringLiteral(" A = %1 - %2").arg(garMin[0]).arg(garMax[0])};
        res.garanti << Garantirad{6, QStringLiteral(" B = %1 - %2").arg(garMin[1]).arg(garMax[1])};
        for (int i = 1; i < g; ++i) {
            const int b = GruppBokstav[i];
            res.garanti << Garantirad{
                6 + i, QStringLiteral(" %1 = %2 - %3").arg(QLatin1Char(Bokstaver[b])).arg(garMin[b]).arg(garMax[b])};
        }
    }

    qint64 radantal = 0;
    for (const Monster &m : monster) {
        qint64 r = fakultet(n);
        for (int b = 0; b < 6; ++b)
            r /= fakultet(m.antal[b]);
        radantal += r;
    }
    if (radantal > MaxRader) {
        res.fel = QStringLiteral("Villkoren ger %1 rader, fler än de %2 som får plats. "
                                 "Minska antalet garderade lopp, grupperna eller deras intervall.")
                      .arg(radantal)
                      .arg(MaxRader);
        return res;
    }

    std::vector<Rad> rader;
    rader.reserve(size_t(radantal));
    for (const Monster &m : monster) {
        std::vector<int> bokst;
        for (int b = 0; b < 6; ++b)
            bokst.insert(bokst.end(), size_t(m.antal[b]), b);
        std::array<int, 8> ben{};
        ordna(bokst, 0, ben, 0, n, rader);
    }
    for (Rad r : rader) {
        QStringList t;
        for (int l = 0; l < n; ++l)
            t << celltext(cell(r, l));
        res.rader << t;
    }

    // Letter limits of the joining step.
    std::array<int, 6> grans{};
    grans[1] = res.maxB;
    for (int i = 0; i < g; ++i)
        grans[GruppBokstav[i]] = v.grupper[i].max;

    const int totalt = 2 * int(rader.size());
    if (progress)
        progress->start(QString(), totalt);
    std::vector<char> borta(rader.size(), 0);
    std::vector<int> kandRad, kandBen;
    kandRad.reserve(MaxKandidater);
    kandBen.reserve(MaxKandidater);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t bas = 0; bas < rader.size(); ++bas) {
            if (progress)
                progress->advance();
            if (borta[bas])
                continue;
            const Rad b = rader[bas];
            // How many cells of the base row are exactly each single letter.
            std::array<int, 6> enkla{};
            for (int l = 0; l < n; ++l) {
                const int c = cell(b, l);
                if (std::has_single_bit(unsigned(c)))
                    ++enkla[std::countr_zero(unsigned(c))];
            }
            kandRad.clear();
            kandBen.clear();
            std::array<int, 8> perBen{};
            for (size_t r = bas + 1; r < rader.size(); ++r) {
                if (borta[r])
                    continue;
                const Rad x = b ^ rader[r];
                if (x == 0)
                    continue;
                const int ben = std::countr_zero(x) / 8;
                if ((x >> (8 * ben)) > 0xFF) // differs in more than one leg
                    continue;
                const int bokstav = std::countr_zero(unsigned(cell(rader[r], ben)));
                if (enkla[bokstav] >= grans[bokstav])
                    continue;
                if (int(kandRad.size()) == MaxKandidater) {
                    res.fel = QStringLiteral("Fler än %1 kandidater i ett steg.").arg(MaxKandidater);
                    if (progress)
                        progress->finish();
                    return res;
                }
                kandRad.push_back(int(r));
                kandBen.push_back(ben);
                ++perBen[ben];
            }
            if (kandRad.empty())
                continue;
            int valt = 0;
            for (int l = 1; l < n; ++l)
                if (perBen[l] > perBen[valt])
                    valt = l;
            Rad ny = b;
            for (size_t c = 0; c < kandRad.size(); ++c) {
                if (kandBen[c] != valt)
                    continue;
                ny |= rader[size_t(kandRad[c])];
                borta[size_t(kandRad[c])] = 1;
            }
            rader[bas] = ny;
        }
    }
    if (progress)
        progress->finish();

    for (size_t r = 0; r < rader.size(); ++r) {
        if (borta[r])
            continue;
        QStringList t;
        for (int l = 0; l < n; ++l)
            t << celltext(cell(rader[r], l));
        res.kuponger << t;
    }
    res.fel = garantiFel;
    return res;
}

} // namespace SystemGenerator
