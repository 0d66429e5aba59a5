/*
 * Lists the best bets for a period under a maximum stake, in a grid that is filled from memory and
 * not bound to a table. The constructor takes its starting values from the database, starta runs
 * the calculation and appends the rows, and ToolbtnEmptyClick clears them. The run button is off
 * from the end of a run until the grid is emptied. The stake is stored only through the save
 * button, not by a run.
 */
#include "TfrmBestaspel.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Heltalsfalt.h"
#include "Formpositioner.h"
#include "Verktygsknapp.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "WindowRun.h"

#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

TfrmBestaspel::TfrmBestaspel(QMdiArea *mdi, Tdm &dm)
    : TfrmMall2(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmBestaspel"));
    DBNavigator1->hide();
    visaVerktygsknapp(ToolBtnSearch, false);
    ToolBtnEmpty->setToolTip(QStringLiteral("Töm bilden"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Visa bästa spel"));
    ToolBtnSave = new QToolButton(ToolBar1);
    ToolBtnSave->setObjectName(QStringLiteral("ToolBtnSave"));
    ToolBtnSave->setToolTip(QStringLiteral("Spara maxinstas"));
    ToolBtnSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ToolBtnSave->setFixedSize(32, 31);
    ToolBar1->addWidget(ToolBtnSave);

    auto *tid = new QGroupBox(QStringLiteral("Tid för ranking"), this);
    RBFore = new QRadioButton(QStringLiteral("Före spelstopp"), tid);
    RBFore->setObjectName(QStringLiteral("RBFore"));
    RBSenaste = new QRadioButton(QStringLiteral("Senaste"), tid);
    RBSenaste->setObjectName(QStringLiteral("RBSenaste"));
    RBSenaste->setChecked(true);
    auto *tl = new QHBoxLayout(tid);
    tl->addWidget(RBFore);
    tl->addWidget(RBSenaste);
    // Ten characters is the length of yyyy-MM-dd, so a time after the date is cut off before
    // parsing. An empty or unreadable value gives an invalid date, and today is used instead. Both
    // ends of the period start on the same day.
    QDate senast = QDate::fromString(dm.getlastutddatum().left(10), Qt::ISODate);
    if (!senast.isValid())
        senast = QDate::currentDate();
    auto *period = new QGroupBox(QStringLiteral("Tidsperiod"), this);
    DateTimePicker1 = new QDateEdit(senast, period);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(senast, period);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *e : {DateTimePicker1, DateTimePicker2}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    auto *pl = new QHBoxLayout(period);
    pl->addWidget(DateTimePicker1);
    pl->addWidget(DateTimePicker2);
    auto *max = new QGroupBox(QStringLiteral("Max insats"), this);
    Edit1 = new QLineEdit(max);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    int maxinsats = 0;
    // A failed read is reported but does not stop the window from opening: maxinsats stays 0 and
    // the default below takes over.
    try {
        maxinsats = dm.db().scalar(QStringLiteral("SELECT maxinsats FROM installning WHERE id = 1")).toInt();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    // A missing or NULL setting reads as 0, and like a negative one it is replaced by 10000. A
    // stored 500 is shown as 500.
    Edit1->setText(QString::number(maxinsats > 0 ? maxinsats : 10000));
    auto *ml = new QHBoxLayout(max);
    ml->addWidget(Edit1);
    auto *huvud = new QHBoxLayout;
    huvud->addWidget(tid);
    huvud->addWidget(period);
    huvud->addWidget(max);

    m_spel = new QStandardItemModel(0, 7, this);
    m_spel->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Typ"),
                                       QStringLiteral("Ant rätt"), QStringLiteral("Insats"), QStringLiteral("Vinst"),
                                       QStringLiteral("Utdelning alla rätt")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_spel);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    panel2Layout()->addLayout(huvud);
    panel2Layout()->addWidget(DBGrid1, 1);
    panel2Layout()->addWidget(ProgressBar1);

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmBestaspel::starta);
    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmBestaspel::ToolbtnEmptyClick);
    connect(ToolBtnSave, &QToolButton::clicked, this, &TfrmBestaspel::ToolBtnSaveClick);
    visaVerktygsknapp(ToolBtnHelp, false);
    laddaformpos(this, 50, 50, 719, 300, QStringLiteral("Bästa spel"));
}

void TfrmBestaspel::starta()
{
    // Stakes are whole kronor, written as a Swede writes them ("10 000").
    const std::optional<int> maxinsats = heltalIFalt(Edit1);
    // Without a usable number nothing is run, the rows stay as they are and the run button stays
    // enabled.
    if (!maxinsats)
        return;
    QList<BestBets::Rad> rader;
    QString fel;
    // The function fills rader and fel by reference, so they are read only after run has returned.
    // The date, stake and ranking choices are passed on from the fields when the function is
    // called.
    WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &r) {
        rader = BestBets::starta(m_dm, DateTimePicker1->date(), DateTimePicker2->date(), *maxinsats, RBFore->isChecked(),
                                 r.progress(), fel);
    });
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    for (const BestBets::Rad &r : rader) {
        QList<QStandardItem *> rad;
        // Separates a result of zero from no result. With a stake of 500 and none right, the count
        // shows 0; with both at zero the cell is blank, and the row still carries its date, track,
        // type and the text in anm.
        const bool tal = r.insats > 0 || r.ratt > 0;
        // The stake gets decimals only when it has a fraction: 1250 is written 1 250, and 1250.5
        // is written 1 250,50. A stake or win of zero leaves its cell empty.
        rad << new QStandardItem(r.datum) << new QStandardItem(r.bana) << new QStandardItem(r.typ)
            << new QStandardItem(tal ? QString::number(r.ratt) : QString())
            << new QStandardItem(r.insats > 0 ? sv.toString(r.insats, 'f', r.insats == qint64(r.insats) ? 0 : 2) : QString())
            << new QStandardItem(r.vinst > 0 ? QString::number(r.vinst) : QString()) << new QStandardItem(r.anm);
        // Columns 3 to 6, from the number right to the payout, are right-aligned so that their
        // digits line up.
        for (int c = 3; c < 7; ++c)
            rad[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_spel->appendRow(rad);
    }
    // An error text does not discard the rows that came with it: they are already in the grid when
    // the box opens.
    if (!fel.isEmpty())
        ErrorBox::show(this, fel);
    // Rows are appended to those already there, so a second run would list the period twice. The
    // button stays off until the grid has been emptied.
    ToolBtnBlixt->setEnabled(false);
}

void TfrmBestaspel::ToolbtnEmptyClick()
{
    m_spel->removeRows(0, m_spel->rowCount());
    ToolBtnBlixt->setEnabled(true);
}

void TfrmBestaspel::ToolBtnSaveClick()
{
    const std::optional<int> maxinsats = heltalIFalt(Edit1);
    if (!maxinsats)
        return;
    try {
        // The value goes to the same row, id 1, that the constructor reads, so the next window
        // opened starts with it.
        m_dm.db().exec(QStringLiteral("UPDATE installning SET maxinsats = ? WHERE id = 1"), {*maxinsats});
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
    }
}

#include "moc_TfrmBestaspel.cpp"
