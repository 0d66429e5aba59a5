/*
 * Builds a window that grades a race day against past days of the same bet type, and a dialog that
 * lists those days. The opener fills the public day fields and starts Timer1; Timer1Timer then
 * picks the bet type and period, checks for results and calls berakna. berakna fetches the past
 * days with the fitted line, stores them in dsRS and m_r, and refreshes chart, scale and labels.
 * dsRS is the shared state: the table dialog sorts it in place, the print follows its current
 * order, and the two average charts restore rank-sum order on leaving. tick and svarighet come
 * from the last computation and steer those charts.
 */
#include "TfrmSvarighetsgrad.h"
#include "SvenskaTal.h"
#include "Verktygsknapp.h"

#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "PayoutBands.h"
#include "TFrmTeeChart.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "report/BandedReport.h"
#include "report/ReportOutput.h"
#include "report/ReportTable.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QSlider>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

using namespace svarighet;

namespace {

// Short form of SvenskaTal::tal for this file, with digit grouping off unless asked for.
QString tal(double v, int dec, bool grupperat = false) { return SvenskaTal::tal(v, dec, grupperat); }

// Shows the wait cursor for as long as the object lives. Qt stacks override cursors, so each set
// needs its own restore; doing that in the destructor covers early returns and exceptions too.
class Vantmarkor
{
public:
    Vantmarkor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Vantmarkor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Only builds and connects the widgets; no race day is read here. The window deletes itself on
// close, so a pointer kept elsewhere must be able to notice that.
TfrmSvarighetsgrad::TfrmSvarighetsgrad(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmSvarighetsgrad"));
    setAttribute(Qt::WA_DeleteOnClose);
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    Panel3->setVisible(false);
    ToolBtnSumma = verktygsknapp(ToolBar1, "ToolBtnSumma", QStringLiteral("Utdelning"), QStyle::SP_FileDialogDetailedView);
    ToolBtnStapel = verktygsknapp(ToolBar1, "ToolBtnStapel", QStringLiteral("Snittvinst/Svårighetsgrad"), QStyle::SP_FileDialogInfoView);
    ToolButton1 = verktygsknapp(ToolBar1, "ToolButton1", QStringLiteral("Snittvinst per ranksumma"), QStyle::SP_FileDialogListView);
    ToolBtnPrint = verktygsknapp(ToolBar1, "ToolBtnPrint", QStringLiteral("Utskrift"), QStyle::SP_ComputerIcon);
    // There are no past days to list until berakna has run, which switches the button on.
    ToolBtnSumma->setEnabled(false);

    // Swaps the inherited status bar for one with four panels. StatusBar1 itself is pointed at the
    // new bar, so code using that member reaches the right one. replaceWidget takes the old bar
    // out of the layout but does not destroy it, hence the delete.
    PanelStatusBar *mall = StatusBar1;
    StatusBar1 = new PanelStatusBar({160, 200, 160, 50}, Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Panel2->layout()->replaceWidget(mall, StatusBar1);
    delete mall;

    auto *yta = new QWidget(this);
    RadioGroup1 = new QGroupBox(QStringLiteral("Tävlingsform"), yta);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1Knappar = new QButtonGroup(this);
    auto *rg = new QGridLayout(RadioGroup1);
    // The button id is the index into former(), and berakna and valjForm rely on that. Three
    // buttons go on a row: index 4 lands on row 1, column 1.
    for (std::size_t i = 0; i < former().size(); ++i) {
        auto *b = new QRadioButton(QString::fromLatin1(former()[i].typ), RadioGroup1);
        RadioGroup1Knappar->addButton(b, int(i));
        rg->addWidget(b, int(i) / 3, int(i) % 3);
    }
    // Must agree with the initial value of m_form. Checking a button from code does not emit
    // idClicked, so valjForm does not run and the dates set below stay.
    RadioGroup1Knappar->button(1)->setChecked(true);
    auto *period = new QGroupBox(QStringLiteral("Tidsperiod"), yta);
    DateTimePicker1 = new QDateEdit(QDate(2002, 1, 1), period);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(QDate(2012, 6, 26), period);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    auto *pl = new QVBoxLayout(period);
    pl->addWidget(DateTimePicker1);
    pl->addWidget(DateTimePicker2);
    DBRadioGroup1 = new QGroupBox(QStringLiteral("Beroende variabel"), yta);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    // Placering stands for beroende 1; with any other value Tid is shown as chosen. The click
    // handlers further down store 1 and 2.
    RBPlacering = new QRadioButton(QStringLiteral("Placering"), DBRadioGroup1);
    RBTid = new QRadioButton(QStringLiteral("Tid"), DBRadioGroup1);
    auto *bl = new QVBoxLayout(DBRadioGroup1);
    bl->addWidget(RBPlacering);
    bl->addWidget(RBTid);
    (m_dm.beroende == 1 ? RBPlacering : RBTid)->setChecked(true);

    auto *linje = new QGroupBox(QStringLiteral("Linjär Regression"), yta);
    Edit1 = new QLineEdit(linje);
    Edit2 = new QLineEdit(linje);
    Edit3 = new QLineEdit(linje);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3->setObjectName(QStringLiteral("Edit3"));
    auto *ll = new QGridLayout(linje);
    ll->addWidget(new QLabel(QStringLiteral("Y = a + b* ( X - Xm)"), linje), 0, 0, 1, 2);
    // Row 0 holds the formula across both columns, so the three values start on row 1.
    int rad = 1;
    for (auto [t, e] : {std::pair{"a =", Edit1}, std::pair{"b =", Edit2}, std::pair{"Xm =", Edit3}}) {
        e->setReadOnly(true);
        ll->addWidget(new QLabel(QString::fromLatin1(t), linje), rad, 0);
        ll->addWidget(e, rad++, 1);
    }

    auto *grad = new QGroupBox(QStringLiteral("Svårighetsgrad"), yta);
    Label6 = new QLabel(grad);
    Label7 = new QLabel(grad);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label7->setObjectName(QStringLiteral("Label7"));
    TrackBar1 = new QSlider(Qt::Horizontal, grad);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The slider is for display: berakna places the handle and the user cannot drag it.
    TrackBar1->setEnabled(false);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setFixedWidth(212);
    Labelmin = new QLabel(grad);
    Labelmax = new QLabel(grad);
    Labeltick = new QLabel(grad);
    LabelRes = new QLabel(grad);
    Labelmin->setObjectName(QStringLiteral("Labelmin"));
    Labelmax->setObjectName(QStringLiteral("Labelmax"));
    Labeltick->setObjectName(QStringLiteral("Labeltick"));
    LabelRes->setObjectName(QStringLiteral("LabelRes"));
    QFont f = LabelRes->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    LabelRes->setFont(f);
    auto *gl = new QGridLayout(grad);
    gl->addWidget(Label6, 0, 0);
    gl->addWidget(Label7, 0, 1, 1, 2);
    gl->addWidget(new QLabel(QStringLiteral("Svår"), grad), 1, 0);
    gl->addWidget(TrackBar1, 1, 1);
    gl->addWidget(new QLabel(QStringLiteral("Lätt"), grad), 1, 2);
    // This row shares the slider's grid column, so the smallest and largest values stand under its
    // ends. Labeltick stays between them whatever its value; the handle shows where on the scale
    // the day falls.
    auto *under = new QHBoxLayout;
    under->addWidget(Labelmin);
    under->addStretch();
    under->addWidget(Labeltick);
    under->addStretch();
    under->addWidget(Labelmax);
    gl->addLayout(under, 2, 1);
    gl->addWidget(LabelRes, 3, 0, 1, 3, Qt::AlignCenter);

    PanelUtd = new QGroupBox(QStringLiteral("Utdelning/Omsättning"), yta);
    PanelUtd->setObjectName(QStringLiteral("PanelUtd"));
    editutd = new QLineEdit(PanelUtd);
    editutd->setObjectName(QStringLiteral("editutd"));
    Edit7 = new QLineEdit(PanelUtd);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    editutd->setReadOnly(true);
    Edit7->setReadOnly(true);
    auto *ul = new QVBoxLayout(PanelUtd);
    ul->addWidget(editutd);
    ul->addWidget(Edit7);
    // Stays hidden until berakna has graded a day whose results exist.
    PanelUtd->setVisible(false);

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Utdelning och Skattning av utdelning"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *punkter = new QScatterSeries;
    punkter->setName(QStringLiteral("Utdelning"));
    punkter->setMarkerSize(7);
    auto *skattning = new QLineSeries;
    skattning->setName(QStringLiteral("Skattning"));
    skattning->setColor(Qt::red);
    // The order matters: berakna fetches the points as series 0 and the estimate line as series 1.
    chart->addSeries(punkter);
    chart->addSeries(skattning);
    auto *x = new QValueAxis;
    x->setTitleText(QStringLiteral("Ranksumma"));
    auto *y = new QValueAxis;
    y->setTitleText(QStringLiteral("Kr"));
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setMinorTickCount(0);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Both series share one pair of axes. Without the attachment they would not follow the ranges
    // that berakna sets on the axes.
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    Chart1 = new QChartView(chart, yta);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);

    ProgressBar1 = new QProgressBar(yta);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);

    // The choices and the line across the top, the grade beside the chart.
    auto *overst = new QHBoxLayout;
    overst->addWidget(RadioGroup1);
    overst->addWidget(period);
    overst->addWidget(DBRadioGroup1);
    overst->addWidget(linje, 1);
    auto *vanster = new QVBoxLayout;
    vanster->addWidget(grad);
    vanster->addWidget(PanelUtd);
    vanster->addStretch();
    auto *lay = new QGridLayout(yta);
    lay->addLayout(overst, 0, 0, 1, 2);
    lay->addLayout(vanster, 1, 0);
    lay->addWidget(Chart1, 1, 1);
    lay->addWidget(ProgressBar1, 2, 0, 1, 2);
    lay->setColumnStretch(1, 1);
    lay->setRowStretch(1, 1);
    panel2Layout()->addWidget(yta);

    // Created but not started. When it fires, Timer1Timer reads datum, bana, bannamn, typ and
    // visaoms, so the opener has to fill them within the second.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmSvarighetsgrad::Timer1Timer);
    connect(RadioGroup1Knappar, &QButtonGroup::idClicked, this, &TfrmSvarighetsgrad::valjForm);
    // clicked, unlike toggled, does not fire on setChecked, so showing the stored choice above
    // does not save it again. A failed save is reported and the computation still runs, with
    // whatever m_dm.beroende then holds.
    connect(RBPlacering, &QRadioButton::clicked, this, [this] {
        try {
            sattBeroende(m_dm, 1);
        } catch (const DbError &e) {
            ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
        }
        berakna();
    });
    connect(RBTid, &QRadioButton::clicked, this, [this] {
        try {
            sattBeroende(m_dm, 2);
        } catch (const DbError &e) {
            ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
        }
        berakna();
    });
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmSvarighetsgrad::berakna);
    connect(ToolBtnSumma, &QToolButton::clicked, this, &TfrmSvarighetsgrad::ToolBtnSummaClick);
    connect(ToolBtnStapel, &QToolButton::clicked, this, &TfrmSvarighetsgrad::ToolBtnStapelClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmSvarighetsgrad::ToolButton1Click);
    connect(ToolBtnPrint, &QToolButton::clicked, this, &TfrmSvarighetsgrad::ToolBtnPrintClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("ranksummavidrank2.htm"))); });
    laddaformpos(this, 50, 100, 1000, 640, QStringLiteral("Svårighetsgrad"));
}

// Switches to the bet type with this index and moves the period to match. Nothing is computed
// here, so after a click on a bet type the old figures stay until berakna is run.
void TfrmSvarighetsgrad::valjForm(int form)
{
    // Only a change of the choice moves the period: the preselected V75 keeps the form's own start.
    if (form < 0 || form >= int(former().size()) || form == m_form)
        return;
    m_form = form;
    // Needed when the call comes from Timer1Timer; after a click the button is checked already.
    RadioGroup1Knappar->button(form)->setChecked(true);
    const QDate idag = Clock::instance().today();
    DateTimePicker1->setDate(periodStart(form, idag));
    DateTimePicker2->setDate(idag.addDays(-1));
}

void TfrmSvarighetsgrad::Timer1Timer()
{
    Timer1->stop();
    Label6->setText(datum);
    Label7->setText(bannamn);
    // When typ is the bet type already selected, valjForm returns at once and the start date from
    // the constructor remains.
    valjForm(formIndex(typ));
    // Has to follow valjForm, which ends the period yesterday when it changes the bet type.
    DateTimePicker2->setDate(Clock::instance().today());
    // If this read fails, resultatfinns keeps its value, false unless set earlier, and the
    // computation goes ahead after the message.
    try {
        resultatfinns = m_dm.getresultatfinns(datum, bana, typ);
    } catch (const DbError &e) {
        fel(e.text());
    }
    berakna();
    // Written after berakna because that method uses the same panel for the number of days and
    // blanks it on success.
    StatusBar1->setText(1, QStringLiteral(" Omsättning: ") + tal(visaoms, 0, true));
}

void TfrmSvarighetsgrad::fel(const QString &text) { ErrorBox::show(this, text); }

// Recomputes everything for the checked bet type, the start date and the day's own fields. Results
// are taken over in stages: a database error leaves the table empty but the earlier chart and
// grade in place, and a scale without breadth updates the chart but not the grade.
void TfrmSvarighetsgrad::berakna()
{
    Vantmarkor v;
    dsRS.clear();
    ToolBtnSumma->setEnabled(true);
    // Always a valid index: the group is exclusive and the constructor checked a button, so
    // checkedId cannot be -1 here.
    const int form = RadioGroup1Knappar->checkedId();
    Resultat r;
    try {
        // Before :: the name svarighet means the namespace, although the class has a double with
        // the same name. The qualification also selects the free function instead of this method.
        r = svarighet::berakna(m_dm.db(), form, DateTimePicker1->date(), datum, bana, m_dm.beroende,
                               Clock::instance().today());
    } catch (const DbError &e) {
        fel(e.text());
        return;
    }
    // Stored before the checks below, so the table and the print get the days even when no grade
    // comes out.
    dsRS = r.dagar;
    const int L = former()[std::size_t(form)].legs;
    // The payout is cut to whole kronor, so 1234.80 shows as 1234; a missing or zero payout reads
    // Jackpot. A graded run replaces this text further down with one that names the number of
    // legs.
    if (resultatfinns)
        editutd->setText(r.dagensUtd && *r.dagensUtd > 0 ? QString::number(qint64(*r.dagensUtd)) : QStringLiteral("Jackpot"));
    // The turnover is extra information: a failed read is reported, but the rest of the window is
    // still filled in.
    try {
        const ds::Turnovers t = ds::readTurnovers(m_dm.db(), datum, bana, QString::fromLatin1(former()[std::size_t(form)].typ),
                                                  Clock::instance().today());
        // Before the results exist the larger figure is shown: a current 800 against an average of
        // 1000 gives 1000. Once they exist the current one is shown, here 800, whatever the
        // average.
        Edit7->setText(QString::number(t.aktoms > t.avgoms || resultatfinns ? t.aktoms : t.avgoms));
    } catch (const DbError &e) {
        fel(e.text());
    }
    // The maximum is kept at 1 or more, since a QProgressBar with the range 0 to 0 turns into a
    // busy indicator.
    ProgressBar1->setRange(0, std::max(1, int(r.dagar.size())));
    ProgressBar1->setValue(int(r.dagar.size()));
    StatusBar1->setText(1, QLatin1Char(' ') + QString::number(r.dagar.size()));
    if (r.fvarde0) {
        // The previous grade, scale and chart stay as they were.
        ProgressBar1->setVisible(false);
        fel(QStringLiteral("Fvärde = 0"));
        return;
    }
    // Taken over only from here on, so resultat() still gives the previous result after a database
    // error or a zero F value.
    m_r = r;
    ProgressBar1->setValue(0);
    // The casts depend on the order in which the constructor added the series: points first, then
    // the line.
    auto *punkter = static_cast<QXYSeries *>(Chart1->chart()->series().at(0));
    auto *linje = static_cast<QXYSeries *>(Chart1->chart()->series().at(1));
    punkter->clear();
    linje->clear();
    // Starts at 1 so that the axis has some height even with no days or with nothing but zero
    // payouts.
    double ymax = 1;
    for (const Dag &d : r.dagar) {
        punkter->append(d.rs, d.utd);
        linje->append(d.rs, d.skat);
        ymax = std::max(ymax, d.utd);
    }
    auto *ax = static_cast<QValueAxis *>(Chart1->chart()->axes(Qt::Horizontal).at(0));
    auto *ay = static_cast<QValueAxis *>(Chart1->chart()->axes(Qt::Vertical).at(0));
    // Front and back serve as the ends of the axis, which presumes that the days arrive in
    // ascending rank-sum order. Rounding outwards turns 12.3 to 48.1 into 12 to 49. Without days
    // the old range stays.
    if (!r.dagar.empty())
        ax->setRange(std::floor(r.dagar.front().rs), std::ceil(r.dagar.back().rs));
    // Leaves a tenth of air above the highest point: a top payout of 5000 gives an axis to 5500.
    ay->setRange(0, ymax * 1.1);
    Edit1->setText(tal(r.a, 2, true));
    Edit2->setText(tal(r.b, 2, true));
    Edit3->setText(tal(r.xm, 2, true));
    StatusBar1->setText(0, QStringLiteral(" Antal: ") + QString::number(r.dagar.size()));
    StatusBar1->setText(1, QString());
    // Set before the breadth check, so the chart per rank sum follows this day even when it cannot
    // be graded.
    tick = r.tick;
    Labelmin->setText(tal(r.min, 1));
    Labelmax->setText(tal(r.max, 1));
    Labeltick->setText(tal(r.tick, 1));
    // Without breadth there is no place on the scale to give. svarighet, the slider and the payout
    // panel keep what they had from before.
    if (!r.graderad) {
        LabelRes->setText(QStringLiteral("Skalan saknar bredd"));
        return;
    }
    svarighet = r.svarighet;
    // QSlider takes whole numbers, so the ends are rounded while the labels keep one decimal. The
    // range must be set before the value, which Qt would otherwise clamp to the old range.
    TrackBar1->setRange(int(std::nearbyint(r.min)), int(std::nearbyint(r.max)));
    // One interval spans the whole scale, so 20 to 60 gives 40 and marks only at the ends. Zero
    // must be avoided, since Qt then chooses an interval itself.
    TrackBar1->setTickInterval(std::max(1, TrackBar1->maximum() - TrackBar1->minimum()));
    TrackBar1->setValue(int(std::nearbyint(r.tick)));
    LabelRes->setText(tal(r.svarighet, 2) + QStringLiteral(" %"));
    // With 7 legs and a payout of 1234 the field reads "7 rätt 1234".
    if (resultatfinns) {
        PanelUtd->setVisible(true);
        editutd->setText(r.dagensUtd && *r.dagensUtd > 0
                             ? QString::number(L) + QStringLiteral(" rätt ") + QString::number(qint64(*r.dagensUtd))
                             : QString::number(L) + QStringLiteral(" rätt Jackpot"));
    }
}

// Opens the table dialog or brings its rows up to date. The dialog is deleted on close, which sets
// the QPointer to null, so the next click builds a new one. visa runs on every click, so a dialog
// left open since an earlier computation gets the new days.
void TfrmSvarighetsgrad::ToolBtnSummaClick()
{
    if (!dialog) {
        dialog = new TdlgPvaluUtd(*this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog->visa();
    dialog->show();
}

void TfrmSvarighetsgrad::ToolBtnStapelClick()
{    // Afterwards, chart or message, the table is back in rank-sum order.
    // Declared before the averages are computed, so that its destructor runs on both ways out of
    // the method.
    struct Atersortera
    {
        TfrmSvarighetsgrad *w;
        ~Atersortera() { w->ranksummeordning(); }
    } atersortera{this};

    // An empty result means too few days around this grade for any averages.
    const auto s = snittPerGrad(dsRS, svarighet);
    if (!s) {
        fel(QStringLiteral("För lite data för svårighetsgrad ") + tal(svarighet, 2) + QStringLiteral("%. Försök senare."));
        return;
    }
    std::vector<std::pair<QString, double>> v;
    for (const Stapel &b : *s)
        v.emplace_back(b.etikett, b.varde);
    // The chart opens in the same MDI area as this window; if the window does not sit in one, a
    // null area is passed on.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    TFrmTeeChart::oppna(sub ? sub->mdiArea() : nullptr,
                        QStringLiteral(" Snittvinst per Svårighetsgrad (") + tal(svarighet, 2) + QStringLiteral(" %)"), v);
}

// Works as ToolBtnStapelClick does, but groups the days around the day's rank sum, tick, instead
// of its grade.
void TfrmSvarighetsgrad::ToolButton1Click()
{    // Afterwards, chart or message, the table is back in rank-sum order.
    struct Atersortera
    {
        TfrmSvarighetsgrad *w;
        ~Atersortera() { w->ranksummeordning(); }
    } atersortera{this};

    const auto s = snittPerRanksumma(dsRS, tick);
    if (!s) {
        fel(QStringLiteral("För lite data för ranksumma ") + tal(tick, 1) + QStringLiteral(". Försök senare."));
        return;
    }
    std::vector<std::pair<QString, double>> v;
    for (const Stapel &b : *s)
        v.emplace_back(b.etikett, b.varde);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    TFrmTeeChart::oppna(sub ? sub->mdiArea() : nullptr,
                        QStringLiteral(" Snittvinst per ranksumma (") + tal(tick, 1) + QStringLiteral(")"), v);
}

// Sorts the shared table and brings an open dialog along. Checking the radio button from code does
// not emit idClicked, so the dialog's rows are refilled explicitly.
void TfrmSvarighetsgrad::ranksummeordning()
{
    sortera(dsRS, svarighet::Sortering::Ranksumma);
    if (dialog) {
        dialog->Sortering->button(0)->setChecked(true);
        dialog->visa();
    }
}

// Prints the days in the order dsRS has at the moment, which is the order last chosen in the table
// dialog unless a computation or chart has reset it.
void TfrmSvarighetsgrad::ToolBtnPrintClick()
{
    ReportTable t({QStringLiteral("rs"), QStringLiteral("grad"), QStringLiteral("skat"), QStringLiteral("utd"),
                   QStringLiteral("datum"), QStringLiteral("bana")});
    // The cells must come in the same order as the field names above. A day without a grade gets
    // an empty cell.
    for (const Dag &d : dsRS)
        t.addRow({tal(d.rs, 2), d.grad ? tal(*d.grad, 2) : QString(), tal(d.skat, 0, true), tal(d.utd, 0, true), d.datum,
                  d.bana});
    BandedReport r;
    r.title = QStringLiteral("Svårighetsgrad");
    // The report holds the address of the local table, so t must outlive every use of r.
    r.source = &t;
    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 14;
    titel.lineBelow = true;
    titel.items = {{0, 120, QStringLiteral("Svårighetsgrad  ") + bannamn + QLatin1Char(' ') + datum, {}, Qt::AlignLeft | Qt::AlignVCenter, 14, true},
                   {130, 0, typ, {}, Qt::AlignRight | Qt::AlignVCenter, 14, true}};
    ReportBand huvud;
    huvud.kind = ReportBand::PageHeader;
    huvud.height = 7;
    huvud.lineBelow = true;
    const QStringList rubriker{QStringLiteral("Ranksum"), QStringLiteral("Svårighetsgrad"), QStringLiteral("Skattning"),
                               QStringLiteral("Utdelning"), QStringLiteral("Datum"), QStringLiteral("Bana")};
    ReportBand rad;
    rad.kind = ReportBand::Detail;
    // Heading and value share position and alignment so that they line up: columns start at 5, 35,
    // 65 and so on, 30 apart. The value is bound by index to the table's fields, so rubriker needs
    // the same order and number of entries as the field list.
    for (int i = 0; i < rubriker.size(); ++i) {
        // The first four columns are numbers and align right; date and track align left.
        const Qt::Alignment a = i < 4 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        huvud.items << ReportItem{5.0 + i * 30, 26, rubriker[i], {}, a, 9, true};
        rad.items << ReportItem{5.0 + i * 30, 26, {}, t.fields()[i], a, 9, false};
    }
    ReportBand summa;
    summa.kind = ReportBand::Summary;
    summa.height = 10;
    summa.items = {{5, 0, QStringLiteral("Svårighetsgrad ") + tal(svarighet, 2) + QStringLiteral(" %, ranksumma ") + tal(tick, 1)
                       + QStringLiteral(", ") + QString::number(dsRS.size()) + QStringLiteral(" dagar"), {}, Qt::AlignLeft | Qt::AlignVCenter, 10, true}};
    r.bands = {titel, huvud, rad, summa};
    ReportOutput::preview(r, this);
}

// ---- the table dialog ----

TdlgPvaluUtd::TdlgPvaluUtd(TfrmSvarighetsgrad &frm)
    : QDialog(&frm)
    , m_frm(frm)
{
    setObjectName(QStringLiteral("dlgPvaluUtd"));
    setWindowTitle(QStringLiteral("Ranksumma - Utdelning"));
    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Ranksum"), QStringLiteral("Svårighetsgrad"), QStringLiteral("Skattning"),
                                        QStringLiteral("Utdelning"), QStringLiteral("Datum"), QStringLiteral("Bana")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    auto *val = new QGroupBox(QStringLiteral("Sortering"), this);
    Sortering = new QButtonGroup(this);
    auto *vl = new QGridLayout(val);
    const QStringList namn{QStringLiteral("Ranksumma"), QStringLiteral("Utdelning"), QStringLiteral("Svårighetsgrad"),
                           QStringLiteral("Datum")};
    // The id is cast straight to svarighet::Sortering in sortera, so the names must stand in the
    // order of that enum.
    for (int i = 0; i < namn.size(); ++i) {
        auto *b = new QRadioButton(namn[i], val);
        Sortering->addButton(b, i);
        vl->addWidget(b, i / 2, i % 2);
    }
    Sortering->button(0)->setChecked(true);
    auto *avsluta = new QPushButton(QStringLiteral("&Avsluta"), this);
    avsluta->setObjectName(QStringLiteral("BtnAvsluta"));
    connect(avsluta, &QPushButton::clicked, this, &QDialog::close);
    connect(Sortering, &QButtonGroup::idClicked, this, &TdlgPvaluUtd::sortera);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1);
    auto *ned = new QHBoxLayout;
    ned->addWidget(val);
    ned->addStretch();
    ned->addWidget(avsluta);
    lay->addLayout(ned);
    resize(620, 460);
}

// Sorts the window's own vector, not a copy, so the chosen order also applies to the print and
// remains after the dialog is closed.
void TdlgPvaluUtd::sortera(int val)
{
    svarighet::sortera(m_frm.dsRS, static_cast<svarighet::Sortering>(val));
    visa();
}

// Refills the grid from dsRS in its present order without sorting. It must be called after each
// change of that vector, since the grid holds text copies.
void TdlgPvaluUtd::visa()
{
    const auto &d = m_frm.dsRS;
    DBGrid1->setRowCount(int(d.size()));
    for (int i = 0; i < int(d.size()); ++i) {
        const Dag &x = d[std::size_t(i)];
        const QStringList t{tal(x.rs, 2), x.grad ? tal(*x.grad, 2) : QString(), tal(x.skat, 0, true), tal(x.utd, 0, true),
                            x.datum, x.bana};
        for (int c = 0; c < t.size(); ++c) {
            // setItem hands the item over to the table, which deletes the one it replaces, so
            // refilling needs no clearing first.
            auto *it = new QTableWidgetItem(t[c]);
            if (c < 4)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, it);
        }
    }
    // Puts the selection on the first row of the new order; an empty table has no cell to select.
    if (!d.empty())
        DBGrid1->setCurrentCell(0, 0);
}
