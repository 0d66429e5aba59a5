#pragma once

#include "SystemChoice.h"

#include <QDialog>

#include <functional>
#include <vector>

class BandedReport;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class Tdm;

// "Val av System": the templates for a saved frame's number of guarded legs,
// priced on that frame on request, narrowed and sorted; OK hands the chosen
// template to the caller, who stores it on the frame. The frame itself is
// only read here.
class TdlgSystemval : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgSystemval(Tdm &dm, QWidget *parent = nullptr);

    int tvldag = 0;
    int ramnr = 0;
    int ramid = 0;

    // "Urval"
    QLineEdit *EditSystemnr;
    QLineEdit *EditTyp;
    QLineEdit *EditPris;   // "Pris <"
    QComboBox *ComboBox1;  // "Garderade"
    // "Sortering"
    QRadioButton *RadioNr, *RadioPris, *RadioVinst;
    // "Alla" / "Markerade"
    QRadioButton *RadioAlla, *RadioMarkerade;
    QTreeWidget *DBGrid1;
    // Says why the list is empty and where templates are made.
    QLabel *LabelTom;
    QProgressBar *ProgressBar1;
    QToolButton *ToolBtnBerakna;   // "Beräkna pris"
    QToolButton *ToolBtnUrval;     // "Nytt Urval"
    QToolButton *ToolBtnInfo;      // "System Info"
    QToolButton *ToolBtnUtskrift;  // "Utskrift av listan"
    QToolButton *ToolBtnMarkera;   // "Markera för utvärdering"
    QToolButton *ToolBtnHjalp;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Shows a dialog modally, a print, an information box (tests answer them).
    std::function<int(QDialog &)> visaDialog;
    std::function<void(const BandedReport &)> forhandsgranska;
    std::function<void(const QString &)> visaInfo;

    // Loads the templates with `garderade` guarded legs and shows that number.
    void laddaGarderade(int garderade);
    // The rows as the grid shows them (filter and order applied).
    const QList<SystemChoice::Rad> &rader() const { return m_visade; }
    // The chosen template: the current row; 0 when the list is empty.
    int dsredunr() const;
    SystemChoice::Ordning ordning() const;

    void beraknaPris();
    void nyttUrval();
    void systemInfo();
    void utskrift();
    void markera();
    void OKBtnClick();

private:
    // False, with the field named and given the keyboard, when the selection
    // holds a text that is no number.
    bool urvalLases(const std::optional<SystemChoice::Urvalsfel> &fel);
    void visa(int nr = 0);
    void ladda(const SystemChoice::Villkor &v);

    Tdm &m_dm;
    SystemChoice::Villkor m_villkor;
    QList<SystemChoice::Rad> m_alla;
    QList<SystemChoice::Rad> m_visade;
    bool m_libraryRead = false;
    std::vector<Systemmall> m_mallar;
};
