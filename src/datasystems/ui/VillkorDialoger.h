#pragma once

#include "Villkor.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QToolButton;
class Tdm;

// The condition dialogs of the data-system window. Each works on its own
// copy of the window's conditions; the window takes the copy back after OK,
// so "Avsluta" leaves the window's conditions as they were.

// "Villkor Häst" (TdlgHvillkor) and "Villkor Kusk" (Tdlgvillkorkusk): the
// heads of one kind with their horses (drivers). The grid ends with an
// empty row: a name chosen there adds a row to the head; Ctrl+Delete
// removes the current row.
class TdlgVillkor : public QDialog
{
    Q_OBJECT
public:
    TdlgVillkor(char typ, const ds::VillkorData &data, int loppant, QWidget *parent = nullptr);

    ds::VillkorData data;
    const char typ;
    const int loppant;

    // The names offered (horses in group-grid order, drivers by figure).
    void initpicklist(std::vector<ds::Val> lista);
    // The id (driver number) of a typed name that is not offered; 0 when
    // the register has no such name.
    std::function<int(const QString &)> slaUpp;
    std::function<void(const QString &)> meddela;

    QToolButton *NavFirst, *NavPrior, *NavNext, *NavLast, *NavInsert, *NavDelete;
    QToolButton *NavEdit, *NavPost, *NavCancel, *NavRefresh; // "Ändra", "Spara villkor", "Ångrat", "Refresh data" (F6)
    QLineEdit *EditNr;
    QComboBox *ComboMin, *ComboMax;
    QTableWidget *DBGrid1;
    QButtonGroup *RadioGroup1 = nullptr; // "Avdelning", horses only: ids 0..7 legs, 8 "Alla"
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // The head on show among the heads of the dialog's kind; -1 when none.
    int aktuell() const { return m_pos; }
    void gaTill(int pos);
    void nyttVillkor();
    void taBortVillkor();
    // Chooses a name in row `rad` of the grid (the last, empty row adds one).
    // False when the name is refused.
    bool valjNamn(int rad, const QString &namn);
    void taBortRad(int rad);
    void valjAvdelning(int id);
    void OKBtnClick();
    // The navigator's "Ändra" (into the names), "Spara villkor" (posts the
    // condition on show) and "Ångrat" (back to how it was when it was
    // reached or last saved); "Refresh data" shows the conditions again.
    void andra();
    void sparaVillkor();
    void angra();
    void visa();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    ds::Villkor *huvud();
    void posta();
    void minnas();
    QStringList namnlista() const;

    std::vector<ds::Val> m_lista;   // all offered
    std::vector<ds::Val> m_synliga; // offered under the leg filter
    int m_pos = -1;
    bool m_visar = false;
    std::optional<ds::Villkor> m_sparat; // the condition on show as it was reached or last saved
};

class TdlgHvillkor : public TdlgVillkor
{
    Q_OBJECT
public:
    TdlgHvillkor(const ds::VillkorData &data, int loppant, QWidget *parent = nullptr);
};

class Tdlgvillkorkusk : public TdlgVillkor
{
    Q_OBJECT
public:
    Tdlgvillkorkusk(const ds::VillkorData &data, int loppant, QWidget *parent = nullptr);
};

// "Villkor": every condition of both kinds with its posts per leg, and the printout.
class Tdlgkeep : public QDialog
{
    Q_OBJECT
public:
    Tdlgkeep(const ds::VillkorData &data, int loppant, QWidget *parent = nullptr);

    QToolButton *NavFirst, *NavPrior, *NavNext, *NavLast, *NavRefresh;
    QLineEdit *EditNr;
    QTableWidget *DBGrid1;
    QStatusBar *StatusBar1;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn, *UtskriftBtn;
    std::function<void()> utskrift;

    void gaTill(int pos);
    int aktuell() const { return m_pos; }

private:
    std::vector<const ds::Villkor *> m_huvuden;
    int m_pos = -1;
};

// "Poäng intervall": the points-interval rows and the legs outside them.
class Tdlgpoengint : public QDialog
{
    Q_OBJECT
public:
    Tdlgpoengint(Tdm &dm, const ds::VillkorData &data, int loppant, QWidget *parent = nullptr);

    ds::VillkorData data;
    const int loppant;
    std::array<int, ds::kMaxLegs> pgard{};
    int systemid = 0;     // id of a new row
    ds::PoengGrupper org; // orgkortmin .. orglongmax; 0 = not known

    std::function<void(const QString &)> meddela;
    std::function<void(QDialog *)> fore;

    QLabel *Label1;
    std::array<QCheckBox *, ds::kMaxLegs> CheckBox{};
    QTableWidget *DBGrid1;
    QToolButton *ToolBtnTom, *ToolBtnNy, *ToolBtnSpara, *ToolBtnSparlopp, *ToolBtnHelp;
    QToolButton *NavInsert, *NavDelete;
    QPushButton *OKBtn, *CancelBtn;

    std::array<bool, ds::kMaxLegs> tickade() const;
    void setTickade(const std::array<bool, ds::kMaxLegs> &t);
    void visaSparlopp();
    void NyBerakningClick();
    void SparloppClick();
    // "Spara": the row being typed in is posted.
    void SparaClick();
    // Double click on leg column `leg` (1..8) of row `rad`.
    void toggla(int rad, int leg);
    void nyRad();
    void OKBtnClick();
    void visa();

private:
    Tdm &m_dm;
    bool m_visar = false;
};

// The group-1 size: "Max antal hästar i grupp 1 där du går kort."
class TdlgSParlopp2 : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgSParlopp2(Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QPushButton *OKBtn, *CancelBtn;
    QLabel *StatusBar1;
    std::function<void(const QString &)> meddela;

    void OKBtnClick();

private:
    Tdm &m_dm;
};
