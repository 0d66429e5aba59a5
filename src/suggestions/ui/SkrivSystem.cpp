#include "SkrivSystem.h"
#include "SkrivSystemDialoger.h"

#include "MdiBarn.h"
#include "Ramlager.h"
#include "Spelram.h"
#include "SystemChoice.h"
#include "TdlgSystemval.h"
#include "TfrmBong.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QWidget>

namespace {
std::function<bool(const QString &)> g_fraga;
std::function<int(TdlgSystemval &)> g_systemval;
std::function<void(TfrmBong &)> g_nytt;

QMdiArea *mdiAv(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *mdi = qobject_cast<QMdiArea *>(w))
            return mdi;
    return nullptr;
}

// The played-systems window of the frame: an MDI child beside the bet
// suggestion when there is a frame to put it in.
void skrivBong(QWidget *parent, Tdm &dm, int ramid)
{
    QMdiArea *mdi = mdiAv(parent);
    auto *w = new TfrmBong(mdi, dm, mdi ? nullptr : parent);
    if (!mdi)
        w->setWindowFlag(Qt::Window);
    if (g_nytt)
        g_nytt(*w);
    if (w->skrivsystem(ramid) && mdi) {
        QMdiSubWindow *sub = laggTillMdi(mdi, w);
        sub->show();
        mdi->setActiveSubWindow(sub);
    }
}
} // namespace

namespace SkrivSystemDialoger {
void setFraga(std::function<bool(const QString &)> fraga) { g_fraga = std::move(fraga); }
void setSystemval(std::function<int(TdlgSystemval &)> visa) { g_systemval = std::move(visa); }
void setNyttFonster(std::function<void(TfrmBong &)> nytt) { g_nytt = std::move(nytt); }
} // namespace SkrivSystemDialoger

void skrivSystem(QWidget *parent, Tdm &dm, Spelram &ram)
{
    Ramlager lager(dm);
    // A frame never saved gets a new number; a saved one, 0 included, is written over.
    lager.spara(ram, ram.id > 0 ? std::optional<int>(ram.nr) : std::nullopt);
    Ramlager::Huvud h;
    if (lager.huvud(ram.id, h))
        ram.systemnr = h.systemnr;

    if (ram.systemnr > 0) {
        const QString fraga = QStringLiteral("System ") + QString::number(ram.systemnr)
            + QStringLiteral(" är valt. Vill du använda samma system för utskrift?");
        const bool ja = g_fraga ? g_fraga(fraga)
                                : QMessageBox::question(parent, QStringLiteral("Skriv system"), fraga,
                                      QMessageBox::Yes | QMessageBox::No)
                == QMessageBox::Yes;
        if (ja) {
            skrivBong(parent, dm, ram.id);
            return;
        }
    }

    // A new choice: the prices of the frame priced last must not show for this one.
    SystemChoice::aterstallPriser(dm);
    TdlgSystemval d(dm, parent);
    d.tvldag = ram.tvldag;
    d.ramnr = ram.nr;
    d.ramid = ram.id;
    d.laddaGarderade(ram.garderade());
    const int svar = g_systemval ? g_systemval(d) : d.exec();
    const int nr = d.dsredunr();
    if (svar != QDialog::Accepted || nr <= 0)
        return;
    if (!SystemChoice::valjSystem(dm, ram.id, nr))
        return;
    ram.systemnr = nr;
    skrivBong(parent, dm, ram.id);
}
