#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// The winner-rank list: the payout rows of a period and types, with each
// leg's winner and the rank the program gave it.
namespace VinnarrankData {

// The types offered, in the order of the dialog's boxes.
QStringList typer();
// Rows dated from `fran` to `till` inclusive of the `valda` types, by date:
// every column of `utd` as text by name, and r5, r6, r7 (the rank of legs
// 5, 6 and 7, empty when it is 0). Throws DbError.
QList<QHash<QString, QString>> rader(Tdm &dm, const QDate &fran, const QDate &till, const QStringList &valda);

} // namespace VinnarrankData
