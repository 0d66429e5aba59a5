/*
 * Shows the variables register in the common register window. The constructor is all there is: it
 * points help to its own page, hides the three buttons without a use here and hands over the
 * model.
 */
#include "TfrmVariab.h"
#include "Verktygsknapp.h"
#include "Formpositioner.h"
#include "Registers.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QToolButton>

TfrmVariab::TfrmVariab(QMdiArea *mdi, Tdm &dm)
    : TfrmMall(mdi)
{
    setObjectName(QStringLiteral("frmVariab"));
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("variabler3.htm"))); });
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    visaVerktygsknapp(ToolBtnBlixt, false);
    laddaformpos(this, 40, 20, 400, 480, QStringLiteral("Variabler"));
    setRegister(new RegisterModel(dm.db(), variabRegister(), this));
}

#include "moc_TfrmVariab.cpp"
