/*
 * Grades the coupons of an open data system against the correct row of its race day and shows the
 * payouts, the result and a printable report. initiera loads the day's winners and payouts;
 * ToolBtnBlixtClick then reads the row back from the grid, so typed changes count, and leaves the
 * outcome in resultat. The result table, the winning-rows dialog and the print all draw on
 * resultat. While the payout table is empty, nyttResultat looks for a payout row again when the
 * window becomes active or the result reader reports a save. m_kor keeps that reload and a second
 * grading out while one is running.
 */
#include "Tfrmpengar.h"
#include "Verktygsknapp.h"

#include "BarProgress.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "TQRrattning.h"
#include "Tdlgvinstrader.h"
#include "Tdm.h"
#include "TfrmDataSystem.h"
#include "UnitLib.h"
#include "Webbplats.h"
#include "WindowOpeners.h"
#include "report/ReportOutput.h"
#include "Talfel.h"

#include <QDate>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

QTableWidget *grid(QWidget *parent, const char *name, const QStringList &rubriker, int rader)
{
    auto *g = new QTableWidget(rader, int(rubriker.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(rubriker);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setDefaultSectionSize(60);
    return g;
}

QString q(const std::string &s) { return QString::fromStdString(s); }

// Columns at least their designed width and as wide as their longest figure,
// and the table as wide as its columns, so a payout of millions is read whole.
void passaKolumner(QTableWidget *g)
{
    // Frame and scroll bar are counted in from the start, so the last column is not covered when
    // the rows need scrolling.
    int bredd = 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < g->columnCount(); ++c) {
        // The width has to be read before resizeColumnToContents overwrites it. A column therefore
        // never shrinks between calls: one of 60 that grew to 85 for a long figure stays at 85
        // when the next figures need only 50.
        const int designad = g->columnWidth(c);
        g->resizeColumnToContents(c);
        g->setColumnWidth(c, qMax(designad, g->columnWidth(c)));
        bredd += g->columnWidth(c);
    }
    g->setMinimumWidth(bredd);
}

} // namespace

// Copies the day, track, bet type and number of legs from the system and the rank choice from the
// data module, so the window goes on grading what it was opened for. It reads no results itself;
// initiera does that.
Tfrmpengar::Tfrmpengar(QMdiArea *mdi, Tdm &dm, TfrmDataSystem &system, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_system(&system)
{
    setObjectName(QStringLiteral("frmpengar"));
    setWindowTitle(QStringLiteral("Rättning av system"));
    setAttribute(Qt::WA_DeleteOnClose);
    Panel3->setVisible(false);

    // The template's Töm is this window's "Töm bilden", which has nothing to do.
    ToolBtnSave = ToolBtnEmpty;
    ToolBtnSave->setToolTip(QStringLiteral("Töm bilden"));
    ToolBtnSave->setEnabled(false);
    ToolBtnSearch->setToolTip(QStringLiteral("ATG resultat"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Rättning av system"));
    ToolBtnvizard = verktygsknapp(ToolBar1, "ToolBtnvizard", QStringLiteral("Vinstrader"), QStyle::SP_FileDialogListView);
    ToolBtnprint = verktygsknapp(ToolBar1, "ToolBtnprint", QStringLiteral("Utskrift"), QStyle::SP_ComputerIcon);
    // Both buttons wait for a grading that has something to show; visaResultat opens them.
    ToolBtnvizard->setEnabled(false);
    ToolBtnprint->setEnabled(false);

    datum = system.datum;
    bana = system.bana;
    typ = system.typ;
    loppant = system.loppant;
    progrank = dm.progrank;

    QStringList avd;
    for (int l = 1; l <= 8; ++l)
        avd << QStringLiteral("Avd %1").arg(l);
    DBGridRattrad = grid(this, "DBGridRattrad", avd, 1);
    DBGridRattrad->setFixedHeight(DBGridRattrad->horizontalHeader()->sizeHint().height()
                                  + DBGridRattrad->verticalHeader()->defaultSectionSize() + 6);
    // All eight cells get an item, hidden legs too, so initiera can set texts without testing for
    // null. Columns past loppant are hidden, not removed.
    for (int l = 1; l <= 8; ++l) {
        DBGridRattrad->setItem(0, l - 1, new QTableWidgetItem);
        DBGridRattrad->setColumnHidden(l - 1, l > loppant);
    }
    DBGridUtdelning = grid(this, "DBGridUtdelning", {QStringLiteral("Antal rätt"), QStringLiteral("Kr")}, 0);
    DBGridUtdelning->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridResultat = grid(this, "DBGridResultat", {QStringLiteral("Antal rätt"), QStringLiteral("Kr")}, 0);
    DBGridResultat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridResultat->setColumnWidth(0, 140);
    DBGridResultat->setColumnWidth(1, 90);
    LabelRanksumma = new QLabel(this);
    LabelRanksumma->setObjectName(QStringLiteral("LabelRanksumma"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);

    auto *rad = new QHBoxLayout;
    rad->addWidget(new QLabel(QStringLiteral("Rätt rad"), this));
    rad->addWidget(DBGridRattrad, 1);
    rad->addWidget(LabelRanksumma);
    auto *utd = new QGroupBox(QStringLiteral("Utdelning"), this);
    (new QVBoxLayout(utd))->addWidget(DBGridUtdelning);
    auto *res = new QGroupBox(QStringLiteral("Resultat"), this);
    (new QVBoxLayout(res))->addWidget(DBGridResultat);
    auto *tabeller = new QHBoxLayout;
    tabeller->addWidget(utd);
    tabeller->addWidget(res, 1);
    panel2Layout()->addLayout(rad);
    panel2Layout()->addLayout(tabeller, 1);
    panel2Layout()->addWidget(ProgressBar1);

    meddela = [this](const QString &t) { ErrorBox::show(this, t); };
    forhandsgranska = [this](const BandedReport &r) { ReportOutput::preview(r, this); };
    visaVinstrader = [](Tdlgvinstrader &d) { d.exec(); };
    oppna = [](const QUrl &u) { return Webbplats::oppna(u); };

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &Tfrmpengar::ToolBtnBlixtClick);
    connect(ToolBtnvizard, &QToolButton::clicked, this, &Tfrmpengar::ToolBtnvizardClick);
    connect(ToolBtnprint, &QToolButton::clicked, this, &Tfrmpengar::ToolBtnprintClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &Tfrmpengar::ToolBtnSearchClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [this] { oppna(Webbplats::hjalpsida(QStringLiteral("rattningavsystem.htm"))); });
    // The grading reads the system's coupons: without the system it has nothing to grade.
    connect(&system, &QObject::destroyed, this, [this] {
        // In an MDI area the parent is the QMdiSubWindow, and closing only the inner widget would
        // not close that frame in the same way. Elsewhere the window closes itself.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });

    laddaformpos(this, 140, 240, 690, 340, windowTitle());
}

Tfrmpengar::~Tfrmpengar() = default;

// Falls back on the track code when the name cannot be read, so a title or a print is not stopped
// by it.
QString Tfrmpengar::banNamn() const
{
    try {
        return m_dm.getbana(bana);
    } catch (const DbError &) {
        return bana;
    }
}

// Without a payout row, or after a database error, the payout table is emptied but the correct row
// keeps what it shows, including typed numbers. When a row is found, it overwrites all the legs in
// play.
void Tfrmpengar::initiera()
{
    utdelningfinns = false;
    try {
        dag = ds::readGradingDay(m_dm, datum, bana, typ);
    } catch (const DbError &e) {
        meddela(QStringLiteral("Errormessage: ") + e.text());
        dag = {};
    }
    utdelning.clear();
    if (dag.finns) {
        utdelningfinns = true;
        // The winners are indexed by leg from 1, the grid's columns from 0. A leg without a winner
        // becomes an empty cell, and that is where the grading ends its row: winners 3, 7, 0 give
        // the cells "3", "7", "" and a row of two legs.
        for (int l = 1; l <= loppant; ++l)
            DBGridRattrad->item(0, l - 1)->setText(dag.vinnare[std::size_t(l)] > 0
                                                       ? QString::number(dag.vinnare[std::size_t(l)])
                                                       : QString());
        utdelning = ds::payoutTable(typ.toStdString(), dag.ratt);
    }
    // The row count is set first, because QTableWidget takes items only for rows that exist.
    DBGridUtdelning->setRowCount(int(utdelning.size()));
    for (int i = 0; i < int(utdelning.size()); ++i) {
        DBGridUtdelning->setItem(i, 0, new QTableWidgetItem(QString::number(utdelning[std::size_t(i)].antratt)));
        DBGridUtdelning->setItem(i, 1, new QTableWidgetItem(QString::number(utdelning[std::size_t(i)].kr)));
    }
    passaKolumner(DBGridUtdelning);
    LabelRanksumma->clear();
}

// Works in three stages: the row from the grid, the fresh scratchings and ranks from the database,
// then the grading of a coupon copy. A cell that is not an integer or a failed read returns during
// the first two, with the earlier result still in place.
void Tfrmpengar::ToolBtnBlixtClick()
{
    if (m_kor || !m_system)
        return;
    // The correct row from leg 1 up to its first empty cell.
    std::vector<int> ratt;
    // The cells "5", "", "9" give a row of one leg; the 9 after the gap is not used.
    for (int l = 0; l < loppant; ++l) {
        const QTableWidgetItem *it = DBGridRattrad->item(0, l);
        const QString t = it ? it->text().trimmed() : QString();
        if (t.isEmpty())
            break;
        const std::optional<int> v = typatHeltal(t);
        if (!v) {
            meddela(inteheltal(t));
            return;
        }
        ratt.push_back(*v);
    }

    ds::GradingDay nu;
    std::vector<int> rank;
    try {
        // Scratchings may have come in since the window opened.
        nu = ds::readGradingDay(m_dm, datum, bana, typ);
        rank = ds::winnerRanks(m_dm, datum, bana, typ, ratt, progrank);
    } catch (const DbError &e) {
        meddela(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // Ranks that are not positive are left out of the status text: ranks 2, 0 and 5 give
    // "Ranksumma 7" and " Rank 2-5".
    int summa = 0;
    QStringList positiva;
    for (int r : rank) {
        summa += r;
        if (r > 0)
            positiva << QString::number(r);
    }
    LabelRanksumma->setText(QStringLiteral("Ranksumma ") + QString::number(summa));
    StatusBar1->setText(0, QStringLiteral(" Rank ") + positiva.join(QLatin1Char('-')));
    // A row cut short by an empty cell makes this false, for example five winners when loppant is
    // 8.
    utdelningfinns = int(ratt.size()) >= loppant;

    ds::GradingInput in;
    in.typ = typ.toStdString();
    in.legs = loppant;
    in.correct = ratt;
    // The payouts are those initiera loaded, not those of the fresh read, which supplies only the
    // scratchings. A payout row stored later counts once initiera has run again.
    in.payouts = utdelning;
    in.scratched = ds::scratchedInFrame(nu.scratched, m_system->ram);
    // A copy: the reserves entered for the grading never reach the system's own coupons.
    const std::vector<ds::Coupon> kuponger = ds::withReserves(m_system->kuponger, loppant, in.scratched, ratt);

    // Set for the length of the run, so that neither another click nor nyttResultat can replace
    // the payouts or start over in the middle of it.
    m_kor = true;
    {
        // The inner block ends the guard and the progress bar before the outcome is shown. The bar
        // is declared last because it uses the guard, and so it is also destroyed first.
        RunInputGuard guard;
        BarProgress bar(ProgressBar1, guard, StatusBar1->panel(1));
        resultat = ds::grade(kuponger, in, &bar);
    }
    m_kor = false;
    ProgressBar1->setValue(0);
    // A cancelled run empties the result table and leaves totalt at the value of the last
    // completed grading.
    if (resultat.cancelled) {
        StatusBar1->setText(1, QStringLiteral(" Rättningen avbröts."));
        DBGridResultat->setRowCount(0);
        return;
    }
    totalt = resultat.totalt;
    visaResultat();
}

// Shows resultat as it stands and computes nothing, so it must follow a completed grading.
void Tfrmpengar::visaResultat()
{
    DBGridResultat->setRowCount(int(resultat.lines.size()));
    for (int i = 0; i < int(resultat.lines.size()); ++i) {
        const ds::ResultLine &l = resultat.lines[std::size_t(i)];
        DBGridResultat->setItem(i, 0, new QTableWidgetItem(q(l.antratt)));
        // A line without an amount gets an empty cell, which keeps it apart from a line that pays
        // 0.
        auto *kr = new QTableWidgetItem(l.hasKr ? QString::number(l.kr) : QString());
        kr->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGridResultat->setItem(i, 1, kr);
    }
    passaKolumner(DBGridResultat);
    // Once on, the buttons stay on: the rows they show are those of the last grading.
    if (resultat.vinstrader)
        ToolBtnvizard->setEnabled(true);
    if (resultat.utskrift)
        ToolBtnprint->setEnabled(true);
    QString status = q(resultat.status);
    if (resultat.truncated)
        status += QStringLiteral(" Vinstraderna visas inte alla.");
    StatusBar1->setText(1, status);
}

void Tfrmpengar::ToolBtnvizardClick()
{
    // A copy is sorted, so resultat.rows keeps the order the grading gave it. Without payouts
    // there is no amount to sort by and the order stays.
    std::vector<ds::WinningRow> rader = resultat.rows;
    if (!utdelning.empty())
        ds::sortByVinst(rader);
    const QString rubrik = QStringLiteral("Vinstrader ") + typ + QLatin1Char(' ') + datum + QStringLiteral("  ") + banNamn();
    // The dialog lives on the stack, so visaVinstrader has to be done with it when it returns, as
    // exec is.
    Tdlgvinstrader dlg(rader, loppant, rubrik, this);
    dlg.forhandsgranska = forhandsgranska;
    visaVinstrader(dlg);
}

// Prints the correct row as the grid shows it now, beside the result of the last grading; a cell
// typed over since then appears with its new text.
void Tfrmpengar::ToolBtnprintClick()
{
    int first = 0;
    int last = 0;
    try {
        m_dm.getfirstlasttvlidtyp(datum, bana, typ, first, last);
    } catch (const DbError &e) {
        meddela(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    QList<TQRrattning::Avdelning> avd;
    for (int l = 1; l <= loppant; ++l) {
        const QTableWidgetItem *it = DBGridRattrad->item(0, l - 1);
        const QString cell = it ? it->text().trimmed() : QString();
        QString hast;
        // A cell that is empty or not an integer counts as 0 and gets no horse name, but its text
        // is still printed.
        const int w = typatHeltal(cell).value_or(0);
        if (w > 0 && first > 0) {
            try {
                // The legs' races are taken to have consecutive ids from the first one: with first
                // = 812, leg 3 is looked up as 814.
                hast = m_dm.gethorsebytvlidspar(first + l - 1, w);
            } catch (const DbError &) {
                // The print goes on without the name.
            }
        }
        avd << TQRrattning::Avdelning{l, cell, hast};
    }
    QList<TQRrattning::Rad> rader;
    // Four body rows at most: a bet type pays at most three tiers and the total.
    for (int i = 0; i < 4; ++i) {
        // Results and payouts are paired by position only, and the shorter list leaves its half
        // blank: three result lines and two payouts give three rows, the last without a payout.
        TQRrattning::Rad r;
        const bool harResultat = i < int(resultat.lines.size());
        const bool harUtdelning = i < int(utdelning.size());
        if (!harResultat && !harUtdelning)
            break;
        if (harResultat) {
            r.resultat = q(resultat.lines[std::size_t(i)].antratt);
            if (resultat.lines[std::size_t(i)].hasKr)
                r.vinstkr = QString::number(resultat.lines[std::size_t(i)].kr);
        }
        if (harUtdelning) {
            r.ratt = QString::number(utdelning[std::size_t(i)].antratt);
            r.utdelning = QString::number(utdelning[std::size_t(i)].kr);
        }
        rader << r;
    }
    // The price is read from the system window's field and stays empty when that window is gone.
    const QString pris = m_system ? m_system->Editkr->text() : QString();
    const TQRrattning qr(typ + QLatin1Char(' ') + datum + QLatin1Char(' ') + banNamn(), pris, avd, rader);
    forhandsgranska(qr.rapport());
}

// Builds the address from the window's day, track and type, with the servlet's base taken from a
// setting.
QUrl Tfrmpengar::resultatAdress() const
{
    QString kod = bana;
    // A two-letter code keeps its first letter and gets the second in lower case, "XY" becoming
    // "Xy"; codes of other lengths pass unchanged. ToolBtnSearchClick forms its code the same way.
    if (kod.size() == 2)
        kod = kod.left(1) + kod.mid(1).toLower();
    QString adress = Webbplats::installning(QStringLiteral("AtgResultat"), QStringLiteral("https://www.atg.se/servlet/"));
    // The setting may be written with or without the closing slash.
    if (!adress.endsWith(QLatin1Char('/')))
        adress += QLatin1Char('/');
    QUrl u(adress + QStringLiteral("ResultatServlet"));
    QUrlQuery fraga;
    // remove changes the string it is called on, so it works on a copy and datum keeps its dashes.
    fraga.addQueryItem(QStringLiteral("datum"), QString(datum).remove(QLatin1Char('-')));
    fraga.addQueryItem(QStringLiteral("bankod"), kod);
    fraga.addQueryItem(QStringLiteral("action"), QStringLiteral("ratt_rad"));
    fraga.addQueryItem(QStringLiteral("betType"), typ);
    u.setQuery(fraga);
    return u;
}

// Hands the result reader the address, a file name and the id to store under, after looking up
// whether the day already has a payout row. If that lookup fails, the page is not opened, since
// the id would be unknown.
void Tfrmpengar::ToolBtnSearchClick()
{
    // The program's own result reader loads the page and, when the user
    // saves it there, stores the day's payout row under this id.
    QString kod = bana;
    if (kod.size() == 2)
        kod = kod.left(1) + kod.mid(1).toLower();
    const QString dag6 = QDate::fromString(datum, Qt::ISODate).toString(QStringLiteral("yyMMdd"));
    WindowOpeners::Resultatsida vy;
    vy.url = resultatAdress().toString();
    vy.filename = QStringLiteral("Res_") + dag6 + QLatin1Char('_') + kod + QStringLiteral(".html");
    vy.typ = typ;
    vy.datum = dag6;
    vy.bana = kod;
    vy.src = 2;
    try {
        // A day without a payout row gets the race day's own (id "0"): the
        // payout register keys its rows by race day, and the table's next
        // free id may be another day's.
        const ds::GradingDay nu = ds::readGradingDay(m_dm, datum, bana, typ);
        vy.id = QString::number(nu.finns ? nu.utdid : 0);
    } catch (const DbError &e) {
        meddela(QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // The window frees itself on close and the reader may call back later, so the callback holds a
    // QPointer and does nothing once the window is gone.
    vy.utdelningSparad = [self = QPointer<Tfrmpengar>(this)](int) {
        if (self)
            self->nyttResultat();
    };
    WindowOpeners::resultatsida(vy);
}

// Stays silent on a database error, because it also runs unasked each time the window is
// activated.
void Tfrmpengar::nyttResultat()
{
    if (!utdelning.empty() || m_kor)
        return;
    ds::GradingDay ny;
    try {
        ny = ds::readGradingDay(m_dm, datum, bana, typ);
    } catch (const DbError &) {
        return;
    }
    // initiera reads the row once more and fills the tables. Calling it only when a row exists
    // matters, since it also clears the rank sum and utdelningfinns, which would then be lost at
    // every activation.
    if (ny.finns)
        initiera();
}

void Tfrmpengar::changeEvent(QEvent *e)
{
    TfrmMall2::changeEvent(e);
    // ActivationChange comes both when the window gains and when it loses activation; only the
    // gain should lead to a read.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        nyttResultat();
}
