#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A file as a real spreadsheet program reads it: LibreOffice, headless,
// converts it to CSV (UTF-8, comma-separated, cells as stored, not as
// shown) and the rows come back as texts. `fel` gets why, and the result is
// empty, when the conversion failed or LibreOffice is missing.
QList<QStringList> libreOfficeCsv(const QString &fil, QString &fel);
