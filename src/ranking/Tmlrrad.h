#pragma once

#include <QString>

// One term of an equation in memory; the fields are those of its mlrrad row.
class Tmlrrad
{
public:
    int id = 0;
    int mlrid = 0;
    int varid = 0;      // 0 the constant, n variable vn, 200 + n its square
    QString proc;       // "_" the value, "P" percent of the race's sum
    double medel = 0;
    double bvarde = 0;
    double varians = 0; // the coefficient's standard error
    double tvarde = 0;
    QString sign;       // "_", "*", "**", "***"
};
