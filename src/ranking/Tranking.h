#pragma once

#include <QString>

// One row of the ranking window: a start of the shown race. Short texts keep
// at most the width the window was built for; setters of Trankings cut them.
class Tranking
{
public:
    int progid = 0;
    int lopp = 0;           // not filled
    QString tillagg;        // 3, v43
    int avd = 0;            // leg number for the day's bet type
    QString spar;           // 2
    QString horse;          // 20
    int horseid = 0;
    QString atgkod;         // 6
    double pvalue = 0;
    double tidsrank = 0;
    int rank = 0;
    int ranktid = 0;
    QString odds;           // 4, v25
    QString platsodds;      // 4, v28
    QString streck;         // 2, v39
    QString streckp;        // 3, v40
    int streckant = 0;      // v76
    int streckantp = 0;     // v76 * 100 div the race's s76
    QString mtid;           // 3, v21
    QString disttid;        // 4, v63
    QString rekord;         // 3, "Ja" / "Nej" from v30
    QString plac;           // 2
    int notering = 0;
    int kusk = 0;
    QString autokort;       // 4, v64
    QString plvodds;        // 4, v65
    int mtidrank = 0;       // v68
    int spartid = 0;        // v81
    int srank = 0;          // v84
    int vinstchans = 0;     // v85
    int shodds = 0;         // v86
    int shtid = 0;          // v87
    QString tid;            // 5
    qint16 verklspar = 0;
};
