#pragma once

#include "DdLagrad.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// "Sparade DDOdds": the saved daily-double odds, newest race days first.
class TdlgDDOdds : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgDDOdds(const QList<DdLagrad::Rad> &rader, QWidget *parent = nullptr);

    QTableWidget *DBGrid1;
    QPushButton *OKBtn, *CancelBtn;
    QList<DdLagrad::Rad> rader;

    // The line chosen; nothing when the list is empty.
    const DdLagrad::Rad *vald() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};
