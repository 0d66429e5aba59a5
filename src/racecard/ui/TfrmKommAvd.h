#pragma once

#include <QWidget>

class QMdiArea;
class QTreeWidget;
class Tdm;

// "Kommentarer" of a bet type's legs: each leg's comment with the winner
// marked, then the day's other comments. An MDI child that frees itself and
// reads the list again whenever it becomes active.
class TfrmKommAvd : public QWidget
{
    Q_OBJECT

public:
    TfrmKommAvd(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QString datum, bana, typ;
    int first = 0, last = 0;

    QTreeWidget *ListView1;

    // Throws DbError.
    void visa();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
};
