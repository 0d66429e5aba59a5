#pragma once

#include "Registers.h"
#include "TfrmMall.h"

class Tdm;

// The horses of one stallion, dam sire, trainer or owner, youngest first;
// nothing here is written. Its opener gives the caption.
class TfrmHastar : public TfrmMall
{
    Q_OBJECT

public:
    TfrmHastar(QMdiArea *mdi, Tdm &dm, HastarAv av, int id, const QString &caption);

    // Every start of the horse on the row.
    QWidget *visaStarter(int row);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
};
