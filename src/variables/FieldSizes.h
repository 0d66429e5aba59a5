#pragma once

#include <QString>

class Tdm;

// Gives every race on or after `datum` ("yyyy-mm-dd") whose starter count
// `antilopp` is 0 the number of its starts in `prog`; races that already have
// a count are left as they are. Throws DbError.
void fixahastarperlopp(Tdm &dm, const QString &datum);
