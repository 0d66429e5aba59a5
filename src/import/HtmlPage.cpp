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
        case XML_COMMENT_NODE:
            m_comment = pageCellText(utf8(n->content));
            return;
        case XML_ELEMENT_NODE:
            break;
        default:
            return;
        }
        const QString name = utf8(n->name).toLower();
        if (name == u"script" || name == u"style")
            return;
        if (name == u"br") {
            text(QStringLiteral(" "));
            return;
        }
        if (name == u"table") {
            const int table = m_table, row = m_row, cell = m_cell, link = m_link;
            const QString cellText = m_cellText;
            const qsizetype sinceLink = m_sinceLink;
            tables.append(PageTable{{}, m_comment});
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

HtmlPage::HtmlPage(const QString &html)
{
    const QByteArray bytes = html.toUtf8();
    // The text is already decoded: the parser is told so, whatever the page's own charset says.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        &xmlFreeDoc);
    if (!doc || !xmlDocGetRootElement(doc.get()))
        return;
    Walker w;
    w.walk(xmlDocGetRootElement(doc.get()));
    m_runs = std::move(w.runs);
    m_tables = std::move(w.tables);
    m_ok = true;
}

std::optional<PageHeading> HtmlPage::findTable(const QStringList &labels) const
{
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
            if (h.columns.size() == labels.size())
                return h;
        }
    }
    return std::nullopt;
}

QString pageCellText(const QString &s)
{
    return s.simplified();
}

QString pageOtherDay(const QString &text, const QString &datum)
{
    static const QRegularExpression datumRe(QStringLiteral("\\b(\\d{4}-\\d{2}-\\d{2})\\b"));
    QString annan;
    for (auto it = datumRe.globalMatch(text); it.hasNext();) {
        const QString d = it.next().captured(1);
        if (d == datum)
            return QString();
        if (annan.isEmpty())
            annan = d;
    }
    return annan;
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
