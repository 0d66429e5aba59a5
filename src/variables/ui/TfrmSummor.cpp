/*
 * Shows a window with a period, proposed by summorperiod, and recomputes the race sums for it
 * through allasummor. WindowRun drives the work and is handed m_running, and closeEvent refuses to
 * close while that flag is set. Progress goes through a wrapper that also gets status texts
 * painted ahead of long steps. A run that ends as Done closes the window; other outcomes leave it
 * open.
 */
#include "TfrmSummor.h"

#include "BarProgress.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "PerRaceSums.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString Datumformat = QStringLiteral("yyyy-MM-dd");

// A text that is not a valid yyyy-MM-dd date, an empty one included, gives 1 January 2000, so the
// field holds a defined day whatever comes in.
QDateEdit *datumval(QWidget *parent, const char *namn, const QString &datum)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(namn));
    d->setDisplayFormat(Datumformat);
    d->setCalendarPopup(true);
    const QDate v = QDate::fromString(datum, Datumformat);
    d->setDate(v.isValid() ? v : QDate(2000, 1, 1));
    return d;
}
// The bar's progress, whose text is painted at once when none was for a
// while, so that one set before a long step without progress (the opening of
// the sums) is seen; the bar repaints the rest a few times a second.
class Summaprogress : public Progress
{
public:
    Summaprogress(BarProgress &bar, QLabel *text) : m_bar(bar), m_text(text) {}
    void start(const QString &text, int total) override { m_bar.start(text, total); }
    bool advance(int steps) override { return m_bar.advance(steps); }
    void setText(const QString &text) override
    {
        m_bar.setText(text);
        // The timer is invalid until the first paint, so the first text is painted at once. Of two
        // texts set 50 and 250 ms after that paint, the first is left to the bar, while the second
        // is painted here and starts a new 200 ms wait.
        if (m_text && (!m_malad.isValid() || m_malad.elapsed() >= 200)) {
            m_text->repaint();
            m_malad.start();
        }
    }
    void finish() override { m_bar.finish(); }

private:
    BarProgress &m_bar;
    QLabel *m_text;
    QElapsedTimer m_malad;
};
} // namespace

TfrmSummor::TfrmSummor(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmSummor"));
    setWindowTitle(QStringLiteral("Summor & kvadrater"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBtnBlixt = new QToolButton(ToolBar1);
    ToolBtnBlixt->setObjectName(QStringLiteral("ToolBtnBlixt"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Uppdatera"));
    ToolBtnBlixt->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ToolBar1->addWidget(ToolBtnBlixt);
    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setToolTip(QStringLiteral("Hjälp"));
    ToolButton1->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ToolBar1->addWidget(ToolButton1);

    // A failed read is shown but does not stop the window: period keeps its initial values and
    // datumval makes dates of them.
    Summorperiod period;
    try {
        period = summorperiod(m_dm);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    GroupBox1 = new QGroupBox(QStringLiteral("Tidsperiod"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DateTimePicker1 = datumval(GroupBox1, "DateTimePicker1", period.from);
    DateTimePicker2 = datumval(GroupBox1, "DateTimePicker2", period.tom);
    auto *form = new QFormLayout(GroupBox1);
    form->addRow(QStringLiteral("From"), DateTimePicker1);
    form->addRow(QStringLiteral("Tom"), DateTimePicker2);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    StatusBar1 = new PanelStatusBar({200, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->addWidget(ToolBar1);
    lay->addWidget(GroupBox1);
    lay->addStretch();
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmSummor::ToolBtnBlixtClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmSummor::ToolButton1Click);
    // Connected once both dates are set, so that filling the fields does not move the to-date onto
    // the from-date.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TfrmSummor::DateTimePicker1Change);

    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 100, 120, 417, 257, QStringLiteral("Summor & kvadrater"));
}

void TfrmSummor::DateTimePicker1Change()
{
    // A new from-date replaces the to-date whatever it was, so a longer period is made by choosing
    // the from-date first: 1 May and then 31 May gives the month, the other order gives 1 May
    // alone.
    DateTimePicker2->setDate(DateTimePicker1->date());
}

void TfrmSummor::ToolBtnBlixtClick()
{
    const auto utfall = WindowRun::run(
        this, m_running, ProgressBar1,
        [this](WindowRun &r) {
            // Built inside the run because it wraps the progress the run provides; it holds a
            // reference to it and must not outlive this call.
            Summaprogress progress(r.progress(), StatusBar1->panel(0));
            allasummor(m_dm, DateTimePicker1->date().toString(Datumformat), DateTimePicker2->date().toString(Datumformat),
                       progress);
        },
        StatusBar1->panel(0));
    if (utfall != WindowRun::Done)
        return;
    StatusBar1->setText(0, QStringLiteral(" Beräkning klar"));
    // This passes through closeEvent, so m_running must be false again by the time the run has
    // returned.
    close();
}

void TfrmSummor::ToolButton1Click()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("summor.htm")));
}

void TfrmSummor::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        e->ignore();
        return;
    }
    // The position is saved on an accepted close, not on one refused during a run.
    sparaformpos(this);
    e->accept();
}
