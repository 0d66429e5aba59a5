#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <array>

class Db;

// One start (a row of prog) as the start-list editor holds it while the user
// corrects it, and as the update runs walk it for the drivers of a race.
class Tstartl
{
public:
    qint32 id = 0;
    qint32 tvlid = 0;
    qint32 horseid = 0;
    QString horse;     // at most HorseLength characters
    qint16 spar = 0;
    qint32 kusk = 0;
    double pvalue = 0;
    QString tid;       // at most 6 characters
    qint16 verklspar = 0;
    QString plac;      // 1 character
    qint16 rank = 0;
    QString atgkod;    // at most 6 characters
    qint16 odds1 = 0;
    QString bort;      // 1 character
    double pvalue2 = 0;
    qint16 stid = 0;
    qint16 diff = 0;
    double tidsrank = 0;
    double tidsplac = 0;
    double tidsrank2 = 0;
    qint16 ranktid = 0;
    QString bana;      // at most 2 characters
    qint16 avdv75 = 0;
    qint32 tranarnr = 0;
    qint32 agarnr = 0;
    // va[n] is the start's variable vn; 1..100 are addressable, 1..91 are loaded and saved.
    std::array<qint32, 101> va{};

    static constexpr int SavedVariables = 91;
    // The register keeps names as long as a race-day file delivers them (foreign
    // horses' names run past 25 characters); the editor shows them whole.
    static constexpr int HorseLength = 50;
    static constexpr int TidLength = 6;
    static constexpr int PlacLength = 1;
    static constexpr int AtgkodLength = 6;
    static constexpr int BortLength = 1;
    static constexpr int BanaLength = 2;

    // Sets one field from the display text of the editor's starter dataset at
    // position `faltnr` (the dataset's field order is this mapping). Positions
    // without a field (0..3, 86, 88, 89, above 115) change nothing. Throws
    // std::invalid_argument when the text is not a number of the field's kind;
    // the field then keeps its value.
    void andra(int faltnr, const QString &varde);

    // The prog columns in which this entry differs from `loaded` (the same
    // start as read when its race was shown) and which a save writes: the
    // texts, odds1, ranktid, pvalue2, tidsrank and tidsrank2 are left out
    // while empty or 0, so that the stored value stays. Every other column is
    // left out too: a column the user did not change keeps what the table
    // holds, NULL included, and what a job wrote there since the load.
    QStringList changedColumns(const Tstartl &loaded) const;
    // The entry's value of one of the columns changedColumns() names (a
    // variable vn as the number it holds); invalid for any other name.
    QVariant columnValue(const QString &column) const;
    // Writes the columns changedColumns(loaded) names to the entry's prog row
    // (by id), nothing else; nothing at all when none changed. Returns
    // whether the row was there. Throws DbError when the server refuses it.
    bool savestartlista(const Db &db, const Tstartl &loaded) const;
};
