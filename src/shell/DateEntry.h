#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

class QApplication;
class QDateTimeEdit;
class QLineEdit;

// Typing into a date field ("yyyy-MM-dd"). Qt's own section editing loses
// what is typed: with the whole text selected the year's digits are dropped
// (2024-03-05 typed over 2025-01-01 became 2025-03-05), a click into a full
// section takes no digit at all, a separator after a section Qt has already
// left skips the next one, and a day the month lacks is cut to its first
// digit. Installed once on the application, this takes the keys of every date
// field, those made later included:
// - with the whole text selected the typed text replaces it, a separator
//   following each full part by itself ("20240305" is 2024-03-05);
// - otherwise the typed digits replace the part (year, month, day) the cursor
//   or selection is in, and then go on to the next part;
// - the typing ends when the day is full, or with Enter, Tab, another key,
//   leaving the field or a click anywhere: a whole date that exists is taken,
//   anything else is refused with a Swedish message and the field keeps the
//   date it had. Escape drops what was typed.
class DateEntry : public QObject
{
    Q_OBJECT

public:
    static void install(QApplication &app);
    // "Datumet 2026-02-30 finns inte: februari 2026 har 28 dagar."
    static QString refusal(int year, int month, int day);
    // Why `text` is not a date a field from `min` to `max` can take, or an
    // empty text when it is one.
    static QString check(const QString &text, const QDate &min, const QDate &max);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DateEntry(QObject *parent);

    enum class Ending { Typed, Later };
    bool key(QDateTimeEdit *edit, QEvent *event);
    void begin(QDateTimeEdit *edit, QLineEdit *line);
    void digit(QChar c);
    void separator();
    void backspace();
    void nextPart();
    void show();
    QString text() const;
    // Ends the typing: takes the date, or refuses the text (the message now or
    // once the event under way is done). False when refused.
    bool finish(Ending ending);
    void drop();

    // The field being typed into, its date before the typing, and its parts.
    QPointer<QDateTimeEdit> m_edit;
    QPointer<QLineEdit> m_line;
    QDate m_before;
    QString m_part[3];
    int m_current = 0;
    // The whole text was replaced: parts not reached yet are not shown.
    bool m_whole = false;
    // The current part shows the old value until its first digit.
    bool m_fresh = false;
    // A part just filled: a separator typed next only confirms it.
    bool m_justMoved = false;
};
