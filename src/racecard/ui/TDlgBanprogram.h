#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TQRBanProg;
class TQRKommentarer;
class Tdm;

// "Banprogram": prints the race program of a race day, or the list of all
// its comments. Modal.
class TDlgBanprogram : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgBanprogram(Tdm &dm, QWidget *parent = nullptr);

    QString sparlista; // "3,7": only these posts

    QRadioButton *RBAllaLopp, *RBAvdelningar;             // "Urval"
    QRadioButton *RBForhand, *RBPrinter, *RBKommentarer;   // "Utskrift"
    QComboBox *ComboAntal;                                 // "Antal starter"
    QLineEdit *EditLopp;                                   // "Enbart lopp nr"
    QRadioButton *RBNrOrdning, *RBRankingordning;          // "Ordning"
    QCheckBox *CheckAktuellDistans;
    QPushButton *BitBtnOK, *BitBtnAvsluta, *BitBtnHelp;
    QProgressBar *ProgressBar1;

    void initiera(const QString &dat, const QString &ban, const QString &lopptyp, int loppnr);
    void BitBtnOKClick();

    // How the reports are shown: the preview, or the printer with "Printerutskrift";
    // tests read them instead.
    std::function<void(TQRBanProg &, bool skrivare)> visaBanprogram;
    std::function<void(TQRKommentarer &)> visaKommentarer;

protected:
    void showEvent(QShowEvent *e) override;

private:
    Tdm &m_dm;
    QString m_datum, m_bana, m_typ;
};
