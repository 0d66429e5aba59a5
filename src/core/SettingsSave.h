#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// Changes keys ("group/key") of an ini settings file through the program's safe save. QSettings writes its files
// with Qt's own save, which in Qt 6.4 can leave them empty on a full disk: here it only composes the new text in a
// scratch copy, the text is read back and checked, and the settings file is replaced whole or not at all.
// Returns an empty text when saved, otherwise the Swedish reason.
QString saveSettings(const QString &iniPath, const QMap<QString, QVariant> &values);
