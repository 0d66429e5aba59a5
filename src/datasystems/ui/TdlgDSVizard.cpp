/*
 * Collects the race day, the stake and the bankers for a data system. valjTavling takes the day
 * found by the search, writes it at once into the window behind the dialog and fills the boxes
 * from the bet type's stored settings, so cancelling the dialog does not undo that part. Bankers
 * picked by hand go through Button3Click, visaSpikar and settspikar, while OKBtnClick checks the
 * entries and has bankers chosen automatically when none are picked by hand. The result stays in
 * the public members for whoever opened the dialog.
 */
#include "TdlgDSVizard.h"

#include "ClientDataSet.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "StartValues.h"
#include "TDlgSpikar.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "TfrmDataSystem.h"
#include "Webbplats.h"
#include "Wizard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// No text is set on the button, so the hint is what tells the user its purpose.
QToolButton *verktyg(QToolBar *tb, const char *name, const QString &hint, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(tb);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setIcon(tb->style()->standardIcon(icon));
    tb->addWidget(b);
    return b;
}

} // namespace

TdlgDSVizard::TdlgDSVizard(TfrmDataSystem &frm, Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_frm(frm)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgDSVizard"));
    setWindowTitle(QStringLiteral("Skapa Ram & System"));

    auto *tb = new QToolBar(this);
    ToolBtnSearch = verktyg(tb, "ToolBtnSearch", QStringLiteral("Sök Tävling"), QStyle::SP_FileDialogStart);
    ToolBtnBlixt = verktyg(tb, "ToolBtnBlixt", QStringLiteral("Ranksumma"), QStyle::SP_ArrowDown);
    ToolBtnkusk = verktyg(tb, "ToolBtnkusk", QStringLiteral("Kusk Reducering"), QStyle::SP_DirOpenIcon);
    ToolBtnHastkusk = verktyg(tb, "ToolBtnHastkusk", QStringLiteral("Hästar per Kusk"), QStyle::SP_FileDialogDetailedView);
    ToolBtnSave = verktyg(tb, "ToolBtnSave", QStringLiteral("Töm bilden"), QStyle::SP_DialogSaveButton);
    ToolBtnHelp = verktyg(tb, "ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    ToolBtnSave->setEnabled(false);

    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    // The race day comes from "Sök Tävling" or the window, never typed.
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->setReadOnly(true);
    Edit4 = edit("Edit4");
    ComboBox5 = new QComboBox(this);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    ComboBox5->addItem(QString());
    for (int i = 1; i <= 15; ++i)
        ComboBox5->addItem(QString::number(i));
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // The empty first entry makes the index equal the number of bankers, with 0 for none.
    // OKBtnClick reads the index, not the text.
    ComboBox3->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    ComboBox6 = new QComboBox(this);
    ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
    // The order matters: OKBtnClick passes the index on to ds::valjSpikar as the kind of choice,
    // and settspikar selects "Egna" through ds::SpikEgna. A new or moved entry must be matched
    // there.
    ComboBox6->addItems({QString(), QStringLiteral("Ranktal"), QStringLiteral("Odds"), QStringLiteral("Streck"),
                         QStringLiteral("Egna")});
    ComboBox6->setCurrentIndex(0);
    Button3 = new QPushButton(QStringLiteral("&Egna"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // OKBtn keeps the auto-default that a button in a QDialog has, so Enter in a box presses OK
    // and not this button or CancelBtn.
    Button3->setAutoDefault(false);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    StatusBar1 = new PanelStatusBar({250}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *g = new QGridLayout;
    int r = 0;
    // r is captured by reference and grows with each call, so the grid rows appear in the order of
    // the calls.
    auto rad = [&](const char *text, QWidget *w, QWidget *extra = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(text), this), r, 0);
        g->addWidget(w, r, 1);
        if (extra)
            g->addWidget(extra, r, 2);
        ++r;
    };
    rad("Datum", Edit1);
    rad("Bana", Edit2);
    rad("Typ", Edit3);
    rad("Insats", Edit4);
    rad("Max antal hästar", ComboBox5);
    rad("Antal spikar", ComboBox3, Button3);
    rad("Spiktyp ", ComboBox6);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *l = new QVBoxLayout(this);
    l->addWidget(tb);
    l->addLayout(g);
    l->addLayout(knappar);
    l->addWidget(StatusBar1);

    // The fields come in as the start text and are overwritten only when the user accepts; false
    // tells Button3Click to leave the stored picks alone. Index 0 is not used, so leg 1 is at
    // index 1.
    visaSpikar = [this](std::array<std::array<QString, 3>, 9> &falt) {
        TDlgSpikar dlg(this);
        // A bet type outside the table hides no leg.
        const int legs = ds::startValues(Edit3->text().toStdString()).loppant;
        dlg.visaAvdelningar(legs > 0 ? legs : 8);
        for (int leg = 1; leg <= 8; ++leg)
            for (int k = 0; k < 3; ++k)
                dlg.Edit[std::size_t(leg)][std::size_t(k)]->setText(falt[std::size_t(leg)][std::size_t(k)]);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        falt = dlg.falt();
        return true;
    };

    connect(ToolBtnSearch, &QToolButton::clicked, this, &TdlgDSVizard::ToolBtnSearchClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("skapasystem2.htm"))); });
    connect(Button3, &QPushButton::clicked, this, &TdlgDSVizard::Button3Click);
    // These write straight into the window the wizard was opened from.
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TdlgDSVizard::ToolBtnBlixtClick);
    connect(ToolBtnkusk, &QToolButton::clicked, this, &TdlgDSVizard::ToolBtnkuskClick);
    connect(ToolBtnHastkusk, &QToolButton::clicked, this, &TdlgDSVizard::ToolBtnHastkuskClick);
    connect(OKBtn, &QPushButton::clicked, this, &TdlgDSVizard::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgDSVizard::ToolBtnSearchClick()
{
    // Owns a temporary dialog when there is no shared one in dlgtvldagar. It is declared out here
    // so that the dialog lives past the if block and through exec().
    std::unique_ptr<Tdlgtvldagar> own;
    Tdlgtvldagar *dlg = dlgtvldagar;
    if (!dlg) {
        own = std::make_unique<Tdlgtvldagar>(this);
        dlg = own.get();
    }
    if (dlg->dataSet() != m_dm.dstvldag)
        dlg->setDataSet(m_dm.dstvldag);
    // The day is taken from the data set's current record, not from the dialog, so the set must be
    // open and hold a record even after OK. Otherwise the earlier choice stays as it was.
    if (dlg->exec() != QDialog::Accepted || !m_dm.dstvldag || !m_dm.dstvldag->isOpen() || m_dm.dstvldag->isEmpty())
        return;
    valjTavling(m_dm.dstvldag->fieldByName(QStringLiteral("datum")).toDate().toString(QStringLiteral("yyyy-MM-dd")),
                m_dm.dstvldag->asString(QStringLiteral("bana")), m_dm.dstvldag->asString(QStringLiteral("typ")));
}

// The day is kept in three places that must agree: the members, the boxes and the window. The
// window gets its three values before setradpris and setstartvalues run, and typint is read after
// them for the settings lookup. The day stays chosen even if no settings are found.
void TdlgDSVizard::valjTavling(const QString &d, const QString &b, const QString &t)
{
    datum = d;
    bana = b;
    typ = t;
    Edit1->setText(d);
    Edit2->setText(b);
    Edit3->setText(t);
    Edit4->setFocus();
    m_frm.datum = d;
    m_frm.bana = b;
    m_frm.typ = t;
    m_frm.setradpris();
    m_frm.setstartvalues();
    ds::Utvardering u;
    try {
        u = ds::lasUtvardering(m_dm.db(), m_frm.typint);
    } catch (const DbError &e) {
        // A failed read costs just the preset values; the day is already set here and in the
        // window.
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    if (!u.finns)
        return;
    // A stored value the list has no entry for falls back to the empty one: 2 selects "2", while 5
    // selects index 0.
    ComboBox3->setCurrentIndex(u.spikant >= 0 && u.spikant <= 3 ? u.spikant : 0);
    ComboBox6->setCurrentIndex(u.spiktyp >= 0 && u.spiktyp <= 4 ? u.spiktyp : 0);
    Edit4->setText(u.insats);
    m_frm.ranksummin = u.ranksummin;
    m_frm.ranksummax = u.ranksummax;
    visaRanksumma(u.ranksummin, u.ranksummax);
}

bool TdlgDSVizard::harTavling()
{
    // Edit1 cannot be typed in, so text there is taken as the sign that valjTavling has run.
    if (!Edit1->text().isEmpty())
        return true;
    ErrorBox::show(this, QStringLiteral("Tävling måste väljas"));
    Edit1->setFocus();
    return false;
}

void TdlgDSVizard::ToolBtnBlixtClick()
{
    if (!harTavling())
        return;
    m_frm.ToolBtnValRanksummaClick();
    // The interval is read back from the window after its choice has run, because the dialog keeps
    // no copy of the bounds.
    StatusBar1->setText(0, QStringLiteral(" Ranksumma %1 - %2").arg(m_frm.ranksummin).arg(m_frm.ranksummax));
}

void TdlgDSVizard::ToolBtnkuskClick()
{
    if (harTavling())
        m_frm.ToolBtnVillkorKuskClick();
}

void TdlgDSVizard::ToolBtnHastkuskClick()
{
    if (harTavling())
        m_frm.visaHastPerKusk(true);
}

void TdlgDSVizard::visaRanksumma(int min, int max)
{
    // Both bounds must be above 0 to be shown; otherwise the status text is left untouched.
    if (min > 0 && max > 0)
        StatusBar1->setText(0, QStringLiteral(" Ranksumma %1 - %2").arg(min).arg(max));
}

void TdlgDSVizard::settspikar(const std::array<std::array<QString, 3>, 9> &falt)
{
    // The arrays and counts are emptied before the new fields are interpreted, so refused input
    // does not leave the earlier picks in them.
    spikant = 0;
    sparloppant = 0;
    spikar = {};
    sparlopp = {};
    const ds::EgnaVal e = ds::settspikar(falt);
    if (!e.fel.isEmpty()) {
        ErrorBox::show(this, e.fel);
        return;
    }
    spikar = e.spikar;
    sparlopp = e.sparlopp;
    spikant = e.spikant;
    sparloppant = e.sparloppant;
    egnaspikar = e.egnaspikar;
    egnasparlopp = e.egnasparlopp;
    // The list stops at 3, but more bankers can be picked by hand. With 5 the list shows its empty
    // entry while spikant stays 5.
    ComboBox3->setCurrentIndex(spikant <= 3 ? spikant : 0);
    ComboBox6->setCurrentIndex(ds::SpikEgna);
    Edit1->setFocus();
}

void TdlgDSVizard::Button3Click()
{
    std::array<std::array<QString, 3>, 9> falt;
    if (spikant > 0 || sparloppant > 0)
        for (int leg = 1; leg <= ds::kMaxLegs; ++leg) {
            // The stored arrays start at leg 1 on index 0 and falt at leg 1 on index 1, so leg 3
            // is read from index 2 and written to index 3. A banker fills the first field alone;
            // otherwise each picked post goes back to the field position it had, and zeros stay
            // blank.
            const std::size_t l = std::size_t(leg - 1);
            if (spikar[l] > 0)
                falt[std::size_t(leg)][0] = QString::number(spikar[l]);
            else
                for (int k = 0; k < 3; ++k)
                    if (sparlopp[l][std::size_t(k)] > 0)
                        falt[std::size_t(leg)][std::size_t(k)] = QString::number(sparlopp[l][std::size_t(k)]);
        }
    // Calling an empty std::function throws, hence the test before the call. If the user cancels,
    // settspikar is not reached and the stored picks survive.
    if (visaSpikar && visaSpikar(falt))
        settspikar(falt);
}

void TdlgDSVizard::OKBtnClick()
{
    // currentIndex is -1 when nothing is selected, which counts here as the empty entry.
    const int antal = std::max(ComboBox3->currentIndex(), 0);
    const int sorts = std::max(ComboBox6->currentIndex(), 0);
    const ds::VizardFel f = ds::vizardFel(Edit4->text(), antal, sorts, egnaspikar);
    if (f.falt != ds::VizardFel::Ingen) {
        ErrorBox::show(this, f.text);
        (f.falt == ds::VizardFel::Insats ? static_cast<QWidget *>(Edit4) : ComboBox6)->setFocus();
        return;
    }
    // Bankers picked by hand are kept. Otherwise the array is emptied and refilled only if both a
    // count and an automatic kind are chosen: "2" with "Odds" asks ds::valjSpikar for antal 2 and
    // sorts 2.
    if (!egnaspikar) {
        spikar = {};
        if (antal > 0 && sorts != ds::SpikEgna) {
            spikant = antal;
            try {
                spikar = ds::valjSpikar(m_dm.db(), Edit1->text(), Edit2->text(), Edit3->text(), sorts, antal);
            } catch (const DbError &e) {
                ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
                // Returning before accept() keeps the dialog open, so the user can try again or
                // change the choice.
                return;
            }
        }
    }
    accept();
}

#include "moc_TdlgDSVizard.cpp"
