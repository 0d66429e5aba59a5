#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QChartView;
class QMdiArea;

// "Grafik": bars per rank sum, one series or two side by side.
class TfrmDsGrafik : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmDsGrafik(QMdiArea *mdi, QWidget *parent = nullptr);

    struct Serie
    {
        QString namn;
        std::vector<double> varden;
    };
    void visa(const QString &titel, const QStringList &etiketter, const std::vector<Serie> &serier, bool vardenOver);

    QChartView *Chart1;

protected:
    void closeEvent(QCloseEvent *e) override;
};
