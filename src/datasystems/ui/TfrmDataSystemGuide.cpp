// The data-system window's payout and remaining-systems bands, its
// single-row check, the bet-share favourites, the rank-sum basis and the
// frame's fresh values.

#include "DbError.h"
#include "SvenskaTal.h"
#include "PanelStatusBar.h"
#include "PayoutBands.h"
#include "RowTables.h"
#include "SystemChecks.h"
#include "Tdlgfavvo.h"
#include "Tdm.h"
#include "TfrmDataSystem.h"
#include "TfrmIntervallUtdelning.h"
#include "Tfrmdlgraderkvar.h"
#include "Tfrmkollenkelrad.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

// The box layout that holds `w`, searched from `l` down.
QBoxLayout *layoutWith(QLayout *l, QWidget *w)
{
    // Ends the recursion: an item that holds a widget or a spacer has no layout, so the call below
    // passes null for it.
    if (!l)
        return nullptr;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *it = l->itemAt(i);
        // The cast gives null when the layout holding the widget is not a box layout, such as a
        // grid, and the caller then gets null as if nothing was found.
        if (it->widget() == w)
            return qobject_cast<QBoxLayout *>(l);
        if (QBoxLayout *found = layoutWith(it->layout(), w))
            return found;
    }
    return nullptr;
}

// Builds a titled box with one radio button per item, whose id is its index and whose object name
// is the group's name plus that index, as in RadioGroup2_0. The box owns the group and is handed
// back through `box`; placing it in a layout is left to the caller.
QButtonGroup *radioGroup(QWidget *owner, const char *name, const QString &title, const QStringList &items,
                         QGroupBox *&box)
{
    box = new QGroupBox(title, owner);
    box->setObjectName(QString::fromLatin1(name));
    auto *group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(name));
    auto *h = new QHBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        group->addButton(b, i);
        h->addWidget(b);
    }
    return group;
}

QString text2(double v) { return ds::format00(v); }

} // namespace

// GroupBoxGrupper must already exist and sit in a layout when this runs, since the two radio boxes
// are placed by searching for it. visaModal is set here too, and toolbtnstreckClick needs it.
void TfrmDataSystem::kopplaGuide()
{
    visaModal = [](QDialog &d) { return d.exec(); };
    kommando("ToolBtnExp", [this] { ToolBtnExpClick(); });
    kommando("ToolBtnradkvar", [this] { ToolBtnradkvarClick(); });
    kommando("ToolBtnrattrad", [this] { ToolBtnrattradClick(); });
    kommando("ToolBtnStreck", [this] { toolbtnstreckClick(); });

    QGroupBox *rank = nullptr, *beroende = nullptr;
    RadioGroup2 = radioGroup(this, "RadioGroup2", QStringLiteral("Ranksumma enligt"),
                             {QStringLiteral("Streck"), QStringLiteral("Rank")}, rank);
    RadioGroupBeroende = radioGroup(this, "RadioGroupBeroende", QStringLiteral("Beroende variabel"),
                                    {QStringLiteral("Placering"), QStringLiteral("Tid")}, beroende);
    // A progrank of 1 checks "Rank" and every other value checks "Streck". The button ids 0 and 1
    // are the same numbers that RadioGroup2Click stores.
    if (QAbstractButton *b = RadioGroup2->button(m_dm.progrank == 1 ? 1 : 0))
        b->setChecked(true);
    // Here the setting and the button id differ: 2 checks "Tid", which has id 1, and every other
    // value checks "Placering".
    if (QAbstractButton *b = RadioGroupBeroende->button(m_dm.beroende == 2 ? 1 : 0))
        b->setChecked(true);
    // The dependent variable is the program's setting; the system only shows it.
    beroende->setEnabled(false);
    connect(RadioGroup2, &QButtonGroup::idClicked, this, &TfrmDataSystem::RadioGroup2Click);
    QWidget *limits = findChild<QGroupBox *>(QStringLiteral("GroupBoxGrupper"));
    if (QBoxLayout *right = limits ? layoutWith(limits->parentWidget()->layout(), limits) : nullptr) {
        // Both boxes go in just before the layout's last item. With 5 items, rank gets index 4;
        // the count is then 6, so beroende gets index 5, after rank and still before the last
        // item.
        right->insertWidget(right->count() - 1, rank);
        right->insertWidget(right->count() - 1, beroende);
    }
}

// Shows how many limits are set in each band, not their values. With slh1 = 1.5 and slh2 = 0 the
// payout field shows 1; with both at 0 it is blank.
void TfrmDataSystem::visaBandantal()
{
    const int utdel = (slh1 > 0) + (slh2 > 0), kvar = (radmin > 0) + (radmax > 0);
    EditUtdel->setText(utdel ? QString::number(utdel) : QString());
    Editkvar->setText(kvar ? QString::number(kvar) : QString());
}

// Zero stands for "no limit" in both bands, so this removes them, along with the amounts and the
// ranges and row counts noted when the band windows were opened.
void TfrmDataSystem::tomBand()
{
    slh1 = slh2 = radmin = radmax = 0;
    slhbel1 = slhbel2 = 0;
    maxk = mink = 0;
    shant = kvant = 0;
    visaBandantal();
}

// Takes over a band only when at least one of its limits is above 0, so a window that hands over
// one band leaves the other alone. Zeros therefore never clear a band here; tomBand does that. The
// amounts slhbel1 and slhbel2 are shared, and the latest accepted band sets them.
void TfrmDataSystem::taEmotBand(const Overlamning &o)
{
    if (o.slh1 > 0 || o.slh2 > 0) {
        slh1 = o.slh1;
        slh2 = o.slh2;
        slhbel1 = o.slhbel1;
        slhbel2 = o.slhbel2;
    }
    if (o.radmin > 0 || o.radmax > 0) {
        radmin = o.radmin;
        radmax = o.radmax;
        slhbel1 = o.slhbel1;
        slhbel2 = o.slhbel2;
    }
    visaBandantal();
}

// Passes on the limits alone. The amounts slhbel1 and slhbel2 do not go into the filters.
void TfrmDataSystem::bandFilters(ds::Filters &f) const
{
    f.slh1 = slh1;
    f.slh2 = slh2;
    f.radmin = radmin;
    f.radmax = radmax;
}

// Opens the payout window with the present limits filled in, or refuses with a message when the
// frame lacks the values needed. Limits and amounts of 0 leave their fields untouched, as 0 means
// not set.
void TfrmDataSystem::ToolBtnExpClick()
{
    if (ds::bandDataMissing(ram, false)) {
        meddela(QString::fromUtf8(ds::kOddsSaknas));
        return;
    }
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto *w = new TfrmIntervallUtdelning(sub ? sub->mdiArea() : nullptr, *this);
    if (slh1 > 0)
        w->Edit3->setText(text2(slh1));
    if (slh2 > 0)
        w->Edit4->setText(text2(slh2));
    if (slhbel1 > 0)
        w->Edit1->setText(QString::number(slhbel1));
    if (slhbel2 > 0)
        w->Edit2->setText(QString::number(slhbel2));
    // The range covers the frame as it is now. Its row count is kept in shant beside the frame's
    // full count in maxrader.
    const ds::TableRange r = ds::shareSumRange(ram);
    shant = r.rows;
    maxrader = ram.rows();
    w->lblmax->setText(text2(r.max));
    w->lblmin->setText(text2(r.min));
    // A failed read is reported but does not stop the window from opening. The status panel is
    // then blank unless modell holds a value.
    try {
        w->modell = ds::readPayoutModel(m_dm.db(), ds::shhuvId(Edittyp->text().toStdString()));
    } catch (const DbError &e) {
        report(e.text());
    }
    StatusBar1->setText(0, w->modell ? SvenskaTal::varsiffror(w->modell->a, 6) : QString());
    if (auto *s = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        s->show();
    w->show();
}

// Works like ToolBtnExpClick for the remaining-systems band, but passes true to the data check and
// hands over the system's keys. Note the field order: radmax goes in Edit3 and radmin in Edit4.
void TfrmDataSystem::ToolBtnradkvarClick()
{
    if (ds::bandDataMissing(ram, true)) {
        meddela(QString::fromUtf8(ds::kOddsSaknas));
        return;
    }
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto *w = new Tfrmdlgraderkvar(sub ? sub->mdiArea() : nullptr, *this);
    w->datum = datum;
    w->bana = bana;
    w->typ = typ;
    w->antlopp = loppant;
    if (radmax > 0)
        w->Edit3->setText(text2(radmax));
    if (radmin > 0)
        w->Edit4->setText(text2(radmin));
    if (slhbel1 > 0)
        w->Edit1->setText(QString::number(slhbel1));
    if (slhbel2 > 0)
        w->Edit2->setText(QString::number(slhbel2));
    const ds::TableRange r = ds::kvarRange(ram);
    kvant = r.rows;
    maxrader = ram.rows();
    // Unlike the payout range, this one is also kept in the window, in maxk and mink, until
    // tomBand clears it.
    maxk = r.max;
    mink = r.min;
    w->lblmax->setText(text2(maxk));
    w->lblmin->setText(text2(mink));
    // The timeout is delivered by the event loop, so its handler does not run inside this call but
    // after control has gone back.
    w->Timer1->start();
    if (auto *s = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        s->show();
    w->show();
}

// Fills the single-row window with one list per leg, taken from the frame's rows and with horse
// names from rankdata. It returns silently when there is no frame.
void TfrmDataSystem::ToolBtnrattradClick()
{
    if (ramrader.empty())
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto *w = new Tfrmkollenkelrad(sub ? sub->mdiArea() : nullptr, *this);
    w->datum = datum;
    w->bana = bana;
    w->bannamn = Editbana->text();
    w->typ = Edittyp->text();
    w->antlopp = loppant;
    w->Editdatum->setText(datum);
    w->Editbana->setText(w->bannamn);
    w->Edittyp->setText(w->typ);
    for (const ds::GridRow &row : ramrader)
        for (int l = 0; l < loppant && l < ds::kMaxLegs; ++l) {
            // A row holds one post per leg, and 0 marks an empty cell, since legs can have
            // different numbers of horses.
            const int post = row.post[std::size_t(l)];
            if (post == 0)
                continue;
            QString namn;
            // Legs count from 1 in rankdata but from 0 in the loop, hence l + 1. A post without a
            // match is still added, with an empty name.
            for (const ds::RankStart &s : rankdata.starts)
                if (s.leg == l + 1 && s.post == post) {
                    namn = s.horse;
                    break;
                }
            // gard counts the horses handed over for each leg. The loop further down uses it to
            // find legs with exactly one, and so asks for item(0) only where an entry was added.
            ++w->gard[std::size_t(l)];
            w->laggTill(l + 1, QString::number(post) + u' ' + namn);
        }
    // A banker leg starts picked.
    for (int l = 0; l < loppant && l < ds::kMaxLegs; ++l)
        if (w->gard[std::size_t(l)] == 1)
            w->clist[std::size_t(l)]->item(0)->setCheckState(Qt::Checked);
    // Comes after the lists are filled and the banker legs picked, so it starts from the complete
    // selection.
    w->initiera();
    if (auto *s = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        s->show();
    w->show();
}

// Compares the reduced system's coupons with the bet-share favourite of each leg and shows the
// result in a modal dialog. It needs a reduced system, as the check works on kuponger.
void TfrmDataSystem::toolbtnstreckClick()
{
    if (!reducerat) {
        meddela(QStringLiteral("Streckfavoriter visas efter reducering"));
        return;
    }
    std::array<int, ds::kMaxLegs> fav{};
    try {
        fav = ds::readFavourites(m_dm.db(), datum, bana, typ);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // One leg with a favourite is enough to go on. The message comes only when all the legs have
    // 0, so favouritesCheck can meet legs without one.
    bool any = false;
    for (int l = 0; l < loppant && l < ds::kMaxLegs; ++l)
        any |= fav[std::size_t(l)] > 0;
    if (!any) {
        meddela(QString::fromUtf8(ds::kOddsSaknas));
        return;
    }
    const ds::FavouritesCheck c = ds::favouritesCheck(kuponger, fav, loppant);
    Tdlgfavvo dlg(this);
    dlg.setWindowTitle(c.caption);
    dlg.Memo1->setPlainText(QStringLiteral("\n") + c.lines.join(u'\n'));
    visaModal(dlg);
}

// progrank must be changed before nyttodds is called, because buildFrame reads it to work out the
// rank sums.
void TfrmDataSystem::RadioGroup2Click(int index)
{
    // Only a change is stored and refreshes the frame.
    if (index == m_dm.progrank || index < 0 || index > 1)
        return;
    m_dm.progrank = index;
    try {
        // If saving fails, the error is reported but the new choice still applies in m_dm, and the
        // frame is refreshed by it.
        ds::sparaProgrank(m_dm.db(), index);
    } catch (const DbError &e) {
        report(e.text());
    }
    nyttodds();
}

// Brings the frame up to date in a fixed order: read rankdata, write its values into ramrader,
// then build ram from those rows. Building ram first would leave it on the old values. The checks
// make it harmless to call with no frame or no system.
void TfrmDataSystem::nyttodds()
{
    if (ramrader.empty() || typ.isEmpty())
        return;
    try {
        // When the read throws, the assignment never happens, so rankdata, ramrader and ram all
        // keep their earlier, matching contents.
        rankdata = ds::readRankData(m_dm.db(), datum, bana, typ, m_dm.beroende);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    ds::freshValues(ramrader, rankdata, loppant);
    ram = ds::buildFrame(ramrader, rankdata, typ, m_dm.progrank);
    visaRamen();
}
