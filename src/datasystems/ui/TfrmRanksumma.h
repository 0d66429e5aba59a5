#pragma once

#include "Ranksumma.h"
#include "TfrmMall2.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QBarSeries;
class QBarSet;
class QButtonGroup;
class QChartView;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QLineSeries;
class QMdiArea;
class QProgressBar;
class QTableWidget;
class QTimer;
class QToolButton;
class Tdlgutdelningranking;
class TfrmRanksummaGrafik;
class Tdm;

// "Ranksumma": fits, for one bet type over a period, the all-correct payout
// against the race day's rank sum and stores the fit for the data-system
// windows; charts actual against estimated payouts, lists the stored days and
// charts how often each rank sum occurred. The fit and the stores are the
// datasystems library's; the window shows them.
class TfrmRanksumma : public TfrmMall2
{
    Q_OBJECT

public:
    TfrmRanksumma(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    // Set by an opener before initieraranksumma: the bet type and a head id
    // used when no head has been chosen yet (1..6; another finds no head).
    QString typ;
    int typint = 0;

    // The last fit.
    double startvarde = 0, bvarde = 0, bmv = 0, a = 0, r = 0;
    int ant = 0;
    std::vector<double> p; // rank sums of the days used
    std::vector<qint64> u; // their payouts
    std::vector<double> x; // their estimates

    // Prepares period and head and starts a fit (every opener calls it once).
    void initieraranksumma();
    // The chosen head's stored period, or its default start, and a fit.
    void startaberakning();
    // The fit and its stores.
    void berakna2();
    // The regression grid's two rows, empty.
    void initregr();

    void ToolBtnSearchClick(); // "Beräkna"
    void ToolBtnSummaClick();  // "Lista Utdelning - Ranksumma"
    void ToolBtnGrafClick();   // the distribution chart
    void ToolBtnPrintClick();  // "Utskrift av diagram"
    void ToolBtnHelpClick();

    // The head of the radio group "Tävlingsform" (1..6) and its choice without a new fit.
    int huvud() const;
    void sattHuvud(int h);

    QGroupBox *RadioGroup1; // "Tävlingsform": V75, V65, V64, V5, V4, V86
    QButtonGroup *Tavlingsform;
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QLineEdit *Editfvarde; // "F-värde"
    QTableWidget *DBGrid1; // Variabel, Medel, B-värde, T-värde, Sign
    QChartView *Chart1;
    QBarSet *Series1;      // actual payouts in thousands
    QLineSeries *Series2;  // estimates in thousands
    QProgressBar *ProgressBar1;
    QToolButton *ToolBtnSumma, *ToolBtnGraf, *ToolBtnPrint;
    QTimer *Timer1;

    // Where the window's boxes, list dialog and printed chart go; tests replace them.
    std::function<void(const QString &)> meddela;
    std::function<void(Tdlgutdelningranking &)> visaLista;
    std::function<void(QChartView *)> skrivUt;
    // The last distribution chart opened.
    TfrmRanksummaGrafik *grafik = nullptr;

private:
    void byggFalt();
    void visaRegression(const Ranksumma::Anpassning &f);
    void visaDiagram(const Ranksumma::Anpassning &f);
    void report(const QString &text);

    Tdm &m_dm;
    QMdiArea *m_mdi;
    bool m_kor = false;
};
