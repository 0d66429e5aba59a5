#pragma once

#include "BetLegs.h"

#include <QString>
#include <QtGlobal>

// What a bet type means to the coupons: what one row costs and what pays. Its
// legs and the race column that numbers them are the core's (BetLegs.h).

// Row price in kr: "V86" 0.25, "V75" 0.5, "V65", "V64", "GS75" and "V5" 1.0,
// "V4" 2.0, any other text 0. Every price of a coupon or system comes from here.
double getradpris(const QString &typ);

// The lowest number of correct legs that pays: V86 6, V75 and GS75 5, V65 and
// V64 4, V5 5, V4 4; 0 (nothing pays) for any other type.
int betLowestPaying(const QString &typ);

// A coupon's price in whole kr from its rows: rows times the row price, a
// price above 0 and below 1 kr raised to 1 (the least a coupon costs), then
// rounded to the nearest whole kr with halves to the even neighbour.
qint64 couponPrice(double unrounded);
// The unrounded price of `rows` rows of the bet type.
double rowsPrice(const QString &typ, qint64 rows);
