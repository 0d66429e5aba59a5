#pragma once

#include <QStringView>

#include <cstring>

// Exact comparisons of short texts (dates, track codes, column and field names)
// in the look-ups an update makes for every start. They answer what the
// library's own compare answers for the same texts (code unit by code unit,
// then the shorter first) without its call and set-up, which cost more than
// texts of a few characters.

inline bool sameText(QStringView a, QStringView b) noexcept
{
    return a.size() == b.size()
           && (a.data() == b.data() || std::memcmp(a.data(), b.data(), size_t(a.size()) * sizeof(QChar)) == 0);
}

// Below zero when `a` sorts first, zero when equal, above zero when `b` sorts first.
inline int compareText(QStringView a, QStringView b) noexcept
{
    const qsizetype n = a.size() < b.size() ? a.size() : b.size();
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i])
            return int(x[i]) - int(y[i]);
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

inline bool textBefore(QStringView a, QStringView b) noexcept { return compareText(a, b) < 0; }
