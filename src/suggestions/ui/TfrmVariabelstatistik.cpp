/*
 * Shows how the winners, or the starters, of a period spread over the classes of one variable's
 * range. The constructor builds the controls and reads the variables into m_poster, which exekvera
 * later searches by id. A click on ToolBtnBlixt goes through ToolBtnBlixtClick, which stops an
 * empty variable, and on to exekvera. There the Variabelstatistik functions do the calculation,
 * and the result is spread over the edit fields, the dataset behind the grid and a freshly built
 * chart.
 */
#include "TfrmVariabelstatistik.h"
#include "Heltalsfalt.h"
#include "Verktygsknapp.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

// The controls and connections are made first and the variables read near the end, inside a try,
// so a DbError there gives a message and a window with an empty list rather than an exception out
// of the constructor.
TfrmVariabelstatistik::TfrmVariabelstatistik(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmVariabelstatistik"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna"));
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    auto *vanster = new QVBoxLayout;
    auto *form = new QFormLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable, so the text may be something other than a list item; exekvera therefore works from
    // the text and uses the index only to recognise the first item.
    ComboBox1->setEditable(true);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    form->addRow(QStringLiteral("Variabel"), ComboBox1);
    form->addRow(QStringLiteral("Från"), DateTimePicker1);
    form->addRow(QStringLiteral("Till"), DateTimePicker2);
    vanster->addLayout(form);
    auto *lopp = new QGroupBox(QStringLiteral("Lopp"), this);
    lopp->setObjectName(QStringLiteral("RadioGroup1"));
    auto *ll = new QGridLayout(lopp);
    auto *loppval = new QButtonGroup(this);
    // The position in this list is the number that exekvera hands on as the race choice, 0 for V75
    // up to 6 for all races. A changed order or length must be followed in the loops over
    // RadioGroup1 and in the default of 6.
    const char *loppText[] = {"V75", "V86", "V65", "V64", "V5", "V4", "Alla lopp"};
    for (int i = 0; i < 7; ++i) {
        RadioGroup1[i] = new QRadioButton(QString::fromLatin1(loppText[i]), lopp);
        loppval->addButton(RadioGroup1[i], i);
        // Four buttons to a row: index 5 lands in row 1, column 1.
        ll->addWidget(RadioGroup1[i], i / 4, i % 4);
    }
    RadioGroup1[6]->setChecked(true);
    vanster->addWidget(lopp);
    auto *satt = new QGroupBox(QStringLiteral("Visa"), this);
    satt->setObjectName(QStringLiteral("RadioGroup2"));
    auto *sl = new QVBoxLayout(satt);
    auto *sattval = new QButtonGroup(this);
    RadioGroup2[0] = new QRadioButton(QStringLiteral("Vinnare"), satt);
    RadioGroup2[1] = new QRadioButton(QStringLiteral("Antal starter"), satt);
    for (int i = 0; i < 2; ++i) {
        sattval->addButton(RadioGroup2[i], i);
        sl->addWidget(RadioGroup2[i]);
    }
    RadioGroup2[0]->setChecked(true);
    vanster->addWidget(satt);
    auto *falt = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    Edit4 = new QLineEdit(this);
    int n = 0;
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        e->setObjectName(QStringLiteral("Edit%1").arg(++n));
    // Only Edit3, the wanted share of winners, takes input. The other three are written by
    // exekvera.
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    Edit4->setReadOnly(true);
    falt->addRow(QStringLiteral("Minimum"), Edit1);
    falt->addRow(QStringLiteral("Maximum"), Edit2);
    falt->addRow(QStringLiteral("Andel vinnare %"), Edit3);
    falt->addRow(QStringLiteral("Gränsvärde"), Edit4);
    vanster->addLayout(falt);

    const QMetaType heltal(QMetaType::Int), flyt(QMetaType::Double);
    dsgrans = new ClientDataSet(dm.db(), this);
    dsgrans->setObjectName(QStringLiteral("dsgrans"));
    // The columns exist from the start so that the grid has something to show before the first
    // calculation. exekvera creates the same five again, and the labels and decimals below find
    // them by name, so the two lists must stay alike.
    dsgrans->createDataSet({{QStringLiteral("nr"), heltal},
                            {QStringLiteral("grans1"), flyt},
                            {QStringLiteral("grans2"), flyt},
                            {QStringLiteral("win"), heltal},
                            {QStringLiteral("tot"), heltal}});
    dsrcgrans = new DataSetModel(dsgrans, this);
    dsrcgrans->setReadOnly(true);
    dsrcgrans->setDisplayLabel(QStringLiteral("nr"), QStringLiteral("Nr"));
    dsrcgrans->setDisplayLabel(QStringLiteral("grans1"), QStringLiteral("Från"));
    dsrcgrans->setDisplayLabel(QStringLiteral("grans2"), QStringLiteral("Till"));
    dsrcgrans->setDisplayLabel(QStringLiteral("win"), QStringLiteral("Vinnare"));
    dsrcgrans->setDisplayLabel(QStringLiteral("tot"), QStringLiteral("Starter"));
    dsrcgrans->setDecimals(QStringLiteral("grans1"), 2);
    dsrcgrans->setDecimals(QStringLiteral("grans2"), 2);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcgrans);
    DBGrid1->setMinimumWidth(330);
    vanster->addWidget(DBGrid1, 3);

    auto *chart = new QChart;
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setMinimumSize(500, 350);
    Series1 = new QBarSet(QStringLiteral("Totalt"));
    Series2 = new QBarSet(QStringLiteral("Ditt urval"));
    auto *rad = new QHBoxLayout;
    rad->addLayout(vanster);
    rad->addWidget(Chart1, 1);
    panel2Layout()->addLayout(rad, 1);
    DBNavigator1->setDataSet(dsgrans);
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmVariabelstatistik::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmVariabelstatistik::ToolBtnHelpClick);
    // The wanted share and its limit apply to winners only, so a switch to the number of starters
    // empties both fields. exekvera also ignores the share in that mode.
    connect(RadioGroup2[1], &QRadioButton::toggled, this, [this](bool pa) {
        if (pa) {
            Edit3->clear();
            Edit4->clear();
        }
    });

    const QDate idag = Clock::instance().today();
    // The proposed period ends yesterday and leaves today out. Counted with both end dates it
    // covers 366 days.
    DateTimePicker1->setDate(idag.addDays(-366));
    DateTimePicker2->setDate(idag.addDays(-1));
    try {
        m_poster = Variabelstatistik::variabler(dm);
        for (const Variabelstatistik::Post &p : m_poster)
            ComboBox1->addItem(p.text);
        // A combo box selects its first item by itself when it is filled. Index -1 undoes that, so
        // the check in ToolBtnBlixtClick holds until the user has chosen a variable.
        ComboBox1->setCurrentIndex(-1);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    laddaformpos(this, 30, 80, 1160, 590, QStringLiteral("Variabelstatistik"));
}

// Blanks alone count as no variable. exekvera does not repeat this check, so a caller that goes
// straight to it must see to the text first.
void TfrmVariabelstatistik::ToolBtnBlixtClick()
{
    if (ComboBox1->currentText().trimmed().isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Variabel måste anges"));
        ComboBox1->setFocus();
        return;
    }
    exekvera();
}

void TfrmVariabelstatistik::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("help/variabelstatistik.htm")));
}

// Reads the choices, fetches the result and then replaces what is shown. A DbError returns before
// anything has been written, so the previous result stays on screen.
void TfrmVariabelstatistik::exekvera()
{
    const QString text = ComboBox1->currentText().trimmed();
    // The first item carries no leading id and stands for id 0. Both tests are needed, since
    // typing in an editable combo box can change the text while the index remains 0.
    const bool ranking = ComboBox1->currentIndex() == 0 && text == ComboBox1->itemText(0);
    // The other items begin with their id, then a blank and the name: "7 Vikt kg" gives varid 7
    // and namn "Vikt kg".
    const int varid = ranking ? 0 : text.section(QLatin1Char(' '), 0, 0).toInt();
    const QString namn = ranking ? QStringLiteral("Ranking") : text.section(QLatin1Char(' '), 1);
    // Stays true for an id that is not in m_poster, for example after a failed read of the
    // variables.
    bool plus = true;
    for (const Variabelstatistik::Post &p : m_poster)
        if (p.id == varid)
            plus = p.plus;
    int lopp = 6;
    for (int i = 0; i < 7; ++i)
        if (RadioGroup1[i]->isChecked())
            lopp = i;
    Variabelstatistik::Resultat r;
    try {
        r = Variabelstatistik::exekvera(m_dm, varid, DateTimePicker1->date(), DateTimePicker2->date(), lopp);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    Edit1->setText(r.minimum.toString());
    Edit2->setText(r.maximum.toString());
    const bool vinnare = RadioGroup2[0]->isChecked();
    // Filled in by grans and passed on to dittUrval below; it remains 0 when no limit is asked
    // for.
    int g = 0;
    // A limit is worked out only for winners and only when a share has been entered. The same flag
    // later decides whether the second bar set is drawn.
    const bool medGrans = vinnare && !Edit3->text().trimmed().isEmpty();
    if (medGrans) {
        // Without a whole number in the field the run ends here, before the grid and the chart are
        // touched.
        const std::optional<int> tal = heltalIFalt(Edit3);
        if (!tal)
            return;
        const int h = *tal;
        double granstal = 0;
        // Written with two decimals in the Swedish way, so 12.5 is shown as 12,50.
        if (Variabelstatistik::grans(r, plus, h, granstal, g))
            Edit4->setText(QLocale(QLocale::Swedish).toString(granstal, 'f', 2));
    }
    // The controls are held off while the rows are replaced and let on again after first(). Put no
    // return between the two calls, or the grid stays disconnected.
    dsgrans->disableControls();
    dsgrans->createDataSet({{QStringLiteral("nr"), QMetaType(QMetaType::Int)},
                            {QStringLiteral("grans1"), QMetaType(QMetaType::Double)},
                            {QStringLiteral("grans2"), QMetaType(QMetaType::Double)},
                            {QStringLiteral("win"), QMetaType(QMetaType::Int)},
                            {QStringLiteral("tot"), QMetaType(QMetaType::Int)}});
    // The values are given by position and must follow the column order above: nr, grans1, grans2,
    // win, tot.
    for (const Variabelstatistik::Klass &k : r.klasser)
        dsgrans->appendLoaded({k.nr, k.grans1, k.grans2, k.win, k.tot});
    dsgrans->first();
    dsgrans->enableControls();

    QChart *chart = Chart1->chart();
    // This deletes the old series together with the bar sets they own, so Series1 and Series2 must
    // be given new sets before they are used again.
    chart->removeAllSeries();
    // Axes are not removed along with the series; without this loop every new run would add
    // another pair beside the old ones.
    for (QAbstractAxis *a : chart->axes())
        chart->removeAxis(a);
    chart->legend()->setVisible(true);
    chart->setTitle((vinnare ? QStringLiteral("Vinnare för ") : QStringLiteral("Antal för ")) + namn);
    Series1 = new QBarSet(QStringLiteral("Totalt"));
    Series2 = new QBarSet(QStringLiteral("Ditt urval"));
    const QList<double> urval = Variabelstatistik::dittUrval(r, plus, g);
    QStringList kategorier;
    // Categories and both sets get one entry per class, so bar and label stay in step. A class
    // without starters gets the height 0 instead of a share of nothing; with starters counted, the
    // height is tot itself. urval is read by the same index and needs a value for each class.
    for (int i = 0; i < r.klasser.size(); ++i) {
        kategorier << QString::number(r.klasser[i].nr);
        *Series1 << (vinnare ? (r.klasser[i].tot > 0 ? r.andel(i) : 0.0) : double(r.klasser[i].tot));
        *Series2 << (medGrans ? urval[i] : 0.0);
    }
    auto *serie = new QBarSeries;
    serie->append(Series1);
    if (medGrans)
        serie->append(Series2);
    // The series has to be in the chart, and each axis too, before attachAxis can tie them
    // together.
    chart->addSeries(serie);
    auto *x = new QBarCategoryAxis;
    x->append(kategorier);
    chart->addAxis(x, Qt::AlignBottom);
    serie->attachAxis(x);
    auto *y = new QValueAxis;
    chart->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(y);
}
