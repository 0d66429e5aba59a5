/*
 * Takes over the keys of yyyy-MM-dd fields through an application-wide event filter and builds the
 * date from three text parts. eventFilter hands keys to key, which calls begin on the first digit
 * and then digit, separator or backspace; these change the parts, and show writes them into the
 * line. Typing ends in finish, which checks the text and sets the field, or in drop. The state
 * covers one field at a time, and a null m_edit means nothing is being typed.
 */
#include "DateEntry.h"

#include "ErrorBox.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>

namespace {
const QString Format = QStringLiteral("yyyy-MM-dd");
// Digits of year, month and day, and where each part begins in "yyyy-MM-dd".
constexpr int Width[3] = {4, 2, 2};
constexpr int Start[3] = {0, 5, 8};

QDateTimeEdit *dateField(QObject *o)
{
    auto *edit = qobject_cast<QDateTimeEdit *>(o);
    // Keys sent to the line inside the field count as the field's.
    if (!edit && qobject_cast<QLineEdit *>(o))
        edit = qobject_cast<QDateTimeEdit *>(o->parent());
    return edit && edit->displayFormat() == Format ? edit : nullptr;
}

QLineEdit *lineOf(QDateTimeEdit *edit)
{
    return edit->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

bool plainKey(const QKeyEvent *k)
{
    return !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// A null QChar stands for keys that give no single character and for Ctrl, Alt and Meta
// combinations, so Ctrl+5 is not taken as a digit.
QChar typed(const QKeyEvent *k)
{
    const QString t = k->text();
    return plainKey(k) && t.size() == 1 ? t.at(0) : QChar();
}
} // namespace

DateEntry::DateEntry(QObject *parent) : QObject(parent) {}

void DateEntry::install(QApplication &app)
{
    app.installEventFilter(new DateEntry(&app));
}

// month has to be 1–12 here, as it picks the month name and the length; check tests it before
// calling.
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

QString DateEntry::check(const QString &text, const QDate &min, const QDate &max)
{
    // Month and day may have one digit: 2024-3-5 passes and is shown as 2024-03-05 in messages,
    // while a year needs all four.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QStringLiteral("'%1' är inget datum: skriv det som åååå-mm-dd.").arg(text);
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const QString shown = QStringLiteral("%1-%2-%3")
                              .arg(m.captured(1))
                              .arg(month, 2, 10, QLatin1Char('0'))
                              .arg(day, 2, 10, QLatin1Char('0'));
    if (month < 1 || month > 12)
        return QStringLiteral("Datumet %1 finns inte: månaderna är 01–12.").arg(shown);
    if (day < 1 || day > QDate(year, month, 1).daysInMonth())
        return refusal(year, month, day);
    const QDate d(year, month, day);
    if ((min.isValid() && d < min) || (max.isValid() && d > max))
        return QStringLiteral("Datumet %1 går inte att välja här: fältet tar %2–%3.")
            .arg(shown, min.toString(Format), max.toString(Format));
    return QString();
}

bool DateEntry::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (QDateTimeEdit *edit = dateField(watched))
            return key(edit, event);
        return false;
    case QEvent::FocusOut:
        if (m_edit && (watched == m_edit || watched == m_line))
            finish(Ending::Later);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click anywhere (a tool button that takes no focus included) first
        // settles what was typed, and does nothing when that was refused.
        if (m_edit && watched->isWidgetType())
            return !finish(Ending::Later);
        return false;
    default:
        return false;
    }
}

bool DateEntry::key(QDateTimeEdit *edit, QEvent *event)
{
    auto *k = static_cast<QKeyEvent *>(event);
    switch (k->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return false;
    default:
        break;
    }
    if (m_edit && m_edit != edit && !finish(Ending::Typed))
        return true;
    const QChar c = typed(k);
    const bool typing = m_edit == edit;
    // Qt sends this before the KeyPress; accepting it makes the key come as an ordinary press
    // instead of setting off a shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        // The field keeps the keys it types with; Escape drops the typing
        // rather than closing the window or stopping a run.
        const bool typingKey = (!c.isNull() && c.isPrint()) || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Escape;
        if ((c.isDigit() && c.unicode() < 128) || (typing && typingKey)) {
            event->accept();
            return true;
        }
        // Another key settles the date before its shortcut can run, so the action sees the new
        // value; a refusal holds the shortcut back.
        if (typing && !finish(Ending::Typed)) {
            event->accept();
            return true;
        }
        return false;
    }
    if (c.isDigit() && c.unicode() < 128) {
        if (edit->isReadOnly())
            return false;
        if (!typing)
            begin(edit, lineOf(edit));
        digit(c);
        return true;
    }
    if (!typing)
        return false;
    if (c == u'-') {
        separator();
        return true;
    }
    if (k->key() == Qt::Key_Backspace && plainKey(k)) {
        backspace();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        drop();
        return true;
    }
    if (!c.isNull() && c.isPrint())
        return true; // letters and other signs have no place in a date
    // A key that gets here with the typing still open ends it: passed on when the date is taken,
    // swallowed when it is refused.
    return !finish(Ending::Typed);
}

void DateEntry::begin(QDateTimeEdit *edit, QLineEdit *line)
{
    m_edit = edit;
    m_line = line;
    m_before = edit->date();
    m_part[0] = QStringLiteral("%1").arg(m_before.year(), 4, 10, QLatin1Char('0'));
    m_part[1] = QStringLiteral("%1").arg(m_before.month(), 2, 10, QLatin1Char('0'));
    m_part[2] = QStringLiteral("%1").arg(m_before.day(), 2, 10, QLatin1Char('0'));
    m_justMoved = false;
    m_whole = line && line->hasSelectedText() && line->selectedText() == line->text();
    if (m_whole) {
        for (QString &p : m_part)
            p.clear();
        m_current = 0;
        m_fresh = false;
        return;
    }
    const int pos = !line ? 0 : line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    // With the line as yyyy-MM-dd, positions 0–4 are the year, 5–7 the month and 8 on the day, so
    // a cursor right after a part belongs to it.
    m_current = pos <= Start[1] - 1 ? 0 : pos <= Start[2] - 1 ? 1 : 2;
    m_fresh = true;
}

void DateEntry::digit(QChar c)
{
    if (m_fresh) {
        m_part[m_current].clear();
        m_fresh = false;
    }
    m_justMoved = false;
    m_part[m_current] += c;
    // Typing 20240305 over the whole text leaves the year after the 4, leaves the month after the
    // 3 and ends the typing after the 5.
    if (m_part[m_current].size() >= Width[m_current])
        nextPart();
    else
        show();
}

void DateEntry::separator()
{
    if (m_justMoved) {
        m_justMoved = false;
        return;
    }
    // An untouched part keeps its old value and is passed over; one emptied by hand holds the
    // separator back. A lone 3 becomes 03, but a short year is left as it is and fails in check.
    if (!m_fresh) {
        if (m_part[m_current].isEmpty())
            return;
        if (m_current > 0 && m_part[m_current].size() == 1)
            m_part[m_current].prepend(u'0');
    }
    nextPart();
}

void DateEntry::backspace()
{
    m_justMoved = false;
    if (m_fresh) {
        m_fresh = false;
        m_part[m_current].clear();
    } else if (!m_part[m_current].isEmpty()) {
        m_part[m_current].chop(1);
    } else if (m_whole && m_current > 0) {
        // The separator came by itself: the key takes back the digit before it.
        --m_current;
        m_part[m_current].chop(1);
    }
    show();
}

void DateEntry::nextPart()
{
    if (m_current == 2) {
        finish(Ending::Typed);
        return;
    }
    ++m_current;
    // When editing within an old date, the next part waits selected with its old value until a
    // digit replaces it.
    m_fresh = !m_whole;
    m_justMoved = true;
    show();
}

QString DateEntry::text() const
{
    // Right after the year is filled m_current is 1 and part 1 is empty, so the join gives 2024-
    // with its dash already there.
    const int parts = m_whole ? m_current + 1 : 3;
    QStringList shown;
    for (int i = 0; i < parts; ++i)
        shown << m_part[i];
    return shown.join(u'-');
}

void DateEntry::show()
{
    if (!m_line)
        return;
    // The field's own value stays until the typing ends: the line shows what
    // is typed so far, which need not be a date yet.
    const QSignalBlocker quiet(m_line);
    m_line->setText(text());
    // end is where the current part stops: for 2024-03 it is 4 + 1 + 2 = 7, and the selection of a
    // fresh month starts at 7 - 2 = 5.
    int end = 0;
    for (int i = 0; i <= m_current; ++i)
        end += (i > 0 ? 1 : 0) + m_part[i].size();
    if (m_fresh)
        m_line->setSelection(end - m_part[m_current].size(), m_part[m_current].size());
    else
        m_line->setCursorPosition(end);
}

bool DateEntry::finish(Ending ending)
{
    QPointer<QDateTimeEdit> edit = m_edit;
    QPointer<QLineEdit> line = m_line;
    const QString t = text();
    const QDate before = m_before;
    // Cleared before setDate or the box, because these can bring new events, such as the field
    // losing focus, and finish would otherwise run again for the same typing.
    m_edit = nullptr;
    m_line = nullptr;
    if (!edit)
        return true;
    // A text erased completely is no error: the old date comes back with no message.
    const QString reason = m_whole && t.isEmpty() ? QString() : check(t, edit->minimumDate(), edit->maximumDate());
    const QStringList p = t.split(u'-');
    const QDate taken = reason.isEmpty() && p.size() == 3 ? QDate(p[0].toInt(), p[1].toInt(), p[2].toInt()) : before;
    edit->setDate(taken);
    if (line) {
        const QSignalBlocker quiet(line);
        // The line may still show refused text or a one-digit day, so it is written from the
        // field's own date.
        line->setText(edit->date().toString(Format));
        line->setCursorPosition(line->text().size());
    }
    if (reason.isEmpty())
        return true;
    if (ending == Ending::Typed)
        ErrorBox::show(edit, reason);
    else
        // Not while the focus is moving or a click is being delivered.
        QTimer::singleShot(0, edit, [edit, reason] { ErrorBox::show(edit, reason); });
    return false;
}

void DateEntry::drop()
{
    QPointer<QDateTimeEdit> edit = m_edit;
    m_edit = nullptr;
    QPointer<QLineEdit> line = m_line;
    m_line = nullptr;
    if (!edit)
        return;
    // m_before is not checked again, since the field held it when the typing began.
    edit->setDate(m_before);
    if (line) {
        const QSignalBlocker quiet(line);
        line->setText(edit->date().toString(Format));
    }
}
