/*
 * Shows and edits the notes of one horse. horseid must be set before oppna(), which reads the
 * notes into m_rader; fyll() then draws them. Row i of the grid is element i of m_rader, and the
 * handlers depend on that. Each change goes to the database first and to m_rader only when that
 * succeeded. m_lasbar blocks changes, and m_fyller tells the program's own filling from the user's
 * typing.
 */
#include "TfrmNotering.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Tdm.h"
#include "TdlgNoteringBkup.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmNotering::TfrmNotering(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmNotering"));
    // The window deletes itself when closed, so a plain pointer to it is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *bar = new QToolBar(this);
    auto knapp = [&](const char *namn, const QString &text) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(namn));
        b->setText(text);
        b->setToolTip(text);
        bar->addWidget(b);
        return b;
    };
    ToolBtnNy = knapp("ToolBtnNy", QStringLiteral("Ny"));
    ToolBtnTaBort = knapp("ToolBtnTaBort", QStringLiteral("Ta bort"));
    ToolBtnBackup = knapp("ToolBtnBackup", QStringLiteral("Inläsning av backup textfil"));
    ToolBtnHelp = knapp("ToolBtnHelp", QStringLiteral("Hjälp"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    Label1->setFont(f);
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Lopp"), QStringLiteral("Anm")});
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 90);
    DBGrid1->setColumnWidth(1, 50);
    DBGrid1->setColumnWidth(2, 40);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(bar);
    lay->addWidget(Label1);
    lay->addWidget(DBGrid1);
    connect(ToolBtnNy, &QToolButton::clicked, this, &TfrmNotering::nyRad);
    connect(ToolBtnTaBort, &QToolButton::clicked, this, &TfrmNotering::taBortRad);
    connect(ToolBtnBackup, &QToolButton::clicked, this, &TfrmNotering::ToolBtnBackupClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("anteckningar.htm"))); });
    connect(DBGrid1, &QTableWidget::cellChanged, this, &TfrmNotering::andrad);
    visaBackup = [](TdlgNoteringBkup &d) { d.exec(); };
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 30, 30, 680, 500, QStringLiteral("Notering"));
}

// A DbError goes on to the caller. The earlier rows are then still in m_rader and on the screen,
// as the assignment was never reached.
void TfrmNotering::oppna()
{
    m_rader = Noteringar::lista(m_dm, horseid);
    fyll();
}

// The grid is filled again because the right to edit sits in each cell's flags, which are set in
// fyll().
void TfrmNotering::setLasbar(bool lasbar)
{
    m_lasbar = lasbar;
    ToolBtnNy->setEnabled(!lasbar);
    ToolBtnTaBort->setEnabled(!lasbar);
    fyll();
}

void TfrmNotering::fyll()
{
    // Setting an item emits cellChanged. Without this flag andrad() would write every note back to
    // the database while the grid is being filled.
    m_fyller = true;
    DBGrid1->setRowCount(int(m_rader.size()));
    for (int i = 0; i < int(m_rader.size()); ++i) {
        const Noteringar::Rad &r = m_rader.at(i);
        // The cuts affect only what is shown: a date with a time, such as "2024-05-01 00:00",
        // appears as "2024-05-01".
        const QStringList t{r.datum.left(10), r.bana.left(5), r.lopp.left(2), r.anm};
        for (int c = 0; c < 4; ++c) {
            auto *it = new QTableWidgetItem(t.at(c));
            // Date, track and race are locked in every row; the note in column 3 is locked only in
            // read-only mode.
            if (c < 3 || m_lasbar)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(i, c, it);
        }
    }
    m_fyller = false;
}

// Stores a note when the user has finished editing its cell. Changes made by fyll() and changes in
// other columns are left out.
void TfrmNotering::andrad(int rad, int kolumn)
{
    if (m_fyller || kolumn != 3 || rad < 0 || rad >= int(m_rader.size()))
        return;
    Noteringar::Rad &r = m_rader[rad];
    const QString text = DBGrid1->item(rad, 3)->text();
    try {
        Noteringar::andra(m_dm, r.id, text);
        // The list keeps at most 80 characters, so a text of 95 appears as its first 80 the next
        // time fyll() runs.
        r.anm = text.left(80);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmNotering::nyRad()
{
    if (m_lasbar)
        return;
    Noteringar::Rad r;
    r.tvlid = tvlid;
    try {
        // The note is stored with an empty text at once, so that it has an id when andrad() later
        // saves what the user types.
        r.id = Noteringar::ny(m_dm, m_nyOsvarad, horseid, tvlid, QString());
        // Without a race, tvlid is not above 0 and the date, track and race cells stay empty.
        if (tvlid > 0)
            m_dm.datumbanafromtvlid(tvlid, r.datum, r.bana, r.lopp);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    // A note stored by an earlier try whose answer was lost is that try's note, shown once.
    int rad = -1;
    for (int i = 0; i < int(m_rader.size()); ++i)
        if (m_rader.at(i).id == r.id)
            rad = i;
    if (rad < 0) {
        m_rader << r;
        fyll();
        rad = int(m_rader.size()) - 1;
    }
    // Puts the user straight into the note's text, whether the row is new or was already in the
    // list.
    DBGrid1->setCurrentCell(rad, 3);
    DBGrid1->editItem(DBGrid1->item(rad, 3));
}

void TfrmNotering::taBortRad()
{
    const int rad = DBGrid1->currentRow();
    // currentRow() is -1 when nothing is selected, and then nothing is deleted.
    if (m_lasbar || rad < 0 || rad >= int(m_rader.size()))
        return;
    try {
        Noteringar::taBort(m_dm, m_rader.at(rad).id);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    m_rader.removeAt(rad);
    fyll();
}

void TfrmNotering::ToolBtnBackupClick()
{
    TdlgNoteringBkup d(m_dm, this);
    QString mapp = m_dm.mapp(Sokvagar::Mapp::Script);
    d.filepath = mapp;
    d.Edit1->setText(mapp);
    // The hook returns no result, so the notes are read again however the dialog was closed.
    visaBackup(d);
    try {
        oppna();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmNotering::closeEvent(QCloseEvent *e)
{
    // The position is saved before the close is accepted, while the window still exists; accepting
    // it leads to its deletion.
    sparaformpos(this);
    e->accept();
}
