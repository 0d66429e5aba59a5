// "Graf Ranksummor i ramen" and "Graf Ranksummor i reducerat system".
#include "TfrmDataSystem.h"

#include "PanelStatusBar.h"
#include "RanksummaFordelning.h"
#include "TfrmDsGrafik.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace {
// Gives null for a widget outside an MDI subwindow; qobject_cast accepts a null parent, so a
// top-level window works too.
QMdiArea *mdiOf(QWidget *w)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    return sub ? sub->mdiArea() : nullptr;
}
} // namespace

// The button for the reduced system starts out matching the reducerat flag. kommando may return
// null, hence the test before setEnabled.
void TfrmDataSystem::kopplaGraf()
{
    kommando("ToolBtnGrafRam", [this] { ToolBtnGraf2Click(); });
    if (QToolButton *b = kommando("ToolBtnGrafSystem", [this] { toolbtngrafClick(); }, Krav::Eget))
        b->setEnabled(reducerat);
}

// Draws two series over the same rank sums: all rows of the frame, and those within ranksummin and
// ranksummax. nyttodds runs first because it rebuilds ram from fresh values, and the distribution
// is counted from ram.
TfrmDsGrafik *TfrmDataSystem::ToolBtnGraf2Click()
{
    if (ram.rows() == 0) {
        meddela(QStringLiteral("Inget system har valts"));
        return nullptr;
    }
    nyttodds();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ds::Fordelning f = ds::ramFordelning(ram, ranksummin, ranksummax);
    QStringList etiketter;
    TfrmDsGrafik::Serie totalt{QStringLiteral("Totalt"), {}}, urval{QStringLiteral("Ditt urval"), {}};
    for (int r : f.summor()) {
        // A blank label's length depends on the sum: with minsta 20, an empty sum 23 gets 23 - 20
        // + 1 = 4 spaces and 24 gets 5, so no two are alike. Each pass adds one label and one
        // value to both series, which keeps their positions matched.
        etiketter << (f.totalt.count(r) ? QString::number(r) : QString(r - f.minsta() + 1, u' '));
        totalt.varden.push_back(double(f.antal(r)));
        urval.varden.push_back(double(f.antal(r, true)));
    }
    auto *w = new TfrmDsGrafik(mdiOf(this));
    w->visa(QStringLiteral("Fördelning Ranksummor i ramen"), etiketter, {totalt, urval}, false);
    QApplication::restoreOverrideCursor();
    if (auto *s = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        s->show();
    w->show();
    return w;
}

// Does nothing, without a message, until the system is reduced. Unlike the frame's graph it does
// not call nyttodds, but counts the coupons against ram as it stands.
TfrmDsGrafik *TfrmDataSystem::toolbtngrafClick()
{
    if (!reducerat)
        return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ds::Fordelning f = ds::systemFordelning(kuponger, ram, ranksummin, ranksummax);
    // The number of rows counted goes to the first status panel, which ToolBtnExpClick also writes
    // to.
    StatusBar1->setText(0, QString::number(f.rader));
    QStringList etiketter;
    TfrmDsGrafik::Serie serie{QStringLiteral("Reducerat system"), {}};
    for (int r : f.summor()) {
        // A sum without rows keeps its place with an empty, unique label.
        etiketter << (f.totalt.count(r) ? QString::number(r) : QString(r - f.minsta() + 1, u' '));
        serie.varden.push_back(double(f.antal(r)));
    }
    auto *w = new TfrmDsGrafik(mdiOf(this));
    w->visa(QStringLiteral("Ranksummor i reducerat system"), etiketter, {serie}, true);
    QApplication::restoreOverrideCursor();
    if (auto *s = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        s->show();
    w->show();
    return w;
}
