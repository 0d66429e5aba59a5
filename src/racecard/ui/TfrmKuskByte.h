#pragma once

#include <QWidget>

class QLineEdit;
class QMdiArea;
class QTableWidget;
class Tdm;

// "KuskByte": the driver changes of a race day. An MDI child that frees itself.
class TfrmKuskByte : public QWidget
{
    Q_OBJECT

public:
    TfrmKuskByte(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QString bana;
    QLineEdit *Edit1; // the date
    QLineEdit *Edit2; // the track's name
    QTableWidget *DBGrid1;

    // Throws DbError.
    void initierakbyte();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
};
