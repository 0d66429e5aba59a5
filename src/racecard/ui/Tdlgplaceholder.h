#pragma once

#include "Kommentarstatistik.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Tdm;

// "Kommentartexter": the name and the two sentence templates of each comment
// rule, one rule at a time; OK writes what was changed.
class Tdlgplaceholder : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgplaceholder(Tdm &dm, QWidget *parent = nullptr);

    QLabel *LabelNr;
    QLineEdit *EditKommentar, *EditKommentar1, *EditKommentar2;
    QToolButton *NavForsta, *NavForega, *NavNasta, *NavSista;
    QPushButton *BitBtnOK, *BitBtnAvsluta, *BitBtnHelp;

    // Throws DbError.
    void oppna();
    void gaTill(int index);
    // Writes the changed rules. Throws DbError.
    void BitBtnOKClick();

private:
    void tillRad();

    Tdm &m_dm;
    QList<Kommentarstatistik::Regel> m_regler;
    QList<bool> m_andrad;
    int m_index = -1;
};
