#pragma once

#include "SystemGenerator.h"
#include "TfrmMall2.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class Tdm;
class TfrmRedusystem;

// "SystemGenerator": a new reduced-system template from group conditions.
// The boxes of a group's row say in how many guarded legs its winner may
// be; B takes the legs that are left.
class TfrmGenerator : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmGenerator(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QComboBox *ComboBox1; // "Antal garderade lopp"
    // CheckBox1..CheckBox48: A, B, C, D, E, F by rows of eight, values 0..7.
    std::array<QCheckBox *, 48> CheckBox;
    QGroupBox *GroupBox1;          // "Garanti"
    std::array<QLabel *, 6> Label; // Label17..Label22: the lines of A..F
    QProgressBar *ProgressBar1;

    // The template number made last here; 0 before the first.
    int systemnr = 0;

    // Opens the template window (tests take it).
    std::function<void(TfrmRedusystem *)> visaRedusystem;

    int mina() const;
    int maxa() const;
    int minc() const;
    int maxc() const;
    int mind() const;
    int maxd() const;
    int mine() const;
    int maxe() const;
    int minf() const;
    int maxf() const;
    static QString sorteratkn(const QString &t) { return SystemGenerator::sorteratkn(t); }

    void kollachecka();
    void skapasystem();
    void ToolBtnEmptyClick();
    void ToolBtnSearchClick();

    QCheckBox *box(int grupp, int varde) const { return CheckBox[size_t(8 * grupp + varde)]; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int minsta(int grupp) const;
    int storsta(int grupp) const;

    Tdm &m_dm;
    QMdiArea *m_mdi;
};
