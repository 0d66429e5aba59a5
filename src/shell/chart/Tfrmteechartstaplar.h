#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QPushButton;
class QStatusBar;

// "Grafik": up to 15 bar series side by side over the same categories (the
// starts of a race, say), each in its fixed colour, the legend below.
class Tfrmteechartstaplar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Serier = 15;

    explicit Tfrmteechartstaplar(QWidget *parent = nullptr);

    QChartView *Chart1;
    QPushButton *Button1; // "Print"
    QStatusBar *StatusBar1;
    QList<QBarSet *> Series; // Series1 .. Series15

    QChart *chart() const;
    // The categories under the bars.
    void sattEtiketter(const QStringList &etiketter);
    // Series `nr` (1 .. 15): its title and values; `synlig` false leaves it out.
    void sattSerie(int nr, const QString &titel, const QList<double> &varden, bool synlig = true);
    // Prints the chart in landscape.
    void skrivUt();

private:
    void bygg();

    QBarSeries *m_staplar;
    QStringList m_etiketter;
    QList<bool> m_synlig;
};
