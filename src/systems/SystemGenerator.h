#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class Progress;

// Group systems from group conditions: for n guarded legs and a range of
// legs per group A, C, D, E and F (B takes the legs that are left), every
// row of group letters that meets the conditions is listed, rows that differ
// in one leg are joined into coupons, and the guarantee text is made. No
// database here: the window stores the result (TemplateStore).
namespace SystemGenerator {

// The working capacities: patterns as they are built (repeats included),
// listed rows, and candidates of one joining step.
inline constexpr int MaxMonster = 1000;
inline constexpr int MaxRader = 10000;
inline constexpr int MaxKandidater = 1000;

// The letters of t sorted by character code.
QString sorteratkn(const QString &t);

// Lowest and highest ticked value, -1 both when nothing is ticked.
struct Intervall
{
    int min = -1;
    int max = -1;
    bool ifylld() const { return min >= 0; }
};

// The ticked boxes as ranges: grupper[0] is A, then C, D, E and F.
struct Villkor
{
    int n = 5;
    std::array<Intervall, 5> grupper{};
};

struct Garantirad
{
    int rad = 0;
    QString beskr;
};

struct Resultat
{
    // Empty when the template can be made; otherwise why not (a capacity
    // passed, or a guarantee no row can meet).
    QString fel;
    QString typ;                // "AB" .. "ABCDEF"
    std::array<int, 6> antal{}; // group sizes A..F written to the template, 0 = empty
    int anvanda = 0;            // groups in use among A, C, D, E, F (A counts)
    int minB = 0;
    int maxB = 0;
    QStringList monster;      // the patterns, repeats removed
    QList<QStringList> rader; // the listed rows, one letter per leg
    QList<QStringList> kuponger;
    QList<Garantirad> garanti;
};

// Which of C, D, E, F are in use follows the chain A -> C -> D -> E -> F.
int gruppAntal(const Villkor &v);
QString typ(const Villkor &v);

// Builds the whole template. When `fel` is set, the lists hold what was
// made before the run stopped and nothing may be stored.
// The joining passes report to `progress` (one step per base row).
Resultat generera(const Villkor &v, Progress *progress = nullptr);

// The text of a guarantee range: "<L> = <min>" or "<L> = <min> - <max>",
// as the window's guarantee box shows it.
QString intervalltext(QChar bokstav, int min, int max);

} // namespace SystemGenerator
