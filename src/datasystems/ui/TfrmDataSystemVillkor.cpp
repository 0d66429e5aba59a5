// The data-system window's horse and driver conditions, points intervals
// and the counts of the box "Villkor".

#include "TfrmDataSystem.h"

#include "DbError.h"
#include "report/ReportOutput.h"
#include "Tdm.h"
#include "VillkorDag.h"
#include "VillkorDialoger.h"

#include <QComboBox>
#include <QLineEdit>

// Lets the user edit the conditions on horses, drivers and points, and brings them into the
// filters used by a reduction. The horse and driver dialogs get a pick list from the day's
// starters; when accepted, their data replaces the window's conditions and is compiled against the
// current frame. Conditions can outlive a frame, so kompileraVillkor compiles them again before
// filling the filters. The counts in the window's boxes are refreshed from the same data, and the
// conditions can also be shown as a report.
void TfrmDataSystem::kopplaVillkor()
{
    kommando("ToolBtnVillkorHast", [this] { ToolBtnVillkorHastClick(); });
    kommando("ToolBtnVillkorKusk", [this] { ToolBtnVillkorKuskClick(); });
    kommando("ToolBtnVillkor", [this] { ToolBtnVillkorClick(); });
    kommando("toolbtnpoeng", [this] { toolbtnpoengClick(); });
}

std::vector<ds::DagStart> TfrmDataSystem::dagstarter()
{
    // Without a date there is no day to look up, and an empty list is returned without touching
    // the database.
    if (datum.isEmpty())
        return {};
    return ds::readDagStarter(m_dm.db(), datum, bana, typ);
}

void TfrmDataSystem::ToolBtnVillkorHastClick()
{
    std::vector<ds::DagStart> dag;
    try {
        dag = dagstarter();
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    TdlgHvillkor d(villkor, loppant, this);
    d.initpicklist(ds::hastLista(dag, ramrader, loppant));
    // The lookup is called from inside the dialog, so a database error is caught here and not
    // thrown through Qt's event loop. After the message the dialog gets 0 as the answer.
    d.slaUpp = [this](const QString &namn) {
        try {
            return ds::hastIdForNamn(m_dm.db(), namn);
        } catch (const DbError &e) {
            report(e.text());
            return 0;
        }
    };
    d.meddela = meddela;
    // An optional hook that is given the dialog just before it opens.
    if (fore)
        fore(&d);
    if (d.exec() != QDialog::Accepted)
        return;
    villkor = d.data;
    // The conditions name horses, and their posts in the frame must be worked out anew whenever
    // the data is replaced.
    ds::kompilera(villkor, dag, ram);
    visaVillkorAntal();
    // visaVillkorAntal leaves the box blank for no heads; this line then writes the number, so an
    // accepted dialog without heads shows 0.
    Edithast->setText(QString::number(ds::antalHuvuden(villkor, ds::kHast)));
}

void TfrmDataSystem::ToolBtnVillkorKuskClick()
{
    std::vector<ds::DagStart> dag;
    try {
        dag = dagstarter();
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    Tdlgvillkorkusk d(villkor, loppant, this);
    // The driver list is drawn from the starters alone, while the horse list above also takes the
    // frame rows and the number of legs.
    d.initpicklist(ds::kuskLista(dag));
    d.slaUpp = [this](const QString &namn) {
        try {
            return ds::kuskNrForNamn(m_dm.db(), namn);
        } catch (const DbError &e) {
            report(e.text());
            return 0;
        }
    };
    d.meddela = meddela;
    if (fore)
        fore(&d);
    if (d.exec() != QDialog::Accepted)
        return;
    // Taken over only on Accepted; the horse conditions travel in the same object, so d.data
    // carries both kinds back.
    villkor = d.data;
    ds::kompilera(villkor, dag, ram);
    visaVillkorAntal();
    Editkusk->setText(QString::number(ds::antalHuvuden(villkor, ds::kKusk)));
}

void TfrmDataSystem::ToolBtnVillkorClick()
{
    Tdlgkeep d(villkor, loppant, this);
    // Captures the dialog by reference, which holds because it is called while d is open. The
    // table is local and lasts through the preview, whose parent is the dialog.
    d.utskrift = [this, &d] {
        ReportTable tabell;
        ReportOutput::preview(villkorRapport(tabell), &d);
    };
    if (fore)
        fore(&d);
    // The answer is not looked at: nothing is copied back from this dialog here.
    d.exec();
}

void TfrmDataSystem::toolbtnpoengClick()
{
    Tdlgpoengint d(m_dm, villkor, loppant, this);
    d.meddela = meddela;
    d.fore = fore;
    d.pgard = ram.gard;
    try {
        // The points rows are prepared under the number after the last stored system. If that
        // number cannot be read, the dialog does not open.
        d.systemid = m_dm.getlastsystemid() + 1;
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    // With no points rows yet, a first set is prepared from the frame's gard, and the ticks come
    // from that preparation. With rows present they are kept, and only the ticks are rebuilt.
    if (villkor.poeng.empty()) {
        std::array<bool, ds::kMaxLegs> tickad{};
        d.org = ds::forberedPoeng(d.data, ram.gard, loppant, m_dm.sparlopp, d.systemid, tickad);
        d.setTickade(tickad);
        d.visa();
    } else {
        std::array<bool, ds::kMaxLegs> tickad{};
        // A leg is ticked when its stored flag is not zero: flags 0, 3, 0 tick the second leg and
        // leave the first and third.
        for (int l = 0; l < ds::kMaxLegs; ++l)
            tickad[std::size_t(l)] = villkor.poengintervall[std::size_t(l)] != 0;
        d.setTickade(tickad);
    }
    if (fore)
        fore(&d);
    if (d.exec() != QDialog::Accepted)
        return;
    // Just the two points fields are copied, so the horse and driver conditions stay as they were.
    villkor.poeng = d.data.poeng;
    villkor.poengintervall = d.data.poengintervall;
    EditPoengint->setText(QString::number(villkor.poeng.size()));
}

bool TfrmDataSystem::kompileraVillkor(ds::Filters &f)
{
    // The posts are taken from the frame as it stands now, never from the
    // frame a condition was made on.
    if (!villkor.villkor.empty()) {
        std::vector<ds::DagStart> dag;
        try {
            dag = dagstarter();
        } catch (const DbError &e) {
            report(e.text());
            return false;
        }
        ds::kompilera(villkor, dag, ram);
    }
    // Also reached when there are no horse or driver conditions, since villkor holds the points
    // rows as well. After a database error f is returned untouched, and the caller gets false.
    ds::fyllFilter(villkor, f);
    return true;
}

ds::SystGar TfrmDataSystem::systgar() const
{
    ds::SystGar g{};
    // The boxes count from 1 and the array from 0: box 1 goes to place 0 and box 12 to place 11.
    for (int i = 0; i < 12; ++i)
        g[std::size_t(i)] = ComboBox[std::size_t(i + 1)]->currentIndex();
    return g;
}

void TfrmDataSystem::visaVillkorAntal()
{
    // Before a type has given the window its number of legs, the counts cover the largest number
    // possible.
    const int legs = loppant > 0 ? loppant : ds::kMaxLegs;
    const ds::SystGar g = systgar();
    Editgrupp->setText(QString::number(ds::gruppantal(g, legs)));
    EditSpar->setText(QString::number(ds::frambakantal(g, legs)));
    const int hast = ds::antalHuvuden(villkor, ds::kHast), kusk = ds::antalHuvuden(villkor, ds::kKusk);
    // Zero is shown as a blank box, not as the digit 0.
    Edithast->setText(hast ? QString::number(hast) : QString());
    Editkusk->setText(kusk ? QString::number(kusk) : QString());
    EditPoengint->setText(villkor.poeng.empty() ? QString() : QString::number(villkor.poeng.size()));
}

void TfrmDataSystem::tomVillkor()
{
    // The heads go with their rows: a head left without rows would make
    // every later reduction keep nothing. The points rows and their leg
    // flags belong to the frame that is being emptied and go too.
    villkor = {};
    for (QLineEdit *e : {Edithast, Editkusk, EditPoengint, Editgrupp, EditSpar})
        e->clear();
}

BandedReport TfrmDataSystem::villkorRapport(ReportTable &tabell) const
{
    const ds::Filters f = filters();
    const int legs = loppant > 0 ? loppant : ds::kMaxLegs;
    QStringList falt{QStringLiteral("Typ"), QStringLiteral("Id"), QStringLiteral("Subid"), QStringLiteral("Namn"),
                     QStringLiteral("Min"), QStringLiteral("Max")};
    // Eight leg columns are always declared, which with the six before them makes 14 fields. The
    // values in r.avd are appended in the same order and must match them.
    for (int l = 1; l <= 8; ++l)
        falt << QStringLiteral("Avd%1").arg(l);
    tabell.setFields(falt);
    tabell.clear();
    for (const ds::UtskriftRad &r : ds::villkorUtskrift(villkor, f.ranksummin, f.ranksummax, systgar(), legs)) {
        QStringList v{r.typ, r.id, r.subid, r.namn, r.min, r.max};
        for (const QString &a : r.avd)
            v << a;
        tabell.addRow(v);
    }
    BandedReport rapport;
    rapport.title = QStringLiteral("Villkor");
    rapport.source = &tabell;
    QString bannamn;
    try {
        bannamn = m_dm.getbana(bana);
    } catch (const DbError &) {
        // A track name that cannot be read is no reason to stop the report; the title shows the
        // track's code instead.
        bannamn = bana;
    }
    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 10;
    ReportItem t;
    t.text = QStringLiteral("Villkor ") + typ + QStringLiteral("  ") + datum + QStringLiteral("  ") + bannamn;
    t.pointSize = 14;
    t.bold = true;
    titel.items << t;
    ReportBand rubrik;
    rubrik.kind = ReportBand::PageHeader;
    rubrik.height = 6;
    rubrik.lineBelow = true;
    ReportBand rad;
    rad.kind = ReportBand::Detail;
    const double bredd[] = {10, 10, 12, 50, 10, 10};
    double x = 0;
    for (int i = 0; i < falt.size(); ++i) {
        // The six first columns have their own widths, 102 together, and the legs take 11 each,
        // which gives 190 for the whole row.
        const double w = i < 6 ? bredd[i] : 11;
        ReportItem h;
        h.x = x;
        h.width = w;
        h.text = falt[i];
        h.bold = true;
        rubrik.items << h;
        ReportItem d;
        d.x = x;
        d.width = w;
        d.field = falt[i];
        rad.items << d;
        x += w;
    }
    rapport.bands << titel << rubrik << rad;
    return rapport;
}
