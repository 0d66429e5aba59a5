#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class BarChart;
class PanelStatusBar;
class QChart;
class QPushButton;

// "Grafik": up to 15 bar series side by side over the same categories, each
// in its fixed colour (red, green, yellow, blue, white, grey, fuchsia, teal,
// navy, maroon, lime, olive, purple, silver, aqua), the legend below; a
// "Print" button and a status bar that stays hidden until a caller has
// something to say in it. Created anew by its caller; closing frees it.
//
// A caller fills it either through the numbered series (sattEtiketter,
// sattSerie) or through Chart1's own series and groups.
class Tfrmteechartstaplar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Serier = 15;

    explicit Tfrmteechartstaplar(QWidget *parent = nullptr);

    BarChart *Chart1;
    QPushButton *Button1; // "Print"
    PanelStatusBar *StatusBar1;

    QChart *chart() const;
    // The categories under the bars.
    void sattEtiketter(const QStringList &etiketter);
    // Series `nr` (1 .. 15): its title and values; `synlig` false leaves it out.
    void sattSerie(int nr, const QString &titel, const QList<double> &varden, bool synlig = true);
    // Prints the chart in landscape.
    void skrivUt();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void bygg();

    QStringList m_etiketter;
    QList<QString> m_titlar;
    QList<QList<double>> m_varden;
    QList<bool> m_synlig;
};
