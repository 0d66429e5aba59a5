#pragma once

#include "OddsSnapshots.h"
#include "TfrmMall2.h"

#include <QHash>
#include <functional>

class DBNavigator;
class QLineEdit;
class QTableView;
class RegisterModel;
class RegisterNavigation;
class Tdm;

// "Odds": a race day's stored odds snapshots race by race; follows the data
// module's current race day and race, and a day chosen here becomes current.
class Tfrmodds : public TfrmMall2
{
    Q_OBJECT

public:
    Tfrmodds(QMdiArea *mdi, Tdm &dm);

    DBNavigator *DBNavigator2; // the races
    QTableView *DBGrid1;
    QHash<QString, QLineEdit *> falt; // head boxes by field: datum, bannamn, lopp, startsatt, ...

    // Follows curdagid and curtvlid (on activation).
    void FormActivate();
    void ToolBtnSearchClick();
    void ToolBtnEmptyClick();
    // Shows the race at `index` of the day's races and makes it current.
    void visaLopp(int index);
    RegisterModel *dsodds() const { return m_model; }
    const OddsSnapshots::Dag &dag() const { return m_dag; }
    int loppIndex() const { return m_lopp; }

    std::function<int()> valjTvldag; // the race-day picker; the chosen id or 0

protected:
    bool event(QEvent *e) override;

private:
    void oppnaDag(int dagid, int tvlid);

    Tdm &m_dm;
    OddsSnapshots::Dag m_dag;
    int m_lopp = -1;
    RegisterModel *m_model = nullptr;
    RegisterNavigation *m_nav = nullptr;
};
