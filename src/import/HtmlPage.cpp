#include "HtmlPage.h"

#include <QRegularExpression>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>

namespace {

QString utf8(const xmlChar *s) { return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString(); }

QString attribute(xmlNode *n, const char *name)
{
    xmlChar *v = xmlGetProp(n, reinterpret_cast<const xmlChar *>(name));
    const QString s = utf8(v);
    xmlFree(v);
    return s;
}

// Walks the tree once, in document order, filling the tables and the runs.
// Positions are kept as indexes: the lists grow while the walk goes on.
class Walker
{
public:
    QStringList runs;
    QList<PageTable> tables;
    QStringList headings;
    // The first place where the tree shows that the page was not read as
    // written: a row or cell outside any table (its table ended inside a
    // cell) or a comment that holds table markup (a "<!--" left open in a
    // cell swallowed rows up to a later "-->").
    QString fel;

    void walk(xmlNode *n)
    {
        for (; n; n = n->next)
            node(n);
    }

private:
    int m_table = -1;
    int m_row = -1;
    int m_cell = -1;
    int m_link = -1;
    QString m_cellText; // the current cell's raw text
    qsizetype m_sinceLink = 0;
    QString m_comment;

    void text(const QString &t)
    {
        const QString run = pageCellText(t);
        if (!run.isEmpty())
            runs << run;
        if (m_table < 0 || m_row < 0)
            return;
        PageRow &row = tables[m_table].rows[m_row];
        if (m_cell < 0) {
            row.loose = pageCellText(row.loose + u' ' + t);
            return;
        }
        m_cellText += t;
        if (m_link >= 0)
            row.cells[m_cell].links[m_link].text += t;
    }

    void node(xmlNode *n)
    {
        switch (n->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            text(utf8(n->content));
            return;
        case XML_COMMENT_NODE: {
            m_comment = pageCellText(utf8(n->content));
            static const QRegularExpression tabellkod(QStringLiteral("<\\s*/?\\s*(table|tr|td|th)\\b"),
                                                      QRegularExpression::CaseInsensitiveOption);
            if (fel.isEmpty() && tabellkod.match(m_comment).hasMatch())
                fel = QStringLiteral("En kommentar på sidan (rad %1) döljer tabellrader.").arg(xmlGetLineNo(n));
            return;
        }
        case XML_ELEMENT_NODE:
            break;
        default:
            return;
        }
        const QString name = utf8(n->name).toLower();
        // What a browser with scripts on does not show is no part of the page.
        if (name == u"script" || name == u"style" || name == u"noscript")
            return;
        // A button shows its label as text.
        if (name == u"input") {
            const QString typ = attribute(n, "type").trimmed().toLower();
            if (typ == u"submit" || typ == u"button" || typ == u"reset")
                text(attribute(n, "value"));
            return;
        }
        if (name.size() == 2 && name.at(0) == u'h' && name.at(1) >= u'1' && name.at(1) <= u'6') {
            const qsizetype forst = runs.size();
            walk(n->children);
            headings << runs.mid(forst).join(u' ');
            return;
        }
        if ((name == u"tr" || name == u"td" || name == u"th") && m_table < 0 && fel.isEmpty())
            fel = QStringLiteral("Sidan har en tabellrad utanför tabellerna (rad %1): en tabell tar slut mitt i en cell.")
                      .arg(xmlGetLineNo(n));
        if (name == u"br") {
            text(QStringLiteral(" "));
            return;
        }
        if (name == u"table") {
            const int table = m_table, row = m_row, cell = m_cell, link = m_link;
            const QString cellText = m_cellText;
            const qsizetype sinceLink = m_sinceLink;
            tables.append(PageTable{{}, m_comment, int(runs.size())});
            m_table = int(tables.size()) - 1;
            m_row = m_cell = m_link = -1;
            walk(n->children);
            m_table = table, m_row = row, m_cell = cell, m_link = link;
            m_cellText = cellText;
            m_sinceLink = sinceLink;
            return;
        }
        if (name == u"tr" && m_table >= 0) {
            const int row = m_row, cell = m_cell;
            tables[m_table].rows.append(PageRow{});
            m_row = int(tables[m_table].rows.size()) - 1;
            m_cell = -1;
            walk(n->children);
            m_row = row, m_cell = cell;
            return;
        }
        if ((name == u"td" || name == u"th") && m_table >= 0 && m_row >= 0 && m_cell < 0) {
            PageCell c;
            c.header = name == u"th";
            bool ok = false;
            const int span = attribute(n, "colspan").trimmed().toInt(&ok);
            c.span = ok && span > 1 ? qMin(span, 1000) : 1;
            PageRow &row = tables[m_table].rows[m_row];
            row.cells.append(c);
            m_cell = int(row.cells.size()) - 1;
            m_cellText.clear();
            m_sinceLink = 0;
            walk(n->children);
            PageCell &klar = tables[m_table].rows[m_row].cells[m_cell];
            klar.text = pageCellText(m_cellText);
            // Layout blanks around the markup are no text; a no-break space is.
            klar.empty = std::all_of(m_cellText.cbegin(), m_cellText.cend(), [](QChar c) {
                return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
            });
            for (PageLink &l : klar.links)
                l.text = pageCellText(l.text);
            m_cell = -1;
            m_link = -1;
            return;
        }
        if (name == u"a" && m_cell >= 0 && m_link < 0) {
            PageCell &c = tables[m_table].rows[m_row].cells[m_cell];
            c.links.append(PageLink{attribute(n, "href"), QString(), pageCellText(m_cellText.mid(m_sinceLink))});
            m_link = int(c.links.size()) - 1;
            walk(n->children);
            m_sinceLink = m_cellText.size();
            m_link = -1;
            return;
        }
        walk(n->children);
    }
};

} // namespace

int PageRow::columns() const
{
    int n = 0;
    for (const PageCell &c : cells)
        n += c.span;
    return n;
}

const PageCell *PageRow::at(int column) const
{
    int k = 0;
    for (const PageCell &c : cells) {
        if (k == column)
            return &c;
        k += c.span;
        if (k > column)
            break;
    }
    return nullptr;
}

QString PageRow::textAt(int column) const
{
    const PageCell *c = at(column);
    return c ? c->text : QString();
}

bool PageRow::blank() const
{
    for (const PageCell &c : cells)
        if (!c.text.isEmpty() || !c.links.isEmpty())
            return false;
    return loose.isEmpty();
}

bool PageRow::heading() const
{
    return !cells.isEmpty() && std::all_of(cells.cbegin(), cells.cend(), [](const PageCell &c) { return c.header; });
}

namespace {
// The parser's errors that mean it did not read the page as written, the
// first one kept: it stopped (a fatal error), met a character that no page
// holds (a NUL byte), or a comment that never ends. Its other errors are the
// sloppy markup browsers take.
void parseError(void *data, xmlErrorPtr e)
{
    auto *fel = static_cast<QString *>(data);
    if (!e || !fel->isEmpty())
        return;
    if (e->level == XML_ERR_FATAL)
        *fel = QStringLiteral("Sidan kan inte läsas till sitt slut (rad %1: för djup nästling eller ett fel som stoppar läsningen).")
                   .arg(e->line);
    else if (e->code == XML_ERR_INVALID_CHAR)
        *fel = QStringLiteral("Sidan har ett tecken som ingen webbsida har (rad %1).").arg(e->line);
    else if (e->code == XML_ERR_COMMENT_NOT_FINISHED)
        *fel = QStringLiteral("En kommentar på sidan (rad %1) tar aldrig slut; resten av sidan läses inte.").arg(e->line);
}
} // namespace

HtmlPage::HtmlPage(const QString &html)
{
    const QByteArray bytes = html.toUtf8();
    const std::unique_ptr<htmlParserCtxt, decltype(&htmlFreeParserCtxt)> ctxt(htmlNewParserCtxt(), &htmlFreeParserCtxt);
    if (!ctxt)
        return;
    QString parseFel;
    // The errors come to this page alone, never to the terminal (the handler
    // is the thread's own in libxml2, and is put back when the page is read).
    const xmlStructuredErrorFunc forraFunc = xmlStructuredError;
    void *const forraData = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(&parseFel, &parseError);
    // The text is already decoded: the parser is told so, whatever the page's own charset says.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        htmlCtxtReadMemory(ctxt.get(), bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                           HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        &xmlFreeDoc);
    xmlSetStructuredErrorFunc(forraData, forraFunc);
    if (!doc || !xmlDocGetRootElement(doc.get()))
        return;
    if (parseFel.isEmpty() && ctxt->disableSAX != 0)
        parseFel = QStringLiteral("Sidan kan inte läsas till sitt slut.");
    Walker w;
    w.walk(xmlDocGetRootElement(doc.get()));
    m_runs = std::move(w.runs);
    m_tables = std::move(w.tables);
    m_headings = std::move(w.headings);
    if (!parseFel.isEmpty())
        m_fel = parseFel;
    else if (!w.fel.isEmpty())
        m_fel = w.fel;
    else if (!html.contains(QStringLiteral("</html>"), Qt::CaseInsensitive))
        m_fel = QStringLiteral("Sidan är ofullständig (den slutar innan sidans slut).");
    else
        m_fel.clear();
}

std::optional<PageHeading> HtmlPage::findTable(const QStringList &labels, QString *tvetydig) const
{
    if (tvetydig)
        tvetydig->clear();
    std::optional<PageHeading> hittad;
    int antal = 0;
    for (int t = 0; t < m_tables.size(); ++t) {
        const QList<PageRow> &rows = m_tables.at(t).rows;
        for (int r = 0; r < rows.size(); ++r) {
            PageHeading h{t, r, {}};
            for (const QString &label : labels) {
                int k = 0;
                int kolumn = -1;
                for (const PageCell &c : rows.at(r).cells) {
                    if (c.text.compare(label, Qt::CaseInsensitive) == 0) {
                        kolumn = k;
                        break;
                    }
                    k += c.span;
                }
                if (kolumn < 0)
                    break;
                h.columns << kolumn;
            }
            if (h.columns.size() == labels.size()) {
                if (!hittad)
                    hittad = h;
                ++antal;
                break;
            }
        }
    }
    if (antal > 1) {
        if (tvetydig)
            *tvetydig = QStringLiteral("Sidan har %1 tabeller med rubrikerna %2; vilken som gäller går inte att veta.")
                            .arg(antal)
                            .arg(labels.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    return hittad;
}

QString pageCellText(const QString &s)
{
    return s.simplified();
}

namespace {
// A day as the pages write it, "yyyy-mm-dd", standing by itself.
const QRegularExpression &dagRe()
{
    static const QRegularExpression re(QStringLiteral("(?<![\\d-])(\\d{4}-\\d{2}-\\d{2})(?![\\d-])"));
    return re;
}
} // namespace

QString pageDayFault(const HtmlPage &page, const QString &datum)
{
    const QRegularExpression &datumRe = dagRe();
    // A heading's first day is the day it is about; a later one in the same
    // heading is a pointer elsewhere ("resultat 2026-12-14").
    bool angiven = false;
    for (const QString &rubrik : page.headings()) {
        const auto m = datumRe.match(rubrik);
        if (!m.hasMatch())
            continue;
        if (m.captured(1) != datum)
            return QStringLiteral("Sidan gäller %1, inte %2.").arg(m.captured(1), datum);
        angiven = true;
    }
    if (!angiven)
        return QStringLiteral("Sidan anger inte i sin rubrik vilken dag den gäller; den kan inte kontrolleras mot %1.")
            .arg(datum);
    return QString();
}

QString pageDayTrackFault(const HtmlPage &page, const QString &datum, const QString &bannamn)
{
    const QString dag = pageDayFault(page, datum);
    if (!dag.isEmpty())
        return dag;
    const QString namn = pageCellText(bannamn);
    if (namn.isEmpty())
        return QStringLiteral("Banans namn är okänt (bantabellen); sidan kan inte kontrolleras mot banan.");
    const QRegularExpression banRe(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(namn) + QStringLiteral("(?!\\w)"),
                                   QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (const QString &rubrik : page.headings()) {
        if (!dagRe().match(rubrik).hasMatch())
            continue;
        if (banRe.match(rubrik).hasMatch())
            return QString();
        return QStringLiteral("Sidan gäller inte %1 (rubriken: '%2').").arg(namn, rubrik.left(80));
    }
    return QString();
}

std::optional<qint64> pageWholeNumber(const QString &text, bool decimaler)
{
    // One grouping mark throughout: "1 234 567" or "1.234.567", never "1.234 567".
    static const QRegularExpression blank(QStringLiteral("^(\\d{1,3}(?: \\d{3})*|\\d+)(?:,(\\d+))?$"));
    static const QRegularExpression punkt(QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})+)(?:,(\\d+))?$"));
    const QString s = pageCellText(text);
    auto m = blank.match(s);
    if (!m.hasMatch())
        m = punkt.match(s);
    if (!m.hasMatch() || (!decimaler && m.hasCaptured(2)))
        return std::nullopt;
    QString heltal = m.captured(1);
    heltal.remove(u' ');
    heltal.remove(u'.');
    bool ok = false;
    const qint64 v = heltal.toLongLong(&ok);
    return ok && heltal.size() <= 15 ? std::optional<qint64>(v) : std::nullopt;
}
