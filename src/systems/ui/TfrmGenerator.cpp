/*
 * Turns ticked boxes into a stored reduced-system template. Ticks in the rows for A, C and D run
 * kollachecka, which previews the guarantee lines and derives B from what the others leave.
 * skapasystem checks the input, passes the lowest and highest tick of each group to
 * SystemGenerator, stores the result through TemplateStore and keeps its number in systemnr.
 * ToolBtnSearchClick opens the template with that number, so it needs a successful skapasystem
 * first.
 */
#include "TfrmGenerator.h"
#include "BarProgress.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TemplateStore.h"
#include "TfrmRedusystem.h"
#include "Webbplats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Rows of the boxes: A, B, C, D, E, F.
constexpr int RadA = 0, RadB = 1, RadC = 2, RadD = 3, RadE = 4, RadF = 5;
} // namespace

TfrmGenerator::TfrmGenerator(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
    , m_mdi(mdi)
{
    setObjectName(QStringLiteral("frmGenerator"));
    setAttribute(Qt::WA_DeleteOnClose);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (int n = 2; n <= 7; ++n)
        ComboBox1->addItem(QString::number(n));
    auto *rutnat = new QGridLayout;
    for (int v = 0; v < 8; ++v)
        rutnat->addWidget(new QLabel(QString::number(v), this), 0, v + 1, Qt::AlignCenter);
    const QString grupper = QStringLiteral("ABCDEF");
    for (int g = 0; g < 6; ++g) {
        rutnat->addWidget(new QLabel(QString(grupper[g]), this), g + 1, 0);
        for (int v = 0; v < 8; ++v) {
            auto *b = new QCheckBox(this);
            // Names count from 1 and the array from 0: row C (2) with value 3 is CheckBox20, held
            // at index 19.
            b->setObjectName(QStringLiteral("CheckBox%1").arg(8 * g + v + 1));
            CheckBox[size_t(8 * g + v)] = b;
            rutnat->addWidget(b, g + 1, v + 1, Qt::AlignCenter);
            // B cannot be ticked because it is calculated. E and F are not connected, since the
            // preview does not read them; their lines are written by skapasystem.
            if (g == RadB)
                b->setEnabled(false);
            else if (g == RadA || g == RadC || g == RadD)
                connect(b, &QCheckBox::clicked, this, &TfrmGenerator::kollachecka);
        }
    }
    // A key on the A box "1" refreshes the preview when that box is ticked.
    box(RadA, 1)->installEventFilter(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Garanti"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *garanti = new QVBoxLayout(GroupBox1);
    garanti->addWidget(new QLabel(QStringLiteral("Alla rätt om"), GroupBox1));
    for (int g = 0; g < 6; ++g) {
        Label[size_t(g)] = new QLabel(GroupBox1);
        // The names run on from 17 in row order, so D (3) gets Label20.
        Label[size_t(g)]->setObjectName(QStringLiteral("Label%1").arg(17 + g));
        garanti->addWidget(Label[size_t(g)]);
    }
    garanti->addStretch();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);

    auto *vanster = new QVBoxLayout;
    auto *antal = new QHBoxLayout;
    antal->addWidget(new QLabel(QStringLiteral("Antal garderade lopp"), this));
    antal->addWidget(ComboBox1);
    antal->addStretch();
    vanster->addLayout(antal);
    vanster->addLayout(rutnat);
    vanster->addStretch();
    auto *innehall = new QHBoxLayout;
    innehall->addLayout(vanster);
    innehall->addWidget(GroupBox1);
    panel2Layout()->addLayout(innehall, 1);
    panel2Layout()->addWidget(ProgressBar1);

    Panel3->setVisible(false);
    ToolBtnSearch->setToolTip(QStringLiteral("Visa system"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Skapa nytt system"));
    // Connected after the list is filled but before the start value is set below. That change
    // calls kollachecka, which returns at once as no A box is ticked yet.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TfrmGenerator::kollachecka);
    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmGenerator::ToolBtnEmptyClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmGenerator::ToolBtnSearchClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmGenerator::skapasystem);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
        [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("systemgenerator2.htm"))); });
    // Without an MDI area the template window is shown on its own; otherwise it is wrapped in a
    // subwindow, which is then made the active one.
    visaRedusystem = [this](TfrmRedusystem *w) {
        if (!m_mdi) {
            w->show();
            return;
        }
        QMdiSubWindow *sub = laggTillMdi(m_mdi, w);
        sub->show();
        w->show();
        m_mdi->setActiveSubWindow(sub);
    };

    // FormCreate
    ComboBox1->setCurrentText(QStringLiteral("5"));
    laddaformpos(this, 30, 50, 500, 350, QStringLiteral("SystemGenerator"));
    systemnr = 0;
}

// Scans upwards and stops at the first tick. An empty row gives -1, which callers must test for,
// since 0 is a real value.
int TfrmGenerator::minsta(int grupp) const
{
    for (int v = 0; v < 8; ++v)
        if (box(grupp, v)->isChecked())
            return v;
    return -1;
}

// Scans downwards. Together with minsta this reads a row as an unbroken range: ticks at 1 and 3
// give 1 to 3, with the gap at 2 not seen.
int TfrmGenerator::storsta(int grupp) const
{
    for (int v = 7; v >= 0; --v)
        if (box(grupp, v)->isChecked())
            return v;
    return -1;
}

int TfrmGenerator::mina() const
{
    return minsta(RadA);
}
int TfrmGenerator::maxa() const
{
    return storsta(RadA);
}
int TfrmGenerator::minc() const
{
    return minsta(RadC);
}
int TfrmGenerator::maxc() const
{
    return storsta(RadC);
}
int TfrmGenerator::mind() const
{
    return minsta(RadD);
}
int TfrmGenerator::maxd() const
{
    return storsta(RadD);
}
int TfrmGenerator::mine() const
{
    return minsta(RadE);
}
int TfrmGenerator::maxe() const
{
    return storsta(RadE);
}
int TfrmGenerator::minf() const
{
    return minsta(RadF);
}
int TfrmGenerator::maxf() const
{
    return storsta(RadF);
}

// Rewrites the lines for A to D from the boxes. The groups depend on each other in order: without
// A nothing is rewritten, without C the lines for C and D are emptied, and D counts only when C
// has a tick.
void TfrmGenerator::kollachecka()
{
    const int n = ComboBox1->currentIndex() < 0 ? 2 : ComboBox1->currentText().toInt();
    if (mina() < 0)
        return;
    using SystemGenerator::intervalltext;
    Label[RadA]->setText(intervalltext(u'A', mina(), maxa()));
    // The sums collect the fewest and the most legs that A, C and D can take; B is worked out from
    // them at the end.
    int summaMin = mina(), summaMax = maxa();
    if (minc() >= 0) {
        Label[RadC]->setText(intervalltext(u'C', minc(), maxc()));
        summaMin += minc();
        summaMax += maxc();
        if (mind() >= 0) {
            Label[RadD]->setText(intervalltext(u'D', mind(), maxd()));
            summaMin += mind();
            summaMax += maxd();
        } else {
            Label[RadD]->clear();
        }
    } else {
        Label[RadC]->clear();
        Label[RadD]->clear();
    }
    // B is largest when the others are smallest, so the sums swap places. With n = 5, A 1 to 2 and
    // C 1 to 1 the sums are 2 and 3, and B becomes 2 to 3. Sums above n are cut off at 0 instead
    // of giving a negative count.
    Label[RadB]->setText(intervalltext(u'B', std::max(0, n - summaMax), std::max(0, n - summaMin)));
}

bool TfrmGenerator::eventFilter(QObject *o, QEvent *e)
{
    // The filter runs before the box handles the key, so the tick read here is the one from before
    // the key. The event is passed on either way.
    if (o == box(RadA, 1) && e->type() == QEvent::KeyPress && box(RadA, 1)->isChecked())
        kollachecka();
    return TfrmMall2::eventFilter(o, e);
}

// Stops at the first missing or impossible input with a message and puts the focus where it can be
// mended. Nothing is stored until the generator has returned without an error text.
void TfrmGenerator::skapasystem()
{
    if (ComboBox1->currentIndex() < 0) {
        ErrorBox::show(this, QStringLiteral("Antal garderade lopp måste anges"));
        ComboBox1->setFocus();
        return;
    }
    const int n = ComboBox1->currentText().toInt();
    if (mina() < 0) {
        ErrorBox::show(this, QStringLiteral("Antal A-hästar måste anges"));
        box(RadA, 0)->setFocus();
        return;
    }
    // The focus goes to the A box with value n, the highest one allowed. As n is at most 7, that
    // box exists.
    if (maxa() > n) {
        ErrorBox::show(this, QStringLiteral("Antal A-hästar högst lika med antal garderade"));
        box(RadA, n)->setFocus();
        return;
    }
    // Fills the gaps so that the boxes show the range really used: ticks at 1 and 3 also tick 2.
    for (int v = mina(); v <= maxa(); ++v)
        box(RadA, v)->setChecked(true);
    // setChecked does not emit clicked, so the boxes filled above have not refreshed the preview.
    kollachecka();

    SystemGenerator::Villkor villkor;
    villkor.n = n;
    // B is left out of the conditions, as it takes the remaining legs. The order matters: the
    // tests on anvanda below take E as the fourth group and F as the fifth.
    const int rader[5] = {RadA, RadC, RadD, RadE, RadF};
    // A group without ticks is passed on as -1 to -1.
    for (int g = 0; g < 5; ++g)
        villkor.grupper[size_t(g)] = {minsta(rader[g]), storsta(rader[g])};
    const int anvanda = SystemGenerator::gruppAntal(villkor);
    if (anvanda >= 4)
        Label[RadE]->setText(SystemGenerator::intervalltext(u'E', mine(), maxe()));
    if (anvanda >= 5)
        Label[RadF]->setText(SystemGenerator::intervalltext(u'F', minf(), maxf()));

    SystemGenerator::Resultat r;
    ProgressBar1->setVisible(true);
    {
        // The inner block destroys the progress object and then the guard before the bar is hidden
        // and before any message box opens.
        RunInputGuard guard;
        BarProgress progress(ProgressBar1, guard);
        r = SystemGenerator::generera(villkor, &progress);
    }
    ProgressBar1->setVisible(false);
    if (!r.fel.isEmpty()) {
        ErrorBox::show(this, r.fel);
        return;
    }
    try {
        // If storing throws, the assignment never happens, and systemnr still names the template
        // made before.
        systemnr = TemplateStore::lagraGenererat(m_dm, r, n);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    StatusBar1->setText(
        0, QStringLiteral(" Skapat system nr %1 antal kuponger %2").arg(systemnr).arg(r.kuponger.size()));
    // The narrow window widens until the result is read whole.
    if (QWidget *ram = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
        !(ram->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        // The shortfall of the status bar is added to the outer frame: a bar that wants 420 and
        // has 360 widens it by 60. Height is kept, and a maximized, minimized or full-screen
        // window is left alone.
        const int saknas = StatusBar1->sizeHint().width() - StatusBar1->width();
        if (saknas > 0)
            storlekInnanfor(this, QSize(ram->width() + saknas, ram->height()));
    }
    // The box shows what was stored.
    for (const SystemGenerator::Garantirad &g : r.garanti) {
        const QString t = g.beskr.trimmed();
        // The first letter of the text picks the label; an empty text or another letter gives -1
        // and the row is skipped.
        const int rad = t.isEmpty() ? -1 : int(QStringLiteral("ABCDEF").indexOf(t.at(0)));
        if (g.rad >= 5 && rad >= 0) {
            // Split at blanks, "A = 0 - 3" gives A, =, 0, -, 3, so parts 2 and 4 are the bounds.
            // The text must keep this form with single blanks.
            const QStringList d = t.split(QLatin1Char(' '));
            Label[size_t(rad)]->setText(SystemGenerator::intervalltext(t.at(0), d.at(2).toInt(), d.at(4).toInt()));
        }
    }
}

void TfrmGenerator::ToolBtnEmptyClick()
{
    // Clearing by code emits no clicked, so the labels are emptied separately. The number of legs
    // and systemnr stay, and the last template can still be opened.
    for (QCheckBox *b : CheckBox)
        b->setChecked(false);
    for (QLabel *l : Label)
        l->clear();
    StatusBar1->setText(0, QString());
}

void TfrmGenerator::ToolBtnSearchClick()
{
    if (systemnr == 0) {
        ErrorBox::show(this, QStringLiteral("Det finns inget skapat system"));
        return;
    }
    // The window deletes itself on closing, so no pointer is kept. It is moved to the template
    // before it is shown.
    auto *w = new TfrmRedusystem(m_mdi, m_dm);
    w->visaSystem(systemnr);
    visaRedusystem(w);
}
