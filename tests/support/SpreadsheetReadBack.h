#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Spreadsheet files read back the way their readers read them.

// A file as a real spreadsheet program reads it: LibreOffice, headless,
// converts it to CSV (UTF-8, comma-separated, cells as stored, not as
// shown) and the rows come back as texts. `fel` gets why, and the result is
// empty, when the conversion failed or LibreOffice is missing. `importFilter`
// reads a text file as its user would open it ("CSV:59,34,76,1,,1053":
// semicolons, UTF-8, Swedish numbers); empty: LibreOffice's own choice.
QList<QStringList> libreOfficeCsv(const QString &fil, QString &fel, const QString &importFilter = QString());

// The cells of each <Row> of an XML Spreadsheet 2003 workbook: each cell's
// text and whether its type is Number. `fel` gets why when it does not parse.
QList<QList<std::pair<QString, bool>>> workbookRows(const QString &fil, QString &fel);
