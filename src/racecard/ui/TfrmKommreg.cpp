/*
 * Shows the comment rules with their statistics in a read-only grid and starts the jobs behind
 * them: recounting the statistics, commenting the races of a period and saving placings. The
 * centre is visa(), which reads the rules in the chosen order into m_regler and copies them to the
 * grid; the chart is drawn from that same list. The constructor leaves the grid empty until the
 * first visa(). The long jobs show ProgressBar1 only while they run, and the handlers turn
 * database errors into error boxes.
 */
#include "TfrmKommreg.h"
#include "Verktygsknapp.h"

#include "BarProgress.h"
#include "CommentRules.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "GridNavigation.h"
#include "PanelStatusBar.h"
#include "Random.h"
#include "SvenskaTal.h"
#include "TFrmTeeChartSex.h"
#include "Tdlgautomatkomm.h"
#include "Tdlgplaceholder.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QApplication>
#include <QChart>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace {
// Adds a button whose hint serves as both text and tooltip; the toolbar is its parent and frees
// it.
QToolButton *knapp(QToolBar *tb, const char *namn, const QString &hint)
{
    auto *b = new QToolButton(tb);
    b->setObjectName(QLatin1String(namn));
    b->setText(hint);
    b->setToolTip(hint);
    tb->addWidget(b);
    return b;
}
} // namespace

TfrmKommreg::TfrmKommreg(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmKommreg"));
    // The inherited buttons get other tasks here: ToolBtnHelp starts the run over a period, while
    // the help page is opened by ToolButton1.
    ToolBtnBlixt->setToolTip(QStringLiteral("Lägg till kommentarstatistik"));
    ToolBtnHelp->setToolTip(QStringLiteral("Beräkna ny kommentarstatistik"));
    ToolButton3 = knapp(ToolBar1, "ToolButton3", QStringLiteral("Kommentar statistik"));
    ToolBtndlg = knapp(ToolBar1, "ToolBtndlg", QStringLiteral("Kommentar texter"));
    ToolBtnSave = knapp(ToolBar1, "ToolBtnSave", QStringLiteral("Spara placering"));
    ToolButton1 = knapp(ToolBar1, "ToolButton1", QStringLiteral("Hjälp"));
    auto *sortering = new QGroupBox(QStringLiteral("Sortering"), Panel3);
    RBNr = new QRadioButton(QStringLiteral("Nr"), sortering);
    RBNr->setObjectName(QStringLiteral("RBNr"));
    RBNr->setChecked(true);
    RBVinstproc = new QRadioButton(QStringLiteral("Vinst%"), sortering);
    RBVinstproc->setObjectName(QStringLiteral("RBVinstproc"));
    RBVinstkr = new QRadioButton(QStringLiteral("VinstKr"), sortering);
    RBVinstkr->setObjectName(QStringLiteral("RBVinstkr"));
    RBTotproc = new QRadioButton(QStringLiteral("Total Vinst%"), sortering);
    RBTotproc->setObjectName(QStringLiteral("RBTotproc"));
    auto *sl = new QHBoxLayout(sortering);
    for (QRadioButton *r : {RBNr, RBVinstproc, RBVinstkr, RBTotproc}) {
        sl->addWidget(r);
        // The signal is clicked, not toggled, so one choice reads the rules once; toggled would
        // also fire for the button that loses its mark.
        connect(r, &QRadioButton::clicked, this, [this] {
            try {
                visa();
            } catch (const DbError &e) {
                ErrorBox::show(this, e.text());
            }
        });
    }
    ProgressBar1 = new QProgressBar(Panel3);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    if (auto *p3 = qobject_cast<QHBoxLayout *>(Panel3->layout())) {
        p3->addWidget(sortering);
        p3->addWidget(ProgressBar1, 1);
    }
    // The template's panel is as high as a navigator; the sort choices under
    // their heading need more, or they are squeezed out of sight.
    Panel3->setMaximumHeight(QWIDGETSIZE_MAX);
    // The template's status bar gives way to one with five panels. The new bar must take over the
    // place in the layout before the old one is deleted; panel 0 holds the number of comments and
    // panel 1 the progress of a period run.
    PanelStatusBar *mall = StatusBar1;
    StatusBar1 = new PanelStatusBar({200, 160, 160, 250, 300}, Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Panel2->layout()->replaceWidget(mall, StatusBar1);
    delete mall;

    // The 14 columns must match the headings below and the list of texts in visa(), which is
    // placed by position.
    DBGrid1 = new QTableWidget(0, 14, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({"Nr", "Kommentar", "Antal", "Vinster", "%", "Sortering", "Snittodds", "VinstKr/100",
                                        "Sortering", "MedelPlac", "Plats%", "Tot.antal", "Tot.vinster", "%"});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setColumnWidth(1, 220);
    panel2Layout()->addWidget(DBGrid1);
    // The navigator walks the rules in the order "Sortering" shows them; the
    // rules are only read here, so it moves and nothing else.
    GridNavigation::koppla(DBNavigator1, DBGrid1);

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmKommreg::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmKommreg::ToolBtnHelpClick);
    connect(ToolButton3, &QToolButton::clicked, this, &TfrmKommreg::ToolButton3Click);
    connect(ToolBtndlg, &QToolButton::clicked, this, &TfrmKommreg::ToolBtndlgClick);
    connect(ToolBtnSave, &QToolButton::clicked, this, &TfrmKommreg::ToolBtnSaveClick);
    connect(ToolButton1, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kommentarer2.htm"))); });
    // The question is a replaceable function, so the run can be started without the dialog. On a
    // cancel it returns false and leaves the three arguments untouched.
    fragaPeriod = [this](QString &from, QString &tom, bool &enbartNya) {
        Tdlgautomatkomm d(this);
        if (d.exec() != QDialog::Accepted)
            return false;
        from = sqldatum(d.DateFrom->date());
        tom = sqldatum(d.DateTom->date());
        enbartNya = d.RBNya->isChecked();
        return true;
    };
    visaTexter = [](Tdlgplaceholder &d) { d.exec(); };
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    laddaformpos(this, 20, 30, 800, 520, QStringLiteral("Kommentarer"));
}

TFrmTeeChartSex *TfrmKommreg::diagram() const
{
    return m_diagram;
}

void TfrmKommreg::visa()
{
    using Kommentarstatistik::Ordning;
    // Tested in turn, with the order by number as the fallback when none of the other three
    // buttons is marked.
    const Ordning o = RBVinstproc->isChecked() ? Ordning::Proc
                      : RBVinstkr->isChecked() ? Ordning::Vinstkr
                      : RBTotproc->isChecked() ? Ordning::Totproc
                                               : Ordning::Nr;
    // Read before the grid is touched: if this throws, the old rows and the old m_regler both
    // remain and still agree.
    m_regler = Kommentarstatistik::regler(m_dm, o);
    DBGrid1->setRowCount(int(m_regler.size()));
    for (int i = 0; i < int(m_regler.size()); ++i) {
        const Kommentarstatistik::Regel &r = m_regler.at(i);
        const QStringList t{QString::number(r.nr), r.kommentar, QString::number(r.antal), QString::number(r.vinster),
                            SvenskaTal::tal(r.proc, 1), QString::number(r.sort), QString::number(r.snittodds, 'f', 0),
                            QString::number(r.vinstkr, 'f', 0), QString::number(r.vinstkrsort), r.medel(), r.platsproc(),
                            QString::number(r.totantal), QString::number(r.totvinster), QString::number(r.totproc)};
        for (int c = 0; c < t.size(); ++c) {
            auto *it = new QTableWidgetItem(t.at(c));
            if (c != 1)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns its items and deletes the one that was in the cell, so refilling
            // needs no clearing first.
            DBGrid1->setItem(i, c, it);
        }
    }
    // A table filled for the first time has current row -1; the first row is chosen to give the
    // navigator a place to start. Later refills keep the row number, which may then hold another
    // rule.
    if (DBGrid1->rowCount() > 0 && DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentCell(0, 0);
    visaAntal();
}

void TfrmKommreg::visaAntal()
{
    try {
        StatusBar1->setText(0, QStringLiteral(" Antal kommentarer: ") + QString::number(m_dm.getkommentarantal()));
    } catch (const DbError &) {
        // The count is a courtesy; the list says the rest.
    }
}

// Recounts the statistics and reads the grid again while input is still guarded, so the new
// figures are in place before the user can act.
void TfrmKommreg::ToolBtnBlixtClick()
{
    ProgressBar1->show();
    RunInputGuard guard;
    guard.watch(this);
    BarProgress progress(ProgressBar1, guard);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Kommentarstatistik::berakna(m_dm, progress);
        visa();
    } catch (const DbError &e) {
        // Cursor, bar and guard are put back before the error box, because the box needs the
        // user's answer.
        QApplication::restoreOverrideCursor();
        ProgressBar1->hide();
        guard.suspend();
        ErrorBox::show(this, e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
    ProgressBar1->hide();
}

void TfrmKommreg::ToolBtnHelpClick()
{
    QString from, tom;
    bool enbartNya = false;
    // Nothing has been shown or locked yet, so a cancel can simply return.
    if (!fragaPeriod(from, tom, enbartNya))
        return;
    ProgressBar1->show();
    RunInputGuard guard;
    guard.watch(this);
    BarProgress progress(ProgressBar1, guard);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Kommentarperiod r;
    // The races commented so far, in the second panel, day by day.
    const auto visaKommenterade = [this](int antal) { StatusBar1->setText(1, QLatin1Char(' ') + QString::number(antal)); };
    // Removes the count left by an earlier run. The same function then goes into the run as a
    // callback; after a DbError the last number it wrote stays in the panel.
    visaKommenterade(0);
    try {
        r = kommentarperiod(m_dm, from, tom, progress, Random::instance(), enbartNya, visaKommenterade);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        ProgressBar1->hide();
        guard.suspend();
        ErrorBox::show(this, e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    visaKommenterade(r.kommenterade);
    visaAntal();
    guard.suspend();
    // Failed saves do not arrive as an exception but are gathered in r.fel, so the count above is
    // shown as well. They are listed one per line, after the guard is suspended.
    if (!r.fel.isEmpty())
        ErrorBox::show(this, QStringLiteral("Kommentarer kunde inte sparas för:\n") + r.fel.join(QLatin1Char('\n')));
}

// Draws from the rules last read by visa() without asking the database again. Each click opens a
// new chart window, and diagram() returns the latest.
void TfrmKommreg::ToolButton3Click()
{
    QStringList etiketter;
    for (int i = 1; i <= 20; ++i)
        etiketter << QString::number(i);
    auto *w = new TFrmTeeChartSex(m_mdi);
    w->chart()->setTitle(QStringLiteral("Andel vinnare per kommentar"));
    w->satt(etiketter, Kommentarstatistik::vinstandelar(m_regler), {}, {});
    m_diagram = w;
    // Inside an MDI area the chart's parent is the subwindow, which has to be shown too; otherwise
    // the cast gives null and only the chart is shown.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    w->show();
}

void TfrmKommreg::ToolBtndlgClick()
{
    Tdlgplaceholder d(m_dm, this);
    try {
        d.oppna();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    // The dialog's answer is not looked at: the rules are read again in any case, since their
    // texts may have been changed in it.
    visaTexter(d);
    try {
        visa();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmKommreg::ToolBtnSaveClick()
{
    // The bar is hidden between jobs, so it is shown around the run. There is no try here, unlike
    // in the other jobs; the run is left to WindowRun::run, with m_sparar as its flag.
    ProgressBar1->show();
    WindowRun::run(this, m_sparar, ProgressBar1, [this](WindowRun &r) {
        const Kommentarstatistik::Placeringar p = Kommentarstatistik::sparaPlaceringar(m_dm, r.progress());
        r.report(CountedWord{QStringLiteral("placering sparad"), QStringLiteral("placeringar sparade")}.count(p.sparade),
                 {QStringLiteral("kommentar"), QStringLiteral("kommentarer")}, p.avbruten);
    });
    ProgressBar1->hide();
}

bool TfrmKommreg::event(QEvent *e)
{
    // Only the count is refreshed on activation. The grid is left alone, so m_regler and the rows
    // shown stay in step.
    if (e->type() == QEvent::WindowActivate)
        visaAntal();
    return TfrmMall2::event(e);
}

void TfrmKommreg::closeEvent(QCloseEvent *e)
{
    TfrmMall2::closeEvent(e);
}
