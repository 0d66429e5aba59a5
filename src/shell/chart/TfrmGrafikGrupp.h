#pragma once

#include "Grafikgrupper.h"
#include "UnansweredInsert.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QListWidget;
class QMdiArea;
class QPushButton;
class QTableWidget;
class QToolButton;
class Tdlggrafgrupp;
class Tdm;

// "GrafikGrupper": the chart groups and their variables; a double click on a
// name of "Alla Variabler" adds it to the group. Every change is written at
// once. An MDI child that frees itself.
class TfrmGrafikGrupp : public QWidget
{
    Q_OBJECT

public:
    TfrmGrafikGrupp(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    QLineEdit *EditNr, *EditGrupp;
    QToolButton *NavForsta, *NavForega, *NavNasta, *NavSista, *NavNy, *NavTaBort;
    QTableWidget *DBGrid1;   // the group's variables: "Rad", "Variabel"
    QListWidget *DBGrid2;    // "Alla Variabler"
    QToolButton *ToolBtnSearch, *ToolBtnHelp;

    // Throws DbError.
    void oppna();
    int aktuellGrupp() const;
    void gaTill(int id);
    void nyGrupp();
    void taBortGrupp();
    void laggTill(const QString &variabel);
    void taBortVariabel();
    void ToolBtnSearchClick();

    // The picker, shown modally; tests answer it themselves.
    std::function<bool(Tdlggrafgrupp &)> visaVal;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visa();
    void namnAndrat();

    Tdm &m_dm;
    QList<Grafikgrupper::Grupp> m_grupper;
    int m_index = -1;
    // A new group whose commit went unanswered, until the server says whether it holds it.
    UnansweredInsert m_nyOsvarad;
};
