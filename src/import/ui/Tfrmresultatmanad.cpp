/*
 * Offers a list of months, lets the user move some of them to a second list, and runs
 * MonthResultImport over those. The offered months are fetched from the member area when the
 * window is first activated in its MDI area. The two list widgets are themselves the record of
 * what is chosen, so setButtons has to follow whatever changes them. m_running is set while the
 * import works and holds off a second start, the fetching of the list and the closing of the
 * window.
 */
#include "Tfrmresultatmanad.h"

#include "BarProgress.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "ImportStatus.h"
#include "MdiBarn.h"
#include "MemberFiles.h"
#include "MonthResultImport.h"
#include "PanelStatusBar.h"
#include "ResultWindowParts.h"
#include "Webbplats.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmresultatmanad::Tfrmresultatmanad(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmresultatmanad"));
    setWindowTitle(QStringLiteral("Resultat per månad"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBtnBlixt = textknapp(ToolBar1, "ToolBtnBlixt", QStringLiteral("Hämta resultat"), QStyle::SP_MediaPlay);
    ToolButton1 = textknapp(ToolBar1, "ToolButton1", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);

    SrcLabel = new QLabel(QStringLiteral("Månader:"), this);
    SrcLabel->setObjectName(QStringLiteral("SrcLabel"));
    DstLabel = new QLabel(QStringLiteral("Valda månader:"), this);
    DstLabel->setObjectName(QStringLiteral("DstLabel"));
    SrcList = new QListWidget(this);
    SrcList->setObjectName(QStringLiteral("SrcList"));
    // Several months can be marked and moved in one go; DstList works the same way.
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DstList = new QListWidget(this);
    DstList->setObjectName(QStringLiteral("DstList"));
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    IncludeBtn = pilknapp(this, "IncludeBtn", ">");
    ExcludeBtn = pilknapp(this, "ExcludeBtn", "<");

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    for (QProgressBar *b : {ProgressBar1, ProgressBar2}) {
        b->setTextVisible(false);
        b->setValue(0);
    }
    StatusBar1 = new PanelStatusBar({250, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *knappar = new QVBoxLayout;
    knappar->addStretch();
    knappar->addWidget(IncludeBtn);
    knappar->addWidget(ExcludeBtn);
    knappar->addStretch();
    auto *listor = new QGridLayout;
    listor->addWidget(SrcLabel, 0, 0);
    listor->addWidget(DstLabel, 0, 2);
    listor->addWidget(SrcList, 1, 0);
    listor->addLayout(knappar, 1, 1);
    listor->addWidget(DstList, 1, 2);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->addWidget(ToolBar1);
    lay->addLayout(listor, 1);
    lay->addWidget(ProgressBar1);
    lay->addWidget(ProgressBar2);
    lay->addWidget(StatusBar1);

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &Tfrmresultatmanad::ToolBtnBlixtClick);
    connect(ToolButton1, &QToolButton::clicked, this, &Tfrmresultatmanad::ToolButton1Click);
    connect(IncludeBtn, &QPushButton::clicked, this, &Tfrmresultatmanad::IncludeBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &Tfrmresultatmanad::ExcludeBtnClick);
    // Both lists are still empty, so both arrow buttons start out disabled.
    setButtons();

    // Without an MDI area no activation signal arrives, and the month list stays empty until
    // FormActivate is called from outside.
    if (mdi) {
        laggTillMdi(mdi, this);
        connect(mdi, &QMdiArea::subWindowActivated, this, &Tfrmresultatmanad::subWindowActivated);
    }
    laddaformpos(this, 50, 100, 384, 376, QStringLiteral("Resultat per månad"));
}

// The area sends this signal for whichever subwindow becomes active, and with null when none is,
// so both cases are sorted out before anything is fetched.
void Tfrmresultatmanad::subWindowActivated(QMdiSubWindow *w)
{
    // Read at the opening only: a list that could not be fetched is not
    // fetched again, with its box, each time the user comes back to the window.
    if (!w || m_listaHamtad || w->widget() != this || m_running)
        return;
    // Set before the fetch, so an activation caused by the error box closing does not start
    // another one. It means that the list has been asked for, not that it came.
    m_listaHamtad = true;
    FormActivate();
}

// Does not look at m_listaHamtad: a direct call fetches again as long as both lists are empty.
void Tfrmresultatmanad::FormActivate()
{
    // The month list is read once; the choice survives later activations.
    if (SrcList->count() > 0 || DstList->count() > 0)
        return;
    // Both lists are tested above because moving every month to DstList leaves SrcList empty
    // although the months have been read.
    MemberArea area(loadMemberAccount());
    const MonthListResult r = loadMonthList(area);
    for (const QString &m : r.months)
        SrcList->addItem(m);
    if (SrcList->count() > 0) {
        // The last month in the list is marked beforehand, so a single click on IncludeBtn chooses
        // it.
        QListWidgetItem *sista = SrcList->item(SrcList->count() - 1);
        sista->setSelected(true);
        SrcList->setCurrentItem(sista);
    }
    setButtons();
    // Shown last, so any months that did come are already listed and the buttons set when the box
    // opens.
    if (!r.error.isEmpty())
        ErrorBox::show(this, r.error);
}

// Imports the months of DstList in the order they stand there; the marking in the list plays no
// part. An empty choice is not stopped here: run() gets an empty list, and any message it returns
// is shown.
void Tfrmresultatmanad::ToolBtnBlixtClick()
{
    if (m_running)
        return;
    QStringList months;
    for (int i = 0; i < DstList->count(); ++i)
        months << DstList->item(i)->text();
    // Raised before the import and lowered after the block. A std::exception is caught inside, so
    // it cannot leave the flag set and the window impossible to close.
    m_running = true;
    MonthResultImportResult r;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Declared before the status and progress objects that are given a reference to it, so it
        // is destroyed after them.
        RunInputGuard guard;
        FonsterStatus status(this, StatusBar1, DstList, guard);
        BarProgress manader(ProgressBar1, guard);
        BarProgress rader(ProgressBar2, guard);
        MemberArea area(loadMemberAccount());
        MonthResultImport run(m_dm, area, status);
        try {
            r = run.run(months, manader, rader);
        } catch (const std::exception &e) {
            // An exception becomes a stopped result, so the bars and the cursor are reset and its
            // text reaches the same box as any other message.
            r.outcome = MonthResultImportResult::Stoppad;
            r.message = QString::fromUtf8(e.what());
        }
        ProgressBar1->setValue(0);
        ProgressBar2->setValue(0);
        // Override cursors are stacked, so the one set above needs exactly one restore, on failure
        // as well.
        QApplication::restoreOverrideCursor();
    }
    // Lowered before the box, so the flag covers the import alone and not the time the message is
    // on screen.
    m_running = false;
    if (!r.message.isEmpty())
        ErrorBox::show(this, r.message);
}

void Tfrmresultatmanad::ToolButton1Click()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("manadsresultat.htm")));
}

// Goes by the number of rows, not by the marking: a button is enabled also when no month in its
// list is marked.
void Tfrmresultatmanad::setButtons()
{
    IncludeBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
}

// A move changes both counts, so both buttons are set anew: once the last offered month has been
// moved, IncludeBtn is disabled and ExcludeBtn enabled.
void Tfrmresultatmanad::IncludeBtnClick()
{
    flyttaValda(SrcList, DstList, false);
    setButtons();
}

void Tfrmresultatmanad::ExcludeBtnClick()
{
    flyttaValda(DstList, SrcList, true);
    setButtons();
}

// Refused while the import runs, since its status and progress objects still write to this
// window's widgets. The position is stored only for a close that goes through.
void Tfrmresultatmanad::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        e->ignore();
        return;
    }
    sparaformpos(this);
    e->accept();
}
