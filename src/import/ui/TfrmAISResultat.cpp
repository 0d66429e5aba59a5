/*
 * Lists the result dates that can be fetched, lets the user move dates to a second list and
 * imports those. hamtaresultatlista() rebuilds both lists, the arrow buttons move entries through
 * flyttaValda, and setButtons() follows after each change. ToolBtnBlixtClick() does the import,
 * and ToolButton2Click() goes on to the total statistics if that import came through as Klar.
 * m_running is handed to WindowRun for the time of a run; while it is set, a second run, the first
 * reading of the list and closing are refused.
 */
#include "TfrmAISResultat.h"

#include "BarProgress.h"
#include "WindowRun.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "ImportStatus.h"
#include "MdiBarn.h"
#include "MemberFiles.h"
#include "PanelStatusBar.h"
#include "ResultWindowParts.h"
#include "ResultImport.h"
#include "Tfrmtotalstatistik.h"
#include "Webbplats.h"

#include <QApplication>
#include <QCheckBox>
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

TfrmAISResultat::TfrmAISResultat(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_mdi(mdi)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmAISResultat"));
    setWindowTitle(QStringLiteral("Hämta resultat"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBtnBlixt = textknapp(ToolBar1, "ToolBtnBlixt", QStringLiteral("Hämta resultat"), QStyle::SP_MediaPlay);
    ToolButton2 = textknapp(ToolBar1, "ToolButton2", QStringLiteral("Hämta resultat + beräkna statistik"),
                                QStyle::SP_MediaSeekForward);
    ToolButton1 = textknapp(ToolBar1, "ToolButton1", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);

    SrcLabel = new QLabel(QStringLiteral("Resultat:"), this);
    SrcLabel->setObjectName(QStringLiteral("SrcLabel"));
    DstLabel = new QLabel(QStringLiteral("Valda resultat:"), this);
    DstLabel->setObjectName(QStringLiteral("DstLabel"));
    SrcList = new QListWidget(this);
    SrcList->setObjectName(QStringLiteral("SrcList"));
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DstList = new QListWidget(this);
    DstList->setObjectName(QStringLiteral("DstList"));
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    IncludeBtn = pilknapp(this, "IncludeBtn", ">");
    ExcludeBtn = pilknapp(this, "ExcludeBtn", "<");
    CheckBox1 = new QCheckBox(QStringLiteral("Visa alla"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    for (QProgressBar *b : {ProgressBar1, ProgressBar2}) {
        b->setTextVisible(false);
        b->setValue(0);
    }
    StatusBar1 = new PanelStatusBar({185, 50}, this);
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
    listor->addWidget(CheckBox1, 2, 0);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->addWidget(ToolBar1);
    lay->addLayout(listor, 1);
    lay->addWidget(ProgressBar1);
    lay->addWidget(ProgressBar2);
    lay->addWidget(StatusBar1);

    connect(ToolBtnBlixt, &QToolButton::clicked, this, [this] { ToolBtnBlixtClick(); });
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmAISResultat::ToolButton2Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmAISResultat::ToolButton1Click);
    connect(IncludeBtn, &QPushButton::clicked, this, &TfrmAISResultat::IncludeBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TfrmAISResultat::ExcludeBtnClick);
    // The clicked signal comes from the user's click and not from setChecked, so setting the box
    // in code does not read the list again.
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmAISResultat::hamtaresultatlista);
    // Both lists are still empty, so both arrow buttons start disabled.
    setButtons();

    // Without an MDI area no activation arrives, and the list is read first when FormActivate() is
    // called or "Visa alla" is clicked.
    if (mdi) {
        laggTillMdi(mdi, this);
        connect(mdi, &QMdiArea::subWindowActivated, this, &TfrmAISResultat::subWindowActivated);
    }
    laddaformpos(this, 50, 100, 394, 396, QStringLiteral("Hämta resultat"));
}

void TfrmAISResultat::subWindowActivated(QMdiSubWindow *w)
{
    // The list is read when the window opens. Coming back to it from another
    // window fetches nothing: a failed fetch would show its box at every visit,
    // and "Visa alla" reads the list again when the user asks.
    if (!w || m_listaHamtad || w->widget() != this || m_running)
        return;
    // Set before the fetch, not after: the fetch can open a box, and an activation that follows
    // from it must find the flag set. It also stays set when the fetch fails.
    m_listaHamtad = true;
    FormActivate();
}

void TfrmAISResultat::FormActivate()
{
    hamtaresultatlista();
}

void TfrmAISResultat::hamtaresultatlista()
{
    // Emptied before the fetch, so after an error the window shows no old dates and the arrows are
    // disabled. Dates already chosen are dropped too, also when "Visa alla" is clicked.
    SrcList->clear();
    DstList->clear();
    StatusBar1->setText(0, QString());
    setButtons();
    MemberArea area(loadMemberAccount());
    ResultListResult r;
    try {
        r = loadResultList(m_dm, area, CheckBox1->isChecked());
    } catch (const DbError &e) {
        // A database error takes the same way out as an error the list itself reports: one box,
        // and the lists stay empty.
        r.error = e.text();
    }
    if (!r.error.isEmpty()) {
        ErrorBox::show(this, r.error);
        return;
    }
    for (const ResultListEntry &e : r.entries) {
        // Naming SrcList as parent appends the item and gives the list ownership. setSelected has
        // to come after that, since an item outside a list has no selection to change. The entries
        // selected here can be moved with one click on the arrow.
        auto *it = new QListWidgetItem(e.datum, SrcList);
        it->setSelected(e.selected);
    }
    if (r.nothingNew())
        StatusBar1->setText(0, QStringLiteral(" Finns inget nytt att hämta"));
    setButtons();
}

bool TfrmAISResultat::ToolBtnBlixtClick()
{
    if (m_running)
        return false;
    // The dates go to the import in the order of the list. FonsterStatus::currentEntry selects a
    // row in that same list by index, so the rows must stay as they are during the run.
    QStringList dates;
    for (int i = 0; i < DstList->count(); ++i)
        dates << DstList->item(i)->text();

    // Lives outside the lambda, which fills it by reference, because the return value is read from
    // it after the run.
    ResultImportResult r;
    WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &korning) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FonsterStatus status(this, StatusBar1, DstList, korning.guard());
        BarProgress rader(ProgressBar2, korning.guard());
        MemberArea area(loadMemberAccount());
        ResultImport run(m_dm, area, status);
        try {
            r = run.run(dates, korning.progress(), rader);
        } catch (const std::exception &e) {
            // Stoppad matches neither of the reports further down, so after an exception the user
            // sees the error box and no summary.
            r.outcome = ResultImportResult::Stoppad;
            r.message = QString::fromUtf8(e.what());
        }
        // Bar and cursor are put back before the box opens, so it does not come up under a wait
        // cursor.
        ProgressBar2->setValue(0);
        QApplication::restoreOverrideCursor();
        if (!r.message.isEmpty())
            korning.aside([&] { ErrorBox::show(this, r.message); });
        // A run stopped by an error has said so in its box; a date stopped
        // halfway is rolled back, so what counts is the files kept.
        const CountedWord filer{QStringLiteral("resultatfil"), QStringLiteral("resultatfiler")};
        const QString starter =
            CountedWord{QStringLiteral("start uppdaterad"), QStringLiteral("starter uppdaterade")}.count(r.uppdaterade);
        // Avbruten reports the files kept so far. Klar reports files and starters, but not when no
        // date was chosen, since there is nothing to tell then.
        if (r.outcome == ResultImportResult::Avbruten)
            korning.report(starter, filer, true, r.files);
        else if (r.outcome == ResultImportResult::Klar && !dates.isEmpty())
            korning.report(CountedWord{QStringLiteral("resultatfil inläst"), QStringLiteral("resultatfiler inlästa")}.count(r.files)
                               + QStringLiteral(", ") + starter,
                           filer, false);
    });
    // Avbruten and Stoppad both give false, which keeps ToolButton2Click() from starting the
    // statistics.
    return r.outcome == ResultImportResult::Klar;
}

void TfrmAISResultat::ToolButton2Click()
{
    if (m_running)
        return;
    // With no date chosen nothing would be fetched, yet the statistics would
    // stamp every day as computed and later runs would pass them by.
    if (DstList->count() == 0) {
        ErrorBox::show(this, QStringLiteral("Inga resultat är valda. Flytta de datum som ska hämtas till \"Valda "
                                            "resultat\" med >."));
        return;
    }
    // Statistics over a day whose results did not load would stamp it as
    // computed, and later runs would never walk it again.
    if (!ToolBtnBlixtClick())
        return;
    auto *statistik = new Tfrmtotalstatistik(m_mdi, m_dm);
    // Inside an MDI area the parent is the frame around the window, and it has to be visible for
    // the window to be seen; without one there may be no parent.
    if (QWidget *ram = statistik->parentWidget())
        ram->show();
    statistik->show();
    // Paints at once. An ordinary update would wait for the event loop, which does not get its
    // turn until the calculation lets it.
    statistik->repaint();
    statistik->beraknaalla();
    delete statistik;
    close();
}

void TfrmAISResultat::ToolButton1Click()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("resultat2.htm")));
}

// Goes by the number of entries, not by what is selected. It has to be called after each change to
// either list, as nothing else updates the arrows.
void TfrmAISResultat::setButtons()
{
    IncludeBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
}

void TfrmAISResultat::IncludeBtnClick()
{
    // Chosen dates go last, so the order of choosing is the order handed to the import. Dates sent
    // back are instead sorted in among the texts of SrcList.
    flyttaValda(SrcList, DstList, false);
    setButtons();
}

void TfrmAISResultat::ExcludeBtnClick()
{
    flyttaValda(DstList, SrcList, true);
    setButtons();
}

void TfrmAISResultat::closeEvent(QCloseEvent *e)
{
    // The run's lambda works on this window's lists and bars, so closing waits until it has ended.
    if (m_running) {
        e->ignore();
        return;
    }
    sparaformpos(this);
    e->accept();
}
