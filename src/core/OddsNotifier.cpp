/*
 * Creates the one notifier at first use and returns it afterwards.
 */
#include "OddsNotifier.h"

OddsNotifier &OddsNotifier::instance()
{
    static OddsNotifier n;
    return n;
}
