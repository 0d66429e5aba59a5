#pragma once

#include "PlayedSystems.h"
#include "TfrmMall2.h"
#include "UnansweredInsert.h"

#include <functional>

class BandedReport;
class ClientDataSet;
class DBGrid;
class DataSetModel;
class QCheckBox;
class QDialog;
class QLineEdit;
class Tdm;

// "System": a frame's played system, its head with price, fee and winnings,
// the current coupon and that coupon's legs. Stores a frame's played system
// (skrivsystem), looks one up by date, deletes it, prints coupon labels and
// writes or opens the bet file.
class TfrmBong : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmBong(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    ClientDataSet *dsBong;     // the coupons
    ClientDataSet *dsBonglopp; // the legs of the current coupon
    DataSetModel *dsrcBonglopp;
    DBGrid *DBGrid1;
    // "System"
    QLineEdit *EditNr, *EditKupong, *EditTyp, *EditRam, *EditDatum, *EditBana;
    QCheckBox *CheckStatistik;
    // "Pris"
    QLineEdit *EditKupongpris, *EditKupInlavg, *EditTotalt, *EditTotInlavg;
    // "Vinst": the coupon's and the system's, then rows with 7 .. 4 correct
    QLineEdit *EditKupVinst, *EditSysVinst;
    QLineEdit *EditKupAnt[4], *EditSysAnt[4];
    QToolButton *ToolBtnSpara;
    QToolButton *ToolBtnUtskrift;
    QToolButton *ToolBtnTaBort;
    QToolButton *ToolBtnVisa;
    QToolButton *ToolBtnXML;
    QToolButton *ToolBtnOppnaXML;
    QToolButton *ToolBtnLogin;

    // Stores the played system of frame `ramid` and shows it; false, after
    // its message, when the frame's template cannot be built for the frame
    // (the window then closes).
    bool skrivsystem(int ramid);
    // Shows the played system of frame `ramid`; false when it has none.
    bool visaSystem(int ramid);
    int ramid() const { return m_huvud.ramid; }
    const PlayedSystems::Huvud &huvud() const { return m_huvud; }

    // Tests answer the dialogs, the question and the print themselves.
    std::function<int(QDialog &)> visaDialog;
    std::function<bool(const QString &)> fraga; // OK/Cancel
    std::function<void(const BandedReport &)> forhandsgranska;

    void tom();
    void sok();
    void spara();
    void utskrift();
    void taBort();
    void visaMallen();
    void skapaXml();
    void oppnaXml();

    // The navigator's Edit, Insert, Post and Cancel on the coupons: Edit
    // opens the current coupon's legs for typing; Insert adds a copy of it
    // as a new coupon to change; Post stores the coupon and counts the
    // system's price and winnings again; Cancel drops what was typed.
    void redigeraKupong();
    void nyKupong();
    bool sparaKupong();
    void avbrytKupong();
    bool redigerar() const { return m_redigerar; }

private:
    void visaKupong();

    Tdm &m_dm;
    QMdiArea *m_mdi;
    PlayedSystems::Huvud m_huvud;
    bool m_redigerar = false;
    // A new coupon whose commit went unanswered, of the system shown, until
    // the server says whether it holds it.
    UnansweredInsert m_nyOsvarad;
};
