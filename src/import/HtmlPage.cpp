#include "HtmlPage.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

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

bool hasAttribute(xmlNode *n, const char *name)
{
    return xmlHasProp(n, reinterpret_cast<const xmlChar *>(name)) != nullptr;
}

// An element a reader of the page does not see: hidden by its own inline
// style or by the hidden attribute. (Style sheets are not applied; what
// they hide is read as seen.)
bool hidden(xmlNode *n)
{
    if (hasAttribute(n, "hidden"))
        return true;
    QString style = attribute(n, "style").toLower();
    style.remove(u' ');
    style.remove(u'\t');
    style.remove(u'\n');
    style.remove(u'\r');
    return style.contains(QStringLiteral("display:none")) || style.contains(QStringLiteral("visibility:hidden"));
}

// Elements that begin a block of text of their own: the text of one block
// is what a reader reads as one line or heading.
bool block(const QString &name)
{
    static const QStringList blocks{QStringLiteral("div"),     QStringLiteral("p"),      QStringLiteral("td"),
                                    QStringLiteral("th"),      QStringLiteral("li"),     QStringLiteral("dt"),
                                    QStringLiteral("dd"),      QStringLiteral("center"), QStringLiteral("caption"),
                                    QStringLiteral("pre"),     QStringLiteral("table"),  QStringLiteral("tr"),
                                    QStringLiteral("form"),    QStringLiteral("body"),   QStringLiteral("ul"),
                                    QStringLiteral("ol"),      QStringLiteral("dl"),     QStringLiteral("blockquote"),
                                    QStringLiteral("address"), QStringLiteral("header"), QStringLiteral("footer"),
                                    QStringLiteral("section"), QStringLiteral("article"), QStringLiteral("nav"),
                                    QStringLiteral("aside"),   QStringLiteral("main"),   QStringLiteral("hr")};
    return blocks.contains(name)
           || (name.size() == 2 && name.at(0) == u'h' && name.at(1) >= u'1' && name.at(1) <= u'6');
}

// Walks the tree once, in document order, filling the tables and the runs.
// Positions are kept as indexes: the lists grow while the walk goes on.
class Walker
{
public:
    // The tables that their own end tag closed (the parser closes the others
    // when the page or an enclosing element ends).
    const QSet<const xmlNode *> *closed = nullptr;
    QStringList runs;
    QList<bool> runVisible;
    QList<int> runBlock;
    QList<PageTable> tables;
    QStringList headings;
    QList<int> headingRuns; // the run each visible heading begins at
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
    bool m_hidden = false;
    int m_block = 0;
    int m_blocks = 0;

    void text(const QString &t)
    {
        const QString run = pageCellText(t);
        if (!run.isEmpty()) {
            runs << run;
            runVisible << !m_hidden;
            runBlock << m_block;
        }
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
        const bool forraDold = m_hidden;
        const int forraBlock = m_block;
        if (name == u"head" || hidden(n))
            m_hidden = true;
        if (block(name))
            m_block = ++m_blocks;
        element(n, name);
        m_hidden = forraDold;
        m_block = forraBlock;
    }

    void element(xmlNode *n, const QString &name)
    {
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
            if (!m_hidden) {
                QStringList synliga;
                for (qsizetype i = forst; i < runs.size(); ++i)
                    if (runVisible.at(i))
                        synliga << runs.at(i);
                if (!synliga.isEmpty()) {
                    headingRuns << int(forst);
                    headings << synliga.join(u' ');
                }
            }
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
            if (m_table >= 0 && m_row >= 0 && m_cell >= 0)
                tables[m_table].rows[m_row].cells[m_cell].table = true;
            PageTable t;
            t.comment = m_comment;
            t.run = int(runs.size());
            t.line = int(xmlGetLineNo(n));
            t.closed = closed && closed->contains(n);
            t.parent = m_table;
            tables.append(t);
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
            PageRow r;
            r.line = int(xmlGetLineNo(n));
            tables[m_table].rows.append(r);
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

bool PageRow::spacer(int columns) const
{
    return blank() && (cells.isEmpty() || this->columns() == columns);
}

bool PageRow::heading() const
{
    return !cells.isEmpty() && std::all_of(cells.cbegin(), cells.cend(), [](const PageCell &c) { return c.header; });
}

namespace {
// The parser's errors that mean it did not read the page as written, the
// first one kept: it stopped (a fatal error), met a character that no page
// holds (a NUL byte), a comment or an attribute value that never ends, or a
// "<?" that hides text. Its other errors are the sloppy markup browsers take.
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
    else if (e->code == XML_ERR_ATTRIBUTE_NOT_FINISHED)
        *fel = QStringLiteral("Ett attributvärde på sidan (rad %1) tar aldrig slut; resten av sidan läses inte.").arg(e->line);
    else if (e->code == XML_ERR_PI_NOT_STARTED || e->code == XML_ERR_PI_NOT_FINISHED)
        *fel = QStringLiteral("Sidan har \"<?\" på rad %1: texten fram till nästa \">\" syns inte, och vad cellen "
                              "skulle ha visat går inte att veta.")
                   .arg(e->line);
}

// What the parser's events show of where the page ends: the SAX handler's
// events are passed on to the tree builder and watched on the way. An end
// tag is the element's own when the bytes just consumed are "</name>" and
// lie after everything the parser reported before (the same text at the end
// of a script, an attribute or a comment was consumed as that).
struct EndWatch
{
    htmlParserCtxtPtr ctxt = nullptr;
    startElementSAXFunc start = nullptr;
    endElementSAXFunc end = nullptr;
    charactersSAXFunc characters = nullptr;
    charactersSAXFunc whitespace = nullptr;
    cdataBlockSAXFunc cdata = nullptr;
    commentSAXFunc comment = nullptr;
    processingInstructionSAXFunc pi = nullptr;

    qint64 lastEvent = 0; // where the parser stood at its last event other than an end tag
    bool rootStarted = false;
    bool pageEnded = false; // "</html>" read as the page's end tag
    QString fel;
    QSet<const xmlNode *> closed; // tables ended by their own end tag

    qint64 at() const { return ctxt->input ? qint64(ctxt->input->cur - ctxt->input->base) : 0; }
    int line() const { return ctxt->input ? ctxt->input->line : 0; }
    void fault(const QString &vad)
    {
        if (fel.isEmpty())
            fel = vad;
    }
    void after()
    {
        if (pageEnded)
            fault(QStringLiteral("Sidan har innehåll efter sitt slut (\"</html>\", rad %1).").arg(line()));
    }

    // Whether the bytes just consumed are the end tag of `name`, read as an end tag.
    bool ownEndTag(const xmlChar *name) const
    {
        if (!ctxt->input)
            return false;
        const xmlChar *b = ctxt->input->base;
        const xmlChar *p = ctxt->input->cur;
        if (p <= b || p[-1] != '>')
            return false;
        --p;
        while (p > b && (p[-1] == ' ' || p[-1] == '\t' || p[-1] == '\r' || p[-1] == '\n'))
            --p;
        const qsizetype n = qsizetype(xmlStrlen(name));
        if (p - b < n + 2 || xmlStrncasecmp(p - n, name, int(n)) != 0 || p[-n - 1] != '/' || p[-n - 2] != '<')
            return false;
        return qint64(p - n - 2 - b) >= lastEvent;
    }

    static EndWatch &of(void *ctx) { return *static_cast<EndWatch *>(static_cast<htmlParserCtxtPtr>(ctx)->_private); }

    static void onStart(void *ctx, const xmlChar *name, const xmlChar **atts)
    {
        EndWatch &w = of(ctx);
        w.after();
        w.rootStarted = true;
        w.start(ctx, name, atts);
        w.lastEvent = w.at();
    }
    static void onEnd(void *ctx, const xmlChar *name)
    {
        EndWatch &w = of(ctx);
        const xmlNode *n = w.ctxt->node;
        if (xmlStrcasecmp(name, BAD_CAST "html") == 0) {
            if (w.ownEndTag(name))
                w.pageEnded = true;
        } else if (xmlStrcasecmp(name, BAD_CAST "table") == 0) {
            if (n && w.ownEndTag(name))
                w.closed.insert(n);
        } else if (xmlStrcasecmp(name, BAD_CAST "script") == 0 || xmlStrcasecmp(name, BAD_CAST "style") == 0) {
            // A script that never ends takes the rest of the page as its text.
            if (!w.ownEndTag(name))
                w.fault(QStringLiteral("Ett skript på sidan tar aldrig slut; resten av sidan läses inte."));
        }
        w.end(ctx, name);
    }
    static void onText(void *ctx, const xmlChar *ch, int len)
    {
        EndWatch &w = of(ctx);
        for (int i = 0; i < len && w.pageEnded; ++i)
            if (ch[i] != ' ' && ch[i] != '\t' && ch[i] != '\r' && ch[i] != '\n') {
                w.after();
                break;
            }
        w.characters(ctx, ch, len);
        w.lastEvent = w.at();
    }
    static void onWhitespace(void *ctx, const xmlChar *ch, int len)
    {
        EndWatch &w = of(ctx);
        w.whitespace(ctx, ch, len);
        w.lastEvent = w.at();
    }
    static void onCdata(void *ctx, const xmlChar *ch, int len)
    {
        EndWatch &w = of(ctx);
        w.after();
        w.cdata(ctx, ch, len);
        w.lastEvent = w.at();
    }
    static void onComment(void *ctx, const xmlChar *text)
    {
        EndWatch &w = of(ctx);
        w.comment(ctx, text);
        w.lastEvent = w.at();
    }
    // HTML has no processing instructions: one inside the page is a "<?"
    // that took the text up to the next ">" with it. Before the page's first
    // element it is the XML declaration of an XHTML page.
    static void onPi(void *ctx, const xmlChar *target, const xmlChar *data)
    {
        EndWatch &w = of(ctx);
        if (w.rootStarted)
            w.fault(QStringLiteral("Sidan har \"<?\" på rad %1: texten fram till nästa \">\" syns inte, och vad cellen "
                                   "skulle ha visat går inte att veta.")
                        .arg(w.line()));
        w.pi(ctx, target, data);
        w.lastEvent = w.at();
    }

    void install(htmlParserCtxtPtr c)
    {
        ctxt = c;
        c->_private = this;
        htmlSAXHandler *sax = c->sax;
        start = sax->startElement;
        end = sax->endElement;
        characters = sax->characters;
        whitespace = sax->ignorableWhitespace;
        cdata = sax->cdataBlock;
        comment = sax->comment;
        pi = sax->processingInstruction;
        if (start)
            sax->startElement = &onStart;
        if (end)
            sax->endElement = &onEnd;
        if (characters)
            sax->characters = &onText;
        if (whitespace)
            sax->ignorableWhitespace = &onWhitespace;
        if (cdata)
            sax->cdataBlock = &onCdata;
        if (comment)
            sax->comment = &onComment;
        if (pi)
            sax->processingInstruction = &onPi;
    }
};

// The text before the run `slut` (the page's heading) that states a day, as
// `HtmlPage::leadHeading` describes it: the first such block.
QString textBeforeHeading(const Walker &w, qsizetype slut, const std::function<bool(const QString &)> &statesDay)
{
    for (qsizetype i = 0; i < slut; ++i) {
        if (!w.runVisible.at(i) || !statesDay(w.runs.at(i)))
            continue;
        QStringList rad;
        for (qsizetype k = 0; k < slut; ++k)
            if (w.runVisible.at(k) && w.runBlock.at(k) == w.runBlock.at(i))
                rad << w.runs.at(k);
        return rad.join(u' ');
    }
    return QString();
}

bool statesDay(const QString &text);
bool namesTrack(const QString &text, const QStringList &banor);
QStringList kandaBanor(const QStringList &banor);
const QStringList &operatorTracks();
} // namespace

HtmlPage::HtmlPage(const QString &html, const QStringList &banor)
    : m_banor(kandaBanor(banor))
{
    const QByteArray bytes = html.toUtf8();
    const std::unique_ptr<htmlParserCtxt, decltype(&htmlFreeParserCtxt)> ctxt(htmlNewParserCtxt(), &htmlFreeParserCtxt);
    if (!ctxt)
        return;
    EndWatch watch;
    watch.install(ctxt.get());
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
    // Every byte consumed: the parser stops without a word at a NUL between
    // two tags and takes what it read for the whole page.
    const bool helt = ctxt->input && ctxt->input->cur == ctxt->input->end;
    const int stopp = ctxt->input ? ctxt->input->line : 0;
    if (!doc || !xmlDocGetRootElement(doc.get()))
        return;
    if (parseFel.isEmpty() && ctxt->disableSAX != 0)
        parseFel = QStringLiteral("Sidan kan inte läsas till sitt slut.");
    Walker w;
    w.closed = &watch.closed;
    w.walk(xmlDocGetRootElement(doc.get()));
    // A heading that states no day and names no track (the site's name over
    // every page) says nothing of what the page is about.
    for (qsizetype i = 0; i < w.headings.size(); ++i)
        if (statesDay(w.headings.at(i)) || namesTrack(w.headings.at(i), m_banor)) {
            m_heading = w.headings.at(i);
            m_lead = textBeforeHeading(w, w.headingRuns.at(i), statesDay);
            break;
        }
    m_runs = std::move(w.runs);
    m_tables = std::move(w.tables);
    m_headings = std::move(w.headings);
    if (!parseFel.isEmpty())
        m_fel = parseFel;
    else if (!helt)
        m_fel = QStringLiteral("Sidan kan inte läsas till sitt slut: läsningen stannar på rad %1 vid ett tecken som "
                               "ingen webbsida har (en NUL-byte).")
                    .arg(stopp);
    else if (!watch.fel.isEmpty())
        m_fel = watch.fel;
    else if (!w.fel.isEmpty())
        m_fel = w.fel;
    else if (!watch.pageEnded)
        m_fel = QStringLiteral("Sidan är ofullständig (den slutar innan sidans slut).");
    else
        m_fel.clear();
}

QString HtmlPage::tableFault(int table, const std::function<bool(const PageRow &)> &sammaSlag) const
{
    return tableFault(QList<int>{table}, sammaSlag);
}

QString HtmlPage::tableFault(const QList<int> &tables, const std::function<bool(const PageRow &)> &sammaSlag) const
{
    for (const int table : tables) {
        const PageTable &t = m_tables.at(table);
        if (!t.closed)
            return QStringLiteral("Tabellen som läses (rad %1) avslutas inte av sitt eget sluttecken: en tabell som öppnas "
                                  "i en cell och aldrig stängs har tagit dess sista rader.")
                .arg(t.line);
        for (const PageRow &rad : t.rows)
            for (const PageCell &c : rad.cells)
                if (c.table)
                    return QStringLiteral("En cell i tabellen (rad %1) innehåller en tabell; vilka rader som hör till "
                                          "tabellen går inte att veta.")
                        .arg(rad.line);
    }
    for (int u = 0; u < m_tables.size(); ++u) {
        if (tables.contains(u))
            continue;
        for (const PageRow &rad : m_tables.at(u).rows)
            if (sammaSlag(rad))
                return QStringLiteral("Sidan har en rad av tabellens slag utanför tabellen (rad %1); vilka rader som "
                                      "gäller går inte att veta.")
                    .arg(rad.line);
    }
    return QString();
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
// A day stated in a text; `ar` 0 when the text gives no year.
struct StatedDay
{
    QString text;
    int ar = 0, manad = 0, dag = 0;
};

int monthOf(const QString &ord)
{
    static const QStringList namn{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
                                  QStringLiteral("maj"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
                                  QStringLiteral("sep"), QStringLiteral("okt"), QStringLiteral("nov"), QStringLiteral("dec")};
    return int(namn.indexOf(ord.left(3).toLower())) + 1;
}

// The days a text states, written as the pages and their readers write a
// day: "2026-12-16", "16/12", "16/12 2026", "16.12.2026", "16 december
// 2026", "16 dec", "den 16:e december". A weekday alone states no day.
QList<StatedDay> daysIn(const QString &text)
{
    static const auto opt = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    static const QRegularExpression iso(QStringLiteral("(?<![\\d-])(\\d{4})-(\\d{2})-(\\d{2})(?![\\d-])"), opt);
    static const QRegularExpression ord(
        QStringLiteral("(?<![\\w])(\\d{1,2})(?::[ae])?\\.?\\s+(januari|februari|mars|april|maj|juni|juli|augusti|september|"
                       "oktober|november|december|jan|feb|mar|apr|jun|jul|aug|sept|sep|okt|nov|dec)\\.?(?:\\s+(\\d{4}))?(?![\\w])"),
        opt);
    static const QRegularExpression snedstreck(
        QStringLiteral("(?<![\\d/.-])(\\d{1,2})/(\\d{1,2})(?:(?:\\s+|-|/)(\\d{4}))?(?![\\d/])"), opt);
    static const QRegularExpression punkter(QStringLiteral("(?<![\\d.])(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?![\\d.])"), opt);
    QList<StatedDay> dagar;
    const auto lagg = [&dagar](const QString &t, int ar, int manad, int dag) {
        if (manad < 1 || manad > 12 || dag < 1 || dag > 31)
            return;
        if (ar != 0 && !QDate(ar, manad, dag).isValid())
            return;
        dagar << StatedDay{t, ar, manad, dag};
    };
    for (auto it = iso.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        lagg(m.captured(0), m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    for (auto it = ord.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        lagg(m.captured(0), m.captured(3).toInt(), monthOf(m.captured(2)), m.captured(1).toInt());
    }
    for (auto it = snedstreck.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        lagg(m.captured(0), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    }
    for (auto it = punkter.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        lagg(m.captured(0), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    }
    return dagar;
}

bool statesDay(const QString &text) { return !daysIn(text).isEmpty(); }

bool sameDay(const StatedDay &d, const QDate &dag)
{
    return (d.ar == 0 || d.ar == dag.year()) && d.manad == dag.month() && d.dag == dag.day();
}

const QStringList &veckodagar()
{
    static const QStringList v{QStringLiteral("måndag"), QStringLiteral("tisdag"), QStringLiteral("onsdag"),
                               QStringLiteral("torsdag"), QStringLiteral("fredag"), QStringLiteral("lördag"),
                               QStringLiteral("söndag")};
    return v;
}

// The tracks whose pages the operator publishes: a heading that names one
// of them besides the page's own track may be about that one.
const QStringList &operatorTracks()
{
    static const QStringList b{
        QStringLiteral("Solvalla"),   QStringLiteral("Åby"),        QStringLiteral("Jägersro"),  QStringLiteral("Axevalla"),
        QStringLiteral("Arvika"),     QStringLiteral("Bergsåker"),  QStringLiteral("Blommeröd"), QStringLiteral("Boden"),
        QStringLiteral("Bollnäs"),    QStringLiteral("Dannero"),    QStringLiteral("Eskilstuna"), QStringLiteral("Färjestad"),
        QStringLiteral("Gävle"),      QStringLiteral("Hagmyren"),   QStringLiteral("Halmstad"),  QStringLiteral("Hoting"),
        QStringLiteral("Kalmar"),     QStringLiteral("Karlshamn"),  QStringLiteral("Lindesberg"), QStringLiteral("Lycksele"),
        QStringLiteral("Mantorp"),    QStringLiteral("Oviken"),     QStringLiteral("Romme"),     QStringLiteral("Rättvik"),
        QStringLiteral("Skellefteå"), QStringLiteral("Solänget"),   QStringLiteral("Tingsryd"),  QStringLiteral("Umeå"),
        QStringLiteral("Vaggeryd"),   QStringLiteral("Visby"),      QStringLiteral("Åmål"),      QStringLiteral("Årjäng"),
        QStringLiteral("Örebro"),     QStringLiteral("Östersund"),  QStringLiteral("Bjerke"),    QStringLiteral("Momarken"),
        QStringLiteral("Forus")};
    return b;
}

QRegularExpression wordRe(const QString &ord)
{
    return QRegularExpression(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(ord) + QStringLiteral("(?!\\w)"),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

// The operator's tracks and the names handed in, once each. A name of
// fewer than three letters is a code, not a name a heading uses: taken as a
// word it would be found in headings about any track.
QStringList kandaBanor(const QStringList &banor)
{
    QStringList r = operatorTracks();
    for (const QString &b : banor) {
        const QString namn = pageCellText(b);
        if (namn.size() < 3)
            continue;
        if (std::none_of(r.cbegin(), r.cend(), [&namn](const QString &k) { return k.compare(namn, Qt::CaseInsensitive) == 0; }))
            r << namn;
    }
    return r;
}

bool namesTrack(const QString &text, const QStringList &banor)
{
    return std::any_of(banor.cbegin(), banor.cend(), [&text](const QString &bana) { return wordRe(bana).match(text).hasMatch(); });
}

// Why `text` is not about `dag`: a day it states is another, or a weekday it names is not the day's.
QString otherDay(const QString &text, const QDate &dag, const QString &datum, bool veckodag)
{
    for (const StatedDay &d : daysIn(text))
        if (!sameDay(d, dag))
            return QStringLiteral("Sidan gäller %1, inte %2.").arg(d.text, datum);
    if (veckodag) {
        const QString dagens = veckodagar().at(dag.dayOfWeek() - 1);
        for (const QString &v : veckodagar())
            if (v != dagens && wordRe(v).match(text).hasMatch())
                return QStringLiteral("Sidan gäller en %1, inte %2 (en %3).").arg(v, datum, dagens);
    }
    return QString();
}
} // namespace

QString pageDayFault(const HtmlPage &page, const QString &datum)
{
    const QDate dag = QDate::fromString(datum, Qt::ISODate);
    const QString &rubrik = page.heading();
    if (!dag.isValid() || daysIn(rubrik).isEmpty())
        return QStringLiteral("Sidan anger inte i sin rubrik vilken dag den gäller; den kan inte kontrolleras mot %1.")
            .arg(datum);
    // Every day the heading states must be the day: a heading of two days
    // does not show which one the page is about.
    QString fel = otherDay(rubrik, dag, datum, true);
    if (fel.isEmpty())
        fel = otherDay(page.leadHeading(), dag, datum, true);
    if (!fel.isEmpty())
        return fel;
    // No other heading the reader sees may be about another day either.
    for (const QString &annan : page.headings()) {
        fel = otherDay(annan, dag, datum, false);
        if (!fel.isEmpty())
            return fel;
    }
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
    const QString &rubrik = page.heading();
    if (!wordRe(namn).match(rubrik).hasMatch())
        return QStringLiteral("Sidan gäller inte %1 (rubriken: '%2').").arg(namn, rubrik.left(80));
    // A heading that names another track besides ours may be that track's
    // page ("V75-3 Bergsåker 2026-12-16 (nästa omgång: Solvalla)").
    for (const QString &annan : page.banor()) {
        if (wordRe(annan).match(namn).hasMatch() || wordRe(namn).match(annan).hasMatch())
            continue;
        for (const QString &text : {rubrik, page.leadHeading()})
            if (wordRe(annan).match(text).hasMatch())
                return QStringLiteral("Sidans rubrik ('%1') nämner även %2; den visar inte att sidan gäller %3.")
                    .arg(text.left(80), annan, namn);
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
