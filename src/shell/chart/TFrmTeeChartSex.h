#pragma once

#include <QWidget>

class QBarSet;
class QChart;
class QChartView;
class QMdiArea;

// "Grafik" by sex: three bar series "Hingstar", "Valacker" and "Ston" over
// the same categories. An MDI child that frees itself.
class TFrmTeeChartSex : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmTeeChartSex(QMdiArea *mdi, QWidget *parent = nullptr);

    QChartView *Chart1;
    QBarSet *Series1, *Series2, *Series3;

    QChart *chart() const;
    // The categories and the three series' values; the axes follow.
    void satt(const QStringList &etiketter, const QList<double> &hingstar, const QList<double> &valacker,
              const QList<double> &ston);

protected:
    void closeEvent(QCloseEvent *e) override;
};
