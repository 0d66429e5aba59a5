/*
 * Asks for a period and race types and prints the winner ranks for them as a landscape A4 table.
 * skrivUt() drives it: it shows the dialog, and after OK rapport() reads the rows for the chosen
 * dates and types, lays out the bands and hands the report to the preview. The dialog checks only
 * that a type is chosen. The report points to rows kept in g_tabell, so these must stay in place
 * while it is used.
 */
#include "Tdlgvinnarrank.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "report/ReportOutput.h"
#include "report/ReportTable.h"
#include "Tdm.h"
#include "Vinnarrank.h"
#include "Webbplats.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

Tdlgvinnarrank::Tdlgvinnarrank(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgvinnarrank"));
    setWindowTitle(QStringLiteral("Utskrift vinnarrank"));
    setModal(true);
    const QDate idag = Clock::instance().today();
    auto datum = [this](const char *namn, const QDate &d) {
        auto *e = new QDateEdit(d, this);
        e->setObjectName(QString::fromLatin1(namn));
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        return e;
    };
    // The period starts out as the last 365 days up to today.
    DateTimePicker1 = datum("DateTimePicker1", idag.addDays(-365));
    DateTimePicker2 = datum("DateTimePicker2", idag);
    auto *urval = new QGroupBox(QStringLiteral("Urval"), this);
    auto *ul = new QGridLayout(urval);
    const QStringList typer = VinnarrankData::typer();
    // VinnarrankData::typer() must give at least six names, one for each box. They fill two
    // columns row by row: i = 3 lands in row 1, column 1, counted from 0. No box is checked here.
    for (int i = 0; i < 6; ++i) {
        CheckBox[std::size_t(i)] = new QCheckBox(typer[i], urval);
        CheckBox[std::size_t(i)]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        ul->addWidget(CheckBox[std::size_t(i)], i / 2, i % 2);
    }
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    Button1 = new QPushButton(QStringLiteral("&Hjälp"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("From"), DateTimePicker1);
    f->addRow(QStringLiteral("Tom"), DateTimePicker2);
    auto *k = new QHBoxLayout;
    k->addWidget(OKBtn);
    k->addWidget(CancelBtn);
    k->addWidget(Button1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(f);
    lay->addWidget(urval);
    lay->addLayout(k);
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgvinnarrank::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("vinnarrank.htm"))); });
    // Comes last, when the widgets and the caption are in place. The caption passed here is the
    // one that done() restores before it saves the position.
    laddaformpos(this, 150, 245, 273, 245, windowTitle());
}

// The labels of the boxes double as the type values passed to VinnarrankData::rader(), so changing
// a label also changes what is asked for.
QStringList Tdlgvinnarrank::valdaTyper() const
{
    QStringList l;
    for (QCheckBox *c : CheckBox)
        if (c->isChecked())
            l << c->text();
    return l;
}

// With no type chosen, the dialog stays open and the focus goes to the first box.
void Tdlgvinnarrank::OKBtnClick()
{
    if (valdaTyper().isEmpty()) {
        ErrorBox::show(this, QStringLiteral("Tävlingstyp måste anges"));
        CheckBox[0]->setFocus();
        return;
    }
    accept();
}

// QDialog sends both accept and reject through done(), so the position is saved whichever way the
// dialog closes.
void Tdlgvinnarrank::done(int r)
{
    // The payout distribution borrows the dialog under its own caption; the print's is kept.
    setWindowTitle(QStringLiteral("Utskrift vinnarrank"));
    sparaformpos(this);
    QDialog::done(r);
}

namespace Tqrvinnarrank {

// skrivUt() calls the dialog and the preview through these two variables, so a caller can assign
// its own functions and run the whole path without a window.
std::function<int(Tdlgvinnarrank &)> visaDialog = [](Tdlgvinnarrank &d) { return d.exec(); };
std::function<void(const BandedReport &, QWidget *)> forhandsgranska = [](const BandedReport &r, QWidget *p) {
    ReportOutput::preview(r, p);
};

namespace {
// The rows outlive the report only as long as the preview is open.
std::shared_ptr<ReportTable> g_tabell;
} // namespace

// Builds the report from the dialog's present values. Each call replaces g_tabell, so a report
// from an earlier call must no longer be in use.
BandedReport rapport(Tdm &dm, const Tdlgvinnarrank &d)
{
    // The list sets the column order of the table, built once. The first eight names, datum to
    // ratt4, must also match the headings and widths below, which use the same index. The counts
    // run downwards from ratt8 to ratt4 for that reason.
    static const QStringList falt = [] {
        QStringList f{QStringLiteral("datum"), QStringLiteral("bana"), QStringLiteral("typ")};
        for (int n = 8; n >= 4; --n)
            f << QStringLiteral("ratt%1").arg(n);
        for (int n = 1; n <= 8; ++n)
            f << QStringLiteral("vinnare%1").arg(n) << QStringLiteral("rank%1").arg(n);
        f << QStringLiteral("r5") << QStringLiteral("r6") << QStringLiteral("r7");
        return f;
    }();
    g_tabell = std::make_shared<ReportTable>(falt);
    for (const auto &rad : VinnarrankData::rader(dm, d.DateTimePicker1->date(), d.DateTimePicker2->date(), d.valdaTyper())) {
        QStringList v;
        // Values are added in the order of falt, so each lands in the column of its name.
        for (const QString &f : falt)
            v << rad.value(f);
        g_tabell->addRow(v);
    }
    BandedReport r;
    r.title = QStringLiteral("Vinnarrank");
    // A bare pointer that doesn't own the table; g_tabell keeps it alive after this function
    // returns.
    r.source = g_tabell.get();
    r.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                               QPageLayout::Millimeter);
    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 12;
    ReportItem rubrik;
    rubrik.text = QStringLiteral("Vinnarrank");
    rubrik.pointSize = 14;
    rubrik.bold = true;
    rubrik.width = 80;
    ReportItem period; // QRLabel2
    period.x = 90;
    period.text = d.DateTimePicker1->date().toString(Qt::ISODate) + QStringLiteral(" - ")
        + d.DateTimePicker2->date().toString(Qt::ISODate);
    titel.items = {rubrik, period};
    ReportBand huvud;
    huvud.kind = ReportBand::PageHeader;
    huvud.lineBelow = true;
    ReportBand detalj;
    const QStringList rubriker{"Datum", "Bana", "Typ", "8 rätt", "7 rätt", "6 rätt", "5 rätt", "4 rätt"};
    double x = 0;
    const double bredd[] = {20, 10, 10, 18, 18, 16, 14, 14};
    for (int i = 0; i < 8; ++i) {
        ReportItem h;
        h.x = x;
        h.width = bredd[i];
        h.text = rubriker[i];
        h.bold = true;
        huvud.items << h;
        ReportItem it;
        it.x = x;
        it.width = bredd[i];
        it.field = falt[i];
        // From index 3 on, the columns hold the counts of correct picks, which are set to the
        // right.
        if (i >= 3)
            it.align = Qt::AlignRight | Qt::AlignVCenter;
        detalj.items << it;
        // One unit of space follows each column. The widths add up to 120, so with eight spaces
        // the first leg starts at x = 128.
        x += bredd[i] + 1;
    }
    // Per leg: the winner and its rank; legs 5-7 through r5..r7 so that a
    // leg the type lacks stays empty.
    for (int n = 1; n <= 8; ++n) {
        ReportItem h;
        h.x = x;
        h.width = 14;
        h.text = QStringLiteral("Avd %1").arg(n);
        h.bold = true;
        huvud.items << h;
        ReportItem v;
        v.x = x;
        v.width = 6;
        v.field = QStringLiteral("vinnare%1").arg(n);
        v.align = Qt::AlignRight | Qt::AlignVCenter;
        ReportItem rk;
        // Winner and rank share the space under one heading: 6 wide, a gap of 1, then 6 again, 13
        // of the heading's 14. With a step of 15, leg 8 starts at 128 + 7 * 15 = 233.
        rk.x = x + 7;
        rk.width = 6;
        rk.field = (n >= 5 && n <= 7) ? QStringLiteral("r%1").arg(n) : QStringLiteral("rank%1").arg(n);
        rk.align = Qt::AlignRight | Qt::AlignVCenter;
        detalj.items << v << rk;
        x += 15;
    }
    // The bands are copied into the report, so they must be complete by this point.
    r.bands = {titel, huvud, detalj};
    return r;
}

// The dialog is a local object that lives until the end of the function, so rapport() can still
// read its fields after it has closed. Any result but Accepted ends here without touching the
// database.
void skrivUt(Tdm &dm, QWidget *parent)
{
    Tdlgvinnarrank d(parent);
    if (visaDialog(d) != QDialog::Accepted)
        return;
    // A failed read is reported on the parent, and no preview opens.
    try {
        forhandsgranska(rapport(dm, d), parent);
    } catch (const DbError &e) {
        ErrorBox::show(parent, e.text());
    }
}

} // namespace Tqrvinnarrank

#include "moc_Tdlgvinnarrank.cpp"
