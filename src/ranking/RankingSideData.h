#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class Tdm;

// What the ranking window's side buttons need of the database and of the
// addresses it opens: the notes of a horse, the automatic comments of a race
// day, the prizes of a race and the pool operator's pages.
namespace RankingSideData {

// ---- notes ----
struct Notering
{
    int id = 0;
    int tvlid = 0;
    QString anm;
};
// A note text as the notes window shows it: at most four trailing control
// characters (code below 26) taken off.
QString rensadNotering(const QString &anm);
// The notes of a horse with their texts cleaned for showing. Reading them
// writes nothing: the stored texts stay as the user saved them. Throws DbError.
QList<Notering> noteringar(Tdm &dm, int horseid);

// ---- automatic comments ----
// The text of one rule hit. `namn` is the horse's (for rules 10 and 11 the
// driver's) name as it is shown; `varde` the hit's value (for rule 5 the
// horse's straight wins); `spar` the post that "#" stands for. The value a
// rule 19 hit shows gets a comma after its first digit; a rule 5 hit with
// one straight win says "@ kommer från seger.". At most 60 characters.
QString kommentartext(int kommid, int typ, const QString &kommentar1, const QString &kommentar2, const QString &namn,
                      const QString &varde, const QString &spar);
// Replaces the comments of the races first..last with the texts of the day's
// rule hits (kommstat rows with typ at least 1), dated `datum` for the count
// of straight wins. A hit whose value is "0" stores nothing; a start that
// already has exactly that text keeps it and gets no copy. The day's comments
// are replaced in one transaction. Returns the number of comments stored.
// Throws DbError when the hits cannot be read or a comment is refused: the
// comments are then as they were.
int skapakommentarer(Tdm &dm, const QString &datum, int first, int last);

// ---- prizes ----
// The bet-type number the prize rows are stored under: V75 and GS75 1, V65 2,
// V64 3, V5 4, V4 5, V86 6, any other 0.
int pristyp(const QString &typ);
struct Pris
{
    int placering = 0;
    int pris = 0;
};
// The prizes above 0 of race `tvlid` for the bet type, by placing. Throws DbError.
QList<Pris> prislista(Tdm &dm, int tvlid, const QString &typ);

// ---- driver card ----
// The start's driver and the driver figures its variables hold: v15/v16 the
// win percentage and wins on the track, v17/v18 over the last year, v19/v20
// in V75 races.
struct Kuskfakta
{
    int kusk = 0;
    int v15 = 0, v16 = 0, v17 = 0, v18 = 0, v19 = 0, v20 = 0;
};
// Of the start at post `spar` of race `tvlid`; all 0 when it is not stored. Throws DbError.
Kuskfakta kuskfakta(Tdm &dm, int tvlid, int spar);

// ---- addresses ----
// The pool operator's licence page of a driver below `bas`: path
// "/LicensDetaljServlet", query "view=kusk&licensid=<licens>&organisation=STC"
// with the licence percent-encoded. An empty QUrl when `bas` is not an http or
// https address or the licence is empty: such a link is never opened.
QUrl kusklank(const QUrl &bas, const QString &licens);
// The broadcaster's teletext odds page (page 574) below `bas`; empty when `bas`
// is not an http or https address.
QUrl textTvLank(const QUrl &bas);
// Whether an address is one the program hands to the web browser.
bool webbadress(const QUrl &url);

} // namespace RankingSideData
