#pragma once

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QtTest>

// Typing into a date field as a user does: keys go to the field that has the
// keyboard, a click lands on the text line inside it.

inline QLineEdit *dateLine(QDateTimeEdit *e)
{
    return e->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// The keys of `keys`, one by one; "\n" is Enter, "\b" Backspace, "\x1b" Escape
// and "\t" Tab.
inline void typeKeys(QWidget *w, const QString &keys)
{
    for (const QChar c : keys) {
        switch (c.unicode()) {
        case '\n':
            QTest::keyClick(w, Qt::Key_Return);
            break;
        case '\b':
            QTest::keyClick(w, Qt::Key_Backspace);
            break;
        case 0x1b:
            QTest::keyClick(w, Qt::Key_Escape);
            break;
        case '\t':
            QTest::keyClick(w, Qt::Key_Tab);
            break;
        default:
            QTest::keyClicks(w, QString(c));
        }
    }
}

// Ctrl+A in the field, then `keys`.
inline void typeOverDate(QDateTimeEdit *e, const QString &keys)
{
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    typeKeys(e, keys);
}

// A click between the characters `position` - 1 and `position` of the
// field's text ("2025-01-01": 2 is inside the year, 6 inside the month).
inline bool clickIntoDate(QDateTimeEdit *e, int position)
{
    QLineEdit *line = dateLine(e);
    const int y = line->height() / 2;
    for (int x = 0; x < line->width(); ++x)
        if (line->cursorPositionAt(QPoint(x, y)) == position) {
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, y));
            return line->cursorPosition() == position;
        }
    return false;
}
