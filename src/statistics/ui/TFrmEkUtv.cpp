/*
 * Window that evaluates a stake on a pool bet over past race days and shows the outcome as a table
 * and a report. A click on ToolBtnBlixt checks the fields, gathers them in an EkVal and lets
 * skapaekutv do the work under WindowRun. After that visa loads the stored rows into the grid, and
 * rapport builds the report from the grid's cells, so the grid must be filled first. The flag
 * m_running is handed to the run and read by closeEvent, which refuses to close while it is set.
 */
#include "TFrmEkUtv.h"
#include "Verktygsknapp.h"

#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Heltalsfalt.h"
#include "PanelStatusBar.h"
#include "SvenskaTal.h"
#include "Tabellrapport.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "report/ReportOutput.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFrmEkUtv::TFrmEkUtv(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("FrmEkUtv"));
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    ToolBtnBlixt->setToolTip(QStringLiteral("Skapa utvärdering"));
    auto *typ = new QGroupBox(QStringLiteral("Typ"), this);
    auto *tl = new QVBoxLayout(typ);
    RadioButton3 = new QRadioButton(QStringLiteral("V75"), typ);
    RadioButton2 = new QRadioButton(QStringLiteral("V65/V64"), typ);
    RadioButton1 = new QRadioButton(QStringLiteral("V5"), typ);
    RadioButton4 = new QRadioButton(QStringLiteral("V4"), typ);
    // The names are paired by position with the buttons in the loop below, so both lists must keep
    // the same order, 3, 2, 1, 4.
    const char *namn[] = {"RadioButton3", "RadioButton2", "RadioButton1", "RadioButton4"};
    int i = 0;
    for (QRadioButton *r : {RadioButton3, RadioButton2, RadioButton1, RadioButton4}) {
        r->setObjectName(QString::fromLatin1(namn[i++]));
        tl->addWidget(r);
    }
    RadioButton3->setChecked(true);
    auto *insats = new QGroupBox(QStringLiteral("Insats"), this);
    auto *il = new QVBoxLayout(insats);
    Edit1 = new QLineEdit(insats);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    il->addWidget(Edit1);
    auto *urval = new QGroupBox(QStringLiteral("Urval"), this);
    auto *ul = new QGridLayout(urval);
    ComboBox1 = new QComboBox(urval);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The blank first entry means no track is chosen, and it is what the window starts with.
    ComboBox1->addItem(QString());
    ComboBox1->addItems(ekbanor());
    // Starts at 1 January of the year that held the day 365 days ago, normally the previous year.
    // On 31 December of a leap year, 365 days back is 1 January of the same year, so the current
    // year is used.
    DateTimePicker1 = new QDateEdit(QDate(Clock::instance().today().addDays(-365).year(), 1, 1), urval);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    ul->addWidget(new QLabel(QStringLiteral("Bana"), urval), 0, 0);
    ul->addWidget(ComboBox1, 0, 1);
    ul->addWidget(new QLabel(QStringLiteral("From datum"), urval), 1, 0);
    ul->addWidget(DateTimePicker1, 1, 1);
    auto *spikar = new QGroupBox(QStringLiteral("Spikar"), this);
    auto *sl = new QVBoxLayout(spikar);
    ComboBox2 = new QComboBox(spikar);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The blank entry reads as 0 bankers, since toInt gives 0 for an empty text.
    ComboBox2->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    RadioButton5 = new QRadioButton(QStringLiteral("Ranktal"), spikar);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    RadioButton6 = new QRadioButton(QStringLiteral("Odds"), spikar);
    RadioButton6->setObjectName(QStringLiteral("RadioButton6"));
    RadioButton7 = new QRadioButton(QStringLiteral("Streck"), spikar);
    RadioButton7->setObjectName(QStringLiteral("RadioButton7"));
    // Qt makes radio buttons exclusive among those with the same parent, so this choice is
    // independent of the bet type checked above, and each group has its own default.
    RadioButton5->setChecked(true);
    for (QWidget *w : {static_cast<QWidget *>(ComboBox2), static_cast<QWidget *>(RadioButton5), static_cast<QWidget *>(RadioButton6),
                       static_cast<QWidget *>(RadioButton7)})
        sl->addWidget(w);
    auto *maxg = new QGroupBox(QStringLiteral("Max antal hästar/lopp"), this);
    auto *ml = new QVBoxLayout(maxg);
    ComboBox3 = new QComboBox(maxg);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItem(QString());
    for (int n = 4; n <= 15; ++n)
        ComboBox3->addItem(QString::number(n));
    ml->addWidget(ComboBox3);
    auto *rad = new QHBoxLayout;
    for (QGroupBox *g : {typ, insats, urval, spikar, maxg})
        rad->addWidget(g);
    // The nine columns are addressed by number in both visa and rapport; a column added or moved
    // here must be changed there too.
    DBGrid1 = new QTableWidget(0, 9, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Insats"),
                                        QStringLiteral("Ack. insats"), QStringLiteral("Rätt"), QStringLiteral("Vinst"),
                                        QStringLiteral("Resultat"), QStringLiteral("Utdelning"), QStringLiteral("Spikar rätt")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    panel2Layout()->addLayout(rad);
    panel2Layout()->addWidget(DBGrid1, 1);
    panel2Layout()->addWidget(ProgressBar1);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TFrmEkUtv::ToolBtnBlixtClick);
    // ToolBtnBlixtClick shows the finished report through this member, so another function can be
    // put in its place without changing the click handler.
    forhandsvisa = [this](const BandedReport &r) { ReportOutput::preview(r, this); };
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("ekonomiskutvardering2.htm"))); });
    laddaformpos(this, 160, 167, 455, 321, QStringLiteral("Ekonomisk utvärdering"));
    // Shows the value of m_dm.beroende at the time the window is created.
    StatusBar1->setText(0, m_dm.beroende == 1 ? QStringLiteral("Beroende variabel  Placering") : QStringLiteral("Beroende variabel  Tid"));
}

void TFrmEkUtv::ToolBtnBlixtClick()
{
    // An empty stake is caught before parsing, so that it gets its own message instead of the one
    // about digits.
    if (Edit1->text().trimmed().isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Insats måste anges"));
        Edit1->setFocus();
        return;
    }
    EkVal val;
    // Kronor as typed: "10 000" and "12,5" read; a text that is none keeps the keyboard.
    const std::optional<double> insats = typatTal(Edit1->text());
    if (!insats) {
        avvisaFalt(Edit1, QStringLiteral("Enbart siffror kan användas"));
        return;
    }
    val.insats = *insats;
    // The blank choice becomes 0 here as well. The value is kept in the window's own member
    // besides being passed on in val.
    maxhastar = ComboBox3->currentText().toInt();
    val.maxhastar = maxhastar;
    // V75 is the fallback when none of the other three is checked, which matches the button preset
    // in the constructor. The joint choice V65/V64 is passed on as "V65".
    val.typ = RadioButton2->isChecked() ? QStringLiteral("V65") : RadioButton1->isChecked() ? QStringLiteral("V5")
              : RadioButton4->isChecked()                       ? QStringLiteral("V4")
                                                                : QStringLiteral("V75");
    val.from = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    val.spikar = ComboBox2->currentText().toInt();
    val.spiktyp = RadioButton6->isChecked() ? Spiktyp::Odds : RadioButton7->isChecked() ? Spiktyp::Streck : Spiktyp::Ranktal;
    // A track without a code would evaluate every track's days.
    try {
        const ValdBana b = valdbankod(m_dm, ComboBox1->currentText());
        // A track that cannot be used is reported as text in fel, a failing database as DbError;
        // both end the click before the run starts, leaving the grid as it was.
        if (!b.fel.isEmpty()) {
            ErrorBox::show(this, b.fel);
            return;
        }
        val.bankod = b.kod;
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // The lambda may capture val and this by reference because run returns its result here, while
    // both still exist.
    const WindowRun::Result k = WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &r) {
        const EkResultat e = skapaekutv(m_dm, val, r.progress());
        StatusBar1->setText(1, QStringLiteral(" Antal: ") + QString::number(e.rader));
    });
    // The order of the two conditions matters: visa is called first so that the grid is reloaded
    // even after a run that did not finish, while the preview opens only when the loading
    // succeeded and the run was completed.
    if (visa() && k == WindowRun::Done)
        forhandsvisa(rapport(val.typ));
}

BandedReport TFrmEkUtv::rapport(const QString &typ)
{
    // These names are the keys that the report columns further down refer to, and they stand in
    // the same order as the grid's columns, since the cells are added by position.
    ReportTable t({QStringLiteral("datum"), QStringLiteral("bana"), QStringLiteral("insats"), QStringLiteral("ackinsats"),
                   QStringLiteral("ratt"), QStringLiteral("vinst"), QStringLiteral("resultat"), QStringLiteral("utdelning"),
                   QStringLiteral("spikwinner")});
    // Each number cell carries its value (Qt::UserRole), which workbooks hold.
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        QList<ReportCell> v;
        for (int k = 0; k < 9; ++k) {
            const QTableWidgetItem *it = DBGrid1->item(r, k);
            // Date and track cells have no value under Qt::UserRole and go in as text only. A
            // valid value implies that the item exists, so it->text() is reached there without a
            // test of its own; a cell without an item becomes an empty text.
            const QVariant tal = it ? it->data(Qt::UserRole) : QVariant();
            v << (tal.isValid() ? ReportCell(it->text(), tal.toDouble()) : ReportCell(it ? it->text() : QString()));
        }
        t.addCells(v);
    }
    // Kept in the member, so the table remains after rapport has returned, until the next call
    // replaces it.
    m_tabell = t;
    const QList<Rapportkolumn> k{{"datum", "Datum", 20},        {"bana", "Bana", 10},           {"insats", "Insats", 18, true},
                                 {"ackinsats", "Ack. insats", 20, true}, {"ratt", "Rätt", 9, true}, {"vinst", "Vinst", 18, true},
                                 {"resultat", "Resultat", 18, true}, {"utdelning", "Utdelning", 18, true},
                                 {"spikwinner", "Spikar rätt", 16, true}};
    // QRLabel13 the type, QRLabel14 the track chosen.
    return tabellrapport(QStringLiteral("Ekonomisk utvärdering"), {typ, ComboBox1->currentText()}, k, m_tabell);
}

bool TFrmEkUtv::visa()
{
    QList<EkRad> rader;
    try {
        // Loaded before the grid is touched: if the database fails, the earlier rows stay in view
        // and false keeps the caller from opening a preview.
        rader = laddaek(m_dm.db());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return false;
    }
    // Setting the count removes surplus rows from an earlier run; in the rows that remain, setItem
    // replaces the old item and deletes it.
    DBGrid1->setRowCount(int(rader.size()));
    for (int r = 0; r < rader.size(); ++r) {
        const EkRad &e = rader.at(r);
        // The values stand in column order from column 2 on, so index 0 is the stake in column 2
        // and index 6 the correct bankers in column 8.
        const QList<double> tal{e.insats, e.ackinsats, double(e.ratt), double(e.vinst), double(e.resultat), double(e.utdelning),
                                double(e.spikwinner)};
        DBGrid1->setItem(r, 0, new QTableWidgetItem(e.datum));
        DBGrid1->setItem(r, 1, new QTableWidgetItem(e.bana));
        for (int k = 0; k < tal.size(); ++k) {
            // Only the first two, the stake and the accumulated stake, are shown with decimals;
            // the others are converted back to whole numbers for display.
            auto *it = new QTableWidgetItem(k < 2 ? SvenskaTal::tal(tal.at(k), 2, true) : SvenskaTal::heltal(qint64(tal.at(k))));
            // The unformatted number is stored beside the text, so rapport need not parse the
            // Swedish formatting back into a value.
            it->setData(Qt::UserRole, tal.at(k));
            DBGrid1->setItem(r, k + 2, it);
        }
    }
    return true;
}

void TFrmEkUtv::closeEvent(QCloseEvent *e)
{
    // The run still writes to this window's status bar and progress bar, so the window must not go
    // away underneath it. Once the run has ended, closing is left to the base class.
    if (m_running) {
        e->ignore();
        return;
    }
    TfrmMall2::closeEvent(e);
}
