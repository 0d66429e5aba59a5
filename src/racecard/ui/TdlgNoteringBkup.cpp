/*
 * Loads notes from a text file chosen by the user and reports the lines that were passed over. The
 * path is typed or picked with the browse button; OK checks its name and leaves the reading and
 * storing to lasInNoteringar. A failure in the file or the database is shown and leaves the dialog
 * open, while a finished load closes it even if some lines were skipped.
 */
#include "TdlgNoteringBkup.h"

#include "BarProgress.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "NotesFile.h"
#include "Webbplats.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

TdlgNoteringBkup::TdlgNoteringBkup(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgNoteringBkup"));
    setWindowTitle(QStringLiteral("Läs in kommentarer från textfil"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(360);
    SpeedButton1 = new QPushButton(QStringLiteral(". . ."), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    BitBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnAvsluta = new QPushButton(QStringLiteral("&Avsluta"), this);
    BitBtnAvsluta->setObjectName(QStringLiteral("BitBtnAvsluta"));
    BitBtnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    BitBtnHelp->setObjectName(QStringLiteral("BitBtnHelp"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Textfil"), this), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(SpeedButton1, 0, 2);
    g->addWidget(ProgressBar1, 1, 0, 1, 3);
    auto *k = new QHBoxLayout;
    k->addWidget(BitBtnOK);
    k->addWidget(BitBtnAvsluta);
    k->addStretch();
    k->addWidget(BitBtnHelp);
    g->addLayout(k, 2, 0, 1, 3);
    // The default shows a message box. It is a replaceable member, so a caller can receive the
    // text without a window opening; the title is looked up when the message is shown.
    meddela = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    connect(SpeedButton1, &QPushButton::clicked, this, &TdlgNoteringBkup::SpeedButton1Click);
    // Closing is kept apart from the work, so a failed load leaves the path in place to be
    // corrected.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] {
        if (BitBtnOKClick())
            accept();
    });
    connect(BitBtnAvsluta, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("lasinegnaanteckningar.htm"))); });
}

void TdlgNoteringBkup::SpeedButton1Click()
{
    // The current text is where the file dialog starts. filepath therefore holds what the field
    // said before the choice, not the file chosen.
    filepath = Edit1->text();
    const QString fil = QFileDialog::getOpenFileName(this, windowTitle(), filepath, QStringLiteral("Text filer (*.txt)"));
    // A cancelled file dialog returns an empty string, and the earlier path is then kept.
    if (!fil.isEmpty())
        Edit1->setText(fil);
}

bool TdlgNoteringBkup::BitBtnOKClick()
{
    // The path is taken afresh from the field, so one typed by hand counts as much as a picked
    // one. An empty field fails the name test below.
    filename = Edit1->text();
    // The notes are read back from the text file their backup wrote, which is named
    // ".txt" in small letters; any other name is not such a file.
    if (!filename.contains(QLatin1String(".txt"))) {
        ErrorBox::show(this, QStringLiteral("Ingen textfil är vald"));
        return false;
    }
    RunInputGuard guard;
    BarProgress progress(ProgressBar1, guard);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Declared outside the try because the result is needed after it, for the message about
    // skipped lines.
    Noteringsinlasning r;
    try {
        r = lasInNoteringar(m_dm, filename, progress);
    } catch (const NotesFileError &e) {
        // Both handlers clean up in the same order: cursor, bar and guard first, then the box,
        // which blocks until it is answered. A change to one belongs in the other too.
        QApplication::restoreOverrideCursor();
        ProgressBar1->setValue(0);
        guard.suspend();
        ErrorBox::show(this, e.text());
        return false;
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        ProgressBar1->setValue(0);
        guard.suspend();
        ErrorBox::show(this, e.text());
        return false;
    }
    QApplication::restoreOverrideCursor();
    // The guard lives until the method returns, so it is suspended here, ahead of the message that
    // may follow.
    guard.suspend();
    ProgressBar1->setValue(0);
    const QString text = overhoppade(r);
    // An empty text means there is nothing to tell. meddela is tested too, because calling an
    // empty std::function throws.
    if (!text.isEmpty() && meddela)
        meddela(text);
    return true;
}
