#include "OperatorOddsPage.h"
#include "Sidhamtning.h"

#include "HtmlPage.h"
#include "HttpClient.h"
#include "UnitLib.h"
#include "Windows1252.h"

#include <QFile>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <stdexcept>

namespace {

// A table cell as odds in tenths. A cell without digits ("", "-", "EJ") is
// the page's way of giving a combination no odds: 0. A cell with digits must
// be a whole number; "10S", "-105" or "12,5" are no odds the page writes, so
// they are refused rather than read as "no odds".
struct Cellfel
{
    QString cell;
};

int oddsicell(const QString &cell)
{
    static const QRegularExpression heltal(QStringLiteral("^\\d{1,6}$"));
    const QString s = pageCellText(cell);
    if (std::none_of(s.cbegin(), s.cend(), [](QChar c) { return c.isDigit(); }))
        return 0;
    if (!heltal.match(s).hasMatch())
        throw Cellfel{s};
    return s.toInt();
}

// A row of the odds table that is not where the page's layout puts it: a
// row doubled or left out, or a cell dropped, would move every later odds
// to another combination.
struct Radfel
{
    QString vad;
};

// The label cell of a row (" 3 ") as the post it names; -1 when it names none.
int radetikett(const QString &cell)
{
    static const QRegularExpression post(QStringLiteral("^\\d{1,2}$"));
    return post.match(cell).hasMatch() ? cell.toInt() : -1;
}

const QString TarSlut = QStringLiteral("Oddstabellen tar slut innan alla starter är lästa. Inga odds är ändrade.");

// The rows of a table that carry odds: its heading rows and rules left out
// (a row cut short is no rule).
QList<const PageRow *> dataRader(const PageTable &t)
{
    int kolumner = 0;
    for (const PageRow &rad : t.rows)
        kolumner = qMax(kolumner, rad.columns());
    QList<const PageRow *> r;
    for (const PageRow &rad : t.rows) {
        if (!rad.heading() && !rad.spacer(kolumner))
            r << &rad;
    }
    return r;
}

// A table of odds: its first row of odds is labelled by leg-1 post 1.
bool oddstabell(const PageTable &t)
{
    const QList<const PageRow *> rader = dataRader(t);
    return !rader.isEmpty() && !rader.first()->cells.isEmpty() && radetikett(rader.first()->cells.first().text) == 1;
}

// Reads `rader` rows labelled 1, 2, 3 ... with `celler` odds each, into
// leg-2 posts `forsta` and on.
void lasRader(const QList<const PageRow *> &rader, int antal, int celler, int forsta, int sparade,
              std::array<std::array<int, OddssidaPoster + 1>, OddssidaPoster + 1> &odds)
{
    for (int j = 1; j <= antal; ++j) {
        if (j > rader.size())
            throw Radfel{TarSlut};
        const PageRow &rad = *rader.at(j - 1);
        const QString etikett = rad.cells.isEmpty() ? QString() : rad.cells.first().text;
        if (radetikett(etikett) != j)
            throw Radfel{QStringLiteral("Oddstabellen har raden '%1' där raden för häst %2 skulle stå. Inga odds är ändrade.")
                             .arg(etikett.left(40))
                             .arg(j)};
        if (rad.cells.size() != celler + 1 || rad.columns() != celler + 1 || !rad.loose.isEmpty())
            throw Radfel{QStringLiteral("Oddstabellens celler i raden för häst %1 står inte där sidan har dem. "
                                        "Inga odds är ändrade.")
                             .arg(j)};
        for (int k = 1; k <= celler; ++k) {
            const int v = oddsicell(rad.cells.at(k).text);
            if (forsta + k - 1 <= sparade)
                odds[j][forsta + k - 1] = v;
        }
    }
}

// A table whose heading row names its columns (the first table: the leg-2
// posts 1 to 8 over the odds) is read by those labels' places: the heading
// must name, after the corner cell, the posts `forsta`, `forsta` + 1 ... in
// the order the rows give their odds; a table without one is read as the
// operator lays it out.
void rubrikKoll(const PageTable &t, int celler, int forsta)
{
    const auto rubrik = std::find_if(t.rows.cbegin(), t.rows.cend(), [](const PageRow &rad) { return rad.heading(); });
    if (rubrik == t.rows.cend())
        return;
    bool stammer = rubrik->cells.size() == celler + 1 && rubrik->columns() == celler + 1;
    for (int k = 1; stammer && k <= celler; ++k)
        stammer = rubrik->cells.at(k).text == QString::number(forsta + k - 1);
    if (!stammer) {
        QStringList texter;
        for (const PageCell &c : rubrik->cells)
            texter << c.text;
        throw Radfel{QStringLiteral("Oddstabellens rubrikrad ('%1') namnger inte spåren %2–%3 i ordning; vilket odds som hör "
                                    "till vilket spår går inte att veta. Inga odds är ändrade.")
                         .arg(texter.join(u' ').trimmed().left(60))
                         .arg(forsta)
                         .arg(forsta + celler - 1)};
    }
}

} // namespace

int DdOddssida::antal() const
{
    int n = 0;
    for (const auto &rad : odds)
        for (int v : rad)
            n += v > 0 ? 1 : 0;
    return n;
}

QString oddssidaText(const QByteArray &bytes) { return Windows1252::decodeUtf8OrWindows1252(bytes); }

QString hamtaSida(HttpClient &http, const QUrl &url, const QString &folder, const QString &filnamn, qint64 maxBytes,
                  const QString &vad)
{
    return Sidhamtning{filnamn, maxBytes, vad}.hamta(http, url, folder);
}

QString hamtaOddssida(HttpClient &http, const QUrl &url, const QString &folder)
{
    return Sidhamtning::oddssidan().hamta(http, url, folder);
}

DdOddssida lasDdOddssida(const QString &sida, int dd1ant, int dd2ant, const QString &datum, const QString &bannamn,
                         const QStringList &banor)
{
    return lasDdOddssida(sida, dd1ant, dd2ant, datum, QStringList{bannamn}, banor);
}

DdOddssida lasDdOddssida(const QString &sida, int dd1ant, int dd2ant, const QString &datum, const QStringList &bannamn,
                         const QStringList &banor)
{
    DdOddssida r;
    const auto fel = [](const QString &vad) {
        DdOddssida f;
        f.fel = vad + QStringLiteral(" Inga odds är ändrade.");
        return f;
    };
    if (dd1ant < 1 || dd2ant < 1 || dd1ant > OddssidaPoster || dd2ant > OddssidaPoster) {
        r.fel = QStringLiteral("Antalet startande i DD-loppen är okänt; oddssidan kan inte läsas.");
        return r;
    }
    const HtmlPage page(sida, banor);
    if (!page.ok())
        return fel(page.fel());
    const QList<PageTable> &tabeller = page.tables();
    qsizetype forsta = 0;
    while (forsta < tabeller.size() && tabeller.at(forsta).comment != u"FÖRSTA TABELLEN")
        ++forsta;
    if (forsta == tabeller.size()) {
        r.fel = QStringLiteral("Sidan har ingen DD-oddstabell. Inga odds är ändrade.");
        return r;
    }
    // Another day's or track's odds would be taken for this double's.
    const QString annan = pageDayTrackFault(page, datum, bannamn, int(forsta));
    if (!annan.isEmpty())
        return fel(annan);
    // "Omsättning kl 14.32", then the turnover as the next text. Both are
    // read whole: a time or an amount with letters or a note in it is no
    // figure of the page's.
    static const QRegularExpression tidRe(QStringLiteral("^(\\d{1,2})[.:](\\d{2})$"));
    const QStringList &runs = page.runs();
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const qsizetype o = runs.at(i).indexOf(QStringLiteral("Omsättning"));
        if (o < 0)
            continue;
        const QString cell = runs.at(i).mid(o + 10).trimmed();
        const QString klocka = cell.startsWith(QStringLiteral("kl")) ? cell.mid(2).trimmed() : cell;
        const auto tm = tidRe.match(klocka);
        const QTime t = tm.hasMatch() ? QTime(tm.captured(1).toInt(), tm.captured(2).toInt()) : QTime();
        if (!t.isValid())
            return fel(QStringLiteral("Omsättningens tid '%1' är ingen klocktid.").arg(klocka.left(20)));
        r.tid = t.toString(QStringLiteral("HH:mm"));
        QString kronor = i + 1 < runs.size() ? runs.at(i + 1) : QString();
        if (kronor.endsWith(QStringLiteral("kr"), Qt::CaseInsensitive))
            kronor.chop(2);
        const std::optional<qint64> belopp = pageWholeNumber(kronor, true);
        if (!belopp)
            return fel(QStringLiteral("Omsättningen '%1' är inget belopp.").arg(kronor.trimmed().left(30)));
        // The double's turnover is kept with its odds (ddoddshuv.oms, INT UNSIGNED).
        if (*belopp > PageUnsignedIntMax)
            return fel(QStringLiteral("Omsättningen '%1' är större än en omsättning som kan sparas (högst %2 kr).")
                           .arg(kronor.trimmed().left(30))
                           .arg(PageUnsignedIntMax));
        r.oms = QString::number(*belopp);
        break;
    }
    // The layout has one table of odds after its marker, and a second for
    // leg-2 posts beyond 8: more than that, and which one holds the odds
    // cannot be told.
    QList<int> oddstabeller;
    for (qsizetype t = forsta; t < tabeller.size(); ++t)
        if (t == forsta || oddstabell(tabeller.at(t)))
            oddstabeller << int(t);
    const qsizetype vantade = dd2ant > 8 ? 2 : 1;
    if (oddstabeller.size() > vantade)
        return fel(QStringLiteral("Sidan har %1 oddstabeller efter DD-tabellens markering där den har %2; vilken som gäller "
                                  "går inte att veta.")
                       .arg(oddstabeller.size())
                       .arg(vantade));
    try {
        // A row of odds: a leg-1 post as its label, then cells of odds or of
        // none ("", "-", "EJ"), one at least with odds.
        const QString tabellfel = page.tableFault(oddstabeller, [](const PageRow &rad) {
            static const QRegularExpression odds(QStringLiteral("^\\d{1,6}$"));
            if (rad.cells.size() < 2 || rad.heading() || radetikett(rad.cells.first().text) < 1)
                return false;
            bool medOdds = false;
            for (qsizetype k = 1; k < rad.cells.size(); ++k) {
                const QString &t = rad.cells.at(k).text;
                if (odds.match(t).hasMatch())
                    medOdds = true;
                else if (!t.isEmpty() && t != u"-" && t != u"EJ")
                    return false;
            }
            return medOdds;
        });
        if (!tabellfel.isEmpty())
            throw Radfel{tabellfel + QStringLiteral(" Inga odds är ändrade.")};
        // Each row opens with its leg-1 post as label; the rows run 1, 2, 3 ...
        rubrikKoll(tabeller.at(forsta), 8, 1);
        lasRader(dataRader(tabeller.at(forsta)), dd1ant, 8, 1, dd2ant, r.odds);
        // Leg-2 posts beyond 8 stand in rows of their own in a second table,
        // the next one whose rows are labelled by the leg-1 posts.
        if (dd2ant > 8) {
            if (oddstabeller.size() < 2)
                throw Radfel{QStringLiteral("Oddstabellen saknar raden för häst 1 bland spår 9 och uppåt. Inga odds är ändrade.")};
            rubrikKoll(tabeller.at(oddstabeller.at(1)), dd2ant - 8, 9);
            lasRader(dataRader(tabeller.at(oddstabeller.at(1))), dd1ant, dd2ant - 8, 9, dd2ant, r.odds);
        }
    } catch (const Radfel &e) {
        DdOddssida fel;
        fel.fel = e.vad;
        return fel;
    } catch (const Cellfel &e) {
        DdOddssida fel;
        fel.fel = QStringLiteral("Oddstabellen har ett odds ('%1') som inte är ett heltal i tiondelar. Inga odds är ändrade.")
                      .arg(e.cell.left(20));
        return fel;
    }
    if (r.antal() == 0) {
        DdOddssida fel;
        fel.fel = QStringLiteral("Oddstabellen har inga odds. Inga odds är ändrade.");
        return fel;
    }
    r.ok = true;
    return r;
}
