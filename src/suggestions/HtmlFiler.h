#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The saved odds and bet-share pages of the html folder ("odds_261216_S_5.html"):
// the date their name carries, and the pruning of those older than a date.
namespace HtmlFiler {

// The date between the name's first and second "_" (yymmdd or yyyymmdd);
// invalid when the name carries none.
QDate datumIFilnamn(const QString &namn);

// The "*.html" files of `folder`, by name.
QStringList filer(const QString &folder);

// The dated pages of `folder` older than `fore`.
QStringList aldre(const QString &folder, const QDate &fore);

// Deletes the dated pages older than `fore`; returns how many went. A file
// that cannot be deleted is named in `kvar`.
int gallra(const QString &folder, const QDate &fore, QStringList *kvar = nullptr);

} // namespace HtmlFiler
