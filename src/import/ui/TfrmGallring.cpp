/*
 * Deletes race days by period, track and game type, or thins out the odds of a period. Both jobs
 * take the same path: gather the choices, ask the user through fraga, then do the work inside
 * WindowRun::run with m_busy, which makes closeEvent refuse to close meanwhile. The deleting
 * itself is done by Gallring; this code gathers the input and reports the result. The question and
 * the odds dialog are called through fraga and visaOddsdialog, both set in the constructor.
 */
#include "TfrmGallring.h"

#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Gallring.h"
#include "MdiBarn.h"
#include "PanelStatusBar.h"
#include "Tdlggallraodds.h"
#include "Tdm.h"
#include "Webbplats.h"
#include "WindowRun.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The index ties this table to CheckBoxTyp: entry i gives box i its label and object name, and is
// the text put in the selection when that box is ticked. A new type needs a longer CheckBoxTyp and
// new bounds in the loops that count to 6.
const char *const Typer[6] = {"V75", "V65", "V5", "V86", "V64", "V4"};
}

TfrmGallring::TfrmGallring(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmGallring"));
    // The window deletes itself once it is closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Gallring"));
    if (mdi)
        laggTillMdi(mdi, this);
    auto *verktyg = new QToolBar(this);
    const auto knapp = [&](const char *namn, const QString &text, QStyle::StandardPixmap ikon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(namn));
        b->setToolTip(text);
        b->setText(text);
        b->setIcon(style()->standardIcon(ikon));
        verktyg->addWidget(b);
        return b;
    };
    ToolbtnEmpty = knapp("ToolbtnEmpty", QStringLiteral("Töm bilden"), QStyle::SP_DialogResetButton);
    ToolBtnBlixt = knapp("ToolBtnBlixt", QStringLiteral("Starta Gallring"), QStyle::SP_TrashIcon);
    ToolButton2 = knapp("ToolButton2", QStringLiteral("Gallra Odds"), QStyle::SP_DialogDiscardButton);
    ToolBtnHelp = knapp("ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);

    const auto datum = [this](const char *namn) {
        auto *e = new QDateEdit(this);
        e->setObjectName(QString::fromLatin1(namn));
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        return e;
    };
    DateTimePicker1 = datum("DateTimePicker1");
    DateTimePicker2 = datum("DateTimePicker2");
    ComboBana = new QComboBox(this);
    ComboBana->setObjectName(QStringLiteral("ComboBana"));
    // The empty entry comes first and is therefore the one chosen from the start, which leaves the
    // track blank until the user picks one.
    ComboBana->addItem(QString());
    for (const char *b : {"AR", "AX", "B", "BL", "BO", "BS", "D", "E", "F", "G", "H", "HD", "HG", "HO", "J", "KH", "KR", "L",
                          "LY", "MP", "OV", "RO", "RÄ", "S", "SK", "SÄ", "TI", "U", "VG", "VI", "Å", "ÅM", "ÅR", "Ö", "ÖS"})
        ComboBana->addItem(QString::fromUtf8(b));
    auto *period = new QGroupBox(QStringLiteral("Tidsperiod"), this);
    auto *pl = new QFormLayout(period);
    pl->addRow(QStringLiteral("From"), DateTimePicker1);
    pl->addRow(QStringLiteral("Tom"), DateTimePicker2);
    pl->addRow(QStringLiteral("Bana"), ComboBana);
    auto *urval = new QGroupBox(QStringLiteral("Urval"), this);
    auto *ul = new QGridLayout(urval);
    for (int i = 0; i < 6; ++i) {
        CheckBoxTyp[i] = new QCheckBox(QString::fromLatin1(Typer[i]), this);
        CheckBoxTyp[i]->setObjectName(QStringLiteral("CheckBox") + QString::fromLatin1(Typer[i]));
        // Three boxes to a row: V64 has index 4 and lands in row 1, column 1. "Alla" gets row 2
        // below them.
        ul->addWidget(CheckBoxTyp[i], i / 3, i % 3);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("Alla"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ul->addWidget(CheckBox1, 2, 0);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    StatusBar1 = new PanelStatusBar({250}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(verktyg);
    lay->addWidget(period);
    lay->addWidget(urval);
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);

    // Cancel is the default button, so pressing Enter without reading does not start a deletion.
    fraga = [this](const QString &text) {
        return QMessageBox::question(this, QStringLiteral("Gallring"), text, QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Cancel)
               == QMessageBox::Ok;
    };
    visaOddsdialog = [](Tdlggallraodds &d) { return d.exec(); };
    connect(ToolbtnEmpty, &QToolButton::clicked, this, &TfrmGallring::ToolbtnEmptyClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmGallring::ToolBtnBlixtClick);
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmGallring::ToolButton2Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmGallring::CheckBox1Click);
    // Both signals lead to the same check, one when the field is left and one at each change of
    // date. Running it twice changes nothing, as the second call finds the dates in order.
    connect(DateTimePicker1, &QDateEdit::editingFinished, this, &TfrmGallring::DateTimePicker1Exit);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TfrmGallring::DateTimePicker1Exit);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("gallring.htm"))); });
    // Also gives the window its starting values, so it has to come after the date fields and check
    // boxes are created.
    ToolbtnEmptyClick();
    laddaformpos(this, 50, 100, 340, 380, windowTitle());
    // What there is to prune, before the user chooses.
    try {
        StatusBar1->setText(0, QLatin1Char(' ') + Gallring::tavlingsdagar.count(Gallring::antalDagar(m_dm)) + QStringLiteral(" i databasen"));
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmGallring::ToolbtnEmptyClick()
{
    const QDate idag = Clock::instance().today();
    DateTimePicker1->setDate(idag);
    DateTimePicker2->setDate(idag);
    // setChecked does not emit clicked, so clearing "Alla" would not clear the types through
    // CheckBox1Click(); they are cleared here one by one.
    for (QCheckBox *c : CheckBoxTyp)
        c->setChecked(false);
    CheckBox1->setChecked(false);
}

// Works one way: unticking a single type afterwards leaves "Alla" ticked. That does not affect the
// selection, since ToolBtnBlixtClick() reads the six type boxes and not this one.
void TfrmGallring::CheckBox1Click()
{
    for (QCheckBox *c : CheckBoxTyp)
        c->setChecked(CheckBox1->isChecked());
}

// Moves the end along when the start passes it: with From on 10 May and Tom on 3 May, both become
// 10 May.
void TfrmGallring::DateTimePicker1Exit()
{
    if (DateTimePicker1->date() > DateTimePicker2->date())
        DateTimePicker2->setDate(DateTimePicker1->date());
}

bool TfrmGallring::ToolBtnBlixtClick()
{
    Gallring::Urval u;
    u.from = DateTimePicker1->date();
    u.tom = DateTimePicker2->date();
    u.bana = ComboBana->currentText();
    for (int i = 0; i < 6; ++i)
        if (CheckBoxTyp[i]->isChecked())
            u.typer << QString::fromLatin1(Typer[i]);
    // An empty text means the selection can be used. Otherwise the text is shown and the focus
    // goes to the first type box.
    const QString fel = Gallring::kontrollera(u);
    if (!fel.isEmpty()) {
        ErrorBox::show(this, fel);
        CheckBoxTyp[0]->setFocus();
        return false;
    }
    Gallring::Omfang o;
    try {
        // Taken before the question so that the user is asked with the extent at hand. The number
        // of days is used again in the status text and in the message about days that failed.
        o = Gallring::omfang(m_dm, u);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return false;
    }
    // Gallring::gallra is not reached until the user has agreed here.
    if (!fraga(Gallring::fraga(u, o)))
        return false;
    StatusBar1->setText(0, QStringLiteral(" Radering av ") + Gallring::tavlingsdagar.count(o.dagar));
    const WindowRun::Result r = WindowRun::run(this, m_busy, ProgressBar1, [&](WindowRun &run) {
        Gallring::Resultat g;
        try {
            g = Gallring::gallra(m_dm, u, &run.progress());
        } catch (const DbError &e) {
            run.fail(e.text());
            return;
        }
        // A day that could not be pruned is still whole; it is named so the user can try it again.
        if (!g.fel.isEmpty()) {
            // If two of ten days fail, the text says 2 of 10, names those two and then lists what
            // was removed for the others.
            run.fail(QStringLiteral("%1 av %2 kunde inte gallras och finns kvar:\n").arg(g.fel.size()).arg(Gallring::tavlingsdagar.count(o.dagar))
                     + g.fel.join(u'\n') + QStringLiteral("\n\nBorttaget:\n") + Gallring::rapport(g.antal));
            return;
        }
        run.report(QStringLiteral("Gallring utförd:\n") + Gallring::rapport(g.antal),
                   Gallring::tavlingsdagar, g.avbruten, g.dagar);
    });
    // After another result than Done the window stays open with its choices, so the user can try
    // again.
    if (r != WindowRun::Done)
        return false;
    StatusBar1->setText(0, QStringLiteral(" Gallring utförd!"));
    // closeEvent refuses while m_busy is set, so the window is closed after the run and not from
    // inside it.
    close();
    return true;
}

bool TfrmGallring::ToolButton2Click()
{
    Tdlggallraodds d(this);
    if (visaOddsdialog(d) != QDialog::Accepted)
        return false;
    // The dialog hides when accepted but lives until this method returns, so its fields can still
    // be read.
    const QDate from = d.DateTimePicker1->date();
    const QDate tom = d.DateTimePicker2->date();
    const int behall = d.behall();
    if (!fraga(QStringLiteral("OK att gallra oddsen för perioden %1 tom %2 ?\n\nVarje lopp behåller sina %3 odds med "
                              "störst omsättning; övriga odds tas bort.")
                   .arg(from.toString(Qt::ISODate), tom.toString(Qt::ISODate))
                   .arg(behall)))
        return false;
    const WindowRun::Result r = WindowRun::run(this, m_busy, ProgressBar1, [&](WindowRun &run) {
        const int n = Gallring::gallraOdds(m_dm, from, tom, behall);
        run.report(QStringLiteral("%1 odds borttagna").arg(n), {QStringLiteral("period"), QStringLiteral("perioder")}, false);
    });
    return r == WindowRun::Done;
}

void TfrmGallring::closeEvent(QCloseEvent *e)
{
    // The run reports to this window and its progress bar, and closing would delete both under it.
    if (m_busy) {
        e->ignore();
        return;
    }
    sparaformpos(this);
    e->accept();
}
