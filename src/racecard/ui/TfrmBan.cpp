/*
 * Shows the track register in the list window inherited from TfrmMall, with a statistics run and a
 * button that opens a web page about tracks. The run starts only after the question in bekrafta is
 * answered with yes.
 */
#include "TfrmBan.h"
#include "Berakdatum.h"
#include "Formpositioner.h"
#include "RegisterWalks.h"
#include "Registers.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QMessageBox>
#include <QToolButton>

TfrmBan::TfrmBan(QMdiArea *mdi, Tdm &dm)
    : TfrmMall(mdi), m_dm(dm)
{
    setObjectName(QStringLiteral("frmBan"));
    ToolBtnStc = laggTillKnapp("ToolBtnStc", QStringLiteral("Travbanor STC"));
    // Cancel is the default button, so pressing Enter by habit does not start the run. Closing the
    // box also counts as no.
    bekrafta = [](QWidget *w) {
        return QMessageBox::question(w, QStringLiteral("Bekräfta"), QStringLiteral("OK att starta beräkning av statistik"),
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
            == QMessageBox::Ok;
    };
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmBan::ToolBtnBlixtClick);
    connect(ToolBtnStc, &QToolButton::clicked, this, [] {
        Webbplats::oppna(QUrl(Webbplats::installning(QStringLiteral("Travsport"), QStringLiteral("https://www.travsport.se/"))
                             + QStringLiteral("sbanor")));
    });
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("banor2.htm"))); });
    laddaformpos(this, 20, 50, 540, 450, QStringLiteral("Banor"));
    setRegister(new RegisterModel(dm.db(), banRegister(), this));
}

void TfrmBan::ToolBtnBlixtClick()
{
    if (!bekrafta(this))
        return;
    // The Resultatgrans is filled by banberak and then turned into the text that the function
    // returns to berakna, so the order of these calls matters.
    berakna([this](Progress &p) {
        Resultatgrans g;
        banberak(m_dm, p, &g);
        return vantarText(g);
    });
}

#include "moc_TfrmBan.cpp"
