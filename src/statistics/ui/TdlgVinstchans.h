#pragma once

#include <QDialog>

class ClientDataSet;
class DBGrid;
class QComboBox;
class Tdm;

// "Vinstchans per rank": the stored table for one field size at a time.
class TdlgVinstchans : public QDialog
{
    Q_OBJECT

public:
    TdlgVinstchans(Tdm &dm, QWidget *parent = nullptr);

    QComboBox *ComboBox1; // "Ant i lopp"
    DBGrid *DBGrid1;
    ClientDataSet *dsvpla;

    void ComboBox1Change();
};
