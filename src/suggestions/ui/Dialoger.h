#pragma once

#include <QColor>
#include <QDialog>

#include "HastarPerKusk.h"
#include "TDlgSpikar.h"

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class Ramlager;
class Tdm;

// The small modal dialogs of the betting windows. Each is created, shown and
// freed by its opener; OK closes it with Accepted, its cancel button with Rejected.

// "Välj en Ram eller Ny Ram": the frames of a race day, and what to do.
class TdlgRam : public QDialog
{
    Q_OBJECT
public:
    TdlgRam(Tdm &dm, Ramlager &lager, QWidget *parent = nullptr);

    int tvldag = 0; // set by the opener
    int ramnr = 0;  // the result

    enum class Val { Valj, TaBort, Ny };
    Val val() const;
    // Only "Välj ram" and "Ta bort ram", with the caption "Välj ram" (the fetch).
    void utanNyRam();
    // The id of the chosen frame (ids start at 1); 0 with "Ny ram" or none chosen.
    int ramid() const;

    QTreeWidget *ListView1;
    QRadioButton *RadioButton1; // "Välj ram"
    QRadioButton *RadioButton2; // "Ta bort ram"
    QRadioButton *RadioButton3; // "Ny ram"
    QLabel *StatusBar1;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    void lasRamar();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Tdm &m_dm;
    Ramlager &m_lager;
};

// "Välj ranktal": a limit of the ranking value.
class Tdlgranktal : public QDialog
{
    Q_OBJECT
public:
    Tdlgranktal(double ub2, double ub3, QWidget *parent = nullptr);
    QLineEdit *Edit1;
    QRadioButton *RBab;  // "AB-hästar"
    QRadioButton *RBabc; // "ABC-hästar"
    QPushButton *OKBtn, *CancelBtn;
    void OKBtnClick();

private:
    double m_ub2, m_ub3;
};

// "Spara ranking": recall the ranking saved at bet stop, or save it.
class Tdlgspelstopp : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlgspelstopp(QWidget *parent = nullptr);
    QRadioButton *RBAterlas; // "Återläs sparad ranking"
    QRadioButton *RBSpara;   // "Spara Ranking" (chosen at start)
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
};

// "Skapa System": bankers, their source, stake, horse limit and system number.
class Tdlgautomatspel : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlgautomatspel(QWidget *parent = nullptr);

    std::array<int, 9> spikar{};
    std::array<std::array<int, 3>, 9> sparlopp{};
    int spikant = 0;
    bool egna = false;

    QComboBox *ComboBox3; // "Antal spikar"
    QComboBox *ComboBox6; // "Spiktyp "
    QLineEdit *Edit1;     // "Insats"
    QComboBox *ComboBox5; // "Max antal hästar"
    QLineEdit *Edit2;     // "Systemnr"
    QPushButton *Button1; // " . . . ."
    QPushButton *Button3; // "Egna"
    QPushButton *Button2; // "Hjälp"
    QPushButton *OKBtn, *CancelBtn;

    // " . . . .": the reduced-system picker, with "Garderade" set to the legs
    // without a chosen banker; the opener shows it and returns the picked
    // number, 0 when nothing was picked.
    int antlopp = 0;
    std::function<int(int garderade)> valjSystem;
    void Button1Click();

    void OKBtnClick();
    // "Egna": reads the own bankers from the fields of a banker dialog shown
    // and accepted; the fields given here (tests give them without the dialog).
    void egnaLasta(const std::array<std::array<QString, 3>, 9> &falt);
    void Button3Click();
};

// "Hästar per kusk": the starts of one driver at a time in the legs of the
// race day's bet type; a double click marks a start for the frame.
class TdlgHastperKusk : public QDialog
{
    Q_OBJECT
public:
    // `finnsnr(post, leg)`: whether the opener's frame already holds that post.
    TdlgHastperKusk(Tdm &dm, std::function<bool(int, int)> finnsnr, QWidget *parent = nullptr);

    QString datum, bana, typ; // set by the opener
    int first = 0, last = 0;
    std::vector<int> kusknr; // driver number by list position

    QComboBox *ComboBox1; // "Kusk"
    QTableWidget *DBGrid1;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // Reads the legs and the drivers and shows the first driver.
    void initform();
    // Shows the chosen driver's starts, read once and kept with their marks.
    void visahastar();
    // Marks or unmarks the start on the grid's row.
    void vaxla(int rad);
    // The starts of the driver shown, with their marks.
    std::vector<KuskStart> visade() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    Tdm &m_dm;
    std::function<bool(int, int)> m_finnsnr;
    // A winner's row in the winner colour, any other in its ranking value's band.
    QColor radfarg(const KuskStart &s) const;
    std::vector<KuskStart> m_dsprog;
    std::vector<int> m_visade; // indexes into m_dsprog of the grid's rows
    bool m_init = false;
};

class QCheckBox;

// "Maskintidsrank": which machine-time ranks to take along ("1" ticked at start).
class TdlgMtidRank : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgMtidRank(QWidget *parent = nullptr);
    std::array<QCheckBox *, 3> CheckBox{};
    QPushButton *OKBtn, *CancelBtn;
    // The ticked ranks, in order.
    QList<int> valda() const;
};

// The horse chooser of one leg: its starters by rank, the frame's marked "X";
// a double click toggles a mark, "Välj alla" marks every one. OK opens the
// race program of the marked horses.
class Tdlgvaljbanprog : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlgvaljbanprog(QWidget *parent = nullptr);
    QString datum, bana, typ;
    int lopp = 0;
    QTableWidget *DBGrid1; // "Rank", "Spår", "Häst", "Vald"
    QPushButton *OKBtn, *CancelBtn, *BtnAlla;
    void laggTill(int rank, int spar, const QString &horse, bool vald);
    // The marked start numbers joined by ",".
    QString sparlista() const;
};
