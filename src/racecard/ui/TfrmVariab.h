#pragma once

#include "TfrmMall.h"

class Tdm;

// The variable register: its rows as they stand, a typed id kept, a row
// without one given the next.
class TfrmVariab : public TfrmMall
{
    Q_OBJECT

public:
    TfrmVariab(QMdiArea *mdi, Tdm &dm);
};
