#pragma once

#include <QString>

// Reading the operator's pages as text: a position that moves by marker
// texts and counted tags, as the pages are laid out.
class PageCursor
{
public:
    explicit PageCursor(const QString &t) : m_t(t) {}

    qsizetype pos() const { return m_pos; }
    void moveTo(qsizetype pos) { m_pos = pos; }
    // Where `marke` next begins (case ignored); -1 when it does not.
    qsizetype find(const QString &marke) const { return m_t.indexOf(marke, m_pos, Qt::CaseInsensitive); }
    // Moves past the end of `marke`; false (and stays) when it is missing.
    bool passEnd(const QString &marke);
    // Drops the text through the next ">" n times; false when the tags run out.
    bool skipTags(int n);
    // The text up to the next "<".
    QString cell() const;

private:
    const QString &m_t;
    qsizetype m_pos = 0;
};

// A cell as the user reads it: the entities the operator writes Swedish
// letters and spaces with decoded, blanks run together and trimmed.
QString pageCellText(QString s);

// The page's lines as one text, as the readers walk it.
QString pageOneLine(const QString &page);

// The first "yyyy-mm-dd" date in `text` when the text names dates and none of
// them is `datum`; empty when the text names `datum` or no date at all.
QString pageOtherDay(const QString &text, const QString &datum);
