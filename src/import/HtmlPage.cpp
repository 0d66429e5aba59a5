#include "HtmlPage.h"

#include "HorseNames.h"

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

// The strings a style sheet writes onto the page ("content: '...'"): text
// a browser shows that stands in no element.
QStringList styleTexts(const QString &css)
{
    static const QRegularExpression content(QStringLiteral("content\\s*:\\s*(?:\"([^\"]*)\"|'([^']*)')"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList r;
    for (auto it = content.globalMatch(css); it.hasNext();) {
        const auto m = it.next();
        r << m.captured(1) + m.captured(2);
    }
    return r;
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
    QList<PageTable> tables;
    // The page's text block by block as written, shown or not (a reader
    // that applies no style sheet cannot tell): the text nodes of a block
    // joined as they stand, so markup inside a word or a date does not
    // split it; a block, a line break or a table cell ends one.
    QStringList stated;
    // The same texts with a blank between every two text nodes: what a
    // browser shows when the markup between them starts a line of its own.
    QStringList statedRuns;
    QList<int> headingStated; // where each heading's text begins in `stated`
    QList<int> headingEnd;    // and where it ends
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
    bool m_nyttStycke = true;
    int m_bara = 0; // inside an element whose text is stated but no part of the page's cells

    void state(const QString &t)
    {
        if (m_nyttStycke) {
            stated << QString();
            statedRuns << QString();
            m_nyttStycke = false;
        }
        stated.last() += t;
        statedRuns.last() += u' ' + t;
    }
    void stateAlone(const QString &t)
    {
        m_nyttStycke = true;
        state(t);
        m_nyttStycke = true;
    }

    void text(const QString &t)
    {
        state(t);
        if (m_bara > 0)
            return;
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
        for (const QString &t : styleTexts(attribute(n, "style")))
            stateAlone(t);
        // A script is no text; a style sheet's is only what it writes.
        if (name == u"script")
            return;
        if (name == u"style") {
            QString css;
            for (xmlNode *c = n->children; c; c = c->next)
                if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
                    css += utf8(c->content);
            for (const QString &t : styleTexts(css))
                stateAlone(t);
            return;
        }
        // What a browser with scripts on does not show is no part of a
        // cell, but what it says of the page is stated all the same.
        const bool bara = name == u"noscript";
        const bool stycke = block(name);
        if (stycke)
            m_nyttStycke = true;
        if (bara)
            ++m_bara;
        element(n, name);
        if (bara)
            --m_bara;
        if (stycke)
            m_nyttStycke = true;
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
            m_nyttStycke = true;
            headingStated << int(stated.size());
            walk(n->children);
            headingEnd << int(stated.size());
            return;
        }
        if ((name == u"tr" || name == u"td" || name == u"th") && m_table < 0 && fel.isEmpty())
            fel = QStringLiteral("Sidan har en tabellrad utanför tabellerna (rad %1): en tabell tar slut mitt i en cell.")
                      .arg(xmlGetLineNo(n));
        if (name == u"br") {
            text(QStringLiteral(" "));
            m_nyttStycke = true;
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
            t.stated = int(stated.size());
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
    internalSubsetSAXFunc doctype = nullptr;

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

    // A document type declaration stands before a page's first element: one
    // after it begins a second document, whose text is no part of this one.
    static void onDoctype(void *ctx, const xmlChar *name, const xmlChar *externalId, const xmlChar *systemId)
    {
        EndWatch &w = of(ctx);
        if (w.pageEnded)
            w.after();
        else if (w.rootStarted)
            w.fault(QStringLiteral("Sidan har en andra dokumenttyp (\"<!DOCTYPE\", rad %1): ett andra dokument står i "
                                   "sidan.")
                        .arg(w.line()));
        w.doctype(ctx, name, externalId, systemId);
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
        doctype = sax->internalSubset;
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
        if (doctype)
            sax->internalSubset = &onDoctype;
    }
};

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
    for (QString &t : w.stated)
        t = pageCellText(t);
    for (QString &t : w.statedRuns)
        t = pageCellText(t);
    for (qsizetype i = 0; i < w.headingStated.size(); ++i) {
        QStringList delar, runs;
        for (int k = w.headingStated.at(i); k < w.headingEnd.at(i); ++k)
            if (!w.stated.at(k).isEmpty()) {
                delar << w.stated.at(k);
                runs << w.statedRuns.at(k);
            }
        if (delar.isEmpty())
            continue;
        m_headings << delar.join(u' ');
        m_headingRuns << runs.join(u' ');
        m_headingAt << w.headingStated.at(i);
    }
    m_runs = std::move(w.runs);
    m_tables = std::move(w.tables);
    m_stated = std::move(w.stated);
    m_statedRuns = std::move(w.statedRuns);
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
    // What a reader sees: format characters (a soft hyphen, a zero-width
    // space or joiner, direction marks) show nothing, and a letter written
    // as a base and a combining mark is that letter.
    QString t = s;
    t.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return t.normalized(QString::NormalizationForm_C).simplified();
}

QString HtmlPage::heading(int table) const
{
    const qsizetype i = headingIndex(table);
    return i < 0 ? QString() : m_headings.at(i);
}

qsizetype HtmlPage::headingIndex(int table) const
{
    const int slut = table < 0 ? int(m_stated.size()) : m_tables.at(table).stated;
    // A heading that states no day and names no track (the site's name over
    // every page) says nothing of what the page is about.
    for (qsizetype i = 0; i < m_headings.size() && m_headingAt.at(i) < slut; ++i)
        if (statesDay(m_headings.at(i)) || namesTrack(m_headings.at(i), m_banor) || statesDay(m_headingRuns.at(i))
            || namesTrack(m_headingRuns.at(i), m_banor))
            return i;
    return -1;
}

QStringList HtmlPage::statedBefore(int table) const
{
    const qsizetype slut = table < 0 ? m_stated.size() : m_tables.at(table).stated;
    QStringList r;
    for (qsizetype i = 0; i < slut; ++i) {
        if (!m_stated.at(i).isEmpty())
            r << m_stated.at(i);
        // Markup between two words may start a line: the words read apart as well.
        if (m_statedRuns.at(i) != m_stated.at(i))
            r << m_statedRuns.at(i);
    }
    return r;
}

QString HtmlPage::headingRunsText(int table) const
{
    const qsizetype i = headingIndex(table);
    return i < 0 ? QString() : m_headingRuns.at(i);
}

QStringList HtmlPage::headingTexts() const
{
    QStringList r = m_headings;
    for (qsizetype i = 0; i < m_headingRuns.size(); ++i)
        if (m_headingRuns.at(i) != m_headings.at(i))
            r << m_headingRuns.at(i);
    return r;
}

namespace {
// One way to read a day stated in a text; `ar` 0 when it gives no year,
// `manad` 0 when it gives no month ("den 16:e").
struct DayReading
{
    int ar = 0, manad = 0, dag = 0;
};

// A day stated in a text, with every way it can be read ("12/09/2026" is
// the 12th of September or, written the American way, the 9th of December).
struct StatedDay
{
    QString text;
    QList<DayReading> lasningar;
};

int monthOf(const QString &ord)
{
    static const QStringList namn{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
                                  QStringLiteral("maj"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
                                  QStringLiteral("sep"), QStringLiteral("okt"), QStringLiteral("nov"), QStringLiteral("dec")};
    QString b = ord.left(3).toLower();
    if (b == u"may" || b == u"mai")
        b = QStringLiteral("maj");
    else if (b == u"oct")
        b = QStringLiteral("okt");
    else if (b == u"des")
        b = QStringLiteral("dec");
    return int(namn.indexOf(b)) + 1;
}

// The text as a day is read from it: compatibility forms folded (full-width
// digits and letters), every decimal digit of any script as its digit,
// every dash and minus as "-", a fraction or division slash as "/", every
// blank as a blank.
QString dayView(const QString &text)
{
    QString t = text.normalized(QString::NormalizationForm_KC);
    for (QChar &c : t) {
        if (c.category() == QChar::Number_DecimalDigit && c.digitValue() >= 0)
            c = QChar(u'0' + c.digitValue());
        else if (c.category() == QChar::Punctuation_Dash || c == QChar(0x2212) || c == QChar(0x2043))
            c = u'-';
        else if (c == QChar(0x2044) || c == QChar(0x2215))
            c = u'/';
        else if (c.isSpace())
            c = u' ';
    }
    return t;
}

const QString &monthWords()
{
    // Swedish, English, and Norwegian and Danish (the neighbours' tracks' pages).
    static const QString m = QStringLiteral("januari|februari|mars|april|maj|juni|juli|augusti|september|oktober|november|"
                                            "december|january|february|march|may|june|july|august|october|januar|februar|"
                                            "marts|mai|desember|jan|feb|mar|apr|jun|jul|aug|sept|sep|okt|oct|nov|dec|des");
    return m;
}

// The days a text states, in every way a reader takes a day: "2026-12-16",
// "16.12.2026", "16.12.26", "16/12", "16/12 2026", "2026/12/16",
// "16-12-2026", "16 december 2026", "16 dec", "den 16:e december",
// "december 16, 2026", "16th December", "den 16:e", whatever digits and
// dashes write them. A weekday alone states no day; a time ("14.35") is none.
QList<StatedDay> daysIn(const QString &original)
{
    static const auto opt = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    static const QRegularExpression tre(
        QStringLiteral("(?<![\\d.\\-/])(\\d{4}|\\d{1,2}) ?([-/.]) ?(\\d{1,2}) ?\\2 ?(\\d{4}|\\d{2})(?![\\d])"), opt);
    static const QRegularExpression ordForst(
        QStringLiteral("(?<![\\w])(\\d{1,2})(?::[ae]|:?e|st|nd|rd|th)?\\.? ?(?:of )?(") + monthWords()
            + QStringLiteral(")\\.?(?:,? ?(\\d{4}))?(?![\\w])"),
        opt);
    static const QRegularExpression manadForst(
        QStringLiteral("(?<![\\w])(") + monthWords()
            + QStringLiteral(")\\.? ?(?:the )?(\\d{1,2})(?::[ae]|:?e|st|nd|rd|th)?(?![\\w])(?:,? ?(\\d{4})(?![\\w]))?"),
        opt);
    static const QRegularExpression snedstreck(
        QStringLiteral("(?<![\\d/.\\-])(\\d{1,2})/(\\d{1,2})(?:(?: +|-)(\\d{4}))?(?![\\d/])"), opt);
    static const QRegularExpression den(QStringLiteral("(?<![\\w])den (\\d{1,2}):?[ae](?![\\w])"), opt);
    QString text = dayView(original);
    QList<StatedDay> dagar;
    const auto giltig = [](const DayReading &l) {
        if (l.dag < 1 || l.dag > 31 || l.manad < 0 || l.manad > 12)
            return false;
        if (l.manad == 0)
            return l.ar == 0;
        return QDate(l.ar == 0 ? 2000 : l.ar, l.manad, l.dag).isValid();
    };
    // Each form in turn; the text a form read is blanked so that a later
    // form does not read part of it again.
    const auto las = [&](const QRegularExpression &re, const std::function<QList<DayReading>(const QRegularExpressionMatch &)> &tolka) {
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            QList<DayReading> lasningar;
            for (const DayReading &l : tolka(m))
                if (giltig(l))
                    lasningar << l;
            if (lasningar.isEmpty())
                continue;
            dagar << StatedDay{m.captured(0).trimmed(), lasningar};
            text.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), u' '));
        }
    };
    const auto arOf = [](const QString &a) { return a.size() == 2 ? 2000 + a.toInt() : a.toInt(); };
    las(tre, [&](const QRegularExpressionMatch &m) {
        const QString a = m.captured(1), sep = m.captured(2), b = m.captured(3), c = m.captured(4);
        QList<DayReading> r;
        if (a.size() == 4) {
            if (c.size() <= 2)
                r << DayReading{a.toInt(), b.toInt(), c.toInt()};
            return r;
        }
        r << DayReading{arOf(c), b.toInt(), a.toInt()};
        if (sep == u"/")
            r << DayReading{arOf(c), a.toInt(), b.toInt()};
        if (sep == u"-" && c.size() == 2 && a.size() == 2)
            r << DayReading{2000 + a.toInt(), b.toInt(), c.toInt()};
        return r;
    });
    las(ordForst, [&](const QRegularExpressionMatch &m) {
        return QList<DayReading>{{m.captured(3).isEmpty() ? 0 : m.captured(3).toInt(), monthOf(m.captured(2)), m.captured(1).toInt()}};
    });
    las(manadForst, [&](const QRegularExpressionMatch &m) {
        return QList<DayReading>{{m.captured(3).isEmpty() ? 0 : m.captured(3).toInt(), monthOf(m.captured(1)), m.captured(2).toInt()}};
    });
    las(snedstreck, [&](const QRegularExpressionMatch &m) {
        const int ar = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        return QList<DayReading>{{ar, m.captured(2).toInt(), m.captured(1).toInt()}, {ar, m.captured(1).toInt(), m.captured(2).toInt()}};
    });
    las(den, [&](const QRegularExpressionMatch &m) { return QList<DayReading>{{0, 0, m.captured(1).toInt()}}; });
    return dagar;
}

bool statesDay(const QString &text) { return !daysIn(text).isEmpty(); }

// Whether every way the day can be read is `dag`: a day that may be read as
// another does not show that the page is about this one.
bool sameDay(const StatedDay &d, const QDate &dag)
{
    return std::all_of(d.lasningar.cbegin(), d.lasningar.cend(), [&dag](const DayReading &l) {
        return (l.ar == 0 || l.ar == dag.year()) && (l.manad == 0 || l.manad == dag.month()) && l.dag == dag.day();
    });
}

// The weekdays, Monday first, as a Swedish and as an English page writes
// them in full, and shortened before a day ("ons 16/12", "Wed 16 Dec").
const QList<QRegularExpression> &veckodagar()
{
    static const QList<QRegularExpression> v = [] {
        static const QStringList hela{QStringLiteral("måndag|monday|mandag"), QStringLiteral("tisdag|tuesday|tirsdag"),
                                      QStringLiteral("onsdag|wednesday"), QStringLiteral("torsdag|thursday"),
                                      QStringLiteral("fredag|friday"), QStringLiteral("lördag|saturday|lørdag"),
                                      QStringLiteral("söndag|sunday|søndag")};
        static const QStringList korta{QStringLiteral("mån|mon"), QStringLiteral("tis|tue|tues"), QStringLiteral("ons|wed"),
                                       QStringLiteral("tors|tor|thu|thur|thurs"), QStringLiteral("fre|fri"),
                                       QStringLiteral("lör|sat"), QStringLiteral("sön|sun")};
        QList<QRegularExpression> r;
        for (int i = 0; i < 7; ++i)
            r << QRegularExpression(QStringLiteral("(?<!\\w)(?:(?:") + hela.at(i) + QStringLiteral(")(?!\\w)|(?:") + korta.at(i)
                                        + QStringLiteral(")\\.?,? ?(?=\\d))"),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        return r;
    }();
    return v;
}

const QStringList &veckodagsnamn()
{
    static const QStringList v{QStringLiteral("måndag"), QStringLiteral("tisdag"), QStringLiteral("onsdag"),
                               QStringLiteral("torsdag"), QStringLiteral("fredag"), QStringLiteral("lördag"),
                               QStringLiteral("söndag")};
    return v;
}

// Words that name a day by where it stands from today: never the day a page is read for.
const QRegularExpression &annanDagOrd()
{
    static const QRegularExpression re(QStringLiteral("(?<!\\w)(igår|i går|i förrgår|imorgon|i morgon|i övermorgon|"
                                                      "yesterday|tomorrow)(?!\\w)"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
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

// Why `text` is not about `dag`: a day it states is another (or may be
// read as another), or a weekday it names is not the day's.
QString otherDay(const QString &text, const QDate &dag, const QString &datum, bool veckodag)
{
    for (const StatedDay &d : daysIn(text))
        if (!sameDay(d, dag))
            return QStringLiteral("Sidan gäller %1, inte %2.").arg(d.text, datum);
    const auto relativ = annanDagOrd().match(text);
    if (relativ.hasMatch())
        return QStringLiteral("Sidan gäller %1, inte %2.").arg(relativ.captured(1), datum);
    if (veckodag) {
        const QString dagens = veckodagsnamn().at(dag.dayOfWeek() - 1);
        for (int i = 0; i < 7; ++i)
            if (i != dag.dayOfWeek() - 1 && veckodagar().at(i).match(dayView(text)).hasMatch())
                return QStringLiteral("Sidan gäller en %1, inte %2 (en %3).").arg(veckodagsnamn().at(i), datum, dagens);
    }
    return QString();
}
} // namespace

QString pageDayFault(const HtmlPage &page, const QString &datum, int table)
{
    const QDate dag = QDate::fromString(datum, Qt::ISODate);
    const QString rubrik = page.heading(table);
    if (!dag.isValid() || (daysIn(rubrik).isEmpty() && daysIn(page.headingRunsText(table)).isEmpty()))
        return QStringLiteral("Sidan anger inte i sin rubrik vilken dag den gäller; den kan inte kontrolleras mot %1.")
            .arg(datum);
    // Every day the text before the table states, shown or not, must be the
    // day: which of two a browser shows cannot be known without the page's
    // style sheets, and a heading of two days does not show which one the
    // page is about.
    for (const QString &text : page.statedBefore(table)) {
        const QString fel = otherDay(text, dag, datum, true);
        if (!fel.isEmpty())
            return fel;
    }
    // No heading of the page, wherever it stands, may be about another day either.
    for (const QString &annan : page.headingTexts()) {
        const QString fel = otherDay(annan, dag, datum, false);
        if (!fel.isEmpty())
            return fel;
    }
    return QString();
}

QString pageDayTrackFault(const HtmlPage &page, const QString &datum, const QString &bannamn, int table)
{
    return pageDayTrackFault(page, datum, QStringList{bannamn}, table);
}

QString pageDayTrackFault(const HtmlPage &page, const QString &datum, const QStringList &bannamn, int table)
{
    const QString dag = pageDayFault(page, datum, table);
    if (!dag.isEmpty())
        return dag;
    const QString okand = QStringLiteral("Banans namn är okänt (bantabellen); sidan kan inte kontrolleras mot banan.");
    QStringList vara;
    for (const QString &b : bannamn) {
        const QString n = pageCellText(b);
        if (n.isEmpty())
            return okand;
        if (!vara.contains(n, Qt::CaseInsensitive))
            vara << n;
    }
    if (vara.isEmpty())
        return okand;
    const QString rubrik = page.heading(table);
    const QString rubrikRuns = page.headingRunsText(table);
    const auto namner = [](const QString &namn, const QString &text) { return wordRe(namn).match(text).hasMatch(); };
    if (std::none_of(vara.cbegin(), vara.cend(), [&](const QString &n) { return namner(n, rubrik) || namner(n, rubrikRuns); }))
        return QStringLiteral("Sidan gäller inte %1 (rubriken: '%2').").arg(vara.join(QStringLiteral(" eller ")), rubrik.left(80));
    // Text before the table that names another track besides ours, shown
    // or not, may make it that track's page ("V75-3 Bergsåker 2026-12-16
    // (nästa omgång: Solvalla)"). Every track of a day run at two tracks
    // ("Avd 1-4 Solvalla, avd 5-8 Jägersro") is ours.
    const QStringList fore = page.statedBefore(table);
    for (const QString &annan : page.banor()) {
        if (std::any_of(vara.cbegin(), vara.cend(), [&](const QString &n) { return namner(annan, n) || namner(n, annan); }))
            continue;
        for (const QString &text : fore)
            if (namner(annan, text))
                return QStringLiteral("Sidans rubrik eller texten före tabellen ('%1') nämner även %2; den visar inte att "
                                      "sidan gäller %3.")
                    .arg(text.left(80), annan, vara.join(QStringLiteral(" och ")));
    }
    return QString();
}

QStringList pageNamedTracks(const HtmlPage &page, const QStringList &bannamn, int table)
{
    const QString rubrik = page.heading(table);
    const QString rubrikRuns = page.headingRunsText(table);
    QStringList r;
    for (const QString &b : bannamn) {
        const QString n = pageCellText(b);
        if (n.isEmpty() || r.contains(n, Qt::CaseInsensitive))
            continue;
        if (wordRe(n).match(rubrik).hasMatch() || wordRe(n).match(rubrikRuns).hasMatch())
            r << n;
    }
    return r;
}

QString pageRaceTrack(const HtmlPage &page, const QStringList &bannamn, int table, QString &fel)
{
    if (bannamn.size() == 1)
        return bannamn.first();
    const QStringList namnda = pageNamedTracks(page, bannamn, table);
    if (namnda.size() == 1)
        return namnda.first();
    fel = QStringLiteral("Sidans rubrik visar inte på vilken av banorna %1 loppet körs; det kan inte sparas på rätt lopp.")
              .arg(bannamn.join(QStringLiteral(" och ")));
    return {};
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

QString pageStartersFault(const QList<PageStarter> &sidan, const QList<PageStarter> &loppet)
{
    if (loppet.isEmpty() || sidan.isEmpty())
        return QString();
    QStringList okanda;
    for (const PageStarter &rad : sidan) {
        const QString namn = horseNameKey(rad.namn);
        const bool loppets = std::any_of(loppet.cbegin(), loppet.cend(), [&](const PageStarter &s) {
            return s.spar == rad.spar && (s.namn.isEmpty() || namn.isEmpty() || horseNameKey(s.namn) == namn);
        });
        if (!loppets)
            okanda << (rad.vad.isEmpty() ? QStringLiteral("%1 %2").arg(rad.spar).arg(rad.namn).trimmed() : rad.vad);
    }
    if (okanda.size() * 4 <= sidan.size() && okanda.size() < sidan.size())
        return QString();
    return QStringLiteral("%1 av sidans %2 hästar är inte loppets (startnummer och namn), bland dem %3: sidan gäller ett "
                          "annat lopp.")
        .arg(okanda.size())
        .arg(sidan.size())
        .arg(okanda.mid(0, 3).join(QStringLiteral(", ")));
}
