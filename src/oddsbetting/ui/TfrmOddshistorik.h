#pragma once

#include "Toddsoas.h"

#include <QWidget>

class QChartView;
class QLineSeries;
class QMdiArea;

// The odds of one start over the day, one point per stored snapshot.
class TfrmOddshistorik : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmOddshistorik(QMdiArea *mdi, QWidget *parent = nullptr);

    QChartView *Chart1;
    QLineSeries *Series1;

    void visa(const QString &titel, const QList<Oddspunkt> &punkter);
    QString titel() const;
    int antalPunkter() const;

protected:
    void closeEvent(QCloseEvent *e) override;
};
