/*
 * Fits payout against rank sum for one bet type and period, and shows the result as a regression
 * table and a diagram. Choosing a start period, clicking a bet type and pressing the calculate
 * button all lead to berakna2, which reads the days, fits them, updates the view and stores the
 * fit. The list and the distribution window read the stored rows from the database, not the fields
 * of this window. initregr must have filled the table before a result is written to it, so each
 * path runs it first.
 */
#include "TfrmRanksumma.h"
#include "Verktygsknapp.h"

#include "BarProgress.h"
#include "Clock.h"
#include "CountedWord.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "Tdlgutdelningranking.h"
#include "Tdm.h"
#include "TfrmRanksummaGrafik.h"
#include "UnitLib.h"
#include "SvenskaTal.h"
#include "Webbplats.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Sets the wait cursor and restores it when the scope ends. berakna2 has several returns, and the
// destructor covers each of them.
class Vantmarkor
{
public:
    Vantmarkor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Vantmarkor() { QApplication::restoreOverrideCursor(); }
};

// Takes the first ten characters, so a time after the date is ignored. Text that is not an ISO
// date gives an invalid QDate.
QDate datumAv(const QString &t) { return QDate::fromString(t.left(10), Qt::ISODate); }

} // namespace

TfrmRanksumma::TfrmRanksumma(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmRanksumma"));
    setWindowTitle(QStringLiteral("Ranksumma"));
    setAttribute(Qt::WA_DeleteOnClose);

    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnBlixt, false);
    ToolBtnSearch->setToolTip(QStringLiteral("Beräkna"));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));
    ToolBtnSumma = verktygsknapp(ToolBar1, "ToolBtnSumma", QStringLiteral("Lista Utdelning - Ranksumma"),
                              QStyle::SP_FileDialogListView);
    ToolBtnGraf = verktygsknapp(ToolBar1, "ToolBtnGraf", QStringLiteral("Fördelning Ranksumma"), QStyle::SP_DesktopIcon);
    ToolBtnPrint = verktygsknapp(ToolBar1, "ToolBtnPrint", QStringLiteral("Utskrift av diagram"), QStyle::SP_ComputerIcon);
    // There is no list to show until a calculation has been started; berakna2 enables the button.
    ToolBtnSumma->setEnabled(false);
    Panel3->setVisible(false);

    // The base class's status bar is exchanged for one with two panels, in the same place in the
    // layout. replaceWidget does not delete the old widget, hence the delete. StatusBar1 already
    // points at the new bar by then, so later writes reach the right one.
    PanelStatusBar *mall = StatusBar1;
    StatusBar1 = new PanelStatusBar({250, 250}, Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Panel2->layout()->replaceWidget(mall, StatusBar1);
    delete mall;

    byggFalt();

    meddela = [this](const QString &t) { ErrorBox::show(this, t); };
    visaLista = [](Tdlgutdelningranking &d) { d.exec(); };
    // Renders the view as it stands onto one landscape page. A cancelled print dialog returns
    // before a painter is opened on the printer.
    skrivUt = [this](QChartView *v) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        QPrintDialog dlg(&printer, this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        QPainter painter(&printer);
        v->render(&painter);
    };

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Starts the first calculation one second after initieraranksumma asked for it. The work runs
    // from the event loop, so the window can be shown and painted before the calculation holds it
    // up.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        StatusBar1->setText(0, QStringLiteral(" Laddar data"));
        initregr();
        berakna2();
    });

    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmRanksumma::ToolBtnSearchClick);
    connect(ToolBtnSumma, &QToolButton::clicked, this, &TfrmRanksumma::ToolBtnSummaClick);
    connect(ToolBtnGraf, &QToolButton::clicked, this, &TfrmRanksumma::ToolBtnGrafClick);
    connect(ToolBtnPrint, &QToolButton::clicked, this, &TfrmRanksumma::ToolBtnPrintClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmRanksumma::ToolBtnHelpClick);
    // A click on another bet type fits it at once.
    connect(Tavlingsform, &QButtonGroup::idClicked, this, [this](int) { startaberakning(); });

    // Needs the grid and the edit that byggFalt has just created.
    initregr();
    laddaformpos(this, 50, 100, 770, 500, windowTitle());
}

// Creates the controls and the chart. It runs once, from the constructor, after the status bar
// exchange and before any signal is connected, so checking the first button here triggers nothing.
void TfrmRanksumma::byggFalt()
{
    RadioGroup1 = new QGroupBox(QStringLiteral("Tävlingsform"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    Tavlingsform = new QButtonGroup(this);
    auto *rl = new QVBoxLayout(RadioGroup1);
    for (int h = 1; h <= Ranksumma::Huvuden; ++h) {
        auto *b = new QRadioButton(Ranksumma::huvudTyp(h), RadioGroup1);
        b->setObjectName(QStringLiteral("Radio") + Ranksumma::huvudTyp(h));
        // The button id is the bet type's number, counted from 1. huvud returns it as it is, and
        // the Ranksumma functions take it as their key.
        Tavlingsform->addButton(b, h);
        rl->addWidget(b);
    }
    Tavlingsform->button(1)->setChecked(true);

    auto *period = new QGroupBox(QStringLiteral("Tidsperiod"), this);
    auto *pl = new QGridLayout(period);
    DateTimePicker1 = new QDateEdit(period);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(period);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    pl->addWidget(new QLabel(QStringLiteral("Från"), period), 0, 0);
    pl->addWidget(DateTimePicker1, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("Till"), period), 1, 0);
    pl->addWidget(DateTimePicker2, 1, 1);
    Editfvarde = new QLineEdit(period);
    Editfvarde->setObjectName(QStringLiteral("Editfvarde"));
    Editfvarde->setReadOnly(true);
    pl->addWidget(new QLabel(QStringLiteral("F-värde"), period), 2, 0);
    pl->addWidget(Editfvarde, 2, 1);

    // Two rows, one for payout and one for rank sum; the cells themselves are made by initregr.
    DBGrid1 = new QTableWidget(2, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Variabel"), QStringLiteral("Medel"), QStringLiteral("B-värde"),
                                        QStringLiteral("T-värde"), QStringLiteral("Sign")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setFixedHeight(90);

    auto *chart = new QChart;
    auto *staplar = new QBarSeries;
    Series1 = new QBarSet(QStringLiteral("Utdelning"));
    Series1->setObjectName(QStringLiteral("Series1"));
    staplar->append(Series1);
    Series2 = new QLineSeries;
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2->setName(QStringLiteral("Skattning"));
    // Both series are added before the axes are attached, as Qt ties a series to an axis only
    // inside the same chart.
    chart->addSeries(staplar);
    chart->addSeries(Series2);
    auto *xa = new QBarCategoryAxis;
    auto *ya = new QValueAxis;
    ya->setTitleText(QStringLiteral("KKr"));
    chart->addAxis(xa, Qt::AlignBottom);
    chart->addAxis(ya, Qt::AlignLeft);
    staplar->attachAxis(xa);
    staplar->attachAxis(ya);
    // The line shares the category axis with the bars, so a point at x = 3 lies over the fourth
    // bar.
    Series2->attachAxis(xa);
    Series2->attachAxis(ya);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The view takes ownership of the chart, and with it the series and axes; Series1 and Series2
    // are only pointers into it.
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);

    auto *vanster = new QVBoxLayout;
    vanster->addWidget(RadioGroup1);
    vanster->addWidget(period);
    vanster->addStretch(1);
    auto *hoger = new QVBoxLayout;
    hoger->addWidget(DBGrid1);
    hoger->addWidget(Chart1, 1);
    auto *kropp = new QHBoxLayout;
    kropp->addLayout(vanster);
    kropp->addLayout(hoger, 1);
    panel2Layout()->addLayout(kropp, 1);
    panel2Layout()->addWidget(ProgressBar1);
}

// checkedId is -1 when no button is checked, and this turns it into the first bet type so that
// callers always have a valid number.
int TfrmRanksumma::huvud() const { return std::max(1, Tavlingsform->checkedId()); }

// A number without a button is ignored and the present choice stays.
void TfrmRanksumma::sattHuvud(int h)
{
    if (QAbstractButton *b = Tavlingsform->button(h))
        b->setChecked(true);
}

// Clears the last result and makes sure every cell holds an item. visaRegression writes through
// item() without a null test, so this must have run before it. setItem deletes the item it
// replaces, so repeated calls don't pile up.
void TfrmRanksumma::initregr()
{
    const QString namn[2] = {QStringLiteral("Utdelning"), QStringLiteral("Ranksumma")};
    DBGrid1->setRowCount(2);
    for (int r = 0; r < 2; ++r) {
        DBGrid1->setItem(r, 0, new QTableWidgetItem(namn[r]));
        for (int c = 1; c < 5; ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(QString()));
    }
    Editfvarde->clear();
}

// Chooses bet type and period for a newly opened window. A bet type remembered in valdrs comes
// first, then the one in typint if it has a stored period, and last the first bet type from the
// year 2000. The typint case calculates at once, while the other two wait for Timer1.
void TfrmRanksumma::initieraranksumma()
{
    const QDate idag = Clock::instance().today();
    // Text that is no number becomes 0, which fails the range test below and falls through to
    // typint.
    const int vald = m_dm.valdrs.toInt();
    try {
        if (vald >= 1 && vald <= Ranksumma::Huvuden) {
            sattHuvud(vald);
            // The stored period is used with both its dates. Without one, the bet type's standard
            // start and today are taken.
            if (const auto per = Ranksumma::lasPeriod(m_dm.db(), vald)) {
                DateTimePicker1->setDate(datumAv(per->datum1));
                DateTimePicker2->setDate(datumAv(per->datum2));
            } else {
                initregr();
                DateTimePicker1->setDate(Ranksumma::standardStart(vald, idag));
                DateTimePicker2->setDate(idag);
            }
            Timer1->start();
            return;
        }
        // The range is tested before the database is asked, so an unset or unknown typint counts
        // as having no period.
        const std::optional<Ranksumma::Period> per =
            typint >= 1 && typint <= Ranksumma::Huvuden ? Ranksumma::lasPeriod(m_dm.db(), typint) : std::nullopt;
        if (per) {
            DateTimePicker1->setDate(datumAv(per->datum1));
            // Only the start is taken from the stored period; the end moves to today so that newer
            // days come in.
            DateTimePicker2->setDate(idag);
            sattHuvud(typint);
            ToolBtnSearchClick();
        } else {
            DateTimePicker1->setDate(QDate(2000, 1, 1));
            DateTimePicker2->setDate(idag);
            sattHuvud(1);
            Timer1->start();
        }
    } catch (const DbError &e) {
        report(e.text());
    }
}

// Runs when the user clicks another bet type. The period starts where the stored one did, or at
// the standard start for a change of type, and ends today. If the read fails the table stays empty
// and no calculation follows.
void TfrmRanksumma::startaberakning()
{
    initregr();
    const int h = huvud();
    try {
        const auto per = Ranksumma::lasPeriod(m_dm.db(), h);
        const QDate idag = Clock::instance().today();
        DateTimePicker1->setDate(per ? datumAv(per->datum1) : Ranksumma::standardStartByte(h, idag));
        DateTimePicker2->setDate(idag);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    berakna2();
}

void TfrmRanksumma::ToolBtnSearchClick()
{
    initregr();
    berakna2();
}

// Reads the days, fits them, shows the result and stores it, in that order. The fields and the
// diagram change only after a good fit, so a failed one leaves the earlier values in them. Callers
// clear the table first.
void TfrmRanksumma::berakna2()
{
    // A call made while a calculation is going on returns at once. Each way out below must
    // therefore clear m_kor, or the window would not calculate again.
    if (m_kor)
        return;
    m_kor = true;
    Vantmarkor vanta;
    // Enabled even if this fit fails, since the list is read from the rows stored in the database.
    ToolBtnSumma->setEnabled(true);
    const int h = huvud();
    const QString fran = sqldatum(DateTimePicker1->date());
    const QString till = sqldatum(DateTimePicker2->date());
    RunInputGuard guard;
    // The bar uses the guard, so it is declared after it and is destroyed before it.
    BarProgress bar(ProgressBar1, guard, nullptr);
    Ranksumma::Anpassning f;
    try {
        const std::vector<Ranksumma::Dag> dagar = Ranksumma::lasDagar(m_dm.db(), h, fran, till);
        // Days read but not flagged as used are left out of the number in the second panel.
        const auto anvanda = std::count_if(dagar.begin(), dagar.end(), [](const Ranksumma::Dag &d) { return d.anvands; });
        StatusBar1->setText(1, QStringLiteral(" %1").arg(anvanda));
        f = Ranksumma::anpassa(dagar, &bar);
    } catch (const DbError &e) {
        m_kor = false;
        // A message box runs its own event loop, so the guard is suspended before the box opens,
        // here and on the other failure paths below.
        guard.suspend();
        report(e.text());
        return;
    }
    bar.finish();
    // Too few days and a fit without a result both end here, before a field is touched or a row is
    // stored.
    if (!f.ok()) {
        m_kor = false;
        StatusBar1->setText(0, QString());
        guard.suspend();
        // Too few days is what a new database meets first: the message counts them.
        if (f.ant() < 3)
            meddela(QStringLiteral("Fvärde = 0: perioden %1 – %2 har %3 med utdelning och streck för alla "
                                   "avdelningsvinnare; skattningen behöver minst tre.")
                        .arg(fran, till,
                             CountedWord{Ranksumma::huvudTyp(h) + QStringLiteral("-dag"),
                                         Ranksumma::huvudTyp(h) + QStringLiteral("-dagar")}
                                 .count(f.ant())));
        else
            meddela(QStringLiteral("Fvärde = 0"));
        return;
    }
    Editfvarde->setText(Ranksumma::grupperat(f.fvarde, 3));
    visaRegression(f);
    startvarde = f.startvarde;
    bvarde = f.bvarde;
    bmv = f.bmv;
    a = f.a;
    r = f.r;
    ant = f.ant();
    // p, u and x run in parallel, one entry per fitted day in the same order: rank sum, payout and
    // estimated payout.
    p.clear();
    u.clear();
    for (const Ranksumma::Dag &d : f.dagar) {
        p.push_back(d.ranksumma);
        u.push_back(d.utdelning);
    }
    x = f.skattning;
    visaDiagram(f);
    try {
        // Storing comes after the display, so a database error leaves the new result on the
        // screen. valdrs is set only once the fit is stored, and it makes initieraranksumma open
        // with this bet type.
        Ranksumma::spara(m_dm.db(), h, f, fran, till);
        m_dm.valdrs = QString::number(h);
    } catch (const DbError &e) {
        m_kor = false;
        guard.suspend();
        report(e.text());
        return;
    }
    StatusBar1->setText(0, QStringLiteral(" Antal: %1").arg(ant));
    StatusBar1->setText(1, QString());
    m_kor = false;
}

// Fills the table from the fit. The payout row has only a mean; coefficient, t-value and
// significance belong to the rank sum row, and the variance goes in a tooltip.
void TfrmRanksumma::visaRegression(const Ranksumma::Anpassning &f)
{
    auto satt = [this](int r, int c, const QString &t) { DBGrid1->item(r, c)->setText(t); };
    satt(0, 1, Ranksumma::grupperat(f.startvarde, 4));
    satt(1, 1, Ranksumma::grupperat(f.bmv, 4));
    satt(1, 2, Ranksumma::grupperat(f.bvarde, 4));
    satt(1, 3, Ranksumma::grupperat(f.tvarde, 1));
    // The size of t decides the significance, not its sign: -2.5 is judged as 2.5.
    satt(1, 4, signifikans(std::fabs(f.tvarde)));
    DBGrid1->item(1, 2)->setToolTip(QStringLiteral("Varians %1").arg(SvenskaTal::varsiffror(f.varians, 6)));
}

// Redraws bars and line from the fit. Series and axes are kept and only their contents are
// replaced, so the attachments made in byggFalt still hold.
void TfrmRanksumma::visaDiagram(const Ranksumma::Anpassning &f)
{
    QChart *c = Chart1->chart();
    auto *xa = qobject_cast<QBarCategoryAxis *>(c->axes(Qt::Horizontal).value(0));
    auto *ya = qobject_cast<QValueAxis *>(c->axes(Qt::Vertical).value(0));
    Series1->remove(0, Series1->count());
    Series2->clear();
    xa->clear();
    QStringList etiketter;
    double hogst = 0;
    for (int i = 0; i < f.ant(); ++i) {
        // The axis is in thousands. The cast keeps the fraction, so a payout of 1500 is drawn as
        // 1.5 and not 1.
        const double utd = double(f.dagar[std::size_t(i)].utdelning) / 1000;
        const double sk = f.skattning[std::size_t(i)] / 1000;
        Series1->append(utd);
        // The point uses the day's index as x, which is also the position of its category and its
        // bar. skattning must therefore have one value for each day.
        Series2->append(i, sk);
        hogst = std::max({hogst, utd, sk});
        // The axis keeps one label per category: days of one rank sum get
        // their label made unique by invisible characters. The first label
        // is left empty, but not null: the axis drops a null label, and with
        // it a day's bar.
        QString e = i == 0 ? QStringLiteral("") : QString::number(f.dagar[std::size_t(i)].ranksumma);
        // Adds one more invisible character until the label is new. Three days with rank sum 40
        // get an empty label, "40", and "40" with one such character after it.
        while (etiketter.contains(e))
            e += QChar(0x200B);
        etiketter << e;
    }
    xa->append(etiketter);
    // Five percent is left above the highest bar or point: 200 gives 210. With nothing above zero
    // the top is 1, so the axis still has a height.
    ya->setRange(0, hogst > 0 ? hogst * 1.05 : 1);
}

// Shows the stored rows of the chosen bet type. The dialog is filled before it is shown, so a read
// error ends in a message and no empty list appears.
void TfrmRanksumma::ToolBtnSummaClick()
{
    typ = Ranksumma::huvudTyp(huvud());
    Tdlgutdelningranking dlg(this);
    dlg.setWindowTitle(QStringLiteral("Ranksumma - Utdelning  ") + typ);
    try {
        dlg.visa(Ranksumma::lasRader(m_dm.db(), huvud()));
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    visaLista(dlg);
}

void TfrmRanksumma::ToolBtnGrafClick()
{
    const int h = huvud();
    std::vector<std::pair<int, int>> grupper;
    try {
        // The rows are read and grouped before the window is created, so an error leaves no
        // half-filled window behind.
        grupper = Ranksumma::fordelning(Ranksumma::lasRader(m_dm.db(), h));
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // Each click makes a new window in the same MDI area, and grafik then points to the latest
    // one.
    grafik = new TfrmRanksummaGrafik(m_mdi);
    grafik->sattTitel(QStringLiteral(" Fördelning Ranksumma ") + Ranksumma::huvudTyp(h) + u' '
                      + sqldatum(DateTimePicker1->date()) + QStringLiteral(" - ") + sqldatum(DateTimePicker2->date()));
    grafik->sattStaplar(grupper);
    grafik->show();
}

void TfrmRanksumma::ToolBtnPrintClick()
{
    // The title is set just for printing but on the chart that is on the screen, so it stays there
    // afterwards.
    Chart1->chart()->setTitle(QStringLiteral("Fördelning av Ranksummor ") + Ranksumma::huvudTyp(huvud()));
    skrivUt(Chart1);
}

void TfrmRanksumma::ToolBtnHelpClick() { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("ranksumma2.htm"))); }

// Puts the common prefix on database errors and sends them through meddela, so a replaced meddela
// catches these too.
void TfrmRanksumma::report(const QString &text) { meddela(QStringLiteral("Errormessage: ") + text); }
