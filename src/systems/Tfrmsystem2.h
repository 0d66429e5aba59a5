#pragma once

#include "SystemExpansion.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

class Tdm;

// The coupon service kept for the whole run: expands a saved frame with its
// reduced system into priced coupons, stores a played system, and writes a
// query as a semicolon list. No window; every caller holds one on the data module.
class Tfrmsystem2
{
public:
    explicit Tfrmsystem2(Tdm &dm);

    // The coupons of frame `ramid` with the template ramh.systemnr, in kupnr
    // order, each with its ids numbered on from the tables' highest ids.
    // Nothing is written: the frame's stored played system stays until a new
    // one is stored (storePlayedSystem).
    // Null, with the totals untouched, when the frame's race day has no bet
    // type (or the frame does not exist); null with zeros when the template
    // has more guarded legs than the bet type; an empty list with zeros when
    // the template does not exist. With `raderaobjekt` only the totals are
    // worked out and null is returned. Database errors throw DbError.
    std::unique_ptr<Tbongs> skapasystem(int ramid, bool raderaobjekt, Systemsummor &summor);
    // The same with the totals as separate results.
    std::unique_ptr<Tbongs> skapasystem(int ramid, bool raderaobjekt, qint64 &pris, qint64 &vinst, qint64 &tot8,
                                        qint64 &tot7, qint64 &tot6, qint64 &tot5, qint64 &tot4, qint64 &totavg);

    // Reads what an expansion needs of a frame. False when the frame's race
    // day has no bet type; `systemnr` is the frame's chosen template.
    bool lasram(int ramid, Systemram &ram, int &systemnr) const;
    // One template with its patterns; false when there is no such number.
    bool lasmall(int nr, Systemmall &mall) const;
    // Every template with its patterns, in number order (two statements).
    std::vector<Systemmall> lasmallar() const;

    // The totals of every template of the library on one frame, in template
    // order: the frame and the library are read once. Empty when the frame's
    // race day has no bet type.
    struct Mallpris
    {
        int nr = 0;
        bool giltig = false; // false: more guarded legs than the bet type has
        Systemsummor summor;
    };
    std::vector<Mallpris> prissattmallar(int ramid) const;
    // The same on a frame and a library already read: a window that keeps the
    // library open prices further frames without reading it again.
    static std::vector<Mallpris> prissattmallar(const Systemram &ram, const std::vector<Systemmall> &mallar);

    // Stores `bongs` as the played system of frame `ramid` in one transaction:
    // the frame's former system goes, the head row (totals, fee, statistics
    // mark) and every coupon with its legs are written with ids read just
    // before the inserts (written back into the coupons). A failure rolls all
    // of it back, the former system included, and throws DbError.
    // A sum the database's columns cannot hold (an older database that could
    // not be widened) is refused with a message of our own.
    void storePlayedSystem(int ramid, Tbongs &bongs, const Systemsummor &summor, int statistik);

    // Writes the result of `sql` (values bound to its "?") as a semicolon list:
    // a header of the column names with capitals, then one line per row; a
    // column named datum as yyyymmdd. Blanks in the file's own name become "_".
    // The file is written under a temporary name and renamed when complete.
    // Makes sure the folder "html" below the program folder exists ("Kan inte
    // skapa katalog" and the folder otherwise). Throws DbError for the query
    // and std::runtime_error when the file cannot be written.
    void sparatxt(const QString &sql, const QString &filename, const QVariantList &values = {});

private:
    void lagraSpelatSystem(int ramid, Tbongs &bongs, const Systemsummor &summor, int statistik);

    Tdm &m_dm;
};
