#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QMdiArea;
class QPushButton;
class Tdm;

// "Test av Tidsomräkning / Spår": a typed last time converted to a new start's
// start method, distance, post and handicap, with the new post's win percentage.
class TfrmOmrSparTest : public QWidget
{
    Q_OBJECT

public:
    TfrmOmrSparTest(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *Edit1;              // "Tid"
    QComboBox *Combodistans;       // "Distans"
    QComboBox *ComboSpar;          // "Spår"
    QComboBox *ComboTillagg;       // "Tillägg" (class)
    QComboBox *ComboNyStartsdistans;
    QComboBox *ComboNySpar;
    QComboBox *ComboNyTillagg;     // metres
    QLineEdit *Edit4;              // "Omräknad Tid"
    QLineEdit *Edit2;              // "Seger%"
    QPushButton *Button1;          // "&Beräkna"
    QPushButton *Button2;          // "&Hjälp"

    void Button1Click();
    void Button2Click();
    void ComboTillaggChange();
    void ComboNyTillaggChange();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
};
