#pragma once

#include "TfrmMall2.h"

class QLabel;
class QSqlQueryModel;
class QTableView;
class Tdm;

// "Lopp": a list of starts (of one race, one horse or one driver) that its
// opener gives; a double click shows that race in the ranking window. The
// foreign-race window "Utländskt lopp" is the same list of past-race lines
// of a race that is not stored.
class TfrmLopp : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmLopp(QMdiArea *mdi, Tdm &dm);

    // The width the race list takes each time it is activated.
    static constexpr int AktivBredd = 600;

    QLabel *PanelTitel;
    QTableView *DBGrid1;

    // Shows the list under the title; the window keeps the model.
    void visa(QSqlQueryModel *model, const QString &titel);
    QSqlQueryModel *dsprog() const { return m_model; }

    // The starts of one race as the horse card and the machine-time list
    // open them: the race list without its date, track and race columns, or
    // the foreign-race window when no stored race has that date, track and
    // number. The window, shown; nullptr after a database error (shown).
    static TfrmLopp *oppnaLopp(QMdiArea *mdi, Tdm &dm, const QString &datum, const QString &bana, const QString &lopp);

    void DBGrid1DblClick(const QModelIndex &index);

protected:
    TfrmLopp(QMdiArea *mdi, Tdm &dm, bool utlandskt);
    void closeEvent(QCloseEvent *e) override;

private:
    void flytta(int rad);

    Tdm &m_dm;
    QSqlQueryModel *m_model = nullptr;
    bool m_utlandskt;
};

class TfrmutlLopp : public TfrmLopp
{
    Q_OBJECT

public:
    TfrmutlLopp(QMdiArea *mdi, Tdm &dm) : TfrmLopp(mdi, dm, true) {}
};
