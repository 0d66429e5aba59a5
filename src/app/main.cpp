#include "ErrorBox.h"
#include "Tdm.h"
#include "Tfrmmeny.h"

#include <QApplication>
#include <QLocale>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmoran"));
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));

    Tfrmmeny frmmeny;
    const QString fel = frmmeny.FormCreate();
    if (!fel.isEmpty())
        ErrorBox::show(nullptr, fel);

    Tdm dm(&frmmeny, QCoreApplication::applicationDirPath());
    frmmeny.setDm(&dm);
    dm.DataModuleCreate();

    // Without a window manager nobody honours the maximised state, so the frame takes the screen itself.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        frmmeny.setGeometry(screen->availableGeometry());
    frmmeny.showMaximized();
    const int rc = app.exec();
    frmmeny.setDm(nullptr);
    return rc;
}
