#pragma once

#include "FrameView.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class PanelStatusBar;
class QButtonGroup;
class QGroupBox;
class QTableWidget;
class Tdm;
class TfrmDataSystem;

// "Visa Ramen": the data system's frame per leg, two rows per horse (post and
// name, driver), coloured by ranking, the day's winners marked once the
// results are in; "Urval" switches to all starters of the legs. A double
// click adds a starter to the frame ("Alla hästar") or removes a frame horse
// ("Ramen"); the data-system window regroups at once and again, reducing
// when a rank-sum interval is set, shortly after the view closes. It reads
// the window's frame each time it rebuilds, and frees itself on close.
class Tfrmdsram : public QWidget
{
    Q_OBJECT

public:
    Tfrmdsram(Tdm &dm, TfrmDataSystem &system, QWidget *parent = nullptr);

    QString typ;
    int antlopp = 0;
    bool realtid = true;
    std::array<QString, ds::kMaxLegs> rub; // start method and distance class per leg

    QTableWidget *StringGrid1; // row 0 the legs' headings, then two rows per horse
    PanelStatusBar *StatusBar1;
    QGroupBox *RadioGroup1;    // "Urval": 0 "Ramen", 1 "Alla hästar"
    QButtonGroup *RadioGroup1Knappar;

    // Reads the day's winners unless they are read already.
    void initiera();
    // Fills the grid in the chosen layout from the data-system window's frame.
    void RadioGroup1Click(int index);
    // The frame's rows as the grid shows them; 0 in the "Alla hästar" layout.
    std::uint64_t beraknaram() const;
    ds::ViewLayout layout() const;
    const std::array<int, ds::kMaxLegs> &winners() const { return winnerno; }

    // Adds or removes the horses of the selected cells, each after the
    // question "Lägg till häst" / "Ta bort häst från ramen".
    void StringGrid1DblClick();
    bool andrad = false; // the frame was changed here
    // The question (caption, first line, second line) and the error box; tests answer them.
    std::function<bool(const QString &, const QString &, const QString &)> bekrafta;
    std::function<void(const QString &)> meddela;

    // "&Utskrift": the grid as a report, one line per horse position.
    void Button2Click();
    BandedReport ramRapport(ReportTable &tabell) const;
    std::function<void(const BandedReport &)> forhandsgranska; // tests catch the report

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visa(const ds::FrameViewGrid &g);
    QColor farg(int leg, int post) const;

    Tdm &m_dm;
    QPointer<TfrmDataSystem> m_system;
    ds::FrameViewGrid m_grid;
    std::array<int, ds::kMaxLegs> winnerno{};
};
