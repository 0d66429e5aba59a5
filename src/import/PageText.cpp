/*
 * Cuts cell texts out of a page by moving past marker texts and tag ends, and looks for dates in a
 * text. The cursor keeps only a reference, so the page text must outlive it.
 */
#include "PageText.h"

#include <QRegularExpression>

bool PageCursor::passEnd(const QString &marke)
{
    const qsizetype i = find(marke);
    if (i < 0)
        return false;
    m_pos = i + marke.size();
    return true;
}

bool PageCursor::skipTags(int n)
{
    // When the tags run out, the position stays after the last ">" found, unlike passEnd, which
    // does not move on failure.
    for (int k = 0; k < n; ++k) {
        const qsizetype i = m_t.indexOf(u'>', m_pos);
        if (i < 0)
            return false;
        m_pos = i + 1;
    }
    return true;
}

QString PageCursor::cell() const
{
    const qsizetype i = m_t.indexOf(u'<', m_pos);
    // A length of -1 takes the rest of the text when no "<" follows.
    return m_t.mid(m_pos, i < 0 ? -1 : i - m_pos);
}

QString pageCellText(QString s)
{
    static const std::pair<const char *, const char16_t *> entiteter[] = {
        {"&nbsp;", u" "}, {"&aring;", u"å"}, {"&auml;", u"ä"},   {"&ouml;", u"ö"},  {"&Aring;", u"Å"},
        {"&Auml;", u"Ä"}, {"&Ouml;", u"Ö"},  {"&eacute;", u"é"}, {"&#39;", u"'"}, {"&amp;", u"&"},
    };
    // "&amp;" is replaced last, so "&amp;nbsp;" ends as the text "&nbsp;", not as a blank.
    for (const auto &[namn, tecken] : entiteter)
        s.replace(QLatin1String(namn), QString::fromUtf16(tecken));
    return s.simplified();
}

QString pageOneLine(const QString &page)
{
    QString text = page;
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

QString pageOtherDay(const QString &text, const QString &datum)
{
    static const QRegularExpression datumRe(QStringLiteral("\\b(\\d{4}-\\d{2}-\\d{2})\\b"));
    QString annan;
    for (auto it = datumRe.globalMatch(text); it.hasNext();) {
        const QString d = it.next().captured(1);
        // A later match still gives empty, even after another date was noted.
        if (d == datum)
            return QString();
        if (annan.isEmpty())
            annan = d;
    }
    return annan;
}
