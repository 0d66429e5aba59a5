/*
 * Ranks the races of the ticked game types between two dates in one run, then reports how many
 * were ranked and which were left as they were. The constructor builds the widgets, restores the
 * window's place and ticks the types. The main button gathers the ticked types and both dates, and
 * hands them to rankaperiod inside WindowRun::run, with callbacks for the progress bar and the
 * status panels. The dependent variable is not passed along: it lives in the shared data module,
 * where the radio buttons change it. The flag m_running ties it together, since it bars both a
 * second start and closing during a run.
 */
#include "TfrmRankingAlla.h"

#include "CountedWord.h"
#include "Clock.h"
#include "DbError.h"
#include "EquationEditing.h"
#include "EquationLookups.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "PeriodRanking.h"
#include "RaceRanking.h"
#include "RefusedRows.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {
// Used both for what the date fields display and for the strings given to rankaperiod, so the
// period ranked reads exactly as it does on screen.
const QString Datumformat = QStringLiteral("yyyy-MM-dd");

QDateEdit *datumval(QWidget *parent, const char *namn, const QDate &datum)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(namn));
    d->setDisplayFormat(Datumformat);
    d->setCalendarPopup(true);
    d->setDate(datum);
    return d;
}

// The races left as they were, after the count of those ranked.
QString ejRankadeText(const QStringList &lopp)
{
    // An empty list gives an empty string, so the caller can append the result without testing
    // first.
    if (lopp.isEmpty())
        return QString();
    // Starts with a semicolon because it continues the closing sentence: three races give "; 3
    // lopp kunde inte rankas:" followed by their lines.
    return QStringLiteral("; %1 lopp kunde inte rankas:").arg(lopp.size()) + listedLines(lopp);
}

// The parent decides where the box belongs: the seven types sit in GroupBox1, while CheckBox1 gets
// the window itself and stays outside the group.
QCheckBox *typval(QWidget *parent, const char *namn, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(namn));
    return c;
}
} // namespace

TfrmRankingAlla::TfrmRankingAlla(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so the one set above needs exactly one restore. The guard gives it
    // on every way out, an exception included.
    const auto markor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    setObjectName(QStringLiteral("frmRankingAlla"));
    setWindowTitle(QStringLiteral("Ranking av tävlingar"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBtnBlixt = new QToolButton(ToolBar1);
    ToolBtnBlixt->setObjectName(QStringLiteral("ToolBtnBlixt"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Ranka alla"));
    ToolBtnBlixt->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ToolBar1->addWidget(ToolBtnBlixt);
    ToolBtnHelp = new QToolButton(ToolBar1);
    ToolBtnHelp->setObjectName(QStringLiteral("ToolBtnHelp"));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));
    ToolBtnHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ToolBar1->addWidget(ToolBtnHelp);

    // Read once, so both fields start on the same day even if midnight passes while the window is
    // built.
    const QDate idag = Clock::instance().today();
    DateTimePicker1 = datumval(this, "DateTimePicker1", idag);
    DateTimePicker2 = datumval(this, "DateTimePicker2", idag);
    auto *datum = new QFormLayout;
    datum->addRow(QStringLiteral("Datum from"), DateTimePicker1);
    datum->addRow(QStringLiteral("Datum tom"), DateTimePicker2);

    GroupBox1 = new QGroupBox(QStringLiteral("Urval"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Chkv75 = typval(GroupBox1, "Chkv75", QStringLiteral("V75"));
    Chkv64 = typval(GroupBox1, "Chkv64", QStringLiteral("V64"));
    Chkv5 = typval(GroupBox1, "Chkv5", QStringLiteral("V5"));
    Chkv4 = typval(GroupBox1, "Chkv4", QStringLiteral("V4"));
    Chkv65 = typval(GroupBox1, "Chkv65", QStringLiteral("V65"));
    chkV86 = typval(GroupBox1, "chkV86", QStringLiteral("V86"));
    chkGS75 = typval(GroupBox1, "chkGS75", QStringLiteral("GS75"));
    auto *urval = new QGridLayout(GroupBox1);
    urval->addWidget(Chkv75, 0, 0);
    urval->addWidget(Chkv64, 0, 1);
    urval->addWidget(Chkv5, 0, 2);
    urval->addWidget(Chkv4, 0, 3);
    urval->addWidget(Chkv65, 1, 0);
    urval->addWidget(chkV86, 1, 1);
    urval->addWidget(chkGS75, 1, 2);
    CheckBox1 = typval(this, "CheckBox1", QStringLiteral("Alla"));

    RadioGroup1 = new QGroupBox(QStringLiteral("Beroende"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RBPlacering = new QRadioButton(QStringLiteral("Placering"), RadioGroup1);
    RBPlacering->setObjectName(QStringLiteral("RBPlacering"));
    RBTid = new QRadioButton(QStringLiteral("Tid"), RadioGroup1);
    RBTid->setObjectName(QStringLiteral("RBTid"));
    auto *bl = new QVBoxLayout(RadioGroup1);
    bl->addWidget(RBPlacering);
    bl->addWidget(RBTid);
    (m_dm.beroende == 2 ? RBTid : RBPlacering)->setChecked(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    StatusBar1 = new PanelStatusBar({100, 70, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *mitt = new QHBoxLayout;
    auto *vanster = new QVBoxLayout;
    vanster->addLayout(datum);
    vanster->addWidget(GroupBox1);
    vanster->addWidget(CheckBox1);
    mitt->addLayout(vanster);
    mitt->addWidget(RadioGroup1, 0, Qt::AlignTop);
    // Maximised, the fields keep their width and the room goes to the right.
    mitt->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->addWidget(ToolBar1);
    lay->addLayout(mitt);
    lay->addStretch();
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);

    // Connected after the dates and radio buttons got their first values, so filling them in
    // neither runs the handlers nor writes the setting back.
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmRankingAlla::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmRankingAlla::ToolBtnHelpClick);
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmRankingAlla::CheckBox1Click);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TfrmRankingAlla::DateTimePicker1Change);
    // The two radio buttons exclude each other, so RBTid toggles once at each switch, whichever
    // one was clicked. Connecting RBPlacering too would run the handler twice.
    connect(RBTid, &QRadioButton::toggled, this, &TfrmRankingAlla::RadioGroup1Click);

    // Must come before the size is adjusted below, which looks for an MDI frame as parent. Without
    // an MDI area no such frame is found and that step is skipped.
    if (mdi)
        laggTillMdi(mdi, this);
    // The place is loaded first and the frame only grows afterwards. With a frame of 400 x 283,
    // contents needing 380 x 300 and borders of 10 x 30, the need is 390 x 330 and the result 400
    // x 330.
    laddaformpos(this, 100, 100, 400, 283, QStringLiteral("Ranking av tävlingar"));
    // The default size was drawn for smaller letters: the frame grows to what
    // the check boxes and fields need rather than squeeze them.
    if (auto *ram = qobject_cast<QMdiSubWindow *>(parentWidget());
        ram && !(ram->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        storlekInnanfor(this, ram->size().expandedTo(minimumSizeHint() + (ram->sizeHint() - sizeHint())));
    // Stays empty if the database can't be read. The window still opens, with only the label in
    // its panel.
    QString modell;
    try {
        modell = parmmodell(m_dm);
    } catch (const DbError &) {
    }
    StatusBar1->setText(2, QStringLiteral(" Urval ") + modell);
    // setChecked does not emit clicked, so the handler is called directly to tick the seven types.
    CheckBox1->setChecked(true);
    CheckBox1Click();
}

// Goes one way only: unticking a single type leaves CheckBox1 as it is. The run reads the seven
// boxes and not this one.
void TfrmRankingAlla::CheckBox1Click()
{
    for (QCheckBox *c : {Chkv75, Chkv64, Chkv5, Chkv4, Chkv65, chkV86, chkGS75})
        c->setChecked(CheckBox1->isChecked());
}

// The end date follows the start date, so a longer period is chosen by setting the start first.
// With 1 to 7 May shown, moving the start to 3 May makes the end 3 May too.
void TfrmRankingAlla::DateTimePicker1Change()
{
    DateTimePicker2->setDate(DateTimePicker1->date());
}

void TfrmRankingAlla::RadioGroup1Click()
{
    const int valt = RBTid->isChecked() ? 2 : 1;
    // Nothing is written when the choice already matches the data module.
    if (valt == m_dm.beroende)
        return;
    // Caught here because an exception must not leave a slot and pass through Qt's event loop.
    try {
        sattberoende(m_dm, valt);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
    }
}

void TfrmRankingAlla::ToolBtnBlixtClick()
{
    if (m_running)
        return;
    // Holds the names of the ticked types in the order of the table below: V75 and V4 ticked give
    // "V75", "V4".
    QStringList typer;
    const std::pair<QCheckBox *, QString> val[] = {{Chkv75, QStringLiteral("V75")}, {Chkv64, QStringLiteral("V64")},
                                                   {Chkv65, QStringLiteral("V65")}, {Chkv5, QStringLiteral("V5")},
                                                   {Chkv4, QStringLiteral("V4")},   {chkV86, QStringLiteral("V86")},
                                                   {chkGS75, QStringLiteral("GS75")}};
    for (const auto &[c, typ] : val)
        if (c->isChecked())
            typer << typ;
    if (typer.isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Ange tävlingsform för beräkning"));
        Chkv75->setFocus();
        return;
    }
    // The lambda captures by reference, the local list of types among them, so it must have
    // finished before this method returns.
    WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &r) {
        auto status = [this](int panel, const QString &text) { StatusBar1->setText(panel, text); };
        try {
            // The races that could not be ranked are named in the closing box,
            // so that the run goes on without waiting for a click.
            const auto res = rankaperiod(m_dm, DateTimePicker1->date().toString(Datumformat),
                                         DateTimePicker2->date().toString(Datumformat), typer, r.progress(), status, {});
            const CountedWord dagar{QStringLiteral("tävlingsdag"), QStringLiteral("tävlingsdagar")};
            // The closing text grows piece by piece. With lopp 12, dagar 3 and utanEkvation 2 it
            // tells of 12 ranked races, 3 days and 2 races left alone. The day count is dropped
            // when the run was cancelled or stopped.
            QString gjort = CountedWord{QStringLiteral("lopp rankat"), QStringLiteral("lopp rankade")}.count(res.lopp);
            if (!res.avbruten && res.stoppad.isEmpty())
                gjort += QStringLiteral(" på ") + dagar.count(res.dagar);
            // A race without an equation keeps what it held: it is not counted as ranked.
            if (res.utanEkvation > 0) {
                gjort += QStringLiteral("; %1 utan ekvation lämnades som de var")
                             .arg(CountedWord{QStringLiteral("lopp"), QStringLiteral("lopp")}.count(res.utanEkvation));
                // The explanation is added only when there is one, so no colon is left hanging.
                if (const QString saknas = placeringSaknas(m_dm); !saknas.isEmpty())
                    gjort += QStringLiteral(":\n") + saknas;
            }
            gjort += ejRankadeText(res.ejRankade);
            // The races were stored; these rows of them hold what they held before.
            if (!res.avvisade.isEmpty())
                gjort += QStringLiteral(";\n") + avvisadeText(res.avvisade);
            // A connection lost midway still returns a result, so the failure text can say how far
            // the run came.
            if (!res.stoppad.isEmpty())
                r.fail(QStringLiteral("Förbindelsen med databasen bröts: %1\nKörningen stannade efter %2.").arg(res.stoppad, gjort));
            else
                r.report(gjort, dagar, res.avbruten);
        } catch (const DbError &e) {
            // Here rankaperiod threw instead of returning, so there are no counts to show.
            r.fail(QStringLiteral("Errormessage: ") + e.text());
        }
    });
}

void TfrmRankingAlla::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("rankingalla.htm")));
}

// Refused during a run, which still uses this window's progress bar and status panels. The
// position is saved only when the window really closes.
void TfrmRankingAlla::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        e->ignore();
        return;
    }
    sparaformpos(this);
    e->accept();
}
