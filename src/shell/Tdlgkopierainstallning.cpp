/*
 * Runs one of four local copy jobs, chosen by radio button, when Kopiera is pressed.
 * KopieraBtnClick fetches the backup and script folders from the data module, passes the matching
 * one to LokalaKopior together with a progress object, and keeps the returned result. Errors come
 * in two ways, as text in that result or as a thrown DbError, and both end up in the same string
 * before anything is shown. The dialog stays open after success and failure alike, so several jobs
 * can be run in a row.
 */
#include "Tdlgkopierainstallning.h"

#include "BarProgress.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "LokalaKopior.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tdlgkopierainstallning::Tdlgkopierainstallning(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgkopierainstallning"));
    setWindowTitle(QStringLiteral("Lokala kopior"));
    setModal(true);
    // The common parent is what makes the radio buttons exclude each other, so a button moved to
    // another container would drop out of the group.
    const auto radio = [this](const char *namn, const QString &text) {
        auto *r = new QRadioButton(text, this);
        r->setObjectName(QString::fromLatin1(namn));
        return r;
    };
    RadioSkriv = radio("RadioSkriv", QStringLiteral("Skriv kopia av Inställningar"));
    RadioLas = radio("RadioLas", QStringLiteral("Läs tillbaka kopia av Inställningar"));
    RadioTvl = radio("RadioTvl", QStringLiteral("Läs tillbaka tvl.skv"));
    RadioEkvationer = radio("RadioEkvationer", QStringLiteral("Läs tillbaka ekvationer"));
    // With one button checked from the start and the buttons exclusive, the last else in
    // KopieraBtnClick can only mean RadioEkvationer.
    RadioSkriv->setChecked(true);
    const auto knapp = [this](const char *namn, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(namn));
        return b;
    };
    KopieraBtn = knapp("KopieraBtn", QStringLiteral("&Kopiera"));
    AvslutaBtn = knapp("AvslutaBtn", QStringLiteral("&Avsluta"));
    HjalpBtn = knapp("HjalpBtn", QStringLiteral("&Hjälp"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    StatusBar1 = new PanelStatusBar({320}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    for (QPushButton *b : {KopieraBtn, AvslutaBtn, HjalpBtn})
        knappar->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    for (QRadioButton *r : {RadioSkriv, RadioLas, RadioTvl, RadioEkvationer})
        lay->addWidget(r);
    lay->addLayout(knappar);
    lay->addWidget(ProgressBar1);
    lay->addWidget(StatusBar1);
    KopieraBtn->setDefault(true);
    connect(KopieraBtn, &QPushButton::clicked, this, &Tdlgkopierainstallning::KopieraBtnClick);
    connect(AvslutaBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HjalpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("kopierainstallningar.htm"))); });
}

bool Tdlgkopierainstallning::KopieraBtnClick()
{
    const QString backup = m_dm.mapp(Sokvagar::Mapp::Backup);
    const QString script = m_dm.mapp(Sokvagar::Mapp::Script);
    // Qt stacks override cursors, so this push needs exactly one restore after the job.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunInputGuard guard;
    guard.watch(this);
    BarProgress progress(ProgressBar1, guard);
    LokalaKopior::Resultat r;
    QString klart;
    try {
        if (RadioSkriv->isChecked()) {
            r = LokalaKopior::skrivKopior(m_dm, backup, &progress);
            klart = QStringLiteral(" Inställningar kopierade");
        } else if (RadioLas->isChecked()) {
            r = LokalaKopior::lasKopior(m_dm, backup, &progress);
            klart = QStringLiteral(" Inställningar laddade från textfiler");
        } else if (RadioTvl->isChecked()) {
            r = LokalaKopior::lasTvlSkv(m_dm, script, &progress);
            klart = QStringLiteral(" Tvl.skv inläst antal poster %1").arg(r.rader);
        } else {
            StatusBar1->setText(0, QStringLiteral(" Läser filen ") + script);
            r = LokalaKopior::lasEkvationer(m_dm, script, &progress);
            klart = QStringLiteral("Inläsning av ekvationer klar");
        }
    } catch (const DbError &e) {
        // Puts the thrown error where the jobs leave their own error text, so one check below
        // covers both.
        r.fel = e.text();
    }
    QApplication::restoreOverrideCursor();
    // Suspended before the error box can open, since guard itself lives until the function
    // returns.
    guard.suspend();
    ProgressBar1->setValue(0);
    if (!r.fel.isEmpty()) {
        // Removes the text of an earlier run, or the reading text set above, which would otherwise
        // stand there after a failure.
        StatusBar1->setText(0, QString());
        ErrorBox::show(this, r.fel);
        return false;
    }
    StatusBar1->setText(0, klart);
    return true;
}
