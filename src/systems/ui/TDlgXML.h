#pragma once

#include <QDialog>

#include <functional>

class PanelStatusBar;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Tdm;

// "Skapa XML-fil till ATG": what every bet-file writer asks before it writes:
// the bet multiplier, whether reserves go with the legs, the folder, and for
// the data systems the first coupon to send. The caller creates it, sets
// `filename` and the folder, shows it modally and reads the choice after OK.
class TDlgXML : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgXML(Tdm &dm, QWidget *parent = nullptr);

    QComboBox *ComboBox1;    // "Kuponger  X": the bet multiplier
    QCheckBox *CheckBox1;    // "Med Reserver"
    QLineEdit *EditAtgpath;  // "Filen sparas i katalog"
    QLineEdit *Edit1;        // "Skicka kuponger from nr": the data-system writer's first coupon
    QPushButton *BtnVisaXml; // "Visa XML"
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;
    PanelStatusBar *StatusBar1;

    QString filename; // shown in the status bar
    QString vald;     // the file picked with "Visa XML"; empty otherwise
    QString filepath; // the data-system writer's folder; the dialog does not read it
    // The data-system writer's number of coupons: above 0, the dialog asks
    // "Skicka kuponger from nr" and OK takes only a whole number from 1 to
    // it (empty: every coupon). The other writers send every coupon, and the
    // row is not shown to them.
    int kupongantal = 0;

    // The multiplier accepted by OK (1 until then).
    int betmultiplier() const { return m_betmultiplier; }
    // The first coupon to send, accepted by OK (1 until then).
    int franKupong() const { return m_franKupong; }
    bool reserves() const;

    // The open-file dialog of "Visa XML" (tests answer it themselves): the
    // chosen file, empty when cancelled.
    std::function<QString(QWidget *parent, const QString &folder)> valjFil;

    void OKBtnClick();
    void BtnVisaXmlClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Tdm &m_dm;
    int m_betmultiplier = 1;
    int m_franKupong = 1;
    class QFormLayout *m_falt = nullptr;
};
