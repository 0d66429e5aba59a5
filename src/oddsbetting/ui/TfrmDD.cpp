/*
 * Sets up a double, two races whose winners are to be picked, and shows the own odds and the
 * operator's odds in two grids with leg 1 down and leg 2 across. A race day is chosen by
 * FormCreate or by the search; preparera then reads its legs, sizes the grids and starts Timer1.
 * When that fires, skapaaisdd fills the operator grid, initddarr the own grid and greencount the
 * status bar, in that order. The day's double and the lunch double have separate ids and counts,
 * and lopp returns those of the double shown. Clicks in the operator grid change the choices in
 * val, which the cell colours reflect.
 */
#include "TfrmDD.h"

#include "BarProgress.h"
#include "report/BandedReport.h"
#include "Clock.h"
#include "DbError.h"
#include "DdOddsLaddning.h"
#include "DdOperatorsida.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "MemberFiles.h"
#include "OddsNotifier.h"
#include "PanelStatusBar.h"
#include "WindowOpeners.h"
#include "RaceRanking.h"
#include "report/ReportOutput.h"
#include "Tdlgddoddsrank.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "TfrmOddsBrowser.h"
#include "Tqrddodds.h"
#include "UnitLib.h"
#include "Webbplats.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Points to the window created last and becomes null by itself when that window is deleted.
QPointer<TfrmDD> frmDD;

namespace {

// An invalid colour is the answer for Ingen, and the delegate then leaves the background as the
// style set it. The white start values hold for a value that no case covers.
QColor ddfarg(DdFarg f)
{
    quint8 r = 255, g = 255, b = 255;
    switch (f) {
    case DdFarg::Gron: Tdm::getgreencolor(r, g, b); break;
    case DdFarg::Rod: Tdm::getredcolor(r, g, b); break;
    case DdFarg::Bla: Tdm::getbluecolor(r, g, b); break;
    case DdFarg::Gul: Tdm::getyellowcolor(r, g, b); break;
    case DdFarg::Vit: Tdm::getwhitecolor(r, g, b); break;
    case DdFarg::Ingen: return {};
    }
    return QColor(r, g, b);
}

// Paints a data cell of a grid in the colour its window gives it.
class FargDelegate : public QStyledItemDelegate
{
public:
    using Farg = std::function<DdFarg(int c, int r)>;
    FargDelegate(Farg farg, QObject *parent) : QStyledItemDelegate(parent), m_farg(std::move(farg)) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Row 0 and column 0 carry the post numbers and are not coloured.
        if (index.row() < 1 || index.column() < 1)
            return;
        const QColor c = ddfarg(m_farg(index.column(), index.row()));
        if (c.isValid())
            option->backgroundBrush = c;
    }

private:
    Farg m_farg;
};

QToolButton *knapp(QToolBar *tb, const char *name, const QString &hint, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(tb);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setText(hint);
    b->setIcon(tb->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(32, 31);
    tb->addWidget(b);
    return b;
}

QLineEdit *falt(QWidget *parent, const char *name, int width, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(width);
    e->setReadOnly(readOnly);
    return e;
}

// One row and one column more than the highest number of posts, since index 0 holds the post
// numbers. A post number can then be used directly as row or column.
QTableWidget *ddgrid(QWidget *parent, const char *name)
{
    auto *g = new QTableWidget(DdPoster + 1, DdPoster + 1, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    // Wide enough for the highest odds, 9999, in the grid's own font.
    g->horizontalHeader()->setDefaultSectionSize(qMax(30, g->fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 10));
    g->verticalHeader()->setDefaultSectionSize(22);
    // A contiguous selection is a single rectangle, which is why StringGrid3Click can settle for
    // the first selected range.
    g->setSelectionMode(QAbstractItemView::ContiguousSelection);
    return g;
}

} // namespace

TfrmDD::TfrmDD(QMdiArea *mdi, Tdm &dm, MemberSource files, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_mdi(mdi)
    , m_files(std::move(files))
{
    setObjectName(QStringLiteral("frmDD"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Without a source from the caller, the member account is loaded anew at each call, so changed
    // account details take effect at the next load.
    if (!m_files)
        m_files = [] { return std::unique_ptr<MemberFiles>(new MemberArea(loadMemberAccount())); };
    // These three hooks hold what would open a page, a preview or a modal dialog, so that a caller
    // can replace them after construction.
    oppnaSida = [](const QUrl &u) { Webbplats::oppna(u); };
    visaRapport = [this](const BandedReport &r) { ReportOutput::preview(r, this); };
    visaOddsrank = [](Tdlgddoddsrank *d) { d->exec(); };
    buildUi();
    frmDD = this;
    // The window needs its MDI frame before FormCreate runs, because the sizing there looks for a
    // QMdiSubWindow as parent. The widgets must exist by then too, as FormCreate writes to them.
    if (mdi)
        laggTillMdi(mdi, this);
    FormCreate();
}

TfrmDD::~TfrmDD() = default;

void TfrmDD::buildUi()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 = knapp(ToolBar1, "ToolButton1", QStringLiteral("Töm bilden"), QStyle::SP_DialogResetButton);
    ToolBtnSok = knapp(ToolBar1, "ToolBtnSok", QStringLiteral("Sök Dagens Dubbel"), QStyle::SP_FileDialogContentsView);
    ToolBtnsave = knapp(ToolBar1, "ToolBtnsave", QStringLiteral("Spara"), QStyle::SP_DialogSaveButton);
    ToolBtnDDLagrad = knapp(ToolBar1, "ToolBtnDDLagrad", QStringLiteral("Hämta sparad DD"), QStyle::SP_DialogOpenButton);
    ToolBtnblixt = knapp(ToolBar1, "ToolBtnblixt", QStringLiteral("DDOdds från ATG"), QStyle::SP_BrowserReload);
    ToolBtndlgDDOddsRank = knapp(ToolBar1, "ToolBtndlgDDOddsRank", QStringLiteral("DDOddsRank dialog"),
                                 QStyle::SP_FileDialogListView);
    ToolBtnDDSpel = knapp(ToolBar1, "ToolBtnDDSpel", QStringLiteral("DDSpel dialog"), QStyle::SP_FileDialogDetailedView);
    ToolBtnNesta = knapp(ToolBar1, "ToolBtnNesta", QStringLiteral("Ny häst till DD"), QStyle::SP_ArrowForward);
    ToolBtntaborthast = knapp(ToolBar1, "ToolBtntaborthast", QStringLiteral("Ta bort senast valda"), QStyle::SP_ArrowBack);
    ToolBtnKup = knapp(ToolBar1, "ToolBtnKup", QStringLiteral("DD Kuponger"), QStyle::SP_FileIcon);
    ToolBtnEnkelrader = knapp(ToolBar1, "ToolBtnEnkelrader", QStringLiteral("Enkelrader"), QStyle::SP_FileLinkIcon);
    ToolBtnatg = knapp(ToolBar1, "ToolBtnatg", QStringLiteral("Inlämning DD till ATG"), QStyle::SP_DriveNetIcon);
    ToolBtnkelly = knapp(ToolBar1, "ToolBtnkelly", QStringLiteral("Kelly kalkylator"), QStyle::SP_ComputerIcon);
    ToolBtnATGinlogg = knapp(ToolBar1, "ToolBtnATGinlogg", QStringLiteral("ATG inloggning"), QStyle::SP_DirHomeIcon);
    ToolBtnStarttid = knapp(ToolBar1, "ToolBtnStarttid", QStringLiteral("Starttid"), QStyle::SP_MediaPlay);
    ToolButton2 = knapp(ToolBar1, "ToolButton2", QStringLiteral("Utskrift DD"), QStyle::SP_FileDialogStart);
    ToolButton3 = knapp(ToolBar1, "ToolButton3", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);

    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    Edit1 = falt(this, "Edit1", 50);
    Edit2 = falt(this, "Edit2", 50);
    Edit3 = falt(this, "Edit3", 30, true);
    Edit4 = falt(this, "Edit4", 30, true);
    Edit5 = falt(this, "Edit5", 30, true);
    Edit6 = falt(this, "Edit6", 30, true);
    Edit7 = falt(this, "Edit7", 50, true);
    Edit8 = falt(this, "Edit8", 80, true);
    Edit9 = falt(this, "Edit9", 50);
    Edit10 = falt(this, "Edit10", 60);
    Edit11 = falt(this, "Edit11", 30);
    Edit12 = falt(this, "Edit12", 30);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"),
                         QStringLiteral("50")});
    RadioGroup1 = new QGroupBox(QStringLiteral("Rankmetod"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rankmetodGrupp = new QButtonGroup(this);
    auto *rg = new QGridLayout(RadioGroup1);
    // The button id is the rank method's number, 0 to 5, which rankmetod hands on to the
    // calculations. The buttons stand two to a row, so method 3 lands in row 1, column 1.
    for (int i = 0; i < 6; ++i) {
        auto *rb = new QRadioButton(rankmetodnamn(i), RadioGroup1);
        rb->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        rankmetodGrupp->addButton(rb, i);
        rg->addWidget(rb, i / 2, i % 2);
    }
    rankmetodGrupp->button(0)->setChecked(true);
    cboRank1 = new QComboBox(this);
    cboRank1->setObjectName(QStringLiteral("cboRank1"));
    cboRank2 = new QComboBox(this);
    cboRank2->setObjectName(QStringLiteral("cboRank2"));
    for (QComboBox *c : {cboRank1, cboRank2}) {
        // The empty first entry means no limit chosen. After it the index is one less than the
        // number: index 1 is "2" and index 29 is "30".
        c->addItem(QString());
        for (int i = 2; i <= 30; ++i)
            c->addItem(QString::number(i));
    }
    CheckBoxenkel = new QCheckBox(QStringLiteral("Enkelrader"), this);
    CheckBoxenkel->setObjectName(QStringLiteral("CheckBoxenkel"));
    CheckBoxGreen = new QCheckBox(QStringLiteral("Enbart gröna"), this);
    CheckBoxGreen->setObjectName(QStringLiteral("CheckBoxGreen"));
    CheckBoxLD = new QCheckBox(QStringLiteral("LunchDubbel"), this);
    CheckBoxLD->setObjectName(QStringLiteral("CheckBoxLD"));
    // The box is shown only for a race day that has both doubles; see ToolBtnSokClick and
    // initfrmdd.
    CheckBoxLD->setVisible(false);
    Label14 = new QLabel(QStringLiteral("DD-1"), this);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label15 = new QLabel(QStringLiteral("DD-2"), this);
    Label15->setObjectName(QStringLiteral("Label15"));
    StringGrid1 = ddgrid(this, "StringGrid1");
    StringGrid3 = ddgrid(this, "StringGrid3");
    // The delegate asks for the colour at each paint, so a change in winners, choices or odds
    // needs only a repaint, not new cell data.
    StringGrid1->setItemDelegate(new FargDelegate([this](int c, int r) { return StringGrid1Farg(c, r); }, StringGrid1));
    StringGrid3->setItemDelegate(new FargDelegate([this](int c, int r) { return StringGrid3Farg(c, r); }, StringGrid3));
    // A table's mouse events go to its viewport, so the filter has to sit there and not on the
    // table itself.
    StringGrid3->viewport()->installEventFilter(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setVisible(false);
    StatusBar1 = new PanelStatusBar({250, 250, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The short delay lets the window show its new layout before the odds are read, and calls that
    // come close together end in one reading, because start begins the wait again.
    Timer1->setInterval(200);
    TimerDD = new QTimer(this);
    TimerDD->setObjectName(QStringLiteral("TimerDD"));
    // Five minutes, in milliseconds, between two loads of the member file.
    TimerDD->setInterval(300000);
    Timerkup = new QTimer(this);
    Timerkup->setObjectName(QStringLiteral("Timerkup"));
    Timerkup->setInterval(900);

    auto rubrik = [this](const QString &t) { return new QLabel(t, this); };
    auto *dag = new QGridLayout;
    dag->addWidget(rubrik(QStringLiteral("Datum")), 0, 0);
    dag->addWidget(DateTimePicker1, 0, 1);
    dag->addWidget(rubrik(QStringLiteral("Bana")), 0, 2);
    dag->addWidget(Edit1, 0, 3);
    dag->addWidget(rubrik(QStringLiteral("Typ")), 0, 4);
    dag->addWidget(Edit2, 0, 5);
    dag->addWidget(CheckBoxLD, 0, 6, 1, 2);
    dag->addWidget(Label14, 1, 0);
    dag->addWidget(rubrik(QStringLiteral("Lopp")), 1, 1);
    dag->addWidget(Edit3, 1, 2);
    dag->addWidget(rubrik(QStringLiteral("Antal")), 1, 3);
    dag->addWidget(Edit5, 1, 4);
    dag->addWidget(rubrik(QStringLiteral("Vinnare")), 1, 5);
    dag->addWidget(Edit11, 1, 6);
    dag->addWidget(rubrik(QStringLiteral("Tid")), 1, 7);
    dag->addWidget(Edit7, 1, 8);
    dag->addWidget(Label15, 2, 0);
    dag->addWidget(rubrik(QStringLiteral("Lopp")), 2, 1);
    dag->addWidget(Edit4, 2, 2);
    dag->addWidget(rubrik(QStringLiteral("Antal")), 2, 3);
    dag->addWidget(Edit6, 2, 4);
    dag->addWidget(rubrik(QStringLiteral("Vinnare")), 2, 5);
    dag->addWidget(Edit12, 2, 6);
    dag->addWidget(rubrik(QStringLiteral("Omsättning")), 2, 7);
    dag->addWidget(Edit8, 2, 8);
    auto *spel = new QGridLayout;
    spel->addWidget(rubrik(QStringLiteral("Radpris")), 0, 0);
    spel->addWidget(ComboBox1, 0, 1);
    spel->addWidget(rubrik(QStringLiteral("Rader")), 0, 2);
    spel->addWidget(Edit9, 0, 3);
    spel->addWidget(rubrik(QStringLiteral("Kostnad")), 0, 4);
    spel->addWidget(Edit10, 0, 5);
    spel->addWidget(rubrik(QStringLiteral("Rankintervall")), 1, 0);
    spel->addWidget(cboRank1, 1, 1);
    spel->addWidget(cboRank2, 1, 2);
    spel->addWidget(CheckBoxenkel, 2, 0, 1, 2);
    spel->addWidget(CheckBoxGreen, 2, 2, 1, 3);
    // The play settings under the day, so that the window fits a screen of 800 pixels.
    auto *topp = new QHBoxLayout;
    topp->addLayout(dag);
    topp->addWidget(RadioGroup1);
    topp->addStretch(1);
    auto *spelrad = new QHBoxLayout;
    spelrad->addLayout(spel);
    spelrad->addStretch(1);
    auto *grids = new QHBoxLayout;
    grids->addWidget(StringGrid1, 1);
    grids->addWidget(StringGrid3, 1);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->addWidget(ToolBar1);
    lay->addLayout(topp);
    lay->addLayout(spelrad);
    lay->addLayout(grids, 1);
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);

    connect(ToolButton1, &QToolButton::clicked, this, &TfrmDD::tombilden);
    connect(ToolBtnSok, &QToolButton::clicked, this, &TfrmDD::ToolBtnSokClick);
    connect(ToolBtnblixt, &QToolButton::clicked, this, &TfrmDD::skapaddodds);
    connect(ToolBtndlgDDOddsRank, &QToolButton::clicked, this, &TfrmDD::ToolBtndlgDDOddsRankClick);
    connect(ToolBtnDDSpel, &QToolButton::clicked, this, &TfrmDD::ToolBtnDDSpelClick);
    connect(ToolBtnNesta, &QToolButton::clicked, this, &TfrmDD::ToolBtnNestaClick);
    connect(ToolBtntaborthast, &QToolButton::clicked, this, &TfrmDD::ToolBtntaborthastClick);
    connect(ToolBtnKup, &QToolButton::clicked, this, &TfrmDD::ToolBtnKupClick);
    connect(ToolBtnEnkelrader, &QToolButton::clicked, this, &TfrmDD::ToolBtnEnkelraderClick);
    connect(ToolBtnatg, &QToolButton::clicked, this, &TfrmDD::ToolBtnatgClick);
    connect(ToolBtnATGinlogg, &QToolButton::clicked, this, &TfrmDD::ToolBtnATGinloggClick);
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmDD::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TfrmDD::ToolButton3Click);
    connect(rankmetodGrupp, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });
    // The clicked signals come from the user and not from setChecked, so the code can reset the
    // boxes, as tombilden does, without running these handlers.
    connect(CheckBoxLD, &QCheckBox::clicked, this, &TfrmDD::CheckBoxLDClick);
    connect(CheckBoxenkel, &QCheckBox::clicked, this, &TfrmDD::CheckBoxenkelClick);
    connect(CheckBoxGreen, &QCheckBox::clicked, this, &TfrmDD::CheckBoxGreenClick);
    connect(Timer1, &QTimer::timeout, this, &TfrmDD::Timer1Timer);
    connect(TimerDD, &QTimer::timeout, this, &TfrmDD::TimerDDTimer);
    sayWhenWaiting(JobSlot::of(m_dm), TimerDD, StatusBar1, 1);
    connect(Timerkup, &QTimer::timeout, this, &TfrmDD::TimerkupTimer);
    // Fresh odds from the odds window: a double that is set up reads the
    // operator's odds again once the import has returned to the event loop.
    connect(&OddsNotifier::instance(), &OddsNotifier::oddsImported, this, [this] {
        // An empty window has tvldagid 0 and nothing to refresh. While a guarded run is going on
        // the signal is passed over, so that the reading does not start in the middle of it.
        if (tvldagid != 0 && !m_guard.busy()) {
            Timer1->setSingleShot(true);
            Timer1->start();
        }
    });

    connect(ToolBtnsave, &QToolButton::clicked, this, &TfrmDD::ToolBtnSaveClick);
    connect(ToolBtnDDLagrad, &QToolButton::clicked, this, &TfrmDD::ToolBtnDDLagradClick);
    connect(ToolBtnkelly, &QToolButton::clicked, this, &TfrmDD::ToolBtnkellyClick);
    connect(ToolBtnStarttid, &QToolButton::clicked, this, &TfrmDD::ToolBtnStarttidClick);
    // These buttons need a race day or its odds. skapaaisdd enables six of them once the
    // operator's odds are read, and the set-up of a day enables ToolBtnsave.
    for (QToolButton *b : {ToolBtnblixt, ToolBtndlgDDOddsRank, ToolBtnDDSpel, ToolBtnNesta, ToolBtntaborthast, ToolBtnatg,
                           ToolBtnKup, ToolBtnEnkelrader, ToolBtnsave, ToolBtnkelly})
        b->setEnabled(false);
    toomGrids(DdPoster + 1, DdPoster + 1);
}

// ---------------- state ----------------

DdLopp TfrmDD::lopp() const
{
    // The calculations and clicks take their race ids and numbers of starters from here, so they
    // follow the double shown without asking which it is. Suffix 1 is the first leg and 2 the
    // second. An id of 0 means that the race is not known.
    DdLopp l;
    l.tvlid1 = lunch() ? ld1tvlid : dd1tvlid;
    l.tvlid2 = lunch() ? ld2tvlid : dd2tvlid;
    l.ant1 = lunch() ? ld1ant : dd1ant;
    l.ant2 = lunch() ? ld2ant : dd2ant;
    return l;
}

// checkedId is -1 when no button is checked; method 0 is used then, so the result can serve as a
// method number without a test.
int TfrmDD::rankmetod() const
{
    const int id = rankmetodGrupp->checkedId();
    return id < 0 ? 0 : id;
}

// Either box puts the grid in single-row mode: clicks and yellow cells then concern single
// combinations, where they otherwise concern horses chosen in the legs.
bool TfrmDD::enkelradslage() const
{
    return CheckBoxenkel->isChecked() || CheckBoxGreen->isChecked();
}

// A text that is not a number gives 0.
int TfrmDD::radpris() const
{
    return ComboBox1->currentText().trimmed().toInt();
}

// The column comes first, the reverse of QTableWidget::item. A cell without an item reads as
// empty, the same as one with an empty text.
QString TfrmDD::cell(const QTableWidget *g, int c, int r)
{
    const QTableWidgetItem *it = g->item(r, c);
    return it ? it->text() : QString();
}

// Cells beyond the grid's present size are skipped without a word, which toomGrids relies on. Row
// and column must not be negative, as that is not tested.
void TfrmDD::setCell(QTableWidget *g, int c, int r, const QString &text)
{
    if (r >= g->rowCount() || c >= g->columnCount())
        return;
    QTableWidgetItem *it = g->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        // Heading cells are enabled but neither selectable nor editable.
        if (r == 0 || c == 0)
            it->setFlags(Qt::ItemIsEnabled);
        g->setItem(r, c, it);
    }
    it->setText(text);
}

void TfrmDD::visaFel(const QString &text)
{
    ErrorBox::show(this, text);
}

void TfrmDD::setCaption()
{
    setWindowTitle(lunch() ? QStringLiteral("LunchDubbel") : QStringLiteral("DagensDubbel"));
    Label14->setText(lunch() ? QStringLiteral("LD-1") : QStringLiteral("DD-1"));
    Label15->setText(lunch() ? QStringLiteral("LD-2") : QStringLiteral("DD-2"));
}

// Both grids get `kolumner` columns and `rader` rows, the posts in row 0 and
// column 0 and empty cells.
void TfrmDD::toomGrids(int kolumner, int rader)
{
    for (QTableWidget *g : {StringGrid1, StringGrid3}) {
        g->clearSelection();
        g->setColumnCount(kolumner);
        g->setRowCount(rader);
        // The headings are written up to DdPoster whatever the size asked for; setCell drops those
        // outside. With 9 columns, posts 1 to 8 get a heading.
        for (int i = 1; i <= DdPoster; ++i) {
            setCell(g, i, 0, QString::number(i));
            setCell(g, 0, i, QString::number(i));
        }
        for (int r = 1; r < rader; ++r)
            for (int c = 1; c < kolumner; ++c)
                setCell(g, c, r, QString());
    }
}

// The size asked for, but a maximised or minimised frame keeps the state its
// title bar shows, the fields above the grids are never squeezed below what
// their labels need, and the frame stays inside what the user sees.
void TfrmDD::storlek(int bredd, int hojd)
{
    // Inside an MDI area it is the frame that is measured, otherwise the window itself.
    QWidget *ram = parentWidget() && qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    // The layout is brought up to date first, since the grids' widths may just have changed and
    // the minimum size below would otherwise be the old one.
    if (layout())
        layout()->activate();
    // The difference between the two size hints is what the frame adds with its border and title
    // bar. It is added because the wanted size is that of the frame.
    const QSize minst = minimumSizeHint() + (ram == this ? QSize() : ram->sizeHint() - sizeHint());
    storlekInnanfor(this, QSize(qMax(bredd, minst.width()), qMax(hojd, minst.height())));
}

// The own grid `gridbredd` wide, every leg-2 post in full, and the window
// `bredd` × `hojd` for both grids side by side. Where the user's screen is
// too small for that, the grids share the window's width and scroll, so
// that the window never reaches past the screen to show them.
void TfrmDD::gridsFor(int gridbredd, int bredd, int hojd)
{
    // An empty area means that the visible size is not known, and the wanted width is then used as
    // it is.
    const QSize yta = synligYta(this);
    if (yta.isEmpty() || bredd <= yta.width()) {
        StringGrid1->setFixedWidth(gridbredd);
    } else {
        // An earlier call may have fixed the width, which sets both minimum and maximum. The
        // minimum must go back to 0 for the grid to shrink.
        StringGrid1->setMinimumWidth(0);
        StringGrid1->setMaximumWidth(gridbredd);
    }
    storlek(bredd, hojd);
}

// A cell's colour depends on sharr, the winners, the choices and the other grid's text. The table
// does not notice when these change, so the repaint has to be asked for.
void TfrmDD::repaintGrids()
{
    StringGrid1->viewport()->update();
    StringGrid3->viewport()->update();
}

// ---------------- opening and closing ----------------

void TfrmDD::FormCreate()
{
    // A running TimerDD also serves as the sign that the load found its file: the end of this
    // method sets up the day only if the timer is active.
    if (laddaddodds())
        TimerDD->start();
    laddaformpos(this, 20, 50, 800, 500, QStringLiteral("DagensDubbel"));
    {
        const QWidget *ram = parentWidget() && qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
        // The size just restored is passed through storlek, so a saved size that is too small for
        // the fields is raised to what they need.
        storlek(ram->width(), ram->height());
    }
    const QDate idag = Clock::instance().today();
    DateTimePicker1->setDate(idag);
    datum = sqldatum(idag);
    try {
        // bana and typ are filled in by this call for today's date, and must be there before the
        // fields are written and initfrmdd looks up the day.
        mostimportant(m_dm, datum, bana, typ);
    } catch (const DbError &e) {
        visaFel(e.text());
        return;
    }
    Edit1->setText(bana);
    Edit2->setText(typ);
    if (TimerDD->isActive())
        initfrmdd();
}

// Closing deletes the window, so it is refused while a guarded run still uses it. When it goes
// through, the timers stop first so that none of them fires while the satellite windows are
// closing. The pointers in satelliter are null for those already gone.
void TfrmDD::closeEvent(QCloseEvent *e)
{
    if (m_guard.busy()) {
        e->ignore();
        return;
    }
    Timer1->stop();
    TimerDD->stop();
    Timerkup->stop();
    for (const QPointer<QWidget> &w : std::as_const(satelliter))
        if (w)
            w->close();
    sparaformpos(this);
    e->accept();
}

// ---------------- the member file ----------------

bool TfrmDD::laddaddodds()
{
    // Without a database connection there is nothing to load into, and the answer is the same as
    // when no file was found.
    if (!m_dm.connected())
        return false;
    DdOddsLaddning r;
    {
        // The inner block ends the input guard and the progress before any error box opens further
        // down.
        RunInputGuard input;
        BarProgress progress(ProgressBar1, input);
        ProgressBar1->setVisible(true);
        try {
            std::unique_ptr<MemberFiles> files = m_files();
            // The leading colons pick the free function, since the member of the same name hides
            // it. The last value is the kind of double: 1 for the day's, 2 for the lunch double.
            r = ::laddaddodds(m_dm, *files, Clock::instance(), progress, {datum, bana, lunch() ? 2 : 1});
        } catch (const std::exception &e) {
            // Any standard exception becomes a message here, so a failed load does not escape into
            // the event loop when a timer started it.
            r.message = QString::fromUtf8(e.what());
        }
        ProgressBar1->setVisible(false);
        ProgressBar1->setValue(0);
    }
    // A load that brings no time leaves the one already shown.
    if (!r.ddtid.isEmpty()) {
        ddtid = r.ddtid;
        Edit7->setText(ddtid);
    }
    // Only the chosen double's own turnover replaces the one shown.
    if (!r.ddoms.isEmpty()) {
        ddoms = r.ddoms;
        Edit8->setText(ddoms);
    }
    if (!r.message.isEmpty())
        visaFel(r.message);
    return r.funnen;
}

void TfrmDD::TimerDDTimer()
{
    // Running under m_guard makes busy() true meanwhile, which holds back both closing the window
    // and a refresh after an odds import.
    m_guard.run([this] { laddaddodds(); });
}

// ---------------- choosing and setting up a race day ----------------

void TfrmDD::ToolBtnSokClick()
{
    // The window is emptied before the choice is made, so cancelling the search leaves it empty
    // rather than with the earlier day.
    tombilden();
    // A dialog set in dlgtvldagar is used and stays its owner's. Otherwise one is made for this
    // search and deleted when the method ends.
    std::unique_ptr<Tdlgtvldagar> own;
    Tdlgtvldagar *dlg = dlgtvldagar;
    if (!dlg) {
        own = std::make_unique<Tdlgtvldagar>(this);
        dlg = own.get();
    }
    try {
        if (dlg->dataSet() != m_dm.dstvldag)
            dlg->setDataSet(m_dm.dstvldag);
        // An accepted dialog is not enough: the chosen day is the data set's current row, so the
        // set must exist, be open and hold a row before its id is read.
        if (dlg->exec() != QDialog::Accepted || !m_dm.dstvldag || !m_dm.dstvldag->isOpen() || m_dm.dstvldag->isEmpty())
            return;
        ToolBtndlgDDOddsRank->setEnabled(true);
        ToolBtnNesta->setEnabled(true);
        ToolBtntaborthast->setEnabled(true);
        const int dagid = m_dm.dstvldag->asInteger(QStringLiteral("id"));
        QString d, b, t;
        m_dm.getdatumbanatyp(QString::number(dagid), d, b, t);
        datum = d;
        bana = b;
        typ = t;
        // datum and bana must be set before this, since the load is made for that day and track.
        if (laddaddodds())
            TimerDD->start();
        m_dag = lasddag(m_dm, datum, bana);
        dd1 = m_dag.dd1, dd2 = m_dag.dd2, ld1 = m_dag.ld1, ld2 = m_dag.ld2;
        // With neither double known there are no legs to set up. Only the button for fetching odds
        // is of use then, so it is enabled before the message.
        if (!m_dag.harDD() && !m_dag.harLD()) {
            ToolBtnblixt->setEnabled(true);
            visaFel(QStringLiteral("Loppnr för DD saknas. Kompletteras i Startlistan eller klicka på \"DDOdds från ATG\""));
            return;
        }
        CheckBoxLD->setVisible(m_dag.harDD() && m_dag.harLD());
        // The lunch double is shown when it is the only one, or when both exist and the box is
        // checked. A day with only a lunch double gives "2"; a day with both and the box unchecked
        // gives "1".
        const bool ld = m_dag.harLD() && (!m_dag.harDD() || CheckBoxLD->isChecked());
        ddtyp = ld ? QStringLiteral("2") : QStringLiteral("1");
        setCaption();
        tvldagid = m_dag.tvldagid;
        Edit1->setText(bana);
        Edit2->setText(typ);
        DateTimePicker1->setDate(isoDatum(datum));
        preparera();
        ToolBtnblixt->setEnabled(true);
        ToolBtnsave->setEnabled(true);
    } catch (const DbError &e) {
        visaFel(e.text());
    }
}

void TfrmDD::initfrmdd()
{
    try {
        DateTimePicker1->setDate(isoDatum(datum));
        m_dag = ddinitdag(m_dm, datum, bana);
        // When the day is not found, bana and typ keep what they had, and only the id becomes 0.
        if (m_dag.tvldagid != 0) {
            bana = m_dag.bana;
            typ = m_dag.typ;
        }
        tvldagid = m_dag.tvldagid;
        // The day opened without a search offers its lunch double as the search does.
        CheckBoxLD->setVisible(m_dag.harDD() && m_dag.harLD());
        ddtyp = CheckBoxLD->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
        setCaption();
        dd1 = m_dag.dd1, dd2 = m_dag.dd2, ld1 = m_dag.ld1, ld2 = m_dag.ld2;
        const int l1 = lunch() ? ld1 : dd1;
        const int l2 = lunch() ? ld2 : dd2;
        Edit3->setText(l1 > 0 ? QString::number(l1) : QString());
        Edit4->setText(l2 > 0 ? QString::number(l2) : QString());
        Edit1->setText(bana);
        Edit2->setText(typ);
        // The field is empty when the first leg has no race number, and without a race there is
        // nothing to prepare.
        if (Edit3->text().trimmed().isEmpty()) {
            visaFel(QStringLiteral("Loppnr för DD saknas. Kompletteras i Startlistan"));
            return;
        }
        preparera();
        ToolBtnsave->setEnabled(true);
    } catch (const DbError &e) {
        visaFel(e.text());
    }
}

// A winner of 0 means that the race has none recorded, and the field is left blank.
void TfrmDD::getddwinners()
{
    const DdBen b = lasddben(m_dm, m_dag, lunch());
    dd1win = b.win1;
    dd2win = b.win2;
    Edit11->setText(dd1win > 0 ? QString::number(dd1win) : QString());
    Edit12->setText(dd2win > 0 ? QString::number(dd2win) : QString());
}

void TfrmDD::preparera()
{
    // The day again: the legs may have been completed in the race card meanwhile.
    const DdDag nu = lasddag(m_dm, datum, bana);
    // A day that is no longer found keeps the one already read, so the window does not lose its
    // legs.
    if (nu.tvldagid != 0)
        m_dag = nu;
    dd1 = m_dag.dd1, dd2 = m_dag.dd2, ld1 = m_dag.ld1, ld2 = m_dag.ld2;
    // Both doubles are read, whichever is shown, so that lopp has ids and counts for each of them.
    const DdBen dd = lasddben(m_dm, m_dag, false);
    const DdBen ld = lasddben(m_dm, m_dag, true);
    dd1tvlid = dd.tvlid1, dd2tvlid = dd.tvlid2, dd1ant = dd.ant1, dd2ant = dd.ant2;
    ld1tvlid = ld.tvlid1, ld2tvlid = ld.tvlid2, ld1ant = ld.ant1, ld2ant = ld.ant2;
    const DdBen &b = lunch() ? ld : dd;
    dd1win = b.win1;
    dd2win = b.win2;
    Edit11->setText(dd1win > 0 ? QString::number(dd1win) : QString());
    Edit12->setText(dd2win > 0 ? QString::number(dd2win) : QString());
    Edit3->setText(b.lopp1 > 0 ? QString::number(b.lopp1) : QString());
    Edit4->setText(b.lopp2 > 0 ? QString::number(b.lopp2) : QString());
    Edit5->setText(QString::number(b.ant1));
    Edit6->setText(QString::number(b.ant2));
    // The raw counts go to the fields, but the grids hold no more than DdPoster posts, so the
    // counts are bounded before they are used as sizes.
    const int ant1 = qBound(0, b.ant1, DdPoster);
    const int ant2 = qBound(0, b.ant2, DdPoster);
    // Leg 2 gives the columns and leg 1 the rows. With 12 starters in leg 1 and 9 in leg 2 the
    // grids get 10 columns and 13 rows, headings included.
    toomGrids(ant2 + 1, ant1 + 1);
    // The own grid shows every leg-2 post in full, whatever the font.
    const int bredd = ant2 > 0 ? qMax(getsgwidth(ant2), (ant2 + 1) * StringGrid1->horizontalHeader()->defaultSectionSize() +
                                                            2 * StringGrid1->frameWidth() + 2)
                               : 0;
    const int hojd = getfrmddheight(ant1);
    // Without starters in leg 2 the width is 0, and the window keeps its present size. Otherwise
    // it is made wide enough for two grids and 10 pixels more.
    if (bredd > 0 && hojd > 0)
        gridsFor(bredd, 2 * bredd + 10, hojd);
    // The grids are only emptied here; Timer1Timer fills them once this method has returned to the
    // event loop.
    Timer1->setSingleShot(true);
    Timer1->start();
}

void TfrmDD::Timer1Timer()
{
    Timer1->stop();
    try {
        // The order matters: skapaaisdd may switch to the other double and sets the counts, time
        // and turnover that initddarr uses, and greencount compares sharr from initddarr with the
        // operator grid. Missing operator odds do not stop the own odds from being worked out.
        skapaaisdd();
        initddarr();
        greencount();
    } catch (const DbError &e) {
        visaFel(e.text());
    }
    // Odds loaded in another window are read here without taking the
    // keyboard from that window (setting the focus would activate this one).
    const QWidget *f = QApplication::focusWidget();
    if (!f || f == this || isAncestorOf(f))
        Edit12->setFocus();
}

// ---------------- the operator odds ----------------

void TfrmDD::skapaaisdd()
{
    // Date and track are taken from the fields, so what the user has typed there counts.
    datum = sqldatum(DateTimePicker1->date());
    bana = Edit1->text();
    // The dates are compared as text, which relies on sqldatum giving texts that sort in date
    // order. Only days before today get their winners read again here.
    if (datum < sqldatum(Clock::instance().today()))
        getddwinners();
    const int id = m_dm.gettvldag(datum, bana);
    const DdOperatorOdds o = lasddais(m_dm, id, lunch() ? 2 : 1);
    if (!o.finns) {
        ToolBtnblixt->setEnabled(true);
        visaFel(QStringLiteral("DD Odds saknas. Välj Import/Odds och Ladda eller klicka på \"DDOdds från ATG\""));
        return;
    }
    // This is worked out before ddtyp is overwritten, as it compares the stored odds with the
    // double shown until now.
    const bool byte = (o.typ == 2) != lunch();
    ddtyp = QString::number(o.typ);
    oddstid = o.tid;
    oms = o.oms;
    if (byte) {
        // The only double stored is the other one: the window shows that one.
        setCaption();
        preparera();
        // preparera has just started Timer1, which would run this reading a second time. The
        // present call goes on to fill the grid itself.
        Timer1->stop();
    }
    if (lunch()) {
        // From here on the counts are those of the stored odds, and the own grid and the green
        // count follow them through lopp.
        ld1ant = o.ant1;
        ld2ant = o.ant2;
    } else {
        dd1ant = o.ant1;
        dd2ant = o.ant2;
    }
    // q is the leg-1 post and thus the row, r the leg-2 post and thus the column. The grid was
    // sized from the starters, so the loops also stop at its edge in case the odds cover more
    // posts.
    for (int q = 1; q <= o.ant1 && q < StringGrid3->rowCount(); ++q) {
        // A leg-1 post without a stored row keeps its empty cells, which StringGrid3Farg leaves
        // uncoloured.
        if (!o.radfinns.value(q))
            continue;
        for (int r = 1; r <= o.ant2 && r < StringGrid3->columnCount(); ++r)
            setCell(StringGrid3, r, q, o.celler[q][r]);
    }
    for (QToolButton *b : {ToolBtnblixt, ToolBtndlgDDOddsRank, ToolBtnDDSpel, ToolBtnNesta, ToolBtntaborthast, ToolBtnatg})
        b->setEnabled(true);
}

void TfrmDD::skapaddodds()
{
    const QString d = sqldatum(DateTimePicker1->date());
    const QUrl bas(Webbplats::installning(QStringLiteral("AtgKlassiskAdress"), QStringLiteral("https://www.atg.se/")));
    const QUrl u = ddoddsadress(bas, d, Edit1->text(), lunch() ? 2 : 1);
    // An empty address means that none could be built from the configured one, so the message
    // shows that setting.
    if (u.isEmpty()) {
        visaFel(QStringLiteral("Adressen till ATG:s sidor är inte en webbadress: ") + bas.toString());
        return;
    }
    const DdLopp l = lopp();
    int ant1 = lunch() ? ld1ant : dd1ant;
    int ant2 = lunch() ? ld2ant : dd2ant;
    // Without stored operator odds the starters come from the race day itself.
    if (ant1 <= 0 || ant2 <= 0) {
        ant1 = l.ant1;
        ant2 = l.ant2;
    }
    auto *b = new TfrmOddsBrowser(m_mdi, m_dm, oddssidaHttp);
    oddsBrowser = b;
    b->url = u.toString(QUrl::FullyEncoded);
    b->filename = QStringLiteral("DDOdds_") + siffrorkomma(d) + QStringLiteral(".html");
    b->typ = QStringLiteral("DD");
    b->datum = d;
    b->bana = Edit1->text();
    b->tvldagid = tvldagid;
    b->dd1ant = ant1;
    b->dd2ant = ant2;
    // The browser is a window of its own and may deliver its page after this one is closed. The
    // guarded pointer is null then, and the result is dropped.
    QPointer<TfrmDD> jag(this);
    b->ddLast = [jag, b, ant1, ant2](const DdOddssida &r) {
        if (!jag)
            return;
        jag->oms = r.oms;
        jag->oddstid = r.tid;
        // Odds of 0 or less are not written, so a cell without a price on the page keeps the text
        // it had. In r.odds the leg-1 post comes first, while setCell wants the column, leg 2,
        // first.
        for (int i = 1; i <= ant1 && i < jag->StringGrid3->rowCount(); ++i)
            for (int j = 1; j <= ant2 && j < jag->StringGrid3->columnCount(); ++j)
                if (r.odds[i][j] > 0)
                    setCell(jag->StringGrid3, j, i, QString::number(r.odds[i][j]));
        jag->Edit7->setText(jag->oddstid);
        jag->Edit8->setText(jag->oms);
        // The count reads the operator grid, so it must come after the cells are written.
        jag->greencount();
        jag->repaintGrids();
        // The page has served its purpose: the browser goes a second later.
        QTimer::singleShot(1000, b, &QWidget::close);
    };
    // The callback and the fields above have to be set before initiera is called.
    b->show();
    b->initiera(true);
}

void TfrmDD::ToolBtnATGinloggClick()
{
    // The configured address supplies the host, while scheme, path and query are overwritten. The
    // login page is thus opened over https even if the setting says otherwise.
    QUrl u(Webbplats::installning(QStringLiteral("AtgKundwebbAdress"), QStringLiteral("https://www.atg.se/")));
    u.setScheme(QStringLiteral("https"));
    u.setPath(QStringLiteral("/kundweb/jsp/login/login.jsp"));
    u.setQuery(QString());
    oppnaSida(u);
}

// ---------------- the own odds ----------------

void TfrmDD::initddarr()
{
    const DdLopp l = lopp();
    const int metod = rankmetod();
    // Each leg's starters are turned into figures for the chosen rank method. Both legs must use
    // the same method, as the own odds are worked out from the two together.
    dd1arr = ddfigurer(ddstarter(m_dm, l.tvlid1), metod);
    dd2arr = ddfigurer(ddstarter(m_dm, l.tvlid2), metod);
    const int ant1 = qBound(0, l.ant1, DdPoster);
    const int ant2 = qBound(0, l.ant2, DdPoster);
    ::initddarr(dd1arr, dd2arr, ant1, ant2, metod, sharr);
    // Columns are leg-2 posts and rows leg-1 posts, bounded by DdPoster like the arrays. The cell
    // text is made from the figures and sharr, so it comes after ::initddarr.
    for (int c = 1; c <= ant2; ++c)
        for (int r = 1; r <= ant1; ++r)
            setCell(StringGrid1, c, r, egencelltext(dd1arr, dd2arr, sharr, c, r));
    Edit7->setText(oddstid);
    Edit8->setText(oms);
    repaintGrids();
}

void TfrmDD::greencount()
{
    // The operator's odds are read from the grid's texts, so the count reflects what is shown. It
    // has to be made again after each change to either grid.
    const DdLopp l = lopp();
    const DdGrona g = ::greencount(sharr, l.ant1, l.ant2, [this](int c, int r) { return cell(StringGrid3, c, r); });
    StatusBar1->setText(0, g.statustext());
}

void TfrmDD::RadioGroup1Click()
{
    sorteraStarter(rankmetod());
    bool visas = false;
    // Four diagonal cells are enough to tell whether operator odds are shown. If leg-1 post 1 has
    // no row, cell 2,2 can still answer. With all four empty nothing is worked out again.
    for (int i = 1; i <= 4; ++i)
        visas = visas || !cell(StringGrid3, i, i).isEmpty();
    if (!visas)
        return;
    try {
        initddarr();
        greencount();
    } catch (const DbError &e) {
        visaFel(e.text());
    }
}

void TfrmDD::CheckBoxLDClick()
{
    if (CheckBoxLD->isChecked() && !m_dag.harLD()) {
        CheckBoxLD->setChecked(false);
        // The box is unchecked by now, so this inner call passes the test above and sets the day's
        // double up again. It cannot go deeper than one level.
        CheckBoxLDClick();
        visaFel(QStringLiteral("Lunchdubbel saknas för denna tävling."));
        return;
    }
    rensaval();
    // ddtyp must be set before setCaption and initfrmdd, which show and read the double chosen.
    ddtyp = CheckBoxLD->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    setCaption();
    initfrmdd();
}

void TfrmDD::tombilden()
{
    CheckBoxenkel->setChecked(false);
    CheckBoxGreen->setChecked(false);
    rensaval();
    ddtyp = QStringLiteral("1");
    setCaption();
    StatusBar1->setText(0, QString());
    StatusBar1->setText(1, QString());
    for (auto &ben : matris1)
        std::fill(std::begin(ben), std::end(ben), 0);
    for (auto &kol : sharr)
        kol.fill(0);
    dd1arr.fill(0);
    dd2arr.fill(0);
    for (QToolButton *b : {ToolBtnblixt, ToolBtndlgDDOddsRank, ToolBtnDDSpel, ToolBtnNesta, ToolBtnatg, ToolBtntaborthast,
                           ToolBtnkelly})
        b->setEnabled(false);
    // Winner 0 matches no cell, since posts start at 1, so no cell is blue after this.
    dd1win = dd2win = 0;
    const QDate idag = Clock::instance().today();
    DateTimePicker1->setDate(idag);
    datum = sqldatum(idag);
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit11, Edit12})
        e->clear();
    toomGrids(DdPoster + 1, DdPoster + 1);
    // With tvldagid 0 an odds import elsewhere no longer starts a reading in this window.
    tvldagid = 0;
    dd1ant = dd2ant = dd1tvlid = dd2tvlid = 0;
}

// ---------------- grid colours and clicks ----------------

DdFarg TfrmDD::StringGrid1Farg(int c, int r) const
{
    // The test keeps the index into sharr within the posts; headings and cells beyond them get no
    // colour.
    if (c < 1 || r < 1 || c > DdPoster || r > DdPoster)
        return DdFarg::Ingen;
    return egencellfarg(cell(StringGrid1, c, r), sharr[c][r], cell(StringGrid3, c, r), c, r, dd1win, dd2win);
}

DdFarg TfrmDD::StringGrid3Farg(int c, int r) const
{
    // The colours are tried in order: none for an empty cell, yellow for a chosen one, blue for
    // the winning combination, then white. Yellow needs val.spelplus and hides the blue when the
    // winning cell is also chosen. With dd1win 5 and dd2win 3, the winning cell is column 3, row
    // 5.
    if (cell(StringGrid3, c, r).isEmpty())
        return DdFarg::Ingen;
    if (enkelradslage()) {
        if (val.spelplus && val.finnsidsddgreen(c, r))
            return DdFarg::Gul;
        return c == dd2win && r == dd1win ? DdFarg::Bla : DdFarg::Vit;
    }
    if (val.spelplus && val.finnsidsfirst(c, r))
        return DdFarg::Gul;
    return c == dd2win && r == dd1win ? DdFarg::Bla : DdFarg::Vit;
}

bool TfrmDD::eventFilter(QObject *o, QEvent *e)
{
    // The filter sees the release before the table does. The zero timer puts the handling off
    // until the table has finished with the event and its selection is final.
    if (o == StringGrid3->viewport() && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
        QTimer::singleShot(0, this, &TfrmDD::StringGrid3Click);
    return QWidget::eventFilter(o, e);
}

void TfrmDD::StringGrid3Click()
{
    const QList<QTableWidgetSelectionRange> val3 = StringGrid3->selectedRanges();
    if (val3.isEmpty())
        return;
    const QTableWidgetSelectionRange s = val3.first();
    const DdLopp l = lopp();
    // Whether a cell is a chosen one is decided on the choices before the
    // click: adding a range's first horses must not make its later cells
    // "chosen" and turn the rest of the range into a removal.
    const DdVal fore = val;
    try {
        // The range is walked column by column: columns 3 to 4 and rows 1 to 2 give 3,1 then 3,2
        // then 4,1 then 4,2. Starting at 1 leaves out a selected heading.
        for (int c = qMax(1, s.leftColumn()); c <= s.rightColumn(); ++c) {
            for (int r = qMax(1, s.topRow()); r <= s.bottomRow(); ++r) {
                if (!enkelradslage()) {
                    // The first cell already chosen before the click ends the whole click. Its
                    // leg-1 horse is removed, and the rest of the range is neither added nor
                    // removed.
                    if (fore.finnsidsfirst(c, r)) {
                        tabortdialog(1, r);
                        matrisfromdialog();
                        return;
                    }
                    // A true result means that the choices have changed, and only then is the play
                    // dialog set up again.
                    if (val.addera(m_dm, l, c, r))
                        initspeldlg();
                } else {
                    // In single-row mode just this combination is removed, not a horse, and here
                    // too the rest of the range is left alone.
                    if (fore.finnsidsddgreen(c, r)) {
                        val.tabortgreen(c, r);
                        beraknakostnad();
                        initgreencolor();
                        return;
                    }
                    // Both grids' texts go along, as a single row is chosen with its own odds and
                    // the operator's.
                    if (val.adderagreen(m_dm, l, c, r, cell(StringGrid1, c, r), cell(StringGrid3, c, r))) {
                        beraknakostnad();
                        initgreencolor();
                    }
                }
            }
        }
    } catch (const DbError &e) {
        visaFel(e.text());
    }
}

void TfrmDD::skapaFirst(int avd, int spar)
{
    val.skapaFirst(m_dm, lopp(), avd, spar);
}

void TfrmDD::tabortdialog(int avd, int nr)
{
    // The play dialog is set up again only if something was in fact removed.
    if (val.tabortdialog(lopp(), avd, nr) > 0)
        initspeldlg();
}

// ---------------- odds-rank dialog, printout, help ----------------

void TfrmDD::ToolBtndlgDDOddsRankClick()
{
    const DdLopp l = lopp();
    if (l.tvlid1 == 0) {
        visaFel(lunch() ? QStringLiteral("LD lopp saknas") : QStringLiteral("DD lopp saknas"));
        return;
    }
    // The dialog is made at the first use and kept as a child of this window. Its contents
    // therefore last between openings, which matters for rank methods that leave some columns
    // unwritten.
    if (!m_oddsrank)
        m_oddsrank = new Tdlgddoddsrank(this);
    Tdlgddoddsrank *d = m_oddsrank;
    try {
        // The number of posts is that of the longer leg, so that 10 and 12 starters give post
        // numbers up to 12.
        d->fyll(rankmetod(), lunch(), qMax(l.ant1, l.ant2), dd1win, dd2win, ddoddsrank(ddstarter(m_dm, l.tvlid1), rankmetod()),
                ddoddsrank(ddstarter(m_dm, l.tvlid2), rankmetod()));
    } catch (const DbError &e) {
        visaFel(e.text());
        return;
    }
    visaOddsrank(d);
}

void TfrmDD::ToolButton2Click()
{
    const QString rubrik = QLocale(QLocale::Swedish, QLocale::Sweden).toString(DateTimePicker1->date(), QLocale::ShortFormat)
                           + u' ' + Edit1->text() + u' ' + Edit2->text();
    // The heading row and column are taken off the counts, and cells are asked for by column and
    // row as in cell.
    const QList<QStringList> rader = ddoddsutskrift(StringGrid3->rowCount() - 1, StringGrid3->columnCount() - 1,
                                                    [this](int c, int r) { return cell(StringGrid3, c, r); });
    Tqrddodds rapport(rubrik, rader);
    // rapport lives only until this method ends, so a replacement for visaRapport must not keep
    // the reference it is given.
    visaRapport(rapport.report());
}

void TfrmDD::ToolButton3Click()
{
    // The help page follows the mode the grid is in, single rows or chosen horses.
    oppnaSida(Webbplats::hjalpsida(enkelradslage() ? QStringLiteral("enbart_groena.htm")
                                                   : QStringLiteral("dagens_dubbel.htm")));
}
