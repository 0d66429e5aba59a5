/*
 * Checks the ranking of one date's bet legs against two limits, one for odds and one for the
 * streck percentage. The opener sets datum and calls initiera(), and a change in either combo box
 * runs it again. Each run clears the old result, calls rankingkoll() with the limits, and spreads
 * the answer over the grid, the title, the status bar and the memo of a dialog that Button1 opens.
 * Without odds the window reports it and closes itself.
 */
#include "Tfrmkoll.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// Built once and reused: OK only ends exec(), so the memo keeps its text until the next initiera()
// replaces it.
Tdlgvinnaresaknas::Tdlgvinnaresaknas(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgvinnaresaknas"));
    setWindowTitle(QStringLiteral("1:a rank saknas"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Memo1);
    lay->addWidget(ok, 0, Qt::AlignRight);
    resize(420, 320);
}

Tfrmkoll::Tfrmkoll(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmkoll"));
    setAttribute(Qt::WA_DeleteOnClose);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboOdds = new QComboBox(this);
    ComboOdds->setObjectName(QStringLiteral("ComboOdds"));
    // The odds limits are in tenths, so the entry 50 means odds of 5.0.
    for (int v : {20, 30, 40, 50, 60, 70, 80, 90, 100, 120, 140, 160, 180, 200, 250})
        ComboOdds->addItem(QString::number(v));
    // Chosen while the box is still unconnected. Filling or setting it later would emit
    // currentTextChanged and run initiera() before datum and the dialog are in place.
    ComboOdds->setCurrentText(QStringLiteral("50"));
    ComboStreck = new QComboBox(this);
    ComboStreck->setObjectName(QStringLiteral("ComboStreck"));
    for (int v = 20; v <= 90; v += 10)
        ComboStreck->addItem(QString::number(v));
    ComboStreck->setCurrentText(QStringLiteral("50"));
    Button1 = new QPushButton(QStringLiteral("1:a rank saknas"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // The nine columns have to keep the order of the string list that initiera() builds for each
    // row.
    DBGrid1 = new QTableWidget(0, 9, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Bana"), QStringLiteral("Lopp"), QStringLiteral("Häst"),
                                        QStringLiteral("Spår"), QStringLiteral("Rank"), QStringLiteral("Tidsrank"),
                                        QStringLiteral("Streck"), QStringLiteral("Streck%"), QStringLiteral("Odds")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(52);
    DBGrid1->setColumnWidth(2, 130);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto *topp = new QHBoxLayout;
    topp->addWidget(Label1);
    topp->addStretch();
    topp->addWidget(new QLabel(QStringLiteral("Odds <"), this));
    topp->addWidget(ComboOdds);
    topp->addWidget(new QLabel(QStringLiteral("Streck% >"), this));
    topp->addWidget(ComboStreck);
    topp->addWidget(Button1);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 0);
    lay->addLayout(topp);
    lay->addWidget(DBGrid1);
    lay->addWidget(StatusBar1);
    // Has to exist before the combo boxes are connected, since initiera() clears its memo without
    // a null check.
    dlgvinnaresaknas = new Tdlgvinnaresaknas(this);
    connect(ComboOdds, &QComboBox::currentTextChanged, this, &Tfrmkoll::initiera);
    connect(ComboStreck, &QComboBox::currentTextChanged, this, &Tfrmkoll::initiera);
    connect(Button1, &QPushButton::clicked, this, [this] { dlgvinnaresaknas->exec(); });
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 50, 130, 560, 650, QStringLiteral("Ranking kontroll"));
}

Tfrmkoll::~Tfrmkoll() = default;

// Runs the check for datum with the limits now chosen. False means that nothing was listed: the
// window is on its way out, the database failed, or there are no odds. Only the last of these
// closes the window.
bool Tfrmkoll::initiera()
{
    // The close is queued, so a combo box may still change before it happens. This keeps such a
    // change from repeating the query and the message.
    if (m_stanger)
        return false;
    // Grid and memo are emptied before the query, so that a failure does not leave rows chosen by
    // the former limits.
    DBGrid1->setRowCount(0);
    dlgvinnaresaknas->Memo1->clear();
    Rankingkoll k;
    try {
        k = rankingkoll(m_dm, datum, ComboOdds->currentText().toInt(), ComboStreck->currentText().toInt());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return false;
    }
    if (k.oddsSaknas) {
        ErrorBox::show(this, QStringLiteral("Odds måste finnas"));
        m_stanger = true;
        // Closed once the opener's call has returned: it may still hold the window.
        QTimer::singleShot(0, this, &QWidget::close);
        return false;
    }
    setWindowTitle(k.caption);
    // The row count is set before the cells are filled, as setItem() ignores a row that does not
    // exist. The table owns the items and frees them at the next setRowCount(0).
    DBGrid1->setRowCount(int(k.rader.size()));
    for (int i = 0; i < int(k.rader.size()); ++i) {
        const KollRad &r = k.rader.at(i);
        const QStringList t{r.bana, QString::number(r.lopp), r.horse, QString::number(r.spar), QString::number(r.rank),
                            QString::number(r.tidsrank), QString::number(r.streck), QString::number(r.streckp),
                            QString::number(r.odds)};
        for (int c = 0; c < t.size(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(t.at(c)));
    }
    dlgvinnaresaknas->Memo1->setPlainText(k.memo.join(QLatin1Char('\n')));
    StatusBar1->showMessage(QStringLiteral(" Antal: ") + QString::number(k.rader.size()));
    return true;
}

// Accepting the event lets WA_DeleteOnClose free the window, so the position has to be stored here
// while it still exists.
void Tfrmkoll::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
