#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class DBNavigator;
class PanelStatusBar;
class QLabel;
class QModelIndex;
class QLineEdit;
class QMdiArea;
class QTableView;
class QToolBar;
class QToolButton;
class RegisterModel;
class RegisterNavigation;
class Tdlgberakdgr;
class Tdlghorse;
class TdlgVisaOmraknad;
class TdlgHorseGraf;
class TFrmTeeChart;
class Tdm;

// The horse card: one horse with its sire, dam sire, trainer and owner, its
// times, and its past races in an editable grid. The menu opens it empty;
// other windows open it for a horse through WindowOpeners::hastkort.
class TfrmHorse2 : public QWidget
{
    Q_OBJECT

public:
    TfrmHorse2(QMdiArea *mdi, Tdm &dm);

    // The race the horse is looked at for (the converted times use it).
    int akthorseid = 0;
    QString aktdatum;
    QString aktstarts;
    QString aktdist;
    QString akttill;
    QString aktspar;
    QString restid;

    // Shows the horse: times as of `datum` ("yyyy-mm-dd") for the track `bana`.
    void initialize(int horseid, const QString &datum, const QString &bana);

    QToolBar *ToolBar1;
    QToolButton *ToolbtnEmpty;
    QToolButton *ToolBtnSearch;
    QToolButton *toolbtnsave;
    QToolButton *ToolBtnGrafik;
    QToolButton *ToolBtnNotering;
    QToolButton *toolbtnblixt;
    QToolButton *ToolBtnAtg;
    QToolButton *ToolBtnOmr;
    QToolButton *ToolBtnHelp;
    QLabel *PanelNamn;
    QLineEdit *Senastetid;
    QLineEdit *Bastatid;
    QLineEdit *Maskintid;
    QLineEdit *Rekord;
    QLineEdit *MtidBattre;
    QLineEdit *Spartid;
    QLineEdit *Spartid2;
    QTableView *DBGrid1;
    DBNavigator *DBNavigator1;
    PanelStatusBar *StatusBar1;

    // A box of the card by its field ("namn", "pliar1", ... and "agare",
    // "tranare", "hingst", "morfar" for the linked names).
    QLineEdit *box(const QString &field) const { return m_box.value(field); }
    RegisterModel *loppModel() const { return m_lopp; }

    void ToolBtnSearchClick();
    void toolbtnsaveClick();
    void ToolbtnEmptyClick();
    void toolbtnblixtClick();
    void ToolBtnAtgClick();
    // The converted times of the horse for the race it is looked at for.
    void ToolBtnOmrClick();
    // The chart of the horse's form; the chart window, or nullptr when none was drawn.
    TFrmTeeChart *ToolBtnGrafikClick();
    // The starts of the past race under the cursor.
    void DBGrid1DblClick(const QModelIndex &index);

    // How the modal dialogs are shown; tests answer them without a click.
    std::function<int(Tdlghorse &)> visaSok;
    std::function<int(Tdlgberakdgr &)> visaDagar;
    std::function<int(TdlgVisaOmraknad &)> visaOmr;
    std::function<int(TdlgHorseGraf &)> visaGraf;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visa(int horseid, const QString &datum, const QString &bana, bool uppdateraV75);
    void toemBoxar();
    void setHastKnappar(bool on);

    Tdm &m_dm;
    QHash<QString, QLineEdit *> m_box;
    QHash<QString, QLabel *> m_tal; // figures of the linked rows, read only
    RegisterModel *m_lopp = nullptr;
    RegisterNavigation *m_nav = nullptr;
    bool m_laddar = false;
};
