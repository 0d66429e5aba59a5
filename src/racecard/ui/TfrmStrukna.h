#pragma once

#include "Strukna.h"

#include <QWidget>

class QMdiArea;
class QRadioButton;
class QTableWidget;
class Tdm;

// "Strukna hästar": the scratched starts of the race day ("Aktuella") or of
// every day ("Alla"); an MDI child that frees itself.
class TfrmStrukna : public QWidget
{
    Q_OBJECT

public:
    TfrmStrukna(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QString datum, bana, lopp, typ;
    bool baraavd = false;

    QTableWidget *DBGrid1;
    QRadioButton *RBAktuella, *RBAlla;

    // Loads the list and shows it by the choice. Throws DbError.
    void initstrukna();
    void visa();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tdm &m_dm;
    QList<StrukenStart> m_alla;
};
