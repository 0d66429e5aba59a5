#pragma once

#include "DsLagring.h"
#include "UnansweredInsert.h"

#include <QDialog>

#include <functional>
#include <vector>

class Db;
class QRadioButton;
class QTableWidget;
class QToolButton;

// "Sök Datasystem": every stored data system, newest first, with its race
// day. The user deletes stored systems here (each at once, whole or not at
// all) and chooses the one to load, whole ("Allt") or only its limits,
// conditions and points intervals onto the window's frame ("Enbart villkor").
class Tdlgsokdatasystem : public QDialog
{
    Q_OBJECT

public:
    // `harRam`: the window holds a frame, so "Enbart villkor" may be chosen.
    Tdlgsokdatasystem(const Db &db, bool harRam, QWidget *parent = nullptr);

    // Reads the list again; false (and the user told why) when it cannot.
    bool lasLista();
    const std::vector<ds::StoredListRow> &lista() const { return m_rader; }

    // The chosen system's id, 0 when the list is empty.
    int valtId() const;
    // The row of the list to stand on.
    void valj(int rad);
    // 0 "Allt", 1 "Enbart villkor".
    int urval() const;

    // The navigator's delete: asks, then deletes the current system.
    void taBort();
    // The navigator's new, edit, save, undo and refresh. A new row takes the
    // race day typed into "Datum" and "Bana" and may get another "Sparad";
    // an edited row its "Sparad". Each save is written at once, on its own.
    void nyPost();
    void andraPost();
    bool sparaPost();
    void angraPost();
    void uppdatera();
    bool redigerar() const { return m_redigerad >= 0; }
    void accept() override;
    // The dependent variable a new stored system is made with.
    int beroende = 1;

    // The question before a deletion; tests answer it.
    std::function<bool(const QString &)> fraga;

    QTableWidget *DBGrid1;
    QRadioButton *Allt, *EnbartVillkor;
    QToolButton *NavForsta, *NavForeg, *NavNasta, *NavSista, *NavTaBort;
    QToolButton *NavNy, *NavAndra, *NavSpara, *NavAngra, *NavUppdatera;

private:
    void visa();
    void knapplagen();
    // A move leaves an edited row as a data grid does: saved, or kept when it cannot be.
    bool lamna();
    int listrad(int gridrad) const;

    int m_redigerad = -1; // the grid row being edited, -1 for none
    bool m_ny = false;    // that row is a new one, not yet stored
    // A new system whose commit went unanswered, until the server has said whether it holds it.
    UnansweredInsert m_nyttOsvarat;

    const Db &m_db;
    std::vector<ds::StoredListRow> m_rader;
};
