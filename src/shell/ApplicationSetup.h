#pragma once

#include <QString>

class QApplication;
class QWidget;

// What the program sets on the application before its first window: Qt's own
// texts in Swedish, a style whose disabled tool buttons look disabled, and
// Tab that leaves a grid (GridTabbing), Escape and the main menu's keys in the
// windows beside the main window (WindowKeys).
namespace ApplicationSetup {

// Installs them all on `app`. Returns whether Qt's Swedish texts were found (the
// Debian package qt6-translations-l10n); without them Qt's own buttons stay English.
bool apply(QApplication &app);

// Only Qt's Swedish texts: standard buttons ("&Ja", "Avbryt"), file and
// folder pickers. Returns whether they were found.
bool installSwedishQt(QApplication &app);

// The width a window needs for its caption to be read whole in its title bar:
// the text plus the window's icon and buttons.
int titleBarWidth(const QWidget *w, const QString &title);

} // namespace ApplicationSetup
