/*
 * Calculates how winners spread over the bands A to D for a choice of games, period and grouping,
 * and shows the result as a grid, a bar chart and a summary window. ToolBtnBlixtClick gathers the
 * choices, runs berakabcd and then calls ToolBtnSearchClick, which loads the rows into m_rader and
 * fills the grid. The chart and the summary read m_rader and not the database, so they need a load
 * first; m_oppen records that one has succeeded. grupp and gruppnamn turn the same radio buttons
 * into the code used for loading and the name shown.
 */
#include "Tfrmabcd.h"
#include "Verktygsknapp.h"

#include "BarChart.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "InnanforSkarmen.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "Tfrmteechartstaplar.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QPushButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPushButton>

namespace {
// Both period dates go into AbcdVal as text in this form, and the pickers display the same.
const QString Datumformat = QStringLiteral("yyyy-MM-dd");

// The user's colour of band 1..4 (A..D), as the ranking displays show it.
QColor bandfarg(const Tdm &dm, int band)
{
    // White is the starting colour, and it stands if getColor leaves the three values alone.
    quint8 r = 255, g = 255, b = 255;
    // Band 1 gives the name "A", and band 3 gives u'A' + 3 - 1, that is "C".
    dm.getColor(QString(QChar(u'A' + band - 1)), r, g, b);
    return QColor(r, g, b);
}
} // namespace

Tfrmabcd::Tfrmabcd(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmabcd"));
    // The inherited help button opens the chart in this window; the help page is reached through
    // the "?" button added below.
    ToolBtnHelp->setToolTip(QStringLiteral("Grafik"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna"));
    ToolBtnSearch->setToolTip(QStringLiteral("Visa"));
    ToolButton2 = new QToolButton(ToolBar1);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setText(QStringLiteral("Sammanställning"));
    ToolButton2->setToolTip(QStringLiteral("Sammanställning"));
    ToolBar1->addWidget(ToolButton2);
    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("?"));
    ToolBar1->addWidget(ToolButton1);

    auto *urval = new QGroupBox(QStringLiteral("Urval"), this);
    auto *ul = new QHBoxLayout(urval);
    CheckBox1 = new QCheckBox(QStringLiteral("V75"), urval);
    CheckBox2 = new QCheckBox(QStringLiteral("V65"), urval);
    CheckBox3 = new QCheckBox(QStringLiteral("V5"), urval);
    CheckBox4 = new QCheckBox(QStringLiteral("Alla"), urval);
    // The counter gives the object names CheckBox1 to CheckBox4 in the order of the list, so the
    // list must follow the member names.
    int i = 1;
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) {
        c->setObjectName(QStringLiteral("CheckBox%1").arg(i++));
        ul->addWidget(c);
    }
    CheckBox1->setChecked(true);
    // The choices one under the other, so that the row of boxes fits a screen of 800 pixels.
    auto *typ = new QGroupBox(QStringLiteral("Typ"), this);
    auto *tl = new QVBoxLayout(typ);
    // Radio buttons exclude each other within one parent, so these three and the two under
    // "Beroende" need separate group boxes.
    RadioButton1 = new QRadioButton(QStringLiteral("Division"), typ);
    RadioButton2 = new QRadioButton(QStringLiteral("Avdelning"), typ);
    RadioButton3 = new QRadioButton(QStringLiteral("Ekvation"), typ);
    i = 1;
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3}) {
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i++));
        tl->addWidget(r);
    }
    RadioButton1->setChecked(true);
    auto *period = new QGroupBox(QStringLiteral("Period"), this);
    auto *pl = new QHBoxLayout(period);
    // This start date together with today as the end is what ToolBtnBlixtClick recognises as an
    // untouched period. Change the date in both places or that test no longer matches.
    DateTimePicker1 = new QDateEdit(QDate(1994, 1, 1), period);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(Clock::instance().today(), period);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(Datumformat);
        d->setCalendarPopup(true);
        pl->addWidget(d);
    }
    auto *beroende = new QGroupBox(QStringLiteral("Beroende"), this);
    auto *bl = new QVBoxLayout(beroende);
    RadioButton4 = new QRadioButton(QStringLiteral("Placering"), beroende);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    RadioButton5 = new QRadioButton(QStringLiteral("Tid"), beroende);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    bl->addWidget(RadioButton4);
    bl->addWidget(RadioButton5);
    (m_dm.beroende == 1 ? RadioButton4 : RadioButton5)->setChecked(true);
    auto *rad = new QHBoxLayout;
    for (QGroupBox *g : {urval, typ, period, beroende})
        rad->addWidget(g);

    // The column order is a group name, four pairs of wins and percent, and a total. The colouring
    // in ToolBtnSearchClick counts on it.
    DBGrid1 = new QTableWidget(0, 10, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Division"), QStringLiteral("A Segrar"), QStringLiteral("%"),
                                        QStringLiteral("B Segrar"), QStringLiteral("%"), QStringLiteral("C Segrar"), QStringLiteral("%"),
                                        QStringLiteral("D Segrar"), QStringLiteral("%"), QStringLiteral("Totalt antal segrar")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    panel2Layout()->addLayout(rad);
    panel2Layout()->addWidget(DBGrid1, 1);
    panel2Layout()->addWidget(ProgressBar1);

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &Tfrmabcd::ToolBtnBlixtClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &Tfrmabcd::ToolBtnSearchClick);
    // ToolBtnHelpClick returns null after telling the user that there is nothing to chart, hence
    // the test before show.
    connect(ToolBtnHelp, &QToolButton::clicked, this, [this] {
        if (auto *g = ToolBtnHelpClick())
            g->show();
    });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    connect(ToolButton1, &QToolButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("abcd_statistik2.htm"))); });
    // The heading of the first column follows the choice at once, while the rows are fetched by
    // "Visa" or "Beräkna". The table takes over the new item and deletes the one it replaces.
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::toggled, this, [this] {
            DBGrid1->setHorizontalHeaderItem(0, new QTableWidgetItem(gruppnamn()));
        });
    // Connected after the saved choice was checked above, so opening the window does not write the
    // setting. A change fires toggled for both buttons, and the test on pa leaves one write.
    connect(RadioButton4, &QRadioButton::toggled, this, [this](bool pa) {
        if (!pa)
            return;
        // The error is caught inside the slot because an exception must not pass out through Qt's
        // signal handling.
        try {
            sparaberoende(m_dm, 1);
        } catch (const DbError &e) {
            ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
        }
    });
    connect(RadioButton5, &QRadioButton::toggled, this, [this](bool pa) {
        if (!pa)
            return;
        try {
            // 1 stands for RadioButton4 and 2 for RadioButton5; when the window is built, any
            // saved value other than 1 selects RadioButton5.
            sparaberoende(m_dm, 2);
        } catch (const DbError &e) {
            ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
        }
    });
    visaVerktygsknapp(ToolBtnEmpty, false);
    laddaformpos(this, 20, 30, 788, 480, QStringLiteral("Statistik per ABCD"));
}

// The code decides both what is calculated and which rows are loaded. Division is the fallback
// when neither of the other two is checked.
QChar Tfrmabcd::grupp() const
{
    return RadioButton2->isChecked() ? u'A' : RadioButton3->isChecked() ? u'E' : u'D';
}

// Tests the buttons in the same order as grupp; a new grouping has to be added to both.
QString Tfrmabcd::gruppnamn() const
{
    return RadioButton2->isChecked() ? QStringLiteral("Avdelning") : RadioButton3->isChecked() ? QStringLiteral("Ekvation")
                                                                                                : QStringLiteral("Division");
}

// Reads every choice into val before the run starts, so the calculation works on one fixed set of
// values.
void Tfrmabcd::ToolBtnBlixtClick()
{
    StatusBar1->setText(3, QStringLiteral(" A < %1  B < %2  C < %3  D < %4").arg(m_dm.ub1).arg(m_dm.ub2).arg(m_dm.ub3).arg(m_dm.ub4));
    AbcdVal val;
    val.v75 = CheckBox1->isChecked();
    val.v65 = CheckBox2->isChecked();
    val.v5 = CheckBox3->isChecked();
    val.alla = CheckBox4->isChecked();
    val.typ = grupp();
    val.from = DateTimePicker1->date().toString(Datumformat);
    val.tom = DateTimePicker2->date().toString(Datumformat);
    // True only while both dates stand at their defaults; moving either of them by a single day
    // makes it false.
    val.utanDatum = DateTimePicker1->date() == QDate(1994, 1, 1) && DateTimePicker2->date() == Clock::instance().today();
    WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &) {
        // Only the equation grouping needs a model name, read from the settings row; the others
        // leave modell as AbcdVal made it.
        if (val.typ == u'E') {
            val.modell = m_dm.db().scalar(QStringLiteral("SELECT modell FROM parm WHERE id = 1")).toString();
            StatusBar1->setText(2, QStringLiteral(" Urval: ") + val.modell);
        }
        StatusBar1->setText(0, QStringLiteral(" Beräknar statistik"));
        const int n = berakabcd(m_dm, val);
        StatusBar1->setText(1, QStringLiteral(" Antal: ") + QString::number(n));
    });
    // Brings the rows into m_rader and the grid, so that chart and summary work on what the
    // database now holds.
    ToolBtnSearchClick();
}

void Tfrmabcd::ToolBtnSearchClick()
{
    try {
        // If loading throws, the assignment does not happen: the former rows, the grid and m_oppen
        // all stay as they were.
        m_rader = laddaabcd(m_dm.db(), grupp());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    // Set even when no rows came back. The summary then opens with its titles alone, while the
    // chart checks for an empty list itself.
    m_oppen = true;
    DBGrid1->setRowCount(int(m_rader.size()));
    // Counted from 0 here, unlike the table in ToolButton2Click, where the band number is the
    // index.
    const QColor farg[4] = {bandfarg(m_dm, 1), bandfarg(m_dm, 2), bandfarg(m_dm, 3), bandfarg(m_dm, 4)};
    for (int r = 0; r < m_rader.size(); ++r) {
        const AbcdRad &a = m_rader.at(r);
        const QStringList c{a.modell, QString::number(a.segrara), QString::number(a.proca), QString::number(a.segrarb),
                            QString::number(a.procb), QString::number(a.segrarc), QString::number(a.procc), QString::number(a.segrard),
                            QString::number(a.procd), QString::number(a.totalt())};
        for (int k = 0; k < c.size(); ++k) {
            auto *item = new QTableWidgetItem(c.at(k));
            // Each pair of columns shares a band: k = 1 and 2 give index 0 (A), k = 7 and 8 give
            // index 3 (D). The group name in column 0 and the total in column 9 stay uncoloured.
            if (k >= 1 && k <= 8)
                item->setBackground(farg[(k - 1) / 2]);
            DBGrid1->setItem(r, k, item);
        }
    }
}

// Charts the current row's four percentages and returns the window unshown; the caller shows it.
Tfrmteechartstaplar *Tfrmabcd::ToolBtnHelpClick()
{
    const int r = DBGrid1->currentRow();
    if (!m_oppen || m_rader.isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Ingen statistik vald"));
        return nullptr;
    }
    // currentRow is -1 when nothing is selected, and the first row is charted then. The check for
    // an empty list above makes index 0 valid.
    const AbcdRad &a = m_rader.at(r >= 0 && r < m_rader.size() ? r : 0);
    auto *g = new Tfrmteechartstaplar(this);
    g->Button1->hide();
    g->Chart1->setTitle(gruppnamn() + QStringLiteral(" ") + a.modell + QStringLiteral(" andel vinnare per grupp"));
    g->Chart1->add(a.proca, QStringLiteral("A"));
    g->Chart1->add(a.procb, QStringLiteral("B"));
    g->Chart1->add(a.procc, QStringLiteral("C"));
    g->Chart1->add(a.procd, QStringLiteral("D"));
    return g;
}

// Turns the grid on its side: each group becomes a column, with the measures as rows. Returns null
// until rows have been loaded once.
QWidget *Tfrmabcd::ToolButton2Click()
{
    if (!m_oppen)
        return nullptr;
    auto *w = new QWidget(this, Qt::Window);
    w->setObjectName(QStringLiteral("frmAbcdgrid"));
    w->setWindowTitle(QStringLiteral("ABCD statistik"));
    // Each click makes a new window that deletes itself when closed, so a caller must not keep the
    // returned pointer past that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    auto *l = new QVBoxLayout(w);
    auto *rubrik = new QLabel(gruppnamn(), w);
    rubrik->setObjectName(QStringLiteral("Label1"));
    // The 17 rows match the entries of titlar and band below; a new row means changing all three,
    // and the row numbers given to satt. Column 0 holds the titles.
    auto *g = new QTableWidget(17, int(m_rader.size()) + 1, w);
    g->setObjectName(QStringLiteral("StringGrid1"));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setColumnWidth(0, 110);
    const char *const titlar[17] = {"", "Snitt rank", "Snitt ranktal", "", "Antal 1:a rank (A)", "Antal 2:a rank (B)",
                                    "Antal 3:e rank (B)", "Antal 4:e rank (C)", "Antal 5:e rank (C)", "Antal övriga", "",
                                    "% A hästar", "% B hästar", "% C hästar", "% övriga", "", "% A+B+C hästar"};
    // The band whose colour each row takes, with 0 for none. Ranks 2 and 3 share B, ranks 4 and 5
    // share C, and the others take D.
    const int band[17] = {0, 4, 4, 0, 1, 2, 2, 3, 3, 4, 0, 1, 2, 3, 4, 0, 3};
    // The empty colour at index 0 lets band numbers be used directly as indexes; satt never
    // applies it.
    const QColor farg[5] = {QColor(), bandfarg(m_dm, 1), bandfarg(m_dm, 2), bandfarg(m_dm, 3), bandfarg(m_dm, 4)};
    // Cells without text stay uncoloured, as do the heading row and the separating rows, whose
    // band is 0.
    auto satt = [&](int rad, int kol, const QString &t) {
        auto *item = new QTableWidgetItem(t);
        if (rad > 0 && band[rad] > 0 && !t.isEmpty())
            item->setBackground(farg[band[rad]]);
        g->setItem(rad, kol, item);
    };
    for (int r = 0; r < 17; ++r)
        satt(r, 0, QString::fromUtf8(titlar[r]));
    for (int c = 0; c < m_rader.size(); ++c) {
        const AbcdRad &a = m_rader.at(c);
        const int tot = a.totalt();
        satt(0, c + 1, a.modell);
        // A group without wins would divide by zero, so its averages and percentages are left
        // blank while its counts are still written.
        if (tot > 0) {
            // Rounds to two decimals: a sum of 250 over 120 wins gives 208.33, rounded to 208,
            // shown as 2.08.
            satt(1, c + 1, QString::number(std::round(a.rank * 100.0 / tot) / 100.0));
            satt(2, c + 1, QString::number(std::round(a.ranktal * 100.0 / tot) / 100.0));
        }
        const int ranker[6] = {a.rank1, a.rank2, a.rank3, a.rank4, a.rank5, a.rankovriga};
        // The six counts land in rows 4 to 9, rank 1 in row 4 and the other ranks in row 9.
        for (int k = 0; k < 6; ++k)
            satt(4 + k, c + 1, QString::number(ranker[k]));
        if (tot > 0) {
            // Multiplying by 100 before dividing keeps the share in whole numbers: 30 of 120 gives
            // 25, where 30 / 120 alone would give 0.
            satt(11, c + 1, QString::number(a.segrara * 100 / tot));
            satt(12, c + 1, QString::number(a.segrarb * 100 / tot));
            satt(13, c + 1, QString::number(a.segrarc * 100 / tot));
            satt(14, c + 1, QString::number(a.segrard * 100 / tot));
            // Worked out from the summed wins, not from the three shares: in whole numbers 2 + 2 +
            // 2 of 7 gives 85, while three shares of 28 add up to 84.
            satt(16, c + 1, QString::number((a.segrara + a.segrarb + a.segrarc) * 100 / tot));
        }
    }
    l->addWidget(rubrik);
    l->addWidget(g, 1);
    // Its width shows the groups side by side; on a smaller screen it stays inside.
    w->resize(900, 480);
    // Comes after resize, as it is the wanted size that has to be fitted to the screen.
    innanforSkarmen(w);
    w->show();
    return w;
}

void Tfrmabcd::closeEvent(QCloseEvent *e)
{
    // The run works on this window's widgets and members, so the window must outlive it.
    if (m_running) {
        e->ignore();
        return;
    }
    TfrmMall2::closeEvent(e);
}
