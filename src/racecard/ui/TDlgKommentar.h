#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class Tdm;

// "Rubrik i banprogram": the heading of one race for the race program, and
// the button that asks for the day's automatic comments. Modal; the opener
// frees it.
class TDlgKommentar : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgKommentar(Tdm &dm, QWidget *parent = nullptr);

    bool spara = false; // the user asked for automatic comments
    int first = 0, last = 0;

    QLineEdit *Edit1; // "Rubriktext"
    QPushButton *BitBtnOK, *BitBtnAuto, *BitBtnHelp;

    // A race without a heading gets an empty one at once. Throws DbError.
    void initiera(const QString &datum, const QString &bana, const QString &lopp, const QString &str_typ, int id,
                  int antal);

    void BitBtnOKClick();
    void BitBtnAutoClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool sparaRubrik();

    Tdm &m_dm;
    QString m_datum, m_bana, m_lopp, m_typ;
    int m_id = 0;
    int m_antal = 0;
};
