#pragma once

#include <QWidget>

class QMdiArea;
class QTreeWidget;
class Tdm;

// Every comment of a race day, one line per rule hit; an MDI child that
// frees itself.
class TfrmVisaKomm : public QWidget
{
    Q_OBJECT

public:
    TfrmVisaKomm(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QTreeWidget *ListView1;

    void initiera(const QString &datum, const QString &bana, const QString &typ, int first, int last);
    // Throws DbError.
    void visa();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    QString p_datum, p_bana, p_typ;
    int p_first = 0, p_last = 0;
};
