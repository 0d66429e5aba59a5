#pragma once

#include <QList>
#include <QString>

#include <vector>

class ClientDataSet;
class Tdm;
class Tfrmsystem2;
class UnansweredInsert;

// Played systems: a saved frame expanded with its chosen template and stored
// as coupons (bonghuv, bong, bonglopp), looked up by date, shown, deleted and
// printed as coupon labels. Database errors arrive as DbError.
namespace PlayedSystems {

// Expands frame `ramid` with the template stored on it and stores the result
// as the frame's played system, keeping the statistics mark of the system it
// replaces. When the template cannot be built for the frame (no coupon costs
// anything) the frame's former played system is removed too, since it no longer
// belongs to the frame's template, and `fel` holds the message.
struct Skrivet
{
    bool ok = false;
    int systemnr = 0;
    QString fel;
};
Skrivet skrivsystem(Tdm &dm, Tfrmsystem2 &system2, int ramid);

// The head of a played system with the frame and race day it belongs to.
struct Huvud
{
    int ramid = 0;
    int systemnr = 0;
    int ramnr = 0;
    QString datum;
    QString bana;
    QString typ;
    QString bannamn;
    qint64 pris = 0;
    qint64 vinst = 0;
    double inlavg = 0;
    int ant7 = 0, ant6 = 0, ant5 = 0, ant4 = 0;
    int statistik = 0;
};
// False when the frame has no played system.
bool lasHuvud(Tdm &dm, int ramid, Huvud &h);

// The system's coupons ordered by id (with the fee of each coupon in the
// calculated field inlavg), and the legs of those coupons ordered by id.
void oppnaKuponger(ClientDataSet &bong, ClientDataSet &lopp, int ramid);

void sparaStatistik(Tdm &dm, int ramid, int statistik);
void taBort(Tdm &dm, int ramid);

// The played systems of a race date, for the picker.
struct Lagrat
{
    QString datum;
    QString bannamn;
    QString typ;
    int systemnr = 0;
    int ramnr = 0;
    int ramid = 0;
};
QList<Lagrat> systemForDatum(Tdm &dm, const QString &datum);
// The picker's first date: the one shown, else the latest race date with a
// saved frame that has horses, else `idag` (all "yyyy-mm-dd").
QString startdatum(Tdm &dm, const QString &visat, const QString &idag);

// One row of the coupon labels (table spel): the frame's rows first (coupon
// number 0, a guarantee line each while they last, the last leg carrying the
// frame's row count as its price), then every coupon's legs.
struct Etikettrad
{
    int kupnr = 0;
    int avd = 0;
    QString info;
    QString reserv;
    double pris = 0;
};
// Builds the label rows of frame `ramid` from the frame, the template's
// guarantee lines and the stored coupons, and writes them to spel in place of
// what it held (one transaction).
QList<Etikettrad> etiketter(Tdm &dm, int ramid);

// Labels per printed column: 6 coupons, 7 for V5 and 9 for V4.
int etiketterPerKolumn(const QString &typ);

} // namespace PlayedSystems

// ---- a coupon edited or added by hand ----
namespace PlayedSystems {

struct Kupongben
{
    int lopp = 0;
    std::vector<int> poster; // start numbers in slot order
    int r1 = 0, r2 = 0;      // reserves; 0 = none
};
struct Kupong
{
    int id = 0;    // bong.id; 0 for a new coupon
    int kupnr = 0; // 0: the next number of the system
    std::vector<Kupongben> ben;
};

// Why the coupon cannot be played on a game of `typ`; empty when it can:
// every leg of the game once, at least one horse a leg, start numbers from
// 1 to 15 (20 for V4) each once, reserves that are start numbers and not
// among the leg's horses.
QString kontrolleraKupong(const QString &typ, const Kupong &k);

// Stores the coupon in the played system of frame `ramid` (a new one with
// the id after the highest), its price and winnings counted from its legs
// and the race day's payout row, and the system's price, fee, winnings and
// winning rows counted again from all its coupons: one transaction. Gives
// the coupon's id. Throws DbError; std::invalid_argument for a coupon that
// kontrolleraKupong refuses.
int sparaKupong(Tdm &dm, int ramid, Kupong k);
// As above, keeping a new coupon whose commit went unanswered in `osvarad`
// until the server says whether it holds it; when it does, the next new
// coupon is that one, and none is added.
int sparaKupong(Tdm &dm, int ramid, Kupong k, UnansweredInsert &osvarad);

} // namespace PlayedSystems
