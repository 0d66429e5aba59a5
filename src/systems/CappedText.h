#pragma once

#include <QString>

// A text field of fixed capacity: a longer value is cut when assigned, so an
// item holds what the grids, prints and bet files of the old layouts can show.
template <int N>
class CappedText
{
public:
    CappedText() = default;
    CappedText(const QString &s) : m_text(s.left(N)) {}
    CappedText &operator=(const QString &s)
    {
        m_text = s.left(N);
        return *this;
    }
    operator const QString &() const { return m_text; }
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    bool operator==(const QString &s) const { return m_text == s; }
    static constexpr int capacity = N;

private:
    QString m_text;
};
