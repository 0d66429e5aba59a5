#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

class QApplication;
class QDateTimeEdit;

// A day typed into a date field that the month does not have ("30" in
// February) is refused with a message, and the field keeps the date it had.
// Qt's own date field takes the first digit as the day and drops the second,
// so 2026-02-30 silently became 2026-02-03. Installed once on the
// application, it covers every date field, those made later included.
class DateEntry : public QObject
{
    Q_OBJECT

public:
    static void install(QApplication &app);
    // "Datumet 2026-02-30 finns inte: februari 2026 har 28 dagar."
    static QString refusal(int year, int month, int day);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DateEntry(QObject *parent);

    // The field whose day is being typed, its date before the first digit, and that digit.
    QPointer<QDateTimeEdit> m_edit;
    QDate m_before;
    QString m_digit;
};
