#pragma once

#include "Ramrader.h"
#include "Spelforslag.h"
#include "TfrmMall2.h"

#include <QPointer>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QTimer;
class Tdm;
class TfrmSpelObj;

// What the two frame windows of Spelförslag share ("Utdelningsram" and
// "Kvarvarande system"): one check list of starters per leg in ranking
// order with its "Stopp" box, the row counts and price of the ticked frame,
// the computation that gives every single row one number, the frame a stake
// buys, emptying, the distribution chart and the hand-over of the frame and
// its band back to Spelförslag. Each window says what a row's number is and
// what it shows of it.
class TfrmRamfonster : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmRamfonster(QMdiArea *mdi, Tdm &dm, const char *namn, QWidget *parent = nullptr);
    ~TfrmRamfonster() override;

    // Set by the opener before the window is loaded.
    QString datum, bana, bannamn, typ;
    int antlopp = 0;
    // Where the hand-over goes: the Spelförslag window that opened this one.
    QPointer<TfrmSpelObj> spelforslag;

    QToolButton *ToolButton1; // "Flytta ram till Spelförslag"
    QToolButton *ToolButton2; // the distribution chart
    QLineEdit *EditDatum, *EditBana, *Edittyp;
    QLineEdit *Edit5; // "Insats"
    QLabel *Label13, *Label18, *Label21; // total rows, frame rows, price
    QLabel *Label9, *Label10;            // reduced rows and their price, shown by a band
    QLabel *LabelReducerat, *LabelReduceratPris;
    QGroupBox *GroupResultat, *GroupBand;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QLineEdit *Editmin, *editmax;
    QPushButton *Button1, *Button2, *Button3;
    std::array<QLabel *, 9> Rubrik{};
    std::array<QListWidget *, 9> Lista{};
    std::array<QCheckBox *, 9> Stopp{};
    QProgressBar *ProgressBar1;
    QTimer *Timer1, *Timer2, *Timer3;

    void counttotrader();
    void countspeladerader();
    void ToolBtnBlixtClick();
    void Button3Click();
    void ToolBtnEmptyClick();
    void ToolButton1Click();
    void ToolButton2Click();

    // Ticks (or unticks) the starter with that start number in the leg's list.
    bool bocka(int leg, int spar, bool pa = true);
    const ramrader::Uppraknat &rader() const { return m_rader; }
    qint64 maxrader() const { return m_maxrader; }

protected:
    // Fills the lists and the starter set, counts the total and lays the columns out.
    void ladda(const QList<ramrader::Starter> &starter);
    // The starter's share of a row's number.
    virtual double faktor(const ramrader::Starter &s) const = 0;
    virtual ramrader::Radtal radtal() const = 0;
    virtual double minstStart() const = 0;
    // Fills the result group from the rows' extremes.
    virtual void modell() = 0;
    // The window's band, for the hand-over; false (after saying why) when a field is no number.
    virtual bool bandvarden(Spelforslag::Band &b) = 0;
    // The chart's bars and heading.
    virtual void diagram() = 0;
    // What the window does besides emptying.
    virtual void tomt() {}
    virtual bool stoppRaknar() const { return true; }

    // Shows the reduced figures of a band with `antal` rows inside.
    void visaReducerat(qint64 antal);
    void fel(const QString &text, QWidget *fokus = nullptr);
    double radpris(const QString &t) const;
    // Parses a field's number: digits and commas, blanks between digit groups
    // ignored; false after an error box when it is none.
    bool tal(QLineEdit *e, double &v);
    // A whole number of kr from a field (digits only, blanks between groups ignored).
    bool heltalFalt(QLineEdit *e, int &v);
    // Draws the chart window: one bar per (label, value), with the heading.
    void visaDiagram(const QString &rubrik, const std::vector<std::pair<QString, double>> &staplar);

    Tdm &m_dm;
    QList<ramrader::Starter> m_starter;
    ramrader::Uppraknat m_rader;
    qint64 m_maxrader = 0;
    std::array<std::vector<int>, 9> m_valda; // start numbers of the last computation, per leg
    bool m_fyller = false;
    QString m_hjalpsida;

private:
    ramrader::PerAvd bockade() const;
    std::array<bool, 9> stoppade() const;
    void layout();
};
