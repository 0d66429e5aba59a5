#pragma once

// The group-system generator written out step by step, with texts for
// patterns and cells and a list from which joined rows are taken out: the
// reference that decides what the library's generator must produce.

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>

namespace GeneratorReferens {

struct Utfall
{
    QStringList monster;
    QList<QStringList> rader;
    QList<QStringList> kuponger;
};

inline QString sortera(QString s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        for (qsizetype j = i + 1; j < s.size(); ++j)
            if (s[j] < s[i])
                std::swap(s[i], s[j]);
    return s;
}

// min/max of A, C, D, E, F (-1 when not ticked) and n legs; groups chain
// A -> C -> D -> E -> F.
inline Utfall kor(int n, const std::array<int, 5> &min, const std::array<int, 5> &max)
{
    Utfall u;
    const QString grupp = QStringLiteral("ACDEF");
    int g = 0;
    while (g < 5 && min[g] >= 0)
        ++g;

    // Step 5: the patterns, A outermost.
    QStringList alla;
    std::array<int, 5> k{};
    std::function<void(int)> loop = [&](int i) {
        if (i == g) {
            QString t;
            int grans = 0;
            for (int j = 0; j < g; ++j) {
                const int fran = grans;
                grans += k[j];
                for (int p = fran + 1; p <= grans; ++p)
                    if (p <= n)
                        t += grupp[j];
            }
            while (t.size() < n)
                t += QLatin1Char('B');
            alla << sortera(t);
            return;
        }
        for (k[i] = min[i]; k[i] <= max[i]; ++k[i])
            loop(i + 1);
    };
    loop(0);
    // Step 6: repeats out, first occurrence kept.
    for (const QString &m : alla)
        if (!u.monster.contains(m))
            u.monster << m;

    // Step 7: nested loops over the letters, legs counted from 1.
    for (const QString &m : u.monster) {
        QList<int> ben(n, -1);
        std::function<void(int)> placera = [&](int i) {
            if (i == n) {
                QStringList rad(n);
                for (int j = 0; j < n; ++j)
                    rad[ben[j]] = m[j];
                u.rader << rad;
                return;
            }
            const int start = (i > 0 && m[i] == m[i - 1]) ? ben[i - 1] + 1 : 0;
            for (int l = start; l < n; ++l) {
                if (ben.mid(0, i).contains(l))
                    continue;
                ben[i] = l;
                placera(i + 1);
            }
        };
        placera(0);
    }

    // Step 8: letter limits, then two joining passes.
    int summaMin = 0;
    for (int j = 0; j < g; ++j)
        summaMin += min[j];
    auto grans = [&](QChar x) {
        if (x == QLatin1Char('B'))
            return n - summaMin;
        return max[grupp.indexOf(x)];
    };
    QList<QStringList> rader = u.rader;
    for (int pass = 0; pass < 2; ++pass) {
        for (int bas = 0; bas < rader.size() - 1; ++bas) {
            QList<int> kandRad, kandBen;
            for (int r = bas + 1; r < rader.size(); ++r) {
                int olika = 0, L = -1;
                for (int l = 0; l < n; ++l)
                    if (rader[r][l] != rader[bas][l]) {
                        ++olika;
                        L = l;
                    }
                if (olika != 1)
                    continue;
                const QChar x = rader[r][L][0];
                int kk = 0;
                for (int l = 0; l < n; ++l)
                    if (rader[bas][l] == QString(x))
                        ++kk;
                if (kk < grans(x)) {
                    kandRad << r;
                    kandBen << L;
                }
            }
            if (kandRad.isEmpty())
                continue;
            int basta = -1, flest = 0;
            for (int l = 0; l < n; ++l) {
                const int c = int(kandBen.count(l));
                if (c > flest) {
                    flest = c;
                    basta = l;
                }
            }
            QList<int> bort;
            for (int c = 0; c < kandRad.size(); ++c)
                if (kandBen[c] == basta) {
                    rader[bas][basta] += rader[kandRad[c]][basta];
                    bort << kandRad[c];
                }
            rader[bas][basta] = sortera(rader[bas][basta]);
            for (int i = int(bort.size()) - 1; i >= 0; --i)
                rader.removeAt(bort[i]);
        }
    }
    u.kuponger = rader;
    return u;
}

} // namespace GeneratorReferens
