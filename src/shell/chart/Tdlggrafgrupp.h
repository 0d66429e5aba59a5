#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class Tdm;

// "Grafik grupper": picks a chart group; after OK the caller reads `id`.
class Tdlggrafgrupp : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlggrafgrupp(Tdm &dm, QWidget *parent = nullptr);

    int id = 0;

    QTreeWidget *ListView1; // "Nr", "Grupp"
    QLabel *Label1;         // "  Antal n"
    QPushButton *BitBtnOK, *BitBtnAvsluta;

    // Lists the groups and selects the first. Throws DbError.
    void oppna();
    void BitBtnOKClick();

private:
    Tdm &m_dm;
};
