#pragma once

#include <QList>
#include <QString>

class Tdm;
class UnansweredInsert;

// The notes of one horse as the notes window shows and edits them; every
// change is written at once.
namespace Noteringar {

struct Rad
{
    int id = 0;
    int tvlid = 0;
    QString datum, bana, lopp; // of the note's race, empty for a note without one
    QString anm;
};

// The horse's notes by id. Throws DbError.
QList<Rad> lista(Tdm &dm, int horseid);
// A new note on race `tvlid` with the next id; returns it. A note whose
// commit went unanswered is kept in `osvarad` until the server can say whether
// it holds it; when it does, that note is the new one and none is added.
// Throws DbError.
int ny(Tdm &dm, UnansweredInsert &osvarad, int horseid, int tvlid, const QString &anm);
// Texts longer than the column holds are cut to its 80 characters. Throws DbError.
void andra(Tdm &dm, int id, const QString &anm);
void taBort(Tdm &dm, int id);

} // namespace Noteringar
