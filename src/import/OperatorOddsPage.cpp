#include "OperatorOddsPage.h"
#include "Sidhamtning.h"

#include "HttpClient.h"
#include "UnitLib.h"

#include <QFile>
#include <QStringDecoder>
#include <stdexcept>

namespace {

// A reading position in the page text. Running out of tags before the
// expected cells is remembered: such a page was cut off.
class Markor
{
public:
    explicit Markor(const QString &t) : m_t(t) {}

    // Moves to the start of `marke`; false (and stays) when it is missing.
    bool till(const QString &marke)
    {
        const qsizetype i = m_t.indexOf(marke, m_pos);
        if (i < 0)
            return false;
        m_pos = i;
        return true;
    }
    // Moves past the end of `marke`; false (and stays) when it is missing.
    bool forbi(const QString &marke)
    {
        if (!till(marke))
            return false;
        m_pos += marke.size();
        return true;
    }
    void hoppa(int n)
    {
        for (int k = 0; k < n; ++k) {
            const qsizetype i = m_t.indexOf(u'>', m_pos);
            if (i < 0) {
                m_slut = true;
                m_pos = m_t.size();
                return;
            }
            m_pos = i + 1;
        }
    }
    // The text up to the next "<"; the rest of the page when there is none.
    QString cell() const
    {
        const qsizetype i = m_t.indexOf(u'<', m_pos);
        return m_t.mid(m_pos, i < 0 ? -1 : i - m_pos);
    }
    bool slut() const { return m_slut; }
    // The next tag, from its "<" to its ">"; empty when none is left.
    QString tagg() const
    {
        const qsizetype b = m_t.indexOf(u'<', m_pos);
        const qsizetype e = b < 0 ? -1 : m_t.indexOf(u'>', b);
        return e < 0 ? QString() : m_t.mid(b, e - b + 1);
    }

private:
    const QString &m_t;
    qsizetype m_pos = 0;
    bool m_slut = false;
};

// A table cell as odds in tenths: 0 for an empty or non-numeric cell.
// Throws for digits that are no whole number ("12,5").
int oddsicell(const QString &cell)
{
    const QString s = cell.trimmed();
    if (!numerisk(s))
        return 0;
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok)
        throw std::invalid_argument("odds");
    return v;
}

// A row of the odds table that is not where the page's layout puts it: a
// row doubled or left out, or a tag dropped, would move every later odds to
// another combination.
struct Radfel
{
    QString vad;
};

// The label cell of a row ("&nbsp;3&nbsp;") as the post it names; -1 when it names none.
int radetikett(const QString &cell)
{
    QString s = cell;
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    s = s.trimmed();
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok && !s.isEmpty() && s.at(0).isDigit() ? v : -1;
}

const QString TarSlut = QStringLiteral("Oddstabellen tar slut innan alla starter är lästa. Inga odds är ändrade.");

void vantadEtikett(const Markor &m, int post)
{
    if (m.slut())
        throw Radfel{TarSlut};
    QString cell = m.cell();
    if (radetikett(cell) != post)
        throw Radfel{QStringLiteral("Oddstabellen har raden '%1' där raden för häst %2 skulle stå. Inga odds är ändrade.")
                         .arg(cell.replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).trimmed().left(40))
                         .arg(post)};
}

// After a row's last cell the row closes; anything else means its cells were not where they were read.
void radSlut(Markor &m, int post)
{
    if (m.slut())
        throw Radfel{TarSlut};
    const bool stangd = m.tagg().compare(QStringLiteral("</td>"), Qt::CaseInsensitive) == 0;
    m.hoppa(1);
    if (!stangd || m.tagg().compare(QStringLiteral("</tr>"), Qt::CaseInsensitive) != 0)
        throw Radfel{QStringLiteral("Oddstabellens celler i raden för häst %1 står inte där sidan har dem. "
                                    "Inga odds är ändrade.")
                         .arg(post)};
    m.hoppa(1);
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

QString oddssidaText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString t = utf8(bytes);
    if (!utf8.hasError())
        return t;
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252(bytes);
    return QString::fromLatin1(bytes);
}

QString hamtaSida(HttpClient &http, const QUrl &url, const QString &folder, const QString &filnamn, qint64 maxBytes,
                  const QString &vad)
{
    return Sidhamtning{filnamn, maxBytes, vad}.hamta(http, url, folder);
}

QString hamtaOddssida(HttpClient &http, const QUrl &url, const QString &folder)
{
    return Sidhamtning::oddssidan().hamta(http, url, folder);
}

DdOddssida lasDdOddssida(const QString &sida, int dd1ant, int dd2ant)
{
    DdOddssida r;
    if (dd1ant < 1 || dd2ant < 1 || dd1ant > OddssidaPoster || dd2ant > OddssidaPoster) {
        r.fel = QStringLiteral("Antalet startande i DD-loppen är okänt; oddssidan kan inte läsas.");
        return r;
    }
    // The lines are read as one text without separators.
    QString text = sida;
    text.remove(u'\r');
    text.remove(u'\n');
    if (!text.contains(QStringLiteral("</html>"), Qt::CaseInsensitive)) {
        r.fel = QStringLiteral("Oddssidan är ofullständig (den slutar innan sidans slut). Inga odds är ändrade.");
        return r;
    }
    Markor m(text);
    if (m.forbi(QStringLiteral("Omsättning"))) {
        const QString cell = m.cell();
        const qsizetype kl = cell.indexOf(QStringLiteral("kl"));
        QString tid = siffrorkomma(kl < 0 ? cell : cell.mid(kl + 2));
        // "kl 9.05": the hour gets its leading zero, as the other times of the window have.
        if (tid.size() == 3)
            tid.prepend(u'0');
        if (tid.size() == 4)
            tid.insert(2, u':');
        r.tid = tid;
        m.hoppa(1);
        r.oms = siffrorkomma(m.cell());
    }
    if (!m.till(QStringLiteral("<!-- FÖRSTA TABELLEN -->"))) {
        r.fel = QStringLiteral("Sidan har ingen DD-oddstabell. Inga odds är ändrade.");
        r.tid.clear();
        r.oms.clear();
        return r;
    }
    try {
        // Each row opens with its leg-1 post as label; the rows run 1, 2, 3 ...
        m.hoppa(65);
        for (int j = 1; j <= dd1ant; ++j) {
            if (j > 1)
                m.hoppa(2);
            vantadEtikett(m, j);
            for (int k = 1; k <= 8; ++k) {
                m.hoppa(2);
                const int v = oddsicell(m.cell());
                if (k <= dd2ant)
                    r.odds[j][k] = v;
            }
            radSlut(m, j);
        }
        // Leg-2 posts beyond 8 stand in rows of their own in a second table;
        // its first row is found by its label, the next label met must be the next post.
        if (dd2ant > 8) {
            for (int i = 1; i <= dd1ant; ++i) {
                if (i == 1 ? !m.till(QStringLiteral(">&nbsp;1&nbsp;<")) : !m.till(QStringLiteral(">&nbsp;")))
                    throw Radfel{QStringLiteral("Oddstabellen saknar raden för häst %1 bland spår 9 och uppåt. "
                                                "Inga odds är ändrade.")
                                     .arg(i)};
                m.hoppa(1);
                vantadEtikett(m, i);
                for (int k = 9; k <= dd2ant; ++k) {
                    m.hoppa(2);
                    r.odds[i][k] = oddsicell(m.cell());
                }
                radSlut(m, i);
            }
        }
    } catch (const Radfel &e) {
        DdOddssida fel;
        fel.fel = e.vad;
        return fel;
    } catch (const std::invalid_argument &) {
        DdOddssida fel;
        fel.fel = QStringLiteral("Oddstabellen har ett odds som inte är ett heltal i tiondelar. Inga odds är ändrade.");
        return fel;
    }
    if (m.slut()) {
        DdOddssida fel;
        fel.fel = TarSlut;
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
