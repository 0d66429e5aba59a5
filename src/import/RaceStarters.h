#pragma once

#include "HtmlPage.h"

#include <QList>
#include <QString>

class Tdm;

// The starts the database holds for a race, as the page readers' rows are
// checked against them (`pageStartersFault`): the race's starts and the
// starts scratched from it (a page lists a scratched horse until the race
// is run), each with its number and its horse's name. Empty when the
// database holds no start of the race.
QList<PageStarter> loppetsStarter(Tdm &dm, const QString &datum, const QString &bana, int lopp);

// The same for the legs of a V-game, each start's number as leg × 100 +
// number (the payout page's winners are read against every leg at once).
QList<PageStarter> avdelningarnasStarter(Tdm &dm, const QString &datum, const QString &bana, const QString &typ);
