#include "DateEntry.h"

#include "ErrorBox.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLocale>

DateEntry::DateEntry(QObject *parent) : QObject(parent) {}

void DateEntry::install(QApplication &app)
{
    app.installEventFilter(new DateEntry(&app));
}

QString DateEntry::refusal(int year, int month, int day)
{
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    return QStringLiteral("Datumet %1-%2-%3 finns inte: %4 %1 har %5 dagar.")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(sv.monthName(month))
        .arg(QDate(year, month, 1).daysInMonth());
}

bool DateEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == m_edit) {
        m_edit = nullptr;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *edit = qobject_cast<QDateTimeEdit *>(watched);
    if (!edit || !(edit->displayedSections() & QDateTimeEdit::DaySection))
        return false;
    const QString t = static_cast<QKeyEvent *>(event)->text();
    const bool digit = t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9';
    if (!digit) {
        m_edit = nullptr;
        return false;
    }
    // The second digit of a day begun in this field: Qt may already have moved
    // on to another section when the first digit could not begin a longer day.
    if (m_edit == edit) {
        const int day = (m_digit + t).toInt();
        m_edit = nullptr;
        const QDate shown = edit->date();
        if (day >= 10 && day <= 31 && day > shown.daysInMonth()) {
            const QDate before = m_before;
            edit->setDate(before);
            ErrorBox::show(edit, refusal(shown.year(), shown.month(), day));
            return true;
        }
        return false;
    }
    if (edit->currentSection() == QDateTimeEdit::DaySection) {
        m_edit = edit;
        m_before = edit->date();
        m_digit = t;
    }
    return false;
}
