#pragma once

#include "Spelram.h"

#include <optional>
#include <vector>

class Tdm;

// The frames of the race days in the database: heads in ramh (one per frame,
// numbered within its day) and one ram row per horse, written row by row of
// the frame so that ascending ids give each leg's horses in frame order.
// Every save and every deletion is one transaction. Database errors throw DbError.
class Ramlager
{
public:
    explicit Ramlager(Tdm &dm);

    struct Huvud
    {
        int id = 0;
        int tvldag = 0;
        int nr = 0;
        int systemnr = 0; // 0 when none is chosen
    };

    // The day's frames in stored order.
    std::vector<Huvud> ramar(int tvldag) const;
    int antal(int tvldag) const;
    // The day's highest frame number; 0 without frames.
    int hogstaNr(int tvldag) const;
    // The number a new frame of the day gets: never one that was deleted
    // below a higher one.
    int nyttNr(int tvldag) const { return hogstaNr(tvldag) + 1; }
    bool huvud(int ramid, Huvud &h) const;
    // The date ("yyyy-mm-dd"), track name and bet type of a race day, as the
    // frame lists show them; false when there is no such day.
    bool dag(int tvldag, QString &datum, QString &bannamn, QString &typ) const;

    // Reads frame `ramid`: its day, number, system, the day's bet type and its
    // horses (at most 15 a leg). False when there is no such frame.
    bool hamta(int ramid, Spelram &ram) const;

    // Writes the frame's horses as frame `nr` of its race day (none: a new
    // number; 0 is the frame the frame builder stores for the day, written
    // like any other). An existing frame of that number keeps its head,
    // number and system and has its horses replaced; a new head takes the
    // frame's systemnr when above 0. The frame gets the id and number written.
    // A frame that was fetched from another race day is refused
    // (std::invalid_argument): its number means another frame here.
    void spara(Spelram &ram, std::optional<int> nr = std::nullopt);

    // Deletes the frame's horses, its head and (with `medInstallningar`) its
    // settings rows; no other frame is touched.
    void taBort(int ramid, bool medInstallningar = true);

    // The template chosen for the frame (0 clears it).
    void sattSystemnr(int ramid, int systemnr);

private:
    Tdm &m_dm;
};
