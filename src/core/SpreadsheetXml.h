#pragma once

#include <QString>

// The pieces of an XML Spreadsheet 2003 workbook that every writer of one
// shares: text made safe for the XML and numbers the spreadsheet reads back
// exactly.
namespace SpreadsheetXml {

// `s` as XML character data or attribute value: markup characters escaped
// and characters XML cannot carry (control characters, lone surrogates)
// left out, so that the workbook always parses.
QString escape(const QString &s);
// A number as a spreadsheet reads it back exactly: decimal point, no grouping.
QString numberText(const QString &s);
// True when the whole of `s` is a plain decimal number ("12", "-3,5", "0.25")
// that a spreadsheet cell holds without changing what is shown: no leading
// zero before further digits (a code such as "007" stays text) and no more
// digits than a double keeps.
bool isNumber(const QString &s);
// A text value of a delimited file a spreadsheet opens (CSV, .skv): a text
// that begins as a formula does ("=", "+", "-", "@" and more after it) gets
// an apostrophe in front, so that the spreadsheet shows the text and runs
// nothing ("=HYPERLINK(…)" would open an address); blanks, TABs and line
// breaks in front of it do not hide it. A number (isNumber, or
// with a "+" in front) is left as it is, and stays a number.
QString delimitedText(const QString &s);
// One <Cell>: a Number when the whole text is a number, else a String.
QString cell(const QString &s);
// One Number <Cell> holding `v` exactly (a point, every digit, no grouping);
// a String cell with `shown` when `v` is no finite number.
QString numberCell(double v, const QString &shown = QString());

} // namespace SpreadsheetXml
