// "HTML-fil": the data system as its coupon page and frame page, and for a
// stored system its coupon legs as a semicolon list beside them.
#include "TfrmDataSystem.h"

#include "DbError.h"
#include "DsHtml.h"
#include "PanelStatusBar.h"
#include "Sokvagar.h"
#include "Tdm.h"
#include "Tfrmsystem2.h"
#include "Webbplats.h"

#include <QProgressBar>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QProgressBar>

#include <stdexcept>

namespace {

// "HTML-fil": write the pages, or show a page written before.
class Tdlgsystemhtml : public QDialog
{
public:
    // The dialog only collects a choice: "OK" accepts, "Avsluta" rejects, and the caller reads the
    // checked id of RadioGroup1 afterwards.
    explicit Tdlgsystemhtml(QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("dlgsystemhtml"));
        setWindowTitle(QStringLiteral("HTML-fil"));
        auto *grupp = new QGroupBox(QStringLiteral("Systemutskrift"), this);
        RadioGroup1 = new QButtonGroup(this);
        auto *gl = new QVBoxLayout(grupp);
        int i = 0;
        // The running index becomes the button's id, so "Spara HTML-fil" is 0 and "Visa HTML-fil"
        // is 1. ToolBtnhtmlClick tests for 1, so the order of the texts carries meaning.
        for (const char *t : {"Spara HTML-fil", "Visa HTML-fil"}) {
            auto *b = new QRadioButton(QString::fromUtf8(t), grupp);
            RadioGroup1->addButton(b, i++);
            gl->addWidget(b);
        }
        // With one button checked from the start, checkedId() does not give -1 when the user
        // accepts at once.
        RadioGroup1->button(0)->setChecked(true);
        auto *ok = new QPushButton(QStringLiteral("&OK"), this);
        ok->setDefault(true);
        auto *avsluta = new QPushButton(QStringLiteral("&Avsluta"), this);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(avsluta, &QPushButton::clicked, this, &QDialog::reject);
        auto *knappar = new QHBoxLayout;
        knappar->addStretch(1);
        knappar->addWidget(ok);
        knappar->addWidget(avsluta);
        auto *v = new QVBoxLayout(this);
        v->addWidget(grupp);
        v->addLayout(knappar);
    }
    QButtonGroup *RadioGroup1;
};

} // namespace

// The two questions to the user are kept as callable members, so ToolBtnhtmlClick reaches both
// dialogs through them and either can be replaced without touching the command.
void TfrmDataSystem::kopplaHtml()
{
    kommando("ToolBtnhtml", [this] { ToolBtnhtmlClick(); });
    valjHtml = [this](int &val) {
        Tdlgsystemhtml dlg(this);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // Written only on acceptance; after a cancel the caller's val is as it was and the result
        // is false.
        val = dlg.RadioGroup1->checkedId();
        return true;
    };
    valjHtmlFil = [this](bool spara, const QString &mapp, const QString &namn) {
        const QString filter = QStringLiteral("HTML.filer (*.html *.HTML)");
        // Folder and name are joined so that the file dialog opens in the folder with the name
        // suggested. A cancelled dialog returns an empty string, which ToolBtnhtmlClick tests for.
        const QString start = QDir(mapp).filePath(namn);
        return spara ? QFileDialog::getSaveFileName(this, QString(), start, filter)
                     : QFileDialog::getOpenFileName(this, QString(), start, filter);
    };
}

// Gathers what the pages need from the edit fields, the combo boxes and the members, without
// changing the window. Limits are read from the boxes as they stand now, so the pages follow what
// is on display.
ds::HtmlSystem TfrmDataSystem::htmlSystem() const
{
    ds::HtmlSystem s;
    s.typ = Edittyp->text();
    s.datum = Editdatum->text();
    s.bana = bana;
    s.bannamn = Editbana->text();
    s.kr = Editkr->text();
    s.loppant = loppant;
    // Boxes 1 to 8 are pairs of lower and upper limit, one pair per group: g = 0 reads boxes 1 and
    // 2, g = 3 reads boxes 7 and 8. The index in the list is taken as the limit itself, so entry 0
    // must mean zero.
    for (int g = 0; g < 4; ++g) {
        s.garmin[std::size_t(g)] = ComboBox[std::size_t(2 * g + 1)]->currentIndex();
        s.garmax[std::size_t(g)] = ComboBox[std::size_t(2 * g + 2)]->currentIndex();
    }
    // Boxes 9 to 12 hold two more pairs in the same form, the lower limit first.
    s.frammin = ComboBox[9]->currentIndex();
    s.frammax = ComboBox[10]->currentIndex();
    s.bakmin = ComboBox[11]->currentIndex();
    s.bakmax = ComboBox[12]->currentIndex();
    s.ranksummin = ranksummin;
    s.ranksummax = ranksummax;
    for (const ds::Villkor &v : villkor.villkor) {
        ds::HtmlVillkor h;
        for (const ds::VillkorRad &r : v.rader)
            h.namn << r.namn;
        h.min = v.min;
        h.max = v.max;
        s.villkor.push_back(h);
    }
    // The frame's posts per leg and group, in grid order.
    std::array<std::array<QStringList, 4>, ds::kMaxLegs> poster;
    for (const ds::GridRow &r : ramrader) {
        // The first letter of the key picks the group: 'A' gives 0 and 'C' gives 2. Clamping keeps
        // a later letter such as 'F' (5) inside the array as group 3, where an empty key goes too.
        const int g = r.key.empty() ? 3 : std::clamp(r.key[0] - 'A', 0, 3);
        for (int l = 0; l < ds::kMaxLegs; ++l)
            if (r.post[std::size_t(l)] > 0)
                poster[std::size_t(l)][std::size_t(g)] << QString::number(r.post[std::size_t(l)]);
    }
    // Posts 3 and 7 in one cell become "3, 7"; a leg or group without posts becomes an empty
    // string.
    for (int l = 0; l < ds::kMaxLegs; ++l)
        for (int g = 0; g < 4; ++g)
            s.systarr2[std::size_t(l)][std::size_t(g)] = poster[std::size_t(l)][std::size_t(g)].join(QStringLiteral(", "));
    s.kuponger = kuponger;
    s.logo = Webbplats::installning(QStringLiteral("HtmlLogo"), Webbplats::adress().toString() + QStringLiteral("bilder/logo.gif"));
    s.webbplats = Webbplats::installning(QStringLiteral("HtmlWebbadress"), Webbplats::adress().host());
    return s;
}

// The coupon page is written first, then the frame page, then the list for a stored system. A
// failure stops the sequence and returns false, but files written before it remain.
bool TfrmDataSystem::skrivHtml(const QString &filnamn)
{
    ds::HtmlSystem s = htmlSystem();
    s.kupongfil = filnamn;
    try {
        // The upper end is at least 1, because Qt shows a range of 0 to 0 as a busy indicator
        // instead of progress.
        ProgressBar1->setRange(0, std::max<int>(1, int(kuponger.size())));
        ds::skrivHtmlFil(filnamn, ds::kupongSida(s));
        ProgressBar1->setValue(ProgressBar1->maximum());
        ds::skrivHtmlFil(ds::ramFilnamn(filnamn), ds::ramSida(s));
        ProgressBar1->setValue(0);
        // The list is queried from the stored rows under sparatSystemId, not taken from the
        // window, so it needs a saved system and shows what was last stored.
        if (sparatSystemId > 0)
            Tfrmsystem2(m_dm).sparatxt(QStringLiteral("select * from systrad where huvid = ?"), ds::kupFilnamn(filnamn),
                                       {sparatSystemId});
    } catch (const DbError &e) {
        ProgressBar1->setValue(0);
        report(e.text());
        return false;
    } catch (const std::runtime_error &e) {
        ProgressBar1->setValue(0);
        meddela(QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

void TfrmDataSystem::ToolBtnhtmlClick()
{
    if (ramrader.empty()) {
        meddela(QStringLiteral("Inget system har valts"));
        return;
    }
    QString mapp;
    try {
        // The folder is looked up before any dialog opens, so a database error ends the command
        // before the user has chosen anything.
        mapp = Sokvagar::load(m_dm.db()).folder(Sokvagar::Mapp::Html, m_dm.programDir());
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    int val = 0;
    if (!valjHtml(val))
        return;
    const QString namn = typ + QStringLiteral(".html");
    // Showing a page ends here: it neither creates the folder nor writes a file.
    if (val == 1) {
        const QString fil = valjHtmlFil(false, mapp, namn);
        if (!fil.isEmpty())
            visaSida(fil);
        return;
    }
    // mkpath also creates missing parent folders and accepts one that exists, so the save dialog
    // has a folder to start in.
    QDir().mkpath(mapp);
    const QString fil = valjHtmlFil(true, mapp, namn);
    if (fil.isEmpty())
        return;
    StatusBar1->setText(0, QStringLiteral(" Filen sparad i ") + fil);
    if (skrivHtml(fil))
        visaSida(fil);
}
