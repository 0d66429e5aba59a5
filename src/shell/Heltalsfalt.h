#pragma once

#include <QString>

#include <optional>

class QLineEdit;
class QTableWidgetItem;
class QWidget;

// The whole number a user typed into a window's field, read by typatHeltal
// ("10 000" is ten thousand; "12,5" and letters are no whole number). A text
// that is none is refused as the program's other fields refuse it: the error
// box says "'abc' är inget heltal", the field takes the focus with its text
// marked, and the answer is empty. `tomt`, when given, is what an empty field
// means; without it an empty field is refused too.
std::optional<int> heltalIFalt(QLineEdit *falt, std::optional<int> tomt = std::nullopt);

// A field whose text its window refuses: `text` in the error box, the
// keyboard in the field and its text marked for typing over.
void avvisaFalt(QLineEdit *falt, const QString &text);

// The same for a text from elsewhere in the window (a grid cell): the box is
// shown over `fonster`.
std::optional<int> heltalAvText(QWidget *fonster, const QString &text, std::optional<int> tomt = std::nullopt);

// A grid cell the user typed a whole number into: it goes to `varde`, or,
// refused as heltalAvText refuses it, the cell takes back the text of
// `varde` (empty when that is what an empty cell means) without a new
// change signal. False when refused.
bool heltalICell(QWidget *fonster, QTableWidgetItem *cell, int &varde, std::optional<int> tomt = std::nullopt);

// The decimal number a user typed into a window's field, read by typatTal
// ("1 234,5"; "12.5" and letters are no number), refused as heltalIFalt
// refuses a whole number, with "'abc' är inget tal".
std::optional<double> talIFalt(QLineEdit *falt, std::optional<double> tomt = std::nullopt);

// The same for a text from elsewhere in the window: the box is shown over `fonster`.
std::optional<double> talAvText(QWidget *fonster, const QString &text, std::optional<double> tomt = std::nullopt);

// An amount of money typed into a field (a bank, a stake): a number as
// talIFalt reads it, 0 or more. Below zero it is refused as negative
// ("'-3' är ett negativt belopp"), the field taking the keyboard as for a
// text that is no number.
std::optional<double> beloppIFalt(QLineEdit *falt, std::optional<double> tomt = std::nullopt);
