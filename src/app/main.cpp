#include "Application.h"
#include "ApplicationSetup.h"
#include "ErrorBox.h"
#include "HastPerKuskKoppling.h"
#include "Losenordsflytt.h"
#include "Menyfonster.h"
#include "TFrmGauge.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "Tfrmmeny.h"

#include <QApplication>
#include <QLocale>
#include <QScreen>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmoran"));
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    ApplicationSetup::apply(app);

    // 1. The main window first: the data module writes into its status bar.
    Tfrmmeny frmmeny;
    const QString fel = frmmeny.FormCreate();
    if (!fel.isEmpty())
        ErrorBox::show(nullptr, fel);

    // A password left in plvdb.txt's old form is offered a move to the keyring before anything reads it.
    erbjudLosenordsflytt(&frmmeny, QCoreApplication::applicationDirPath());

    // 2. The data module connects and loads what it caches.
    Tdm dm(&frmmeny, QCoreApplication::applicationDirPath());
    frmmeny.setDm(&dm);
    dm.DataModuleCreate();
    // The data-system window opens "Hästar per kusk" of the bet-suggestion windows.
    kopplaHastPerKusk();

    // 3. The forms that live hidden for the whole run, in the program's order;
    // those of later subsystems join here as they are built.
    Tdlgtvldagar dlgTvldagar(&frmmeny);
    dlgTvldagar.setDataSet(dm.dstvldag);
    dlgtvldagar = &dlgTvldagar;
    TFrmGauge frmGauge(&frmmeny);
    FrmGauge = &frmGauge;

    kopplaMenyfonster(frmmeny, dm);

    // Without a window manager nobody honours the maximised state, so the frame takes the screen itself.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        frmmeny.setGeometry(screen->availableGeometry());
    frmmeny.showMaximized();
    const int rc = app.exec();
    FrmGauge = nullptr;
    dlgtvldagar = nullptr;
    frmmeny.setDm(nullptr);
    return rc;
}
