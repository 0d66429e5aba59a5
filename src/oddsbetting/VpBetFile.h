#pragma once

#include "BetFile.h"
#include "KellyLager.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// Bet files of saved Kelly win bets: one file per race, one "VPCoupon"
// element per bet, under the issuer every bet file has (version "1.15").
namespace VpBetFile {

inline constexpr const char *Version = "1.15";

// The coupon element's attributes in the order of the file.
BetFileAttributes couponAttributes(const KellyLager::Spel &s, const QString &trackcode, int couponid);
// The stake as the file writes it: shortest form, decimal comma, no grouping.
QString stakeText(double kr);

struct Resultat
{
    QStringList filer;      // full names of the files written, in order
    int spelSistaFil = 0;   // bets in the last file
    int spel = 0;           // bets written in all
    bool redanInlamnat = false;
};

// Writes the unplayed bets of `lista` (in datum, bana, lopp, spar order) into
// `folder`, a file per race, each under a temporary name renamed when
// complete; the bets of a file are marked played (one transaction) once the
// file is in place, so a file that fails leaves its bets unplayed. The file
// name's time is the clock's, but a second later than the previous file of
// the same track at least, so two files never share a name. `bannamn` gives
// the track name of a code. Throws BetFileError (files written before stay,
// with their bets marked) or DbError.
Resultat skriv(Tdm &dm, const QList<KellyLager::Spel> &lista, const QString &folder, const QString &schemaHost,
               const std::function<QString(const QString &)> &bannamn);

// The closing box's text: "<files> kuponger skapade" and a line break when
// more than one file was written, then "<n> spel skapat i filen <path>" (n 1)
// or "<n> spel skapade i filen <path>", n the bets of the last file.
QString rapport(const Resultat &r);

} // namespace VpBetFile
