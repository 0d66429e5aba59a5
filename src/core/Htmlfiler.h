#pragma once

#include <QString>
#include <QStringList>

// The pages kept in the html folder: the odds and bet-share pages are named
// prefix_yymmdd_track_race.html, and the old ones are pruned by date.
namespace Htmlfiler {

// The race date of a dated page name as "yyyy-mm-dd": the text between its
// first and second "_", six digits (yymmdd; yy above 80 is 19yy, else 20yy)
// or eight (yyyymmdd). Empty for any other name.
QString datum(const QString &filnamn);

// The "*.html" files of the folder by name.
QStringList filer(const QString &mapp);

// Deletes the dated pages of `mapp` whose date comes before `fore`
// ("yyyy-mm-dd"); the day's own pages and undated files stay. Returns the
// pages taken out of the list (one that cannot be deleted is counted too,
// and named in `ejRaderade`).
int gallra(const QString &mapp, const QString &fore, QStringList *ejRaderade = nullptr);

} // namespace Htmlfiler
