#include "Tfrmtotalstatistik.h"

#include "BarProgress.h"
#include "Berakdatum.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "JpegBild.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "RefusedRows.h"
#include "TotalStatistik.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The run's texts go to the panels without a repaint each: a repaint per race
// would cost more than the race. A text is painted at once when none was for a
// while, so that one set before a long step without progress (the opening of
// the sums) is seen; the progress repaints the rest a few times a second.
class Panelstatus : public StatusPanels
{
public:
    explicit Panelstatus(PanelStatusBar *bar) : m_bar(bar) {}
    void setPanelText(int panel, const QString &text) override
    {
        QLabel *l = m_bar->panel(panel);
        if (!l)
            return;
        l->setText(text);
        if (!m_malad.isValid() || m_malad.elapsed() >= 200) {
            l->repaint();
            m_malad.start();
        }
    }

private:
    PanelStatusBar *m_bar;
    QElapsedTimer m_malad;
};

} // namespace

Tfrmtotalstatistik::Tfrmtotalstatistik(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmtotalstatistik"));
    setWindowTitle(QStringLiteral("Total statistikberäkning"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBtnBlixt = new QToolButton(ToolBar1);
    ToolBtnBlixt->setObjectName(QStringLiteral("ToolBtnBlixt"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna statistik"));
    ToolBtnBlixt->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ToolBar1->addWidget(ToolBtnBlixt);
    ToolBtnHelp = new QToolButton(ToolBar1);
    ToolBtnHelp->setObjectName(QStringLiteral("ToolBtnHelp"));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));
    ToolBtnHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ToolBar1->addWidget(ToolBtnHelp);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true); // the picture is stretched over the window
    Image1->setMinimumSize(1, 1);
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QFile f(QStringLiteral(":/shell/pelmoran.jpg"));
    if (f.open(QIODevice::ReadOnly))
        Image1->setPixmap(QPixmap::fromImage(JpegBild(f.readAll())));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    StatusBar1 = new PanelStatusBar({150, 150, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->addWidget(ToolBar1);
    lay->addWidget(Image1, 1);
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);

    connect(ToolBtnBlixt, &QToolButton::clicked, this, &Tfrmtotalstatistik::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &Tfrmtotalstatistik::ToolBtnHelpClick);

    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 50, 100, 450, 300, QStringLiteral("Totalstatistik"));
}

void Tfrmtotalstatistik::beraknaalla()
{
    Totalstatistikresultat r;
    const auto utfall = WindowRun::run(this, m_running, ProgressBar1, [&](WindowRun &run) {
        Panelstatus status(StatusBar1);
        r = totalstatistik(m_dm, run.progress(), status);
        QString vad = CountedWord{QStringLiteral("lopp beräknat"), QStringLiteral("lopp beräknade")}.count(r.lopp)
            + QStringLiteral(" på ") + CountedWord{QStringLiteral("tävlingsdag"), QStringLiteral("tävlingsdagar")}.count(r.tavlingsdagar);
        // A missing result holds every statistic back; the user is told which race to fetch the result of.
        const QString vantar = vantarText({r.raknatTom, r.vantarPa});
        if (!r.avbruten && !vantar.isEmpty())
            vad += QStringLiteral("; ") + vantar;
        run.report(vad, {QStringLiteral("tävlingsdag"), QStringLiteral("tävlingsdagar")}, r.avbruten, r.tavlingsdagar);
    });
    StatusBar1->repaint();
    if (utfall != WindowRun::Done)
        return;
    QString t;
    // The later races count on from the failed one: the run stopped there.
    if (!r.stoppadVid.isEmpty())
        t = QStringLiteral("Beräkningen stannade vid %1\nDen dagen och de senare är inte beräknade; nästa beräkning börjar med dem.")
                .arg(r.stoppadVid);
    // The races were counted; these rows of them hold what they held before.
    if (!r.avvisade.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral("\n\n")) + avvisadeText(r.avvisade);
    if (!t.isEmpty())
        ErrorBox::show(this, t);
}

void Tfrmtotalstatistik::ToolBtnBlixtClick()
{
    beraknaalla();
}

void Tfrmtotalstatistik::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("totalstatistikberakning.htm")));
}

void Tfrmtotalstatistik::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        e->ignore();
        return;
    }
    sparaformpos(this);
    e->accept();
}
