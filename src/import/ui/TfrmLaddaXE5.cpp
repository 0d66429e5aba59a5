/*
 * Offers coming race days in the left list, lets the user move them to the right list and imports
 * what stands there. Activation, the "Alla tävlingar" box and a changed member account lead to
 * nyatavlingar, which empties both lists and fills the left one; the arrow buttons then carry
 * entries across as plain text. ToolBtnBlixtClick copies the right list's texts and hands them to
 * RaceDayImport inside WindowRun, with LaddaStatus showing the run's progress in this window.
 * While m_running is set, a second import, a refresh by activation and closing are refused. A
 * change to either list has to be followed by SetButtons, which derives the arrow buttons' state
 * from the row counts.
 */
#include "TfrmLaddaXE5.h"
#include "ResultWindowParts.h"

#include "BarProgress.h"
#include "WindowRun.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "ImportStatus.h"
#include "MdiBarn.h"
#include "MemberAccountDialog.h"
#include "MemberFiles.h"
#include "PanelStatusBar.h"
#include "RaceDayImport.h"
#include "Webbplats.h"
#include "WeekList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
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

#include <algorithm>
#include <memory>

namespace {
// The run's status texts and boxes, on this window.
class LaddaStatus : public ImportStatus
{
public:
    LaddaStatus(TfrmLaddaXE5 &w, RunInputGuard &guard) : m_w(w), m_guard(guard) {}

    void setStatusText(int panel, const QString &text) override
    {
        // Painted when the run next lets the event loop in, not per row.
        if (QLabel *l = m_w.StatusBar1->panel(panel))
            l->setText(text);
    }
    void showError(const QString &text) override
    {
        // The guard is suspended before the box and resumed when show returns; the calls must stay
        // paired, since a return between them would leave the guard suspended.
        m_guard.suspend();
        ErrorBox::show(&m_w, text);
        m_guard.resume();
    }
    // The index is used as a row of DstList. It matches the import's entries because those are
    // copied row by row in list order. A row that does not exist yields a null item and leaves
    // nothing selected.
    void currentEntry(int index) override
    {
        m_w.DstList->clearSelection();
        if (QListWidgetItem *it = m_w.DstList->item(index)) {
            it->setSelected(true);
            m_w.DstList->setCurrentItem(it);
        }
    }

private:
    TfrmLaddaXE5 &m_w;
    RunInputGuard &m_guard;
};
} // namespace

TfrmLaddaXE5::TfrmLaddaXE5(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmLaddaXE5"));
    setWindowTitle(QStringLiteral("Ladda Nya Tävlingar"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBtnEmpty = textknapp(ToolBar1, "ToolBtnEmpty", QStringLiteral("Töm bilden"), QStyle::SP_DialogResetButton);
    // Hides the button just added through its toolbar action, since a widget in a QToolBar is
    // shown and hidden by its action. The line takes the last action, so it must come before the
    // next button is added.
    ToolBar1->actions().last()->setVisible(false);
    ToolBtnSok = textknapp(ToolBar1, "ToolBtnSok", QStringLiteral("Sök tävling"), QStyle::SP_FileDialogContentsView);
    ToolBtnBlixt = textknapp(ToolBar1, "ToolBtnBlixt", QStringLiteral("Ladda tävlingar"), QStyle::SP_MediaPlay);
    ToolBtnSpara = textknapp(ToolBar1, "ToolBtnSpara", QStringLiteral("Spara"), QStyle::SP_DialogSaveButton);
    ToolBtnSpara->setEnabled(false);
    ToolBtnKonto = textknapp(ToolBar1, "ToolBtnKonto", QStringLiteral("Medlemskonto"), QStyle::SP_DirHomeIcon);
    ToolButton1 = textknapp(ToolBar1, "ToolButton1", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);

    SrcLabel = new QLabel(QStringLiteral("Tävlingar:"), this);
    SrcLabel->setObjectName(QStringLiteral("SrcLabel"));
    DstLabel = new QLabel(QStringLiteral("Valda tävlingar:"), this);
    DstLabel->setObjectName(QStringLiteral("DstLabel"));
    SrcList = new QListWidget(this);
    SrcList->setObjectName(QStringLiteral("SrcList"));
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DstList = new QListWidget(this);
    DstList->setObjectName(QStringLiteral("DstList"));
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);

    IncludeBtn = pilknapp(this, "IncludeBtn", ">");
    IncAllBtn = pilknapp(this, "IncAllBtn", ">>");
    ExcludeBtn = pilknapp(this, "ExcludeBtn", "<");
    ExAllBtn = pilknapp(this, "ExAllBtn", "<<");
    CheckBox1 = new QCheckBox(QStringLiteral("Alla tävlingar"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    // Both bars stay out of sight until an import with at least one entry starts.
    for (QProgressBar *b : {ProgressBar1, ProgressBar2}) {
        b->setTextVisible(false);
        b->setValue(0);
        b->hide();
    }
    StatusBar1 = new PanelStatusBar({175, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *knappar = new QVBoxLayout;
    knappar->addStretch();
    for (QPushButton *b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        knappar->addWidget(b);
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

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmLaddaXE5::ToolBtnBlixtClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmLaddaXE5::ToolButton1Click);
    connect(ToolBtnKonto, &QToolButton::clicked, this, &TfrmLaddaXE5::ToolBtnKontoClick);
    connect(IncludeBtn, &QPushButton::clicked, this, &TfrmLaddaXE5::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TfrmLaddaXE5::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TfrmLaddaXE5::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TfrmLaddaXE5::ExAllBtnClick);
    // Bound to clicked, not toggled, so a setChecked from code does not rebuild the lists.
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmLaddaXE5::nyatavlingar);
    SetButtons();

    if (mdi) {
        laggTillMdi(mdi, this);
        // Connected after the window has been added, so an activation signalled during the adding
        // is not handled here. The constructor itself leaves the lists empty.
        connect(mdi, &QMdiArea::subWindowActivated, this, &TfrmLaddaXE5::subWindowActivated);
    }
    laddaformpos(this, 115, 329, 398, 413, QStringLiteral("Ladda Nya Tävlingar"));
}

void TfrmLaddaXE5::subWindowActivated(QMdiSubWindow *w)
{
    // A modal box takes the activation away and gives it back: that is no new activation.
    if (!w)
        return;
    // The last active window is remembered for other windows too, so going from this one to
    // another and back counts as new and reloads, while a box in between (null, then the same
    // window) does not and keeps the user's choices. The pointer is compared but not followed, so
    // it may outlive its window.
    const bool ny = w != m_lastActive;
    m_lastActive = w;
    if (ny && w->widget() == this && !m_running)
        FormActivate();
}

void TfrmLaddaXE5::FormActivate()
{
    nyatavlingar();
}

void TfrmLaddaXE5::nyatavlingar()
{
    // Emptied and the buttons disabled before loading, so a failed load leaves two empty lists
    // with no arrow button enabled. Entries already chosen are dropped as well.
    SrcList->clear();
    DstList->clear();
    SetButtons();
    MemberArea area(loadMemberAccount());
    WeekListResult r;
    try {
        r = loadWeekList(m_dm, area, CheckBox1->isChecked());
    } catch (const DbError &e) {
        // A database failure is turned into the result's own error text, so both kinds of failure
        // take the same way out below.
        r.error = e.text();
    }
    if (!r.error.isEmpty()) {
        ErrorBox::show(this, r.error);
        return;
    }
    for (const WeekListEntry &e : r.entries) {
        // Giving the list as parent appends the item and makes the list its owner; the selection
        // can be set once the item is in the list.
        auto *it = new QListWidgetItem(e.text, SrcList);
        it->setSelected(e.selected);
    }
    helaRader();
    SetButtons();
}

void TfrmLaddaXE5::helaRader()
{
    // A line ends with the bet type: both lists are as wide as the longest
    // line, and the window grows when they no longer fit in it.
    int bredd = 0;
    // With a text hint of 300, a frame of 1 and a scroll bar of 16, a list needs 300 + 2 + 16 + 8
    // = 326. The larger need becomes the minimum of both, so a line moved across fits there too.
    for (QListWidget *l : {SrcList, DstList})
        bredd = std::max(bredd, l->sizeHintForColumn(0) + 2 * l->frameWidth()
                                    + l->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    for (QListWidget *l : {SrcList, DstList})
        l->setMinimumWidth(bredd);
    // Applies the new minimum widths at once, before the window's own minimum is read from the
    // layout.
    if (layout())
        layout()->activate();
    // The missing width is passed on: a minimum of 700 in a window 620 wide gives 80. The value is
    // negative when the window is already wide enough.
    vidgaRam(this, minimumSizeHint().width() - width());
}

void TfrmLaddaXE5::ToolBtnBlixtClick()
{
    // The window keeps handling events during a run, so a second click can arrive here and must
    // not start another import.
    if (m_running)
        return;
    QStringList entries;
    // The whole right list is taken, whatever is selected in it. The copies keep the run
    // independent of the list items.
    for (int i = 0; i < DstList->count(); ++i)
        entries << DstList->item(i)->text();

    RaceDayImportResult r;
    WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &korning) {
        LaddaStatus status(*this, korning.guard());
        BarProgress rader(ProgressBar2, korning.guard());
        // With nothing chosen the bars stay hidden, but the import is still called and decides the
        // outcome itself.
        if (!entries.isEmpty()) {
            ProgressBar1->show();
            ProgressBar2->show();
        }
        MemberArea area(loadMemberAccount());
        RaceDayImport run(m_dm, area, status);
        // Caught inside the run, so that resetting the bar and showing the message below still
        // happen. The result is assigned when run returns, so after an exception its counts are
        // still the initial ones.
        try {
            r = run.run(entries, korning.progress(), rader);
        } catch (const std::exception &e) {
            r.outcome = RaceDayImportResult::Stoppad;
            r.message = QString::fromUtf8(e.what());
        }
        ProgressBar2->setValue(0);
        StatusBar1->setText(1, QString());
        if (r.outcome == RaceDayImportResult::Avbruten)
            StatusBar1->setText(0, QStringLiteral(" Avbruten"));
        if (!r.message.isEmpty())
            korning.aside([&] { ErrorBox::show(this, r.message); });
        // A run stopped by an error has said so in its box.
        // A day stopped halfway is rolled back: what counts is the days kept.
        const CountedWord dagar{QStringLiteral("tävlingsdag"), QStringLiteral("tävlingsdagar")};
        // A cancelled run reports the lines read along with the race days kept; one that lets the
        // window close reports race days and lines. Other outcomes report nothing here.
        const CountedWord radord{QStringLiteral("rad"), QStringLiteral("rader")};
        if (r.outcome == RaceDayImportResult::Avbruten)
            korning.report(CountedWord{QStringLiteral("rad inläst"), QStringLiteral("rader inlästa")}.count(r.lines), dagar, true,
                           r.racedays);
        else if (r.closeWindow())
            korning.report(CountedWord{QStringLiteral("tävlingsdag inläst"), QStringLiteral("tävlingsdagar inlästa")}.count(r.racedays)
                               + QStringLiteral(" med ") + radord.count(r.lines),
                           dagar, false);
    });
    // Stands after the run because closeEvent ignores the request while m_running is set.
    if (r.closeWindow())
        close();
}

void TfrmLaddaXE5::ToolButton1Click()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("tavlingsfiler.htm")));
}

void TfrmLaddaXE5::ToolBtnKontoClick()
{
    MemberAccountDialog d(this);
    if (d.exec() == QDialog::Accepted)
        nyatavlingar();
}

// ---- the two lists ----

int TfrmLaddaXE5::GetFirstSelection(QListWidget *list)
{
    // Gives the topmost selected row, or -1 for none, which SetItem turns into the first row.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            return i;
    return -1;
}

void TfrmLaddaXE5::addSorted(QListWidget *list, const QString &text)
{
    // Finds the first row that sorts after the text, so equal entries land after those already
    // there. This relies on the list being sorted already.
    int i = 0;
    while (i < list->count() && !entryLessThan(text, list->item(i)->text()))
        ++i;
    list->insertItem(i, text);
}

void TfrmLaddaXE5::MoveSelected(QListWidget *list, QListWidget *target)
{
    // Goes from the bottom up because taking a row shifts the ones below it. takeItem hands over
    // ownership, so the old item is deleted here and just its text moves on. In the left list the
    // moved lines are appended: A and C taken from A, B, C arrive as C, A.
    for (int i = list->count() - 1; i >= 0; --i) {
        if (!list->item(i)->isSelected())
            continue;
        std::unique_ptr<QListWidgetItem> it(list->takeItem(i));
        if (target == DstList)
            addSorted(target, it->text());
        else
            target->addItem(it->text());
    }
}

void TfrmLaddaXE5::SetItem(QListWidget *list, int index)
{
    list->clearSelection();
    if (list->count() == 0)
        return;
    // Keeps the row within the list: when rows 3 and 4 of five are moved, index 3 meets a count of
    // 3 and becomes 2. The next entry is thus selected and the button can be pressed repeatedly.
    if (index < 0)
        index = 0;
    if (index >= list->count())
        index = list->count() - 1;
    list->item(index)->setSelected(true);
    list->setCurrentRow(index, QItemSelectionModel::Select);
}

void TfrmLaddaXE5::SetButtons()
{
    // Depends on the row counts, not on the selection; an arrow pressed with nothing selected
    // moves nothing, and SetItem then selects the first row.
    const bool src = SrcList->count() > 0;
    const bool dst = DstList->count() > 0;
    IncludeBtn->setEnabled(src);
    IncAllBtn->setEnabled(src);
    ExcludeBtn->setEnabled(dst);
    ExAllBtn->setEnabled(dst);
}

void TfrmLaddaXE5::IncludeBtnClick()
{
    // Read before the move, since the selected rows are gone afterwards.
    const int index = GetFirstSelection(SrcList);
    MoveSelected(SrcList, DstList);
    SetItem(SrcList, index);
    SetButtons();
}

void TfrmLaddaXE5::ExcludeBtnClick()
{
    const int index = GetFirstSelection(DstList);
    MoveSelected(DstList, SrcList);
    SetItem(DstList, index);
    SetButtons();
}

void TfrmLaddaXE5::IncAllBtnClick()
{
    for (int i = 0; i < SrcList->count(); ++i)
        addSorted(DstList, SrcList->item(i)->text());
    // Clearing deletes the source items, so it has to wait until their texts are copied.
    SrcList->clear();
    SetButtons();
}

void TfrmLaddaXE5::ExAllBtnClick()
{
    // Appended in the order of the right list; the left list is not sorted again until it is
    // rebuilt.
    for (int i = 0; i < DstList->count(); ++i)
        SrcList->addItem(DstList->item(i)->text());
    DstList->clear();
    SetButtons();
}

void TfrmLaddaXE5::closeEvent(QCloseEvent *e)
{
    // The running import still uses this window's lists, bars and status panels, so the window
    // must stay open. The position is saved on a close that goes through.
    if (m_running) {
        e->ignore();
        return;
    }
    sparaformpos(this);
    e->accept();
}
