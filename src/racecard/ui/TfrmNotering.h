#pragma once

#include "Noteringar.h"
#include "UnansweredInsert.h"

#include <QWidget>

class QLabel;
class QMdiArea;
class QTableWidget;
class QToolButton;
class Tdm;

// "Notering": the notes of one horse with the race each belongs to. New
// notes are tied to the race in hand; every change is written at once. An
// MDI child that frees itself.
class TfrmNotering : public QWidget
{
    Q_OBJECT

public:
    TfrmNotering(QMdiArea *mdi, Tdm &dm, QWidget *parent = nullptr);

    int horseid = 0;
    int tvlid = 0;

    QLabel *Label1;           // the horse's name
    QTableWidget *DBGrid1;    // "Datum", "Bana", "Lopp", "Anm"
    QToolButton *ToolBtnNy, *ToolBtnTaBort;
    QToolButton *ToolBtnBackup; // "Inläsning av backup textfil"
    QToolButton *ToolBtnHelp;

    // The notes of `horseid`. Throws DbError.
    void oppna();
    // The horse card shows its notes without changing them.
    void setLasbar(bool lasbar);
    // A new row at the end; the cursor goes to its text.
    void nyRad();
    void taBortRad();
    void ToolBtnBackupClick();

    // The reload dialog, shown modally; tests answer it themselves.
    std::function<void(class TdlgNoteringBkup &)> visaBackup;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void fyll();
    void andrad(int rad, int kolumn);

    Tdm &m_dm;
    QList<Noteringar::Rad> m_rader;
    // A new note whose commit went unanswered, until the server says whether it holds it.
    UnansweredInsert m_nyOsvarad;
    bool m_fyller = false;
    bool m_lasbar = false;
};
