#pragma once

#include "OwningList.h"
#include "Tmlrrad.h"

// The terms of an equation, as the optimiser of equations holds them.
class Tmlrrads : public OwningList<Tmlrrad>
{
};
