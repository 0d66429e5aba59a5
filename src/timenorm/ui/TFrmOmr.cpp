/*
 * Builds the window for the 32 time-conversion factors and moves them between its edit fields and
 * the database. The fields form one flat array, eight groups of four distances, and an `Omrfalt`
 * with the same indexes carries their texts to and from the functions that load, save and compute.
 * The constructor fills the fields; the save button stores them as typed, and the calculate button
 * hands them to a long run and shows what comes back. While that run lasts `m_running` turns away
 * a second start and the closing of the window.
 */
#include "TFrmOmr.h"

#include "BarProgress.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Omrtal.h"
#include "PanelStatusBar.h"
#include "Webbplats.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The position of a group here is its place in `Edit`: field = group * 4 + distance. "Tung" at
// 2640 is 3 * 4 + 2 = 14, the field named Edit15. Moving an entry would put the label over another
// group's factors.
const char *const Grupper[8] = {"Volt", "Auto", "Något", "Tung", "Galopp", "20 m", "40 m", "60 m"};
const char *const Distanser[4] = {"1640", "2140", "2640", "3140"};

// The tool bar takes over the button, so callers keep a plain pointer and don't delete it.
QToolButton *knapp(QToolBar *bar, const char *namn, const QString &tips, QStyle::StandardPixmap ikon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(tips);
    b->setIcon(bar->style()->standardIcon(ikon));
    bar->addWidget(b);
    return b;
}
} // namespace

TFrmOmr::TFrmOmr(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("FrmOmr"));
    setWindowTitle(QStringLiteral("Omräkningstal tider"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBtnSearch = knapp(ToolBar1, "ToolBtnSearch", QStringLiteral("Beräkna omräkningstider"), QStyle::SP_MediaPlay);
    ToolBtnstaplar = knapp(ToolBar1, "ToolBtnstaplar", QStringLiteral("Spara"), QStyle::SP_DialogSaveButton);
    ToolButton2 = knapp(ToolBar1, "ToolButton2", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);

    // Created before the layouts, which pick them by index. The object names count from 1 and the
    // array from 0.
    for (int i = 0; i < 32; ++i) {
        Edit[i] = new QLineEdit(this);
        Edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        Edit[i]->setMaximumWidth(70);
    }
    // "Volt" and "Auto" as rows over the four distances.
    auto *startsatt = new QGroupBox(this);
    auto *sg = new QGridLayout(startsatt);
    for (int d = 0; d < 4; ++d)
        sg->addWidget(new QLabel(QString::fromLatin1(Distanser[d]), startsatt), 0, d + 1);
    for (int g = 0; g < 2; ++g) {
        sg->addWidget(new QLabel(QString::fromUtf8(Grupper[g]), startsatt), g + 1, 0);
        for (int d = 0; d < 4; ++d)
            sg->addWidget(Edit[g * 4 + d], g + 1, d + 1);
    }
    // The condition and handicap groups as columns with the distances as rows.
    auto *nedre = new QHBoxLayout;
    // Places three groups in a row, starting with `forsta`. For 5 the groups are 5, 6 and 7 in
    // columns 1 to 3; column 0 holds the distances and row 0 the group names.
    auto kolumner = [&](const QString &rubrik, int forsta) {
        auto *box = new QGroupBox(rubrik, this);
        auto *gl = new QGridLayout(box);
        for (int d = 0; d < 4; ++d)
            gl->addWidget(new QLabel(QString::fromLatin1(Distanser[d]), box), d + 1, 0);
        for (int g = forsta; g < forsta + 3; ++g) {
            gl->addWidget(new QLabel(QString::fromUtf8(Grupper[g]), box), 0, g - forsta + 1);
            for (int d = 0; d < 4; ++d)
                gl->addWidget(Edit[g * 4 + d], d + 1, g - forsta + 1);
        }
        nedre->addWidget(box);
    };
    kolumner(QStringLiteral("Banförhållande"), 2);
    kolumner(QStringLiteral("Tillägg"), 5);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    StatusBar1 = new PanelStatusBar({250, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->addWidget(ToolBar1);
    lay->addWidget(startsatt);
    lay->addLayout(nedre);
    lay->addStretch();
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);

    // Set through a member so that the message box can be exchanged; `visaEjSparade` calls
    // whatever is stored here.
    meddela = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };

    connect(ToolBtnSearch, &QToolButton::clicked, this, &TFrmOmr::ToolBtnSearchClick);
    connect(ToolBtnstaplar, &QToolButton::clicked, this, &TFrmOmr::ToolBtnstaplarClick);
    connect(ToolButton2, &QToolButton::clicked, this, &TFrmOmr::ToolButton2Click);

    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 20, 30, 620, 420, QStringLiteral("Omräkningstal tider"));
    // The rows must be there before they are loaded, hence the order. A database error is shown
    // but doesn't stop the construction: the window opens with its fields empty.
    try {
        // A database made before the factors were seeded has no rows to save them in.
        omrraderFinns(m_dm);
        const Omrfalt falt = laddaomr(m_dm);
        for (int i = 0; i < 32; ++i)
            Edit[i]->setText(falt[i]);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

// `falt` holds indexes in the same numbering as `Edit`. An empty list shows nothing, so callers
// can pass on their result without testing it.
void TFrmOmr::visaEjSparade(const QList<int> &falt)
{
    if (falt.isEmpty())
        return;
    QStringList namn;
    for (int i : falt)
        namn << omrfaltNamn(i);
    meddela(QStringLiteral("Följande fält är inte ett tal och sparades inte:\n") + namn.join(QStringLiteral(", ")));
}

void TFrmOmr::ToolBtnstaplarClick()
{
    Omrfalt falt;
    for (int i = 0; i < 32; ++i)
        falt[i] = Edit[i]->text();
    // Receives the indexes of the fields that were not stored. On a database error there is no
    // such list, so the method ends after the error box.
    QList<int> ej;
    try {
        ej = sparaomrtider(m_dm, falt);
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return;
    }
    visaEjSparade(ej);
}

void TFrmOmr::ToolBtnSearchClick()
{
    // A click that arrives during the run is dropped, so that two calculations can't work at the
    // same time.
    if (m_running)
        return;
    m_running = true;
    Omrfalt falt;
    for (int i = 0; i < 32; ++i)
        falt[i] = Edit[i]->text();
    // The error text is kept until the run is wound up, so that the error box doesn't open under a
    // wait cursor with `m_running` still set.
    QString fel;
    QList<int> ej;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgressBar1->show();
    {
        // The guard is declared before the bar that uses it and is therefore destroyed after it.
        // The block ends both before the window is put back to normal.
        RunInputGuard guard;
        BarProgress bar(ProgressBar1, guard);
        try {
            ej = TIDPERDIST2(m_dm, falt, bar, [this](const QString &t) { StatusBar1->setText(0, t); });
        } catch (const DbError &e) {
            fel = e.text();
        }
    }
    ProgressBar1->hide();
    QApplication::restoreOverrideCursor();
    m_running = false;
    if (!fel.isEmpty()) {
        ErrorBox::show(this, fel);
        return;
    }
    // Reached only when the calculation succeeded; after an error the fields keep what the user
    // had typed.
    for (int i = 0; i < 32; ++i)
        Edit[i]->setText(falt[i]);
    visaEjSparade(ej);
}

void TFrmOmr::ToolButton2Click()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("omrakningavtider2.htm")));
}

void TFrmOmr::closeEvent(QCloseEvent *e)
{
    // The run uses the window's status bar and progress bar, so the window has to stay until it
    // ends. The position is saved only when the close goes through.
    if (m_running) {
        e->ignore();
        return;
    }
    sparaformpos(this);
    e->accept();
}
