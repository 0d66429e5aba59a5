/*
 * Lets the user choose one winner per leg and counts how the coupons of an open data system fare
 * against that row. The window needs antlopp and typ set from outside, its lists filled through
 * laggTill, and initiera called to fit the columns to the number of legs. Ticking a horse runs
 * clistClick, which writes the number into the leg's edit; antalok then opens the check button
 * once the legs in play have a number. The check reads the edits and not the ticks, so the two may
 * differ, as they do after Töm.
 */
#include "Tfrmkollenkelrad.h"

#include <algorithm>

#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Heltalsfalt.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "SystemChecks.h"
#include "TfrmDataSystem.h"
#include "Webbplats.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Builds columns for the full kMaxLegs, since antlopp is still 0 here; initiera later hides the
// surplus ones. The data-system window is held through a QPointer, so this window can outlive it.
Tfrmkollenkelrad::Tfrmkollenkelrad(QMdiArea *mdi, TfrmDataSystem &ds)
    : m_ds(&ds)
{
    setObjectName(QStringLiteral("frmkollenkelrad"));
    setWindowTitle(QStringLiteral("Kontroll enkelrad"));
    setAttribute(Qt::WA_DeleteOnClose);
    meddela = [this](const QString &t) { ErrorBox::show(this, t); };

    auto *tb = new QToolBar(this);
    auto tool = [&](const char *name, const QString &hint, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(tb);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        tb->addWidget(b);
        return b;
    };
    ToolBtnEmpty = tool("ToolBtnEmpty", QStringLiteral("Töm"), QStyle::SP_DialogResetButton);
    ToolBtnBlixt = tool("ToolBtnBlixt", QStringLiteral("Beräkna Utdelning"), QStyle::SP_MediaPlay);
    ToolBtnHelp = tool("ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    ToolBtnBlixt->setEnabled(false);

    auto ro = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    Editdatum = ro("Editdatum");
    Editbana = ro("Editbana");
    Edittyp = ro("Edittyp");
    auto *head = new QHBoxLayout;
    for (auto [t, e] : {std::pair{"Datum", Editdatum}, {"Bana", Editbana}, {"Typ", Edittyp}}) {
        head->addWidget(new QLabel(QString::fromLatin1(t), this));
        head->addWidget(e);
    }
    head->addStretch(1);

    auto *legs = new QHBoxLayout;
    for (int l = 0; l < ds::kMaxLegs; ++l) {
        // One widget holds the leg's heading, list and edit, so that initiera can hide or resize
        // the whole leg through m_kolumn.
        auto *col = new QWidget(this);
        auto *v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new QLabel(QStringLiteral("AVD %1").arg(l + 1), col));
        auto *list = new QListWidget(col);
        // The lists keep the first program's names, the second one capitalised.
        list->setObjectName(l == 1 ? QStringLiteral("Clist2") : QStringLiteral("clist%1").arg(l + 1));
        v->addWidget(list, 1);
        v->addWidget(new QLabel(QStringLiteral("Vinnarrad"), col));
        auto *e = new QLineEdit(col);
        e->setObjectName(QStringLiteral("Edit%1").arg(l + 1));
        v->addWidget(e);
        clist[std::size_t(l)] = list;
        Edit[std::size_t(l)] = e;
        m_kolumn[std::size_t(l)] = col;
        legs->addWidget(col);
        // Leg numbers passed to the methods run from 1 while the arrays run from 0, hence l + 1
        // here and leg - 1 in clistClick and laggTill.
        connect(list, &QListWidget::itemChanged, this, [this, l](QListWidgetItem *it) { clistClick(l + 1, it); });
    }
    Label4 = new QLabel(QStringLiteral("..."), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    StatusBar1 = new PanelStatusBar({200, 200, 200}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(tb);
    v->addLayout(head);
    v->addLayout(legs, 1);
    auto *res = new QHBoxLayout;
    res->addWidget(new QLabel(QStringLiteral("Systemet ger"), this));
    res->addWidget(Label4, 1);
    v->addLayout(res);
    v->addWidget(ProgressBar1);
    v->addWidget(StatusBar1);

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &Tfrmkollenkelrad::ToolBtnEmptyClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &Tfrmkollenkelrad::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &Tfrmkollenkelrad::ToolBtnHelpClick);

    laggTillMdi(mdi, this);
    laddaformpos(this, 20, 30, 850, 590, windowTitle());
}

// Chooses the window width and the greatest column width from antlopp, which must be set first.
// The columns fit inside the window with a little to spare: six legs take 6 * 195 = 1170 of 1190,
// eight take 8 * 150 = 1200 of 1220. Seven legs, like a number not listed, keep the starting
// values, 7 * 173 = 1211 of 1220.
void Tfrmkollenkelrad::initiera()
{
    int bredd = 1220, kol = 173;
    if (antlopp == 6) {
        bredd = 1190;
        kol = 195;
    } else if (antlopp == 5) {
        bredd = 1000;
        kol = 195;
    } else if (antlopp == 4) {
        bredd = 830;
        kol = 195;
    } else if (antlopp == 8) {
        kol = 150;
    }
    // Each leg's column as wide as its horses need where the screen has
    // room; on a smaller screen the columns share its width.
    for (int l = 0; l < ds::kMaxLegs; ++l) {
        m_kolumn[std::size_t(l)]->setVisible(l < antlopp);
        m_kolumn[std::size_t(l)]->setMinimumWidth(std::min(kol, 90));
        m_kolumn[std::size_t(l)]->setMaximumWidth(kol);
    }
    storlekInnanfor(this, QSize(bredd, ramhojd(this)));
    antalok();
}

// Leg counts from 1 to kMaxLegs and is not checked. The text must begin with the horse's number
// followed by a space, because clistClick cuts the number out there.
void Tfrmkollenkelrad::laggTill(int leg, const QString &text)
{
    QListWidget *list = clist[std::size_t(leg - 1)];
    // Setting the check state emits itemChanged, and clistClick would take the new unticked horse
    // as a removed choice and clear the leg's edit.
    const QSignalBlocker block(list);
    auto *it = new QListWidgetItem(text, list);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
}

// Keeps at most one horse ticked per leg and mirrors it in the edit. Unticking the chosen horse
// empties the edit, which closes the check button through antalok.
void Tfrmkollenkelrad::clistClick(int leg, QListWidgetItem *item)
{
    QListWidget *list = clist[std::size_t(leg - 1)];
    QLineEdit *e = Edit[std::size_t(leg - 1)];
    if (item->checkState() == Qt::Checked) {
        // The part before the first space is the number: "7 Name" gives "7".
        e->setText(item->text().section(u' ', 0, 0));
        // Without the block, unticking the other horses would call this method again for each of
        // them and clear the number just written.
        const QSignalBlocker block(list);
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i) != item)
                list->item(i)->setCheckState(Qt::Unchecked);
    } else {
        e->clear();
    }
    antalok();
}

void Tfrmkollenkelrad::antalok()
{
    // Starting from antlopp > 0 keeps the button closed while no legs are set, when the loop has
    // nothing to test.
    bool alla = antlopp > 0;
    for (int l = 0; l < antlopp && l < ds::kMaxLegs; ++l)
        alla &= !Edit[std::size_t(l)]->text().isEmpty();
    ToolBtnBlixt->setEnabled(alla);
}

void Tfrmkollenkelrad::ToolBtnEmptyClick()
{
    // A leg of one horse keeps it; the edits keep their numbers.
    for (QListWidget *list : clist) {
        if (list->count() <= 1)
            continue;
        // The block is what leaves the edits alone: otherwise clistClick would clear them as the
        // ticks go.
        const QSignalBlocker block(list);
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
    }
}

// Gathers the row from the edits, so a number typed by hand counts like a ticked one. A leg
// without a readable integer ends the check before the label or the bar is touched.
void Tfrmkollenkelrad::ToolBtnBlixtClick()
{
    if (!m_ds)
        return;
    // Legs beyond antlopp stay 0.
    std::array<int, ds::kMaxLegs> picks{};
    for (int l = 0; l < antlopp && l < ds::kMaxLegs; ++l) {
        const std::optional<int> v = heltalIFalt(Edit[std::size_t(l)]);
        if (!v)
            return;
        picks[std::size_t(l)] = *v;
    }
    const std::vector<ds::Coupon> &kuponger = m_ds->kuponger;
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so an empty system still gets
    // a maximum of 1.
    ProgressBar1->setRange(0, std::max<int>(1, int(kuponger.size())));
    ProgressBar1->setValue(0);
    Label4->setText(ds::kontrollEnkelrad(kuponger, picks, typ));
    ProgressBar1->setValue(0);
}

void Tfrmkollenkelrad::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kontrollavenkelrad.htm")));
}
